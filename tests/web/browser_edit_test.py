#!/usr/bin/python3
"""Editing in the web client in headless Chromium against the real program, each change checked
afterwards by an independent read (a Session get or an XML request): a number, a choice from its
list texts, a time of day in the afternoon, a text, the controller's clock as a date and time in
the form its row shows; a refused value shows its reason (its range, or the rule that refused it)
and its limits and stores nothing; a text longer than its parameter is refused before it is sent; a
set-up tab of the Configuration table names the HVAC unit it edits, and a unit chosen there
is the one read and written; a circuit's manual defrost starts from its Service tab and its status shows it; a value changed in
the database shows on the open page within its refresh, and a value being typed survives the
refresh; the page fits a 1024x768 screen and a tablet.

Usage: browser_edit_test.py QZ817 SHOT_DIR
"""
import sys

from browser_lib import SUPERVISOR, run, until

RFCT_NAME = 1341          # a circuit's name, [suction group][circuit]
RFCT_TARGET = 1306        # its set point
RFCT_SENSORS = 1303       # its sensor count, 0 to 15
RFCT_DEFR_TYPE = 1310
HOURS_OPEN = 4839         # the store's opening time of each weekday, hour x 100 + minute
HOURS_CLOSED = 4840       # its closing time
TUESDAY = 2
HVAC_POST_DELAY = 3104    # an HVAC unit's fan post delay
CLOCK_YEAR = 4881         # the controller's clock: year, month, day, hour x 100 + minute
CLOCK_MONTH = 4882
CLOCK_DAY = 4883
CLOCK_TIME = 4885
MMIUNITS_TIME = 4803      # the clock's format: 0 12-hour, 1 24-hour
DEWPOINT_METHOD = 1357    # the refrigeration's dew point: 1 from temperature and humidity, 2 a sensor
# The widest screen on which the menu folds away behind its button (a tablet held upright).
TABLET_WIDTH = 900


def circuit_line(program):
    """The circuit's summary line as a tool reads it."""
    root = program.xml("read_kr_device_value", {"stype": 5, "combo": 5, "nodetype": 255, "arg1": 1, "arg2": 1, "arg3": 1})
    return root.find("devicevalue").attrib


