// The alarm log from the browser, through the real server with the alarm task running on the
// virtual clock: sensor alarms trip, the summary and the detail read them, and the web users
// acknowledge and clear them as the keypad would.
#include "tests/web/web_world.h"

#include "alarm/alarmdetail.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "Mmi/audit.h"
#include "db/changes/chg_audit.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {
constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;          // a sensor input's high value alarm
constexpr ALARM_DEF_NUM GENERIC_DEVICE_ALARM = ALARM_DEF_GENERIC;
constexpr int32_t SENSOR_TYPE_DEGF = 1;      // anlg_value_type of a temperature sensor
// Trip stores this level with a setpoint of 200, then feeds 25.0 to trip and Calm feeds 10.0 to
// end the alarm. The setpoint lies between those two readings when it is counted in tenths, as
// 20.0.
constexpr int32_t LEVEL_ABOVE = 2;
constexpr int32_t SECONDS_PER_DAY = 86400;

// SetUp writes the code and account of row 7 but not those of row 1, so row 1 relies on what
// WebWorld has set up. The log and the audit trail name a user by row and position in the row, not
// by the acct text: account 3 here is row 1, position 3.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";
const std::string ROW7 = "acct=\"7\" auth=\"7777\"";

// Every text of one element name in a reply, in order.
std::vector<std::string> All(const std::string& reply, const std::string& name)
{
    // Matches leaf elements only, because the text may not contain another tag. A space or the
    // closing bracket must follow the name, so "ref" does not pick up a longer name that starts
    // the same way. The name goes into the pattern unescaped, so it must hold no regex characters.
    std::vector<std::string> out;
    const std::regex re("<" + name + "(?: [^>]*)?>([^<]*)</" + name + ">");
    // The iterator refers to the pattern and the reply without copying them, so both must outlive
    // the loop; a temporary regex here would dangle.
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}
std::string One(const std::string& reply, const std::string& name)
{
    const std::vector<std::string> all = All(reply, name);
    return all.empty() ? "<none>" : all[0];
}
// The names of the elements directly inside the first element called parent (no nesting deeper).
std::vector<std::string> Child_names(const std::string& reply, const std::string& parent)
{
    std::vector<std::string> out;
    // Found by prefix, so an earlier element whose name merely starts with parent would be taken
    // instead.
    size_t at = reply.find("<" + parent);
    if (at == std::string::npos)
        return out;
    at = reply.find('>', at) + 1;
    // Counts the elements open below parent; 0 means directly inside it. In
    // <resp><x>1</x><y><z/></y></resp>, x is taken at 0 and closes again, y is taken at 0 and
    // raises the depth to 1, z is passed over at 1, and the result is x, y.
    int depth = 0;
    while (at < reply.size()) {
        const size_t lt = reply.find('<', at);
        if (lt == std::string::npos)
            break;
        // The first closing bracket ends the tag, so attribute values in the reply must not
        // contain one.
        const size_t gt = reply.find('>', lt);
        const std::string tag = reply.substr(lt + 1, gt - lt - 1);
        at = gt + 1;
        if (tag[0] == '/') {
            // A closing tag met at depth 0 belongs to parent itself and ends the scan; siblings
            // after parent are not looked at.
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        // A self-closing element has no closing tag to lower the depth again, so it must not raise
        // it.
        const bool empty = tag.back() == '/';
        if (depth == 0)
            out.push_back(tag.substr(0, tag.find_first_of(" /")));
        if (!empty)
            ++depth;
    }
    return out;
}
}  // namespace

