; logger877: an eight-channel voltage logger on a PIC16F877 at 20 MHz.
; Samples AN0-AN7 in turn, keeps a running average per channel in RAM,
; shows the channel on PORTD and sends "channel value" lines at 19200 baud.
; A table of squares (for the RMS of a channel) lies across the first
; 1024 words; the report routine lives in page 1.
; Assemble: gpasm -a inhx8m logger877.asm -o logger877.hex
        list    p=16f877, r=dec
        #include <p16f877.inc>
        errorlevel -302, -306           ; banks and pages are handled by hand
        __CONFIG _HS_OSC & _WDT_OFF & _PWRTE_ON & _BODEN_ON & _LVP_OFF & _CPD_OFF & _WRT_ENABLE_ON & _DEBUG_OFF & _CP_OFF

        cblock  0x20
        channel                         ; 20  0..7
        sample_hi                       ; 21
        sample_lo                       ; 22
        delay                           ; 23
        digit                           ; 24
        endc
averages equ    0x30                    ; 0x30-0x37, one per channel
        cblock  0x70
        w_temp
        status_temp
        pclath_temp
        endc

        org     0x000
        clrf    PCLATH
        goto    init

        org     0x004
isr:    movwf   w_temp
        swapf   STATUS, w
        clrf    STATUS
        movwf   status_temp
        movf    PCLATH, w
        movwf   pclath_temp
        clrf    PCLATH
        bcf     PIR1, TMR2IF            ; TMR2 paces the samples
        bsf     ADCON0, GO
        movf    pclath_temp, w
        movwf   PCLATH
        swapf   status_temp, w
        movwf   STATUS
        swapf   w_temp, f
        swapf   w_temp, w
        retfie

init:   clrf    PORTC
        clrf    PORTD
        clrf    PORTE
        bsf     STATUS, RP0             ; bank 1
        movlw   0xFF
        movwf   TRISA                   ; analogue inputs
        movwf   TRISE
        clrf    TRISD                   ; the channel display
        movlw   b'10111111'             ; RC6 TX out
        movwf   TRISC
        movlw   b'10000000'             ; right justified, all analogue
        movwf   ADCON1
        movlw   64                      ; 19200 baud at 20 MHz, BRGH = 1
        movwf   SPBRG
        movlw   b'00100100'
        movwf   TXSTA
        movlw   249
        movwf   PR2
        bsf     PIE1, TMR2IE
        bcf     STATUS, RP0             ; bank 0
        movlw   b'10010000'
        movwf   RCSTA
        movlw   b'01111111'             ; TMR2 on, 1:16 post, 1:16 pre
        movwf   T2CON
        movlw   b'10000001'             ; Fosc/32, channel 0, A/D on
        movwf   ADCON0
        clrf    channel
        movlw   averages                ; clear the averages
        movwf   FSR
clear:  clrf    INDF
        incf    FSR, f
        btfss   FSR, 3
        goto    clear
        movlw   (1 << GIE) | (1 << PEIE)
        movwf   INTCON

main:   btfsc   ADCON0, GO              ; wait for a conversion
        goto    main
        movf    ADRESH, w
        movwf   sample_hi
        bsf     STATUS, RP0
        movf    ADRESL ^ 0x80, w
        bcf     STATUS, RP0
        movwf   sample_lo
        ; the channel's average steps one count towards sample / 4
        movlw   averages
        addwf   channel, w
        movwf   FSR
        rrf     sample_hi, f
        rrf     sample_lo, f
        rrf     sample_hi, f
        rrf     sample_lo, f
        movf    INDF, w
        subwf   sample_lo, w
        btfss   STATUS, C
        decf    INDF, f
        btfsc   STATUS, C
        incf    INDF, f
        movf    channel, w
        movwf   PORTD
        pagesel report
        call    report
        pagesel main
        incf    channel, f              ; the next channel, 8 wraps to 0
        bcf     channel, 3
        swapf   channel, w
        movwf   digit
        rrf     digit, w                ; channel << 3
        andlw   b'00111000'
        iorlw   b'10000001'
        movwf   ADCON0
        movlw   20                      ; acquisition time
        movwf   delay
settle: decfsz  delay, f
        goto    settle
        goto    main

; Sends W.
send:   btfss   PIR1, TXIF
        goto    send
        movwf   TXREG
        return

; Squares of 0 to 255, high byte: W = (W * W) >> 8.
        org     0x0380
square: movwf   digit
        movlw   HIGH squares
        movwf   PCLATH
        movf    digit, w
        addlw   LOW squares
        btfsc   STATUS, C
        incf    PCLATH, f
        movwf   PCL
squares:
i = 0
        while i < 256
        retlw   (i * i) >> 8
i += 1
        endw

; Page 1: one report line, "channel average" in hexadecimal, then CR LF.
        org     0x0800
report: movf    channel, w
        addlw   '0'
        pagesel send
        call    send
        movlw   ' '
        call    send
        movlw   averages
        addwf   channel, w
        movwf   FSR
        swapf   INDF, w
        call    hexdigit
        movf    INDF, w
        call    hexdigit
        movlw   0x0D
        call    send
        movlw   0x0A
        call    send
        pagesel report
        return

hexdigit:
        andlw   0x0F
        addlw   -10
        btfsc   STATUS, C
        addlw   'A' - '0' - 10
        addlw   '0' + 10
        pagesel send
        goto    send

        org     0x2100
        de      "logger877 v1", 0
        end
