// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// The store's objects, as the controller lists them: racks with their condensers and suction groups
// (read_devices), each group's circuits and drives by their own numbers (the database's counts and
// kinds, named by their pages' summary lines: a circuit is one entry whatever its sensor count),
// HVAC units (read_hvac), lighting zones (read_lighting), meters, leak detectors and the
// miscellaneous inputs and outputs (read_misc), and the field nodes (the network nodes page).
// Only configured objects are listed, in the order of the controller's menus.  The navigation and
// the store overview are built from these replies.

import { ask, childText } from "./api.js";
import { registerView, setNavItems, href } from "./router.js";
import { selectionOf } from "./page.js";
import { el, showStatus, failureText } from "./ui.js";
import {
  DIM_SIZE_CT, DIM_SIZE_RFDRV, DIM_SIZE_RK, DIM_SIZE_SG, RFCD_COND_STYLE_NONE, RFCT_TYPE_GENERIC, RFCT_TYPE_OWN_SENSORS,
} from "./codes.js";
import { KINDS } from "./kinds.js";

// The places a rack's suction groups are listed in, the suction groups, the circuits of a group
// and the drives of a group (the database's dimensions).
const RACKS = DIM_SIZE_RK;
const GROUPS_PER_RACK = DIM_SIZE_SG;
const SUCTION_GROUPS = DIM_SIZE_SG;
const CIRCUITS_PER_GROUP = DIM_SIZE_CT;
const DRIVES_PER_GROUP = DIM_SIZE_RFDRV;
// Database parameters read to number the tree's objects: the suction group of each rack place, a
// rack's condenser kind, the pack controller of a suction group, the circuit count and each
// circuit's kind, the drive count and each drive's node.
const PARM_GROUP_INDEX = 1011;
const PARM_COND_STYLE = 1501;
const PARM_PACK_NODE = 4283;
const PARM_CIRCUITS = 1301;
const PARM_CIRCUIT_TYPE = 1302;
const PARM_DRIVES = 1777;
const PARM_DRIVE_NODE = 4294;
// The circuit kinds the store tree lists (the database's circuit types), with the status type of
// each one's page: a circuit with its own sensor inputs and one run by a generic controller.
const CIRCUIT_PAGES = { [RFCT_TYPE_OWN_SENSORS]: KINDS.circuit.stype, [RFCT_TYPE_GENERIC]: KINDS.circuit.genericStype };
// A circuit's page shows its cases from the first (its defrost and service rows name a case).
const FIRST_CASE = 1;
// The status a generic node's summary line gives while the node has no device description loaded
// (none assigned to it yet, or not read since): its page then has nothing to show.
const NOT_CONFIGURED = "not cfg";
// The view of a pack controller whose page has nothing to show yet.
const NO_DEVICE_VIEW = "nodevice";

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

// Reads database values in one request: asks is a list of [parameter, arg1, arg2]; the values in
// the same order.
async function readParms(asks, signal) {
  if (!asks.length) return [];
  const children = asks.map(([pnum, arg1, arg2]) => ["index", arg2 === undefined ? { arg1 } : { arg1, arg2 }, pnum]);
  const root = await ask("read_database_parms", {}, { children, signal });
  return Array.from(root.children).filter((c) => c.nodeName === "index").map((c) => Number(c.getAttribute("val")));
}

