#!/usr/bin/env bash
# The README's pictures of tavik-view, taken on a virtual display: the listing
# of tests/data/list877.hex with its memory map after following a CALL into
# page 1, the configuration panel of the same program, and the bar above the
# listing of a copy with a faulty checksum.
# Usage: scripts/view_screenshots.sh OUT-FOLDER   (needs xvfb, xdotool and imagemagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath "$1")
work=$(mktemp -d)
display=:$((200 + RANDOM % 50))
window=""
trap 'kill $window $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
cp "$root/tests/data/list877.hex" "$work/list877.hex"
cd "$work"
env -u QT_QPA_PLATFORM "$root/build/tavik-view" --device 16f877 list877.hex &
window=$!
id=$(xdotool search --sync --name '^list877\.hex .* tavik-view$' | head -1)
xdotool windowfocus --sync "$id"
sleep 0.5
xdotool key ctrl+g
xdotool type --delay 20 '2d'
xdotool key Return Return
sleep 0.5
read -r width height < <(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
import -window root -crop "${width}x${height}+0+0" "$out/tavik-view-listing.png"
echo "$out/tavik-view-listing.png (${width}x${height})"

# The configuration panel: its splitter dragged up, the panel cut out.
xdotool mousemove 500 540 mousedown 1 mousemove 500 420 mousemove 500 300 mouseup 1
sleep 0.5
import -window root -crop 742x330+143+301 "$out/tavik-view-configuration.png"
echo "$out/tavik-view-configuration.png"

# A damaged copy (line 5's checksum spoilt): the warning bar above the listing.
kill "$window"
sed '5s/.$/0/' list877.hex >damaged.hex
env -u QT_QPA_PLATFORM "$root/build/tavik-view" --device 16f877 damaged.hex &
window=$!
id=$(xdotool search --sync --name '^damaged\.hex .* tavik-view$' | head -1)
sleep 0.5
import -window root -crop 742x160+143+48 "$out/tavik-view-damaged.png"
echo "$out/tavik-view-damaged.png"
