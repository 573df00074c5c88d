#!/usr/bin/env python3
"""The layout-documents check holds the README's layout table and ARCHITECTURE.md's rank table to
tools/layers.py, and ARCHITECTURE.md to the tree's sub-folders: it fails on a ranked folder left
out, named at another rank, named twice or put outside the ranks, on a folder layers.py does not
rank (in a ranked row or a '-' row), on a missing table or document, and on a sub-folder of a
ranked folder that ARCHITECTURE.md does not name as a folder, and on a features' order line that
is missing or does not follow tools/layers.py; it passes documents that name every folder at its
rank (one row per rank or several), and notes a named sub-folder the tree lacks.
Where a table has a `depends on` column, it fails on a cell that leaves out a folder the row's
folder includes, names one it does not include, or cannot be read, and on a row that leaves a
sub-folder of its folder unnamed; `rank N` and `every folder below` stand for their folders.
It fails on a name ARCHITECTURE.md places in a file (`NAME` in `path`, `path.*` for a module) that
the tree lacks or that does not hold it, and on a header of host/ that a firmware folder includes
and host/host.h does not list.
The documents are written from the real tools/layers.py, so the cases hold whatever it ranks."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from scratch_trees import run_tree_cases  # noqa: E402
from layers import FEATURE_ORDER, LAYERS, OUTSIDE  # noqa: E402

CHECK = pathlib.Path(__file__).resolve().parent / "check_layout_docs.py"
# A ranked folder of a row of its own and a rank that holds several, from the real table.
ALONE = next(row[0] for row in LAYERS if len(row) == 1)
SHARED = next(row for row in LAYERS if len(row) > 1)
RANK_OF = {f: r for r, row in enumerate(LAYERS, 1) for f in row}


def table(head, split_shared=False):
    """A rank table naming every folder at its rank; the rank with several folders in one row, or
    one row per folder."""
    lines = [head, "|---|---|---|"]
    for rank, row in enumerate(LAYERS, 1):
        if split_shared and len(row) > 1:
            lines += [f"| {rank} | `{f}/` | its part \\| with a bar |" for f in row]
        else:
            lines.append(f"| {rank} | {', '.join(f'`{f}/`' for f in row)} | what it holds |")
    lines.append(f"| - | `{OUTSIDE[0]}/<folder>/`, `{OUTSIDE[0]}/support/` | suites |")
    lines.append(f"| - | {', '.join(f'`{f}/`' for f in OUTSIDE[1:])} | the rest |")
    return "\n".join(lines) + "\n"


README = "# Program\n\n## Layout\n\n" + table("| rank | folder | holds |", split_shared=True) + "\nAfter.\n"
ORDER_LINE = "Feature order, bottom up: " + ", ".join(f"`{f}`" for f in FEATURE_ORDER) + "."
ARCH = ("# Architecture\n\n" + table("| rank | folder | holds |") +
        f"\nSub-folders: `{ALONE}/one/` holds one thing, `{SHARED[0]}/two/` another.\n\n{ORDER_LINE}\n")
SWAPPED = ORDER_LINE.replace(f"`{FEATURE_ORDER[0]}`", "`swap`").replace(
    f"`{FEATURE_ORDER[1]}`", f"`{FEATURE_ORDER[0]}`").replace("`swap`", f"`{FEATURE_ORDER[1]}`")
TREE = {f"{ALONE}/one/a.cpp": "", f"{SHARED[0]}/two/b.h": "", f"{ALONE}/.hidden/x": "",
        f"{ALONE}/__pycache__/y.pyc": "", f"{OUTSIDE[0]}/unnamed/t.cpp": ""}


def tree(readme=README, arch=ARCH, extra=None):
    files = dict(TREE)
    if readme is not None:
        files["README.md"] = readme
    if arch is not None:
        files["ARCHITECTURE.md"] = arch
    files.update(extra or {})
    return files


def moved(text, folder, rank):
    """The text with the folder's row (a row of its own) at another rank."""
    return text.replace(f"| {RANK_OF[folder]} | `{folder}/` |", f"| {rank} | `{folder}/` |")


LAST = LAYERS[-1][0]
SHARED_RANK = RANK_OF[SHARED[0]]


def readme_with_depends(depends=None, holds=None):
    """A README whose layout table has a `depends on` column: one row per folder, each naming its
    sub-folders of TREE and depending on nothing unless `depends` says otherwise."""
    holds = {ALONE: "one thing (`one/`)", SHARED[0]: f"another (`{SHARED[0]}/two/`)", **(holds or {})}
    lines = ["| rank | folder | holds | depends on |", "|---|---|---|---|"]
    for rank, row in enumerate(LAYERS, 1):
        lines += [f"| {rank} | `{f}/` | {holds.get(f, 'its part')} | {(depends or {}).get(f, '-')} |"
                  for f in row]
    lines.append(f"| - | {', '.join(f'`{f}/`' for f in OUTSIDE)} | the rest | |")
    return "# Program\n\n## Layout\n\n" + "\n".join(lines) + "\n"