def steps(t):
    from selenium.webdriver.support.ui import Select
    program = t.program
    t.open()
    t.ready("home")
    t.log_in(*SUPERVISOR)

    t.step("circuit 1: a number")
    t.open_object("circuit:1:1")
    t.tab("Settings")
    t.edit("Target", "38.5")
    t.status_is("Target: Success", "ok")
    assert float(program.getfval(RFCT_TARGET, 1, 1)) == 38.5, program.getfval(RFCT_TARGET, 1, 1)
    t.until(lambda: t.row("Target").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "38.5")

    t.step("a choice from its list texts")
    t.edit("Defrost type", "Hot Gas")
    t.status_is("Defrost type: Success", "ok")
    assert program.getval(RFCT_DEFR_TYPE, 1, 1) == "1", program.getval(RFCT_DEFR_TYPE, 1, 1)
    shown = t.again(lambda: t.row("Defrost type").find_element(t.By.CSS_SELECTOR, "select option:checked").text)
    assert shown == "Hot Gas", shown

    t.step("a text")
    t.edit("Name", "Dairy")
    t.status_is("Name: Success", "ok")
    assert program.gets(RFCT_NAME, 1, 1) == "Dairy", program.gets(RFCT_NAME, 1, 1)
    until(lambda: circuit_line(program)["name"].startswith("Dairy"))

    t.step("a text longer than the name holds is refused before it is sent")
    since = program.mark()
    t.edit("Name", "A" * 20)
    t.until(lambda: "too long" in t.row_error("Name"), "no reason for a long name")
    assert "9 characters" in t.row_error("Name"), t.row_error("Name")
    assert "error" in t.css("#status").get_attribute("class")
    assert program.gets(RFCT_NAME, 1, 1) == "Dairy", program.gets(RFCT_NAME, 1, 1)
    assert not [line for line in program.lines[since:] if "write_list" in line], "the long name was sent"

    t.step("a value beyond its limits shows the reason and stores nothing")
    t.edit("Sensors", "99")
    t.status_is("Sensors:", "error")
    t.until(lambda: "limits 0 to 15" in t.row_error("Sensors"), "no limits with the refusal")
    assert t.row_error("Sensors").startswith("Out of range"), t.row_error("Sensors")
    assert program.getval(RFCT_SENSORS, 1, 1) == "1", program.getval(RFCT_SENSORS, 1, 1)
    t.edit("Sensors", "x2")
    t.until(lambda: "whole number" in t.row_error("Sensors"))

    t.step("a time of day in the afternoon")
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.nav("table:configure").click()
    t.ready("page")
    t.tab("Time", level=0)
    t.fill("Tuesday Close", {"time": "10:00", "ampm": "PM"})
    t.status_is("Tuesday Close: Success", "ok")
    assert program.getval(HOURS_CLOSED, TUESDAY) == "2200", program.getval(HOURS_CLOSED, TUESDAY)
    t.until(lambda: t.row("Tuesday Close").find_element(t.By.CSS_SELECTOR, 'select[data-field="ampm"]').get_attribute("value") == "PM")
    t.edit("Tuesday Close", "abc", field="time")
    t.until(lambda: "hh:mm" in t.row_error("Tuesday Close"))
    assert program.getval(HOURS_CLOSED, TUESDAY) == "2200"

    t.step("a refused time names the rule that refused it")
    opens = program.getval(HOURS_OPEN, TUESDAY)
    t.fill("Tuesday Open", {"time": "11:00", "ampm": "PM"})
    t.status_is("Tuesday Open:", "error")
    t.until(lambda: "The store must open before it closes" in t.row_error("Tuesday Open"),
            f"the refusal gave no rule: {t.row_error('Tuesday Open')!r}")
    assert "Error 21" not in t.row_error("Tuesday Open"), t.row_error("Tuesday Open")
    assert program.getval(HOURS_OPEN, TUESDAY) == opens, program.getval(HOURS_OPEN, TUESDAY)

    t.step("a set-up tab of the Configuration table names its object and edits the one chosen")
    for unit, delay in ((1, "5"), (2, "7")):
        program.putval(HVAC_POST_DELAY, unit, delay)
    t.tab("Control", level=0)
    t.tab("HVAC", level=1)
    t.tab("Fan", level=2)
    t.until(lambda: t.css(".tab-object-name").text.strip() == "Unit 1", "the Fan tab names no unit")
    t.until(lambda: t.row("Post delay").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "5")
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.again(lambda: Select(t.css("select.object-select")).select_by_visible_text("Unit 2"))
    t.ready("page")
    t.until(lambda: t.css(".tab-object-name").text.strip() == "Unit 2", "the chosen unit is not named")
    t.until(lambda: t.row("Post delay").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "7",
            "the Fan tab does not show the chosen unit's rows")
    t.edit("Post delay", "9")
    t.status_is("Post delay: Success", "ok")
    assert program.getval(HVAC_POST_DELAY, 2) == "9", program.getval(HVAC_POST_DELAY, 2)
    assert program.getval(HVAC_POST_DELAY, 1) == "5", "the other unit changed too"
    # Another tab of the same unit keeps it chosen.
    t.tab("Cooling", level=2)
    t.until(lambda: t.css(".tab-object-name").text.strip() == "Unit 2", "the next tab forgot the chosen unit")

    t.step("manual defrost from the circuit's Service tab")
    program.putval(RFCT_DEFR_TYPE, 1, 1, 4)
    t.open_object("circuit:1:1")
    t.tab("Service")
    t.edit("Defrost operation", "Manual On")
    t.status_is("Defrost operation: Success", "ok")
    until(lambda: "Defrost" in circuit_line(program)["status"], message="the circuit is not in defrost")
    t.until(lambda: "Defrost" in t.css("#view .dv-status").text, "the summary line does not show the defrost")

    t.step("the open page follows the database within its refresh")
    t.tab("Status")
    program.ask(f"PUTFVAL {RFCT_TARGET} 1 1 = 41.5", r"\S")
    t.until(lambda: "41.5" in t.css("#view .dv-setpoint").text, "the set point never showed")

    t.step("a value being typed survives a refresh")
    t.tab("Service")
    t.fill("Max Manual Defrost Time", {"value": "77"}, save=False)
    before = int(t.css("#view").get_attribute("data-refreshes") or 0)
    t.until(lambda: int(t.css("#view").get_attribute("data-refreshes") or 0) >= before + 2, "the tab was not refreshed")
    typed = t.again(lambda: t.row("Max Manual Defrost Time").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value"))
    assert typed == "77", typed

    t.step("the page fits a 1024x768 screen and a tablet")
    t.tab("Settings")
    for width, height in ((1024, 768), (768, 1024)):
        t.driver.set_window_size(width, height)
        overflow = t.until(lambda: t.driver.execute_script(
            "return [document.documentElement.scrollWidth, window.innerWidth]"))
        assert overflow[0] <= overflow[1], f"{width}x{height}: the page is {overflow[0]} px wide in {overflow[1]}"
        # On a tablet the menu is folded away behind its button, and the row is what is shown.
        assert t.css("nav").is_displayed() == (width > TABLET_WIDTH) and t.row("Target").is_displayed()

    t.step("the controller's clock: a date and time in the form its row shows")
    t.driver.set_window_size(1024, 768)
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.nav("table:configure").click()
    t.ready("page")
    t.tab("Time", level=0)

    def set_clock(date, time, half):
        t.driver.execute_script("document.getElementById('status').textContent = ''")
        t.fill("Time", {"date": date, "time": time, "ampm": half})

    def clock():
        return tuple(program.getval(p) for p in (CLOCK_YEAR, CLOCK_MONTH, CLOCK_DAY, CLOCK_TIME))

    set_clock("03/14/27", "09:26", "PM")
    t.status_is("Time: Success", "ok")
    # The clock runs on: the minute set, or the next one.
    until(lambda: clock()[:3] == ("2027", "3", "14") and clock()[3] in ("2126", "2127"),
          message=f"the clock was not set: {clock()}")
    t.until(lambda: t.row("Time").find_element(t.By.CSS_SELECTOR, 'input[data-field="date"]').get_attribute("value") == "03/14/27")
    # A day its month does not have: the controller refuses it, the row says why and the form.
    set_clock("02/30/27", "10:00", "AM")
    t.status_is("Time:", "error")
    t.until(lambda: "February 2027 has 28 days" in t.row_error("Time") and "in the form" in t.row_error("Time"),
            "no reason for a day the month does not have")
    assert "Error 11" not in t.row_error("Time"), t.row_error("Time")
    # A text that is no date: refused before it is sent.
    since = program.mark()
    set_clock("abc", "10:00", "AM")
    t.until(lambda: "Enter the date" in t.row_error("Time"), "no reason for a text that is no date")
    assert not [line for line in program.lines[since:] if "write_list" in line], "the text was sent"
    assert clock()[:3] == ("2027", "3", "14"), clock()

    t.step("a coded setting shows its name and stores the code chosen")
    for tab, sub, label, choice, parm, code in (("System", "System", "Time Format", "24 Hour", MMIUNITS_TIME, "1"),
                                                ("Control", "Control", "Dewpoint method", "Dewpoint sensor",
                                                 DEWPOINT_METHOD, "2")):
        t.tab(tab, level=0)
        t.tab(sub, level=1)
        t.edit(label, choice)
        t.status_is(f"{label}: Success", "ok")
        assert program.getval(parm) == code, (label, program.getval(parm))
        shown = t.again(lambda: t.row(label).find_element(t.By.CSS_SELECTOR, "select option:checked").text)
        assert shown == choice, (label, shown)

    t.step("no script errors")
    errors = t.browser.console_errors()
    assert not errors, errors


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
