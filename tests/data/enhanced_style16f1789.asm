; PIC16F1789 (16K words, EEPROM): the programmable switch mode controller in
; bank 29 and a data EEPROM read, on the top page; EEPROM `de` data.
        processor 16f1789
        #include <p16f1789.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON & _CP_OFF & _CPD_OFF
        __CONFIG _CONFIG2, _VCAPEN_OFF & _PLLEN_OFF & _STVREN_ON & _LVP_OFF
        #include "enhanced_style_body.asm"

        org     0x3800
device: movlb   d'29'
        clrf    PSMC1CON
        movlw   0x3F
        movwf   PSMC1PRL
        movlb   3
        clrf    EEADRL
        bcf     EECON1, CFGS
        bcf     EECON1, EEPGD
        bsf     EECON1, RD
        movf    EEDATL, W
        movlb   2
        movwf   DAC1CON0
        pagesel toppage
        goto    toppage
        org     0x3F00
toppage: movlb  0
        lslf    PORTA, W
        return

        org     0xF000
        de      1, 2, 3, 4
        end
