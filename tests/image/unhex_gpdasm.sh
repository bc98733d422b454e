#!/usr/bin/env bash
# unhex checked by an independent reader: for programs assembled by gpasm
# (configuration word, EEPROM data, some longer than 1024 words), the list
# that unhex writes must hold, line for line, the words that gpdasm reads at
# program addresses 0 to 1023, and "3FFF" where gpdasm reads none.
#
# Usage: unhex_gpdasm.sh TAVIK_CLI HEX_FILE PROCESSOR [HEX_FILE PROCESSOR ...]
# Exits 77 (skipped) when gpdasm is not installed.
set -euo pipefail
cli=$1
shift

if ! command -v gpdasm >/dev/null; then
    echo "SKIPPED: gpdasm is not installed (Debian package gputils)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while [ $# -ge 2 ]; do
    hex=$1 processor=$2
    shift 2
    "$cli" unhex "$hex" "$work/list.hlo"
    gpdasm -p "$processor" "$hex" | awk '
        function hexValue(text,    i, value) {
            value = 0
            for (i = 1; i <= length(text); i++) value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return value
        }
        { address = hexValue(substr($1, 1, length($1) - 1)) }
        address < 1024 { word[address] = toupper($2) }
        END { for (a = 0; a < 1024; a++) printf "%s\r\n", (a in word) ? word[a] : "3FFF" }
    ' >"$work/expected.hlo"
    if cmp -s "$work/expected.hlo" "$work/list.hlo"; then
        echo "$(basename "$hex"): the same 1024 words as gpdasm reads"
    else
        echo "$(basename "$hex"): unhex and gpdasm differ:"
        diff <(tr -d '\r' <"$work/expected.hlo") <(tr -d '\r' <"$work/list.hlo") | head -n 10
        status=1
    fi
done
exit "$status"
