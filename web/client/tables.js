// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// A set-up page named by its table keyword (the alarm set-up, the routing, the file management,
// the messages): its tab strip from read_table and the rows of the chosen tab from read_list,
// drawn and edited through rows.js.  A tab that holds a further strip shows it below.

import { ask } from "./api.js";
import { renderRows } from "./rows.js";
import { el } from "./ui.js";
import { stripOf, tabRequest } from "./page.js";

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
    const request = tabRequest({}, stripNow, index);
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
    }, t.label.trim() || "Tab " + (k + 1))));
  }

  drawBar(0, strip, bar, body);
  if (tabLabel) {
    const k = strip.tabs.findIndex((t) => t.label.trim() === tabLabel);
    if (k < 0) throw new Error("The controller's page has no tab " + tabLabel);
    bar.remove();
    await open(0, strip, k, body, bar);
    return strip;
  }
  let first = Number.isInteger(Number(tab)) && tab !== undefined && tab !== "" ? Number(tab) : -1;
  if (first < 0 || first >= strip.tabs.length || strip.tabs[first].empty) first = strip.tabs.findIndex((t) => !t.empty);
  if (first >= 0) await open(0, strip, first, body, bar);
  return strip;
}

// The strip of a view's own sections: one link per section, #/<view>?<key>=<id>, the chosen one
// marked; each link carries its id in data-<key>.
export function sectionStrip(view, sections, chosenId, key = "section") {
  return el("div", { class: "strip" }, sections.map((s) => el("a", {
    href: "#/" + view + "?" + key + "=" + s.id,
    class: s.id === chosenId ? "tab chosen" : "tab",
    dataset: { [key]: s.id },
  }, s.title)));
}
