#!/usr/bin/python3
"""The web client's log-in in headless Chromium against the real program: nothing is offered
before a log-in or to a wrong code (told at once with the controller's error text), a user of a
low row sees the rows read-only, the supervisor gets editors, a reload keeps the log-in by the
controller's session (a cookie scripts cannot read), and a log-out ends the session; the code
never reaches storage or the URL.  A log-out the controller does not answer (lost, 403, 500) says
that it failed and keeps the user; a tab left open after a log-out in another tab drops to the
log-in form at its next save (error 15, without the row's limits).  A page of another site that the technician opens first
posts changes to the controller (as a form and as text/plain, with the factory code): they are
refused and change nothing.  The icon and every client file are served.

Usage: browser_login_test.py QZ817 SHOT_DIR
"""
import html
import re
import sys
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

from browser_lib import SUPERVISOR, WAIT, ForeignSite, run

# A user of the "Alarms" row (7): account 51 with a code of its own.
ALARMS_USER = ("51", "24680")
AUTH_CODES = 4826
ACCT_CODES = 4827
ALARMS_ROW = 7

# The foreign site: its pages post a store-name change to the controller as soon as they load.
FOREIGN_PAGE = """<!DOCTYPE html><html><body>
<form id="f" method="post" enctype="{enctype}" action="{action}">
<input type="hidden" name="xml" value="{xml}"></form>
<script>document.getElementById("f").submit();</script></body></html>"""


def foreign_site(controller, xml):
    """A web server of another site (localhost on a port of its own) with the attacking pages."""
    return ForeignSite({
        "/form.htm": FOREIGN_PAGE.format(enctype="application/x-www-form-urlencoded",
                                         action=controller + "/html/xml.cgi", xml=html.escape(xml)),
        "/plain.htm": FOREIGN_PAGE.format(enctype="text/plain", action=controller + "/html/xml.cgi",
                                          xml=html.escape(xml)),
    }, host="localhost")


SESSION_COOKIE = "qz817_session"


def getauth_by_session(program, session):
    """The authorization a getauth without a user gets with the session cookie, as a tool sends it."""
    form = urllib.parse.urlencode({"xml": '<cmd action="getauth"/>'}).encode()
    request = urllib.request.Request(program.base + "/html/xml.cgi", data=form,
                                     headers={"Cookie": f"{SESSION_COOKIE}={session}"})
    with urllib.request.urlopen(request, timeout=WAIT) as reply:
        return ET.fromstring(reply.read()).findtext("authorization")


def store_name(program):
    return program.xml("read_units").findtext("store_name")


# The page's own fetch answers the log-out with this status, never asking the controller.
ANSWER_LOG_OUT_WITH = """
const status = arguments[0];
if (!window.realFetch) window.realFetch = window.fetch;
window.fetch = (url, options) => String(url).includes("/html/logout")
    ? Promise.resolve(new Response("refused", {status: status}))
    : window.realFetch(url, options);
"""


def failed_log_outs(t, program, session):
    """Log Out while the request is lost (blocked in the browser) or answered 403 or 500: the page
    says that it failed and keeps the user shown, and the session is still open (a reload shows
    the supervisor again)."""
    for case in ("lost", 403, 500):
        if case == "lost":
            t.driver.execute_cdp_cmd("Network.enable", {})
            t.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/html/logout"]})
        else:
            t.driver.execute_script(ANSWER_LOG_OUT_WITH, case)
        t.driver.execute_script("document.getElementById('status').textContent = ''")
        t.css("#logout").click()
        t.status_is("Log-out failed", "error")
        assert "still logged in" in t.status(), t.status()
        assert t.css("#logout").is_displayed(), f"{case}: the user was dropped though the log-out failed"
        assert "Supervisor" in t.css("#user-text").text, t.css("#user-text").text
        assert getauth_by_session(program, session) == "01-01", f"{case}: the session was ended"
        if case == "lost":
            t.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
    t.driver.refresh()
    t.until(lambda: t.css("#logout").is_displayed(), "the reload after the failed log-outs lost the user")
    t.ready()


def stale_tab_after_log_out(t):
    """The supervisor logged in, a row's editor open in one tab; a second tab logs out.  The first
    tab's save is refused with error 15: the page shows the log-in form and no editors, and the
    error tells of the log-in, not of the row's limits."""
    t.log_in(*SUPERVISOR)
    t.open_object("rack:1")
    t.tab("Settings")
    t.row("Neutral zone").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]')
    first = t.driver.current_window_handle
    t.driver.switch_to.new_window("tab")
    t.open()
    t.ready()
    t.until(lambda: t.css("#logout").is_displayed(), "the second tab is not logged in")
    t.log_out()
    t.driver.close()
    t.driver.switch_to.window(first)
    assert t.css("#logout").is_displayed()
    t.edit("Neutral zone", "5")
    t.status_is("Error 15", "error")
    status = t.status()
    assert "limits" not in status and "log in again" in status, status
    t.until(lambda: t.css("#login-button").is_displayed(), "the stale tab kept the user")
    assert not t.css("#logout").is_displayed()
    t.until(lambda: not t.all("#view input[data-field], #view select[data-field]"), "editors after the log-in ended")