// Fixture that adds the alarm task to the web world, with three named temperature sensors and a
// second web user. Trip and Calm change a sensor's condition through Alarm_check and then run the
// pending tasks, so the log has settled before a test asks the server about it.
class WebAlarms : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
        Alarm_test_install();
        Alarm_test_start();
        Alarm_chg_services_install();
        // Row 7 gets its code, and account 7 goes in position 1 of that row. An acknowledgement by
        // this user is therefore stored as 0x0701: the row in the high byte, the position in the
        // low byte.
        Db_putval(7777, syst_auth_codes, 7);
        Db_putval(7, syst_acct_codes, 7, 1);
        for (int32_t k = 0; k < 3; ++k) {
            sensors[k] = Plant_free_point(BDPT_KIND_SI);
            // A point number of 0 means that no sensor was obtained. The fatal assertion leaves
            // SetUp, and gtest then skips the test body.
            ASSERT_NE(sensors[k], 0);
            Db_putval(SENSOR_TYPE_DEGF, anlg_value_type, DB_IDX_POINT, sensors[k]);
            // The names count from 1 while sensors[] counts from 0: the alarm of Trip(1) is the
            // one the audit rows call "Case 2".
            const std::string name = "Case " + std::to_string(k + 1);
            Db_puts(name.c_str(), anlg_name, DB_IDX_POINT, sensors[k]);
        }
    }
    void TearDown() override
    {
        // Work still queued by the test has to run while the world stands, so this comes before
        // the base class takes it down.
        Run_all_pending_tasks();
        WebWorld::TearDown();
    }

    // Sensor k's high temperature slot (slot 20 + k, level 2, no delay) tripped at 25.0.
    int32_t Trip(int32_t k, int32_t slot = -1)
    {
        // Without a slot argument, sensors 0, 1 and 2 use slots 20, 21 and 22, so their alarms do
        // not share a configuration. Tripping a sensor again sets up the same slot again.
        const int32_t s = slot >= 0 ? slot : 20 + k;
        const int32_t p = sensors[k];
        Alarm_test_slot({.slot = s, .def = SENSOR_HIGH, .i1 = p, .i2 = 1, .i3 = 0, .level = LEVEL_ABOVE,
                         .setpoint = 200});
        // The slot keeps the point number in one byte, so a sensor number above 255 would be cut
        // short here.
        pv::raw::acfg_bpindex(s) = static_cast<uint8_t>(p);
        pv::raw::acfg_node_type(s) = BDPT_KIND_SI;
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_EQ(Alarm_check(SENSOR_HIGH, p, 1, 0, 25.0), 1);
        // The tasks run before the clock moves, so the entry is logged at the time of the trip and
        // the next trip falls later on the virtual clock.
        Run_all_pending_tasks();
        Advance(1000);
        // The result is the entry's index in the log, counted from 0. It is what the pv accessors
        // take; the web knows the entry by the number that Ref gives.
        return Alarm_test_entry(SENSOR_HIGH, p, 1, 0);
    }
    // The condition of sensor k's alarm gone.
    void Calm(int32_t k)
    {
        // Ends the condition but leaves the entry in the log, still unacknowledged if nobody has
        // acknowledged it.
        Alarm_check(SENSOR_HIGH, sensors[k], 1, 0, 10.0);
        Run_all_pending_tasks();
    }
    // Web references are numbers apart from the log index, and they grow with newer entries.
    // Requests and expected replies must go through this and not use the index itself.
    static std::string Ref(int32_t e) { return std::to_string(pv::web_alog_ref_num(e)); }
    // Compression is turned off so that the reply can be compared as plain text. The rest is
    // pasted in as written, so it must already be finished attributes with their quotes.
    static std::string Cmd(const std::string& action, const std::string& rest = "")
    {
        return "<cmd action=\"" + action + "\" compress=\"0\"" + (rest.empty() ? "" : " " + rest) + "/>";
    }

    int32_t sensors[3] = {};
};

TEST_F(WebAlarms, SummaryListsTheLogByStateNewestFirst)
{
    // Declarators in one declaration are evaluated from left to right, so a is the oldest entry
    // and c the newest. The other tests rely on the same order.
    const int32_t a = Trip(0), b = Trip(1), c = Trip(2);
    ASSERT_EQ(pv::alog_count(), 3);
    const std::string reply = Ask(Cmd("alarm_summary", "time_format=\"1\" date_format=\"2\""));
    char when_a[40], when_c[40], date_a[20], date_c[20];
    // The expected times come from the log's own trip times, rendered with the format numbers sent
    // in the request (time 1, date 2), so the comparison does not depend on when the test runs.
    Alarm_time_text(when_a, sizeof when_a, static_cast<uint32_t>(pv::alog_secs_tripped(a)), 1);
    Alarm_date_text(date_a, sizeof date_a, static_cast<uint32_t>(pv::alog_secs_tripped(a)), 2);
    Alarm_time_text(when_c, sizeof when_c, static_cast<uint32_t>(pv::alog_secs_tripped(c)), 1);
    Alarm_date_text(date_c, sizeof date_c, static_cast<uint32_t>(pv::alog_secs_tripped(c)), 2);
    const std::string head = "<resp action=\"alarm_summary\" compress=\"0\" time_format=\"1\" date_format=\"2\" error=\"0\">";
    // The whole reply is compared, which also fixes the order of the groups and shows that the
    // acknowledged and cleared groups appear with a total of 0 when they are empty.
    EXPECT_EQ(reply, Xml_reply(head + "<total>3</total><in_alarm>3</in_alarm><active><ref>" + Ref(c) + "</ref><ref>" + Ref(b) +
                               "</ref><ref>" + Ref(a) +
                               "</ref><unacknowledged>3</unacknowledged><total_active>3</total_active></active>"
                               "<acked><total_acked>0</total_acked></acked><cleared><total_cleared>0</total_cleared>"
                               "</cleared><oldest><time>" + std::string(when_a) + " " + date_a + "</time><ref>" +
                               Ref(a) + "</ref></oldest><newest><time>" + when_c + " " + date_c +
                               "</time><ref>" + Ref(c) + "</ref></newest></resp>"));

    // A day limit: the entry tripped yesterday ends the walk, even with an older entry later.
    const uint32_t now = Time_to_seconds();
    // Both clock values come from the same now, so that total minus seconds of the day is
    // midnight. With now = 200000 the day part is 27200 and midnight is 172800.
    pv::syst_current_tot_sec() = static_cast<int32_t>(now);
    pv::syst_current_day_sec() = static_cast<int32_t>(now % SECONDS_PER_DAY);
    const uint32_t midnight = now - now % SECONDS_PER_DAY;
    // The walk starts at the newest entry: c counts, b lies 60 seconds before midnight and stops
    // it, and a is not reached although its own time lies after midnight. The total is therefore 1
    // and not 2.
    pv::raw::alog_secs_tripped(b) = static_cast<int32_t>(midnight - 60);
    pv::raw::alog_secs_tripped(a) = static_cast<int32_t>(midnight + 60);
    const std::string day = Ask(Cmd("alarm_summary", "day=\"1\""));
    EXPECT_EQ(One(day, "total"), "1");
    // The three references are the active list, the oldest and the newest. With the day limit the
    // oldest is taken from the entries inside it, so all three are c.
    EXPECT_EQ(All(day, "ref"), (std::vector<std::string>{Ref(c), Ref(c), Ref(c)}));

    // No entry inside the limit: totals 0, the ends of the whole log.
    pv::syst_current_tot_sec() = static_cast<int32_t>(now + 3 * SECONDS_PER_DAY);
    const std::string none = Ask(Cmd("alarm_summary", "day=\"1\""));
    EXPECT_EQ(One(none, "total"), "0");
    // The active list is empty now, so the two references left are the oldest and newest ends,
    // taken from the log without the limit.
    EXPECT_EQ(All(none, "ref"), (std::vector<std::string>{Ref(a), Ref(c)}));
}

