// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Starts the client: the log-in in the header, every view module (one import each), and the router.

import { logIn, logOut, onSession, resumeSession, session } from "./api.js";
import { start, refresh } from "./router.js";
import { showStatus, failureText } from "./ui.js";
import { loadNavigation } from "./plant.js";
import "./page.js";
import "./alarms.js";
import "./history.js";
import "./schedules.js";
import "./users.js";
import "./files.js";

const $ = (id) => document.getElementById(id);

// The page's language follows the browser's, where the controller has the phrases.
document.documentElement.lang = { eng: "en", spa: "es", por: "pt", ger: "de", chi: "zh", dut: "nl", fre: "fr", ita: "it" }[session.lang] || "en";

function drawUser() {
  const inside = session.level !== null;
  $("login").hidden = inside;
  $("user").hidden = !inside;
  // The level by the number the Users view gives it: the authorization row less one (row 1 is
  // level 0, the supervisor's).
  $("user-text").textContent = inside ? session.name + " (level " + (session.level - 1) + ", account " + session.acct + ")" : "";
  document.body.classList.toggle("logged-in", inside);
}

$("login").addEventListener("submit", async (e) => {
  e.preventDefault();
  const acct = $("acct").value;
  const code = $("code").value;
  $("code").value = "";
  $("login-button").disabled = true;
  showStatus("Logging in...", "busy");
  try {
    await logIn(acct, code);
    showStatus("Logged in as " + session.name, "ok");
  } catch (x) {
    showStatus(failureText(x), "error");
  } finally {
    $("login-button").disabled = false;
  }
});

$("logout").addEventListener("click", async () => {
  $("logout").disabled = true;
  showStatus("Logging out...", "busy");
  try {
    await logOut();
    showStatus("Logged out", "ok");
  } catch (x) {
    showStatus(failureText(x), "error");
  } finally {
    $("logout").disabled = false;
  }
});

// On a narrow screen the navigation is folded away: the menu button unfolds it, and choosing a
// view folds it again, so that the view is what the screen shows.
function foldNav(open) {
  document.body.classList.toggle("nav-open", open);
  $("nav-toggle").setAttribute("aria-expanded", open ? "true" : "false");
}
$("nav-toggle").addEventListener("click", () => foldNav(!document.body.classList.contains("nav-open")));
window.addEventListener("hashchange", () => foldNav(false));
$("nav").addEventListener("click", (e) => {
  if (e.target.closest("a")) foldNav(false);
});

onSession(() => {
  drawUser();
  refresh();
});

drawUser();
start("home");
loadNavigation();
// A reload keeps the log-in: the controller's session tells who is logged in.
resumeSession();
