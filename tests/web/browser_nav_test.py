#!/usr/bin/python3
"""The navigation names and opens the objects it lists, in headless Chromium against the real
program: a store of two racks, three suction groups with circuits on each, and a drive.  After a
circuit's sensor count is raised through its page, every circuit entry opens that circuit (heading
and summary line agree with the entry, which agrees with what the controller calls it), and a set
point saved on the page of one entry changes that circuit alone, read back through the Session;
so do a lighting zone's relay count saved on the third zone's page and a target saved on the
evaporative condenser of the second rack, each page showing its own object's value first.
Racks are named by their letters, the drive (its controller's node has no device yet, which each
of its tabs says) and each condenser (an air-cooled and an evaporative one, each saved through its
own page) are reached from the menu and the condensers' set-up tab chooses among both, the network
nodes entry shows that page alone with its counts read-only, the page of an object that is gone
shows its error without a script error, and on a tablet's screen the view, not the menu, is what a
click shows.

Usage: browser_nav_test.py QZ817 SHOT_DIR
"""
import sys

from browser_lib import SUPERVISOR, run

# Database parameters.
CIRCUITS = 1301             # circuits of a suction group
CIRCUIT_TYPE = 1302         # a circuit's kind (0: its own sensor inputs)
SENSORS = 1303              # a circuit's sensor count
TARGET = 1306               # a circuit's target temperature
DRIVES = 1777               # drives of a suction group
DRIVE_NODE = 4294           # a drive's controller position
COND_STYLE = 1501           # a rack's condenser: 1 air-cooled, 2 evaporative, 3 water-cooled
NEUTRAL_ZONE = 1561         # a condenser's neutral zone

# The store's circuits (suction group, circuit): three on group 1, two on groups 2 and 3 (the
# group of the second rack).  Each gets a target of its own, so that a write to the wrong one shows.
STORE_CIRCUITS = [(1, 1), (1, 2), (1, 3), (2, 1), (2, 2), (3, 1), (3, 2)]
DRIVE = (2, 1)              # the drive of group 2
DRIVE_CONTROLLER = 7
CHANGED = (1, 2)            # the circuit whose target is saved through its page
NEW_TARGET = "44.0"
# Lighting zones, each with a relay count of its own; the third one's is saved through its page.
ZONES = 4004                # lighting zones of the store
RELAYS = 4006               # a zone's relay count
ZONE_RELAYS = {1: 1, 2: 3, 3: 4}
CHANGED_ZONE, NEW_RELAYS = 3, "2"
# Condensers: rack A air-cooled, rack B evaporative, both controlled to a discharge-pressure
# target of their own; rack B's is saved through its page.
COND_METHOD = 1507          # 2: to a target
COND_SENSOR = 1505          # 1: discharge pressure
COND_TARGET = 1510          # the discharge-pressure target
RACK_CONDENSERS = {1: (1, "150.0"), 2: (2, "160.0")}
CHANGED_RACK, NEW_COND_TARGET = 2, "175.0"
COND_STYPE, COND_COMBO = 21, 1   # a condenser's page, by its rack's suction group
GROUP_OF_RACK_B = 3
# The racks' condensers: rack 1's air-cooled (the test plant's), rack 2's evaporative; each
# condenser's page is opened by the first suction group of its rack.
EVAPORATIVE = 2
CONDENSER_GROUPS = {1: 1, 2: 3}
NEUTRAL_ZONE_SAVED = {2: "12.5", 1: "11.0"}   # saved in this order, each through its own page
NEUTRAL_ZONE_DEFAULT = "10.0"
# A circuit number the store does not have.
GONE_CIRCUIT = 9
TABLET = (800, 1280)
DESKTOP = (1024, 768)


def target_of(sg, ct):
    return f"{30 + 2 * ct + sg:.1f}"


def build_store(p):
    for sg in (1, 2, 3):
        count = sum(1 for g, _ in STORE_CIRCUITS if g == sg)
        p.putval(CIRCUITS, sg, count)
    for sg, ct in STORE_CIRCUITS:
        p.putval(CIRCUIT_TYPE, sg, ct, 0)
        p.ask(f"PUTFVAL {TARGET} {sg} {ct} = {target_of(sg, ct)}", rf"\({TARGET}[,)]")
    p.putval(COND_STYLE, 2, EVAPORATIVE)
    p.putval(DRIVES, DRIVE[0], DRIVE[1])
    p.putval(DRIVE_NODE, DRIVE[0], DRIVE[1], DRIVE_CONTROLLER)
    p.putval(ZONES, len(ZONE_RELAYS))
    for zone, relays in ZONE_RELAYS.items():
        p.putval(RELAYS, zone, relays)
    for rack, (style, target) in RACK_CONDENSERS.items():
        p.putval(COND_STYLE, rack, style)
        p.putval(COND_METHOD, rack, 2)
        p.putval(COND_SENSOR, rack, 1)
        p.ask(f"PUTFVAL {COND_TARGET} {rack} = {target}", rf"\({COND_TARGET}[,)]")


