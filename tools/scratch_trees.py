"""Runs a check of the tree over small scratch trees, one per case, for the tests that show the
check finds its faults (tools/test_check_*.py)."""
import pathlib
import subprocess
import sys
import tempfile


def run_tree(check, files, *args):
    """Writes the files (path -> text) into a scratch tree and runs the check over it, with the
    arguments given after the tree: its exit code and its output (standard output, then standard
    error)."""
    with tempfile.TemporaryDirectory() as d:
        root = pathlib.Path(d)
        for name, body in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(body)
        r = subprocess.run([sys.executable, str(check), str(root), *args], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


def run_tree_cases(check, cases):
    """Each case is (label, files, exit code, text): the files (path -> text) are written into a
    scratch tree, the check runs over it, and its exit code and output must be the ones given (the
    output holding the text).  Prints each case that differs; the exit code for the test."""
    failures = 0
    for label, files, rc, text in cases:
        code, out = run_tree(check, files)
        if code != rc or text not in out:
            print(f"FAIL {label}: rc {code} (want {rc}, and {text!r}), output:\n{out}")
            failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0