def includes(folder, targets, name="a.cpp"):
    """A file of `folder` that includes a header of each target folder (one in a block comment)."""
    body = "".join(f'#include "{t}/x.h"\n' for t in targets) + f'/* once:\n#include "{LAYERS[0][0]}/c.h"\n */\n'
    return {f"{folder}/{name}": body}


BELOW_LAST = [f for f in RANK_OF if RANK_OF[f] < RANK_OF[LAST]]
DEPENDS_CASES = [
    ("a depends column that holds", tree(readme=readme_with_depends()), 0, "name the"),
    ("an include in a comment does not count", tree(readme=readme_with_depends(), extra=includes(LAST, [])), 0,
     "name the"),
    ("every folder below, written so",
     tree(readme=readme_with_depends({LAST: "every folder below"}), extra=includes(LAST, BELOW_LAST)), 0,
     "name the"),
    ("a rank, written so",
     tree(readme=readme_with_depends({LAST: f"rank {SHARED_RANK}"}), extra=includes(LAST, SHARED)), 0,
     "name the"),
    ("an include the cell leaves out",
     tree(readme=readme_with_depends({LAST: SHARED[1]}), extra=includes(LAST, SHARED[:2])), 1,
     f"the layout table says {LAST}/ depends on {SHARED[1]}, but it includes {SHARED[0]}/ too"),
    ("a folder named but not included",
     tree(readme=readme_with_depends({LAST: f"`{SHARED[0]}`, {SHARED[1]}"}), extra=includes(LAST, SHARED[:1])),
     1, f"the layout table says {LAST}/ depends on {SHARED[1]}/, which it does not include"),
    ("a rank of which one folder is not included",
     tree(readme=readme_with_depends({LAST: f"rank {SHARED_RANK}"}), extra=includes(LAST, SHARED[1:])), 1,
     f"depends on {SHARED[0]}/, which it does not include"),
    ("every folder below, but not all included",
     tree(readme=readme_with_depends({LAST: "every folder below"}), extra=includes(LAST, BELOW_LAST[1:])), 1,
     f"depends on {BELOW_LAST[0]}/, which it does not include"),
    ("a cell in prose", tree(readme=readme_with_depends({LAST: "everything"})), 1,
     f"the layout table, {LAST}/ depends on: cannot read `everything`"),
    ("a row that leaves a sub-folder out", tree(readme=readme_with_depends(holds={ALONE: "one thing"})), 1,
     f"the layout table's row of {ALONE}/ does not name its sub-folder {ALONE}/one/"),
]
CASES = [
    # label, files, exit code, text the output holds
    ("every folder at its rank", tree(), 0, f"name the {len(RANK_OF)} ranked folders at their ranks"),
    ("a named sub-folder the tree lacks is a note", tree(arch=ARCH + f"`{ALONE}/later/` comes.\n"), 0,
     f"note: ARCHITECTURE.md names {ALONE}/later/, which the tree does not hold"),
    ("a folder left out of the README", tree(readme=README.replace(f"`{LAST}/`", "`nothing`")), 1,
     f"README.md: the layout table does not name {LAST}/: add it at rank {RANK_OF[LAST]}, as tools/layers.py "
     "ranks it"),
    ("a folder at another rank", tree(arch=moved(ARCH, LAST, RANK_OF[LAST] - 1)), 1,
     f"the rank table names {LAST}/ at rank {RANK_OF[LAST] - 1}; tools/layers.py ranks it {RANK_OF[LAST]}"),
    ("one of a shared rank at another rank",
     tree(readme=README.replace(f"| {RANK_OF[SHARED[1]]} | `{SHARED[1]}/` |", f"| 99 | `{SHARED[1]}/` |")), 1,
     f"the layout table names {SHARED[1]}/ at rank 99; tools/layers.py ranks it {RANK_OF[SHARED[1]]}"),
    ("a folder layers.py does not rank", tree(arch=ARCH.replace("| 1 | ", "| 1 | `extra/`, ", 1)), 1,
     "the rank table names extra/ at rank 1, which tools/layers.py does not rank"),
    ("a folder named twice", tree(arch=ARCH.replace("| 1 | ", f"| 1 | `{LAYERS[0][0]}/`, ", 1)), 1,
     f"the rank table names {LAYERS[0][0]}/ twice"),
    ("a ranked folder outside the ranks", tree(readme=README.replace("| - | ", f"| - | `{ALONE}/`, ", 1)), 1,
     f"the layout table puts {ALONE}/ outside the ranks; tools/layers.py ranks it {RANK_OF[ALONE]}"),
    ("an unknown folder outside the ranks", tree(readme=README.replace("| - | ", "| - | `docs/`, ", 1)), 1,
     "the layout table names docs/ outside the ranks, which is neither ranked"),
    ("a rank that is no number", tree(arch=ARCH.replace("| 1 | ", "| one | ", 1)), 1,
     "the rank table has a rank that is neither a number nor '-': one"),
    ("no table", tree(arch="# Architecture\n\nNo table.\n"), 1,
     "ARCHITECTURE.md: the rank table is missing"),
    ("no ARCHITECTURE.md", tree(arch=None), 1, "ARCHITECTURE.md: missing"),
    ("a sub-folder not described", tree(extra={f"{LAST}/new_feature/c.cpp": ""}), 1,
     f"ARCHITECTURE.md does not name {LAST}/new_feature/, a sub-folder of {LAST}/: say what it holds"),
    ("a sub-folder named only by a file in it", tree(arch=ARCH.replace(f"`{ALONE}/one/`", f"`{ALONE}/one/a.cpp`")),
     1, f"ARCHITECTURE.md does not name {ALONE}/one/"),
    ("a sub-folder named only by the README", tree(arch=ARCH.replace(f"`{SHARED[0]}/two/`", "it"),
                                                 readme=README + f"\n`{SHARED[0]}/two/`\n"), 1,
     f"ARCHITECTURE.md does not name {SHARED[0]}/two/"),
    ("no features' order", tree(arch=ARCH.replace(ORDER_LINE, "")), 1,
     f"ARCHITECTURE.md does not write the features' order down: add the line \"{ORDER_LINE}\""),
    ("two features swapped", tree(arch=ARCH.replace(ORDER_LINE, SWAPPED)), 1,
     "the features' order is not the order of tools/layers.py"),
    ("a feature left out", tree(arch=ARCH.replace(f", `{FEATURE_ORDER[-1]}`", "")), 1,
     "the features' order is not the order of tools/layers.py"),
]

