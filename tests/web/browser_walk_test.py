#!/usr/bin/python3
"""A walk of every page the web client's menus reach, in headless Chromium against the real
program with a small store configured: each object or table of the navigation, each of its tabs
and sub-tabs, and each page a link row opens.  The walk fails on a script error, an HTTP error, a
page that never becomes ready or shows a failure, a tab drawn empty where the controller answers
rows (checked by an XML read of the same rows), or a row without a label.  It reaches every
object of the store.

Usage: browser_walk_test.py QZ817 SHOT_DIR PART, PART "plant" (the store's objects) or "tables"
(the controller's tables and every other group of the navigation), so that the two halves run
side by side.
"""
import os
import pathlib
import re
import sys
import urllib.parse

from browser_lib import SUPERVISOR, run

# The source tree, whose parameter table and display content say which parameters hold codes.
ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import check_list_texts  # noqa: E402
import gen_mmi  # noqa: E402
import gen_pages  # noqa: E402
import gen_params  # noqa: E402

# Every kind of object of the test store that the navigation must offer.
PLANT_KINDS = ["rack", "condenser", "group", "circuit", "hvac", "zone", "input", "relay", "sensor", "output",
               "nodes", "meter"]

# What the page shows, read in one go.
PAGE_STATE = """
const view = document.getElementById('view');
const table = view.querySelector('table.rows');
const rows = Array.from(view.querySelectorAll('table.rows tr.row')).map((tr) => {
  // A row's value as the user reads it: the choice chosen, the number or text in its editor, or
  // the text shown.
  const select = tr.querySelector('.value select');
  const input = tr.querySelector('.value input[data-field="value"]');
  const value = select ? (select.selectedIndex >= 0 ? select.options[select.selectedIndex].textContent : null)
    : input ? input.value : tr.querySelector('.value').textContent;
  return [tr.dataset.label, value === null ? null : value.trim(), tr.dataset.kind || '', select !== null,
          Number(tr.dataset.pnum || 0)];
});
const failure = view.querySelector('.view-error');
return {
  rows, count: table ? Number(table.dataset.count || 0) : -1,
  request: table ? table.dataset.request || '' : '',
  failure: failure ? failure.textContent : '',
  hidden: table ? Number(table.dataset.hidden || 0) : 0,
  text: document.querySelector('main') ? document.querySelector('main').innerText : view.innerText,
  table: (view.querySelector('.strip') || { dataset: {} }).dataset.table || '',
  tabs: Array.from(view.querySelectorAll('.strip a.tab')).map((a) => [a.getAttribute('href'), a.textContent.trim(), a.dataset.level]),
  links: Array.from(view.querySelectorAll('a.link')).map((a) => [a.getAttribute('href'), a.textContent.trim()]),
  path: Array.from(view.querySelectorAll('.strip a.tab.chosen')).map((a) => a.textContent.trim()),
};
"""


def same_page(href):
    """A page's address without its title, which only names it."""
    path, _, query = href.partition("?")
    kept = [(k, v) for k, v in urllib.parse.parse_qsl(query) if k != "title"]
    return path + "?" + urllib.parse.urlencode(sorted(kept))


# Texts a script writes where it lost a value.
LOST_VALUE = re.compile(r"\b(null|undefined|NaN)\b")
# Display kinds of a row whose value is a choice of a list.
CHOICE_KINDS = ("4", "5")


