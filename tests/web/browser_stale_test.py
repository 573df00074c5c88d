#!/usr/bin/python3
"""A page left open while the plant changes, in headless Chromium against the real program.

A page is stale only when what it shows changed.  Suction group 1's page is open in one browser
tab; in a second tab of the same browser (the same log-in) rack B's group count changes and the
next circuit is renamed: the first tab's Neutral zone save is taken, on group 1 alone.  Then
suction group 2's page is open while the counts of racks A and B change so that group 2's number
names another rack's group: its save is refused and stores into no group, and the page says that
its place now holds another object and lets the user choose (never opening one silently); chosen,
the page shows the value typed, marked as not stored, and saved it lands on that group alone.  Its
refreshing Service tab, once the counts move group 2 again, says so instead of drawing another
group's rows under its heading.

Two HVAC units named alike: unit 2's Cooling tab, refused after the date order switched
elsewhere, opens unit 2 again (not unit 1 of the same name) with the typed value kept; saved again
it lands on unit 2 and unit 1 keeps its value (read back through the Session).  The temperature
unit switched elsewhere: a value typed in degrees F is refused, stored in no unit, and the row
says in which unit it was typed.

An on/off input's page opened from the Misc list's link row renames the input, then, refused after
the date order changed elsewhere, opens the input again with the name typed (never "no longer in
the plant").  That page
bookmarked, and the input page the menu opened, kept open while the on/off inputs go from 4 to 2: the bookmarked page says the input
is gone and offers the menu, the page kept open answers its Name save with the same, and no name is
stored into the freed slot or into the inputs that remain.

Usage: browser_stale_test.py QZ817 SHOT_DIR
"""
import sys
import urllib.parse

from browser_lib import SUPERVISOR, run

# Database parameters.
GROUPS_PER_RACK = 1010      # suction groups of a rack
GROUP_INDEX = 1011          # the suction group in a rack's place
RACK_EXISTS = 1012
NEUTRAL_ZONE = 1161         # a suction group's neutral zone
ON_OFF_INPUTS = 5501        # the miscellaneous on/off inputs' count
INPUT_POINT = 5502          # an on/off input's point
POINT_NAME = 4606           # a digital point's name
CIRCUIT_NAME = 1341         # a circuit's edited name (group, circuit)
HVAC_NAME = 3007            # an HVAC unit's name
COIL_ENABLE = 3230          # an HVAC unit's pre-conditioning coil 1 enable temperature
COIL_ROW = "Pre-cond. coil 1 enable"
DATE_ORDER, DAY_FIRST, MONTH_FIRST = 4804, 2, 0
TEMPERATURE_UNIT, DEG_F, DEG_C = 4802, 3, 4
GROUP_STYPE, GROUP_COMBO = "4", "2"
INPUT_STYPE, INPUT_COMBO = "16", "15"
SETTINGS_TAB = "1"          # a point page's tab of its name
PLACES = 5
REFUSED = "The plant changed since this page was read"
GONE = "no longer in the plant"
NOT_STORED = "not stored"


def page_name(p, attrs):
    """The object's name as the controller's summary line gives it (what its page heads)."""
    reply = p.xml("read_kr_device_value", dict(attrs, nodetype="255"))
    line = reply.find("devicevalue")
    assert line is not None, f"no summary line for {attrs}: error {reply.get('error')}"
    return line.get("name").strip()


def logged_in(t):
    t.ready()
    if not t.css("#logout").is_displayed():
        t.log_in(*SUPERVISOR)


def held_groups(p):
    out = {}
    for rack in range(1, PLACES + 1):
        if p.getval(RACK_EXISTS, rack) == "0":
            continue
        count = int(p.getval(GROUPS_PER_RACK, rack))
        out[rack] = [int(p.getval(GROUP_INDEX, rack, k)) for k in range(1, count + 1)]
    return out


def same(a, b):
    return abs(float(a) - float(b)) < 0.05


def zones(p, groups):
    return {g: p.getfval(NEUTRAL_ZONE, g) for g in groups}


