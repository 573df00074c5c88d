#!/usr/bin/env python3
"""The alarm definition generator refuses faulty rows and passes the committed data; the header of
the code names holds each named row's number, and the configuration lists come out in their
order."""
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
GEN = ROOT / "tools" / "gen_alarm_defs.py"
DATA = ROOT / "alarm" / "alarm_defs.txt"


LISTS = ROOT / "Mmi" / "content" / "lists" / "lists.txt"
# The columns of a row, counted from 0.
COL = {"name": 2, "show": 14, "row": 15, "node": 16, "list": 17, "dlim": 18, "delay": 19, "code": 20}
FIELDS = 21


def run(text, codes=None, lists=None, table=None):
    with tempfile.TemporaryDirectory() as d:
        data = pathlib.Path(d) / "rows.txt"
        data.write_text(text)
        header = pathlib.Path(d) / "db_gen" / "alarm_def_codes.h"
        args = [sys.executable, str(GEN), "--data", str(data), "--params",
                str(ROOT / "db" / "params"), "--out", d, "--codes", str(header)]
        if lists is not None:
            (pathlib.Path(d) / "lists.txt").write_text(lists)
            args += ["--lists", str(pathlib.Path(d) / "lists.txt")]
        r = subprocess.run(args, capture_output=True, text=True)
        if codes is not None and header.is_file():
            codes.append(header.read_text())
        if table is not None and (pathlib.Path(d) / "alarm_defs.cpp").is_file():
            table.append((pathlib.Path(d) / "alarm_defs.cpp").read_text())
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

    def with_field(i, column, value):
        words = lines[i].split()
        words[COL[column]] = value
        return with_line(i, " ".join(words))

    row66 = next(i for i, l in enumerate(lines) if l.startswith("66 "))
    list_text = LISTS.read_text()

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
        # The columns the code reads beside the stored row.
        (with_field(row20, "show", "kw"), 1, 'show "kw" is no display unit'),
        (with_field(row20, "show", "PERCENT"), 1, 'show "PERCENT" is no display unit'),
        (with_field(row20, "row", "F2DEGX"), 1, 'row "F2DEGX" is no value type DBT_'),
        (with_field(row20, "node", "almr_no_such_thing"), 1, 'node parameter "almr_no_such_thing" is no parameter'),
        (with_field(row20, "list", "SYSTEMS"), 1, 'list "SYSTEMS" is no member of ALARM_CFG_LIST'),
        (with_field(row20, "list", "NONE"), 1, 'list "NONE" is no member of ALARM_CFG_LIST'),
        (with_field(row20, "list", "SYSTEM.0"), 1, 'list "SYSTEM.0": N outside 1 to 255'),
        (with_field(row20, "list", "SYSTEM+hosts"), 1, 'list "SYSTEM+hosts" is no member'),
        (with_field(row20, "dlim", "50.0"), 1, 'dlim "50.0" is not a number'),
        (with_field(row20, "delay", "3000m"), 1, 'delay "3000m" is not a number'),
        (with_field(row20, "delay", "70000h"), 1, "delay 70000 outside 0 to 65535"),
        # The name is the alarm-type list's entry at the row's number.
        (with_field(row20, "name", "High_Pressur"), 1,
         "name High_Pressur, but entry 20 of LIS_ALARM_TYPE"),
    ]
    # The alarm-type list disagrees with the table: two entries swapped, one entry missing, the
    # list gone.
    swapped = list_text.replace("High_Pressure Low_Pressure", "Low_Pressure High_Pressure", 1)
    shorter = list_text.replace(" Exha_fan_failure", "", 1)
    list_cases = [
        (swapped, "name High_Pressure, but entry 20 of LIS_ALARM_TYPE"),
        (shorter, "LIS_ALARM_TYPE has 249 entries, the table 250 rows"),
        (list_text.replace("LIS_ALARM_TYPE 0:", "LIS_ALARM_TYPES 0:", 1), "no list LIS_ALARM_TYPE"),
        (list_text.replace("LIS_ALARM_TYPE 0:", "LIS_ALARM_TYPE 1:", 1), "LIS_ALARM_TYPE does not start at value 0"),
    ]
    failures = 0
    for lists, message in list_cases:
        got_rc, err = run(good, lists=lists)
        if got_rc != 1 or message not in err:
            print(f"FAIL: want rc 1 and '{message}', got rc {got_rc}: {err}")
            failures += 1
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
        if len(words) == FIELDS and words[-1] != "-":
            named[words[-1]] = words[0]
    if not members or dict(members) != named or len(members) != len(named):
        print(f"FAIL: the header's members {members[:3]}... differ from the code column {list(named.items())[:3]}...")
        failures += 1
    # The system list comes out in its own order with its host-only rows marked, and a list of
    # one N per input keeps the rows' order; a row moved in the list moves in the table.
    tables = []
    run(good, table=tables)
    rows = re.findall(r"^\s+\{Alarm_def_from_number\((\d+)\), (\d+), (true|false)\},$", tables[0] if tables else "", re.M)
    first = re.search(r"alarm_cfg_list_first\[[^]]*\] = \{([^}]*)\}", tables[0] if tables else "")
    starts = [int(v) for v in first.group(1).split(",")] if first else []
    system = [(int(d), h == "true") for d, k, h in rows[starts[1]:starts[2]]] if len(starts) > 2 else []
    want = [(66, True), (68, False), (202, False), (176, False), (225, False), (177, True), (67, False),
            (70, False), (200, False), (204, False)]
    if system != want:
        print(f"FAIL: the system list came out as {system}")
        failures += 1
    tables = []
    run(with_field(row66, "list", "SYSTEM.11+host"), table=tables)
    moved = re.findall(r"^\s+\{Alarm_def_from_number\((\d+)\), (\d+), (true|false)\},$", tables[0] if tables else "", re.M)
    if [int(d) for d, k, h in moved[starts[1]:starts[2]]][-1:] != [66]:
        print("FAIL: a system row given place 11 does not come last")
        failures += 1
    print("ok" if not failures else f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
