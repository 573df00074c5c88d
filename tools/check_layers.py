#!/usr/bin/env python3
"""Checks that every folder reaches only folders below its own (the ranks are in layers.py).

Three checks, each printing every fault it finds:

- includes (always): every include directive of a ranked folder's sources, in every form (quoted
  with a folder, relative "../x/", angle brackets, __has_include), resolved the way the compiler
  resolves it, names its own folder or a folder of a lower rank; no ranked folder includes a file
  of tests/, tools/, bench/ or fuzz/; firmware (every folder below the program's) includes no GUI
  toolkit or window-system header.  Within a folder, its sub-folders (screens/refr/,
  screens/common/, ...) include each other without a cycle: the check names each cycle with one
  include of every step.  The sub-folders of web/ and screens/ stand in the order tools/layers.py
  gives them (SUB_FOLDER_ORDER, one order of features for both): each includes only sub-folders
  before it, and each that holds sources has a place.  Every ranked folder has a module cycle
  limit in tools/layers.py (a sub-folder such as control/refr/ may have one of its own): inside
  it, no set of modules (x.cpp with x.h) that include each other round a cycle is larger than the
  limit: the check names the modules of each larger one and one cycle through them with one
  include of every step, and names a folder that has no limit.
- links (when the tree has a CMakeLists.txt): the targets as CMake itself sees them, read from
  CMake's file API (the build tree's reply when --build names one that has it, else a configure
  of the tree in a scratch directory), so links written in any CMake file, through variables or
  generator expressions, count: a target of a ranked folder depends only on targets of its own
  folder or a lower rank; a library of a ranked folder compiles only its own folder's sources
  (and generated ones); no library links an INTERFACE dependency.
- symbols (--symbols BUILD): every undefined symbol of every library of a ranked folder in the
  build tree is defined in its own folder, in a folder of a lower rank or outside the project (the
  C++ run time, Qt, civetweb, zlib ...), never only in a higher folder or in tests/, tools/ ...:
  this also catches a declaration or `extern` written by hand instead of an include.

usage: check_layers.py [source root] [--build BUILD] [--symbols BUILD]
       check_layers.py [source root] --modules FOLDER   (prints the include cycles among the
                                                          modules of FOLDER, largest first)
(nm from $NM, else from the path; cmake from $CMAKE, else from the path)
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from layers import (MODULE_CYCLE_LIMITS, OUTSIDE, PROGRAM_FOLDERS, RANKS, SUB_FOLDER_ORDER,  # noqa: E402
                    folder_of, may_reach)

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc", ".ipp"}
FIRMWARE_FORBIDDEN = re.compile(r"^(Q[A-Za-z]*|qt[A-Za-z/]*|X11/|windows\.h|gtk/|wayland)")
DIRECTIVE = re.compile(r'^\s*#\s*include\s*(?:([<"])([^>"]*)[>"]|(\S.*))', re.M)
HAS_INCLUDE = re.compile(r'__has_include\s*\(\s*([<"])([^>"]*)[>"]')
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def rel_folder(rel):
    """The top folder of a path relative to the source root ('' for a file at the root)."""
    parts = pathlib.PurePosixPath(rel).parts
    return parts[0] if len(parts) > 1 else ""


def resolve_include(root, path, kind, name):
    """The top folder an include names, or None when it names nothing of the project."""
    to = include_path(root, path, kind, name)
    return rel_folder(to) or None if to else None


def include_path(root, path, kind, name):
    """The path (relative to the root) of the file an include names, or None when it names
    nothing of the project.  A file that is not there (a generated header, or a header that is
    gone) is taken as the path the name spells."""
    candidates = []
    if kind == '"':
        candidates.append(path.parent / name)
    candidates.append(root / name)
    for c in candidates:
        full = pathlib.Path(os.path.normpath(c))
        if full.is_file():
            try:
                return full.relative_to(root).as_posix()
            except ValueError:
                return None   # outside the tree: a system header
    # Not found: take the path the name spells, relative to the including file when it starts
    # with "./" or "../".
    if name.startswith("./") or name.startswith("../"):
        full = pathlib.Path(os.path.normpath(path.parent / name))
        try:
            return full.relative_to(root).as_posix()
        except ValueError:
            return None
    return name if len(pathlib.PurePosixPath(name).parts) > 1 else None


def sub_folder(rel):
    """The sub-folder of a path below its top folder ("refr" for screens/refr/x.h), or None for a
    file at the top folder's own level."""
    parts = pathlib.PurePosixPath(rel).parts
    return parts[1] if len(parts) > 2 else None


