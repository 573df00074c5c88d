#!/usr/bin/python3
"""The miscellaneous relays as a user meets them in headless Chromium against the real program, each
change read back through the Session: a relay's override row on its Service tab has the mode in
force chosen (Auto) with the relay's state beside it (Auto-Off), a Save of the row as it stands
sends nothing, and Manual On chosen puts that relay alone in manual, while a relay the controller
shut down after its row was read is refused with the reason and stays shut down; the Relays tab of
Configuration > Control > Misc names the relay whose settings it shows, and the relay chosen there
is the one a saved name changes.  An on/off input's page opened from Network nodes > Points and
kept open while the inputs go from 4 to 2 answers its Name save that the input is gone, and the
freed slot keeps what it held; opened again, it says so and offers nothing to edit.

Usage: browser_points_test.py QZ817 SHOT_DIR
"""
import sys

from browser_lib import SUPERVISOR, run

MIS_RO_COUNT = 5511       # the store's miscellaneous relays
MIS_RO = 5512             # a relay's point, [relay]
DIGI_OVERRIDE = 4601      # a digital point's override: 0 auto, 2 by hand, [point]
DIGI_NAME = 4606          # a digital point's name, [point]
DIGI_VALUE = 4607         # a digital point's state: 0 off, 1 on, [point]
MIS_OI_COUNT = 5501       # the store's miscellaneous on/off inputs
MIS_OI = 5502             # an input's point, [input]
GONE = "no longer in the plant"
OVERRIDE_AUTO, OVERRIDE_MANUAL, OVERRIDE_SHUTDOWN = "0", "2", "3"


def no_write_since(program, since):
    return not [line for line in program.lines[since:] if "write_list" in line]


def row_select(t, label):
    return t.row(label).find_element(t.By.CSS_SELECTOR, 'select[data-field="value"]')


def row_state(t, label):
    states = t.row(label).find_elements(t.By.CSS_SELECTOR, ".row-state")
    return states[0].text.strip() if states else ""


