; noreset877: a program placed at the end of page 0, as some linkers place
; it: no word at 0000h. The core runs through the erased words into it.
; Assemble: gpasm -a inhx8m noreset877.asm -o noreset877.hex
        processor 16f877
        include p16f877.inc
        errorlevel -302
        org     0x7F0
first:  bsf     STATUS, RP0
n_b1:   clrf    TRISB
        bcf     STATUS, RP0
n_b0:   clrf    PORTB
        goto    $
        end
