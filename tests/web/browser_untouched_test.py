#!/usr/bin/python3
"""A row saved as it stands changes nothing, in headless Chromium against the real program, each
value read back through the Session: a schedule's time of the afternoon on a 12-hour clock shows
its PM and keeps it when its row is saved untouched; a circuit's target shown in degrees C keeps
its degrees F when saved untouched, and a value the user types is still stored.

Usage: browser_untouched_test.py QZ817 SHOT_DIR
"""
import sys

from browser_lib import SUPERVISOR, run

MMIUNITS_PRES = 4801      # the pressure unit shown: 1 psi, 2 bar
MMIUNITS_TEMP = 4802      # the temperature unit shown: 3 degrees F, 4 degrees C
MMIUNITS_TIME = 4803      # the clock's format: 0 12-hour, 1 24-hour
GSP_COUNT = 6800          # the store's schedules
GSP_USAGE = 6802
GSP_SCHED_NUM = 6804      # a schedule's periods
GSP_ON_TIME = 6806        # a period's start, hour x 100 + minute, [schedule][period]
GSP_CONFIRMED = 6811
GSP_SCHED_CTRL = 6815     # 0: by time only
RFCT_TARGET = 1306        # a circuit's set point, degrees F, [suction group][circuit]
ONE_PM = "1300"
TARGET_F = "35.0"


def no_write_since(program, since):
    return not [line for line in program.lines[since:] if "write_list" in line]


def steps(t):
    program = t.program
    program.putval(MMIUNITS_TIME, 0)
    program.putval(GSP_COUNT, 2)
    for parm, value in ((GSP_CONFIRMED, 1), (GSP_USAGE, 1), (GSP_SCHED_CTRL, 0), (GSP_SCHED_NUM, 1)):
        program.putval(parm, 2, value)
    program.putval(GSP_ON_TIME, 2, 1, ONE_PM)
    program.ask(f"PUTFVAL {RFCT_TARGET} 1 1 = {TARGET_F}", rf"\({RFCT_TARGET}[,)]")
    t.open()
    t.ready("home")
    t.log_in(*SUPERVISOR)

    t.step("a time of the afternoon shows its PM")
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.nav("table:configure").click()
    t.ready("page")
    t.tab("Control", level=0)
    t.tab("Refrigeration", level=1)
    t.tab("Schedules", level=2)
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.again(lambda: t.row("Schedule 2").find_element(t.By.CSS_SELECTOR, "a.link").click())
    t.ready("page")
    t.until(lambda: t.row("On time").find_element(t.By.CSS_SELECTOR, 'input[data-field="time"]').get_attribute("value") == "01:00",
            "the on time is not 01:00")
    half = t.again(lambda: t.row("On time").find_element(t.By.CSS_SELECTOR, 'select[data-field="ampm"]').get_attribute("value"))
    assert half == "PM", f"the on time's editor starts at {half}"

    t.step("the time saved untouched stays 1:00 PM")
    since = program.mark()
    t.driver.execute_script("document.getElementById('status').textContent = ''")
    t.again(lambda: t.row("On time").find_element(t.By.CSS_SELECTOR, "button.save").click())
    t.status_is("On time: unchanged", "ok")
    assert program.getval(GSP_ON_TIME, 2, 1) == ONE_PM, program.getval(GSP_ON_TIME, 2, 1)
    assert no_write_since(program, since), "an untouched time was sent"

    t.step("a target shown in degrees C saved untouched keeps its degrees F")
    program.putval(MMIUNITS_PRES, 2)
    program.putval(MMIUNITS_TEMP, 4)
    t.open_object("circuit:1:1")
    t.tab("Settings")
    t.until(lambda: t.row("Target").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "1.67",
            "the target is not shown as 1.67 degrees C")
    since = program.mark()
    t.driver.execute_script("document.getElementById('status').textContent = ''")
    t.again(lambda: t.row("Target").find_element(t.By.CSS_SELECTOR, "button.save").click())
    t.status_is("Target: unchanged", "ok")
    assert float(program.getfval(RFCT_TARGET, 1, 1)) == float(TARGET_F), program.getfval(RFCT_TARGET, 1, 1)
    assert no_write_since(program, since), "an untouched target was sent"

    t.step("a target the user types is stored")
    t.edit("Target", "1.6")
    t.status_is("Target: Success", "ok")
    assert abs(float(program.getfval(RFCT_TARGET, 1, 1)) - 34.9) < 0.01, program.getfval(RFCT_TARGET, 1, 1)
    t.until(lambda: t.row("Target").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "1.6",
            "the new target is not shown as 1.6 degrees C")

    t.step("no script errors")
    assert not t.browser.console_errors(), t.browser.console_errors()


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
