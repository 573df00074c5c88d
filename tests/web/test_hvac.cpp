// HVAC units through the real server: the summary and detail of a unit, its service points with
// their overrides, and the writes of stage settings and night set-back schedules.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "control/hvac/hvac_task.h"
#include "control/common/task_states.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "Mmi/mmiid.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/object_texts.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/zone_plant_model.h"
#include "tests/support/tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {
// Account attributes that Unit_cmd puts on each command it builds; the read commands in these
// tests are sent without them.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";
constexpr int32_t TYPE_DEGF = 1;       // anlg_value_type of a temperature sensor
// Values of this type are not converted between unit systems: 45 written in an SI request is
// stored as 45.0 and read back as 45.00, where 20.0 on a temperature sensor is stored as 68.0.
constexpr int32_t TYPE_PERCENT = 10;

// A plain substring search, so a part may start or stop in the middle of a tag, and a match in
// another element counts too. Parts therefore need enough neighbouring text to be unique in the
// reply.
bool Has(const std::string& reply, const std::string& part) { return reply.find(part) != std::string::npos; }
size_t At(const std::string& reply, const std::string& part) { return reply.find(part); }

// An air handler with every stage kind: 2 cooling, 4 auxiliary and 1 heat-reclaim stages, both
// night set-backs, dehumidification by stage.
void Air_handler(int32_t u)
{
    // The unit count is only ever raised, so setting up a lower unit after a higher one does not
    // cut the higher one off.
    Db_putval(u > Db_getval(hvac_num_of_ahu) ? u : Db_getval(hvac_num_of_ahu), hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, u);
    // Control method 0 makes the unit read as HVAC_AHU. Tests that need another kind of unit
    // overwrite this value afterwards.
    Db_putval(0, hvac_cntl_mthd, u);
    Db_puts("Sales Floor", hvac_unit_name, u);
    Db_putval(2, hvcl_num_of_cool_stages, u);
    Db_putval(4, hvht_num_of_aux_heat_stages, u);
    Db_putval(1, hvht_num_of_htrm_stages, u);
    Db_putfval(74.0, hvcl_target, u, 1);
    // The two stages start from different targets, so a test can tell them apart: the audit check
    // on stage 2 expects this 76.0 as the old value.
    Db_putfval(76.0, hvcl_target, u, 2);
    for (int32_t family : {hvcl_nsetbk_enable, hvht_nsetbk_enable})
        Db_putval(1, family, u);
    Db_putval(1, hvcl_nsetbk_num_of_scheds, u);
    // With this schedule type the two times are signed offsets, stored as hours * 100 + minutes:
    // -100 reads back as "-01:00" and 30 as "+00:30".
    Db_putval(11, hvcl_nsetbk_sched_type, u, 1);
    Db_putval(-100, hvcl_nsetbk_on_time, u, 1);
    Db_putval(30, hvcl_nsetbk_off_time, u, 1);
    // Bit 0 is Sunday: 0x2A has bits 1, 3 and 5 set and reads "-M-W-F-". Holidays count from bit 0
    // as well, so the 0x05 below is holidays 1 and 3.
    Db_putval(0x2A, hvcl_nsetbk_days, u, 1);
    Db_putval(0x05, hvcl_nsetbk_hdays, u, 1);
    Db_putval(2, hvht_nsetbk_num_of_scheds, u);
    // Type 1 is "Cooling" in the type list, which the audit check on a type change relies on.
    // Control method 0 below selects humidity, so the stage targets are percentages and not dew
    // points.
    Db_putval(1, hvdh_type, u);
    Db_putval(0, hvdh_cntl_mthd, u);
    Db_putval(55, hvdh_humid_target, u, 1);
}

// The tag the point's assignment records (the service view finds a unit's points by it).
void Tag(char (&field)[17], const char* text)
{
    // Clearing the whole field first supplies the terminator, because the copy below takes the
    // characters without it. A text may have at most 16 characters; "AH00 HUMIDITY" has 13.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::strlen(text));
}

// The body and the extra attributes go in as they are, without escaping. Extra attributes must
// begin with a space, as in " units=\"SI\"", since they follow the closing quote of ahindex
// directly.
std::string Unit_cmd(const std::string& action, int u, const std::string& body, const std::string& more = "")
{
    return "<cmd compress=\"0\" action=\"" + action + "\" " + ROW1 + " ahindex=\"" + std::to_string(u) + "\"" + more + ">" + body +
           "</cmd>";
}
}  // namespace

