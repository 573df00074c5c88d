// The getters of the alarm screens: transmission log, configuration rows and their actions, the
// output routing rows, titles, miscellaneous-alarm rows, notification rows and the network log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alarm/alarmdef.h"
#include "alarm/alarmtext.h"
#include "db/dbunits.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "screens/alarms/get_alarm_cfg.h"
#include "screens/system/get_comm.h"
#include "screens/common/getcommon.h"
#include "tests/screens/getters_test.h"

namespace {

// Tests the getters by filling the list and log arrays directly, choosing page and row with Page
// and Field, and calling a getter by its id through Text, Int or Real. Field comes before the call
// because the getter works on that field: it takes the row from it and may change its selectable
// flag, type or width, which several tests check beside the value. Arrays under pv count from 0,
// while rows and the indices given to the Db_ calls count from 1. Screen number, counts and array
// contents carry over from step to step within a test, so the order of the lines matters. The
// transmissions test also goes the long way, from the log writer to the drawn screen rows.
class AlarmGetters : public Getters {
protected:
    // Entry i (0-based) of the configuration list.
    static void Entry(int32_t i, int32_t def, float setpoint, int32_t enable = 2, int32_t action = 3)
    {
        pv::raw::list_lkup(i) = static_cast<uint8_t>(def);
        // The setpoint goes through the database call, whose index counts from 1, so entry 0 is
        // written as index 1; the other members are stored raw at i.
        Db_putfval(setpoint, list_setpoint, i + 1);   // stored in tenths
        pv::raw::list_enable(i) = static_cast<uint8_t>(enable);
        pv::raw::list_action(i) = static_cast<uint8_t>(action);
        // The count is raised but not lowered, so a test can rewrite entry 0 in a loop, or fill
        // entries in any order, without cutting the list short.
        if (pv::list_count() < i + 1)
            pv::list_count() = static_cast<uint16_t>(i + 1);
    }
};

TEST_F(AlarmGetters, TransmissionLogCodesBeyondTheListShowAsError)
{
    // Entry 1 is written next: the newest is the last slot.
    pv::almi_cursor() = 1;
    // Two entries end the list at slot 998, so row 3 further down must come back empty.
    pv::almi_count() = 2;
    pv::raw::almi_stat(999) = 25;
    pv::raw::almi_secs(999) = 2000000;
    // This slot gets no time of its own, so only the end of its line is compared below: "E-Mail
    // sent" is 11 characters long.
    pv::raw::almi_stat(998) = 18;
    Page(1, 10);
    Field(0, 0, 0);
    char expected[FV_TEXT_SIZE];
    Format_log_line(expected, sizeof expected, 2000000, "Error");
    EXPECT_EQ(Text(GEF_Get_alarm_tx_log_str), expected);
    Field(0, 0, 1);
    const std::string sent = Text(GEF_Get_alarm_tx_log_str);
    EXPECT_EQ(sent.substr(sent.size() - 11), "E-Mail sent");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_alarm_tx_log_str), "");
}