def steps(t):
    program = t.program
    program.putval(AUTH_CODES, ALARMS_ROW, ALARMS_USER[1])
    program.putval(ACCT_CODES, ALARMS_ROW, 1, ALARMS_USER[0])

    t.step("a page of another site")
    before = store_name(program)
    assert before != "Hacked", before
    attack = (f'<cmd action="write_unit" acct="{SUPERVISOR[0]}" auth="{SUPERVISOR[1]}">'
              "<store_name>Hacked</store_name></cmd>")
    foreign = foreign_site(program.base, attack)
    try:
        since = program.mark()
        for page in ("/form.htm", "/plain.htm"):
            t.driver.get(foreign.base + page)
            t.until(lambda: t.driver.current_url.startswith(program.base))
            t.until(lambda: 'error="69"' in t.driver.page_source)
            assert store_name(program) == before, f"{page} changed the store name to {store_name(program)}"
        # The console tells of it (one line a minute at most).
        program.wait_for(r"write_unit from .* refused: a page of another site asked for it", since)
    finally:
        foreign.stop()

    t.step("the client is served")
    t.browser.console_errors()   # what the foreign pages logged
    t.open()
    t.ready("home")
    assert t.driver.title.endswith("QZ817"), t.driver.title
    # The page's language follows the browser's.
    assert t.driver.execute_script("return document.documentElement.lang") == "en"

    t.step("before a log-in: rows without editors")
    t.open_object("rack:1")
    t.tab("Settings")
    t.row("Neutral zone")
    assert not t.all("#view input[data-field], #view select[data-field]"), "editors before a log-in"
    assert t.all("#view tr.row.readonly"), "editable rows do not look read-only"

    t.step("a wrong code")
    t.log_in(SUPERVISOR[0], "11111", expect_ok=False)
    t.status_is("Error 15: Error in User Authorization", "error")
    assert not t.css("#logout").is_displayed(), "a wrong code is shown as logged in"
    assert not t.all("#view input[data-field], #view select[data-field]"), "editors for a wrong code"
    assert t.css("#code").get_attribute("value") == "", "the code stays in its field"

    t.step("a user of the Alarms row")
    t.log_in(*ALARMS_USER)
    text = t.css("#user-text").text
    # The header numbers the level as the Users view does: the Alarms row 7 is level 6.
    assert "Alarms" in text and "level 6" in text and "account 51" in text, text
    t.row("Neutral zone")
    assert not t.all("#view input[data-field], #view select[data-field]"), "editors for a row-7 user"
    assert t.all("#view tr.row.readonly"), "editable rows do not look read-only"
    t.log_out()

    t.step("the supervisor")
    t.log_in(*SUPERVISOR)
    text = t.css("#user-text").text
    assert "Supervisor" in text, text
    t.row("Neutral zone").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]')
    assert t.all("#view button.save"), "no save buttons"
    kept = t.driver.execute_script(
        "return JSON.stringify([Object.assign({}, localStorage), Object.assign({}, sessionStorage), "
        "document.cookie, location.href, history.length])")
    assert SUPERVISOR[1] not in kept, f"the code was kept: {kept}"

    t.step("a reload keeps the log-in")
    session = [c for c in t.driver.get_cookies() if c["name"] == SESSION_COOKIE]
    assert len(session) == 1, t.driver.get_cookies()
    cookie = session[0]
    assert cookie["httpOnly"] and cookie.get("sameSite") == "Strict" and cookie.get("expiry"), cookie
    assert SESSION_COOKIE not in t.driver.execute_script("return document.cookie")
    t.driver.refresh()
    t.until(lambda: t.css("#logout").is_displayed(), "the reload logged the user out")
    t.ready()
    text = t.css("#user-text").text
    assert "Supervisor" in text and "account " + SUPERVISOR[0] in text, text
    t.open_object("rack:1")
    t.tab("Settings")
    t.row("Neutral zone").find_element(t.By.CSS_SELECTOR, 'input[data-field="value"]')
    kept = t.driver.execute_script(
        "return JSON.stringify([Object.assign({}, localStorage), Object.assign({}, sessionStorage), "
        "document.cookie, location.href])")
    assert SUPERVISOR[1] not in kept, f"the code was kept: {kept}"
    assert getauth_by_session(program, cookie["value"]) == "01-01"

    t.step("a log-out the controller does not answer")
    failed_log_outs(t, program, cookie["value"])

    t.step("a log-out forgets the code")
    t.log_out()
    # The session has ended: its cookie is gone, and names nobody if sent again.
    assert not [c for c in t.driver.get_cookies() if c["name"] == SESSION_COOKIE], t.driver.get_cookies()
    assert getauth_by_session(program, cookie["value"]) == "0"
    t.driver.refresh()
    t.ready()
    assert not t.css("#logout").is_displayed(), "a reload after the log-out is logged in"
    assert not t.all("#view input[data-field], #view select[data-field]"), "editors after a log-out"
    assert t.css("#user").get_attribute("hidden") is not None
    # A request the client makes now carries no user.
    sent = t.driver.execute_async_script(
        "const done = arguments[0]; import('/html/api.js').then((api) => "
        "api.ask('getauth').then((r) => done(new XMLSerializer().serializeToString(r)), (e) => done(String(e))));")
    assert "auth=" not in sent and SUPERVISOR[1] not in sent, sent

    t.step("a tab left open after a log-out in another tab")
    stale_tab_after_log_out(t)

    t.step("the icon is served")
    for path in ("/html/favicon.svg", "/favicon.ico"):
        with urllib.request.urlopen(program.base + path, timeout=WAIT) as reply:
            assert reply.status == 200 and reply.headers["Content-Type"].startswith("image/"), path

    t.step("no script errors")
    errors = [e for e in t.browser.console_errors() if "/html/xml.cgi" not in e.get("message", "")]
    assert not errors, errors


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
