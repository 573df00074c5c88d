// The row callbacks of the web pages called as the page engine calls them: users, history, the
// formula editor, the test alarm, the control-input choices, overrides, oil lockouts, generic
// pack commands and the tab set-ups of calculated points, node parameters and alarm lists.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "db/changes/chg_cal.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "screens/access/webputs.h"
#include "screens/alarms/webputs.h"
#include "screens/common/webputs.h"
#include "screens/history/webputs.h"
#include "screens/nodes/webputs.h"
#include "screens/points/webputs.h"
#include "screens/refr/webputs.h"
#include "web/engine/item_callbacks.h"
#include "format/point_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
class WebRows : public ScreensTest {
protected:
    FIELD_CTX Row(int32_t pnum, int32_t ival, int32_t index2 = 0, int32_t index1 = 0)
    {
        FIELD_CTX f{};
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        f.pnum = static_cast<uint16_t>(pnum);
        f.ival = ival;
        f.index1 = static_cast<uint16_t>(index1);
        f.index2 = static_cast<uint16_t>(index2);
        f.value_kind = VK_INT;
        f.selection = &sel;
        return f;
    }
    DIMS_VECTOR sel{};
};

std::string User_name(int32_t u)
{
    char name[40] = "";
    Db_gets(name, syst_auth_kr_name, u);
    return name;
}
}  // namespace

TEST_F(WebRows, DeletingAUserMovesTheLaterOnesDown)
{
    Db_putval(5, syst_auth_kr_count);
    for (int32_t u = 1; u <= 5; ++u)
        Db_puts(("User" + std::to_string(u)).c_str(), syst_auth_kr_name, u);
    FIELD_CTX f = Row(0, 0, 3);
    EXPECT_EQ(Put_user_delete(&f), 0);
    EXPECT_EQ(User_name(3), "User4");
    EXPECT_EQ(User_name(4), "User5");
    EXPECT_EQ(User_name(5), "Name");
    char pass[16] = "";
    Db_gets(pass, syst_auth_kr_pass, 5);
    EXPECT_STREQ(pass, "93516");
    EXPECT_EQ(Db_getval(syst_auth_kr_level, 5), 2);
    EXPECT_EQ(Db_getval(syst_auth_kr_count), 4);
    // A place outside the list turns nothing into a user.
    for (const int32_t bad : {0, 5, 20, 21}) {
        FIELD_CTX b = Row(0, 0, bad);
        EXPECT_EQ(Put_user_delete(&b), PUT_VALUE_REFUSED) << bad;
    }
    EXPECT_EQ(Db_getval(syst_auth_kr_count), 4);
    EXPECT_EQ(User_name(6), User_name(7));
}

TEST_F(WebRows, HistoryViewSlotsAndCommands)
{
    Db_putval(6, list_count);
    Db_putval(0, hist_disp_auto_view);
    for (int32_t e = 1; e <= 6; ++e)
        Db_putval(100 + e, list_ldp, e);
    for (int32_t e = 1; e <= 6; ++e) {
        FIELD_CTX f = Row(0, 1, e);
        EXPECT_EQ(Put_hist_display_point(&f), 0);
    }
    // The sixth replaces the fifth.
    EXPECT_EQ(Db_getval(hist_disp_dp, 4, 1), 104);
    EXPECT_EQ(Db_getval(hist_disp_dp, 5, 1), 106);
    FIELD_CTX hide = Row(0, 0, 2);
    Put_hist_display_point(&hide);
    EXPECT_EQ(Db_getval(hist_disp_dp, 2, 1), 0);
    // Start, then suspend.
    FIELD_CTX start = Row(0, 0, 4);
    Put_hist_command(&start);
    EXPECT_EQ(Db_getval(hist_state), 5);
    FIELD_CTX suspend = Row(0, 0, 5);
    Put_hist_command(&suspend);
    EXPECT_EQ(Db_getval(hist_state), 4);
    // An entry outside the list logs nothing.
    FIELD_CTX bad = Row(0, 3, 7);
    EXPECT_EQ(Put_hist_point_logging(&bad), PUT_VALUE_REFUSED);
    // The interval the point already has changes nothing.
    Db_putval(3, hist_ldp_samp_rate, 101);
    FIELD_CTX same = Row(0, 3, 1);
    EXPECT_EQ(Put_hist_point_logging(&same), 0);
    EXPECT_EQ(Db_getval(hist_ldp_samp_rate, 101), 3);
}

