#!/usr/bin/env bash
# Configures and builds tavik in build/ (extra arguments go to cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
# With ccache installed, a build of another copy of this tree (the package
# check's fresh clone) reuses this build's objects: paths below the tree's
# root count, not where the tree is.
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
fi
cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build
