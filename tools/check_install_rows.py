#!/usr/bin/env python3
"""Checks that the program links every row of the install table its sources register.

A row of the install table (host/host_install.h) is linked exactly when its module's object file
is.  A module that nothing calls, reached only through its row, is left out of the program by the
linker without a word, and what it installs is then missing: a task that never runs, services
never installed.  Such a module declares its install function extern "C" and its folder's CMake
file names it (qz_install_row).  This check reads the rows from the sources of the ranked folders
(layers.py) and the functions the program defines (nm), and reports each row whose install
function the program lacks.

usage: check_install_rows.py <source root> <program>   (nm from $NM, else from the path)
"""
import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import RANKS  # noqa: E402

ROW = re.compile(r"\bINSTALL_REGISTRATION\s+\w+\s*[{(]\s*[\w:]+\s*,\s*\"([^\"]*)\"\s*,\s*(\w+)\s*[})]")
# A demangled function name without its scope and parameters: "(anonymous namespace)::F()" -> F.
FUNCTION = re.compile(r"(?:^|::)(\w+)(?:\(.*\))?$")


def rows(root):
    for top in sorted(RANKS):
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*.cpp")):
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in ROW.finditer(text):
                yield path.relative_to(root).as_posix(), m.group(1), m.group(2)


def defined_functions(program):
    out = subprocess.run([os.environ.get("NM") or "nm", "-C", "--defined-only", str(program)],
                         capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "Tt":
            m = FUNCTION.search(parts[2].strip())
            if m:
                names.add(m.group(1))
    return names


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    root, program = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    linked = defined_functions(program)
    faults, count = [], 0
    for rel, module, fn in rows(root):
        count += 1
        if fn not in linked:
            faults.append(f"{rel}: the row {module} ({fn}) is not linked into {program.name}: nothing calls "
                          "into its module; keep it linked with qz_install_row in its folder's CMake file")
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} of {count} rows missing from {program.name}")
        return 1
    print(f"all {count} rows of the install table are linked into {program.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
