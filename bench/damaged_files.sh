#!/usr/bin/env bash
# Damaged Intel HEX files through `tavik-cli check --device 16f877` and
# gputils' `gpdasm -p16f877`: one Markdown table row per class of damage, with
# what each says (first lines) and its exit status.
# Usage: bench/damaged_files.sh   (needs a build in build/ and gputils)
set -uo pipefail
cd "$(dirname "$0")/.."
cli=$PWD/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v gpdasm >/dev/null || { echo "needs gpdasm (Debian package gputils)"; exit 1; }

end=':00000001FF'
good=':0400000086308600C0'   # movlw 86h; movwf 06h
declare -a names files
add() { names+=("$1"); files+=("$2"); }
add "clean INHX8M"                 "$good\n$end\n"
add "bad checksum (line 2)"        "$good\n:020004000800F3\n$end\n"
add "record longer than its count" ":02000000863086000000AE\n$end\n"
add "record shorter than its count" ":0600000086308600AA\n$end\n"
add "character that is not hex"    ":04000000863G8600AE\n$end\n"
add "blanks before ':'"            "  $good\n$end\n"
add "line without ':' (text)"      "$good\nnot a record\n:020004000800F2\n$end\n"
add "record cut short (file ends)" "$good\n:10001000AABB"
add "record types 03 and 05"       "$good\n:0400000300003800C1\n:04000005000000CD2A\n$end\n"
add "unknown record type 06"       ":020000060100F7\n$good\n$end\n"
add "odd address (half word)"      ":020001000100FC\n$end\n"
add "odd byte count (half word)"   ":03000000863086C1\n$end\n"
add "data after the end record"    "$good\n$end\n:020004000800F2\n"
add "no end record"                "$good\n"
add "address outside the part"     ":020000040001F9\n$good\n$end\n"
add "word set twice"               "$good\n:020002000800F4\n$end\n"
add "program word above 3FFFh"     ":02000000FFFF00\n$end\n"
add "zero-length first record"     ":0000000000\n$good\n$end\n"
add "INHX16 (word addresses)"      ":02000000308648\n:02000100860077\n:022007003FF1A7\n$end\n"

row() {
    local name=$1 file=$2
    local ours theirs ours_rc theirs_rc
    ours=$("$cli" check --device 16f877 "$file" 2>&1 | grep -E ': (error|warning): ' | sed "s|$file|f.hex|" | head -n 2 | paste -sd ';' -)
    ours_rc=$("$cli" check --device 16f877 "$file" >/dev/null 2>&1; echo $?)
    theirs=$(timeout 10 gpdasm -p16f877 "$file" 2>&1 | head -n 3 | sed "s|$file|f.hex|" | paste -sd ';' -)
    theirs_rc=$(timeout 10 gpdasm -p16f877 "$file" >/dev/null 2>&1; echo $?)
    [ "$theirs_rc" -ge 128 ] && theirs="(killed by signal $((theirs_rc - 128))) $theirs"
    printf '| %s | %s (exit %s) | %s (exit %s) |\n' "$name" "${ours:-no diagnostic}" "$ours_rc" "${theirs:-no output}" "$theirs_rc"
}

echo "| damage | tavik-cli check --device 16f877 | gpdasm -p16f877 |"
echo "|---|---|---|"
for i in "${!names[@]}"; do
    printf "${files[$i]}" >"$work/f.hex"
    row "${names[$i]}" "$work/f.hex"
done
head -c 4096 /dev/urandom >"$work/f.hex"
row "random binary (4 KB)" "$work/f.hex"
printf 'list p=16f877\n org 0\n movlw 1\n end\n' >"$work/p.asm"
(cd "$work" && gpasm -o p.hex p.asm >/dev/null 2>&1) && row "a .cod file (gpasm's symbol file)" "$work/p.cod"
