// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Every label, value, unit, choice and limit shown here comes from a reply of the controller;
// the controller checks every change, so this page checks nothing itself.
"use strict";

const XML_URL = "/html/xml.cgi";
const $ = (id) => document.getElementById(id);

// The account and code while logged in (kept in memory only).
let user = null;
// The page shown: the attributes every request of the page carries, and the strips opened, the
// innermost last; each strip has its table address, its tabs and the tab chosen.
let view = null;

// The object pages of the menu: status type, combo, and which number fields they take.
const OBJECTS = {
  rack: { stype: 4, combo: 27, fields: ["Rack"] },
  group: { stype: 4, combo: 2, fields: ["Suction group"] },
  circuit: { stype: 5, combo: 4, fields: ["Suction group", "Circuit"] },
};

function esc(v) {
  return String(v).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

function command(action, attrs) {
  let text = '<cmd action="' + action + '"';
  for (const [k, v] of Object.entries(attrs)) {
    if (v !== undefined && v !== null) text += " " + k + '="' + esc(v) + '"';
  }
  return text + "/>";
}

function setStatus(text, kind) {
  const s = $("status");
  s.textContent = text;
  s.className = kind || "";
}

// Posts a request; resolves with the reply's root element.  An error reply or a network failure
// is shown and rejects.
async function ask(action, attrs) {
  let reply;
  try {
    const response = await fetch(XML_URL, {
      method: "POST",
      body: new URLSearchParams({ xml: command(action, attrs) }),
    });
    if (!response.ok) throw new Error("HTTP " + response.status);
    reply = await response.text();
  } catch (e) {
    setStatus("Network failure: the controller did not answer (" + e.message + ")", "error");
    throw e;
  }
  const doc = new DOMParser().parseFromString(reply, "application/xml");
  const root = doc.documentElement;
  if (!root || root.nodeName === "parsererror" || doc.getElementsByTagName("parsererror").length) {
    setStatus("Network failure: the reply could not be read", "error");
    throw new Error("unreadable reply");
  }
  const error = root.getAttribute("error");
  if (error && error !== "0") {
    setStatus("Error " + error + ": " + root.textContent, "error");
    throw new Error("error " + error);
  }
  return root;
}

function childrenNamed(node, name) {
  return Array.from(node.children).filter((c) => c.nodeName === name);
}

function attrsOf(node) {
  const out = {};
  for (const a of Array.from(node.attributes)) out[a.name] = a.value;
  return out;
}

// ---- pages and tabs ----

function stripOf(root) {
  const address = root.querySelector(":scope > tableaddress");
  const items = root.querySelector(":scope > items");
  const tabs = items ? childrenNamed(items, "tabitem").map(attrsOf) : [];
  return { address: address ? address.textContent : "", tabs, chosen: -1 };
}

function drawStrips() {
  const box = $("strips");
  box.replaceChildren();
  view.strips.forEach((strip, level) => {
    const bar = document.createElement("div");
    bar.className = "strip";
    strip.tabs.forEach((tab, k) => {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = tab.label;
      b.disabled = tab.emptytab === "1";
      if (k === strip.chosen) b.className = "chosen";
      b.addEventListener("click", () => openTab(level, k));
      bar.appendChild(b);
    });
    box.appendChild(bar);
  });
}

async function openPage(request, attrs) {
  setStatus("");
  $("rows").tBodies[0].replaceChildren();
  const root = await ask(request, attrs);
  view = { attrs, strips: [stripOf(root)] };
  // After read_status the page's own handle names the page for the tab requests.
  drawStrips();
  await deviceLine();
  const first = view.strips[0].tabs.findIndex((t) => t.emptytab !== "1");
  if (first >= 0) await openTab(0, first);
}

async function deviceLine() {
  const line = $("devicevalue");
  line.hidden = true;
  if (!view.attrs.stype) return;
  const root = await ask("read_kr_device_value", view.attrs);
  const d = root.querySelector("devicevalue");
  if (!d) return;
  const parts = ["name", "status", "setpoint", "value", "alarm"]
    .map((k) => d.getAttribute(k))
    .filter((t) => t);
  line.textContent = parts.join("  |  ");
  line.className = d.getAttribute("alarm_exist") === "1" ? "alarm" : "";
  line.hidden = parts.length === 0;
}

function tabAttrs(level, k) {
  const strip = view.strips[level];
  const attrs = Object.assign({}, view.attrs, { tableaddress: strip.address, index: k });
  delete attrs.table_name;
  return attrs;
}

async function openTab(level, k) {
  view.strips.length = level + 1;
  view.strips[level].chosen = k;
  drawStrips();
  setStatus("");
  const root = await ask("read_list", tabAttrs(level, k));
  if (root.getAttribute("forceindexreset") === "1") view.strips[level].chosen = 0;
  if (root.getAttribute("tabletype") === "tabs") {
    // A sub-page: its own strip below this one.
    view.strips.push(stripOf(root));
    drawStrips();
    const first = view.strips[level + 1].tabs.findIndex((t) => t.emptytab !== "1");
    if (first >= 0) await openTab(level + 1, first);
    return;
  }
  drawStrips();
  drawRows(root, level, k);
}

async function rereadTab() {
  const level = view.strips.length - 1;
  const root = await ask("read_list", tabAttrs(level, view.strips[level].chosen));
  drawRows(root, level, view.strips[level].chosen);
}

// ---- rows ----

function choicesOf(root, item) {
  let source = item;
  const group = item.getAttribute("devicetype");
  if (group) {
    source = childrenNamed(root, "listgroup").find((g) => g.getAttribute("devicetype") === group) || item;
  }
  return childrenNamed(source, "listdata").map((c) => ({ value: c.getAttribute("itemindex"), text: c.textContent }));
}

function drawRows(root, level, k) {
  const body = $("rows").tBodies[0];
  body.replaceChildren();
  const items = root.querySelector(":scope > items");
  if (!items) return;
  for (const item of childrenNamed(items, "listitem")) {
    const a = attrsOf(item);
    const tr = document.createElement("tr");
    const label = document.createElement("td");
    label.className = "label";
    label.textContent = a.name || "";
    const value = document.createElement("td");
    value.className = "value";
    const units = document.createElement("td");
    units.className = "units";
    units.textContent = a.units || "";
    tr.append(label, value, units);
    const linked = a.listtabaddr && a.listtabaddr !== "0";
    if (linked) {
      const link = document.createElement("a");
      link.href = "#";
      link.textContent = a.value && a.value.trim() ? a.value : a.listtabname || a.name;
      link.addEventListener("click", (e) => {
        e.preventDefault();
        openLinked(a).catch(() => {});
      });
      value.appendChild(link);
    } else if (user && a.editable === "1" && a.token !== undefined) {
      value.appendChild(editor(root, item, a, level, k));
    } else {
      value.textContent = a.value || "";
    }
    body.appendChild(tr);
  }
}

// The page a link row opens, with the parent attributes that select its object.
function openLinked(a) {
  const attrs = Object.assign({}, view.attrs, {
    useparent: 1,
    parentpnum: a.pnum,
    parentbnum: a.bnum,
    parentgroup: a.group,
    parentlistindex: a.listindex,
    combo: a.combo,
  });
  delete attrs.table_name;
  attrs.tableaddress = a.listtabaddr;
  return openPage("read_table", attrs);
}

function editor(root, item, a, level, k) {
  const form = document.createElement("form");
  form.className = "edit";
  const token = Number(a.token);
  let read;
  if (token === 4 || token === 5) {
    const select = document.createElement("select");
    for (const c of choicesOf(root, item)) {
      const o = document.createElement("option");
      o.value = c.value;
      o.textContent = c.text;
      select.appendChild(o);
    }
    const index = a.itemindex;
    if (index !== undefined) select.value = index;
    form.appendChild(select);
    read = () => ({ ival: select.value, value: select.selectedOptions.length ? select.selectedOptions[0].textContent : "" });
  } else if (token === 11) {
    const boxes = choicesOf(root, item).map((c) => {
      const l = document.createElement("label");
      const box = document.createElement("input");
      box.type = "checkbox";
      box.checked = (Number(a.iVal) >> Number(c.value)) & 1;
      l.append(box, c.text);
      form.appendChild(l);
      return { box, bit: Number(c.value) };
    });
    read = () => {
      let mask = 0;
      for (const b of boxes) if (b.box.checked) mask |= 1 << b.bit;
      return { ival: mask, value: String(mask) };
    };
  } else if (token === 8) {
    const fields = ["node", "mod", "point"].map((name) => {
      const input = document.createElement("input");
      input.size = 4;
      input.value = a[name] || "";
      input.title = name;
      form.appendChild(input);
      return [name, input];
    });
    read = () => {
      const out = { iotype: a.iotype, value: fields.map(([, i]) => i.value).join("-") };
      for (const [name, input] of fields) out[name] = input.value;
      return out;
    };
  } else if (token === 9 || token === 13) {
    const input = document.createElement("input");
    input.value = a.value ? a.value.trim() : "";
    input.size = 8;
    form.appendChild(input);
    read = () => ({ value: input.value, ival: input.value.replace(/[^0-9-]/g, "") || "0" });
  } else {
    const input = document.createElement("input");
    input.value = a.value ? a.value.replace(/_+$/, "").trim() : "";
    input.size = Math.max(6, Math.min(40, Number(a.width) || 12));
    form.appendChild(input);
    const kind = Number(a.type) >> 8;
    read = () => {
      if (kind === 2) return { fval: input.value, value: input.value };
      if (kind === 1) return { ival: input.value, value: input.value };
      return { value: input.value };
    };
  }
  const save = document.createElement("button");
  save.type = "submit";
  save.textContent = "Save";
  form.appendChild(save);
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    write(a, read(), level, k).catch(() => {});
  });
  return form;
}

