// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// The store's objects, as the controller lists them: racks with their condensers, suction groups
// and circuits (read_devices), HVAC units (read_hvac), lighting zones (read_lighting), meters, leak
// detectors and the miscellaneous inputs and outputs (read_misc), and the field nodes (the
// network nodes page).  Only configured objects are listed, in the order of
// the controller's menus.  The navigation and the store overview are built from these replies.

import { ask, childText } from "./api.js";
import { registerView, setNavItems, href } from "./router.js";
import { el, showStatus, failureText } from "./ui.js";

// The places a rack's suction groups are listed in, and the suction groups.
const RACKS = 5;
const GROUPS_PER_RACK = 5;
const SUCTION_GROUPS = 5;
// Database parameters read to number the tree's objects: the suction group of each rack place, the
// pack controller of a suction group, and the circuit count of a suction group.
const PARM_GROUP_INDEX = 1011;
const PARM_PACK_NODE = 4283;
const PARM_CIRCUITS = 1301;

function devices(root) {
  return Array.from(root.children).filter((c) => c.nodeName === "device").map((d) => {
    const a = {};
    for (const x of d.attributes) a[x.name] = x.value;
    return { a, name: childText(d, "name").trim(), type: childText(d, "type"), stype: childText(d, "stype"), index: childText(d, "index"), d };
  });
}

function objectParams(stype, combo, args, extra = {}) {
  const p = { s: stype, c: combo };
  ["a1", "a2", "a3"].forEach((k, i) => {
    if (args[i]) p[k] = String(args[i]);
  });
  return Object.assign(p, extra);
}

// The numbers the tree leaves out: which suction group each rack place holds, which groups a pack
// controller runs, how many circuits each group has.
async function treeNumbers(signal) {
  const children = [];
  for (let r = 1; r <= RACKS; ++r)
    for (let k = 1; k <= GROUPS_PER_RACK; ++k) children.push(["index", { arg1: r, arg2: k }, PARM_GROUP_INDEX]);
  for (let s = 1; s <= SUCTION_GROUPS; ++s) children.push(["index", { arg1: s }, PARM_PACK_NODE]);
  for (let s = 1; s <= SUCTION_GROUPS; ++s) children.push(["index", { arg1: s }, PARM_CIRCUITS]);
  const root = await ask("read_database_parms", {}, { children, signal });
  const values = Array.from(root.children).filter((c) => c.nodeName === "index").map((c) => Number(c.getAttribute("val")));
  const groupIndex = [], pack = [], circuits = [];
  for (let r = 0; r < RACKS; ++r) groupIndex.push(values.slice(r * GROUPS_PER_RACK, (r + 1) * GROUPS_PER_RACK));
  for (let s = 0; s < SUCTION_GROUPS; ++s) pack.push(values[RACKS * GROUPS_PER_RACK + s]);
  for (let s = 0; s < SUCTION_GROUPS; ++s) circuits.push(values[RACKS * GROUPS_PER_RACK + SUCTION_GROUPS + s]);
  return { groupIndex, pack, circuits };
}

// The refrigeration tree as navigation entries.
function refrigeration(rows, numbers) {
  const out = [];
  let rack = 0;
  let places = [];     // suction groups of the rack without a pack controller, in place order
  let group = 0;
  let circuitRows = [];
  const flushCircuits = () => {
    // One row per circuit when the counts agree; otherwise a circuit's cases follow each other.
    const count = group ? numbers.circuits[group - 1] || 0 : 0;
    const perCircuit = count && circuitRows.length % count === 0 ? circuitRows.length / count : 1;
    circuitRows.forEach((row, k) => {
      const t = Math.floor(k / perCircuit) + 1, e = (k % perCircuit) + 1;
      out.push({
        kind: "circuit", object: "circuit:" + group + ":" + t + (e > 1 ? ":" + e : ""), text: row.name, indent: 2, row,
        params: objectParams(row.stype || "5", "5", [group, t, e], { title: row.name }),
      });
    });
    circuitRows = [];
  };
  for (const row of rows) {
    switch (row.type) {
    case "RACK_ONLY": {
      flushCircuits();
      rack = Number(row.a.arg1);
      const placeGroups = (numbers.groupIndex[rack - 1] || []).slice(0, Number(row.d.querySelector("rack_id")?.getAttribute("num_suction") || GROUPS_PER_RACK));
      places = placeGroups.filter((s) => s > 0 && !(numbers.pack[s - 1] > 0));
      group = 0;
      out.push({ kind: "rack", object: "rack:" + rack, text: row.name, indent: 0, row, params: objectParams("4", "27", [rack], { title: row.name }) });
      break;
    }
    case "COND": {
      const first = (numbers.groupIndex[rack - 1] || []).find((s) => s > 0);
      const params = first ? objectParams("21", "1", [first]) : objectParams("21", "27", [rack]);
      params.title = row.name;
      out.push({ kind: "condenser", object: "condenser:" + rack, text: row.name, indent: 1, row, params });
      break;
    }
    case "RACK": {
      flushCircuits();
      group = row.a.arg2 ? Number(row.a.arg2) : places.shift() || 0;
      if (row.a.arg2) places = places.filter((s) => s !== group);
      out.push({ kind: "group", object: "group:" + group, text: row.name, indent: 1, row, params: objectParams("4", "2", [group], { title: row.name }) });
      break;
    }
    case "EVAP":
    case "EVAPIO":
      circuitRows.push(row);
      break;
    default:
      break;
    }
  }
  flushCircuits();
  return out;
}

