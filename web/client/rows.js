// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// The rows of a tab as the controller sends them (read_list): label, value, unit, and an editor
// chosen by the row's display kind where the row is editable and the user's level admits
// write_list.  A save sends the row back as the reply gave it with the new value (write_list),
// then reads the tab again; a refusal shows its reason and the row's limits.  A text longer than
// the parameter holds is refused here, before it is sent, never cut.  A save of a row the user
// left as it stands sends nothing: the value as shown is not always the value held.

import { ApiError, ask, loggedIn, mayWrite, errorText, childrenNamed } from "./api.js";
import { XE_BAD_INDEX, XE_FAILED, XE_LAYOUT_CHANGED, XE_NAME_TOO_LONG, XE_USER } from "./codes.js";
import { el, showStatus, failureText } from "./ui.js";
import { href } from "./router.js";

// Display kinds of a row ("token").
const KIND = { TEXT: 0, LIST: 4, LIST_CB: 5, INTEGER: 6, REAL: 7, POINT: 8, TIME: 9, DURATION: 10, MASK: 11, DIGITS: 12, TIME2: 13 };
// Value kinds ("type"): how write_list reads the value.
const VALUE_TEXT = 0;
const VALUE_INT = 256;
const VALUE_REAL = 512;
const VALUE_KIND_MASK = 0xff00;
// Rows up to this width show a time of day; wider ones a date and time.
const TIME_OF_DAY_WIDTH = 8;
// Date-and-time rows this wide or wider show seconds.
const DATE_TIME_SECONDS_WIDTH = 18;

function attrsOf(node) {
  const out = {};
  for (const a of node.attributes) out[a.name] = a.value;
  return out;
}

// The rows of a list reply, with their choices.
export function rowsOf(root) {
  const items = childrenNamed(root, "items")[0];
  if (!items) return [];
  const groups = new Map(childrenNamed(root, "listgroup").map((g) => [g.getAttribute("devicetype"), g]));
  return childrenNamed(items, "listitem").map((item) => {
    const a = attrsOf(item);
    let source = item;
    if (a.devicetype && groups.has(a.devicetype)) source = groups.get(a.devicetype);
    const choices = childrenNamed(source, "listdata").map((c, k) => ({
      value: c.getAttribute("datavalue") !== null ? c.getAttribute("datavalue") : c.getAttribute("itemindex") !== null ? c.getAttribute("itemindex") : String(k),
      text: c.textContent,
    }));
    return { a, choices, label: (a.name || "").trim() };
  });
}

function shownValue(a) {
  const v = a.value || "";
  // An editable empty text is drawn as underscores.
  if (/^_+$/.test(v.trim())) return "";
  return v;
}

// A heading: a row that names a section and leads nowhere.
function isHeading(row) {
  return isLink(row.a) && !linkTarget(row.a) && row.label !== "" && !shownValue(row.a).trim();
}

// A blank line between sections.
function isBlank(row) {
  return isLink(row.a) && !linkTarget(row.a) && row.label === "" && !shownValue(row.a).trim();
}

// The rows without the headings that head no row (a section whose sensors or points the object
// does not have): the rows below a heading up to the next heading of its indent or less are its.
function withoutEmptyHeadings(rows) {
  const indent = (row) => Number(row.a.indent) || 0;
  return rows.filter((row, k) => {
    if (!isHeading(row)) return true;
    for (let j = k + 1; j < rows.length; j++) {
      if (isBlank(rows[j])) continue;
      if (isHeading(rows[j]) && indent(rows[j]) <= indent(row)) return false;
      if (!isHeading(rows[j])) return true;
    }
    return false;
  });
}

function isLink(a) {
  return a.listtabaddr !== undefined;
}

function linkTarget(a) {
  return a.listtabaddr && a.listtabaddr !== "0";
}

export function isEditable(a) {
  return !isLink(a) && a.editable === "1" && a.token !== undefined && a.enterfunc && a.enterfunc !== "0";
}

