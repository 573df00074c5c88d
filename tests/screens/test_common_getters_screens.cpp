// The history, drawing, lighting, language, sensor, meter and HVAC getters.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/refresh.h"
#include "control/energy/emonhist.h"
#include "control/lite/lite_task.h"
#include "host/host_lcd.h"
#include "kernel/datetime.h"
#include "nodes/devslot.h"
#include "screens/common/get_drawing.h"
#include "screens/history/get_history.h"
#include "screens/hvac/get_lighting.h"
#include "screens/history/get_sensors.h"
#include "screens/common/worklists.h"
#include "tests/screens/getters_test.h"

namespace {

// ---------------------------------------------------------------------------------------------
// History.

class History : public Getters {
protected:
    // Logged point a of node kind `kind` in display slot s (both views).
    static void Slot(int32_t s, int32_t a, BDPT_KIND kind)
    {
        // The stores count from zero while s and a count from one, so point 10 goes to index 9 and
        // display slot 4 to index 3. The checks below use the same shift when they write to these
        // stores directly.
        pv::raw::hist_ldp_create_time(a - 1) = 1000;
        pv::raw::hist_ldp_node_type(a - 1) = kind;
        pv::raw::hist_ldp_samp_rate(a - 1) = 3;
        // Both views get the same point, so a getter finds it whichever of the two it reads.
        pv::hist_disp_dp(s - 1, 0) = static_cast<uint16_t>(a);
        pv::hist_disp_dp(s - 1, 1) = static_cast<uint16_t>(a);
    }
};

// The analog and digital tables share one set of display slots, and each table counts only the
// slots of its own kind. With SI in slots 1 and 4 and OI in slot 2, analog row 2 is slot 4 and
// digital row 1 is slot 2.
TEST_F(History, StatisticsFindTheirSlotsByKind)
{
    Slot(1, 10, BDPT_KIND_SI);
    Slot(2, 11, BDPT_KIND_OI);
    Slot(4, 12, BDPT_KIND_SI);
    // Index 11 is point 12, the one in slot 4. Its data type decides how the stored integer is
    // read: 123 becomes 12.3 here, and whole numbers are used once the type is set back to 0
    // below.
    pv::raw::hist_ldp_data_type(11) = 2;         // logged in tenths
    pv::hist_disp_sample_buf(3, 0) = 123;   // slot 4, minimum
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_hist_stats_analog_dpnum), "DP 4");
    EXPECT_EQ(Text(GEF_Get_hist_stats_min), " 12.3");
    EXPECT_EQ(Text(GEF_Get_hist_stats_digital_dpnum), "DP 2");   // the second digital slot: none
    Field(0, 0, 1);
    // The same text comes about in two ways. Row 1 finds the real slot 2, whereas row 2 above
    // finds no second digital slot and falls back to its own row number, as analog row 3 does
    // below with DP 3.
    EXPECT_EQ(Text(GEF_Get_hist_stats_digital_dpnum), "DP 2");
    // Row 3 of the analog table: no such slot.
    Field(0, 0, 3);
    EXPECT_EQ(Text(GEF_Get_hist_stats_min), " -----");
    EXPECT_EQ(Text(GEF_Get_hist_stats_analog_dpnum), "DP 3");
    // An integer text too wide for five characters.
    pv::raw::hist_ldp_data_type(11) = 0;
    // Column 1 is the maximum. Seven digits do not fit the five columns, so the text becomes the
    // largest number that does: 99999 for a positive value, and -9999 for a negative one, whose
    // sign takes a column.
    pv::hist_disp_sample_buf(3, 1) = 1234567;
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_hist_stats_max), "99999");
    pv::hist_disp_sample_buf(3, 1) = -1234567;
    EXPECT_EQ(Text(GEF_Get_hist_stats_max), "-9999");
}

