// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// The alarm log: the active, acknowledged and cleared lists (alarm_summary names the entries by
// reference, alarm_detail_group gives their records), an entry's detail (alarm_detail),
// acknowledge and clear where the user's level allows, the alarm set-up and routing pages, and
// the count of active alarms in the header of every page.

import { ask, mayWrite, onSession, childText, childrenNamed, flatRecords, replyRoot } from "./api.js";
import { registerView, go } from "./router.js";
import { every } from "./live.js";
import { el, esc, showStatus, failureText, clockText } from "./ui.js";
import { showTable, sectionStrip } from "./tables.js";

// How often the lists and the header's count are read again.
const LIST_REFRESH_MS = 5000;
const COUNT_REFRESH_MS = 10000;
// alarm_detail_group takes fewer than this many entries per request.
const GROUP_LIMIT = 80;
export const GROUP_SIZE = GROUP_LIMIT - 1;
// The layouts of the detail record: the short one without the clear times (what the lists show:
// the fewest fields, so the smallest replies) and the full one with the routing entries (an
// entry's detail).
const LIST_VERSION = 0;
const DETAIL_VERSION = 2;

const LISTS = [
  { id: "active", title: "Active", total: "total_active" },
  { id: "acked", title: "Acknowledged", total: "total_acked" },
  { id: "cleared", title: "Cleared", total: "total_cleared" },
];
const SETUP = [
  { id: "setup", title: "Set-up", table: "configure", tabLabel: "Alarms" },
  { id: "routing", title: "Routing", table: "alarm_route" },
];


// The three lists of the summary: references, newest first.
export function summaryLists(root) {
  const out = {};
  for (const list of LISTS) {
    const node = childrenNamed(root, list.id)[0];
    out[list.id] = node ? childrenNamed(node, "ref").map((r) => r.textContent.trim()).filter((r) => r) : [];
  }
  return out;
}

// The detail records of the entries `refs`, in their order, in as few requests as the group
// request allows; each reply is read as it comes, while the others are still on their way.  The
// short records hold text only and are read from the reply's text: a full log's four replies
// are a few hundred kilobytes, which as documents take the browser longer to build than the
// rest of the list together.
export async function details(refs, signal) {
  const chunks = [];
  for (let k = 0; k < refs.length; k += GROUP_SIZE) chunks.push(refs.slice(k, k + GROUP_SIZE));
  const parts = await Promise.all(chunks.map(async (chunk) => {
    const text = await ask("alarm_detail_group", {}, {
      signal,
      text: true,
      children: chunk.map((ref) => ["alm", { current: ref, expanded: LIST_VERSION }, ""]),
    });
    const flat = flatRecords(text, "alm");
    if (flat) return flat.map((r) => recordOf(r.fields, r.attributes));
    return childrenNamed(replyRoot(text), "alm").map((node) => recordOf(fieldsOf(node), attributesOfNode(node)));
  }));
  return parts.flat();
}

// The child elements of a record by name (the first of each name), in one pass, each as its text
// and its attributes: a list reads a dozen fields of each of 250 records.
function fieldsOf(node) {
  const fields = new Map();
  for (let c = node.firstElementChild; c; c = c.nextElementSibling) {
    if (!fields.has(c.nodeName)) fields.set(c.nodeName, { text: c.textContent, attributes: attributesOfNode(c) });
  }
  return fields;
}

function attributesOfNode(node) {
  return new Map(Array.from(node.attributes, (a) => [a.name, a.value]));
}

// A value of the record: its number and unit where it has a unit (the text then repeats the
// unit), else its text ("On", "Trip").
function valueOf(v) {
  if (!v) return { text: "", unit: "" };
  const unit = (v.attributes.get("units") || "").trim();
  const number = (v.attributes.get("parval") || "").trim();
  return { text: unit && number ? number : v.text.trim(), unit };
}

// An address the controller writes for a source it has no address of ("**-*.*") is no address.
function addressText(text) {
  return /\d/.test(text) ? text : "";
}