def cycles(edges):
    """The strongly connected parts of more than one node of a graph {node: {node: example}}, each
    as a cycle through all its nodes where one exists, else its nodes in order."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def cycle_through(part, edges):
    """A closed walk from the first node of a strongly connected part back to it: the shortest
    path out along the edges to each next node of the part, in order."""
    members = set(part)

    def path(a, b):
        prev, frontier = {a: None}, [a]
        while frontier:
            nxt = []
            for v in frontier:
                for w in sorted(edges.get(v, {})):
                    if w in members and w not in prev:
                        prev[w] = v
                        nxt.append(w)
            frontier = nxt
        if b not in prev:
            return [a, b]
        walk = [b]
        while walk[-1] != a:
            walk.append(prev[walk[-1]])
        return walk[::-1]

    start = part[0]
    far = max((w for w in part if w != start), key=lambda w: len(path(start, w)))
    there = path(start, far)
    back = path(far, start)
    return there + back[1:]


def check_sub_folders(sub_edges):
    """Faults for every cycle among the sub-folders of a folder."""
    faults = []
    for top in sorted(sub_edges):
        edges = sub_edges[top]
        for part in cycles(edges):
            walk = cycle_through(part, edges)
            steps = "; ".join(f"{edges[a][b]}" for a, b in zip(walk, walk[1:]) if b in edges.get(a, {}))
            faults.append(f"{top}/: its sub-folders include each other in a cycle "
                          f"{' -> '.join(walk)} ({steps})")
    return faults


def check_sub_folder_order(sub_edges, holding, orders):
    """Faults for a sub-folder without a place in its folder's order (orders: {folder: sub-folders
    bottom up}) and for an include of a sub-folder that stands at or above the including one.
    holding: {folder: the sub-folders that hold sources}."""
    faults = []
    for top, order in sorted(orders.items()):
        place = {sub: i for i, sub in enumerate(order)}
        for sub in sorted(holding.get(top, ())):
            if sub not in place:
                faults.append(f"{top}/{sub}/: a sub-folder without a place in the order of {top}/'s sub-folders: "
                              f"give it one in SUB_FOLDER_ORDER (tools/layers.py)")
        for a, to in sorted(sub_edges.get(top, {}).items()):
            for b, example in sorted(to.items()):
                if a in place and b in place and place[b] > place[a]:
                    faults.append(f"{example}: {top}/{a}/ includes {top}/{b}/, which stands above it in the order "
                                  f"of {top}/'s sub-folders ({', '.join(order)}; tools/layers.py)")
    return faults


def module_of(rel):
    """The module of a path: the path without its suffix (db/dbheap for db/dbheap.cpp and .h)."""
    return str(pathlib.PurePosixPath(rel).with_suffix(""))


def module_cycle_faults(module_edges, limits):
    """Faults for every include cycle of more modules than its folder's limit allows."""
    faults = []
    for folder, limit in sorted(limits.items()):
        for part in module_cycles(module_edges, folder):
            if len(part) <= limit:
                continue
            walk = cycle_through(part, module_edges)
            steps = "; ".join(f"{module_edges[a][b]}" for a, b in zip(walk, walk[1:])
                              if b in module_edges.get(a, {}))
            faults.append(f"{folder}/: {len(part)} modules include each other in a cycle, more than its "
                          f"limit of {limit}: {', '.join(part)}; one cycle through them: "
                          f"{' -> '.join(walk)} ({steps})")
    return faults


