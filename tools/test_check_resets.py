#!/usr/bin/env python3
"""The reset check reports a module whose globals have no registered reset, and passes modules
that register one, that hold only constants or their rows of the install table, that are listed
as outside the table, or whose source is gone.

usage: test_check_resets.py [C++ compiler]
"""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_resets.py"
REGISTERING = """
void Reset_register(int, const char*, void (*)());
int counter = 0;
namespace { void Reset() { counter = 0; }
struct R { R() { Reset_register(2, "kernel/b", Reset); } } const reset_entry; }
"""
# A module whose only global is its row of the install table: no reset needed.
INSTALLING = """
void Install_register(int, const char*, void (*)());
namespace { void Install() {}
struct I { I() { Install_register(1, "kernel/e", Install); } } const install_entry, task_entry; }
"""
SOURCES = {
    "kernel/a.cpp": "int forgotten = 1;\nint Read() { return forgotten; }\n",
    "kernel/b.cpp": REGISTERING,
    "kernel/c.cpp": "extern const char* const NAMES[2];\nconst char* const NAMES[2] = {\"x\", \"y\"};\n",
    "host/host_spawn.cpp": "int children[4];\n",
    "kernel/gone.cpp": "int stale = 3;\n",
    "kernel/d.cpp": "inline int shared_by_header = 0;\nint Use() { return ++shared_by_header; }\n",
    "kernel/e.cpp": INSTALLING,
}


def build(compiler, root, build_dir, names, opt):
    for name in names:
        src = root / name
        src.parent.mkdir(parents=True, exist_ok=True)
        src.write_text(SOURCES[name])
        folder, file = name.split("/", 1)
        obj = build_dir / folder / "CMakeFiles" / f"{folder}.dir" / (file + ".o")
        obj.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([compiler, opt, "-c", str(src), "-o", str(obj)], check=True)


def run(root, build_dir):
    r = subprocess.run([sys.executable, str(CHECK), str(root), str(build_dir)],
                       capture_output=True, text=True)
    return r.returncode, r.stdout


def main():
    compiler = sys.argv[1] if len(sys.argv) > 1 else "c++"
    failures = 0
    for opt in ("-O0", "-O2"):
        with tempfile.TemporaryDirectory() as d:
            root, build_dir = pathlib.Path(d) / "src", pathlib.Path(d) / "build"
            build(compiler, root, build_dir, list(SOURCES), opt)
            (root / "kernel/gone.cpp").unlink()
            rc, out = run(root, build_dir)
            if rc != 1 or "kernel/a.cpp: globals without a registered reset: forgotten" not in out \
                    or out.count("without a registered reset") != 1:
                print(f"FAIL {opt} with a forgotten reset: rc {rc}, output:\n{out}")
                failures += 1
            (root / "kernel/a.cpp").unlink()
            rc, out = run(root, build_dir)
            if rc != 0:
                print(f"FAIL {opt} without faults: rc {rc}, output:\n{out}")
                failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
