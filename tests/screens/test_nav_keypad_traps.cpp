// The keypad on a controller commissioned by keys, where a technician following the README met
// screens that did not do what they show: a suction group's circuits page reached by PgDn, the
// arrows at the edge of a set-up page of several pages, an HVAC unit's Settings entry without
// targets and its Schedules entry without schedules, a cooling target typed during a night
// set-back, the evaporator overview's state of cases whose alarms are disabled and the lighting
// zone list before the lighting task has run.  Every step is a key from the main menu; the LCD
// and the database are read afterwards.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "control/hvac/hvac_task.h"
#include "control/lite/lite_task.h"
#include "control/refr/refr_plant.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/ktimer.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/screens/commissioned_test.h"
#include "tests/screens/commissioning_table.h"

namespace {

constexpr int32_t CIRCUITS_TYPED = 4;
constexpr int32_t CIRCUITS_LISTED_ON_PAGE_1 = 10;
constexpr size_t LIST_STATUS_COLUMN = 22;   // the Lighting Zones list's status column

class KeypadTraps : public Commissioned {
protected:
    // The suction group's pages by PgDn, from its first page to the one with the circuit count.
    static void Page_down_to_circuits()
    {
        Go("Configuration|Refrigeration|Rack A|Suction AA");
        for (int32_t n = 0; n < SCREEN_STACK_SIZE && !Screen_shows("Number of circuits"); ++n)
            Press(KEY_PGDN);
    }
    static void Circuits_row_of_page_1() { Go("Configuration|Refrigeration|Rack A|Suction AA|Circuits"); }
    // The circuit count typed on the shown circuits page (the focus starts on it).
    static void Type_circuit_count(int32_t n)
    {
        ASSERT_TRUE(Screen_shows("Number of circuits")) << Lcd();
        Press('0' + n);
        Press(KEY_ENTER);
    }
    // Each circuit 1 to n has a row, named as the rack names it, and no row follows them; the page
    // counts the list's own pages.
    static void Expect_circuit_rows(int32_t n, const std::string& route)
    {
        for (int32_t c = 2; c <= n; ++c)
            EXPECT_GE(Row_of("Circuit AA" + std::to_string(c)), 0) << route << " circuit " << c << "\n" << Lcd();
        EXPECT_GE(Row_of("Dairy AA1"), 0) << route << "\n" << Lcd();
        EXPECT_EQ(Row_of("Circuit AA" + std::to_string(n + 1)), -1) << route << "\n" << Lcd();
        EXPECT_GE(Row_of("PG DN for more 1/1"), 0) << route << "\n" << Lcd();
    }
};

// A suction group's circuits page lists the group's circuits whether it is opened by page 1's
// "Circuits" row or reached by PgDn through the group's pages; the arrows walk its rows and Enter
// opens a circuit's set-up from it.
TEST_F(KeypadTraps, TheCircuitsPageListsTheCircuitsByEitherRoute)
{
    const struct {
        const char* route;
        void (*open)();
    } routes[] = {
        {"page 1's Circuits row", Circuits_row_of_page_1},
        {"PgDn through the group's pages", Page_down_to_circuits},
    };
    for (const auto& r : routes) {
        ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, GROUP), DB_AOK);
        r.open();
        Type_circuit_count(CIRCUITS_TYPED);
        EXPECT_EQ(pv::rfct_num_of_circuits(GROUP - 1), CIRCUITS_TYPED) << r.route;
        Expect_circuit_rows(CIRCUITS_TYPED, r.route);
        const MMI_ID circuits = current_screen_moi;
        // The arrows reach the last circuit's row, and Enter on a circuit opens its set-up.
        EXPECT_TRUE(Focus("Circuit AA" + std::to_string(CIRCUITS_TYPED))) << r.route << "\n" << Lcd();
        ASSERT_TRUE(Open("Dairy AA1")) << r.route << "\n" << Lcd();
        EXPECT_NE(current_screen_moi, circuits) << r.route << "\n" << Lcd();
        EXPECT_GE(Row_of("Circuit Setup"), 0) << r.route << ": the first circuit's set-up\n" << Lcd();
    }
}