class WebHvac : public WebWorld {};

// The later steps change unit 1 in place, so the checks of its full detail come first and the
// switch to an unknown control method comes near the end.
TEST_F(WebHvac, TheDetailOfAnAirHandlerInItsOrder)
{
    Air_handler(1);
    const std::string reply = Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"1\"/>");
    EXPECT_TRUE(Has(reply, "<hvac_type>HVAC_AHU</hvac_type><name>Sales Floor</name>")) << reply.substr(0, 2500);
    EXPECT_TRUE(Has(reply, "<cooling_stage stage=\"Cooling 1\" index=\"1\" target=\"74.00\"")) << reply;
    EXPECT_TRUE(Has(reply, "stage=\"Ht Reclaim 1\"")) << reply;
    EXPECT_TRUE(Has(reply, "start=\"-01:00\" stop=\"+00:30\" days=\"-M-W-F-\" holidays=\"1-3-----\"")) << reply;
    EXPECT_TRUE(Has(reply, "nodetype=\"2\"")) << reply;
    // Cooling, its set-back, auxiliary heat, its set-back, heat reclaim, dehumidification.
    const size_t cool = At(reply, "<cooling_stages"), cool_nb = At(reply, "<nightsetback value=\"Yes\""),
                 aux = At(reply, "<aux_heats"), reclaim = At(reply, "<heat_reclaims"), dh = At(reply, "<dehumid_type");
    // A part that is not found gives npos, the largest size_t. Any earlier part that is missing
    // fails a comparison below, but a missing last one would pass as "after" everything, so it is
    // checked by itself.
    ASSERT_NE(dh, std::string::npos) << reply;
    EXPECT_LT(cool, cool_nb);
    EXPECT_LT(cool_nb, aux);
    EXPECT_LT(aux, reclaim);
    EXPECT_LT(reclaim, dh);
    EXPECT_TRUE(Has(reply, "<dehumid_control control_id=\"0\">Humidity</dehumid_control>")) << reply;
    EXPECT_TRUE(Has(reply, "<stage index=\"1\" target=\"55\"")) << reply;

    // A frozen coil while the unit cools (a status the task has worked out).
    Hvac_unit(1).status_worked_out = 1;
    // The text comes from the unit's status together with the status of its second cooling stage.
    // If the flag above were left at 0, the reply would show "----" whatever is stored here.
    Db_putval(5, hvac_status, 1);
    Db_putval(4, hvac_cool_status, 1, 2);
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"1\"/>"), "<status>Freeze Stat</status>"));

    // The dew-point band is a temperature difference.
    Db_putval(1, hvdh_cntl_mthd, 1);
    // 2.0 F as a difference is 2.0 * 5 / 9 = 1.1 C. Converted as a temperature it would lose 32
    // first and read about -16.7.
    Db_putfval(2.0, hvdh_dewpt_target_deadband, 1);
    const std::string si = Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"1\" units=\"SI\"/>");
    EXPECT_TRUE(Has(si, "<stages range=\"1.1\"")) << si;
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"1\" units=\"US\"/>"), "<stages range=\"2.0\""));

    // With a control method that has no unit type the reply ends right after the type, so the
    // expected text includes the closing resp tag and the node attributes must be absent.
    Db_putval(3, hvac_cntl_mthd, 1);
    const std::string unknown = Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"1\"/>");
    EXPECT_TRUE(Has(unknown, "<hvac_type>UNKNOWN</hvac_type></resp>")) << unknown;
    EXPECT_FALSE(Has(unknown, "nodetype")) << unknown;

    // A request without a unit number and one for a unit that is not there get different errors,
    // 64 and 65.
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"read_hvac_unit\"/>"), "<resp error=\"64\">"));
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"2\"/>"), "<resp error=\"65\">"));
}

