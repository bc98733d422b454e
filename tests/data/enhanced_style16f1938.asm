; PIC16F1938 (16K words, EEPROM): the LCD controller in bank 15 and a data
; EEPROM read, above 2000h; EEPROM `de` data.
        processor 16f1938
        #include <p16f1938.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON & _CPD_OFF & _IESO_OFF
        __CONFIG _CONFIG2, _VCAPEN_OFF & _PLLEN_OFF & _LVP_OFF
        #include "enhanced_style_body.asm"

        org     0x2400
device: movlb   d'15'
        clrf    LCDCON
        movlw   0x03
        movwf   LCDPS
        movlb   3
        movlw   0x10
        movwf   EEADRL
        bcf     EECON1, CFGS
        bsf     EECON1, RD
        movf    EEDATL, W
        movlb   5
        movwf   CCPR1L
        return

        org     0xF000
        de      0x10, 0x20
        end