def coded_parameters(root=ROOT):
    """The numbers of the parameters that hold a code, each code with a text: those whose row of
    the parameter table names the lists of their texts, and those that a web page row shows as a
    choice (the row names a list, or the callback that builds its choices; a choice kind alone is
    no witness, its row's get may show a number so).  A row
    of such a parameter that shows a bare number shows a code without its text, on whatever page.
    (The LCD's fields are no witness: a screen may edit a working parameter through a list.)"""
    numbers = {}
    for _no, line in gen_params.data_lines(os.path.join(root, "db", "params", "parameters.txt")):
        w = line.split()
        if len(w) >= 2:
            numbers[w[1]] = int(w[0])
    coded = {numbers[name] for name, _list, _lo, _hi in check_list_texts.list_params(str(root))}
    # The rows that offer their list's whole table, with the list the LCD field of the row's
    # parameter gives where the row names none.
    list_ids = gen_mmi.read_all_names(os.path.join(root, "Mmi", "content"), gen_mmi.Faults())["list"]
    for _where, parm, _list in check_list_texts.page_choice_rows(str(root), {n: i for i, n in list_ids.items()}):
        coded.add(numbers[parm])
    arrays, _pages, _roles, _order = gen_pages.parse_files(sorted(pathlib.Path(root, "screens").rglob("*.page.txt")))
    for arr in arrays.values():
        for r in arr["rows"]:
            parm = r.get("_parm")
            if parm in numbers and ("list" in r or "opts" in r):
                coded.add(numbers[parm])
    return coded


CODED = coded_parameters()


def bare_codes(rows, coded=CODED):
    """The rows (label and value) that show a code as its bare number: a row of a choice kind, or
    of a parameter that holds a code, whose value is a whole number."""
    return [f"{label} {value}" for label, value, kind, _, pnum in rows
            if (kind in CHOICE_KINDS or pnum in coded) and value is not None and re.fullmatch(r"-?\d+", value)]


def misread(state):
    """What on the page a user would misread: a lost value written as "null" (or "undefined",
    "NaN"), a choice or a coded setting shown as its bare code, or a choice editor with nothing
    chosen."""
    found = []
    lost = LOST_VALUE.findall(state["text"])
    if lost:
        found.append(f"the page shows {sorted(set(lost))}")
    bare = bare_codes(state["rows"])
    if bare:
        found.append(f"choices shown as their codes: {bare[:3]}")
    unchosen = [label for label, value, _, select, _ in state["rows"] if select and value is None]
    if unchosen:
        found.append(f"choices with nothing chosen: {unchosen[:3]}")
    return found


def check_page(t, where, problems):
    t.ready()
    found = []
    errors = t.browser.console_errors()
    if errors:
        found.append(f"script errors: {[e.get('message') for e in errors]}")
    bad = t.browser.http_errors()
    if bad:
        found.append(f"HTTP errors: {bad}")
    state = t.driver.execute_script(PAGE_STATE)
    if state["failure"]:
        found.append(f"the page failed: {state['failure']}")
    unlabelled = [value for label, value, _, _, _ in state["rows"] if not label and value]
    if unlabelled:
        found.append(f"rows without a label: {unlabelled[:3]}")
    if state["count"] >= 0 and len(state["rows"]) != state["count"]:
        found.append(f"the reply held {state['count']} rows, the page shows {len(state['rows'])}")
    found += misread(state)
    if state["count"] == 0 and state["request"]:
        # Drawn empty: the controller must have none either (a read of its own), or only headings
        # that head no row.
        reply = t.program.xml("read_list", dict(urllib.parse.parse_qsl(state["request"])))
        items = reply.find("items")
        answered = len(items.findall("listitem")) if items is not None else 0
        if answered > state["hidden"]:
            found.append(f"the controller answers {answered} rows, the page shows none")
    if found:
        problems.append(f"{where}: " + "; ".join(found))
        print(f"   {where}: " + "; ".join(found), flush=True)
    return state


# The object kinds whose "Service" tab lists the store's points of that kind (the relay, on/off
# input, sensor and output pages): the store has each, so the tab shows rows.
POINT_KINDS = ("input", "relay", "sensor", "output")
# The one row a tab without rows shows.
NO_DATA = "No data (or not authorized)"


def check_service_tab(where, state, problems):
    """A point page's Service tab that shows no row, where the store has points of its kind."""
    kind = where.split(":")[0]
    shown = [label for label, _, _, _, _ in state["rows"] if (label or "").strip() != NO_DATA]
    if kind in POINT_KINDS and where.endswith(" > Service") and not shown:
        problems.append(f"{where}: the Service tab shows none of the store's points")
        print(f"   {where}: the Service tab shows none of the store's points", flush=True)


