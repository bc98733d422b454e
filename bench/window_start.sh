#!/usr/bin/env bash
# Launch-to-first-paint time of a window program on a virtual X server.
# Needs xvfb, libx11-dev and cc. Usage: bench/window_start.sh [PROGRAM [RUNS [ARG...]]]
# (defaults: tavik, 21; ARGs are handed to the program, paths absolute);
# prints each run and the median. SCREEN sets the virtual screen (default
# 640x480x24); the window must fit on it.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-tavik}
runs=${2:-21}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d)
cc -O2 -o "$work/window_start" bench/window_start.c -lX11
display=:$((80 + RANDOM % 9))
Xvfb "$display" -screen 0 "${SCREEN:-640x480x24}" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
for ((i = 0; i < runs; i++)); do
    (cd "$work" && XDG_RUNTIME_DIR=$work DISPLAY=$display ./window_start "$OLDPWD/build/$program" "$@")
done | tee "$work/times"
grep "^mapped" "$work/times" | awk '{ print $5 }' | sort -n | awk '{ t[NR] = $1 } END { printf "median first paint of %s: %.1f ms\n", "'"$program"'", t[int((NR + 1) / 2)] }'