// The summary tells unacknowledged entries and entries still in alarm apart: acknowledging one
// takes it off the unacknowledged count but not off the count still in alarm; one whose condition
// has gone leaves both.
TEST_F(WebAlarms, SummaryCountsEntriesStillInAlarmApartFromUnacknowledged)
{
    // The three entries end in different states: the first is active and unacknowledged, the
    // second acknowledged and still active, the third unacknowledged but calm. Unacknowledged
    // counts the first alone, while in_alarm counts the first and second.
    Trip(0);
    const int32_t b = Trip(1);
    Trip(2);
    Send(Cmd("write_alarm_ack", ROW7 + " ref=\"" + Ref(b) + "\""));
    Run_all_pending_tasks();
    Calm(2);
    const std::string reply = Ask(Cmd("alarm_summary"));
    EXPECT_EQ(One(reply, "unacknowledged"), "1") << reply;
    EXPECT_EQ(One(reply, "total_acked"), "1") << reply;
    EXPECT_EQ(One(reply, "in_alarm"), "2") << reply;
}

// Takes one entry through its states in order: active, acknowledged, cleared by hand, and then its
// condition gone. Each part starts from the state the part before it left, so the steps cannot be
// reordered.
TEST_F(WebAlarms, AcknowledgingAndClearingAsTheWebUser)
{
    Trip(0);
    const int32_t b = Trip(1);
    Trip(2);
    // Acknowledged by the row-7 user.
    int32_t entries = Audit_entries();
    // The reply already says "success" before the pending tasks run; the stored acknowledgement
    // and the audit entry are checked after they have run.
    std::string reply = Send(Cmd("write_alarm_ack", ROW7 + " ref=\"" + Ref(b) + "\""));
    EXPECT_NE(reply.find("<alarm ref=\"" + Ref(b) + "\">success</alarm>"), std::string::npos) << reply;
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_acknowledge(b), 0x0701);
    // The warning is down after this one acknowledgement, although the entries of the first and
    // third sensor are still unacknowledged.
    EXPECT_EQ(pv::alog_alarm_warning(), 0);
    EXPECT_NE(pv::alog_secs_acked(b), 0);
    EXPECT_EQ(Audit_entries(), entries + 1);
    // Acknowledged and still active: listed as acknowledged, by the user's level and account.
    const std::string acked = Ask(Cmd("alarm_detail", "current=\"" + Ref(b) + "\" expanded=\"2\""));
    EXPECT_EQ(One(acked, "listed_as"), "2");
    // rfind from position 0 tests for a prefix; the text behind the two spaces is left out of the
    // comparison.
    EXPECT_EQ(One(acked, "acknowledgement").rfind("Yes (Alarms, Account 7)  ", 0), 0u) << One(acked, "acknowledgement");
    std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Alarm Acknowledged (via Web/XML)");
    EXPECT_NE(rows[1].find("Case 2"), std::string::npos) << rows[1];
    // Fetched again after each new audit entry, since the head describes the newest entry at the
    // time of the call.
    const uint8_t* head = Newest_audit_head();
    ASSERT_NE(head, nullptr);
    // The origin is 4 for web requests from either user. Level is the user's row and account the
    // position in it, so account 7 of row 7 reads 7 and 1, and account 3 of row 1 reads 1 and 3.
    EXPECT_EQ(head[AUDIT_HEAD_ORIGIN], 4);
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 7);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 1);
    // The acknowledged entry shows so on the alarm log's status field.
    char status[64] = {}, number[64] = {};
    int32_t unit = 0;
    Alarm_log_field_text(status, sizeof status, 0, 3, b, ALARM_VIEW_ACKED, &unit, number, sizeof number);
    EXPECT_NE(std::string(status).find("Ack: Yes"), std::string::npos) << status;

    // A second acknowledgement changes nothing.
    entries = Audit_entries();
    reply = Send(Cmd("write_alarm_ack", ROW7 + " ref=\"" + Ref(b) + "\""));
    EXPECT_NE(reply.find("<alarm ref=\"" + Ref(b) + "\">acknowledged</alarm>"), std::string::npos) << reply;
    EXPECT_EQ(Audit_entries(), entries);

    // Clearing needs rows 1 to 6.
    const int32_t count = pv::alog_count();
    // The same user could acknowledge this entry, so the refusal comes from the row and not from
    // the login. Neither the clear time nor the log count may change.
    EXPECT_EQ(Send(Cmd("clear_alarms", ROW7 + " ref=\"" + Ref(b) + "\"")),
              Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"));
    EXPECT_EQ(pv::alog_secs_man_cleared(b), 0);
    EXPECT_EQ(pv::alog_count(), count);

    // By the row-1 user the alarm task clears it.
    entries = Audit_entries();
    reply = Send(Cmd("clear_alarms", ROW1 + " ref=\"" + Ref(b) + "\""));
    EXPECT_NE(reply.find("<alarm ref=\"" + Ref(b) + "\">success</alarm>"), std::string::npos) << reply;
    Run_all_pending_tasks();
    // The sensor is still high at this point. The clear time is set all the same, and state 3 is
    // expected further down, once Calm has ended the condition.
    EXPECT_NE(pv::alog_secs_man_cleared(b), 0);
    EXPECT_EQ(Audit_entries(), entries + 1);
    rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Alarm cleared (via Web/XML)");
    EXPECT_NE(rows[1].find("Case 2"), std::string::npos) << rows[1];
    head = Newest_audit_head();
    EXPECT_EQ(head[AUDIT_HEAD_ORIGIN], 4);
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 1);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 3);
    std::string detail = Ask(Cmd("alarm_detail", "current=\"" + Ref(b) + "\" expanded=\"2\""));
    EXPECT_NE(One(detail, "clearDate"), "");
    EXPECT_NE(One(detail, "clearTime"), "");
    // Row and position again: the user of row 1 whose account stands in position 3.
    EXPECT_EQ(One(detail, "clearUserAcct"), "1-3");
    Calm(1);
    detail = Ask(Cmd("alarm_detail", "current=\"" + Ref(b) + "\" expanded=\"2\""));
    EXPECT_EQ(One(detail, "listed_as"), "3");
    // Cleared before: said so.
    reply = Send(Cmd("write_alarm_clear", ROW1 + " ref=\"" + Ref(b) + "\""));
    EXPECT_NE(reply.find("<alarm ref=\"" + Ref(b) + "\">cleared</alarm>"), std::string::npos) << reply;

    // "all" clears nothing and says nothing.
    const int32_t cleared_before = pv::alog_secs_man_cleared(Alarm_log_newest());
    reply = Send(Cmd("clear_alarms", ROW1 + " ref=\"all\""));
    EXPECT_NE(reply.find("error=\"0\""), std::string::npos) << reply;
    EXPECT_EQ(reply.find("<alarm"), std::string::npos) << reply;
    EXPECT_EQ(pv::alog_secs_man_cleared(Alarm_log_newest()), cleared_before);

    // References that name no entry, or are no number.
    for (const char* ref : {"999", "abc", "", "12345678901", "-1", "1x"}) {
        EXPECT_EQ(Send(Cmd("write_alarm_ack", ROW1 + " ref=\"" + ref + "\"")),
                  Xml_reply("<resp error=\"12\">Error in Finding Alarm Ref. Number</resp>")) << ref;
        EXPECT_EQ(Send(Cmd("clear_alarms", ROW1 + " ref=\"" + ref + "\"")),
                  Xml_reply("<resp error=\"12\">Error in Finding Alarm Ref. Number</resp>")) << ref;
    }
    // A valid reference without account and code: the missing login is what gets refused here.
    EXPECT_EQ(Send(Cmd("write_alarm_ack", "ref=\"" + Ref(b) + "\"")),
              Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"));
}