// A new unit's stored status is 0, "Down - Fire", though it has no fire input: until the HVAC
// task has treated the unit, its detail, its line in the summary and its page's status read "----"
// (as the LCD's list does); after the task's pass each shows the status the pass worked out.
TEST_F(WebHvac, AStatusNotWorkedOutYetReadsAsNotKnown)
{
    Air_handler(1);
    // Pins the starting point: if a new unit did not store 0, the "----" checks below would no
    // longer show that a real status text is being held back. The pv accessors count units from 0,
    // the Db_ calls from 1.
    ASSERT_EQ(pv::hvac_status(0), 0);
    // Takes the text of the first status element; 8 is the length of "<status>". If there is none,
    // the start of the reply is returned instead, so that the failed comparison prints it.
    const auto status = [](const std::string& action) {
        const std::string reply = Ask("<cmd compress=\"0\" action=\"" + action + "\" ahindex=\"1\"/>");
        const size_t at = reply.find("<status>");
        return at == std::string::npos ? "<no status in " + reply.substr(0, 1500) + ">"
                                       : reply.substr(at + 8, reply.find("</status>", at) - at - 8);
    };
    const auto page_status = [] {
        char text[64];
        return std::string(Hvac_unit_status_text(text, sizeof text, 1));
    };
    EXPECT_EQ(status("read_hvac_unit"), "----");
    EXPECT_EQ(status("read_hvacs"), "----");
    EXPECT_EQ(page_status(), "----");

    // The task's start and the passes up to its first pass over the unit.
    Hvac_init_units();
    // At most one interval plus one passes are run, and the loop ends as soon as the status is
    // known. The assertion after it catches a unit that was never reached.
    for (int32_t tick = 0; tick <= pv::syst_hvac_algo_interval() && !Hvac_status_known(1); ++tick)
        Hvac_unit_pass();
    ASSERT_TRUE(Hvac_status_known(1));
    // The expected text is looked up from the status the pass stored, so the test does not depend
    // on which status that is, only on all three places showing it.
    const std::string worked_out = List_entry_text(LIS_HVAC_STATUS, pv::hvac_status(0));
    EXPECT_EQ(status("read_hvac_unit"), worked_out);
    EXPECT_EQ(status("read_hvacs"), worked_out);
    EXPECT_EQ(page_status(), worked_out);
    // The timer is deleted before the pending tasks are run, so that nothing started here carries
    // over into the next test.
    if (hvac_timer_id >= 0)
        Timer_delete(hvac_timer_id);
    Run_all_pending_tasks();
}

TEST_F(WebHvac, TheSummaryStopsAtAMissingUnit)
{
    Air_handler(1);
    // Three units are counted but unit 2 does not exist. The whole reply becomes an error,
    // although unit 1 before it is complete.
    Db_putval(3, hvac_num_of_ahu);
    Db_putval(0, hvac_ahu_exists, 2);
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"read_hvacs\"/>"), "<resp error=\"65\">"));

    // A generic unit whose node has no device description.
    Db_putval(1, hvac_ahu_exists, 2);
    // Control method 7 is a generic unit. The count goes down to 2 below so that the summary does
    // not reach unit 3, which this test never sets up.
    Db_putval(7, hvac_cntl_mthd, 2);
    Db_putval(2, hvac_num_of_ahu);
    const std::string reply = Ask("<cmd compress=\"0\" action=\"read_hvacs\"/>");
    EXPECT_TRUE(Has(reply, "<hvacs total=\"2\"><hvac ahindex=\"1\"")) << reply;
    EXPECT_TRUE(Has(reply, "<hvac_type>HVAC_GENERIC</hvac_type><status>filex err</status>")) << reply;
    // On the world's node, whose device is a case controller, not an HVAC unit.
    pv::hvgn_addr(1) = NODE_POSITION;
    const std::string on_node = Ask("<cmd compress=\"0\" action=\"read_hvacs\"/>");
    // With a node address the line goes on past the status to the alarm, value and units, while
    // the status still reads "filex err" because the device is of the wrong kind.
    EXPECT_TRUE(Has(on_node, "<hvac_type>HVAC_GENERIC</hvac_type><status>filex err</status><alarm>0</alarm>"
                             "<value units_index=\"3\">0.00</value><units>")) << on_node;
    EXPECT_TRUE(Has(on_node, "nodetype=\"16\"")) << on_node;
    // The stage lists belong to the detail of a unit; the summary leaves them out even for unit 1,
    // which has stages.
    EXPECT_FALSE(Has(reply, "<cooling_stages")) << reply;
}

