// The alarm lists, the audit trail and the status screens as a browser reads them: read_list
// through the web server on the loopback, with the alarm task raising real alarms and the audit
// writer filling the trail.
#include "tests/web/web_world.h"

#include "Mmi/audit.h"
#include "db/changes/chg_uconn.h"
#include "flash/dirent.h"
#include "nodes/devslot.h"
#include "system/devlib.h"
#include "Mmi/phrases.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "format/audit_formats.h"
#include "format/value_formats.h"
#include "web/alarms/log_rows.h"
#include "web/system/status_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/common/object_texts.h"
#include "web/engine/row_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {
constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;
constexpr int32_t SENSOR_TYPE_DEGF = 1;
constexpr int32_t LEVEL_ABOVE = 2;
const std::string ROW7 = "acct=\"7\" auth=\"7777\"";
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";

using ROW_ATTRS = std::map<std::string, std::string>;

// A text of the controller (Latin-1) as the reply carries it (UTF-8).
std::string Utf8(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The selection the status tabs' set-up gives the page.
int32_t chosen_leak = 0, chosen_meter = 0, chosen_rack = 0, chosen_group = 0;
void Choose(DIMS_VECTOR* selection)
{
    (*selection)[DK_LEAK] = chosen_leak;
    (*selection)[DK_EM] = chosen_meter;
    (*selection)[DK_RK] = chosen_rack;
    (*selection)[DK_SG] = chosen_group;
}

TAB_DEF Dyn_tab(int32_t type)
{
    return TAB_DEF{static_cast<uint16_t>(type), 0, 1, 0, nullptr, nullptr, 0, Choose, nullptr, 0, 40};
}

// Page 1 the alarm tabs, page 2 the audit trail and the status lists, page 3 the meter and the
// float view.
constexpr int32_t ALARM_TYPES[] = {500, 506, 501, 507, 504};
constexpr int32_t STATUS_TYPES[] = {508, 520, 521, 522, 523, 524, 525, 589, 590};
constexpr int32_t OBJECT_TYPES[] = {602, 611};
TAB_DEF alarm_tabs[5], status_tabs[9], object_tabs[2];
// Page 4 a setting the browser changes, for the audit trail.
const SCREEN_ITEM kp_item[] = {{FPH_Name, 0, DKIND_FLOAT, 0, 0, rfct_mlc_kp, 0, 0, nullptr, nullptr, Get_field_value,
                                Put_field_value, nullptr, 0, 1, 0, 0}};
const TAB_DEF setting_tab = {1, 0, 1, 0, kp_item, nullptr, 0, nullptr, nullptr, 0, 40};
constexpr int32_t SETTING_PAGE = 4;
PAGE_DEF alarm_page, status_page, object_page, setting_page;
const PAGE_DEF* pages[SETTING_PAGE];
const ITEM_PUT_FN puts[] = {Put_field_value};
WEB_CATALOGUE catalogue;

class WebDynLists : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
        Alarm_test_install();
        Alarm_test_start();
        Db_putval(7777, syst_auth_codes, 7);
        Db_putval(7, syst_acct_codes, 7, 1);
        alarm_page = status_page = object_page = PAGE_DEF{};
        for (int32_t k = 0; k < 5; ++k) {
            alarm_tabs[k] = Dyn_tab(ALARM_TYPES[k]);
            alarm_page.tabs[k] = &alarm_tabs[k];
        }
        alarm_page.tab_count = 5;
        for (int32_t k = 0; k < 9; ++k) {
            status_tabs[k] = Dyn_tab(STATUS_TYPES[k]);
            status_page.tabs[k] = &status_tabs[k];
        }
        status_page.tab_count = 9;
        for (int32_t k = 0; k < 2; ++k) {
            object_tabs[k] = Dyn_tab(OBJECT_TYPES[k]);
            object_page.tabs[k] = &object_tabs[k];
        }
        object_page.tab_count = 2;
        pages[0] = &alarm_page;
        pages[1] = &status_page;
        pages[2] = &object_page;
        setting_page = PAGE_DEF{};
        setting_page.tabs[0] = &setting_tab;
        setting_page.tab_count = 1;
        pages[SETTING_PAGE - 1] = &setting_page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = SETTING_PAGE;
        catalogue.puts = puts;
        catalogue.put_count = 1;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        chosen_leak = chosen_meter = chosen_rack = chosen_group = 0;
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }

    // The rows of tab `index` of page `page` (1-3) as read_list answers them, attributes by name.
    static std::vector<ROW_ATTRS> Rows(int32_t page, int32_t index)
    {
        const std::string body = Ask("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                     std::to_string(page) + "\" index=\"" + std::to_string(index) + "\"/>");
        std::vector<ROW_ATTRS> rows;
        static const std::regex item("<listitem ([^>]*?)/?>");
        static const std::regex attr("(\\w+)=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator(); ++it) {
            const std::string text = (*it)[1];
            ROW_ATTRS row;
            for (auto a = std::sregex_iterator(text.begin(), text.end(), attr); a != std::sregex_iterator(); ++a)
                row[(*a)[1]] = (*a)[2];
            rows.push_back(row);
        }
        return rows;
    }
    // An attribute of a row; "" when the row does not carry it.
    static std::string At(const ROW_ATTRS& row, const std::string& name)
    {
        const auto it = row.find(name);
        return it == row.end() ? "" : it->second;
    }
    static bool Placeholder(const std::vector<ROW_ATTRS>& rows)
    {
        return rows.size() == 1 && rows[0].at("name") == Phrase_text(FPH_No_data__or_not_authorized_);
    }

    // Sensor point k's high alarm in slot 20 + k, tripped.
    int32_t Trip(int32_t sensor, int32_t slot)
    {
        Alarm_test_slot({.slot = slot, .def = SENSOR_HIGH, .i1 = sensor, .i2 = 1, .i3 = 0, .level = LEVEL_ABOVE,
                         .setpoint = 200});
        pv::raw::acfg_bpindex(slot) = static_cast<uint8_t>(sensor);
        pv::raw::acfg_node_type(slot) = BDPT_KIND_SI;
        EXPECT_EQ(Alarm_check(SENSOR_HIGH, sensor, 1, 0, 25.0), 1);
        Run_all_pending_tasks();
        Advance(1000);
        return Alarm_test_entry(SENSOR_HIGH, sensor, 1, 0);
    }
    void Calm(int32_t sensor)
    {
        Alarm_check(SENSOR_HIGH, sensor, 1, 0, 10.0);
        Run_all_pending_tasks();
    }
    int32_t Sensor(const char* name)
    {
        const int32_t p = Plant_free_point(BDPT_KIND_SI);
        EXPECT_NE(p, 0);
        Db_putval(SENSOR_TYPE_DEGF, anlg_value_type, DB_IDX_POINT, p);
        Db_puts(name, anlg_name, DB_IDX_POINT, p);
        return p;
    }
};
}  // namespace

