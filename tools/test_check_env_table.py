#!/usr/bin/env python3
"""The environment-variable check holds the README's table to the variables the program reads: it
fails on a variable read (by getenv in any spelling, or a Qt reader) that the table lacks, on a row
naming a variable nothing reads, on a name given twice, on a read by a name that is no literal,
and on a README without the table; it passes a table that names every read, several to a row or
with a value form, and does not count reads in comments, nor in tests/ or tools/."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scratch_trees import run_tree_cases  # noqa: E402

CHECK = pathlib.Path(__file__).resolve().parent / "check_env_table.py"

PROGRAM = """#include <cstdlib>
// std::getenv("QZ_COMMENTED") is only a comment
/* getenv("QZ_BLOCK_COMMENT") */
void Start()
{
    const char* ini = std::getenv("QZ_INI");
    if (getenv ( "QZ_KEYS" ) && ::getenv("DISPLAY"))
        return;
}
"""
QT = 'void Qt() { if (qEnvironmentVariableIsSet("QZ_QT")) return; }\n'
README = """# Program

| tier | what |
|---|---|
| `quick` | suites |

| variable | effect |
|---|---|
| `QZ_INI=<file>` | the settings file |
| `QZ_KEYS=<keys>` | typed keys |
| `DISPLAY`, `QZ_QT` | the display |

After the table.
"""


def tree(program=PROGRAM, readme=README, extra=None):
    files = {"win/main.cpp": program, "host/qt.cpp": QT, "README.md": readme}
    files.update(extra or {})
    return files


CASES = [
    # label, files, exit code, text the output holds
    ("every read named", tree(), 0, "names all 4 environment variables"),
    ("reads outside the program are not counted",
     tree(extra={"tests/t.cpp": 'void T() { getenv("QZ_TEST_ONLY"); }\n',
                 "tools/relay.cpp": 'void R() { std::getenv("QZ_TOOL_ONLY"); }\n'}), 0, "names all 4"),
    ("a read the table lacks", tree(extra={"db/d.cpp": 'int D() { return std::getenv("QZ_NEW") != nullptr; }\n'}),
     1, "db/d.cpp:1: the program reads QZ_NEW, which the README's table of environment variables does not name"),
    ("a read the table lacks, by secure_getenv",
     tree(extra={"kernel/k.cpp": 'void K()\n{\n    secure_getenv("QZ_SECURE");\n}\n'}), 1,
     "kernel/k.cpp:3: the program reads QZ_SECURE"),
    ("a read the table lacks, by qgetenv", tree(extra={"win/w.cpp": 'void W() { qgetenv("QZ_Q"); }\n'}), 1,
     "the program reads QZ_Q"),
    ("a row nothing reads", tree(readme=README.replace("| `QZ_KEYS=<keys>` | typed keys |\n",
                                                       "| `QZ_KEYS=<keys>` | typed keys |\n| `QZ_GONE=1` | gone |\n")),
     1, "README.md:11: the table of environment variables names QZ_GONE, which the program does not read"),
    ("a second name in a row that nothing reads", tree(readme=README.replace("`DISPLAY`, `QZ_QT`",
                                                                             "`DISPLAY`, `QZ_QT`, `WAYLAND`")),
     1, "names WAYLAND, which the program does not read"),
    ("a name twice", tree(readme=README.replace("| `QZ_KEYS=<keys>` | typed keys |\n",
                                                "| `QZ_KEYS=<keys>` | typed keys |\n| `QZ_INI` | again |\n")),
     1, "README.md:11: QZ_INI is named twice in the table of environment variables (also line 9)"),
    ("a read by no literal", tree(extra={"win/x.cpp": 'const char* V(const char* n) { return std::getenv(n); }\n'}),
     1, "win/x.cpp:1: getenv reads a variable whose name is no string literal (n)"),
    ("no table", tree(readme="# Program\n\n| tier | what |\n|---|---|\n"), 1,
     "README.md: no table of environment variables"),
]


def main():
    return run_tree_cases(CHECK, CASES)


if __name__ == "__main__":
    sys.exit(main())
