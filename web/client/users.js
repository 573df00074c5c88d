// qz817 web client: written by the program at start; edit this line away to keep your own copy
//
// Users: the controller's named users and the level each holds (get_users), and the logged-in
// user's own account, row and level name (getauth at log-in).  Passwords are never sent.

import { ask, session, childrenNamed } from "./api.js";
import { registerView } from "./router.js";
import { el } from "./ui.js";


async function render(container, params, ctx) {
  const root = await ask("get_users", {}, { signal: ctx.signal });
  const users = childrenNamed(root, "user");
  container.append(el("h2", {}, "Users"),
    session.acct ? el("p", { class: "me" }, "Logged in: account " + session.acct + ", " + (session.name || "") +
      " (authorization row " + session.level + ")") : el("p", { class: "notice" }, "Not logged in."),
    el("table", { class: "users" },
      el("thead", {}, el("tr", {}, el("th", {}, "User"), el("th", {}, "Name"), el("th", {}, "Level"))),
      el("tbody", {}, users.map((u, k) => el("tr", { class: "user", dataset: { label: u.textContent.trim() } },
        el("td", {}, String(k + 1)), el("td", {}, u.textContent.trim()), el("td", {}, u.getAttribute("access") || ""))))));
  ctx.ready();
}

registerView("users", { title: "Users", group: "Users", order: 1, render });
