// The getters of the status screens of field nodes and plant: the RUZ case controller, the history
// set-up lists and the rack overview, rooftop units and compressor patterns, case-controller rows
// and times, defrost-module and VuzorEZEZ status with the schedule bars, reference numbers,
// miscellaneous outputs and the local menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/lcd/lcdbox.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/history/get_overview.h"
#include "screens/common/getcommon.h"
#include "screens/common/pointlist.h"
#include "tests/screens/getters_test.h"

namespace {

// The node helper takes the kind as a number, so it is converted once here for the RUZ set-up
// below.
constexpr int32_t DC = Bdpt_kind_number(BDPT_KIND_DC);

// Plants a RUZ node and writes its raw status block byte by byte, as the getters will read it. Ruz
// comes first in a test; Word and Bit then fill the block that Status returns.
class StatusGetters : public Getters {
protected:
    // A RUZ of slot 3 at address 30 on case 1 of circuit 1 of a rack of RUZ circuits.
    void Ruz(bool online = true)
    {
        Rack(1, RFCT_TYPE_RUZ);
        cur_dim[DK_CT] = 1;
        cur_dim[DK_CA] = 1;
        // Slot 3 and address 30 are repeated elsewhere in zero-based form: the node status uses
        // index 29, and the status and temperature blocks use index 2. A change here has to be
        // carried over to all of them.
        Node(DC, 3, 30, rfdc_addr, 1, 1, 1);
        pv::dbsy_node_status(BDPT_KIND_DC, 29) = online ? 1 : 0;
    }
    // The pointer leads into the store itself, so bytes written through it are seen by the next
    // getter call.
    static uint8_t* Status() { return pv::octl_dc_status(2); }
    static void Word(uint8_t* r, int32_t at, int32_t v)
    {
        // Words are stored low byte first: 405 is 0x195 and becomes 0x95, 0x01.
        r[at] = static_cast<uint8_t>(v);
        r[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    // The flags start at byte 18, eight to a byte, so flag 13 is mask 0x20 in byte 19. Flags are
    // only ever set here and add up over a test.
    static void Bit(int32_t n) { Status()[18 + n / 8] |= static_cast<uint8_t>(1 << (n % 8)); }
};

// ---------------------------------------------------------------------------------------------
// RUZ case controller.

TEST_F(StatusGetters, RuzWhoseNodeDoesNotAnswerShowsStarsOnEveryStatusRow)
{
    Ruz(false);
    // A flag is set in the block on purpose: the stars must come from the silent node, whatever
    // its last status held.
    Bit(13);
    for (int32_t r = 0; r <= 17; ++r) {
        Field(0, 0, static_cast<uint16_t>(r));
        EXPECT_EQ(Text(GEF_Get_RUZ_status), "** ") << r;
        EXPECT_EQ(Text(GEF_Get_RUZ_stat_str), "** ") << r;
    }
    Field(0, 0, 1);
    // The temperature uses n/a where the status rows use stars, and the unit is left out so that
    // it does not stand alone after n/a.
    EXPECT_EQ(Text(GEF_Get_RUZ_system_temp), "n/a");
    EXPECT_EQ(Text(GEF_Get_RUZ_temp_symbol), "");
}

TEST_F(StatusGetters, RuzStatusRows)
{
    Ruz();
    uint8_t* s = Status();
    Word(s, 0, 405);               // row 3: 40.5
    Word(s, 2, 0x7fff);            // row 4: none
    // Each row has its own place and format in the block. Word 14 is a plain number, word 22 is
    // minutes shown as hours and minutes, so 135 gives 02:15, and byte 24 stands alone.
    Word(s, 14, 17);
    Word(s, 22, 135);
    s[24] = 9;
    Bit(7), Bit(8), Bit(13);
    // This setting adds the number to the safe-mode word on row 9; with 1 in its place, the same
    // flags give the word alone.
    pv::raw::rfdc_aux_refr_control(0, 0) = 3;
    struct CASE {
        int32_t row;
        const char* text;
    } cases[] = {{1, "MedT"}, {2, "17"}, {3, "40.5"}, {4, "n/a"}, {9, "SafeMode12"}, {11, "** "},
                 {12, "02:15"}, {13, "9"}, {10, "** "}, {20, "** "}};
    // Rows 10, 11 and 20 also show stars although the node answers, so stars alone do not mean
    // that it is offline.
    for (const CASE& c : cases) {
        Field(0, 0, static_cast<uint16_t>(c.row));
        EXPECT_EQ(Text(GEF_Get_RUZ_status), c.text) << c.row;
    }
    // Without the auxiliary control that numbers them, the word alone.
    pv::raw::rfdc_aux_refr_control(0, 0) = 1;
    Field(0, 0, 9);
    EXPECT_EQ(Text(GEF_Get_RUZ_status), "SafeMode");
    // The system temperatures: 0x7fff shows n/a and no unit.
    uint8_t* t = pv::octl_dc_system_temps(2);
    Word(t, 0, 0x7fff);
    // Row n reads the word at byte 2 * (n - 1), in tenths of a degree F. Row 2 is therefore 321,
    // or 32.1.
    Word(t, 2, 321);
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_RUZ_system_temp), "n/a");
    EXPECT_EQ(Text(GEF_Get_RUZ_temp_symbol), "");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_RUZ_system_temp), "32.1");
    const std::string symbol = Text(GEF_Get_temp_symbol);
    EXPECT_FALSE(symbol.empty());
    EXPECT_EQ(Text(GEF_Get_RUZ_temp_symbol), symbol);
    Metric(true);
    // (32.1 - 32) / 1.8 is about 0.06, which is rounded to 0.1 and padded to four columns.
    EXPECT_EQ(Text(GEF_Get_RUZ_system_temp), " 0.1");
}

