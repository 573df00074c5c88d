#!/usr/bin/env python3
"""Checks that tests, benchmarks and fuzz targets install a task one way: Install_task (or
Install_every_task) of tests/support/tasks.h, by the task's id.

The kernel's task table is indexed by row (id - 199); a test that writes `task_table[X - 199]`
by hand, or a row number, repeats that sum and goes wrong silently when it slips (a stand-in
installed into a row no message reaches).  The helper takes the id, refuses one that names no
task, and calls the kernel's own Task_install; reads of a row go through the kernel's Task_entry.

In every C++ source of tests/, bench/ and fuzz/ (comments and string literals left out) this check
fails on:
  - `task_table[`: a raw index into the task table, written or read;
  - `Task_install(`: the kernel's installer called past the helper (the helper itself excepted);
  - `Task_entry(...).entry =`: a body written through the kernel's accessor.

usage: check_task_installs.py [source root]
"""
import pathlib
import re
import sys

FOLDERS = ("tests", "bench", "fuzz")
SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc", ".ipp"}
# The one file that calls the kernel's installer.
HELPER = "tests/support/tasks.h"

COMMENT_OR_LITERAL = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)
FAULTS = [
    (re.compile(r"\btask_table\s*\["), "indexes the kernel's task table by hand: install a body with "
                                       "Install_task(ID, body), read a row with Task_entry(ID)"),
    (re.compile(r"(?<![\w.>:])Task_install\s*\("), "calls Task_install past the helper: use Install_task(ID, body) "
                                                    f"of {HELPER}"),
    (re.compile(r"\bTask_entry\s*\((?:[^()]|\([^()]*\))*\)\s*\.\s*entry\s*=(?!=)"),
     "writes a task's body through Task_entry: use Install_task(ID, body)"),
]

# The names the patterns look for: a file without any of them is not searched.
WORDS = ("task_table", "Task_install", "Task_entry")


def blank(m):
    """A comment or literal as blanks, keeping its line breaks (so line numbers stay)."""
    return re.sub(r"[^\n]", " ", m.group(0))


def faults(root):
    out = []
    for top in FOLDERS:
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            raw = path.read_text(encoding="utf-8", errors="replace")
            if not any(word in raw for word in WORDS):
                continue
            text = COMMENT_OR_LITERAL.sub(blank, raw)
            for pattern, why in FAULTS:
                if rel == HELPER and "Task_install" in pattern.pattern:
                    continue
                for m in pattern.finditer(text):
                    out.append(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: {why}")
    return sorted(out)


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = faults(root)
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} task installation(s) past {HELPER}")
        return 1
    print(f"every task installation in {', '.join(f + '/' for f in FOLDERS)} goes through {HELPER}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
