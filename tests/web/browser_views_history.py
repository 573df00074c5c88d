#!/usr/bin/python3
"""History graphs in headless Chromium against the real program: the suction pressure target and
the capacity of suction group A are logged every 5 seconds while the plant changes them; the
graph of the last hour holds, point by point, the samples that read_history answers page by page
(read here as a tool reads them), the pressure's drawn from the controller's history query up to
its latest slot; the samples table holds the same; an alarm that tripped within the period is
marked; the charting library comes from its installed place; a series denser than the plot's
pixels is drawn column by column in the shape a line through every sample has.  A point logged
for a minute or for an hour shows its samples at the right edge of a day's and a week's graph,
inside the value axis, and the samples table opens on the newest samples.

Usage: browser_views_history.py QZ817 SHOT_DIR
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_lib import run, until  # noqa: E402

SAMPLE_SECONDS = 5
HOUR_SECONDS = 3600
# Samples each point must hold before the graph is drawn.
SAMPLES_WANTED = 6
TARGET_PSI = 1104           # rfsg_psi_target: the logged suction pressure target of group 1
LATEST_MARGIN_S = 5
HIST_STATE, HIST_COLLECTING = 9000, 5   # the history's state: collecting samples
ALMS_NO_DIALTONE = 7609     # the action level of the "No dial tone" system alarm (definition 70)
NORMAL = 2


# How far apart, in pixels, the painted rows of a column may be between the two drawings (the
# line's width and its smoothed edges).
PIXEL_SLACK = 2
# The same dense series drawn by the library's line and by the client's column plotter on two
# plots of one size; per pixel column of each the topmost and bottommost painted row (null for a
# column left empty).
COLUMN_SHAPE = """
const done = arguments[arguments.length - 1];
import('/html/history.js').then(async (h) => {
  const Dygraph = await h.loadChart();
  const rows = [];
  for (let i = 0; i < 6000; ++i) {
    let v = 50 + 40 * Math.sin(i / 300);
    if (i === 1234) v = 140;
    if (i === 4321) v = -30;
    rows.push([i, i >= 3000 && i < 3400 ? null : v]);
  }
  let decimated = false;
  const columnPlotter = (e) => {
    decimated = e.points.length > 2 * e.plotArea.w;
    h.columnPlotter(e);
  };
  const paint = (plotter) => {
    const box = document.createElement('div');
    document.body.append(box);
    const g = new Dygraph(box, rows, { labels: ['x', 'y'], width: 400, height: 200, plotter,
      colors: ['#000'], strokeWidth: 1, drawGrid: false, drawAxesAtZero: false, axes: { x: { drawAxis: false },
      y: { drawAxis: false } }, valueRange: [-40, 150], legend: 'never', connectSeparatedPoints: false });
    const c = g.hidden_;
    const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = [];
    for (let x = 0; x < c.width; ++x) {
      let top = null, bottom = null;
      for (let y = 0; y < c.height; ++y) {
        if (px[(y * c.width + x) * 4 + 3] > 64) {
          if (top === null) top = y;
          bottom = y;
        }
      }
      out.push(top === null ? null : [top, bottom]);
    }
    g.destroy();
    box.remove();
    return out;
  };
  const line = paint(Dygraph.Plotters.linePlotter);
  const column = paint(columnPlotter);
  done({ line, column, decimated, columns: line.filter((c) => c).length });
});
"""

# The pixels of a graph's line near its right edge: the last value of series `column` (1 the
# first), where it lies on the plot canvas, the value axis, and the plot's painted pixels of the
# series' colour in the rightmost columns of the plot area.
RIGHT_EDGE = """
const g = arguments[0], column = arguments[1], columns = arguments[2];
let value = null;
for (let i = g.numRows() - 1; i >= 0 && value === null; --i) {
  const v = g.getValue(i, column);
  if (v !== null && !Number.isNaN(v)) value = v;
}
const probe = document.createElement('canvas').getContext('2d');
probe.fillStyle = g.getColors()[column - 1];
probe.fillRect(0, 0, 1, 1);
const colour = probe.getImageData(0, 0, 1, 1).data;
const c = g.hidden_;
const scale = c.width / c.clientWidth;
const area = g.getArea();
const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
const right = Math.floor((area.x + area.w) * scale);
const rows = [];
for (let x = right - Math.round(columns * scale); x < right; ++x)
  for (let y = 0; y < c.height; ++y) {
    const o = (y * c.width + x) * 4;
    if (px[o + 3] > 64 && Math.abs(px[o] - colour[0]) + Math.abs(px[o + 1] - colour[1]) +
        Math.abs(px[o + 2] - colour[2]) < 90) rows.push(y / scale);
  }