// For an on/off point the three columns of the same buffer mean something else than for an analog
// one: column 0 is the on time in minutes, column 1 the percentage in tenths and column 2 the
// number of cycles.
TEST_F(History, DigitalStatistics)
{
    Slot(1, 11, BDPT_KIND_OI);
    Field(0, 0, 1);
    // 1000 tenths would need six characters as 100.0%, so the full percentage drops its decimal
    // and is padded to five; 999 still fits as 99.9%.
    pv::hist_disp_sample_buf(0, 1) = 1000;
    EXPECT_EQ(Text(GEF_Get_hist_stats_on_percentage), " 100%");
    pv::hist_disp_sample_buf(0, 1) = 999;
    EXPECT_EQ(Text(GEF_Get_hist_stats_on_percentage), "99.9%");
    // 125 minutes are 2 * 60 + 5, shown as hours and minutes.
    pv::hist_disp_sample_buf(0, 0) = 125;
    EXPECT_EQ(Text(GEF_Get_hist_stats_on_time), "02:05");
    pv::hist_disp_sample_buf(0, 2) = 42;
    EXPECT_EQ(Text(GEF_Get_hist_stats_on_cycles), "   42");
    // The constant is above INT32_MAX, hence the cast, and is stored as a negative number. This
    // one value is shown as a word and not clipped or printed as a count.
    pv::hist_disp_sample_buf(0, 2) = static_cast<int32_t>(0x88ca6bfc);
    EXPECT_EQ(Text(GEF_Get_hist_stats_on_cycles), " OffLn");
}

TEST_F(History, DisplaySlotsAndTheTimeAxis)
{
    // Nothing has been put into slot 1 yet, so the name falls back to the phrase and the rate to
    // 0. The same row shows real data once Slot has filled it.
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_hist_display_datapoint_name), Phrase_text(FPH_Not_configured));
    EXPECT_EQ(Int(GEF_Get_hist_display_dp_sample_rate), 0);
    Slot(1, 10, BDPT_KIND_SI);
    EXPECT_EQ(Text(GEF_Get_hist_display_datapoint_type), "SI");
    EXPECT_EQ(Int(GEF_Get_hist_display_dp_sample_rate), 3);
    // A day a sample: the date-only layout.
    pv::hist_disp_start_time() = 1700000000;
    pv::hist_disp_display_rate() = 11;
    // Row n of the axis lies n - 1 samples after the start, so row 2 is one sample on: 86400
    // seconds at rate 11 and 5 seconds at rate 1.
    Field(0, 0, 2);
    DATE_TIME dt{};
    ASSERT_EQ(Seconds_to_time(&dt, 1700000000 + 86400), 0);
    char expected[FV_TEXT_SIZE];
    // The expected text is built with the unit's own date and time settings, so the check holds
    // for whatever layout the fixture leaves set. Only the layout number, 210 or 10, is pinned by
    // the test.
    Format_date_time(expected, sizeof expected, &dt, 210, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    EXPECT_EQ(Text(GEF_Get_hist_display_sample_time), expected);
    pv::hist_disp_display_rate() = 1;   // five seconds: time with seconds
    ASSERT_EQ(Seconds_to_time(&dt, 1700000000 + 5), 0);
    Format_date_time(expected, sizeof expected, &dt, 10, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    EXPECT_EQ(Text(GEF_Get_hist_display_sample_time), expected);
    // The end of the graph.
    pv::hist_disp_graph_num_of_samples() = 10;
    Show(SCN_10_0502);
    EXPECT_EQ(Int(GEF_Get_hist_display_end_time), 1700000000 + 45);
}

// A list row counts as selected when the point it names is also in a display slot. Row 2 names
// point 10, which slot 3 shows, so its status is 1; row 1 names no displayed point and gives 0.
TEST_F(History, ListRowsAndTheirSelection)
{
    pv::list_count() = 2;
    Db_putval(10, list_ldp, 2);
    Slot(3, 10, BDPT_KIND_SI);
    Page(1, 5);
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_hist_select_status), 1);
    EXPECT_EQ(Text(GEF_Get_hist_datapoint_type), "SI");
    Field(0, 0, 1);
    EXPECT_EQ(Int(GEF_Get_hist_select_status), 0);
    // The list holds two rows, so row 3 must give an empty text and must not read a point number
    // from beyond the count.
    Field(0, 0, 3);   // past the list
    EXPECT_EQ(Text(GEF_Get_hist_datapoint_units_label), "");
}

