#!/usr/bin/env python3
"""Checks the dispatch table of the dynamic screens and its place in the member index.

The rows of the web folder (the *_DYN_ROWS tables beside the builders) must generate, twice to the
same text, a table in which every type names the builder that its row names; the member index
(tools/gen_mmi.py --index --web) must name every builder of that table as a web builder, with its
types and the file and line of its definition.  Then each case spoils one thing in a copy of the
folder and expects tools/gen_pages.py --builders to refuse it with a message that names the fault.
Exit status 1 on the first check that fails.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from test_gen_pages import spoilt_inputs_refused

ROOT = pathlib.Path(__file__).resolve().parent.parent
GEN = ROOT / "tools" / "gen_pages.py"
INDEX = ROOT / "tools" / "gen_mmi.py"

# (file below web/, text replaced, replacement or text appended when the first is None, message)
CASES = [
    ("access/user_rows.h", "{DYN_WEB_USER_LIST, DYN_WEB_USER_LIST, Dyn_web_user_list}",
     "{DYN_AUDIT_PAGE, DYN_AUDIT_PAGE, Dyn_web_user_list}", "type 508 is claimed twice"),
    ("history/rows.h", "{DYN_HIST_VO_RATES, DYN_HIST_VO_RATES,", "{DYN_HIST_SENSOR_RATES, DYN_HIST_VO_RATES,",
     "type 566 is claimed twice"),
    ("points/conversion_rows.h", "{DYN_CONVERSION_LIST, DYN_CONVERSION_LIST,", "{564, 564,",
     "type 564 is a bare number"),
    ("points/conversion_rows.h", "{DYN_CONVERSION_LIST, DYN_CONVERSION_LIST,", "{DYN_CONVERSIONS, DYN_CONVERSIONS,",
     "unknown type constant DYN_CONVERSIONS"),
    ("points/conversion_rows.h", "DYN_CONVERSION_LIST = 564;", "DYN_CONVERSION_LIST = 700;",
     "types 700 to 700 are outside 500 to 617"),
    ("history/rows.h", "{DYN_HIST_OBJECT_RATES_FIRST, DYN_HIST_OBJECT_RATES_LAST,",
     "{DYN_HIST_OBJECT_RATES_LAST, DYN_HIST_OBJECT_RATES_FIRST,", "types 573 to 569: the first is above the last"),
    ("points/calc_rows.h", "    {DYN_CALC_INPUT_LINES, DYN_CALC_INPUT_LINES, Dyn_calc_input_lines},\n", "",
     "builder Dyn_calc_input_lines is in no row"),
    ("points/calc_rows.h", "    {DYN_CALC_INPUT_LINES, DYN_CALC_INPUT_LINES, Dyn_calc_input_lines},\n",
     "    // {DYN_CALC_INPUT_LINES, DYN_CALC_INPUT_LINES, Dyn_calc_input_lines},\n",
     "builder Dyn_calc_input_lines is in no row"),
    ("points/calc_rows.h", "Dyn_calc_input_lines},", "Dyn_calc_nowhere},", "builder Dyn_calc_nowhere has no body"),
    ("system/status_rows.h", None, "\nconstexpr int32_t DYN_CONVERSION_LIST = 565;\n",
     "type constant DYN_CONVERSION_LIST has two values"),
    ("access/user_rows.h", "inline constexpr DYN_BUILDER_ROW USER_DYN_ROWS[]", "inline constexpr DYN_BUILDER_ROW CALC_DYN_ROWS[]",
     "row table CALC_DYN_ROWS is also declared"),
]

TABLE_LINE = re.compile(r"^\s+(\w+)\[(\d+)\]\.build,\s+// (\d+) (\w+) \((\S+)\)$")


def generate(web, out):
    return subprocess.run([sys.executable, str(GEN), "--builders", str(web), "--out", str(out)],
                          capture_output=True, text=True)


def table_of(path):
    """type -> builder of a generated table."""
    types = {}
    for line in pathlib.Path(path).read_text().splitlines():
        m = TABLE_LINE.match(line)
        if m:
            types[int(m.group(3))] = m.group(4)
    return types


def expand(ids):
    out = []
    for part in ids.split(","):
        first, _, last = part.partition("-")
        out += range(int(first), int(last or first) + 1)
    return out


def check_index(tmp, table):
    """Every builder of the table is in the member index, with its types and its definition."""
    out = tmp / "index"
    r = subprocess.run([sys.executable, str(INDEX), "--content", str(ROOT / "Mmi/content"), "--headers",
                        str(ROOT / "Mmi"), "--members", str(ROOT / "screens"), "--params", str(ROOT / "db/params"),
                        "--index", "--web", str(ROOT / "web"), "--out", str(out)], capture_output=True, text=True)
    if r.returncode:
        print("the member index is refused:", r.stderr)
        return False
    builders = {}
    for line in (out / "members.txt").read_text().splitlines():
        cols = line.split(" | ")
        if len(cols) == 6 and cols[2] == "web-builder":
            builders[cols[1]] = cols
    for builder in sorted(set(table.values())):
        cols = builders.get(builder)
        if not cols:
            print(f"the member index does not name builder {builder}")
            return False
        want = sorted(t for t, b in table.items() if b == builder)
        if sorted(expand(cols[0])) != want:
            print(f"the member index gives {builder} the types {cols[0]}, not {want}")
            return False
        file, _, line = cols[3].rpartition(":")
        text = (ROOT / file).read_text().split("\n")
        if not file.startswith("web/") or not text[int(line) - 1].startswith(f"int32_t {builder}("):
            print(f"the member index puts the body of {builder} at {cols[3]}, which is not its definition")
            return False
    if set(builders) != set(table.values()):
        print("the member index names builders the table lacks:", sorted(set(builders) - set(table.values())))
        return False
    return check_kinds(out / "members.txt")


def check_kinds(members):
    """Every object kind of the page engine is in the member index, at its row, by its number."""
    sys.path.insert(0, str(ROOT / "tools"))
    import kinds_table
    kinds = {k["name"]: k for k in kinds_table.read_kinds(ROOT / "web")}
    listed = {}
    for line in members.read_text().splitlines():
        cols = line.split(" | ")
        if len(cols) == 6 and cols[2] == "web-kind":
            listed[cols[1]] = cols
    if set(listed) != set(kinds):
        print("the member index and the table of object kinds differ:", sorted(set(listed) ^ set(kinds)))
        return False
    for name, cols in listed.items():
        file, _, line = cols[3].rpartition(":")
        row = (ROOT / file).read_text().split("\n")[int(line) - 1]
        if cols[0] != str(kinds[name]["combo"]) or not row.lstrip().startswith("{.combo = ") or \
                f'.name = "{name}"' not in row:
            print(f"the member index puts kind {name} ({cols[0]}) at {cols[3]}, which is not its row")
            return False
    return True


def main():
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        first, second = generate(ROOT / "web", tmp / "a.cpp"), generate(ROOT / "web", tmp / "b.cpp")
        if first.returncode or second.returncode or (tmp / "a.cpp").read_text() != (tmp / "b.cpp").read_text():
            print("the rows do not generate twice to the same text:", first.stderr, second.stderr)
            return 1
        table = table_of(tmp / "a.cpp")
        # A few rows as the pages rely on them: single types, a shared builder, ranges.
        for n, builder in [(500, "Dyn_alarm_list"), (506, "Dyn_alarm_list"), (565, "Dyn_hist_digi_rates"),
                           (568, "Dyn_hist_digi_rates"), (540, "Dyn_gn_node_tab"), (617, "Dyn_hvac_method_tab")]:
            if table.get(n) != builder:
                print(f"type {n} is built by {table.get(n)}, not {builder}")
                return 1
        if 534 in table or 509 in table:
            print("a type that no row names has a builder")
            return 1
        if not check_index(tmp, table):
            return 1
        web = tmp / "web"
        shutil.copytree(ROOT / "web", web, ignore=shutil.ignore_patterns("client"))
        if not spoilt_inputs_refused(web, CASES, lambda: generate(web, tmp / "c.cpp")):
            return 1
    print(f"the dispatch table and its index hold; {len(CASES)} spoilt rows refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
