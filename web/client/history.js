// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// History: the logged points by kind (read_history_cfg), a choice of points and a period in the
// controller's time, the samples of each point, drawn as one time graph with a line per point
// (the system's charting library, served under /javascript/), and the same samples as a table.
// Alarms of the log that tripped within the period are marked on the graph.  The samples of an
// analog point come in bulk from the controller's history query (start_history_query, its status
// and its data block) up to the query's latest slot; the rest, and every other point, are read
// page by page (read_history, each page starting after the last one until the period is read).

import { ask, childText, childrenNamed, ApiError } from "./api.js";
import { registerView, go } from "./router.js";
import { el, esc, showStatus } from "./ui.js";
import { summaryLists, details } from "./alarms.js";
import { DIM_SIZE_LDP } from "./codes.js";

const CHART_SCRIPT = "/javascript/dygraphs/dygraph.min.js";
const CHART_STYLE = "/javascript/dygraphs/dygraph.min.css";
// read_history_cfg lists at most this many points per request.
const CFG_PAGE = 100;
const LDP_MAX = DIM_SIZE_LDP;
const PERIODS = [
  { id: "hour", title: "Last hour", seconds: 3600 },
  { id: "day", title: "Last day", seconds: 86400 },
  { id: "week", title: "Last week", seconds: 7 * 86400 },
  { id: "range", title: "From - to" },
];
// Kinds of logged points, by the kind number the configuration gives.
const KINDS = new Map([
  [0, "On/off inputs"], [1, "Relay outputs"], [2, "Sensor inputs"], [3, "Variable outputs"],
  [16, "Field nodes"], [255, "Controller values"],
]);
// A page that ends this close to the controller's clock is its last one.
const LATEST_MARGIN_S = 5;
// Pages of one point asked at once (the controller answers one request at a time; asking a few
// ahead saves the round trips between them).
const PAGES_AT_ONCE = 6;
// Epoch seconds to the milliseconds of a Date.
const MS_PER_SECOND = 1000;
const SECONDS_PER_DAY = 86400;
// Days read beyond those a period spans for its alarm marks.
const MARK_DAYS_MARGIN = 2;
// Logged values that the history query sends as the numbers the pages show: analog values in
// tenths (16 and 32 bits) of any point but a field node's (whose texts follow its device).
const QUERY_DATA_KINDS = new Set([2, 15]);
const KIND_FIELD_NODE = 16;
// Exponents of the query's values that the pages show as they are: whole values and tenths.
const QUERY_EXPONENTS = new Map([[0, 1], [-1, 10]]);
// A data block: the query id (4 bytes), then per sample a status byte (0 a valid value) and the
// value's low bytes, most significant first.
const QUERY_ID_BYTES = 4;
const BITS_PER_BYTE = 8;


// ---- the charting library, loaded once from its installed place ----

let chartLoading = null;
export function loadChart() {
  if (window.Dygraph) return Promise.resolve(window.Dygraph);
  if (!chartLoading) {
    chartLoading = new Promise((resolve, reject) => {
      document.head.append(el("link", { rel: "stylesheet", href: CHART_STYLE }));
      const s = el("script", { src: CHART_SCRIPT });
      s.addEventListener("load", () => resolve(window.Dygraph));
      s.addEventListener("error", () => {
        chartLoading = null;
        reject(new Error("The charting library could not be loaded (" + CHART_SCRIPT + ")"));
      });
      document.head.append(s);
    });
  }
  return chartLoading;
}

// ---- the controller's time ----

// The controller's clock: its epoch and the offset of its wall time from UTC, from
// read_date_time (a wall time y-m-d h:m:s shown as UTC fields is epoch + offset).
async function controllerClock(signal) {
  const root = await ask("read_date_time", {}, { signal });
  const n = (name) => Number(childText(root, name));
  const epoch = n("epoch");
  const wall = Date.UTC(2000 + n("year"), n("month") - 1, n("day"), n("hour"), n("minute"), n("second")) / MS_PER_SECOND;
  return { epoch, offset: wall - epoch };
}

function wallFields(epoch, clock) {
  const d = new Date((epoch + clock.offset) * MS_PER_SECOND);
  return {
    year: d.getUTCFullYear() % 100, month: d.getUTCMonth() + 1, day: d.getUTCDate(),
    hour: d.getUTCHours(), minute: d.getUTCMinutes(), second: d.getUTCSeconds(),
  };
}

