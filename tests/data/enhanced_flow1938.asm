; PIC16F1938, the enhanced core in the style compilers write: MOVLB before
; each access, MOVLP + CALL across pages (code above 2000h on a 16K-word
; part), BRA loops, a BRW table, CALLW, an FSR read of a RETLW table, linear
; RAM through FSR1, an interrupt handler with automatic context save,
; ADDWFC/SUBWFB arithmetic, EEPROM data and several configuration words.
        processor 16f1938
        #include <p16f1938.inc>
        __CONFIG _CONFIG1, _FOSC_INTOSC & _WDTE_OFF & _MCLRE_ON
        __CONFIG _CONFIG2, _LVP_OFF & _PLLEN_OFF

count   equ     0x70            ; common RAM
sum     equ     0x71

        org     0
        goto    start
        org     4
isr:    movlb   0
        bcf     INTCON, TMR0IF
        movlb   1
        movf    TRISA, W
        retfie

start:  movlb   1
        clrf    TRISA
        movlb   2
        clrf    LATA
        movlb   3
        clrf    ANSELA
        movlb   0
        clrf    PORTA
        movlp   high far
        call    far
        movlp   high start
        ; linear RAM: 2000h + 80 is bank 1's 20h (0x0A0)
        movlw   0x20
        movwf   FSR1H
        movlw   d'80'
        movwf   FSR1L
        movwi   FSR1++
        ; the table of bytes, read through FSR0
        movlw   low table
        movwf   FSR0L
        movlw   high (table | 0x8000)
        movwf   FSR0H
        movlw   4
        movwf   count
rd:     moviw   FSR0++
        addwf   sum, F
        movlw   0
        addwfc  sum, F
        subwfb  sum, F
        decfsz  count, F
        bra     rd
        ; a jump table after BRW
        movf    sum, W
        andlw   1
        brw
        bra     even
        bra     odd
even:   movlw   low done
        movlp   high done
        callw
        bsf     INTCON, GIE
        bra     $
odd:    movlb   0
        bsf     PORTA, 0
        bra     $

done:   movlb   2
        bsf     LATA, 1
        return

table:  retlw   0x11
        retlw   0x22
        retlw   0x33
        retlw   0x44
        dw      0x3FFF          ; an erased word between code and the next

        org     0x3800
far:    movlb   3
        movf    EEDATL, W
        lslf    count, F
        lsrf    count, W
        asrf    count, F
        return

        org     0xF000
        de      1, 2, 3
        end
