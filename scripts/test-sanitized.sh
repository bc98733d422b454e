#!/usr/bin/env bash
# Builds in build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test there; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Line tables only and -O1: a much quicker build, and reports still name file and line.
cmake -S . -B build-asan -G Ninja -DTAVIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build build-asan
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j2