def linked_page(href):
    """The page a link row's address names ("t"), None for any other address."""
    _, _, query = href.partition("?")
    return dict(urllib.parse.parse_qsl(query)).get("t")


# Tabs that rightly show no row (or only the placeholder) on the test store: the pages (their
# object or table, then the tabs chosen), the part of the walk that must reach them, and why; the
# LCD screen each tab mirrors shows none there either.  The walk fails on a tab that shows no row
# and is not listed, and on an entry that excuses no tab of its part (the tab shows rows now, or is
# gone).
CONFIGURE = ("table:configure",)
PER_OBJECT = ("the settings of one {0}: the Configuration table opens the page with no {0} chosen, "
              "and each {0}'s own set-up page shows them")
NO_POINTS = ("the test store has no point of this kind on such an object (no field node, no output, "
             "no leak detector): the LCD's address screen of the kind lists none")
RIGHTLY_EMPTY = [
    (CONFIGURE, "tables", ["Control > HVAC > Copy"], PER_OBJECT.format("HVAC unit")),
    (CONFIGURE, "tables", ["Control > Refrigeration > Circuits > Copy"], PER_OBJECT.format("circuit")),
    (CONFIGURE, "tables", ["Control > Energy > Alarms", "Control > Energy > Copy", "Control > Energy > Import"],
     PER_OBJECT.format("meter")),
    (CONFIGURE, "tables", ["Control > Leak > Alarms"], PER_OBJECT.format("leak detector")),
    (CONFIGURE, "tables", ["Control > Light > Alarms"], PER_OBJECT.format("lighting zone")),
    (CONFIGURE, "tables", [f"Control > {kind} > Addresses > {points}"
                           for kind, kinds_points in (
                               ("Refrigeration", ("Controllers", "Variable Outputs")),
                               ("HVAC", ("Controllers", "Variable Outputs")),
                               ("Energy", ("Controllers", "Relays", "On/Off Inputs", "Variable Outputs")),
                               ("Leak", ("Controllers", "Relays", "Sensors", "On/Off Inputs", "Variable Outputs")),
                               ("Light", ("Controllers", "Sensors", "On/Off Inputs", "Variable Outputs")))
                           for points in kinds_points], NO_POINTS),
    (CONFIGURE, "tables", ["Alarms > Relays"], "the test store has no alarm relay: the alarm relay list is empty"),
    (CONFIGURE, "tables", ["Alarms > I/O Comm > Controllers", "Alarms > I/O Comm > QZ-CM",
                           "Alarms > I/O Comm > Calculations", "Alarms > I/O Comm > Other"],
     "the communication alarms of field nodes, QZ-CM modules, calculated points and other nodes: the "
     "test store has none of them"),
    (CONFIGURE, "tables", ["History > Controllers"], "no generic controller: there is no node value to log"),
    (CONFIGURE, "tables", ["Network Nodes > Config Status", "Network Nodes > Duplicates",
                           "Network Nodes > Scan Status > All Nodes", "Network Nodes > Scan Status > Controllers",
                           "Network Nodes > Scan Status > I/O Boards", "Network Nodes > Scan Status > Other Nodes"],
     "the test store's network has no node: no scan found one, none is configured, none answers twice"),
    (("nodes:0",), "plant", ["Config Status", "Duplicates", "Scan Status > All Nodes", "Scan Status > Controllers",
                             "Scan Status > I/O Boards", "Scan Status > Other Nodes"],
     "the test store's network has no node: no scan found one, none is configured, none answers twice"),
    (CONFIGURE, "tables", ["Control > Refrigeration > Schedules > link Disabled > Controllers"],
     "the store's one schedule is disabled and assigned to no controller"),
    (("table:caltable",), "tables", ["Calculation"], "no calculated point is configured"),
    (("rack:1", "rack:2", "group:1", "group:2", "group:3"), "plant", ["Optimization"],
     "floating suction is off on every suction group: the optimisation view shows a floating group's "
     "values only"),
]