// The limits of a number row as the controller shows them: in the row's own unit and scale
// ("showmin", "showmax"), each only where the row has it ("min" and "max" are the stored tenths).
function limitsText(row) {
  const a = row.a;
  const token = Number(a.token);
  if (isDateTime(a)) return "in the form " + dateTimeForm(a);
  if (token === KIND.TEXT && Number(a.size) > 0) return "at most " + textRoom(a) + " characters";
  if (token !== KIND.INTEGER && token !== KIND.REAL) return "";
  const unit = a.units && a.units.trim() ? " " + a.units.trim() : "";
  const min = a.showmin, max = a.showmax;
  if (min !== undefined && max !== undefined) return "limits " + min + " to " + max + unit;
  if (min !== undefined) return "at least " + min + unit;
  if (max !== undefined) return "at most " + max + unit;
  return "";
}

// The characters a text parameter holds (its size less the terminating byte).
function textRoom(a) {
  return Math.max(0, Number(a.size) - 1);
}

// ---- editors: each returns { node, read() -> attrs to send | throws Error(reason) } ----

function numberEditor(row) {
  const a = row.a;
  const start = shownValue(a).trim();
  const number = /^[-+]?\d*\.?\d+/.exec(start);
  const input = el("input", { type: "text", inputmode: "decimal", size: 8, value: number ? number[0] : start, dataset: { field: "value" } });
  const real = (Number(a.type) & VALUE_KIND_MASK) === VALUE_REAL || Number(a.token) === KIND.REAL;
  const hint = limitsText(row);
  // The step between the values the controller stores ("step"): the arrow keys move the value by
  // it, at the decimals the row shows, and the hint names it where it is no plain last decimal
  // (a tenth of a degree F is 0.05556 degrees C, so -0.55 would be stored as -0.56).
  const step = Number(a.step);
  if (step > 0) {
    input.dataset.step = a.step;
    const shown = number ? number[0] : "";
    const decimals = shown.includes(".") ? shown.length - shown.indexOf(".") - 1 : 0;
    input.addEventListener("keydown", (e) => {
      if (e.key !== "ArrowUp" && e.key !== "ArrowDown") return;
      const now = Number(input.value.trim());
      if (input.value.trim() === "" || !Number.isFinite(now)) return;
      e.preventDefault();
      const next = now + (e.key === "ArrowUp" ? step : -step);
      input.value = next.toFixed(Math.max(decimals, real ? 1 : 0));
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
  }
  const plainStep = !(step > 0) || /^(1|0\.0*1)$/.test(a.step);
  const stepText = plainStep ? "" : "steps of " + a.step + (a.units && a.units.trim() ? " " + a.units.trim() : "");
  return {
    node: [input, hint ? el("span", { class: "limits" }, "(" + hint + ")") : null,
      stepText ? el("span", { class: "step" }, "(" + stepText + ")") : null],
    input,
    read() {
      const text = input.value.trim();
      if (real ? !/^[-+]?(\d+\.?\d*|\.\d+)$/.test(text) : !/^[-+]?\d+$/.test(text)) {
        throw new Error(real ? "Enter a number" : "Enter a whole number");
      }
      if (!real && (Number(a.type) & VALUE_KIND_MASK) !== VALUE_INT && Number(a.type) !== VALUE_TEXT) {
        return { value: text, ival: text };
      }
      return real ? { value: text, fval: text } : { value: text, ival: String(parseInt(text, 10)) };
    },
  };
}

function textEditor(row) {
  const a = row.a;
  const input = el("input", { type: "text", size: Math.max(8, Math.min(40, Number(a.size) || Number(a.width) || 16)), value: shownValue(a).replace(/\s+$/, ""), dataset: { field: "value" } });
  const room = Number(a.size) > 0 ? textRoom(a) : 0;
  return {
    node: [input, room ? el("span", { class: "limits" }, "(" + room + " characters)") : null],
    input,
    read() {
      const text = input.value;
      if (room && [...text].length > room) {
        throw new Error(errorText(XE_NAME_TOO_LONG) + " (at most " + room + " characters, " + [...text].length + " given)");
      }
      return { value: text };
    },
  };
}

// The text a choice shows while the controller holds a code that none of its choices has (a
// schedule whose type was never set): the user sees that, and picks one.
const NOT_SET = "Not set";

function listEditor(row) {
  const a = row.a;
  const select = el("select", { dataset: { field: "value" } },
    row.choices.map((c) => el("option", { value: c.value }, c.text)));
  let current = row.choices.findIndex((c) => c.value === a.iVal);
  const index = Number(a.itemindex);
  if (current < 0 && a.itemindex !== undefined && index >= 0 && index < row.choices.length) current = index;
  if (current >= 0) select.selectedIndex = current;
  else {
    select.prepend(el("option", { value: "", disabled: true, dataset: { unset: "1" } }, (a.value || "").trim() || NOT_SET));
    select.selectedIndex = 0;
  }
  // A row whose text says more than its choice shows the text beside it: an override row has the
  // mode in force chosen ("Auto") and the point's state as its text ("Auto-Off").
  const text = (a.value || "").trim();
  const state = current >= 0 && text && text !== row.choices[current].text.trim()
    ? el("span", { class: "row-state" }, text) : null;
  return {
    node: [select, state],
    input: select,
    read() {
      if (select.selectedIndex < 0 || select.selectedOptions[0].dataset.unset) throw new Error("Choose a value");
      return { ival: select.value, value: select.selectedOptions[0].textContent };
    },
  };
}

// A time of day in the display's form: hours and minutes, with AM/PM for the 12-hour form.
// shown: the time as the controller gives it ("01:00 PM", "01:00PM", "13:00"); twelve: the
// controller's clock is the 12-hour one.  An AM or PM typed after the minutes counts as chosen.
// read() gives { hour, minute } on the 24-hour clock and the text in the display's form.
export function timeOfDayEditor(shown, twelve, field = "time") {
  const found = /^\s*(\d{1,2}):(\d{2})\s*([AaPp])?/.exec(shown || "");
  const input = el("input", { type: "text", size: 5, placeholder: "hh:mm", value: found ? found[1] + ":" + found[2] : "", dataset: { field } });
  const half = twelve ? el("select", { dataset: { field: "ampm" } }, el("option", { value: "AM" }, "AM"), el("option", { value: "PM" }, "PM")) : null;
  if (half && found && found[3]) half.value = found[3].toUpperCase() === "P" ? "PM" : "AM";
  return {
    node: [input, half],
    input,
    half,
    read() {
      const t = /^\s*(\d{1,2}):(\d{2})\s*(?:([AaPp])[Mm]?)?\s*$/.exec(input.value);
      const hour = t ? Number(t[1]) : -1, minute = t ? Number(t[2]) : -1;
      const good = t && minute < 60 && (twelve ? hour >= 1 && hour <= 12 : hour <= 23 && !t[3]);
      if (!good) throw new Error(twelve ? "Enter a time as hh:mm, 1:00 to 12:59, with AM or PM" : "Enter a time as hh:mm, 0:00 to 23:59");
      const pm = twelve && (t[3] ? t[3].toUpperCase() === "P" : half.value === "PM");
      const text = (twelve ? String(hour) : String(hour).padStart(2, "0")) + ":" + t[2] + (twelve ? (pm ? " PM" : " AM") : "");
      return { hour: twelve ? (hour % 12) + (pm ? 12 : 0) : hour, minute, text };
    },
  };
}

function timeEditor(row) {
  const a = row.a;
  const shown = shownValue(a).trim();
  const found = /^(\d{1,2}):(\d{2})\s*([AaPp])?/.exec(shown);
  const twelve = found ? found[3] !== undefined : a.timeformat === "0";
  const editor = timeOfDayEditor(shown, twelve);
  return {
    node: editor.node,
    input: editor.input,
    read() {
      return { value: editor.read().text };
    },
  };
}

function isDateTime(a) {
  const token = Number(a.token);
  return (token === KIND.TIME || token === KIND.TIME2) && Number(a.width) > TIME_OF_DAY_WIDTH;
}

// The parts of a date-and-time text as a row shows it: date "nn/nn/yy" (in the controller's date
// order), time, seconds where the row has them, A or P on a 12-hour clock.
const DATE_TIME_SHOWN = /^(\d{1,2})\/(\d{1,2})\/(\d{2})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp])?/;

