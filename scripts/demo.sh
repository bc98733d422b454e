#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh >/dev/null
out=$(mktemp -d)
build/tavik-cli unhex --echo examples/blink84.hex "$out/blink84.hlo"
head -n 12 "$out/blink84.hlo"
rm -r "$out"