TEST_F(WebHvac, StageSettingsAreWrittenInStoredUnits)
{
    Air_handler(1);
    // Each val is judged by itself and answered in the same reply: the refused index 9 and the
    // refused type do not keep the later aux_heat value from being stored.
    const std::string reply = Send(Unit_cmd("write_hvac_unit", 1,
                                            "<val type=\"cooling\" stype=\"0\" index=\"1\" set=\"22\"/>"
                                            "<val type=\"cooling\" stype=\"1\" index=\"9\" set=\"3\"/>"
                                            "<val type=\"heating\" stype=\"0\" index=\"1\" set=\"3\"/>"
                                            "<val type=\"aux_heat\" stype=\"1\" index=\"3\" set=\"7\"/>"
                                            "<val type=\"cooling\" stype=\"0\" index=\"1\"/>",
                                            " units=\"SI\""));
    EXPECT_TRUE(Has(reply, "<val type=\"cooling\" stype=\"0\" index=\"1\" set=\"22\" error=\"0\">")) << reply;
    EXPECT_TRUE(Has(reply, "index=\"9\" set=\"3\" error=\"11\">Invalid Index Value</val>")) << reply;
    EXPECT_TRUE(Has(reply, "type=\"heating\" stype=\"0\" index=\"1\" set=\"3\" error=\"39\">Invalid Type</val>")) << reply;
    EXPECT_TRUE(Has(reply, "index=\"3\" set=\"7\" error=\"0\">")) << reply;
    EXPECT_TRUE(Has(reply, "error=\"11\">Missing Set Value</val>")) << reply;
    // The stored value is in degrees F: 22 * 1.8 + 32 = 71.6. The pre-delay below is no
    // temperature, so its 7 stays 7 in an SI request.
    EXPECT_NEAR(Db_getfval(hvcl_target, 1, 1), 71.6, 0.01);
    EXPECT_EQ(Db_getval(hvht_aux_predelay_interval, 1, 3), 7);

    // A request of its own, so that the newest audit rows belong to this one change. The audit
    // text gives both values as stored, 76.0 and 71.6, although the request was in SI.
    Send(Unit_cmd("write_hvac_unit", 1, "<val type=\"cooling\" stype=\"0\" index=\"2\" set=\"22\"/>", " units=\"SI\""));
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Cooling (via Web/XML)");
    // rfind with position 0 matches only at the start of the text, so this is a "begins with"
    // test.
    EXPECT_EQ(rows[1].rfind("Cool Target From", 0), 0u) << rows[1];
    EXPECT_TRUE(Has(rows[1], "76.0")) << rows[1];
    EXPECT_TRUE(Has(rows[1], "To 71.6")) << rows[1];

    // The zone range is a temperature difference: 1 degree C is 1.8 F.
    Send(Unit_cmd("write_hvac_unit", 1, "<val type=\"range\" set=\"1\"/>", " units=\"SI\""));
    // Only the factor applies here; treated as a temperature, 1 C would be stored as 33.8. The
    // read that follows checks the way back, 1.8 to 1.00.
    EXPECT_NEAR(Db_getfval(hvac_zone_deadband, 1), 1.8, 0.01);
    EXPECT_TRUE(Has(Ask("<cmd compress=\"0\" action=\"read_hvac_unit\" ahindex=\"1\" units=\"SI\"/>"),
                    "range=\"1.00\""));

    // Dehumidification: the humidity target by stage, the type and its audit by list text, and
    // nothing but the type while the unit has none.
    const std::string humid = Send(Unit_cmd("write_hvac_unit", 1,
                                            "<val type=\"humidity\" stype=\"0\" index=\"2\" set=\"48\"/>"
                                            "<val type=\"humidity\" stype=\"0\" index=\"3\" set=\"48\"/>"
                                            "<val type=\"humidity\" stype=\"9\" set=\"1\"/>"
                                            "<val type=\"humidity\" stype=\"4\" set=\"0\"/>"
                                            "<val type=\"humidity\" stype=\"3\" set=\"5\"/>"));
    EXPECT_TRUE(Has(humid, "index=\"2\" set=\"48\" error=\"0\">")) << humid;
    EXPECT_TRUE(Has(humid, "index=\"3\" set=\"48\" error=\"11\">Invalid Index Value")) << humid;
    EXPECT_TRUE(Has(humid, "stype=\"9\" set=\"1\" error=\"11\">Invalid stype")) << humid;
    EXPECT_TRUE(Has(humid, "stype=\"3\" set=\"5\" error=\"2\">Error setting value")) << humid;
    EXPECT_EQ(Db_getval(hvdh_humid_target, 1, 2), 48);
    EXPECT_EQ(Db_getval(hvdh_type, 1), 0);
    // The refused stype 3 value was the last in the request, yet the newest rows are about the
    // type change: a refused value leaves no audit entry.
    const std::vector<std::string> type_rows = Newest_audit_rows();
    ASSERT_GE(type_rows.size(), 2u);
    EXPECT_EQ(type_rows[0], "Humidity (via Web/XML)");
    EXPECT_EQ(type_rows[1], "Type From Cooling To None");

    // A unit its node controls takes nothing from here.
    Db_putval(4, hvac_cntl_mthd, 1);
    const std::string node_unit =
        Send(Unit_cmd("write_hvac_unit", 1, "<val type=\"cooling\" stype=\"0\" index=\"1\" set=\"60\"/>"));
    // The reply reports error 0 although nothing is written, so only the stored target shows that
    // the value was ignored: it is still the 71.6 of the first request.
    EXPECT_TRUE(Has(node_unit, "set=\"60\" error=\"0\">")) << node_unit;
    EXPECT_NEAR(Db_getfval(hvcl_target, 1, 1), 71.6, 0.01);
}

