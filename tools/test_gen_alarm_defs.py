#!/usr/bin/env python3
"""The alarm definition generator refuses faulty rows and passes the committed data."""
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
GEN = ROOT / "tools" / "gen_alarm_defs.py"
DATA = ROOT / "alarm" / "alarm_defs.txt"


def run(text):
    with tempfile.TemporaryDirectory() as d:
        data = pathlib.Path(d) / "rows.txt"
        data.write_text(text)
        r = subprocess.run([sys.executable, str(GEN), "--data", str(data), "--params",
                            str(ROOT / "db" / "params"), "--out", d], capture_output=True, text=True)
        return r.returncode, r.stderr


def main():
    good = DATA.read_text()
    lines = good.splitlines()
    row0 = next(i for i, l in enumerate(lines) if l.startswith("0 "))
    row20 = next(i for i, l in enumerate(lines) if l.startswith("20 "))

    def with_line(i, new):
        changed = list(lines)
        changed[i] = new
        return "\n".join(changed) + "\n"

    cases = [
        (good, 0, ""),
        ("\n".join(l for i, l in enumerate(lines) if i != row20) + "\n", 1, "row 21 where row 20"),
        (with_line(row20, lines[row20].replace("almr_hi_suction_psi", "almr_no_such_thing")), 1,
         "is no parameter"),
        (with_line(row20, lines[row20].replace(" SG ", " XX ")), 1, "is no dimension kind"),
        (with_line(row20, lines[row20].replace(" 17 ", " 29 ", 1)), 1, "class 29 outside"),
        (with_line(row0, "0   reserved extra"), 1, "fields"),
        (with_line(row20, lines[row20].replace("almr_hi_suction_psi", "almr_defrost_delay")), 1,
         "not a 16-bit word"),
        ("\n".join(lines[:row0 + 5]) + "\n", 1, "5 rows"),
    ]
    failures = 0
    for text, rc, message in cases:
        got_rc, err = run(text)
        if got_rc != rc or message not in err:
            print(f"FAIL: want rc {rc} and '{message}', got rc {got_rc}: {err}")
            failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
