#!/usr/bin/python3
"""Speed of two views of the browser client in headless Chromium (a benchmark, not a test):

- history: a week's graph of 4 logged points at 1-minute samples (40,320 samples).  The program
  logs in real time, so a week of samples cannot be made in it; here a stand-in controller on the
  loopback answers read_date_time, read_history_cfg, alarm_summary, the history query
  (start_history_query, read_query_status, read_query_data: one query at a time, its data block
  in the controller's binary form) and read_history page by page in the controller's reply
  format, and serves the client's files as the program writes them into its web folder (with the
  modules the build generates from the controller's tables, codes.js and kinds.js) and the
  charting library from its installed place.  Printed: the time to read the samples and the requests it took, the time the
  charting library takes to draw them, and the time from the click on "Draw" to the drawn graph.
- alarms: the list of a full alarm log (250 entries, filled by Session commands in the real
  program): the time from opening the list to the drawn list.

Usage: bench_web_views.py QZ817 [ROUNDS]
"""
import calendar
import functools
import http.server
import math
import os
import statistics
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser_lib import Browser, Program, until, missing_package, SUPERVISOR  # noqa: E402

LIBRARY = "/usr/share/javascript"
POINTS = 4
WEEK = 7 * 86400
RATE = 60
PAGE = 170              # samples of a page of a two-byte point
NOW = 1797277380        # the stand-in controller's clock (a whole minute)
OFFSET = -5 * 3600      # its wall time's offset from UTC
LOG_FULL = 250
ALMS_NO_DIALTONE = 7609
NORMAL = 2
QUERY_MARGIN = 30       # a query's last slot is this far behind the clock
QUERY_ROOM = 32764      # bytes of a query's data block after its id
SAMPLE_SIZE = 3         # a two-byte value and its status byte
QUERY_BUSY = 26         # the reply's error while another query waits to be collected


def wall(epoch):
    t = time.gmtime(epoch + OFFSET)
    return {"year": t.tm_year % 100, "month": t.tm_mon, "day": t.tm_mday, "hour": t.tm_hour,
            "minute": t.tm_min, "second": t.tm_sec}


def time_elements(epoch):
    return "".join(f"<{k}>{v}</{k}>" for k, v in wall(epoch).items()) + f"<epoch>{epoch}</epoch>"


def epoch_of(fields):
    return calendar.timegm((2000 + fields["year"], fields["month"], fields["day"], fields["hour"], fields["minute"],
                            fields["second"])) - OFFSET


@functools.lru_cache(maxsize=None)
def sample_text(ldp, t):
    return f"{30 + 10 * ldp + 5 * math.sin((t / 3600.0) + ldp):.1f}"


@functools.lru_cache(maxsize=None)
def sample_record(ldp, t):
    """A sample of the query's data block: status 0 and the value in tenths, two bytes."""
    return b"\0" + (round(float(sample_text(ldp, t)) * 10) & 0xFFFF).to_bytes(2, "big")


