#!/usr/bin/env bash
# Checks that the README's quick start and install lines work as written on a
# fresh clone, and what they install. A local clone of the committed HEAD
# runs the Quick start's demo and then every line of the Install section, as
# a user would: `cmake --install` into a scratch root (DESTDIR, and HOME for
# the `$HOME/.local` line), the package built by cpack, its install through
# `sudo apt-get` only simulated (a stand-in for sudo runs in PATH). Then the package and the installed trees
# are checked: the files they hold, the package's dependencies, description
# and copyright, the installed programs run, the man pages read at 80
# columns, the desktop entries are valid and told apart.
# The Quick start's test line is left out (CI runs the tests first); so is
# anything not committed. ccache, when installed, keeps the build quick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "package-check: $*" >&2; failed=1; }

clone=$scratch/tavik
git clone -q --no-checkout "$root" "$clone"
git -C "$clone" checkout -q "$(git -C "$root" rev-parse HEAD)"
[ -z "$(git -C "$root" status --porcelain)" ] || echo "package-check: uncommitted changes in $root are not checked"
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# The clone's paths differ from the first build's: compare sources by their
# paths below the clone, and ignore the build folder's name.
export CCACHE_BASEDIR=$scratch CCACHE_NOHASHDIR=1

windows=(tavik tavik-r1 tavik-r2 tavik-mid tavik-mid-r2 tavik-max tavik-max-r2 wordjoin wordsplit unhex mkhex)
expected=(bin/tavik-cli bin/tavik-view share/applications/tavik-view.desktop share/mime/packages/tavik-hex.xml
          share/icons/hicolor/scalable/apps/tavik.svg share/doc/tavik/copyright
          share/man/man1/tavik-cli.1.gz share/man/man1/tavik-view.1.gz)
for window in "${windows[@]}"; do
    expected+=("bin/$window" "share/applications/$window.desktop" "share/man/man1/$window.1.gz")
done

# An install from a build folder where nothing is built yet fails, naming the
# command that builds what it needs, and installs nothing.
cmake -S "$clone" -B "$clone/build" -G Ninja >/dev/null
if DESTDIR="$scratch/half" cmake --install "$clone/build" >"$scratch/half.log" 2>&1; then
    fail "cmake --install succeeded before anything was built"
fi
grep -q -- "--target programs" "$scratch/half.log" || { cat "$scratch/half.log"; fail "cmake --install, with nothing built, does not say how to build"; }
[ -z "$(find "$scratch/half" -type f 2>/dev/null)" ] || fail "cmake --install, with nothing built, installed: $(find "$scratch/half" -type f | head -3)"

# The README's lines. `sudo` stands in for the real one: it runs cmake as
# the user (the install goes into the scratch root), and apt-get only
# simulates the install.
mkdir -p "$scratch/bin" "$scratch/home"
cat >"$scratch/bin/sudo" <<'EOF'
#!/bin/sh
case "$1" in
    cmake)   exec "$@" ;;
    apt-get) shift; exec apt-get -s "$@" ;;
    *)       echo "package-check: the README runs sudo $*" >&2; exit 1 ;;
esac
EOF
chmod +x "$scratch/bin/sudo"
awk '/^## / { section = $0 }
     /^```/ { if (inside) inside = 0; else if (section ~ /^## (Quick start|Install)/ && /^```sh$/) inside = 1; next }
     inside && !/^[ \t]*(#|$)/' "$root/README.md" >"$scratch/lines"
grep -q 'scripts/demo.sh' "$scratch/lines" && grep -q 'cmake --install' "$scratch/lines" && grep -q 'cpack' "$scratch/lines" ||
    fail "the README's Quick start and Install blocks lack the demo, cmake --install or cpack: $(cat "$scratch/lines")"
while IFS= read -r line; do
    case "$line" in
        *scripts/test.sh*)   echo "package-check: left out: $line"; continue ;;
        *"cmake --install"*) run=(env PATH="$scratch/bin:$PATH" DESTDIR="$scratch/root" HOME="$scratch/home") ;;
        *)                   run=(env PATH="$scratch/bin:$PATH") ;;
    esac
    echo "package-check: \$ $line"
    (cd "$clone" && "${run[@]}" bash -euo pipefail -c "$line") >"$scratch/line.log" 2>&1 ||
        { cat "$scratch/line.log"; fail "the README's line failed: $line"; continue; }
    case "$line" in *scripts/demo.sh*) cp "$scratch/line.log" "$scratch/demo.log" ;; esac
done <"$scratch/lines"
[ "$failed" -eq 0 ] || exit 1

# What the demo showed: check's summary, list's listing, the viewer's command.
for said in '$ build/tavik-cli check --device 16f84 examples/blink84.hex' \
            '; PIC16F84, examples/blink84.hex' \
            'build/tavik-view --device 16f84 examples/blink84.hex'; do
    grep -qF -- "$said" "$scratch/demo.log" || fail "the demo does not show '$said'"