TEST_F(StatusGetters, RuzStateAndOutputRows)
{
    Ruz();
    uint8_t* s = Status();
    // With control type 1 an output is simply on or off, read from the bits of byte 25. Flag 0
    // together with output 0 gives the state: Cutout while the output is off, Cutin while it is
    // on.
    pv::raw::rfdc_control_type(0, 0) = 1;
    Bit(0);
    Field(0, 0, 0);
    EXPECT_EQ(Text(GEF_Get_RUZ_stat_str), "Cutout");
    s[25] = 0x01;   // output 0 on
    EXPECT_EQ(Text(GEF_Get_RUZ_stat_str), "Cutin");
    EXPECT_EQ(Text(GEF_Get_RUZ_outpt_val), "On");
    s[25] = 0x00;
    EXPECT_EQ(Text(GEF_Get_RUZ_outpt_val), "Off");
    // Control type 2: outputs 0 and 1 show their level.
    pv::raw::rfdc_control_type(0, 0) = 2;
    // The top bit marks the output as on and the other seven hold its level, so 0x80 | 42 shows
    // 42. Byte 25 is zero at this point, so Cutin is now derived from this byte.
    s[27] = 0x80 | 42;
    EXPECT_EQ(Text(GEF_Get_RUZ_outpt_val), "42");
    EXPECT_EQ(Text(GEF_Get_RUZ_stat_str), "Cutin");
    // 0x85 without its top bit is 5. Row 7 has no level to show for this control type and gives
    // stars.
    s[29] = 0x85;
    Field(0, 0, 5);
    EXPECT_EQ(Text(GEF_Get_RUZ_outpt_val), "5");
    Field(0, 0, 7);
    EXPECT_EQ(Text(GEF_Get_RUZ_outpt_val), "** ");
    // The first state that holds names it.
    Bit(15);
    EXPECT_EQ(Text(GEF_Get_RUZ_stat_str), "External Shutdown");
    Field(0, 0, 0);
    EXPECT_EQ(Text(GEF_Get_jtc_temp), "err");
}

// ---------------------------------------------------------------------------------------------
// History lists, rack overview and labels.

TEST_F(StatusGetters, HistoryRowsPastTheListShowNothing)
{
    Page(1, 10);
    pv::list_count() = 2;
    // Point 601 lies past the logged points. Its number is still shown, since it comes straight
    // from the list, but what would be looked up by that number is 0.
    Db_putval(601, list_ldp, 1);
    Db_putval(7, list_ldp, 2);
    pv::raw::hist_ldp_create_time(6) = 1;
    pv::raw::hist_ldp_samp_rate(6) = 4;
    pv::raw::hist_ldp_node_type(6) = BDPT_KIND_RT;
    Field(0, 0, 1);
    EXPECT_EQ(Int(GEF_Get_hist_sample_rate), 0);   // point 601: none
    EXPECT_EQ(Int(GEF_Get_hist_datapoint_num), 601);
    Field(0, 0, 2);
    EXPECT_EQ(Int(GEF_Get_hist_sample_rate), 4);
    // Row 3 is past the count of two. Numbers fall back to 0 and names to an empty text, and row 0
    // below is turned away in the same way.
    Field(0, 0, 3);
    EXPECT_EQ(Int(GEF_Get_hist_sample_rate), 0);
    EXPECT_EQ(Int(GEF_Get_hist_datapoint_num), 0);
    EXPECT_EQ(Int(GEF_Get_hist_node_addr), 0);
    EXPECT_EQ(Text(GEF_Get_hist_rtc_unit_name), "");
    Field(0, 0, 0);
    EXPECT_EQ(Int(GEF_Get_hist_datapoint_num), 0);
    // The counts do not depend on the list: point 7 is the one point set up as logged, so both are
    // 1 even for a row past the end.
    Field(0, 0, 5);
    EXPECT_EQ(Int(GEF_Get_hist_num_of_node_datapoints), 1);
    EXPECT_EQ(Int(GEF_Get_hist_num_of_total_datapoints), 1);
    pv::hist_state() = 4;
    EXPECT_EQ(Text(GEF_Get_hist_collection_state), "Resume History");
}

// Three circuits of one rack take the three forms a summary can have here: a name alone, an error
// word, and a name with a temperature.
TEST_F(StatusGetters, CircuitSummaryLines)
{
    Rack(3, RFCT_TYPE_OWN_SENSORS);
    char line[64], state[64];
    // A plain circuit without sensors: its name alone, padded.
    Format_circuit_summary(line, sizeof line, state, sizeof state, 1, 1);
    // The line is padded to the full 40 columns even when there is only a name.
    EXPECT_EQ(std::strlen(line), 40u);
    EXPECT_EQ(std::string(line).find(':'), std::string::npos);
    // Type 3: "err".
    pv::raw::rfct_type(0, 1) = RFCT_TYPE_NOT_AVAILABLE;
    Format_circuit_summary(line, sizeof line, state, sizeof state, 1, 2);
    EXPECT_STREQ(line, "err");
    // Two 594 controllers: the names lose their node number; ": " at 15, the temperature at 17.
    pv::raw::rfct_type(0, 2) = RFCT_TYPE_N59X_CASE_CTRL;
    // The count of two is what makes the name drop its number, so Dairy 1 becomes Dairy; planting
    // one node is enough for the test. Slot 5 is index 4 of the case temperatures.
    pv::raw::rf59_num_of_qzc594s_in_circ(0, 2) = 2;
    Node(Bdpt_kind_number(BDPT_KIND_59X), 5, 31, rf59_addr, 1, 3, 1);
    Node_name(5, "Dairy 1");
    pv::octl_case_temp(4) = 385;   // tenths
    Format_circuit_summary(line, sizeof line, state, sizeof state, 1, 3);
    EXPECT_EQ(std::string(line), std::string("Dairy          : 38.5") + Temp_unit_name());
    // (38.5 - 32) / 1.8 is 3.6. The columns stay in place, with the colon at 15 and the value from
    // 17.
    Metric(true);
    Format_circuit_summary(line, sizeof line, state, sizeof state, 1, 3);
    EXPECT_EQ(std::string(line).substr(15), std::string(": 3.6") + Temp_unit_name());
}

