#!/usr/bin/env python3
"""The layering check fails on every way a folder can reach one at or above its rank: each
include form, links written anywhere and in any CMake form, another folder's sources compiled
into a library, includes of tests/ and tools/, toolkit headers in firmware, and calls that no
include shows (a hand-written declaration or `extern`), which only the symbols of the built
libraries reveal; on sub-folders of one folder that include each other in a cycle; on a
sub-folder of web/ or screens/ that includes one standing above it in the features' order, or that
has no place in it; on more modules of a folder in one include cycle than its limit, and on a
folder without a limit.  A tree without any of these passes.

usage: test_check_layers.py [C++ compiler]
"""
import os
import pathlib
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

CHECK = pathlib.Path(__file__).resolve().parent / "check_layers.py"
sys.path.insert(0, str(CHECK.parent))
import check_layers  # noqa: E402
from layers import FEATURE_ORDER, MODULE_CYCLE_LIMITS, RANKS, SUB_FOLDER_ORDER  # noqa: E402


def write(root, files):
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)


def run(args):
    r = subprocess.run([sys.executable, str(CHECK)] + [str(a) for a in args], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


# ---- includes (a tree without CMake files: the include check alone) ----

HEADERS = {"host/h.h": "", "kernel/k.h": "", "db/d.h": "", "control/c.h": "", "link/x.h": "",
           "tests/support/fixture.h": "", "tools/relay.h": ""}

INCLUDE_CASES = [
    ("clean", {"db/a.cpp": '#include "kernel/k.h"\n#include "db_gen/pv.h"\n#include <cstdio>\n'
                           '#include "d.h"\n#include <host/h.h>\n// #include "control/c.h"\n'
                           '/* #include "control/c.h" */\n',
               "win/b.cpp": '#include <QWidget>\n#include "control/c.h"\n'}, 0, "layering holds"),
    ("quoted", {"kernel/a.cpp": '#include "db/d.h"\n'}, 1, "kernel/a.cpp:1: kernel/ (rank 2) includes db/d.h"),
    ("same rank", {"nodes/a.cpp": '#include "link/x.h"\n'}, 1, "includes link/x.h of link/"),
    ("relative", {"db/a.cpp": '#include "../control/c.h"\n'}, 1, "includes ../control/c.h of control/"),
    ("relative, deeper", {"db/sub/a.cpp": '#include "../../control/c.h"\n'}, 1, "of control/"),
    ("angle brackets", {"db/a.cpp": "#  include <control/c.h>\n"}, 1, "includes control/c.h of control/"),
    ("has_include", {"db/a.cpp": "#if __has_include(<control/c.h>)\n#endif\n"}, 1, "of control/"),
    ("generated header", {"kernel/a.cpp": '#include "db_gen/pv.h"\n'}, 1, "includes db_gen/pv.h of db/"),
    ("macro", {"db/a.cpp": "#define H <control/c.h>\n#include H\n"}, 1, "through a macro"),
    ("tests", {"db/a.cpp": '#include "tests/support/fixture.h"\n'}, 1, "a file of tests/"),
    ("tools", {"win/a.cpp": '#include "../tools/relay.h"\n'}, 1, "a file of tools/"),
    ("toolkit", {"control/a.h": "#include <QString>\n"}, 1, "window-system header"),
    ("sub-folders one way", {"kernel/x/a.h": '#include "kernel/y/b.h"\n#include "kernel/d.h"\n',
                             "kernel/y/b.h": "", "kernel/d.h": '#include "kernel/x/a.h"\n'}, 0,
     "layering holds"),
    ("sub-folder cycle", {"db/x/a.h": '#include "db/y/b.h"\n', "db/y/b.h": '#include "db/x/a.h"\n'}, 1,
     "db/: its sub-folders include each other in a cycle x -> y -> x (db/x/a.h:1 includes db/y/b.h; "
     "db/y/b.h:1 includes db/x/a.h)"),
    ("sub-folder cycle, three steps and relative", {"db/x/a.h": '#include "../y/b.h"\n',
                                                    "db/y/b.h": '#include <db/z/c.h>\n',
                                                    "db/z/c.cpp": '#include "db/x/a.h"\n'}, 1,
     "cycle x -> y -> z -> x"),
]


def module_ring(count):
    """`count` modules of db/ in one include cycle, each a source and its header: the headers of
    even modules include the next header, the sources of odd ones do (both count), and every
    source includes its own header (which is no step between modules)."""
    files = {}
    for k in range(count):
        nxt = f'#include "db/m{(k + 1) % count}.h"\n'
        files[f"db/m{k}.h"] = nxt if k % 2 == 0 else ""
        files[f"db/m{k}.cpp"] = f'#include "db/m{k}.h"\n' + (nxt if k % 2 else "")
    return files


DB_LIMIT = MODULE_CYCLE_LIMITS["db"]
INCLUDE_CASES += [
    ("module cycle at the limit", module_ring(DB_LIMIT), 0, "layering holds"),
    ("module cycle above the limit", module_ring(DB_LIMIT + 1), 1,
     f"db/: {DB_LIMIT + 1} modules include each other in a cycle, more than its limit of {DB_LIMIT}: "
     "db/m0, db/m1"),
    ("module cycle above the limit, one step shown", module_ring(DB_LIMIT + 1), 1,
     f"(db/m0.h:1 includes db/m1.h; db/m1.cpp:2 includes db/m{2 % (DB_LIMIT + 1)}.h"),
]

# The features' order, from the real table: a low and a high feature, and each folder's shared
# sub-folder that stands below every feature.
LOW, HIGH = FEATURE_ORDER[0], FEATURE_ORDER[-1]
WEB_BASE, SCREENS_BASE = SUB_FOLDER_ORDER["web"][0], SUB_FOLDER_ORDER["screens"][0]
INCLUDE_CASES += [
    ("sub-folders down the order", {f"web/{HIGH}/a.cpp": f'#include "web/{LOW}/b.h"\n#include "web/{WEB_BASE}/c.h"\n',
                                    f"web/{LOW}/b.h": f'#include "web/{WEB_BASE}/c.h"\n',
                                    f"web/{WEB_BASE}/c.h": "",
                                    f"screens/{HIGH}/a.cpp": f'#include "screens/{LOW}/b.h"\n',
                                    f"screens/{LOW}/b.h": f'#include "../{SCREENS_BASE}/c.h"\n',
                                    f"screens/{SCREENS_BASE}/c.h": ""}, 0, "layering holds"),
    ("sub-folder up the order", {f"web/{LOW}/a.cpp": f'#include "web/{HIGH}/b.h"\n', f"web/{HIGH}/b.h": ""}, 1,
     f"web/{LOW}/a.cpp:1 includes web/{HIGH}/b.h: web/{LOW}/ includes web/{HIGH}/, which stands above it"),
    ("shared sub-folder up the order, relative",
     {f"screens/{SCREENS_BASE}/a.h": f'#include "../{LOW}/b.h"\n', f"screens/{LOW}/b.h": ""}, 1,
     f"screens/{SCREENS_BASE}/ includes screens/{LOW}/, which stands above it"),
    ("sub-folder without a place", {"screens/unplaced/a.cpp": "", "web/unplaced/b.h": ""}, 1,
     "screens/unplaced/: a sub-folder without a place in the order of screens/'s sub-folders"),
    ("sub-folder without sources needs no place", {"web/unplaced/page.js": ""}, 0, "layering holds"),
]


def module_limit_cases():
    """A limit on a sub-folder counts only the includes between its own modules."""
    edges = {
        "control/refr/a": {"control/refr/b": "a includes b", "control/common/x": "a includes x"},
        "control/refr/b": {"control/refr/c": "b includes c"},
        "control/refr/c": {"control/refr/a": "c includes a"},
        "control/common/x": {"control/refr/b": "x includes b", "control/common/y": "x includes y"},
        "control/common/y": {"control/common/x": "y includes x"},
    }
    failures = []
    got = check_layers.module_cycle_faults(edges, {"control/refr": 2, "control/common": 2})
    if len(got) != 1 or not got[0].startswith("control/refr/: 3 modules include each other in a cycle, "
                                              "more than its limit of 2: control/refr/a, control/refr/b, "
                                              "control/refr/c;"):
        failures.append(f"FAIL module limits of sub-folders: {got}")
    if check_layers.module_cycle_faults(edges, {"control/refr": 3}):
        failures.append("FAIL module limits of sub-folders: a cycle at the limit is a fault")
    # Every folder has a limit of its own: a sub-folder's limit stands for no folder.
    got = check_layers.unlimited_folder_faults({"db": 1, "control/refr": 6}, ("db", "control"))
    if len(got) != 1 or not got[0].startswith("control/: no module cycle limit"):
        failures.append(f"FAIL a folder without a module cycle limit: {got}")
    got = check_layers.unlimited_folder_faults(MODULE_CYCLE_LIMITS, RANKS)
    if got:
        failures.append(f"FAIL every ranked folder has a module cycle limit: {got}")
    return failures

# ---- links (a small CMake project, configured in a scratch directory) ----

PROJECT = {
    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\nproject(fake LANGUAGES CXX)\n"
                      "add_subdirectory(host)\nadd_subdirectory(kernel)\nadd_subdirectory(db)\n"
                      "add_subdirectory(control)\nadd_subdirectory(tools)\n",
    "host/CMakeLists.txt": "add_library(host STATIC h.cpp)\n",
    "kernel/CMakeLists.txt": "add_library(kernel STATIC k.cpp)\ntarget_link_libraries(kernel PUBLIC host)\n",
    "db/CMakeLists.txt": "add_library(db STATIC d.cpp)\ntarget_link_libraries(db PUBLIC kernel host)\n",
    "control/CMakeLists.txt": "add_library(control STATIC c.cpp)\ntarget_link_libraries(control PUBLIC db)\n",
    "tools/CMakeLists.txt": "add_library(relay STATIC r.cpp)\n",
    "host/h.cpp": "", "kernel/k.cpp": "", "db/d.cpp": "", "control/c.cpp": "", "tools/r.cpp": "",
}


def with_lines(name, extra):
    return {name: PROJECT[name] + extra}


LINK_CASES = [
    ("clean", {}, 0, "layering holds"),
    ("folder link", with_lines("kernel/CMakeLists.txt", "target_link_libraries(kernel PRIVATE db)\n"),
     1, "kernel (kernel/, rank 2) depends on db (db/, rank 3)"),
    ("top CMakeLists", with_lines("CMakeLists.txt", "target_link_libraries(kernel PUBLIC control)\n"),
     1, "kernel (kernel/, rank 2) depends on"),
    ("variable", with_lines("kernel/CMakeLists.txt", "set(UP d)\ntarget_link_libraries(kernel PUBLIC ${UP}b)\n"),
     1, "kernel (kernel/, rank 2) depends on db"),
    ("generator expression", with_lines("db/CMakeLists.txt",
                                        "target_link_libraries(db PRIVATE $<$<BOOL:1>:control>)\n"),
     1, "db (db/, rank 3) depends on control"),
    ("dependency", with_lines("db/CMakeLists.txt", "add_dependencies(db control)\n"),
     1, "db (db/, rank 3) depends on control"),
    ("another folder's sources", with_lines("db/CMakeLists.txt",
                                            "target_sources(db PRIVATE ${CMAKE_SOURCE_DIR}/control/c.cpp)\n"),
     1, "db (db/) compiles control/c.cpp, a source of control/"),
    ("tools library", with_lines("db/CMakeLists.txt", "target_link_libraries(db PRIVATE relay)\n"),
     1, "db (db/) depends on relay, defined in tools/"),
    ("interface", with_lines("db/CMakeLists.txt", "target_link_libraries(db INTERFACE host)\n"),
     1, "db links INTERFACE"),
]

# ---- symbols (libraries compiled into a fake build tree) ----

LIBRARIES = {
    "host": {"h.cpp": "int Host_tick() { return 1; }\n"},
    "kernel": {"k.cpp": "int Host_tick();\nint Kernel_run() { return Host_tick(); }\n"},
    "db": {"d.cpp": "int Kernel_run();\nint db_flag = 0;\nint Db_open() { return Kernel_run() + db_flag; }\n"},
}

SYMBOL_CASES = [
    ("clean", {}, {}, 0, "layering holds"),
    ("declaration by hand", {"kernel": {"up.cpp": "int Db_open();\nint Kernel_up() { return Db_open(); }\n"}},
     {}, 1, "kernel/libkernel.a(up.cpp.o): uses Db_open(), defined in db/ (rank 3)"),
    ("extern", {"host": {"up.cpp": "extern int db_flag;\nint Host_up() { return db_flag; }\n"}},
     {}, 1, "host/libhost.a(up.cpp.o): uses db_flag, defined in db/ (rank 3)"),
    ("test double", {"db": {"t.cpp": "int Test_double();\nint Db_t() { return Test_double(); }\n"}},
     {"tests/db/double.cpp": "int Test_double() { return 2; }\n"}, 1,
     "uses Test_double(), defined in tests/ (no part of the program)"),
    ("not built", {"kernel": None}, {}, 1, "kernel/: no library of this folder"),
]


def source_case(files):
    """The check of a source tree (includes; links when it has a CMakeLists.txt)."""
    with tempfile.TemporaryDirectory() as d:
        write(pathlib.Path(d), files)
        return run([d])


def compile_to(compiler, src, obj, text):
    src.parent.mkdir(parents=True, exist_ok=True)
    src.write_text(text)
    obj.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run([compiler, "-c", str(src), "-o", str(obj)], check=True)


def symbol_case(compiler, extra, objects):
    with tempfile.TemporaryDirectory() as d:
        root, build = pathlib.Path(d) / "src", pathlib.Path(d) / "build"
        for folder in LIBRARIES:
            write(root, {f"{folder}/CMakeLists.txt": ""})
        for folder, files in LIBRARIES.items():
            if folder in extra and extra[folder] is None:
                continue
            files = dict(files, **extra.get(folder, {}))
            objs = []
            for name, text in files.items():
                obj = build / folder / "CMakeFiles" / f"{folder}.dir" / (name + ".o")
                compile_to(compiler, root / folder / name, obj, text)
                objs.append(str(obj))
            subprocess.run(["ar", "qc", str(build / folder / f"lib{folder}.a")] + objs, check=True)
        for name, text in objects.items():
            compile_to(compiler, root / name, build / (name + ".o"), text)
        return run([root, "--symbols", build])


def main():
    compiler = sys.argv[1] if len(sys.argv) > 1 else "c++"
    jobs = []
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for kind, base, cases in (("include", HEADERS, INCLUDE_CASES), ("link", PROJECT, LINK_CASES)):
            for label, files, rc, text in cases:
                jobs.append((f"{kind}: {label}", rc, text, pool.submit(source_case, dict(base, **files))))
        for label, extra, objects, rc, text in SYMBOL_CASES:
            jobs.append((f"symbol: {label}", rc, text, pool.submit(symbol_case, compiler, extra, objects)))
        failures = 0
        for line in module_limit_cases():
            print(line)
            failures += 1
        for label, rc, text, job in jobs:
            got_rc, out = job.result()
            if got_rc != rc or text not in out:
                print(f"FAIL {label}: rc {got_rc} (want {rc}, and {text!r} in the output), output:\n{out}")
                failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