function wallText(epoch, clock) {
  const f = wallFields(epoch, clock);
  const p = (v) => String(v).padStart(2, "0");
  return "20" + p(f.year) + "-" + p(f.month) + "-" + p(f.day) + " " + p(f.hour) + ":" + p(f.minute) + ":" + p(f.second);
}

// "2026-12-14T19:30" (a datetime-local field, the controller's wall time) as an epoch.
function epochOfWall(text, clock) {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text || "");
  if (!m) return null;
  const wall = Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +(m[6] || 0)) / MS_PER_SECOND;
  return wall - clock.offset;
}

function wallInput(epoch, clock) {
  return wallText(epoch, clock).replace(" ", "T").slice(0, 16);
}

// ---- the logged points ----

function pointOf(c) {
  const t = (name) => childText(c, name).trim();
  return {
    ldp: Number(t("hist_index")),
    name: t("name"),
    device: t("devicename"),
    kind: Number(t("nodetype")),
    unit: t("unit") || t("units"),
    digital: t("digital") === "1",
    dtype: Number(t("dtype")),
    rate: Number(t("actual_sample_rate")) || 60,
  };
}

// The logged points, a page per CFG_PAGE slots of the point table: the first page tells how many
// points are logged; when it does not hold them all, the other pages are asked together.
export async function loggedPoints(signal) {
  const page = (first) => ask("read_history_cfg", { start_point: first }, { signal });
  const head = await page(0);
  const points = childrenNamed(head, "history_cfg").map(pointOf);
  const total = Number(childText(head, "total_points")) || 0;
  if (points.length >= total) return points;
  const firsts = [];
  for (let first = CFG_PAGE; first < LDP_MAX; first += CFG_PAGE) firsts.push(first);
  for (const root of await Promise.all(firsts.map(page))) points.push(...childrenNamed(root, "history_cfg").map(pointOf));
  return points;
}

// One page of samples of a point from `from` (an epoch): its first time, step, samples (null
// for a mark such as " -----"), last time and unit.
async function historyPage(point, from, rate, clock, signal) {
  const f = wallFields(from, clock);
  const root = await ask("read_history", { hist_index: point.ldp, sample_rate: rate }, {
    signal,
    children: [["starttime", {}, Object.entries(f).map(([k, v]) => [k, {}, String(v)])]],
  });
  const step = Number(root.getAttribute("real_sample_rate")) || rate;
  const data = childrenNamed(root, "data")[0];
  const ys = (data ? childrenNamed(data, "y") : []).map((y) => {
    const text = y.textContent.trim();
    const v = Number(text);
    return text === "" || !Number.isFinite(v) ? null : v;
  });
  const startNode = childrenNamed(root, "starttime")[0];
  const first = startNode ? Number(childText(startNode, "epoch")) || from : from;
  const stopNode = childrenNamed(root, "stoptime")[0];
  const last = stopNode ? Number(childText(stopNode, "epoch")) : first + (ys.length - 1) * step;
  return { first, step, ys, last, unit: childText(root, "unit").trim() };
}

// The controller runs one history query at a time: the points of a graph take their turns.
let queryTurn = Promise.resolve();
function inQueryTurn(fn) {
  const run = queryTurn.then(fn, fn);
  queryTurn = run.catch(() => {});
  return run;
}

// The data blocks of one point from `start` to `stop` (epochs) that the history query gives, into
// `blocks` (each with its first slot and its layout); resolves with the first slot they do not
// give (`start` when they give none).  The controller runs one query at a time: each is collected
// before the next starts, and one that is busy or refused leaves the slots to the pages.  A query
// is computed while it is started, so its status and its data block are asked together.  The
// blocks are decoded after the turn (decodeBlocks), so the next point's query starts at once.
async function queryBlocks(point, start, stop, rate, blocks, signal) {
  let at = start;
  try {
    while (at <= stop) {
      const started = await ask("start_history_query",
        { hist_index: point.ldp, sample_rate: rate, start_epoch: at, stop_epoch: stop }, { signal });
      const id = childText(started, "query_id").trim();
      // The data block is collected even when it is not used: until then the query holds the
      // controller's query engine.
      const [status, block] = await Promise.all([
        ask("read_query_status", { query_id: id }, { signal }),
        ask("read_query_data", { query_id: id }, { signal, binary: true }),
      ]);
      const state = childText(status, "status").trim();
      if (state !== "more" && state !== "complete") break;
      const scale = QUERY_EXPONENTS.get(Number(childText(status, "exp")));
      const size = Number(childText(status, "field_size"));
      const count = Number(childText(status, "field_count"));
      const first = Number(childText(childrenNamed(status, "starttime")[0] || status, "epoch")) || at;
      if (scale === undefined || !(size > 1) || first !== at || block.length < QUERY_ID_BYTES + count * size) break;
      blocks.push({ at, count, size, scale, block });
      at += count * rate;
      if (state !== "more" || count === 0) break;
    }
  } catch (e) {
    if (!(e instanceof ApiError)) throw e;
  }
  return at;
}

