#!/usr/bin/env bash
# Does the source assemble back to the same firmware? For each input, the
# source from `tavik-cli list --format source`, from `gpdasm -s` and from
# `gpdasm -s --strict` is assembled with `gpasm -a inhx8m`, and the words of
# every memory (program, ID, configuration, EEPROM) are compared with the
# input's. Prints a Markdown table.
# Needs: the build in build/, gpasm and gpdasm (Debian: gputils), python3.
# Usage: bench/source_round_trip.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cli=$root/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Inputs: NAME PART FILE
inputs=()
for program in check84:16f84 crossing84:16f84 blink84:16f84 check628:16f628 serial628:16f628 uart_echo628:16f628 \
               list628:16f628 check877:16f877 logger877:16f877 list877:16f877; do
    name=${program%%:*}
    part=${program##*:}
    src=$root/tests/data/$name.asm
    [ -f "$src" ] || src=$root/examples/$name.asm
    gpasm -a inhx8m -o "$name.inhx8m.hex" "$src" >/dev/null
    gpasm -o "$name.inhx32.hex" "$src" >/dev/null
    inputs+=("$name.inhx8m:$part:$name.inhx8m.hex" "$name.inhx32:$part:$name.inhx32.hex")
done
python3 - <<'PY'
def hexfile(path, words, first=0):
    out = []
    for i in range(0, len(words), 8):
        chunk = words[i:i + 8]
        a = (first + i) * 2
        rec = [len(chunk) * 2, a >> 8 & 0xFF, a & 0xFF, 0] + [b for w in chunk for b in (w & 0xFF, w >> 8)]
        out.append(":" + "".join("%02X" % b for b in rec) + "%02X" % (-sum(rec) & 0xFF))
    return out
# mkhex-style image: 50 words of code, 974 of 3FFFh (the converter writes no end record)
code = [(0x3000 | i) if i % 2 == 0 else (0x0080 | (0x0C + i % 0x40)) for i in range(50)]
open("image.hex", "w").write("\n".join(hexfile("", code + [0x3FFF] * 974)) + "\n")
# the edge words, then every 14-bit value (8K words at a time)
edges = [0x0000, 0x0020, 0x0040, 0x0060, 0x0100, 0x0103, 0x017F, 0x0065, 0x0066, 0x0067, 0x0062, 0x3FFF,
         0x0001, 0x0007, 0x000A, 0x001F, 0x0021, 0x0061, 0x0068, 0x007F, 0x3B00, 0x3BFF, 0x31FF, 0x37FF, 0x3DFF]
open("edges.hex", "w").write("\n".join(hexfile("", edges) + [":00000001FF"]) + "\n")
open("all_0000.hex", "w").write("\n".join(hexfile("", list(range(0x0000, 0x2000))) + [":00000001FF"]) + "\n")
open("all_2000.hex", "w").write("\n".join(hexfile("", list(range(0x2000, 0x4000))) + [":00000001FF"]) + "\n")
# program words above 3FFFh among good ones
open("wide.hex", "w").write("\n".join(hexfile("", [0x2803, 0xFFFF, 0x0008, 0x3FFF, 0x4123]) + [":00000001FF"]) + "\n")
PY
inputs+=("mkhex image:16f84:image.hex" "edge words:16f877:edges.hex" "every word 0000h-1FFFh:16f877:all_0000.hex"
         "every word 2000h-3FFFh:16f877:all_2000.hex" "damaged.hex:16f84:$root/tests/data/damaged.hex"
         "words above 3FFFh:16f877:wide.hex")

# The words of an Intel HEX file as the part sees them: "address value" lines.
cat >words.py <<'PY'
import sys
path, program_words, eeprom = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
words, upper = {}, 0
for raw in open(path, "rb").read().decode("latin-1").replace("\r", "\n").split("\n"):
    line = raw.strip()
    if not line.startswith(":"):
        continue
    try:
        b = bytes.fromhex(line[1:])
    except ValueError:
        continue
    if len(b) < 5 or len(b) != b[0] + 5 or sum(b) & 0xFF:
        continue
    kind, addr = b[3], upper + (b[1] << 8 | b[2])
    if kind == 4 or kind == 2:
        upper = (b[4] << 8 | b[5]) << (16 if kind == 4 else 4)
    if kind == 1:
        break
    if kind != 0 or addr % 2 or b[0] % 2:
        continue
    for i in range(0, b[0], 2):
        w, v = (addr + i) // 2, b[4 + i] | b[5 + i] << 8
        if w < program_words:
            words[w] = v & 0x3FFF        # a word above 3FFFh: its low 14 bits
        elif 0x2000 <= w <= 0x2003 or w == 0x2007:
            if v <= 0x3FFF:
                words[w] = v
        elif 0x2100 <= w < 0x2100 + eeprom:
            words[w] = v & 0xFF
for w in sorted(words):
    print(w, words[w])
PY

size() {  # program words and EEPROM bytes of a part
    case $1 in 16f84) echo "1024 64" ;; 16f628) echo "2048 128" ;; 16f877) echo "8192 256" ;; esac
}

result() {  # TOOL-SOURCE PART INPUT-WORDS -> table cell
    local asm=$1 part=$2 expected=$3
    if ! gpasm -a inhx8m -o out.hex "$asm" >gpasm.log 2>&1; then
        echo "does not assemble ($(grep -c 'Error' gpasm.log) errors)"
        return
    fi
    read -r pw ee < <(size "$part")
    python3 words.py out.hex "$pw" "$ee" >got
    local differ
    differ=$(python3 - "$expected" got <<'PY'
import sys
a = dict(l.split() for l in open(sys.argv[1]))
b = dict(l.split() for l in open(sys.argv[2]))
print(sum(1 for k in set(a) | set(b) if a.get(k) != b.get(k)))
PY
)
    if [ "$differ" = 0 ]; then echo "identical"; else echo "$differ words differ"; fi
}

echo "| input | words | tavik-cli list --format source | gpdasm -s | gpdasm -s --strict |"
echo "|---|---|---|---|---|"
for entry in "${inputs[@]}"; do
    IFS=: read -r name part file <<<"$entry"
    read -r pw ee < <(size "$part")
    python3 words.py "$file" "$pw" "$ee" >expected
    "$cli" list --device "$part" --format source "$file" -o tavik.asm 2>tavik.err || true
    g=$( (gpdasm -p "$part" -s "$file" >gpdasm.asm 2>/dev/null && echo 0) || echo $?)
    s=$( (gpdasm -p "$part" -s --strict "$file" >strict.asm 2>/dev/null && echo 0) || echo $?)
    t=$(result tavik.asm "$part" expected)
    wide=$(grep -c 'above 3FFFh: written' tavik.err || true)
    [ "$wide" -gt 0 ] && t="$t ($wide above 3FFFh: low 14 bits, reported)"
    if [ "$g" = 0 ]; then g=$(result gpdasm.asm "$part" expected); else g="gpdasm fails (exit $g)"; fi
    if [ "$s" = 0 ]; then s=$(result strict.asm "$part" expected); else s="gpdasm fails (exit $s)"; fi
    echo "| $name ($part) | $(wc -l <expected) | $t | $g | $s |"
done