TEST_F(AlarmGetters, TheTransmissionsScreenShowsEveryEventWrittenNewestFirst)
{
    // Three events as the alarm channels write them, a second apart.
    const int32_t codes[] = {1, 6, 5};   // "Attempt to connect", "Connect failure", "Connect OK"
    uint32_t secs[3];
    for (int32_t i = 0; i < 3; ++i) {
        // The time is read before the event is added and the clock is moved on afterwards, so
        // secs[i] is the stamp the log line must show.
        secs[i] = Time_to_seconds();
        Alarm_info_log_add(codes[i]);
        Advance(1000);
    }
    Open_screen(4, 3);
    const char* shown[] = {"Connect OK", "Connect failure", "Attempt to connect"};
    for (int32_t row = 0; row < 3; ++row) {
        char expected[FV_TEXT_SIZE];
        // Row 0 shows the event written last, so the times are taken backwards: row 0 uses
        // secs[2], row 2 uses secs[0].
        Format_log_line(expected, sizeof expected, secs[2 - row], shown[row]);
        // Log lines start at screen row 5, column 1. Only the length of the expected text is
        // compared, so what follows it on the row does not matter.
        EXPECT_EQ(Row(5 + row).substr(1, std::strlen(expected)), expected) << row;
    }
    // With three events in the log, the fourth line of the list must be blank.
    EXPECT_EQ(Row(8).find_first_not_of(' '), std::string::npos) << Row(8);
    // Past the end of the ring: entry 1000 written, then entry 1 again.
    pv::almi_cursor() = 1000;
    pv::almi_count() = 999;
    Alarm_info_log_add(12);   // "No response"
    Alarm_info_log_add(11);   // "Busy"
    // The first event went into entry 1000 and wrapped the cursor to 1, the second went into entry
    // 1 and left it at 2. The newest event is now at the start of the ring and the one before it
    // at the end, so the list has to step back across the wrap.
    EXPECT_EQ(pv::almi_cursor(), 2);
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    EXPECT_NE(Row(5).find("Busy"), std::string::npos) << Row(5);
    EXPECT_NE(Row(6).find("No response"), std::string::npos) << Row(6);
}

TEST_F(AlarmGetters, ActionsAreSelectableOnlyForAlarmsWithAnAction)
{
    Entry(0, 73, 40.0f, 1, 4);
    Entry(1, 73, 40.0f, 3, 2);
    Page(1, 10);
    SCREEN_FIELD* f = Field(0, 0, 1, FT_IN);
    // Set beforehand, so that the 0 expected after the call shows that the getter itself cleared
    // it. The action is still returned as stored, 4.
    f->selectable = 1;
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_action), 4);
    EXPECT_EQ(f->selectable, 0) << "enable 1 (log only) has no action to choose";
    f = Field(0, 0, 2, FT_IN);
    f->selectable = 1;
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_action), 2);
    EXPECT_EQ(f->selectable, 1);
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable), 3);
    // A row past the entries in use shows nothing of an older list.
    pv::raw::list_enable(2) = 4;
    // Written raw rather than through Entry, so the list count stays at 2 and row 3 lies past the
    // end although its slot holds values.
    pv::raw::list_action(2) = 4;
    f = Field(0, 0, 3, FT_IN);
    f->selectable = 1;
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable), 0);
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_action), 0);
    EXPECT_EQ(f->selectable, 0);
    // The case-controller screen of a circuit without case controllers shows nothing configured.
    Rack(1, RFCT_TYPE_N59X_CASE_CTRL);
    cur_dim[DK_CT] = 1;
    // The two entries still hold enables 1 and 3 and actions 4 and 2; the zeros expected below
    // therefore come from the screen and the circuit, not from an empty list.
    current_screen_moi = 6809;
    for (uint16_t row : {1, 2}) {
        Field(0, 0, row, FT_IN);
        EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable), 0) << row;
        EXPECT_EQ(Int(GEF_Get_alarm_cfg_action), 0) << row;
    }
}

TEST_F(AlarmGetters, LimitsOfPpmAlarmsAreTenthsAsWholeNumbers)
{
    // Each limit is multiplied by ten and rounded to the nearest whole number: 12.34 gives 123.4
    // and shows 123, -0.06 gives -0.6 and shows -1, 0.05 gives 0.5 and shows 1, 99.99 gives 999.9
    // and shows 1000.
    const struct {
        int32_t def;
        float limit;
        int32_t shown;
    } cases[] = {{126, 12.34f, 123}, {126, -0.06f, -1}, {179, 0.05f, 1}, {182, 99.99f, 1000}};
    Page(1, 10);
    for (const auto& c : cases) {
        Entry(0, c.def, c.limit);
        // The field starts as a float field each time; the getter must turn it into an integer
        // field to match the FV_INT value it leaves in field_value.
        SCREEN_FIELD* f = Field(0, 0, 1, FT_FL);
        Call_get_fn(GEF_Get_alarm_cfg_setpoint);
        EXPECT_EQ(field_value.mmi_fld_kind, FV_INT) << c.def;
        EXPECT_EQ(field_value.mmi_fld_value.i, c.shown) << c.def << " " << c.limit;
        EXPECT_EQ(f->type, FT_IN);
    }
    // The counterpart: for definition 73 the limit stays a real number and the field keeps its
    // float type.
    Entry(0, 73, 12.5f);
    SCREEN_FIELD* f = Field(0, 0, 1, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_alarm_cfg_setpoint), 12.5, 1e-5) << "a sensor limit of a temperature point";
    EXPECT_EQ(f->type, FT_FL);
}

