; A PIC16F628A program: the comparators off, the UART set up, code past the
; first 1K words (not a 16F627A) and the code protection on (which the
; 16F628 writes in four bits and the 16F84A in ten): it fits no other
; built-in part.
        processor 16f628a
        #include <p16f628a.inc>
        __CONFIG _INTOSC_OSC_NOCLKOUT & _WDT_OFF & _PWRTE_ON & _MCLRE_OFF & _BOREN_OFF & _LVP_OFF & _CP_ON
        errorlevel -302
        org 0
        goto start
        org 4
        retfie
start:
        movlw 7
        movwf CMCON
        banksel VRCON
        clrf VRCON
        clrf TXSTA
        movlw 25
        movwf SPBRG
        banksel RCSTA
        bsf RCSTA, SPEN
        pagesel far
        goto far
        org 0x500
far:
        movlw 'A'
        movwf TXREG
        goto far
        end
