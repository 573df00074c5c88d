// Lighting zones through the real server: the zone's page with the schedule in force, its relays
// and run times, and the request that renames it and edits its schedules.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "control/lite/lite_task.h"
#include "control/common/task_states.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/lite_plant_model.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/tasks.h"
#include "web/common/object_texts.h"
#include "web/common/zone_status.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The account attributes that the write requests carry. Without them a write is refused with error
// 15, as the end of RenamingAndSchedules shows, while the read requests do without them.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";
// The schedule types as the database stores them. Requests use other numbers: sch_type 1 is stored
// as 11.
constexpr int32_t FIXED = 10, RELATIVE = 11;
// One bit for each weekday, from Sunday in bit 0 to Saturday in bit 6, so Monday is 0x02 and the
// whole week 0x7F.
constexpr int32_t EVERY_DAY = 0x7F;
constexpr int32_t MONDAY_BIT = 0x02;

bool Has(const std::string& reply, const std::string& part) { return reply.find(part) != std::string::npos; }

void Schedule(int32_t z, int32_t s, int32_t type, int32_t on, int32_t off, int32_t days)
{
    // For a FIXED schedule the times are hours and minutes written as one number, 2130 for 21:30.
    // For a RELATIVE one they are signed offsets from the building's hours. With days at 0 the
    // schedule applies on no weekday.
    Db_putval(type, lite_sched_type, z, s);
    Db_putval(on, lite_sched_ontime, z, s);
    Db_putval(off, lite_sched_offtime, z, s);
    Db_putval(days, lite_sched_days, z, s);
}

// Monday at minute `minute` as the clock task leaves the clock values.
void Now(int32_t minute)
{
    // This value counts minutes from midnight, unlike the schedule times: 22:00 is 22 * 60 = 1320,
    // not 2200. The day number and the day bit below must name the same day, here 1 and 1 << 1.
    pv::syst_current_day_min() = static_cast<uint16_t>(minute);
    pv::syst_current_bit_day() = MONDAY_BIT;
    pv::syst_current_dow() = 1;
}

std::string Active(const std::string& reply)
{
    const size_t at = reply.find("active=\"");
    return at == std::string::npos ? "<none>" : reply.substr(at + 8, reply.find('"', at + 8) - at - 8);
}
}  // namespace

class WebLighting : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        // Two zones make index 3 the first one out of range, which StatusRelaysAndRunTimes relies
        // on.
        Db_putval(2, lite_num_of_zones);
        Db_putval(2, lite_num_of_scheds, 1);
    }
    // compress="0" asks for a plain reply, which the tests can search as text.
    static std::string Zone(int z) { return Ask("<cmd compress=\"0\" action=\"read_lighting_zone\" index=\"" + std::to_string(z) + "\"/>"); }
};

TEST_F(WebLighting, TheScheduleInForceAndTheLastOne)
{
    Schedule(1, 1, FIXED, 700, 2100, EVERY_DAY);
    // Schedule 2 has no weekday, so at 22:00 it does not count although the time lies between
    // 21:30 and 23:00. Schedule 1 ended at 21:00 and is shown as the previous one.
    Schedule(1, 2, FIXED, 2130, 2300, 0);
    Now(22 * 60);
    EXPECT_EQ(Active(Zone(1)).rfind("Previous:  07:00", 0), 0u) << Active(Zone(1));
    Now(8 * 60);
    EXPECT_EQ(Active(Zone(1)).rfind("Current :  07:00", 0), 0u) << Active(Zone(1));
    EXPECT_TRUE(Has(Active(Zone(1)), "To  09:00PM")) << Active(Zone(1));
    // Schedule 2 alone in force.
    Schedule(1, 2, FIXED, 2130, 2300, EVERY_DAY);
    Now(22 * 60);
    EXPECT_EQ(Active(Zone(1)).rfind("Current :  09:30", 0), 0u) << Active(Zone(1));
    // No schedule today.
    Schedule(1, 1, FIXED, 700, 2100, 0);
    Schedule(1, 2, FIXED, 2130, 2300, 0);
    EXPECT_EQ(Active(Zone(1)), "No schedule active today");

    // A relative start before midnight of a store that opens at 00:15.
    Db_putval(15, syst_building_hours_open, 1);
    Db_putval(2200, syst_building_hours_closed, 1);
    // Opening at 00:15 less 30 minutes is 23:45 on the day before, which the page marks with
    // "(Y)". At 00:05 that start has passed, so the schedule is current.
    Schedule(1, 1, RELATIVE, -30, 0, EVERY_DAY);
    Now(5);
    const std::string reply = Zone(1);
    EXPECT_EQ(Active(reply).rfind("Current :  11:45PM(Y)", 0), 0u) << Active(reply);
    // The schedule element shows the offsets as they were entered, while the active attribute
    // above shows the clock time worked out from them.
    EXPECT_TRUE(Has(reply, "<schedule type=\"Relative\" index=\"1\"><on>-00:30</on><off>+00:00</off>"
                           "<days>SMTWRFA</days><holidays>12345678</holidays></schedule>"))
        << reply;
}