def rightly_empty(where):
    """The index of the entry that lists a page (root, then its chosen tabs), None for none."""
    root, _, path = where.partition(" > ")
    for k, (roots, _, paths, _) in enumerate(RIGHTLY_EMPTY):
        if root in roots and path in paths:
            return k
    return None


def check_rightly_empty(where, state, excused, problems):
    """A tab that shows no row, or only the placeholder row, unless the list above excuses it."""
    labels = [(label or "").strip() for label, _, _, _, _ in state["rows"]]
    if state["count"] < 0 or labels not in ([], [NO_DATA]):
        return
    entry = rightly_empty(where)
    if entry is not None:
        excused.add((entry, where.partition(" > ")[2]))
        return
    problems.append(f"{where}: shows no row")
    print(f"   {where}: shows no row", flush=True)


def walk(t, href, root, problems, visited, links, excused):
    """The page at href and every tab and sub-tab below it, depth first; collects link rows.
    A page is named by root (its object or table) and the path of its chosen tabs."""
    todo = [href]
    while todo:
        href = todo.pop()
        key = same_page(href)
        if key in visited:
            continue
        visited.add(key)
        t.go(href)
        where = " > ".join([root] + t.driver.execute_script(
            "return Array.from(document.querySelectorAll('#view .strip a.tab.chosen')).map((a) => a.textContent.trim())"))
        state = check_page(t, where, problems)
        check_service_tab(where, state, problems)
        check_rightly_empty(where, state, excused, problems)
        # A link row opens the page it names, never the page of an object its list position
        # happens to name.
        page = linked_page(href)
        if page is not None and state["table"] != page:
            problems.append(f"{where}: the link to page {page} opened page {state['table']}")
        for link, text in state["links"]:
            links.append((link, f"{where} > link {text}"))
        for tab, _, _ in state["tabs"]:
            if same_page(tab) not in visited:
                todo.append(tab)


def steps(t):
    part = t.args[0] if t.args else "plant"
    t.open()
    t.ready("home")
    t.log_in(*SUPERVISOR)
    check_page(t, "home", [])

    problems = []
    t.step("the navigation")
    entries = t.driver.execute_script(
        "return Array.from(document.querySelectorAll('nav a[data-view=\"page\"]')).map("
        "(a) => [a.getAttribute('href'), a.dataset.object || '', a.textContent.trim()])")
    plant = [e for e in entries if e[1].split(":")[0] in PLANT_KINDS]
    if part == "plant":
        kinds = {obj.split(":")[0] for _, obj, _ in plant}
        missing = [k for k in PLANT_KINDS if k not in kinds]
        assert not missing, f"no navigation to {missing}: {entries}"
        chosen = plant
    else:
        chosen = [e for e in entries if e not in plant]
        assert any(obj == "table:configure" for _, obj, _ in chosen), entries
        # Every other view of the navigation opens too.
        for href in t.driver.execute_script(
                "return Array.from(document.querySelectorAll('nav a:not([data-view=\"page\"])')).map((a) => a.getAttribute('href'))"):
            t.go(href)
            check_page(t, href, problems)

    t.step(f"every page, tab and link of the {part}")
    visited = set()
    links = []
    excused = set()
    for href, obj, _ in chosen:
        walk(t, href, obj, problems, visited, links, excused)
    for href, where in links:
        walk(t, href, where, problems, visited, [], excused)
    for k, (_, due, paths, why) in enumerate(RIGHTLY_EMPTY):
        for path in paths:
            if due == part and (k, path) not in excused:
                problems.append(f"rightly empty, yet excusing nothing: {path} ({why})")
    print(f"   {len(visited)} pages walked", flush=True)
    assert not problems, "\n".join(problems)


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
