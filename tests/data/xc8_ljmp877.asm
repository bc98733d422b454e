; xc8_ljmp877: a jump table in the style of a C compiler for a part of four
; pages: after ADDWF PCL,F each entry is a long jump, BCF/BSF PCLATH,3 and
; PCLATH,4 (or MOVLW + MOVWF PCLATH) then GOTO. No interrupt handler.
; Assemble: gpasm -a inhx8m xc8_ljmp877.asm -o xc8_ljmp877.hex
        processor 16f877
        include p16f877.inc
        errorlevel -306
        org     0
        goto    main
main:   movf    0x20, w
        andlw   3
        movwf   0x21
        addwf   0x21, w
        addwf   0x21, w
        call    jump
        pagesel $               ; the entries left PCLATH on their page
done:   goto    $
jump:   addwf   PCL, f
ent0:   bcf     PCLATH, 3
        bcf     PCLATH, 4
        goto    case0
ent1:   bsf     PCLATH, 3
        bcf     PCLATH, 4
        goto    case1
ent2:   bcf     PCLATH, 3
        bsf     PCLATH, 4
        goto    case2
ent3:   movlw   HIGH case3
        movwf   PCLATH
        goto    case3
case0:  retlw   0
        org     0x900
case1:  retlw   1
        org     0x1000
case2:  retlw   2
        org     0x1A00
case3:  retlw   3
        end
