#!/usr/bin/env bash
# Launch-to-first-paint of tavik-view opening the 8K-word PIC16F877 program
# that bench/list_vs_gpdasm.sh builds (gpasm), measured by window_start.sh;
# tavik (a fixed form, no file read) beside it for scale.
# Needs xvfb, libx11-dev, cc and gpasm. Usage: bench/view_start.sh [RUNS]   (default 21)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
. bench/program_8k.sh
words=$(build/tavik-cli list --device 16f877 --format csv "$work/p.hex" | tail -n +2 | wc -l)
echo "tavik-view --device 16f877 p.hex: $words program words, $(wc -c <"$work/p.hex") bytes"
# The viewer's settings (recent files, parts) go to the scratch folder.
XDG_CONFIG_HOME=$work SCREEN=1280x1024x24 bench/window_start.sh tavik-view "$runs" --device 16f877 "$work/p.hex"
XDG_CONFIG_HOME=$work SCREEN=1280x1024x24 bench/window_start.sh tavik "$runs"
