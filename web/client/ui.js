// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Small DOM helpers shared by every view, and the status line under the header.

export function esc(text) {
  return String(text === undefined || text === null ? "" : text)
    .replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

// el("button", { class: "save", onclick: fn, dataset: { field: "value" } }, "Save")
export function el(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) {
    if (v === undefined || v === null || v === false) continue;
    if (k === "class") node.className = v;
    else if (k === "dataset") Object.assign(node.dataset, v);
    else if (k === "text") node.textContent = v;
    else if (k.startsWith("on") && typeof v === "function") node.addEventListener(k.slice(2), v);
    else if (k in node && typeof v !== "string") node[k] = v;
    else node.setAttribute(k, v === true ? "" : v);
  }
  for (const child of children.flat()) {
    if (child === undefined || child === null || child === false) continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

// The status line: kind "ok", "error" or "busy"; an empty text clears it.
export function showStatus(text, kind = "") {
  const s = document.getElementById("status");
  if (!s) return;
  s.textContent = text || "";
  s.className = text ? kind : "";
}

// The message of a failure for the status line.
export function failureText(e) {
  if (e && e.text) return e.text;
  return e && e.message ? e.message : String(e);
}

// A time as the controller's own screens write it, AM or PM straight after the minutes and two
// blanks in its place on a 24-hour clock ("08:48AM", "08:48  "), as a person reads it: "08:48 AM",
// "08:48".
export function clockText(text) {
  return String(text || "").replace(/(\d{1,2}:\d{2}(?::\d{2})?)\s*([AP]M)\b/gi, "$1 $2").replace(/\s+/g, " ").trim();
}