function dateTimeShape(a) {
  const found = DATE_TIME_SHOWN.exec(shownValue(a).trim());
  return {
    found,
    seconds: found ? found[6] !== undefined : Number(a.width) >= DATE_TIME_SECONDS_WIDTH,
    twelve: found ? found[7] !== undefined : a.timeformat === "0",
  };
}

// The form of a row's date and time, the row's own value where it shows one.
function dateTimeForm(a) {
  const shape = dateTimeShape(a);
  if (shape.found) return shownValue(a).trim();
  return "nn/nn/yy hh:mm" + (shape.seconds ? ":ss" : "") + (shape.twelve ? " AM" : "");
}

const two = (n) => String(n).padStart(2, "0");

// A date and time in the form the row shows it: the date as the row gives it (its order is the
// controller's date setting, which the text keeps), the time of the display's 12- or 24-hour
// clock, with seconds where the row shows them.  The form is checked here; whether the day
// exists in its month the controller checks.
function dateTimeEditor(row) {
  const a = row.a;
  const { found, seconds, twelve } = dateTimeShape(a);
  const date = el("input", { type: "text", size: 8, placeholder: "nn/nn/yy", value: found ? found[1] + "/" + found[2] + "/" + found[3] : "", dataset: { field: "date" } });
  const timeShown = found ? found[4] + ":" + found[5] + (seconds ? ":" + found[6] : "") : "";
  const time = el("input", { type: "text", size: seconds ? 8 : 5, placeholder: seconds ? "hh:mm:ss" : "hh:mm", value: timeShown, dataset: { field: "time" } });
  const half = twelve ? el("select", { dataset: { field: "ampm" } }, el("option", { value: "AM" }, "AM"), el("option", { value: "PM" }, "PM")) : null;
  if (half && found) half.value = found[7].toUpperCase() === "P" ? "PM" : "AM";
  const form = dateTimeForm(a);
  return {
    node: [date, " ", time, half],
    input: date,
    read() {
      const d = /^\s*(\d{1,2})\/(\d{1,2})\/(\d{2})\s*$/.exec(date.value);
      const first = d ? Number(d[1]) : 0, second = d ? Number(d[2]) : 0;
      // Day and month in either order: each 1 to 31, one of them a month.
      if (!d || first < 1 || second < 1 || first > 31 || second > 31 || (first > 12 && second > 12)) {
        throw new Error("Enter the date as the row shows it, nn/nn/yy (" + form + ")");
      }
      const t = /^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$/.exec(time.value);
      const hour = t ? Number(t[1]) : -1, minute = t ? Number(t[2]) : -1, sec = t && t[3] !== undefined ? Number(t[3]) : 0;
      const good = t && minute < 60 && sec < 60 && (seconds || t[3] === undefined) &&
        (twelve ? hour >= 1 && hour <= 12 : hour <= 23);
      if (!good) {
        const clock = twelve ? "1:00 to 12:59, with AM or PM" : "0:00 to 23:59";
        throw new Error("Enter the time as " + (seconds ? "hh:mm:ss, " : "hh:mm, ") + clock + " (" + form + ")");
      }
      const text = two(first) + "/" + two(second) + "/" + d[3] + " " + two(hour) + ":" + t[2] +
        (seconds ? ":" + two(sec) : "") + (twelve ? " " + half.value : "");
      return { value: text };
    },
  };
}

