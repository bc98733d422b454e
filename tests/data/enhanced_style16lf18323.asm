; PIC16LF18323 (2K words, EEPROM, four configuration words): the 16F18xxx
; register layout, with PIR0 and TMR0L in bank 0, the NVM registers in
; bank 17, the oscillator in bank 18, the CWG in bank 13, PPS in bank 29.
        processor 16lf18323
        #include <p16lf18323.inc>
        __CONFIG _CONFIG1, _FEXTOSC_OFF & _RSTOSC_HFINT1 & _CLKOUTEN_OFF
        __CONFIG _CONFIG2, _MCLRE_ON & _WDTE_OFF & _STVREN_ON
        __CONFIG _CONFIG3, _LVP_OFF
        __CONFIG _CONFIG4, _CP_OFF & _CPD_OFF
        #include "enhanced_style_body.asm"

        org     0x0700
device: movlb   0
        bcf     PIR0, TMR0IF
        clrf    TMR0L
        clrf    TMR1L
        movlb   d'17'
        clrf    NVMADRL
        movlw   0x70
        movwf   NVMADRH
        bsf     NVMCON1, NVMREGS
        bsf     NVMCON1, RD
        movf    NVMDATL, W
        movlb   d'18'
        movwf   OSCCON1
        movlb   d'13'
        clrf    CWG1CON0
        movlb   d'29'
        movlw   0x0C
        movwf   RA2PPS
        return

        org     0xF000
        de      0xA5, 0x5A
        end
