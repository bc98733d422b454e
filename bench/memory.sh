#!/usr/bin/env bash
# Peak memory of whole runs on very large inputs: a file of junk (no record
# at all) through unhex and disasm, and a HexHLr run and a HexHLo list of the
# given size through wordsplit and wordjoin. Needs GNU time (Debian: time).
# Usage: bench/memory.sh [MEGABYTES]   (default 1024)
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-1024}
cli=$PWD/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Junk without ":" (so no record starts), a run of words, and the same words
# one a line, each about the size asked for.
head -c "$((megabytes * 1024 * 1024))" /dev/zero | tr '\0' 'x' >"$work/junk.hex"
head -c "$((megabytes * 1024 * 1024))" /dev/zero | tr '\0' 'A' >"$work/run.hlr"
head -c "$((megabytes * 1024 * 1024 / 6 * 4))" /dev/zero | tr '\0' 'B' | fold -w 4 | sed 's/$/\r/' >"$work/list.hlo"

measure() {
    local label=$1
    shift
    /usr/bin/time -f "%M %e" -o "$work/time" "$@" >/dev/null
    read -r kilobytes seconds <"$work/time"
    printf '%-44s peak %6.1f MB  %6.2f s\n' "$label" "$(echo "$kilobytes / 1024" | bc -l)" "$seconds"
}

echo "inputs of $megabytes MB:"
measure "unhex, junk" "$cli" unhex "$work/junk.hex" "$work/out.hlo"
measure "disasm --echo, junk" "$cli" disasm --echo "$work/junk.hex" "$work/out.prn"
measure "wordsplit, HexHLr run" "$cli" wordsplit "$work/run.hlr" "$work/out.hlo"
rm -f "$work/out.hlo"
measure "wordjoin, HexHLo list" "$cli" wordjoin "$work/list.hlo" "$work/out.hlr"
measure "check, junk (exits 1: no record)" "$cli" check "$work/junk.hex" || true
