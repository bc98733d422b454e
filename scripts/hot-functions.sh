#!/usr/bin/env bash
# Writes src/apps/hot-functions.txt: the functions tavik-cli runs on the
# speed benchmarks' programs (8K words of a PIC16F877, 16K words of a
# PIC16F1938) and on the bundled sample. The build links them together at
# the front of tavik-cli's code (lld's symbol ordering), so that a short run
# maps fewer of the binary's pages: on a virtual machine every page mapped
# at start costs.
# Run it again when the code a run goes through has changed much; a name no
# longer in the binary is passed over, a new function lands after the list.
# Needs: the build in build/, valgrind, gpasm, python3.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$PWD/build/tavik-cli
out=src/apps/hot-functions.txt

. bench/program_8k.sh  # $work (removed on exit) and the classic program, $work/p.hex
mv "$work/p.hex" "$work/classic.hex"
eval "$(sed -n '/^{$/,/^} >"\$work\/p.asm"$/p' bench/list_vs_gpdasm_enhanced.sh)"
gpasm -o "$work/enhanced.hex" "$work/p.asm" >/dev/null

n=0
profile() {
    n=$((n + 1))
    valgrind --tool=callgrind --dump-instr=yes --dump-line=no --compress-pos=no \
        --callgrind-out-file="$work/run.$n" "$cli" "$@" >/dev/null 2>&1 || true
}
profile list --device 16f1938 "$work/enhanced.hex"
profile list --device 16f877 "$work/classic.hex"
profile list --device 16f1938 --format json "$work/enhanced.hex"
profile list examples/blink84.hex
profile list --format source examples/blink84.hex
profile check examples/blink84.hex
profile disasm examples/blink84.hex "$work/blink84.asm"

nm --defined-only build/tavik-cli >"$work/symbols"
# Each run's instructions, by address ("0xADDRESS COST"; a calls= line's
# next line is the call's inclusive cost, left out), summed over the
# function of the binary that holds the address. The functions of the
# first run (the 16K-word listing) come first, then each later run's new
# ones, most instructions first within each: a run then touches one
# stretch of code and perhaps a short one after it. The string functions
# valgrind's CPU got from glibc are joined by those a newer CPU gets.
python3 - "$work/symbols" $(seq -f "$work/run.%g" "$n") >"$out" <<'PYTHON'
import bisect, re, sys
at = {}  # one name for each address: a function's, not a marker the linker put there
every = set()
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 3 and parts[1] in "tTwWi" and not re.match(r"__\w*_array_(start|end)$", parts[2]):
        at.setdefault(int(parts[0], 16), parts[2])
        every.add(parts[2])
starts = sorted(at)
names = [at[a] for a in starts]
hot = []
for run in sys.argv[2:]:
    cost = {}
    skip = False
    for line in open(run):
        if line.startswith("calls="):
            skip = True
        elif line.startswith("0x"):
            if not skip:
                address, ir = line.split()[:2]
                i = bisect.bisect_right(starts, int(address, 16)) - 1
                if i >= 0:
                    cost[names[i]] = cost.get(names[i], 0) + int(ir)
            skip = False
    listed = set(hot)
    hot += sorted((name for name in cost if name not in listed), key=lambda name: (-cost[name], name))
picked = {m.group(1) for name in hot for m in [re.match(r"__([a-z]+)_(avx|evex|sse)", name)] if m}
listed = set(hot)
variants = sorted(name for name in every if re.match(r"__([a-z]+)_(evex|avx512)", name) and "_rtm" not in name
                  and re.match(r"__([a-z]+)_", name).group(1) in picked and name not in listed)
# What a real start runs and valgrind's does not: the C library's locks,
# its set-up of the vDSO and of the CPU's features, the heap's madvise.
native = ["___pthread_mutex_lock", "___pthread_mutex_unlock", "__pthread_mutex_unlock_usercnt", "__libc_calloc",
          "__madvise", "_dl_add_to_namespace_list", "_dl_lookup_symbol_x", "_dl_new_object", "_dl_setup_hash",
          "check_match", "do_lookup_x", "handle_amd", "handle_intel", "handle_zhaoxin"]
native = [name for name in native if name in every and name not in listed]
print("\n".join(native + variants + hot))
PYTHON
echo "hot-functions.sh: $(wc -l <"$out") functions in $out"
