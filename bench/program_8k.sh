# Sourced: makes the scratch folder $work (removed on exit) and builds in it
# $work/p.hex with gpasm, the 8K-word PIC16F877 program of list_vs_gpdasm.sh
# (its generator taken as it stands).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
eval "$(sed -n '/^# 110 routines/,/^} >"\$work\/p.asm"$/p' bench/list_vs_gpdasm.sh)"
gpasm -a inhx8m -p p16f877 -o "$work/p.hex" "$work/p.asm" >/dev/null
