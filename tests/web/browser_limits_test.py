#!/usr/bin/python3
"""The limits a number row shows beside its editor, in headless Chromium against the real program:
in the row's own unit and scale (a real number in its tenths, never the stored count of tenths),
on a controller set to psi and degrees F and again on one set to bar and degrees C, where a row
without limits still shows none once its "no limit" bounds are converted.  A value typed in
degrees C between two stored tenths of a degree F is answered with the value stored, and the
editor names the step between the values stored.

Usage: browser_limits_test.py QZ817 SHOT_DIR
"""
import re
import sys

from browser_lib import SUPERVISOR, run

SYST_MMIUNITS_PRES = 4801     # 1 psi, 2 bar
SYST_MMIUNITS_TEMP = 4802     # 3 degrees F, 4 degrees C
BAR, DEG_C = 2, 4
RFSG_NEUTRAL_ZONE_PSI = 1161  # per suction group
RFCT_TARGET_TEMP = 1306       # per suction group and circuit

# Rows of the test plant: (object, tab, row label, the limits shown in psi and degrees F, the
# limits shown in bar and degrees C); None where the row has no limits.
ROWS = [
    ("hvac:1", "Cooling", "Pre-cond. coil 1 enable", "limits 40.0 to 95.0 °F", "limits 4.44 to 35.0 °C"),
    ("group:1", "Settings", "Neutral zone", "limits 0.1 to 150.0 psi", "limits 0.01 to 10.345 Bar"),
    # A compressor's capacity in the store's capacity unit (horsepower by default).
    ("group:1", "Settings", "Compressor 1 Capacity", "limits 1.0 to 500.0 hp", "limits 1.0 to 500.0 hp"),
    # A circuit's target takes a case temperature target: -50.0 to 100.0 degrees F, each bound in
    # degrees C with the decimals that store it unchanged.
    ("circuit:1:1", "Settings", "Target", "limits -50.0 to 100.0 °F", "limits -45.56 to 37.8 °C"),
    ("circuit:1:1", "Settings", "Range", None, None),
]


def shown_limits(t, label):
    """The limits beside the row's editor ("" when it shows none)."""
    row = t.row(label)
    t.until(lambda: row.find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]'), f"no editor on {label!r}")
    found = t.again(lambda: [s.text for s in row.find_elements(t.By.CSS_SELECTOR, ".limits")])
    return found[0].strip("()") if found else ""


def check(t, metric, problems):
    shown = None
    for obj, tab, label, imperial, si in ROWS:
        if obj != shown:
            t.open_object(obj)
            shown = obj
        t.tab(tab)
        want = si if metric else imperial
        got = shown_limits(t, label)
        if (want or "") != got:
            problems.append(f"{obj} / {tab} / {label}: shows {got!r}, want {want!r}")
        # Never the stored tenths nor a converted bound of a row without limits.
        if re.search(r"-?3\d{4}|\d{4,}", got):
            problems.append(f"{obj} / {tab} / {label}: a raw bound in {got!r}")


def steps(t):
    t.open()
    t.ready("home")
    t.log_in(*SUPERVISOR)
    problems = []

    t.step("psi and degrees F")
    check(t, False, problems)

    t.step("bar and degrees C")
    t.program.putval(SYST_MMIUNITS_PRES, BAR)
    t.program.putval(SYST_MMIUNITS_TEMP, DEG_C)
    check(t, True, problems)
    assert not problems, "\n".join(problems)

    t.step("the shown minimum in bar is a value the controller takes")
    t.open_object("group:1")
    t.tab("Settings")
    t.edit("Neutral zone", "0.01")
    t.status_is("Neutral zone: Success", "ok")
    # 0.01 bar is 0.145 psi: stored as the 0.1 psi minimum, not refused below it.
    stored = float(t.program.getfval(RFSG_NEUTRAL_ZONE_PSI, 1))
    assert abs(stored - 0.1) < 1e-3, stored
    t.edit("Neutral zone", "0.0")
    t.status_is("Neutral zone:", "error")
    assert t.row_error("Neutral zone").startswith("Out of range"), t.row_error("Neutral zone")
    assert float(t.program.getfval(RFSG_NEUTRAL_ZONE_PSI, 1)) == stored

    t.step("a target typed between two stored values says what was stored")
    # 31.0 degrees F shows as -0.56 degrees C; -0.55 is stored as the same tenth of a degree F.
    t.program.ask(f"PUTFVAL {RFCT_TARGET_TEMP} 1 1 = 31.0", rf"\({RFCT_TARGET_TEMP}[,)]")
    t.open_object("circuit:1:1")
    t.tab("Settings")
    row = t.row("Target")
    editor = t.until(lambda: row.find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]'), "no editor on Target")
    assert t.again(lambda: editor.get_attribute("value")) == "-0.56", editor.get_attribute("value")
    # The editor names the step between the values stored, and moves by it.
    step = t.again(lambda: [s.text for s in t.row("Target").find_elements(t.By.CSS_SELECTOR, ".step")])
    assert step == ["(steps of 0.05556 °C)"], step
    t.edit("Target", "-0.55")
    t.status_is("Target: Success - Stored as -0.56 °C", "ok")
    assert abs(float(t.program.getfval(RFCT_TARGET_TEMP, 1, 1)) - 31.0) < 1e-3


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