TEST_F(WebDynLists, AlarmLogByStateThroughTheServer)
{
    // 250 sensors in alarm at once (a clear would acknowledge its entry).
    for (int32_t k = 0; k < ALARM_LOG_SIZE; ++k) {
        const std::string name = "Case " + std::to_string(k + 1);
        const int32_t sensor = Sensor(name.c_str());
        ASSERT_NE(sensor, 0) << k;
        Trip(sensor, 20 + k);
    }
    ASSERT_EQ(pv::alog_count(), ALARM_LOG_SIZE);
    // Every entry not acknowledged: 250 rows, each naming its log index, editable, no texts.
    std::vector<ROW_ATTRS> active = Rows(1, 0);
    ASSERT_EQ(active.size(), 250u) << Count_alarm_list_entries(0) << " " << active[0].at("name");
    std::vector<bool> seen(ALARM_LOG_SIZE, false);
    for (const ROW_ATTRS& row : active) {
        EXPECT_EQ(row.at("name"), "");
        EXPECT_EQ(row.at("value"), "");
        EXPECT_EQ(row.at("editable"), "1");
        const int32_t e = std::stoi(row.at("iVal"));
        ASSERT_TRUE(e >= 0 && e < ALARM_LOG_SIZE) << e;
        EXPECT_FALSE(seen[e]) << e;
        seen[e] = true;
    }
    EXPECT_TRUE(Placeholder(Rows(1, 1)));   // none acknowledged
    EXPECT_TRUE(Placeholder(Rows(1, 2)));   // none cleared

    // The row's line is the entry's line of the log, newest first.
    FIELD_CTX* rows = web_rows;
    DIMS_VECTOR selection = web_page_dim;
    ASSERT_EQ(Build_dynamic_rows(&alarm_tabs[0], &selection, rows, -1, -1), 250);
    for (const int32_t n : {1, 2, 250}) {
        char line[160], value[64];
        int32_t unit = 0;
        const int32_t e = Alarm_log_field_text(line, sizeof line, n, 15, -1, ALARM_VIEW_UNACKED, &unit, value,
                                               sizeof value);
        EXPECT_EQ(rows[n - 1].ival, e);
        EXPECT_EQ(std::string(rows[n - 1].line), std::string(line).substr(0, LINE_CHARS)) << n;
        EXPECT_NE(std::string(rows[n - 1].line).find("Case "), std::string::npos) << rows[n - 1].line;
    }

    // An entry acknowledged leaves "Active" and is listed on "Acknowledged" by its index.
    const int32_t acked = std::stoi(active[3].at("iVal"));
    const std::string reply =
        Send("<cmd action=\"write_alarm_ack\" " + ROW7 + " ref=\"" + std::to_string(pv::web_alog_ref_num(acked)) + "\"/>");
    ASSERT_NE(reply.find(">success</alarm>"), std::string::npos) << reply;
    Run_all_pending_tasks();
    active = Rows(1, 0);
    EXPECT_EQ(active.size(), 249u);
    for (const ROW_ATTRS& row : active)
        EXPECT_NE(std::stoi(row.at("iVal")), acked);
    const std::vector<ROW_ATTRS> acknowledged = Rows(1, 1);
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(std::stoi(acknowledged[0].at("iVal")), acked);
    EXPECT_EQ(acknowledged[0].at("editable"), "1");
}

