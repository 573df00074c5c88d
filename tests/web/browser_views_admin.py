#!/usr/bin/python3
"""Schedules, users, files and the report in headless Chromium against the real program: a store
hours change, a new holiday and a general-purpose schedule's entries are stored (read back through
Session gets and XML reads); a user of the "Alarms" row logs in with that level, is refused a store
hours change with the controller's reason and changes nothing; the system report downloads as
report.txt and matches what read_report wrote; the file, information and message pages draw.
Screenshots of each view are kept.

Usage: browser_views_admin.py QZ817 SHOT_DIR
"""
import os
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_lib import run, until, SUPERVISOR  # noqa: E402

SYST_BUILDING_HOURS_OPEN, SYST_BUILDING_HOURS_CLOSED = 4839, 4840
GSP_COUNT, GSP_USAGE = 6800, 6802
GSP_SCHED_NUM, GSP_SCHED_ONTIME, GSP_SCHED_DAYS = 6804, 6806, 6808
SYST_AUTH_CODES, SYST_ACCT_CODES = 4826, 4827
USAGE_DEFROST = 4
ALARMS_ROW = 7
ALARMS_USER = ("21", "4321")
TUESDAY = 2


def set_time(t, selector, hhmm):
    """A time field set as a user's typing leaves it."""
    box = t.css(selector)
    t.driver.execute_script("arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('input', {bubbles: true}));",
                            box, hhmm)


