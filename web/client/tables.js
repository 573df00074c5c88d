// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// A set-up page named by its table keyword (the alarm set-up, the routing, the file management,
// the messages): its tab strip from read_table and the rows of the chosen tab from read_list,
// drawn and edited through rows.js.  A tab that holds a further strip shows it below.

import { ask } from "./api.js";
import { renderRows } from "./rows.js";
import { el } from "./ui.js";

function childrenNamed(node, name) {
  return Array.from(node.children).filter((c) => c.nodeName === name);
}

function stripOf(root) {
  const address = childrenNamed(root, "tableaddress")[0];
  const items = childrenNamed(root, "items")[0];
  const tabs = items ? childrenNamed(items, "tabitem").map((t) => ({
    label: (t.getAttribute("label") || "").trim(),
    empty: t.getAttribute("emptytab") === "1",
  })) : [];
  return { address: address ? address.textContent : "", tabs };
}

// Draws the table into container; `tab` the index of the tab to open first (the first one that
// is not empty when absent or empty); `tabLabel` opens only the tab of that label, without the
// table's own strip.  onTab(index) tells the caller which tab is open, for the
// URL; onRows(reply, index) gets each tab's rows as they are first drawn, onSaved(reply, outcome)
// the rows read again after a save.  Resolves once the first tab's rows are drawn.
export async function showTable(container, tableName, { tab, tabLabel, onTab, signal, onSaved, onRows } = {}) {
  const root = await ask("read_table", { table_name: tableName }, { signal });
  const strip = stripOf(root);
  const bar = el("div", { class: "strip", role: "tablist" });
  const body = el("div", { class: "tab-body" });
  container.append(bar, body);

  async function open(level, stripNow, index, into, barNow) {
    for (const b of barNow.children) b.classList.toggle("chosen", Number(b.dataset.tab) === index);
    const request = { tableaddress: stripNow.address, index };
    const reply = await ask("read_list", request, { signal });
    into.replaceChildren();
    if (reply.getAttribute("tabletype") === "tabs") {
      const inner = stripOf(reply);
      const innerBar = el("div", { class: "strip sub", role: "tablist" });
      const innerBody = el("div", { class: "tab-body" });
      into.append(innerBar, innerBody);
      drawBar(level + 1, inner, innerBar, innerBody);
      const first = inner.tabs.findIndex((t) => !t.empty);
      if (first >= 0) await open(level + 1, inner, first, innerBody, innerBar);
      return;
    }
    renderRows(into, reply, { request, reread: () => ask("read_list", request, { signal }), onSaved });
    if (onRows) onRows(reply, index);
  }

  function drawBar(level, stripNow, barNow, into) {
    barNow.replaceChildren(...stripNow.tabs.map((t, k) => el("button", {
      type: "button",
      role: "tab",
      class: "tab",
      disabled: t.empty,
      dataset: { tab: String(k) },
      onclick: () => {
        if (level === 0 && onTab) onTab(k);
        open(level, stripNow, k, into, barNow).catch((e) => into.replaceChildren(el("p", { class: "error" }, e.text || e.message)));
      },
    }, t.label || "Tab " + (k + 1))));
  }

  drawBar(0, strip, bar, body);
  if (tabLabel) {
    const k = strip.tabs.findIndex((t) => t.label === tabLabel);
    if (k < 0) throw new Error("The controller's page has no tab " + tabLabel);
    bar.hidden = true;
    await open(0, strip, k, body, bar);
    return strip;
  }
  let first = Number.isInteger(Number(tab)) && tab !== undefined && tab !== "" ? Number(tab) : -1;
  if (first < 0 || first >= strip.tabs.length || strip.tabs[first].empty) first = strip.tabs.findIndex((t) => !t.empty);
  if (first >= 0) await open(0, strip, first, body, bar);
  return strip;
}
