#!/usr/bin/env bash
# tavik-view on a real (virtual) display, driven with the keyboard alone: it
# opens the program given on its command line, Ctrl+G goes to a CALL, Enter
# follows it, Alt+Left and Alt+Right retrace the jump (each place read back
# through Ctrl+C and the clipboard), and Ctrl+Shift+S exports source that
# gpasm assembles back to the very same words, ID, configuration and EEPROM.
# Usage: viewer_xvfb.sh TAVIK-VIEW TAVIK-CLI PROGRAM.hex (a PIC16F877 program)
# Exit 77 (skipped) without Xvfb, xdotool, xclip or gpasm.
set -euo pipefail
view=$(realpath "$1")
cli=$(realpath "$2")
input=$(realpath "$3")
for tool in Xvfb xdotool xclip gpasm; do command -v "$tool" >/dev/null || exit 77; done
work=$(mktemp -d)
display=:$((100 + RANDOM % 100))
window=""
trap 'kill $window $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
# Settings in the scratch folder; Qt's own file dialog (no desktop's theme).
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME

mkdir "$work/in" "$work/out"
cp "$input" "$work/in/program.hex"
cd "$work/in"
env -u QT_QPA_PLATFORM "$view" --device 16f877 program.hex &
window=$!
id=$(xdotool search --sync --name '^program\.hex .* tavik-view$' | head -1)
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
sleep 0.3

fail() { echo "viewer_xvfb: $*" >&2; exit 1; }
# The current row's text, copied with Ctrl+C.
current() {
    printf '' | xclip -selection clipboard
    xdotool key --clearmodifiers ctrl+c
    for _ in $(seq 30); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ -n "$text" ] && break
        sleep 0.1
    done
    echo "${text%%  *}"
}
at() {  # at ADDRESS STEP: the current row is at ADDRESS
    local now
    now=$(current)
    [ "$now" = "$1" ] || fail "$2: at '$now', expected $1"
    echo "ok: $2 -> $1"
}

xdotool key --clearmodifiers ctrl+g
xdotool type --delay 20 '2d'
xdotool key Return
at 002D "Ctrl+G 2d"
xdotool key Return
at 0900 "Enter on CALL sub_0900"
xdotool key --clearmodifiers alt+Left
at 002D "Alt+Left"
xdotool key --clearmodifiers alt+Right
at 0900 "Alt+Right"

xdotool key --clearmodifiers ctrl+shift+s
dialog=$(xdotool search --sync --name '^Export source$' | head -1)
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$work/out/program.asm"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/out/program.asm" ] && break; sleep 0.1; done
[ -s "$work/out/program.asm" ] || fail "no source exported (dialog $dialog)"
echo "ok: source exported"
kill -0 "$window" || fail "the window closed"

cd "$work/out"
gpasm -p p16f877 -a inhx8m -o program.hex program.asm >gpasm.log 2>&1 || { cat gpasm.log; fail "gpasm failed"; }
"$cli" list --device 16f877 program.hex >reassembled.txt
(cd "$work/in" && "$cli" list --device 16f877 program.hex) >original.txt
cmp -s original.txt reassembled.txt || { diff original.txt reassembled.txt | head; fail "the words differ"; }
echo "ok: gpasm assembles the exported source back to the same words ($(grep -c '^[0-9A-F]\{4\}  ' original.txt) program words)"