TEST_F(AlarmGetters, CountingAlarmsShowCyclesInATime)
{
    ASSERT_EQ(Alarm_def(ALARM_DEF_COMP_SHORT_CYCLE)->mode, ALARM_MODE_COUNTING);
    Entry(0, Alarm_def_number(ALARM_DEF_COMP_SHORT_CYCLE), 3.0f);
    Entry(1, 73, 40.0f);
    const int32_t p = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(p, 0);
    // Index 1 is the entry shown on row 2. Its unit comes from the point it is tied to, so the
    // expected text below is looked up from that same point instead of being written out.
    pv::raw::list_bpindex(1) = static_cast<uint8_t>(p);
    Page(1, 10);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_sensor_unit), "Cyc");
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_time_pred), "in");
    Field(0, 0, 2);
    uint8_t row = 0;
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_sensor_unit), Unit_text(Db_get_units(&row, anlg_current_value, DB_IDX_POINT, p)));
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_time_pred), "for");
    // Rows past the entries in use show nothing.
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_time_pred), "");
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_type_str), "");
    Field(0, 0, 3, FT_IN);
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_time_count), 0);
}

TEST_F(AlarmGetters, LevelWords)
{
    // Several level codes share a word: 1 and 5 read "below", 6 and 9 "On", 7 and 10 "Off", 0 and
    // 2 "above".
    const struct {
        int32_t level;
        const char* word;
    } cases[] = {{1, "below"}, {5, "below"}, {6, "On"}, {9, "On"}, {7, "Off"}, {10, "Off"}, {0, "above"}, {2, "above"}};
    Entry(0, 73, 40.0f);
    Page(1, 10);
    Field(0, 0, 1);
    for (const auto& c : cases) {
        pv::raw::list_level(0) = static_cast<uint8_t>(c.level);
        EXPECT_EQ(Text(GEF_Get_alarm_cfg_level_str), c.word) << c.level;
    }
}

TEST_F(AlarmGetters, OutputsWithoutRoutedClassesCannotBeEntered)
{
    // Clears the whole table, 21 outputs by 8 actions, so that no routing left from the setup
    // makes output 2 enterable.
    for (int32_t a = 0; a < 8; ++a)
        for (int32_t o = 0; o < 21; ++o)
            pv::acfg_action_sel(o, a) = 0;
    const struct {
        MMI_ID id;
        const char* text;
    } members[] = {{GEF_Get_alrm_uses_name, "   -"}, {GEF_Get_alrm_act_setup, "--"}, {GEF_Get_alrm_act_SWC_setup, "---"}};
    for (const auto& m : members) {
        SCREEN_FIELD* f = Field(acfg_action_dur, 0, 2, FT_ST);
        // Set anew for each getter, so each must clear the flag itself and cannot pass on the work
        // of the one before.
        f->selectable = 1;
        EXPECT_EQ(Text(m.id), m.text) << m.id;
        EXPECT_EQ(f->selectable, 0) << m.id;
    }
}