TEST_F(WebAlarms, AcknowledgingAll)
{
    const int32_t a = Trip(0), b = Trip(1);
    // Acknowledges the entry without the web, as row 2, position 3. The database call counts log
    // entries from 1 while pv counts from 0, hence a + 1.
    Gl_putval(0x0203, alog_acknowledge, a + 1);
    Run_all_pending_tasks();
    const int32_t entries = Audit_entries();
    const std::string reply = Send(Cmd("write_alarm_ack", ROW1 + " ref=\"all\""));
    // The reply runs from the oldest entry to the newest, the reverse of the summary's list, and
    // reports the entry acknowledged earlier as such instead of leaving it out.
    EXPECT_NE(reply.find("<alarm ref=\"" + Ref(a) + "\">acknowledged</alarm><alarm ref=\"" + Ref(b) +
                         "\">success</alarm>"),
              std::string::npos)
        << reply;
    Run_all_pending_tasks();
    // The first user's mark must survive; "all" writes the web user's 0x0103 just to the entry
    // that had none.
    EXPECT_EQ(pv::alog_acknowledge(a), 0x0203);
    EXPECT_EQ(pv::alog_acknowledge(b), 0x0103);
    // One audit entry covers the whole request, with "Acknowledge All" in place of an alarm's
    // name.
    EXPECT_EQ(Audit_entries(), entries + 1);
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Alarm (via Web/XML)");
    EXPECT_EQ(rows[1], "Acknowledge All");
}

