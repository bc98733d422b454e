#!/usr/bin/env bash
# Writes tavik-cli's man page from the program's own help, so that the two
# cannot drift: help2man renders `tavik-cli --help` and `--version`, and a
# SUBCOMMANDS section holds `tavik-cli SUB --help` for every subcommand that
# the help lists.
# Usage: tavik_cli_man_page.sh DIRECTORY_OF_TAVIK_CLI OUTPUT.1
set -euo pipefail
bindir=$1
output=$2
# Run by name, so that the usage lines read "tavik-cli", not a build path.
export PATH="$bindir:$PATH"
export COLUMNS=80 LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tavik-cli --help >"$work/help"
# The names in the help's "Subcommands:" block (its indented lines).
subcommands=$(awk '
    tolower($0) ~ /^subcommands:/ { listing = 1; next }
    listing && /^[ \t]+[^ \t]/    { print $1; next }
    listing                       { exit }' "$work/help")
[ -n "$subcommands" ] || { echo "tavik_cli_man_page.sh: no subcommands in tavik-cli --help" >&2; exit 1; }
summary=$(sed -n '1s/^tavik-cli: //p' "$work/help")

# Help text as roff, kept line for line but folded to fit an 80-column
# page (72 columns beside the page's indent): a line is cut at a space, or
# after a comma inside a long word, and goes on under the description's
# column (an option's own words a little further in); backslashes and
# leading dots or quotes escaped.
asRoff() {
    awk -v width=72 '
        function spaces(n,   text) { text = ""; while (n-- > 0) text = text " "; return text }
        {
            line = $0
            match(line, /^ */); lead = RLENGTH
            indent = lead
            if (substr(line, lead + 1, 1) == "-") {
                indent = lead + 4
                if (match(substr(line, lead + 1), /[^ ]  +[^ ]/)) indent = lead + RSTART + RLENGTH - 2
            }
            if (indent > width - 24) indent = 4  # room for the words, whatever the line
            while (length(line) > width) {
                cut = 0
                for (p = width; p > indent + 1 && !cut; --p) {
                    c = substr(line, p, 1)
                    if (c == " ") { head = substr(line, 1, p - 1); cut = p }
                    else if (c == ",") { head = substr(line, 1, p); cut = p }
                }
                if (!cut) { head = substr(line, 1, width); cut = width }
                sub(/ +$/, "", head); print head
                line = substr(line, cut + 1); sub(/^ +/, "", line)
                line = spaces(indent) line
            }
            print line
        }' | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

{
    echo "[SUBCOMMANDS]"
    for subcommand in $subcommands; do
        echo ".SS $subcommand"
        echo ".nf"
        tavik-cli "$subcommand" --help | asRoff
        echo ".fi"
    done
    cat <<'EOF'
[EXAMPLES]
What is wrong with a file, and the parts known:
.PP
.RS 4
.EX
tavik\-cli check \-\-device 16f877a firmware.hex
tavik\-cli devices
.EE
.RE
.PP
The analysed listing, and source that gpasm assembles back to the same
words:
.PP
.RS 4
.EX
tavik\-cli list \-\-device 16f84 blink84.hex
tavik\-cli list \-\-device 16f84 \-\-format source blink84.hex blink84.asm
gpasm \-a inhx8m blink84.asm
.EE
.RE
.PP
The listing that the window tavik writes, in UTF\-8 rather than Shift_JIS:
.PP
.RS 4
.EX
tavik\-cli disasm \-\-encoding utf8 blink84.hex blink84.prn
.EE
.RE
[SEE ALSO]
.BR tavik\-view (1),
.BR tavik (1),
.BR gpasm (1),
.BR gpdasm (1)
.PP
The windows tavik, tavik\-r1, tavik\-r2, tavik\-mid, tavik\-mid\-r2, tavik\-max,
tavik\-max\-r2, wordjoin, wordsplit, unhex and mkhex do the jobs of disasm,
unhex, wordjoin, wordsplit and mkhex in a window;
.B tavik\-view
shows the listing of
.B list
in a window.
EOF
} >"$work/include"

help2man --no-info --section=1 --name="${summary:-PIC16 disassembler and converters}" \
    --include="$work/include" --output="$work/page" tavik-cli
mv "$work/page" "$output"