TEST_F(WebDynLists, ConfiguredAlarmSlots)
{
    // Slots switched off (0) and unused (255) are not counted, whatever the cursor.
    EXPECT_EQ(Count_configured_alarms(), 0);
    EXPECT_TRUE(Placeholder(Rows(1, 3)));
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        pv::set::acfg_enable(s, s < 300 ? 2 : s < 400 ? 0 : 255);
    for (const int32_t cursor : {0, 1, 300, 499})
    {
        pv::acfg_cursor() = static_cast<uint16_t>(cursor);
        EXPECT_EQ(Count_configured_alarms(), 300) << cursor;
    }
    // 300 slots: 400 rows, that is 200 slots, and no more.
    pv::acfg_cursor() = 300;
    const std::vector<ROW_ATTRS> rows = Rows(1, 3);
    ASSERT_EQ(rows.size(), 400u);
    // Each slot's pair: source and state, then the value text after a blank.
    for (const int32_t s : {0, 1, 199}) {
        char source[128], state[128], value[128], label[128];
        Alarm_status_text(source, sizeof source, s, 1);
        Alarm_status_text(state, sizeof state, s, 2);
        Alarm_status_text(value, sizeof value, s, 3);
        std::snprintf(label, sizeof label, "%-40.40s", source);
        EXPECT_EQ(rows[2 * s].at("name"), Utf8(std::string(label).substr(0, LABEL_CHARS))) << s;
        EXPECT_EQ(rows[2 * s].at("value"), Utf8(state)) << s;
        // The page parts the limit's number from its unit, which the shared text glues.
        char spaced[sizeof value + 2];
        std::snprintf(spaced, sizeof spaced, " %s", value);
        Space_number_units(spaced, sizeof spaced);
        EXPECT_NE(std::string(spaced), " " + std::string(value)) << s;
        EXPECT_EQ(rows[2 * s + 1].at("name"), Utf8(spaced)) << s;
        EXPECT_EQ(rows[2 * s + 1].at("value"), "") << s;
    }
    // The line of the first row joins both fields.
    DIMS_VECTOR selection = web_page_dim;
    ASSERT_EQ(Build_dynamic_rows(&alarm_tabs[3], &selection, web_rows, -1, -1), 400);
    char source[128], state[128];
    char line[40 + 1 + sizeof state];   // the 40-character source column, a blank, the state
    Alarm_status_text(source, sizeof source, 0, 1);
    Alarm_status_text(state, sizeof state, 0, 2);
    std::snprintf(line, sizeof line, "%-40.40s %s", source, state);
    EXPECT_EQ(std::string(web_rows[0].line), line);

    // Three slots: six rows.
    for (int32_t s = 3; s < ALARM_SLOTS; ++s)
        pv::set::acfg_enable(s, 255);
    EXPECT_EQ(Rows(1, 3).size(), 6u);
}