// A record from its fields (by name, each its text and attributes) and its own attributes.
function recordOf(fields, attributes) {
  const t = (name) => {
    const c = fields.get(name);
    return c ? c.text.trim() : "";
  };
  return {
    ref: t("ref") || attributes.get("current") || "",
    date: t("occurDate"),
    time: clockText(t("occurTime")),
    source: [t("deviceName"), addressText(t("addr"))].filter((s) => s).join(" "),
    unit: t("unitName"),
    text: t("name"),
    status: t("status"),
    epoch: Number(t("epoch")),
    value: valueOf(fields.get("value")),
    current: valueOf(fields.get("current_value")),
  };
}

// ---- the count in the header ----

let countTimer = null;

// The header tells the entries nobody has acknowledged from those whose condition still holds
// (an acknowledged alarm stays active until it returns to normal).
export function countText(unacked, inAlarm) {
  const plural = (n) => (n === 1 ? "" : "s");
  if (!unacked && !inAlarm) return "No active alarms";
  if (!unacked) return inAlarm + " active alarm" + plural(inAlarm) + ", all acknowledged";
  return unacked + " unacknowledged alarm" + plural(unacked) + (inAlarm ? ", " + inAlarm + " active" : ", none active");
}

// Summaries are numbered as they are asked for: a reply older than the one the header shows (a
// timed read that set out before an acknowledgement and came back after it) never overwrites it.
let countAsked = 0;
let countShown = 0;

// The header from a reply of alarm_summary asked as number `asked`; the count of unacknowledged
// entries, or null when a newer reply is shown already.
function showCount(root, asked) {
  const box = document.getElementById("alarm-count");
  if (!box || asked < countShown) return null;
  countShown = asked;
  const active = childrenNamed(root, "active")[0];
  const n = active ? Number(childText(active, "total_active")) || 0 : 0;
  const inAlarm = Number(childText(root, "in_alarm")) || 0;
  box.textContent = countText(n, inAlarm);
  box.dataset.count = String(n);
  box.dataset.active = String(inAlarm);
  box.classList.toggle("alarm", n > 0 || inAlarm > 0);
  return n;
}

// alarm_summary, its reply shown in the header as well: the header and a list drawn from the
// same reply always agree.
async function askSummary(opts = {}) {
  const asked = ++countAsked;
  const root = await ask("alarm_summary", {}, opts);
  showCount(root, asked);
  return root;
}

export async function refreshCount() {
  const box = document.getElementById("alarm-count");
  if (!box) return null;
  const asked = ++countAsked;
  try {
    const root = await ask("alarm_summary");
    return showCount(root, asked);
  } catch (e) {
    if (asked >= countShown) box.textContent = "Alarms: ?";
    return null;
  }
}

function startCount() {
  if (countTimer !== null) return;
  const box = document.getElementById("alarm-count");
  if (box && !box.querySelector("a")) {
    box.addEventListener("click", () => go("alarms", { list: "active" }));
    box.setAttribute("role", "link");
    box.title = "Open the active alarms";
  }
  const tick = () => {
    countTimer = setTimeout(async () => {
      countTimer = null;
      if (!document.hidden) await refreshCount();
      tick();
    }, COUNT_REFRESH_MS);
  };
  refreshCount().finally(tick);
}

// ---- the view ----

// The list as one table; a full log is 250 rows, written as one piece of markup (every text
// escaped) and opened through one handler of the table.
function listTable(records, list, onOpen) {
  const cell = (cls, text) => '<td class="' + cls + '">' + esc(text) + "</td>";
  const body = el("tbody");
  body.innerHTML = records.map((r) => '<tr class="alarm" tabindex="0" data-ref="' + esc(r.ref) + '">' +
    cell("date", [r.date, r.time].filter((s) => s).join(" ")) + cell("source", r.source) + cell("text", r.text) +
    cell("value", r.value.text) + cell("unit", r.value.unit) + cell("state", r.status) + "</tr>").join("");
  if (!records.length) body.append(el("tr", { class: "empty" }, el("td", { colspan: 6 }, "No " + list.title.toLowerCase() + " alarms")));
  const open = (e) => {
    const tr = e.target.closest("tr.alarm");
    if (tr && (e.type === "click" || e.key === "Enter")) onOpen(tr.dataset.ref);
  };
  return el("table", { class: "alarm-list", dataset: { list: list.id }, onclick: open, onkeydown: open },
    el("thead", {}, el("tr", {}, ["Date", "Source", "Alarm", "Value", "Unit", "State"].map((h) => el("th", {}, h)))),
    body);
}

