// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// The one door to the controller: every request of every view goes through ask(), which adds the
// page language, reads the reply and turns an error reply into an ApiError that carries the
// controller's code and its text.  The logged-in user is the controller's log-in session: a right
// log-in makes the controller set a cookie that scripts cannot read, which the browser sends with
// each request of this page (and of a reload of it) until log-out ends it.  The access code is
// sent once, with the log-in, and kept nowhere: not in memory, not in storage, not in the URL.

import { ERROR_TEXTS, XE_USER } from "./codes.js";

const XML_URL = "/html/xml.cgi";
const LOG_OUT_URL = "/html/logout";
// A reply that starts with "<" is XML (a data block starts with its query id, high byte 0).
const XML_FIRST_BYTE = 0x3c;

// The text of an error code: "Error 15: Error in User Authorization".  An error reply carries
// its own text, which is shown as it stands (`given`); the controller's table (codes.js, written
// from it) serves the codes that only an element's error attribute or the client itself names.
export function errorText(code, given = "") {
  const n = Number(code);
  const own = String(given || "").trim();
  const text = own || (Number.isInteger(n) && ERROR_TEXTS[n]) || "Unknown error";
  return "Error " + code + ": " + text;
}

// The elements of a reply that the controller refused one by one (an error attribute other than
// 0 on an element below the root), as texts "start: Error 47: Error: INV MINUTE"; none when the
// whole request was carried out.
export function refusals(root) {
  const out = [];
  for (const x of root.querySelectorAll("[error]")) {
    const code = x.getAttribute("error").trim();
    if (code && code !== "0") out.push(x.nodeName + ": " + errorText(code));
  }
  return out;
}

export class ApiError extends Error {
  constructor(code, text) {
    super(text);
    this.name = "ApiError";
    this.code = code;
    this.text = text;
  }
}

// The browser's language as the controller names its eight languages.
const LANGUAGES = { en: "eng", es: "spa", pt: "por", de: "ger", zh: "chi", nl: "dut", fr: "fre", it: "ita" };
export function browserLanguage(list = navigator.languages || [navigator.language]) {
  for (const tag of list) {
    const code = LANGUAGES[String(tag || "").slice(0, 2).toLowerCase()];
    if (code) return code;
  }
  return "eng";
}

// The logged-in user: account, the row's name ("Supervisor" ...), the authorization row 1-7
// (1 the highest) and the language of the page; nulls while nobody is logged in.
export const session = { acct: null, name: null, level: null, lang: browserLanguage() };
const sessionListeners = [];

export function onSession(fn) {
  sessionListeners.push(fn);
}

function tellSession() {
  for (const fn of sessionListeners) {
    try {
      fn(session);
    } catch (e) {
      console.error(e);
    }
  }
}

// The lowest authorization row that each kind of request admits.
const LOWEST_ROW = {
  write_list: 1,   // rows of the table and list pages, the service overrides among them
  object: 6,       // the object and store writes
  monitor: 3,      // monitoring point settings
  ack: 7,          // acknowledging alarms
};

// Whether the logged-in user's level admits a request of this kind.
export function mayWrite(kind = "write_list") {
  if (!session.level) return false;
  const lowest = LOWEST_ROW[kind] !== undefined ? LOWEST_ROW[kind] : LOWEST_ROW.write_list;
  return session.level <= lowest;
}

export function loggedIn() {
  return session.level !== null;
}

