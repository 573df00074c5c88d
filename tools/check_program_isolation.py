#!/usr/bin/env python3
"""Checks that every program test gives the programs it starts a rendezvous folder of their own.

A program test (CTest label `program`) starts the real qz817, the relay or a browser.  Without
QZ817_LINK_DIR the programs use the user's default rendezvous folder of the unit link, where a
simulator the user runs (or another test) holds the controller's link services: the test's
program cannot register them, and a front end of the test talks to the user's simulator.

- A shell script of a program test sources tests/win/program_lib.sh, which exports QZ817_LINK_DIR
  as a folder below the script's scratch folder; no script sets, clears or drops it itself.
- A Python script of a program test puts QZ817_LINK_DIR into the environment of its program, itself
  or through a harness module beside it that it imports (tests/web/browser_lib.py).
- A C++ source that starts the built program or relay (it names QZ817_BIN or RELAY_BIN) puts
  QZ817_LINK_DIR into the environment of what it starts.

The program tests are read from CTest's own list of the build tree (ctest --show-only=json-v1).

usage: check_program_isolation.py <source tree> <ctest> <build tree>
       check_program_isolation.py <source tree> --json <file>   (a list written by ctest)
"""
import pathlib
import re
import sys

from check_test_tiers import labels_of, read_listing

LIB = pathlib.Path("tests/win/program_lib.sh")
SOURCES_LIB = re.compile(r'^\s*(source|\.)\s+[^\n#]*program_lib\.sh\b', re.M)
LIB_EXPORTS = re.compile(r'^\s*export\s[^\n]*\bQZ817_LINK_DIR="\$work/', re.M)
# A script of its own that sets, clears or drops the folder (QZ817_LINK_DIR=..., unset, env -u).
SCRIPT_TOUCHES = re.compile(r'\bQZ817_LINK_DIR=|\bunset\s[^\n#]*\bQZ817_LINK_DIR\b|-u\s*QZ817_LINK_DIR\b')
PY_SETS = re.compile(r'\bQZ817_LINK_DIR\s*=')
PY_IMPORTS = re.compile(r'^\s*(?:from|import)\s+(\w+)', re.M)
CPP_STARTS = re.compile(r'\b(QZ817_BIN|RELAY_BIN)\b')
CPP_SETS = re.compile(r'"QZ817_LINK_DIR=')


def code_lines(text):
    """(line number, line) of every line that is not a comment."""
    for n, line in enumerate(text.splitlines(), 1):
        if not line.lstrip().startswith("#"):
            yield n, line


def check_script(path, rel):
    text = path.read_text(encoding="utf-8", errors="replace")
    faults = []
    if path.suffix == ".sh":
        if not SOURCES_LIB.search(text):
            faults.append(f"{rel}: starts its programs without sourcing {LIB} (their own link folder)")
        for n, line in code_lines(text):
            if SCRIPT_TOUCHES.search(line):
                faults.append(f"{rel}:{n}: sets or drops QZ817_LINK_DIR itself; {LIB} gives the folder")
    elif path.suffix == ".py":
        harnesses = [path.parent / f"{name}.py" for name in PY_IMPORTS.findall(text)]
        harness_sets = any(h.is_file() and PY_SETS.search(h.read_text(encoding="utf-8", errors="replace"))
                           for h in harnesses)
        if not PY_SETS.search(text) and not harness_sets:
            faults.append(f"{rel}: starts its program without QZ817_LINK_DIR (a link folder of its own)")
    return faults


def check(root, listing):
    root = pathlib.Path(root).resolve()
    faults = []
    lib = root / LIB
    if not lib.is_file() or not LIB_EXPORTS.search(lib.read_text(encoding="utf-8")):
        faults.append(f"{LIB}: exports no QZ817_LINK_DIR below the scratch folder $work")
    programs = [t for t in listing.get("tests", []) if "program" in labels_of(t)]
    scripts = set()
    for test in programs:
        for arg in test.get("command") or []:
            p = pathlib.Path(arg)
            if p.suffix in (".sh", ".py") and p.is_absolute() and root in p.resolve().parents:
                scripts.add(p.resolve())
    for path in sorted(scripts):
        faults += check_script(path, path.relative_to(root))
    for path in sorted((root / "tests").rglob("*.cpp")):
        text = path.read_text(encoding="utf-8", errors="replace")
        if CPP_STARTS.search(text) and not CPP_SETS.search(text):
            faults.append(f"{path.relative_to(root)}: starts the program or relay without QZ817_LINK_DIR "
                          "in its environment")
    return faults, len(programs), len(scripts)


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    listing = read_listing(argv[2:])
    if listing is None:
        return 1
    faults, tests, scripts = check(argv[1], listing)
    if not tests:
        faults.append("no test has the label program")
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} program test fault(s): a program test would meet the user's simulator")
        return 1
    print(f"all {tests} program tests ({scripts} scripts) give their programs a link folder of their own")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
