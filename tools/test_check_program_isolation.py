#!/usr/bin/env python3
"""The program-test check passes a tree whose program tests take their link folder from the shared
helper and reports a script that starts its programs without it, one that sets or drops the
folder itself, a Python script (also one whose harness module lacks it) and a C++ source that start
a program without it, and a helper that gives no folder."""
import json
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_program_isolation.py"

LIB = 'work=$(mktemp -d)\nexport QT_QPA_PLATFORM=offscreen QZ817_LINK_DIR="$work/link"\n'
GOOD_SH = '#!/usr/bin/env bash\nbin=$1\nsource "$(dirname "$0")/program_lib.sh"\nbounded "$bin" LOGOFF\n'
OWN_SH = '#!/usr/bin/env bash\nbin=$1\nwork=$(mktemp -d)\ntimeout 20 "$bin" LOGOFF\n'
GOOD_PY = 'env = dict(os.environ, QZ817_LINK_DIR=link)\n'
GOOD_CPP = 'env.push_back("QZ817_LINK_DIR=" + dir);\nposix_spawn(&pid, QZ817_BIN, 0, 0, argv, envp);\n'

# name, files of the tree, scripts run by program tests, wanted exit code, wanted text
CASES = [
    ("all isolated", {"a.sh": GOOD_SH, "b.py": GOOD_PY, "tests/link/p.cpp": GOOD_CPP},
     ["a.sh", "b.py"], 0, "all 2 program tests (2 scripts)"),
    ("a script of its own", {"a.sh": OWN_SH}, ["a.sh"], 1, "a.sh: starts its programs without sourcing"),
    ("sourced in a comment only", {"a.sh": "# source program_lib.sh\n" + OWN_SH}, ["a.sh"], 1,
     "a.sh: starts its programs without sourcing"),
    ("a folder of the script's own", {"a.sh": GOOD_SH + 'export QZ817_LINK_DIR=/tmp/x\n'}, ["a.sh"], 1,
     "a.sh:5: sets or drops QZ817_LINK_DIR"),
    ("the folder dropped", {"a.sh": GOOD_SH + 'env -u QZ817_LINK_DIR "$bin"\n'}, ["a.sh"], 1,
     "a.sh:5: sets or drops QZ817_LINK_DIR"),
    ("the folder unset", {"a.sh": GOOD_SH + 'unset QZ817_MSGBOX QZ817_LINK_DIR\n'}, ["a.sh"], 1,
     "a.sh:5: sets or drops QZ817_LINK_DIR"),
    ("a Python script without it", {"b.py": "env = dict(os.environ)\n"}, ["b.py"], 1,
     "b.py: starts its program without QZ817_LINK_DIR"),
    ("a Python script whose harness gives it", {"t/b.py": "from harness import run\n", "t/harness.py": GOOD_PY},
     ["t/b.py"], 0, "all 1 program tests (1 scripts)"),
    ("a Python script whose harness lacks it",
     {"t/b.py": "from harness import run\n", "t/harness.py": "env = dict(os.environ)\n"}, ["t/b.py"], 1,
     "t/b.py: starts its program without QZ817_LINK_DIR"),
    ("a C++ spawn without it", {"tests/link/p.cpp": 'posix_spawn(&pid, RELAY_BIN, 0, 0, argv, environ);\n'}, [], 1,
     "tests/link/p.cpp: starts the program or relay without QZ817_LINK_DIR"),
    ("a helper without the folder", {"tests/win/program_lib.sh": "work=$(mktemp -d)\n", "a.sh": GOOD_SH},
     ["a.sh"], 1, "program_lib.sh: exports no QZ817_LINK_DIR"),
    ("the folder outside the scratch folder", {"tests/win/program_lib.sh": 'export QZ817_LINK_DIR=/tmp/link\n'},
     [], 1, "program_lib.sh: exports no QZ817_LINK_DIR"),
]


def listing(root, scripts):
    tests = [{"name": f"t{i}", "command": ["/bin/sh", str(root / s)],
              "properties": [{"name": "LABELS", "value": ["program"]}]} for i, s in enumerate(scripts)]
    # A test of another tier is not looked at.
    tests.append({"name": "lint", "command": [str(root / "lint.sh")],
                  "properties": [{"name": "LABELS", "value": ["lint"]}]})
    return {"kind": "ctestInfo", "tests": tests}


def main():
    failures = 0
    for label, files, scripts, rc, text in CASES:
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d).resolve()
            tree = {"tests/win/program_lib.sh": LIB, "lint.sh": OWN_SH}
            tree.update(files)
            for name, content in tree.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(content)
            (root / "tests").mkdir(exist_ok=True)
            json_path = root / "tests.json"
            json_path.write_text(json.dumps(listing(root, scripts)))
            r = subprocess.run([sys.executable, str(CHECK), str(root), "--json", str(json_path)],
                               capture_output=True, text=True)
            out = r.stdout + r.stderr
            if r.returncode != rc or text not in out:
                print(f"FAIL {label}: rc {r.returncode} (want {rc}, and {text!r}), output:\n{out}")
                failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