def heading(t):
    return t.until(lambda: t.css(".page-head h2").text.strip(), "the page has no heading")


def saved_count(t, p, label, rack, value):
    t.open_object("table:configure")
    t.tab("Control", level=0)
    t.tab("Control", level=1)
    t.edit(label, value)
    t.until(lambda: p.getval(GROUPS_PER_RACK, rack) == value, f"{label} was not stored")
    t.status_is("Success", "ok")


def input_link(p, number):
    """The page of on/off input `number` as its list's link row opens it (the client's URL: the
    input's point page, selected by the list's count parameter and the input's number)."""
    reply = p.xml("read_status", {"stype": INPUT_STYPE, "combo": INPUT_COMBO, "nodetype": "0", "arg1": number,
                                  "isconfigure": "0"})
    address = (reply.findtext("tableaddress") or "").strip()
    assert address, f"no page for on/off input {number}: error {reply.get('error')}"
    params = {"t": address, "pp": ON_OFF_INPUTS, "pb": number, "title": f"On/off input {number}", "tab": SETTINGS_TAB}
    return "#/page?" + urllib.parse.urlencode(params)


def stale_second_tab(t, p):
    # Racks A and B of two suction groups each.
    p.putval(GROUPS_PER_RACK, 2, 2)
    assert held_groups(p) == {1: [1, 2], 2: [3, 4]}, held_groups(p)
    groups = [1, 2, 3, 4]
    t.open("#/home")
    logged_in(t)
    first = t.driver.current_window_handle

    t.step("suction group 1's page open in the first tab; a second tab changes the plant elsewhere")
    t.open_object("group:1")
    t.tab("Settings")
    t.row("Neutral zone")
    t.driver.switch_to.new_window("tab")
    second = t.driver.current_window_handle
    t.open("#/home")
    logged_in(t)
    saved_count(t, p, "Rack B Suction Groups", 2, "1")
    p.puts(CIRCUIT_NAME, 1, 2, "Deli")
    t.driver.switch_to.window(first)
    before = zones(p, groups)
    t.edit("Neutral zone", "6.5")
    t.status_is("Success", "ok")
    assert same(p.getfval(NEUTRAL_ZONE, 1), "6.5"), p.getfval(NEUTRAL_ZONE, 1)
    for g in groups[1:]:
        assert same(p.getfval(NEUTRAL_ZONE, g), before[g]), f"the save on group 1 changed group {g}"
    t.driver.switch_to.window(second)
    saved_count(t, p, "Rack B Suction Groups", 2, "2")
    t.driver.switch_to.window(first)

    t.step("suction group 2's page open in the first tab")
    t.go("#/home")
    t.open_object("group:2")
    t.tab("Settings")
    name = heading(t)
    assert name == page_name(p, {"stype": GROUP_STYPE, "combo": GROUP_COMBO, "arg1": 2}), name
    t.row("Neutral zone")

    t.step("the group counts change in the second tab: group 2 is rack B's now")
    t.driver.switch_to.window(second)
    saved_count(t, p, "Rack A Suction Groups", 1, "1")
    saved_count(t, p, "Rack B Suction Groups", 2, "3")
    held = held_groups(p)
    assert held == {1: [1], 2: [3, 4, 2]}, held
    names = {g: page_name(p, {"stype": GROUP_STYPE, "combo": GROUP_COMBO, "arg1": g}) for g in groups}
    print(f"groups now: {names}; the first tab shows {name!r}", flush=True)

    t.step("the first tab's save is refused, stores nothing and opens no object silently")
    t.driver.switch_to.window(first)
    assert heading(t) == name
    before = zones(p, groups)
    mark_view(t)
    t.edit("Neutral zone", "8.5")
    t.status_is(REFUSED, "error")
    t.until(lambda: t.all(".object-choice"), "the page did not say that its place holds another object")
    assert zones(p, groups) == before, f"the stale save changed {before} to {zones(p, groups)}"
    assert names[2] in t.css(".object-choice").text, t.css(".object-choice").text

    t.step("chosen, group 2 shows the value typed, not stored; saved, it lands on group 2 alone")
    mark_view(t)
    t.css("a.object-choice-link").click()
    t.until(lambda: t.all('#view[data-view="page"][data-ready="1"]:not([data-before])') and
            "not-stored" in t.row("Neutral zone").get_attribute("class"), "the typed value was not kept")
    box = t.row("Neutral zone").find_element(t.By.CSS_SELECTOR, '[data-field="value"]')
    assert box.get_attribute("value") == "8.5", box.get_attribute("value")
    assert NOT_STORED in t.status() and "Neutral zone" in t.status(), t.status()
    assert zones(p, groups) == before
    t.row("Neutral zone").find_element(t.By.CSS_SELECTOR, "button.save").click()
    t.until(lambda: same(p.getfval(NEUTRAL_ZONE, 2), "8.5"), "group 2's neutral zone was not stored")
    for g in (1, 3, 4):
        assert same(p.getfval(NEUTRAL_ZONE, g), before[g]), f"the save on group 2 changed group {g}"

    t.step("a refreshing tab whose group moved draws no other group's rows under its heading")
    t.tab("Service")
    t.until(lambda: t.css('#view[data-view="page"]').get_attribute("data-refreshes"), "the Service tab does not refresh")
    p.putval(GROUPS_PER_RACK, 2, 2)
    p.putval(GROUPS_PER_RACK, 1, 2)
    t.until(lambda: t.all(".object-choice") or t.all(".object-gone"),
            "the refreshing tab went on drawing the rows of another group")