TEST_F(AlarmGetters, TheMiscellaneousConfigurationScreenRepeatsItsFirstPage)
{
    for (int32_t i = 0; i < 20; ++i) {
        Entry(i, 73, static_cast<float>(i));
        // Time counts run from 100 to 119 and setpoints from 0 to 19, so each value tells which
        // entry it was read from.
        pv::raw::list_time_count(i) = static_cast<uint16_t>(100 + i);
    }
    current_screen_moi = 7110;
    // Row 3 of page 2 would be entry (2 - 1) * 10 + 2 = 12, with count 112. Screen 7110 ignores
    // the page and gives entry 2, with count 102 and setpoint 2.0; once the screen number is 0 the
    // same field gives 112.
    Page(2, 10);
    Field(0, 0, 3, FT_IN);
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_time_count), 102);
    Field(0, 0, 3, FT_FL);
    EXPECT_NEAR(Real(GEF_Get_alarm_cfg_setpoint), 2.0, 1e-6);
    current_screen_moi = 0;
    Field(0, 0, 3, FT_IN);
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_time_count), 112);
}

TEST_F(AlarmGetters, TitlesTakeTheWidthOfTheirText)
{
    const MMI_ID titles[] = {GEF_Get_alarm_rack_menu_screen_title, GEF_Get_alarm_hvac_menu_screen_title,
                             GEF_Get_alarm_syst_cfg_screen_title, GEF_Get_alarm_misc_cfg_screen_title, GEF_Get_alarm_cfg_screen_title};
    pv::list_class() = 12;
    for (MMI_ID id : titles) {
        SCREEN_FIELD* f = Field();
        const std::string text = Text(id);
        EXPECT_FALSE(text.empty()) << id;
        // The getter sets the field's width to the length of the text it returns, whatever width
        // the field had.
        EXPECT_EQ(f->width, text.size()) << id;
    }
    Field();
    EXPECT_EQ(Text(GEF_Get_alarm_rack_menu_screen_title), "Configure Rack Alarms");
    EXPECT_EQ(Text(GEF_Get_alarm_cfg_screen_title), "Configure System Alarms");
}

TEST_F(AlarmGetters, MiscellaneousListsOfUnknownKindShowStarsAndNoCounts)
{
    pv::raw::list_nodetype(0) = BDPT_KIND_RT;
    pv::raw::list_mmi_bp(1) = 3;
    Page(1, 10);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_alarm_misc_cfg_screen_title), "Misc Alarms - *");
    EXPECT_EQ(Text(GEF_Get_alarm_misc_cfg_point_title), "Config - *");
    EXPECT_EQ(Int(GEF_Get_alarm_misc_count), 0);
    EXPECT_EQ(Int(GEF_Get_alarm_misc_level), 0);
}

TEST_F(AlarmGetters, TheServedChannelIsMarkedOnlyOnTheController)
{
    Field(0, 0, 1);
    unit_type = UNIT_TYPE_FRONT_END;
    // A log with entries does not bring up the mark on a front end, and the controller shows none
    // while its log is empty; both give a single blank.
    pv::alog_count() = 3;
    EXPECT_EQ(Text(GEF_Get_alarm_current_phone), " ");
    unit_type = UNIT_TYPE_CONTROLLER;
    pv::alog_count() = 0;
    EXPECT_EQ(Text(GEF_Get_alarm_current_phone), " ") << "nothing to send";
}

