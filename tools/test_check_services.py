#!/usr/bin/env python3
"""The services check reports every seam a firmware folder declares that the program does not
install: a services-record member left out or given null (positional or designated), a hook
assigned only null or only by a test, a setter called only with null, a hook assigned only by a
module that has its own variable of that name; a seam on its list of uninstalled seams that is
installed or gone; and a seam installed by a reset (directly or through a call) instead of a row
of the install table, unless the reset is the declaring module's own putting back its default.
A tree that installs everything passes, and the check says where each seam is installed."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_services.py"

HEADER = """#pragma once
struct DB_THING_SERVICES {
    void (*show)(const char* text);
    int (*count)();
};
extern DB_THING_SERVICES db_thing_services;
using DB_SINK = void (*)(int value);
extern DB_SINK db_sink;
extern void (*db_wake)();
void Db_set_exit(int (*exit_program)());
"""
DEFINITIONS = """#include "db/thing.h"
DB_THING_SERVICES db_thing_services;
DB_SINK db_sink = nullptr;
void (*db_wake)() = nullptr;
void Db_set_exit(int (*)()) {}
"""
INSTALL_ALL = """#include "db/thing.h"
void Show(const char*) {}
int Count() { return 1; }
void Sink(int) {}
int Exit() { return 0; }
void Install()
{
    db_thing_services = DB_THING_SERVICES{Show, [] { return 2; }};
    db_sink = Sink;
    db_wake = [] {};
    Db_set_exit(Exit);
}
"""


ROW = 'const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "win/start", Install};\n'
RESET = 'const RESET_REGISTRATION reset_entry{{RESET_RANK_PROGRAM, "win/start", {fn}}};\n'
OWN_DEFAULT = """void Sink_default(int) {}
void Thing_reset() { db_sink = Sink_default; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/thing", Thing_reset};
"""


def tree(program=INSTALL_ALL, extra=None):
    files = {"db/thing.h": HEADER, "db/thing.cpp": DEFINITIONS, "win/start.cpp": program}
    files.update(extra or {})
    return files


CASES = [
    ("clean", tree(), [], 0, "all 5 declared seams"),
    ("designated members", tree(INSTALL_ALL.replace(
        "db_thing_services = DB_THING_SERVICES{Show, [] { return 2; }};",
        "db_thing_services.show = Show;\n    db_thing_services.count = Count;")), [], 0, "all 5"),
    ("record member null", tree(INSTALL_ALL.replace("{Show, [] { return 2; }}", "{Show, nullptr}")), [], 1,
     "db/thing.h: services record entry DB_THING_SERVICES.count is declared but the program never installs it"),
    ("record member left out", tree(INSTALL_ALL.replace("{Show, [] { return 2; }}", "{Show}")), [], 1,
     "DB_THING_SERVICES.count is declared"),
    ("designated member null", tree(INSTALL_ALL.replace(
        "db_thing_services = DB_THING_SERVICES{Show, [] { return 2; }};",
        "db_thing_services.show = Show;\n    db_thing_services.count = nullptr;")), [], 1,
     "DB_THING_SERVICES.count is declared"),
    ("record never installed: its own definition installs nothing",
     tree(INSTALL_ALL.replace("db_thing_services = DB_THING_SERVICES{Show, [] { return 2; }};", "")), [], 1,
     "DB_THING_SERVICES.show is declared"),
    ("hook only null", tree(INSTALL_ALL.replace("db_sink = Sink;", "db_sink = nullptr;")), [], 1,
     "db/thing.h: hook db_sink is declared but the program never installs it"),
    ("hook only in a test", tree(INSTALL_ALL.replace("db_wake = [] {};", ""),
                                 {"tests/db/test_thing.cpp": '#include "db/thing.h"\nvoid T() { db_wake = [] {}; }\n'}),
     [], 1, "hook db_wake is declared"),
    ("hook of the same name elsewhere", tree(INSTALL_ALL.replace("db_wake = [] {};", ""),
                                             {"control/other.cpp": "namespace { void (*db_wake)() = nullptr; }\n"
                                                                   "void Set() { db_wake = [] {}; }\n"}),
     [], 1, "hook db_wake is declared"),
    ("setter only null", tree(INSTALL_ALL.replace("Db_set_exit(Exit);", "Db_set_exit(nullptr);")), [], 1,
     "db/thing.h: setter Db_set_exit is declared but the program never installs it"),
    ("listed and left out", tree(INSTALL_ALL.replace("Db_set_exit(Exit);", "")), ["Db_set_exit"], 0, "all 5"),
    ("listed but installed", tree(), ["db_sink"], 1, "db_sink is installed by the program: take it off the list"),
    ("listed but gone", tree(), ["db_gone"], 1, "db_gone is listed as left uninstalled but no longer declared"),
    ("where, through a row", tree(INSTALL_ALL + ROW), [], 0, "db_sink: win/start.cpp:9 (install row win/start)"),
    ("a record's own definition installs nothing", tree(INSTALL_ALL.replace("{Show, [] { return 2; }}", "{}")), [],
     1, "DB_THING_SERVICES.show is declared"),
    ("installed by a reset", tree(INSTALL_ALL + RESET.format(fn="Install")), [], 1,
     "win/start.cpp:9: db_sink is installed by the reset win/start (Install)"),
    ("installed through a call from a reset",
     tree(INSTALL_ALL + "void Start_reset() { Install(); }\n" + RESET.format(fn="Start_reset")), [], 1,
     "db_wake is installed by the reset win/start (Install)"),
    ("a module's own default in its own reset", tree(extra={"db/thing.cpp": DEFINITIONS + OWN_DEFAULT}), [], 0,
     "all 5"),
]


def main():
    failures = 0
    for label, files, listed, rc, text in CASES:
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            for name, body in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(body)
            r = subprocess.run([sys.executable, str(CHECK), str(root), "--list"] + listed,
                               capture_output=True, text=True)
            out = r.stdout + r.stderr
            if r.returncode != rc or text not in out:
                print(f"FAIL {label}: rc {r.returncode} (want {rc}, and {text!r}), output:\n{out}")
                failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
