#!/usr/bin/env python3
"""Every libFuzzer target in fuzz/ is built and has what `make fuzz` runs it with: seed inputs in
fuzz/corpus/<target>/ and a dictionary fuzz/dict/<target>.dict whose entries libFuzzer can read.

Usage: check_fuzz_inputs.py <source dir>.  Prints each fault and exits 1 when there is one."""
import pathlib
import re
import sys

# A dictionary line: a comment, a blank, or an optional name, '=' and a quoted entry.
ENTRY = re.compile(r'^\s*(#.*|([A-Za-z_][A-Za-z0-9_]*\s*=\s*)?"([^"\\]|\\\\|\\"|\\x[0-9A-Fa-f]{2})*")?\s*$')
SHARED = {"world"}   # the start state of the firmware targets, not a target itself


def faults(src: pathlib.Path):
    fuzz = src / "fuzz"
    targets = sorted(p.stem[len("fuzz_"):] for p in fuzz.glob("fuzz_*.cpp"))
    registered = set(re.findall(r"^qz_fuzz\((\w+)", (fuzz / "CMakeLists.txt").read_text(), re.M))
    for t in targets:
        if t in SHARED:
            continue
        if t not in registered:
            yield f"fuzz_{t}: not built (no qz_fuzz({t} ...) in fuzz/CMakeLists.txt)"
        corpus = fuzz / "corpus" / t
        if not corpus.is_dir() or not any(p.is_file() and p.stat().st_size > 0 for p in corpus.iterdir()):
            yield f"fuzz_{t}: no seed inputs in fuzz/corpus/{t}/"
        dictionary = fuzz / "dict" / f"{t}.dict"
        if not dictionary.is_file():
            yield f"fuzz_{t}: no dictionary fuzz/dict/{t}.dict"
            continue
        lines = dictionary.read_text(encoding="latin-1").splitlines()
        if not any(l.strip() and not l.lstrip().startswith("#") for l in lines):
            yield f"fuzz_{t}: fuzz/dict/{t}.dict has no entry"
        for n, line in enumerate(lines, 1):
            if not ENTRY.match(line):
                yield f"fuzz/dict/{t}.dict:{n}: not a dictionary entry: {line}"


def main():
    found = list(faults(pathlib.Path(sys.argv[1])))
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