TEST_F(WebHvac, SetBackSchedulesMarkEachRefusal)
{
    Air_handler(1);
    Db_putval(0, hvht_nsetbk_enable, 1);
    Db_putval(2, hvht_nsetbk_num_of_scheds, 1);
    Db_putval(2, hvcl_nsetbk_num_of_scheds, 1);
    // Counted before the request, to show that switching off a set-back that is already off logs
    // nothing. The num_scheds of 5 sent with it is ignored and the count stays 2.
    const int32_t entries = Audit_entries();
    EXPECT_TRUE(Has(Send(Unit_cmd("write_hvac_setback", 1, "<nightsetback type=\"heating\" value=\"0\" num_scheds=\"5\"/>")),
                    "error=\"0\""));
    EXPECT_EQ(Audit_entries(), entries);
    EXPECT_EQ(Db_getval(hvht_nsetbk_num_of_scheds, 1), 2);

    // Raising the count lets schedule 4 be written in the same request.
    const std::string reply = Send(Unit_cmd(
        "write_hvac_setback", 1,
        "<nightsetback type=\"cooling\" value=\"1\" num_scheds=\"4\">"
        "<schedule index=\"4\" sch_type=\"0\"><start>2200</start><stop>0600</stop><weekdays>MTWRF</weekdays>"
        "<holidays>8</holidays></schedule>"
        "<schedule index=\"2\"><start>2400</start><stop>0700</stop></schedule>"
        "<schedule index=\"3\"><start>1275</start><weekdays>SA</weekdays></schedule>"
        "</nightsetback>"));
    EXPECT_TRUE(Has(reply, "<weekdays error=\"0\">MTWRF</weekdays>")) << reply;
    // After a refused start the remaining elements of that schedule are echoed without an error
    // attribute and are not stored. The two EXPECT_NE checks at the end of this block confirm this
    // in the database.
    EXPECT_TRUE(Has(reply, "<start error=\"11\">2400</start><stop>0700</stop>")) << reply;
    EXPECT_TRUE(Has(reply, "<start error=\"11\">1275</start><weekdays>SA</weekdays>")) << reply;
    EXPECT_EQ(Db_getval(hvcl_nsetbk_num_of_scheds, 1), 4);
    // 62 is 0x3E, bits 1 to 5, Monday to Friday, with R for Thursday. Holiday 8 is bit 7, hence
    // the 0x80 below.
    EXPECT_EQ(Db_getval(hvcl_nsetbk_days, 1, 4), 62);
    EXPECT_EQ(Db_getval(hvcl_nsetbk_hdays, 1, 4), 0x80);
    EXPECT_EQ(Db_getval(hvcl_nsetbk_on_time, 1, 4), 2200);
    // The request's sch_type 0 is stored as 10.
    EXPECT_EQ(Db_getval(hvcl_nsetbk_sched_type, 1, 4), 10);
    EXPECT_NE(Db_getval(hvcl_nsetbk_off_time, 1, 2), 700);
    // 0x41 is what "SA" would give: S is Sunday, bit 0, and A is Saturday, bit 6.
    EXPECT_NE(Db_getval(hvcl_nsetbk_days, 1, 3), 0x41);

    // The count is 4 by now and this request does not raise it, so index 5 fails the whole request
    // and not just its own element.
    EXPECT_TRUE(Has(Send(Unit_cmd("write_hvac_setback", 1, "<nightsetback type=\"cooling\" value=\"1\">"
                                                            "<schedule index=\"5\"/></nightsetback>")),
                    "<resp error=\"65\">"));
    EXPECT_TRUE(Has(Send(Unit_cmd("write_hvac_setback", 1, "")), "<resp error=\"27\">"));
    // The same kind of request is refused once the unit is generic, even though its set-back
    // settings are still stored.
    Db_putval(7, hvac_cntl_mthd, 1);
    EXPECT_TRUE(Has(Send(Unit_cmd("write_hvac_setback", 1, "<nightsetback type=\"cooling\" value=\"1\"/>")),
                    "<resp error=\"65\">"));
}