TEST_F(WebRows, FormulaTokensInTenthsAndTheirRefusals)
{
    sel[DK_CALPT] = 4;
    const uint8_t number_line[8] = {101, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(Db_puta(number_line, cal_formula_line, 4, 1), 0);
    auto operand = [] {
        uint8_t line[8] = {};
        Db_geta(line, cal_formula_line, 4, 1);
        int16_t v;
        std::memcpy(&v, line + 2, sizeof v);
        return v;
    };
    for (const auto& [value, tenths] : {std::pair{1.25, 13}, std::pair{-1.25, -13}, std::pair{0.04, 0}}) {
        FIELD_CTX f = Row(cal_formula_line, 0, 1, 3);
        f.fval = value;
        EXPECT_EQ(Put_calc_formula_token(&f), 0) << value;
        EXPECT_EQ(operand(), tenths) << value;
    }
    // Beyond the 16-bit operand, and not a number: refused, the line kept.
    for (const double big : {3276.8, -4000.0, std::nan("")}) {
        FIELD_CTX f = Row(cal_formula_line, 0, 1, 3);
        f.fval = big;
        EXPECT_EQ(Put_calc_formula_token(&f), PUT_VALUE_REFUSED) << big;
        EXPECT_EQ(operand(), 0);
    }
    // Schedule times: minutes above 59 refused.
    const uint8_t schedule_line[8] = {114, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(Db_puta(schedule_line, cal_formula_line, 4, 1), 0);
    for (const auto& [time, ok] : {std::pair{1230, true}, std::pair{1260, false}, std::pair{2400, false}}) {
        FIELD_CTX f = Row(cal_formula_line, time, 1, 3);
        EXPECT_EQ(Put_calc_formula_token(&f), ok ? 0 : PUT_VALUE_REFUSED) << time;
    }
    EXPECT_EQ(operand(), 1230);
    // Lines and positions outside the editor.
    for (const auto& [line, pos] : {std::pair{0, 3}, std::pair{14, 3}, std::pair{1, 0}, std::pair{1, 8}}) {
        FIELD_CTX f = Row(cal_formula_line, 1, line, pos);
        EXPECT_EQ(Put_calc_formula_token(&f), PUT_VALUE_REFUSED) << line << "/" << pos;
    }
}

TEST_F(WebRows, TestAlarmActionLockedWhileATestRuns)
{
    Db_putval(1, alms_test_alarm_action);
    Db_putval(1, alms_test_alarm_stat);
    FIELD_CTX f = Row(alms_test_alarm_action, 3);
    EXPECT_EQ(Put_test_alarm_action(&f), PUT_VALUE_REFUSED);
    EXPECT_EQ(Db_getval(alms_test_alarm_action), 1);
    Db_putval(0, alms_test_alarm_stat);
    FIELD_CTX nine = Row(alms_test_alarm_action, 9);
    EXPECT_EQ(Put_test_alarm_action(&nine), PUT_VALUE_REFUSED);
    EXPECT_EQ(Put_test_alarm_action(&f), 0);
    EXPECT_EQ(Db_getval(alms_test_alarm_action), 3);
}

TEST_F(WebRows, ControlInputChoicesLeaveOutTheOutputAndWhatIsComputedFromIt)
{
    Db_putval(1, mis_ro_count);
    const int32_t own = Plant_point(mis_ro, 1);
    Db_putval(2, mis_oi_count);
    const int32_t in1 = Plant_point(mis_oi, 1);
    const int32_t in2 = Plant_point(mis_oi, 2);
    ASSERT_TRUE(own && in1 && in2);
    // Calculated points 2 and 3 stand for on/off inputs; 2 is computed from the relay's point.
    pv::dbsy_cal_node_type(1) = BDPT_KIND_OI;
    pv::dbsy_cal_node_type(2) = BDPT_KIND_OI;
    void* at = nullptr;
    ASSERT_EQ(Db_parm_info(DBI_STORAGE, cal_depend_per_bpidx, 0, &at, sizeof at), 0);
    static_cast<uint8_t*>(at)[(255 + own - 1) * 28] |= 0x80 >> 1;
    sel[DK_MISRO] = 1;
    FIELD_CTX f = Row(mis_ro_oi_control_point, 0);
    int16_t list[400];
    const int32_t n = Build_point_list(&f, list, 400);
    std::vector<int16_t> got(list, list + n);
    EXPECT_EQ(got.front(), 0);
    EXPECT_EQ(got.back(), -3);
    EXPECT_EQ(std::count(got.begin(), got.end(), -2), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<int16_t>(in1)), 1);
    // The choice is stored as its point; a choice past the list is refused.
    f.ival = n - 1;
    EXPECT_EQ(Put_misc_control_point(&f), 0);
    EXPECT_EQ(Db_getval(mis_ro_oi_control_point, 1), -3);
    f.ival = n;
    EXPECT_EQ(Put_misc_control_point(&f), PUT_VALUE_REFUSED);
}

TEST_F(WebRows, OverrideChoicesLeaveOutRelaysComputedFromTheOutput)
{
    // Variable output 1 with an override point among the relays; misc relay output 2 is
    // controlled from a point computed from the variable output's own point.
    Db_putval(1, mis_vo_count);
    const int32_t own = Plant_point(mis_vo, 1);
    Db_putval(2, mis_ro_count);
    const int32_t r1 = Plant_point(mis_ro, 1);
    const int32_t r2 = Plant_point(mis_ro, 2);
    ASSERT_TRUE(own && r1 && r2);
    Db_putval(Bdpt_kind_number(BDPT_KIND_RO), mis_vo_digi_override_ntype, 1);
    sel[DK_MISVO] = 1;
    FIELD_CTX f = Row(mis_vo_digi_override_point, 0);
    int16_t list[400];
    auto choices = [&] {
        const int32_t n = Build_point_list(&f, list, 400);
        return std::vector<int16_t>(list, list + n);
    };
    std::vector<int16_t> got = choices();
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<int16_t>(r1)), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<int16_t>(r2)), 1);
    // A relay numbered as the output's own (analog) point is another point: it stays a choice.
    pv::mis_vo(0) = static_cast<uint8_t>(r1);
    got = choices();
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<int16_t>(r1)), 1);
    pv::mis_vo(0) = static_cast<uint8_t>(own);
    void* at = nullptr;
    ASSERT_EQ(Db_parm_info(DBI_STORAGE, cal_depend_per_bpidx, 0, &at, sizeof at), 0);
    constexpr int32_t RO_FIRST_BIT = 96, ROW_BYTES = 28, ANALOG_TABLE = 0;
    const int32_t bit = RO_FIRST_BIT + 2 - 1;
    static_cast<uint8_t*>(at)[(ANALOG_TABLE * 255 + own - 1) * ROW_BYTES + bit / 8] |= 0x80 >> (bit % 8);
    got = choices();
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<int16_t>(r2)), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), static_cast<int16_t>(r1)), 1);
    // The choice list the put checks is the same: the relay left out cannot be chosen by position.
    f.ival = static_cast<int32_t>(got.size());
    EXPECT_EQ(Put_misc_control_point(&f), PUT_VALUE_REFUSED);
}

