#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# tests there; any report fails the run.
# Usage: test-sanitized.sh [core]
#   without an argument: everything, windows included, in build-asan/;
#   core: the Qt-free library, the command line and their tests, in
#         build-asan-core/ (CI's choice: a build less than half as long),
#         leaving out the tests whose time goes to gpasm runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
case "${1:-}" in
  "")   dir=build-asan; extra=(); skip=() ;;
  core) dir=build-asan-core; extra=(-DTAVIK_BUILD_UI=OFF); skip=(-E '^GputilsPrograms\.') ;;
  *)    echo "test-sanitized.sh: unknown set '$1' (core, or nothing for everything)" >&2; exit 2 ;;
esac
# Line tables only and -O1: a much quicker build, and reports still name file and line.
cmake -S . -B "$dir" -G Ninja -DTAVIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" "${extra[@]}" >/dev/null
cmake --build "$dir"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$dir" --output-on-failure -j2 "${skip[@]}"
