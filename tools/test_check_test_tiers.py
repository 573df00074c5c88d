#!/usr/bin/env python3
"""The tier check passes a list where every test has one tier and reports a test without a tier,
a test in two tiers and a test whose only label is no tier."""
import json
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).resolve().parent / "check_test_tiers.py"


def test(name, *labels):
    props = [{"name": "LABELS", "value": list(labels)}] if labels else []
    return {"name": name, "properties": props}


CASES = [
    ("one tier each", [test("a", "quick"), test("b", "program"), test("c", "lint")], 0, "all 3 tests"),
    ("no label", [test("a", "quick"), test("b")], 1, "b: no tier"),
    ("two tiers", [test("a", "quick", "lint")], 1, "a: the tiers quick, lint"),
    ("other label only", [test("a", "slow")], 1, "a: no tier"),
    ("other label beside a tier", [test("a", "slow", "quick")], 0, "all 1 tests"),
]


def main():
    failures = 0
    for label, tests, rc, text in CASES:
        with tempfile.TemporaryDirectory() as d:
            path = pathlib.Path(d) / "tests.json"
            path.write_text(json.dumps({"kind": "ctestInfo", "tests": tests}))
            r = subprocess.run([sys.executable, str(CHECK), "--json", str(path)], capture_output=True, text=True)
            out = r.stdout + r.stderr
            if r.returncode != rc or text not in out:
                print(f"FAIL {label}: rc {r.returncode} (want {rc}, and {text!r}), output:\n{out}")
                failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