// ---------------------------------------------------------------------------------------------
// Drawings and icons.

uint8_t frame_memory[LCD_VIDEO_BUF_SIZE];

// Gives each drawing test an initialised display in memory, so that the getters draw real overlay
// pixels and the tests can measure them with Lit. A test that draws more than once calls Clear in
// between.
class Drawing : public Getters {
protected:
    void SetUp() override
    {
        Getters::SetUp();
        bAmxStyle = 1;
        // The display type is set before Lcd_init, which is handed the frame memory to draw in.
        // The base fixture is set up first and taken down last.
        lcd.type = LCD_MODE_C16;
        Lcd_init(frame_memory);
    }
    void TearDown() override
    {
        // The style flag is global and would otherwise leak into the tests of other fixtures.
        bAmxStyle = 0;
        Getters::TearDown();
    }
    static void Clear()
    {
        // Pixels stay lit from one getter call to the next, so a check that nothing was drawn
        // means something only after the overlay has been wiped.
        for (int32_t y = 0; y < lcd.height; ++y)
            for (int32_t x = 0; x < lcd.width; ++x)
                Lcd_overlay_put(x, y, 0);
    }
    // The bounds of the lit overlay pixels; false when none is lit.
    static bool Lit(int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1)
    {
        *x0 = *y0 = INT32_MAX;
        *x1 = *y1 = -1;
        // The bounds start reversed, at INT32_MAX and -1, so the first lit pixel sets all four.
        // With no lit pixel x1 stays -1, the result is false and the bounds hold no usable values.
        for (int32_t y = 0; y < lcd.height; ++y)
            for (int32_t x = 0; x < lcd.width; ++x)
                if (Lcd_overlay_get(x, y)) {
                    *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
                    *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
                }
        return *x1 >= 0;
    }
};

TEST_F(Drawing, BordersAreCheckedWhereTheyAreDrawn)
{
    // The first argument carries the width in cells, and adding 100 shifts the box one column to
    // the right. 105 at column 2 is therefore five cells from column 3 to column 8, and three rows
    // from row 4 end at row 7. The checks leave a pixel or two for where the line runs within the
    // cell.
    SCREEN_FIELD* f = Field(105, 3);
    f->col = 2;
    f->row = 4;
    f->attr = 1;
    Call_get_fn(GEF_Custom_border);
    int32_t x0, x1, y0, y1;
    ASSERT_TRUE(Lit(&x0, &x1, &y0, &y1));
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    EXPECT_LE(x0, 3 * cw);
    EXPECT_GE(x0, 3 * cw - 1);
    EXPECT_GE(x1, 8 * cw - 2);
    EXPECT_LE(x1, 8 * cw);
    EXPECT_GE(y1, 7 * ch - 2);
    Clear();
    // 39 cells at column 2 run off the screen: nothing.
    f = Field(39, 3);
    f->col = 2;
    Call_get_fn(GEF_Custom_border);
    EXPECT_FALSE(Lit(&x0, &x1, &y0, &y1));
    // Shifted, the box must fit where it is drawn: 38 cells at column 1 + 1 do not.
    f = Field(139, 3);
    f->col = 1;
    Call_get_fn(GEF_Custom_border);
    EXPECT_FALSE(Lit(&x0, &x1, &y0, &y1));
}

TEST_F(Drawing, HorizontalLinesAtTheirOffset)
{
    // Here the first argument is the length in cells and the second a pixel offset below the top
    // of the row. Four cells from column 1 end one pixel before column 5, and the line is a single
    // pixel high.
    SCREEN_FIELD* f = Field(4, 3);
    f->col = 1;
    f->row = 2;
    f->attr = 1;
    Call_get_fn(GEF_Custom_horizontal_line);
    int32_t x0, x1, y0, y1;
    ASSERT_TRUE(Lit(&x0, &x1, &y0, &y1));
    EXPECT_EQ(y0, 2 * lcd.chr.y + 3);
    EXPECT_EQ(y1, y0);
    EXPECT_EQ(x0, lcd.chr.x);
    EXPECT_EQ(x1, 5 * lcd.chr.x - 1);
}

