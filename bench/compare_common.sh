# Sourced by the scripts that compare two builds of tavik-cli, with $work a
# scratch folder and $1 and $2 the old and new program. Gives:
# - `inputs`: every tests/data/*.hex and the programs gpasm builds (into
#   $work) from the other tests/data/*.asm;
# - device_of NAME: the part the program's source names (nothing when it has
#   no source or names none);
# - same [VAR=VALUE ...] -- ARGS...: runs both programs, as tavik-cli (help
#   names the program as it was run), with those arguments and standard input
#   $work/stdin, and says where output, messages or exit status differ;
#   `compared` counts the runs, `failed` is 1 once one differs.
mkdir "$work/old" "$work/new"
cp "$1" "$work/old/tavik-cli"
cp "${2:-$PWD/build/tavik-cli}" "$work/new/tavik-cli"
printf 'not a hex file\n' >"$work/stdin"
device_of() {
    local asm=tests/data/$1.asm
    [ -f "$asm" ] || return 0
    grep -oiE '(processor|p=)[[:space:]]*(16f[0-9a-z]+)' "$asm" | head -1 | grep -oiE '16f[0-9a-z]+' || true
}
inputs=()
for hex in tests/data/*.hex; do inputs+=("$hex"); done
for asm in tests/data/*.asm; do
    name=$(basename "$asm" .asm)
    [ -f "tests/data/$name.hex" ] && continue
    (cd "$work" && gpasm -a inhx8m -o "$name.hex" "$OLDPWD/$asm" >/dev/null 2>&1) && inputs+=("$work/$name.hex")
done
failed=0 compared=0
same() {
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    for side in old new; do
        local rc=0
        env "${envs[@]}" PATH="$work/$side:$PATH" tavik-cli "$@" <"$work/stdin" >"$work/$side.out" 2>"$work/$side.err" || rc=$?
        echo "$rc" >>"$work/$side.err"
    done
    compared=$((compared + 1))
    if ! cmp -s "$work/old.out" "$work/new.out" || ! cmp -s "$work/old.err" "$work/new.err"; then
        echo "differs: ${envs[*]} $*"
        diff "$work/old.out" "$work/new.out" | head -5 || true
        diff "$work/old.err" "$work/new.err" | head -5 || true
        failed=1
    fi
}
