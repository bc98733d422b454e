#!/usr/bin/env python3
"""Measures `tavik-cli identify` against its goals, and how long ranking takes.

    identify_goals.py TAVIK_CLI

The programs: one per part from identify_programs.py (each touching a few of
its part's own registers), and every program of tests/data and examples,
assembled by gpasm where only the source is there. The part each is for is
the one its source names (`processor`, `list p=`). Prints, over all files:
the core right, the true part in the first class, the median size of the
first class (twins for another supply range counted once), the true part in
the first five classes, files identified although the first two classes are
close, and the time of ranking per file: the run over every file less the
run over one, divided by the files added (the part data is read once per
run). Exits 77 without gpasm or gputils' part files.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def is_twin(key):
    m = re.match(r"\d+([a-z]+)", key)
    return bool(m) and m.group(1)[:2] in ("lf", "hv")


def chip(key):
    return re.sub(r"^(\d+)(lf|hv)", r"\1f", key)


def named_part(asm):
    with open(asm, errors="replace") as f:
        for line in f:
            m = re.search(r"^\s*(?:processor\s+|list\s+p\s*=\s*)(?:pic)?([0-9a-z]+)", line, re.I)
            if m:
                return m.group(1).lower()
    return None


def assemble(asm, out):
    hex_path = os.path.join(out, os.path.basename(asm)[:-4] + ".hex")
    text = open(asm, errors="replace").read()
    fmt = "inhx32" if re.search(r"16f1\d\d\d|16f18\d\d\d|12f1\d\d\d", text, re.I) else "inhx8m"
    result = subprocess.run(["gpasm", "-a", fmt, "-o", hex_path, "-I", os.path.dirname(asm), "-I", os.path.join(os.path.dirname(asm), "include"), asm], capture_output=True)
    return hex_path if result.returncode == 0 else None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    cli = sys.argv[1]
    if shutil.which("gpasm") is None:
        print("gpasm missing", file=sys.stderr)
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="tavik-identify-")
    try:
        generated = os.path.join(work, "generated")
        status = subprocess.run([sys.executable, os.path.join(HERE, "identify_programs.py"), generated]).returncode
        if status != 0:
            sys.exit(status)
        files = {}  # hex -> true part
        for name in sorted(os.listdir(generated)):
            if name.endswith(".hex"):
                files[os.path.join(generated, name)] = name[:-4]
        own = os.path.join(work, "own")
        os.makedirs(own)
        for folder in (os.path.join(SOURCE, "tests", "data"), os.path.join(SOURCE, "examples")):
            for name in sorted(os.listdir(folder)):
                if not name.endswith(".asm"):
                    continue
                asm = os.path.join(folder, name)
                part = named_part(asm)
                committed = asm[:-4] + ".hex"
                path = committed if os.path.exists(committed) else assemble(asm, own)
                if part and path:
                    files[path] = part

        paths = list(files)
        start = time.monotonic()
        result = subprocess.run([cli, "identify", "--json"] + paths, capture_output=True, text=True)
        all_time = time.monotonic() - start
        start = time.monotonic()
        subprocess.run([cli, "identify", "--json", paths[0]], capture_output=True)
        one_time = time.monotonic() - start
        report = json.loads(result.stdout)

        core_right = first = five = silent_close = 0
        first_sizes = []
        misses = []
        for entry, path in zip(report, paths):
            truth = files[path]
            classes = entry["candidates"]
            enhanced_truth = re.match(r"1[026]l?f1\d\d\d|16l?f18\d\d\d", truth) is not None
            core_right += classes[0]["core"] == ("enhanced" if enhanced_truth else "classic")
            ranks = [i for i, c in enumerate(classes) if any(chip(p) == chip(truth) for p in c["parts"])]
            rank = ranks[0] if ranks else None
            first += rank == 0
            five += rank is not None and rank < 5
            first_sizes.append(sum(1 for p in classes[0]["parts"] if not is_twin(p)))
            # Close: the second's score more than e^-1.5 of the first's; the
            # scores are rounded to 0.01, so only a pair that no rounding explains counts.
            close = len(classes) > 1 and (classes[1]["score"] - 0.005) * 4.4817 > classes[0]["score"] + 0.005
            silent_close += entry["identified"] is not None and close
            if rank != 0:
                misses.append(f"{os.path.basename(path)} ({truth}): rank {rank}, first class {'/'.join(classes[0]['parts'][:8])}")
        n = len(paths)
        print(f"files: {n}")
        print(f"core right: {100 * core_right / n:.1f} %")
        print(f"true part in the first class: {100 * first / n:.1f} %")
        print(f"median first class: {statistics.median(first_sizes)} parts (largest {max(first_sizes)})")
        print(f"true part in the first five classes: {100 * five / n:.1f} %")
        print(f"identified with the first two classes close: {silent_close}")
        print(f"identified (evidence decides): {sum(1 for e in report if e['identified'])} of {n}")
        print(f"ranking per file: {1000 * (all_time - one_time) / max(n - 1, 1):.1f} ms "
              f"(one file with the part data: {1000 * one_time:.0f} ms)")
        for miss in misses:
            print("  not first: " + miss)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
