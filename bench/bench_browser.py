#!/usr/bin/python3
"""The web client in headless Chromium against the real program (release build): how long three
views a user opens every day take, each from the click that opens it to its last reply or to the
frame that shows it drawn, whichever comes later, as the median of 5:

    a circuit's page from the navigation     150 ms or less
    a week's graph of 4 logged points        500 ms or less
    the alarm log's list of 250 entries      200 ms or less

The figures hold on a machine whose load average is 10 or less: the bench prints the load, and
judges the figures (exit status 1 when one is missed) only there; on a busier machine it prints
them unjudged.  It also lists the requests each kind of page view sends (a page view sends only
what it shows).

Usage: bench/bench_browser.py [QZ817]   (default build/win/qz817)
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_lib import SUPERVISOR, WAIT, Browser, Program, Run, build_plant, until  # noqa: E402

RUNS = 5
LOAD_LIMIT = 10.0
GOALS_MS = {"circuit page": 150, "week graph of 4 points": 500, "alarm list of 250 entries": 200}
# The history: every logged point sampled each minute, 4 of them on the graph.
SAMPLE_SECONDS = 60
GRAPH_POINTS = 4
HIST_STATE, HIST_COLLECTING = 9000, 5
# The alarm log: a high suction pressure alarm of group 1, tripped and cleared until 250 entries
# are logged (the log's size).
ALARM_ENTRIES = 250
ALMR_HI_SUCTION_PSI = 7143
ACFG_ENABLE, ACFG_NODE_TYPE, ACFG_BPINDEX, ACFG_LOOKUP, ACFG_SETPOINT = 7034, 7035, 7036, 7039, 7040
ACFG_TIME_UNIT, ACFG_TIME_COUNT = 7042, 7043
RFSG_SCTN_PSI = 1803
SLOT = 20
HIGH_PRESSURE = 20
NORMAL = 2
SENSOR_KIND = 2
SETPOINT, TRIPPED, CALM = 50, 60, 0

# Records each request the page sends (its action) and when its reply ended.
RECORDER = """
if (!window.__asked) {
  window.__asked = [];
  const fetchBefore = window.fetch;
  window.fetch = async (url, init) => {
    const body = init && init.body ? String(init.body) : '';
    const xml = new URLSearchParams(body).get('xml') || '';
    const action = (/action="([^"]*)"/.exec(xml) || [])[1] || url;
    const reply = await fetchBefore(url, init);
    const copy = reply.clone();
    await copy.arrayBuffer();
    window.__asked.push({ action, end: performance.now() });
    return reply;
  };
}
window.__asked.length = 0;
document.getElementById('view').dataset.ready = '0';
window.__start = performance.now();
location.hash = arguments[0];
"""

RESULT = "return { start: window.__start, drawn: window.__drawn, asked: window.__asked.slice() };"
# Waits in the page for the view to be shown, then a moment more: the replies a page waits for are
# all in once it is ready, and the moment shows that none follow.  One command that the page
# answers itself, not a poll from outside: each look from the driver is a task on the page's own
# thread, which a user's browser does not run while the view is drawn.
SHOWN_WAIT = """
return window.__shown.then(() => new Promise((done) => setTimeout(done, 200)));
"""
# The moment the view said it was ready and the browser then showed it: the frame after the ready
# mark is laid out and painted before a task queued from that frame's own callback runs.
READY_WATCH = """
window.__drawn = null;
if (window.__seen) window.__seen.disconnect();
const want = arguments[0];
let ready = false;
let shown = null;
window.__shown = new Promise((done) => { shown = done; });
window.__seen = new MutationObserver(() => {
  const view = document.getElementById('view');
  if (ready || !view || view.dataset.view !== want || view.dataset.ready !== '1') return;
  ready = true;
  requestAnimationFrame(() => setTimeout(() => { window.__drawn = performance.now(); shown(); }, 0));
});
window.__seen.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-ready'] });
"""


def page_view(t, fragment, view="page"):
    """Opens a view as a click in the navigation does; the time to its last reply or to the
    screen that shows it drawn, whichever is later, and its requests."""
    t.driver.execute_script(READY_WATCH, view)
    t.driver.execute_script(RECORDER, fragment)
    t.driver.execute_script(SHOWN_WAIT)
    result = t.driver.execute_script(RESULT)
    asked = result["asked"]
    last = max([a["end"] for a in asked] + [result["drawn"]])
    return last - result["start"], [a["action"] for a in asked]


def nav_href(t, obj):
    return t.css(f'nav a[data-object="{obj}"]').get_attribute("href").split("#", 1)[1]


def median_of(t, fragment, view, away="#/home"):
    times = []
    for _ in range(RUNS):
        t.go(away)
        t.ready()
        ms, _ = page_view(t, fragment, view)
        times.append(ms)
    return statistics.median(times), times


def log_history(program):
    program.ask(f"HISTAUTOCONFIG {SAMPLE_SECONDS}", "History Auto Configured")
    program.putval(HIST_STATE, HIST_COLLECTING)
    points = [int(c.findtext("hist_index")) for c in program.xml("read_history_cfg").findall("history_cfg")]
    return points[:GRAPH_POINTS]


def logged(program, point):
    """Whether the point holds a sample: its newest page has a number."""
    data = program.xml("read_history", {"hist_index": point}).find("data")
    return any(number(y.text) for y in data.findall("y"))


def number(text):
    try:
        float(text)
        return True
    except (TypeError, ValueError):
        return False


def fill_alarm_log(program):
    point = program.getval(RFSG_SCTN_PSI, 1)
    program.putval(ALMR_HI_SUCTION_PSI, 1, SLOT)
    for parm, value in ((ACFG_LOOKUP, HIGH_PRESSURE), (ACFG_SETPOINT, SETPOINT), (ACFG_TIME_UNIT, 0),
                        (ACFG_TIME_COUNT, 0), (ACFG_NODE_TYPE, SENSOR_KIND), (ACFG_BPINDEX, point),
                        (ACFG_ENABLE, NORMAL)):
        program.putval(parm, SLOT + 1, value)
    for _ in range(ALARM_ENTRIES):
        program.send(f"ALARM {HIGH_PRESSURE} 1 0 0 {TRIPPED}")
        program.send(f"ALARM {HIGH_PRESSURE} 1 0 0 {CALM}")
    until(lambda: int(program.xml("alarm_summary").findtext("total")) >= ALARM_ENTRIES, 120,
          "the alarm log never held 250 entries")


def load_average():
    return os.getloadavg()[0]


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/win/qz817"
    program = Program(binary)
    browser = None
    try:
        program.started()
        build_plant(program)
        points = log_history(program)
        fill_alarm_log(program)
        # A point's first sample comes up to a sampling period after the logging starts; the graph
        # is timed on points that have one (before it, the history query has no page to read).
        until(lambda: all(logged(program, p) for p in points), 3 * SAMPLE_SECONDS,
              "a graphed point holds no sample")
        browser = Browser()
        t = Run(program, browser, "/tmp")
        # The wait for a view runs in the page: it is bounded like every other wait.
        browser.driver.set_script_timeout(WAIT)
        t.open()
        t.ready("home")
        t.log_in(*SUPERVISOR)
        circuit = "#" + nav_href(t, "circuit:1:1")
        graph = "#/history?points=" + ",".join(str(p) for p in points) + "&period=week"
        summary = program.xml("alarm_summary")
        fullest = max(("active", "acked", "cleared"), key=lambda n: len(summary.find(n).findall("ref")))
        alarms = "#/alarms?list=" + fullest
        loads = [load_average()]
        figures = {}
        figures["circuit page"] = median_of(t, circuit, "page")
        loads.append(load_average())
        figures["week graph of 4 points"] = median_of(t, graph, "history")
        loads.append(load_average())
        figures["alarm list of 250 entries"] = median_of(t, alarms, "alarms")
        shown = len(t.all("table.alarm-list tr.alarm"))
        loads.append(load_average())
        load = max(loads)
        judged = load <= LOAD_LIMIT
        missed = []
        for name, (median, times) in figures.items():
            goal = GOALS_MS[name]
            verdict = ("ok" if median <= goal else "MISSED") if judged else "not judged"
            if judged and median > goal:
                missed.append(name)
            print(f"{name:28} median {median:5.0f} ms of {RUNS} ({', '.join(f'{x:.0f}' for x in times)}), "
                  f"goal {goal} ms: {verdict}")
        print(f"alarm list rows drawn: {shown}; load average {load:.1f} "
              f"({'at most' if judged else 'above'} {LOAD_LIMIT:.0f})")
        for obj in ("rack:1", "circuit:1:1", "hvac:1", "zone:1", "input:1", "table:configure"):
            t.go("#/home")
            t.ready()
            ms, asked = page_view(t, "#" + nav_href(t, obj))
            print(f"  {obj:16} {len(asked)} requests ({', '.join(asked)}), {ms:.0f} ms")
        if shown < ALARM_ENTRIES:
            print(f"FAIL: the alarm list drew {shown} entries, not {ALARM_ENTRIES}")
            return 1
        return 1 if missed else 0
    finally:
        if browser:
            browser.quit()
        program.stop()


if __name__ == "__main__":
    start = time.monotonic()
    code = main()
    print(f"({time.monotonic() - start:.0f} s)")
    sys.exit(code)
