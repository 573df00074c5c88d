// Names, titles, codes and units as a technician meets them on a controller commissioned by keys:
// the set-up steps of the commissioning table (commissioning_keys.txt, up to the plant's start)
// are typed from the main menu, then each screen is opened by keys, entry after entry, and its LCD
// text read.  The objects the table does not set up (a generic circuit with a device from the
// library, an HVAC unit, a lighting zone) are added as their set-up screens store them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/phrases.h"
#include "control/lite/lite_task.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dblayout.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "tests/screens/commissioned_test.h"
#include "tests/screens/commissioning_table.h"
#include "tests/screens/screen_texts_check.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "format/cells.h"

// The Evaporators list of the rack and its service list: each line starts with the name of the
// circuit's case (the name typed at commissioning, "Dairy AA1"; a generic
// circuit's node likewise) and both temperatures carry their unit.  The lines were drawn without
// names ("01-1.3 D 34.0°F 35.0", the generic circuit "0 Coo") and cut before the second unit.
TEST_F(Commissioned, TheEvaporatorListsNameEachCircuitAndShowBothUnits)
{
    Add_generic_circuit();
    Go("Refrigeration|Rack A|Evaporators");
    ASSERT_EQ(current_screen_moi, SCN_01_0201) << Lcd();
    const int32_t own = Row_of("01-1.3");
    ASSERT_GE(own, 0) << Lcd();
    EXPECT_EQ(Row(own).find("Dairy AA1"), 0u) << Row(own);
    EXPECT_EQ(Count(Row(own), Temp_unit()), 2u) << Row(own);
    const int32_t generic = Row_of(" 21 ");
    ASSERT_GE(generic, 0) << Lcd();
    EXPECT_EQ(Row(generic).find("Circuit AA2"), 0u) << Row(generic);
    EXPECT_EQ(Count(Row(generic), Temp_unit()), 2u) << Row(generic);

    Go("Refrigeration|Rack A|Rack Service|Evaporators");
    const int32_t service = Row_of("01-1.3");
    ASSERT_GE(service, 0) << Lcd();
    EXPECT_EQ(Row(service).find("Dairy AA1"), 0u) << Row(service);
}

// A circuit's Relay Service: each relay's state is the text its state has ("Auto-Off"), not the
// "?" of a value its list of hand settings (Auto, Manual On, Manual Off) has no entry for.
TEST_F(Commissioned, RelayServiceShowsEachRelaysState)
{
    Go("Refrigeration|Rack A|Evaporators|Dairy AA1|Relay Service");
    const int32_t relay = Row_of("Dairy AA1");
    ASSERT_GE(relay, 0) << Lcd();
    EXPECT_NE(Row(relay).find("Auto-Off"), std::string::npos) << Row(relay);
    for (int32_t r = 4; r < LCD_ROWS - 1; ++r)
        EXPECT_EQ(Row(r).find('?'), std::string::npos) << Lcd();
}

// The alarm set-up: a circuit's page is titled as the alarm set-up is elsewhere (it read "Alarm
// Cfg 81evap"); the system list names its alarms whole ("I O Network failure", cut to "I O
// Network failu") and puts no "above" or "below" beside a status alarm, which has no limit.
TEST_F(Commissioned, AlarmSetUpPagesHaveTitlesWholeNamesAndNoBareLimitWords)
{
    Go("Alarms|Alarm Configuration|Evaporators|Dairy AA1");
    ASSERT_EQ(current_screen_moi, SCN_04_1105) << Lcd();
    EXPECT_NE(Row(1).find("Alarm Configuration"), std::string::npos) << Lcd();
    EXPECT_EQ(Lcd().find("81evap"), std::string::npos) << Lcd();

    Go("Alarms|Alarm Configuration|System");
    ASSERT_EQ(current_screen_moi, SCN_04_1100) << Lcd();
    EXPECT_GE(Row_of("I O Network failure"), 0) << Lcd();
    EXPECT_EQ(Row_of("above"), -1) << Lcd();
    EXPECT_EQ(Row_of("below"), -1) << Lcd();
}

// The suction group's compressor patterns before the refrigeration task has built any: no step
// rows (there were fourteen of identical icons on two pages), a note, and no second page: the
// next PgDn goes on to the group's circuits, as after the last page of steps.
TEST_F(Commissioned, CompressorPatternsDrawOnlyTheStepsThatExist)
{
    Go("Configuration|Refrigeration|Rack A|Suction AA");
    Press(KEY_PGDN, PAGES_TO_PATTERNS);
    ASSERT_EQ(current_screen_moi, SCN_01_1025) << Lcd();
    EXPECT_GE(Row_of("No pattern steps yet"), 0) << Lcd();
    EXPECT_EQ(Row_of("Step"), -1) << Lcd();
    Press(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_1027) << "no second page of steps\n" << Lcd();
    EXPECT_GE(Row_of("Number of circuits"), 0) << Lcd();
}

