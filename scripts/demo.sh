#!/usr/bin/env bash
# Installs what building needs, builds the programs, and runs them on the
# bundled sample firmware examples/blink84.hex (a PIC16F84 program; its
# source is examples/blink84.asm): what `check` says of the file, its
# analysed listing from `list`, and the start of the fixed listing that the
# disassembler windows write. Afterwards `cmake --install build` installs
# what was built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh programs
echo "Configuring the build in build/ ..."
cmake -S . -B build -G Ninja >/dev/null
echo "Building the programs and their man pages (scripts/test.sh builds the tests) ..."
cmake --build build --target programs

sample=examples/blink84.hex
show() { echo; echo "\$ $*"; "$@"; }
show build/tavik-cli check --device 16f84 "$sample"
show build/tavik-cli list --device 16f84 "$sample"

build/tavik-cli disasm "$sample" build/blink84.prn
build/tavik-cli disasm --encoding utf8 "$sample" build/blink84.utf8.prn
echo
echo "\$ build/tavik-cli disasm $sample build/blink84.prn"
echo "The listing the window 'tavik' writes: 1024 lines, one a word, in Shift_JIS"
echo "(the first 16 here, in UTF-8):"
head -n 16 build/blink84.utf8.prn

cat <<END

Read the sample in the viewer (a window; needs a display):
  build/tavik-view --device 16f84 $sample
Install the programs, man pages and desktop entries (see the README):
  cmake --install build --prefix ~/.local
END