TEST_F(WebLighting, StatusRelaysAndRunTimes)
{
    lite_zone_state[0].status_worked_out = 1;   // as the lighting task leaves a zone it has passed
    Db_putval(9, lite_zone_status, 1);
    // The stop time lies five seconds in the past, and the time left must read 00:00:00 rather
    // than a negative value.
    Db_putval(Db_getval(syst_current_tot_sec) - 5, lite_timed_on_stop, 1);
    Db_putval(2, lite_num_of_relays, 1);
    // Such a relay still counts and keeps its index in the list, with an empty name and "Not
    // configured" as its status.
    Db_putval(0xffff, lite_zone_relays, 1, 1);   // assigned, without an address
    const int32_t relay = Plant_point(lite_zone_relays, 1, 2);
    ASSERT_NE(relay, 0);
    Db_puts("Aisle 4", digi_name, DB_IDX_POINT, relay);
    BDPT_REC rec{};
    // The status array is kept by board, not by relay, so the relay's board has to be looked up
    // first. Node numbers count from 1, hence the - 1.
    Bdpt_lookup(&rec, BDPT_KIND_RO, relay);
    pv::dbsy_node_status(BDPT_KIND_RO, rec.node - 1) = 1;   // the relay's board answers
    // Run times are stored in minutes: 75 shows as 01:15.
    Db_putval(75, lite_zstat_runtime_today, 1);
    const std::string reply = Zone(1);
    EXPECT_TRUE(Has(reply, "status=\"Timed On 00:00:00\"")) << reply;
    EXPECT_TRUE(Has(reply, "<relays count=\"2\"><relay name=\"\" index=\"1\" status=\"Not configured\">")) << reply;
    EXPECT_TRUE(Has(reply, "<relay name=\"Aisle 4\" index=\"2\" status=\"Auto-Off\">")) << reply;
    EXPECT_TRUE(Has(reply, "<run_times><today>01:15</today><yesterday>00:00</yesterday>")) << reply;

    // A missing index gives error 64, and one beyond the number of zones gives 65.
    EXPECT_TRUE(Has(Ask("<cmd action=\"read_lighting_zone\"/>"), "<resp error=\"64\">"));
    EXPECT_TRUE(Has(Ask("<cmd action=\"read_lighting_zone\" index=\"3\"/>"), "<resp error=\"65\">"));
}