done
[ -x "$clone/build/tavik-view" ] || fail "the demo did not build tavik-view, whose command it shows"
tests=$(find "$clone/build/tests" -type f -name '*_tests' 2>/dev/null | head -3)
[ -z "$tests" ] || fail "the quick start and install built tests: $tests"

# The package.
deb=$(ls "$clone"/build/tavik_*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./usr/||' >"$scratch/contents"
for file in "${expected[@]}"; do
    grep -qx "$file" "$scratch/contents" || fail "$(basename "$deb") lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libqt6gui6; do
    [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library (Depends: $depends)"
done
description=$(dpkg-deb -f "$deb" Description)
for name in "tavik-cli check" "tavik-cli list" tavik-view PIC16F84 PIC16F628 PIC16F877A; do
    [[ "$description" == *"$name"* ]] || fail "the package's description does not name $name"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tavik/copyright >"$scratch/copyright"
head -1 "$scratch/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    grep -qx 'License: Expat' "$scratch/copyright" &&
    grep -qF ' Permission is hereby granted, free of charge' "$scratch/copyright" ||
    fail "the package's copyright file is not the machine-readable MIT (Expat) licence"

# The installed trees: into /usr/local, and into the user's ~/.local.
for prefix in "$scratch/root/usr/local" "$scratch/root$scratch/home/.local"; do
    for file in "${expected[@]}"; do
        [ -f "$prefix/$file" ] || fail "cmake --install did not install $prefix/$file"
    done
done
prefix=$scratch/root/usr/local
cli=$prefix/bin/tavik-cli
"$cli" disasm "$root/examples/blink84.hex" "$scratch/blink84.prn" || fail "the installed tavik-cli failed"
"$cli" --version | grep -q '^tavik-cli ' || fail "the installed tavik-cli has no --version"
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
said=$(nodisplay "$prefix/bin/wordjoin" 2>&1) && status=0 || status=$?
[ "$status" -eq 1 ] && [[ "$said" == "wordjoin: no display"* ]] ||
    fail "the installed wordjoin, without a display: exit $status, '$said'"
for option in --help --version; do
    said=$(nodisplay "$prefix/bin/tavik-view" "$option" 2>&1) && status=0 || status=$?
    [ "$status" -eq 0 ] && [[ "$said" == *tavik-view* ]] ||
        fail "the installed tavik-view $option, without a display: exit $status, '$said'"
done

# The man pages, read as a user reads them: no warning from the formatter,
# every line within 80 columns, and the sections a reader looks for.
# tavik-cli's page names every subcommand that the program lists.
export LC_ALL=C.UTF-8 MANWIDTH=80
for page in "$prefix"/share/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    (cd "$prefix/share/man" && man --warnings -l "man1/$name.1.gz") >"$scratch/page" 2>"$scratch/page.err" ||
        fail "man $name failed: $(cat "$scratch/page.err")"
    [ -s "$scratch/page.err" ] && fail "man $name warns: $(head -3 "$scratch/page.err")"
    width=$(wc -L <"$scratch/page")
    [ "$width" -le 80 ] || fail "man $name has lines of $width columns: $(awk 'length > 80' "$scratch/page" | head -2)"
    for section in NAME SYNOPSIS DESCRIPTION EXAMPLES 'SEE ALSO'; do
        grep -qx "$section" "$scratch/page" || fail "man $name has no $section section"
    done
    for other in tavik-cli tavik-view gpasm gpdasm; do
        [ "$other" = "$name" ] || sed -n '/^SEE ALSO$/,$p' "$scratch/page" | grep -q "$other(1)" ||
            fail "man $name: SEE ALSO does not name $other(1)"
    done
done
zcat "$prefix/share/man/man1/tavik-cli.1.gz" >"$scratch/tavik-cli.1"
subcommands=$("$cli" --help | awk 'tolower($0) ~ /^subcommands:/ {on = 1; next} on && /^[ \t]+[^ \t]/ {print $1; next} on {exit}')
[ -n "$subcommands" ] || fail "tavik-cli --help lists no subcommands"
for subcommand in $subcommands; do
    grep -qx "\.SS $subcommand" "$scratch/tavik-cli.1" || fail "the man page has no section for $subcommand"
done

# The desktop entries: valid, and no two with the same GenericName.
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "a desktop entry is not valid"
twice=$(grep -h '^GenericName=' "$prefix"/share/applications/*.desktop | sort | uniq -d)
[ -z "$twice" ] || fail "desktop entries share a GenericName: $twice"

[ "$failed" -eq 0 ] && echo "package-check: the README's lines work on a fresh clone; $(basename "$deb") and the installs hold every file"
exit "$failed"
