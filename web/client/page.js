// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// A page of the controller: an object's page (read_status), a named table (read_table by name) or
// the page a link row opens (read_table by handle, with the link's parent selection).  The page's
// tab strip, the object's summary line (read_kr_device_value), and the rows of the chosen tab
// (read_list); a tab that holds a sub-page shows the sub-page's strip below.  The URL holds the
// object, the page and the tab path, so every page can be reloaded, bookmarked and sent.
// Tabs that the controller marks as refreshing are read again while the page is visible.

import { ask, childrenNamed } from "./api.js";
import { registerView, go, href, onLeave, params as currentParams } from "./router.js";
import { renderRows } from "./rows.js";
import { every } from "./live.js";
import { el, showStatus, failureText } from "./ui.js";
import { plant, plantSaved, onPlantChange } from "./plant.js";
import { KIND_ALIASES } from "./kinds.js";
import { XE_BAD_INDEX } from "./codes.js";

// How often a refreshing tab is read again.
export const REFRESH_MS = 5000;
// No node or point names the object: the numbers do.
const NODETYPE_NONE = "255";

// The selection attributes of a page's requests from the URL parameters.
export function selectionOf(p) {
  const attrs = {};
  if (p.s) attrs.stype = p.s;
  if (p.c) attrs.combo = p.c;
  if (p.s || p.c) attrs.nodetype = NODETYPE_NONE;
  if (p.a1) attrs.arg1 = p.a1;
  if (p.a2) attrs.arg2 = p.a2;
  if (p.a3) attrs.arg3 = p.a3;
  if (p.s || p.c) attrs.isconfigure = "0";
  if (p.t) {
    attrs.useparent = "1";
    attrs.parentpnum = p.pp || "0";
    attrs.parentbnum = p.pb || "0";
    attrs.parentgroup = p.pg || "0";
    attrs.parentlistindex = p.pl || "0";
    if (p.cal) attrs.calptindex = p.cal;
    // A link row's "combo" is its place in its list (a schedule's number...), not an object kind:
    // it goes back as the list's, so that it never selects an object of that kind.
    if (p.lc) attrs.listcombo = p.lc;
  }
  if (p.g) attrs.group = p.g;
  return attrs;
}

// The request that gives the page's tab strip.
function stripRequest(p, selection) {
  if (p.tn) return ["read_table", Object.assign({ table_name: p.tn }, selection)];
  if (p.t) return ["read_table", Object.assign({ tableaddress: p.t }, selection)];
  const attrs = Object.assign({}, selection);
  // The object's page follows the node type of its controller for HVAC units.
  if (p.pn) attrs.nodetype = p.pn;
  return ["read_status", attrs];
}

export function stripOf(root) {
  const address = childrenNamed(root, "tableaddress")[0];
  const items = childrenNamed(root, "items")[0];
  const tabs = items ? childrenNamed(items, "tabitem").map((t) => ({
    index: t.getAttribute("index"),
    label: t.getAttribute("label") || "",
    empty: t.getAttribute("emptytab") === "1",
    configuretype: t.getAttribute("configuretype"),
  })) : [];
  return { address: address ? address.textContent.trim() : "", tabs };
}

// The configure type of a tab that takes the type of the page holding it (the tabs of the I/O
// address page under a meter's, a unit's or a zone's set-up page).
const HELD_TYPE = "255";
const ownType = (type) => type !== null && type !== undefined && type !== HELD_TYPE && type !== "0";

// The configure type a strip's tab stands for, for the tabs below it: its own, else that of the
// tab above it, else that of the first tab of its strip that has one (the set-up page's object).
export function heldType(strip, index, above = null) {
  const t = strip.tabs.find((x) => Number(x.index) === Number(index));
  if (t && ownType(t.configuretype)) return t.configuretype;
  if (ownType(above)) return above;
  const first = strip.tabs.find((x) => ownType(x.configuretype));
  return first ? first.configuretype : above;
}

