#!/usr/bin/env bash
# Builds the Debian package from build/ and checks it: the files it holds,
# the dependencies it declares, and an install with DESTDIR into a scratch
# root whose programs then run. Quick: it reuses the build that test.sh made.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j2 >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "package-check: $*" >&2; failed=1; }

windows=(tavik tavik-r1 tavik-r2 tavik-mid tavik-mid-r2 tavik-max tavik-max-r2 wordjoin wordsplit unhex mkhex)
expected=(bin/tavik-cli share/man/man1/tavik-cli.1.gz share/icons/hicolor/scalable/apps/tavik.svg
          bin/tavik-view share/applications/tavik-view.desktop share/mime/packages/tavik-hex.xml)
for window in "${windows[@]}"; do
    expected+=("bin/$window" "share/applications/$window.desktop")
done

# The package.
rm -f build/tavik_*.deb
(cd build && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls build/tavik_*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./usr/||' >"$scratch/contents"
for file in "${expected[@]}"; do
    grep -qx "$file" "$scratch/contents" || fail "$deb lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libqt6gui6; do
    [[ "$depends" == *"$library"* ]] || fail "$deb does not depend on $library (Depends: $depends)"
done
# Every dependency can be met from the archive (apt only simulates here).
apt-get install -s -q "./$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get cannot install $deb"; }

# An install into a scratch root, with a prefix of its own.
DESTDIR="$scratch/root" cmake --install build --prefix /opt/tavik >/dev/null
for file in "${expected[@]}"; do
    [ -f "$scratch/root/opt/tavik/$file" ] || fail "cmake --install did not install /opt/tavik/$file"
done
cli=$scratch/root/opt/tavik/bin/tavik-cli
"$cli" disasm examples/blink84.hex "$scratch/blink84.prn" || fail "the installed tavik-cli failed"
"$cli" --version | grep -q '^tavik-cli ' || fail "the installed tavik-cli has no --version"
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/opt/tavik/bin/wordjoin" 2>&1) && status=0 || status=$?
[ "$status" -eq 1 ] && [[ "$said" == "wordjoin: no display"* ]] ||
    fail "the installed wordjoin, without a display: exit $status, '$said'"
# The man page names every subcommand that the program lists.
zcat "$scratch/root/opt/tavik/share/man/man1/tavik-cli.1.gz" >"$scratch/tavik-cli.1"
subcommands=$("$cli" --help | awk 'tolower($0) ~ /^subcommands:/ {on = 1; next} on && /^[ \t]+[^ \t]/ {print $1; next} on {exit}')
[ -n "$subcommands" ] || fail "tavik-cli --help lists no subcommands"
for subcommand in $subcommands; do
    grep -qx "\.SS $subcommand" "$scratch/tavik-cli.1" || fail "the man page has no section for $subcommand"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$scratch"/root/opt/tavik/share/applications/*.desktop || fail "a desktop entry is not valid"
fi

[ "$failed" -eq 0 ] && echo "package-check: $deb and the scratch install hold every file"
exit "$failed"
