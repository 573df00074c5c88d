// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Schedules: the store hours of each weekday (read_store_schedule, write_store_schedule), the
// general-purpose schedules and among them the defrost schedules (schedule_summary,
// schedule_detail, write_schedule_times) and the holidays (read_holidays, write_holiday_sch).
// Store hours and holidays show and take their times on the controller's clock (12-hour with AM
// or PM, or 24-hour), as its replies give them; a row saved as it stands sends nothing.  Days are
// edited as the weekday letters; the controller checks every change and its refusal is shown
// with its reason.

import { ask, mayWrite, childText, childrenNamed, refusals } from "./api.js";
import { registerView } from "./router.js";
import { el, showStatus, failureText, clockText } from "./ui.js";
import { timeOfDayEditor } from "./rows.js";
import { sectionStrip } from "./tables.js";
import { DIM_SIZE_HD, DIM_SIZE_SCHED } from "./codes.js";

const SECTIONS = [
  { id: "store", title: "Store hours" },
  { id: "gp", title: "Schedules" },
  { id: "defrost", title: "Defrost schedules" },
  { id: "holidays", title: "Holidays" },
];
// What a save of a row left as it stands tells.
const UNCHANGED = "unchanged, nothing saved";
// Weekday letters of a schedule entry, Sunday first; holidays are the digits 1-8.
const WEEKDAYS = [["S", "Sun"], ["M", "Mon"], ["T", "Tue"], ["W", "Wed"], ["R", "Thu"], ["F", "Fri"], ["A", "Sat"]];
const HOLIDAYS = DIM_SIZE_HD;
// Entries a schedule takes: a defrost schedule (usages 4 and 5, on-times only) all the store
// holds, a schedule with on and off times at most eight (the server's limit, no store size).
const ENTRIES_DEFROST = DIM_SIZE_SCHED;
const ENTRIES_ON_OFF = 8;
const DEFROST_USAGES = ["Defrost", "Coord Defrost"];


// "hh:mm" of an <open>/<close> element with hour and minute children, and its AM or PM where the
// controller's clock is the 12-hour one (the element then has "units").
function hhmm(node) {
  if (!node) return "";
  const units = childText(node, "units").trim();
  return childText(node, "hour").padStart(2, "0") + ":" + childText(node, "minute").padStart(2, "0") + (units ? " " + units : "");
}

// The controller's clock is the 12-hour one: read_store_schedule asked without a time format
// answers in the controller's own, with AM or PM ("units") on the 12-hour clock.
function twelveHourClock(root) {
  const days = childrenNamed(root, "days")[0];
  const day = days ? childrenNamed(days, "day")[0] : null;
  const open = day ? childrenNamed(day, "open")[0] : null;
  return Boolean(open && childrenNamed(open, "units").length);
}

// A time editor of a store-hours or holiday row: read() gives the request element's hour and
// minute children.
function clockEditor(shown, twelve, field, editable) {
  const editor = timeOfDayEditor(shown, twelve, field);
  editor.input.disabled = !editable;
  if (editor.half) editor.half.disabled = !editable;
  return {
    node: editor.node,
    read() {
      const t = editor.read();
      return [["hour", {}, String(t.hour)], ["minute", {}, String(t.minute)]];
    },
  };
}

// The children of a row's request as they stand, or null when a field is not filled in right.
function standing(read) {
  try {
    return JSON.stringify(read());
  } catch (e) {
    return null;
  }
}

// "06:30 AM", "22:00" -> "06:30" / "22:00" (a time field's value).
function timeField(text) {
  const m = /(\d{1,2}):(\d{2})\s*(AM|PM)?/i.exec(text || "");
  if (!m) return "";
  let h = Number(m[1]);
  if (m[3]) {
    const pm = m[3].toUpperCase() === "PM";
    if (h === 12) h = pm ? 12 : 0;
    else if (pm) h += 12;
  }
  return String(h).padStart(2, "0") + ":" + m[2];
}

// A time field's value as the hour and minute children of a request element.
function timeChildren(value) {
  const m = /^(\d{2}):(\d{2})$/.exec(value || "");
  if (!m) throw new Error("a time is needed as hours and minutes");
  return [["hour", {}, String(Number(m[1]))], ["minute", {}, String(Number(m[2]))]];
}