def mark_view(t):
    """Marks the view shown, so that a wait can tell the view drawn after it."""
    t.driver.execute_script("document.getElementById('view').dataset.before = '1'")


def coil(p):
    return {u: p.getfval(COIL_ENABLE, u) for u in (1, 2)}


def refused_again(t, value, shows, message):
    """The coil row saved as `value` is refused as stale, and the page drawn again shows it so."""
    mark_view(t)
    t.edit(COIL_ROW, value)
    t.status_is(REFUSED, "error")
    t.until(lambda: t.all('#view[data-view="page"][data-ready="1"]:not([data-before])') and shows(), message)


def same_name_units(t, p):
    for unit in (1, 2):
        p.puts(HVAC_NAME, unit, "Rooftop")
    t.open("#/home?reload=1")
    logged_in(t)

    t.step("unit 2 of two units named Rooftop: its Cooling tab refused after the date order changed")
    t.open_object("hvac:2")
    t.tab("Cooling")
    assert heading(t) == "Rooftop", heading(t)
    before = coil(p)
    p.putval(DATE_ORDER, DAY_FIRST)
    refused_again(t, "66.0", lambda: "not-stored" in t.row(COIL_ROW).get_attribute("class"),
                  "the page was not opened again with the value typed")
    params = urllib.parse.parse_qs(t.driver.current_url.split("?", 1)[1])
    assert params.get("a1") == ["2"], f"the refused save opened {t.driver.current_url}"
    box = t.row(COIL_ROW).find_element(t.By.CSS_SELECTOR, '[data-field="value"]')
    assert box.get_attribute("value") == "66.0", box.get_attribute("value")
    assert coil(p) == before, f"the refused save changed {before} to {coil(p)}"

    t.step("saved again, the value lands on unit 2 and unit 1 keeps its own")
    t.row(COIL_ROW).find_element(t.By.CSS_SELECTOR, "button.save").click()
    t.until(lambda: same(p.getfval(COIL_ENABLE, 2), "66.0"), "unit 2's coil was not stored")
    assert p.getfval(COIL_ENABLE, 1) == before[1], f"unit 1's coil changed to {p.getfval(COIL_ENABLE, 1)}"
    p.putval(DATE_ORDER, MONTH_FIRST)

    t.step("the temperature unit switched elsewhere: a value typed in F is stored in no unit")
    t.go("#/home")
    t.open_object("hvac:1")
    t.tab("Cooling")
    before = coil(p)
    p.putval(TEMPERATURE_UNIT, DEG_C)
    refused_again(t, "60.0", lambda: "°C" in t.row(COIL_ROW).text and "°F was typed" in t.row_error(COIL_ROW),
                  "the row did not say the unit its value was typed in")
    assert coil(p) == before, f"the value typed in F changed {before} to {coil(p)}"
    p.putval(TEMPERATURE_UNIT, DEG_F)