TEST_F(WebRows, SensorAlarmLimitOfAPpmPointIsTakenInTenths)
{
    Db_putval(1, mis_si_count);
    const int32_t sensor = Plant_point(mis_si, 1);
    ASSERT_NE(sensor, 0);
    Db_putval(1, anlg_alarm_count, DB_IDX_POINT, sensor);
    // A value type whose unit is ppm, and one that is not.
    constexpr int32_t UNITS_PPM = 6;
    int32_t ppm_type = -1, other_type = -1;
    for (int32_t t = 0; t < 64 && (ppm_type < 0 || other_type < 0); ++t) {
        Db_putval(t, anlg_value_type, DB_IDX_POINT, sensor);
        const int32_t u = Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, sensor);
        if (u == UNITS_PPM && ppm_type < 0)
            ppm_type = t;
        else if (u != UNITS_PPM && u != 0 && other_type < 0)
            other_type = t;
    }
    ASSERT_GE(ppm_type, 0);
    ASSERT_GE(other_type, 0);
    sel[DK_MISSI] = 1;
    auto list = [&] {
        DIMS_VECTOR v = sel;
        v[DK_KRCFG] = 6;
        v[DK_NTYPE] = 2;
        Refresh_alarm_cfg_list(&v);
    };
    // High and low sensor alarms (levels 0 and 1): ival 123 with fval 99.0.
    for (const int32_t level : {0, 1}) {
        for (const int32_t type : {ppm_type, other_type}) {
            Db_putval(type, anlg_value_type, DB_IDX_POINT, sensor);
            list();
            ASSERT_EQ(Db_getval(list_bpindex, 1), sensor);
            FIELD_CTX lv = Row(list_level, level, 1);
            ASSERT_EQ(Put_list_level(&lv), 0);
            ASSERT_EQ(Db_getval(list_lkup, 1), 73 + level);
            FIELD_CTX sp = Row(list_setpoint, 123, 1);
            sp.fval = 99.0;
            EXPECT_EQ(Put_list_cfg_field(&sp), 0);
            list();
            EXPECT_NEAR(Db_getfval(list_setpoint, 1), type == ppm_type ? 12.3 : 99.0, 1e-4) << level << "/" << type;
        }
    }
}

TEST_F(WebRows, OverridesLockoutsAndPackCommands)
{
    // A lighting zone: automatic from a locked state leaves it locked.
    sel[DK_LZ] = 2;
    Db_putval(9, lite_zone_status, 2);
    FIELD_CTX zone = Row(lite_zone_status, 0);
    Put_lite_zone_override(&zone);
    EXPECT_EQ(Db_getval(lite_zone_status, 2), 9);
    Db_putval(2, lite_zone_status, 2);
    Put_lite_zone_override(&zone);
    EXPECT_EQ(Db_getval(lite_zone_status, 2), 0);
    // The oil lockout resets only while the output is locked.
    sel[DK_SG] = 1;
    sel[DK_CP] = 1;
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, rfcp_num_of_comp, 1);
    const int32_t out = Plant_point(rfcp_outp, 1, 1);
    ASSERT_NE(out, 0);
    Db_putval(2, digi_override_status, DB_IDX_POINT, out);
    Db_putval(6, rfcp_status, 1, 1);
    FIELD_CTX oil = Row(0, 0);
    EXPECT_EQ(Reset_oil_lockout(&oil), PUT_VALUE_REFUSED);
    EXPECT_EQ(Db_getval(rfcp_status, 1, 1), 6);
    Db_putval(3, digi_override_status, DB_IDX_POINT, out);
    EXPECT_EQ(Reset_oil_lockout(&oil), 0);
    EXPECT_EQ(Db_getval(rfcp_status, 1, 1), 4);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, out), 0);
    // Locked off on oil failure (1): no override ends that lock, this clear does.
    Db_putval(1, digi_override_status, DB_IDX_POINT, out);
    Db_putval(12, rfcp_status, 1, 1);
    EXPECT_EQ(Reset_oil_lockout(&oil), 0);
    EXPECT_EQ(Db_getval(rfcp_status, 1, 1), 4);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, out), 0);
    // A rack without a pack node: 100 and "Error".
    item_put_msg[0] = '\0';
    FIELD_CTX pack = Row(0, 0, 1);
    EXPECT_EQ(Gn_pack_cmd_btn(&pack), 100);
    EXPECT_EQ(item_put_msg_kind, 1);
    EXPECT_STREQ(item_put_msg, "Error");
}

TEST_F(WebRows, TabSetUps)
{
    // Calculated points 2 and 5 in use.
    Db_putval(2, cal_formula_units, 2);
    Db_putval(7, cal_formula_units, 5);
    Refresh_calc_point_list(&sel);
    EXPECT_EQ(Db_getval(list_mmi_bp, 1), 2);
    EXPECT_EQ(Db_getval(list_mmi_bp, 2), 2);
    EXPECT_EQ(Db_getval(list_mmi_bp, 3), 5);
    // A node without a slot: no parameters.
    Db_putval(9, octl_generic_num_param_list);
    sel[DK_DFILE] = 0;
    Refresh_gn_read_params(&sel);
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), 0);
    sel[DK_OCTL] = 7;
    Db_putval(9, octl_generic_num_param_list);
    Refresh_gn_unit_params(&sel);
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), 0);
    // A generic circuit's alarm list comes from its node, not from the circuit's alarms.
    Dev_slot_define(2, "QZ2-CASE", 1, 0);
    pv::raw::octl_generic_file_idx(7 - 1) = 2;
    Db_putval(6, rfct_type, 1, 1);
    sel[DK_RK] = 1;
    sel[DK_SG] = 1;
    sel[DK_CT] = 1;
    sel[DK_CA] = 1;
    sel[DK_KRCFG] = 4;
    Refresh_alarm_cfg_list(&sel);
    EXPECT_EQ(Db_getval(list_type, 1), 6);
    EXPECT_EQ(Db_getval(list_bpindex, 1), 7);
    EXPECT_EQ(Db_getval(list_class), 9);
    EXPECT_EQ(sel[DK_SECT], 1);
}

