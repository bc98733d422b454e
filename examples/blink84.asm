; blink84: blinks an LED on RB0 of a PIC16F84 and counts the blinks in EEPROM.
; Assemble: gpasm -a inhx8m blink84.asm -o blink84.hex
        list    p=16f84
        #include <p16f84.inc>
        __config _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_OFF

count   equ     0x0C            ; blinks so far
d1      equ     0x0D            ; delay counters
d2      equ     0x0E

        org     0x000
reset:  goto    start

        org     0x004
isr:    retfie

start:  bsf     STATUS, RP0     ; bank 1
        movlw   b'11111110'     ; RB0 an output
        movwf   TRISB
        movlw   b'10000111'     ; prescaler 1:256 to TMR0
        movwf   OPTION_REG
        bcf     STATUS, RP0     ; bank 0
        clrf    PORTB
        clrf    count

loop:   movlw   0x01
        xorwf   PORTB, f        ; toggle the LED
        incf    count, f
        call    delay
        btfss   PORTA, 4        ; hold RA4 low to store the count
        call    save
        goto    loop

delay:  movlw   0xFA
        movwf   d1
outer:  clrf    d2
inner:  decfsz  d2, f
        goto    inner
        decfsz  d1, f
        goto    outer
        return

save:   clrf    EEADR           ; EEPROM cell 0
        movf    count, w
        movwf   EEDATA
        bsf     STATUS, RP0
        bsf     EECON1 ^ 0x80, WREN
        movlw   0x55
        movwf   EECON2 ^ 0x80
        movlw   0xAA
        movwf   EECON2 ^ 0x80
        bsf     EECON1 ^ 0x80, WR
wait:   btfsc   EECON1 ^ 0x80, WR
        goto    wait
        bcf     EECON1 ^ 0x80, WREN
        bcf     STATUS, RP0
        retlw   0

        org     0x2100          ; data EEPROM: the count starts at 0
        de      0x00, "tavik"
        end