// The fields of an entry's detail a person reads, each under its label: what tripped, where,
// when, its value against its limit, its state, who acknowledged and cleared it; then where the
// alarm was sent.  A value's text carries its unit once, after one blank.  A field the record
// leaves empty is left out; the record's element names stay on the rows (data-field) for tools.
const DETAIL_FIELDS = [
  { label: "Alarm", fields: ["name"] },
  { label: "Source", fields: ["deviceName", "addr"], text: (t) => [t("deviceName"), addressText(t("addr"))] },
  { label: "Controller", fields: ["unitName"] },
  { label: "Occurred", fields: ["occurDate", "occurTime"], text: (t) => [t("occurDate"), clockText(t("occurTime"))] },
  { label: "Value", fields: ["value"], text: (t) => [spacedUnits(t("value"))] },
  { label: "Limit", fields: ["setting"], text: (t) => [spacedUnits(t("setting"))] },
  { label: "Current value", fields: ["current_value"], text: (t) => [spacedUnits(t("current_value"))] },
  { label: "State", fields: ["status"], text: (t) => [stateText(t)] },
  { label: "Returned to normal", fields: ["inactiveDate", "inactiveTime"], text: (t) => [t("inactiveDate"), clockText(t("inactiveTime"))] },
  { label: "Acknowledged", fields: ["acknowledgement"] },
  { label: "Cleared", fields: ["clearDate", "clearTime", "clearUserAcct"], text: (t) => [t("clearDate"), clockText(t("clearTime")), t("clearUserAcct")] },
  { label: "Action", fields: ["action"], text: (t) => [t("action") === "?" ? "" : t("action")] },
];

// The controller writes a limit's unit straight after its number ("Alarm if above 50.0psi for 5
// minutes"), as its own screens show it; here a number and the unit that follows it are parted
// by one blank, as every other value of the client shows them.  A blank already there is kept,
// and the digits of a word ("R404A") are left alone.
export function spacedUnits(text) {
  return String(text || "").replace(/(^|[\s(])([-+]?\d+(?:[.,]\d+)?)(?=[^\s\d.,:;)\/-])/g, "$1$2 ").replace(/\s+/g, " ").trim();
}

function isAcked(t) {
  return t("ack") !== "" && t("ack") !== "0";
}

// Whether the condition still holds, and whether somebody acknowledged it: an acknowledged alarm
// stays active until it returns to normal.
export function stateText(t) {
  const active = t("status") === "active";
  return (active ? "Active" : "Returned to normal") + (isAcked(t) ? ", acknowledged" : ", not acknowledged");
}

export function detailRows(node) {
  const t = (name) => childText(node, name).replace(/\s+/g, " ").trim();
  const rows = [];
  for (const d of DETAIL_FIELDS) {
    const text = (d.text ? d.text(t) : d.fields.map(t)).filter((s) => s).join(" ");
    if (text) rows.push([d.fields[0], d.label, text]);
  }
  for (const r of childrenNamed(node, "routing")) {
    rows.push(["routing", "Sent to " + (r.getAttribute("name") || "").trim(), (r.getAttribute("status") || "").trim()]);
  }
  return rows;
}

function detailTable(rows) {
  return el("table", { class: "alarm-detail" }, el("tbody", {}, rows.map(([field, label, text]) =>
    el("tr", { dataset: { field } }, el("th", {}, label), el("td", {}, text)))));
}