TEST_F(Getters, AnimationFrames)
{
    // The frame is the second of the minute modulo the icon's frames: the condenser fan's four
    // frames show frame 3 at second 27; a running fan turns, a stopped one rests on frame 0.
    ASSERT_EQ(Icon_record(ICO_CONDENSER_FAN)->frames, 4);
    Field(0, 0, 0, FT_IC)->phrase_id = ICO_CONDENSER_FAN;
    // 27 modulo 4 is 3. The same second serves the fan icon below, so its frame 0 can only come
    // from the fan being off.
    pv::syst_current_min_sec() = 27;
    EXPECT_EQ(Int(GEF_Animate_icon), 3);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_FORMATTED);
    cur_dim[DK_RK] = 1;
    const int32_t fan = Plant_point(rfcd_fan_outp, 1, 2);
    // Point numbers count from one and 0 means that no point was planted. The test must stop here,
    // since fan - 1 would otherwise index before the start of the store.
    ASSERT_NE(fan, 0);
    Field(0, 0, 2, FT_IC)->phrase_id = ICO_CONDENSER_FAN;
    EXPECT_EQ(Int(GEF_Animate_evap_cond_fan_icon), 0);
    pv::digi_current_value(fan - 1) = 1;
    EXPECT_EQ(Int(GEF_Animate_evap_cond_fan_icon), 3);
}

TEST_F(Getters, UnloaderIcons)
{
    cur_dim[DK_SG] = 1;
    pv::rfcp_num_of_unld(0, 1) = 1;   // compressor 2: one unloader
    SCREEN_FIELD* f = Field(0, 0, 2, FT_IC);
    f->phrase_id = ICO_TWO_ON_ON;
    // Compressor 2 has a single unloader, which leaves the top position empty. The getter then
    // rewrites the field itself, clearing the icon and replacing the condition.
    f->cond_id = 0;
    Call_get_fn(GEF_Get_top_unloader_icon);
    EXPECT_EQ(f->cond_id, VIF_no_func);
    EXPECT_EQ(f->phrase_id, 0);
    // The field is set up afresh because the call above changed it. The bottom icon is then chosen
    // from the state of the unloader's point: ICO_ONE_ON for 1 and ICO_ONE_OFF for 0.
    f = Field(0, 0, 2, FT_IC);
    const int32_t unloader = Plant_point(rfcp_unld, 1, 2, 1);
    ASSERT_NE(unloader, 0);
    pv::digi_current_value(unloader - 1) = 1;
    Call_get_fn(GEF_Get_bottom_unloader_icon);
    EXPECT_EQ(f->phrase_id, ICO_ONE_ON);
    pv::digi_current_value(unloader - 1) = 0;
    Call_get_fn(GEF_Get_bottom_unloader_icon);
    EXPECT_EQ(f->phrase_id, ICO_ONE_OFF);
}

TEST_F(Getters, PatternStepsNextToTheCurrentOne)
{
    cur_dim[DK_SG] = 1;
    // The current step is 1, so the step before it is held at 1 and shows the set bit, while the
    // next one is step 2 with the bit clear. The field's screen row tells the getter which of the
    // two is wanted.
    pv::refr_rack_pattern1_index(0) = 1;
    Db_putval(1, refr_rack_pattern1, 1, 1);   // step 1: compressor 1 on
    Db_putval(0, refr_rack_pattern1, 1, 2);
    SCREEN_FIELD* f = Field(0, 0, 1, FT_IC);
    f->row = 17;   // the previous step, never below step 1
    EXPECT_EQ(Int(GEF_Animate_icon_pattern), 1);
    f->row = 5;    // the next step
    EXPECT_EQ(Int(GEF_Animate_icon_pattern), 0);
    // The pattern bit of compressor 3 follows the unloaders of the ones before it.
    pv::rfcp_num_of_unld(0, 0) = 2;
    pv::rfcp_num_of_unld(0, 1) = 1;
    // Each compressor takes one bit for itself and one for each of its unloaders. Compressor 1
    // takes bits 0 to 2 and compressor 2 bits 3 and 4, so compressor 3 starts at bit 5.
    EXPECT_EQ(Compressor_pattern_bit(1, 3), 5);
}

