#!/usr/bin/python3
"""Suction groups run by pack controllers, reached from the navigation in headless Chromium
against the real program.  Two groups on different racks are run by pack controllers of the
library's pack device (loaded when the program starts), two more by controllers whose nodes
have no device yet, one with a description and one without.  Each controller with a device is listed by its node's name and opens its group's
generic page (heading, summary line and tabs as the controller answers them); a set point, its
unit beside its number, saved there reaches that controller's node alone, read back through the
Session and on the page.  The controllers
without a device are listed too, by their description or else their network address, and open a
page that says why there is nothing to show, from which the controller's own page opens; no
script error on the way.

Usage: browser_pack_test.py QZ817 SHOT_DIR
"""
import sys

from browser_lib import PACK_CONTROLLER, SUPERVISOR, device_slot, generic_node, run

# Database parameters.
GROUPS_OF_RACK = 1010       # suction groups per rack
PACK_NODE = 4283            # the pack controller's node of a suction group
NODE_VALUE = 4220           # a generic node's values, by node and device parameter

# The store: rack A holds groups 1 (its own control) and 2, rack B groups 3, 4 and 5.  Groups 2 and
# 3 are run by pack controllers of device slot 2, groups 4 and 5 by ones whose nodes have no device
# yet: (network address, description, the name the navigation gives).
SLOT = 2
RACK_B_GROUPS = 3
PACKS = {2: (23, "Pack North"), 3: (24, "Pack South")}
BARE = {4: (25, "", "Pack controller 25"), 5: (26, "Pack East", "Pack East")}
# The pack device's suction target: its parameter, the value saved through the page and the
# value stored (tenths).
SUCTION_TARGET, TARGET_LABEL, TARGET_UNIT = 3, "Suction target", "psi"
NEW_TARGET, NEW_TARGET_STORED = "25.5", "255"
nodes = {}


def seed(p):
    p.putval(GROUPS_OF_RACK, 2, RACK_B_GROUPS)
    device_slot(p, SLOT, PACK_CONTROLLER)
    for group, (address, name) in PACKS.items():
        nodes[group] = generic_node(p, PACK_NODE, [group], address, SLOT, name)
    for group, (address, description, _) in BARE.items():
        nodes[group] = generic_node(p, PACK_NODE, [group], address, 0, description)


def pack_selection(group):
    return {"stype": "3", "combo": "26", "arg1": group}


def summary(p, group):
    reply = p.xml("read_kr_device_value", dict(pack_selection(group), nodetype="255"))
    line = reply.find("devicevalue")
    assert line is not None, f"no summary line for group {group}: error {reply.get('error')}"
    return line.get("name").strip(), line.get("status").strip()


def tab_labels(p, group):
    reply = p.xml("read_status", pack_selection(group))
    return [item.get("label") for item in reply.iter("tabitem")]


def node_value(p, group, parm):
    return p.getval(NODE_VALUE, "BPINDEX", nodes[group], parm)


def editor_value(t, label):
    return t.row(label).find_element(t.By.CSS_SELECTOR, '[data-field="value"]').get_attribute("value")


def heading_and_line(t):
    t.until(lambda: t.css(".devicevalue .dv-name").text.strip(), "the page drew no summary line")
    return t.css(".page-head h2").text.strip(), t.css(".devicevalue .dv-name").text.strip()


def steps(t):
    p = t.program
    t.open("#/home")
    t.ready()
    t.log_in(*SUPERVISOR)

    t.step("each pack controller with a device listed by its node's name, opening its group's page")
    for group, (_, name) in PACKS.items():
        assert summary(p, group)[0] == name, f"group {group} is {summary(p, group)!r} on the controller"
        link = t.nav(f"group:{group}")
        assert link.text.strip() == name, f"group {group} is {link.text!r} in the menu, {name!r} on its page"
        t.open_object(f"group:{group}")
        assert heading_and_line(t) == (name, name), f"group {group} opened {heading_and_line(t)}"
        shown = [a.text.strip() for a in t.all('.strip[data-level="0"] a.tab, .strip[data-level="0"] span.tab')]
        assert shown == tab_labels(p, group), f"group {group} shows the tabs {shown}"
        t.row("Suction pressure")

    t.step("a set point saved on a pack controller's page reaches that controller alone")
    group, neighbour = 2, 3
    before = node_value(p, neighbour, SUCTION_TARGET)
    t.open_object(f"group:{group}")
    t.tab("Settings")
    # The device's unit stands beside the number, not in the value the editor takes.
    unit = t.row(TARGET_LABEL).find_element(t.By.CSS_SELECTOR, "td.unit").text.strip()
    assert unit == TARGET_UNIT, f"the target's unit reads {unit!r}"
    t.edit(TARGET_LABEL, NEW_TARGET)
    t.until(lambda: node_value(p, group, SUCTION_TARGET) == NEW_TARGET_STORED,
            f"the target did not reach node {nodes[group]}")
    assert node_value(p, neighbour, SUCTION_TARGET) == before, "the other rack's pack controller changed too"
    t.tab("Status")
    t.tab("Settings")
    t.until(lambda: editor_value(t, TARGET_LABEL) == NEW_TARGET,
            f"the target reads {editor_value(t, TARGET_LABEL)!r} on the page once saved")

    t.step("each pack controller without a device listed, its page saying why it shows nothing")
    for group, (address, description, expected) in BARE.items():
        assert summary(p, group) == (description, "not cfg"), f"group {group} is {summary(p, group)}"
        link = t.nav(f"group:{group}")
        assert link.text.strip() == expected, f"group {group} reads {link.text!r} in the menu"
        t.go("#/home")
        overview = t.css(f'#view a[data-object="group:{group}"]')
        assert overview.get_attribute("href") == link.get_attribute("href"), f"the overview links group {group} elsewhere"
        t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
        link.click()
        t.ready("nodevice")
        assert t.css(".page-head h2").text.strip() == expected
        notice = t.css(".no-device").text
        assert "no device description" in notice and str(address) in notice, f"group {group}'s page says {notice!r}"
        t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
        t.css("a.no-device-page").click()
        t.ready("page")
        assert t.css(".page-head h2").text.strip() == expected
        shown = [a.text.strip() for a in t.all('.strip[data-level="0"] a.tab, .strip[data-level="0"] span.tab')]
        assert shown == tab_labels(p, group), f"group {group}'s page shows the tabs {shown}"
        assert t.row_value("Device") == "Not configured", f"group {group}'s page shows no reason"
    t.go("#/home")
    errors = t.browser.console_errors()
    assert not errors, f"script errors: {[e.get('message') for e in errors]}"


sys.exit(run(steps, sys.argv, seed=seed))
