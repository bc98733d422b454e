; delay_banks877: one delay routine, called from bank 1 and from bank 0; the
; routine never touches STATUS, so each caller keeps its own bank after it.
; Assemble: gpasm -a inhx8m delay_banks877.asm -o delay_banks877.hex
        processor 16f877
        include p16f877.inc
        errorlevel -302
        org     0
        goto    start
        org     4
        retfie
start:  bcf     STATUS, RP1
        bsf     STATUS, RP0
        call    delay
in_b1:  clrf    TRISB
        bcf     STATUS, RP0
        call    delay
in_b0:  clrf    PORTB
        call    to_b1
in_b1b: clrf    TRISC
        goto    $
delay:  nop
        return
to_b1:  call    delay           ; a routine that calls one, then sets the bank
        bsf     STATUS, RP0
        return
        end