TEST_F(StatusGetters, OilPressureWithTheCopelandTimeout)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CP] = 1;
    unit_type = UNIT_TYPE_CONTROLLER;
    const int32_t out = Plant_point(rfcp_outp, 1, 1);
    ASSERT_NE(out, 0);
    // The compressor runs during the whole test, so the text depends on the oil input and the
    // timeout alone. Input 0 reads OK and input 1 FAIL.
    Plant_set_digi(out, 1);
    const int32_t oil = Plant_point(rfcp_oil_mntr, 1, 1);
    ASSERT_NE(oil, 0);
    Plant_set_digi(oil, 0);
    Db_putval(2, rfcp_oil_mntr_digi_inp_enabl, 1);
    pv::rfcp_cope_oil_timeout(0, 0) = 40;
    Field();
    EXPECT_EQ(Text(GEF_Get_oil_pressure), "OK   T:0100");
    Plant_set_digi(oil, 1);
    EXPECT_EQ(Text(GEF_Get_oil_pressure), "FAIL T:0100");
    // A timeout of zero leaves out the T: part altogether; any state word then stands alone,
    // without padding.
    pv::rfcp_cope_oil_timeout(0, 0) = 0;
    EXPECT_EQ(Text(GEF_Get_oil_pressure), "FAIL");
}

// ---------------------------------------------------------------------------------------------
// Rooftop units, patterns, desuperheater and leaks.

TEST_F(StatusGetters, RooftopPointsInManualAndAutomatic)
{
    cur_dim[DK_AH] = 1;
    // Output row 3 is the first cooling stage. In automatic the value is 4 when it is on and the
    // text names the state; in manual the value is 1 for on or 2 for off and the text is empty.
    Db_putval(1, wkrt_cool1);
    Field(0, 0, 3);
    EXPECT_EQ(Int(GEF_Get_RTC_RO_auto_man), 4);
    EXPECT_EQ(Text(GEF_Get_RTC_RO_auto_man), "Auto-On");
    // Row 3 is bit 2 of the second mask, and a set bit means manual.
    Db_putval(1 << 2, wkrt_mode_params2);
    EXPECT_EQ(Int(GEF_Get_RTC_RO_auto_man), 1);
    EXPECT_EQ(Text(GEF_Get_RTC_RO_auto_man), "");
    Db_putval(0, wkrt_cool1);
    EXPECT_EQ(Int(GEF_Get_RTC_RO_auto_man), 2);
    // On/off input 2 by bit 9 of the first mask.
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_RTC_OI_auto_man), "Auto-Off");
    // 512 is 1 << 9. The input is off, so manual gives the value 2, just as for an output.
    Db_putval(512, wkrt_mode_params1);
    EXPECT_EQ(Int(GEF_Get_RTC_OI_auto_man), 2);
    // Outside the outputs: nothing.
    Field(0, 0, 9);
    EXPECT_EQ(Text(GEF_Get_RTC_RO_auto_man), "");
}

TEST_F(StatusGetters, RooftopSensorInputsAndTheirOffsets)
{
    cur_dim[DK_AH] = 1;
    // The type chosen for an input decides which reading and which offset belong to it, so the
    // three inputs cover a whole number, a temperature and a type without a stored offset.
    Db_putval(9, rtc_si1_type_cfg, 1);   // input 1: CO2
    Db_putval(1, rtc_si2_type_cfg, 1);   // input 2: return temperature
    Db_putval(10, rtc_si3_type_cfg, 1);  // input 3: outside dew point
    Db_putval(850, wkrt_co2_value);
    SCREEN_FIELD* f = Field(0, 0, 1);
    // The getter clears this flag when the input is not in manual, so the test sets it before each
    // call; otherwise a flag left at 0 would hide a call that never touched it.
    f->selectable = 1;
    Call_get_fn(GEF_Get_RTC_SI_current_val);
    // The kind can carry further flags beside its class, so it is masked before the comparison.
    EXPECT_EQ(field_value.mmi_fld_kind & FV_KIND_CLASS, FV_INT);
    EXPECT_EQ(field_value.mmi_fld_value.i, 850);
    EXPECT_EQ(f->selectable, 0);           // not in manual: bit 10 of the second mask clear
    Db_putval(1 << 10, wkrt_mode_params2);
    f->selectable = 1;
    Call_get_fn(GEF_Get_RTC_SI_current_val);
    EXPECT_EQ(f->selectable, 1);
    // Offsets: written to the unit only without the node's own writing, and only types 1 to 8.
    Db_putfval(2.5f, wkrt_ofst_return_temp);
    // The shown offset is 2.5 in both cases. With the automatic writing on, the stored unit offset
    // stays 0; with it off, merely drawing the field copies 2.5 into the database.
    Db_putval(1, hvac_rtc_auto_write_enable);
    Field(0, 0, 2);
    EXPECT_NEAR(Real(GEF_Get_RTC_SI_offset), 2.5, 1e-6);
    EXPECT_NEAR(Db_getfval(hvac_return_temp_offset, 1), 0.0, 1e-6);
    Db_putval(0, hvac_rtc_auto_write_enable);
    EXPECT_NEAR(Real(GEF_Get_RTC_SI_offset), 2.5, 1e-6);
    EXPECT_NEAR(Db_getfval(hvac_return_temp_offset, 1), 2.5, 1e-6);
    Db_putfval(1.5f, wkrt_ofst_outside_dewpt);
    // Input 3 is type 10, outside 1 to 8, so its 1.5 must not reach the database. The earlier
    // value is kept for comparison, as the test does not set it.
    const float before = Db_getfval(hvac_out_temp_offset, 1);
    Field(0, 0, 3);
    Call_get_fn(GEF_Get_RTC_SI_offset);
    EXPECT_EQ(Db_getfval(hvac_out_temp_offset, 1), before);
}