TEST_F(WebAlarms, DetailPicksAnEntryByPositionReferenceAndState)
{
    // Only c gets acknowledged, which lets the state filter be seen at work: the newest
    // unacknowledged entry skips c and gives b, and the first acknowledged one after a skips b and
    // gives c.
    const int32_t a = Trip(0), b = Trip(1), c = Trip(2);
    Gl_putval(0x0203, alog_acknowledge, c + 1);
    Run_all_pending_tasks();
    const std::string err12 = Xml_reply("<resp error=\"12\">Error in Finding Alarm Ref. Number</resp>");
    // For newest, oldest, before and after, the search goes on past entries that the filter
    // rejects. With current there is no search: c asked for as unacknowledged is error 12, not the
    // nearest match.
    struct CASE {
        std::string attrs;
        int32_t want;   // entry, -1 for error 12
    } cases[] = {
        {"newest=\"1\"", c},
        {"newest=\"1\" only=\"unacked\"", b},
        {"oldest=\"1\"", a},
        {"oldest=\"1\" only=\"acked\"", c},
        {"current=\"" + Ref(b) + "\"", b},
        {"current=\"" + Ref(c) + "\" only=\"unacked\"", -1},
        {"before=\"" + Ref(c) + "\"", b},
        {"after=\"" + Ref(a) + "\"", b},
        {"after=\"" + Ref(a) + "\" only=\"acked\"", c},
        {"before=\"" + Ref(a) + "\"", -1},        // nothing older than the oldest
        {"after=\"" + Ref(c) + "\"", -1},         // nothing newer than the newest
        {"before=\"999999\"", c},                 // above the newest: from the newest
        {"after=\"0\"", a},                       // below the oldest: from the oldest
        {"current=\"" + std::to_string(pv::web_alog_ref_num(a) - 1) + "\"", -1},
        {"current=\"x\"", -1},
        {"", -1},
        {"only=\"active\"", -1},
    };
    for (const CASE& k : cases) {
        const std::string reply = Ask(Cmd("alarm_detail", k.attrs));
        if (k.want < 0)
            EXPECT_EQ(reply, err12) << k.attrs;
        else
            EXPECT_EQ(One(reply, "ref"), Ref(k.want)) << k.attrs << "\n" << reply;
    }

    // The expanded layout: 46 elements in order, then the six routing rows.
    const std::string reply = Ask(Cmd("alarm_detail", "newest=\"1\" expanded=\"2\""));
    // The names are compared as a list, so a moved, missing or extra element fails, and the
    // repeated routing rows count one by one.
    const std::vector<std::string> names = Child_names(reply, "resp");
    const std::vector<std::string> want = {
        "ref", "storeName", "unitNumber", "unitName", "deviceName", "deviceModel", "nodetype", "node", "mod",
        "point", "addr", "class", "class_id", "level_id", "lookup_id", "name", "name_id", "device_id", "status",
        "value", "current_value", "action", "action_number", "clearable", "setting", "ack", "acknowledgement",
        "occurDate", "occurTime", "clearDate", "clearTime", "ackDate", "ackTime", "epoch", "epoch_acked",
        "epoch_cleared", "routingAction", "active_state", "acked_state", "cleared_state", "ackUserAcct",
        "inactiveDate", "inactiveTime", "epoch_inactive", "clearUserAcct", "listed_as", "routing", "routing",
        "routing", "routing", "routing", "routing"};
    EXPECT_EQ(names, want) << reply;
    EXPECT_NE(reply.find("<routing name=\"Phone 1\" status="), std::string::npos) << reply;
    EXPECT_NE(reply.find("<routing name=\"Printer\" status="), std::string::npos) << reply;
    EXPECT_EQ(One(reply, "deviceName"), "Case 3");
    // Derived from the stored 0x0203: high byte 2 is the row, low byte 3 the position.
    EXPECT_EQ(One(reply, "ackUserAcct"), "2-3");
    // The value carries its number and unit.
    EXPECT_NE(reply.find("<value parval=\"25.0\" units="), std::string::npos) << reply;

    // Layout 1 and another version (no clear times).
    EXPECT_EQ(Child_names(Ask(Cmd("alarm_detail", "newest=\"1\" expanded=\"1\"")), "resp").size(), 24u);
    EXPECT_EQ(Child_names(Ask(Cmd("alarm_detail", "newest=\"1\"")), "resp").size(), 22u);
}

