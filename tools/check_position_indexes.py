#!/usr/bin/env python3
"""Checks that the control tasks index their state through the state modules' accessors.

A task's state module (control/<task>/*_state.h) turns an object's number (1 and up) into the
zero-based index of the arrays kept per object once, in an accessor, so that no step writes the
index sum by hand.  Two shapes of accessor are read from the headers of control/:

- a position accessor, which turns a current-object global into its index:
      inline int Rk() { return rack - 1; }
  After it, `rack - 1` anywhere else in control/ is a fault: write `Rk()`.
- a record accessor, which hands out the element of a state array by its number:
      inline HVAC_UNIT& Hvac_unit(int32_t no) { return hvac_units[no - 1]; }
  After it, `hvac_units[<anything> - 1]` anywhere else in control/ is a fault: write
  `Hvac_unit(<anything>)`.

Comments and string literals are left out.  A tree whose control/ holds no accessor at all is a
fault too: the check would then hold nothing.  Every fault names the file, the line and the
accessor to use.

usage: check_position_indexes.py [source root]
"""
import pathlib
import re
import sys

FOLDER = "control"
SOURCES = (".h", ".cpp")
POSITION_ACCESSOR = re.compile(
    r"\binline\s+[\w:&<> ]+?\b([A-Z]\w*)\s*\(\s*\)\s*\{\s*return\s+([a-z_]\w*)\s*-\s*1\s*;\s*\}")
RECORD_ACCESSOR = re.compile(
    r"\binline\s+[\w:&<> ]+?\b([A-Z]\w*)\s*\(\s*[\w:]+\s+([a-z_]\w*)\s*\)\s*\{\s*"
    r"return\s+([a-z_]\w*)\s*\[\s*\2\s*-\s*1\s*\]\s*;\s*\}")
# A comment, or a string or character literal, each replaced by blanks of its length (line breaks
# kept) so that line numbers stay true.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_of(text):
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def sources(root):
    base = root / FOLDER
    return sorted(p for p in base.rglob("*") if p.suffix in SOURCES and p.is_file()) if base.is_dir() else []


def accessors(files):
    """{global: (accessor, where)} of the position accessors and {array: (accessor, where)} of the
    record accessors, each `where` a (path, line) pair."""
    positions, records = {}, {}
    for path, code in files:
        for m in POSITION_ACCESSOR.finditer(code):
            positions.setdefault(m.group(2), (m.group(1), (path, code.count("\n", 0, m.start()) + 1)))
        for m in RECORD_ACCESSOR.finditer(code):
            records.setdefault(m.group(3), (m.group(1), (path, code.count("\n", 0, m.start()) + 1)))
    return positions, records


def faults_of(root):
    files = [(p, code_of(p.read_text(encoding="utf-8", errors="replace"))) for p in sources(root)]
    positions, records = accessors(files)
    if not positions and not records:
        return [f"{FOLDER}/ holds no position or record accessor (inline int Rk() {{ return rack - 1; }}): "
                "nothing to hold the steps to"], 0
    checks = []
    for name, (accessor, home) in sorted(positions.items()):
        checks.append((re.compile(r"(?<![\w.>:])" + re.escape(name) + r"\s*-\s*1\b"), home,
                       lambda m, n=name, a=accessor: f"`{n} - 1` written by hand: use {a}()"))
    for name, (accessor, home) in sorted(records.items()):
        checks.append((re.compile(r"(?<![\w.>:])" + re.escape(name) + r"\s*\[([^\[\]]*?)\s*-\s*1\s*\]"), home,
                       lambda m, n=name, a=accessor: f"`{n}[{m.group(1).strip()} - 1]` written by hand: "
                                                     f"use {a}({m.group(1).strip()})"))
    faults = []
    for path, code in files:
        for pattern, home, say in checks:
            for m in pattern.finditer(code):
                line = code.count("\n", 0, m.start()) + 1
                if (path, line) == home:
                    continue
                faults.append(f"{path.relative_to(root).as_posix()}:{line}: {say(m)}")
    return faults, len(positions) + len(records)


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults, count = faults_of(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} index(es) in {FOLDER}/ written by hand beside an accessor")
        return 1
    print(f"{FOLDER}/ indexes its state through its {count} accessors")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
