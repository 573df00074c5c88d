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
import sys
import urllib.parse

from browser_lib import SUPERVISOR, run

# Every kind of object of the test store that the navigation must offer.
PLANT_KINDS = ["rack", "condenser", "group", "circuit", "hvac", "zone", "input", "relay", "sensor", "output",
               "nodes", "meter"]

# What the page shows, read in one go.
PAGE_STATE = """
const view = document.getElementById('view');
const table = view.querySelector('table.rows');
const rows = Array.from(view.querySelectorAll('table.rows tr.row')).map(
  (tr) => [tr.dataset.label, tr.querySelector('.value').textContent.trim()]);
const failure = view.querySelector('.view-error');
return {
  rows, count: table ? Number(table.dataset.count || 0) : -1,
  request: table ? table.dataset.request || '' : '',
  failure: failure ? failure.textContent : '',
  table: (view.querySelector('.strip') || { dataset: {} }).dataset.table || '',
  tabs: Array.from(view.querySelectorAll('.strip a.tab')).map((a) => [a.getAttribute('href'), a.textContent.trim(), a.dataset.level]),
  links: Array.from(view.querySelectorAll('a.link')).map((a) => [a.getAttribute('href'), a.textContent.trim()]),
};
"""


def same_page(href):
    """A page's address without its title, which only names it."""
    path, _, query = href.partition("?")
    kept = [(k, v) for k, v in urllib.parse.parse_qsl(query) if k != "title"]
    return path + "?" + urllib.parse.urlencode(sorted(kept))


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
    unlabelled = [value for label, value in state["rows"] if not label and value]
    if unlabelled:
        found.append(f"rows without a label: {unlabelled[:3]}")
    if state["count"] >= 0 and len(state["rows"]) != state["count"]:
        found.append(f"the reply held {state['count']} rows, the page shows {len(state['rows'])}")
    if state["count"] == 0 and state["request"]:
        # Drawn empty: the controller must have none either (a read of its own).
        reply = t.program.xml("read_list", dict(urllib.parse.parse_qsl(state["request"])))
        items = reply.find("items")
        answered = len(items.findall("listitem")) if items is not None else 0
        if answered:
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
    shown = [label for label, _ in state["rows"] if (label or "").strip() != NO_DATA]
    if kind in POINT_KINDS and where.endswith(" / Service") and not shown:
        problems.append(f"{where}: the Service tab shows none of the store's points")
        print(f"   {where}: the Service tab shows none of the store's points", flush=True)


def linked_page(href):
    """The page a link row's address names ("t"), None for any other address."""
    _, _, query = href.partition("?")
    return dict(urllib.parse.parse_qsl(query)).get("t")


def walk(t, href, where, problems, visited, links):
    """The page at href and every tab and sub-tab below it, depth first; collects link rows."""
    todo = [(href, where)]
    while todo:
        href, where = todo.pop()
        key = same_page(href)
        if key in visited:
            continue
        visited.add(key)
        t.go(href)
        state = check_page(t, where, problems)
        check_service_tab(where, state, problems)
        # A link row opens the page it names, never the page of an object its list position
        # happens to name.
        page = linked_page(href)
        if page is not None and state["table"] != page:
            problems.append(f"{where}: the link to page {page} opened page {state['table']}")
        for link, text in state["links"]:
            links.append((link, f"{where} / link {text}"))
        for tab, label, _ in state["tabs"]:
            if same_page(tab) not in visited:
                todo.append((tab, f"{where} / {label}"))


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
    for href, obj, text in chosen:
        walk(t, href, f"{obj} ({text})", problems, visited, links)
    for href, where in links:
        walk(t, href, where, problems, visited, [])
    print(f"   {len(visited)} pages walked", flush=True)
    assert not problems, "\n".join(problems)


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