TEST_F(WebDynLists, InformationLogOldestFirst)
{
    for (int32_t p = 1; p <= 100; ++p) {
        char text[50] = {};
        std::snprintf(text, sizeof text, "Info %d", static_cast<int>(p));
        pv::set::alog_info(p - 1, text);
    }
    struct CASE {
        int32_t cursor, count;
        std::vector<int32_t> shown;   // positions, in order; empty for the placeholder
    };
    std::vector<int32_t> ring_from_50;
    for (int32_t k = 0; k < 100; ++k)
        ring_from_50.push_back((49 + k) % 100 + 1);
    const CASE cases[] = {
        {3, 5, {98, 99, 100, 1, 2}},
        {6, 5, {1, 2, 3, 4, 5}},
        {1, 0, {}},
        // A count above the ring walks it once, from the cursor.
        {50, 150, ring_from_50},
        {50, 100, ring_from_50},
        // A cursor outside the ring gives no rows.
        {0, 5, {}},
        {101, 5, {}},
        {65535, 5, {}},
    };
    for (const CASE& c : cases) {
        pv::alog_info_cursor() = static_cast<uint16_t>(c.cursor);
        pv::alog_info_count() = static_cast<uint16_t>(c.count);
        const std::vector<ROW_ATTRS> rows = Rows(1, 4);
        if (c.shown.empty()) {
            EXPECT_TRUE(Placeholder(rows)) << c.cursor << "/" << c.count;
            continue;
        }
        ASSERT_EQ(rows.size(), c.shown.size()) << c.cursor << "/" << c.count;
        for (size_t j = 0; j < rows.size(); ++j) {
            EXPECT_EQ(rows[j].at("name"), "Info " + std::to_string(c.shown[j])) << c.cursor << " row " << j;
            EXPECT_EQ(rows[j].at("bnum"), std::to_string(j + 1));
            EXPECT_EQ(rows[j].at("editable"), "1");
            EXPECT_EQ(rows[j].at("authtype"), "4096");
        }
    }
}