TEST_F(AlarmGetters, EachAlarmLogScreenReadsItsOwnEntry)
{
    // Three entries of the log (0 oldest, 2 newest), tripped at different times; the detail
    // screens were opened on entry 1, the list of the QZ2 and monitoring screens holds 0 then 2.
    constexpr int32_t SLOT = 7;
    // The three entries share this one slot and definition, so their trip times are what tells
    // them apart.
    pv::raw::acfg_lookup(SLOT) = ALARM_DEF_HI_SUCTION_PSI;
    pv::raw::acfg_enable(SLOT) = 2;
    for (int32_t e = 0; e < 3; ++e) {
        pv::raw::alog_lookup(e) = ALARM_DEF_HI_SUCTION_PSI;
        pv::raw::alog_config_index(e) = SLOT;
        pv::raw::alog_status(e) = 1;
        pv::raw::alog_acknowledge(e) = 0;
        // 90061 seconds are 86400 + 3600 + 60 + 1, so the date, the hour and the minute all move
        // on from one entry to the next.
        pv::raw::alog_secs_tripped(e) = 1700000000 + e * 90061;   // a day, an hour, a minute apart
    }
    // The cursor is the next position to write, so entry 2 is the newest and row n of the plain
    // log shows entry 3 - n.
    pv::alog_cursor() = 3;
    pv::alog_count() = 3;
    pv::alog_alarm_detail() = 1;
    // The list holds log positions counted from 0, at indices counted from 1: row 1 points to
    // entry 0 and row 2 to entry 2. Leaving out entry 1 sets these screens apart from the detail
    // screens, which show it.
    Db_putval(0, list_pnum, 1);
    Db_putval(2, list_pnum, 2);
    pv::list_count() = 2;
    constexpr int32_t TRIP_DATE_TIME = 12;
    std::string trip[3];
    for (int32_t e = 0; e < 3; ++e) {
        char t[FV_TEXT_SIZE];
        // The expected texts are formatted straight from the log position, so the loop below tests
        // which entry a screen picks and not how the time is written.
        Alarm_log_field_text(t, sizeof t, 0, TRIP_DATE_TIME, e, 0, nullptr, nullptr, 0);
        trip[e] = t;
    }
    // If two texts were equal, a screen reading the wrong entry could still pass.
    ASSERT_NE(trip[0], trip[1]);
    ASSERT_NE(trip[1], trip[2]);
    ASSERT_NE(trip[0], trip[2]);
    struct Case {
        MMI_ID screen;
        uint16_t ordinal;
        int32_t entry;
    };
    constexpr MMI_ID OTHER = 7092;
    for (const Case& c : {Case{7086, 1, 1}, Case{7091, 1, 1},    // alarm details: the chosen entry
                          Case{7089, 1, 1}, Case{7090, 2, 1},    // QZ2 details: the chosen entry on any row
                          Case{7088, 1, 0}, Case{7093, 2, 2},    // QZ2 and monitoring logs: the list's entry
                          Case{OTHER, 1, 2}, Case{OTHER, 2, 1}, Case{OTHER, 3, 0}}) {   // the log, newest first
        current_screen_moi = c.screen;
        Page(1, 10);
        Field(0, TRIP_DATE_TIME, c.ordinal);
        EXPECT_EQ(Text(GEF_Get_alarm_log_str), trip[c.entry]) << c.screen << " row " << c.ordinal;
    }
}

TEST_F(AlarmGetters, SingleCompressorLinesNeverPadWithANegativeWidth)
{
    char out[64];
    // The first reading ends at column 25 (6 + 12 + 7) and the second at column 35 (3 + 7 more).
    EXPECT_EQ(std::string(Format_single_compressor_line(out, sizeof out, "Comp 1", "25.0", "24.0", "psi")),
              "Comp 1" + std::string(12, ' ') + "25.0psi" + std::string(3, ' ') + "24.0psi");
    const std::string long_name(20, 'N');
    // The name of 20 and "125.0psi" of 8 already pass column 25, and "10240.0psi" fills its 10
    // columns, so the parts join without blanks and the line grows to 38 characters.
    EXPECT_EQ(std::string(Format_single_compressor_line(out, sizeof out, long_name.c_str(), "125.0", "10240.0", "psi")),
              long_name + "125.0psi10240.0psi") << "no blanks where the texts fill their columns";
}

// ---------------------------------------------------------------------------------------------
// The network alarm log.