// write_list: the row's attributes as the reply gave them, the page's, the new value, and the
// row's label as the audit text.
async function write(a, entered, level, k) {
  const attrs = Object.assign({}, tabAttrs(level, k), {
    pnum: a.pnum, bnum: a.bnum, over: a.over, token: a.token, type: a.type, width: a.width,
    domain: a.domain, enterfunc: a.enterfunc, units: a.units, ival: a.iVal,
    fval: a.fVal, acct: user.acct, auth: user.code, audit2: (a.name || "").trim(),
  }, entered);
  const root = await ask("write_list", attrs);
  const message = root.querySelector(":scope > message");
  const operation = root.querySelector(":scope > operation");
  const outcome = operation ? operation.textContent : "";
  const text = (message && message.textContent ? message.textContent + " - " : "") + outcome;
  setStatus(text, outcome === "Success" ? "ok" : "error");
  await rereadTab();
  setStatus(text, outcome === "Success" ? "ok" : "error");
}

// ---- menu and log-in ----

function menuFields() {
  const choice = $("page").value;
  const object = choice.startsWith("o:") ? OBJECTS[choice.slice(2)] : null;
  $("n1-label").hidden = !object;
  $("n2-label").hidden = !object || object.fields.length < 2;
  if (object) $("n1-name").textContent = object.fields[0];
}

$("page").addEventListener("change", menuFields);
$("menu").addEventListener("submit", (e) => {
  e.preventDefault();
  const choice = $("page").value;
  if (choice.startsWith("t:")) {
    openPage("read_table", { table_name: choice.slice(2) }).catch(() => {});
    return;
  }
  const object = OBJECTS[choice.slice(2)];
  const attrs = { stype: object.stype, combo: object.combo, nodetype: 255, isconfigure: 0, arg1: $("n1").value };
  if (object.fields.length > 1) attrs.arg2 = $("n2").value;
  openPage("read_status", attrs).catch(() => {});
});

$("login").addEventListener("submit", (e) => {
  e.preventDefault();
  user = { acct: $("acct").value, code: $("code").value };
  $("code").value = "";
  $("login").hidden = true;
  $("user").hidden = false;
  $("user-text").textContent = "Account " + user.acct;
  if (view) rereadTab().catch(() => {});
});

$("logout").addEventListener("click", () => {
  user = null;
  $("login").hidden = false;
  $("user").hidden = true;
  if (view) rereadTab().catch(() => {});
});

menuFields();