function maskEditor(row) {
  const a = row.a;
  const mask = Number(a.iVal) || 0;
  const boxes = row.choices.map((c, k) => {
    const bit = Number(c.value !== undefined ? c.value : k);
    const box = el("input", { type: "checkbox", dataset: { field: "bit" + bit } });
    box.checked = ((mask >> bit) & 1) === 1;
    return { bit, box, node: el("label", { class: "bit" }, box, c.text) };
  });
  return {
    node: boxes.map((b) => b.node),
    input: boxes.length ? boxes[0].box : null,
    read() {
      let m = 0;
      for (const b of boxes) if (b.box.checked) m |= 1 << b.bit;
      return { ival: String(m), value: String(m) };
    },
  };
}

function pointEditor(row) {
  const a = row.a;
  const fields = ["node", "mod", "point"].map((name) =>
    [name, el("input", { type: "text", inputmode: "numeric", size: 3, title: name, value: a[name] || "0", dataset: { field: name } })]);
  return {
    node: fields.map(([, i]) => i),
    input: fields[0][1],
    read() {
      const out = { iotype: a.iotype !== undefined ? a.iotype : "255", value: fields.map(([, i]) => i.value.trim()).join("-") };
      for (const [name, input] of fields) {
        if (!/^\d+$/.test(input.value.trim())) throw new Error("Enter the " + name + " as a number");
        out[name] = input.value.trim();
      }
      if (a.nodetype !== undefined) out.nodetype = a.nodetype;
      return out;
    },
  };
}

