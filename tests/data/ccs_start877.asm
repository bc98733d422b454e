; ccs_start877: a start-up in the style of a C compiler that opens main with
; MOVF STATUS,W / ANDLW 1Fh / MOVWF STATUS (IRP, RP1 and RP0 cleared whatever
; W held), then reaches the banks through FSR and INDF, and a page through
; INCF PCLATH. No interrupt handler.
; Assemble: gpasm -a inhx8m ccs_start877.asm -o ccs_start877.hex
        processor 16f877
        include p16f877.inc
        errorlevel -302, -306
        org     0
        movlw   0
        movwf   PCLATH
        goto    main
        nop
main:   movf    0x20, w         ; W unknown
        movwf   STATUS          ; bank unknown
        movf    STATUS, w
        andlw   0x1F
        movwf   STATUS
c_b0:   clrf    PORTB           ; bank 0 whatever W held
        movlw   STATUS
        movwf   FSR
        bsf     INDF, RP0       ; STATUS through INDF
c_b1:   clrf    TRISB
        movlw   0x07
        movwf   PCLATH
        incf    PCLATH, f       ; 08h: page 1
c_far:  call    far
        goto    $
        org     0x800
far:    return
        end