TEST_F(StatusGetters, FanLockoutRedrawsOnceOnEachChange)
{
    Field();
    // Status 13 is the lockout. Going from 7 to 13 and from 13 to 2 each ask for a redraw, while a
    // repeated status does not. The getter remembers the last status, so the order of this list is
    // part of the test.
    const int32_t statuses[] = {7, 13, 13, 2, 2};
    const bool redraw[] = {false, true, false, true, false};
    for (size_t k = 0; k < 5; ++k) {
        Db_putval(statuses[k], wkrt_fan_status);
        extra_refresh = 0;
        Call_get_fn(GEF_Get_RTC_fan_stat);
        EXPECT_EQ(extra_refresh != 0, redraw[k]) << k;
    }
    EXPECT_EQ(Text(GEF_Get_RTC_fan_stat), "Off");
}

TEST_F(StatusGetters, DesuperheaterSensorChoiceOutsideTheListIsReset)
{
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    const int32_t in = Plant_point(rfsg_despht_in, 1);
    ASSERT_NE(in, 0);
    Db_puts("Desup In", anlg_name, DB_IDX_POINT, in);
    // 3 is not a valid choice. Drawing the field stores 0 in its place and shows the name of the
    // first sensor, so this getter has a side effect on the database.
    Db_putval(3, rfsg_despht_sensor, 1);
    Field();
    EXPECT_EQ(Text(GEF_Get_desuper_sensor_name), "Desup In");
    EXPECT_EQ(field_value.mmi_fld_value.i, 0);
    EXPECT_EQ(Db_getval(rfsg_despht_sensor, 1), 0);
    // The temperature of the chosen sensor in the temperature unit.
    Db_putval(1, rfsg_control_despht, 1);
    // 212 degrees F are 100 degrees C.
    Plant_set_anlg(in, 212.0f);
    Metric(true);
    EXPECT_NEAR(Real(GEF_Get_desuper_temp), 100.0, 1e-3);
}

TEST_F(StatusGetters, LeakReadingsInPpm)
{
    cur_dim[DK_LEAK] = 1;
    const int32_t p = Plant_point(glob_leak_detect, 1);
    ASSERT_NE(p, 0);
    // The reading is a tenth of the shown figure: 12.34 gives 123.4 and so 123ppm.
    Plant_set_anlg(p, 12.34f);
    Field();
    EXPECT_EQ(Text(GEF_Get_leakage), "123ppm");
    Rack(1, RFCT_TYPE_OWN_SENSORS);
    cur_dim[DK_CT] = 1;
    // The circuit refers to leak sensor 1 by number, so both getters read the same point.
    Db_putval(1, rfct_leak_monitor, 1, 1);
    EXPECT_EQ(Text(GEF_Get_evap_leakage), "123ppm");
    Plant_set_anlg(p, 12.39f);   // 123.9: truncated, no half step
    EXPECT_EQ(Text(GEF_Get_evap_leakage), "123ppm");
    // The same 123.9 is rounded up here but cut on the evaporator field above, so the two screens
    // can differ by one.
    EXPECT_EQ(Text(GEF_Get_leakage), "124ppm");
}

