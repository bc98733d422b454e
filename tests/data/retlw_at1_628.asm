; retlw_at1_628: a program without interrupts whose RETLW table starts at
; 0001h, through the interrupt vector: 0004h is ordinary code here.
; Assemble: gpasm -a inhx8m retlw_at1_628.asm -o retlw_at1_628.hex
        processor 16f628
        include p16f628.inc
        errorlevel -302
        org     0
        goto    main
table:  addwf   PCL, f
        retlw   0x3F
        retlw   0x06
        retlw   0x5B
        retlw   0x4F
        retlw   0x66
main:   bsf     STATUS, RP0
        clrf    TRISB
        bcf     STATUS, RP0
loop:   movf    0x20, w
        andlw   3
        call    table
        movwf   PORTB           ; bank 0 after the table
        goto    loop
        end