TEST_F(WebDynLists, AuditTrailPage)
{
    // 400 entries of three text rows: each shows five lines (head, three rows, separator).
    for (int32_t k = 1; k <= 400; ++k) {
        const std::string a = "Entry " + std::to_string(k);
        Audit_text_entry(a.c_str(), "second", "third", "", "");
    }
    pv::audt_view_bnum() = 0;
    pv::audt_view_top() = 1;
    std::vector<ROW_ATTRS> rows = Rows(2, 0);
    ASSERT_EQ(rows.size(), static_cast<size_t>(AUDIT_PAGE_ROWS));
    // Twenty whole entries fill 100 rows; the 21st gives its head line only, and so does every
    // later entry.
    int32_t e = Audit_current_entry();
    for (int32_t k = 0; k < 20; ++k)
        e = Audit_prev_entry(e);
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].at("pnum"), std::to_string(audt_blocks));
        EXPECT_EQ(rows[r].at("over"), "1");
        EXPECT_EQ(rows[r].at("value"), " ");
        const bool head = r >= 100 || r % 5 == 0;
        EXPECT_EQ(rows[r].at("indent"), head ? "0" : "1") << r;
    }
    EXPECT_NE(rows[1].at("name").find("Entry 400"), std::string::npos) << rows[1].at("name");
    EXPECT_NE(rows[96].at("name").find("Entry 381"), std::string::npos) << rows[96].at("name");
    // Row 100 is the head of the 21st newest entry.
    Format_event_list_line(e, 0);
    EXPECT_EQ(rows[100].at("name"), pv::list_view(0));

    // Viewed from the oldest end: the entries from one viewer page forward back to, but not
    // including, the current one.
    pv::audt_view_top() = 0;
    const int32_t current = Audit_current_entry();
    int32_t top = current;
    Audit_page_forward(&top);
    std::vector<std::string> heads;
    for (int32_t at = top; at != 0 && at != current; at = Audit_prev_entry(at)) {
        Format_event_list_line(at, 0);
        heads.push_back(pv::list_view(0));
    }
    ASSERT_FALSE(heads.empty());
    rows = Rows(2, 0);
    ASSERT_EQ(rows.size(), heads.size() * 5);
    for (size_t k = 0; k < heads.size(); ++k)
        EXPECT_EQ(rows[k * 5].at("name"), heads[k]) << k;
    Format_event_list_line(current, 0);
    const std::string current_head = pv::list_view(0);
    for (const ROW_ATTRS& row : rows)
        EXPECT_NE(row.at("name"), current_head);
}

TEST_F(WebDynLists, MiscPointStatusLists)
{
    // No points of a kind: the placeholder.
    for (int32_t tab = 1; tab <= 4; ++tab)
        EXPECT_TRUE(Placeholder(Rows(2, tab))) << tab;

    const int32_t relay = Plant_free_point(BDPT_KIND_RO);
    ASSERT_NE(relay, 0);
    pv::mis_ro(0) = static_cast<uint8_t>(relay);
    Db_puts("Door heater", digi_name, DB_IDX_POINT, relay);
    pv::mis_ro_count() = 2;
    std::vector<ROW_ATTRS> rows = Rows(2, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("name"), "Name");
    EXPECT_EQ(rows[0].at("value"), "Input     Output    Delay");
    EXPECT_EQ(rows[1].at("name"), "Door heater");
    char state[64];
    Relay_output_state_text(state, sizeof state, 1);
    // No control point and no delay: the state in the middle column.
    EXPECT_EQ(rows[1].at("value"), std::string(10, ' ') + Utf8(state) + std::string(10 - std::strlen(state), ' '));
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].at("pnum"), std::to_string(mis_ro));
        EXPECT_EQ(rows[r].at("authtype"), "32");
        EXPECT_EQ(rows[r].at("over"), std::to_string(r));
        EXPECT_EQ(rows[r].at("refresh"), r == 0 ? "0" : "1");
    }

    const int32_t sensor = Sensor("Room temp");
    pv::mis_si(0) = static_cast<uint8_t>(sensor);
    Db_puts("Room temp", anlg_name, DB_IDX_POINT, sensor);
    pv::mis_si_count() = 1;
    rows = Rows(2, 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("value"), "Current           Input");
    EXPECT_EQ(rows[1].at("name"), "Room temp");
    EXPECT_EQ(rows[1].at("pnum"), std::to_string(mis_si));

    pv::mis_oi_count() = 3;
    EXPECT_EQ(Rows(2, 2).size(), 4u);
    EXPECT_EQ(Rows(2, 2)[0].at("value"), "Status");
    pv::mis_vo_count() = 1;
    rows = Rows(2, 4);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("value"), "Sensor            Output");
}

