#!/usr/bin/env bash
# Do two builds of tavik-cli write the same listings? Runs `list` in all four
# formats on every tests/data/*.hex (and on the programs gpasm builds from the
# other tests/data/*.asm, and the 8K-word program of bench/list_vs_gpdasm.sh)
# with each, and compares output, messages and exit status byte for byte.
# Needs: gpasm (Debian: gputils) for the built programs.
# Usage: bench/same_listings.sh OLD_TAVIK_CLI [NEW_TAVIK_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1
new=${2:-$PWD/build/tavik-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
device_of() {
    local asm=tests/data/$1.asm
    [ -f "$asm" ] || return 0
    grep -oiE '(processor|p=)[[:space:]]*(16f[0-9a-z]+)' "$asm" | head -1 | grep -oiE '16f[0-9a-z]+' || true
}
inputs=()
for hex in tests/data/*.hex; do inputs+=("$hex"); done
for asm in tests/data/*.asm; do
    name=$(basename "$asm" .asm)
    [ -f "tests/data/$name.hex" ] && continue
    (cd "$work" && gpasm -a inhx8m -o "$name.hex" "$OLDPWD/$asm" >/dev/null 2>&1) && inputs+=("$work/$name.hex")
done
KEEP=1 bash bench/list_vs_gpdasm.sh 1 >"$work/bench.out" 2>&1 || true
big=$(sed -n 's/^work: //p' "$work/bench.out")
[ -n "$big" ] && [ -f "$big/p.hex" ] && cp "$big/p.hex" "$work/big877.hex" && rm -rf "$big" && inputs+=("$work/big877.hex")
failed=0 compared=0
for hex in "${inputs[@]}"; do
    name=$(basename "$hex" .hex)
    base=${name%.inhx8m}
    device=$(device_of "$base")
    [ "$base" = big877 ] && device=16f877
    args=()
    [ -n "$device" ] && args=(--device "$device")
    for format in text json csv source; do
        for side in old new; do
            cli=$old
            [ "$side" = new ] && cli=$new
            rc=0
            "$cli" list "${args[@]}" --format "$format" "$hex" >"$work/$side.out" 2>"$work/$side.err" || rc=$?
            echo "$rc" >>"$work/$side.err"
        done
        compared=$((compared + 1))
        if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err"; then
            echo "differs: $name --format $format"
            diff "$work/old.out" "$work/new.out" | head -5 || true
            failed=1
        fi
    done
done
echo "$compared listings compared ($(( ${#inputs[@]} )) files x 4 formats)"
exit "$failed"
