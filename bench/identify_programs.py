#!/usr/bin/env python3
"""Writes and assembles one small program per part for measuring `tavik-cli identify`.

Each program is made from the part's own gputils header and linker script,
read where gputils is installed: it touches a few of the part's own special
function registers (chosen by a hash of the part's and register's names, so
the choice is the same on every run), keeps a counter in the part's first
general RAM, and sets a configuration word of common settings. gpasm
assembles it to PART.hex in the output folder.

    identify_programs.py OUTPUT_FOLDER [PART ...]

Exits 77 when gpasm or gputils' part files are missing.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys

HEADERS = os.environ.get("GPUTILS_HEADER_PATH", "/usr/share/gputils/header")
SCRIPTS = os.environ.get("GPUTILS_LKR_PATH", "/usr/share/gputils/lkr")

# A spread of classic and enhanced parts: families, memory sizes, pin counts,
# and pairs that differ only in memory size or in one peripheral.
PARTS = """
16f84a 16f627a 16f628a 16f648a 16f873a 16f874a 16f876a 16f877a 16f873 16f877 16f87 16f88 16f818 16f819
16f882 16f883 16f886 16f887 16f630 16f676 16f684 16f688 16f690 16f716 16f72 16f73 16f77 16f913 16f917
16f946 12f629 12f675 12f683 10f320 10f322 16f722 16f727 16c74b 16f785
12f1822 12f1840 16f1503 16f1509 16f1459 16f1705 16f1719 16f1789 16f1826 16f1827 16f1847 16f1933 16f1938
16f1939 16f1947 16lf1906 16lf18323
16f627 16f628 16f870 16f871 16f872 16f874 16f876 16f74 16f76 12f615 12f617 16f616 16f631 16f677 16f685 16f687
16f914 16f916 16f753 16f720 16f724 16f707 16f884 16f1454 16f1508 16f1512 16f1516 16f1527 16f1618 16f1704 16f1713
16f1717 16f1782 16f1787 16f1823 16f1824 16f1829 16f1934 16f1936 16f1937
""".split()

CORE_REGISTERS = {"INDF", "INDF0", "INDF1", "PCL", "STATUS", "FSR", "FSR0L", "FSR0H", "FSR1L", "FSR1H", "BSR", "WREG",
                  "PCLATH", "INTCON", "TMR0", "OPTION_REG"}  # every part has them
CONFIG_SETTINGS = ["_WDTE_OFF", "_WDT_OFF", "_CP_OFF", "_LVP_OFF", "_PWRTE_ON", "_MCLRE_ON"]
# How many of its own registers each program touches (TOUCHED=N in the
# environment changes it, to see how the ranking fares with more evidence).
TOUCHED = int(os.environ.get("TOUCHED", "5"))


def registers(header):
    """The header's register names and addresses, from its register section."""
    out = []
    inside = False
    for line in header.splitlines():
        if "Register Files" in line:
            inside = True
            continue
        if inside and re.match(r";-+ .* Bits", line):
            break
        m = re.match(r"^(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)'", line)
        if inside and m:
            out.append((m.group(1), int(m.group(2), 16)))
    return out


def config_words(header):
    """Per configuration word (its symbol, or None for a part with one), the
    value of the common settings the header has for it."""
    words = []
    current = None
    for line in header.splitlines():
        m = re.match(r";-+ (CONFIG\d?) Options", line)
        if m:
            current = {"symbol": "_" + m.group(1), "value": 0xFFFF, "used": set()}
            words.append(current)
            continue
        m = re.match(r"^(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)'", line)
        if current is not None and m and m.group(1) in CONFIG_SETTINGS:
            field = m.group(1).split("_")[1].rstrip("E")  # WDT and WDTE name one field
            if field not in current["used"]:
                current["used"].add(field)
                current["value"] &= int(m.group(2), 16)
    single = len(words) == 1
    return [(None if single else w["symbol"], w["value"]) for w in words]


def first_general_ram(script):
    """The lowest general RAM address of bank 0 the linker script gives."""
    starts = [int(m.group(1), 16) for m in
              re.finditer(r"^\s*(?:DATA|SHARE)BANK\s+NAME=gpr\w*\s+START=0x([0-9A-Fa-f]+)", script, re.I | re.M)]
    starts = [s for s in starts if s < 0x80]
    return min(starts) if starts else 0x20


def pick(part, regs):
    own = [(n, a) for n, a in regs if n not in CORE_REGISTERS]
    seen = set()
    unique = []
    for name, address in own:
        if address in seen:
            continue
        seen.add(address)
        unique.append((name, address))
    unique.sort(key=lambda r: hashlib.md5((part + r[0]).encode()).hexdigest())
    return unique[:TOUCHED]


def program(part, header, script):
    enhanced = "8007" in header and "_CONFIG1" in header or re.search(r"CONFIG1?\s+EQU\s+H'8007'", header)
    text = [f"        processor {part}", f"        #include <p{part}.inc>", "        errorlevel -302, -305"]
    for symbol, value in config_words(header):
        text.append(f"        __CONFIG {symbol + ', ' if symbol else ''}H'{value & 0x3FFF:04X}'")
    counter = first_general_ram(script)
    text += ["counter equ " + f"H'{counter:X}'", "        org 0", "        goto start", "        org 4", "        retfie",
             "start:"]
    for i, (name, _) in enumerate(pick(part, registers(header))):
        text += [f"        banksel {name}", f"        {'movf' if i % 2 else 'clrf'} {name}{', W' if i % 2 else ''}"]
    text += ["        banksel counter", "        incf counter, F", "        goto start", "        end"]
    return "\n".join(text) + "\n", bool(enhanced)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    parts = sys.argv[2:] or PARTS
    if shutil.which("gpasm") is None or not os.path.isdir(HEADERS):
        print("gpasm or gputils' part files missing", file=sys.stderr)
        sys.exit(77)
    os.makedirs(out, exist_ok=True)
    for part in parts:
        header_path = os.path.join(HEADERS, f"p{part}.inc")
        script_path = os.path.join(SCRIPTS, f"{part}_g.lkr")
        if not os.path.exists(header_path) or not os.path.exists(script_path):
            print(f"{part}: no part files, skipped", file=sys.stderr)
            continue
        with open(header_path, errors="replace") as f:
            header = f.read()
        with open(script_path, errors="replace") as f:
            script = f.read()
        source, enhanced = program(part, header, script)
        asm = os.path.join(out, f"{part}.asm")
        with open(asm, "w") as f:
            f.write(source)
        result = subprocess.run(["gpasm", "-a", "inhx32" if enhanced else "inhx8m", "-o", os.path.join(out, f"{part}.hex"), asm],
                                capture_output=True, text=True)
        if result.returncode != 0:
            print(f"{part}: gpasm failed:\n{result.stdout}{result.stderr}", file=sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
