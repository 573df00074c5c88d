#!/usr/bin/env python3
"""The layering check finds upward includes, upward and INTERFACE links, and toolkit headers in
firmware, and passes a tree that has none."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_layers.py"


def run(files):
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        r = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return r.returncode, r.stdout


def main():
    failures = 0
    cases = [
        ({"db/a.cpp": '#include "kernel/k.h"\n#include "db_gen/pv.h"\n',
          "win/b.cpp": '#include <QWidget>\n#include "control/c.h"\n',
          "db/CMakeLists.txt": "target_link_libraries(db PUBLIC kernel host)\n"}, 0, ""),
        ({"kernel/a.cpp": '#include "db/dbget.h"\n'}, 1, "kernel/a.cpp:1"),
        ({"nodes/a.cpp": '#include "link/x.h"\n'}, 1, "includes link/"),
        ({"control/a.h": '#include <QString>\n'}, 1, "window-system header"),
        ({"db/CMakeLists.txt": "target_link_libraries(db INTERFACE link)\n"}, 1, "INTERFACE"),
        ({"kernel/CMakeLists.txt": "target_link_libraries(kernel PUBLIC host db)\n"}, 1, "links db"),
    ]
    for files, rc, text in cases:
        got_rc, out = run(files)
        if got_rc != rc or text not in out:
            print(f"FAIL {list(files)}: rc {got_rc} (want {rc}), output:\n{out}")
            failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
