; A PIC16F877 program for the analysed listing: bank switching across labels,
; code in the second and fourth page reached through movlw/movwf PCLATH and
; through pagesel, an interrupt routine and a RETLW table behind addwf PCL,f.
        list    p=16f877
        include "p16f877.inc"
        errorlevel -302
        __CONFIG _HS_OSC & _WDT_OFF & _PWRTE_ON & _BODEN_OFF & _LVP_OFF & _CPD_OFF & _WRT_ON & _DEBUG_OFF & _CP_OFF

w_temp      equ 0x70
status_temp equ 0x71
pclath_temp equ 0x72
count       equ 0x20
digit       equ 0x21

        org     0
        clrf    PCLATH
        goto    start
        org     4
isr:    movwf   w_temp
        swapf   STATUS, w
        clrf    STATUS
        movwf   status_temp
        movf    PCLATH, w
        movwf   pclath_temp
        clrf    PCLATH
        btfss   PIR1, TMR1IF
        goto    isr_done
        bcf     PIR1, TMR1IF
        incf    count, f
isr_done: movf  pclath_temp, w
        movwf   PCLATH
        swapf   status_temp, w
        movwf   STATUS
        swapf   w_temp, f
        swapf   w_temp, w
        retfie

start:  bsf     STATUS, RP0
        bcf     STATUS, RP1
        clrf    TRISB
        movlw   0x06
        movwf   ADCON1
        bcf     STATUS, RP0
        clrf    PORTB
        call    setup_c
        clrf    PORTD
        call    setup_c
        bsf     T1CON, TMR1ON
        bsf     STATUS, RP0
        bsf     PIE1, TMR1IE
        bcf     STATUS, RP0
        bsf     INTCON, PEIE
        bsf     INTCON, GIE
        call    read_ee
        movwf   digit
main:   movf    digit, w
        call    segments
        movwf   PORTB
        movlw   high far1
        movwf   PCLATH
        call    far1
        pagesel far3
        call    far3
        pagesel main
        btfsc   PORTA, RA4
        goto    main
        bsf     STATUS, RP1
        clrf    EEADR
        bcf     STATUS, RP1
        goto    main

setup_c: bsf    STATUS, RP0
        clrf    TRISC
        bcf     STATUS, RP0
        clrf    PORTC
        return

read_ee: bsf    STATUS, RP1
        clrf    EEADR
        bsf     STATUS, RP0
        bcf     EECON1, EEPGD
        bsf     EECON1, RD
        bcf     STATUS, RP0
        movf    EEDATA, w
        bcf     STATUS, RP1
        return

segments: andlw 0x03
        addwf   PCL, f
        retlw   0x3F
        retlw   0x06
        retlw   0x5B
        retlw   0x4F

        org     0x0900
far1:   bsf     STATUS, RP0
        clrf    TRISD
        bcf     STATUS, RP0
        call    far1_sub
        movlw   high far1_loop
        movwf   PCLATH
far1_loop: decfsz count, f
        goto    far1_loop
        return
far1_sub: movlw 0x0F
        movwf   PORTD
        return

        org     0x1A00
far3:   bsf     STATUS, RP0
        bsf     STATUS, RP1
        bsf     EECON1, WREN
        bcf     EECON1, WREN
        clrf    STATUS
        call    far3_sub
        pagesel far1
        call    far1
        pagesel far3
        return
far3_sub: bsf   STATUS, RP0
        movf    TRISE, w
        bcf     STATUS, RP0
        movwf   PORTE
        goto    far3_done
far3_done: return

        org     0x2100
        de      0x01, 0x02, "ok"
        end
