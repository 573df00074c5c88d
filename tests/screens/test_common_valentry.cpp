// Generic value entry: the puts by kind, the row each list put writes, the float puts in display
// units, and what they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Mmi/fieldval.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

using ValueEntry = ScreensTest;

constexpr double PSI_PER_BAR = 14.5037738;

TEST_F(ValueEntry, DisplayUnitsAreConvertedAndStoredAs32BitFloats)
{
    cur_dim[DK_RK] = 1;
    // Stored units: the value as typed, at a 32-bit float's precision.
    ASSERT_EQ(Gl_putfval_display(1.1, list_setpoint, 1), DB_AOK);
    EXPECT_EQ(Db_getfval(list_setpoint, 1), 1.1f);
    EXPECT_NE(static_cast<double>(Db_getfval(list_setpoint, 1)), 1.1);
    // Bar on the display: 1.0 typed is stored as psi.
    Gl_putval(2, syst_mmiunits_pres);
    ASSERT_EQ(Gl_putfval_display(1.0, rfcd_target_dsch_psi_sp, 1), DB_AOK);
    EXPECT_NEAR(Db_getfval(rfcd_target_dsch_psi_sp, 1), PSI_PER_BAR, 0.01);
}

TEST_F(ValueEntry, ThePutsStoreAtTheRowTheyName)
{
    // The relative form keeps the vector's own index for ordinal 0, whatever the page.
    cur_dim[DK_SG] = 2;
    cur_dim[DK_CT] = 4;
    page_num = 3;
    flds_per_page = 5;
    Focus(rfct_num_of_sensors_per_circ, 0, 0);
    Int_value(9);
    Put(PUF_Put_mmi_fld);
    EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 2, 4), 9);
    // A row of the list: ordinal 2 on page 3 is entry 12.
    Focus(rfct_num_of_sensors_per_circ, 0, 2);
    Int_value(7);
    Put(PUF_Put_mmi_fld);
    EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 2, 12), 7);

    // The list put: page 2 of 8 rows, ordinal 3 is entry 11, stored only inside the list.
    page_num = 2;
    flds_per_page = 8;
    Gl_putval(12, list_count);
    Focus(list_arg2, 0, 3);
    Int_value(33);
    Put(PUF_Put_list_fld);
    EXPECT_EQ(Db_getval(list_arg2, 11), 33);
    Gl_putval(0, list_arg2, 11);
    Gl_putval(10, list_count);
    Put(PUF_Put_list_fld);
    EXPECT_EQ(Db_getval(list_arg2, 11), 0);
}

TEST_F(ValueEntry, ListRowPutsThroughTheRowsPointAndArguments)
{
    Gl_putval(3, list_count);
    Gl_putval(44, list_bpindex, 2);
    Gl_putval(5, list_arg1, 3);
    Gl_putval(2, list_arg2, 3);
    // Through the row's point: the point-indexed form of the point number.
    Focus(anlg_value_type, 0, 2);
    Int_value(17);
    Put(PUF_Put_list_bp_fld);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, 44), 17);
    // The row's point as a plain index.
    Focus(list_type, 0, 2);
    Int_value(6);
    Put(PUF_Put_list_bp_fld_direct);
    EXPECT_EQ(Db_getval(list_type, 44), 6);
    // Beyond the list nothing is stored.
    Focus(list_type, 0, 4);
    Int_value(8);
    Put(PUF_Put_list_bp_fld_direct);
    Put(PUF_Put_list_fld_via_args);
    for (int32_t i = 1; i <= 600; ++i)
        ASSERT_NE(Db_getval(list_type, i), 8) << i;
    // Through the row's three arguments.
    Focus(rfct_num_of_sensors_per_circ, 0, 3);
    Int_value(11);
    Put(PUF_Put_list_fld_via_args);
    EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 5, 2), 11);
}

TEST_F(ValueEntry, SensorFailActionsAboveTheAllowedAreRefused)
{
    // The row names analog input 7 by its kind, board and board point.
    Plant_set_address(BDPT_KIND_SI, 7, 301);
    Gl_putval(1, list_count);
    Gl_putval(Bdpt_kind_number(BDPT_KIND_SI), list_arg1, 1);
    Gl_putval(1, list_arg2, 1);
    Gl_putval(1, list_arg3, 1);
    Focus(almn_anlg_sensor_fail_act, 0, 1);
    for (int32_t s5 : {0, 1}) {
        Gl_putval(s5, acfg_use_s5_extra_action);
        const int32_t max = s5 ? 15 : 8;
        Int_value(max + 1);
        Put(PUF_Put_list_fld_via_args);
        EXPECT_NE(Db_getval(almn_anlg_sensor_fail_act, DB_IDX_POINT, 7), max + 1) << s5;
        Int_value(max);
        Put(PUF_Put_list_fld_via_args);
        EXPECT_EQ(Db_getval(almn_anlg_sensor_fail_act, DB_IDX_POINT, 7), max) << s5;
    }
}

