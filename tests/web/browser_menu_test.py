#!/usr/bin/python3
"""The navigation follows the store as the browser changes it, in headless Chromium against the
real program: after the suction group counts of two racks are changed on the configuration's
Control tab (rack A 2 -> 1, rack B 2 -> 3, the new group taking the freed number), every menu
entry lists the group its rack holds now, opens that group's page, and a neutral zone saved there
lands on that group alone (read back through the Session); after a rack is renamed the menu names
it and its groups by the new name, and so does the condensers' set-up tab its choice of condenser;
an id another rack shows by its place (rack B without an id of its own shows "B") is refused with
the reason and stores nothing.  A rack whose place comes after a rack without groups is
listed, opened and saved from the menu, and the Control tab names it by its own letter.

Usage: browser_menu_test.py QZ817 SHOT_DIR
"""
import sys

from browser_lib import SUPERVISOR, run

# Database parameters.
GROUPS_PER_RACK = 1010      # suction groups of a rack
GROUP_INDEX = 1011          # the suction group in a rack's place
RACK_EXISTS = 1012
NEUTRAL_ZONE = 1161         # a suction group's neutral zone
RACK_ID = 1009              # a rack's letter
COND_STYLE, AIR_COOLED = 1501, 1
GROUP_STYPE, GROUP_COMBO = "4", "2"
RACK_STYPE, RACK_COMBO = "4", "27"
PLACES = 5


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
    """Each existing rack's suction groups in place order, as the database holds them."""
    out = {}
    for rack in range(1, PLACES + 1):
        if p.getval(RACK_EXISTS, rack) == "0":
            continue
        count = int(p.getval(GROUPS_PER_RACK, rack))
        out[rack] = [int(p.getval(GROUP_INDEX, rack, k)) for k in range(1, count + 1)]
    return out


def listed_groups(t):
    """Each rack's group entries as the menu lists them, in order."""
    out = {}
    rack = None
    for a in t.all("nav a[data-object]"):
        obj = a.get_attribute("data-object")
        if obj.startswith("rack:"):
            rack = int(obj.split(":")[1])
            out[rack] = []
        elif obj.startswith("group:") and rack is not None:
            out[rack].append(int(obj.split(":")[1]))
    return out


def control_tab(t):
    t.open_object("table:configure")
    t.tab("Control", level=0)
    t.tab("Control", level=1)


def saved_count(t, p, label, rack, value):
    control_tab(t)
    t.edit(label, value)
    t.until(lambda: p.getval(GROUPS_PER_RACK, rack) == value, f"{label} was not stored")
    t.status_is("Success", "ok")


def menu_follows_store(t, p, what):
    held = held_groups(p)
    t.until(lambda: listed_groups(t) == held, f"{what}: the menu lists {listed_groups(t)}, the store holds {held}")
    return held


def same(a, b):
    return abs(float(a) - float(b)) < 0.05


def each_group_opens_and_saves_its_own(t, p, held):
    zones = {g: p.getfval(NEUTRAL_ZONE, g) for groups in held.values() for g in groups}
    for k, g in enumerate(sorted(zones)):
        entry = t.nav(f"group:{g}").text.strip()
        name = page_name(p, {"stype": GROUP_STYPE, "combo": GROUP_COMBO, "arg1": g})
        assert entry == name, f"group {g} is {entry!r} in the menu, {name!r} on its page"
        t.open_object(f"group:{g}")
        heading = t.until(lambda: t.css(".page-head h2").text.strip(), "the page has no heading")
        assert heading == name, f"the entry {entry!r} opened {heading!r}"
        t.tab("Settings")
        value = f"{3 + k + len(zones)}.0"
        t.edit("Neutral zone", value)
        t.until(lambda: same(p.getfval(NEUTRAL_ZONE, g), value), f"{name}'s neutral zone was not stored")
        zones[g] = value
        for other, kept in zones.items():
            assert same(p.getfval(NEUTRAL_ZONE, other), kept), f"the save on {name} changed group {other}"


