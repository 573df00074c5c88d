// Manual overrides and point settings: what each put writes on the row's point (through the page
// list or through the row list), the module set-up announced once on leaving, the monitor slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_points.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/common/adjust.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// Base for the override tests. A test plants a point, makes it reachable through a list, sets the
// focus and the entered value, and then runs the put; the result is read back from the point
// itself. The focus must be set before the put, since it tells the put which field and row are
// meant.
class Overrides : public ScreensTest {
protected:
    // A point on page slot 0 of the shown list (first index 1, row 1).
    static void Page_list(int32_t point, int32_t count = 1)
    {
        page_num = 1;
        flds_per_page = 8;
        // Slots count from 0, so row 1 of page 1 reads slot 0. The slot is a single byte, which
        // limits the point number to 255.
        pv::set::list_bpindex(0, static_cast<uint8_t>(point));
        Gl_putval(count, list_count);
    }
    static std::string Message()
    {
        std::string m = msg_line.text;
        // On a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // text is erased. The next line then works on an empty string, which it leaves empty.
        m.erase(m.find_last_not_of(' ') + 1);
        m.erase(0, m.find_first_not_of(' '));
        return m;
    }
};

// The entered 1 is stored as override status 2, so the entered number and the stored status must
// not be mixed up. Raw value and count start at nonzero values, so the zeros can only come from
// the put.
TEST_F(Overrides, ManualOnASensorInputClearsItsRawValueAndAsksForTheValue)
{
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    pv::anlg_raw_value(si - 1) = 123;
    pv::raw::anlg_count(si - 1) = 45;
    Page_list(si);
    Focus(anlg_override_status, 1, 1);
    Int_value(1);
    Put(PUF_Put_analog_man);
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, si), 2);
    EXPECT_EQ(Db_getval(anlg_raw_value, DB_IDX_POINT, si), 0);
    EXPECT_EQ(Db_getval(anlg_count, DB_IDX_POINT, si), 0);
    EXPECT_EQ(Message(), "Enter manual value");
    EXPECT_GE(refresh_mode, REFRESH_REDRAW);
    // Back to automatic: the status only, the manual value stays until the input reads again.
    Gl_putfval(12.5, anlg_current_value, DB_IDX_POINT, si);
    // Read back in its stored form, so that the later comparison is between two integers and does
    // not depend on how 12.5 is scaled.
    const int32_t value = pv::anlg_current_value(si - 1);
    // Clears the earlier prompt. Otherwise the check for an empty message at the end would find
    // the old text.
    Show_message_line("");
    Int_value(0);
    Put(PUF_Put_analog_man);
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, si), 0);
    EXPECT_EQ(pv::anlg_current_value(si - 1), value);
    EXPECT_EQ(Message(), "");
}

TEST_F(Overrides, DigitalAutoManualWritesStatusAndValue)
{
    const int32_t ro = Plant_free_point(BDPT_KIND_RO);
    Page_list(ro);
    Focus(digi_override_status, 1, 1);
    struct {
        int32_t entered, status, value;
    } const cases[] = {{2, 2, 0}, {1, 2, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        Int_value(c.entered);
        Put(PUF_Put_digital_auto_man);
        EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, ro), c.status) << c.entered;
        EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, ro), c.value) << c.entered;
    }
}

TEST_F(Overrides, AnAdjustRowWritesThePointItsElementHolds)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CP] = 2;
    const int32_t ro = Plant_point(rfcp_outp, 1, 2);
    ASSERT_NE(ro, 0);
    local_dim = cur_dim;
    // With the length back at 0, the row added next is the first one, which is the row the focus
    // points at.
    bdpt_list_len = 0;
    Add_adjust_row(rfcp_outp, 1, 2, 1);
    page_num = 1;
    flds_per_page = 10;
    // First index 0 leads to the row list filled above; the tests that use the page list pass 1
    // here.
    Focus(digi_override_status, 0, 1);
    Int_value(2);
    Put(PUF_Put_digital_auto_man);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, ro), 2);
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, ro), 0);
    // Reset hands every row back; the value stays.
    Put(PUF_Reset_digital_auto_man);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, ro), 0);
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, ro), 0);
}

TEST_F(Overrides, ResetOnTheAlarmActionRelayScreenClearsTheInternalRelayToo)
{
    const int32_t a = Plant_free_point(BDPT_KIND_RO);
    Page_list(a);
    // Both the listed relay and the internal relay start in manual. The internal one is a single
    // setting outside the list, so going through the rows alone would not clear it.
    Gl_putval(2, digi_override_status, DB_IDX_POINT, a);
    Gl_putval(1, acfg_internal_relay_manual);
    Show(SCN_04_0202);
    Focus(0, 1, 1);
    Put(PUF_Reset_digital_auto_man);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, a), 0);
    EXPECT_EQ(Db_getval(acfg_internal_relay_manual), 0);
}