// On a set-up screen of several pages Down on a page's last row turns to the next page and Up on
// a later page's first row turns back, as PgDn and PgUp do.
TEST_F(KeypadTraps, TheArrowsTurnTheSetUpPagesAtTheirEdges)
{
    // Circuits enough for the rack's relay outputs to fill more than one page.
    ASSERT_EQ(Db_putval(CIRCUITS_LISTED_ON_PAGE_1, rfct_num_of_circuits, GROUP), DB_AOK);
    const char* screens[] = {
        "Configuration|Refrigeration|Rack A|Suction AA",
        "Configuration|Refrigeration|Rack A|Relay Outputs",
        "Alarms|Alarm Configuration|Refrigeration|Rack",
    };
    for (const char* way : screens) {
        Go(way);
        ASSERT_EQ(page_num, 1) << way;
        ASSERT_NE(cur_screen_def.next_page, 0) << way << ": a screen of several pages\n" << Lcd();
        const MMI_ID first_page = current_screen_moi;
        const std::string first_title = Row(1) + Row(2);
        const std::string first_rows = Lcd();
        // Down row after row: the last one turns the page.
        for (int32_t n = 0; n < SCREEN_FIELDS_MAX && page_num == 1; ++n)
            Press(KEY_DOWN);
        EXPECT_EQ(page_num, 2) << way << "\n" << Lcd();
        EXPECT_NE(Lcd(), first_rows) << way;
        // On the next page's first row Up turns back, to the row the page was left from.
        Press(KEY_UP);
        EXPECT_EQ(page_num, 1) << way << "\n" << Lcd();
        EXPECT_EQ(current_screen_moi, first_page) << way;
        EXPECT_EQ(Row(1) + Row(2), first_title) << way;
    }
}

// The evaporator overview's state of a circuit the controller runs itself, with every case alarm
// disabled (as a new circuit has them) and the alarm log empty: never "Alarm", whatever the case
// control is doing (a case at its target has its thermostat cut out); a defrost in any of its
// parts reads "Defrosting", a shut-down circuit "Off".
TEST_F(KeypadTraps, TheEvaporatorOverviewShowsNoAlarmWhereNoneIsActive)
{
    constexpr int32_t CASE_NODE = 1, CASE_MODULE = 1, ONLINE = 1;
    ASSERT_EQ(Db_putval(ONLINE, dbsy_node_status_rco, CASE_NODE, CASE_MODULE), DB_AOK);
    const struct {
        int32_t status;   // rfct_algo_status
        const char* shows;
    } cases[] = {
        {CIRC_THERMOSTAT_CUTIN, "OK"},     {CIRC_THERMOSTAT_CUTOUT, "OK"}, {CIRC_MAN_ON, "OK"},
        {CIRC_DRIP_DOWN, "Defrosting"},    {CIRC_DEFROSTING, "Defrosting"}, {CIRC_PUMP_OUT, "Defrosting"},
        {CIRC_SHUTDOWN, "Off"},
    };
    for (const auto& c : cases) {
        pv::rfct_algo_status(GROUP - 1, 0) = static_cast<uint8_t>(c.status);
        Go("Refrigeration|Evap Overview");
        const int32_t r = Row_of("Dairy AA1");
        ASSERT_GE(r, 0) << Lcd();
        EXPECT_EQ(Row(r).find("Alarm"), std::string::npos) << c.status << ": " << Row(r);
        EXPECT_NE(Row(r).find(c.shows), std::string::npos) << c.status << ": " << Row(r);
    }
}

// The Lighting Zones list shows a zone's status as the zone's status page does: "----" until the
// lighting task has worked it out (not "On", the status list's first entry), then the zone's own.
TEST_F(KeypadTraps, TheLightingZoneListShowsNoStatusBeforeTheTaskWorksItOut)
{
    ASSERT_EQ(Db_putval(2, lite_num_of_zones), DB_AOK);
    constexpr int32_t MANUAL_ON = 2;
    ASSERT_EQ(Db_putval(MANUAL_ON, lite_zone_status, 2), DB_AOK);
    const struct {
        bool worked_out;
        const char* zone;
        const char* shows;
    } cases[] = {
        {false, "Zone 1", "----"}, {false, "Zone 2", "----"}, {true, "Zone 1", "Off"}, {true, "Zone 2", "Manual On"},
    };
    for (const auto& c : cases) {
        if (c.worked_out && !Lite_zone_status_known(1))
            Lite_pass();
        Go("Lighting");
        const int32_t r = Row_of(std::string(c.zone) + " ");
        ASSERT_GE(r, 0) << Lcd();
        const std::string status = Row(r).substr(LIST_STATUS_COLUMN);
        EXPECT_EQ(status.find_first_not_of(' '), status.find(c.shows)) << c.zone << ": " << Row(r);
        EXPECT_NE(status.find(c.shows), std::string::npos) << c.zone << ": " << Row(r);
    }
}