TEST_F(WebLighting, RenamingAndSchedules)
{
    Schedule(1, 1, FIXED, 700, 2100, EVERY_DAY);

    // One request mixes good and bad schedules, and each is answered for itself. num_scheds raises
    // the count from the 2 of SetUp to 3, so schedule 3 can be written in the same request while
    // schedule 4 stays out of range.
    const std::string reply = Send("<cmd compress=\"0\" action=\"write_lighting_zone\" " + ROW1 +
                                   " index=\"1\" name=\"Produce\" num_scheds=\"3\">"
                                   "<schedule index=\"1\" sch_type=\"2\"><start>0800</start></schedule>"
                                   "<schedule index=\"2\"><start>2400</start><stop>0900</stop></schedule>"
                                   "<schedule index=\"3\" sch_type=\"1\"><start>-0030</start><stop>0015</stop>"
                                   "<weekdays>MTWRF</weekdays><holidays>12</holidays></schedule>"
                                   "<schedule index=\"4\"/></cmd>");
    EXPECT_TRUE(Has(reply, "<schedule index=\"1\" sch_type=\"2\" error=\"11\">")) << reply;
    EXPECT_TRUE(Has(reply, "<start error=\"11\">2400</start><stop>0900</stop>")) << reply;
    EXPECT_TRUE(Has(reply, "<weekdays error=\"0\">MTWRF</weekdays><holidays error=\"0\">12</holidays>")) << reply;
    EXPECT_TRUE(Has(reply, "<schedule index=\"4\" error=\"65\">")) << reply;
    // The unknown type 2 made the whole of schedule 1 fail: its start of 0800 was not stored
    // either, and the time and type set at the top remain.
    EXPECT_EQ(Db_getval(lite_sched_ontime, 1, 1), 700);
    EXPECT_EQ(Db_getval(lite_sched_type, 1, 1), FIXED);
    EXPECT_EQ(Db_getval(lite_sched_type, 1, 3), RELATIVE);
    EXPECT_EQ(Db_getval(lite_sched_ontime, 1, 3), -30);
    // Monday to Friday are bits 1 to 5: 2 + 4 + 8 + 16 + 32 = 62.
    EXPECT_EQ(Db_getval(lite_sched_days, 1, 3), 62);
    EXPECT_EQ(Db_getval(lite_num_of_scheds, 1), 3);
    EXPECT_TRUE(Has(Zone(1), "<zone name=\"Produce\"")) << Zone(1);

    // The name's audit entry comes first.
    Send("<cmd action=\"write_lighting_zone\" " + ROW1 + " index=\"1\" name=\"Bakery\"/>");
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Lighting Zones (via Web/XML)");
    EXPECT_EQ(rows[1], "Zone name From Produce To Bakery");

    // The name is refused for its length with error 67, and the read that follows shows that the
    // old name is still in place.
    EXPECT_TRUE(Has(Send("<cmd action=\"write_lighting_zone\" " + ROW1 + " index=\"1\" name=\"Twelve chars\"/>"),
                    "<resp error=\"67\">"));
    EXPECT_TRUE(Has(Zone(1), "<zone name=\"Bakery\""));
    EXPECT_TRUE(Has(Send("<cmd action=\"write_lighting_zone\" " + ROW1 + " index=\"1\" num_scheds=\"9\"/>"),
                    "<resp error=\"2\">"));
    EXPECT_TRUE(Has(Send("<cmd action=\"write_lighting_zone\" index=\"1\" name=\"X\"/>"), "<resp error=\"15\">"));
}

TEST_F(WebLighting, AScheduleWrittenHereSwitchesTheRelaysAtItsOnTime)
{
    // The lighting task running on the virtual clock against the store's lighting, on a Wednesday
    // at 06:50; zone 1 has two relays and no schedule yet.
    constexpr int32_t WEDNESDAY = 3;
    Task_system_init();
    Install_task(LITE_ID, Lite_task);
    Run_all_pending_tasks();
    // The day number and its bit are set together, as in Now, because the schedule sent below is
    // chosen by weekday.
    pv::syst_current_dow() = WEDNESDAY;
    pv::syst_current_bit_day() = static_cast<uint16_t>(1u << WEDNESDAY);
    LITE_PLANT plant{};
    // The plant's clock starts at 06:50, given in seconds from midnight: 21600 + 3000 = 24600.
    Lite_plant_init(&plant, 6 * 3600 + 50 * 60);
    Lite_plant_clock(&plant);
    Db_putval(1, lite_zone_type, 1);
    Db_putval(2, lite_num_of_relays, 1);
    for (int32_t r = 1; r <= 2; ++r)
        Plant_wire(lite_zone_relays, 1, r);
    // With no schedule at the start, the relays coming on at 07:00 can be put down to the request
    // below.
    Db_putval(0, lite_num_of_scheds, 1);
    // The task may need more than one wake to get through its start-up; the ASSERT that follows
    // stops the test if two were not enough.
    for (int i = 0; i < 2 && light_init_message_count != CTL_RUNNING; ++i)
        Wake_task(0, LITE_ID);
    ASSERT_EQ(light_init_message_count, CTL_RUNNING);
    auto relay_on = [](int32_t r) {
        // The stored relay is a point number counted from 1. The check for p > 0 keeps an
        // unassigned relay from indexing before the start of the array.
        const int32_t p = pv::lite_zone_relays(0, r - 1);
        return p > 0 && pv::digi_current_value(p - 1) != 0;
    };
    auto until = [&](int32_t hhmm) {
        // The target is a clock reading such as 702, and each pass moves the plant and the timers
        // on by one second together. The limit of 3600 passes ends the loop if the clock stands
        // still; 06:50 to 06:59 needs 540.
        for (int i = 0; i < 3600 && pv::syst_current_time() < hhmm; ++i) {
            Lite_plant_second(&plant);
            Advance(1000);
        }
    };

    const std::string reply = Send("<cmd action=\"write_lighting_zone\" " + ROW1 + " index=\"1\" num_scheds=\"1\">"
                                   "<schedule index=\"1\" sch_type=\"0\"><start>0700</start><stop>2100</stop>"
                                   "<weekdays>SMTWRFA</weekdays></schedule></cmd>");
    ASSERT_TRUE(Has(reply, "<weekdays error=\"0\">")) << reply;
    // One minute before the on time both relays must still be off, and the look at 07:02 leaves
    // the task two minutes to switch them.
    until(659);
    EXPECT_FALSE(relay_on(1));
    EXPECT_FALSE(relay_on(2));
    until(702);
    EXPECT_TRUE(relay_on(1));
    EXPECT_TRUE(relay_on(2));
    EXPECT_EQ(Active(Zone(1)).rfind("Current :  07:00AM", 0), 0u) << Active(Zone(1));
    // A negative id means there is no timer to delete. The timer goes first, so that it cannot
    // wake the task again after the last run of pending tasks.
    if (lite_timer_id >= 0)
        Timer_delete(lite_timer_id);
    Run_all_pending_tasks();
}

