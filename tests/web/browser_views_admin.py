#!/usr/bin/python3
"""Schedules, users, files and the report in headless Chromium against the real program: on the
controller's 12-hour clock the store hours, the clock and a holiday show AM or PM, times typed
with AM or PM are stored as the hours of the day, and a day or holiday saved as it stands sends
nothing; a store hours change, a new holiday and a general-purpose schedule's entries are stored
(read back through Session gets and XML reads), and store hours out of order are refused with the
reason, storing neither time; a user of the "Alarms" row logs in with that level, is refused a store
hours change with the controller's reason and changes nothing; the users view lists what get_users
gives with each level's name, and the header numbers the user's level as that view does; the
system report downloads as report.txt in UTF-8 with the controller's own MAC address (the one its
Hardware Information page shows), not the PC's; the audit trail opens at the newest entry (the browser's own
change, its value before and after) and pages back; the file, information and message pages draw;
a log-in within the pause after wrong codes shows the reply's text.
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
SYST_HOL_OPEN_TIME, SYST_HOL_CLOSE_TIME = 4820, 4821
SYST_MMIUNITS_TIME = 4803     # the clock's format: 0 12-hour, 1 24-hour
CLOCK_12_HOUR = 0
SYST_MMIUNITS_DATE = 4804     # the date format: 0 MM/DD/YY, 2 DD/MM/YY
DATE_MONTH_FIRST, DATE_DAY_FIRST = 0, 2
SYST_HOL_CONFIG, SYST_HOL_NAME = 4818, 4819
SYST_HOL_START_DAY, SYST_HOL_END_DAY, SYST_HOL_START_MONTH, SYST_HOL_END_MONTH = 4822, 4823, 4824, 4825
TABLET = (768, 1024)          # a tablet held upright
DESKTOP = (1024, 768)
GSP_COUNT, GSP_USAGE = 6800, 6802
GSP_SCHED_NUM, GSP_SCHED_ONTIME, GSP_SCHED_DAYS = 6804, 6806, 6808
SYST_AUTH_CODES, SYST_ACCT_CODES = 4826, 4827
USAGE_DEFROST = 4
ALARMS_ROW = 7
ALARMS_USER = ("21", "4321")
MONDAY, TUESDAY = 1, 2
SYST_AUTH_KR_NAME, SYST_AUTH_KR_LEVEL, SYST_AUTH_KR_COUNT, SYST_AUTH_KR_LEVEL_NAME = 4901, 4903, 4905, 4914
AUDU_FINAL_ANUM = 5102      # the number of the newest audit entry
ETHE_MAC_ADDRESS = 5640     # the controller's MAC address, six bytes
CONTROLLER_MAC = (0x11, 0x22, 0xAA, 0xBB, 0xCC, 0x0D)
AUDIT_CHANGES = 40          # three lines each: more than the 32 entries of one page
# Wrong codes until a try falls within a pause (five cost nothing), and the text the reply carries.
WRONG_CODES = 12
LOGIN_PAUSED_TEXT = "Error: Too Many Wrong Codes, Try Again Later"


def set_time(t, selector, hhmm):
    """A time field set as a user's typing leaves it."""
    box = t.css(selector)
    t.driver.execute_script("arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('input', {bubbles: true}));",
                            box, hhmm)


def type_time(t, selector, text):
    """A time field of the store hours or a holiday typed as a user types it."""
    box = t.css(selector)
    box.clear()
    box.send_keys(text)


def shown_time(t, selector):
    """A time field as it shows: its hours and minutes, and its AM or PM where it has one."""
    cell = t.css(selector).find_element(t.By.XPATH, "..")
    half = cell.find_elements(t.By.CSS_SELECTOR, "select[data-field='ampm']")
    text = t.css(selector).get_attribute("value")
    return text + (" " + half[0].get_attribute("value") if half else "")


def sent_since(program, since, action):
    return [line for line in program.lines[since:] if action in line]


