; A PIC16F877 program with code in every page, ID locations and EEPROM data.
        list    p=16f877
        include "p16f877.inc"
        __CONFIG _HS_OSC & _WDT_OFF & _PWRTE_ON & _BODEN_OFF & _LVP_OFF & _CPD_OFF & _WRT_ON & _DEBUG_OFF & _CP_OFF
        __IDLOCS h'1234'

        org     0
        clrf    PCLATH
        goto    start
        org     4
        retfie
start:  bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
        movlw   high far
        movwf   PCLATH
        call    far
        goto    $
        org     0x0800
        nop
        org     0x1800
far:    movlw   0x55
        movwf   PORTB
        return
        org     0x1FFF
        nop

        org     0x2100
        de      "tavik", 0
        end
