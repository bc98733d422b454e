#!/usr/bin/env bash
# The share of register operands in reached code whose bank stays unknown
# (JSON `register.address` null), per program and overall, for the test
# programs and the gpasm-built programs of compiler styles in tests/data.
# Needs: the build in build/, python3, gpasm (Debian: gputils).
# Usage: bench/unknown_banks.sh [TAVIK_CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-$PWD/build/tavik-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for asm in tests/data/*.asm; do
    name=$(basename "$asm" .asm)
    hex=tests/data/$name.hex
    if [ ! -f "$hex" ]; then
        (cd "$work" && gpasm -a inhx8m -o "$name.hex" "$OLDPWD/$asm" >/dev/null) || continue
        hex=$work/$name.hex
    fi
    device=$(grep -oiE '(processor|p=)[[:space:]]*(16f[0-9a-z]+)' "$asm" | head -1 | grep -oiE '16f[0-9a-z]+')
    "$cli" list --device "$device" --format json "$hex" -o "$work/$name.json" 2>/dev/null || continue
done
python3 - "$work" <<'PY'
import glob, json, os, sys
total = unknown = 0
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    words = json.load(open(path))["program"]
    ops = [w for w in words if w["reached"] and w["register"] is not None]
    bad = sum(1 for w in ops if w["register"]["address"] is None)
    total += len(ops); unknown += bad
    print(f"{os.path.basename(path)[:-5]:16} {bad:4} of {len(ops):4} register operands with the bank unknown")
print(f"{'overall':16} {unknown:4} of {total:4} ({100.0 * unknown / max(total, 1):.1f} %)")
PY