// The samples of the query's data blocks into `samples` (epoch -> value, null for a mark).
function decodeBlocks(blocks, rate, samples) {
  for (const { at, count, size, scale, block } of blocks) {
    const bits = (size - 1) * BITS_PER_BYTE;
    const negative = 2 ** (bits - 1);
    const wrap = 2 ** bits;
    for (let k = 0; k < count; ++k) {
      const o = QUERY_ID_BYTES + k * size;
      let v = 0;
      for (let j = 1; j < size; ++j) v = v * 256 + block[o + j];
      if (v >= negative) v -= wrap;
      samples.set(at + k * rate, block[o] === 0 ? (scale === 1 ? v : v / scale) : null);
    }
  }
}

// The samples of one point from `start` to `stop` (epochs).  An analog point's come from the
// history query as far as it reaches; the rest are read page by page: the first page tells how
// many samples a page holds; the pages that follow it, each starting one sample after the one
// before, until the period or the controller's clock is reached, are then asked a few at once.
export async function samplesOf(point, start, stop, rate, clock, signal) {
  const samples = new Map();
  let from = start;
  if (QUERY_DATA_KINDS.has(point.dtype) && point.kind !== KIND_FIELD_NODE) {
    const blocks = [];
    from = await inQueryTurn(() => queryBlocks(point, start, stop, rate, blocks, signal));
    decodeBlocks(blocks, rate, samples);
  }
  const queried = samples.size;
  let unit = "";
  let step = rate;
  if (from <= stop && from < clock.epoch) {
    const head = await historyPage(point, from, rate, clock, signal);
    const pages = [head];
    const span = head.ys.length * head.step;
    const complete = (page) => !page.ys.length || page.last + LATEST_MARGIN_S >= clock.epoch;
    if (!complete(head) && head.last >= from) {
      const starts = [];
      for (let t = head.first + span; t <= stop && t < clock.epoch; t += span) starts.push(t);
      let next = 0;
      const worker = async () => {
        while (next < starts.length) {
          const at = starts[next++];
          pages.push(await historyPage(point, at, rate, clock, signal));
        }
      };
      await Promise.all(Array.from({ length: Math.min(PAGES_AT_ONCE, starts.length) }, worker));
    }
    for (const page of pages) {
      page.ys.forEach((v, k) => {
        const t = page.first + k * page.step;
        if (t >= from && t <= stop) samples.set(t, v);
      });
    }
    unit = head.unit;
    step = head.step;
  }
  // The query's samples come in time order, and so do those of a single page after them: a
  // week is ten thousand samples and more, sorted only when the pages came out of order.
  const times = [...samples.keys()];
  if (times.some((t, i) => i > 0 && t < times[i - 1])) times.sort((x, y) => x - y);
  return { times, values: times.map((t) => samples.get(t)), unit: unit || point.unit, step, queried };
}

// One row per time stamp of any point: [Date, value of point 1, ...] (null where a point has no
// sample at that time).
export function mergeSeries(series) {
  // Points of one rate over one period share their time stamps: a row per stamp at once.
  const first = series.length ? series[0].times : [];
  if (series.every((s) => s.times.length === first.length && s.times.every((t, i) => t === first[i]))) {
    return first.map((t, i) => {
      const row = [t];
      for (const s of series) row.push(s.values[i]);
      return row;
    });
  }
  const rows = new Map();
  series.forEach((s, k) => {
    s.times.forEach((t, i) => {
      let row = rows.get(t);
      if (!row) {
        row = new Array(series.length + 1).fill(null);
        row[0] = t;
        rows.set(t, row);
      }
      row[k + 1] = s.values[i];
    });
  });
  return [...rows.values()].sort((a, b) => a[0] - b[0]);
}

