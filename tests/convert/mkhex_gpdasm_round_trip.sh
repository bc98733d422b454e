#!/usr/bin/env bash
# mkhex checked by an independent disassembler: a program assembled by gpasm
# goes through unhex and mkhex, and gpdasm must read the same program words
# 0 to 1023 from the records mkhex writes as from the original file (gpdasm
# also refuses a record whose checksum is wrong). Configuration and EEPROM
# records, and program words above 1023, are not compared: mkhex writes none.
#
# Usage: mkhex_gpdasm_round_trip.sh TAVIK_CLI HEX_FILE PROCESSOR
# Exits 77 (skipped) when gpdasm is not installed.
set -euo pipefail
cli=$1 hex=$2 processor=$3

if ! command -v gpdasm >/dev/null; then
    echo "SKIPPED: gpdasm is not installed (Debian package gputils)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" unhex "$hex" "$work/words.hlo"
"$cli" mkhex "$work/words.hlo" "$work/records.hex"
gpdasm -p "$processor" "$hex" >"$work/original.lst"
if ! gpdasm -p "$processor" "$work/records.hex" >"$work/records.lst" 2>&1; then
    echo "gpdasm refuses the records mkhex writes:"
    head -n 3 "$work/records.lst" "$work/records.hex"
    exit 1
fi

# Lines of program words 0 to 1023 ("0000:" to "03ff:"), without the erased
# words (3FFF), which the original leaves out and mkhex writes.
program_words() { awk '$1 < "0400:" && $2 != "3fff"' "$1"; }
program_words "$work/original.lst" >"$work/original.words"
program_words "$work/records.lst" >"$work/records.words"

status=0
words=$(wc -l <"$work/records.lst")
if [ "$words" -ne 1024 ]; then
    echo "gpdasm reads $words words from mkhex's records, not 1024"
    status=1
fi
if [ ! -s "$work/original.words" ]; then
    echo "gpdasm finds no program words in $hex"
    status=1
fi
diff -u "$work/original.words" "$work/records.words" || status=1
[ "$status" -eq 0 ] && echo "gpdasm reads the same $(wc -l <"$work/original.words") program words from both files"
exit "$status"
