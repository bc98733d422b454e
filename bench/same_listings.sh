#!/usr/bin/env bash
# Do two builds of tavik-cli write the same listings? Runs `list` in all four
# formats on every tests/data/*.hex (and on the programs gpasm builds from the
# other tests/data/*.asm, and the 8K-word program of bench/list_vs_gpdasm.sh)
# with each, and compares output, messages and exit status byte for byte.
# Needs: gpasm (Debian: gputils) for the built programs.
# Usage: bench/same_listings.sh OLD_TAVIK_CLI [NEW_TAVIK_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/compare_common.sh
KEEP=1 bash bench/list_vs_gpdasm.sh 1 >"$work/bench.out" 2>&1 || true
big=$(sed -n 's/^work: //p' "$work/bench.out")
[ -n "$big" ] && [ -f "$big/p.hex" ] && cp "$big/p.hex" "$work/big877.hex" && rm -rf "$big" && inputs+=("$work/big877.hex")
for hex in "${inputs[@]}"; do
    name=$(basename "$hex" .hex)
    base=${name%.inhx8m}
    device=$(device_of "$base")
    [ "$base" = big877 ] && device=16f877
    args=()
    [ -n "$device" ] && args=(--device "$device")
    for format in text json csv source; do
        same -- list "${args[@]}" --format "$format" "$hex"
    done
done
echo "$compared listings compared ($(( ${#inputs[@]} )) files x 4 formats)"
exit "$failed"
