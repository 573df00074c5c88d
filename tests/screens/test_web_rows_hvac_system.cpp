// Row callbacks of the HVAC, lighting, calculated-point, weather and history rows: stage targets
// with pre-conditioning coils and night setback, zone relays by name, zone timers, the formula
// editor's value column, the weather lines and the history view's point names.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/history/webputs.h"
#include "screens/hvac/webputs.h"
#include "screens/points/webputs.h"
#include "screens/system/webputs.h"
#include "format/hvac_formats.h"
#include "web/engine/item_callbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr int32_t TEMP_F = 3;

class WebHvacSystemRows : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Db_putval(TEMP_F, syst_mmiunits_temp);
        sel[DK_AH] = 1;
        sel[DK_LZ] = 1;
        sel[DK_LP] = 1;
        sel[DK_CALPT] = 1;
    }
    FIELD_CTX Row(int32_t pnum = 0, int32_t index1 = 0, int32_t index2 = 0)
    {
        FIELD_CTX f{};
        f.pnum = static_cast<uint16_t>(pnum);
        f.index1 = static_cast<uint16_t>(index1);
        f.index2 = static_cast<uint16_t>(index2);
        f.display_kind = DKIND_FLOAT;
        f.selection = &sel;
        return f;
    }
    static std::string Fmt1(double v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%0.1f", v);
        return text;
    }
    DIMS_VECTOR sel{};
};
}  // namespace

TEST_F(WebHvacSystemRows, CoolingStagesWithCoilsAndNightSetback)
{
    pv::hvcl_num_of_cool_stages(0) = 4;
    pv::hvcl_num_precond_coils(0) = 2;
    Db_putfval(70.0f, hvcl_target, 1, 1);
    // The coils' own enable temperatures, as stored (within their limits).
    Db_putfval(56.0f, hvcl_precond1_enable_tmp, 1);
    Db_putfval(62.0f, hvcl_precond2_enable_tmp, 1);
    const struct {
        int32_t stage;
        std::string shown;
    } stages[] = {{1, "70.0"}, {3, Fmt1(Db_getfval(hvcl_precond1_enable_tmp, 1))}, {4, Fmt1(Db_getfval(hvcl_precond2_enable_tmp, 1))}};
    ASSERT_NE(stages[1].shown, stages[2].shown);
    for (const auto& c : stages) {
        FIELD_CTX f = Row(hvcl_target, 0, c.stage);
        Get_cool_stage_target(&f);
        EXPECT_EQ(Fmt1(f.fval), c.shown) << c.stage;
    }
    // Night setback raises the cooling target by its offset unless the manager overrides it.
    pv::hvcl_nsetbk_active(0) = 1;
    Db_putfval(4.0f, hvcl_nsetbk_offset, 1);
    FIELD_CTX f = Row(hvcl_target, 0, 1);
    Get_cool_stage_target(&f);
    EXPECT_EQ(Fmt1(f.fval), "74.0");
    pv::hvac_manager_override(0) = 1;
    f = Row(hvcl_target, 0, 1);
    Get_cool_stage_target(&f);
    EXPECT_EQ(Fmt1(f.fval), "70.0");
    // The text row pads the value and adds the stage's status.
    f = Row(hvcl_target, 0, 1);
    Get_cool_stage_text(&f);
    const std::string text = f.value_raw;
    EXPECT_EQ(text.rfind("70.0", 0), 0u) << text;
    EXPECT_EQ(text.substr(9), List_entry_text(LIS_COOLING_STATUS, pv::hvac_cool_status(0, 0))) << text;
    // Setback states.
    f = Row(0, 0, 1);
    Get_setback_state(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Overridden));
    pv::hvac_manager_override(0) = 0;
    Get_setback_state(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Active));
    f = Row(0, 0, 0);
    Get_setback_state(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Inactive));
}

TEST_F(WebHvacSystemRows, ZoneRelaysByNameAndTheirChoices)
{
    pv::lite_num_of_zones() = 3;
    for (int32_t z = 1; z <= 3; ++z) {
        pv::lite_zone_type(z - 1) = 0;
        pv::lite_num_of_relays(z - 1) = static_cast<uint8_t>(z == 3 ? 2 : 1);
    }
    Plant_store(lite_dererezid_zone, 0x1A, 1, 1);   // zone 3, relay 2
    char zone[48];
    Lite_zone_name(zone, sizeof zone, 3);
    FIELD_CTX f = Row(lite_dererezid_zone, 0, 1);
    f.display_kind = DKIND_LIST_CB;
    Get_lite_relay_name(&f);
    EXPECT_EQ(std::string(f.value_raw).substr(std::strlen(f.value_raw) - 3), " 3b") << f.value_raw;
    EXPECT_LE(std::strlen(f.value_raw), 15u);
    auto list = std::make_unique<OPTION_LIST>();
    Build_lite_relay_options(&f, list.get());
    ASSERT_EQ(list->count, 5);   // none, zone 1, zone 2, zone 3 a and b
    EXPECT_STREQ(list->texts[0], Phrase_text(FPH_Not_configured));
    EXPECT_STREQ(list->texts[4], f.value_raw);
    EXPECT_EQ(f.ival, 4);
    // A zone without that relay, or no zone, is not configured.
    Plant_store(lite_dererezid_zone, 0x1B, 1, 1);
    Get_lite_relay_name(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Not_configured));
    EXPECT_EQ(f.ival, 0);
    // The put of choice 4 stores the same relay back.
    f.ival = 4;
    f.value_kind = VK_INT;
    ASSERT_EQ(Put_lite_relay_select(&f), 0);
    EXPECT_EQ(pv::lite_dererezid_zone(0, 0), 0x1A);
}

