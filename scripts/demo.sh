#!/usr/bin/env bash
# Installs what is missing, builds, and disassembles the bundled sample
# firmware: the listing goes to build/blink84.prn (Shift_JIS, as the windows
# write it) and its first lines are shown here in UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
echo "Configuring the build in build/ ..."
cmake -S . -B build -G Ninja >/dev/null
echo "Building tavik-cli (the windows and the tests are built by scripts/test.sh) ..."
cmake --build build --target tavik-cli
build/tavik-cli disasm examples/blink84.hex build/blink84.prn
build/tavik-cli disasm --encoding utf8 examples/blink84.hex build/blink84.utf8.prn
echo "Listing of examples/blink84.hex (first 48 of 1024 lines; all in build/blink84.prn):"
head -n 48 build/blink84.utf8.prn