return { value, y: value === null ? null : g.toDomYCoord(value), axis: g.yAxisRange(), rows };
"""
# How many pixel columns at the right edge the newest samples must be painted in, and how far
# from the value's own row.
EDGE_COLUMNS = 8
EDGE_SLACK = 2
# Samples of a day and of a week at the logging rate, and the samples of a minute and of an hour.
DAY_SAMPLES, WEEK_SAMPLES = 86400 // SAMPLE_SECONDS, 7 * 86400 // SAMPLE_SECONDS
MINUTE_SAMPLES, HOUR_SAMPLES = 60 // SAMPLE_SECONDS, 3600 // SAMPLE_SECONDS
HELD_PSI = 72.0
# A day's or a week's samples, empty but for the newest `logged` ones before the last slot, which
# hold a value: drawn as the history view draws them (its plotter, its size), then the line's
# pixels at the right edge.  The logged samples are placed inside one pixel column where they fit
# in one (a minute in a day: the slots around them empty), as a point logged for a minute meets
# them in a day's graph.
LOGGED_LATELY = """
const done = arguments[arguments.length - 1];
const [count, logged, held, columns, rightEdge] = arguments;
import('/html/history.js').then(async (h) => {
  const Dygraph = await h.loadChart();
  const box = document.createElement('div');
  document.body.append(box);
  const rows = (end) => {
    const out = [];
    for (let i = 0; i < count; ++i) out.push([i * 5000, i > end - logged && i <= end ? held : null]);
    return out;
  };
  const options = { labels: ['Time', 'Held'], width: 900, height: 360, plotter: h.columnPlotter,
                    connectSeparatedPoints: false, legend: 'never', showRangeSelector: true };
  let g = new Dygraph(box, rows(count - 2), options);
  const area = g.getArea();
  g.destroy();
  const column = (i) => Math.floor(area.x + area.w * i / (count - 1));
  let end = count - 2;
  while (end > logged && column(end - logged + 1) !== column(end) && column(count - 2) - column(end) < 3) --end;
  if (column(end - logged + 1) !== column(end)) end = count - 2;
  g = new Dygraph(box, rows(end), options);
  const out = new Function(rightEdge)(g, 1, columns);
  g.destroy();
  box.remove();
  done(out);
});
"""


def drawn_at_right_edge(found, what):
    """Asserts that the newest value of a graph is painted at its right edge, on its own row, and
    inside the value axis."""
    value, axis, y = found["value"], found["axis"], found["y"]
    assert value is not None, f"{what}: the graph holds no value"
    assert axis[0] <= value <= axis[1], f"{what}: the value axis {axis} leaves out {value}"
    near = [r for r in found["rows"] if abs(r - y) <= EDGE_SLACK]
    assert near, f"{what}: {value} is not drawn at the right edge (row {y}; painted rows {found['rows'][:20]})"


def beyond(a, b):
    """The columns where drawing a paints rows that drawing b does not paint within a pixel to
    either side (the smoothed edge of a steep stroke falls on either column of a boundary)."""
    out = []
    for x, painted in enumerate(a):
        if painted is None:
            continue
        near = [c for c in b[max(0, x - 1):x + 2] if c is not None]
        if not near or painted[0] < min(c[0] for c in near) - PIXEL_SLACK or \
                painted[1] > max(c[1] for c in near) + PIXEL_SLACK:
            out.append((x, painted, near))
    return out


def longest_gap(columns):
    """The most empty columns in a row between painted ones."""
    painted = [x for x, c in enumerate(columns) if c is not None]
    return max((b - a - 1 for a, b in zip(painted, painted[1:])), default=0)


def trip_epochs(program):
    """The trip times of the alarm log's entries, read as the history page reads them: the
    summary's references, then their records."""
    root = program.xml("alarm_summary")
    refs = [r.text for name in ("active", "acked", "cleared") for node in root.findall(name)
            for r in node.findall("ref") if r.text]
    if not refs:
        return []
    inner = "".join(f'<alm current="{ref}" expanded="0"/>' for ref in refs)
    return [int(e.text) for e in program.xml("alarm_detail_group", inner=inner).iter("epoch") if e.text]


