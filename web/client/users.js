// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Users: the controller's named users and the level each holds, by the level's name and number
// (get_users), and the logged-in user's own account, row and level name (getauth at log-in).
// Passwords are never sent, and no account is changed from here.

import { ask, session, childrenNamed } from "./api.js";
import { registerView } from "./router.js";
import { el } from "./ui.js";

const MANAGED_HERE = "Named users, their levels and the log-in accounts (an account number and " +
  "code for each authorization row) are set up at the controller's keypad, on its password and " +
  "user set-up screens; the browser lists the named users and changes none of them.";

// "Supervisor (level 0)"; the number alone where the controller names no level.
export function levelText(user) {
  const number = (user.getAttribute("access") || "").trim();
  const name = (user.getAttribute("access_name") || "").trim();
  return name ? name + " (level " + number + ")" : "Level " + number;
}

async function render(container, params, ctx) {
  const root = await ask("get_users", {}, { signal: ctx.signal });
  const users = childrenNamed(root, "user");
  container.append(el("h2", {}, "Users"),
    session.acct ? el("p", { class: "me" }, "Logged in: account " + session.acct + ", " + (session.name || "") +
      " (authorization row " + session.level + ")") : el("p", { class: "notice" }, "Not logged in."),
    el("table", { class: "users" },
      el("thead", {}, el("tr", {}, el("th", {}, "User"), el("th", {}, "Name"), el("th", {}, "Level"))),
      el("tbody", {}, users.length ? users.map((u, k) => el("tr", { class: "user", dataset: { label: u.textContent.trim() } },
        el("td", {}, String(k + 1)), el("td", {}, u.textContent.trim()), el("td", { class: "level" }, levelText(u))))
        : el("tr", { class: "empty" }, el("td", { colspan: 3 }, "The controller names no user.")))),
    el("p", { class: "notice managed" }, MANAGED_HERE));
  ctx.ready();
}

registerView("users", { title: "Users", group: "Users", order: 1, render });
