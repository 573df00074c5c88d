// Screen switching, dialogs and confirmation callbacks, and where the put functions meet the
// engine's Enter: the jump target they leave, the stack limit, the database-changed flag and the
// audit entry after a box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "db/changes/chg_audit.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/nav/switching.h"
#include "tests/Mmi/audit_screen.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

class Switching : public ScreensTest {
protected:
    // A rack with one suction group whose circuits have the given types.
    static void Plant(std::initializer_list<RFCT_TYPE> types)
    {
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfct_num_of_circuits(0) = static_cast<uint8_t>(types.size());
        int32_t ct = 0;
        for (RFCT_TYPE t : types) {
            pv::raw::rfct_type(0, ct) = t;
            pv::raw::rfct_num_of_sensors_per_circ(0, ct) = 2;
            ++ct;
        }
        cur_dim[DK_RK] = 1;
        cur_dim[DK_SG] = 1;
    }
};

TEST_F(Switching, StatusScreenOfTheCurrentEvaporatorByItsCircuitType)
{
    Plant({RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_SUBCOOLER, RFCT_TYPE_N59X_CASE_CTRL, RFCT_TYPE_NOT_AVAILABLE,
           RFCT_TYPE_DERU, RFCT_TYPE_RUZ});
    struct CASE {
        RFCT_TYPE type;
        MMI_ID status, evap_status;
    } cases[] = {
        {RFCT_TYPE_OWN_SENSORS, SCN_01_0209, SCN_01_0209}, {RFCT_TYPE_SUBCOOLER, SCN_01_0215, 0},
        {RFCT_TYPE_N59X_CASE_CTRL, SCN_01_0202, SCN_01_0202}, {RFCT_TYPE_NOT_AVAILABLE, 0, 0},
        {RFCT_TYPE_DERU, SCN_01_0210, SCN_01_0210},        {RFCT_TYPE_RUZ, SCN_01_0228, SCN_01_0228},
    };
    // The plant above gives each type of the table the circuit of its row.
    uint8_t ct = 0;
    for (const CASE& c : cases) {
        ++ct;
        evaporator_list[0] = EVAP_ENTRY{c.type, 1, ct, 1, 0};
        current_evaporator = 0;
        Focus()->target_id = SCN_12_0001;
        Put(PUF_Change_status_screen);
        EXPECT_EQ(field.target_id, c.status) << Param_value_name(c.type);
        EXPECT_EQ(cur_dim[DK_CT], ct);
        // The list screen's row names the circuit and case.
        Gl_putval(1, list_count);
        Gl_putval(ct, list_circ, 1);
        Gl_putval(1, list_case, 1);
        Focus(0, 0, 1)->target_id = SCN_12_0001;
        Put(PUF_Change_evap_status_screen);
        EXPECT_EQ(field.target_id, c.evap_status) << Param_value_name(c.type);
        EXPECT_EQ(evaporator_list[0].type, c.type);
    }
    // A 59x circuit of model 597 has its own status screen.
    Gl_putval(2, rf59_type, 1, 3);
    evaporator_list[0] = EVAP_ENTRY{RFCT_TYPE_N59X_CASE_CTRL, 1, 3, 1, 0};
    Focus();
    Put(PUF_Change_status_screen);
    EXPECT_EQ(field.target_id, SCN_01_1100);
    // A current evaporator outside the list changes nothing.
    current_evaporator = evap_num + 1;
    Focus()->target_id = SCN_12_0001;
    Put(PUF_Change_status_screen);
    EXPECT_EQ(field.target_id, SCN_12_0001);
}