// A rack's alarm names its rack as the rack's screens and pages do: by its id, and a rack that has
// no id by its letter, never by an empty name.
TEST_F(WebAlarms, ARackAlarmNamesItsRackByItsIdOrLetter)
{
    constexpr ALARM_DEF_NUM HIGH_OIL_TEMP = ALARM_DEF_HI_OIL_TEMP;   // a rack's alarm: its slot's first argument is the rack
    // A sensor alarm is logged first and then turned into a rack alarm in place. The definition is
    // changed both in the entry and in its configuration slot, so that the two agree.
    const int32_t e = Trip(0);
    const int32_t slot = pv::alog_config_index(e);
    pv::raw::alog_lookup(e) = HIGH_OIL_TEMP;
    pv::raw::acfg_lookup(slot) = HIGH_OIL_TEMP;
    const struct {
        int32_t rack;
        const char* id;
        const char* named;
    } cases[] = {
        {1, "", "Rack A"},
        {2, "", "Rack B"},
        {1, "N", "Rack N"},
    };
    // The order matters: the third case gives an id to rack 1, which the first case needs without
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        // The id table counts racks from 0, while the slot's argument counts from 1. The reference
        // keeps the array type, so sizeof is 2: one letter and the closing zero that memset
        // leaves, since memcpy brings none.
        char (&id)[2] = pv::refr_racks_id(c.rack - 1);
        std::memset(id, 0, sizeof id);
        std::memcpy(id, c.id, std::strlen(c.id));
        pv::raw::acfg_arg1(slot) = static_cast<uint8_t>(c.rack);
        const std::string reply = Ask(Cmd("alarm_detail", "current=\"" + Ref(e) + "\" expanded=\"2\""));
        EXPECT_EQ(One(reply, "class"), c.named) << reply;
    }
}

TEST_F(WebAlarms, DetailGroupDetailsEachAlmChild)
{
    const int32_t a = Trip(0);
    Trip(1);
    std::string alms;
    // 79 is the largest group accepted: one more alm child, 80 in all, is answered with error 20.
    // The child called other does not count towards the limit; it comes back empty.
    for (int32_t k = 0; k < 79; ++k)
        alms += "<alm current=\"" + Ref(a) + "\"/>";
    const std::string req = "<cmd action=\"alarm_detail_group\" compress=\"0\">" + alms + "<other current=\"" +
                            Ref(a) + "\"/></cmd>";
    const std::string reply = Send(req);
    EXPECT_EQ(All(reply, "total").back(), "79");
    EXPECT_EQ(All(reply, "deviceName").size(), 79u);
    EXPECT_NE(reply.find("<other current=\"" + Ref(a) + "\"></other>"), std::string::npos) << reply;
    // One child naming no entry does not fail the others.
    const std::string mixed = Send("<cmd action=\"alarm_detail_group\" compress=\"0\"><alm current=\"999\"/><alm "
                                   "newest=\"1\"/></cmd>");
    // The child with the unknown reference yields no deviceName, so the one found belongs to the
    // newest entry, and the reply as a whole still reports error 0.
    EXPECT_EQ(All(mixed, "deviceName").size(), 1u);
    EXPECT_NE(mixed.find("error=\"0\""), std::string::npos);
    EXPECT_EQ(Send("<cmd action=\"alarm_detail_group\">" + alms + "<alm newest=\"1\"/></cmd>"),
              Xml_reply("<resp error=\"20\">Error: Exceed Group Size Limit(80)</resp>"));
    // A group without children is an error, not an empty list with a total of 0.
    EXPECT_EQ(Send("<cmd action=\"alarm_detail_group\"/>"), Xml_reply("<resp error=\"10\">Error in Data Access</resp>"));
}

TEST_F(WebAlarms, AFullRingWalksBetweenItsEnds)
{
    // 250 trips and clears of one sensor: the ring full, the cursor back at 0.
    for (int32_t k = 0; k < ALARM_LOG_SIZE; ++k) {
        // Calm ends the condition each time, so that the same sensor can trip again as a new
        // entry.
        Trip(0);
        Calm(0);
    }
    ASSERT_EQ(pv::alog_count(), ALARM_LOG_SIZE);
    // With the ring full, a cursor at 0 means that entry 0 is the oldest and entry 249 the newest.
    ASSERT_EQ(pv::alog_cursor(), 0);
    EXPECT_EQ(Alarm_log_oldest(), 0);
    const std::string oldest = Ref(0), newest = Ref(ALARM_LOG_SIZE - 1);
    const std::string summary = Ask(Cmd("alarm_summary"));
    EXPECT_EQ(One(summary, "total"), "250");
    EXPECT_NE(summary.find("<oldest><time>"), std::string::npos);
    EXPECT_EQ(All(summary, "ref").back(), newest);
    EXPECT_EQ(One(Ask(Cmd("alarm_detail", "oldest=\"1\"")), "ref"), oldest);
    EXPECT_EQ(One(Ask(Cmd("alarm_detail", "after=\"" + oldest + "\"")), "ref"), Ref(1));
    EXPECT_EQ(One(Ask(Cmd("alarm_detail", "before=\"" + newest + "\"")), "ref"), Ref(ALARM_LOG_SIZE - 2));
    const std::string err12 = Xml_reply("<resp error=\"12\">Error in Finding Alarm Ref. Number</resp>");
    // Entries 0 and 249 are neighbours in the ring. A step past either end must give error 12 and
    // not wrap round to the other end.
    EXPECT_EQ(Ask(Cmd("alarm_detail", "before=\"" + oldest + "\"")), err12);
    EXPECT_EQ(Ask(Cmd("alarm_detail", "after=\"" + newest + "\"")), err12);
    EXPECT_EQ(Ask(Cmd("alarm_detail", "newest=\"1\" only=\"active\"")), err12);   // every entry cleared
}