def steps(t):
    p = t.program
    # Racks A and B of two suction groups each, each with an air-cooled condenser.
    p.putval(GROUPS_PER_RACK, 2, 2)
    p.putval(COND_STYLE, 2, AIR_COOLED)
    assert held_groups(p) == {1: [1, 2], 2: [3, 4]}, held_groups(p)
    t.open("#/home")
    logged_in(t)
    menu_follows_store(t, p, "at the start")

    t.step("the group counts changed on the Control tab")
    saved_count(t, p, "Rack A Suction Groups", 1, "1")
    saved_count(t, p, "Rack B Suction Groups", 2, "3")
    assert held_groups(p) == {1: [1], 2: [3, 4, 2]}, held_groups(p)

    t.step("the menu lists each rack's groups as the store holds them")
    held = menu_follows_store(t, p, "after the counts changed")

    t.step("each group entry opens its group, a save landing on it alone")
    each_group_opens_and_saves_its_own(t, p, held)

    t.step("an id another rack shows by its place is refused with the reason")
    control_tab(t)
    assert p.gets(RACK_ID, 2) == "", "rack B holds an id of its own: it should show its letter by place"
    held_id = p.gets(RACK_ID, 1)
    t.edit("Rack A", "B")
    t.status_is("Rack A: Rack 2 already has the id B", "error")
    assert p.gets(RACK_ID, 1) == held_id, f"rack A's id became {p.gets(RACK_ID, 1)!r}"
    assert p.gets(RACK_ID, 2) == "", "rack B's id changed"
    assert t.nav("rack:1").text.strip() == "Rack A" and t.nav("rack:2").text.strip() == "Rack B"

    t.step("a renamed rack is named anew in the menu")
    control_tab(t)
    t.edit("Rack B", "D")
    t.until(lambda: p.gets(RACK_ID, 2) == "D", "the rack's letter was not stored")
    name = page_name(p, {"stype": RACK_STYPE, "combo": RACK_COMBO, "arg1": 2})
    assert name == "Rack D", name
    t.until(lambda: t.nav("rack:2").text.strip() == name, f"the menu names rack 2 {t.nav('rack:2').text!r}")
    for g in held[2]:
        group = page_name(p, {"stype": GROUP_STYPE, "combo": GROUP_COMBO, "arg1": g})
        t.until(lambda: t.nav(f"group:{g}").text.strip() == group,
                f"the menu names group {g} {t.nav(f'group:{g}').text!r}, its page {group!r}")
    # The Control tab's rows of that rack carry its new name, and the condensers' set-up tab
    # offers its condenser by it.
    t.row("Rack D Suction Groups")
    t.tab("Refrigeration", level=1)
    t.tab("Condenser")
    options = [o.text.strip() for o in t.until(lambda: t.all("select.object-select option"), "no choice of condenser")]
    assert options == ["Condenser A", "Condenser D"], f"the condenser tab offers {options}"

    t.step("a rack after a rack without groups, reached from the menu")
    control_tab(t)
    t.edit("Racks", "3")
    t.until(lambda: p.getval(RACK_EXISTS, 3) == "1", "rack C was not made")
    saved_count(t, p, "Rack D Suction Groups", 2, "0")
    held = held_groups(p)
    assert list(held) == [1, 3], held
    held = menu_follows_store(t, p, "after rack D lost its groups")
    name = page_name(p, {"stype": RACK_STYPE, "combo": RACK_COMBO, "arg1": 3})
    assert t.nav("rack:3").text.strip() == name == "Rack C", name
    t.open_object("rack:3")
    assert t.until(lambda: t.css(".page-head h2").text.strip()) == name
    each_group_opens_and_saves_its_own(t, p, {3: held[3]})

    t.step("the Control tab names each rack by its own letter")
    control_tab(t)
    assert not t.all('tr.row[data-label^="Rack B"]') and not t.all('tr.row[data-label^="Rack D"]'), \
        f"the Control tab shows rows of a rack the store does not have: {[r.get_attribute('data-label') for r in t.all('tr.row')]}"
    shown = t.css('tr.row[data-label="Rack C Suction Groups"] input[data-field="value"]').get_attribute("value")
    assert shown.strip() == str(len(held[3])), f"rack C's group count shows {shown!r}"
    t.edit("Rack C Suction Groups", "0")
    t.until(lambda: p.getval(RACK_EXISTS, 3) == "0", "rack C kept its groups")
    assert p.getval(RACK_EXISTS, 1) == "1" and p.getval(GROUPS_PER_RACK, 1) == "1", held_groups(p)


sys.exit(run(steps, sys.argv))