def removed_input(t, p):
    p.putval(ON_OFF_INPUTS, 4)
    points = {}
    for k in range(1, 5):
        points[k] = int(p.getval(INPUT_POINT, k))
        assert points[k] > 0, f"on/off input {k} has no point"
    names = {k: p.gets(POINT_NAME, "BPINDEX", points[k]) for k in points}
    bookmark = input_link(p, 3)

    t.step("on/off input 3 opened from the menu and from its list's link row")
    t.open("#/home?reload=1")
    logged_in(t)
    t.open_object("input:3")
    t.tab("Settings")
    kept_name = heading(t)
    kept = t.driver.current_window_handle
    t.row("Name").find_element(t.By.CSS_SELECTOR, '[data-field="value"]')
    t.driver.switch_to.new_window("tab")
    t.open(bookmark)
    logged_in(t)
    t.until(lambda: t.css('#view[data-view="page"][data-ready="1"]'), "the link row's page was not drawn")
    t.row("Name").find_element(t.By.CSS_SELECTOR, '[data-field="value"]')

    t.step("the link row's page renames its input, then refused after the date order changed, opens it again")
    link_heading = heading(t)
    t.edit("Name", "Door three")
    t.status_is("Success", "ok")
    p.putval(DATE_ORDER, DAY_FIRST)
    mark_view(t)
    t.edit("Name", "Door four")
    t.status_is(REFUSED, "error")
    t.until(lambda: t.all('#view[data-view="page"][data-ready="1"]:not([data-before])') and
            "not-stored" in t.row("Name").get_attribute("class"), "the link row's page was not opened again")
    assert not t.all(".object-gone"), "the link row's page of a standing input was called gone"
    assert heading(t) == link_heading, heading(t)
    assert p.gets(POINT_NAME, "BPINDEX", points[3]).strip() == "Door three", p.gets(POINT_NAME, "BPINDEX", points[3])
    p.putval(DATE_ORDER, MONTH_FIRST)

    t.step("the on/off inputs go from 4 to 2")
    p.putval(ON_OFF_INPUTS, 2)

    t.step("the bookmarked page says the input is gone and offers the menu")
    t.driver.refresh()
    t.until(lambda: t.driver.execute_script("return document.readyState") == "complete")
    t.until(lambda: t.all(".object-gone") and GONE in t.css(".object-gone").text,
            "the bookmarked page of a removed input did not say it is gone")
    assert not t.all("tr.row.editable"), "the page of a removed input still offers rows to edit"
    t.css("a.object-gone-menu").click()
    t.ready("home")

    t.step("the page kept open answers its save with the same, storing nothing")
    t.driver.switch_to.window(kept)
    assert heading(t) == kept_name, heading(t)
    t.edit("Name", "Ghost")
    t.until(lambda: t.all(".object-gone") and GONE in t.css(".object-gone").text,
            "the kept page of a removed input did not say it is gone")
    assert "Success" not in t.status(), t.status()
    for k, point in points.items():
        assert "Ghost" not in p.gets(POINT_NAME, "BPINDEX", point), f"input {k}'s point took the name"
    for k in (1, 2):
        assert p.gets(POINT_NAME, "BPINDEX", points[k]) == names[k]


def steps(t):
    p = t.program
    t.step("a page left open in one tab while another changes the plant")
    stale_second_tab(t, p)
    t.driver.switch_to.new_window("window")
    t.step("two objects of one name; a unit switched")
    same_name_units(t, p)
    t.driver.switch_to.new_window("window")
    t.step("a page of an object that was removed")
    removed_input(t, p)


sys.exit(run(steps, sys.argv))