// The numbers the tree leaves out: which suction group each rack place holds, which racks have a
// condenser (of any kind: the store tree lists the air-cooled ones only), which groups a pack
// controller runs, each group's circuits with their kinds, and each group's configured drives.
async function treeNumbers(signal) {
  const first = [];
  for (let r = 1; r <= RACKS; ++r)
    for (let k = 1; k <= GROUPS_PER_RACK; ++k) first.push([PARM_GROUP_INDEX, r, k]);
  for (let r = 1; r <= RACKS; ++r) first.push([PARM_COND_STYLE, r]);
  for (let s = 1; s <= SUCTION_GROUPS; ++s) first.push([PARM_PACK_NODE, s], [PARM_CIRCUITS, s], [PARM_DRIVES, s]);
  const values = await readParms(first, signal);
  const groupIndex = [], pack = [], circuitCount = [], driveCount = [];
  for (let r = 0; r < RACKS; ++r) groupIndex.push(values.slice(r * GROUPS_PER_RACK, (r + 1) * GROUPS_PER_RACK));
  const styles = values.slice(RACKS * GROUPS_PER_RACK, RACKS * GROUPS_PER_RACK + RACKS);
  const condensers = styles.map((style) => style > RFCD_COND_STYLE_NONE);
  for (let s = 0; s < SUCTION_GROUPS; ++s) {
    const at = RACKS * GROUPS_PER_RACK + RACKS + 3 * s;
    pack.push(values[at]);
    circuitCount.push(Math.min(Math.max(values[at + 1] || 0, 0), CIRCUITS_PER_GROUP));
    driveCount.push(Math.min(Math.max(values[at + 2] || 0, 0), DRIVES_PER_GROUP));
  }
  const second = [];
  for (let s = 1; s <= SUCTION_GROUPS; ++s) {
    for (let t = 1; t <= circuitCount[s - 1]; ++t) second.push([PARM_CIRCUIT_TYPE, s, t]);
    for (let d = 1; d <= driveCount[s - 1]; ++d) second.push([PARM_DRIVE_NODE, s, d]);
  }
  const more = await readParms(second, signal);
  const circuits = [], drives = [];
  let k = 0;
  for (let s = 1; s <= SUCTION_GROUPS; ++s) {
    const types = [], nodes = [];
    for (let t = 1; t <= circuitCount[s - 1]; ++t) types.push(more[k++]);
    for (let d = 1; d <= driveCount[s - 1]; ++d) nodes.push(more[k++]);
    // The circuits the store tree lists, and the drives that have a controller.
    circuits.push(types.map((type, i) => ({ number: i + 1, stype: CIRCUIT_PAGES[type] })).filter((c) => c.stype));
    drives.push(nodes.map((node, i) => ({ number: i + 1, node })).filter((d) => d.node > 0));
  }
  return { groupIndex, condensers, pack, circuits, drives };
}

// An object's summary line as its page shows it (the same name, value and alarm); null when the
// controller refuses it.
async function summaryOf(params, signal) {
  try {
    const root = await ask("read_kr_device_value", selectionOf(params), { signal });
    const d = root.getElementsByTagName("devicevalue")[0];
    if (!d) return null;
    const get = (k) => (d.getAttribute(k) || "").trim();
    return { name: get("name"), status: get("status"), value: get("value"), alarm: get("alarm_exist") === "1" };
  } catch (e) {
    if (e && e.name === "AbortError") throw e;
    return null;
  }
}

// An entry named by its own page: the entries whose object the lists name by no row (a circuit
// whatever its sensor count, a drive, a group run by a pack controller, a condenser that is not
// air-cooled).
function namedEntry(kind, object, indent, params) {
  return { kind, object, indent, params, text: "", named: true };
}

// The pack controllers' nodes by node number (read_generic's rows of refrigeration): the network
// address each is known by on the controller's node lists.
const GENERIC_REFRIGERATION = "1";
async function packAddresses(numbers, signal) {
  const out = new Map();
  if (!numbers.pack.some((node) => node > 0)) return out;
  const root = await ask("read_generic", {}, { signal }).catch((e) => {
    if (e && e.name === "AbortError") throw e;
    return null;
  });
  for (const row of root ? devices(root) : []) {
    if (childText(row.d, "stypeindex") === GENERIC_REFRIGERATION) out.set(Number(row.a.bpidx), (row.a.addr || "").trim());
  }
  return out;
}

