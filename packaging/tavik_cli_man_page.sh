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

# Help text as roff, kept line for line: backslashes and leading dots or
# quotes escaped.
asRoff() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

{
    echo "[SUBCOMMANDS]"
    for subcommand in $subcommands; do
        echo ".SS $subcommand"
        echo ".nf"
        tavik-cli "$subcommand" --help | asRoff
        echo ".fi"
    done
    echo "[SEE ALSO]"
    echo "The windowed programs tavik, tavik\\-r1, tavik\\-r2, tavik\\-mid, tavik\\-mid\\-r2,"
    echo "tavik\\-max, tavik\\-max\\-r2, wordjoin, wordsplit, unhex and mkhex do the same jobs"
    echo "in a window."
} >"$work/include"

help2man --no-info --section=1 --name="${summary:-PIC16 disassembler and converters}" \
    --include="$work/include" --output="$work/page" tavik-cli
mv "$work/page" "$output"