class NetworkAlarmLog : public AlarmGetters {
protected:
    static void Record(int32_t r, uint8_t flags, uint32_t seconds, const char* first, const char* second, const char* third)
    {
        // Clearing the record first also ends the texts, as put copies no terminating zero.
        for (int32_t e = 0; e < 125; ++e)
            pv::raw::alog_network_data(r, e) = 0;
        pv::raw::alog_network_data(r, 3) = flags;
        // The time is stored low byte first at offsets 7 to 10: 1700000000 is 0x6553F100 and goes
        // in as 00, F1, 53, 65.
        for (int32_t b = 0; b < 4; ++b)
            pv::raw::alog_network_data(r, 7 + b) = static_cast<uint8_t>(seconds >> (8 * b));
        const auto put = [r](int32_t at, const char* text) {
            // Positions count from 1, so the texts given 12, 53 and 78 start at offsets 11, 52 and
            // 77.
            for (size_t k = 0; text[k]; ++k)
                pv::raw::alog_network_data(r, at - 1 + static_cast<int32_t>(k)) = static_cast<uint8_t>(text[k]);
        };
        put(12, first);
        put(53, second);
        // Written last on purpose of the layout: a second text of more than 25 characters runs
        // into offset 77, and there the third text replaces it.
        put(78, third);
    }
};

TEST_F(NetworkAlarmLog, TheWalkStartsAtTheLastRecordAndMatchesByScreen)
{
    // Index 0 is the next record to write, so the walk wraps to record 249 and goes down through
    // 248 to 247.
    pv::alog_network_index() = 0;
    pv::alog_network_count() = 3;
    Record(249, 0x00, 1700000000, "Newest", "second text", "third");
    Record(248, 0x03, 1700000000, "Tripped", "b", "c");
    Record(247, 0x02, 1700000000, "Older", "b", "c");
    Page(1, 10);
    current_screen_moi = 7060;
    Field(0, 1, 1);
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "Newest");
    // Row 2 asks for a second match. The other two records carry flags 0x03 and 0x02, which belong
    // to screen 7061, so nothing is left for it.
    Field(0, 1, 2);
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "") << "fewer records match than the row's place";
    current_screen_moi = 7061;
    Field(0, 1, 1);
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "Tripped");
    Field(0, 3, 1);
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "c*Trip");
    // Rows count matching records, not all records: "Older" is the third one back but the second
    // match on this screen.
    Field(0, 1, 2);
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "Older");
    Field(0, 3, 2);
    // The lowest flag bit chooses the ending of column 3: 0x03 gives "*Trip", 0x02 gives "* OK".
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "c* OK");
    current_screen_moi = 7062;
    Field(0, 1, 1);
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "");
    current_screen_moi = 7000;
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "") << "other screens match nothing";
    // The records stay in place; the count alone makes the log empty.
    pv::alog_network_count() = 0;
    current_screen_moi = 7060;
    EXPECT_EQ(Text(GEF_Get_network_alarm_log), "") << "an empty log";
}

TEST_F(NetworkAlarmLog, TheDateColumnHoldsDateAndTimeAtFixedPlaces)
{
    pv::alog_network_index() = 5;
    pv::alog_network_count() = 1;
    Record(4, 0x00, 1700000000, "x", "a second text longer than its room", "z");
    Page(1, 10);
    current_screen_moi = 7060;
    Field(0, 2, 1);
    const std::string line = Text(GEF_Get_network_alarm_log);
    // The line is 16 columns of date and time followed by 24 of the second text.
    ASSERT_EQ(line.size(), 40u);
    DATE_TIME dt{};
    Seconds_to_time(&dt, 1700000000);
    char date[32], time[32];
    Format_date_time(date, sizeof date, &dt, 81, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    Format_date_time(time, sizeof time, &dt, 7, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    // The date is formatted with the units in force and compared over its own length, so the check
    // does not depend on one date format.
    EXPECT_EQ(line.substr(0, std::strlen(date)), date);
    EXPECT_EQ(line[8], ' ');
    EXPECT_EQ(line.substr(9, std::strlen(time)), time);
    // Of the 34 characters the first 24 are shown, ending in "longer tha"; the "z" stored at
    // offset 77 lies just past them.
    EXPECT_EQ(line.substr(16), std::string("a second text longer than its room").substr(0, 24));
}

}  // namespace