TEST_F(Overrides, AGasValveToManualFollowsTheOutputsManualValue)
{
    cur_dim[DK_AH] = 1;
    const int32_t ro = Plant_point(hvht_gas_valve, 1);
    const int32_t vo = Plant_point(hvht_gas_valve_vo, 1);
    ASSERT_NE(ro, 0);
    ASSERT_NE(vo, 0);
    // The relay starts on, so the 0 expected after the put shows that the put wrote its value and
    // not just its status.
    pv::digi_current_value(ro - 1) = 1;
    Focus(anlg_auto_manual_cntl, 0, 0);
    Int_value(1);
    Put(PUF_Set_gas_valve_auto_man_state);
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, vo), 2);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, ro), 2);
    EXPECT_EQ(Db_getval(digi_current_value, DB_IDX_POINT, ro), 0);
    Int_value(0);
    Put(PUF_Set_gas_valve_auto_man_state);
    EXPECT_EQ(Db_getval(anlg_override_status, DB_IDX_POINT, vo), 0);
    EXPECT_EQ(Db_getval(digi_override_status, DB_IDX_POINT, ro), 0);
}

// Lists one analog output and makes it the current one through list_dim1. The tests then focus on
// fields with row 0, which name no point, so the puts depend on this dimension having been set
// first.
class ModuleSetup : public Overrides {
protected:
    int32_t vo = 0;
    void SetUp() override
    {
        Overrides::SetUp();
        vo = Plant_free_point(BDPT_KIND_VO);
        Db_putval(1, list_mmi_bp, 1);
        Db_putval(vo, list_mmi_bp, 2);
        page_num = 1;
        flds_per_page = 8;
        Focus(0, 0, 1);
        Put(PUF_Set_list_mmi_bp_dim);
        ASSERT_EQ(Db_getval(list_dim1), 1);
        cur_screen_def.group = 1;
    }
};

// The entered 55 is kept in tenths as 550, but only for predefined type 3. Under type 1 the stored
// value has to stay as it was.
TEST_F(ModuleSetup, ThePredefinedValueIsStoredInTenthsOnlyForThatType)
{
    Db_putval(1, anlg_ao_predef_type, DB_IDX_POINT, vo);   // "Maximum output"
    const int32_t before = Db_getval(anlg_ao_predef_value, DB_IDX_POINT, vo);
    Focus(anlg_ao_predef_value, 0, 0);
    Int_value(55);
    Put(PUF_Save_anlg_AO_predef_parms);
    EXPECT_EQ(Db_getval(anlg_ao_predef_value, DB_IDX_POINT, vo), before);
    Db_putval(3, anlg_ao_predef_type, DB_IDX_POINT, vo);
    // The entered 55 still stands from before, so the changed type is the only difference from the
    // first put.
    Put(PUF_Save_anlg_AO_predef_parms);
    EXPECT_EQ(Db_getval(anlg_ao_predef_value, DB_IDX_POINT, vo), 550);
    // Elsewhere than the refrigeration and miscellaneous screens nothing is written.
    cur_screen_def.group = 2;
    Int_value(20);
    Put(PUF_Save_anlg_AO_predef_parms);
    EXPECT_EQ(Db_getval(anlg_ao_predef_value, DB_IDX_POINT, vo), 550);
}

// Entering the screen clears the change flag, saving sets it, and leaving passes the point number
// on and clears the flag again. Leaving without a save must write nothing, which is checked both
// before and after the change.
TEST_F(ModuleSetup, LeavingTheStepperScreenAnnouncesThePointOnceAfterAChange)
{
    Db_putval(94, anlg_value_type, DB_IDX_POINT, vo);   // a stepper output
    Gl_putval(0, anlg_step_bpx_chngd);
    Init(ENF_Init_Step_AoPredef_Flags);
    Button(EXF_ChkForParmChng);
    EXPECT_EQ(Db_getval(anlg_step_bpx_chngd), 0);
    Focus(anlg_max_steps, 0, 0);
    Int_value(1500);
    Put(PUF_Save_anlg_step_parms);
    EXPECT_EQ(Db_getval(anlg_max_steps, DB_IDX_POINT, vo), 1500);
    EXPECT_EQ(stepParmChngd, 1);
    Button(EXF_ChkForParmChng);
    EXPECT_EQ(Db_getval(anlg_step_bpx_chngd), vo);
    EXPECT_EQ(stepParmChngd, 0);
    // Set back to 0 so that a second announcement would be seen; otherwise the point number left
    // from the first would hide it.
    Gl_putval(0, anlg_step_bpx_chngd);
    Button(EXF_ChkForParmChng);
    EXPECT_EQ(Db_getval(anlg_step_bpx_chngd), 0);
}