// Trip times of the alarm log's entries within the period, for the graph's marks.  The entries'
// groups are asked together (a full log is a few groups), beside the samples.
async function alarmMarks(start, stop, clock, signal) {
  // Only the entries of the days the period reaches into (a day more on each side for the
  // controller's day boundary); the trip times then pick those within the period.
  const days = Math.ceil((clock.epoch - start) / SECONDS_PER_DAY) + MARK_DAYS_MARGIN;
  const lists = summaryLists(await ask("alarm_summary", { day: days }, { signal }));
  const refs = [...lists.active, ...lists.acked, ...lists.cleared];
  return (await details(refs, signal))
    .filter((r) => r.epoch >= start && r.epoch <= stop)
    .map((r) => ({ epoch: r.epoch, text: r.text }));
}

// ---- drawing ----

// A series with more samples than this many per pixel column of the plot is drawn column by
// column (columnPlotter); a sparser one as the library draws it.
const SAMPLES_PER_COLUMN = 2;
const HALF_PIXEL = 0.5;

// Draws a series' line as the library does, but, where several samples fall into one pixel
// column, as that column's first, lowest, highest and last sample joined in that order: what a
// line through every sample paints there, with a few strokes per column instead of one per
// sample (a week of minute samples is ten thousand).  The samples themselves are untouched: the
// legend, the zoom and a read of the graph's values see every one.  A sample without a value
// breaks the line, as it does in the library's own drawing; a column whose samples stand alone
// between such breaks (a point logged for a minute in a day's graph) and hold one value is
// painted across its pixel, as the library paints a lone sample as a dot.
export function columnPlotter(e) {
  const points = e.points;
  if (points.length <= SAMPLES_PER_COLUMN * e.plotArea.w) {
    window.Dygraph.Plotters.linePlotter(e);
    return;
  }
  const ctx = e.drawingContext;
  // The plot's last pixel column: the newest sample of a period lies on the plot's right edge
  // itself, whose column lies outside the plot (and is cut away); it is drawn in the last one.
  const lastColumn = Math.ceil(e.plotArea.x + e.plotArea.w) - 1;
  ctx.beginPath();
  let column = null;
  let first = 0, low = 0, high = 0, last = 0;
  let joined = false;     // the next column continues the line of the one before
  let lone = null;        // the last column, when it began the line and held one value
  const flush = () => {
    if (column === null) return;
    // Through the middle of the pixel column: a line of one pixel paints that column alone.
    const x = column + HALF_PIXEL;
    lone = !joined && first === high && high === low && low === last ? { x: column, y: first } : null;
    if (joined) ctx.lineTo(x, first);
    else ctx.moveTo(x, first);
    // Canvas y grows downwards: the lowest value has the largest y.
    ctx.lineTo(x, high);
    ctx.lineTo(x, low);
    ctx.lineTo(x, last);
    joined = true;
    column = null;
  };
  // The line breaks (or ends): a lone column's stroke has no length, so it is painted across.
  const breakLine = () => {
    flush();
    if (lone) {
      ctx.moveTo(lone.x - HALF_PIXEL, lone.y);
      ctx.lineTo(lone.x + 1 + HALF_PIXEL, lone.y);
      lone = null;
    }
    joined = false;
  };
  for (const p of points) {
    const y = p.canvasy;
    if (y === null || y === undefined || Number.isNaN(y)) {
      breakLine();
      continue;
    }
    const x = Math.min(Math.floor(p.canvasx), lastColumn);
    if (x !== column) {
      flush();
      column = x;
      first = low = high = last = y;
      if (joined) lone = null;   // the line goes on from the column before: it has length
    } else {
      if (y < low) low = y;
      if (y > high) high = y;
      last = y;
    }
  }
  breakLine();
  ctx.stroke();
}

