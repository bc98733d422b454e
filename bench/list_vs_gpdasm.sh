#!/usr/bin/env bash
# Whole-process speed of `tavik-cli list` side by side with gputils'
# `gpdasm -n` (which also names registers and labels targets), on a PIC16F877
# program of about 8K words that gpasm builds: routines in all four pages with
# bank switching, calls within a page and across pages through pagesel, skips,
# loops and a RETLW table per page. The commands take turns round after round;
# prints the median times and the median of the paired (same round) ratios.
# Both write the listing to standard output, which goes to /dev/null; the
# time of `list -o FILE` (a new file renamed over the old) is shown apart.
# Needs: the build in build/, cc, gpasm and gpdasm (Debian: gputils).
# Usage: bench/list_vs_gpdasm.sh [ROUNDS]   (default 101)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-101}
cli=$PWD/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "work: $work"
cc -O2 -o "$work/alternate" bench/alternate.c
cc -O2 -o "$work/floor" bench/floor.c

# 110 routines of 17 words a page, then a RETLW table filling the page.
{
    echo "        list    p=16f877"
    echo "        include \"p16f877.inc\""
    echo "        errorlevel -302, -306"
    echo "        org     0"
    echo "        pagesel r0_0"
    echo "        goto    r0_0"
    echo "        org     4"
    echo "        retfie"
    for page in 0 1 2 3; do
        [ "$page" -gt 0 ] && printf '        org     0x%04X\n' $((page * 0x800))
        [ "$page" -eq 0 ] && echo "        org     0x0008"
        for ((r = 0; r < 110; r++)); do
            # Calls go only forward (to the next routine, and to the same one a
            # page up), so no routine calls itself, however indirectly.
            printf 'r%d_%d:  bsf     STATUS, RP0\n' "$page" "$r"
            echo "        clrf    TRISB"
            echo "        bcf     STATUS, RP0"
            echo "        movf    PORTB, w"
            printf '        movwf   0x%02X\n' $((0x20 + r % 0x40))
            echo "        btfss   STATUS, Z"
            printf '        goto    s%d_%d\n' "$page" "$r"
            echo "        incf    0x21, f"
            printf 's%d_%d:  decfsz  0x22, f\n' "$page" "$r"
            printf '        goto    s%d_%d\n' "$page" "$r"
            if ((r < 109)); then printf '        call    r%d_%d\n' "$page" $((r + 1)); else echo "        nop"; fi
            if ((page < 3)); then
                printf '        pagesel r%d_%d\n' $((page + 1)) "$r"
                printf '        call    r%d_%d\n' $((page + 1)) "$r"
                printf '        pagesel r%d_%d\n' "$page" "$r"
            else
                printf '        movlw   0x%02X\n        call    t%d\n        nop\n        nop\n        nop\n' "$r" "$page"
            fi
            echo "        return"
        done
        printf 't%d:     addwf   PCL, f\n' "$page"
        used=$(( (page == 0 ? 8 : 0) + 110 * 17 + 1 ))
        for ((i = used; i < 0x800; i++)); do printf '        retlw   0x%02X\n' $((i & 0xFF)); done
    done
    echo "        end"
} >"$work/p.asm"
gpasm -a inhx8m -p p16f877 -o "$work/p.hex" "$work/p.asm" >/dev/null
words=$("$cli" list --device 16f877 --format csv "$work/p.hex" | tail -n +2 | wc -l)

"$work/alternate" "$rounds" \
    "tavik=$cli list --device 16f877 $work/p.hex" \
    "file=$cli list --device 16f877 $work/p.hex -o $work/out.txt" \
    "gpdasm=gpdasm -p 16f877 -n $work/p.hex" \
    "floor=$work/floor $work/p.hex $work/floor.out" >"$work/times"
read -r _ tavik < <(grep '^tavik ' "$work/times")
read -r _ file < <(grep '^file ' "$work/times")
read -r _ gpdasm < <(grep '^gpdasm ' "$work/times")
read -r _ floor < <(grep '^floor ' "$work/times")
read -r _ _ paired < <(grep '^paired gpdasm ' "$work/times")
echo "PIC16F877, $words program words ($(wc -c <"$work/p.hex") bytes of INHX8M), median of $rounds rounds:"
printf '  tavik-cli list --device 16f877   %8.2f ms (to standard output, as gpdasm)\n' "$tavik"
printf '  the same with -o FILE            %8.2f ms (a new file, renamed over the old)\n' "$file"
printf '  gpdasm -p 16f877 -n              %8.2f ms\n' "$gpdasm"
printf '  floor (read the file, write lines) %6.2f ms: a process start on this machine\n' "$floor"
printf '  paired ratio gpdasm / tavik-cli list: %.2f (tavik-cli takes %.2f of gpdasm'"'"'s time)\n' \
    "$paired" "$(echo "1 / $paired" | bc -l)"
printf '  above the floor: tavik-cli %.2f ms, gpdasm %.2f ms (%.1fx)\n' "$(echo "$tavik - $floor" | bc -l)" \
    "$(echo "$gpdasm - $floor" | bc -l)" "$(echo "($gpdasm - $floor) / ($tavik - $floor)" | bc -l)"
if command -v valgrind >/dev/null; then
    instructions() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,
    }
    t=$(instructions "$cli" list --device 16f877 "$work/p.hex" -o "$work/out.txt")
    g=$(instructions gpdasm -p 16f877 -n "$work/p.hex")
    printf '  instructions: tavik-cli list %d, gpdasm -n %d (%.1fx)\n' "$t" "$g" "$(echo "$g / $t" | bc -l)"
fi
for format in json csv; do
    "$work/alternate" 21 "$format=$cli list --device 16f877 --format $format $work/p.hex -o $work/out.$format" \
        >"$work/t.$format"
    printf '  tavik-cli list --format %-4s     %8.2f ms (median of 21)\n' "$format" "$(cut -d' ' -f2 "$work/t.$format")"
done