// Values with a unit show it: the suction target and its set-back offset (a temperature, "Offset
// 3.0" before), a compressor's capacity (in the group's capacity unit), the condenser's discharge
// pressure and temperature ("Condenser temp 94.8" before), the circuit's temperature and target,
// the HVAC unit's sensor readings.
TEST_F(Commissioned, ValuesShowTheirUnits)
{
    Go("Configuration|Refrigeration|Rack A|Suction AA");
    const int32_t target = Row_of("Target pressure");
    ASSERT_GE(target, 0) << Lcd();
    EXPECT_NE(Row(target).find(Press_unit()), std::string::npos) << Row(target);
    Press(KEY_PGDN);
    const int32_t offset = Row_of("Offset");
    ASSERT_GE(offset, 0) << Lcd();
    EXPECT_NE(Row(offset).find(Temp_unit()), std::string::npos) << Row(offset);
    text_check::Check_screen_texts("suction group page 2");
    Press(KEY_PGDN);
    const int32_t capacity = Row_of("Capacity");
    ASSERT_GE(capacity, 0) << Lcd();
    EXPECT_NE(Row(capacity).find("hp"), std::string::npos) << Row(capacity);

    Go("Refrigeration|Rack A|Condenser Status");
    const int32_t discharge = Row_of("Discharge");
    ASSERT_GE(discharge, 0) << Lcd();
    EXPECT_NE(Row(discharge).find(Press_unit()), std::string::npos) << Row(discharge);
    const int32_t condenser = Row_of("Condenser temp");
    ASSERT_GE(condenser, 0) << Lcd();
    EXPECT_NE(Row(condenser).find(Temp_unit()), std::string::npos) << Row(condenser);
    text_check::Check_screen_texts("condenser status");

    Go("Refrigeration|Rack A|Evaporators|Dairy AA1");
    for (const char* label : {"Temperature", "Target"}) {
        const int32_t r = Row_of(label);
        ASSERT_GE(r, 0) << Lcd();
        EXPECT_NE(Row(r).find(Temp_unit()), std::string::npos) << Row(r);
    }

    ASSERT_EQ(Db_putval(1, hvac_num_of_ahu), DB_AOK);
    Go("HVAC|Unit 1");
    for (const char* label : {"Zone Temp", "Supply Air", "Return Air"}) {
        const int32_t r = Row_of(label);
        ASSERT_GE(r, 0) << Lcd();
        EXPECT_NE(Row(r).find(Temp_unit()), std::string::npos) << Row(r);
    }
}

// A lighting zone: its status names its hand setting ("Control ?" before) and its relays' states;
// its configuration has a title and names its zone type, photocell and control method, which +
// steps through their names.
TEST_F(Commissioned, ALightingZoneReadsInWords)
{
    ASSERT_EQ(Db_putval(1, lite_num_of_zones), DB_AOK);
    Go("Lighting|Zone 1");
    const int32_t control = Row_of("Control  ");
    ASSERT_GE(control, 0) << Lcd();
    EXPECT_NE(Row(control).find("Auto-On"), std::string::npos) << Row(control);
    EXPECT_EQ(Lcd().find('?'), std::string::npos) << Lcd();
    const int32_t relays = Row_of("Control Relays");
    ASSERT_GE(relays, 0) << Lcd();
    EXPECT_NE(Row(relays + 1).find("Off"), std::string::npos) << "the relay's state\n" << Lcd();

    Go("Lighting|Zone 1|Configuration");
    ASSERT_EQ(current_screen_moi, SCN_03_0305) << Lcd();
    EXPECT_NE(Row(1).find("Zone 1"), std::string::npos) << Lcd();
    EXPECT_NE(Row(1).find("Configuration"), std::string::npos) << Lcd();
    for (const auto& [label, text] : {std::pair{"Zone type", "QZ2-SC817"}, std::pair{"Photocell type", "None"},
                                      std::pair{"Control method", "Schd and photo"}}) {
        const int32_t r = Row_of(label);
        ASSERT_GE(r, 0) << Lcd();
        EXPECT_NE(Row(r).find(text), std::string::npos) << Row(r);
    }
    ASSERT_TRUE(Focus("None"));
    Press(KEY_TOGGLE);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    EXPECT_EQ(pv::lite_photo_type(0), 1);
    EXPECT_NE(Row(Row_of("Photocell type")).find("Inside"), std::string::npos) << Lcd();
}

