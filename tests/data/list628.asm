; A PIC16F628 program for the analysed listing: a UART set-up behind a label
; reached in bank 0, so that a lone bsf STATUS,RP0 selects bank 1.
        list    p=16f628
        include "p16f628.inc"
        errorlevel -302
        __CONFIG _XT_OSC & _WDT_OFF & _PWRTE_ON & _BOREN_ON & _MCLRE_ON & _LVP_OFF & _CP_OFF

flags   equ 0x20
        org     0
        goto    start
        org     4
        retfie

start:  movlw   0x07
        movwf   CMCON
        call    uart_init
        call    port_init
loop:   btfss   PIR1, RCIF
        goto    loop
        movf    RCREG, w
        call    send
        goto    loop

uart_init: bsf  STATUS, RP0
        movlw   d'25'
        movwf   SPBRG
        movlw   0x24
        movwf   TXSTA
        bsf     PIE1, RCIE
        bcf     STATUS, RP0
        movlw   0x90
        movwf   RCSTA
        return

port_init: bsf  STATUS, RP0
        bsf     TRISB, TRISB1
        bcf     TRISB, TRISB2
        bcf     OPTION_REG, NOT_RBPU
        bcf     STATUS, RP0
        clrf    PORTB
        return

send:   bsf     STATUS, RP0
wait:   btfss   TXSTA, TRMT
        goto    wait
        bcf     STATUS, RP0
        movwf   TXREG
        return
        end