TEST_F(Getters, SystemTimeWaitingToBeSet)
{
    Field();
    // A time that is waiting to be set is shown in place of the clock.
    pending_system_time = 1234567;
    EXPECT_EQ(Int(GEF_Get_system_time), 1234567);
}

// ---------------------------------------------------------------------------------------------
// Lighting, holidays and languages.

TEST_F(Getters, ZoneNameAndStateColumns)
{
    Page(1, 10);
    pv::lite_zone_name_type(0) = 33;   // User Def.: all twelve bytes of the zone's own name
    // Exactly twelve bytes are copied, without a terminator, so the name has to be cut at its
    // length and not at a zero byte.
    std::memcpy(pv::raw::lite_zone_edited_name(0), "Twelve chars", 12);
    char name[32];
    EXPECT_STREQ(Lite_zone_name(name, sizeof name, 1), "Twelve chars");
    lite_zone_state[0].status_worked_out = 1;   // the lighting task has worked the status out
    pv::lite_zone_status(0) = 1;
    Field(0, 0, 1);
    const std::string line = Text(GEF_Get_lighting_zone_name_and_status);
    EXPECT_EQ(line.size(), 35u);
    EXPECT_EQ(line.substr(0, 13), "Twelve chars ");
    EXPECT_EQ(line.substr(13, 3), "Off");
    // A timed-on zone whose stop has passed shows 00:00:00.
    pv::lite_zone_status(0) = 9;
    pv::raw::lite_timed_on_stop(0) = 100;
    // The stop lies 100 seconds in the past; the remaining time is held at zero instead of turning
    // negative.
    pv::syst_current_tot_sec() = 200;
    const std::string timed = Text(GEF_Get_lighting_zone_name_and_status);
    EXPECT_EQ(timed.size(), 35u);
    EXPECT_NE(timed.find("   00:00:00"), std::string::npos) << timed;
    // Names of the list: a list text.
    pv::lite_zone_name_type(0) = 8;
    EXPECT_STREQ(Lite_zone_name(name, sizeof name, 1), "Produce");
    // A longer name keeps 13 columns, the state after it, 35 in all.
    pv::lite_zone_name_type(0) = 17;   // "Bakery Sales"
    pv::lite_zone_status(0) = 2;
    const std::string manual = Text(GEF_Get_lighting_zone_name_and_status);
    EXPECT_EQ(manual.substr(0, 13), "Bakery Sales ");
    EXPECT_EQ(manual.substr(13, 9), "Manual On");
    EXPECT_EQ(manual.size(), 35u);
}

TEST_F(Getters, LightingListRows)
{
    Page(1, 10);
    Db_putval(3, list_nodetype, 1);   // a dimmer of zone 2
    Db_putval(2, list_arg1, 1);
    Db_putval(1, list_level, 1);
    const int32_t dimmer = Plant_point(lite_dimmer, 2);
    ASSERT_NE(dimmer, 0);
    // The level is cut to whole percent and not rounded: 45.7 shows as 45%.
    Plant_set_anlg(dimmer, 45.7f);
    Field(0, 0, 1);
    const std::string line = Text(GEF_Get_lighting_zone_list_info);
    EXPECT_EQ(line.substr(19), "45%");
    // The label is set flush right in 18 columns with one blank after it, which is why the value
    // starts at column 19 in both kinds of row.
    EXPECT_EQ(line.substr(0, 19), std::string(18 - std::strlen(Phrase_text(FPH_Dimmer)), ' ') + Phrase_text(FPH_Dimmer) + " ");
    // A relay row whose point is not assigned.
    Db_putval(1, list_nodetype, 1);
    Db_putval(1, list_arg2, 1);
    const std::string relay = Text(GEF_Get_lighting_zone_list_info);
    EXPECT_EQ(relay.substr(19), Phrase_text(FPH_Not_configured));
    EXPECT_EQ(relay.substr(0, 19).back(), ' ');
}

