// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Views and the URL.  A view registers itself with its place in the navigation; the URL names the
// view and its parameters (#/<view-id>?key=value&...), so a page can be reloaded, bookmarked and
// sent, and back and forward work.  Each view draws into a fresh #view element; what it started
// (timers, refreshes, pending requests) ends when another view is shown.

import { session } from "./api.js";
import { el } from "./ui.js";

// The navigation groups in the order of the controller's menus.
const GROUPS = ["Plant", "Alarms", "History", "Schedules", "Users", "Files", "System"];
const views = new Map();
const navItems = new Map();   // group -> [{ view, params, text, object, indent, title }]
let defaultView = null;
let current = null;           // { id, params, leave: [fn], abort: AbortController, alive }

// def: { title, group, order, minLevel, render(container, params, ctx) -> cleanup | undefined }.
// minLevel: the lowest authorization row (1 highest .. 7) that sees the view; none: everybody.
export function registerView(id, def) {
  views.set(id, Object.assign({ id, order: 100 }, def));
  if (started) drawNav();
}

// The object links of a navigation group, built by a view from the controller's replies.
export function setNavItems(group, items) {
  navItems.set(group, items);
  drawNav();
}

export function href(viewId, p = {}) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(p)) if (v !== undefined && v !== null && v !== "") q.set(k, v);
  const text = q.toString();
  return "#/" + viewId + (text ? "?" + text : "");
}

export function go(viewId, p = {}, { replace = false } = {}) {
  const target = href(viewId, p);
  if (replace) {
    history.replaceState(null, "", target);
    route();
  } else if (location.hash === target) {
    route();
  } else {
    location.hash = target;
  }
}

function parseHash() {
  const text = location.hash.replace(/^#\/?/, "");
  const [id, query] = text.split("?", 2);
  const p = {};
  for (const [k, v] of new URLSearchParams(query || "")) p[k] = v;
  return { id: decodeURIComponent(id || ""), params: p };
}

export function params() {
  return parseHash().params;
}

export function currentView() {
  return current ? current.id : null;
}

// Registers a function to run when the current view ends.
export function onLeave(fn) {
  if (current) current.leave.push(fn);
}

function allowed(view) {
  return view.minLevel === undefined || (session.level !== null && session.level <= view.minLevel);
}

function endCurrent() {
  if (!current) return;
  current.alive = false;
  current.abort.abort();
  for (const fn of current.leave.splice(0)) {
    try {
      fn();
    } catch (e) {
      console.error(e);
    }
  }
}

async function route() {
  const { id, params: p } = parseHash();
  const view = views.get(id) || views.get(defaultView);
  if (!view) return;
  const from = current ? { id: current.id, params: current.params } : null;
  endCurrent();
  const state = { id: view.id, params: p, leave: [], abort: new AbortController(), alive: true };
  current = state;
  const old = document.getElementById("view");
  const container = el("section", { id: "view", dataset: { view: view.id, ready: "0" } });
  old.replaceWith(container);
  markNav();
  const ctx = {
    from,                      // the view shown before this one, and its parameters
    signal: state.abort.signal,
    alive: () => state.alive,
    ready: () => {
      if (state.alive) container.dataset.ready = "1";
    },
    title: (text) => {
      if (state.alive) document.title = text ? text + " - QZ817" : "QZ817";
    },
  };
  ctx.title(view.title);
  if (!allowed(view)) {
    container.append(el("p", { class: "notice" }, "Log in with a user whose level admits this page."));
    ctx.ready();
    return;
  }
  try {
    const cleanup = await view.render(container, p, ctx);
    if (typeof cleanup === "function") {
      if (state.alive) state.leave.push(cleanup);
      else cleanup();
    }
  } catch (e) {
    if (state.alive && !(e && e.name === "AbortError")) {
      console.warn("view " + view.id + ":", e && e.message ? e.message : e);
      const text = e && e.text ? e.text : e && e.message ? e.message : String(e);
      container.append(el("p", { class: "error view-error" }, text));
      ctx.ready();
    }
  }
}

// Draws the current view again (after a log-in or log-out).
export function refresh() {
  drawNav();
  route();
}

function drawNav() {
  const nav = document.getElementById("nav");
  if (!nav) return;
  const groups = new Map();
  const add = (group, entry) => {
    if (!groups.has(group)) groups.set(group, []);
    groups.get(group).push(entry);
  };
  for (const v of views.values()) {
    if (v.group && v.title && !v.hidden && allowed(v)) add(v.group, { view: v.id, params: {}, text: v.title, order: v.order });
  }
  for (const [group, items] of navItems) {
    items.forEach((item, k) => add(group, Object.assign({ order: 1000 + k }, item)));
  }
  const names = [...groups.keys()].sort((a, b) => {
    const ia = GROUPS.indexOf(a), ib = GROUPS.indexOf(b);
    return (ia < 0 ? 99 : ia) - (ib < 0 ? 99 : ib);
  });
  const sections = names.map((group) => {
    const entries = groups.get(group).sort((a, b) => a.order - b.order);
    return el("section", { class: "nav-group", dataset: { group } },
      el("h2", {}, group),
      el("ul", {}, entries.map((e) => el("li", { class: e.heading ? "nav-heading" : "indent-" + (e.indent || 0) },
        e.heading ? e.text : el("a", {
          href: href(e.view, e.params),
          title: e.title || e.text,
          dataset: Object.assign({ view: e.view }, e.object ? { object: e.object } : {}),
        }, e.text)))));
  });
  nav.replaceChildren(...sections);
  markNav();
}

function markNav() {
  const here = location.hash;
  for (const a of document.querySelectorAll("#nav a")) {
    a.classList.toggle("current", a.getAttribute("href") === here);
  }
}

let started = false;
export function start(fallbackView) {
  defaultView = fallbackView;
  started = true;
  window.addEventListener("hashchange", route);
  drawNav();
  route();
}