// One entry is reshaped step by step by writing its stored fields directly. Later parts work on
// what earlier ones left, such as the clear time and the changed definition.
TEST_F(WebAlarms, DetailRecordCases)
{
    Trip(0);
    const int32_t b = Trip(1);
    // Never acknowledged: no acknowledgement fields, "No".
    std::string reply = Ask(Cmd("alarm_detail", "newest=\"1\" expanded=\"2\""));
    EXPECT_EQ(One(reply, "ackDate"), "");
    EXPECT_EQ(One(reply, "ackTime"), "");
    EXPECT_EQ(One(reply, "ackUserAcct"), "");
    EXPECT_EQ(One(reply, "acknowledgement"), "No");

    // The printer row in the controller's language, the others in the request's.
    reply = Ask(Cmd("alarm_detail", "newest=\"1\" expanded=\"2\" lang=\"Ger\""));
    EXPECT_EQ(One(reply, "acknowledgement"), "Nein");
    EXPECT_NE(reply.find("<routing name=\"Telefon 1"), std::string::npos) << reply;
    EXPECT_NE(reply.find("<routing name=\"Netzwerk 2"), std::string::npos) << reply;
    EXPECT_NE(reply.find("<routing name=\"Printer\""), std::string::npos) << reply;
    // Now the two languages are swapped: the request asks for English while the controller is
    // German. The setting is global, so the request must leave it as it was, and the test puts it
    // back to English afterwards.
    mmi_lang = LANG_GERMAN;
    reply = Ask(Cmd("alarm_detail", "newest=\"1\" expanded=\"2\" lang=\"Eng\""));
    EXPECT_NE(reply.find("<routing name=\"Phone 1"), std::string::npos) << reply;
    EXPECT_NE(reply.find("<routing name=\"Drucker\""), std::string::npos) << reply;
    EXPECT_EQ(mmi_lang, LANG_GERMAN);
    mmi_lang = LANG_ENGLISH;

    // A network channel's destination: its first e-mail address up to the at sign.
    std::memcpy(pv::raw::acfg_email_send_to(1, 1), "alarms@store.example", 20);
    reply = Ask(Cmd("alarm_detail", "newest=\"1\" expanded=\"2\""));
    // The channel's name and the destination follow each other without a separator, and the part
    // from the at sign on is dropped.
    EXPECT_NE(reply.find("<routing name=\"Network 2alarms\""), std::string::npos) << reply;

    // Cleared by hand by the system.
    pv::raw::alog_secs_man_cleared(b) = static_cast<int32_t>(Time_to_seconds());
    pv::raw::alog_cleared_by(b) = 0;
    // A stored clearer of 0 stands for the system and is shown as 99-1, not as 0-0.
    EXPECT_EQ(One(Ask(Cmd("alarm_detail", "current=\"" + Ref(b) + "\" expanded=\"2\"")), "clearUserAcct"), "99-1");

    // A generic device alarm whose node has no device slot.
    pv::raw::alog_lookup(b) = GENERIC_DEVICE_ALARM;
    pv::raw::alog_arg1(b) = 7;
    pv::raw::alog_arg2(b) = 3;
    reply = Ask(Cmd("alarm_detail", "current=\"" + Ref(b) + "\" expanded=\"2\""));
    EXPECT_EQ(One(reply, "device_id"), "not cfg");
    EXPECT_EQ(One(reply, "name_id"), "2");

    // Rooftop humidity: definitions 94 and 95 in percent, 96 without a unit.
    pv::raw::alog_lookup(b) = SENSOR_HIGH;
    const int32_t slot = pv::alog_config_index(b);
    pv::raw::acfg_node_type(slot) = BDPT_KIND_RT;
    // The trip value is held in tenths, so 455 reads as 45.5.
    pv::raw::alog_trip_value(b) = 455;
    for (const auto& [def, want] : {std::pair{94, "45.5 %"}, std::pair{95, "45.5 %"}, std::pair{96, "45.5"}}) {
        pv::raw::ptr::acfg_lookup()[slot] = static_cast<uint8_t>(def);   // the stored number
        char text[200], number[200];
        // Two texts come back: one for display, with the unit where the definition has one, and
        // the bare number, which is the same for all three definitions.
        Xml_alarm_value_text(text, sizeof text, b, number, sizeof number, ALARM_DETAIL_UNITS_US);
        EXPECT_STREQ(text, want) << def;
        EXPECT_STREQ(number, "45.5") << def;
    }

    // One entry in the alarm language and in the request's; both settings as before.
    alm_lang = LANG_GERMAN;
    xml_lang = LANG_ENGLISH;
    ALARM_DETAIL d{};
    // The fourth argument chooses the language: 1 takes the alarm language, here German, and 0 the
    // request's, here English. Opposite settings make a mix-up show as "Nein" against "No".
    Fill_alarm_detail(b, 2, &d, 1, ALARM_DETAIL_FORMATS{LANG_ENGLISH, 0, 0, 0});
    EXPECT_STREQ(d.acknowledgement, "Nein");
    // Emptied between the calls, so that the second check cannot pass on text left by the first.
    d = ALARM_DETAIL{};
    Fill_alarm_detail(b, 2, &d, 0, ALARM_DETAIL_FORMATS{LANG_ENGLISH, 0, 0, 0});
    EXPECT_STREQ(d.acknowledgement, "No");
    EXPECT_EQ(alm_lang, LANG_GERMAN);
    EXPECT_EQ(xml_lang, LANG_ENGLISH);
    alm_lang = LANG_ENGLISH;
}

