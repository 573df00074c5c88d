#!/usr/bin/env python3
"""Checks that the two written maps of the layout agree with tools/layers.py and with the tree.

- README.md's layout table and ARCHITECTURE.md's rank table (each the table whose header starts
  `| rank | folder |`): every folder that layers.py ranks is named in the folder column of a row
  of its rank, no row names a folder at another rank or one that layers.py does not rank, and the
  rows ranked `-` name only folders outside the program (layers.OUTSIDE).
- ARCHITECTURE.md names every sub-folder of a ranked folder that the tree holds, in backticks
  with its trailing slash (`control/refr/`, `web/client/`), so that a new sub-folder is described
  where its folder is.
  A sub-folder that ARCHITECTURE.md names but the tree lacks is printed as a note.
- A rank table with a `depends on` column (the README's) names there exactly the folders whose
  headers the row's folders include: folder names, `rank N` for every folder of rank N, `every
  folder below` for every folder of a lower rank, `-` for none.  A row also names each sub-folder
  of its folders (`refr/` or `control/refr/`), so that the row says what the folder holds now.
- ARCHITECTURE.md writes the features' order of web/ and screens/ down in one line that starts
  `Feature order, bottom up:` and names each feature in backticks, in the order and with the names
  of FEATURE_ORDER in tools/layers.py.
- Where ARCHITECTURE.md places a name in a file (`NAME` in `folder/file.h`, or `folder/module.*`
  for a module's files), that file is there and holds the name.
- host/host.h lists every header of host/ that a firmware folder includes, by its name in
  parentheses ("(host_png.h)"), so that its list is every host function the firmware may call.

Every fault says what to write: the folder and the rank layers.py gives it, or the sub-folder to
describe.

usage: check_layout_docs.py [source root]
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import FEATURE_ORDER, FIRMWARE_FOLDERS, OUTSIDE, RANKS, folder_of  # noqa: E402
from check_layers import BLOCK_COMMENT, DIRECTIVE, SOURCE_SUFFIXES, include_path, resolve_include  # noqa: E402

DOCS = (("README.md", "the layout table"), ("ARCHITECTURE.md", "the rank table"))
CELL_SPLIT = re.compile(r"(?<!\\)\|")
FOLDER = re.compile(r"`([^`/\s]+)/[^`]*`")
SUB_FOLDER = re.compile(r"`([A-Za-z0-9_.-]+)/([A-Za-z0-9_.-]+)/`")
DEPENDS_HEAD = "depends on"
RANK_WORD = re.compile(r"^rank (\d+)$")
ALL_BELOW = "every folder below"
FEATURE_LINE = "Feature order, bottom up:"
NAME = re.compile(r"`([^`]+)`")
# A name placed in a file or a module: `NAME` in `folder/file` (a module: `folder/module.*`).
NAME_IN_FILE = re.compile(r"`([A-Za-z_][A-Za-z0-9_]*)`\s+in\s+`([A-Za-z0-9_.-]+(?:/[A-Za-z0-9_-]+)+(?:\.[A-Za-z0-9]+|\.\*))`")
HOST_LIST = pathlib.PurePosixPath("host/host.h")


def cells(line):
    """The cells of a table row (without the outer bars), stripped."""
    return [c.strip() for c in CELL_SPLIT.split(line.strip())[1:-1]]


def rank_table(path, what):
    """The folders of the document's rank table: [(line, rank or None for '-', folder)], and faults."""
    lines = path.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        head = cells(line) if line.lstrip().startswith("|") else []
        if len(head) >= 2 and head[0].lower() == "rank" and head[1].lower() == "folder":
            break
    else:
        return [], [f"{path.name}: {what} is missing (a table whose header starts `| rank | folder |`)"]
    depends_col = next((k for k, h in enumerate(head) if h.lower() == DEPENDS_HEAD), None)
    rows, faults = [], []
    for no in range(i + 2, len(lines)):
        if not lines[no].lstrip().startswith("|"):
            break
        row = cells(lines[no])
        if len(row) < 2:
            continue
        rank = row[0].strip("`")
        if rank == "-":
            value = None
        elif rank.isdigit():
            value = int(rank)
        else:
            faults.append(f"{path.name}:{no + 1}: {what} has a rank that is neither a number nor '-': {row[0]}")
            continue
        folders = FOLDER.findall(row[1])
        if not folders:
            faults.append(f"{path.name}:{no + 1}: {what} has a row without a folder in backticks (`name/`)")
        depends = row[depends_col] if depends_col is not None and depends_col < len(row) else None
        for folder in folders:
            rows.append((no + 1, value, folder, row[2] if len(row) > 2 else "", depends))
    return rows, faults