function drawGraph(Dygraph, box, points, series, merged, clock, marks) {
  // The times go in as milliseconds of the controller's wall time, with the date axis set
  // explicitly: a Date per row would be made here and copied again by the library.
  const rows = merged.map((r) => {
    const row = r.slice();
    row[0] = (r[0] + clock.offset) * MS_PER_SECOND;
    return row;
  });
  const labels = ["Time", ...points.map((p) => p.name + (series[points.indexOf(p)].unit ? " (" + series[points.indexOf(p)].unit + ")" : ""))];
  const units = [...new Set(series.map((s) => s.unit))];
  const seriesOpts = {};
  if (units.length > 1) {
    points.forEach((p, k) => {
      if (series[k].unit !== units[0]) seriesOpts[labels[k + 1]] = { axis: "y2" };
    });
  }
  // The range selector's overview follows the first point alone: an average of points of other
  // units has no meaning, and each point more in it is another pass over a week of samples.
  if (labels.length > 1) seriesOpts[labels[1]] = Object.assign(seriesOpts[labels[1]] || {}, { showInRangeSelector: true });
  const width = Math.max(400, box.clientWidth || 900);
  const t0 = performance.now();
  const graph = new Dygraph(box, rows.length ? rows : [[Date.now(), ...points.map(() => null)]], {
    plotter: columnPlotter,
    labels,
    labelsUTC: true,            // the times are the controller's wall times
    axes: {
      x: {
        ticker: Dygraph.dateTicker,
        axisLabelFormatter: Dygraph.dateAxisLabelFormatter,
        valueFormatter: (ms, opts) => Dygraph.dateString_(ms, opts("labelsUTC")),
      },
    },
    ylabel: units[0] || "",
    y2label: units.length > 1 ? units.slice(1).join(", ") : undefined,
    series: seriesOpts,
    connectSeparatedPoints: false,
    showRangeSelector: true,
    legend: "always",
    labelsSeparateLines: true,
    width,
    height: 360,
    underlayCallback: (canvas, area, g) => {
      canvas.fillStyle = "rgba(200, 0, 0, 0.6)";
      for (const m of marks) {
        const x = g.toDomXCoord(new Date((m.epoch + clock.offset) * MS_PER_SECOND));
        if (x >= area.x && x <= area.x + area.w) canvas.fillRect(x, area.y, 2, area.h);
      }
    },
  });
  box.dataset.drawMs = String(Math.round(performance.now() - t0));
  box.dataset.rows = String(rows.length);
  box.qzGraph = graph;
  return graph;
}

function samplesTable(points, series, rows, clock) {
  const head = el("tr", {}, el("th", {}, "Time"), points.map((p, k) =>
    el("th", { dataset: { ldp: String(p.ldp) } }, p.name + (series[k].unit ? " (" + series[k].unit + ")" : ""))));
  const body = el("tbody");
  // Written as one piece of markup (times and numbers only): a week of samples is 10,000 rows
  // and more, which element by element takes seconds.
  // Newest first: the table opens on the latest samples, not on a day's oldest (often empty)
  // slots.
  const add = (from, to) => {
    const parts = [];
    for (let i = to - 1; i >= from; --i) {
      const r = rows[i];
      parts.push('<tr data-epoch="' + r[0] + '"><td>' + esc(wallText(r[0], clock)) + "</td>" +
        r.slice(1).map((v) => '<td class="num">' + (v === null ? "" : esc(String(v))) + "</td>").join("") + "</tr>");
    }
    body.insertAdjacentHTML("beforeend", parts.join(""));
  };
  // A week of samples is thousands of rows: they are added when the table is opened.
  const details = el("details", { class: "samples" },
    el("summary", {}, "Samples as a table (" + rows.length + " rows, newest first)"),
    el("table", { class: "samples" }, el("thead", {}, head), body));
  details.addEventListener("toggle", () => {
    if (details.open && !body.children.length) add(0, rows.length);
  }, { once: false });
  return details;
}

// ---- the view ----

