#!/usr/bin/env python3
"""Checks that every firmware and program module that owns mutable globals registers a reset.

A module registers its reset with one static line in the file of its globals (host/host_reset.h),
so its object file calls Reset_register.  This check reads the symbol table of every object file
of the source folders in a build tree (objdump -t) and reports each one that defines writable
data (.data, .bss and their variants, not the read-only .data.rel.ro; inline variables of headers
count for the module that owns the header; the registration objects of the install table,
`install_entry` and `task_entry`, hold nothing) but does not call Reset_register, unless the module
is listed below with the reason why its globals stay out of the table.  Object files whose source
no longer exists are left out.

usage: check_resets.py <source root> <build tree>   (objdump from $OBJDUMP, else from the path)
"""
import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import RANKS  # noqa: E402

FOLDERS = sorted(RANKS)

# Modules whose globals are deliberately not reset, by the source path the object is built from
# (relative to the source root, or to the build tree for generated sources).
OUTSIDE_THE_TABLE = {
    "host/host_reset.cpp": "the reset table itself",
    "host/host_install.cpp": "the install table, filled before main and only read later",
    "host/host_spawn.cpp": "the children it waits for are processes outside the program",
    "db/gen/db_gen/parm_table.cpp": "its working storage db_work is cleared by db/dbmem's reset",
    "win/host_qt/qt_host.cpp": "the Qt objects live from Qt_host_init to Qt_host_exit",
    "win/host_qt/qt_mainwin.cpp": "the main window's Qt objects live from its creation to its end",
    "win/host_qt/qt_lcdpaint.cpp": "the view and backing image live with the main window",
    "win/main.cpp": "the command line of this run",
    "http/xmldoc.cpp": "its writable texts are constants the parser hands out as char*; never written",
    "http/xmlvalue.cpp": "its writable texts are constants handed out as char*; never written",
}

WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\.|$)")
READ_ONLY = re.compile(r"^\.data\.rel\.ro(\.|$)")
# Symbols the compiler and the sanitizers add.
TOOL_SYMBOL = re.compile(r"^(\.hidden )?(__asan|__odr_asan|__ubsan|__sancov|\.L|_GLOBAL_|guard variable|DW\.ref)")
REGISTERS = re.compile(r"\*UND\*\s+[0-9a-f]+ Reset_register\(")
# The registration line of the install table (host/host_install.h), an object that registers at
# construction and holds nothing after it: a module whose only global it is needs no reset.
INSTALL_ROW = re.compile(r"(^|::)(install_entry|task_entry)$")


def object_source(build, obj):
    """The source path of an object file, relative to its root, and whether it exists."""
    rel = obj.relative_to(build)
    parts = rel.parts
    if "CMakeFiles" not in parts:
        return None
    i = parts.index("CMakeFiles")
    # <folder...>/CMakeFiles/<target>.dir/<path of the source below the folder>.o
    folder = pathlib.Path(*parts[:i])
    below = pathlib.Path(*parts[i + 2:])
    if below.suffix != ".o":
        return None
    return folder / below.with_suffix("")


def symbols(obj):
    """The writable data an object file defines, and whether it calls Reset_register."""
    out = subprocess.run([os.environ.get("OBJDUMP") or "objdump", "-t", "-C", str(obj)], capture_output=True, text=True,
                         check=True).stdout
    names = []
    registers = False
    for line in out.splitlines():
        if REGISTERS.search(line):
            registers = True
            continue
        # address, flags (7 columns), section, size, name
        m = re.match(r"^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+ (.*)$", line)
        if not m:
            continue
        flags, section, name = m.group(1), m.group(2), m.group(3).strip()
        if "O" not in flags or READ_ONLY.match(section) or not WRITABLE.match(section):
            continue
        # Inline variables of a header (unique or weak symbols) are emitted into every file that
        # uses them; the module that owns the header resets them.
        if flags[0] == "u" or flags[1] == "w":
            continue
        if TOOL_SYMBOL.match(name) or INSTALL_ROW.search(name):
            continue
        names.append(name)
    return names, registers


def check(root, build):
    faults = []
    for folder in FOLDERS:
        base = build / folder
        if not base.is_dir():
            continue
        for obj in sorted(base.rglob("*.o")):
            src = object_source(build, obj)
            if src is None:
                continue
            key = src.as_posix()
            if not (root / src).is_file() and not (build / src).is_file():
                continue   # left behind by a source that is gone
            if key in OUTSIDE_THE_TABLE:
                continue
            names, registers = symbols(obj)
            if not names or registers:
                continue
            shown = ", ".join(names[:6]) + (" ..." if len(names) > 6 else "")
            faults.append(f"{key}: globals without a registered reset: {shown}")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    faults = check(pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve())
    for f in faults:
        print(f)
    print("every module with globals has its reset" if not faults else
          f"{len(faults)} module(s) without a reset")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