def controller_epoch(program):
    return int(program.xml("read_date_time").findtext("epoch"))


def history_points(program):
    return {int(c.findtext("hist_index")): (c.findtext("name").strip(), c.findtext("units").strip(),
                                             int(c.findtext("actual_sample_rate")))
            for c in program.xml("read_history_cfg").findall("history_cfg")}


def numeric_samples(program, ldp):
    root = program.xml("read_history", {"hist_index": ldp, "sample_rate": SAMPLE_SECONDS})
    return [y.text for y in root.find("data").findall("y") if y.text and y.text.strip().lstrip("-").replace(".", "").isdigit()]


def time_children(fields):
    return "".join(f"<{k}>{v}</{k}>" for k, v in fields.items())


def pages(program, ldp, start, stop, clock_epoch):
    """The samples of one point from start to stop (epochs) as (epoch, text) pairs, following the
    pages as a tool would: each page starts one sample after the last one before it."""
    out = []
    at = start
    while at <= stop:
        wall = time.gmtime(at + program.offset)
        fields = {"year": wall.tm_year % 100, "month": wall.tm_mon, "day": wall.tm_mday,
                  "hour": wall.tm_hour, "minute": wall.tm_min, "second": wall.tm_sec}
        root = program.xml("read_history", {"hist_index": ldp, "sample_rate": SAMPLE_SECONDS},
                           "<starttime>" + time_children(fields) + "</starttime>")
        step = int(root.get("real_sample_rate"))
        first = int(root.find("starttime").findtext("epoch"))
        ys = [y.text.strip() if y.text else "" for y in root.find("data").findall("y")]
        for k, y in enumerate(ys):
            if first + k * step <= stop:
                out.append((first + k * step, y))
        last = int(root.find("stoptime").findtext("epoch"))
        if not ys or last < at or last + LATEST_MARGIN_S >= clock_epoch:
            break
        at = last + step
    return out


