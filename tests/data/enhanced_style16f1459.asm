; PIC16F1459 (8K words, no EEPROM): the USB module in bank 29 and the PWM in
; bank 12, from the top page.
        processor 16f1459
        #include <p16f1459.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON & _CLKOUTEN_OFF
        __CONFIG _CONFIG2, _CPUDIV_NOCLKDIV & _USBLSCLK_48MHz & _PLLMULT_3x & _PLLEN_ENABLED & _LVP_OFF
        #include "enhanced_style_body.asm"

        org     0x1C00
device: movlb   d'29'
        clrf    UCON
        bsf     UCON, USBEN
        movlb   d'12'
        clrf    PWM1DCL
        movlw   0x40
        movwf   PWM1DCH
        movlb   3
        clrf    PMADRL
        clrf    PMADRH
        bsf     PMCON1, RD
        nop
        nop
        movf    PMDATH, W
        return
        end
