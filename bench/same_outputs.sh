#!/usr/bin/env bash
# Do two builds of tavik-cli write the same bytes? Compares, byte for byte,
# output, messages and exit status of `check` (text and --json, with and
# without --device, one file and all at once, with parts a file does not
# fit) on every tests/data/*.hex and
# the programs gpasm builds from the other tests/data/*.asm, of `devices`
# (text and --json, with gputils' part files and without), and of the usage
# errors and failures of check and list (no or a wrong --device, a wrong
# --format, a missing or unreadable file, a file with nothing in it, a part
# file cut short); then runs bench/same_listings.sh for `list` in all four
# formats.
# Needs: gpasm (Debian: gputils) for the built programs.
# Usage: bench/same_outputs.sh OLD_TAVIK_CLI [NEW_TAVIK_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/compare_common.sh
printf ':0400000001\n' >"$work/cut.hex"
cp "$work/stdin" "$work/text.hex"
: >"$work/empty.hex"
mkdir "$work/folder.hex"

for hex in "${inputs[@]}"; do
    base=$(basename "$hex" .hex)
    device=$(device_of "${base%.inhx8m}")
    for json in "" --json; do
        same -- check $json "$hex"
        [ -n "$device" ] && same -- check $json --device "$device" "$hex"
    done
done
# Parts given that a file may not fit (another size, another core): the
# wrong-part warnings of check and list, or their absence.
for hex in "${inputs[@]}"; do
    for device in 16f84 16f877a 16f1938; do
        for json in "" --json; do
            same -- check $json --device "$device" "$hex"
        done
        same -- list --device "$device" "$hex"
    done
done
for json in "" --json; do
    same -- check $json "${inputs[@]}"
    same -- check $json --device 16f877 "${inputs[@]}" "$work/missing.hex" "$work/text.hex" "$work/cut.hex" - 
    same -- check $json --device 16f628 "$work/empty.hex" "$work/folder.hex"
    same -- check $json --device 16f1938 tests/data/list877.hex
    same -- devices $json
    same GPUTILS_HEADER_PATH=/nonexistent GPUTILS_LKR_PATH=/nonexistent -- devices $json
done
for args in "list tests/data/list877.hex" "list --format json tests/data/list877.hex" \
    "list --device 16f8777 tests/data/list877.hex" "list --device pic99 tests/data/list877.hex" \
    "list --device 16f1938 tests/data/list877.hex" "list --device 16f877 --format foo tests/data/list877.hex" \
    "list --device 16f877 --format" "list --device" "list --device 16f877 $work/missing.hex" \
    "list --device 16f877 $work/text.hex" "list --device 16f877 $work/cut.hex" "list --device 16f877 $work/empty.hex" \
    "list --device 16f877 $work/folder.hex" "list --device 16f877 -" "list --device 16f877 -o $work/no/such/out tests/data/list877.hex" \
    "list --device 16f877 tests/data/list877.hex tests/data/list628.hex" "check" "check --device 16f8777 x.hex" \
    "check --device pic16f887 $work/missing.hex" "devices --jsn" "devices extra" "list" "nosuch" "help list" "help check" \
    "help devices" "help" "--help"; do
    # shellcheck disable=SC2086
    same -- $args
    # shellcheck disable=SC2086
    same GPUTILS_HEADER_PATH=/nonexistent GPUTILS_LKR_PATH=/nonexistent -- $args
done
# A part file cut short: devices leaves it out and says so, --device refuses it.
header=/usr/share/gputils/header/p16f887.inc
if [ -f "$header" ]; then
    mkdir -p "$work/gputils/header" "$work/gputils/lkr"
    head -c 3000 "$header" >"$work/gputils/header/p16f887.inc"
    cp /usr/share/gputils/lkr/16f887_g.lkr "$work/gputils/lkr/"
    for args in "devices" "devices --json" "check --device 16f887 tests/data/list877.hex" \
        "list --device 16f887 tests/data/list877.hex"; do
        # shellcheck disable=SC2086
        same GPUTILS_HEADER_PATH="$work/gputils/header" GPUTILS_LKR_PATH="$work/gputils/lkr" -- $args
    done
fi
echo "$compared runs of check, devices and usage compared"
bash bench/same_listings.sh "$work/old/tavik-cli" "$work/new/tavik-cli" || failed=1
exit "$failed"
