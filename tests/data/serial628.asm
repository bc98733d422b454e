; serial628: a 9600 baud echo on a PIC16F628 with its internal 4 MHz clock.
; Sends the greeting kept in data EEPROM, then echoes every byte received;
; a carriage return is answered with CR LF. TMR1 and the capture unit time
; the gap between bytes, the comparators are off.
; Assemble: gpasm -a inhx8m serial628.asm -o serial628.hex
        list    p=16f628, r=hex
        #include <p16f628.inc>
        errorlevel -302                 ; banks are handled by hand
        __CONFIG _INTRC_OSC_NOCLKOUT & _WDT_OFF & _PWRTE_ON & _MCLRE_ON & _BOREN_ON & _LVP_OFF & _CP_OFF

        cblock  0x20
        received                        ; 20  the last byte in
        index                           ; 21  EEPROM address of the greeting
        gap_lo                          ; 22  TMR1 at the last byte
        gap_hi                          ; 23
        endc
        cblock  0x70                    ; seen from every bank
        w_temp
        status_temp
        endc

        org     0x000
        goto    init

        org     0x004
isr:    movwf   w_temp
        swapf   STATUS, w
        movwf   status_temp
        bcf     STATUS, RP0
        btfss   PIR1, CCP1IF
        goto    isr_done
        bcf     PIR1, CCP1IF
        movf    CCPR1L, w               ; remember when the byte came
        movwf   gap_lo
        movf    CCPR1H, w
        movwf   gap_hi
isr_done:
        swapf   status_temp, w
        movwf   STATUS
        swapf   w_temp, f
        swapf   w_temp, w
        retfie

init:   movlw   0x07                    ; comparators off, RA0-RA3 digital
        movwf   CMCON
        clrf    PORTB
        bsf     STATUS, RP0             ; bank 1
        movlw   b'11110111'             ; RB1 RX in, RB2 TX, RB3 CCP1 in
        movwf   TRISB
        movlw   d'25'                   ; 9600 baud at 4 MHz, BRGH = 1
        movwf   SPBRG
        movlw   b'00100100'             ; TXEN, BRGH
        movwf   TXSTA
        bsf     PIE1, CCP1IE
        clrf    VRCON
        bsf     PCON, OSCF              ; 4 MHz internal clock
        bcf     STATUS, RP0             ; bank 0
        movlw   b'10010000'             ; SPEN, CREN
        movwf   RCSTA
        movlw   b'00000001'             ; TMR1 on, 1:1, internal clock
        movwf   T1CON
        movlw   b'00000101'             ; capture every rising edge
        movwf   CCP1CON
        clrf    TMR1L
        clrf    TMR1H
        movlw   (1 << GIE) | (1 << PEIE)
        movwf   INTCON

        clrf    index                   ; the greeting ends with a 0
greet:  movf    index, w
        call    ee_read
        iorlw   0
        btfsc   STATUS, Z
        goto    echo
        call    send
        incf    index, f
        goto    greet

echo:   btfss   PIR1, RCIF
        goto    echo
        btfsc   RCSTA, OERR             ; an overrun stops the receiver
        goto    overrun
        movf    RCREG, w
        movwf   received
        call    send
        movf    received, w
        xorlw   0x0D
        btfss   STATUS, Z
        goto    echo
        movlw   0x0A
        call    send
        goto    echo

overrun:
        bcf     RCSTA, CREN
        bsf     RCSTA, CREN
        goto    echo

; Sends W.
send:   btfss   PIR1, TXIF
        goto    send
        movwf   TXREG
        return

; W = EEPROM[W].
ee_read:
        bsf     STATUS, RP0
        movwf   EEADR
        bsf     EECON1, RD
        movf    EEDATA, w
        bcf     STATUS, RP0
        return

        org     0x2100                  ; data EEPROM: the greeting
        de      "tavik echo", 0x0D, 0x0A, 0x00
        end
