// The members' framework: the tables installed into the engine, the row formulas, the
// confirmation box and the scratch cells.
#include <gtest/gtest.h>

#include "db_gen/pv.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "screens/common/members.h"
#include "tests/screens/screens_test.h"

namespace {

using Framework = ScreensTest;

// The members of the screen framework that must have a body (every member of the put, init, key
// and button ranges of value entry, switching, paging, keys and users, but the key members whose
// screens come later).
constexpr const char* BUILT[] = {
    "PUF_Put_mmi_fld", "PUF_Put_mmi_fld_without_audit", "PUF_Put_mmi_arr_fld", "PUF_Put_int_to_float",
    "PUF_Save_and_force", "PUF_Save_and_force_config", "PUF_Save_and_force_config_master",
    "PUF_Save_and_force_ignoring_override", "PUF_Put_sort", "PUF_Put_mmi_fld_ignoring_override",
    "PUF_Save_index", "PUF_Save_user_index", "PUF_Put_list_fld", "PUF_Put_list_bp_fld",
    "PUF_Put_list_bp_fld_direct", "PUF_Put_list_bp_fld_and_refresh",
    "PUF_Put_list_bp_fld_direct_and_refresh", "PUF_Put_list_fld_via_args", "PUF_Put_CT_sets",
    "PUF_Put_and_warn", "PUF_Put_float_based_on_units_index", "PUF_Put_float_based_on_refnum",
    "PUF_Put_action_items_or_uses", "PUF_Put_no_float_max", "PUF_Put_mmi_filepath",
    "PUF_Put_when_back_door_open", "PUF_check_all", "PUF_un_check_all", "PUF_Undo", "PUF_Undo_all",
    "PUF_Redo",
    "PUF_Exit_the_screen", "PUF_Exit_the_graph_screen", "PUF_Exit_the_text_screen",
    "PUF_Change_status_screen", "PUF_Change_evap_setting_screen", "PUF_Change_condenser_status_screen",
    "PUF_Change_evap_serv_screen", "PUF_Change_evap_status_screen", "PUF_Go_to_pending_screen",
    "PUF_Change_condenser_settings_screen", "PUF_Change_condenser_serv_screen",
    "PUF_Change_communications_screen", "PUF_Change_defrost_sched_screen", "PUF_Dont_put_on_stack",
    "PUF_Run_always_aaa", "PUF_Run_always_hist_snapshot", "PUF_Run_always_scroll_audit_trail",
    "PUF_Run_always_set_calpt_screen", "PUF_Run_always_zzz", "PUF_End_realtime_then_save_and_force",
    "PUF_Close_dialog", "PUF_Put_local_menu_choice", "PUF_Put_selpop_choice", "PUF_Silence_internal_OAB",
    "PUF_Set_init_check_flag", "PUF_Settings_or_measures", "PUF_Clear_pagebar_group",
    "PUF_Put_account_code", "PUF_Put_auth_level_as_view_only", "PUF_Check_auth_code_entered",
    "PUF_Is_user_supervisor", "PUF_Set_auth_code", "PUF_Clear_auth_codes",
    "PUF_Check_view_code_entered", "PUF_Popup_Auth_Dialog",
    "ENF_Set_cursor_via_pending_screen", "ENF_Init_local_menu_dialog", "ENF_Init_help_dialog",
    "ENF_Init_search_dialog", "ENF_Init_select_dialog", "ENF_Init_main_menu", "ENF_Set_no_nav_up",
    "ENF_Set_per_page_to_2", "ENF_Set_per_page_to_3", "ENF_Set_per_page_to_4", "ENF_Set_per_page_to_5",
    "ENF_Set_per_page_to_6", "ENF_Set_per_page_to_7", "ENF_Set_per_page_to_8", "ENF_Set_per_page_to_9",
    "ENF_Set_per_page_to_10", "ENF_Set_per_page_to_12", "ENF_Set_per_page_to_15",
    "ENF_Set_per_page_to_16", "ENF_Stop_pg_dn_on_no_data", "ENF_Stop_pg_dn_no_rxt",
    "ENF_Set_pg_dn_comp_status", "ENF_Allow_pg_dn_on_dump_sched", "ENF_Set_03_0303_pg_dn",
    "ENF_Set_03_0305_pg_dn", "ENF_Init_02_1038", "ENF_Init_02_1045", "ENF_Update_sensor_and_pg_dn",
    "ENF_Setup_phones", "ENF_Setup_IP_address", "ENF_Setup_printer", "ENF_Update_sensor_type",
    "ENF_Reset_list_fields", "ENF_Init_auth_code", "ENF_Prepare_evaporator_list",
    "EXF_Clear_page_offset", "EXF_Clear_page_num", "EXF_Set_page_offset", "EXF_ChkForParmChng",
    "EXF_CancelClearBtnFocus",
    "GEF_Get_auth_code_entered", "GEF_Get_view_code_entered",
};
// Each name in the list is resolved to its id, and the table entry of that id must differ from the
// inert body. Ids run through one number space, so an id is reduced by the first id of its own
// range before it indexes that range's table.
TEST_F(Framework, EveryMemberOfTheFrameworkPartsHasABody)
{
    for (const char* symbol : BUILT) {
        const MMI_ID id = Mmi_id_from_symbol(symbol);
        // An id of 0 counts as an unknown name. The assertion ends the test there, so the names
        // after it stay unchecked until the name resolves.
        ASSERT_NE(id, 0) << symbol;
        // The chain picks the table by range. A name whose id lies in another range, such as a
        // condition or a key, ends in the failure branch rather than indexing a wrong table.
        if (id >= MMI_PUT_FIRST && id <= MMI_PUT_LAST)
            EXPECT_NE(mmi_fn.put[id - MMI_PUT_FIRST], &Mmi_inert_void) << symbol;
        else if (id >= MMI_INIT_FIRST && id <= MMI_INIT_LAST)
            EXPECT_NE(mmi_fn.init[id - MMI_INIT_FIRST], &Mmi_inert_void) << symbol;
        else if (id >= MMI_BUTTON_FIRST && id <= MMI_BUTTON_LAST)
            EXPECT_NE(mmi_fn.button[id - MMI_BUTTON_FIRST], &Mmi_inert_void) << symbol;
        else if (id >= MMI_GET_FIRST && id <= MMI_GET_LAST)
            EXPECT_NE(mmi_fn.get[id - MMI_GET_FIRST], &Mmi_inert_void) << symbol;
        else
            ADD_FAILURE() << symbol << " is not a put, init, button or get member";
    }
    // Keys are walked by id rather than by name, so every key id from first to last needs a body.
    // A failure prints the bare number.
    for (MMI_ID id = MMI_KEY_FIRST; id <= MMI_KEY_LAST; ++id)
        EXPECT_NE(mmi_fn.key[id - MMI_KEY_FIRST], &Mmi_inert_key) << id;
}

// Goes through three states: the engine's own tables, the tables after a reset and an
// installation, and an installation of nothing but null entries.
TEST_F(Framework, TheEngineAloneRunsTheInertBodiesAndTheInstallationComesBackWithTheInstallTable)
{
    // The initialiser is positional, so the tables must stand in the order of the struct's
    // members: cond, get, put, set, init, key, button.
    mmi_fn = MMI_FUNCTION_TABLES{mmi_cond_table, mmi_get_table, mmi_put_table, mmi_set_table,
                                 mmi_init_table, mmi_key_table, mmi_button_table};
    EXPECT_EQ(mmi_key_table[KEF_Prev_next_rack - MMI_KEY_FIRST], &Mmi_inert_key);
    // The inert key body is really called here, and it answers 0.
    EXPECT_EQ(Call_key_fn(KEF_Prev_next_rack, KEY_NEXT), 0);
    // The reset comes before the installation; the check that follows needs the key entry to have
    // left the inert body set up above.
    Reset_all();
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    EXPECT_NE(mmi_fn.key[KEF_Prev_next_rack - MMI_KEY_FIRST], &Mmi_inert_key);
    // A null entry keeps the engine's own table of that range.
    Mmi_install_function_tables(MMI_FUNCTION_TABLES{});
    EXPECT_EQ(mmi_fn.put, mmi_put_table);
}

// Each case sets the paging globals and one field ordinal, then compares five formulas that read
// them. With rows per page, an entry is (page - offset - 1) * rows + ordinal: page 5, offset 2, 10
// rows, ordinal 1 gives 2 * 10 + 1 = 21.
TEST_F(Framework, RowFormulas)
{
    // The first line holds the inputs and the second the expected results, in the order in which
    // the initialisers below list them.
    struct CASE {
        int32_t page, offset, per_page, ordinal;
        int32_t row_entry, list_entry, row0, slot, evap_row;
    };
    // The evaporator row leaves the page offset out: page 5 with 10 rows and ordinal 1 gives 4 *
    // 10 + 1 - 1 = 40, where the zero-based list row gives 20. The slot is page minus offset, so
    // page 1 with offset 3 gives -2.
    const CASE cases[] = {
        // page, offset, fpp, o: entry, list entry, zero-based row, page slot, evaporator row
        {1, 0, 0, 3, 3, 3, 2, 1, 2},
        {3, 0, 5, 0, 0, 10, 9, 3, 9},      // ordinal 0 keeps the vector's own index
        {2, 0, 8, 3, 11, 11, 10, 2, 10},
        {3, 0, 0, 4, 4, 4, 3, 3, 3},       // no rows per page: the ordinal itself
        {5, 2, 10, 1, 21, 21, 20, 3, 40},  // counting restarts at the page offset
        {1, 3, 10, 2, 2, 2, 1, -2, 1},     // an offset past the page resets it
    };
    for (const CASE& c : cases) {
        page_num = c.page;
        page_offset = c.offset;
        flds_per_page = c.per_page;
        Focus(0, 0, static_cast<uint16_t>(c.ordinal));
        // The slot is taken before the entries are asked for, because an offset past the page gets
        // reset on the way. In the last case the slot is 1 - 3 = -2 only while the offset is still
        // 3.
        const int32_t slot = Page_slot();
        EXPECT_EQ(Row_entry(), c.row_entry) << c.page << "/" << c.ordinal;
        EXPECT_EQ(List_entry(), c.list_entry) << c.page << "/" << c.ordinal;
        EXPECT_EQ(List_row0(), c.row0) << c.page << "/" << c.ordinal;
        EXPECT_EQ(slot, c.slot) << c.page << "/" << c.ordinal;
        EXPECT_EQ(Evaporator_row(), c.evap_row) << c.page << "/" << c.ordinal;
    }
    // Without a field there is no ordinal to count from, and the entry is 0.
    global_v_fld = nullptr;
    EXPECT_EQ(Row_entry(), 0);
}

// The valid cells are 0 to 255. A write outside them reports false, and a read outside them gives
// 0 instead of touching memory beyond the cells.
TEST_F(Framework, ScratchCellsTakeEveryRowOrdinalAndRefuseTheRest)
{
    // Both ends of the range and two cells between are written. Adding 1000 keeps each value apart
    // from its index, so cell 75 must read back 1075 after the later write to cell 255.
    for (int32_t i : {0, 31, 75, 255})
        EXPECT_TRUE(Mmi_cell_set(i, i + 1000)) << i;
    EXPECT_EQ(Mmi_cell(75), 1075);
    EXPECT_FALSE(Mmi_cell_set(256, 1));
    EXPECT_FALSE(Mmi_cell_set(-1, 1));
    EXPECT_EQ(Mmi_cell(256), 0);
    EXPECT_EQ(Mmi_cell(-1), 0);
}

// The callback takes no argument, so it counts in a variable outside the test. The count outlives
// a test and is set to 0 at the start.
int confirmed = 0;
void Confirmed() { ++confirmed; }

// The key callback returns 0 for every key tried, so the return value does not tell the outcomes
// apart. The callback count, the erase flag and the audit mode do.
TEST_F(Framework, ConfirmationBoxActsOnOneCancelsOnTwoAndKeepsItsBoxOtherwise)
{
    confirmed = 0;
    // A mode other than none is set first so that the two answers can be told apart: confirming
    // leaves it as it is, cancelling sets it to none.
    audit_mode = AUDIT_CHANGE;
    Confirm_box("Sure?", Confirmed);
    ASSERT_TRUE(Messagebox_waits_for_key());
    // Every other byte value must leave the box up and the action unrun, including 0 and the codes
    // above 127.
    for (int32_t key = 0; key < 256; ++key) {
        if (key == '1' || key == '2')
            continue;
        EXPECT_EQ(messagebox_key_cb(key), 0) << key;
        EXPECT_EQ(erase_messagebox, 0) << key;
    }
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(messagebox_key_cb('1'), 0);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(erase_messagebox, 1);
    EXPECT_EQ(audit_mode, AUDIT_CHANGE);

    // The confirmed box left the flag at 1. It is cleared by hand, or the check after the cancel
    // would pass without the cancel having set it.
    erase_messagebox = 0;
    Confirm_box("Sure?", Confirmed);
    EXPECT_EQ(messagebox_key_cb('2'), 0);
    // The count is still 1 from the first box: cancelling does not run the action.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(erase_messagebox, 1);
    EXPECT_EQ(audit_mode, AUDIT_NONE);
}

// The conditions the screens ask by id read the selected rack and zone through the installed
// table: the condenser's style, fan style and control method, and a zone's schedule needs.
TEST_F(Framework, ConditionsReadTheSelectedObject)
{
    // Calls go through the installed table, with the id reduced to its place in the condition
    // range.
    const auto cond = [](MMI_ID id) { return mmi_fn.cond[id - MMI_COND_FIRST](); };
    // The style, fan style and control method are the inputs; the last six members are the
    // expected answers, in the order of the checks in the loop.
    struct CASE {
        RFCD_COND_STYLE style;
        uint8_t fans, method;
        uint8_t air, water, any, multi_fan, cutin, target;
    };
    const CASE cases[] = {
        {RFCD_COND_STYLE_NONE, 1, 2, 0, 0, 0, 0, 0, 0},   // no condenser: nothing of it holds
        {RFCD_COND_STYLE_AIR_COOLED, 1, 2, 1, 0, 1, 1, 0, 1},
        {RFCD_COND_STYLE_AIR_COOLED, 0, 1, 1, 0, 1, 0, 1, 0},
        {RFCD_COND_STYLE_EVAPORATIVE, 1, 2, 0, 0, 1, 1, 0, 1},   // evaporative
        {RFCD_COND_STYLE_WATER_COOLED, 1, 2, 0, 1, 1, 0, 0, 0},   // water-cooled: neither fans nor a target
        {RFCD_COND_STYLE_WATER_COOLED, 1, 1, 0, 1, 1, 0, 1, 0},
    };
    // The selection counts racks from 1 while the pv arrays count from 0, so rack 2 is index 1 in
    // the loop.
    cur_dim[DK_RK] = 2;
    for (const CASE& c : cases) {
        // The two bytes are widened to int because a stream would print a uint8_t as a character.
        SCOPED_TRACE(testing::Message() << Param_value_name(c.style) << "/" << int{c.fans} << "/" << int{c.method});
        pv::rfcd_cond_style(1) = c.style;
        pv::rfcd_fan_style(1) = c.fans;
        pv::rfcd_cntl_mthd(1) = c.method;
        pv::rfcd_cond_style(0) = RFCD_COND_STYLE_AIR_COOLED;   // another rack's condenser does not count
        EXPECT_EQ(cond(VIF_Condenser_air_cooled), c.air);
        EXPECT_EQ(cond(VIF_Condenser_water_cooled), c.water);
        EXPECT_EQ(cond(VIF_Condenser_not_none), c.any);
        EXPECT_EQ(cond(VIF_Cond_multi_fan), c.multi_fan);
        EXPECT_EQ(cond(VIF_Ctrl_method_cutin_cutout), c.cutin);
        EXPECT_EQ(cond(VIF_Ctrl_method_target), c.target);
    }
    // Zone 3 is index 2. The condition starts at 0, stays 0 when zone 2 gets schedules, and turns
    // to 1 through the fail-safe flag of zone 3 alone.
    cur_dim[DK_LZ] = 3;
    EXPECT_EQ(cond(VIF_Lite_need_any_sched_type), 0);
    pv::lite_num_of_scheds(1) = 2;   // another zone
    EXPECT_EQ(cond(VIF_Lite_need_any_sched_type), 0);
    pv::lite_failsafe_enable(2) = 1;
    EXPECT_EQ(cond(VIF_Lite_need_any_sched_type), 1);
}

}  // namespace
