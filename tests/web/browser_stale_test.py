#!/usr/bin/python3
"""A page left open while the plant changes, in headless Chromium against the real program.

A suction group's page is open in one browser tab; in a second tab of the same browser (the same
log-in) the suction group counts of racks A and B change on the configuration's Control tab, so
that the group's number now names another rack's group.  The first tab's Neutral zone saved then
is refused with its reason and stores into no group (every group's value read back through the
Session); the page opens again the object of the name it showed, where it stands now, or says that
it is gone.  A save made after that lands on the object the page names, and on no other.

An on/off input's page opened from the Misc list's link row and bookmarked, and the input page the
menu opened, kept open while the on/off inputs go from 4 to 2: the bookmarked page says the input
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
GROUP_STYPE, GROUP_COMBO = "4", "2"
INPUT_STYPE, INPUT_COMBO = "16", "15"
SETTINGS_TAB = "1"          # a point page's tab of its name
PLACES = 5
REFUSED = "The plant changed since this page was read"
GONE = "no longer in the plant"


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
    t.open("#/home")
    logged_in(t)
    first = t.driver.current_window_handle

    t.step("suction group 2's page open in the first tab")
    t.open_object("group:2")
    t.tab("Settings")
    name = heading(t)
    assert name == page_name(p, {"stype": GROUP_STYPE, "combo": GROUP_COMBO, "arg1": 2}), name
    t.row("Neutral zone")

    t.step("the group counts change in a second tab")
    t.driver.switch_to.new_window("tab")
    t.open("#/home")
    logged_in(t)
    saved_count(t, p, "Rack A Suction Groups", 1, "1")
    saved_count(t, p, "Rack B Suction Groups", 2, "3")
    held = held_groups(p)
    assert held == {1: [1], 2: [3, 4, 2]}, held
    groups = sorted(g for gs in held.values() for g in gs)
    names = {g: page_name(p, {"stype": GROUP_STYPE, "combo": GROUP_COMBO, "arg1": g}) for g in groups}
    print(f"groups now: {names}; the first tab shows {name!r}", flush=True)

    t.step("the first tab's save is refused and stores nothing")
    t.driver.switch_to.window(first)
    assert heading(t) == name
    before = zones(p, groups)
    mark_view(t)
    t.edit("Neutral zone", "8.5")
    t.status_is(REFUSED, "error")
    assert zones(p, groups) == before, f"the stale save changed {before} to {zones(p, groups)}"

    t.step("the page opens its object again by name, or says it is gone")
    reopened(t, p, name, names, groups, before, "8.5")

    t.step("a page whose object keeps its name opens it again and saves onto it")
    t.go("#/home")
    t.open_object("group:1")
    t.tab("Settings")
    name = heading(t)
    # The plant changes elsewhere (a circuit count, through the Session): group 1 keeps its name.
    p.putval(1301, 3, 2)
    before = zones(p, groups)
    mark_view(t)
    t.edit("Neutral zone", "6.5")
    t.status_is(REFUSED, "error")
    assert zones(p, groups) == before, f"the stale save changed {before} to {zones(p, groups)}"
    reopened(t, p, name, names, groups, before, "6.5")


def mark_view(t):
    """Marks the view shown, so that a wait can tell the view drawn after it."""
    t.driver.execute_script("document.getElementById('view').dataset.before = '1'")


def reopened(t, p, name, names, groups, before, value):
    """After a refused stale save: the page shows the object of its name where it stands now
    (a save there lands on it alone), or says that it is gone."""
    now = [g for g, n in names.items() if n == name]
    if not now:
        t.until(lambda: t.all(".object-gone") and GONE in t.css(".object-gone").text,
                "the page did not say its object is gone")
        t.css("a.object-gone-menu")
        assert zones(p, groups) == before
        return
    g = now[0]
    t.until(lambda: t.all('#view[data-view="page"][data-ready="1"]:not([data-before])') and heading(t) == name and
            f"a1={g}" in t.driver.current_url, f"the page did not open {name} (group {g}) again")
    t.tab("Settings")
    t.edit("Neutral zone", value)
    t.until(lambda: same(p.getfval(NEUTRAL_ZONE, g), value), f"{name}'s neutral zone was not stored")
    for other in groups:
        if other != g:
            assert same(p.getfval(NEUTRAL_ZONE, other), before[other]), f"the save on {name} changed group {other}"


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
    t.step("a page of an object that was removed")
    removed_input(t, p)


sys.exit(run(steps, sys.argv))
