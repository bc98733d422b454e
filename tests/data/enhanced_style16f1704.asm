; PIC16F1704 (4K words, no EEPROM): the DAC, the CCP, the open-drain and
; input level registers of banks 5 to 7, and the PPS outputs in bank 29,
; on page 1.
        processor 16f1704
        #include <p16f1704.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON & _PWRTE_ON
        __CONFIG _CONFIG2, _PPS1WAY_OFF & _ZCDDIS_ON & _PLLEN_OFF & _LVP_OFF
        #include "enhanced_style_body.asm"

        org     0x0C00
device: movlb   2
        movlw   0x80
        movwf   DAC1CON0
        movlb   5
        clrf    ODCONA
        clrf    CCPR1L
        movlb   6
        clrf    SLRCONA
        movlb   7
        comf    INLVLA, F
        movlb   d'29'
        movlw   0x0C
        movwf   RA2PPS
        movwf   RA0PPS
        return
        end