async function sendChange(what, action, attrs, children, signal) {
  showStatus(what + ": saving...", "busy");
  try {
    const reply = await ask(action, attrs, { children, signal });
    // A change is carried out part by part: a part the controller refused says which and why.
    const refused = refusals(reply);
    if (refused.length) {
      showStatus(what + ": refused - " + refused.join("; "), "error");
      return false;
    }
    showStatus(what + ": Success", "ok");
    return true;
  } catch (e) {
    showStatus(what + ": " + failureText(e), "error");
    return false;
  }
}

// A button that sends a change built by children() (which throws with the reason when a field
// is not filled in right) and draws the section again.  children() giving null: nothing changed,
// nothing is sent.
function saveButton(text, what, action, attrs, children, ctx, redraw) {
  return el("button", {
    type: "button",
    class: "save",
    onclick: async () => {
      let built;
      try {
        built = children();
      } catch (e) {
        showStatus(what + ": " + e.message, "error");
        return;
      }
      if (built === null) {
        showStatus(what + ": " + UNCHANGED, "ok");
        return;
      }
      await sendChange(what, action, attrs, built, ctx.signal);
      await redraw();
    },
  }, text);
}

// ---- store hours ----

async function storeHours(box, ctx, redraw) {
  const root = await ask("read_store_schedule", {}, { signal: ctx.signal });
  const twelve = twelveHourClock(root);
  const now = childrenNamed(root, "currenttime")[0];
  const days = childrenNamed(root, "days")[0];
  const editable = mayWrite("object");
  const rows = (days ? childrenNamed(days, "day") : []).map((d) => {
    const id = d.getAttribute("id");
    const name = d.getAttribute("value");
    const open = clockEditor(hhmm(childrenNamed(d, "open")[0]), twelve, "open", editable);
    const close = clockEditor(hhmm(childrenNamed(d, "close")[0]), twelve, "close", editable);
    const was = [standing(open.read), standing(close.read)];
    // Only a time the user changed is sent; the controller checks it against the other.
    const save = editable ? saveButton("Save", name, "write_store_schedule", { id }, () => {
      const changed = [["open", open], ["close", close]].filter(([, f], k) => standing(f.read) !== was[k] || was[k] === null);
      return changed.length ? changed.map(([tag, f]) => [tag, {}, f.read()]) : null;
    }, ctx, redraw) : null;
    return el("tr", { class: "day", dataset: { day: id, label: name } },
      el("th", {}, name), el("td", {}, open.node), el("td", {}, close.node), el("td", {}, save));
  });
  const clock = [];
  if (now) {
    clock.push(el("p", { class: "clock" }, "Controller time " + clockText(now.getAttribute("time")) +
      ", time zone " + (now.getAttribute("timezone") || "") + ", daylight saving " + childText(now, "daylightsavings")));
    for (const rule of ["spring", "fall"]) {
      const r = childrenNamed(now, rule)[0];
      if (r) {
        clock.push(el("p", { class: "dst" }, (rule === "spring" ? "Spring forward: " : "Fall back: ") +
          ["week", "day", "month", "time"].map((k) => clockText(childText(r, k))).join(" ")));
      }
    }
  }
  box.replaceChildren(...clock, el("table", { class: "store-hours" },
    el("thead", {}, el("tr", {}, el("th", {}, "Day"), el("th", {}, "Open"), el("th", {}, "Close"), el("th"))),
    el("tbody", {}, rows)));
}

// ---- general-purpose and defrost schedules ----

function entryEditor(entry, defrost, editable) {
  const on = el("input", { type: "time", value: timeField(childText(entry, "on_time")), disabled: !editable, dataset: { field: "on" } });
  const off = defrost ? null : el("input", { type: "time", value: timeField(childText(entry, "off_time")), disabled: !editable, dataset: { field: "off" } });
  const days = childText(entry, "weekdays");
  const hols = childText(entry, "holidays");
  const dayBoxes = WEEKDAYS.map(([letter, name]) => el("label", { class: "day" },
    el("input", { type: "checkbox", value: letter, checked: days.includes(letter), disabled: !editable, dataset: { day: letter } }), name));
  const holBoxes = [];
  for (let h = 1; h <= HOLIDAYS; ++h) {
    holBoxes.push(el("label", { class: "hol" },
      el("input", { type: "checkbox", value: String(h), checked: hols.includes(String(h)), disabled: !editable, dataset: { hol: String(h) } }), "H" + h));
  }
  const tr = el("tr", { class: "entry" }, el("td", {}, on), defrost ? null : el("td", {}, off),
    el("td", { class: "days" }, dayBoxes), el("td", { class: "hols" }, holBoxes),
    el("td", {}, editable ? el("button", { type: "button", class: "remove", onclick: () => tr.remove() }, "Remove") : null));
  tr.read = () => {
    const detail = [["on_time", {}, timeChildren(on.value)]];
    if (!defrost) detail.push(["off_time", {}, timeChildren(off.value)]);
    detail.push(["weekdays", {}, dayBoxes.map((l) => l.firstChild).filter((b) => b.checked).map((b) => b.value).join("")]);
    detail.push(["holidays", {}, holBoxes.map((l) => l.firstChild).filter((b) => b.checked).map((b) => b.value).join("")]);
    return ["sch_detail", {}, detail];
  };
  return tr;
}