TEST_F(WebHvac, ServicePointsAreForcedAndReleased)
{
    Air_handler(1);
    const int32_t relay = Plant_free_point(BDPT_KIND_RO);
    Db_puts("AH01 Fan", digi_name, DB_IDX_POINT, relay);
    Tag(pv::dbsy_digi_ro_bdpt_tag(relay - 1), "AH01 FAN");
    const int32_t temp = Plant_free_point(BDPT_KIND_SI);
    Db_puts("AH01 Supply", anlg_name, DB_IDX_POINT, temp);
    Tag(pv::dbsy_anlg_si_bdpt_tag(temp - 1), "AH01 SUPPLY");
    Db_putval(TYPE_DEGF, anlg_value_type, DB_IDX_POINT, temp);
    // This sensor carries the AH00 tag and not that of unit 1, yet the view of unit 1 must list it
    // and a request for unit 1 may set it.
    const int32_t hum = Plant_free_point(BDPT_KIND_SI);
    Db_puts("AH00 Humidity", anlg_name, DB_IDX_POINT, hum);
    Tag(pv::dbsy_anlg_si_bdpt_tag(hum - 1), "AH00 HUMIDITY");
    Db_putval(TYPE_PERCENT, anlg_value_type, DB_IDX_POINT, hum);
    const std::string r = std::to_string(relay), t = std::to_string(temp), h = std::to_string(hum);

    // The second relay element names the same relay without a status: it gets error 11 and leaves
    // the first setting in force. Number 250 is no relay that can be set here and gets error 39.
    const std::string set = Send(Unit_cmd(
        "set_hvac_service", 1,
        "<relays><relay id=\"" + r + "\" status=\"1\"/><relay id=\"" + r + "\"/><relay id=\"250\" status=\"1\"/></relays>"
        "<sensors><sensor id=\"" + t + "\" status=\"1\" value=\"20.0\"/><sensor id=\"" + h +
            "\" status=\"1\" value=\"45\"/></sensors>",
        " units=\"SI\""));
    EXPECT_TRUE(Has(set, "<relay id=\"" + r + "\" status=\"1\" error=\"0\"></relay><relay id=\"" + r + "\" error=\"11\">"))
        << set;
    EXPECT_TRUE(Has(set, "<relay id=\"250\" status=\"1\" error=\"39\">")) << set;
    // 20.0 C is stored as 20 * 1.8 + 32 = 68.0 F. The humidity below must come through unchanged.
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, temp), 68.0, 0.01);
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, hum), 45.0, 0.01);
    // The humidity sensor is last in the request, so the newest audit row is about it. The row
    // uses the point's name, not its tag.
    EXPECT_EQ(Newest_audit_rows().at(0), "AH00 Humidity (via Web/XML)");

    // The status numbers read are not those written: the sensors were set with 1 and read 2, while
    // the relay set with 1 reads 1.
    std::string view = Ask("<cmd compress=\"0\" action=\"read_hvac_service\" ahindex=\"1\" units=\"SI\"/>");
    EXPECT_TRUE(Has(view, "<relay name=\"AH01 Fan\" id=\"" + r + "\" status=\"1\">")) << view;
    EXPECT_TRUE(Has(view, "<sensor name=\"AH01 Supply\" id=\"" + t + "\" value=\"20.00\" status=\"2\">")) << view;
    EXPECT_TRUE(Has(view, "<sensor name=\"AH00 Humidity\" id=\"" + h + "\" value=\"45.00\" status=\"2\">")) << view;

    // Both settings of the relay are carried out in order, so the closing 0 decides and reads back
    // as 3. For a sensor, status 0 turns the value into an offset instead of an overriding
    // reading.
    Send(Unit_cmd("set_hvac_service", 1,
                  "<relays><relay id=\"" + r + "\" status=\"2\"/><relay id=\"" + r + "\" status=\"0\"/></relays>"
                  "<sensors><sensor id=\"" + t + "\" status=\"0\" value=\"1.0\"/></sensors>",
                  " units=\"SI\""));
    view = Ask("<cmd compress=\"0\" action=\"read_hvac_service\" ahindex=\"1\" units=\"SI\"/>");
    EXPECT_TRUE(Has(view, "<relay name=\"AH01 Fan\" id=\"" + r + "\" status=\"3\">")) << view;
    // The offset read back is the one written: a difference in the request's units.
    EXPECT_TRUE(Has(view, "status=\"0\" offset=\"1.00\">")) << view;
    // The offset is stored as a difference in degrees F, 1.0 * 1.8 = 1.8, without the 32 that the
    // forced value needed.
    EXPECT_NEAR(Db_getfval(anlg_calibration, DB_IDX_POINT, temp), 1.8, 0.01);
}

