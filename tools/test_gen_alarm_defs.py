#!/usr/bin/env python3
"""The alarm definition generator refuses faulty rows and passes the committed data; the header of
the code names holds each named row's number."""
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
GEN = ROOT / "tools" / "gen_alarm_defs.py"
DATA = ROOT / "alarm" / "alarm_defs.txt"


def run(text, codes=None):
    with tempfile.TemporaryDirectory() as d:
        data = pathlib.Path(d) / "rows.txt"
        data.write_text(text)
        header = pathlib.Path(d) / "db_gen" / "alarm_def_codes.h"
        r = subprocess.run([sys.executable, str(GEN), "--data", str(data), "--params",
                            str(ROOT / "db" / "params"), "--out", d, "--codes", str(header)],
                           capture_output=True, text=True)
        if codes is not None and header.is_file():
            codes.append(header.read_text())
        return r.returncode, r.stderr


def main():
    good = DATA.read_text()
    lines = good.splitlines()
    row0 = next(i for i, l in enumerate(lines) if l.startswith("0 "))
    row20 = next(i for i, l in enumerate(lines) if l.startswith("20 "))
    row21 = next(i for i, l in enumerate(lines) if l.startswith("21 "))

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
        (with_line(row20, lines[row20].replace(" PRESSURE ", " PRESURE ", 1)), 1,
         'class "PRESURE" is no member of ALARM_CLASS'),
        (with_line(row20, lines[row20].replace(" PRESSURE ", " 17 ", 1)), 1,
         'class "17" is no member of ALARM_CLASS'),
        (with_line(row20, lines[row20].replace(" SI ", " XY ", 1)), 1,
         'point kind "XY" is no member of BDPT_KIND'),
        (with_line(row20, lines[row20].replace(" SI ", " LAST ", 1)), 1,
         'point kind "LAST" is no member of BDPT_KIND'),
        (with_line(row21, lines[row21].replace("ALARM_DEF_LO_SUCTION_PSI", "ALARM_DEF_HI_SUCTION_PSI")), 1,
         "code name ALARM_DEF_HI_SUCTION_PSI already names row 20"),
        (with_line(row20, lines[row20].replace("ALARM_DEF_HI_SUCTION_PSI", "ALARM_DEF_hi-psi")), 1,
         'code name "ALARM_DEF_hi-psi" is no name ALARM_DEF_... of its own'),
        (with_line(row20, lines[row20].replace("ALARM_DEF_HI_SUCTION_PSI", "HI_SUCTION_PSI")), 1,
         'code name "HI_SUCTION_PSI" is no name'),
        (with_line(row20, lines[row20].replace("ALARM_DEF_HI_SUCTION_PSI", "ALARM_DEF_COUNT")), 1,
         'code name "ALARM_DEF_COUNT" is no name'),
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
    # The committed rows give their code names with their row numbers, each once.
    headers = []
    run(good, headers)
    members = re.findall(r"^\s+(ALARM_DEF_\w+) = (\d+),", headers[0] if headers else "", re.M)
    named = {}
    for l in lines:
        words = l.split("#", 1)[0].split()
        if len(words) == 15 and words[-1] != "-":
            named[words[-1]] = words[0]
    if not members or dict(members) != named or len(members) != len(named):
        print(f"FAIL: the header's members {members[:3]}... differ from the code column {list(named.items())[:3]}...")
        failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