// An entry's detail, read again after each action and on each refresh of the list: the state an
// acknowledgement or a return to normal changes shows without a reload.  The box is redrawn only
// when what it shows changed, so a refresh neither flickers nor takes a button's focus.
function detailView(box, ref, list, ctx, redraw) {
  let shown = "";
  const show = async () => {
    const root = await ask("alarm_detail", { current: ref, expanded: DETAIL_VERSION }, { signal: ctx.signal });
    if (!ctx.alive()) return;
    const record = recordOf(fieldsOf(root), attributesOfNode(root));
    const rows = detailRows(root);
    const t = (name) => childText(root, name).trim();
    const mayAck = !isAcked(t) && mayWrite("ack");
    const mayClear = list.id !== "cleared" && mayWrite("object");
    const key = JSON.stringify([record.text, rows, mayAck, mayClear]);
    if (key === shown) return;
    shown = key;
    const actions = el("div", { class: "actions" });
    const act = async (action, attrs, done) => {
      showStatus("Alarm " + ref + ": sending...", "busy");
      try {
        const reply = await ask(action, attrs, { signal: ctx.signal });
        const answer = childrenNamed(reply, "alarm")[0];
        const text = answer ? answer.textContent.trim() : "success";
        showStatus("Alarm " + ref + ": " + done + (text && text !== "success" ? " (" + text + ")" : ""), "ok");
      } catch (e) {
        showStatus("Alarm " + ref + ": " + failureText(e), "error");
      }
      await refreshCount();
      await Promise.all([redraw(), show()]);
    };
    if (mayAck) {
      actions.append(el("button", { type: "button", class: "ack", onclick: () => act("write_alarm_ack", { ref }, "acknowledged") }, "Acknowledge"));
    }
    if (mayClear) {
      actions.append(el("button", { type: "button", class: "clear", onclick: () => act("clear_alarms", { ref }, "cleared") }, "Clear"));
    }
    box.replaceChildren(el("h3", {}, record.text || "Alarm " + ref), actions, detailTable(rows));
  };
  return show;
}

async function render(container, params, ctx) {
  startCount();
  const chosen = params.list || "active";
  container.append(el("h2", {}, "Alarms"), sectionStrip("alarms", [...LISTS, ...SETUP], chosen, "list"));
  const setup = SETUP.find((s) => s.id === chosen);
  if (setup) {
    const box = el("div", { class: "alarm-setup" });
    container.append(box);
    await showTable(box, setup.table, {
      tab: params.tab,
      tabLabel: setup.tabLabel,
      signal: ctx.signal,
      onTab: (k) => history.replaceState(null, "", "#/alarms?list=" + setup.id + "&tab=" + k),
    });
    ctx.ready();
    return;
  }
  const list = LISTS.find((l) => l.id === chosen) || LISTS[0];
  const listBox = el("div", { class: "alarm-list-box" });
  const detailBox = el("div", { class: "alarm-detail-box" });
  const tools = el("div", { class: "actions" });
  container.append(tools, listBox, detailBox);
  if (list.id === "active" && mayWrite("ack")) {
    tools.append(el("button", {
      type: "button",
      class: "ack-all",
      onclick: async () => {
        try {
          await ask("write_alarm_ack", { ref: "all" }, { signal: ctx.signal });
          showStatus("Every alarm acknowledged", "ok");
        } catch (e) {
          showStatus(failureText(e), "error");
        }
        await refreshCount();
        await draw(true);
      },
    }, "Acknowledge all"));
  }
  let shown = "";
  const open = (ref) => go("alarms", { list: list.id, ref });

  async function draw(force) {
    const root = await askSummary({ signal: ctx.signal });
    const refs = summaryLists(root)[list.id];
    const key = refs.join(",");
    if (!force && key === shown) return;
    const records = await details(refs, ctx.signal);
    if (!ctx.alive()) return;
    shown = key;
    listBox.replaceChildren(listTable(records, list, open));
    if (params.ref) {
      const row = listBox.querySelector('tr.alarm[data-ref="' + CSS.escape(params.ref) + '"]');
      if (row) row.classList.add("chosen");
    }
  }

  await draw(true);
  const detail = params.ref ? detailView(detailBox, params.ref, list, ctx, () => draw(true)) : null;
  if (detail) {
    try {
      await detail();
    } catch (e) {
      detailBox.replaceChildren(el("p", { class: "error" }, failureText(e)));
    }
  }
  ctx.ready();
  every(LIST_REFRESH_MS, () => Promise.all([draw(false), detail ? detail() : null]));
}

registerView("alarms", { title: "Alarm log", group: "Alarms", order: 1, render });

onSession(() => refreshCount());
if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", startCount);
else startCount();