TEST_F(ValueEntry, CaseControllerAlarmScreensStoreFiveAsZeroForEveryController)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    Gl_putval(1, list_count);
    Gl_putval(3, rf59_num_of_qzc594s_in_circ, 1, 2);
    for (int32_t i = 1; i <= 3; ++i) {
        pv::raw::rf59_addr(0, 1, i - 1) = static_cast<uint8_t>(10 + i);
        Gl_putval(9, list_arg1, 10 + i);
    }
    Show(SCN_01_1050);
    Focus(list_arg1, 0, 1);
    Int_value(5);
    Put(PUF_Put_list_bp_fld_direct);
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(Db_getval(list_arg1, 10 + i), 0) << i;
    Int_value(4);
    Put(PUF_Put_list_bp_fld_direct);
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(Db_getval(list_arg1, 10 + i), 4) << i;
}

TEST_F(ValueEntry, ArrayRecordFieldIsWrittenIntoItsRecord)
{
    cur_dim[DK_AUDU] = 2;
    const uint8_t before[5] = {26, 3, 1, 12, 30};
    Db_puta(before, audu_ymdhm_auth, 2);
    Focus(audu_ymdhm_auth, 0, 3);
    Int_value(17);
    Put(PUF_Put_mmi_arr_fld);
    uint8_t after[5] = {};
    Db_geta(after, audu_ymdhm_auth, 2);
    const uint8_t want[5] = {26, 3, 17, 12, 30};
    EXPECT_EQ(std::memcmp(after, want, 5), 0);
    // An entry beyond the layout writes nothing.
    for (uint16_t e : {0, 6, 200}) {
        Focus(audu_ymdhm_auth, 0, e);
        Int_value(99);
        Put(PUF_Put_mmi_arr_fld);
        Db_geta(after, audu_ymdhm_auth, 2);
        EXPECT_EQ(std::memcmp(after, want, 5), 0) << e;
    }
}

TEST_F(ValueEntry, FloatsWhoseUnitIsHeldElsewhere)
{
    // A units code of ppm: the integer is tenths.
    Gl_putval(6, list_type, 2);
    Focus(list_setpoint, list_type, 2);
    Int_value(125);
    Put(PUF_Put_float_based_on_units_index);
    EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, 2), 12.5f);
    // A pressure shown in bar.
    Gl_putval(2, syst_mmiunits_pres);
    Gl_putval(1, list_type, 2);
    Float_value(2.0);
    Put(PUF_Put_float_based_on_units_index);
    EXPECT_NEAR(Db_getfval(list_setpoint, 2), 2 * PSI_PER_BAR, 0.01);

    // A point reference: list_arg1 holds the row count, then each row's reference index; the
    // references sit in a signed parameter of the field's first index.
    Gl_putval(1, syst_mmiunits_pres);
    Gl_putval(2, list_arg1, 1);
    Gl_putval(3, list_arg1, 2);
    Gl_putval(4, list_arg1, 3);
    for (int32_t ref : {0, -97, 256, -200}) {
        pv::rfsg_nz_slope(2) = ref;
        Gl_putval(0, list_setpoint, 3);
        Focus(list_setpoint, rfsg_nz_slope, 1);
        Float_value(3.5);
        Put(PUF_Put_float_based_on_refnum);
        EXPECT_EQ(Db_getfval(list_setpoint, 3), 0.0f) << ref;
    }
    for (int32_t ref : {5, -96, 255}) {
        pv::rfsg_nz_slope(3) = ref;
        Focus(list_setpoint, rfsg_nz_slope, 2);
        Float_value(3.5);
        Put(PUF_Put_float_based_on_refnum);
        EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, 4), 3.5f) << ref;
        Gl_putval(0, list_setpoint, 4);
    }
    // A row beyond the count stores nothing.
    pv::rfsg_nz_slope(4) = 5;
    Gl_putval(5, list_arg1, 4);
    Focus(list_setpoint, rfsg_nz_slope, 3);
    Put(PUF_Put_float_based_on_refnum);
    EXPECT_EQ(Db_getfval(list_setpoint, 5), 0.0f);
}

TEST_F(ValueEntry, SmallVariants)
{
    cur_dim[DK_RK] = 1;
    // The action items: 1 becomes 0, everything else 1.
    for (int32_t v : {1, 0, 2, 77}) {
        Focus(list_arg3, 0, 4);
        Int_value(v);
        Put(PUF_Put_action_items_or_uses);
        EXPECT_EQ(Db_getval(list_arg3, 4), v == 1 ? 0 : 1) << v;
    }
    // Without the service mode the put is refused with a message.
    Focus(list_arg3, 0, 5);
    Int_value(9);
    Put(PUF_Put_when_back_door_open);
    EXPECT_EQ(Db_getval(list_arg3, 5), 0);
    EXPECT_EQ(std::string(msg_line.text).substr(0, 19), "Operation Cancelled");
    back_door_open = 1;
    Put(PUF_Put_when_back_door_open);
    EXPECT_EQ(Db_getval(list_arg3, 5), 9);
    // The file name the file screens act on.
    Field_value_reset(FV_TEXT);
    std::strcpy(field_value.mmi_fld_text, "alarms.csv");
    Put(PUF_Put_mmi_filepath);
    EXPECT_STREQ(mmi_filepath, "alarms.csv");
    // Without audit: the mode is cleared before the store.
    audit_mode = AUDIT_CHANGE;
    Focus(list_arg3, 0, 6);
    Int_value(3);
    Put(PUF_Put_mmi_fld_without_audit);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
    EXPECT_EQ(Db_getval(list_arg3, 6), 3);
}

}  // namespace