function toggleEditor(row) {
  const a = row.a;
  const box = el("input", { type: "checkbox", dataset: { field: "toggle" } });
  box.checked = Number(a.iVal) !== 0;
  return {
    node: [el("label", { class: "toggle" }, box, " " + shownValue(a).trim())],
    input: box,
    read() {
      return { ival: box.checked ? "1" : "0", value: box.checked ? "1" : "0" };
    },
  };
}

function plainEditor(row) {
  const input = el("input", { type: "text", size: 12, value: shownValue(row.a).trim(), dataset: { field: "value" } });
  return { node: [input], input, read: () => ({ value: input.value }) };
}

function editorOf(row) {
  const a = row.a;
  if (a.toggle === "1") return toggleEditor(row);
  const token = Number(a.token);
  switch (token) {
  case KIND.LIST:
  case KIND.LIST_CB:
    return row.choices.length ? listEditor(row) : null;
  case KIND.INTEGER:
  case KIND.REAL:
    return numberEditor(row);
  case KIND.TEXT:
    return (Number(a.type) & VALUE_KIND_MASK) === VALUE_TEXT ? textEditor(row) : numberEditor(row);
  case KIND.TIME:
  case KIND.TIME2:
    return isDateTime(a) ? dateTimeEditor(row) : timeEditor(row);
  case KIND.MASK:
    return row.choices.length ? maskEditor(row) : null;
  case KIND.POINT:
    return a.showbdp === "0" ? null : pointEditor(row);
  default:
    return plainEditor(row);
  }
}

// ---- the table ----

// The status of a save of a row the user left as it was.
const UNCHANGED = "unchanged, nothing saved";

// What an editor reads as it stands; null where it reads nothing yet (a choice not set).
function entryOf(editor) {
  try {
    return editor.read();
  } catch (e) {
    return null;
  }
}

function sameEntry(a, b) {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((k) => b[k] === a[k]);
}

// The rows typed in and not saved: for each, its label, parameter and unit and the values of its
// editor's fields, so that a page drawn again can show them as typed.
function typedRows(body) {
  const out = [];
  for (const tr of body.querySelectorAll("tr.row.editable")) {
    if (tr.dataset.dirty !== "1") continue;
    const fields = [...tr.querySelectorAll("form.edit input, form.edit select, form.edit textarea")];
    out.push({
      label: tr.dataset.label,
      pnum: tr.dataset.pnum,
      units: tr.querySelector("td.unit").textContent,
      values: fields.map((f) => (f.type === "checkbox" ? String(f.checked) : f.value)),
    });
  }
  return out;
}

