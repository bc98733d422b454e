; PIC16F1938: code above 2000h reached through MOVLP, EEPROM data, both
; configuration words, the ID locations.
        processor 16f1938
        #include <p16f1938.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON
        __CONFIG _CONFIG2, _LVP_OFF & _PLLEN_OFF
        __IDLOCS 0x1234
        org     0
        movlp   high far
        call    far
        bra     $
        org     0x3800
far:    movlb   2
        movwf   0x1C
        moviw   ++FSR0
        movwi   3[FSR1]
        return
        org     0xF000
        de      1, 2, 3
        end
