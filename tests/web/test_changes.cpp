// Every changing request of the web client checked against its user threshold: refused below it
// with error 15 and nothing changed (database and audit trail byte for byte as before), admitted
// at its lowest row with the change made and one entry " (via Web/XML)".
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "Mmi/lcd/lcd.h"
#include "alarm/alarmlog.h"
#include "db/dbmem.h"
#include "http/webstart.h"
#include "kernel/kvars.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "tests/support/alarm_log_fill.h"
#include "tests/support/circuit_plant.h"
#include "tests/web/device_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Every parameter's storage, except the level the last check found, which a check records also
// for a user it refuses, and the counts of parameter uses the profiler keeps.
std::vector<uint8_t> Database_snapshot()
{
    std::vector<uint8_t> bytes;
    // Blocks are appended in parm_def row order with no separators or lengths, so a byte's owner
    // can only be found by walking the same rows with the same skips again.
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        if (!d.storage || d.pnum == syst_xml_auth_acct_level || d.pnum == quik_prc)
            continue;
        // The block covers all elements of the parameter, so a change at any index shows, not just
        // one in the first element.
        const size_t n = static_cast<size_t>(Db_parm_elements(row)) * d.elem_size;
        const auto* p = static_cast<const uint8_t*>(d.storage);
        bytes.insert(bytes.end(), p, p + n);
    }
    return bytes;
}

// The names of the parameters whose bytes differ between two snapshots.
std::string Changed_rows(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::string names;
    size_t at = 0;
    // The walk repeats the filter and the size sum of Database_snapshot. If the two filters ever
    // differ, the offsets shift and the wrong parameters are named.
    for (int32_t row = 0; row < PARM_DEF_COUNT && at < a.size(); ++row) {
        const PARM_DEF& d = parm_def[row];
        if (!d.storage || d.pnum == syst_xml_auth_acct_level || d.pnum == quik_prc)
            continue;
        const size_t n = static_cast<size_t>(Db_parm_elements(row)) * d.elem_size;
        // Both ranges are bounds-checked before the compare, so snapshots of unequal length are
        // never read past their end; a row that doesn't fit is left unnamed.
        if (at + n <= a.size() && at + n <= b.size() && !std::equal(a.begin() + at, a.begin() + at + n, b.begin() + at))
            names += std::string(Db_parm_name(row)) + " ";
        // The offset moves on for equal rows too, since it must stay at the start of the next
        // stored block.
        at += n;
    }
    return names;
}

// One request with the two users on either side of its threshold and the way to see its effect. A
// lower row number means more rights: a pair of row 7 above and row 6 lowest says that row 6 is
// the weakest user admitted.
struct CHANGE {
    const char* name;
    std::string request;    // with USER where the user's attributes go
    std::string above;      // the user of the first row above the threshold
    std::string lowest;     // the user of the lowest admitted row
    // A plain function pointer carries no arguments, so a reader that needs a point number takes
    // it from a variable at namespace scope, which the test sets before the requests are sent.
    int32_t (*changed)();   // the changed value, to compare with want
    int32_t want;
};

// Fills a request template. It works on its own copy, so one table entry serves all three sends:
// without credentials, with the refused user and with the admitted one.
std::string With_user(std::string request, const std::string& user)
{
    // Only the first USER is replaced, and each template must hold one: with none, find gives npos
    // and replace throws std::out_of_range.
    const size_t at = request.find("USER");
    return request.replace(at, 4, user);
}