// With the device screens a generic circuit's status is shown through its node's description:
// without a node, or with a node whose description is not loaded, Enter opens nothing.
TEST_F(Switching, WithTheDeviceScreensAGenericCircuitNeedsANodeWithADescription)
{
    constexpr int32_t NODE = 5, SLOT = 2;
    Plant({RFCT_TYPE_GENERIC});
    pv::syst_use_voz_screens() = 1;
    auto status = [this] {
        evaporator_list[0] = EVAP_ENTRY{RFCT_TYPE_GENERIC, 1, 1, 3, 0};
        current_evaporator = 0;
        Focus()->target_id = SCN_12_0001;
        update_qz2_now = 0;
        Put(PUF_Change_status_screen);
        return field.target_id;
    };
    EXPECT_EQ(status(), 0) << "no node";
    EXPECT_EQ(update_qz2_now, 0);
    pv::raw::rfgn_addr(0, 0, 0) = NODE;   // case 1 of the circuit
    Plant_set_address(BDPT_KIND_GN, NODE, 17);
    EXPECT_EQ(status(), 0) << "a node without a description";
    EXPECT_EQ(cur_dim[DK_OCTL], NODE);
    pv::raw::octl_generic_file_idx(NODE - 1) = DEVICE_SLOT_COUNT + 1;
    EXPECT_EQ(status(), 0) << "a description outside the slots";
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 0;
    EXPECT_EQ(status(), SCN_01_0281);
    EXPECT_EQ(cur_dim[DK_DFILE], SLOT) << "the description of node position 5 (address 17)";
    EXPECT_EQ(update_qz2_now, 1);
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 2;
    EXPECT_EQ(status(), SCN_01_0282);
    EXPECT_EQ(cur_dim[DK_CA], 1);
    // Without the device screens the node of the case itself decides, by its description.
    pv::syst_use_voz_screens() = 0;
    evaporator_list[0] = EVAP_ENTRY{RFCT_TYPE_GENERIC, 1, 1, 1, 0};
    Focus()->target_id = SCN_12_0001;
    Put(PUF_Change_status_screen);
    EXPECT_EQ(field.target_id, SCN_01_1078);
}

TEST_F(Switching, DefrostScheduleScreenOfTheListRow)
{
    Plant({RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_SUBCOOLER, RFCT_TYPE_GENERIC});
    Focus(0, 0, 3)->target_id = SCN_12_0001;
    Put(PUF_Change_defrost_sched_screen);
    EXPECT_EQ(field.target_id, SCN_12_0001);   // generic: the record's target stays
    EXPECT_EQ(cur_dim[DK_CT], 3);
    Focus(0, 0, 2);
    Put(PUF_Change_defrost_sched_screen);
    EXPECT_EQ(field.target_id, SCN_01_0215);
}

TEST_F(Switching, CondenserScreensByStyle)
{
    cur_dim[DK_RK] = 2;
    struct CASE {
        int32_t style, fan_style, method;
        MMI_ID status, settings, service;
    } cases[] = {
        {0, 0, 0, 0, SCN_01_0304, 0},
        {1, 0, 2, SCN_01_0301, SCN_01_0303, SCN_01_0308},
        {1, 2, 1, SCN_01_0313, SCN_01_0304, SCN_01_0308},
        {2, 0, 2, SCN_01_0313, SCN_01_0320, SCN_01_0321},
        {2, 1, 1, SCN_01_0301, SCN_01_0319, SCN_01_0321},
        {3, 0, 2, SCN_01_0317, SCN_01_0318, SCN_01_0321},
    };
    for (const CASE& c : cases) {
        Gl_putval(c.style, rfcd_cond_style, 2);
        Gl_putval(c.fan_style, rfcd_fan_style, 2);
        Gl_putval(c.method, rfcd_cntl_mthd, 2);
        Focus()->target_id = SCN_12_0001;
        Put(PUF_Change_condenser_status_screen);
        EXPECT_EQ(field.target_id, c.status) << c.style << "/" << c.fan_style;
        Put(PUF_Change_condenser_settings_screen);
        EXPECT_EQ(field.target_id, c.settings) << c.style << "/" << c.method;
        Put(PUF_Change_condenser_serv_screen);
        EXPECT_EQ(field.target_id, c.service) << c.style;
    }
}