// The request of a tab's rows: the tab's configure type goes back with it, as the tab's rows (the
// points of a rack, of the miscellaneous group...) are chosen by it; a tab of the held type sends
// the type it stands for beside it ("above": the type held by the tabs above).
export function tabRequest(selection, strip, index, above = null) {
  const request = Object.assign({}, selection, { tableaddress: strip.address, index: String(index) });
  const t = strip.tabs.find((x) => Number(x.index) === Number(index));
  if (t && t.configuretype !== null) request.configuretype = t.configuretype;
  if (t && t.configuretype === HELD_TYPE) request.old_cfgtype = heldType(strip, index, above) || HELD_TYPE;
  return request;
}

function firstTab(strip) {
  const t = strip.tabs.find((x) => !x.empty);
  return t ? Number(t.index) : -1;
}

function deviceLine(root) {
  const d = root.getElementsByTagName("devicevalue")[0];
  if (!d) return null;
  const get = (k) => (d.getAttribute(k) || "").trim();
  return { name: get("name"), status: get("status"), setpoint: get("setpoint"), value: get("value"), alarm: get("alarm"), alarmExist: get("alarm_exist") === "1" };
}

function drawDeviceLine(box, line) {
  if (!line) {
    box.hidden = true;
    return;
  }
  const part = (cls, label, text) => text ? el("span", { class: cls }, el("b", {}, label + " "), text) : null;
  // replaceChildren would write an absent part as the text "null": only the parts present go in.
  box.replaceChildren(...[
    el("span", { class: "dv-name" }, line.name),
    part("dv-status", "Status", line.status),
    part("dv-setpoint", "Set point", line.setpoint),
    part("dv-value", "Value", line.value),
    part("dv-alarm", "Alarm", line.alarm)].filter((node) => node !== null));
  box.classList.toggle("alarm", line.alarmExist);
  box.hidden = false;
}

// The object kind (combo) of a store object as the controller names a set-up tab's object: a
// circuit goes by either of its two kinds (the aliases of the server's table of kinds).
const kindOf = (combo) => KIND_ALIASES[combo] || String(combo);

// The store's objects of the kind a set-up tab edits (the navigation's entries).
async function objectsOfKind(combo) {
  return objectsIn(await plant(), combo);
}

function objectsIn(sections, combo) {
  const out = [];
  for (const s of sections) {
    for (const item of s.items) if (item.params && item.params.c && kindOf(item.params.c) === kindOf(combo)) out.push(item);
  }
  return out;
}

// The selection of a store object for a set-up tab's requests: read through its set-up page.
function objectSelection(item) {
  const attrs = { combo: item.params.c, nodetype: NODETYPE_NONE, isconfigure: "1" };
  if (item.params.a1) attrs.arg1 = item.params.a1;
  if (item.params.a2) attrs.arg2 = item.params.a2;
  if (item.params.a3) attrs.arg3 = item.params.a3;
  return attrs;
}

// The line that names the object a set-up tab's rows belong to, with a choice of the store's
// other objects of its kind (the URL's "o" keeps the one chosen).
function objectChooser(p, name, objects, chosen) {
  const shown = el("b", { class: "tab-object-name" }, name);
  if (objects.length < 2) return el("p", { class: "tab-object" }, "Settings of ", shown);
  const select = el("select", { class: "object-select", dataset: { field: "object" } },
    objects.map((o) => el("option", { value: o.object }, o.text)));
  select.value = chosen ? chosen.object : (objects.find((o) => o.text.trim() === name) || objects[0]).object;
  select.addEventListener("change", () => go("page", Object.assign({}, p, { o: select.value })));
  return el("p", { class: "tab-object" }, "Settings of ", shown, " ", el("label", {}, "Choose ", select));
}

// The page last shown: its tab strip and summary line replies.
let lastPage = null;

