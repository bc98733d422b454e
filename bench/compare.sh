#!/usr/bin/env bash
# Whole-process speed of `tavik-cli disasm` side by side with gputils'
# gpdasm and with a floor (a tiny C program that only reads the input and
# writes 1024 short lines), on a program of 1024 words and on one of 8192
# words, the commands taking turns round after round. Prints the median
# times, the ratios, and tavik-cli's peak memory; with valgrind installed, also
# the instructions each whole process executes, which unlike times do not
# depend on what else the machine is doing.
# Needs: the build in build/, cc, gpasm and gpdasm (Debian: gputils), GNU time.
# Usage: bench/compare.sh [ROUNDS]   (default 101)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-101}
cli=$PWD/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/floor" bench/floor.c
cc -O2 -o "$work/alternate" bench/alternate.c

# Two PIC16F877 programs assembled by gpasm: 1024 and 8192 words of varied
# instructions (literals, file registers, bit operations, calls and jumps).
program() {
    local words=$1
    {
        echo "        list p=16f877"
        echo "        org 0"
        for ((i = 0; i < words; i++)); do
            case $((i % 6)) in
                0) printf '        movlw 0x%02X\n' $((i & 0xFF)) ;;
                1) printf '        movwf 0x%02X\n' $((0x20 + i % 0x50)) ;;
                2) printf '        bsf 0x%02X, %d\n' $((i % 0x20)) $((i % 8)) ;;
                3) printf '        decfsz 0x%02X, f\n' $((0x20 + i % 0x50)) ;;
                4) printf '        call 0x%03X\n' $((i % 0x800)) ;;
                5) printf '        goto 0x%03X\n' $(((i * 7) % 0x800)) ;;
            esac
        done
        echo "        end"
    } >"$work/p$words.asm"
    gpasm -a inhx8m -w 2 -p p16f877 -o "$work/p$words.hex" "$work/p$words.asm" >/dev/null 2>&1 || {
        # A page boundary in the generated code is not worth stopping for:
        gpasm -a inhx8m -w 2 -p p16f877 -o "$work/p$words.hex" "$work/p$words.asm" >/dev/null
    }
}

for words in 1024 8192; do
    program "$words"
    hex=$work/p$words.hex
    "$work/alternate" "$rounds" \
        "tavik=$cli disasm $hex $work/out.prn" \
        "gpdasm=gpdasm -p 16f877 $hex" \
        "floor=$work/floor $hex $work/floor.out" >"$work/times"
    read -r _ tavik < <(grep '^tavik ' "$work/times")
    read -r _ gpdasm < <(grep '^gpdasm ' "$work/times")
    read -r _ floor < <(grep '^floor ' "$work/times")
    # (The 8192-word program draws disasm's warning that it lists only 1024 words.)
    /usr/bin/time -f %M -o "$work/peak" "$cli" disasm "$hex" "$work/out.prn" 2>/dev/null
    echo "$words words ($(wc -c <"$hex") bytes of INHX8M), median of $rounds rounds:"
    printf '  tavik-cli disasm %8.2f ms   %.2fx the floor   gpdasm takes %.1fx as long\n' \
        "$tavik" "$(echo "$tavik / $floor" | bc -l)" "$(echo "$gpdasm / $tavik" | bc -l)"
    printf '  gpdasm -p 16f877 %8.2f ms\n' "$gpdasm"
    printf '  floor            %8.2f ms\n' "$floor"
    printf '  tavik-cli peak memory %.1f MB\n' "$(echo "$(cat "$work/peak") / 1024" | bc -l)"
    if command -v valgrind >/dev/null; then
        instructions() {
            valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
                sed -n 's/.*refs: *//p' | tr -d ,
        }
        t=$(instructions "$cli" disasm "$hex" "$work/out.prn")
        g=$(instructions gpdasm -p 16f877 "$hex")
        f=$(instructions "$work/floor" "$hex" "$work/floor.out")
        printf '  instructions: tavik-cli %d, gpdasm %d (%.1fx), floor %d (tavik-cli %.2fx the floor)\n' \
            "$t" "$g" "$(echo "$g / $t" | bc -l)" "$f" "$(echo "$t / $f" | bc -l)"
    fi
done
