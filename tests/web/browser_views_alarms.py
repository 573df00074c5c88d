#!/usr/bin/python3
"""The alarm log in headless Chromium against the real program: a high suction pressure alarm
raised in the plant shows in the active list with its value and unit within one refresh, without
a reload, and in the header's count; the supervisor opens it (its detail in labelled fields, each
unit once and after one blank), acknowledges it from the browser, and it moves to the
acknowledged list while the header still counts it active; the open detail then reads
acknowledged, by whom and when, and later returned to normal (each checked through an XML read
of the controller).  A user of the "Alarms" row may acknowledge but is offered no clear.
Screenshots of the lists, the detail and the set-up and routing pages are kept.

Usage: browser_views_alarms.py QZ817 SHOT_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_lib import run, SUPERVISOR  # noqa: E402

# Parameters of the alarm slot that watches suction group 1's pressure.
ALMR_HI_SUCTION_PSI = 7143
ACFG_ENABLE, ACFG_NODE_TYPE, ACFG_BPINDEX, ACFG_LOOKUP, ACFG_SETPOINT = 7034, 7035, 7036, 7039, 7040
ACFG_TIME_UNIT, ACFG_TIME_COUNT = 7042, 7043
RFSG_SCTN_PSI = 1803
SLOT = 20                   # the slot, 0-based as the group's alarm parameter holds it
HIGH_PRESSURE = 20          # the alarm definition "High Pressure" of a suction group
NORMAL = 2                  # the slot's action level
SENSOR_KIND = 2
SETPOINT = 50
TRIPPED = 60
# An account of the "Alarms" row (7) with its code.
ALARMS_ROW, ALARMS_PLACE = 7, 1
ALARMS_USER = ("21", "4321")
SYST_AUTH_CODES, SYST_ACCT_CODES = 4826, 4827
# What a person reads in an entry's detail, and record element names that must not stand as labels.
DETAIL_LABELS = ("Alarm", "Source", "Occurred", "Value", "Limit", "Current value", "State", "Acknowledged")
RECORD_NAMES = {"storeName", "class_id", "lookup_id", "epoch", "action", "value", "current_value", "status"}


def summary_refs(program, name):
    root = program.xml("alarm_summary")
    node = root.find(name)
    return [r.text for r in node.findall("ref")] if node is not None else []


def detail_field(t, field):
    """The text of the open detail's row of a record field ('' without one)."""
    return t.driver.execute_script(
        "const td = document.querySelector(`.alarm-detail tr[data-field='${arguments[0]}'] td`);"
        "return td ? td.textContent.trim() : '';", field)


# A value's text as the controller writes it, and as the detail shows it: a number and the unit
# that follows it parted by one blank, everything else as it was.
SPACED_UNITS = (
    ("Alarm if above 50.0psi for 5 minutes", "Alarm if above 50.0 psi for 5 minutes"),
    ("Alarm if below -12.5\u00b0F ", "Alarm if below -12.5 \u00b0F"),
    ("Alarm if above 80.0%", "Alarm if above 80.0 %"),
    ("Alarm if above 500ppm in 3 hours", "Alarm if above 500 ppm in 3 hours"),
    ("26.7 psi", "26.7 psi"),
    ("60.0  psi", "60.0 psi"),
    ("Alarm if above 3 Cycles", "Alarm if above 3 Cycles"),
    ("R404A (1-1)  12-16-26 4:05PM", "R404A (1-1) 12-16-26 4:05PM"),
    ("Alarm if ON", "Alarm if ON"),
    ("", ""),
)

