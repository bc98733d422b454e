; A PIC16F84 program with ID locations.
        list    p=16f84
        include "p16f84.inc"
        __CONFIG _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF
        __IDLOCS h'0102'

        org     0
        bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
loop:   comf    PORTB, f
        goto    loop
        end
