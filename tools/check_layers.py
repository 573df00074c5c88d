#!/usr/bin/env python3
"""Checks that every folder includes only folders below its own.

Each source folder has a rank; a file may include headers of its own folder and of folders of a
lower rank.  Folders of equal rank do not include each other.  Each folder's library links
PUBLIC or PRIVATE, only libraries of a lower rank.  Firmware folders (all but win/)
include no GUI toolkit or window-system header.  Prints every offending include and exits 1 when
there is one.

usage: check_layers.py [source root]
"""
import pathlib
import re
import sys

RANKS = {
    "host": 1,
    "kernel": 2,
    "db": 3, "db_gen": 3,
    "nodes": 4, "link": 4, "alarm": 4, "flash": 4, "Mmi": 4, "Bmp": 4, "http": 4,
    "system": 5, "control": 5,
    "screens": 6,
    "win": 7,
}
# The generated parameter table belongs to the database.
SAME_FOLDER = {"db_gen": "db"}
FIRMWARE_FORBIDDEN = re.compile(r"#\s*include\s*<(Q[A-Za-z]*|qt[A-Za-z/]*|X11/|windows\.h|gtk/)")
INCLUDE = re.compile(r'#\s*include\s*"([A-Za-z_]+)/')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
# Libraries of the toolkit half of the host, linked only by win/.
LIBRARY_FOLDER = {"host_qt": "win"}


def folder_of(name):
    return SAME_FOLDER.get(name, name)


def check(root):
    faults = []
    for top in sorted(RANKS):
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root)
            try:
                lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            except OSError as e:
                faults.append(f"{rel}: cannot be read ({e})")
                continue
            for no, line in enumerate(lines, 1):
                m = INCLUDE.search(line)
                if m:
                    to = m.group(1)
                    if to in RANKS and folder_of(to) != folder_of(top) and RANKS[to] >= RANKS[top]:
                        faults.append(f"{rel}:{no}: {top}/ (rank {RANKS[top]}) includes "
                                      f"{to}/ (rank {RANKS[to]})")
                if top != "win" and FIRMWARE_FORBIDDEN.search(line):
                    faults.append(f"{rel}:{no}: firmware includes a window-system header")
        faults += check_links(root, top)
    return faults


def check_links(root, top):
    faults = []
    for cm in sorted((root / top).rglob("CMakeLists.txt")):
        rel = cm.relative_to(root)
        text = re.sub(r"#[^\n]*", "", cm.read_text(encoding="utf-8", errors="replace"))
        for m in LINK.finditer(text):
            words = m.group(1).split()
            if "INTERFACE" in words:
                faults.append(f"{rel}: {words[0]} links INTERFACE libraries")
            for w in words[1:]:
                to = folder_of(LIBRARY_FOLDER.get(w, w))
                if to in RANKS and to != folder_of(top) and RANKS[to] >= RANKS[top]:
                    faults.append(f"{rel}: {words[0]} links {w} (rank {RANKS[to]} "
                                  f">= {RANKS[top]})")
    return faults


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) reach a folder at or above their own")
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
