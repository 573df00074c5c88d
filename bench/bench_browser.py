#!/usr/bin/python3
"""The web client in headless Chromium against the real program (release build): the time from
asking for a circuit's page to the page's last reply, and the requests each kind of page view
sends.  Opening a page from the navigation should take 150 ms or less to its last reply; a page
view sends only what it shows: its tab strip, its summary line and the rows of its tab.

Usage: bench/bench_browser.py [QZ817]   (default build/win/qz817)
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser_lib import SUPERVISOR, Browser, Program, Run, build_plant  # noqa: E402

RUNS = 30
GOAL_MS = 150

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
    await copy.text();
    window.__asked.push({ action, end: performance.now() });
    return reply;
  };
}
window.__asked.length = 0;
document.getElementById('view').dataset.ready = '0';
window.__start = performance.now();
location.hash = arguments[0];
"""

RESULT = "return { start: window.__start, asked: window.__asked.slice() };"


def page_view(t, fragment):
    """Opens a page as a click in the navigation does; the time to its last reply and its requests."""
    t.driver.execute_script(RECORDER, fragment)
    t.ready("page")
    # The replies a page waits for are all in once it is ready; a moment more shows none follow.
    t.driver.execute_script("return new Promise((done) => setTimeout(done, 200))")
    result = t.driver.execute_script(RESULT)
    asked = result["asked"]
    last = max(a["end"] for a in asked) if asked else result["start"]
    return last - result["start"], [a["action"] for a in asked]


def nav_href(t, obj):
    return t.css(f'nav a[data-object="{obj}"]').get_attribute("href").split("#", 1)[1]


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/win/qz817"
    program = Program(binary)
    browser = None
    try:
        program.started()
        build_plant(program)
        browser = Browser()
        t = Run(program, browser, "/tmp")
        t.open()
        t.ready("home")
        t.log_in(*SUPERVISOR)
        circuit = "#" + nav_href(t, "circuit:1:1")
        home = "#/home"
        times = []
        for _ in range(RUNS):
            t.go(home)
            ms, _ = page_view(t, circuit)
            times.append(ms)
        print(f"circuit page from the navigation to its last reply: median {statistics.median(times):.0f} ms, "
              f"best {min(times):.0f} ms, worst {max(times):.0f} ms over {RUNS} (goal {GOAL_MS} ms)")
        for obj in ("rack:1", "circuit:1:1", "hvac:1", "zone:1", "input:1", "table:configure"):
            t.go(home)
            ms, asked = page_view(t, "#" + nav_href(t, obj))
            print(f"  {obj:16} {len(asked)} requests ({', '.join(asked)}), {ms:.0f} ms")
        # A tab of the page shown: only its rows.
        t.go(circuit.replace("tab=0", "") if "tab=" in circuit else circuit)
        ms, asked = page_view(t, circuit + "&tab=1")
        print(f"  another tab      {len(asked)} requests ({', '.join(asked)}), {ms:.0f} ms")
        return 0
    finally:
        if browser:
            browser.quit()
        program.stop()


if __name__ == "__main__":
    sys.exit(main())