// A lighting zone's status before the lighting task has worked it out reads "----", not "On"
// beside relays that are off, on the zone's status page and in the lighting list; a pass gives
// each zone its own status (zone 1 off, zone 2 held on by hand).
TEST_F(Commissioned, ALightingZoneStatusIsNotShownBeforeTheTaskWorksItOut)
{
    ASSERT_EQ(Db_putval(2, lite_num_of_zones), DB_AOK);
    constexpr int32_t MANUAL_ON = 2;
    ASSERT_EQ(Db_putval(MANUAL_ON, lite_zone_status, 2), DB_AOK);
    const auto status_row = []() {
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            if (Row(r).rfind("  Status ", 0) == 0)
                return Row(r);
        return std::string();
    };
    const struct {
        bool worked_out;
        const char* zone;
        const char* shows;
        const char* hides;
    } cases[] = {
        {false, "Zone 1", "----", " On"}, {false, "Zone 2", "----", "Manual On"},
        {true, "Zone 1", "Off", "----"},  {true, "Zone 2", "Manual On", "----"},
    };
    for (const auto& c : cases) {
        if (c.worked_out && !Lite_zone_status_known(1))
            Lite_pass();
        Go(std::string("Lighting|") + c.zone);
        const std::string row = status_row();
        EXPECT_NE(row.find(c.shows), std::string::npos) << c.zone << "\n" << Lcd();
        EXPECT_EQ(row.find(c.hides), std::string::npos) << c.zone << "\n" << Lcd();
        Go("Lighting|Zone Outputs");
        const int32_t line = Row_of(std::string(c.zone) + "      ------ ");
        ASSERT_GE(line, 0) << Lcd();
        EXPECT_NE(Row(line).find(c.shows), std::string::npos) << Row(line);
    }
}

// The I/O communication alarm menu: no entry runs into its neighbour ("59X Case ControllersCR
// Nodes").
TEST_F(Commissioned, TheIoCommunicationAlarmMenuKeepsItsColumnsApart)
{
    Go("Alarms|I/O Comm Alarms");
    const int32_t r = Row_of("59X Case Controllers");
    ASSERT_GE(r, 0) << Lcd();
    EXPECT_NE(Row(r).find("Controllers CR Nodes"), std::string::npos) << Row(r);
}

// Every fixed text of every screen fits the width it is given, as the generic node's Alarms
// title did not ("Alar").
TEST_F(Commissioned, NoFixedTextIsCutByItsWidth)
{
    static SCREEN_TEXT texts[SCREEN_TEXTS_MAX];
    for (MMI_ID id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id) {
        const SCREEN_DEF* s = Screen_record(id);
        const int32_t n = Unpack_screen_texts(texts, SCREEN_TEXTS_MAX, s);
        for (int32_t t = 0; t < n; ++t) {
            if (texts[t].phrase <= 3)
                continue;
            const std::string text = Phrase_text(texts[t].phrase);
            const size_t length = text.find_last_not_of(' ') + 1;
            EXPECT_LE(length, texts[t].width) << "SCN_" << static_cast<int>(s->group) << "_" << s->number << " text "
                                              << t << " \"" << text << "\"";
        }
    }
}

// The evaporator overview: Enter on a circuit's row opens that circuit's status, not a page
// titled "Status" whose one entry "Status" leads there.  The commissioned circuit is watched by
// the controller's own sensors: its monitoring status ("Circuit status") names it.
TEST_F(Commissioned, EnterOnAnEvaporatorOverviewRowOpensTheCircuitsStatus)
{
    Go("Refrigeration|Evap Overview");
    ASSERT_EQ(current_screen_moi, SCN_01_0280) << Lcd();
    Press(KEY_ENTER);
    EXPECT_EQ(current_screen_moi, SCN_01_0267) << Lcd();
    EXPECT_EQ(Row(1).find("Status"), std::string::npos) << Lcd();
    EXPECT_NE(Row(1).find("Dairy"), std::string::npos) << Lcd();
    EXPECT_GE(Row_of("Action"), 0) << Lcd();
}

// The evaporator overview: the circuit's number stands apart from its name ("  1Dairy AA1"
// ran together).
TEST_F(Commissioned, TheEvaporatorOverviewKeepsTheNumberApartFromTheName)
{
    Go("Refrigeration|Evap Overview");
    ASSERT_EQ(current_screen_moi, SCN_01_0280) << Lcd();
    const int32_t r = Row_of("Dairy AA1");
    ASSERT_GE(r, 0) << Lcd();
    EXPECT_NE(Row(r).find("1 Dairy AA1"), std::string::npos) << Row(r);
}