// The pv accessors count from 0 where the request and Db_getval count from 1, hence the
// subtractions. The value is held in tenths: a set of "40.0" reads back as 400.
int32_t Setpoint() { return pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1); }
int32_t Store_name_first()
{
    char name[20] = {};
    Db_gets(name, syst_store_name);
    // The wanted value is a number, so a text is checked by its first character alone: the name Q
    // gives 'Q'.
    return name[0];
}
// The full log's entries 1000, 1004 and 1008 are active and unacknowledged (the oldest sits at
// the cursor, entry 0).
int32_t Acknowledged_1000() { return pv::alog_acknowledge(0); }
// Entry 0 of the log has reference 1000, so 1004 is entry 4 and 1008 is entry 8. The stored value
// is a time, reduced to 0 or 1 to compare with want.
int32_t Cleared_1004() { return pv::alog_secs_man_cleared(4) != 0; }
int32_t Cleared_1008() { return pv::alog_secs_man_cleared(8) != 0; }
int32_t Italian_file_written()
{
    return std::filesystem::exists(std::string(web_root_dir) + "/html/ita.xml") ? 1 : 0;
}
int32_t History_stats_reset() { return pv::hist_reset_stats(); }
int32_t Stored_language() { return sram.language; }
// Set by the test once the points are planted and read by Offset_tenths and Relay_override, which
// cannot be given arguments.
int32_t offset_point = 0;
int32_t relay_point = 0;
// Times are stored as hour * 100 + minute: 6 hours and 15 minutes read back as 615.
int32_t Monday_open() { return pv::syst_building_hours_open(0); }
int32_t Time_zone() { return Db_getval(syst_utc_time_zone_offset); }
int32_t Schedule_entries() { return pv::gsp_sched_num(0); }
int32_t Holiday_1_set_up() { return pv::syst_hol_config(0); }
int32_t Relay_override() { return Db_getval(digi_override_status, DB_IDX_POINT, relay_point); }
int32_t Zone_name_first()
{
    char name[16] = {};
    Db_gets(name, lite_zone_edited_name, 1);
    return name[0];
}
int32_t Cool_delay() { return Db_getval(hvcl_predelay_interval, 1, 1); }
int32_t Setback_on() { return Db_getval(hvcl_nsetbk_enable, 1); }
// The cast truncates, which is harmless for 1.5 because it is exact in binary: 1.5 * 10 gives 15.
// A value such as 0.7 could come out one tenth low.
int32_t Offset_tenths() { return static_cast<int32_t>(Db_getfval(anlg_calibration, DB_IDX_POINT, offset_point) * 10); }
int32_t Case_light() { return pv::octl_generic_value(CC_POSITION - 1, CC_LIGHT - 1); }
int32_t Zone_1_status() { return pv::lite_zone_status(0); }
int32_t operated_input = 0;
// The point number counts from 1, the pv index from 0; Relay_override reads the same parameter
// through Db_getval and needs no subtraction.
int32_t Input_override() { return pv::digi_override_status(operated_input - 1); }
int32_t Circuit_inhibit() { return pv::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1); }
}  // namespace