def page_name(p, attrs):
    """The object's name as the controller's summary line gives it (what its page heads)."""
    reply = p.xml("read_kr_device_value", dict(attrs, nodetype="255"))
    line = reply.find("devicevalue")
    assert line is not None, f"no summary line for {attrs}: error {reply.get('error')}"
    return line.get("name").strip()


def heading_and_line(t):
    t.until(lambda: t.css(".devicevalue .dv-name").text.strip(), "the page drew no summary line")
    return t.css(".page-head h2").text.strip(), t.css(".devicevalue .dv-name").text.strip()


def shown(t, label):
    """The value a row shows: its editor's, or its text."""
    editors = t.row(label).find_elements(t.By.CSS_SELECTOR, 'input[data-field="value"]')
    return editors[0].get_attribute("value").strip() if editors else t.row_value(label)


def logged_in(t):
    t.ready()
    if not t.css("#logout").is_displayed():
        t.log_in(*SUPERVISOR)


def steps(t):
    p = t.program
    build_store(p)
    t.open("#/home")
    logged_in(t)

    t.step("a circuit's sensor count raised through its page")
    t.open_object("circuit:1:1")
    t.tab("Settings")
    t.edit("Sensors", "3")
    t.until(lambda: p.getval(SENSORS, 1, 1) == "3", "the sensor count was not stored")

    t.step("the menu read again lists each circuit once, by its own name")
    t.driver.execute_script("location.hash = '#/home'; location.reload()")
    t.until(lambda: t.driver.execute_script("return document.readyState") == "complete")
    logged_in(t)
    links = t.until(lambda: t.all('nav a[data-object^="circuit:"]'), "no circuit in the menu")
    listed = [(a.get_attribute("data-object"), a.text.strip()) for a in links]
    expected = [(f"circuit:{sg}:{ct}", page_name(p, {"stype": "5", "combo": "5", "arg1": sg, "arg2": ct, "arg3": 1}))
                for sg, ct in STORE_CIRCUITS]
    assert listed == expected, f"the menu lists {listed}, the store has {expected}"
    assert len({name for _, name in expected}) == len(expected), f"two circuits share a name: {expected}"

    t.step("every circuit entry opens the circuit it names")
    for obj, name in expected:
        t.open_object(obj)
        heading, line = heading_and_line(t)
        assert (heading, line) == (name, name), f"{obj} ({name}) opened a page headed {heading!r}, summary {line!r}"
        assert "  " not in t.driver.title, f"the title {t.driver.title!r} holds a double blank"

    t.step("a set point saved on a circuit's page changes that circuit alone")
    t.open_object(f"circuit:{CHANGED[0]}:{CHANGED[1]}")
    t.tab("Settings")
    t.edit("Target", NEW_TARGET)
    t.until(lambda: p.getfval(TARGET, *CHANGED).startswith(NEW_TARGET), "the target was not stored")
    for sg, ct in STORE_CIRCUITS:
        if (sg, ct) != CHANGED:
            assert p.getfval(TARGET, sg, ct).startswith(target_of(sg, ct)), f"circuit {sg}.{ct} changed too"

    t.step("the third lighting zone's relay count read and saved on its own page")
    t.open_object(f"zone:{CHANGED_ZONE}")
    t.tab("Settings")
    assert shown(t, "Relays") == str(ZONE_RELAYS[CHANGED_ZONE]), f"zone {CHANGED_ZONE} shows {shown(t, 'Relays')!r}"
    t.edit("Relays", NEW_RELAYS)
    t.until(lambda: p.getval(RELAYS, CHANGED_ZONE) == NEW_RELAYS, "the relay count was not stored")
    for zone, relays in ZONE_RELAYS.items():
        if zone != CHANGED_ZONE:
            assert p.getval(RELAYS, zone) == str(relays), f"zone {zone}'s relay count changed too"

    t.step("the evaporative condenser of rack B read and saved on its own page")
    # (The navigation lists a rack's condenser of the first style only: this one is opened by its
    # page's address, as the rack's suction group names it.)
    t.go(f"#/page?s={COND_STYPE}&c={COND_COMBO}&a1={GROUP_OF_RACK_B}")
    t.tab("Settings")
    assert shown(t, "Target") == RACK_CONDENSERS[CHANGED_RACK][1], f"rack B's condenser shows {shown(t, 'Target')!r}"
    t.edit("Target", NEW_COND_TARGET)
    t.until(lambda: p.getfval(COND_TARGET, CHANGED_RACK).startswith(NEW_COND_TARGET), "the target was not stored")
    for rack, (_, target) in RACK_CONDENSERS.items():
        if rack != CHANGED_RACK:
            assert p.getfval(COND_TARGET, rack).startswith(target), f"rack {rack}'s condenser target changed too"

    t.step("racks named by their letters, as their pages name them")
    for rack in (1, 2):
        a = t.nav(f"rack:{rack}")
        name = page_name(p, {"stype": "4", "combo": "27", "arg1": rack})
        assert a.text.strip() == name, f"rack {rack} is {a.text!r} in the menu, {name!r} on its page"
        t.open_object(f"rack:{rack}")
        assert heading_and_line(t) == (name, name)
    assert [t.nav(f"rack:{r}").text.strip() for r in (1, 2)] == ["Rack A", "Rack B"]

    t.step("a drive reached from the menu")
    name = page_name(p, {"stype": "26", "combo": "24", "arg1": DRIVE[0], "arg2": DRIVE[1]})
    assert t.nav(f"drive:{DRIVE[0]}:{DRIVE[1]}").text.strip() == name
    t.open_object(f"drive:{DRIVE[0]}:{DRIVE[1]}")
    assert heading_and_line(t) == (name, name)
    assert t.all(".strip a.tab"), "the drive's page has no tabs"
    # The drive's controller has no device description: each tab says so instead of showing nothing.
    for label in [a.text.strip() for a in t.all('.strip[data-level="0"] a.tab')]:
        t.tab(label)
        device = t.row_value("Device")
        assert device == "Not configured", f"the drive's {label} tab shows the device as {device!r}"
        assert not t.all("tr.empty"), f"the drive's {label} tab shows no rows"

    t.step("every condenser reached from the menu, a save landing on it alone")
    names = {rack: page_name(p, {"stype": "21", "combo": "1", "arg1": sg}) for rack, sg in CONDENSER_GROUPS.items()}
    assert names == {1: "Condenser A", 2: "Condenser B"}, names
    held = {rack: NEUTRAL_ZONE_DEFAULT for rack in CONDENSER_GROUPS}
    for rack, value in NEUTRAL_ZONE_SAVED.items():
        assert t.nav(f"condenser:{rack}").text.strip() == names[rack]
        t.open_object(f"condenser:{rack}")
        assert heading_and_line(t) == (names[rack], names[rack])
        t.tab("Settings")
        t.edit("Neutral zone", value)
        t.until(lambda: p.getfval(NEUTRAL_ZONE, rack).startswith(value), f"condenser {rack}'s neutral zone not stored")
        held[rack] = value
        for other, kept in held.items():
            assert p.getfval(NEUTRAL_ZONE, other).startswith(kept), f"the save on {names[rack]} changed rack {other}"

    t.step("the set-up tab of the condensers chooses among them all")
    t.open_object("table:configure")
    t.tab("Control")
    t.tab("Refrigeration")
    t.tab("Condenser")
    options = [o.text.strip() for o in t.until(lambda: t.all("select.object-select option"), "no choice of condenser")]
    assert options == [names[1], names[2]], f"the condenser tab offers {options}"

    t.step("the network nodes page alone, its counts shown, not edited")
    t.open_object("nodes:0")
    assert t.css(".page-head h2").text.strip() == "Network nodes"
    first = [a.text.strip() for a in t.all('.strip[data-level="0"] a.tab')]
    assert first and first[0] == "Node Overview", f"the entry opened the tabs {first}"
    for label in ("Last scan", "Nodes found", "Nodes configured"):
        editors = t.row(label).find_elements(t.By.CSS_SELECTOR, "input, select, button.save")
        assert not editors, f"the count {label!r} is offered for editing"

    t.step("the page of a circuit the store does not have")
    t.browser.console_errors()
    t.go(f"#/page?s=5&c=5&a1=1&a2={GONE_CIRCUIT}")
    # The page says the object is not in the plant and offers the menu.
    t.until(lambda: t.css(".view-error, .object-gone").text.strip(), "the page showed no error")
    t.go("#/home")
    errors = t.browser.console_errors()
    assert not errors, f"script errors: {[e.get('message') for e in errors]}"

    t.step("the holidays' Save buttons within the screen at 1024 pixels")
    t.driver.set_window_size(*DESKTOP)
    t.go("#/schedules?section=holidays")
    buttons = t.until(lambda: t.all("table.holidays button"), "no holiday button")
    width = t.driver.execute_script("return document.documentElement.clientWidth")
    for b in buttons:
        right = t.driver.execute_script("return arguments[0].getBoundingClientRect().right", b)
        assert right <= width, f"the button {b.text!r} ends at {right} px of {width}"
    overflow = t.driver.execute_script(
        "const e = document.documentElement; return e.scrollWidth - e.clientWidth")
    assert overflow <= 0, f"the holidays view is {overflow} px wider than the screen"

    t.step("a tablet's screen shows the view a click opens")
    t.driver.set_window_size(*TABLET)
    t.go("#/home")
    assert not t.css("#nav").is_displayed(), "the menu stands above the view"
    t.css("#nav-toggle").click()
    t.until(lambda: t.css("#nav").is_displayed(), "the menu button did not unfold the menu")
    t.open_object("circuit:1:3")
    t.until(lambda: not t.css("#nav").is_displayed(), "the menu stayed unfolded")
    top, screen = t.driver.execute_script(
        "return [document.getElementById('view').getBoundingClientRect().top, window.innerHeight]")
    assert top < screen / 4, f"the view starts at {top} px of a {screen} px screen"


sys.exit(run(steps, sys.argv))