TEST_F(StatusGetters, TwoStageRackLowSideShowsTheHighSideSuction)
{
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    // Groups 1 and 2 both belong to rack 1, and group 1 is marked as the low side. Its compressors
    // feed the high side, so its discharge pressure is the suction pressure of group 2, 145; group
    // 2 itself shows the condenser's 290.
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::refr_sctn_grp_index(0, 1) = 2;
    Db_putval(1, refr_two_stage_cntl_enabl, 1);
    Db_putval(1, rfsg_low_side, 1);
    const int32_t high = Plant_point(rfsg_sctn_psi, 2);
    const int32_t dsch = Plant_point(rfcd_dsch_psi, 1);
    ASSERT_NE(high, 0);
    ASSERT_NE(dsch, 0);
    Plant_set_anlg(high, 145.0f);
    Plant_set_anlg(dsch, 290.0f);
    cur_dim[DK_RK] = 1;
    Field();
    cur_dim[DK_SG] = 1;
    EXPECT_NEAR(Real(GEF_Get_discharge_psi), 145.0, 1e-3);
    cur_dim[DK_SG] = 2;
    EXPECT_NEAR(Real(GEF_Get_discharge_psi), 290.0, 1e-3);
    Metric(true);
    // 290 / 14.5 is 20.0. The tolerance is tight enough to pin the divisor, as 14.504 would
    // already miss it.
    EXPECT_NEAR(Real(GEF_Get_discharge_psi), 20.0, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Case-controller rows, times, audit numbers and condenser fields.

TEST_F(StatusGetters, TimesOfZeroShowNothingAndTheWidthChoosesTheLayout)
{
    pv::syst_database_clear_date() = 0;
    SCREEN_FIELD* f = Field(syst_database_clear_date);
    EXPECT_EQ(Text(GEF_Get_formatted_time), "");
    pv::syst_database_clear_date() = 86400 * 365;
    // The two layouts are only compared with each other, so the check does not depend on the date
    // order that is set.
    f->width = 8;
    const std::string eight = Text(GEF_Get_formatted_time);
    f->width = 17;
    const std::string seventeen = Text(GEF_Get_formatted_time);
    EXPECT_FALSE(eight.empty());
    EXPECT_NE(eight, seventeen);
    // The width is still 17 here, yet the text has eight characters: this getter does not take its
    // layout from the field.
    EXPECT_EQ(Text(GEF_Get_formatted_mmddyy).size(), 8u);
}

TEST_F(StatusGetters, CaseControllerSensorRowsCutLongNames)
{
    Rack(1, RFCT_TYPE_N59X_CASE_CTRL);
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    pv::raw::rf59_type(0, 0) = 1;   // a 596 without the RZV valve
    pv::raw::rf59_valve_type(0, 0) = 0;
    // Type 2 selects the user's own name. Twelve characters are cut to nine so that the colon and
    // the value keep their columns.
    pv::raw::rf59_sensor_name_type(0, 0) = 2;
    Db_puts("Coil inlet12", rf59_ud_liq_in_name, 1, 1);
    Db_putfval(12.5f, wk59_reg_liquid_temp);
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_SCC_sensor_name_and_value), "Coil inle: 12.5");
    Field(0, 0, 1);   // no sensor on row 1: blanks
    // An unused row gives 40 blanks and not an empty text.
    EXPECT_EQ(Text(GEF_Get_SCC_sensor_name_and_value), std::string(40, ' '));
}

TEST_F(StatusGetters, AuditNumbersOfOtherRowsShowTheFieldsOwnParameter)
{
    Db_putval(42, audu_final_anum, 1);
    for (uint16_t row : {102, 103, 106, 107}) {
        // These rows read whatever parameter the field names and print it in five digits with
        // leading zeros. Row 101 below has no parameter and still reaches the same number.
        Field(audu_final_anum, 1, row);
        EXPECT_EQ(Text(GEF_Get_audit_num), "00042") << row;
    }
    Field(0, 0, 101);
    EXPECT_EQ(Text(GEF_Get_audit_num), "00042");
    Field(0, 0, 108);
    EXPECT_EQ(Text(GEF_Get_audit_num), "00000");   // an empty trail
}

TEST_F(StatusGetters, SplitCondenserStateNamesTheValvesOn)
{
    cur_dim[DK_RK] = 1;
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    const char* names[] = {"Summer", "Winter", "Both"};
    int32_t valves[3];
    // Valves 1 and 2 are the real states, and the third name stands for both at once. Valve 3 is
    // planted but never switched on, so Both can only come from valves 1 and 2 together.
    for (int32_t n = 1; n <= 3; ++n) {
        Db_puts(names[n - 1], rfcd_split_name, 1, n);
        valves[n - 1] = Plant_point(rfcd_split_vlv_multi, 1, n);
        ASSERT_NE(valves[n - 1], 0);
    }
    Plant_store(rfcd_split_method, 2, 1);
    Field();
    EXPECT_EQ(Text(GEF_Get_split_status), "Off");
    Plant_set_digi(valves[0], 1);
    EXPECT_EQ(Text(GEF_Get_split_status), "Summer");
    Plant_set_digi(valves[1], 1);
    EXPECT_EQ(Text(GEF_Get_split_status), "Both");
    // The same two valves are still on. Under method 1 there is no combined name, and the second
    // valve gives the text.
    Plant_store(rfcd_split_method, 1, 1);
    EXPECT_EQ(Text(GEF_Get_split_status), "Winter");
}

TEST_F(StatusGetters, HeatReclaimOffsetStopsAboveTheAmbientLock)
{
    cur_dim[DK_RK] = 1;
    Db_putval(0, rfcd_cntl_sensor_type, 1);
    // The offset applies when heat reclaim runs and the outside air is below the lock of 60: 90 +
    // 10 = 100 at 50 degrees, and 90 again at 70.
    Db_putfval(90.0f, rfcd_target_temp, 1);
    Db_putval(1, rfcd_enable_htrclm_target, 1);
    Db_putfval(10.0f, rfcd_htrclm_target_offset_t, 1);
    Db_putfval(60.0f, rfcd_htrclm_offset_amb_lock, 1);
    const int32_t hr = Plant_point(rfhr_outp, 1, 1);
    const int32_t oat = Plant_point(glob_outside_air_temp);
    ASSERT_NE(hr, 0);
    ASSERT_NE(oat, 0);
    Plant_set_digi(hr, 1);
    Plant_set_anlg(oat, 50.0f);
    Field(rfcd_target_temp, 0, 0);
    EXPECT_NEAR(Real(GEF_Get_condenser_target), 100.0, 1e-3);
    Plant_set_anlg(oat, 70.0f);
    EXPECT_NEAR(Real(GEF_Get_condenser_target), 90.0, 1e-3);
    Plant_set_digi(hr, 0);
    // The air goes back below the lock, so the missing offset can only be due to reclaim being
    // off.
    Plant_set_anlg(oat, 50.0f);
    EXPECT_NEAR(Real(GEF_Get_condenser_target), 90.0, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Defrost modules, VuzorEZEZ units and schedule bars.

TEST_F(StatusGetters, VuzorUnitWithoutNode)
{
    cur_dim[DK_AH] = 1;
    Field(0, 0, 1);
    // No node is assigned to the unit, and each column has its own sign for that: a question mark
    // for the status, nothing for an output and a star for temperatures and channels.
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_status), "?");
    EXPECT_EQ(Text(GEF_Get_DEVUZ_output_status), "");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_temps), "*");
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_channels), "*");
}