def unlimited_folder_faults(limits, folders):
    """Faults for every folder without a module cycle limit of its own."""
    return [f"{folder}/: no module cycle limit: give it its measured size (check_layers.py --modules {folder}) "
            f"in MODULE_CYCLE_LIMITS (tools/layers.py)" for folder in sorted(folders) if folder not in limits]


def module_cycles(module_edges, folder):
    """The strongly connected sets of modules below `folder`, largest first, counting only the
    includes between them."""
    prefix = folder.rstrip("/") + "/"
    inside = {a: {b: ex for b, ex in to.items() if b.startswith(prefix)}
              for a, to in module_edges.items() if a.startswith(prefix)}
    return sorted(cycles(inside), key=lambda part: (-len(part), part))


def check_includes(root, module_edges=None):
    faults = []
    sub_edges, holding = {}, {}
    module_edges = {} if module_edges is None else module_edges
    for top in sorted(RANKS):
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(root)
            if sub_folder(rel.as_posix()):
                holding.setdefault(top, set()).add(sub_folder(rel.as_posix()))
            try:
                text = path.read_text(encoding="utf-8", errors="replace")
            except OSError as e:
                faults.append(f"{rel}: cannot be read ({e})")
                continue
            # Comments out, line numbers kept.
            text = BLOCK_COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
            found = []
            for m in DIRECTIVE.finditer(text):
                no = text.count("\n", 0, m.start()) + 1
                if m.group(3) is not None:
                    if not m.group(3).startswith("//"):
                        faults.append(f"{rel}:{no}: an include through a macro ({m.group(3).strip()}) "
                                      "cannot be checked")
                    continue
                found.append((no, m.group(1), m.group(2)))
            for m in HAS_INCLUDE.finditer(text):
                found.append((text.count("\n", 0, m.start()) + 1, m.group(1), m.group(2)))
            for no, kind, name in found:
                if top not in PROGRAM_FOLDERS and FIRMWARE_FORBIDDEN.match(name):
                    faults.append(f"{rel}:{no}: firmware includes a window-system header ({name})")
                    continue
                to_path = include_path(root, path, kind, name)
                to = rel_folder(to_path) if to_path else None
                if not to:
                    continue
                a, b = sub_folder(rel.as_posix()), sub_folder(to_path)
                if to == top and a and b and a != b:
                    sub_edges.setdefault(top, {}).setdefault(a, {}).setdefault(
                        b, f"{rel}:{no} includes {to_path}")
                if to == top and module_of(rel.as_posix()) != module_of(to_path):
                    module_edges.setdefault(module_of(rel.as_posix()), {}).setdefault(
                        module_of(to_path), f"{rel}:{no} includes {to_path}")
                if to in OUTSIDE:
                    faults.append(f"{rel}:{no}: {top}/ includes {name}, a file of {to}/, which is no "
                                  "part of the program")
                elif folder_of(to) in RANKS and not may_reach(top, to):
                    faults.append(f"{rel}:{no}: {top}/ (rank {RANKS[top]}) includes {name} of "
                                  f"{folder_of(to)}/ (rank {RANKS[folder_of(to)]})")
    return (faults + check_sub_folders(sub_edges) + check_sub_folder_order(sub_edges, holding, SUB_FOLDER_ORDER) +
            module_cycle_faults(module_edges, MODULE_CYCLE_LIMITS) +
            unlimited_folder_faults(MODULE_CYCLE_LIMITS, RANKS))


# ---- links, from CMake's file API ----

def read_codemodel(build):
    """The targets of a configured build tree: {id: target json}, or None without a reply."""
    reply = build / ".cmake" / "api" / "v1" / "reply"
    indexes = sorted(reply.glob("index-*.json")) if reply.is_dir() else []
    if not indexes:
        return None
    index = json.loads(indexes[-1].read_text())
    entry = index.get("reply", {}).get("codemodel-v2")
    if not entry or "jsonFile" not in entry:
        return None
    model = json.loads((reply / entry["jsonFile"]).read_text())
    config = model["configurations"][0]
    return {t["id"]: json.loads((reply / t["jsonFile"]).read_text()) for t in config["targets"]}