async function render(container, params, ctx) {
  const { signal } = ctx;
  container.append(el("h2", {}, "History"));
  // The charting library loads while the points and the clock are read.
  const chart = loadChart();
  chart.catch(() => {});
  const [points, clock] = await Promise.all([loggedPoints(signal), controllerClock(signal)]);
  if (!points.length) {
    container.append(el("p", { class: "notice" }, "No point is logged."));
    ctx.ready();
    return;
  }
  const chosen = new Set(String(params.points || "").split(",").filter((s) => s).map(Number));
  const period = PERIODS.find((p) => p.id === params.period) || PERIODS[1];
  const now = clock.epoch;
  const fromText = params.from || wallInput(now - 86400, clock);
  const toText = params.to || wallInput(now, clock);
  const selected = points.filter((p) => chosen.has(p.ldp));
  let start = now - period.seconds;
  let stop = now;
  if (period.id === "range") {
    start = epochOfWall(fromText, clock);
    stop = epochOfWall(toText, clock);
  }
  const span = start !== null && stop !== null && stop >= start;
  // The samples are asked for first; the form is drawn while they come.
  const t0 = performance.now();
  const reading = selected.length && span ? Promise.all([
    chart,
    Promise.all(selected.map((p) => samplesOf(p, start, stop, p.rate, clock, signal))),
    alarmMarks(start, stop, clock, signal).catch(() => []),
  ]) : null;

  const byKind = new Map();
  for (const p of points) {
    if (!byKind.has(p.kind)) byKind.set(p.kind, []);
    byKind.get(p.kind).push(p);
  }
  const picker = el("fieldset", { class: "points" }, el("legend", {}, "Logged points"),
    [...byKind.entries()].map(([kind, list]) => el("div", { class: "kind", dataset: { kind: String(kind) } },
      el("h3", {}, KINDS.get(kind) || "Kind " + kind),
      list.map((p) => el("label", { class: "point" },
        el("input", { type: "checkbox", class: "point", value: String(p.ldp), checked: chosen.has(p.ldp), dataset: { ldp: String(p.ldp) } }),
        " " + p.name + (p.unit ? " (" + p.unit + ")" : "") + (p.device ? " - " + p.device : ""))))));
  const periodSel = el("select", { id: "period" }, PERIODS.map((p) => el("option", { value: p.id, selected: p.id === period.id }, p.title)));
  const fromIn = el("input", { type: "datetime-local", id: "from", value: fromText });
  const toIn = el("input", { type: "datetime-local", id: "to", value: toText });
  const range = el("span", { class: "range", hidden: period.id !== "range" }, el("label", {}, "From ", fromIn), " ", el("label", {}, "To ", toIn));
  periodSel.addEventListener("change", () => { range.hidden = periodSel.value !== "range"; });
  const drawButton = el("button", { type: "submit", id: "draw" }, "Draw");
  const form = el("form", { class: "history-form" }, picker,
    el("p", {}, el("label", {}, "Period ", periodSel), " ", range, " ", drawButton));
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    const ids = [...picker.querySelectorAll("input.point:checked")].map((b) => b.value);
    if (!ids.length) {
      showStatus("Choose at least one logged point", "error");
      return;
    }
    const p = { points: ids.join(","), period: periodSel.value };
    if (periodSel.value === "range") Object.assign(p, { from: fromIn.value, to: toIn.value });
    go("history", p);
  });
  const graphBox = el("div", { id: "graph", class: "graph" });
  const info = el("p", { class: "graph-info" });
  const tableBox = el("div", { class: "samples-box" });
  container.append(form, info, graphBox, tableBox);

  if (!selected.length) {
    ctx.ready();
    return;
  }
  if (!span) {
    showStatus("The period needs a start before its end", "error");
    ctx.ready();
    return;
  }
  showStatus("Reading the samples...", "busy");
  const [Dygraph, series, marks] = await reading;
  if (!ctx.alive()) return;
  const read = performance.now() - t0;
  const merged = mergeSeries(series);
  drawGraph(Dygraph, graphBox, selected, series, merged, clock, marks);
  graphBox.dataset.readMs = String(Math.round(read));
  Object.assign(graphBox.dataset, { start: String(start), stop: String(stop), clock: String(clock.epoch), offset: String(clock.offset), marks: String(marks.length) });
  graphBox.dataset.samples = JSON.stringify(series.map((s) => s.times.length));
  graphBox.dataset.queried = JSON.stringify(series.map((s) => s.queried));
  info.textContent = wallText(start, clock) + " - " + wallText(stop, clock) + " (controller time); " +
    series.map((s, k) => selected[k].name + ": " + s.times.length + " samples").join(", ") +
    (marks.length ? "; " + marks.length + " alarm(s) marked" : "") + ". Drag to zoom, shift-drag to pan, double-click to reset.";
  tableBox.append(samplesTable(selected, series, merged, clock));
  showStatus("");
  ctx.ready();
}

registerView("history", { title: "Graphs", group: "History", order: 1, render });