def steps(t):
    p = t.program
    t.step("log the plant every 5 seconds")
    p.ask(f"HISTAUTOCONFIG {SAMPLE_SECONDS}", "History Auto Configured")
    p.putval(HIST_STATE, HIST_COLLECTING)
    points = history_points(p)
    chosen = [ldp for ldp, (name, unit, rate) in points.items() if unit == "psi"][:1]
    chosen += [ldp for ldp, (name, unit, rate) in points.items() if ldp not in chosen][:1]
    assert len(chosen) == 2, points
    # The plant moves: the target steps while the samples are taken.
    for k in range(SAMPLES_WANTED):
        p.putval(TARGET_PSI, 1, 20 + 3 * k)
        until(lambda: len(numeric_samples(p, chosen[0])) > k, SAMPLE_SECONDS * 12,
              f"no {k + 1} samples of point {chosen[0]}")
    p.putval(ALMS_NO_DIALTONE, NORMAL)
    p.send("ALARMS 70 1 0 0 1")
    until(lambda: p.xml("alarm_summary").findtext("total") != "0", message="the alarm was not logged")
    # The entry's record holds its trip time within the hour the graph shows.
    until(lambda: any(controller_epoch(p) - HOUR_SECONDS <= e <= controller_epoch(p) for e in trip_epochs(p)),
          message="the alarm's record holds no trip time of the last hour")

    t.step("graph of the last hour")
    t.open("#/history")
    t.ready("history")
    t.shot("history_points")
    for ldp in chosen:
        t.css(f"input.point[data-ldp='{ldp}']").click()
    t.css("#period option[value='hour']").click()
    t.driver.execute_script("document.getElementById('view').dataset.ready = '0'")
    t.css("#draw").click()
    t.ready("history")
    graph = t.until(lambda: t.driver.execute_script("""
        const g = document.getElementById('graph').qzGraph;
        if (!g) return null;
        const rows = [];
        for (let i = 0; i < g.numRows(); ++i) {
          const r = [g.getValue(i, 0)];
          for (let c = 1; c < g.numColumns(); ++c) r.push(g.getValue(i, c));
          rows.push(r);
        }
        return { rows, labels: g.getLabels(), ylabel: g.getOption('ylabel'),
                 start: Number(document.getElementById('graph').dataset.start),
                 stop: Number(document.getElementById('graph').dataset.stop),
                 clock: Number(document.getElementById('graph').dataset.clock),
                 offset: Number(document.getElementById('graph').dataset.offset) };"""), "no graph was drawn")
    assert t.driver.execute_script("return typeof Dygraph") == "function", "the charting library was not loaded"
    t.shot("history_graph")

    t.step("the graph holds the samples the controller answers")
    p.offset = graph["offset"]
    for column, ldp in enumerate(chosen, start=1):
        name, unit, rate = points[ldp]
        assert graph["labels"][column] == f"{name} ({unit})" if unit else name, graph["labels"]
        read = pages(p, ldp, graph["start"], graph["stop"], graph["clock"])
        drawn = {int(round(r[0] / 1000)) - graph["offset"]: r[column] for r in graph["rows"]}
        numbers = 0
        for epoch, text in read:
            assert epoch in drawn, f"point {ldp}: the sample of {epoch} is not in the graph"
            try:
                value = float(text)
            except ValueError:
                value = None
            if value is None:
                assert drawn[epoch] is None, f"point {ldp} at {epoch}: {text!r} drawn as {drawn[epoch]}"
            else:
                numbers += 1
                assert drawn[epoch] is not None and abs(drawn[epoch] - value) < 1e-6, \
                    f"point {ldp} at {epoch}: {value} drawn as {drawn[epoch]}"
        assert numbers >= SAMPLES_WANTED - 1, f"point {ldp}: only {numbers} samples were compared"
        assert len([e for e in drawn if drawn[e] is not None]) == numbers, f"point {ldp}: the graph holds samples the controller did not answer"
    assert graph["ylabel"] == points[chosen[0]][1], graph["ylabel"]
    queried = json.loads(t.css("#graph").get_attribute("data-queried"))
    assert queried[0] >= SAMPLES_WANTED, f"the pressure's samples did not come from the history query: {queried}"

    assert int(t.css("#graph").get_attribute("data-marks")) >= 1, \
        f"the alarm of the period {graph['start']}..{graph['stop']} is not marked (trip times {trip_epochs(p)})"

    t.step("the samples as a table")
    t.css("details.samples summary").click()
    cells = t.until(lambda: t.all("table.samples tbody tr"))
    assert len(cells) == len(graph["rows"]), (len(cells), len(graph["rows"]))
    t.shot("history_table")

    t.step("every period holds the newest samples")
    # The point has been logged for less than a page: its samples are the newest the controller
    # holds.  Each period's graph and table hold those that read_history answers.
    ldp = chosen[0]
    for period in ("day", "week", "hour"):
        t.go(f"#/history?points={ldp}&period={period}")
        t.ready("history")
        drawn = t.until(lambda: t.driver.execute_script("""
            const box = document.getElementById('graph');
            const g = box && box.qzGraph;
            if (!g || box.dataset.clock === undefined) return null;
            const rows = {};
            for (let i = 0; i < g.numRows(); ++i) {
              const v = g.getValue(i, 1);
              if (v !== null && !Number.isNaN(v)) rows[Math.round(g.getValue(i, 0) / 1000) - Number(box.dataset.offset)] = v;
            }
            return { rows, clock: Number(box.dataset.clock) };"""), f"no {period} graph was drawn")
        # The slots the controller had logged when the graph was drawn (its clock then, less the
        # margin a sample takes to be logged).
        logged_by = drawn["clock"] - LATEST_MARGIN_S
        newest = [(e, float(v)) for e, v in pages(p, ldp, drawn["clock"] - 600, logged_by, drawn["clock"])
                  if v.strip() and v.strip().lstrip("-").replace(".", "").isdigit()]
        assert len(newest) >= SAMPLES_WANTED, f"only {len(newest)} samples answered"
        for epoch, value in newest:
            assert abs(drawn["rows"].get(str(epoch), float("nan")) - value) < 1e-6, \
                f"{period}: the sample of {epoch} ({value}) is not drawn ({len(drawn['rows'])} drawn)"
        t.css("details.samples summary").click()
        # The table's rows that hold a value, read in one go (a week has thousands of rows).
        table = {int(k): v for k, v in t.until(lambda: t.driver.execute_script("""
            const out = {};
            for (const r of document.querySelectorAll('table.samples tbody tr')) {
              const v = r.querySelector('td.num').textContent;
              if (v) out[r.dataset.epoch] = v;
            }
            return Object.keys(out).length ? out : null;""")).items()}
        for epoch, value in newest:
            assert epoch in table and abs(float(table[epoch]) - value) < 1e-6, f"{period}: {epoch} not in the table"
        assert len(table) == len(drawn["rows"]), (period, len(table), len(drawn["rows"]))
        # The table opens on the newest samples: its first row is the newest that holds a value.
        first = int(t.css("table.samples tbody tr").get_attribute("data-epoch"))
        assert first >= max(table), f"{period}: the table opens on {first}, not on the newest sample {max(table)}"
        # The point was logged for about a minute: in a day's and a week's graph its samples
        # share a pixel column, which is still drawn, inside the value axis.
        # Opening the table moves the page's layout and the graph is drawn again at its new
        # width: the pixels are read once that drawing is done.
        until(lambda: drawn_at_right_edge(t.driver.execute_script(
            "return new Function(arguments[1])(document.getElementById('graph').qzGraph, 1, arguments[0]);",
            EDGE_COLUMNS, RIGHT_EDGE), f"{period} graph") or True)
        t.shot(f"history_{period}")

    t.step("a minute and an hour of samples at the end of a day and of a week")
    # The same drawing as the view's, on a day's and a week's samples of which only the newest
    # minute or hour hold a value.
    for count, name in ((DAY_SAMPLES, "day"), (WEEK_SAMPLES, "week")):
        for logged, span in ((MINUTE_SAMPLES, "minute"), (HOUR_SAMPLES, "hour")):
            found = t.driver.execute_async_script(LOGGED_LATELY, count, logged, HELD_PSI, EDGE_COLUMNS, RIGHT_EDGE)
            drawn_at_right_edge(found, f"a {span} in a {name}")

    t.step("a dense series is drawn column by column in the shape of every sample")
    # Thousands of samples a few hundred pixels wide, a one-sample spike, a one-sample dip and a
    # gap among them: drawn through every sample and drawn by pixel column, each column of the
    # plot is painted over the same rows, and the gap stays empty.
    painted = t.driver.execute_async_script(COLUMN_SHAPE)
    assert painted["decimated"], "the dense series was not drawn column by column"
    assert painted["columns"] > 200, painted
    line, column = painted["line"], painted["column"]
    wrong = beyond(line, column) + beyond(column, line)
    assert not wrong, f"columns painted otherwise than the line through every sample (x, painted, nearby): {wrong[:10]}"
    assert longest_gap(column) >= longest_gap(line) - PIXEL_SLACK > 0, "the gap was bridged"

    t.step("zoom")
    box = t.css("#graph canvas")
    from selenium.webdriver.common.action_chains import ActionChains
    ActionChains(t.driver).move_to_element_with_offset(box, -100, 0).click_and_hold().move_by_offset(150, 0).release().perform()
    zoomed = t.driver.execute_script("const g = document.getElementById('graph').qzGraph; return g.isZoomed('x');")
    assert zoomed, "dragging over the graph did not zoom"


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