async function scheduleDetail(box, id, ctx, redraw) {
  const root = await ask("schedule_detail", { id }, { signal: ctx.signal });
  const usage = childText(root, "usage").trim();
  const defrost = DEFROST_USAGES.includes(usage);
  const most = defrost ? ENTRIES_DEFROST : ENTRIES_ON_OFF;
  const editable = mayWrite("write_list");
  const schedules = childrenNamed(root, "schedules")[0];
  const entries = schedules ? childrenNamed(schedules, "sch_detail") : [];
  const body = el("tbody", {}, entries.map((e) => entryEditor(e, defrost, editable)));
  const head = el("tr", {}, el("th", {}, defrost ? "Start" : "On"), defrost ? null : el("th", {}, "Off"), el("th", {}, "Days"), el("th", {}, "Holidays"), el("th"));
  // The entries follow the count as sibling elements.
  const entriesNow = () => {
    const details = [...body.children].map((tr) => tr.read());
    return [["sch_number", {}, String(details.length)], ...details];
  };
  const was = standing(entriesNow);
  const tools = el("p", { class: "actions" });
  if (editable) {
    tools.append(
      el("button", {
        type: "button",
        class: "add",
        onclick: () => {
          if (body.children.length >= most) {
            showStatus("A " + usage + " schedule holds at most " + most + " entries", "error");
            return;
          }
          const blank = document.createElementNS(null, "sch_detail");
          body.append(entryEditor(blank, defrost, true));
        },
      }, "Add entry"),
      saveButton("Save", "Schedule " + id, "write_schedule_times", { id }, () => {
        // A schedule saved as it stands is not written at all.
        const now = entriesNow();
        return was !== null && JSON.stringify(now) === was ? null : now;
      }, ctx, redraw));
  }
  box.replaceChildren(
    el("h3", {}, "Schedule " + id + (childText(root, "desc").trim() ? ": " + childText(root, "desc").trim() : "")),
    el("p", {}, "Usage " + usage + ", " + childText(root, "status").trim()),
    el("table", { class: "schedule", dataset: { id: String(id) } }, el("thead", {}, head), body),
    tools);
}

async function schedules(box, ctx, params, defrostOnly, redraw) {
  const root = await ask("schedule_summary", {}, { signal: ctx.signal });
  const all = childrenNamed(root, "sch").map((s) => ({ id: childText(s, "id"), desc: childText(s, "desc").trim(), status: childText(s, "status").trim() }));
  // The usage is told by the detail: each schedule's is read to sort the defrost ones apart.
  const usages = await Promise.all(all.map((s) => ask("schedule_detail", { id: s.id }, { signal: ctx.signal })
    .then((d) => childText(d, "usage").trim()).catch(() => "")));
  const list = all.filter((s, k) => DEFROST_USAGES.includes(usages[k]) === defrostOnly);
  const section = defrostOnly ? "defrost" : "gp";
  const detail = el("div", { class: "schedule-detail" });
  // The state is the controller's own word for whether the schedule is on now ("True", "False",
  // "Disabled"); a defrost schedule's is the start time sent to its cases.
  const head = el("tr", {}, ["Schedule", "Name", "Usage", defrostOnly ? "Start" : "On now"].map((t) => el("th", {}, t)));
  box.replaceChildren(el("table", { class: "schedules" }, el("thead", {}, head), el("tbody", {}, list.map((s) => el("tr", { dataset: { id: s.id } },
    el("td", {}, el("a", { href: "#/schedules?section=" + section + "&id=" + s.id }, "Schedule " + s.id)),
    el("td", {}, s.desc), el("td", {}, usages[all.indexOf(s)]), el("td", {}, s.status))))),
  list.length ? detail : el("p", { class: "notice" }, "No " + (defrostOnly ? "defrost " : "") + "schedules."));
  if (params.id && list.some((s) => s.id === params.id)) await scheduleDetail(detail, params.id, ctx, redraw);
}

// ---- holidays ----

