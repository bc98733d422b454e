#!/usr/bin/env bash
# Whole-process speed of `tavik-cli list` next to gputils' `gpdasm -n` on an
# enhanced-core program filling the 16K words of a PIC16F1938, built by gpasm:
# eight pages of routines with MOVLB before each access, BRA loops, MOVLP +
# CALL to the next page, a BRW table, an FSR read of program memory, and a
# RETLW table filling each page. The commands take turns round after round;
# prints the median times and the median of the paired (same round) ratios.
# Both write the listing to standard output, which goes to /dev/null; the
# time of `list -o FILE` (a new file renamed over the old) is shown apart.
# Needs: the build in build/, cc, gpasm and gpdasm (Debian: gputils).
# Usage: bench/list_vs_gpdasm_enhanced.sh [ROUNDS]   (default 51)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-51}
cli=$PWD/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/alternate" bench/alternate.c

{
    echo "        processor 16f1938"
    echo "        #include <p16f1938.inc>"
    echo "        errorlevel -302, -306"
    echo "        org     0"
    echo "        movlp   high r0_0"
    echo "        goto    r0_0"
    echo "        org     4"
    echo "        retfie"
    for page in 0 1 2 3 4 5 6 7; do
        [ "$page" -gt 0 ] && printf '        org     0x%04X\n' $((page * 0x800))
        [ "$page" -eq 0 ] && echo "        org     0x0008"
        for ((r = 0; r < 90; r++)); do
            printf 'r%d_%d:  movlb   1\n' "$page" "$r"
            echo "        clrf    TRISB"
            echo "        movlb   0"
            echo "        movf    PORTB, w"
            printf '        movwf   0x%02X\n' $((0x20 + r % 0x40))
            printf 's%d_%d:  decfsz  0x22, f\n' "$page" "$r"
            printf '        bra     s%d_%d\n' "$page" "$r"
            echo "        movlw   low t$page"
            echo "        movwf   FSR0L"
            echo "        movlw   high (t$page | 0x8000)"
            echo "        movwf   FSR0H"
            echo "        moviw   FSR0++"
            echo "        andlw   1"
            echo "        brw"
            echo "        bra     \$+2"
            echo "        bra     \$+1"
            if ((r < 89)); then printf '        call    r%d_%d\n' "$page" $((r + 1)); else echo "        nop"; fi
            if ((page < 7)); then
                printf '        movlp   high r%d_%d\n' $((page + 1)) "$r"
                printf '        call    r%d_%d\n' $((page + 1)) "$r"
                printf '        movlp   high r%d_%d\n' "$page" "$r"
            else
                echo "        nop"
                echo "        nop"
                echo "        nop"
            fi
            echo "        return"
        done
        printf 't%d:     retlw   0\n' "$page"
        used=$(( (page == 0 ? 8 : 0) + 90 * 21 + 1 ))
        for ((i = used; i < 0x800; i++)); do printf '        retlw   0x%02X\n' $((i & 0xFF)); done
    done
    echo "        end"
} >"$work/p.asm"
gpasm -o "$work/p.hex" "$work/p.asm" >/dev/null
words=$("$cli" list --device 16f1938 --format csv "$work/p.hex" | tail -n +2 | wc -l)

"$work/alternate" "$rounds" \
    "tavik=$cli list --device 16f1938 $work/p.hex" \
    "file=$cli list --device 16f1938 $work/p.hex -o $work/out.txt" \
    "gpdasm=gpdasm -p 16f1938 -n $work/p.hex" >"$work/times"
read -r _ tavik < <(grep '^tavik ' "$work/times")
read -r _ file < <(grep '^file ' "$work/times")
read -r _ gpdasm < <(grep '^gpdasm ' "$work/times")
read -r _ _ paired < <(grep '^paired gpdasm ' "$work/times")
echo "PIC16F1938, $words program words, median of $rounds rounds:"
printf '  tavik-cli list --device 16f1938  %8.2f ms (to standard output, as gpdasm)\n' "$tavik"
printf '  the same with -o FILE            %8.2f ms (a new file, renamed over the old)\n' "$file"
printf '  gpdasm -p 16f1938 -n             %8.2f ms\n' "$gpdasm"
printf '  paired ratio gpdasm / tavik-cli list: %.2f (tavik-cli takes %.2f of gpdasm'"'"'s time)\n' \
    "$paired" "$(echo "1 / $paired" | bc -l)"
printf '  peak memory of tavik-cli list: %s KB\n' \
    "$( { /usr/bin/time -f %M "$cli" list --device 16f1938 "$work/p.hex" -o "$work/out.txt"; } 2>&1 | tail -1)"
