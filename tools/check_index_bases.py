#!/usr/bin/env python3
"""Counts, per folder, the calls of the generated position accessors that turn an object's number
into its position by hand, and fails when a folder holds more of them than its ceiling.

The accessors of db_gen/pv.h (pv::NAME, pv::set::NAME, pv::raw::NAME) take positions counted
from 0; the rest of the program counts objects from 1 (Db_getval, Session, the screens).  A call
such as `pv::refr_rack_exists(r - 1)` converts one base into the other in the caller, beside
1-based calls in the same function, and a forgotten `- 1` reads the neighbouring object.  The
1-based accessors of db_gen/pvn.h convert once, in the generated code.

Counted is one call of a 0-based accessor with at least one argument of the form `expr - 1` (the
whole argument, at its top level: `c - 1`, `base + r - 1`, `slots[i] - 1`; not `f(c - 1)`, which
counts as the call of f if f is an accessor, nor `-1`).  Comments and string literals are left out.
The ceilings are INDEX_BASE_LIMITS in tools/layers.py, one for every folder.

usage: check_index_bases.py [source root] [--limit FOLDER=N ...]
       (--limit replaces the table by the folders given, for the check's own tests)
       check_index_bases.py [source root] --list FOLDER   (prints every counted call)
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_position_indexes import code_of  # noqa: E402
from layers import INDEX_BASE_LIMITS, LAYERS  # noqa: E402

SOURCES = (".h", ".cpp")
# The name of a 0-based accessor call; pv::ptr:: takes no index and pvn:: counts from 1.
ACCESSOR_CALL = re.compile(r"(?<![\w:])pv::(set::|raw::)?([a-z]\w*)\s*\(")
# An argument that subtracts 1 at its top level: the minus follows an operand, not an operator.
MINUS_ONE = re.compile(r"[\w)\]]\s*-\s*1$")
OPENERS, CLOSERS = "([{", ")]}"


def arguments(code, start):
    """The top-level arguments of the call whose opening parenthesis is at code[start - 1], with
    nested brackets kept whole; None when the call is not closed."""
    args, depth, begin = [], 0, start
    for i in range(start, len(code)):
        ch = code[i]
        if ch in OPENERS:
            depth += 1
        elif ch in CLOSERS:
            if depth == 0:
                args.append(code[begin:i])
                return args
            depth -= 1
        elif ch == "," and depth == 0:
            args.append(code[begin:i])
            begin = i + 1
    return None


def counted_calls(code):
    """(line, accessor, arguments) of every call that subtracts 1 from an argument by hand."""
    calls = []
    for m in ACCESSOR_CALL.finditer(code):
        args = arguments(code, m.end())
        # A writer's last argument is the value written, not an index.
        indexes = args[:-1] if args and m.group(1) == "set::" else args
        if indexes and any(MINUS_ONE.search(a.strip()) for a in indexes):
            calls.append((code.count("\n", 0, m.start()) + 1, (m.group(1) or "") + m.group(2),
                          ", ".join(" ".join(a.split()) for a in args)))
    return calls


def sources(root, folder):
    base = root / folder
    return sorted(p for p in base.rglob("*") if p.suffix in SOURCES and p.is_file()) if base.is_dir() else []


def calls_of(root, folder):
    found = []
    for path in sources(root, folder):
        code = code_of(path.read_text(encoding="utf-8", errors="replace"))
        found += [(path.relative_to(root).as_posix(), *c) for c in counted_calls(code)]
    return found


def check(root, limits, folders):
    """(faults, notes, counts) of the folders against their ceilings."""
    faults, notes, counts = [], [], {}
    for folder in folders:
        if folder not in limits:
            faults.append(f"{folder}/ has no ceiling in INDEX_BASE_LIMITS (tools/layers.py): "
                          f"add it at its count, {len(calls_of(root, folder))}")
    for folder, limit in sorted(limits.items()):
        calls = calls_of(root, folder)
        counts[folder] = len(calls)
        if len(calls) > limit:
            faults.append(f"{folder}/ subtracts 1 by hand in {len(calls)} calls of 0-based accessors, "
                          f"its ceiling is {limit}: call the 1-based pvn::NAME(numbers) instead")
            faults += [f"  {path}:{line}: pv::{name}({args})" for path, line, name, args in calls]
        elif len(calls) < limit:
            notes.append(f"{folder}/ is down to {len(calls)} from its ceiling {limit}: lower the ceiling")
    return faults, notes, counts


def main(argv):
    args = argv[1:]
    limits, folders, listing = dict(INDEX_BASE_LIMITS), [f for row in LAYERS for f in row], None
    overrides = {}
    while "--limit" in args:
        i = args.index("--limit")
        folder, _, n = args[i + 1].partition("=")
        overrides[folder] = int(n)
        del args[i:i + 2]
    if overrides:
        limits, folders = overrides, list(overrides)
    if "--list" in args:
        i = args.index("--list")
        listing = args[i + 1]
        del args[i:i + 2]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    if listing:
        for path, line, name, call_args in calls_of(root, listing):
            print(f"{path}:{line}: pv::{name}({call_args})")
        return 0
    faults, notes, counts = check(root, limits, folders)
    for line in faults + notes:
        print(line)
    if faults:
        return 1
    print(f"{sum(counts.values())} calls subtract 1 by hand, every folder within its ceiling")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