# A name placed in a file, and host/host.h's list of the host headers the firmware includes.
FIRMWARE, PROGRAM = SHARED[0], LAST
PLACED = f"`Thing_install` in `{ALONE}/one/install.cpp`, `THING_ROWS` in\n`{ALONE}/one/thing.*`.\n"
PLACED_FILES = {f"{ALONE}/one/install.cpp": "void Thing_install() {}\n", f"{ALONE}/one/thing.h": "",
                f"{ALONE}/one/thing.cpp": "const int THING_ROWS[] = {1};\n"}
HOST_LIST = {"host/host.h": "// Clock (host_clock.h)\n//   Host_tick_ms.\n#pragma once\n", "host/host_clock.h": "",
             "host/host_png.h": "", f"{PROGRAM}/p.cpp": '#include "host/host_png.h"\n',
             f"{FIRMWARE}/two/c.cpp": '#include "host/host_clock.h"\n#include "host/host.h"\n'}
HOME_CASES = [
    ("names in the files that hold them, and a host list of what the firmware includes",
     tree(arch=ARCH + PLACED, extra={**PLACED_FILES, **HOST_LIST}), 0, "name the"),
    ("a name in a file that does not hold it",
     tree(arch=ARCH + PLACED, extra={**PLACED_FILES, f"{ALONE}/one/install.cpp": "void Other_install() {}\n"}), 1,
     f"places `Thing_install` in `{ALONE}/one/install.cpp`, which does not hold it"),
    ("a name in a module that does not hold it, across a line break",
     tree(arch=ARCH + PLACED, extra={**PLACED_FILES, f"{ALONE}/one/thing.cpp": ""}), 1,
     f"places `THING_ROWS` in `{ALONE}/one/thing.*`, which does not hold it"),
    ("a name in a file the tree lacks", tree(arch=ARCH + PLACED, extra={f"{ALONE}/one/thing.h": "THING_ROWS"}), 1,
     f"places `Thing_install` in `{ALONE}/one/install.cpp`, which the tree does not hold"),
    ("a host header the firmware includes and the list lacks",
     tree(extra={**HOST_LIST, f"{FIRMWARE}/two/d.cpp": '#include "../../host/host_png.h"\n'}), 1,
     f"host/host.h: does not list host/host_png.h, which {FIRMWARE}/two/d.cpp includes"),
]


def main():
    return run_tree_cases(CHECK, CASES + DEPENDS_CASES + HOME_CASES)


if __name__ == "__main__":
    sys.exit(main())
