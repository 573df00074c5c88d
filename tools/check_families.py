#!/usr/bin/env python3
"""Counts, per folder, the untyped uses of each code family that is a scoped type (the table
FAMILIES of tools/families.py says what an untyped use is) and fails when a folder holds more of
them than its fence.  A folder below its fence passes and is told to lower it.

usage: check_families.py [source root] [--limit FAMILY:FOLDER=N ...]
       (--limit replaces the fences of the family by the ones given, for the check's own tests)
       check_families.py [source root] --list FAMILY   (prints every counted use)
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_position_indexes import code_of  # noqa: E402
from families import FAMILIES  # noqa: E402
from layers import LAYERS  # noqa: E402

SOURCES = (".h", ".cpp")
# The folders counted: the program's, its tests, benchmarks and fuzz targets, and the tools' C++.
FOLDERS = tuple(f for row in LAYERS for f in row) + ("tests", "bench", "fuzz", "tools")


def use_pattern(family):
    """One expression for the family's untyped uses: a cast to its type, a call of a conversion."""
    parts = [rf"\bstatic_cast\s*<\s*{t}\s*>" for t in family["type"].split("|") if t]
    parts += [rf"(?<![\w:<]){t}\s*\(" for t in family["type"].split("|") if t]
    # A conversion called with its type given (Name<TYPE>(n)) counts as one without.
    parts += [rf"\b{c}\s*(?:<[^<>;()]*>\s*)?\(" for c in family["conversions"]]
    return re.compile("|".join(parts)) if parts else None


def uses_of(root, name, family, folder):
    """(path, line, text) of every untyped use of the family in the folder."""
    pattern = use_pattern(family)
    base = root / folder
    if pattern is None or not base.is_dir():
        return []
    skip = set(family["homes"]) | set(family["edges"])
    found = []
    for path in sorted(p for p in base.rglob("*") if p.suffix in SOURCES and p.is_file()):
        rel = path.relative_to(root).as_posix()
        if rel in skip:
            continue
        code = code_of(path.read_text(encoding="utf-8", errors="replace"))
        for m in pattern.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            found.append((rel, line, code.splitlines()[line - 1].strip()))
    return found


def check(root, families):
    faults, notes, total = [], [], 0
    for name, family in families.items():
        limits = family["limits"]
        if limits is None:
            continue
        for folder in FOLDERS:
            uses = uses_of(root, name, family, folder)
            limit = limits.get(folder, 0)
            total += len(uses)
            if len(uses) > limit:
                faults.append(f"{folder}/ holds {len(uses)} untyped uses of the {name} family "
                              f"({family['type']}), its fence is {limit}: hold the value in its type")
                faults += [f"  {path}:{line}: {text}" for path, line, text in uses]
            elif len(uses) < limit:
                notes.append(f"{folder}/ is down to {len(uses)} untyped uses of the {name} family "
                             f"from its fence {limit}: lower the fence in tools/families.py")
    return faults, notes, total


def main(argv):
    args = argv[1:]
    families = {k: dict(v) for k, v in FAMILIES.items()}
    while "--limit" in args:
        i = args.index("--limit")
        spec = args[i + 1]
        del args[i:i + 2]
        name, _, rest = spec.partition(":")
        folder, _, n = rest.partition("=")
        if not isinstance(families[name].get("override"), dict):
            families[name]["override"] = {}
        families[name]["override"][folder] = int(n)
    for family in families.values():
        if "override" in family:
            family["limits"] = family.pop("override")
    listing = None
    if "--list" in args:
        i = args.index("--list")
        listing = args[i + 1]
        del args[i:i + 2]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    if listing:
        for folder in FOLDERS:
            for path, line, text in uses_of(root, listing, families[listing], folder):
                print(f"{path}:{line}: {text}")
        return 0
    faults, notes, total = check(root, families)
    for line in faults + notes:
        print(line)
    if faults:
        return 1
    print(f"{total} untyped uses of the scoped families, every folder within its fence")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