class StandIn(http.server.BaseHTTPRequestHandler):
    """The replies the history view asks for, and the client's files."""

    lock = threading.Lock()
    client = None           # the web folder the program wrote
    query = None            # the one query: id, start, count, block
    next_id = 1
    asked = {}              # requests by action

    def log_message(self, *args):
        pass

    def send(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = urllib.parse.urlparse(self.path).path
        for prefix, folder in (("/html/", StandIn.client), ("/javascript/", LIBRARY)):
            if path.startswith(prefix) and ".." not in path:
                name = os.path.join(folder, path[len(prefix):])
                if os.path.isfile(name):
                    kind = "text/javascript" if name.endswith(".js") else "text/css" if name.endswith(".css") else "text/html"
                    return self.send(open(name, "rb").read(), kind)
        if path == "/":
            return self.send(open(os.path.join(StandIn.client, "index.htm"), "rb").read(), "text/html")
        self.send_error(404)

    def do_POST(self):
        form = urllib.parse.parse_qs(self.rfile.read(int(self.headers["Content-Length"])).decode())
        import xml.etree.ElementTree as ET
        cmd = ET.fromstring(form["xml"][0])
        action = cmd.get("action")
        with StandIn.lock:
            StandIn.asked[action] = StandIn.asked.get(action, 0) + 1
        head = f'<?xml version="1.0" encoding="utf-8"?><resp action="{action}" error="0">'
        if action == "read_date_time":
            f = wall(NOW)
            body = "".join(f"<{k}>{f[k]}</{k}>" for k in ("year", "month", "day", "hour", "minute", "second"))
            body += f"<epoch>{NOW}</epoch><timezone>-500</timezone><daylightsavings>0</daylightsavings>"
        elif action == "read_history_cfg":
            body = "".join(f"<history_cfg><name>Point {k}</name><pnum>1803</pnum><nodetype>2</nodetype><node>0</node>"
                           f"<mod>0</mod><point>{k}</point><bpidx>{k}</bpidx><hist_index>{k}</hist_index><units>psi</units>"
                           f"<units_index>1</units_index><digital>0</digital><dtype>2</dtype><ptype>17</ptype>"
                           f"<start_epoch>{NOW - 2 * WEEK}</start_epoch><sample_size>2</sample_size>"
                           f"<actual_sample_rate>{RATE}</actual_sample_rate></history_cfg>" for k in range(1, POINTS + 1))
            body += f"<total_list>{POINTS}</total_list><total_points>{POINTS}</total_points>"
        elif action == "alarm_summary":
            body = "<total>0</total><active><total_active>0</total_active></active><acked><total_acked>0</total_acked></acked>" \
                   "<cleared><total_cleared>0</total_cleared></cleared>"
        elif action == "start_history_query":
            ldp, rate = int(cmd.get("hist_index")), int(cmd.get("sample_rate"))
            start, stop = int(cmd.get("start_epoch")), int(cmd.get("stop_epoch"))
            limit = NOW - QUERY_MARGIN
            if stop > limit:
                stop -= (stop - limit + rate - 1) // rate * rate
            slots = range(start, stop + 1, rate)[:QUERY_ROOM // SAMPLE_SIZE]
            with StandIn.lock:
                if StandIn.query and not StandIn.query[6]:
                    return self.send((head.replace('error="0"', f'error="{QUERY_BUSY}"') + "</resp>").encode(), "text/xml")
                qid = StandIn.next_id
                StandIn.next_id += 1
                block = qid.to_bytes(4, "big") + b"".join(sample_record(ldp, t) for t in slots)
                more = len(slots) and slots[-1] + rate <= stop
                StandIn.query = (qid, start, len(slots), block, "more" if more else "complete",
                                 slots[-1] if len(slots) else start - rate, False)
            body = f"<query_id>{qid}</query_id>"
        elif action == "read_query_status":
            qid, start, count, block, state, last, taken = StandIn.query
            body = (f"<status>{state}</status><field_count>{count}</field_count><field_size>{SAMPLE_SIZE}</field_size>"
                    f"<exp>-1</exp><unit>psi</unit><actual_sample_rate>{RATE}</actual_sample_rate>"
                    f"<starttime>{time_elements(start)}</starttime><stoptime>{time_elements(last)}</stoptime>")
        elif action == "read_query_data":
            with StandIn.lock:
                StandIn.query = StandIn.query[:6] + (True,)
                block = StandIn.query[3]
            return self.send(block, "application/octet-stream")
        elif action == "read_history":
            ldp = int(cmd.get("hist_index"))
            start_el = cmd.find("starttime")
            start = epoch_of({c.tag: int(c.text) for c in start_el})
            last_slot = NOW - 5
            stop = min(start + (PAGE - 1) * RATE, start + (last_slot - start) // RATE * RATE)
            ys = "".join(f"<y>{sample_text(ldp, t)}</y>" for t in range(start, stop + 1, RATE))
            n = (stop - start) // RATE + 1 if stop >= start else 0
            head = f'<?xml version="1.0" encoding="utf-8"?><resp action="read_history" hist_index="{ldp}" real_sample_rate="{RATE}" actual_sample_rate="{RATE}" error="0">'
            body = (f"<name>Point {ldp}</name><starttime>{time_elements(start)}</starttime><data>{ys}</data><unit>psi</unit>"
                    f"<digital>0</digital><timezone>-500</timezone><daylightsavings>0</daylightsavings>"
                    f"<total_number>{n}</total_number><stoptime>{time_elements(stop if n else start)}</stoptime>")
        else:
            body = ""
        self.send((head + body + "</resp>").encode(), "text/xml")


def bench_history(binary, rounds):
    # The client's files are those the program writes at its start: its own sources and the
    # generated modules, which web/client/ does not hold.
    program = Program(binary)
    try:
        program.started()
        StandIn.client = os.path.join(program.work, "html")
        bench_history_views(rounds)
    finally:
        program.stop()


def bench_history_views(rounds):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), StandIn)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    browser = Browser()
    d = browser.driver
    reads, draws, totals = [], [], []
    try:
        points = ",".join(str(k) for k in range(1, POINTS + 1))
        asked = []
        for _ in range(rounds):
            d.get(base + "/#/history")
            until(lambda: d.execute_script("return document.querySelector('#view[data-view=history][data-ready=\"1\"]') !== null"))
            for k in range(1, POINTS + 1):
                d.find_element("css selector", f"input.point[data-ldp='{k}']").click()
            d.execute_script("document.querySelector('#period').value = 'week';")
            StandIn.asked = {}
            # The moment the graph is drawn is taken in the page (a watch on the graph's mark), not
            # by the driver's polling.
            d.execute_script("""
                window.qzDone = null;
                const watch = new MutationObserver(() => {
                  const g = document.getElementById('graph');
                  if (g && g.dataset.drawMs !== undefined && window.qzDone === null) {
                    window.qzDone = performance.now() - window.qzT0;
                    watch.disconnect();
                  }
                });
                watch.observe(document.body, { subtree: true, attributes: true, childList: true });
                window.qzT0 = performance.now();
                document.getElementById('view').dataset.ready = '0';
                document.getElementById('draw').click();""")
            until(lambda: d.execute_script("return window.qzDone;"), 120)
            result = d.execute_script("""
                const g = document.getElementById('graph');
                return { read: Number(g.dataset.readMs), draw: Number(g.dataset.drawMs), rows: Number(g.dataset.rows),
                         samples: JSON.parse(g.dataset.samples), total: window.qzDone };""")
            assert sum(result["samples"]) >= POINTS * (WEEK // RATE), result
            reads.append(result["read"])
            draws.append(result["draw"])
            totals.append(result["total"])
            asked.append(sum(n for a, n in StandIn.asked.items() if a in ("read_history", "start_history_query",
                                                                          "read_query_status", "read_query_data")))
    finally:
        browser.quit()
        server.shutdown()
    print(f"history graph, {POINTS} points x {WEEK // RATE} samples (1 minute, one week), {rounds} rounds, median:")
    print(f"  samples read ({statistics.median(asked):.0f} requests):      {statistics.median(reads):8.1f} ms")
    print(f"  graph drawn by the charting library:      {statistics.median(draws):8.1f} ms")
    print(f"  click on Draw to drawn graph:             {statistics.median(totals):8.1f} ms   (target <= 500 ms)")


def bench_alarms(binary, rounds):
    program = Program(binary)
    browser = None
    try:
        program.started()
        program.putval(ALMS_NO_DIALTONE, NORMAL)
        # Each post and clear logs one entry, which the clear moves to the cleared list: 250 of
        # them fill the log.
        program.send(f"ALARMFILLS 70 1 0 0 {LOG_FULL}")
        until(lambda: program.xml("alarm_summary").findtext("cleared/total_cleared") == str(LOG_FULL), 120,
              "the alarm log was not filled")
        browser = Browser()
        d = browser.driver
        d.get(program.base + "/")
        until(lambda: d.execute_script("return document.getElementById('view') !== null"))
        d.find_element("id", "acct").send_keys(SUPERVISOR[0])
        d.find_element("id", "code").send_keys(SUPERVISOR[1])
        d.find_element("id", "login-button").click()
        until(lambda: d.find_element("id", "logout").is_displayed())
        times = []
        for k in range(rounds):
            d.execute_script("location.hash = '#/home';")
            until(lambda: d.execute_script("return document.querySelector('#view[data-ready=\"1\"]') !== null"))
            # The moment the view is drawn is taken in the page (a watch on the view's mark), not
            # by the driver's polling.
            d.execute_script("""
                window.qzDone = null;
                const watch = new MutationObserver(() => {
                  const v = document.querySelector('#view[data-view=alarms][data-ready="1"]');
                  if (v && window.qzDone === null) { window.qzDone = performance.now() - window.qzT0; watch.disconnect(); }
                });
                watch.observe(document.body, { subtree: true, attributes: true, childList: true });
                window.qzT0 = performance.now();
                location.hash = '#/alarms?list=cleared&n=' + arguments[0];""", k)
            ms = until(lambda: d.execute_script("return window.qzDone;"), 120)
            rows = len(d.find_elements("css selector", "table.alarm-list tr.alarm"))
            assert rows == LOG_FULL, rows
            times.append(ms)
        print(f"alarm list of a full log ({LOG_FULL} entries), {rounds} rounds: median {statistics.median(times):.1f} ms,"
              f" slowest {max(times):.1f} ms   (target <= 200 ms)")
    finally:
        if browser:
            browser.quit()
        program.stop()


def main():
    if len(sys.argv) < 2:
        print("usage: bench_web_views.py QZ817 [ROUNDS]")
        return 2
    package = missing_package()
    if package:
        print(f"bench_web_views: skipped, the Debian package {package} is not installed")
        return 0
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    bench_history(sys.argv[1], rounds)
    bench_alarms(sys.argv[1], rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