// Sends each request three times: twice to be refused, each time between two snapshots, then once
// to be admitted. All objects the requests address are set up first, because their addresses are
// built into the request strings when the table is made.
TEST_F(WebWorld, EveryChangeIsCheckedAgainstItsThreshold)
{
    // Users of rows 2, 6 and 7 besides the world's.
    Db_putval(222, syst_auth_codes, 2);
    Db_putval(2, syst_acct_codes, 2, 1);
    Db_putval(666, syst_auth_codes, 6);
    Db_putval(6, syst_acct_codes, 6, 1);
    Db_putval(7777, syst_auth_codes, 7);
    Db_putval(7, syst_acct_codes, 7, 1);
    // A schedule, an air handler with one cooling stage, a lighting zone and a relay.
    Db_putval(1, gsp_count);
    Db_putval(1, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, 1);
    Db_putval(0, hvac_cntl_mthd, 1);
    Db_putval(1, hvcl_num_of_cool_stages, 1);
    // Starts off, so that the write_hvac_setback request has a visible change to make, from 0 to
    // 1.
    Db_putval(0, hvcl_nsetbk_enable, 1);
    Db_putval(1, lite_num_of_zones);
    relay_point = Plant_free_point(BDPT_KIND_RO);
    const std::string relay = std::to_string(relay_point);
    Alarm_chg_services_install();
    Alarm_log_fill_mixed(0, Time_to_seconds());
    offset_point = Plant_free_point(BDPT_KIND_SI);
    Db_putval(1, anlg_value_type, DB_IDX_POINT, offset_point);
    BDPT_REC rec{};
    // The set_offset request names its sensor by node, board and channel, not by point number, so
    // the planted point is looked up for its address.
    Bdpt_lookup(&rec, BDPT_KIND_SI, offset_point);
    const std::string sensor = "nodetype=\"2\" node=\"" + std::to_string(rec.node) + "\" mod=\"" +
                               std::to_string(rec.board) + "\" point=\"" + std::to_string(rec.channel) + "\"";
    // The devices, a lighting zone in Auto-Off, an input to operate and a case sensor.
    Web_devices_install();
    pv::lite_num_of_zones() = 1;
    // The status starts at 1, so the 2 expected after set_zone_override can only come from a
    // change.
    pv::lite_zone_status(0) = 1;
    operated_input = WebDevices::Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Door", mis_oi, 1, 0);
    const int32_t case_sensor = WebDevices::Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    const std::string input = WebDevices::Where(Bdpt_kind_number(BDPT_KIND_OI), operated_input);
    const std::string case_point = WebDevices::Where(Bdpt_kind_number(BDPT_KIND_SI), case_sensor);
    // Acknowledging an alarm is open down to row 7, so its refused user must be an account that
    // the test does not set up.
    const std::string nobody = "acct=\"99\" auth=\"1\"";
    const std::string row1 = "acct=\"3\" auth=\"12345\"", row2 = "acct=\"2\" auth=\"222\"",
                      row6 = "acct=\"6\" auth=\"666\"", row7 = "acct=\"7\" auth=\"7777\"";
    // The entries run in order on one database and nothing is undone between them, so a new entry
    // must not disturb what a later one reads.
    const CHANGE changes[] = {
        {"write_val", "<cmd action=\"write_val\" USER><val nodetype=\"16\" node=\"5\" tag=\"Setpoint\" set=\"40.0\"/></cmd>",
         row2, row1, Setpoint, 400},
        {"write_unit", "<cmd action=\"write_unit\" USER><store_name>Q</store_name></cmd>", row7, row6,
         Store_name_first, 'Q'},
        {"write_alarm_ack", "<cmd action=\"write_alarm_ack\" USER ref=\"1000\"/>", nobody, row7, Acknowledged_1000,
         0x0701},
        {"clear_alarms", "<cmd action=\"clear_alarms\" USER ref=\"1004\"/>", row7, row6, Cleared_1004, 1},
        {"write_alarm_clear", "<cmd action=\"write_alarm_clear\" USER ref=\"1008\"/>", row7, row6, Cleared_1008, 1},
        {"set_offset", "<cmd action=\"set_offset\" USER units=\"US\" " + sensor + " value=\"1.5\"/>", row7, row6,
         Offset_tenths, 15},
        {"write_language", "<cmd action=\"write_language\" index=\"7\" USER><italian><w>Ciao</w></italian></cmd>", row2,
         row1, Italian_file_written, 1},
        {"clear_prof_stats", "<cmd action=\"clear_prof_stats\" value=\"5\" USER/>", row7, row6, History_stats_reset, 1},
        {"write_store_schedule", "<cmd action=\"write_store_schedule\" USER id=\"1\"><open><hour>6</hour>"
         "<minute>15</minute></open></cmd>", row7, row6, Monday_open, 615},
        {"set_store_time", "<cmd action=\"set_store_time\" USER><time_zone value=\"-700\"/></cmd>", row7, row6,
         Time_zone, -700},
        {"write_schedule_times", "<cmd action=\"write_schedule_times\" USER id=\"1\"><sch_number>1</sch_number>"
         "<sch_detail><on_time><hour>6</hour><minute>0</minute></on_time><off_time><hour>7</hour><minute>0</minute>"
         "</off_time><weekdays>M</weekdays><holidays></holidays></sch_detail></cmd>", row2, row1, Schedule_entries, 1},
        {"write_holiday_sch", "<cmd action=\"write_holiday_sch\" USER new=\"1\"><desc>Easter</desc><start><day>5</day>"
         "<month>4</month></start><end><day>5</day><month>4</month></end><open><hour>9</hour><minute>0</minute></open>"
         "<close><hour>17</hour><minute>0</minute></close></cmd>", row7, row6, Holiday_1_set_up, 1},
        {"set_hvac_service", "<cmd action=\"set_hvac_service\" USER ahindex=\"1\"><relays><relay id=\"" + relay +
         "\" status=\"1\"/></relays></cmd>", row7, row6, Relay_override, 2},
        {"write_lighting_zone", "<cmd action=\"write_lighting_zone\" USER index=\"1\" name=\"Deli\"/>", row7, row6,
         Zone_name_first, 'D'},
        {"write_hvac_unit", "<cmd action=\"write_hvac_unit\" USER ahindex=\"1\"><val type=\"cooling\" stype=\"1\" "
         "index=\"1\" set=\"4\"/></cmd>", row7, row6, Cool_delay, 4},
        {"write_hvac_setback", "<cmd action=\"write_hvac_setback\" USER ahindex=\"1\"><nightsetback type=\"cooling\" "
         "value=\"1\"/></cmd>", row7, row6, Setback_on, 1},
        {"set_light", "<cmd action=\"set_light\" USER nodetype=\"16\" node=\"20\" mod=\"0\" point=\"0\" operation=\"1\"/>",
         row2, row1, Case_light, 1},
        {"set_zone_override", "<cmd action=\"set_zone_override\" USER index=\"1\" state=\"1\"/>", row7, row6,
         Zone_1_status, 2},
        {"write_digi_op", "<cmd action=\"write_digi_op\" USER><inputs><input " + input +
                              " op_mode=\"2\"/></inputs></cmd>", row7, row6, Input_override, 2},
        {"set_inhibit", "<cmd action=\"set_inhibit\" USER " + case_point + " operation=\"0\"/>", row7, row6,
         Circuit_inhibit, 2},
        // Last: the language change reloads the device library.
        {"set_din_lang", "<cmd action=\"set_din_lang\" index=\"2\" USER/>", row7, row6, Stored_language, 2},
    };
    const uint8_t display_type = lcd.type;
    lcd.type = 0xFF;   // the display whose language the web may set
    for (const CHANGE& c : changes) {
        // The empty string leaves the request with no user attributes at all; it must be refused
        // just like a known user whose row is too weak.
        for (const std::string& user : {std::string(), c.above}) {
            // Taken anew for each refused user, so a change is reported against the user who
            // caused it.
            const std::vector<uint8_t> before = Database_snapshot();
            EXPECT_EQ(Send(With_user(c.request, user)), Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"))
                << c.name << " " << user;
            const std::vector<uint8_t> after = Database_snapshot();
            EXPECT_TRUE(after == before) << c.name << " " << user << ": " << Changed_rows(before, after);
        }
        // Counted after the refusals, so the one extra entry expected below belongs to the
        // admitted request alone.
        const int32_t entries = Audit_entries();
        EXPECT_NE(Send(With_user(c.request, c.lowest)).find(" error=\"0\""), std::string::npos) << c.name;
        // Work that the request leaves to tasks must be finished before the value and the audit
        // trail are read.
        Run_all_pending_tasks();
        EXPECT_EQ(c.changed(), c.want) << c.name;
        EXPECT_EQ(Audit_entries(), entries + 1) << c.name;
        const std::vector<std::string> rows = Newest_audit_rows();
        // Stops the test here when there are no rows, since rows[0] is read next.
        ASSERT_FALSE(rows.empty()) << c.name;
        const std::string suffix = " (via Web/XML)";
        // The length is tested first: for a row shorter than the suffix the unsigned subtraction
        // would wrap and substr would throw.
        EXPECT_TRUE(rows[0].size() >= suffix.size() && rows[0].substr(rows[0].size() - suffix.size()) == suffix)
            << c.name << ": " << rows[0];
    }
    // The display type and the language are globals outside the parameter table, so they are put
    // back by hand for whatever runs next.
    lcd.type = display_type;
    mmi_lang = 0;
    // A note is never stored in this system, but only row 1 may try.
    EXPECT_EQ(Send("<cmd action=\"write_sys_notes\" " + row2 + " type=\"A\"><txt>x</txt></cmd>"),
              Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"));
    // Error 18 instead of 15 shows that row 1 passed the authorization check and failed only at
    // the file.
    EXPECT_EQ(Send("<cmd action=\"write_sys_notes\" " + row1 + " type=\"A\"><txt>x</txt></cmd>"),
              Xml_reply("<resp error=\"18\">Error in Creating System Note File</resp>"));
}
