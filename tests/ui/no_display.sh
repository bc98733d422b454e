#!/usr/bin/env bash
# Each window program, started with no display, says so on standard error
# and exits 1 instead of aborting; given a platform that needs no display,
# the first one starts as usual.
# Usage: no_display.sh PROGRAM...
set -u
failed=0
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
for program in "$@"; do
    name=$(basename "$program")
    expected="$name: no display to show the window on; tavik-cli runs the same job without one"
    nodisplay "$program" >"$out/stdout" 2>"$out/stderr"
    status=$?
    if [ "$status" -ne 1 ] || [ "$(cat "$out/stderr")" != "$expected" ] || [ -s "$out/stdout" ]; then
        echo "$name: exit $status, stdout '$(cat "$out/stdout")', stderr '$(cat "$out/stderr")'"
        failed=1
    fi
done
# Still running after a moment (timeout's 124): the window opened offscreen.
nodisplay timeout 1 "$1" -platform offscreen >/dev/null 2>"$out/stderr"
status=$?
if [ "$status" -ne 124 ] || grep -q 'no display' "$out/stderr"; then
    echo "$(basename "$1") -platform offscreen: exit $status, stderr '$(cat "$out/stderr")'"
    failed=1
fi
exit "$failed"