def configure_scratch(root):
    """Configures the tree in a scratch directory and reads its targets (None on failure)."""
    cmake = os.environ.get("CMAKE") or shutil.which("cmake")
    if not cmake:
        return None, "cmake is not available"
    with tempfile.TemporaryDirectory(prefix="layers-") as d:
        build = pathlib.Path(d)
        query = build / ".cmake" / "api" / "v1" / "query"
        query.mkdir(parents=True)
        (query / "codemodel-v2").write_text("")
        args = [cmake, "-S", str(root), "-B", str(build)]
        if shutil.which("ninja"):
            args += ["-G", "Ninja"]
        r = subprocess.run(args, capture_output=True, text=True)
        if r.returncode != 0:
            return None, "the tree does not configure:\n" + (r.stderr or r.stdout)[-2000:]
        return read_codemodel(build), ""


LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY",
                 "INTERFACE_LIBRARY"}


def target_folder(target):
    return rel_folder(target["paths"]["source"] + "/x")


def check_links(root, build):
    targets = read_codemodel(build) if build else None
    if targets is None:
        build = None
        targets, why = configure_scratch(root)
        if targets is None:
            return [f"CMakeLists.txt: the links cannot be read ({why})"]
    faults = []
    for t in sorted(targets.values(), key=lambda t: t["name"]):
        top = target_folder(t)
        if folder_of(top) not in RANKS:
            continue
        for dep in t.get("dependencies", []):
            d = targets.get(dep["id"])
            if d is None:
                continue
            to = target_folder(d)
            if folder_of(to) in RANKS:
                if not may_reach(top, to):
                    faults.append(f"{t['name']} ({top}/, rank {RANKS[folder_of(top)]}) depends on "
                                  f"{d['name']} ({to}/, rank {RANKS[folder_of(to)]})")
            else:
                faults.append(f"{t['name']} ({top}/) depends on {d['name']}, defined "
                              f"{'in ' + to + '/' if to else 'in the top CMakeLists.txt'}, which is "
                              "no part of the program")
        if t["type"] not in LIBRARY_TYPES:
            continue   # build tools of a folder may compile a generator's source
        for s in t.get("sources", []):
            src = pathlib.PurePosixPath(s["path"])
            if src.is_absolute() or (build and (root / src).resolve().is_relative_to(build)):
                continue   # generated into the build tree
            owner = rel_folder(src.as_posix())
            if folder_of(owner) != folder_of(top):
                faults.append(f"{t['name']} ({top}/) compiles {src}, a source of "
                              f"{owner + '/' if owner else 'the top folder'}")
    faults += check_interface_links(root, {t["name"] for t in targets.values()
                                           if folder_of(target_folder(t)) in RANKS})
    return faults


CMAKE_COMMENT = re.compile(r"#[^\n]*")
TARGET_LINK = re.compile(r"target_link_libraries\s*\(\s*([^\s)]+)([^)]*)\)", re.S)


def cmake_files(root):
    yield root / "CMakeLists.txt"
    for top in sorted(root.iterdir()):
        if not top.is_dir() or top.name.startswith(".") or (top / "CMakeCache.txt").exists():
            continue
        for f in sorted(top.rglob("*")):
            if f.is_file() and (f.name == "CMakeLists.txt" or f.suffix == ".cmake"):
                yield f


def check_interface_links(root, ranked_targets):
    """An INTERFACE link hands a dependency to every user of a library without the library
    depending on it itself, which CMake's dependency graph does not show: none is allowed."""
    faults = []
    for cm in cmake_files(root):
        if not cm.is_file():
            continue
        text = CMAKE_COMMENT.sub("", cm.read_text(encoding="utf-8", errors="replace"))
        for m in TARGET_LINK.finditer(text):
            if m.group(1) in ranked_targets and "INTERFACE" in m.group(2).split():
                faults.append(f"{cm.relative_to(root)}: {m.group(1)} links INTERFACE libraries")
    return faults


# ---- symbols ----

STRONG = set("TDBRCGSAi")