TEST_F(Switching, ExitsAndPlainJumps)
{
    Focus()->target_id = SCN_12_0001;
    Put(PUF_Exit_the_text_screen);
    EXPECT_EQ(field.target_id, SCN_10_0502);
    EXPECT_EQ(put_screen_on_stack, 1);
    screen_stack[0].screen = SCN_01_0281;
    scr_depth = 1;
    Put(PUF_Exit_the_text_screen);
    EXPECT_EQ(field.target_id, SCN_10_0502);
    EXPECT_EQ(put_screen_on_stack, 0);
    put_screen_on_stack = 1;
    Put(PUF_Exit_the_graph_screen);
    EXPECT_EQ(field.target_id, SCN_10_0501);
    EXPECT_EQ(put_screen_on_stack, 0);

    pending_screen_moi = SCN_04_0001;
    Put(PUF_Go_to_pending_screen);
    EXPECT_EQ(field.target_id, SCN_04_0001);
    this_81_addr = 0;
    Put(PUF_Change_communications_screen);
    EXPECT_EQ(field.target_id, SCN_04_0001);
    this_81_addr = 3;
    Put(PUF_Change_communications_screen);
    EXPECT_EQ(field.target_id, SCN_08_0201);
}

TEST_F(Switching, LocalMenuRowsPostTheirKeys)
{
    const int32_t want[] = {'1', '2', '3', '4', '0', KEY_LEFT, KEY_RIGHT, KEY_HOME};
    Capture_keys();
    for (uint16_t row = 0; row <= 9; ++row) {
        Focus(0, 0, row);
        Put(PUF_Put_local_menu_choice);
        const std::vector<int32_t> keys = Posted_keys();
        if (row >= 1 && row <= 8) {
            ASSERT_EQ(keys.size(), 1u) << row;
            EXPECT_EQ(keys[0], want[row - 1]) << row;
        } else {
            EXPECT_TRUE(keys.empty()) << row;
        }
    }
}

TEST_F(Switching, CalculatedPointEntryStartsTheNewPointsFirstEntry)
{
    Capture_keys();
    for (int32_t v : {0, 97, -1}) {
        Focus()->target_id = SCN_12_0001;
        Int_value(v);
        Put(PUF_Run_always_set_calpt_screen);
        EXPECT_EQ(field.target_id, SCN_12_0001) << v;
        EXPECT_TRUE(Posted_keys().empty());
    }
    Int_value(7);
    Put(PUF_Run_always_set_calpt_screen);
    EXPECT_EQ(field.target_id, SCN_11_0502);
    EXPECT_EQ(cur_dim[DK_CALPT], 7);
    EXPECT_EQ(Posted_keys(), (std::vector<int32_t>{KEY_TOGGLE, KEY_DOWN, KEY_ENTER}));
}

TEST_F(Switching, SelectionChoiceIsCutToTheMessageLine)
{
    std::snprintf(selpop_title, sizeof selpop_title, "%s", "Long title of a list");
    std::snprintf(selpop_choice, sizeof selpop_choice, "%s", "A choice with a long name");
    Focus();
    Int_value(1234567890);
    Put(PUF_Put_selpop_choice);
    EXPECT_EQ(std::string(msg_line.deferred), std::string("Select Long tit: A choice with a l (1234"));
    EXPECT_EQ(std::string(msg_line.deferred).size(), 40u);
}

TEST_F(Switching, PendingScreenPlacesTheFocus)
{
    Mmi_refresh_screen();
    pending_screen_moi = SCN_10_0001;
    Init(ENF_Set_cursor_via_pending_screen);
    EXPECT_EQ(screen_fields[cur_screen_def.start].target_id, SCN_10_0001);
    EXPECT_EQ(pending_screen_moi, 0);
}