TEST_F(WebHvac, ATargetWrittenHereMovesTheCutInOnTheNextPass)
{
    // The HVAC task running on the virtual clock against a zone held at 75.5 F (no load, no
    // cooling effect), unit 1 with one cooling stage whose target of 78.0 F keeps it off.
    constexpr int32_t WEDNESDAY = 3;
    // The HVAC task is installed before the clock starts and before anything wakes it; the plant
    // is set up after that, with the first wake only once the zone's settings are complete.
    Alarm_test_install();
    Task_system_init();
    Install_task(HVAC_ID, Hvac_task);
    Run_all_pending_tasks();
    Alarm_test_start();
    pv::syst_current_dow() = WEDNESDAY;
    // The day is kept both as a number and as a bit, and the two must agree: Wednesday is 3 and 1
    // << 3.
    pv::syst_current_bit_day() = static_cast<uint16_t>(1u << WEDNESDAY);
    ZONE_PLANT zone{};
    Zone_init(&zone, 1, 12 * 3600);
    Zone_configure(&zone, 1, false);
    // Written after Zone_configure, so that this target stands whatever the configuration sets.
    ASSERT_EQ(Db_putfval(78.0, hvcl_target, 1, 1), DB_AOK);
    zone.envelope = 0.0f;
    zone.heat_gain = 0.0f;
    zone.stage_cooling = 0.0f;
    zone.zone_temp = 75.5f;
    // The task needs up to two wakes to reach its running state. The bound keeps a task that never
    // gets there from looping forever; the assertion below reports it.
    for (int i = 0; i < 2 && HVAC_init_message_count != CTL_RUNNING; ++i)
        Wake_task(0, HVAC_ID);
    ASSERT_EQ(HVAC_init_message_count, CTL_RUNNING);
    auto seconds = [&](int n) {
        // The plant moves first and the clock second, so a pass that falls in this second already
        // sees the zone's new state.
        for (int i = 0; i < n; ++i) {
            Zone_second(&zone);
            Advance(1000);
        }
    };
    const int32_t relay = zone.io.stage_relay[0];
    // Relay numbers start at 1, so the check for > 0 guards the index. Without a relay this reads
    // as off, which the first check would accept but the last one would not.
    auto on = [relay] { return relay > 0 && pv::digi_current_value(relay - 1) != 0; };
    // Ten minutes of running show that the stage stays off because of its target, not because the
    // task has yet to act.
    seconds(600);
    ASSERT_FALSE(on());

    // 22 C is 71.6 F: the zone now lies above the stage's cut-in, and the stage starts once its
    // pre-delay has run.
    const std::string reply = Send(Unit_cmd("write_hvac_unit", 1, "<val type=\"cooling\" stype=\"0\" index=\"1\" set=\"22\"/>",
                                            " units=\"SI\""));
    ASSERT_TRUE(Has(reply, "error=\"0\">")) << reply;
    // This time has to cover both the task's next pass and the stage's pre-delay.
    seconds(180);
    EXPECT_TRUE(on());
    // The zone has not moved, so the new target alone brought the stage on.
    EXPECT_NEAR(zone.zone_temp, 75.5f, 0.01f);
    if (hvac_timer_id >= 0)
        Timer_delete(hvac_timer_id);
    Run_all_pending_tasks();
}