// The refrigeration tree as navigation entries: racks and suction groups from the store tree's
// rows, each rack's condenser, each group's circuits and drives from the database's own numbers
// (a condenser the tree lists is named by its row).
function refrigeration(rows, numbers) {
  const out = [];
  let rack = 0;
  let places = [];     // suction groups of the rack without a pack controller, in place order
  const groupObjects = (group) => {
    for (const c of numbers.circuits[group - 1] || []) {
      out.push(namedEntry("circuit", "circuit:" + group + ":" + c.number, 2,
        objectParams(c.stype, KINDS.circuit.combo, [group, c.number, FIRST_CASE])));
    }
    for (const d of numbers.drives[group - 1] || []) {
      out.push(namedEntry("drive", "drive:" + group + ":" + d.number, 2,
        objectParams(KINDS.drive.stype, KINDS.drive.combo, [group, d.number])));
    }
  };
  for (const row of rows) {
    switch (row.type) {
    case "RACK_ONLY": {
      rack = Number(row.a.arg1);
      const placeGroups = (numbers.groupIndex[rack - 1] || []).slice(0, Number(row.d.querySelector("rack_id")?.getAttribute("num_suction") || GROUPS_PER_RACK));
      places = placeGroups.filter((s) => s > 0 && !(numbers.pack[s - 1] > 0));
      out.push({ kind: "rack", object: "rack:" + rack, text: row.name, indent: 0, row, params: objectParams(KINDS.rack.stype, KINDS.rack.combo, [rack], { title: row.name }) });
      if (numbers.condensers[rack - 1]) {
        const first = (numbers.groupIndex[rack - 1] || []).find((s) => s > 0);
        const { stype, combo } = KINDS.condenser;
        const params = first ? objectParams(stype, combo, [first]) : objectParams(stype, KINDS.rack.combo, [rack]);
        out.push(namedEntry("condenser", "condenser:" + rack, 1, params));
      }
      // The groups a pack controller runs have no row of their own: named by their pages.
      for (const s of placeGroups.filter((g) => g > 0 && numbers.pack[g - 1] > 0)) {
        const entry = namedEntry("group", "group:" + s, 1, objectParams(KINDS.pack_group.stype, KINDS.pack_group.combo, [s]));
        entry.packAddress = numbers.packAddress.get(numbers.pack[s - 1]) || "";
        out.push(entry);
        groupObjects(s);
      }
      break;
    }
    case "COND": {
      const entry = out.find((item) => item.object === "condenser:" + rack);
      if (entry) Object.assign(entry, { text: row.name, row, named: false, params: Object.assign(entry.params, { title: row.name }) });
      break;
    }
    case "RACK": {
      const group = row.a.arg2 ? Number(row.a.arg2) : places.shift() || 0;
      if (row.a.arg2) places = places.filter((s) => s !== group);
      out.push({ kind: "group", object: "group:" + group, text: row.name, indent: 1, row, params: objectParams(KINDS.group.stype, KINDS.group.combo, [group], { title: row.name }) });
      if (group) groupObjects(group);
      break;
    }
    default:
      break;
    }
  }
  return out;
}

// A pack controller's name where its node has no description: as the controller's node list
// shows it, by its network address.
function packName(item) {
  return "Pack controller" + (item.packAddress ? " " + item.packAddress : "");
}