TEST_F(Getters, LanguagesHolidaysAndDates)
{
    // Rows count only the enabled languages. With 1, 3 and 5 enabled, row 2 is language 3, while
    // the field's maximum stays 7, the last of all eight.
    for (int32_t l = 0; l < 8; ++l)
        pv::syst_lang_enabl(l) = l == 1 || l == 3 || l == 5;
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_language), 3);
    EXPECT_EQ(field_value.mmi_fld_max, 7);
    // Languages count from zero but this index from one, so language 3 is entry 4. The 4 in the
    // shown text is the stored error value, which happens to equal the index.
    Db_putval(4, syst_lang_error, 4);   // language 3 failed to load
    EXPECT_EQ(Text(GEF_Get_lang_title_or_err), "(Error=4)");
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_lang_title_or_err), " Language");
    // The two entries are not adjacent, so the result shows a count of configured entries and not
    // the number of the last one.
    Db_putval(1, syst_hol_config, 2);
    Db_putval(1, syst_hol_config, 7);
    Field();
    EXPECT_EQ(Int(GEF_Get_number_of_holidays), 2);
    // A date kept as yymmdd.
    Db_putval(110327, syst_database_clear_date);
    Field(syst_database_clear_date);
    EXPECT_EQ(Text(GEF_Get_last_cleared_date), "11/03/27\n");
}

TEST_F(Getters, ZoneConditionChangesAskForOneMoreRedraw)
{
    // The getter remembers the condition it last saw and asks for extra redraws only when it
    // differs. The order of the calls matters, and extra_refresh is cleared before a check that no
    // new request is made.
    cur_dim[DK_LZ] = 1;
    Field(lite_zone_status);
    extra_refresh = 0;
    Call_get_fn(GEF_Get_lite_zone_status);
    EXPECT_EQ(extra_refresh, 0);   // nothing changed from the reset state
    pv::lite_delay_time_left(0) = 5;
    Call_get_fn(GEF_Get_lite_zone_status);
    EXPECT_EQ(extra_refresh, 5);
    extra_refresh = 0;
    Call_get_fn(GEF_Get_lite_zone_status);
    EXPECT_EQ(extra_refresh, 0);   // unchanged
    // Falling back to zero is a change too; without this request the old delay could stay on the
    // screen.
    pv::lite_delay_time_left(0) = 0;
    Call_get_fn(GEF_Get_lite_zone_status);
    EXPECT_EQ(extra_refresh, 5);
    pv::lite_zone_status(0) = 11;
    EXPECT_EQ(Text(GEF_Get_lite_zone_dly_str), "Min off");
}

// ---------------------------------------------------------------------------------------------
// Sensors, meters and HVAC units.

TEST_F(Getters, ControlSensorsByMethod)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CT] = 1;
    const int32_t second = Plant_point(rfct_case_temp, 1, 1, 2);
    Db_puts("Case B", anlg_name, DB_IDX_POINT, second);
    // Method 4 stands for the second case temperature, so the text is that point's own name, while
    // the field value keeps the method number. Method 1 has a fixed phrase instead.
    pv::raw::rfct_temp_cntl_method(0, 0) = 4;
    Field();
    EXPECT_EQ(Text(GEF_Get_81case_control_sensor), "Case B");
    EXPECT_EQ(field_value.mmi_fld_value.i, 4);
    pv::raw::rfct_temp_cntl_method(0, 0) = 1;
    EXPECT_EQ(Text(GEF_Get_81case_control_sensor), "Max Temp");
    pv::raw::rfct_defr_term_method(0, 0) = 3;
    EXPECT_EQ(Text(GEF_Get_term_control_sensor), "One to one");
    Field(rfct_temp_cntl_method);
    pv::raw::rfct_temp_cntl_method(0, 0) = 0;
    EXPECT_EQ(Text(GEF_Get_HVAC_control_sensor), "Min Temp");
}