// What was typed on an earlier drawing of the page and not stored, put back into the rows of
// the same label and parameter, each marked as not stored.  A value typed in another unit than
// the row shows now is not put back (its number would mean another value): the row says what
// was typed and in which unit.  Returns the labels of the rows marked.
const NOT_STORED = "Not stored";
function keptTyped(body, typed, editing, errors) {
  const marked = [];
  for (const t of typed || []) {
    const tr = [...body.querySelectorAll("tr.row.editable")].find((r) => r.dataset.label === t.label && r.dataset.pnum === t.pnum);
    if (!tr) continue;
    const error = tr.querySelector(".row-error");
    const fields = [...tr.querySelectorAll("form.edit input, form.edit select, form.edit textarea")];
    const units = tr.querySelector("td.unit").textContent;
    let note = NOT_STORED + ": kept as typed";
    if (units !== t.units) {
      note = NOT_STORED + ": " + t.values.join(" ") + " " + t.units + " was typed; the row now shows " + (units || "no unit");
    } else if (fields.length === t.values.length) {
      fields.forEach((f, k) => {
        if (f.type === "checkbox") f.checked = t.values[k] === "true";
        else f.value = t.values[k];
      });
      tr.dataset.dirty = "1";
      editing.set(tr.dataset.index + "|" + t.label, tr);
    }
    tr.classList.add("refused", "not-stored");
    if (error) error.textContent = note;
    errors.set(tr.dataset.index + "|" + t.label, note);
    marked.push(t.label);
  }
  return marked;
}

function rowKey(row) {
  return (row.a.listindex || "") + "|" + row.label;
}

// The write_list request of a row: the page's request, the row as the reply gave it, the value.
function writeAttrs(request, a, entered) {
  const attrs = Object.assign({}, request);
  delete attrs.lang;
  for (const k of ["pnum", "bnum", "over", "token", "type", "width", "domain", "enterfunc", "units"]) {
    if (a[k] !== undefined) attrs[k] = a[k];
  }
  attrs.ival = a.iVal !== undefined ? a.iVal : "0";
  attrs.fval = a.fVal !== undefined ? a.fVal : "";
  attrs.value = a.value !== undefined ? a.value : "";
  attrs.audit2 = (a.name || "").trim();
  return Object.assign(attrs, entered);
}