TEST_F(WebDynLists, RailHeatStatus)
{
    const int32_t sensor = Sensor("Rail temp");
    pv::rail_temperature() = static_cast<uint8_t>(sensor);
    // Sensors without relays: no rows at all.
    pv::rail_relay_count() = 0;
    EXPECT_TRUE(Placeholder(Rows(2, 5)));

    const int32_t relay = Plant_free_point(BDPT_KIND_RO);
    ASSERT_NE(relay, 0);
    Db_putval(relay, rail_heat_relay, 1);
    Db_puts("Rail 1", digi_name, DB_IDX_POINT, relay);
    pv::rail_relay_count() = 1;
    Db_puts("Rail temp", anlg_name, DB_IDX_POINT, sensor);
    ASSERT_EQ(Db_getval(rail_temperature), sensor);
    ASSERT_EQ(Ref_node_comm_status(BDPT_KIND_SI, sensor), 0);
    const std::vector<ROW_ATTRS> rows = Rows(2, 5);
    ASSERT_EQ(rows.size(), 2u);
    // The sensor row: the offline sensor shows "OffLn" after its name in a 16-column field.
    EXPECT_EQ(rows[0].at("name"), " Rail temp       OffLn");
    EXPECT_EQ(rows[0].at("value"), "");
    EXPECT_EQ(rows[0].at("pnum"), std::to_string(rail_temperature));
    EXPECT_EQ(rows[0].at("authtype"), "4");
    char line[128];
    Rail_heat_line_text(line, sizeof line, 1, LINE_PARTS{nullptr, nullptr, 0});
    EXPECT_EQ(rows[1].at("name"), Utf8(line));
    EXPECT_EQ(rows[1].at("pnum"), std::to_string(rail_heat_relay));
    EXPECT_EQ(rows[1].at("over"), "1");
}

TEST_F(WebDynLists, LeakDetectorStatus)
{
    // No detector chosen, or one outside 1-50: no rows.
    for (const int32_t d : {0, 51})
    {
        chosen_leak = d;
        EXPECT_TRUE(Placeholder(Rows(2, 6))) << d;
    }
    chosen_leak = 2;
    const int32_t relay = Plant_free_point(BDPT_KIND_RO);
    Db_putval(1, glob_leak_alarm_relay_enable, 2);
    pv::glob_leak_alarm_relay(1) = static_cast<uint8_t>(relay);
    Db_putval(1, glob_leak_system_error, 2);
    pv::glob_leak_sys_error(1) = static_cast<uint8_t>(relay);
    Db_puts("Leak horn", digi_name, DB_IDX_POINT, relay);
    Db_putval(1, glob_leak_monitor_zone, 2, 3);
    Db_putval(1, glob_leak_monitor_zone, 2, 9);
    Db_puts("Cooler 3", glob_zone_name, 2, 3);
    Db_putval(15, glob_leak_zone_ppm, 2, 3);
    struct CASE {
        int32_t type;
        std::vector<std::string> names;
    };
    const CASE cases[] = {
        // A detector of a type other than 1: no zone and no system-error rows.
        {0, {"Refrigerant", "Leak horn"}},
        {2, {"Refrigerant", "Leak horn"}},
        {1, {"Refrigerant", "Leak horn", "Leak horn", "Cooler 3", ""}},
    };
    for (const CASE& c : cases) {
        Db_putval(c.type, glob_leak_type, 2);
        const std::vector<ROW_ATTRS> rows = Rows(2, 6);
        ASSERT_EQ(rows.size(), c.names.size()) << c.type;
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].at("name"), c.names[r]) << c.type << " row " << r;
            EXPECT_EQ(rows[r].at("authtype"), "32");
        }
        EXPECT_EQ(rows[1].at("value"), "Off");
        if (c.type == 1) {
            EXPECT_EQ(rows[3].at("value"), "15 ppm");
            EXPECT_EQ(rows[3].at("pnum"), std::to_string(glob_leak_zone_ppm));
        }
    }
}