def nm_table(files):
    """(file, member-or-None, symbol, type) for every global symbol of the files."""
    nm = os.environ.get("NM") or "nm"
    rows = []
    for i in range(0, len(files), 200):
        out = subprocess.run([nm, "-A", "-P", "-g"] + [str(f) for f in files[i:i + 200]],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            where, sep, rest = line.partition(": ")
            fields = rest.split()
            if not sep or len(fields) < 2:
                continue
            m = re.match(r"^(.*)\[(.*)\]$", where)
            rows.append((m.group(1), m.group(2), fields[0], fields[1]) if m else
                        (where, None, fields[0], fields[1]))
    return rows


def demangle(names):
    tool = shutil.which("c++filt")
    if not tool or not names:
        return {n: n for n in names}
    out = subprocess.run([tool], input="\n".join(names), capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out)) if len(out) == len(names) else {n: n for n in names}


def check_symbols(root, build):
    faults = []
    files = []
    for f in sorted(build.rglob("*")):
        rel = f.relative_to(build)
        if rel.parts[0] == "CMakeFiles" or not f.is_file():
            continue
        if f.suffix == ".o" or (f.suffix == ".a" and f.name.startswith("lib")):
            files.append(f)
    checked = {f for f in files if f.suffix == ".a" and folder_of(rel_folder(f.relative_to(build).as_posix())) in RANKS}
    for top in sorted(RANKS):
        if (root / top / "CMakeLists.txt").is_file() and not any(
                folder_of(rel_folder(f.relative_to(build).as_posix())) == top for f in checked):
            faults.append(f"{top}/: no library of this folder in {build}: build it first")
    owners = {}
    undefined = []
    for path, member, sym, kind in nm_table(files):
        folder = rel_folder(pathlib.Path(path).relative_to(build).as_posix())
        if kind in STRONG:
            owners.setdefault(sym, set()).add(folder)
        elif kind == "U" and pathlib.Path(path) in checked:
            undefined.append((path, member, sym, folder))
    bad = {}
    for path, member, sym, folder in undefined:
        where = owners.get(sym)
        if not where:
            continue   # defined outside the project
        if any(folder_of(o) in RANKS and may_reach(folder, o) for o in where):
            continue
        key = (pathlib.Path(path).relative_to(build).as_posix(), member, ", ".join(sorted(where)))
        bad.setdefault(key, set()).add(sym)
    names = demangle(sorted({s for syms in bad.values() for s in syms}))
    for (lib, member, where), syms in sorted(bad.items()):
        shown = "; ".join(names[s] for s in sorted(syms)[:4]) + (" ..." if len(syms) > 4 else "")
        ranks = ", ".join(f"{o}/ (rank {RANKS[folder_of(o)]})" if folder_of(o) in RANKS else f"{o or 'top'}/ (no part of the program)"
                          for o in where.split(", "))
        faults.append(f"{lib}({member}): uses {shown}, defined in {ranks}")
    return faults


def main(argv):
    args = argv[1:]
    build = symbols = modules = None
    rest = []
    while args:
        a = args.pop(0)
        if a in ("--build", "--symbols", "--modules") and args:
            if a == "--build":
                build = pathlib.Path(args.pop(0)).resolve()
            elif a == "--symbols":
                symbols = pathlib.Path(args.pop(0)).resolve()
            else:
                modules = args.pop(0)
        else:
            rest.append(a)
    root = pathlib.Path(rest[0] if rest else pathlib.Path(__file__).resolve().parent.parent).resolve()
    if modules:
        modules = modules.rstrip("/")
        module_edges = {}
        check_includes(root, module_edges)
        parts = module_cycles(module_edges, modules)
        for part in parts:
            print(f"{len(part)}: {' '.join(part)}")
        print(f"{modules}/: largest include cycle {len(parts[0]) if parts else 1} module(s)")
        return 0
    if symbols:
        faults = check_symbols(root, symbols)
        what = "symbol(s) reach"
    else:
        faults = check_includes(root)
        if (root / "CMakeLists.txt").is_file():
            faults += check_links(root, build)
        what = "include(s) or link(s) reach"
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} {what} a folder at or above their own, or outside the program")
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