// Draws the rows of a read_list reply into container.  opts.request: the attributes of the read
// (the page's selection, "tableaddress" and "index"), which a save sends back with the row;
// opts.reread: reads the tab again (default: read_list with opts.request); opts.onWritten(outcome):
// after every save the controller answered (taken or refused), before the re-read; opts.onSaved(root, outcome): after a save
// and its re-read; opts.linkHref(row attributes): where a link row leads.
// Every save carries the page's token as the rows were read ("layout": what the page was read
// for, its object, its rows and the units it shows them in): the controller refuses a save whose
// page changed since (its object renamed or renumbered, its rows or units others), as the rows
// may now address another object or mean another value; a change elsewhere refuses nothing.
// opts.onStale(reason, typed): such a refusal, with what the user had typed and not saved
// (typedRows below; default: the tab is read again and its token taken); opts.onGone(reason): a
// save for an object the plant no longer has.  Neither re-reads the rows.  The rows read again
// after a save (which may have renamed the page's object or changed its rows) give the token the
// following saves carry.  opts.typed: rows typed on an earlier drawing of the page and not
// stored, drawn again as typed and marked so (keptTyped below).
// Returns { update(root) } to redraw from a newer reply (rows being typed in are kept), rows()
// and typed() (what is typed and not saved).
export function renderRows(container, replyRoot, opts = {}) {
  const request = opts.request || {};
  // The page's token as these rows were read; the refreshes of the tab never change it.
  let layout = replyRoot.getAttribute("layout");
  const reread = opts.reread || (() => ask("read_list", request));
  const linkHref = opts.linkHref || ((a) => href("page", {
    t: a.listtabaddr, pp: a.pnum, pb: a.bnum, pg: a.group, pl: a.listindex, combo: a.combo, cal: a.calptindex,
  }));
  const table = el("table", { class: "rows" });
  const body = el("tbody");
  table.append(body);
  container.append(table);
  let rows = [];
  // Row key -> the reason of a refused save, shown under the row until the row is edited or saved
  // again (the tab's refreshes redraw the row and keep it).
  const errors = new Map();
  const editing = new Map();  // row key -> tr whose editor the user is typing in

  function draw(root) {
    const replied = rowsOf(root);
    rows = withoutEmptyHeadings(replied);
    const trs = rows.map((row) => {
      const key = rowKey(row);
      const kept = editing.get(key);
      if (kept && kept.isConnected && (kept.contains(document.activeElement) || kept.dataset.dirty === "1")) return kept;
      editing.delete(key);
      return drawRow(row);
    });
    body.replaceChildren(...trs);
    table.dataset.count = String(rows.length);
    table.dataset.hidden = String(replied.length - rows.length);
    if (!rows.length) body.append(el("tr", { class: "empty" }, el("td", { colspan: 3 }, "No rows")));
  }

  function drawRow(row) {
    const a = row.a;
    const key = rowKey(row);
    const indent = Math.max(0, Math.min(4, Number(a.indent) || 0));
    // The row's display kind and parameter go with it, for a tool that checks what the page shows.
    const tr = el("tr", { class: "row indent-" + indent, dataset: { label: row.label, index: a.listindex || "", kind: a.token || "", pnum: a.pnum || "" } });
    const label = el("td", { class: "label" }, row.label);
    const value = el("td", { class: "value" });
    const unit = el("td", { class: "unit" }, (a.units || "").trim());
    tr.append(label, value, unit);
    if (isLink(a)) {
      if (linkTarget(a)) {
        tr.classList.add("link");
        const text = shownValue(a).trim() || (a.listtabname || "").trim() || row.label || "Open";
        value.append(el("a", { href: linkHref(a), class: "link" }, text));
      } else {
        value.textContent = shownValue(a);
        if (!row.label && !shownValue(a).trim()) tr.classList.add("blank");
        else if (!shownValue(a).trim()) tr.classList.add("heading");
      }
      return tr;
    }
    const editor = isEditable(a) && mayWrite("write_list") ? editorOf(row) : null;
    if (!editor) {
      value.textContent = shownValue(a);
      if (a.editable === "1") tr.classList.add("readonly");
      return tr;
    }
    tr.classList.add("editable");
    // What the editor reads before the user touches it: a save that would send just this sends
    // nothing, so that a row saved as it stands never changes.
    const untouched = entryOf(editor);
    const save = el("button", { type: "submit", class: "save" }, "Save");
    const error = el("span", { class: "row-error", role: "alert" }, errors.get(key) || "");
    if (errors.has(key)) tr.classList.add("refused");
    const form = el("form", { class: "edit" }, editor.node, save, error);
    const mark = () => {
      tr.dataset.dirty = "1";
      editing.set(key, tr);
      errors.delete(key);
    };
    form.addEventListener("input", mark);
    form.addEventListener("change", mark);
    form.addEventListener("focusin", () => editing.set(key, tr));
    form.addEventListener("submit", (e) => {
      e.preventDefault();
      submit(row, editor, tr, error, save, untouched).catch((x) => console.error(x));
    });
    value.append(form);
    return tr;
  }

  async function submit(row, editor, tr, error, save, untouched) {
    const key = rowKey(row);
    error.textContent = "";
    errors.delete(key);
    tr.classList.remove("refused");
    let entered;
    try {
      entered = editor.read();
    } catch (reason) {
      error.textContent = reason.message;
      errors.set(key, reason.message);
      tr.classList.add("refused");
      showStatus(row.label + ": " + reason.message, "error");
      return;
    }
    if (untouched && sameEntry(entered, untouched)) {
      editing.delete(key);
      delete tr.dataset.dirty;
      showStatus(row.label + ": " + UNCHANGED, "ok");
      return;
    }
    save.disabled = true;
    showStatus("Saving " + row.label + "...", "busy");
    let outcome = null;
    let failure = null;
    let refusedUser = false;
    let moved = null;   // "stale" or "gone": the rows no longer stand for what they were read for
    try {
      const attrs = writeAttrs(request, row.a, entered);
      if (layout) attrs.layout = layout;
      const root = await ask("write_list", attrs);
      const operation = childrenNamed(root, "operation")[0];
      const message = childrenNamed(root, "message")[0];
      const messageText = message ? message.textContent.trim() : "";
      outcome = { ok: operation && operation.textContent.trim() === "Success", message: messageText, root };
      // A refusal names the rule that refused where the controller gives it; the bare code only
      // where it does not.
      if (!outcome.ok) failure = messageText || errorText(XE_FAILED);
      // The store may have changed the page itself (its object's name, a count of its rows): the
      // page goes on from the plant as its own save left it.
      if (outcome.ok && root.getAttribute("layout")) layout = root.getAttribute("layout");
    } catch (e) {
      failure = failureText(e);
      refusedUser = e instanceof ApiError && e.code === XE_USER;
      if (e && e.code === XE_LAYOUT_CHANGED) moved = "stale";
      else if (e && e.code === XE_BAD_INDEX) moved = "gone";
    }
    if (moved) {
      editing.delete(key);
      errors.set(key, failure);
      error.textContent = failure;
      tr.classList.add("refused");
      save.disabled = false;
      showStatus(row.label + ": " + failure, "error");
      if (moved === "gone" && opts.onGone) {
        opts.onGone(failure);
        return;
      }
      if (moved === "stale" && opts.onStale) {
        opts.onStale(failure, typedRows(body));
        return;
      }
      // Without a page to reload, the tab is read again and its new layout taken.
      try {
        const fresh = await reread();
        layout = fresh.getAttribute("layout");
        draw(fresh);
      } catch (e) {
        showStatus(row.label + ": the tab could not be read again (" + failureText(e) + ")", "error");
      }
      return;
    }
    // A refused user (error 15) has nothing to do with the row's limits.
    const limits = refusedUser ? "" : limitsText(row);
    const reason = failure ? failure + (limits ? " (" + limits + ")" : "") : "";
    if (failure) {
      errors.set(key, reason);
      showStatus(row.label + ": " + reason, "error");
      // The log-in has ended: the page shows the log-in form and draws the view again, without
      // editors; this tab's rows are not read again here.
      if (refusedUser && !loggedIn()) {
        editing.delete(key);
        return;
      }
    } else {
      showStatus(row.label + ": Success" + (outcome.message ? " - " + outcome.message : ""), "ok");
    }
    // Whatever the controller answered, a write it received may have stored part of a change:
    // what follows the store (the navigation, the choosers) is read again after every reply.
    if (outcome && opts.onWritten) opts.onWritten(outcome);
    // The row shows what the controller holds now, whatever the outcome.
    editing.delete(key);
    try {
      const fresh = await reread();
      draw(fresh);
      // The rows now drawn are those the following saves are for.
      if (fresh.getAttribute("layout")) layout = fresh.getAttribute("layout");
      if (opts.onSaved) opts.onSaved(fresh, outcome);
    } catch (e) {
      showStatus(row.label + ": the tab could not be read again (" + failureText(e) + ")", "error");
    }
    if (failure) {
      const again = body.querySelector('tr.row[data-label="' + CSS.escape(row.label) + '"] .row-error');
      if (again) {
        again.textContent = reason;
        again.closest("tr").classList.add("refused");
      }
    }
  }

  draw(replyRoot);
  const marked = keptTyped(body, opts.typed, editing, errors);
  return {
    update: draw,
    rows: () => rows,
    typed: () => typedRows(body),
    // The labels of the rows drawn again as typed and not stored.
    marked,
  };
}