TEST_F(Getters, MetersListTheirConsumption)
{
    Page(1, 10);
    Db_putval(6, emon_is_an_emon, 1);
    const int32_t pulse = Plant_point(emon_pulse_input, 1);
    ASSERT_NE(pulse, 0);
    Db_puts("Water", anlg_name, DB_IDX_POINT, pulse);
    // The last hour holds -1, and the line shows the 42 of the hourly value.
    Db_putval(-1, emon_cnsm_last_hour_val, 1);
    Db_putval(42, emon_cnsm_hourly_val, 1);
    Db_putval(1, emon_cnsm_units_type, 1);
    Field(0, 0, 1);
    const std::string line = Text(GEF_Get_EMON_name_and_status);
    EXPECT_EQ(line, std::string("Water                42 ") + Phrase_text(FPH_G) + "/" + Phrase_text(FPH_hr));
    pv::emon_cnsm_units_type(0) = 9;
    EXPECT_NE(Text(GEF_Get_EMON_name_and_status).find(Phrase_text(FPH_Error)), std::string::npos);
    // Statistics of the last selection.
    Emon_hist_stat_set(EMON_STAT_PEAK, 1234);
    Field(0, 0, 4);
    EXPECT_NEAR(Real(GEF_Get_Emon_stats), 123.4, 1e-9);
    Field(0, 0, 14);
    EXPECT_EQ(Text(GEF_Get_Emon_stats), "");
}

TEST_F(Getters, HvacUnitsWithTheirStateAndTemperature)
{
    Page(1, 10);
    Db_puts("Roof 1", hvac_unit_name, 1);
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_CT_DASH_65;
    Node(Bdpt_kind_number(BDPT_KIND_CT), 8, 50, 0);
    pv::hvac_ct_addr(0) = 8;
    // The two bytes form the word 0x7fff, low byte first, which means that there is no
    // temperature. The line then ends in n/a, set flush right in its last six columns.
    pv::hvac_ct_nvotemps(7)[0] = 0xff;
    pv::hvac_ct_nvotemps(7)[1] = 0x7f;
    Field(0, 0, 1);
    const std::string line = Text(GEF_Get_HVAC_name_and_status);
    EXPECT_EQ(line.substr(line.size() - 6), "   n/a");
    // A generic unit without a device file.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_GENERIC;
    pv::hvac_status(0) = 5;
    Node(Bdpt_kind_number(BDPT_KIND_GN), 9, 51, 0);
    pv::hvgn_addr(0) = 9;
    char state[32];
    EXPECT_STREQ(Format_hvac_name_and_status(state, sizeof state, 1), "Invalid file");
    EXPECT_NE(Text(GEF_Get_HVAC_name_and_status).find("Invalid file"), std::string::npos);
    // With a Munters device: its alarms.
    pv::raw::octl_generic_file_idx(8) = 2;
    Dev_slot_define(2, "MUN168_010x", DEV_CATEGORY1_HVAC, 0);
    EXPECT_STREQ(Format_hvac_name_and_status(state, sizeof state, 1), "System Satisfied");
    pv::raw::octl_generic_value(8, 31) = 1;
    EXPECT_STREQ(Format_hvac_name_and_status(state, sizeof state, 1), "General Alarm");
    // Index 50 is address 51. The alarm set above is still there, so this also shows that a node
    // that does not answer takes precedence over its last known values.
    pv::dbsy_node_status(BDPT_KIND_GN, 50) = 0;
    EXPECT_STREQ(Format_hvac_name_and_status(state, sizeof state, 1), "Offline");
}

}  // namespace
