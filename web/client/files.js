// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Files, information and report: the controller's file lists (the file management page, where a
// file is deleted by its row; what was removed is told back from the list read again), the
// information pages (read_info: information, the audit trail newest first by page, calculations),
// the messages page, and
// the system report (read_report writes it as report.txt in the web folder; the browser then
// downloads that file).

import { ask, childText, childrenNamed } from "./api.js";
import { registerView, go } from "./router.js";
import { el, showStatus, failureText } from "./ui.js";
import { showTable, sectionStrip } from "./tables.js";

const SECTIONS = [
  { id: "files", title: "Files" },
  { id: "info", title: "Information" },
  { id: "audit", title: "Audit trail" },
  { id: "calc", title: "Calculations" },
  { id: "messages", title: "Messages" },
  { id: "report", title: "System report" },
];
// The file management page's tab of the controller's own files, opened first.
const DEVICE_FILES_TAB = 1;
// read_info's pages by section.
const INFO_INDEX = { info: 0, audit: 1, calc: 2 };
const REPORT_URL = "/html/";


// The file names of a file list's rows (the first word of each row's label, the header row
// "Files (n)" left out).
function fileNames(reply) {
  const items = childrenNamed(reply, "items")[0];
  if (!items) return new Set();
  return new Set(childrenNamed(items, "listitem")
    .filter((i) => i.getAttribute("editable") === "1")
    .map((i) => (i.getAttribute("name") || "").trim().split(/\s+/)[0])
    .filter((n) => n));
}

async function filesSection(box, params, ctx) {
  let before = new Set();
  await showTable(box, "filemanagement", {
    tab: params.tab !== undefined ? params.tab : DEVICE_FILES_TAB,
    signal: ctx.signal,
    onTab: (k) => history.replaceState(null, "", "#/files?section=files&tab=" + k),
    onRows: (reply) => {
      before = fileNames(reply);
    },
    onSaved: (reply) => {
      const after = fileNames(reply);
      const removed = [...before].filter((n) => !after.has(n));
      before = after;
      if (removed.length) showStatus("Removed: " + removed.join(", "), "ok");
      else showStatus("No file was removed", "error");
    },
  });
  box.append(el("p", { class: "notice" }, "Files are sent to the controller with the front end's file transfer; this page lists and deletes them."));
}

async function infoSection(box, index, ctx) {
  const root = await ask("read_info", { info_index: index }, { signal: ctx.signal });
  const lines = childrenNamed(root, "device").map((d) => {
    const n = childrenNamed(d, "name")[0];
    const indent = n ? Number(n.getAttribute("indent")) || 0 : 0;
    return el("div", { class: "info-line indent-" + indent }, n ? n.textContent : "");
  });
  box.append(el("h3", {}, childText(root, "title").trim()), el("pre", { class: "info" }, lines));
}

// The audit trail newest first, a page at a time (page 0 the newest entries), each entry as its
// head line (number, date, who) and the lines below it (what changed, from and to where the log
// holds the values).
async function auditSection(box, params, ctx) {
  const page = Math.max(0, Number(params.page) || 0);
  const root = await ask("read_info", { info_index: INFO_INDEX.audit, page }, { signal: ctx.signal });
  const entries = [];
  for (const d of childrenNamed(root, "device")) {
    const n = childrenNamed(d, "name")[0];
    if (!n) continue;
    const text = n.textContent.replace(/\s+$/, "");
    if (n.getAttribute("atitle") === "1" || !entries.length) entries.push({ head: text.trim(), lines: [] });
    else if (!/^[\s_]*$/.test(text)) entries[entries.length - 1].lines.push(text.trim());
  }
  const older = childText(root, "older").trim() === "1";
  const pageLink = (to, text) => el("button", {
    type: "button",
    class: to > page ? "older" : "newer",
    onclick: () => go("files", { section: "audit", page: String(to) }),
  }, text);
  const nav = el("p", { class: "audit-pages" },
    page > 0 ? pageLink(page - 1, "Newer entries") : null,
    " Page " + (page + 1) + " (newest first) ",
    older ? pageLink(page + 1, "Older entries") : null);
  box.append(el("h3", {}, childText(root, "title").trim()), nav,
    entries.length ? el("ol", { class: "audit" }, entries.map((e) => el("li", { class: "audit-entry" },
      el("div", { class: "audit-head" }, e.head),
      e.lines.map((l) => el("div", { class: "audit-line" }, l)))))
      : el("p", { class: "notice" }, "The audit trail holds no entry."));
}

// The report as the controller wrote it, saved by the browser under the file's own name.
async function downloadReport(ctx) {
  showStatus("Building the system report...", "busy");
  const root = await ask("read_report", {}, { signal: ctx.signal });
  const name = childText(root, "filename").trim();
  if (childText(root, "operation").trim() !== "Success" || !name) throw new Error("The controller wrote no report");
  const reply = await fetch(REPORT_URL + encodeURIComponent(name), { cache: "no-store", signal: ctx.signal });
  if (!reply.ok) throw new Error("The report could not be fetched (HTTP " + reply.status + ")");
  const blob = await reply.blob();
  const url = URL.createObjectURL(blob);
  const a = el("a", { href: url, download: name, hidden: true });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  showStatus("System report saved as " + name + " (" + blob.size + " bytes)", "ok");
  return blob;
}

async function render(container, params, ctx) {
  const section = SECTIONS.find((s) => s.id === params.section) || SECTIONS[0];
  container.append(el("h2", {}, "Files and reports"), sectionStrip("files", SECTIONS, section.id));
  const box = el("div", { class: "files-box", dataset: { section: section.id } });
  container.append(box);
  if (section.id === "files") {
    await filesSection(box, params, ctx);
  } else if (section.id === "messages") {
    await showTable(box, "messages", { tab: params.tab, signal: ctx.signal });
  } else if (section.id === "report") {
    box.append(el("p", {}, "The system report lists the controller's set-up and state as one text file."),
      el("button", {
        type: "button",
        id: "report",
        onclick: () => downloadReport(ctx).catch((e) => showStatus(failureText(e), "error")),
      }, "Download the system report"));
  } else if (section.id === "audit") {
    await auditSection(box, params, ctx);
  } else {
    await infoSection(box, INFO_INDEX[section.id], ctx);
  }
  ctx.ready();
}

registerView("files", { title: "Files and reports", group: "Files", order: 1, render });