TEST_F(WebRows, GenericPointTakesTheChosenEntryOfTheParameterList)
{
    Plant_node(BDPT_KIND_GN, 7, 21, 1, 1);
    sel[DK_OCTL] = 7;
    Db_putval(2, octl_generic_num_param_list);
    Db_putval(5, octl_generic_param_list, 1);
    Db_putval(9, octl_generic_param_list, 2);
    FIELD_CTX f = Row(octl_generic_si_bdpt_alloc, 2, 3);
    EXPECT_EQ(Put_gn_point_param(&f), 0);
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, DB_IDX_POINT, 7, 3), 9);
    // Past the list, and rows outside the node's 16 points: nothing stored.
    for (const auto& [choice, row] : {std::pair{3, 3}, std::pair{-1, 3}, std::pair{1, 0}, std::pair{1, 17}}) {
        FIELD_CTX bad = Row(octl_generic_si_bdpt_alloc, choice, row);
        EXPECT_EQ(Put_gn_point_param(&bad), PUT_VALUE_REFUSED) << choice << "/" << row;
    }
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, DB_IDX_POINT, 7, 3), 9);
    FIELD_CTX none = Row(octl_generic_si_bdpt_alloc, 0, 3);
    EXPECT_EQ(Put_gn_point_param(&none), 0);
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, DB_IDX_POINT, 7, 3), 0);
}

TEST_F(WebRows, OutputLimitNeedsAControlPoint)
{
    Db_putval(1, mis_vo_count);
    sel[DK_MISVO] = 1;
    FIELD_CTX f = Row(mis_vo_si_hi_limit, 0, 0, mis_vo_si_control_point);
    f.fval = 40.0;
    f.value_kind = VK_FLOAT;
    EXPECT_EQ(Put_misc_limit(&f), PUT_VALUE_REFUSED);
    // A calculated point of temperature units: degrees C shown, degrees F stored.
    Db_putval(-3, mis_vo_si_control_point, 1);
    Db_putval(7, cal_formula_units, 3);
    Db_putval(4, syst_mmiunits_temp);
    f.fval = 10.0;
    EXPECT_EQ(Put_misc_limit(&f), 0);
    EXPECT_NEAR(Db_getfval(mis_vo_si_hi_limit, 1), 50.0, 0.01);
}

TEST_F(WebRows, MeterResetNeverOverwritesARequestInFlight)
{
    sel[DK_EM] = 2;
    Db_putval(3, emon_is_an_emon, 2);
    node_req.busy = NODE_REQ_WAITING;
    node_req.seq = 7;
    node_req.code = 123;
    item_put_msg[0] = '\0';
    FIELD_CTX f = Row(0, 0);
    EXPECT_EQ(Reset_emon_totals(&f), 100);
    EXPECT_EQ(Reset_emon_peak(&f), 100);
    EXPECT_STREQ(item_put_msg, "Unit Busy, Please Try Again Later");
    EXPECT_EQ(node_req.seq, 7);
    EXPECT_EQ(node_req.code, 123);
    // Free: the command goes out and waits for its reply; the LCD's value area is kept.
    node_req.busy = NODE_REQ_IDLE;
    EXPECT_EQ(Reset_emon_peak(&f), 0);
    EXPECT_EQ(node_req.code, 849);
    EXPECT_NE(node_req.busy, NODE_REQ_IDLE);
    // Buttons outside 1-3 of a generic meter write nothing.
    FIELD_CTX button = Row(0, 0, 4);
    EXPECT_EQ(Send_emgn_reset(&button), PUT_VALUE_REFUSED);
}

TEST_F(WebRows, PointOverridesFailsafeAndCaseRows)
{
    const int32_t sensor = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(sensor, 0);
    // Manual: raw value and count cleared, and the prompt for the value.
    Db_putval(17, anlg_count, DB_IDX_POINT, sensor);
    FIELD_CTX manual = Row(anlg_override_status, 1, sensor);
    item_put_msg[0] = '\0';
    EXPECT_EQ(Put_anlg_override(&manual), 0);
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, sensor), 2);
    EXPECT_EQ(Db_getval(anlg_count, DB_IDX_POINT, sensor), 0);
    EXPECT_STREQ(item_put_msg, "Enter manual value");
    FIELD_CTX outside = Row(anlg_override_status, 1, 300);
    EXPECT_EQ(Put_anlg_override(&outside), PUT_VALUE_REFUSED);
    // The predefined failsafe value only while the type is "Predefined value".
    Db_putval(1, list_count);
    Db_putval(sensor, list_bpindex, 1);
    Db_putval(1, anlg_ao_predef_type, DB_IDX_POINT, sensor);
    FIELD_CTX predef = Row(anlg_ao_predef_value, 0);
    predef.fval = 12.5;
    EXPECT_EQ(Put_ao_failsafe(&predef), PUT_VALUE_REFUSED);
    Db_putval(3, anlg_ao_predef_type, DB_IDX_POINT, sensor);
    EXPECT_EQ(Put_ao_failsafe(&predef), 0);
    EXPECT_EQ(Db_getval(anlg_ao_predef_value, DB_IDX_POINT, sensor), 125);
    // A circuit's soft alarm override; case buttons of a circuit without a node store nothing.
    sel[DK_SG] = 1;
    sel[DK_CT] = 1;
    sel[DK_CA] = 1;
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, rfct_num_of_circuits, 1);
    FIELD_CTX soft = Row(rfct_soft_alarm_override, 1);
    EXPECT_EQ(Put_soft_alarm_override(&soft), 0);
    EXPECT_EQ(Db_getval(rfct_soft_alarm_override, 1, 1, 1), 3);
    FIELD_CTX button = Row(0, 0, 1);
    EXPECT_EQ(Gn_case_defrost_btn(&button), PUT_VALUE_REFUSED);
    EXPECT_EQ(Gn_case_lights_btn(&button), PUT_VALUE_REFUSED);
}

