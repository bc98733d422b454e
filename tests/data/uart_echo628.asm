; uart_echo628: a PIC16F628 on its internal 4 MHz oscillator greets on the
; UART at 9600 baud and echoes every received character in upper case. The
; greeting table sits at the top of the first 1024 words, a delay routine
; above them, and the count of echoed characters in data EEPROM.
; Assemble: gpasm -a inhx8m uart_echo628.asm -o uart_echo628.hex
        list    p=16f628
        #include <p16f628.inc>
        errorlevel -302         ; bank reminders
        __config _FOSC_INTOSCIO & _WDT_OFF & _PWRTE_ON & _MCLRE_ON & _BODEN_ON & _LVP_OFF & _CP_OFF

        cblock  0x70            ; shared by all banks
            w_save, status_save, pclath_save
            received            ; last character, valid while have_char is set
            flags
            index
            d1, d2
        endc
have_char equ   0

        org     0x000
        goto    start

        org     0x004           ; interrupt: take the character the UART holds
isr:    movwf   w_save
        swapf   STATUS, w
        movwf   status_save
        movf    PCLATH, w
        movwf   pclath_save
        clrf    STATUS
        btfss   PIR1, RCIF
        goto    isr_done
        movf    RCREG, w
        movwf   received
        bsf     flags, have_char
        btfss   RCSTA, OERR     ; an overrun stops reception until CREN is cycled
        goto    isr_done
        bcf     RCSTA, CREN
        bsf     RCSTA, CREN
isr_done:
        movf    pclath_save, w
        movwf   PCLATH
        swapf   status_save, w
        movwf   STATUS
        swapf   w_save, f
        swapf   w_save, w
        retfie

start:  movlw   0x07            ; comparators off: PORTA digital
        movwf   CMCON
        clrf    flags
        bsf     STATUS, RP0
        movlw   b'11111010'     ; RB1 (RX) in, RB2 (TX) out, RB0 the LED
        movwf   TRISB
        movlw   .25             ; 9600 baud at 4 MHz with BRGH
        movwf   SPBRG
        movlw   (1 << TXEN) | (1 << BRGH)
        movwf   TXSTA
        bsf     PIE1, RCIE
        bcf     STATUS, RP0
        movlw   (1 << SPEN) | (1 << CREN)
        movwf   RCSTA
        bsf     INTCON, PEIE
        bsf     INTCON, GIE

        clrf    index           ; the greeting, up to its 0
greet:  movf    index, w
        call    greeting
        iorlw   0
        btfsc   STATUS, Z
        goto    echo
        call    send
        incf    index, f
        goto    greet

echo:   btfss   flags, have_char
        goto    echo
        bcf     flags, have_char
        movf    received, w
        call    to_upper
        call    send
        movlw   0x01            ; the LED shows activity
        xorwf   PORTB, f
        call    tally
        call    pause
        goto    echo

; W to upper case where it is a letter from a to z.
to_upper:
        movwf   d1
        movlw   'a'
        subwf   d1, w
        btfss   STATUS, C
        goto    to_upper_done
        movlw   'z' + 1
        subwf   d1, w
        btfsc   STATUS, C
        goto    to_upper_done
        movlw   'a' - 'A'
        subwf   d1, f
to_upper_done:
        movf    d1, w
        return

; Sends W when the transmitter has room.
send:   btfss   PIR1, TXIF
        goto    send
        movwf   TXREG
        return

; Adds one to the count in EEPROM cell 0.
tally:  bsf     STATUS, RP0
        clrf    EEADR
        bsf     EECON1, RD
        incf    EEDATA, f
        bsf     EECON1, WREN
        bcf     INTCON, GIE
        movlw   0x55
        movwf   EECON2
        movlw   0xAA
        movwf   EECON2
        bsf     EECON1, WR
        bsf     INTCON, GIE
tally_wait:
        btfsc   EECON1, WR
        goto    tally_wait
        bcf     EECON1, WREN
        bcf     STATUS, RP0
        return

        org     0x3F0           ; the greeting, character W of it in W
greeting:
        movwf   d1
        movlw   HIGH greeting
        movwf   PCLATH
        movf    d1, w
        addwf   PCL, f
        dt      "tavik\r\n", 0

        org     0x400           ; above the first 1024 words: about 2 ms
pause:  movlw   .3
        movwf   d2
pause_outer:
        clrf    d1
pause_inner:
        decfsz  d1, f
        goto    pause_inner
        decfsz  d2, f
        goto    pause_outer
        return

        org     0x2100          ; data EEPROM: no characters echoed yet
        de      0x00
        end
