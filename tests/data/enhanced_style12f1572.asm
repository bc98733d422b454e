; PIC12F1572 (2K words, no EEPROM): a program memory read through PMADRL and
; the 16-bit PWM in bank 27.
        processor 12f1572
        #include <p12f1572.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON
        __CONFIG _CONFIG2, _PLLEN_OFF & _LPBOREN_OFF & _LVP_OFF

        #include "enhanced_style_body.asm"

        org     0x0700
device: movlb   3
        movlw   low bytes
        movwf   PMADRL
        movlw   high bytes
        movwf   PMADRH
        bcf     PMCON1, CFGS
        bsf     PMCON1, RD
        nop
        nop
        movf    PMDATL, W
        movlb   d'27'
        movwf   PWM1DCL
        clrf    PWM1DCH
        movlb   1
        bsf     OSCCON, IRCF3
        return
        end