function holidayForm(h, twelve, ctx, redraw) {
  const editable = mayWrite("object");
  // The list was asked month first (MONTH_FIRST): "MM/DD".
  const dm = (text) => {
    const m = /(\d{1,2})\/(\d{1,2})/.exec(text || "");
    return m ? { month: m[1], day: m[2] } : { month: "", day: "" };
  };
  const start = dm(h ? childText(h, "start") : "");
  const end = dm(h ? childText(h, "end") : "");
  const f = {
    desc: el("input", { type: "text", maxlength: "16", value: h ? childText(h, "desc").trim() : "", dataset: { field: "desc" } }),
    startMonth: el("input", { type: "number", min: "1", max: "12", value: start.month, dataset: { field: "start-month" } }),
    startDay: el("input", { type: "number", min: "1", max: "31", value: start.day, dataset: { field: "start-day" } }),
    endMonth: el("input", { type: "number", min: "1", max: "12", value: end.month, dataset: { field: "end-month" } }),
    endDay: el("input", { type: "number", min: "1", max: "31", value: end.day, dataset: { field: "end-day" } }),
  };
  for (const input of Object.values(f)) input.disabled = !editable;
  const open = clockEditor(h ? childText(h, "open") : "", twelve, "open", editable);
  const close = clockEditor(h ? childText(h, "close") : "", twelve, "close", editable);
  const id = h ? childText(h, "id") : "";
  const children = () => [
    ["desc", {}, f.desc.value],
    ["start", {}, [["day", {}, f.startDay.value], ["month", {}, f.startMonth.value]]],
    ["end", {}, [["day", {}, f.endDay.value], ["month", {}, f.endMonth.value]]],
    ["open", {}, open.read()],
    ["close", {}, close.read()],
  ];
  // A holiday is written whole; one saved as it stands is not written at all.
  const was = id ? standing(children) : null;
  const save = editable ? saveButton(id ? "Save" : "Add", id ? "Holiday " + id : "New holiday", "write_holiday_sch",
    id ? { id } : { new: 1 }, () => {
      const now = children();
      return was !== null && JSON.stringify(now) === was ? null : now;
    }, ctx, redraw) : null;
  return el("tr", { class: id ? "holiday" : "holiday new", dataset: { id: id || "new" } },
    el("td", {}, id || "New"), el("td", {}, f.desc),
    el("td", {}, f.startMonth, "/", f.startDay), el("td", {}, f.endMonth, "/", f.endDay),
    el("td", {}, open.node), el("td", {}, close.node), el("td", {}, save));
}

// The date format a holiday list is asked in: month first (MM/DD), whatever the controller's own,
// so that its start and end are read as month and day under every date setting.
const MONTH_FIRST = "0";

async function holidays(box, ctx, redraw) {
  // The store hours' reply tells the controller's clock, which the holidays' times follow.
  const [root, hours] = await Promise.all([ask("read_holidays", { date_format: MONTH_FIRST }, { signal: ctx.signal }),
    ask("read_store_schedule", {}, { signal: ctx.signal })]);
  const twelve = twelveHourClock(hours);
  const list = childrenNamed(root, "holiday");
  const rows = list.map((h) => holidayForm(h, twelve, ctx, redraw));
  if (mayWrite("object") && list.length < HOLIDAYS) rows.push(holidayForm(null, twelve, ctx, redraw));
  box.replaceChildren(el("table", { class: "holidays" },
    el("thead", {}, el("tr", {}, ["", "Name", "Start (month/day)", "End (month/day)", "Open", "Close", ""].map((t) => el("th", {}, t)))),
    el("tbody", {}, rows)),
  list.length ? "" : el("p", { class: "notice" }, "No holiday is set up."));
}

// ---- the view ----

async function render(container, params, ctx) {
  const section = SECTIONS.find((s) => s.id === params.section) || SECTIONS[0];
  container.append(el("h2", {}, "Schedules"), sectionStrip("schedules", SECTIONS, section.id));
  const box = el("div", { class: "schedule-box", dataset: { section: section.id } });
  container.append(box);
  const redraw = async () => {
    try {
      await draw();
    } catch (e) {
      showStatus(failureText(e), "error");
    }
  };
  const draw = () => {
    if (section.id === "store") return storeHours(box, ctx, redraw);
    if (section.id === "holidays") return holidays(box, ctx, redraw);
    return schedules(box, ctx, params, section.id === "defrost", redraw);
  };
  await draw();
  ctx.ready();
}

registerView("schedules", { title: "Store hours and schedules", group: "Schedules", order: 1, render });
