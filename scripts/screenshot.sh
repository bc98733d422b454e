#!/usr/bin/env bash
# Shows one program's window on a virtual display and saves a picture of it.
# Usage: scripts/screenshot.sh PROGRAM OUT.png   (needs xvfb and imagemagick)
set -euo pipefail
program=$1
out=$2
build=$(cd "$(dirname "$0")/../build" && pwd)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $window $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$build/$program" &
window=$!
sleep 2
DISPLAY=$display import -window root -crop 412x386+0+0 "$out"