def check_table(path, what):
    rows, faults = rank_table(path, what)
    if not rows and faults:
        return faults
    named = {}
    for line, rank, folder, _holds, _depends in rows:
        if rank is None:
            if folder in RANKS:
                faults.append(f"{path.name}:{line}: {what} puts {folder}/ outside the ranks; tools/layers.py ranks "
                              f"it {RANKS[folder]}")
            elif folder not in OUTSIDE:
                faults.append(f"{path.name}:{line}: {what} names {folder}/ outside the ranks, which is neither "
                              f"ranked in tools/layers.py nor one of its folders outside the program "
                              f"({', '.join(f + '/' for f in OUTSIDE)})")
            continue
        if folder not in RANKS:
            faults.append(f"{path.name}:{line}: {what} names {folder}/ at rank {rank}, which tools/layers.py does "
                          "not rank: remove it, or add it to tools/layers.py")
        elif RANKS[folder] != rank:
            faults.append(f"{path.name}:{line}: {what} names {folder}/ at rank {rank}; tools/layers.py ranks it "
                          f"{RANKS[folder]}")
        if folder in named:
            faults.append(f"{path.name}:{line}: {what} names {folder}/ twice (also line {named[folder]})")
        named.setdefault(folder, line)
    for folder, rank in sorted(RANKS.items(), key=lambda kv: (kv[1], kv[0])):
        if folder not in named:
            faults.append(f"{path.name}: {what} does not name {folder}/: add it at rank {rank}, as tools/layers.py "
                          "ranks it")
    return faults


def included_folders(root, folder):
    """The other ranked folders whose headers the files of `folder` include."""
    out = set()
    base = root / folder
    for path in sorted(base.rglob("*")) if base.is_dir() else []:
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        text = BLOCK_COMMENT.sub(" ", path.read_text(encoding="utf-8", errors="replace"))
        for m in DIRECTIVE.finditer(text):
            to = resolve_include(root, path, m.group(1), m.group(2)) if m.group(2) else None
            if to and folder_of(to) in RANKS and folder_of(to) != folder:
                out.add(folder_of(to))
    return out


def named_depends(cell, rank):
    """The folders a `depends on` cell names, or a fault text for a word it cannot read."""
    out = set()
    for word in (w.strip().strip("`").rstrip("/") for w in cell.split(",")):
        m = RANK_WORD.match(word)
        if word in ("", "-"):
            continue
        if word == ALL_BELOW:
            out |= {f for f, r in RANKS.items() if r < rank}
        elif m:
            out |= {f for f, r in RANKS.items() if r == int(m.group(1))}
        elif word in RANKS:
            out.add(word)
        else:
            return f"cannot read `{word}` (write folders, `rank N`, `{ALL_BELOW}` or `-`)"
    return out


def check_rows(root, path, what):
    """Faults of the rows' `depends on` cells and of the sub-folders a row leaves unnamed."""
    rows, _ = rank_table(path, what)
    if not any(depends is not None for *_x, depends in rows):
        return []
    faults = []
    by_name = {}
    for line, rank, folder, holds, depends in rows:
        if rank is None or folder not in RANKS:
            continue
        by_name[folder] = (line, holds)
        named = named_depends(depends or "-", rank)
        if isinstance(named, str):
            faults.append(f"{path.name}:{line}: {what}, {folder}/ depends on: {named}")
            continue
        real = included_folders(root, folder)
        for f in sorted(real - named, key=lambda f: (RANKS[f], f)):
            faults.append(f"{path.name}:{line}: {what} says {folder}/ depends on {depends or '-'}, but it "
                          f"includes {f}/ too")
        for f in sorted(named - real, key=lambda f: (RANKS[f], f)):
            faults.append(f"{path.name}:{line}: {what} says {folder}/ depends on {f}/, which it does not "
                          "include")
    for sub in sub_folders(root):
        folder, name = sub.split("/")
        line, holds = by_name.get(folder, (None, ""))
        if line is not None and f"`{name}/`" not in holds and f"`{sub}/`" not in holds:
            faults.append(f"{path.name}:{line}: {what}'s row of {folder}/ does not name its sub-folder "
                          f"{sub}/: say what it holds (as `{sub}/` or `{name}/`)")
    return faults