TEST_F(WebDynLists, MeterResetButtonsAndFloatView)
{
    chosen_meter = 1;
    Db_putval(5, emon_is_an_emon, 1);
    std::vector<ROW_ATTRS> rows = Rows(3, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("name"), "Press to reset meter");
    EXPECT_EQ(rows[1].at("name"), "Press to reset hours");
    EXPECT_EQ(rows[2].at("name"), "Press to reset peak kW value");
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].at("over"), std::to_string(r + 1));
    for (const int32_t kind : {0, 1, 2}) {
        Db_putval(kind, emon_is_an_emon, 1);
        rows = Rows(3, 0);
        ASSERT_EQ(rows.size(), 2u) << kind;
        EXPECT_EQ(rows[0].at("name"), "Press to reset kWh counter");
        EXPECT_EQ(rows[1].at("name"), "Press to reset peak kW value");
        EXPECT_EQ(rows[0].at("authtype"), "32");
        EXPECT_EQ(rows[0].at("refresh"), "1");
    }

    // The float view of a native rack's group without floating suction: no rows.
    chosen_rack = 1;
    chosen_group = 1;
    Db_putval(0, refr_type_of_rack, 1);
    Db_putval(0, rfsg_float_on_type, 1);
    EXPECT_TRUE(Placeholder(Rows(3, 1)));
    Db_putval(1, rfsg_float_on_type, 1);
    Db_putval(1, rfct_mlc_time_length);
    Db_putfval(2.5f, rfsg_algo_psi_adj, 1);
    pv::list_count() = 0;
    rows = Rows(3, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("name"), "View");
    EXPECT_EQ(rows[0].at("value"), "Today");
    EXPECT_EQ(At(rows[0], "token"), "4");
    EXPECT_EQ(rows[1].at("name"), "Status");
    EXPECT_EQ(rows[2].at("name"), "Adjust suction by");
    EXPECT_EQ(rows[2].at("value"), "2.5");
    EXPECT_EQ(rows[2].at("type"), std::to_string(VK_FLOAT));
}

TEST_F(WebDynLists, FileListings)
{
    this_uconn = 1;
    // The web-file listing holds no names: the placeholder.
    EXPECT_TRUE(Placeholder(Rows(2, 7)));
    // The controller's listing: a header, then a row per file with its delete choice.
    const int32_t count = get_dir_info(1, 0, device_file_dir, edf_zip_fpath);
    const std::vector<ROW_ATTRS> rows = Rows(2, 8);
    if (count == 0) {
        EXPECT_TRUE(Placeholder(rows));
        return;
    }
    ASSERT_EQ(rows.size(), static_cast<size_t>(std::min(count, 200) + 1));
    EXPECT_EQ(rows[0].at("name").substr(0, 18), "Files (" + std::to_string(count) + ")" +
                                                     std::string(17 - 8 - std::to_string(count).size(), ' ') + " ");
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].at("over"), std::to_string(r));
        EXPECT_EQ(rows[r].at("token"), "4");
        EXPECT_EQ(rows[r].at("domain"), std::to_string(LIS_KEEP_OR_DELETE));
        EXPECT_EQ(rows[r].at("editable"), "1");
        EXPECT_EQ(rows[r].at("authtype"), "1");
        char name[32] = "";
        Db_gets(name, octl_dir_result, static_cast<int32_t>(r), 1);
        char start[32];
        std::snprintf(start, sizeof start, "%-17.17s ", name);
        EXPECT_EQ(rows[r].at("name").substr(0, 18), start) << r;
    }
}

TEST_F(WebDynLists, AuditTrailListsAChangeMadeFromTheBrowser)
{
    const std::string reply = Send("<cmd action=\"write_list\" tableaddress=\"" + std::to_string(SETTING_PAGE) +
                                   "\" index=\"0\" enterfunc=\"1\" pnum=\"" +
                                   std::to_string(rfct_mlc_kp) +
                                   "\" token=\"7\" type=\"513\" fval=\"3.5\" value=\"3.5\" audit2=\"Kp factor\" " +
                                   ROW1 + "/>");
    ASSERT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
    pv::audt_view_bnum() = 0;
    pv::audt_view_top() = 1;
    const std::vector<ROW_ATTRS> rows = Rows(2, 0);
    ASSERT_GE(rows.size(), 3u);
    // The newest entry first: its head line, then its rows, the first naming the change's origin.
    EXPECT_EQ(rows[0].at("indent"), "0");
    EXPECT_NE(rows[1].at("name").find("(via Web/XML)"), std::string::npos) << rows[1].at("name");
    EXPECT_EQ(rows[1].at("indent"), "1");
}
