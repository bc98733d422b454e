; A PIC16F628 program on the internal oscillator, with EEPROM data.
        list    p=16f628
        include "p16f628.inc"
        __CONFIG _INTRC_OSC_NOCLKOUT & _WDT_ON & _PWRTE_ON & _MCLRE_OFF & _BODEN_ON & _LVP_OFF & _CPD_OFF & _CP_OFF

        org     0
        movlw   7
        movwf   CMCON
        bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
loop:   incf    PORTB, f
        goto    loop
        org     0x07FF
        goto    loop

        org     0x2100
        de      1, 2, 3
        end
