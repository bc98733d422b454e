#!/usr/bin/env bash
# Opening, renaming, commenting, undoing and saving in tavik-view on the
# 8K-word PIC16F877 program that bench/list_vs_gpdasm.sh builds (gpasm), each
# timed on Qt's offscreen platform by tavik_view_names_bench (median of RUNS).
# Needs gpasm and the build with -DTAVIK_BUILD_BENCH=ON in build/.
# Usage: bench/view_names.sh [RUNS] [PNG]   (default 21; PNG: save the window with its References panel)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
. bench/program_8k.sh
build/bench/tavik_view_names_bench "$work/p.hex" 16f877 "$runs" ${2:+--png "$2"}