def steps(t):
    p = t.program
    p.putval(GSP_COUNT, 2)
    p.putval(GSP_USAGE, 2, USAGE_DEFROST)
    p.putval(SYST_AUTH_CODES, ALARMS_ROW, ALARMS_USER[1])
    p.putval(SYST_ACCT_CODES, ALARMS_ROW, 1, ALARMS_USER[0])

    t.step("store hours")
    t.open("#/schedules?section=store")
    t.log_in(*SUPERVISOR)
    t.ready("schedules")
    t.until(lambda: t.css(f"tr.day[data-day='{TUESDAY}'] input[data-field='open']").is_enabled())
    set_time(t, f"tr.day[data-day='{TUESDAY}'] input[data-field='open']", "06:15")
    set_time(t, f"tr.day[data-day='{TUESDAY}'] input[data-field='close']", "22:45")
    t.css(f"tr.day[data-day='{TUESDAY}'] button.save").click()
    t.status_is("Success", "ok")
    assert p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY) == "615", p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY)
    assert p.getval(SYST_BUILDING_HOURS_CLOSED, TUESDAY) == "2245"
    t.shot("schedules_store")

    t.step("a holiday")
    t.go("#/schedules?section=holidays")
    new = t.until(lambda: t.css("tr.holiday.new"))
    values = {"desc": "Boxing Day", "start-month": "12", "start-day": "26", "end-month": "12", "end-day": "27"}
    for field, value in values.items():
        box = new.find_element(t.By.CSS_SELECTOR, f"input[data-field='{field}']")
        box.clear()
        box.send_keys(value)
    set_time(t, "tr.holiday.new input[data-field='open']", "10:00")
    set_time(t, "tr.holiday.new input[data-field='close']", "16:30")
    new.find_element(t.By.CSS_SELECTOR, "button.save").click()
    t.status_is("Success", "ok")
    holidays = p.xml("read_holidays").findall("holiday")
    assert len(holidays) == 1, len(holidays)
    h = holidays[0]
    assert (h.findtext("desc").strip(), h.findtext("start"), h.findtext("end"), h.findtext("open"), h.findtext("close")) == \
        ("Boxing Day", "12/26", "12/27", "10:00 AM", "04:30 PM"), [e.text for e in h]
    t.until(lambda: t.css("tr.holiday[data-id='1']"))
    t.shot("schedules_holidays")

    t.step("a schedule's entries")
    t.go("#/schedules?section=gp&id=1")
    t.until(lambda: t.css("table.schedule[data-id='1']"))
    t.css(".schedule-detail button.add").click()
    set_time(t, "table.schedule tr.entry input[data-field='on']", "05:30")
    set_time(t, "table.schedule tr.entry input[data-field='off']", "21:00")
    for day in "MWF":
        t.css(f"table.schedule tr.entry input[data-day='{day}']").click()
    t.css("table.schedule tr.entry input[data-hol='1']").click()
    t.css(".schedule-detail button.save").click()
    t.status_is("Success", "ok")
    assert p.getval(GSP_SCHED_NUM, 1) == "1"
    assert p.getval(GSP_SCHED_ONTIME, 1, 1) == "530", p.getval(GSP_SCHED_ONTIME, 1, 1)
    assert p.getval(GSP_SCHED_DAYS, 1, 1) == str(0x2A), p.getval(GSP_SCHED_DAYS, 1, 1)
    entry = p.xml("schedule_detail", {"id": "1"}).find("schedules/sch_detail")
    assert entry.findtext("off_time").strip() == "09:00 PM" and entry.findtext("holidays").strip() == "1", [e.text for e in entry]
    t.until(lambda: t.css("table.schedule tr.entry input[data-field='on']").get_attribute("value") == "05:30")
    t.shot("schedules_gp")
    t.go("#/schedules?section=defrost&id=2")
    t.until(lambda: t.css("table.schedule[data-id='2']"))
    assert not t.all("table.schedule input[data-field='off']"), "a defrost schedule offered off-times"
    t.shot("schedules_defrost")

    t.step("users")
    t.go("#/users")
    t.until(lambda: t.all("table.users tr.user"))
    t.shot("users")

    t.step("the report downloads as report.txt")
    folder = tempfile.mkdtemp(prefix="qz817_download_")
    t.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
    t.go("#/files?section=report")
    t.css("#report").click()
    t.status_is("report.txt", "ok")
    path = os.path.join(folder, "report.txt")
    until(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"), message="no report.txt was saved")
    saved = open(path, "rb").read()
    root = p.xml("read_report")
    assert root.findtext("operation") == "Success" and root.findtext("filename") == "report.txt"
    with urllib.request.urlopen(p.base + "/html/report.txt", timeout=60) as reply:
        written = reply.read()
    # The second report is built at another moment: its lines of the time may differ.
    strip = lambda b: [l for l in b.splitlines() if b"/" not in l and b":" not in l]  # noqa: E731
    assert saved and strip(saved) == strip(written), "the downloaded report differs from read_report's"
    assert len(saved.splitlines()) == len(written.splitlines())
    t.shot("files_report")

    t.step("files, information and messages")
    victim = "extra.edf"
    with open(os.path.join(p.work, victim), "w") as f:
        f.write("a device file the engineer removes\n")
    t.go("#/files?section=files")
    t.until(lambda: t.all(".files-box tr.row"))
    t.shot("files_list")
    row = t.until(lambda: [r for r in t.all(".files-box tr.row") if r.get_attribute("data-label").startswith(victim + " ")][0])
    from selenium.webdriver.support.ui import Select
    Select(row.find_element(t.By.CSS_SELECTOR, "select[data-field]")).select_by_visible_text("Delete")
    row.find_element(t.By.CSS_SELECTOR, "button.save").click()
    t.status_is("Removed: " + victim, "ok")
    address = p.xml("read_table", {"table_name": "filemanagement"}).findtext("tableaddress")
    left = p.xml("read_list", {"tableaddress": address, "index": "1", "acct": SUPERVISOR[0], "auth": SUPERVISOR[1]})
    names = [(i.get("name") or "").split(" ")[0] for i in left.iter("listitem")]
    assert victim not in names and "device.lst" in names, names
    assert not os.path.exists(os.path.join(p.work, victim)), "the file is still there"
    for section in ("info", "audit", "calc"):
        t.go(f"#/files?section={section}")
        t.until(lambda: t.css(".files-box h3").text.strip())
        t.shot(f"files_{section}")
    t.go("#/files?section=messages")
    t.until(lambda: t.all(".files-box tr.row"))
    t.shot("files_messages")

    t.step("a user of the Alarms row is refused above its level")
    t.log_out()
    t.log_in(*ALARMS_USER)
    t.until(lambda: f"level {ALARMS_ROW}" in t.css("#user-text").text)
    t.go("#/schedules?section=store")
    t.until(lambda: t.css(f"tr.day[data-day='{TUESDAY}']"))
    assert not t.all(f"tr.day[data-day='{TUESDAY}'] button.save"), "store hours offered to the Alarms row"
    # The request sent all the same (as a page of the client could): refused with its reason.
    reply = t.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        import('/html/api.js').then((api) => api.ask('write_store_schedule', { id: 2 },
            { children: [['open', {}, [['hour', {}, '3'], ['minute', {}, '0']]]] }))
          .then(() => done('accepted'), (e) => done(String(e.code) + ' ' + e.text));""")
    assert reply.startswith("15 "), reply
    assert p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY) == "615", "the refused change was stored"
    t.shot("schedules_refused")


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