// The page of an object the plant no longer has (a page kept open or bookmarked after its count
// went down): it says so and offers the menu, and shows no rows to edit.
function drawGone(container, name, reason, ctx) {
  const what = name ? "\u201c" + name + "\u201d is" : "This object is";
  container.replaceChildren(
    el("div", { class: "page-head" }, el("h2", {}, name || "Object removed")),
    el("p", { class: "notice object-gone", role: "alert" }, what + " no longer in the plant" +
      (reason ? " (" + reason + ")" : "") + "."),
    el("p", {}, el("a", { href: href("home"), class: "object-gone-menu" }, "Open the store's menu")));
  ctx.title(name || "Object removed");
  ctx.ready();
}

// Why a refreshing page is opened again.
const OBJECT_MOVED = "The page's object changed since it was read";

// What the next drawing of a page takes from the page a refused save or a moved object left:
// the rows typed there and not stored, and why they were not.
let carried = null;

// The selection attributes a tab's request holds (selectionOf, objectSelection).
const SELECTION_KEYS = ["stype", "combo", "nodetype", "arg1", "arg2", "arg3", "isconfigure", "useparent", "parentpnum",
  "parentbnum", "parentgroup", "parentlistindex", "calptindex", "listcombo", "group"];

function withSelection(request, selection) {
  const out = Object.assign({}, request);
  for (const k of SELECTION_KEYS) delete out[k];
  return Object.assign(out, selection);
}

// The object a tab's request reads now, as the controller names it: what identifies it to the
// user ("objecttoken": its kind, its name, its parents' names), its kind and its name; null where
// the plant has no such object.
async function objectAt(request, signal) {
  try {
    const root = await ask("read_list", request, { signal });
    return { identity: root.getAttribute("objecttoken"), combo: root.getAttribute("objectcombo"),
      name: (root.getAttribute("objectname") || "").trim() };
  } catch (e) {
    if (e && e.code === XE_BAD_INDEX) return null;
    throw e;
  }
}

// The page of a page whose object changed under it where no one object is the page's own for
// sure: it says so and lets the user choose (the choice takes what was typed along).
function drawChoice(container, name, reason, what, choices, typed, ctx) {
  container.replaceChildren(
    el("div", { class: "page-head" }, el("h2", {}, name)),
    el("p", { class: "notice object-choice", role: "alert" }, (reason ? reason + ". " : "") + what +
      (choices.length ? " Choose the object the page was for:" : "")),
    el("ul", { class: "object-choices" }, choices.map((c) => {
      const a = el("a", { href: href(c.view, c.params), class: "object-choice-link" }, c.text);
      // The page where the page was has the address shown: opened again whatever the address.
      a.addEventListener("click", (e) => {
        e.preventDefault();
        carried = { typed, reason };
        go(c.view, c.params);
      });
      return el("li", {}, a);
    })),
    el("p", {}, el("a", { href: href("home"), class: "object-gone-menu" }, "Open the store's menu")));
  ctx.title(name);
  ctx.ready();
}