# Reply texts of the group request as the list reads them without a document: each either gives
# the records a document of it gives (fields, texts and attributes, references decoded), or is
# left to the document (None): what the reading does not take must not come out changed.
REPLY = '<?xml version="1.0" encoding="utf-8"?><resp action="alarm_detail_group" error="0">{}</resp>'
FLAT_REPLIES = (
    ("two records", REPLY.format('<alm current="2" expanded="0"><ref>2</ref><name>High Pressure</name>'
                                 '<value parval="60.0" units="psi" units_index="1">60.0 psi</value><unitName></unitName>'
                                 '</alm><alm current="1" expanded="0"><ref>1</ref><name>Low</name></alm>'), True),
    ("references", REPLY.format('<alm current="a&amp;b"><name>R&amp;D &lt;1&gt; &#233;&#x41; &quot;x&apos;</name>'
                                '<value parval="&lt;5" units="&#176;F">x</value></alm>'), True),
    ("an empty and a refused record", REPLY.format('<alm current="9" error="38"/><alm current="3"><ref>3</ref>'
                                                   '<name>A</name><name>second of a name</name></alm>'), True),
    ("no record", REPLY.format(""), True),
    ("a nested child", REPLY.format('<alm current="1"><routing name="x"><to>1</to></routing></alm>'), False),
    ("a comment", REPLY.format('<alm current="1"><!-- c --><name>A</name></alm>'), False),
    ("CDATA", REPLY.format('<alm current="1"><name><![CDATA[A<B]]></name></alm>'), False),
    ("a record left open", REPLY.format('<alm current="1"><name>A</name>'), False),
    ("loose text", REPLY.format('<alm current="1">x<name>A</name></alm>'), False),
)
# Both readings of each reply text in the page: the text reading's records (or null), and the
# document's, in one form.
FLAT_READ = """
const [cases, done] = arguments;
import('/html/api.js').then((api) => done(cases.map((text) => {
  const form = (attributes, fields) => ({ attributes: Object.fromEntries(attributes),
    fields: Object.fromEntries([...fields].map(([k, f]) => [k, [f.text, Object.fromEntries(f.attributes)]])) });
  const flat = api.flatRecords(text, 'alm');
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const byDocument = [...doc.documentElement.children].filter((c) => c.nodeName === 'alm').map((r) => {
    const fields = new Map();
    for (const c of r.children) {
      if (!fields.has(c.nodeName)) {
        fields.set(c.nodeName, { text: c.textContent, attributes: new Map([...c.attributes].map((a) => [a.name, a.value])) });
      }
    }
    return form(new Map([...r.attributes].map((a) => [a.name, a.value])), fields);
  });
  return { flat: flat && flat.map((r) => form(r.attributes, r.fields)), byDocument };
})));
"""


