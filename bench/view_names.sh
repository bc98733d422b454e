#!/usr/bin/env bash
# Opening, renaming, commenting, undoing and saving in tavik-view on the
# 8K-word PIC16F877 program that bench/list_vs_gpdasm.sh builds (gpasm), each
# timed on Qt's offscreen platform by tavik_view_names_bench (median of RUNS).
# Needs gpasm and the build with -DTAVIK_BUILD_BENCH=ON in build/.
# Usage: bench/view_names.sh [RUNS] [PNG]   (default 21; PNG: save the window with its References panel)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program's generator, taken as it stands from list_vs_gpdasm.sh.
eval "$(sed -n '/^# 110 routines/,/^} >"\$work\/p.asm"$/p' bench/list_vs_gpdasm.sh)"
gpasm -a inhx8m -p p16f877 -o "$work/p.hex" "$work/p.asm" >/dev/null
build/bench/tavik_view_names_bench "$work/p.hex" 16f877 "$runs" ${2:+--png "$2"}