function xmlEscape(v) {
  return String(v).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

// Child elements: each [name, text] or [name, attrs, text], where text may itself be a list of
// child elements (<starttime><year>26</year>...</starttime>).
function elements(children) {
  let text = "";
  for (const child of children) {
    const [name, a, t] = child.length === 3 ? child : [child[0], {}, child[1]];
    text += "<" + name;
    for (const [k, v] of Object.entries(a)) text += " " + k + '="' + xmlEscape(v) + '"';
    text += ">" + (Array.isArray(t) ? elements(t) : xmlEscape(t === undefined || t === null ? "" : t)) + "</" + name + ">";
  }
  return text;
}

// One request element: <cmd action="..." a="..."> with its child elements.
export function command(action, attrs = {}, children = []) {
  let text = '<cmd action="' + xmlEscape(action) + '"';
  for (const [k, v] of Object.entries(attrs)) {
    if (v !== undefined && v !== null) text += " " + k + '="' + xmlEscape(v) + '"';
  }
  if (!children.length) return text + "/>";
  return text + ">" + elements(children) + "</cmd>";
}

// Posts one request (every request is posted: the controller carries out no change, nor a log-in,
// asked by GET, and takes the session's user only from a posted request); resolves with the
// reply's root element.  opts.children: child elements; opts.anonymous: send no user (not the
// session's either); opts.signal: an AbortSignal; opts.binary: the reply is a data block (resolves
// with its bytes), an error still comes as an XML reply; opts.text: resolves with the reply's
// text, for a reader of its own (an error reply is still an ApiError).
export async function ask(action, attrs = {}, opts = {}) {
  const all = Object.assign({}, attrs);
  if (session.lang && all.lang === undefined) all.lang = session.lang;
  let reply;
  try {
    const response = await fetch(XML_URL, {
      method: "POST",
      body: new URLSearchParams({ xml: command(action, all, opts.children || []) }),
      signal: opts.signal,
      credentials: opts.anonymous ? "omit" : "same-origin",
    });
    if (!response.ok) throw new Error("HTTP " + response.status);
    if (opts.binary) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes[0] !== XML_FIRST_BYTE) return bytes;
      reply = new TextDecoder().decode(bytes);
    } else {
      reply = await response.text();
    }
  } catch (e) {
    if (e && e.name === "AbortError") throw e;
    throw new ApiError(0, "The controller did not answer (" + (e && e.message ? e.message : e) + ")");
  }
  if (opts.text && !refusedAtRoot(reply)) return reply;
  try {
    return replyRoot(reply);
  } catch (e) {
    if (e instanceof ApiError && e.code === XE_USER && action !== "getauth" && !opts.anonymous && (await sessionLost())) {
      throw new ApiError(XE_USER, errorText(XE_USER) + ": the log-in has ended, log in again");
    }
    throw e;
  }
}

// The root's start tag of a reply text (after the XML declaration) and its error attribute.
const ROOT_START = /^\s*(?:<\?xml[^>]*\?>\s*)?<[A-Za-z_][\w.-]*([^>]*)>/;
const ERROR_ATTRIBUTE = /\serror\s*=\s*"([^"]*)"/;

// Whether a reply text may be an error reply (or no element at all): then it is read as a
// document, which turns it into the ApiError it carries.
function refusedAtRoot(text) {
  const start = ROOT_START.exec(text);
  if (!start) return true;
  const error = ERROR_ATTRIBUTE.exec(start[1]);
  return error !== null && error[1].trim() !== "" && error[1].trim() !== "0";
}

// A reply text as a document: its root element, or the ApiError of an error reply or of a text
// that is no XML.
export function replyRoot(text) {
  const doc = new DOMParser().parseFromString(text, "application/xml");
  const root = doc.documentElement;
  if (!root || root.nodeName === "parsererror" || doc.getElementsByTagName("parsererror").length) {
    throw new ApiError(0, "The controller's reply could not be read");
  }
  const error = root.getAttribute("error");
  if (error && error !== "0") throw new ApiError(Number(error), errorText(error, root.textContent));
  return root;
}

// Named XML entities of a text and what they stand for.
const NAMED_ENTITIES = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };
const HEX_BASE = 16;
const DECIMAL_BASE = 10;

// The text an element's or attribute's source stands for: its entity and character references
// replaced (what textContent and getAttribute give).
export function xmlText(source) {
  if (source.indexOf("&") < 0) return source;
  return source.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z]+);/g, (whole, name) => {
    if (name[0] !== "#") return NAMED_ENTITIES[name] !== undefined ? NAMED_ENTITIES[name] : whole;
    const code = name[1] === "x" ? parseInt(name.slice(2), HEX_BASE) : parseInt(name.slice(1), DECIMAL_BASE);
    return code <= 0x10ffff ? String.fromCodePoint(code) : whole;
  });
}

const ATTRIBUTE = /([A-Za-z_][\w.:-]*)\s*=\s*"([^"]*)"/g;

// The attributes of a start tag's source, by name.
function attributesOf(source) {
  const out = new Map();
  for (const m of source.matchAll(ATTRIBUTE)) out.set(m[1], xmlText(m[2]));
  return out;
}

