#!/usr/bin/env python3
"""Checks that the README's table of environment variables names exactly the variables the
program reads.

The program's settings from the environment are found in one place: the README's table whose
header is `| variable | effect |`.  A row names its variables in backticks in its first cell
(`QZ817_INI=<file>`, or several: `DISPLAY`, `WAYLAND_DISPLAY`).  The program reads a variable where
its sources (every ranked folder of tools/layers.py; not tests/, tools/, bench/ or fuzz/) call
getenv, secure_getenv or one of Qt's environment readers with the name as a string literal.

Faults: a variable the program reads that the table does not name, a variable the table names that
nothing reads, a variable named twice, no such table, and a read whose name is not a literal
(the check could not see which variable it is: name it in the call).

usage: check_env_table.py [source root]
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import RANKS  # noqa: E402

SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc", ".ipp"}
READERS = ("getenv", "secure_getenv", "qgetenv", "qEnvironmentVariable", "qEnvironmentVariableIsSet",
           "qEnvironmentVariableIsEmpty", "qEnvironmentVariableIntValue")
# A call of a reader and its first argument's text up to the first comma or closing parenthesis.
READ = re.compile(r"(?<![\w.>])(?:std::|::)?(" + "|".join(READERS) + r")\s*\(\s*([^,()]*)")
LITERAL = re.compile(r'^"([A-Za-z_][A-Za-z0-9_]*)"\s*$')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"", re.S)
TABLE_HEAD = re.compile(r"^\|\s*variable\s*\|\s*effect\s*\|\s*$")
NAME = re.compile(r"`([A-Za-z_][A-Za-z0-9_]*)(?:=[^`]*)?`")


def uncommented(text):
    """The text without comments (string literals kept, line breaks kept)."""
    def keep(m):
        s = m.group(0)
        return s if s.startswith('"') else re.sub(r"[^\n]", " ", s)
    return COMMENT.sub(keep, text)


def reads(root):
    """Variables the program reads: name -> [file:line], and faults for reads by no literal name."""
    found, faults = {}, []
    for top in sorted(RANKS):
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            raw = path.read_text(encoding="utf-8", errors="replace")
            if "getenv" not in raw and "EnvironmentVariable" not in raw:
                continue
            text = uncommented(raw)
            rel = path.relative_to(root).as_posix()
            for m in READ.finditer(text):
                where = f"{rel}:{text.count(chr(10), 0, m.start()) + 1}"
                lit = LITERAL.match(m.group(2))
                if lit:
                    found.setdefault(lit.group(1), []).append(where)
                else:
                    faults.append(f"{where}: {m.group(1)} reads a variable whose name is no string literal "
                                  f"({m.group(2).strip() or 'nothing'}): name the variable in the call, so that "
                                  "the README's table can be held to it")
    return found, faults


def table(readme):
    """The variables the README's table names: name -> line, faults for a name given twice, and
    whether the table was found."""
    named, faults, seen = {}, [], False
    lines = readme.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if not TABLE_HEAD.match(line):
            continue
        seen = True
        for no in range(i + 2, len(lines)):
            row = lines[no]
            if not row.startswith("|"):
                break
            first = row.split("|")[1]
            for name in NAME.findall(first):
                if name in named:
                    faults.append(f"README.md:{no + 1}: {name} is named twice in the table of environment "
                                  f"variables (also line {named[name]})")
                else:
                    named[name] = no + 1
    return named, faults, seen


def check(root):
    found, faults = reads(root)
    named, table_faults, seen = table(root / "README.md")
    faults += table_faults
    if not seen:
        return faults + ["README.md: no table of environment variables (a header `| variable | effect |`)"], 0
    for name, places in sorted(found.items()):
        if name not in named:
            faults.append(f"{places[0]}: the program reads {name}, which the README's table of environment "
                          "variables does not name: add its row")
    for name, line in sorted(named.items(), key=lambda kv: kv[1]):
        if name not in found:
            faults.append(f"README.md:{line}: the table of environment variables names {name}, which the program "
                          "does not read: remove it or read it")
    return faults, len(found)


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults, count = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s) between the program's environment variables and the README's table")
        return 1
    print(f"the README's table names all {count} environment variables the program reads")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