function simpleList(rows, kind, make) {
  return rows.map((row, k) => Object.assign({ kind, text: row.name, indent: 0, row }, make(row, k)));
}

let loaded = null;

// The store's objects, read once and again on demand; resolves with the sections.
export function plant(again = false) {
  if (!loaded || again) loaded = readPlant();
  return loaded;
}

async function readPlant() {
  const list = (action) => ask(action).then(devices);
  const [tree, hvac, lighting, misc, numbers] = await Promise.all([
    list("read_devices"), list("read_hvac"), list("read_lighting"), list("read_misc"), treeNumbers(),
  ]);
  const sections = [];
  sections.push({ title: "Refrigeration", items: refrigeration(tree, numbers) });
  sections.push({ title: "HVAC units", items: simpleList(hvac, "hvac", (row) => ({
    object: "hvac:" + row.a.ahindex,
    params: objectParams("1", "6", [row.a.ahindex], { pn: row.a.nodetype === "16" ? "16" : "2", title: row.name }),
  })) });
  sections.push({ title: "Lighting zones", items: simpleList(lighting.filter((r) => r.type === "ZONE"), "zone", (row) => ({
    object: "zone:" + row.a.arg1, params: objectParams("6", "7", [row.a.arg1], { title: row.name }),
  })) });
  const points = { OI: ["input", "16", "15"], RO: ["relay", "17", "16"], SI: ["sensor", "18", "17"], VO: ["output", "19", "18"] };
  sections.push({ title: "Inputs and outputs", items: misc.filter((r) => points[r.type]).map((row) => {
    const [kind, stype, combo] = points[row.type];
    const n = Number(row.a.comboindex) + 1;
    return { kind, text: row.name, indent: 0, row, object: kind + ":" + n, params: objectParams(stype, combo, [n], { title: row.name }) };
  }) });
  sections.push({ title: "Field nodes", items: [
    { kind: "nodes", text: "Network nodes", indent: 0, object: "nodes:0", params: { tn: "configure", tab: "5.0", title: "Network nodes" } },
  ] });
  sections.push({ title: "Meters", items: simpleList(misc.filter((r) => r.type === "METER"), "meter", (row, k) => ({
    object: "meter:" + (k + 1), params: objectParams("7", "9", [k + 1], { title: row.name }),
  })) });
  const leaks = misc.filter((r) => r.type === "LEAK");
  if (leaks.length) {
    sections.push({ title: "Leak detectors", items: simpleList(leaks, "leak", (row) => ({
      object: "leak:" + row.a.arg1 + (row.a.arg2 ? ":" + row.a.arg2 : ""),
      params: objectParams("13", "13", [row.a.arg1, row.a.arg2], { title: row.name }),
    })) });
  }
  return sections.filter((s) => s.items.length);
}

function navOf(sections) {
  const items = [];
  for (const s of sections) {
    items.push({ heading: true, text: s.title });
    for (const item of s.items) {
      items.push({ view: "page", params: item.params, text: item.text, object: item.object, indent: item.indent });
    }
  }
  return items;
}

// The controller's own tables, reached by name.
const TABLES = [
  { text: "Configuration", tn: "configure" },
  { text: "Messages", tn: "messages" },
  { text: "Calculations", tn: "caltable" },
];

export async function loadNavigation() {
  setNavItems("System", TABLES.map((t) => ({
    view: "page", params: { tn: t.tn, title: t.text }, text: t.text, object: "table:" + t.tn, indent: 0,
  })));
  try {
    setNavItems("Plant", navOf(await plant()));
  } catch (e) {
    showStatus("The store's objects could not be read: " + failureText(e), "error");
  }
}

// The store overview: every object with its value, alarm and a link to its page.
async function renderHome(container, p, ctx) {
  const sections = await plant(Boolean(p.reload));
  if (!ctx.alive()) return;
  setNavItems("Plant", navOf(sections));
  container.append(el("h2", {}, "Store"));
  if (!sections.length) container.append(el("p", { class: "notice" }, "No objects are configured."));
  for (const s of sections) {
    container.append(el("h3", {}, s.title));
    container.append(el("table", { class: "overview" }, el("tbody", {}, s.items.map((item) => {
      const a = item.row ? item.row.a : {};
      return el("tr", { class: "indent-" + item.indent + (a.alarm === "1" ? " alarm" : ""), dataset: { object: item.object } },
        el("td", {}, el("a", { href: href("page", item.params), dataset: { object: item.object } }, item.text)),
        el("td", { class: "value" }, (a.value || "").trim()));
    }))));
  }
  ctx.ready();
}

registerView("home", { title: "Store", group: "Plant", order: 0, render: renderHome });