def steps(t):
    from selenium.webdriver.support.ui import Select
    program = t.program
    program.putval(MIS_RO_COUNT, 2)
    first, second = program.getval(MIS_RO, 1), program.getval(MIS_RO, 2)
    assert first != second and int(first) > 0 and int(second) > 0, (first, second)
    program.puts(DIGI_NAME, "BPINDEX", first, "Fan")
    program.puts(DIGI_NAME, "BPINDEX", second, "Pump")
    t.open()
    t.ready("home")
    t.log_in(*SUPERVISOR)

    t.step("a relay's override row chooses the mode in force and shows its state beside it")
    t.open_object("relay:1")
    t.tab("Service")
    t.until(lambda: Select(row_select(t, "Fan")).first_selected_option.text.strip() == "Auto",
            "the override row does not have Auto chosen")
    t.until(lambda: row_state(t, "Fan") == "Auto-Off", f"the row shows the state {row_state(t, 'Fan')!r}")
    placeholders = t.again(lambda: row_select(t, "Fan").find_elements(t.By.CSS_SELECTOR, "option[data-unset]"))
    assert not placeholders, "the override row still offers a placeholder"

    t.step("the override row saved as it stands sends nothing")
    since = program.mark()
    t.driver.execute_script("document.getElementById('status').textContent = ''")
    t.again(lambda: t.row("Fan").find_element(t.By.CSS_SELECTOR, "button.save").click())
    t.status_is("Fan: unchanged", "ok")
    assert no_write_since(program, since), "an untouched override was sent"
    assert program.getval(DIGI_OVERRIDE, "BPINDEX", first) == OVERRIDE_AUTO

    t.step("Manual On puts that relay alone in manual")
    t.edit("Fan", "Manual On")
    t.status_is("Fan: Success", "ok")
    assert program.getval(DIGI_OVERRIDE, "BPINDEX", first) == OVERRIDE_MANUAL
    assert program.getval(DIGI_VALUE, "BPINDEX", first) == "1"
    assert program.getval(DIGI_OVERRIDE, "BPINDEX", second) == OVERRIDE_AUTO, "the other relay changed too"
    t.until(lambda: row_state(t, "Fan") == "" and
            Select(row_select(t, "Fan")).first_selected_option.text.strip() == "Manual On",
            f"the row does not show Manual On chosen (state {row_state(t, 'Fan')!r})")

    t.step("a relay the controller shuts down while its row is edited takes no override")
    # Manual On chosen on Pump's row as the page showed it (automatic); the controller shuts the
    # relay down before the Save.
    t.fill("Pump", {"value": "Manual On"}, save=False)
    program.putval(DIGI_OVERRIDE, "BPINDEX", second, OVERRIDE_SHUTDOWN)
    t.driver.execute_script("document.getElementById('status').textContent = ''")
    t.again(lambda: t.row("Pump").find_element(t.By.CSS_SELECTOR, "button.save").click())
    t.status_is("Pump: Shut down by control: no override", "error")
    assert program.getval(DIGI_OVERRIDE, "BPINDEX", second) == OVERRIDE_SHUTDOWN, "the shutdown was overridden"
    assert program.getval(DIGI_VALUE, "BPINDEX", second) == "0", "the shut-down relay was switched on"
    assert program.getval(DIGI_OVERRIDE, "BPINDEX", first) == OVERRIDE_MANUAL, "the other relay changed"
    program.putval(DIGI_OVERRIDE, "BPINDEX", second, OVERRIDE_AUTO)

    t.step("the Misc Relays tab of the Configuration table names its relay and edits the one chosen")
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.nav("table:configure").click()
    t.ready("page")
    t.tab("Control", level=0)
    t.tab("Misc", level=1)
    t.tab("Relays", level=2)
    t.until(lambda: t.css(".tab-object-name").text.strip() == "Fan", "the Relays tab names no relay")
    t.until(lambda: t.row("Name").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "Fan")
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.again(lambda: Select(t.css("select.object-select")).select_by_visible_text("Pump"))
    t.ready("page")
    t.until(lambda: t.css(".tab-object-name").text.strip() == "Pump", "the chosen relay is not named")
    t.until(lambda: t.row("Name").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]').get_attribute("value") == "Pump",
            "the Relays tab does not show the chosen relay's rows")
    t.edit("Name", "Pump 2")
    t.status_is("Name: Success", "ok")
    assert program.gets(DIGI_NAME, "BPINDEX", second) == "Pump 2", program.gets(DIGI_NAME, "BPINDEX", second)
    assert program.gets(DIGI_NAME, "BPINDEX", first) == "Fan", "the other relay was renamed too"

    removed_input(t)


def removed_input(t):
    program = t.program
    t.step("an on/off input's page opened from Network nodes > Points")
    program.putval(MIS_OI_COUNT, 4)
    third = program.getval(MIS_OI, 3)
    assert int(third) > 0, third
    program.puts(DIGI_NAME, "BPINDEX", third, "Door 3")
    t.open_object("nodes:0")
    t.tab("Points", level=0)
    t.tab("On/Off Inputs", level=1)

    def link():
        for row in t.all("tr.row.link"):
            if "Door 3" in (row.get_attribute("data-label") or ""):
                return row.find_element(t.By.CSS_SELECTOR, "a.link")
        return None
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.again(lambda: t.until(link, "the points list has no row of Door 3").click())
    t.ready("page")
    t.row("Name")

    t.step("the inputs go from 4 to 2: the kept page's Name save answers that the input is gone")
    program.putval(MIS_OI_COUNT, 2)
    freed = program.gets(DIGI_NAME, "BPINDEX", third)
    t.edit("Name", "Ghost")
    t.until(lambda: t.all(".object-gone") and GONE in t.css(".object-gone").text,
            "the kept page of a removed input did not say it is gone")
    assert "Success" not in t.status(), t.status()
    assert program.gets(DIGI_NAME, "BPINDEX", third) == freed, "the freed slot took the name"

    t.step("the page opened again answers that the input is gone and offers nothing to edit")
    t.driver.refresh()
    t.until(lambda: t.driver.execute_script("return document.readyState") == "complete")
    t.until(lambda: t.all(".object-gone") and GONE in t.css(".object-gone").text,
            "the page of a removed input, opened again, did not say it is gone")
    assert not t.all("tr.row.editable"), "the page of a removed input still offers rows to edit"
    assert program.gets(DIGI_NAME, "BPINDEX", third) == freed


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