TEST_F(WebRows, DeviceChoiceListsTheShownDevicesOfItsCategory)
{
    // Entries 1-4: a meter, an evaporator, a hidden meter, a meter marked in its second word.
    Db_putval(4, octl_generic_devlist_num);
    const int32_t category[][2] = {{0x10, 0}, {0x01, 0}, {0x10, 0}, {0x10, 1}};
    for (int32_t e = 1; e <= 4; ++e) {
        Db_putval(category[e - 1][0], octl_generic_devlist_category, e, 1);
        Db_putval(category[e - 1][1], octl_generic_devlist_category, e, 2);
        Db_putval(e == 3 ? 0 : 1, octl_generic_devlist_show, e);
    }
    FIELD_CTX f = Row(0, 0, 2);
    item_put_msg_kind = 0;
    Put_gn_device_meter(&f);
    EXPECT_EQ(Db_getval(octl_generic_list_num), 1);
    EXPECT_EQ(Db_getval(octl_generic_list_idx, 1), 1);
    EXPECT_EQ(Db_getval(octl_generic_list_type), 1);
    EXPECT_EQ(item_put_msg_kind, 5);
    EXPECT_EQ(sel[DK_EM], 2);
}

TEST_F(WebRows, NodeDefaultsAndUserFile)
{
    Plant_node(BDPT_KIND_GN, 7, 21, 1, 1);
    DEVICE_SLOT& d = *Dev_slot_define(1, "QZ2-TEST", 1, 0);
    for (int32_t p = 1; p <= 3; ++p)
        Dev_parm_define(1, p, 'I', 0, 0, 0, "p");
    d.parm[0].access = 'W';
    d.parm[0].def = 42;
    d.parm[1].access = 'R';
    d.parm[1].def = 7;
    d.parm[2].access = 'L';
    d.parm[2].def = 9;
    pv::raw::octl_generic_file_idx(7 - 1) = 1;
    sel[DK_OCTL] = 7;
    FIELD_CTX f = Row(0, 0);
    EXPECT_EQ(Put_gn_load_defaults(&f), 0);
    EXPECT_EQ(Db_getval(octl_generic_value, DB_IDX_POINT, 7, 1), 42);
    EXPECT_EQ(Db_getval(octl_generic_value, DB_IDX_POINT, 7, 2), 0);
    EXPECT_EQ(Db_getval(octl_generic_value, DB_IDX_POINT, 7, 3), 9);
    // "None" for choice 0; a choice past the listing is refused.
    FIELD_CTX none = Row(0, 0);
    EXPECT_EQ(Put_gn_userfile_select(&none), 0);
    char name[20] = "";
    Db_gets(name, octl_generic_userfile, 1);
    EXPECT_STREQ(name, "None");
    FIELD_CTX past = Row(0, 150);
    EXPECT_EQ(Put_gn_userfile_select(&past), PUT_VALUE_REFUSED);
    // A node without a slot loads nothing.
    pv::raw::octl_generic_file_idx(7 - 1) = 0;
    EXPECT_EQ(Put_gn_load_defaults(&f), PUT_VALUE_REFUSED);
}

TEST_F(WebRows, FormulaEditorLaysOutTheLinesAsTheKeypadShowsThem)
{
    constexpr int32_t C = 5, FIRST_ROW = 7, CELLS_PER_LINE = 16;
    Db_putval(2, syst_mmiunits_pres);   // bar on the display
    sel[DK_CALPT] = C;
    pv::cal_formula_units(C - 1) = 2;
    pv::cal_formula_style(C - 1) = 31;
    auto line = [&](int32_t l, uint8_t token, int16_t value) {
        CAL_TOKEN t{};
        t.op = token;
        t.operand = value;
        std::memcpy(pv::cal_formula_line(C - 1, l - 1), &t, sizeof t);
    };
    line(1, 102, 145);   // 14.5 psi
    line(2, 140, 0);     // separator
    line(3, 144, 0);
    line(4, 0, 0);       // the first empty line ends the formula
    line(5, 102, 10);
    auto row = [](int32_t r) {
        char text[48] = {};
        Db_gets(text, list_view, r + 1);
        return std::string(text);
    };
    Db_puts("untouched", list_view, FIRST_ROW + 5 + 1 + 1);
    Refresh_calc_token_table(&sel);
    EXPECT_EQ(row(FIRST_ROW + 1).substr(0, 4), "Num1");
    EXPECT_NEAR(Db_getfval(list_setpoint, 3 + CELLS_PER_LINE * 1), 10.0, 0.01);   // 1.0 bar in tenths
    EXPECT_EQ(row(FIRST_ROW + 5 + 1), "untouched");
    // A receiving point has no editor: its rows are not laid out.
    pv::cal_formula_style(C - 1) = 35;
    Db_puts("kept", list_view, FIRST_ROW + 1 + 1);
    Refresh_calc_token_table(&sel);
    EXPECT_EQ(row(FIRST_ROW + 1), "kept");
}