def steps(t):
    p = t.program
    p.putval(GSP_COUNT, 2)
    p.putval(GSP_USAGE, 2, USAGE_DEFROST)
    p.putval(SYST_AUTH_CODES, ALARMS_ROW, ALARMS_USER[1])
    p.putval(SYST_ACCT_CODES, ALARMS_ROW, 1, ALARMS_USER[0])

    t.step("store hours on a 12-hour clock: AM and PM shown and typed")
    p.putval(SYST_MMIUNITS_TIME, CLOCK_12_HOUR)
    p.putval(SYST_BUILDING_HOURS_CLOSED, TUESDAY, 2100)
    t.open("#/schedules?section=store")
    t.log_in(*SUPERVISOR)
    t.ready("schedules")
    t.until(lambda: t.css(f"tr.day[data-day='{TUESDAY}'] input[data-field='open']").is_enabled())
    tuesday = f"tr.day[data-day='{TUESDAY}']"
    assert shown_time(t, f"{tuesday} input[data-field='close']") == "09:00 PM", shown_time(t, f"{tuesday} input[data-field='close']")
    clock = t.css("p.clock").text
    assert " AM," in clock or " PM," in clock, clock
    assert t.css("p.dst").text.endswith((" AM", " PM")), t.css("p.dst").text
    type_time(t, f"{tuesday} input[data-field='open']", "6:15 AM")
    type_time(t, f"{tuesday} input[data-field='close']", "10:45 PM")
    t.css(f"{tuesday} button.save").click()
    t.status_is("Success", "ok")
    assert p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY) == "615", p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY)
    assert p.getval(SYST_BUILDING_HOURS_CLOSED, TUESDAY) == "2245", p.getval(SYST_BUILDING_HOURS_CLOSED, TUESDAY)
    t.until(lambda: shown_time(t, f"{tuesday} input[data-field='close']") == "10:45 PM", "the new closing time is not shown as 10:45 PM")
    t.shot("schedules_store")

    t.step("store hours saved as they stand send nothing")
    since = p.mark()
    t.css(f"{tuesday} button.save").click()
    t.status_is("unchanged, nothing saved", "ok")
    assert not sent_since(p, since, "write_store_schedule"), "an untouched day was sent"
    assert (p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY), p.getval(SYST_BUILDING_HOURS_CLOSED, TUESDAY)) == ("615", "2245")

    t.step("store hours out of order: the reason shown, neither time stored")
    p.putval(SYST_BUILDING_HOURS_CLOSED, MONDAY, 0)
    p.putval(SYST_BUILDING_HOURS_OPEN, MONDAY, 700)
    t.go("#/schedules?section=gp")
    t.go("#/schedules?section=store")
    t.until(lambda: shown_time(t, f"tr.day[data-day='{MONDAY}'] input[data-field='open']") == "07:00 AM")
    type_time(t, f"tr.day[data-day='{MONDAY}'] input[data-field='open']", "10:00 PM")
    type_time(t, f"tr.day[data-day='{MONDAY}'] input[data-field='close']", "6:00 AM")
    t.css(f"tr.day[data-day='{MONDAY}'] button.save").click()
    t.status_is("The store must close after it opens", "error")
    assert p.getval(SYST_BUILDING_HOURS_OPEN, MONDAY) == "700", p.getval(SYST_BUILDING_HOURS_OPEN, MONDAY)
    assert p.getval(SYST_BUILDING_HOURS_CLOSED, MONDAY) == "0", p.getval(SYST_BUILDING_HOURS_CLOSED, MONDAY)

    t.step("a holiday")
    t.go("#/schedules?section=holidays")
    new = t.until(lambda: t.css("tr.holiday.new"))
    values = {"desc": "Boxing Day", "start-month": "12", "start-day": "26", "end-month": "12", "end-day": "27"}
    for field, value in values.items():
        box = new.find_element(t.By.CSS_SELECTOR, f"input[data-field='{field}']")
        box.clear()
        box.send_keys(value)
    type_time(t, "tr.holiday.new input[data-field='open']", "10:00 AM")
    type_time(t, "tr.holiday.new input[data-field='close']", "4:30 PM")
    new.find_element(t.By.CSS_SELECTOR, "button.save").click()
    t.status_is("Success", "ok")
    holidays = p.xml("read_holidays").findall("holiday")
    assert len(holidays) == 1, len(holidays)
    h = holidays[0]
    assert (h.findtext("desc").strip(), h.findtext("start"), h.findtext("end"), h.findtext("open"), h.findtext("close")) == \
        ("Boxing Day", "12/26", "12/27", "10:00 AM", "04:30 PM"), [e.text for e in h]
    t.until(lambda: t.css("tr.holiday[data-id='1']"))
    assert shown_time(t, "tr.holiday[data-id='1'] input[data-field='close']") == "04:30 PM", \
        shown_time(t, "tr.holiday[data-id='1'] input[data-field='close']")
    t.shot("schedules_holidays")

    t.step("a holiday saved as it stands sends nothing; 10:00 PM typed is stored as 22:00")
    since = p.mark()
    t.css("tr.holiday[data-id='1'] button.save").click()
    t.status_is("Holiday 1: unchanged, nothing saved", "ok")
    assert not sent_since(p, since, "write_holiday_sch"), "an untouched holiday was sent"
    assert (p.getval(SYST_HOL_OPEN_TIME, 1), p.getval(SYST_HOL_CLOSE_TIME, 1)) == ("1000", "1630")
    type_time(t, "tr.holiday[data-id='1'] input[data-field='close']", "10:00 PM")
    t.css("tr.holiday[data-id='1'] button.save").click()
    t.status_is("Holiday 1: Success", "ok")
    assert p.getval(SYST_HOL_CLOSE_TIME, 1) == "2200", p.getval(SYST_HOL_CLOSE_TIME, 1)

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

    t.step("a schedule saved as it stands sends nothing")
    t.go("#/schedules?section=gp&id=1")
    t.until(lambda: t.css("table.schedule tr.entry input[data-field='on']").get_attribute("value") == "05:30")
    since = p.mark()
    t.css(".schedule-detail button.save").click()
    t.status_is("Schedule 1: unchanged, nothing saved", "ok")
    assert not sent_since(p, since, "write_schedule_times"), "an untouched schedule was sent"
    assert (p.getval(GSP_SCHED_NUM, 1), p.getval(GSP_SCHED_ONTIME, 1, 1)) == ("1", "530")

    t.step("holidays under a day-first date: shown by month and day, a rename keeps the dates")
    p.putval(SYST_MMIUNITS_DATE, DATE_DAY_FIRST)
    # Holiday 2 on 4 July, set up as another unit or the keypad would.
    p.putval(SYST_HOL_CONFIG, 2, 1)
    p.puts(SYST_HOL_NAME, 2, "July")
    for parm, value in ((SYST_HOL_END_MONTH, 7), (SYST_HOL_END_DAY, 4), (SYST_HOL_START_MONTH, 7), (SYST_HOL_START_DAY, 4)):
        p.putval(parm, 2, value)
    t.go("#/schedules?section=gp")
    t.go("#/schedules?section=holidays")
    july = "tr.holiday[data-id='2']"
    t.until(lambda: t.css(f"{july} input[data-field='desc']").get_attribute("value") == "July")
    shown = {f: t.css(f"{july} input[data-field='{f}']").get_attribute("value").lstrip("0")
             for f in ("start-month", "start-day", "end-month", "end-day")}
    assert shown == {"start-month": "7", "start-day": "4", "end-month": "7", "end-day": "4"}, shown
    box = t.css(f"{july} input[data-field='desc']")
    box.clear()
    box.send_keys("Independence")
    t.css(f"{july} button.save").click()
    t.status_is("Holiday 2: Success", "ok")
    dates = lambda h: [p.getval(parm, h) for parm in (SYST_HOL_START_MONTH, SYST_HOL_START_DAY, SYST_HOL_END_MONTH, SYST_HOL_END_DAY)]
    assert dates(2) == ["7", "4", "7", "4"], dates(2)
    assert p.gets(SYST_HOL_NAME, 2).strip() == "Independence", p.gets(SYST_HOL_NAME, 2)
    assert dates(1) == ["12", "26", "12", "27"], dates(1)

    t.step("a holiday with a day above 12 is added under a day-first date")
    new = t.until(lambda: t.css("tr.holiday.new"))
    values = {"desc": "Christmas", "start-month": "12", "start-day": "25", "end-month": "12", "end-day": "25"}
    for field, value in values.items():
        box = new.find_element(t.By.CSS_SELECTOR, f"input[data-field='{field}']")
        box.clear()
        box.send_keys(value)
    type_time(t, "tr.holiday.new input[data-field='open']", "8:00 AM")
    type_time(t, "tr.holiday.new input[data-field='close']", "2:00 PM")
    new.find_element(t.By.CSS_SELECTOR, "button.save").click()
    t.status_is("New holiday: Success", "ok")
    assert dates(3) == ["12", "25", "12", "25"], dates(3)
    assert dates(2) == ["7", "4", "7", "4"] and dates(1) == ["12", "26", "12", "27"], (dates(1), dates(2))

    t.step("the holidays fit a tablet, every Save button shown whole")
    t.until(lambda: t.css("tr.holiday[data-id='3']"))
    t.driver.set_window_size(*TABLET)
    fit = t.until(lambda: t.driver.execute_script(
        "const w = document.documentElement.clientWidth;"
        "const t = document.querySelector('table.holidays').getBoundingClientRect();"
        "const b = [...document.querySelectorAll('table.holidays button.save')].map((e) => e.getBoundingClientRect().right);"
        "return [Math.ceil(t.right), Math.ceil(Math.max(...b)), w, document.documentElement.scrollWidth];"))
    assert fit[0] <= fit[2] and fit[1] <= fit[2] and fit[3] <= fit[2], f"table, buttons, window, page: {fit}"
    t.shot("schedules_holidays_tablet")
    t.driver.set_window_size(*DESKTOP)
    p.putval(SYST_MMIUNITS_DATE, DATE_MONTH_FIRST)

    t.step("users: what get_users gives, each level by its name")
    p.putval(SYST_AUTH_KR_COUNT, 2)
    p.puts(SYST_AUTH_KR_NAME, 2, "Night crew")
    p.putval(SYST_AUTH_KR_LEVEL, 2, 2)
    t.go("#/users")
    rows = t.until(lambda: len(t.all("table.users tr.user")) == 2 and t.all("table.users tr.user"))
    given = [(u.text.strip(), u.get("access"), u.get("access_name")) for u in p.xml("get_users").findall("user")]
    shown = [(r.find_element(t.By.CSS_SELECTOR, "td:nth-child(2)").text.strip(),
              r.find_element(t.By.CSS_SELECTOR, "td.level").text.strip()) for r in rows]
    assert [name for name, _ in shown] == [name for name, _, _ in given], (shown, given)
    for (name, level), (_, number, level_name) in zip(shown, given):
        assert level_name and level == f"{level_name} (level {number})", (shown, given)
    assert p.gets(SYST_AUTH_KR_LEVEL_NAME, 1) in shown[0][1], shown
    # The header numbers the logged-in supervisor's level as this view numbers the supervisor's: 0.
    header = t.css("#user-text").text
    assert f"(level 0, account {SUPERVISOR[0]})" in header, (header, shown)
    assert "keypad" in t.css("p.managed").text, "the view does not say where accounts are managed"
    t.shot("users")

    t.step("the report downloads as report.txt")
    folder = tempfile.mkdtemp(prefix="qz817_download_")
    t.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
    for k, byte in enumerate(CONTROLLER_MAC, start=1):
        p.putval(ETHE_MAC_ADDRESS, k, byte)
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
    # UTF-8 behind its signature: a degree sign is one character, never the lone code-page byte.
    assert saved.startswith(b"\xef\xbb\xbf"), saved[:8]
    text = saved.decode("utf-8")
    assert "\u00b0" in text, "the report holds no degree sign to check"
    # The controller's own MAC address, set before the report was made; not the PC's adapter's,
    # which the information page shows.
    mac = ":".join(f"{b:02X}" for b in CONTROLLER_MAC)
    assert f"MAC Address              : {mac}\r\n" in text, (mac, text[:200])
    info = [d.findtext("name") for d in p.xml("read_info", {"info_index": "0"}).findall("device")]
    host = [line.split()[-1] for line in info if line.startswith("MAC Address")][0]
    assert host == mac or host not in text, (host, text[:200])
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
    for section in ("info", "calc"):
        t.go(f"#/files?section={section}")
        t.until(lambda: t.css(".files-box h3").text.strip())
        t.shot(f"files_{section}")
    t.go("#/files?section=messages")
    t.until(lambda: t.all(".files-box tr.row"))
    t.shot("files_messages")

    t.step("the audit trail: newest entry first, paging back")
    for minute in range(AUDIT_CHANGES):   # more entries than one page holds
        p.xml("write_store_schedule", {"id": str(TUESDAY + 1), "acct": SUPERVISOR[0], "auth": SUPERVISOR[1]},
              f"<open><hour>7</hour><minute>{minute}</minute></open>")
    t.go("#/schedules?section=store")
    t.until(lambda: t.css(f"tr.day[data-day='{TUESDAY}'] input[data-field='open']").is_enabled())
    type_time(t, f"tr.day[data-day='{TUESDAY}'] input[data-field='open']", "6:40 AM")
    t.css(f"tr.day[data-day='{TUESDAY}'] button.save").click()
    t.status_is("Success", "ok")
    newest = int(p.getval(AUDU_FINAL_ANUM, 1))
    t.go("#/files?section=audit")
    heads = t.until(lambda: t.all("ol.audit li.audit-entry .audit-head"))
    numbers = [int(h.text.split()[0]) for h in heads]
    assert numbers[0] == newest, f"the page starts at entry {numbers[0]}, the newest is {newest}"
    assert numbers == sorted(numbers, reverse=True), numbers
    # The page's save sends the day's open and close time: its two entries are the newest two,
    # the open time's with the value before and after.
    entries = [[line.text for line in e.find_elements(t.By.CSS_SELECTOR, ".audit-line")]
               for e in t.all("ol.audit li.audit-entry")[:2]]
    assert any(any("Open" in line for line in lines) and any("6:15" in line and "6:40" in line for line in lines)
               for lines in entries), entries
    t.shot("files_audit")
    t.css(".audit-pages button.older").click()
    older = t.until(lambda: [int(h.text.split()[0]) for h in t.all("ol.audit li.audit-entry .audit-head")]
                    if t.css(".audit-pages").text.find("Page 2") >= 0 else None)
    assert older[0] < numbers[-1], (older[:3], numbers[-3:])
    t.css(".audit-pages button.newer").click()
    t.until(lambda: int(t.css("ol.audit li.audit-entry .audit-head").text.split()[0]) == newest)

    t.step("a user of the Alarms row is refused above its level")
    t.log_out()
    t.log_in(*ALARMS_USER)
    t.until(lambda: f"level {ALARMS_ROW - 1}, " in t.css("#user-text").text)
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
    assert p.getval(SYST_BUILDING_HOURS_OPEN, TUESDAY) == "640", "the refused change was stored"
    t.shot("schedules_refused")

    t.step("too many wrong codes: the reply's own text")
    t.log_out()
    for _ in range(WRONG_CODES):
        t.log_in(ALARMS_USER[0], "1", expect_ok=False)
        if "Error 68" in t.status():
            break
    t.until(lambda: "Error 68: " + LOGIN_PAUSED_TEXT in t.status(), "no pause was told after the wrong codes")


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
