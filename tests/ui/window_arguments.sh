#!/usr/bin/env bash
# A window started as `PROGRAM INPUT OUTPUT` on a real (virtual) display runs
# with those paths: Space on its focused START converts INPUT into OUTPUT.
# Usage: window_arguments.sh WORDJOIN   (exit 77, skipped, without Xvfb and xdotool)
set -euo pipefail
program=$(realpath "$1")
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
work=$(mktemp -d)
display=:$((50 + RANDOM % 40))
trap 'kill $window $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb "$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cd "$work"
printf '3FFF\r\n0183\r\n' > 'list in.obj'
env -u QT_QPA_PLATFORM "$program" 'list in.obj' 'run out.obj' &
window=$!
id=$(xdotool search --sync --name '^Form1$' | head -1)
xdotool windowfocus --sync "$id"
xdotool key --window "$id" space
for _ in $(seq 50); do [ -f 'run out.obj' ] && break; sleep 0.1; done
test "$(cat 'run out.obj')" = "3FFF0183" || { echo "no output from the window's paths" >&2; exit 1; }
echo "ok: $(basename "$program") ran with the paths it was given"