// A page whose object changed under it (a save refused as stale, a refresh that read another
// object): the object the page was read for is opened again, never another silently.  Where it
// still stands where it stood (its name and its parents' names as they were, or its own name
// under renamed parents), there.  Where its place is gone, the one object of its kind whose name
// and parents' names are the page's.  Otherwise (its place holds another object, or several or
// none are the page's) the page says so and lets the user choose.  What was typed and not stored
// goes with it.  page: { p, request, identity, name, objectName, objectCombo } as it was read.
async function reopen(container, page, reason, typed, ctx) {
  lastPage = null;
  const { p, request, identity, name, objectCombo } = page;
  const again = (view, next, note) => {
    carried = { typed, reason: note ? reason + " - " + note : reason };
    go(view, next, { replace: true });
  };
  await plantSaved();
  if (!ctx.alive()) return;
  const here = await objectAt(request, ctx.signal);
  if (!ctx.alive()) return;
  if (here && identity && here.identity === identity) return again("page", p);
  const chooser = Boolean(objectCombo && !p.c);
  const combo = chooser ? objectCombo : p.c;
  const sameKind = here && here.combo && combo && kindOf(here.combo) === kindOf(combo);
  // Its own name under renamed or other parents: the same object.
  if (sameKind && page.objectName && here.name === page.objectName) {
    return again("page", p, name + " now stands under another rack or group");
  }
  const target = (item) => {
    if (chooser) return { view: "page", params: Object.assign({}, p, { o: item.object }) };
    const next = Object.assign({}, item.params);
    if (p.tab && item.params.c === p.c) next.tab = p.tab;
    return { view: item.view || "page", params: next };
  };
  let exact = [];
  let named = [];
  if (combo && name) {
    const sections = await plant();
    if (!ctx.alive()) return;
    named = objectsIn(sections, combo).filter((item) => (item.text || "").trim() === name);
    for (const item of named) {
      const found = await objectAt(withSelection(request, chooser ? objectSelection(item) : selectionOf(item.params)), ctx.signal);
      if (!ctx.alive()) return;
      if (found && found.identity === identity) exact.push(item);
    }
  }
  if (!here && exact.length === 1) {
    const t = target(exact[0]);
    return again(t.view, t.params, name + " opened where it stands now");
  }
  const choices = (exact.length ? exact : named).map((item) => Object.assign({ text: (item.text || "").trim() }, target(item)));
  const quoted = "\u201c" + name + "\u201d";
  let what;
  if (here) {
    const now = here.name ? "\u201c" + here.name + "\u201d" : "another object";
    choices.unshift({ text: (here.name || name) + " (where the page was)", view: "page", params: p });
    what = "The page no longer shows " + quoted + ": its place now holds " + now + ".";
  } else if (!choices.length) {
    return drawGone(container, name, reason, ctx);
  } else {
    what = choices.length + " objects of its kind are named " + quoted + ".";
  }
  drawChoice(container, name, reason, what, choices, typed, ctx);
}

async function renderPage(container, p, ctx) {
  try {
    await renderObjectPage(container, p, ctx);
  } catch (e) {
    // A page of an object the plant no longer has says so and offers the menu.
    if (e && e.code === XE_BAD_INDEX && ctx.alive()) {
      drawGone(container, p.title || "", e.text || "", ctx);
      return;
    }
    throw e;
  }
}