TEST_F(StatusGetters, VuzorUnitStatusTemperaturesAndOutputs)
{
    cur_dim[DK_AH] = 1;
    Node(Bdpt_kind_number(BDPT_KIND_CT), 7, 40, hvac_ct_addr, 1);
    // Node slot 7 is index 6 in all three blocks. The pointers lead into the stores, so later
    // writes reach the getters without another set-up.
    uint8_t* st = pv::hvac_ct_nvostatus(6);
    uint8_t* tp = pv::hvac_ct_nvotemps(6);
    uint8_t* ch = pv::hvac_ct_nvochanvals(6);
    st[3] = 0x20;        // flag 0x2000: heat-reclaim flush
    // Outputs count from zero, eight to a byte from byte 6, so output 13 is bit 5 of byte 7. Row n
    // shows output n - 1, which makes it row 14, where the flush flag turns the sign into f.
    st[6 + 1] |= 0x20;   // output 13 on
    st[6] |= 0x02;       // output 1 on
    st[2] = 0x04;        // dehumidify
    // Temperature rows do not follow the order of the words: row 2 reads word 3 and row 12 reads
    // word 1. Channel rows do follow it, so row 1 reads channel 1.
    tp[6] = 0xff, tp[7] = 0x7f;              // word 3 none
    tp[2] = 700 & 0xff, tp[3] = 700 >> 8;    // word 1: 70.0
    ch[0] = 1501 & 0xff, ch[1] = 1501 >> 8;  // channel 1 past its range
    ch[2] = 700 & 0xff, ch[3] = 700 >> 8;
    Field(0, 0, 14);
    EXPECT_EQ(Text(GEF_Get_DEVUZ_output_status), "f");
    Field(0, 0, 2);
    EXPECT_EQ(Text(GEF_Get_DEVUZ_output_status), "1");
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_temps), "n/a");
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_channels), "70.0");
    Field(0, 0, 1);
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_channels), "n/a");
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_status), "Dehumidify");
    Field(0, 0, 12);
    EXPECT_EQ(Text(GEF_Get_DEVUZ_current_temps), "70.0");
    // Outputs 7-12 locked out, output 8 off: "k".
    st[2] |= 0x00, st[3] |= 0x01;   // flag 0x100
    Field(0, 0, 9);
    EXPECT_EQ(Text(GEF_Get_DEVUZ_output_status), "k");
    // The temperature of the unit list goes through the unit's node.
    Page(1, 10);
    Db_putval(1, list_mmi_bp, 1);
    Field(0, 0, 1);
    // 0x012c is 300 in tenths. This is the word that gave n/a on row 2 above, now reached from
    // list row 1 through the unit to its node.
    tp[6] = 0x2c, tp[7] = 0x01;   // 30.0
    EXPECT_EQ(Text(GEF_Get_devuz_temp), std::string("30.0") + Temp_unit_name() + " ");
}

TEST_F(StatusGetters, ScheduleBarsOfADefrostModuleCircuit)
{
    Rack(2, RFCT_TYPE_DERU);
    Page(1, 10);
    Db_putval(3, rfdm_num_of_defr, 1, 1);
    // The start is a clock time, so 600 is 6:00, or minute 360. Three defrosts a day lie 1440 / 3
    // = 480 minutes apart, giving 360, 840 and 1320, and each lasts 30 minutes.
    Db_putval(600, rfct_defr_start_time, 1, 1, 1);
    Db_putval(30, rf59_defr_duration_sp, 1, 1);
    Field(0, 0, 1);
    Call_get_fn(GEF_Get_schedule_bar);
    ASSERT_EQ(bar_sched_count, 3);
    EXPECT_EQ(bar_sched_start[0], 360);
    EXPECT_EQ(bar_sched_start[1], 840);
    EXPECT_EQ(bar_sched_start[2], 1320);
    EXPECT_EQ(bar_sched_stop[0], 390);
    // A generic-node circuit whose schedule serves another purpose: no bars.
    pv::raw::rfct_type(0, 1) = RFCT_TYPE_GENERIC;
    Node(Bdpt_kind_number(BDPT_KIND_GN), 9, 50, rfgn_addr, 1, 2, 1);
    // Index 8 is slot 9, whose defrost uses schedule 3. Its usage decides whether its two times
    // count as defrosts: 2 gives no bars and 4 gives both.
    pv::raw::octl_gsp_defrost(8) = 3;
    Db_putval(2, gsp_usage, 3);
    Db_putval(2, gsp_sched_num, 3);
    Field(0, 0, 2);
    Call_get_fn(GEF_Get_schedule_bar);
    // The three bars of the previous call must be gone as well, so the count is reset even when
    // nothing is drawn.
    EXPECT_EQ(bar_sched_count, 0);
    Db_putval(4, gsp_usage, 3);
    Call_get_fn(GEF_Get_schedule_bar);
    EXPECT_EQ(bar_sched_count, 2);
}