TEST_F(WebRows, FormulaEditorOffersOnlyWhatThePointCanUse)
{
    Db_putval(1, syst_mmiunits_pres);
    Db_putval(3, syst_mmiunits_temp);
    sel[DK_CALPT] = 4;
    Db_putval(7, cal_formula_units, 4);
    const uint8_t number_line[8] = {101, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(Db_puta(number_line, cal_formula_line, 4, 1), 0);
    const uint8_t empty_line[8] = {};
    ASSERT_EQ(Db_puta(empty_line, cal_formula_line, 4, 2), 0);
    Refresh_calc_token_table(&sel);
    auto offered = [](int32_t code) { return Db_getval(list_enable, code + 1); };
    // psi and degrees F shown: the bar and degrees C forms are not offered.
    EXPECT_EQ(offered(6), 0);
    EXPECT_EQ(offered(103), 0);
    EXPECT_EQ(offered(5), 1);
    EXPECT_EQ(offered(108), 1);
    EXPECT_EQ(offered(109), 0);
    // No I/O points: no point operands.  Line 1 may be referenced, the empty line 2 not.
    EXPECT_EQ(offered(71), 0);
    EXPECT_EQ(offered(151), 1);
    EXPECT_EQ(offered(152), 0);
    EXPECT_EQ(offered(182), 0);
    // Not a digital point: no digital-only codes, no Receive styles.
    EXPECT_EQ(offered(144), 0);
    EXPECT_EQ(offered(35), 0);
    EXPECT_EQ(offered(31), 1);
}

// A formula of two numbers, their sum, two comparisons and an output: every choice a cell offers
// has a text, the operator cells offer the operators that fit their line, and the puts take
// what the cells offer.
TEST_F(WebRows, FormulaCellsOfferNamedChoicesAndTheirOperators)
{
    constexpr int32_t C = 4;
    Db_putval(1, syst_mmiunits_pres);
    Db_putval(3, syst_mmiunits_temp);
    sel[DK_CALPT] = C;
    Db_putval(7, cal_formula_units, C);
    const uint8_t lines[][8] = {
        {104, 7, 100, 0, 0, 0, 0, 0},     // Number degrees F
        {104, 7, 200, 0, 0, 0, 0, 0},
        {131, 7, 181, 0, 245, 202, 0, 0}, // Calc: line 1 + line 2
        {133, 2, 181, 0, 231, 202, 0, 0}, // Logic: line 1 < line 2
        {133, 2, 184, 0, 0, 0, 0, 0},      // Logic over line 4
        {140, 0, 0, 0, 0, 0, 0, 0},
        {144, 0, 195, 0, 0, 0, 0, 0},      // Off when True
    };
    for (int32_t l = 0; l < static_cast<int32_t>(std::size(lines)); ++l)
        std::memcpy(pv::cal_formula_line(C - 1, l), lines[l], sizeof lines[l]);
    Refresh_calc_token_table(&sel);
    auto choices = [&](int32_t pnum, int32_t line, int32_t column) {
        FIELD_CTX f = Row(pnum, 0, line, column);
        static OPTION_LIST list;
        list = OPTION_LIST{};
        Build_calc_field_options(&f, &list);
        std::map<int32_t, std::string> out;
        for (int32_t e = 0; e < list.count; ++e)
            out[list.values[e]] = list.texts[e];
        return out;
    };
    auto text = [](const std::map<int32_t, std::string>& offered, int32_t value) {
        const auto at = offered.find(value);
        return at == offered.end() ? std::string("(not offered)") : at->second;
    };
    struct CELL {
        int32_t pnum, line, column;
    };
    const CELL cells[] = {{cal_formula_units, 0, 0}, {cal_formula_line, 1, 1}, {cal_formula_line, 3, 1},
                          {cal_formula_line, 3, 3},  {cal_formula_line, 3, 4}, {cal_formula_line, 3, 5},
                          {cal_formula_line, 4, 6},  {cal_formula_line, 5, 4}, {cal_formula_line, 7, 1},
                          {cal_formula_line, 7, 3}};
    for (const CELL& c : cells) {
        SCOPED_TRACE(std::to_string(c.pnum) + " line " + std::to_string(c.line) + " column " +
                     std::to_string(c.column));
        const auto offered = choices(c.pnum, c.line, c.column);
        EXPECT_FALSE(offered.empty());
        for (const auto& [value, text] : offered)
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << value;
    }
    // The analogue units by name, those without a name not at all.
    const auto units = choices(cal_formula_units, 0, 0);
    EXPECT_EQ(text(units, 7), Phrase_text(FPH_SI_DEGF));
    EXPECT_EQ(units.count(19), 0u);
    // The type of a line: the blank line by name, the second half of a schedule not on its own.
    const auto types = choices(cal_formula_line, 3, 1);
    EXPECT_EQ(text(types, 63), "BLANK");
    EXPECT_EQ(types.count(115), 0u);
    // A sum takes the arithmetic operators; the second operator of a comparison of numbers
    // compares, and nothing joins numbers as on/off values; on/off values are joined.
    const std::map<int32_t, std::string> arithmetic = {
        {0, "<Clear>"}, {245, "+"}, {246, "-"}, {247, "*"}, {248, "/"}};
    EXPECT_EQ(choices(cal_formula_line, 3, 4), arithmetic);
    const auto compares = choices(cal_formula_line, 4, 6);
    EXPECT_EQ(compares.count(221), 0u);
    EXPECT_EQ(text(compares, 231), "<");
    EXPECT_EQ(compares.count(245), 0u);
    const auto joins = choices(cal_formula_line, 5, 4);
    EXPECT_EQ(text(joins, 221), "and");
    EXPECT_EQ(text(joins, 222), "or");
    EXPECT_EQ(joins.count(231), 0u);

    // The puts take an operand, an operator and an argument of the line; a line type is no
    // operator.
    auto put = [&](int32_t line, int32_t column, int32_t value) {
        FIELD_CTX f = Row(cal_formula_line, value, line, column);
        return Put_calc_formula_token(&f);
    };
    EXPECT_EQ(put(3, 4, 247), 0);
    EXPECT_EQ(put(3, 5, 201), 0);
    EXPECT_EQ(put(3, 3, 182), 0);
    EXPECT_EQ(put(3, 4, 131), PUT_VALUE_REFUSED);
    EXPECT_EQ(put(3, 3, 101), PUT_VALUE_REFUSED);
    uint8_t got[8] = {};
    Db_geta(got, cal_formula_line, C, 3);
    EXPECT_EQ(got[2], 182);
    EXPECT_EQ(got[4], 247);
    EXPECT_EQ(got[5], 201);
}

TEST_F(WebRows, HistoryLoggingGoesThroughTheCommandChannel)
{
    const int32_t sensor = Plant_free_point(BDPT_KIND_SI);
    ASSERT_NE(sensor, 0);
    Db_putval(1, list_count);
    Db_putval(Bdpt_kind_number(BDPT_KIND_SI), list_nodetype, 1);
    Db_putval(anlg_current_value, list_pnum, 1);
    Db_putval(sensor, list_arg1, 1);
    Db_putval(0, list_ldp, 1);
    auto logged = [&] {
        for (int32_t ldp = 1; ldp <= 600; ++ldp)
            if (Db_getval(hist_ldp_samp_rate, ldp) != 0 && Db_getval(hist_ldp_param_num, ldp) == anlg_current_value &&
                Db_getval(hist_ldp_param_args, ldp, 1) == sensor)
                return ldp;
        return 0;
    };
    FIELD_CTX f = Row(0, 3, 1);
    EXPECT_EQ(Put_hist_point_logging(&f), 0);
    const int32_t ldp = logged();
    ASSERT_NE(ldp, 0);
    EXPECT_EQ(Db_getval(hist_ldp_samp_rate, ldp), 3);
    // Interval 0 only deletes the point.
    Db_putval(ldp, list_ldp, 1);
    FIELD_CTX off = Row(0, 0, 1);
    EXPECT_EQ(Put_hist_point_logging(&off), 0);
    EXPECT_EQ(logged(), 0);
    // A value history cannot log (a generic node's without a device description to type it) is
    // refused, never answered as logged.
    constexpr int32_t NODE = 7, PARM = 1;
    Db_putval(Bdpt_kind_number(BDPT_KIND_GN), list_nodetype, 1);
    Db_putval(octl_generic_value, list_pnum, 1);
    Db_putval(NODE, list_arg1, 1);
    Db_putval(PARM, list_arg3, 1);
    Db_putval(0, list_ldp, 1);
    const int32_t before = Db_getval(hist_num_of_ldps);
    FIELD_CTX generic = Row(0, 3, 1);
    EXPECT_EQ(Put_hist_point_logging(&generic), PUT_VALUE_REFUSED);
    EXPECT_EQ(Db_getval(hist_num_of_ldps), before);
    // With its device described the node's value is logged, typed by the device parameter (a
    // scaled temperature).
    ASSERT_NE(Dev_slot_define(2, "QZ2-HIST", 1, 0), nullptr);
    Dev_parm_define(2, PARM, 'F', 1, 3, 0, "Case temp");
    pv::raw::octl_generic_file_idx(NODE - 1) = 2;
    EXPECT_EQ(Put_hist_point_logging(&generic), 0);
    EXPECT_EQ(Db_getval(hist_num_of_ldps), before + 1);
    int32_t gn = 0;
    for (int32_t l = 1; l <= 600 && !gn; ++l)
        if (Db_getval(hist_ldp_create_time, l) != 0 && Db_getval(hist_ldp_node_type, l) == Bdpt_kind_number(BDPT_KIND_GN))
            gn = l;
    ASSERT_NE(gn, 0);
    EXPECT_EQ(Db_getval(hist_ldp_param_args, gn, 1), NODE);
    EXPECT_EQ(Db_getval(hist_ldp_param_args, gn, 3), PARM);
    EXPECT_EQ(Db_getval(hist_ldp_param_type, gn), DBT_F2DEGF);
    EXPECT_EQ(Db_getval(hist_ldp_data_type, gn), HIST_TYPE_TENTHS32);
}

TEST_F(WebRows, HistoryPointListsOfMetersAndDrives)
{
    sel[DK_OCTL] = 9;
    sel[DK_EM] = 2;
    sel[DK_NTYPE] = 6;
    Db_putval(3, emon_is_an_emon, 2);
    Refresh_hist_point_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 13);
    EXPECT_EQ(Db_getval(list_pnum, 4), emon_wnp_phase_voltage);
    EXPECT_EQ(Db_getval(list_arg2, 6), 3);
    Db_putval(1, emon_is_an_emon, 2);
    Refresh_hist_point_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 4);
    sel[DK_NTYPE] = 8;
    Refresh_hist_point_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 5);
    EXPECT_EQ(Db_getval(list_arg1, 5), 9);
    sel[DK_NTYPE] = 12;
    Refresh_hist_point_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 0);
    EXPECT_EQ(Db_getval(list_nodetype, 1), 255);
}

