#!/usr/bin/env python3
"""Checks that the page generator refuses catalogue rows it could not build soundly.

Each case copies the rows (screens/**/*.page.txt) into a temporary directory, spoils one thing and
expects tools/gen_pages.py to refuse it with a message that names the fault.  The unspoilt rows
must generate, twice to the same text.  Exit status 1 on the first case not refused as expected.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
GEN = ROOT / "tools" / "gen_pages.py"

# (file, text replaced, replacement or text appended when the first is None, expected message)
CASES = [
    ("points/points.page.txt", "mis_ro_min_offtime ", "mis_ro_min_offtimes ", "unknown parameter mis_ro_min_offtimes"),
    ("points/points.page.txt", "label=Minimum_OFF", "label=Minimum_OFFF", "unknown phrase Minimum_OFFF"),
    ("points/points.page.txt", "mis_ro_predelay ", "mis_ro_postdelay ", "relay_output_settings differs from the check list at row 6"),
    ("points/points.page.txt", "digi_alarm_count          label=Alarms kind=6 i1=mis_ro\n", "", "relay_output_settings differs"),
    ("points/points.page.txt", None, "\narray relay_extra\ndigi_name\n", "array relay_extra is not in the check list"),
    ("points/points.page.txt", "list=RELAY", "list=NO_SUCH_LIST", "unknown list NO_SUCH_LIST"),
    ("points/points.page.txt", "items=sensor_settings", "items=nothing_here", "unknown array nothing_here"),
    ("points/points.page.txt", None, "\npage odd\nslot Status sub=missing_page\n", "unknown page missing_page"),
    ("points/points.page.txt", None, "\nrole no_such_role relay_output\n", "unknown role no_such_role"),
    ("points/points.page.txt", "get=Get_field_value_units", "get=get_lower", "'get_lower' is no callback name"),
    ("points/points.page.txt", None, "\narray relay_output_settings\n", "array relay_output_settings twice"),
    ("points/points.page.txt", "repeat 3\n", "repeat 3\nrepeat 2\n", "repeat not ended"),
    ("points/points.page.txt", "setup=Setup_relay_alarm_list", "setup=Setup_nowhere", "tab set-up Setup_nowhere has no body"),
    ("common/twins.page.txt", None, "\ntwin Temperature_control\n", "twin wants a screen condition and an item condition"),
    ("common/twins.page.txt", None, "\ntwin Temperature_control Item_other\n", "Temperature_control has two twins"),
    ("hvac/methods.page.txt", "hvac_method_pages hvac_method_0_1 hvac_method_0_1 ", "hvac_method_pages hvac_method_0_1 ",
     "hvac_method_pages names 6 pages, not 7"),
    ("hvac/methods.page.txt", "hvfn_inv_speed_min label=Minimum_speed ", "hvfn_inv_speed_min ",
     "methods.page.txt:18: array hvac_method_0_1_fan row 12 (hvfn_inv_speed_min) has no label"),
    ("alarms/alarms.page.txt", "heading-cb Label_test_alarm_countdown", "heading-cb Label_test_alarm_nowhere",
     "lbl callback Label_test_alarm_nowhere has no body"),
    ("points/points.page.txt", "get=Get_field_value_units", "get=Get_nowhere", "get callback Get_nowhere has no body"),
]

# Columns the generator derives from the MMI screen field that edits a row (the derivation report):
# a float field with its label and condition, a list field with its list, a time field with its
# width, a column written in the row that holds over the field's, a parameter no screen edits.
DERIVED = [
    ("hvac_method_0_1_cooling", "hvcl_target", "kind=7 label=Stage cond=Item_number_of_cooling_stages"),
    ("circuit_settings", "rfct_num_of_sensors_per_circ", "kind=6"),
    ("circuit_settings", "rfct_dual_temp_enable", "kind=4"),
    ("circuit_settings", "rfct_defr_start_time", "kind=9 width=8"),
    ("relay_output_settings", "list_time_unit", "list=SEC_MIN_HOUR"),
]
KEPT = [("relay_output_settings", "list_level", "list="), ("hvac_method_0_1_fan", "hvfn_rpm_at_max", "parameter table")]


def run(rows, out, *extra):
    return subprocess.run([sys.executable, str(GEN), *extra, "--rows", str(rows), "--params", str(ROOT / "db/params"),
                           "--names", str(ROOT / "Mmi/content/names"), "--check", str(ROOT / "tools/page_arrays.check"),
                           "--out", str(out), "--screens", str(ROOT / "Mmi/content/screens"), "--callbacks", str(ROOT / "web/engine/item_callbacks.h"),
                           *[str(h) for h in sorted(ROOT.glob("screens/*/webputs.h"))]],
                          capture_output=True, text=True)


def spoilt_inputs_refused(folder, cases, generate):
    """Each case (file below folder, text replaced or None to append, replacement, message) spoils
    one file, runs generate() and puts the file back: true when every run fails with a message
    that holds the case's."""
    for name, old, new, message in cases:
        path = folder / name
        keep = path.read_text()
        if old is None:
            path.write_text(keep + new)
        else:
            if old not in keep:
                print(f"case '{message}': '{old}' is not in {name}")
                return False
            path.write_text(keep.replace(old, new, 1))
        r = generate()
        path.write_text(keep)
        if r.returncode == 0 or message not in r.stderr:
            print(f"not refused as expected: {message}\n{r.stderr}")
            return False
    return True


def main():
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        rows = tmp / "screens"
        shutil.copytree(ROOT / "screens", rows, ignore=lambda d, names: [n for n in names if
                                                                         (pathlib.Path(d) / n).is_file() and
                                                                         not n.endswith((".page.txt", ".items.cond.txt"))])
        first, second = run(rows, tmp / "a.cpp"), run(rows, tmp / "b.cpp")
        if first.returncode or second.returncode or (tmp / "a.cpp").read_text() != (tmp / "b.cpp").read_text():
            print("the rows do not generate twice to the same text:", first.stderr, second.stderr)
            return 1
        run(rows, tmp / "d.cpp", "--derived", str(tmp / "derived.txt"))
        report, array = {}, None
        for line in (tmp / "derived.txt").read_text().splitlines():
            if line.startswith("array "):
                array = line.split()[1]
            elif array and line.startswith("  "):
                k, parm, rest = line.split(None, 2)
                report.setdefault((array, parm.rstrip(":")), rest)
        for array, parm, want in DERIVED:
            got = report.get((array, parm), "")
            if not got.startswith("field ") or not got.endswith(want):
                print(f"{array} {parm}: derived '{got}', not '... {want}'")
                return 1
        for array, parm, want in KEPT:
            got = report.get((array, parm), "")
            if (want == "parameter table") != (got == want) or (want != "parameter table" and want in got):
                print(f"{array} {parm}: derived '{got}'")
                return 1
        if not spoilt_inputs_refused(rows, CASES, lambda: run(rows, tmp / "c.cpp")):
            return 1
    print(f"{len(CASES)} spoilt inputs refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