TEST_F(StatusGetters, CasesCountedForTheFloat)
{
    Rack(2, RFCT_TYPE_GENERIC);
    Db_putval(3, rfgn_num_of_gn_in_circ, 1, 1);
    Db_putval(2, rfgn_num_of_gn_in_circ, 1, 2);
    // The slot runs on across both circuits, so the five nodes get slots 10 to 14 and addresses 70
    // to 74 without a clash.
    int32_t slot = 10;
    for (int32_t c = 1; c <= 2; ++c)
        for (int32_t k = 1; k <= (c == 1 ? 3 : 2); ++k, ++slot)
            Node(Bdpt_kind_number(BDPT_KIND_GN), slot, 60 + slot, rfgn_addr, 1, c, k);
    // Only circuit 1 takes part, so its three cases are set against the five of the whole rack.
    Db_putval(1, rfct_mlc_include_circuit, 1, 1);
    Db_putval(0, rfct_mlc_include_circuit, 1, 2);
    Field();
    EXPECT_EQ(Text(GEF_Get_MLC_setup_vs_total), "for 3 of 5 cases.");
}

// ---------------------------------------------------------------------------------------------
// Timers and reference numbers.

TEST_F(StatusGetters, TimersInWholeMinutes)
{
    Field(acfg_suspend_timer);
    const struct {
        int32_t seconds, minutes;
    } cases[] = {{61, 2}, {0xffff, 0}, {60, 1}, {0, 0}};
    for (const auto& c : cases) {
        // A started minute counts in full, so 61 seconds are 2 minutes. 0xffff shows 0 like an
        // idle timer.
        pv::acfg_suspend_timer() = c.seconds;
        EXPECT_EQ(Int(GEF_Get_timer), c.minutes) << c.seconds;
    }
    pv::acfg_suspend_timer() = 1000000;
    EXPECT_EQ(Text(GEF_Get_alarm_suspend_timer), "");
    // This getter shows minutes and seconds, 125 being 02:05, and drops a value that is too large
    // instead of cutting it.
    pv::acfg_suspend_timer() = 125;
    EXPECT_EQ(Text(GEF_Get_alarm_suspend_timer), "Suspended 02:05");
}

class RefnumGetters : public StatusGetters {
protected:
    // Row 1 of a miscellaneous-output list naming output 3, whose reference is r.
    void Row(int32_t pnum, int32_t r)
    {
        Page(1, 10);
        // The first entry of the list is its number of rows and the second is row 1, so row 2 is
        // already past the end.
        Db_putval(1, list_arg1, 1);
        Db_putval(3, list_arg1, 2);
        Db_putval(r, pnum, 3);
        Field(static_cast<uint16_t>(pnum), 0, 1);
    }
};

TEST_F(RefnumGetters, ReferencesNameCalculatedPointsOrNothing)
{
    // Negative references are calculated points, so -5 is the fifth of them. Zero means no
    // reference, and its wording depends on the parameter: a control point is not configured, an
    // override is not applicable.
    Row(mis_ro_oi_control_point, -5);
    EXPECT_EQ(Int(GEF_Get_refnum_name), -5);
    EXPECT_EQ(Text(GEF_Get_refnum_name).substr(0, 5), "Ca-05");
    Row(mis_ro_oi_control_point, 0);
    EXPECT_NE(Text(GEF_Get_refnum_name).find("Not configured"), std::string::npos);
    Row(mis_vo_digi_override_point, 0);
    EXPECT_NE(Text(GEF_Get_refnum_name).find("Not applicable"), std::string::npos);
    Row(mis_ro_oi_control_point, 0);
    // Row first sets up the list and the field; the bad value is then written straight into the
    // store, where index 2 is output 3.
    pv::raw::mis_ro_oi_control_point(2) = -100;   // outside -96..255: nothing
    EXPECT_EQ(Text(GEF_Get_refnum_name), "");
    EXPECT_EQ(Text(GEF_Get_refnum_current_value), "");
    // A row past the count.
    Row(mis_ro_oi_control_point, -5);
    // The reference of row 1 is valid, so the empty text is due to the row alone.
    Field(mis_ro_oi_control_point, 0, 2);
    EXPECT_EQ(Text(GEF_Get_refnum_name), "");
}

TEST_F(RefnumGetters, CalculatedPointValuesInTheirUnits)
{
    Db_putval(7, cal_formula_units, 5);   // degrees F
    Db_putval(500, cal_point_value, 5);   // 50.0
    Row(mis_vo_si_control_point, -5);
    EXPECT_EQ(Text(GEF_Get_refnum_current_value), std::string("  50.0") + Temp_unit_name() + " ");
    Metric(true);
    // (50 - 32) / 1.8 is 10. The number keeps its six columns, and the unit label follows the same
    // setting.
    EXPECT_EQ(Text(GEF_Get_refnum_current_value), std::string("  10.0") + Temp_unit_name() + " ");
    EXPECT_EQ(Text(GEF_Get_refnum_units_label), Temp_unit_name());
    // Formula unit 2 names none: the value alone; 3 shows nothing.
    Db_putval(2, cal_formula_units, 5);
    EXPECT_EQ(Text(GEF_Get_refnum_current_value), "  50.0   ");
    EXPECT_EQ(Text(GEF_Get_refnum_units_label), "");
    pv::cal_formula_units(4) = 3;
    EXPECT_EQ(Text(GEF_Get_refnum_current_value), "");
    // The relay control point shows On or Off.
    Row(mis_ro_oi_control_point, -5);
    // The stored 500 is not zero, so it reads On. The formula unit is still 3, which gave an empty
    // text above, so the parameter of the field is what decides here.
    EXPECT_EQ(Text(GEF_Get_refnum_current_value), "On");
}