def steps(t):
    p = t.program
    t.step("alarm slot of the suction group")
    point = p.getval(RFSG_SCTN_PSI, 1)
    slot = SLOT + 1
    p.putval(ALMR_HI_SUCTION_PSI, 1, SLOT)
    for parm, value in ((ACFG_LOOKUP, HIGH_PRESSURE), (ACFG_SETPOINT, SETPOINT), (ACFG_TIME_UNIT, 0),
                        (ACFG_TIME_COUNT, 0), (ACFG_NODE_TYPE, SENSOR_KIND), (ACFG_BPINDEX, point),
                        (ACFG_ENABLE, NORMAL)):
        p.putval(parm, slot, value)
    p.putval(SYST_AUTH_CODES, ALARMS_ROW, ALARMS_USER[1])
    p.putval(SYST_ACCT_CODES, ALARMS_ROW, ALARMS_PLACE, ALARMS_USER[0])

    t.step("active list, empty")
    t.open("#/alarms?list=active")
    t.log_in(*SUPERVISOR)
    t.ready("alarms")
    spaced = t.driver.execute_async_script(
        "const [cases, done] = arguments;"
        "import('/html/alarms.js').then((m) => done(cases.map((c) => m.spacedUnits(c))));",
        [c for c, _ in SPACED_UNITS])
    wrong = [(c, got, want) for (c, want), got in zip(SPACED_UNITS, spaced) if got != want]
    assert not wrong, f"value texts spaced wrongly (text, got, wanted): {wrong}"
    read = t.driver.execute_async_script(FLAT_READ, [text for _, text, _ in FLAT_REPLIES])
    for (name, _, taken), got in zip(FLAT_REPLIES, read):
        if taken:
            assert got["flat"] == got["byDocument"], f"{name}: read as {got['flat']}, the document holds {got['byDocument']}"
        else:
            assert got["flat"] is None, f"{name}: read without the document as {got['flat']}"
    t.until(lambda: t.css("table.alarm-list[data-list='active'] tr.empty"))
    t.until(lambda: t.css("#alarm-count").get_attribute("data-count") == "0", "the header's count never read 0")

    t.step("an alarm raised in the plant shows without a reload")
    p.send(f"ALARM {HIGH_PRESSURE} 1 0 0 {TRIPPED}")
    refs = t.until(lambda: summary_refs(p, "active"), "the controller logged no alarm")
    ref = refs[0]
    row = t.until(lambda: t.css(f"table.alarm-list[data-list='active'] tr.alarm[data-ref='{ref}']"),
                  "the alarm never showed in the active list")
    detail = p.xml("alarm_detail", {"current": ref, "expanded": "2"})
    value = detail.find("value")
    cells = {c.get_attribute("class"): c.text.strip() for c in row.find_elements(t.By.TAG_NAME, "td")}
    assert cells["value"] == value.get("parval").strip() == f"{TRIPPED}.0", (cells, value.attrib)
    assert cells["unit"] == value.get("units").strip() == "psi", (cells, value.attrib)
    assert cells["text"] == detail.find("name").text.strip(), cells
    assert cells["date"].startswith(detail.find("occurDate").text.strip()), cells
    t.until(lambda: t.css("#alarm-count").get_attribute("data-count") == "1", "the header's count never read 1")
    t.shot("alarms_active")

    t.step("detail and acknowledge")
    row.click()
    t.ready("alarms")
    t.until(lambda: t.css(".alarm-detail-box h3").text.strip() == detail.find("name").text.strip())
    t.until(lambda: detail_field(t, "setting"), "the detail shows no limit")
    assert t.all(".alarm-detail-box button.clear"), "the supervisor is offered no clear"
    fields = {r.find_element(t.By.TAG_NAME, "th").text.strip(): r.find_element(t.By.TAG_NAME, "td").text.strip()
              for r in t.all(".alarm-detail tr")}
    for label in DETAIL_LABELS:
        assert fields.get(label), f"the detail has no {label!r}: {fields}"
    assert not set(fields) & RECORD_NAMES, f"field names shown as labels: {set(fields) & RECORD_NAMES}"
    assert fields["Value"] == f"{TRIPPED}.0 psi", fields["Value"]
    assert all(v.count("psi") <= 1 for v in fields.values()), fields
    assert fields["Source"] == detail.find("deviceName").text.strip() and "*" not in fields["Source"], fields["Source"]
    # The controller's limit text runs number and unit together; the detail parts them.
    assert fields["Limit"].startswith(f"Alarm if above {SETPOINT}.0 psi"), fields["Limit"]
    assert fields["State"] == "Active, not acknowledged", fields["State"]
    # The time reads as every other time of the client: AM or PM one blank after the minutes.
    occurred = f"{detail.find('occurDate').text.strip()} {detail.find('occurTime').text.strip()[:5]}"
    assert re.fullmatch(re.escape(occurred) + r" [AP]M", fields["Occurred"]), (fields["Occurred"], occurred)
    assert re.search(r"\d{2}:\d{2} [AP]M$", cells["date"]), cells["date"]
    t.shot("alarms_detail")
    # Every text the header shows from here on, to tell a header that lagged the list.
    t.driver.execute_script(
        "const box = document.getElementById('alarm-count'); window.countTexts = [];"
        "new MutationObserver(() => window.countTexts.push(box.textContent))"
        ".observe(box, {childList: true, characterData: true, subtree: true});")
    t.css(".alarm-detail-box button.ack").click()
    t.status_is("acknowledged", "ok")
    t.until(lambda: ref in summary_refs(p, "acked") and ref not in summary_refs(p, "active"),
            "the controller never listed the alarm as acknowledged")
    acked = p.xml("alarm_detail", {"current": ref, "expanded": "2"})
    ack = acked.find("ackUserAcct").text
    assert ack == "1-1", ack

    t.step("the open detail reads acknowledged while the alarm stays active")
    t.until(lambda: detail_field(t, "status") == "Active, acknowledged",
            f"the open detail still reads {detail_field(t, 'status')!r} after the acknowledgement")
    # Who acknowledged, by level and account as the header names the user, and when, as the
    # reply carries them; never the row and place alone.
    said = detail_field(t, "acknowledgement")
    for part in (f"(Supervisor, Account {SUPERVISOR[0]})", acked.findtext("ackDate").strip(),
                 acked.findtext("ackTime").strip()):
        assert part in said, f"the acknowledgement {said!r} lacks {part!r}"
    assert f"({ack})" not in said, said
    assert not t.all(".alarm-detail-box button.ack"), "an acknowledged alarm is offered Acknowledge again"
    # The header was read again with the action, before the detail: it agrees at once.
    header = t.css("#alarm-count")
    assert (header.get_attribute("data-count"), header.get_attribute("data-active")) == ("0", "1"), header.text

    t.until(lambda: not t.all(f"table.alarm-list[data-list='active'] tr.alarm[data-ref='{ref}']"))
    # Through the next timed reads of the header and the list, it never said no alarm was active.
    seen = len(t.driver.execute_script("return window.countTexts;"))
    t.until(lambda: len(t.driver.execute_script("return window.countTexts;")) >= seen + 2,
            "the header was not read again after the acknowledgement")
    texts = t.driver.execute_script("return window.countTexts;")
    assert not [x for x in texts if "No active alarms" in x], texts
    t.until(lambda: t.css("#alarm-count").get_attribute("data-count") == "0")
    # Acknowledged but not returned to normal: the header still says one is active.
    t.until(lambda: t.css("#alarm-count").get_attribute("data-active") == "1", "the header lost the active alarm")
    assert "No active alarms" not in t.css("#alarm-count").text, t.css("#alarm-count").text
    assert "1 active" in t.css("#alarm-count").text, t.css("#alarm-count").text

    t.step("the open detail reads returned to normal")
    p.send(f"ALARM {HIGH_PRESSURE} 1 0 0 0")
    t.until(lambda: p.xml("alarm_detail", {"current": ref, "expanded": "2"}).findtext("status").strip() != "active",
            "the controller never returned the alarm to normal")
    t.until(lambda: detail_field(t, "status") == "Returned to normal, acknowledged",
            f"the open detail reads {detail_field(t, 'status')!r} after the return to normal")
    assert detail_field(t, "inactiveDate"), "the detail does not say when the alarm returned to normal"
    t.shot("alarms_detail_normal")
    t.go(f"#/alarms?list=acked&ref={ref}")
    t.until(lambda: detail_field(t, "status") == "Returned to normal, acknowledged")

    t.step("acknowledged list")
    t.go("#/alarms?list=acked")
    t.until(lambda: t.css(f"table.alarm-list[data-list='acked'] tr.alarm[data-ref='{ref}']"))
    t.shot("alarms_acked")
    t.go("#/alarms?list=cleared")
    t.shot("alarms_cleared")

    t.step("set-up and routing pages")
    t.go("#/alarms?list=setup")
    t.until(lambda: t.all(".alarm-setup tr.row"), "the set-up page drew no rows")
    t.shot("alarms_setup")
    t.go("#/alarms?list=routing")
    rows = t.until(lambda: t.all(".alarm-setup tr.row"), "the routing page drew no rows")
    assert all(r.get_attribute("data-label").strip() for r in rows), "an unlabelled routing row"
    t.shot("alarms_routing")

    t.step("a user of the Alarms row acknowledges, and is offered no clear")
    t.log_out()
    p.send(f"ALARM {HIGH_PRESSURE} 1 0 0 0")
    p.send(f"ALARM {HIGH_PRESSURE} 1 0 0 {TRIPPED}")
    second = t.until(lambda: [r for r in summary_refs(p, "active") if r != ref], "no second alarm was logged")[0]
    t.log_in(*ALARMS_USER)
    t.go(f"#/alarms?list=active&ref={second}")
    t.until(lambda: t.css(".alarm-detail-box button.ack"))
    assert not t.all(".alarm-detail-box button.clear"), "the Alarms row is offered a clear"
    t.css(".alarm-detail-box button.ack").click()
    t.until(lambda: second in summary_refs(p, "acked"), "the Alarms row's acknowledgement was not stored")
    ack = p.xml("alarm_detail", {"current": second, "expanded": "2"}).find("ackUserAcct").text
    assert ack == f"{ALARMS_ROW}-{ALARMS_PLACE}", ack


if __name__ == "__main__":
    sys.exit(run(steps, sys.argv))