// An HVAC unit made by keys holds the stored status 0, "Down - Fire", though no fire input exists:
// until the HVAC task has treated the unit, the HVAC unit list shows "----" in its status column,
// as the lighting list does; after the task's pass it shows the status the pass worked out.
TEST_F(KeypadTraps, TheHvacListShowsNoStatusBeforeTheTaskWorksItOut)
{
    Press(KEY_HOME);
    for (const COMMISSION_STEP& step : commissioning::Read_table(COMMISSIONING_HVAC_LITE_KEYS)) {
        if (step.name == "login")
            continue;
        Type(step.keys);
        if (step.name == "hvac_units")
            break;
    }
    ASSERT_EQ(Db_getval(hvac_num_of_ahu), 1);
    ASSERT_FALSE(Hvac_status_known(1));
    const std::string fire = List_entry_text(LIS_HVAC_STATUS, 0);
    const auto unit_row = [] {
        Go("HVAC");
        const int32_t r = Row_of("Unit 1 ");
        return r < 0 ? "<no row>\n" + Lcd() : Row(r);
    };
    const std::string before = unit_row();
    EXPECT_NE(before.find("----"), std::string::npos) << before;
    EXPECT_EQ(before.find(fire), std::string::npos) << before;

    // The task's start and the passes up to its first pass over the unit.
    Hvac_init_units();
    for (int32_t tick = 0; tick <= pv::syst_hvac_algo_interval() && !Hvac_status_known(1); ++tick)
        Hvac_unit_pass();
    ASSERT_TRUE(Hvac_status_known(1));
    const std::string after = unit_row();
    EXPECT_EQ(after.find("----"), std::string::npos) << after;
    EXPECT_NE(after.find(List_entry_text(LIS_HVAC_STATUS, pv::hvac_status(0))), std::string::npos) << after;
    if (hvac_timer_id >= 0)
        Timer_delete(hvac_timer_id);
}

// A cooling target typed while a night set-back is in force: the row shows the target in force
// (the stored target and the offset) and the page says that it includes the set-back; what is
// typed there is the target in force, so the row then shows the number typed; the stored target
// is it less the offset, and the row shows that once the set-back ends.
TEST_F(KeypadTraps, ACoolingTargetTypedDuringASetBackIsTheOneShown)
{
    Press(KEY_HOME);
    for (const COMMISSION_STEP& step : commissioning::Read_table(COMMISSIONING_HVAC_LITE_KEYS)) {
        if (step.name == "login")
            continue;
        Type(step.keys);
        if (step.name == "cool_targets")
            break;
    }
    const auto stage_1 = [] { return Row(Row_of("Stage 1")); };
    ASSERT_NE(stage_1().find("74.0"), std::string::npos) << Lcd();
    ASSERT_NEAR(Db_getfval(hvcl_nsetbk_offset, 1), 5.0, 0.01);
    pv::hvcl_nsetbk_active(0) = 1;
    Press(KEY_ESC);
    Press(KEY_ENTER);
    ASSERT_NE(stage_1().find("79.0"), std::string::npos) << "the target in force\n" << Lcd();
    const std::string note = "Targets include the set-back, +5.0" + Temp_unit();
    EXPECT_GE(Row_of(note), 0) << "the page says so\n" << Lcd();
    ASSERT_TRUE(Focus("79.0")) << Lcd();
    Type({{'7', 0}, {'5', 0}, {'0', 0}, {KEY_ENTER, 0}});
    EXPECT_NE(stage_1().find("75.0"), std::string::npos) << Lcd();
    EXPECT_NEAR(Db_getfval(hvcl_target, 1, 1), 70.0, 0.01);
    pv::hvcl_nsetbk_active(0) = 0;
    Press(KEY_ESC);
    Press(KEY_ENTER);
    EXPECT_NE(stage_1().find("70.0"), std::string::npos) << "the set-back over\n" << Lcd();
    EXPECT_EQ(Row_of("Targets include"), -1) << Lcd();
}