// The engine's Enter meets the puts: the target they leave decides the jump.
TEST_F(Switching, TheTargetAPutLeavesDecidesTheJump)
{
    Mmi_refresh_screen();
    cur_screen_def.field_count = 1;
    SCREEN_FIELD& f = screen_fields[0];
    f = SCREEN_FIELD{};
    f.selectable = 1;
    f.type = FT_ST;
    current_location = 0;
    Set_auth(0);
    // No condenser: the status jump is suppressed.
    f.put_id = PUF_Change_condenser_status_screen;
    f.target_id = SCN_01_0301;
    Field_activate(1);
    EXPECT_EQ(current_screen_moi, SCN_00_0001);
    // Another id: the jump goes there.
    pending_screen_moi = SCN_10_0001;
    f.put_id = PUF_Go_to_pending_screen;
    f.target_id = SCN_04_0001;
    Field_activate(1);
    EXPECT_EQ(current_screen_moi, SCN_10_0001);
    EXPECT_EQ(scr_depth, 1);
    // With the stack full a plain jump does not happen.
    Mmi_refresh_screen();
    cur_screen_def.field_count = 1;
    screen_fields[0] = f;
    current_location = 0;
    scr_depth = SCREEN_STACK_SIZE;
    screen_fields[0].target_id = SCN_04_0001;
    screen_fields[0].put_id = PUF_Run_always_aaa;
    Field_activate(1);
    EXPECT_EQ(current_screen_moi, SCN_10_0001);
    EXPECT_EQ(scr_depth, SCREEN_STACK_SIZE);
}

// The history display's snapshot field: Enter without typing runs its put, which starts the
// real-time sampling when the field holds a value other than 0 and stops it when it runs; a plain
// put runs nothing without typing.
TEST_F(Switching, EnterWithoutTypingStartsAndStopsTheRealTimeHistory)
{
    cur_screen_def.field_count = 1;
    SCREEN_FIELD& f = screen_fields[0];
    f = SCREEN_FIELD{};
    f.selectable = 1;
    f.editable = 1;
    f.type = FT_IN;
    f.width = 3;
    f.put_id = PUF_Run_always_hist_snapshot;
    current_location = 0;
    const auto enter_on = [](int32_t shown) {
        Int_value(shown);
        Field_edit_take_value();
        pv::hist_disp_start_time() = 1234;
        Field_edit_key(KEY_ENTER);
    };
    enter_on(0);
    EXPECT_EQ(Db_getval(hist_disp_sampling_realtime), 0);
    EXPECT_EQ(Db_getval(hist_disp_start_time), 0);
    enter_on(5);
    EXPECT_EQ(Db_getval(hist_disp_sampling_realtime), 1);
    EXPECT_EQ(Db_getval(hist_disp_start_time), 0);
    enter_on(5);
    EXPECT_EQ(Db_getval(hist_disp_sampling_realtime), 0);

    f.put_id = PUF_Put_mmi_fld;
    pv::hist_disp_sampling_realtime() = 1;
    enter_on(5);
    EXPECT_EQ(Db_getval(hist_disp_sampling_realtime), 1);
    EXPECT_EQ(Db_getval(hist_disp_start_time), 1234);
}

TEST_F(Switching, EveryStoredEditMarksTheDatabaseChangedButTheClock)
{
    Mmi_refresh_screen();
    for (MMI_ID put : {PUF_Put_mmi_fld, PUF_Save_and_force, PUF_Set_system_time}) {
        bDbDirty = 0;
        cur_screen_def.field_count = 1;
        SCREEN_FIELD& f = screen_fields[0];
        f = SCREEN_FIELD{};
        f.type = FT_IN;
        f.editable = 1;
        f.selectable = 1;
        f.pnum = syst_display_idle_timeout;
        f.put_id = put;
        current_location = 0;
        Field_value_reset(FV_INT);
        edit_value = field_value;
        edit_value.mmi_fld_value.i = 77;
        Field_store_edit();
        EXPECT_EQ(bDbDirty, put == PUF_Set_system_time ? 0 : 1) << put;
    }
}

