#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one.
# Usage: fuzz/run.sh [SECONDS_PER_TARGET [RUNS_PER_TARGET [TARGET...]]]
#        (defaults: 60 seconds, no limit on runs, every target)
# Each target stops at whichever limit it reaches first; its whole log is kept
# in build-fuzz/logs/.
# Seeds come from tests/data and examples; the growing corpus and any crash
# inputs stay under build-fuzz/, never in the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
runs=${2:--1}
shift $(($# < 2 ? $# : 2))
targets=("$@")
command -v clang++ >/dev/null || { echo "fuzz/run.sh needs clang (apt-get install clang libclang-rt-14-dev)"; exit 1; }
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVIK_BUILD_FUZZ=ON -DTAVIK_BUILD_UI=OFF -DTAVIK_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz >/dev/null
[ ${#targets[@]} -eq 0 ] && targets=($(cd build-fuzz/fuzz && ls *_fuzz))
for name in "${targets[@]}"; do
  target=build-fuzz/fuzz/$name
  corpus=build-fuzz/corpus/$name
  crashes=build-fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes" build-fuzz/logs
  cp -n tests/data/* examples/*.hex "$corpus"/ 2>/dev/null || true
  echo "== $name"
  "$target" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" >"build-fuzz/logs/$name.log" 2>&1 || echo "$name FAILED"
  grep -E 'stat::number_of_executed_units|^Done|ERROR|SUMMARY' "build-fuzz/logs/$name.log" || true
done