TEST_F(WebHvacSystemRows, ExpiredTimedOnZoneShowsZero)
{
    pv::lite_zone_status(0) = 9;
    const int32_t now = Db_getval(syst_current_tot_sec);
    Plant_store(lite_timed_on_stop, now - 1000, 1);
    FIELD_CTX f = Row();
    Get_lite_timeout(&f);
    EXPECT_STREQ(f.value_raw, "00:00:00");
    Plant_store(lite_timed_on_stop, now + 3723, 1);
    Get_lite_timeout(&f);
    EXPECT_STREQ(f.value_raw, "01:02:03");
}

TEST_F(WebHvacSystemRows, FormulaEditorValueColumn)
{
    constexpr int32_t STATUS_COLUMN = 8, RESULT_ROW = 14;
    // The result row of a point starting up.
    pv::dbsy_point_status_cal(0) = 2;
    FIELD_CTX f = Row(0, STATUS_COLUMN, RESULT_ROW);
    Get_calc_input_value(&f);
    EXPECT_EQ(std::string(f.value_raw),
              std::string(Phrase_text(FPH_Current_Value)) + " (* = " + Phrase_text(FPH_Startup) + ")");
    pv::dbsy_point_status_cal(0) = 1;
    Get_calc_input_value(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Current_Value));
    // A ppm line shows whole units; large tenths lose their decimal; online keeps the blank.
    uint8_t* line = pv::cal_formula_line(0, 0);
    line[1] = 10;   // UNITS code 6 (ppm)
    pv::cal_line_status(0, 0) = 1;
    pv::cal_line_value(0, 0) = 415;
    f = Row(0, STATUS_COLUMN, 1);
    Get_calc_input_value(&f);
    EXPECT_EQ(std::string(f.value_raw).rfind("   415", 0), 0u) << f.value_raw;
    line[1] = 9;    // UNITS code 5 (percent)
    pv::cal_line_value(0, 0) = -1234;
    Get_calc_input_value(&f);
    EXPECT_EQ(std::string(f.value_raw).rfind("  -123", 0), 0u) << f.value_raw;
    pv::cal_line_status(0, 0) = 0;   // offline: marked
    Get_calc_input_value(&f);
    EXPECT_EQ(f.value_raw[0], '*') << f.value_raw;
    // Outside the points nothing is read.
    sel[DK_CALPT] = 97;
    f = Row(0, STATUS_COLUMN, 1);
    Get_calc_input_value(&f);
    EXPECT_STREQ(f.value_raw, "");
}

TEST_F(WebHvacSystemRows, WeatherLinesAndHistoryViewNames)
{
    Db_putval(0, wthr_time);
    FIELD_CTX f = Row(wthr_text, 0, 1);
    Label_weather_line(&f);
    EXPECT_STREQ(f.value_raw, "Requesting weather information...");
    for (int32_t row = 2; row <= 10; ++row) {
        f = Row(wthr_text, 0, row);
        Label_weather_line(&f);
        EXPECT_STREQ(f.value_raw, "") << row;
    }
    Db_putval(1000, wthr_time);
    Db_puts("72", wthr_text, 4);
    Db_puts("Wind 5", wthr_text, 6);
    f = Row(wthr_text, 0, 4);
    Label_weather_line(&f);
    EXPECT_STREQ(f.value_raw, "72\260F Wind 5");

    // A slot whose point was deleted (no creation time) is not configured.
    pv::hist_disp_auto_view() = 0;
    pv::hist_disp_dp(0, 0) = 7;
    Plant_store(hist_ldp_create_time, 0, 7);
    f = Row(0, 0, 1);
    Get_hist_view_point_name(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Not_configured));
    f = Row(0, 0, 6);
    Get_hist_view_point_name(&f);
    EXPECT_STREQ(f.value_raw, Phrase_text(FPH_Not_configured));
}

TEST_F(WebHvacSystemRows, MeterRowsWithoutANodeShowNothing)
{
    sel[DK_EM] = 1;
    for (auto get :
         {Get_gn_meter_param_value, Get_gn_meter_param_units, Get_gn_meter_reading, Get_gn_meter_power_factor}) {
        FIELD_CTX f = Row(emgn_addr, 5, 5);
        get(&f);
        EXPECT_STREQ(f.value_raw, "");
        EXPECT_EQ(f.display_kind, DKIND_TEXT);
    }
    // The controller's own meter: reactive power with its unit.
    Db_putfval(12.5f, emon_wnp_reactive_pwr, 1);
    FIELD_CTX f = Row(emon_wnp_reactive_pwr);
    Get_wnp_reactive_power(&f);
    EXPECT_STREQ(f.value_raw, "12.5kVAR");
}