TEST_F(WebAlarms, GenericDeviceAlarmTexts)
{
    // A second device with two alarms, in slot 2, named by a node at address 6.
    std::string edf = R"(Alarm device.
<EDF_FILE_VERSION> 2.1
<EDF_FILE_LAYOUT_TYPE> 1
<BASE_DESCRIPTION_START>
<BASICINFO_SECTION_START>
<MODEL> RACK
<NAME> RACK
<CATEGORY> 32
<SUBCATEGORY> 0
<SECTIONS> 0
<VERSION> 010x
<FOREIGN_LANGUAGES> 0,
<BASICINFO_SECTION_END>
<GROUPTEXT_SECTION_START>
0,
<GROUPTEXT_SECTION_END>
<XMLNAME_SECTION_START>
0,
<XMLNAME_SECTION_END>
<PARAMETER_SECTION_START>
0,
<PARAMETER_SECTION_END>
<ALARM_SECTION_START>
2,
1, 2, Warm,
2, 3, Door open too long,
<ALARM_SECTION_END>
<DYN_LIST_START>
0,
<DYN_LIST_END>
<DEVICE_SPECIFIC_START>
<DEVICE_SPECIFIC_END>
<BASE_DESCRIPTION_END>
<EDF_EOF>
)";
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/qz_web_alarms_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(Web_device_load(2, std::string(dir) + "/", "rack.edf", "RACK_010x", 0x0020, 0, edf), DEV_LOAD_OK);
    // Links the request to the device: node address 6 is planted at point 4, and the next line
    // points that point at device slot 2, where the description was loaded.
    Plant_node(BDPT_KIND_GN, 4, 6, 1, 1);
    Db_putval(2, octl_generic_file_idx, DB_IDX_POINT, 4);
    // The id in the reply is the first number of each alarm line in the description; the second
    // number there, 2 for Warm and 3 for the door, does not appear.
    EXPECT_EQ(Ask("<cmd action=\"read_generic_alarms\" nodetype=\"16\" node=\"6\" mod=\"0\" point=\"0\"/>"),
              Xml_reply("<resp action=\"read_generic_alarms\" nodetype=\"16\" node=\"6\" mod=\"0\" point=\"0\" "
                        "error=\"0\"><count>2</count><alarm alarm_id=\"1\">Warm</alarm><alarm alarm_id=\"2\">Door "
                        "open too long</alarm></resp>"));
    // Removed after the read above, so the description file is there for as long as the server
    // might need it.
    std::filesystem::remove_all(dir);

    // The world's device defines no alarms.
    EXPECT_EQ(Ask("<cmd action=\"read_generic_alarms\" nodetype=\"16\" node=\"5\" mod=\"0\" point=\"0\"/>"),
              Xml_reply("<resp action=\"read_generic_alarms\" nodetype=\"16\" node=\"5\" mod=\"0\" point=\"0\" "
                        "error=\"0\"><count>0</count></resp>"));
    // A different node type, an address with no node, an address that is no number, and no address
    // at all: each gives error 10, unlike a device without alarms, which answers with a count of
    // 0.
    for (const char* bad : {"nodetype=\"2\" node=\"5\" mod=\"0\" point=\"0\"", "nodetype=\"16\" node=\"77\" mod=\"0\" point=\"0\"",
                            "nodetype=\"16\" node=\"abc\"", "nodetype=\"16\""})
        EXPECT_EQ(Ask(std::string("<cmd action=\"read_generic_alarms\" ") + bad + "/>"),
                  Xml_reply("<resp error=\"10\">Error in Data Access</resp>"))
            << bad;
}