// Names the entries that no list row names, from their pages' summary lines; an object the
// controller refuses is left out.  A group run by a pack controller is listed whether or not its
// node has a description and a device yet: one without a device opens a page that says why it
// shows nothing.
async function nameEntries(items, signal) {
  const lines = await Promise.all(items.map((item) => item.named ? summaryOf(item.params, signal) : null));
  return items.filter((item, k) => {
    if (!item.named) return true;
    const line = lines[k];
    const pack = item.packAddress !== undefined;
    if (!line || (!line.name && !pack)) return false;
    item.text = line.name || packName(item);
    item.params.title = item.text;
    item.value = line.value;
    item.alarm = line.alarm;
    if (pack && line.status === NOT_CONFIGURED) {
      item.view = NO_DEVICE_VIEW;
      if (item.packAddress) item.params.addr = item.packAddress;
    }
    return true;
  });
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

// Who follows the store's objects besides the navigation (the set-up tabs' choosers of an
// object): each is called with the new sections when they differ from those shown.
const followers = new Set();
export function onPlantChange(fn) {
  followers.add(fn);
  return () => followers.delete(fn);
}

// What the navigation shows of the store: the entries, their names and what each opens.
const shownOf = (sections) => JSON.stringify(navOf(sections));

// After a save: a count or a name may have changed, and with it which object an entry or a
// choice opens.  The store's objects are read again, and the navigation and the choosers are
// drawn again when anything they show differs.  Saves that come while a reading is under way are
// answered by one more reading after it.  A reading that fails leaves the objects as they were.
let rereading = null;
let rereadAgain = false;
export function plantSaved() {
  if (rereading) {
    rereadAgain = true;
    return rereading;
  }
  rereading = (async () => {
    do {
      rereadAgain = false;
      const before = loaded ? await loaded.catch(() => null) : null;
      const reading = readPlant();
      const sections = await reading;
      loaded = reading;
      if (before && shownOf(before) === shownOf(sections)) continue;
      setNavItems("Plant", navOf(sections));
      for (const fn of followers) {
        try {
          fn(sections);
        } catch (e) {
          console.error(e);
        }
      }
    } while (rereadAgain);
  })().catch((e) => {
    showStatus("The store's objects could not be read again: " + failureText(e), "error");
  }).finally(() => {
    rereading = null;
    document.body.dataset.plantRead = String(Number(document.body.dataset.plantRead || 0) + 1);
  });
  return rereading;
}

// The network nodes page on its own: the page the Configuration table holds under that tab (its
// address read from the table), so that the entry shows that page and not the whole table.
const CONFIGURATION = "configure";
const NODES_TAB = "5";
async function nodesPage() {
  const root = await ask("read_list", { table_name: CONFIGURATION, index: NODES_TAB }).catch((e) => {
    if (e && e.name === "AbortError") throw e;
    return null;
  });
  if (!root) return null;
  const address = root.getAttribute("tabletype") === "tabs" ? childText(root, "tableaddress").trim() : "";
  if (!address) return null;
  return { kind: "nodes", text: "Network nodes", indent: 0, object: "nodes:0", params: { t: address, title: "Network nodes" } };
}

async function readPlant() {
  const list = (action) => ask(action).then(devices);
  const [tree, hvac, lighting, misc, numbers, nodes] = await Promise.all([
    list("read_devices"), list("read_hvac"), list("read_lighting"), list("read_misc"), treeNumbers(), nodesPage(),
  ]);
  numbers.packAddress = await packAddresses(numbers);
  const sections = [];
  sections.push({ title: "Refrigeration", items: await nameEntries(refrigeration(tree, numbers)) });
  sections.push({ title: "HVAC units", items: simpleList(hvac, "hvac", (row) => ({
    object: "hvac:" + row.a.ahindex,
    params: objectParams(KINDS.hvac.stype, KINDS.hvac.combo, [row.a.ahindex], { pn: row.a.nodetype === "16" ? "16" : "2", title: row.name }),
  })) });
  sections.push({ title: "Lighting zones", items: simpleList(lighting.filter((r) => r.type === "ZONE"), "zone", (row) => ({
    object: "zone:" + row.a.arg1, params: objectParams(KINDS.zone.stype, KINDS.zone.combo, [row.a.arg1], { title: row.name }),
  })) });
  const points = { OI: "input", RO: "relay", SI: "sensor", VO: "output" };
  sections.push({ title: "Inputs and outputs", items: misc.filter((r) => points[r.type]).map((row) => {
    const kind = points[row.type];
    const { stype, combo } = KINDS[kind];
    const n = Number(row.a.comboindex) + 1;
    return { kind, text: row.name, indent: 0, row, object: kind + ":" + n, params: objectParams(stype, combo, [n], { title: row.name }) };
  }) });
  if (nodes) sections.push({ title: "Field nodes", items: [nodes] });
  sections.push({ title: "Meters", items: simpleList(misc.filter((r) => r.type === "METER"), "meter", (row, k) => ({
    object: "meter:" + (k + 1), params: objectParams(KINDS.meter.stype, KINDS.meter.combo, [k + 1], { title: row.name }),
  })) });
  const leaks = misc.filter((r) => r.type === "LEAK");
  if (leaks.length) {
    sections.push({ title: "Leak detectors", items: simpleList(leaks, "leak", (row) => ({
      object: "leak:" + row.a.arg1 + (row.a.arg2 ? ":" + row.a.arg2 : ""),
      params: objectParams(KINDS.leak.stype, KINDS.leak.combo, [row.a.arg1, row.a.arg2], { title: row.name }),
    })) });
  }
  return sections.filter((s) => s.items.length);
}

function navOf(sections) {
  const items = [];
  for (const s of sections) {
    items.push({ heading: true, text: s.title });
    for (const item of s.items) {
      items.push({ view: item.view || "page", params: item.params, text: item.text, object: item.object, indent: item.indent });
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
      const a = item.row ? item.row.a : { alarm: item.alarm ? "1" : "0", value: item.value };
      return el("tr", { class: "indent-" + item.indent + (a.alarm === "1" ? " alarm" : ""), dataset: { object: item.object } },
        el("td", {}, el("a", { href: href(item.view || "page", item.params), dataset: { object: item.object } }, item.text)),
        el("td", { class: "value" }, (a.value || "").trim()));
    }))));
  }
  ctx.ready();
}

registerView("home", { title: "Store", group: "Plant", order: 0, render: renderHome });

// A suction group whose pack controller has no device description loaded: its page would show
// tabs without rows, so this says why, and still leads to that page.
function renderNoDevice(container, p, ctx) {
  const name = p.title || "Pack controller";
  const page = Object.assign({}, p);
  delete page.addr;
  ctx.title(name);
  container.append(
    el("div", { class: "page-head" }, el("h2", {}, name)),
    el("p", { class: "notice no-device" },
      "The pack controller of this suction group" + (p.addr ? " (network address " + p.addr + ")" : "") +
      " has no device description loaded, so none of its values or settings can be shown. They show " +
      "on the controller's page once a device is assigned to the node and its description is loaded."),
    el("p", {}, el("a", { href: href("page", page), class: "no-device-page" }, "Open the controller's page as it stands")));
  ctx.ready();
}

registerView(NO_DEVICE_VIEW, { title: "Pack controller", render: renderNoDevice });