// The evaporator overview's value column carries the case temperature's unit ("Value 38.0" had
// none: the column was 7 wide, too narrow for "-40.0°F").
TEST_F(Commissioned, TheEvaporatorOverviewShowsTheTemperatureWithItsUnit)
{
    constexpr int32_t CASE_NODE = 1, CASE_MODULE = 1, ONLINE = 1;
    ASSERT_EQ(Db_putval(ONLINE, dbsy_node_status_rco, CASE_NODE, CASE_MODULE), DB_AOK);
    Go("Refrigeration|Evap Overview");
    ASSERT_EQ(current_screen_moi, SCN_01_0280) << Lcd();
    const int32_t r = Row_of("Dairy AA1");
    ASSERT_GE(r, 0) << Lcd();
    EXPECT_NE(Row(r).find(Temp_unit()), std::string::npos) << Row(r);
    text_check::Check_screen_texts("evaporator overview");
}

// Texts that filled their column to the screen's edge are whole: a compressor shut down by a
// phase loss ("Shutdown On Pha" before) and every other compressor state.
TEST_F(Commissioned, CompressorStatesAreWhole)
{
    constexpr int32_t STATES = 22, PHASE_LOSS = 17;
    for (int32_t state = 0; state < STATES; ++state) {
        SCOPED_TRACE(state);
        ASSERT_EQ(Db_putval(state, rfcp_status, GROUP, 1), DB_AOK);
        Go("Refrigeration|Rack A|Compressors");
        ASSERT_EQ(current_screen_moi, SCN_01_0103) << Lcd();
        const std::string text = List_entry_text(LIS_COMPRESSOR_STATUS, state);
        EXPECT_GE(Row_of(text), 0) << text << "\n" << Lcd();
        if (state == PHASE_LOSS) {
            EXPECT_GE(Row_of("Shutdown On Phase"), 0) << Lcd();
        }
        text_check::Check_screen_texts("compressor status " + std::to_string(state));
    }
}

// A unit's Cooling set-up: the set-back schedules' heading and rows show only while Night Setback
// is Yes; set back to No by keys, the page shows neither ("Type Start Stop" stayed).
TEST_F(Commissioned, TheCoolingSetUpHidesTheSetBackSchedulesWhenSetBackIsNo)
{
    Press(KEY_HOME);
    for (const COMMISSION_STEP& step : commissioning::Read_table(COMMISSIONING_HVAC_LITE_KEYS)) {
        if (step.name == "login")
            continue;
        Type(step.keys);
        if (step.name == "night_setback")
            break;
    }
    ASSERT_GE(Row_of("Start"), 0) << "the schedules while Night Setback is Yes\n" << Lcd();
    ASSERT_TRUE(Focus("Yes")) << Lcd();
    Press(KEY_TOGGLE);
    Press(KEY_UP);
    Press(KEY_ENTER);
    Advance(1000);
    const int32_t setback = Row_of("Night Setback");
    ASSERT_GE(setback, 0) << Lcd();
    EXPECT_NE(Row(setback).find("No"), std::string::npos) << Lcd();
    EXPECT_EQ(Row_of("Start"), -1) << Lcd();
    EXPECT_EQ(Row_of("Standard"), -1) << Lcd();
    text_check::Check_screen_texts("cooling set-up");
}

// Racks A and C with rack B between them without groups (emptied as the Control tab does it): the
// keypad's rack lists name each rack by its own letter, as the web's pages and menu do, with no
// entry of rack B, and the set-up list's entry opens its rack; whether the racks were made with
// their letters stored (as the Control tab and New Rack make them) or without (a store that holds
// no id names a rack by its letter everywhere else).
TEST_F(Commissioned, RackListsNameTheRacksAfterARackWithoutGroups)
{
    for (const bool ids : {true, false}) {
        SCOPED_TRACE(ids ? "letters stored" : "no letters stored");
        for (int32_t rack : {2, 3}) {
            ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, rack), DB_AOK);
            if (ids)
                ASSERT_EQ(Db_puts(rack == 2 ? "B" : "C", refr_racks_id, rack), DB_AOK);
            else
                pv::refr_racks_id(rack - 1)[0] = '\0';   // as a store loaded without the letters holds it
        }
        ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
        ASSERT_EQ(pv::refr_num_of_racks(), 2);
        ASSERT_EQ(pv::refr_rack_exists(1), 0);
        for (const char* way : {"Configuration|Refrigeration", "Refrigeration"}) {
            Go(way);
            EXPECT_GE(Row_of("Rack A "), 0) << way << "\n" << Lcd();
            EXPECT_GE(Row_of("Rack C "), 0) << way << "\n" << Lcd();
            EXPECT_EQ(Row_of("Rack B "), -1) << way << "\n" << Lcd();
        }
        // The second entry of the set-up list opens rack C's set-up, which lists rack C's group.
        Go("Configuration|Refrigeration|Rack C");
        EXPECT_EQ(cur_dim[DK_RK], 3) << Lcd();
        EXPECT_GE(Row_of("Suction CA"), 0) << Lcd();
        ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 3), DB_AOK);
    }
}
