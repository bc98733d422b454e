; PIC12F1822 (2K words, EEPROM): the oscillator, a data EEPROM read and the
; CCP, each after its MOVLB; EEPROM `de` data.
        processor 12f1822
        #include <p12f1822.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON & _CPD_OFF
        __CONFIG _CONFIG2, _PLLEN_OFF & _STVREN_ON & _LVP_OFF
        #include "enhanced_style_body.asm"

        org     0x0600
device: movlb   1
        movlw   0x68
        movwf   OSCCON
        movlb   3
        movlw   2
        movwf   EEADRL
        bcf     EECON1, CFGS
        bcf     EECON1, EEPGD
        bsf     EECON1, RD
        movf    EEDATL, W
        movlb   5
        movwf   CCPR1L
        clrf    CCP1CON
        return

        org     0xF000
        de      "cfg", 0, 0x5A
        end