// An HVAC unit without night set-back or damper, fresh (no stage yet) and then of one cooling
// stage: every entry its status page shows at the bottom takes the focus by Down in turn,
// highlighted where it is, and Enter on it opens a page.  On the fresh unit Settings has no
// targets to show: the message line says so and Enter, at once or after Down and Up, opens the
// unit's set-up, where the stage is typed; then Settings opens the stage's target.  Schedules,
// which has no page of schedules to open there, says on the message line that Enter sets up
// set-back, and Enter opens the cooling set-up with its Night Setback; each hint goes when the
// focus moves on to an entry without one (Service).
TEST_F(KeypadTraps, EveryEntryOfAnHvacStatusPageIsReachedByKeys)
{
    const auto walk_entries = [] {
        const char* entries[] = {"Settings", "Schedules", "Service"};
        for (size_t e = 0; e < std::size(entries); ++e) {
            if (e > 0)
                Press(KEY_DOWN);
            const SCREEN_FIELD& f = screen_fields[current_location];
            EXPECT_NE(Row(f.row).find(entries[e]), std::string::npos) << entries[e] << "\n" << Lcd();
            EXPECT_NE(Attr(f.row, f.col), Attr(f.row + 1, f.col)) << entries[e] << ": the focus is drawn there";
        }
        EXPECT_EQ(Row(MSG_LINE_ROW).find("Enter sets up"), std::string::npos) << "Service keeps a hint\n" << Lcd();
    };
    const std::string no_targets = "No targets: Enter sets up the unit";
    Press(KEY_HOME);
    for (const COMMISSION_STEP& step : commissioning::Read_table(COMMISSIONING_HVAC_LITE_KEYS)) {
        if (step.name == "login")
            continue;
        Type(step.keys);
        if (step.name == "hvac_units")
            break;
    }
    ASSERT_EQ(Db_getval(hvcl_num_of_cool_stages, 1), 0);
    Go("HVAC|Unit 1");
    walk_entries();
    const struct {
        const char* route;
        std::vector<int32_t> keys;   // from the status page as it opens, the focus on Settings
    } routes[] = {{"Enter on Settings", {}}, {"Down, Up, Enter", {KEY_DOWN, KEY_UP}}};
    for (const auto& r : routes) {
        Go("HVAC|Unit 1");
        ASSERT_TRUE(Focus("Settings")) << Lcd();
        for (const int32_t k : r.keys)
            Press(k);
        EXPECT_NE(Row(MSG_LINE_ROW).find(no_targets), std::string::npos) << r.route << "\n" << Lcd();
        Press(KEY_ENTER);
        EXPECT_GE(Row_of("Configuration"), 0) << r.route << "\n" << Lcd();
        EXPECT_GE(Row_of("Cooling"), 0) << r.route << "\n" << Lcd();
    }
    // The stage typed in the unit's set-up, as the message leads there.
    ASSERT_TRUE(Open("Cooling")) << Lcd();
    ASSERT_TRUE(Screen_shows("Stages")) << Lcd();
    Type({{'1', 0}, {KEY_ENTER, 0}});
    ASSERT_EQ(Db_getval(hvcl_num_of_cool_stages, 1), 1);
    ASSERT_EQ(pv::hvcl_nsetbk_enable(0), 0);

    Go("HVAC|Unit 1");
    ASSERT_TRUE(Focus("Settings")) << Lcd();
    walk_entries();
    Press(KEY_UP);
    EXPECT_NE(Row(MSG_LINE_ROW).find("No schedules: Enter sets up set-back"), std::string::npos) << Lcd();
    Press(KEY_ENTER);
    EXPECT_GE(Row_of("Night Setback         No"), 0) << Lcd();
    Go("HVAC|Unit 1");
    ASSERT_TRUE(Focus("Settings")) << Lcd();
    EXPECT_EQ(Row(MSG_LINE_ROW).find(no_targets), std::string::npos) << Lcd();
    Press(KEY_ENTER);
    EXPECT_GE(Row_of("Stage 1"), 0) << "the stage's target\n" << Lcd();
}

}  // namespace