TEST_F(WebRows, HistoryPointListsOfLightingPanelsAndGenericNodes)
{
    // A panel without a node lists nothing; with one, its 42 channels, each enabled.
    sel[DK_NTYPE] = 7;
    sel[DK_LP] = 2;
    Refresh_hist_point_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 0);
    EXPECT_EQ(Db_getval(list_nodetype, 1), 7);
    pv::lite_panel_addr(1) = 11;
    Refresh_hist_point_list(&sel);
    ASSERT_EQ(Db_getval(list_count), 42);
    EXPECT_EQ(Db_getval(list_pnum, 1), lite_dererezid_state_actual);
    EXPECT_EQ(Db_getval(list_arg1, 42), 11);
    EXPECT_EQ(Db_getval(list_arg2, 42), 42);
    EXPECT_EQ(Db_getval(list_enable, 42), 1);
    // A channel board of the vector is listed with its own node and state.
    sel[DK_CH] = 1;
    pv::lite_ch_addr(0) = 12;
    Refresh_hist_point_list(&sel);
    ASSERT_EQ(Db_getval(list_count), 42);
    EXPECT_EQ(Db_getval(list_pnum, 5), lite_cutler_state_actual);
    EXPECT_EQ(Db_getval(list_arg1, 5), 12);

    // A generic node with slot 1: parameters 1-5 in groups 1, 2, 16, 1 (hidden), 3 (out of view).
    constexpr int32_t NODE = 7;
    sel[DK_OCTL] = NODE;
    sel[DK_NTYPE] = 16;
    sel[DK_GROUP] = 1;
    Refresh_hist_point_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 0);   // no device slot yet
    DEVICE_SLOT* d = Dev_slot_define(1, "QZ2-HIST", 1, 0);
    const uint8_t groups[] = {1, 2, 16, 1, 3};
    for (int32_t p = 1; p <= 5; ++p) {
        Dev_parm_define(1, p, 'I', 0, 0, 0, "p");
        d->parm[p - 1].group = groups[p - 1];
    }
    d->parm[3].hide = 1;
    d->group_info[2] |= DEV_GROUP_INFO_NOT_IN_VIEW;
    pv::raw::octl_generic_file_idx(NODE - 1) = 1;
    // One parameter of group 1 is logged already.
    Db_putval(3, hist_ldp_samp_rate, 9);
    Db_putval(octl_generic_value, hist_ldp_param_num, 9);
    Db_putval(16, hist_ldp_node_type, 9);
    Db_putval(NODE, hist_ldp_param_args, 9, 1);
    Db_putval(0, hist_ldp_param_args, 9, 2);
    Db_putval(1, hist_ldp_param_args, 9, 3);
    Refresh_hist_point_list(&sel);
    ASSERT_EQ(Db_getval(list_count), 2);   // parameters 1 and 3
    EXPECT_EQ(Db_getval(list_pnum, 1), octl_generic_value);
    EXPECT_EQ(Db_getval(list_arg1, 1), NODE);
    EXPECT_EQ(Db_getval(list_arg3, 1), 1);
    EXPECT_EQ(Db_getval(list_ldp, 1), 9);
    EXPECT_EQ(Db_getval(list_arg3, 2), 3);
    EXPECT_EQ(Db_getval(list_ldp, 2), 0);
    EXPECT_EQ(Db_getval(list_enable, 2), 1);
    sel[DK_GROUP] = 2;
    Refresh_hist_point_list(&sel);
    ASSERT_EQ(Db_getval(list_count), 2);   // parameters 2 and 3
    EXPECT_EQ(Db_getval(list_arg3, 1), 2);

    // The logged list of the node keeps to the page's group (and group 16).
    Db_putval(3, hist_ldp_samp_rate, 10);
    Db_putval(octl_generic_value, hist_ldp_param_num, 10);
    Db_putval(16, hist_ldp_node_type, 10);
    Db_putval(NODE, hist_ldp_param_args, 10, 1);
    Db_putval(0, hist_ldp_param_args, 10, 2);
    Db_putval(3, hist_ldp_param_args, 10, 3);
    Refresh_hist_logged_list(&sel);   // group 2: only parameter 3 (group 16)
    ASSERT_EQ(Db_getval(list_count), 1);
    EXPECT_EQ(Db_getval(list_ldp, 1), 10);
    sel[DK_GROUP] = 1;
    Refresh_hist_logged_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 2);
    // A meter page lists every group of its node.
    sel[DK_GROUP] = 2;
    sel[DK_NTYPE] = 6;
    Refresh_hist_logged_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 2);
    // Another node's points are not listed.
    sel[DK_NTYPE] = 16;
    sel[DK_OCTL] = NODE + 1;
    Refresh_hist_logged_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 0);
    // Without a node every node's logged points are listed, each of the list's kind: the
    // element an alarm list left in the shared list is overwritten.
    pv::raw::list_lkup(0) = 83;
    sel[DK_OCTL] = 0;
    Refresh_hist_logged_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 2);
    EXPECT_EQ(Db_getval(list_lkup, 1), 0);

    // An ordinary meter's points are logged under the meter kind: its page lists them, and the
    // list of every meter does.
    constexpr int32_t METER_NODE = 20, METER_LDP = 11;
    Db_putval(3, hist_ldp_samp_rate, METER_LDP);
    Db_putval(octl_emon_cur_kw, hist_ldp_param_num, METER_LDP);
    Db_putval(6, hist_ldp_node_type, METER_LDP);
    Db_putval(METER_NODE, hist_ldp_param_args, METER_LDP, 1);
    sel[DK_NTYPE] = 6;
    for (const int32_t node : {METER_NODE, 0}) {
        sel[DK_OCTL] = node;
        Refresh_hist_logged_list(&sel);
        ASSERT_EQ(Db_getval(list_count), 1) << node;
        EXPECT_EQ(Db_getval(list_ldp, 1), METER_LDP);
        EXPECT_EQ(Db_getval(list_nodetype, 1), 6);
    }
    sel[DK_OCTL] = METER_NODE + 1;
    Refresh_hist_logged_list(&sel);
    EXPECT_EQ(Db_getval(list_count), 0);
}