TEST_F(Switching, TheAuditEntryFollowsTheBoxOfThePut)
{
    // Laid over a settings screen of the content (the manager overrides): its access level
    // makes the change one to audit.
    Set_auth(0);
    Screen_goto(SCN_06_0503);
    Mmi_refresh_screen();
    Audit_screen_build();
    Call_set_fn(screen_fields[0].set_id);
    ASSERT_EQ(audit_mode, AUDIT_CHANGE);
    screen_fields[0].put_id = PUF_Put_and_warn;
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    edit_value.mmi_fld_max = 200;
    Keys({'5', '7', KEY_ENTER});
    EXPECT_EQ(Db_getval(syst_display_idle_timeout), 57);
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_NE(std::string(messagebox_text).find("WARNING: If the values entered"), std::string::npos);
    EXPECT_EQ(Audit_newest_entry(), 0);
    // The box closes on any key (and redraws at once): the change is audited then.
    Key('9');
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_NE(Audit_newest_entry(), 0);
}

class Dialogs : public ScreensTest {
protected:
    // The box's frame: its corners are drawn on the rows and columns of the box.
    static void Expect_box(int32_t x, int32_t y, int32_t w, int32_t h, int32_t empty_row = -1,
                           int32_t empty_col = -1)
    {
        EXPECT_EQ(dlg_x, x);
        EXPECT_EQ(dlg_y, y);
        EXPECT_EQ(dlg_w, w);
        EXPECT_EQ(dlg_h, h);
        // Centred: as much room left as right (one less on an odd remainder).
        EXPECT_LE(std::abs((40 - (x + w)) - x), 1);
        EXPECT_LE(std::abs((24 - (y + h)) - y), 1);
        // The box is drawn: an empty cell inside it in the dialog's attribute, the cells beside
        // the box not.
        if (empty_row >= 0) {
            EXPECT_EQ(Attr(empty_row, empty_col), ATTR_DIALOG);
        }
        EXPECT_NE(Attr(y + 1, x - 1), ATTR_DIALOG);
        EXPECT_NE(Attr(y + 1, x + w), ATTR_DIALOG);
    }
};

TEST_F(Dialogs, AuthorizationDialogIsCentredAroundWhatItHolds)
{
    Key(KEY_F2);
    ASSERT_EQ(dialog_screen, SCN_99_0002);
    Expect_box(6, 8, 28, 8, 10, 7);
    EXPECT_EQ(Row(9).substr(7, 26), "      Authorization       ");
    EXPECT_EQ(Row(11).substr(8, 17), "Enter access code");
    EXPECT_EQ(Row(12).substr(8, 7), "Account");
    // Log Out at the frame's left, Close at its right, on the last row inside the frame.
    EXPECT_EQ(Row(14).substr(8, 9), "Log Out  ");
    EXPECT_EQ(Row(14).substr(24, 8), " Close  ");
    // The fields lie inside the frame.
    for (int32_t i = dlg_v_fld_offset; i < cur_screen_def.field_count; ++i) {
        EXPECT_GT(screen_fields[i].col, dlg_x);
        EXPECT_LT(screen_fields[i].col + screen_fields[i].width, dlg_x + dlg_w);
        EXPECT_GT(screen_fields[i].row, dlg_y);
        EXPECT_LT(screen_fields[i].row, dlg_y + dlg_h - 1);
    }
}

TEST_F(Dialogs, LocalMenuIsWidenedAndThenCentred)
{
    Dialog_popup(SCN_99_0000, 0);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0000);
    Expect_box(4, 6, 31, 11, 8, 33);
    EXPECT_EQ(Row(7).substr(5, 29), "         Local Menu          ");
    for (int32_t i = dlg_v_fld_offset; i < cur_screen_def.field_count; ++i) {
        EXPECT_EQ(screen_fields[i].width, 26);
        EXPECT_EQ(screen_fields[i].col, 5);
    }
}

TEST_F(Dialogs, SelectionDialogIsCentredAroundItsList)
{
    Dialog_popup(SCN_99_0005, 0);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0005);
    Expect_box(7, 10, 26, 4);
}

}  // namespace