async function renderObjectPage(container, p, ctx) {
  const selection = selectionOf(p);
  const path = (p.tab || "").split(".").filter((x) => x !== "").map(Number);
  const withTab = (level, index) => {
    const next = path.slice(0, level).concat([index]);
    return Object.assign({}, p, { tab: next.join(".") });
  };

  const header = el("div", { class: "page-head" });
  const line = el("div", { class: "devicevalue", hidden: true });
  const strips = el("div", { class: "strips" });
  const groups = el("div", { class: "groups" });
  const body = el("div", { class: "tab-body" });
  container.append(header, line, strips, groups, body);

  const [action, attrs] = stripRequest(p, selection);
  const wantsLine = Boolean(p.s);
  // Another tab of the page just shown: its strip and summary line are those already read.
  const key = action + " " + JSON.stringify(attrs);
  const sameObject = ctx.from && ctx.from.id === "page" && lastPage && lastPage.key === key;
  const lineRequest = !wantsLine ? null
    : sameObject && lastPage.line ? Promise.resolve(lastPage.line)
      : ask("read_kr_device_value", selection, { signal: ctx.signal });
  // A refused summary line is shown where it is awaited; a refused strip must not leave it unheard.
  if (lineRequest) lineRequest.catch(() => {});
  const stripRoot = sameObject ? lastPage.strip : await ask(action, attrs, { signal: ctx.signal });
  if (!ctx.alive()) return;
  lastPage = { key, strip: stripRoot, line: null };
  if (lineRequest) lineRequest.then((root) => {
    if (lastPage && lastPage.key === key) lastPage.line = root;
  }, () => {});
  let strip = stripOf(stripRoot);
  const title = p.title || (p.tn ? p.tn : "");
  // The name the page heads its object with: what a reload after a change of the plant looks for.
  let shownName = p.title || "";
  if (lineRequest) {
    lineRequest.then((root) => {
      if (!ctx.alive()) return;
      const l = deviceLine(root);
      drawDeviceLine(line, l);
      if (l && l.name) {
        header.replaceChildren(el("h2", {}, l.name));
        ctx.title(l.name);
        shownName = l.name;
      }
    }).catch((e) => {
      if (ctx.alive() && !(e && e.name === "AbortError")) showStatus(failureText(e), "error");
    });
  }
  if (title) {
    header.replaceChildren(el("h2", {}, title));
    ctx.title(title);
  }

  // Walk the tab path: each level's strip, then the chosen tab's rows or sub-page.
  let level = 0;
  let root = null;
  let request = null;
  let held = null;
  for (;;) {
    let index = path[level];
    if (index === undefined || !strip.tabs.some((t) => Number(t.index) === index && !t.empty)) index = firstTab(strip);
    const bar = el("div", { class: "strip", dataset: { level: String(level), table: strip.address } },
      strip.tabs.map((t) => t.empty
        ? el("span", { class: "tab empty", dataset: { tab: t.index } }, t.label)
        : el("a", {
          class: "tab" + (Number(t.index) === index ? " chosen" : ""),
          href: href("page", withTab(level, Number(t.index))),
          dataset: { tab: t.index, level: String(level) },
        }, t.label)));
    strips.append(bar);
    if (index < 0) break;
    path[level] = index;
    request = tabRequest(selection, strip, index, held);
    held = heldType(strip, index, held);
    root = await ask("read_list", request, { signal: ctx.signal });
    if (!ctx.alive()) return;
    if (root.getAttribute("forceindexreset") === "1") path[level] = 0;
    if (root.getAttribute("tabletype") === "tabs") {
      strip = stripOf(root);
      level += 1;
      continue;
    }
    break;
  }
  if (!root) {
    body.append(el("p", { class: "notice" }, "This page has no tabs to show."));
    if (lineRequest) await lineRequest.catch(() => null);
    ctx.ready();
    return;
  }

  // A set-up tab of one object, on a page that names no object (the Configuration table): the
  // object chosen (the first of its kind until one is) is read and named above the rows.
  const objectCombo = root.getAttribute("objectcombo");
  let redrawChooser = null;
  let chooserName = null;
  if (objectCombo && !request.combo) {
    let objects = await objectsOfKind(objectCombo).catch(() => []);
    if (!ctx.alive()) return;
    const chosen = p.o ? objects.find((o) => o.object === p.o) : null;
    if (chosen) {
      request = Object.assign({}, request, objectSelection(chosen));
      root = await ask("read_list", request, { signal: ctx.signal });
      if (!ctx.alive()) return;
    }
    let name = (root.getAttribute("objectname") || "").trim();
    chooserName = () => name;
    let chooser = objectChooser(p, name, objects, chosen);
    groups.append(chooser);
    // A save may rename the tab's object or change which objects there are: the choice follows.
    redrawChooser = (sections, fresh) => {
      if (!ctx.alive()) return;
      if (fresh) name = (fresh.getAttribute("objectname") || name).trim();
      if (sections) objects = objectsIn(sections, objectCombo);
      const now = p.o ? objects.find((o) => o.object === p.o) || null : null;
      const next = objectChooser(p, now ? now.text : name, objects, now);
      chooser.replaceWith(next);
      chooser = next;
    };
    onLeave(onPlantChange((sections) => redrawChooser(sections, null)));
  }

  // Parameter groups of a generic node: one list of names, the chosen one in the URL.
  const groupCount = Number(root.getAttribute("groupcount") || 0);
  const names = childrenNamed(childrenNamed(root, "groupnames")[0] || root, "groupname").map((g) => g.textContent);
  if (groupCount > 1 && names.length) {
    const select = el("select", { class: "group-select", dataset: { field: "group" } },
      names.map((n, k) => el("option", { value: String(k) }, n)));
    select.value = p.g || "0";
    select.addEventListener("change", () => go("page", Object.assign({}, p, { g: select.value })));
    groups.append(el("label", {}, "Group ", select));
  }

  if (root.getAttribute("notitle") !== "1") {
    const chosen = strips.querySelector(".strip:last-child a.chosen");
    if (chosen) body.append(el("h3", { class: "tab-title" }, chosen.textContent));
  }
  const refreshLine = async () => {
    if (!wantsLine) return;
    const root = await ask("read_kr_device_value", selection, { signal: ctx.signal });
    if (lastPage && lastPage.key === key) lastPage.line = root;
    if (ctx.alive()) drawDeviceLine(line, deviceLine(root));
  };
  // What the page was read for: the object it shows as the controller names it, by which a page
  // whose object changed under it finds it again (reopen).
  const readFor = {
    p, request, identity: root.getAttribute("objecttoken"), objectCombo,
    objectName: (root.getAttribute("objectname") || "").trim(),
    get name() { return ((chooserName ? chooserName() : shownName) || "").trim(); },
  };
  const moved = (reason, typed) => {
    reopen(container, readFor, reason, typed, ctx).catch((e) => {
      if (ctx.alive()) showStatus(failureText(e), "error");
    });
  };
  // Rows typed on the page a refused save left, drawn again as typed.
  const keep = carried;
  carried = null;
  const table = renderRows(body, root, {
    request,
    typed: keep ? keep.typed : null,
    reread: () => ask("read_list", request, { signal: ctx.signal }),
    // A save may change a count or a name: the navigation and the choosers follow the store.
    onWritten: () => plantSaved(),
    onSaved: (fresh) => {
      if (redrawChooser && fresh) redrawChooser(null, fresh);
      // A save on the page may rename its own object: the page is for the object as it is now.
      if (fresh && fresh.getAttribute("objecttoken")) {
        readFor.identity = fresh.getAttribute("objecttoken");
        const renamed = (fresh.getAttribute("objectname") || "").trim();
        if (renamed && renamed !== readFor.objectName && !chooserName) {
          shownName = renamed;
          header.replaceChildren(el("h2", {}, renamed));
          ctx.title(renamed);
        }
        readFor.objectName = renamed;
      }
      refreshLine().catch(() => {});
    },
    // What the page shows changed since it was read: the object it was read for is opened again.
    onStale: moved,
    onGone: (reason) => {
      if (!ctx.alive()) return;
      const name = chooserName ? chooserName() : shownName;
      drawGone(container, (name || "").trim(), reason, ctx);
      plantSaved();
    },
    linkHref: (a) => href("page", {
      t: a.listtabaddr, pp: a.pnum, pb: a.bnum, pg: a.group, pl: a.listindex, lc: a.combo, cal: a.calptindex,
      title: (a.listtabname || a.value || a.name || "").trim(),
    }),
  });
  // The request of the rows shown, for a tool that reads the same rows (it holds no credentials).
  const shownTable = body.querySelector("table.rows");
  if (shownTable) shownTable.dataset.request = new URLSearchParams(request).toString();
  // Keep the URL naming the tab shown, so that a reload shows the same tab.
  const shown = path.slice(0, level + 1).join(".");
  if ((p.tab || "") !== shown && ctx.alive()) {
    const now = currentParams();
    if (now.tab === p.tab || (!now.tab && !p.tab)) history.replaceState(null, "", href("page", Object.assign({}, p, { tab: shown })));
  }
  if (lineRequest) await lineRequest.catch(() => null);
  ctx.ready();

  if (keep) {
    const marked = table.marked.length ? " - not stored: " + table.marked.join(", ") : "";
    showStatus(keep.reason + marked, "error");
  }

  if (root.getAttribute("refreshpage") === "1") {
    const stop = every(REFRESH_MS, async () => {
      const fresh = await ask("read_list", request, { signal: ctx.signal });
      if (!ctx.alive()) return;
      // A reply for another object than the page's is never drawn under its heading.
      if (readFor.identity && fresh.getAttribute("objecttoken") !== readFor.identity) {
        stop();
        moved(OBJECT_MOVED, table.typed());
        return;
      }
      table.update(fresh);
      await refreshLine();
      container.dataset.refreshes = String(Number(container.dataset.refreshes || 0) + 1);
    });
  }
}

registerView("page", { title: "Page", render: renderPage });