TEST_F(RefnumGetters, BoardPointValuePastTheCountShowsNothing)
{
    Page(1, 10);
    // As in Row, the first entry is the count, so the 4 below belongs to row 1 and row 2 has no
    // point.
    Db_putval(1, list_mmi_bp, 1);
    Db_putval(4, list_mmi_bp, 2);
    Field(anlg_current_value, 0, 2);
    EXPECT_EQ(Text(GEF_Get_bp_current_value), "");
}

// ---------------------------------------------------------------------------------------------
// Miscellaneous outputs, communication alarms, targets and the local menu.

TEST_F(RefnumGetters, DelaysInSecondsThenMinutes)
{
    // The texts follow from the time left: 501 leaves 1 second and 599 leaves 99. From 100 seconds
    // on, minutes are shown and rounded up, so 600 gives 2. An end that is now or past gives
    // nothing.
    pv::syst_current_tot_sec() = 500;
    const struct {
        int32_t ends;
        const char* text;
    } cases[] = {{501, " 1 second"}, {599, "99 seconds"}, {600, " 2 minutes"}, {500, ""}, {0, ""}};
    for (const auto& c : cases) {
        Row(mis_ro_predelay, c.ends);
        EXPECT_EQ(Text(GEF_Get_misc_RO_delay_string), c.text) << c.ends;
    }
}

TEST_F(RefnumGetters, RemoteOverrideOfALegacyBoardShowsRemote)
{
    const int32_t r = Plant_free_point(BDPT_KIND_RO);
    ASSERT_NE(r, 0);
    Plant_store(mis_ro, r, 3);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, r);
    // The case applies to the first boards only, so the test stops if the free point has landed on
    // a later one.
    ASSERT_LT(rec.board, 4);
    // The board type was set before the point was assigned (a put is refused while Qzgate points
    // are in use).
    pv::ecio_legacy_iotype() = 1;
    Db_putval(2, digi_override_status, DB_IDX_POINT, r);
    Db_putval(5, digi_eci_ro_override_status, DB_IDX_POINT, r);
    // No delay is set, so the text can only come from the override.
    Row(mis_ro_predelay, 0);
    EXPECT_EQ(Text(GEF_Get_misc_RO_delay_string), "Remote");
}

TEST_F(StatusGetters, DeletedCommunicationAlarmIsShownAndStoredDisabled)
{
    current_screen_moi = 0;
    // The list is filled by hand with a single entry, which is all that row 1 needs.
    bdpt_list_len = 1;
    bdpt_list[0] = BDPT_LIST_ENTRY{0, {}, rfct_case_temp, {3, 0, 0}, BDPT_KIND_RO, 0, {}};
    Db_putval(5, alms_io_comm_error, 2, 3);
    Page(1, 10);
    Field(0, 0, 1);
    EXPECT_EQ(Int(GEF_Get_alrm_io_comm_enab), 0);
    // Drawing the row does more than show 0 for the stored 5: it writes the 0 back, and the action
    // below finds the alarm already off.
    EXPECT_EQ(Db_getval(alms_io_comm_error, 2, 3), 0);
    // The action can be chosen only for an active alarm.
    SCREEN_FIELD* f = Field(0, 0, 1);
    f->selectable = 1;
    Call_get_fn(GEF_Get_alrm_io_comm_action);
    EXPECT_EQ(f->selectable, 0);
    Db_putval(3, alms_io_comm_error, 2, 3);
    f->selectable = 1;
    Call_get_fn(GEF_Get_alrm_io_comm_action);
    EXPECT_EQ(f->selectable, 1);
}

TEST_F(StatusGetters, CondenserTargetModeTwoIsStoredAsThree)
{
    cur_dim[DK_RK] = 1;
    Db_putval(2, rfcd_target_mode, 1);
    Field();
    EXPECT_EQ(Int(GEF_Get_non_inv_cond_target_ctrl), 2);
    // The getter rewrites the stored mode while it still shows 2. The second call starts from 3
    // and must again show 2, so repeated redraws neither change the display nor move the mode on.
    EXPECT_EQ(Db_getval(rfcd_target_mode, 1), 3);
    EXPECT_EQ(Int(GEF_Get_non_inv_cond_target_ctrl), 2);
    Db_putval(1, rfcd_target_mode, 1);
    EXPECT_EQ(Int(GEF_Get_non_inv_cond_target_ctrl), 1);
}

TEST_F(StatusGetters, LocalMenuRows)
{
    // With no fields on the current screen there is no menu to go back to, so row 8 offers the
    // main menu.
    cur_screen_def.field_count = 0;
    dlg_save_location = -1;
    const struct {
        uint16_t row;
        std::string text;
    } cases[] = {
        // The key hint is written over the end of the padded word.
        {1, "1  Help           (F1)"},
        {2, "2  Authorization  (F2)"},
        {3, "   3  Search         (F3)"},
        {5, "   5  Select         (F5)"},
        {6, std::string("   \x7f  Previous       (Ctrl\x7f)")},
        {7, std::string("   \x81  Next           (Ctrl\x81)")},
        {8, "Home  to Main Menu    "},
        {9, ""},
    };
    for (const auto& c : cases) {
        Field(0, 0, c.row);
        EXPECT_EQ(Text(GEF_Get_local_menu_choice), c.text) << c.row;
    }
    cur_screen_def.field_count = 1;
    // A field of type FT_ME on the screen changes the wording of row 8; both texts are padded to
    // the same width.
    screen_fields[0].type = FT_ME;
    Field(0, 0, 8);
    EXPECT_EQ(Text(GEF_Get_local_menu_choice), "Home  to Menu Bar     ");
}

}  // namespace