def sub_folders(root):
    """The sub-folders of the ranked folders that the tree holds, as 'folder/sub'."""
    out = []
    for folder in sorted(RANKS):
        base = root / folder
        if base.is_dir():
            out += [f"{folder}/{p.name}" for p in sorted(base.iterdir())
                    if p.is_dir() and not p.name.startswith((".", "__"))]
    return out


def check_sub_folders(root, notes):
    path = root / "ARCHITECTURE.md"
    named = {f"{a}/{b}" for a, b in SUB_FOLDER.findall(path.read_text(encoding="utf-8")) if a in RANKS}
    real = sub_folders(root)
    faults = [f"ARCHITECTURE.md does not name {sub}/, a sub-folder of {sub.split('/')[0]}/: say what it holds "
              f"(as `{sub}/`)" for sub in real if sub not in named]
    notes += [f"note: ARCHITECTURE.md names {sub}/, which the tree does not hold" for sub in sorted(named - set(real))]
    return faults


def check_feature_order(root):
    """Faults unless ARCHITECTURE.md's feature-order line names FEATURE_ORDER, in its order."""
    path = root / "ARCHITECTURE.md"
    want = ", ".join(f"`{f}`" for f in FEATURE_ORDER)
    lines = [(no, line) for no, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1)
             if line.startswith(FEATURE_LINE)]
    if not lines:
        return [f"ARCHITECTURE.md does not write the features' order down: add the line "
                f"\"{FEATURE_LINE} {want}.\" (FEATURE_ORDER in tools/layers.py)"]
    faults = []
    for no, line in lines:
        if tuple(NAME.findall(line)) != FEATURE_ORDER:
            faults.append(f"ARCHITECTURE.md:{no}: the features' order is not the order of tools/layers.py "
                          f"(FEATURE_ORDER): write \"{FEATURE_LINE} {want}.\"")
    return faults


def check_named_homes(root):
    """Faults for a name ARCHITECTURE.md places in a file that is missing or does not hold it."""
    text = (root / "ARCHITECTURE.md").read_text(encoding="utf-8")
    faults = []
    for m in NAME_IN_FILE.finditer(text):
        name, where = m.groups()
        no = text.count("\n", 0, m.start()) + 1
        if where.endswith(".*"):
            base = root / where[:-2]
            files = sorted(f for f in base.parent.glob(base.name + ".*") if f.is_file()) if base.parent.is_dir() else []
        else:
            files = [root / where] if (root / where).is_file() else []
        if not files:
            faults.append(f"ARCHITECTURE.md:{no}: places `{name}` in `{where}`, which the tree does not hold")
        elif not any(re.search(rf"\b{name}\b", f.read_text(encoding="utf-8", errors="replace")) for f in files):
            faults.append(f"ARCHITECTURE.md:{no}: places `{name}` in `{where}`, which does not hold it: "
                          "name the file that does")
    return faults


def check_host_list(root):
    """Faults for a header of host/ that a firmware folder includes and host/host.h does not list."""
    listed = (root / HOST_LIST).read_text(encoding="utf-8", errors="replace")
    host = HOST_LIST.parts[0]
    first = {}
    for folder in FIRMWARE_FOLDERS:
        base = root / folder
        if folder == host or not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = BLOCK_COMMENT.sub(" ", path.read_text(encoding="utf-8", errors="replace"))
            for m in DIRECTIVE.finditer(text):
                to = include_path(root, path, m.group(1), m.group(2)) if m.group(2) else None
                if to and to.startswith(host + "/") and to != HOST_LIST.as_posix():
                    first.setdefault(to, path.relative_to(root).as_posix())
    return [f"{HOST_LIST}: does not list {to}, which {by} includes: add its functions under "
            f"({pathlib.PurePosixPath(to).name})" for to, by in sorted(first.items())
            if f"({pathlib.PurePosixPath(to).name})" not in listed]


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults, notes = [], []
    for name, what in DOCS:
        path = root / name
        if not path.is_file():
            faults.append(f"{name}: missing")
            continue
        faults += check_table(path, what)
        faults += check_rows(root, path, what)
    if (root / "ARCHITECTURE.md").is_file():
        faults += check_sub_folders(root, notes)
        faults += check_feature_order(root)
        faults += check_named_homes(root)
    if (root / HOST_LIST).is_file():
        faults += check_host_list(root)
    for n in notes:
        print(n)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s) between the layout's documents, tools/layers.py and the tree")
        return 1
    print(f"README.md and ARCHITECTURE.md name the {len(RANKS)} ranked folders at their ranks, and "
          "ARCHITECTURE.md every sub-folder and the features' order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
