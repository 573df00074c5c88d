#!/usr/bin/env python3
"""The install-row check passes a program that defines every row's install function (in a
namespace or not, with C or C++ linkage) and reports a row whose function the program lacks."""
import os
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_install_rows.py"

SOURCES = {
    "alarm/alarmlog.cpp": 'const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "alarm/alarmlog", '
                          'Alarm_chg_services_install};\n',
    "system/smon.cpp": 'const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "system/smon:SMON", '
                       'Smon_task_install};\n',
    "screens/install.cpp": 'const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/install",\n'
                           '                                         Screen_members_install};\n',
}
ALL = ["0000000000001000 T Alarm_chg_services_install()",
       "0000000000002000 t (anonymous namespace)::Smon_task_install()",
       "0000000000003000 T Screen_members_install",
       "0000000000004000 U Something_else()"]

CASES = [
    ("every row linked", ALL, 0, "all 3 rows of the install table are linked into prog"),
    ("a row left out", [line for line in ALL if "Screen_members" not in line], 1,
     "screens/install.cpp: the row screens/install (Screen_members_install) is not linked into prog"),
    ("only referenced, not defined", ALL[:2] + ["                 U Screen_members_install"], 1,
     "1 of 3 rows missing from prog"),
]


def main():
    failures = 0
    for label, symbols, rc, text in CASES:
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d) / "src"
            for name, body in SOURCES.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(body)
            listing = pathlib.Path(d) / "symbols.txt"
            listing.write_text("\n".join(symbols) + "\n")
            nm = pathlib.Path(d) / "nm"
            nm.write_text(f"#!/bin/sh\ncat {listing}\n")
            nm.chmod(0o755)
            r = subprocess.run([sys.executable, str(CHECK), str(root), str(pathlib.Path(d) / "prog")],
                               capture_output=True, text=True, env=dict(os.environ, NM=str(nm)))
            out = r.stdout + r.stderr
            if r.returncode != rc or text not in out:
                print(f"FAIL {label}: rc {r.returncode} (want {rc}, and {text!r}), output:\n{out}")
                failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
