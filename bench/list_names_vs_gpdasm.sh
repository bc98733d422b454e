#!/usr/bin/env bash
# Where `gpdasm -n` and `tavik-cli list` name an operand or a target
# differently, on the gpasm-built test programs: the source line (from gpasm's
# listing file), gpdasm's line and ours, side by side, as a Markdown table.
# (General RAM named by an equ in the source is a number in both listings, and
# gpdasm's "Common_RAM + n" for shared RAM is another way of saying ours; such
# lines are left out.)
# Needs: the build in build/, gpasm and gpdasm (Debian: gputils), python3.
# Usage: bench/list_names_vs_gpdasm.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$PWD/build/tavik-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| program | address | source | gpdasm -n | tavik-cli list |"
echo "|---|---|---|---|---|"
for program in list877:16f877 list628:16f628; do
    name=${program%%:*}
    part=${program##*:}
    (cd "$work" && gpasm -a inhx8m -o "$name.hex" "$OLDPWD/tests/data/$name.asm" >/dev/null)
    gpdasm -p "$part" -n "$work/$name.hex" >"$work/$name.gpdasm"
    "$cli" list --device "$part" --format json "$work/$name.hex" -o "$work/$name.json"
    python3 - "$name" "$work/$name.lst" "$work/$name.gpdasm" "$work/$name.json" <<'PY'
import json, re, sys
name, lst, gp, ours = sys.argv[1:]
source = {}
for line in open(lst, encoding="latin-1"):
    m = re.match(r"^([0-9A-F]{4})   ([0-9A-F]{4}) {10,}\d{5} (.*)$", line.rstrip("\n"))
    if m:
        text = m.group(3).split(";")[0]
        source[int(m.group(1), 16)] = " ".join(text.split()[1:] if not text[:1].isspace() else text.split())
gpdasm = {}
for line in open(gp, encoding="latin-1"):
    m = re.match(r"^([0-9a-f]{4}):  [0-9a-f]{4}  (\S+)\s*([^;]*)", line)
    if m:
        gpdasm[int(m.group(1), 16)] = (m.group(2) + " " + m.group(3).strip()).strip()
labels = {w["address"]: w["label"] for w in json.load(open(ours))["program"] if w["label"]}
def norm(text):
    return re.sub(r"\s+", " ", text.replace(", ", ",")).lower()
for w in json.load(open(ours))["program"]:
    a = w["address"]
    if a not in source or a not in gpdasm:
        continue
    mine = (w["mnemonic"] + " " + w["operands"]).strip()
    src = source[a]
    words = norm(src).replace(",", " ").split()
    mine_words = norm(mine).replace(",", " ").split()
    gp_words = norm(gpdasm[a]).replace(",", " ").split()
    # A name the source wrote that gpdasm does not show (a target: the address it reaches).
    def shows(words_, want):
        return want in words_
    differs = False
    for i, token in enumerate(words[1:], 1):
        if re.fullmatch(r"[a-z_][a-z0-9_]*", token) and token not in ("f", "w"):
            if w["mnemonic"] in ("CALL", "GOTO"):
                ok_gp = gp_words[1:2] and gp_words[1] not in ("0x%04x" % 0, ) and not gp_words[1].startswith("0x")
                if (w["target"] is not None) and not ok_gp:
                    differs = True
            elif not shows(gp_words, token.replace("not_", "")):
                differs = True
    # Both show a number where the source named RAM by an equ or wrote an expression: no difference.
    if norm(mine) == norm(gpdasm[a]) or "common_ram" in norm(gpdasm[a]):
        differs = False
    if differs:
        note = "" if w["target"] is None else " (%04Xh)" % w["target"]
        print("| %s | %04Xh | `%s` | `%s` | `%s`%s |" % (name, a, src, gpdasm[a], mine, note))
PY
done