TEST_F(WebRows, ConvertedFloatNeedsTheRowsUnitParameter)
{
    FIELD_CTX none = Row(mis_vo_si_hi_limit, 1, 0, 0);
    EXPECT_EQ(Put_converted_float(&none), PUT_VALUE_REFUSED);
}

TEST_F(WebRows, CalculatedPointUnitsStylesAndLineActions)
{
    // Units 6 (SI Bar) is stored as 5; a code of another class is ignored.
    sel[DK_CALPT] = 3;
    FIELD_CTX bar = Row(cal_formula_units, 6);
    EXPECT_EQ(Put_calc_units_or_style(&bar), 0);
    EXPECT_EQ(Db_getval(cal_formula_units, 3), 5);
    FIELD_CTX style_as_units = Row(cal_formula_units, 31);
    EXPECT_EQ(Put_calc_units_or_style(&style_as_units), PUT_VALUE_REFUSED);
    EXPECT_EQ(Db_getval(cal_formula_units, 3), 5);
    // From the point list: position 1 of list_mmi_bp; a position past the list is refused.
    Db_putval(1, list_mmi_bp, 1);
    Db_putval(3, list_mmi_bp, 2);
    FIELD_CTX style = Row(cal_formula_style, 42, 1);
    EXPECT_EQ(Put_calc_units_or_style(&style), 0);
    EXPECT_EQ(Db_getval(cal_formula_style, 3), 42);
    FIELD_CTX past = Row(cal_formula_style, 42, 2);
    EXPECT_EQ(Put_calc_units_or_style(&past), PUT_VALUE_REFUSED);
    // An unset point becomes digital; the line action puts the insert code first.
    FIELD_CTX init = Row(cal_formula_units, 9, 1);
    EXPECT_EQ(Init_calc_formula_units(&init), 0);
    EXPECT_EQ(Db_getval(cal_formula_units, 9), 2);
    const uint8_t line[8] = {101, 0, 5, 0, 0, 0, 0, 0};
    ASSERT_EQ(Db_puta(line, cal_formula_line, 3, 2), 0);
    FIELD_CTX clear = Row(cal_formula_line, 0, 2);
    EXPECT_EQ(Put_calc_formula_clear(&clear), 0);
    uint8_t got[8] = {};
    Db_geta(got, cal_formula_line, 3, 2);
    EXPECT_NE(got[0], 101);   // the insert code (which the formula check may blank)
}
