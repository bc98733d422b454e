; crossing84: a pedestrian crossing on a PIC16F84 at 4 MHz.
; Car lights on RB0 (red), RB1 (amber), RB2 (green); walk lights on RB3
; (walk) and RB4 (don't walk); the push button on RA0, low when pressed.
; The number of crossings survives power-off in EEPROM cell 0.
; Written in the older style with the OPTION and TRIS instructions.
; Assemble: gpasm -a inhx8m crossing84.asm -o crossing84.hex
        list    p=16f84, r=dec
        #include <p16f84.inc>
        errorlevel -224                 ; OPTION and TRIS are meant
        __config _XT_OSC & _WDT_ON & _PWRTE_ON & _CP_OFF

        cblock  0x0C
        w_save                          ; 0C  interrupt context
        status_save                     ; 0D
        ticks                           ; 0E  TMR0 overflows still to wait
        state                           ; 0F  0..3, index into the tables
        wait                            ; 10  seconds left in this state
        crossings                       ; 11  kept in EEPROM cell 0
        flags                           ; 12  bit 0: a walk was asked for
        endc
samples equ     0x40                    ; 40: the last eight button samples; 41-4F spare
REQUEST equ     0

        org     0x000
        goto    main

        org     0x004
isr:    movwf   w_save
        swapf   STATUS, w
        movwf   status_save
        bcf     INTCON, T0IF
        movf    ticks, f                ; count down to zero, not below
        btfss   STATUS, Z
        decf    ticks, f
        swapf   status_save, w
        movwf   STATUS
        swapf   w_save, f
        swapf   w_save, w
        retfie

; Lights of each state.
lights: addwf   PCL, f
        retlw   b'00010100'             ; 0: cars green, don't walk
        retlw   b'00010010'             ; 1: cars amber
        retlw   b'00001001'             ; 2: cars red, walk
        retlw   b'00010001'             ; 3: cars red, don't walk

; Seconds in each state.
seconds:
        addwf   PCL, f
        retlw   20
        retlw   3
        retlw   10
        retlw   2

main:   clrf    PORTB
        movlw   b'00000001'             ; RA0 in, the rest out
        tris    PORTA
        movlw   b'11100000'             ; RB0-RB4 out
        tris    PORTB
        movlw   b'10000111'             ; no pull-ups, prescaler 1:256 to TMR0
        option

        movlw   samples                 ; clear the sample ring
        movwf   FSR
clear:  clrf    INDF
        incf    FSR, f
        movf    FSR, w
        xorlw   samples + 16
        btfss   STATUS, Z
        goto    clear

        clrf    EEADR                   ; crossings = EEPROM[0]
        bsf     STATUS, RP0
        bsf     EECON1 ^ 0x80, RD
        bcf     STATUS, RP0
        movf    EEDATA, w
        movwf   crossings
        clrf    state
        clrf    flags
        movlw   (1 << GIE) | (1 << T0IE)
        movwf   INTCON

next:   movf    state, w
        call    lights
        movwf   PORTB
        movf    state, w
        call    seconds
        movwf   wait
second: movlw   61                      ; 61 overflows of 16.4 ms
        movwf   ticks
tick:   clrwdt
        bcf     STATUS, C               ; shift the button into the samples
        btfsc   PORTA, 0
        bsf     STATUS, C
        rlf     samples, f
        movf    samples, w              ; eight samples low: a firm press
        btfsc   STATUS, Z
        call    press
        movf    ticks, f
        btfss   STATUS, Z
        goto    tick
        decfsz  wait, f
        goto    second
        incf    state, f                ; the next state, 3 wraps to 0
        movlw   3
        andwf   state, f
        btfss   flags, REQUEST          ; stay green until someone asks
        clrf    state
        goto    next

press:  movf    state, w
        sublw   2
        btfsc   STATUS, Z
        return                          ; already walking
        btfsc   flags, REQUEST
        return                          ; already asked
        bsf     flags, REQUEST
        incf    crossings, f
        movf    crossings, w            ; EEPROM[0] = crossings
        movwf   EEDATA
        clrf    EEADR
        bsf     STATUS, RP0
        bsf     EECON1 ^ 0x80, WREN
        bcf     INTCON, GIE
        movlw   0x55
        movwf   EECON2 ^ 0x80
        movlw   0xAA
        movwf   EECON2 ^ 0x80
        bsf     EECON1 ^ 0x80, WR
        bsf     INTCON, GIE
written:
        btfsc   EECON1 ^ 0x80, WR
        goto    written
        bcf     EECON1 ^ 0x80, WREN
        bcf     STATUS, RP0
        comf    PORTB, w                ; flash the lights once as a receipt
        movwf   PORTB
        nop
        comf    PORTB, f
        return

        end