// Until the lighting task has worked a zone's status out, the stored status is a default or an old
// value: every place the web shows it reads "----" (as the LCD does), never "On"; after the task's
// pass each shows the zone's state.
TEST_F(WebLighting, AStatusNotWorkedOutYetReadsAsNotKnown)
{
    constexpr int32_t STATUS_MANUAL_ON = 2;
    constexpr int32_t LIGHTING_COMBO = 7, STATUS_TAB = 0, SERVICE_TAB = 2;
    Install_page_catalogue();
    // The read_list requests below need the page catalogue and these buffers; without them
    // tab_value would find no row.
    ASSERT_TRUE(Xml_kr_alloc_buffers());
    const std::string zone1 = " nodetype=\"255\" combo=\"" + std::to_string(LIGHTING_COMBO) + "\" arg1=\"1\"";
    const int32_t page = Page_handle(web_catalogue->lighting_zone_page);
    auto tab_value = [&](int32_t slot, int32_t pnum) {
        const std::string body = Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                      std::to_string(page) + "\" index=\"" + std::to_string(slot) + "\"" + zone1 + "/>");
        // If the row is missing, the start of the reply is returned in its place, so that the
        // failed comparison shows what the server sent.
        const LIST_ROW row = Find(Rows_of(body), pnum);
        return row.empty() ? "<no row in " + body.substr(0, 2000) + ">" : row.at("value");
    };
    auto zone_line = []() {
        char line[128], name[64], value[64];
        // The zone's status comes back through the value buffer of LINE_PARTS; the full line and
        // the name are not looked at.
        Lighting_line_text(line, sizeof line, LITE_LINE_ZONE, 1, 0, 0, true, LINE_PARTS{name, value, sizeof value});
        return std::string(value);
    };
    auto status_attr = [](const std::string& reply) {
        const size_t at = reply.find("status=\"");
        return at == std::string::npos ? "<none>" : reply.substr(at + 8, reply.find('"', at + 8) - at - 8);
    };
    // The zone was left Manual On before the start; zone 2 holds the default status.
    Db_putval(STATUS_MANUAL_ON, lite_zone_status, 1);
    const struct {
        bool worked_out;
        const char* request;    // read_lighting_zone's status
        const char* line;       // the zone's line in the lists and summaries
        const char* status;     // the Status tab's row
        const char* service;    // the Service tab's zone state
    } cases[] = {
        {false, "----", "----", "----", "----"},
        {true, "Manual On", "Manual On", "Manual On", "Manual On"},
    };
    // The order of the cases matters: the flag is set for the second and is not cleared again.
    for (const auto& c : cases) {
        if (c.worked_out)
            lite_zone_state[0].status_worked_out = 1;
        ASSERT_EQ(Lite_zone_status_known(1), c.worked_out);
        EXPECT_EQ(status_attr(Zone(1)), c.request);
        EXPECT_EQ(zone_line(), c.line);
        EXPECT_EQ(tab_value(STATUS_TAB, lite_zone_status), c.status);
        EXPECT_EQ(tab_value(SERVICE_TAB, lite_zone_status), c.service);
    }
    // Zone 1's flag is set by now, so this shows that the flag counts for each zone separately.
    EXPECT_EQ(status_attr(Zone(2)), "----") << "a zone the task has not passed";
    Web_set_catalogue(nullptr);
}