// The elements `name` of a reply text whose children hold text only, read without building a
// document (a reply of hundreds of records is read many times faster so): each as its
// attributes and its children by name (the first of each name), each child as its text and its
// attributes.  Null when the text holds what this reading does not take (comments, CDATA, a
// child with elements of its own, a record it cannot close): the caller then reads the reply as
// a document.
export function flatRecords(text, name) {
  if (text.indexOf("<!") >= 0) return null;
  const record = new RegExp("<" + name + "(\\s[^>]*?)?(?:/>|>([^]*?)</" + name + "\\s*>)", "g");
  const child = /<([A-Za-z_][\w.-]*)(\s[^>]*?)?(?:\/>|>([^<]*)<\/\1\s*>)|<[^>]*>/g;
  const out = [];
  for (const r of text.matchAll(record)) {
    const fields = new Map();
    const body = r[2] || "";
    let read = 0;
    for (const c of body.matchAll(child)) {
      if (c[1] === undefined) return null;
      if (body.slice(read, c.index).trim()) return null;
      read = c.index + c[0].length;
      if (!fields.has(c[1])) fields.set(c[1], { text: xmlText(c[3] || ""), attributes: attributesOf(c[2] || "") });
    }
    if (body.slice(read).trim()) return null;
    out.push({ attributes: attributesOf(r[1] || ""), fields });
  }
  const opened = text.split("<" + name).filter((rest) => /^[\s/>]/.test(rest)).length;
  return opened === out.length ? out : null;
}

// The child elements of a reply element that have a name.
export function childrenNamed(node, name) {
  return Array.from(node.children).filter((c) => c.nodeName === name);
}

// The text of a child element of a reply, "" when there is none.
export function childText(node, name) {
  const child = childrenNamed(node, name)[0];
  return child ? child.textContent : "";
}

// The user a getauth reply names (its row and the row's name), kept as the logged-in user; false
// when it names none.
function takeUser(root, acct) {
  const authorization = childText(root, "authorization").trim();
  const found = /^(\d{2})-(\d{2})$/.exec(authorization);
  if (!found || Number(found[1]) < 1) return false;
  session.acct = acct;
  session.level = Number(found[1]);
  session.name = childText(root, "access").trim();
  return true;
}

// Log-in: the controller checks the account and code, tells the user's row and opens its session;
// a pair it does not know is refused here and nothing is kept.
export async function logIn(acct, code) {
  const a = String(acct).trim();
  const c = String(code).trim();
  if (!/^\d+$/.test(a) || !/^\d+$/.test(c)) throw new ApiError(XE_USER, errorText(XE_USER));
  const root = await ask("getauth", { acct: a, auth: c });
  if (!takeUser(root, a)) throw new ApiError(XE_USER, errorText(XE_USER));
  tellSession();
  return session;
}

// At the page's start (a reload): the user of the controller's session, when it has one.
export async function resumeSession() {
  try {
    const root = await ask("getauth");
    if (takeUser(root, childText(root, "acct").trim())) tellSession();
  } catch (e) {
    console.warn("no session", e);
  }
  return session;
}

// The user is forgotten: the page shows the log-in form again.
function forgetUser() {
  session.acct = null;
  session.name = null;
  session.level = null;
  tellSession();
}

// Log-out: the controller ends the session (and clears its cookie).  Only its answer makes the
// log-out done: a request that is lost or refused (403, 500 ...) leaves the session open, so the
// page keeps the user shown and the caller is told with an ApiError.
export async function logOut() {
  let response;
  try {
    response = await fetch(LOG_OUT_URL, { method: "POST", credentials: "same-origin" });
  } catch (e) {
    throw new ApiError(0, "Log-out failed: the controller did not answer (" + (e && e.message ? e.message : e) + "); still logged in");
  }
  if (!response.ok) throw new ApiError(0, "Log-out failed: the controller answered HTTP " + response.status + "; still logged in");
  forgetUser();
}

// A request refused with error 15 while a user is shown: when the controller's session has ended
// (a log-out in another tab, a changed code, the end of its life), the page forgets the user and
// shows the log-in form, and the error says so; a user whose row the request does not admit stays.
async function sessionLost() {
  if (!loggedIn()) return false;
  let root;
  try {
    root = await ask("getauth");
  } catch (e) {
    return false;
  }
  if (sameUser(root)) return false;
  forgetUser();
  return true;
}

// Whether the session's getauth reply names the user the page shows.
function sameUser(root) {
  const authorization = childText(root, "authorization").trim();
  return /^(\d{2})-(\d{2})$/.test(authorization) && Number(authorization.slice(0, 2)) === session.level &&
    childText(root, "acct").trim() === String(session.acct);
}
