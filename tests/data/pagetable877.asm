; pagetable877: a RETLW table on page 1 reached by MOVLW HIGH table / MOVWF
; PCLATH / ADDWF PCL,F from page 0 (the jump lands on the block PCLATH names).
; Assemble: gpasm -a inhx8m pagetable877.asm -o pagetable877.hex
        processor 16f877
        include p16f877.inc
        errorlevel -306
        org     0
        goto    main
main:   movf    0x20, w
        andlw   3
        call    look
        movwf   PORTB
        goto    $
look:   movwf   0x21
        movlw   HIGH table
        movwf   PCLATH
        movf    0x21, w
        addwf   PCL, f          ; 000Ah: lands on 0A0Bh + W
        org     0xA0B
table:  retlw   'a'
        retlw   'b'
        retlw   'c'
        retlw   'd'
        end