TEST_F(Overrides, AMonitorInputOnTheSecondBoardUsesTheUpperSlots)
{
    // Generic node 3 at node address 40; an SI point on its controller board 11, device point 20.
    Plant_set_address(BDPT_KIND_GN, 3, 40);
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    BDPT_REC rec{};
    Bdpt_encode_addr(&rec, BDPT_KIND_SI, 40, 11, 20);
    // The address is used only if it could be encoded; with an invalid kind the slot check below
    // would mean nothing.
    ASSERT_NE(rec.kind, BDPT_KIND_INVALID);
    Plant_set_address(BDPT_KIND_SI, si, rec.addr);
    Db_putval(1, list_mmi_bp, 1);
    Db_putval(si, list_mmi_bp, 2);
    Focus(0, 0, 1);
    Int_value(7);
    Put(PUF_Set_monitor_gparm_point);
    EXPECT_EQ(pv::octl_monitor_si_bdpt_alloc(3 - 1, 12 - 1), 7);
    EXPECT_EQ(Db_getval(anlg_value_type, DB_IDX_POINT, si), 1);
    // A point with a board address has no monitor slot: nothing changes.
    Plant_set_address(BDPT_KIND_SI, si, 301);
    Int_value(9);
    Put(PUF_Set_monitor_gparm_point);
    // All sixteen slots are searched, because a wrongly handled board address could land in any of
    // them. Slot 12 still holds the 7 from before.
    for (int32_t s = 0; s < 16; ++s)
        EXPECT_NE(pv::octl_monitor_si_bdpt_alloc(3 - 1, s), 9) << s;
}

// The slot belongs to the point's old address, so it has to be found before 301 replaces that
// address. Otherwise slot 12 would go on holding 7 for a point that has moved.
TEST_F(Overrides, ANewMonitorAddressFreesTheOldSlot)
{
    Plant_set_address(BDPT_KIND_GN, 3, 40);
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    BDPT_REC rec{};
    Bdpt_encode_addr(&rec, BDPT_KIND_SI, 40, 11, 20);
    Plant_set_address(BDPT_KIND_SI, si, rec.addr);
    pv::raw::octl_monitor_si_bdpt_alloc(3 - 1, 12 - 1) = 7;
    Db_putval(1, list_mmi_bp, 1);
    Db_putval(si, list_mmi_bp, 2);
    page_num = 1;
    flds_per_page = 8;
    Focus(dbsy_anlg_si_bdpt_num, 0, 1);
    Int_value(301);
    Put(PUF_Set_monitor_bdpt);
    EXPECT_EQ(pv::octl_monitor_si_bdpt_alloc(3 - 1, 12 - 1), 0);
    EXPECT_EQ(Db_getval(dbsy_anlg_si_bdpt_num, DB_IDX_POINT, si), 301);
    EXPECT_EQ(refresh_mode, REFRESH_ENTER);
}

TEST_F(Overrides, ImportedInputsOfAGenericNodeTakeTheirNames)
{
    const int32_t g = Plant_point(hvgn_addr, 2);
    ASSERT_NE(g, 0);
    const int32_t si = Plant_free_point(BDPT_KIND_SI);
    // The second import slot of the node holds the sensor point, matching row 2 of the focus
    // below. The put goes from the current node and the row to this slot, and names the point
    // found there.
    pv::raw::octl_generic_si_bdpt(g - 1, 2 - 1) = static_cast<uint8_t>(si);
    cur_dim[DK_OCTL] = g;
    page_num = 1;
    flds_per_page = 4;
    Focus(anlg_name, 0, 2);
    Field_value_reset(FV_TEXT);
    std::strncpy(field_value.mmi_fld_text, "Zone RH", FV_TEXT_SIZE);
    Put(PUF_Put_si_import_point_name);
    char name[32] = {};
    Db_gets(name, anlg_name, DB_IDX_POINT, si);
    EXPECT_STREQ(name, "Zone RH");
    // A node that no generic-node setting names: nothing happens.
    cur_dim[DK_OCTL] = g + 1;
    std::strncpy(field_value.mmi_fld_text, "Other", FV_TEXT_SIZE);
    Put(PUF_Put_si_import_point_name);
    Db_gets(name, anlg_name, DB_IDX_POINT, si);
    EXPECT_STREQ(name, "Zone RH");
}

}  // namespace
