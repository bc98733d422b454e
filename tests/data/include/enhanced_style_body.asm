; The main program, interrupt handler and tables of the enhanced_style*.asm
; programs, written as compilers write for the enhanced core on any part:
; MOVLB before each banked access, MOVLP before each CALL or GOTO off the
; page, BRA loops, a BRW jump table and a BRW RETLW table, CALLW, RETLW
; tables read through FSR0 and FSR1 (FSRnH bit 7 set), linear RAM through
; FSR1, ADDWFC/SUBWFB and shifts, an interrupt handler that leans on the
; automatic context save. The part's own program calls `device`, its own
; peripherals, on a page of their own (above 2000h on a 16K-word part).
;
; What the tests read from the comments: `=> label` the target of a CALLW,
; `table: n` the words of a computed jump's table, `reads label` the RETLW
; table a MOVIW reads, `fsr 2051h` the address a MOVIW or MOVWI reaches.
; gpasm's HIGH of a program label has bit 7 set (ready for FSRnH): MOVLP
; takes its low seven bits.

count   equ     0x70            ; common RAM, the same cell from every bank
sum     equ     0x71
sumh    equ     0x72
flags   equ     0x73
buf     equ     0x0A0           ; bank 1's first general purpose byte (linear 2050h)
state   equ     0x0A8           ; bank 1's too
ticks   equ     0x020           ; bank 0's

        org     0
        movlp   high (start) & 0x7F
        goto    start
        org     4
isr:    movlb   2               ; BSR and PCLATH unknown here: the chip saved them
        movlw   1
        xorwf   LATA, F
        movlb   0
        incf    ticks, F
        movf    PORTA, W
        movwf   flags
        retfie                  ; the chip restores W, STATUS, BSR, PCLATH and the FSRs

start:  movlb   1
        clrf    TRISA
        movlb   2
        clrf    LATA
        movlb   3
        clrf    ANSELA
        movlb   0
        clrf    PORTA
        clrf    ticks
        movlb   1
        clrf    buf
        clrf    state
        movlp   high (device) & 0x7F
        call    device
        movlp   high (start) & 0x7F
        ; linear RAM through FSR1: 2050h is buf, bank 1's 20h
        movlw   high 0x2050
        movwf   FSR1H
        movlw   low 0x2050
        movwf   FSR1L
        movlw   0x55
        movwi   FSR1++          ; fsr 2050h
        movwi   2[FSR1]         ; fsr 2053h
        addfsr  FSR1, 3
        movwi   --FSR1          ; fsr 2053h
        moviw   -3[FSR1]        ; fsr 2050h
        ; the bytes of a table, read through FSR0 (bit 15: program memory)
        movlw   low bytes
        movwf   FSR0L
        movlw   high bytes | 0x80
        movwf   FSR0H
        movlw   4
        movwf   count
        clrf    sum
        clrf    sumh
addup:  moviw   FSR0++          ; reads bytes
        addwf   sum, F
        movlw   0
        addwfc  sumh, F
        decfsz  count, F
        bra     addup
        ; one word of another table, through FSR1
        movlw   low words
        movwf   FSR1L
        movlw   high words | 0x80
        movwf   FSR1H
        moviw   0[FSR1]         ; reads words
        movwf   flags
        ; 16-bit arithmetic and shifts
        movlw   3
        subwf   sum, F
        movlw   0
        subwfb  sumh, F
        lslf    sum, F
        lsrf    sumh, F
        asrf    sum, W
        movlb   1
        movwf   state
        ; a jump table after BRW
        movf    sum, W
        andlw   3
        brw                     ; table: 4
        bra     case0
        bra     case1
        bra     case2
        bra     case3
case0:  movlb   0
        bsf     PORTA, 0
        bra     joined
case1:  movlb   2
        bsf     LATA, 1
        bra     joined
case2:  movlw   2
        call    digit
        movlb   1
        movwf   buf
        bra     joined
case3:  movlw   low done
        movlp   high (done) & 0x7F
        callw                   ; => done
        movlp   high (start) & 0x7F
joined: bsf     INTCON, GIE
mainlp: movlb   0
        btfss   PORTA, 1
        bra     mainlp
        movlb   1
        decf    state, F
        bra     mainlp

done:   movlb   1
        bcf     TRISA, 2
        return

bytes:  retlw   0x11            ; read through FSR0: data
        retlw   0x22
        retlw   0x33
        retlw   0x44
words:  retlw   0x0A
        retlw   0x0B

digit:  brw                     ; table: 4
        retlw   0x3F
        retlw   0x06
        retlw   0x5B
        retlw   0x4F
        dw      0x3FFF          ; an erased word between the tables and what follows
