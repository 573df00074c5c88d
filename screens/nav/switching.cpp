/*
 * Picks the screen that opens next from what is selected on the shown one, and holds small actions
 * for dialogs, menus and list pages. The screen choosers read the selected evaporator row, list
 * row or condenser and hand a screen id to Set_target. Id 0 means there is nothing to open, while
 * a path that skips Set_target leaves the earlier target as it was. The next screen finds its
 * object through shared globals such as cur_dim, evaporator_list and current_evaporator, so these
 * are written along with the target. Dialog set-up changes or fills the entries first and calls
 * Dialog_refit last.
 */
#include "screens/nav/switching.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmout.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens_gen/cond_members.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"


namespace {

constexpr int32_t CALC_POINT_FIRST = 1, CALC_POINT_LAST = DIM_SIZE_CALPT;
constexpr int32_t RFDM_TYPE_597 = 2;   // rf59_type: the circuit's controllers are model 597
constexpr int32_t LOCAL_MENU_NARROW = 19, LOCAL_MENU_NARROW_WIDE = 26;
constexpr int32_t LOCAL_MENU_WIDE = 22, LOCAL_MENU_WIDE_WIDE = 29;
constexpr int32_t SELPOP_MESSAGE_SIZE = 64;   // what the deferred message is formatted in
// Page p is stored in element p + 1 of list_bpindex, so this limit makes 600 the highest element
// written.
constexpr int32_t PAGE_SLOT_LAST = 599;

// The status screen of a circuit's type.
MMI_ID Status_screen_59x(int32_t sg, int32_t ct)
{
    return Db_getval(rf59_type, sg, ct) == RFDM_TYPE_597 ? SCN_01_1100 : SCN_01_0202;
}

// Makes the node current together with its description file index. The two entries belong
// together: changing one alone would pair a node with another node's file.
void Select_node(int32_t node)
{
    cur_dim[DK_OCTL] = node;
    cur_dim[DK_DFILE] = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node);
}

// The page-bar group of a multi-evaporator device: case 1 is the device.
bool Multi_evaporator(int32_t slot)
{
    // Slots count from 1 and device_slot from 0. The range test must come first, since slot 0, the
    // callers' value for a description that is not loaded, would otherwise read element -1.
    return slot >= 1 && slot <= DEVICE_SLOT_COUNT && (Dev_category(&device_slot[slot - 1], 1) & DEV_CATEGORY2_MULTI_EVAP);
}

// The generic-node status of the circuit of `row` (type 6 of Change_status_screen).
MMI_ID Generic_status_screen()
{
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT], ca = cur_dim[DK_CA];
    if (Db_getval(syst_use_voz_screens)) {
        // The node of the current case is preferred, and case 1 stands in when that case has none.
        // For case 3 without a node, the node of case 1 is shown.
        int32_t node = Case_node(rfgn_addr, sg, ct, ca);
        if (node == 0)
            node = Case_node(rfgn_addr, sg, ct, 1);
        // The device screens show a node through its loaded description: a circuit without a
        // node, or whose node's description is not loaded, has no status screen to open.
        if (node == 0)
            return 0;
        // The node is selected before its slot is checked, so cur_dim keeps the new node even when
        // 0 is returned.
        Select_node(node);
        if (Node_slot(node) == 0)
            return 0;
        group_selection = 0;
        MMI_ID screen = SCN_01_0281;
        // A circuit with counted evaporators opens the other screen and starts at case 1, whatever
        // case was selected before. The count function takes zero-based indices, hence the - 1 on
        // both.
        if (Circuit_evap_count(sg - 1, ct - 1) > 0) {
            cur_dim[DK_CA] = 1;
            screen = SCN_01_0282;
        }
        update_qz2_now = 1;
        return screen;
    }
    // Without the voz screens there is no fallback to case 1: the selected case needs its own
    // node, and that node a nonzero file index.
    const int32_t node = Case_node(rfgn_addr, sg, ct, ca);
    return node != 0 && Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) != 0 ? SCN_01_1078 : 0;
}

// The key travels as one byte, so a code above 255 would be cut.
void Put_key(int32_t key) { Send_key_msg(static_cast<uint8_t>(key)); }

bool Graph_screen_on_stack() { return Screen_on_stack(SCN_01_0281) || Screen_on_stack(SCN_01_0285); }

bool Dialog_field(int32_t i) { return i >= dlg_v_fld_offset && i < cur_screen_def.field_count; }

}  // namespace

// Turns screen positions of the dialog's texts and fields into positions relative to the dialog,
// then fits its size. With dlg_x 10 and dlg_y 5, an entry at column 15, row 8 moves to column 4,
// row 3. It must run once per set-up, because a second run would subtract the origin again.
void Dialog_refit()
{
    if (!dialog_screen)
        return;
    for (int32_t i = dlg_f_fld_offset; i < cur_screen_def.text_count && i < SCREEN_TEXTS_MAX; ++i) {
        screen_texts[i].col = static_cast<uint8_t>(screen_texts[i].col - dlg_x - 1);
        screen_texts[i].row = static_cast<uint8_t>(screen_texts[i].row - dlg_y);
    }
    for (int32_t i = dlg_v_fld_offset; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        screen_fields[i].col = static_cast<uint8_t>(screen_fields[i].col - dlg_x - 1);
        screen_fields[i].row = static_cast<uint8_t>(screen_fields[i].row - dlg_y);
    }
    Dialog_fit_size();
}

void Set_qz2_view(int32_t view)
{
    // The edit and the dialog belong to the old view, so both end before the view changes and the
    // screen is rebuilt.
    Field_edit_end();
    Dialog_dismiss();
    view_qz2_rw = static_cast<uint8_t>(view);
    update_qz2_now = 1;
    if (grid_current)
        Grid_reset_scroll(grid_current);   // the other view starts at its first row
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    auto_nav_up = 0;
    // A view without fields has no location 0 to focus.
    if (cur_screen_def.field_count > 0)
        Focus_set_location(0);
    audit_mode = AUDIT_NONE;
}

void Exit_the_screen() { Screen_exit(); }

void Exit_the_graph_screen()
{
    // With a graph screen on the stack, its target opens without pushing the shown screen;
    // otherwise this is a plain exit.
    if (Graph_screen_on_stack()) {
        Set_target(SCN_10_0501);
        put_screen_on_stack = 0;
    } else {
        Screen_exit();
    }
}

void Exit_the_text_screen()
{
    // The target is the same either way; the stack only decides whether the shown screen is
    // pushed.
    if (Graph_screen_on_stack())
        put_screen_on_stack = 0;
    Set_target(SCN_10_0502);
}

void Change_status_screen()
{
    const EVAP_ENTRY* row = Current_evap_entry();
    if (!row)
        return;
    // Copied before the switch because Generic_status_screen takes the circuit and case from
    // cur_dim, not from the row.
    cur_dim[DK_SG] = row->sg;
    cur_dim[DK_CT] = row->ct;
    cur_dim[DK_CA] = row->ca;
    switch (row->type) {
    case RFCT_TYPE_OWN_SENSORS: Set_target(SCN_01_0209); break;
    case RFCT_TYPE_SUBCOOLER: Set_target(SCN_01_0215); break;
    case RFCT_TYPE_N59X_CASE_CTRL: Set_target(Status_screen_59x(row->sg, row->ct)); break;
    case RFCT_TYPE_NOT_AVAILABLE: Set_target(0); break;
    case RFCT_TYPE_DERU: Set_target(SCN_01_0210); break;
    case RFCT_TYPE_RUZ: Set_target(SCN_01_0228); break;
    case RFCT_TYPE_GENERIC: Set_target(Generic_status_screen()); break;
    default: break;
    }
}

void Change_evap_setting_screen()
{
    const EVAP_ENTRY* row = Current_evap_entry();
    if (!row)
        return;
    switch (row->type) {
    case RFCT_TYPE_OWN_SENSORS: Set_target(SCN_01_0211); break;
    case RFCT_TYPE_SUBCOOLER: Set_target(SCN_01_0216); break;
    case RFCT_TYPE_N59X_CASE_CTRL: Set_target(SCN_01_0204); break;
    default: break;
    }
}

// The order of the tests decides. An air-cooled condenser with fan style 2 gets SCN_01_0313 even
// if it also counts as multi-fan, and a multi-fan one is taken before the evaporative test. When
// no test holds, the target is 0.
void Change_condenser_status_screen()
{
    MMI_ID target = 0;
    if (Condenser_water_cooled())
        target = SCN_01_0317;
    else if (Condenser_air_cooled() && Db_getval(rfcd_fan_style, DB_IDX_VECTOR, cur_dim) == 2)
        target = SCN_01_0313;
    else if (Cond_multi_fan())
        target = SCN_01_0301;
    else if (Condenser_evaporative())
        target = SCN_01_0313;
    else if (Condenser_air_cooled())
        target = SCN_01_0301;
    Set_target(target);
}

void Change_evap_serv_screen()
{
    const EVAP_ENTRY* row = Current_evap_entry();
    if (!row)
        return;
    switch (row->type) {
    case RFCT_TYPE_OWN_SENSORS: Set_target(SCN_01_0212); break;
    case RFCT_TYPE_SUBCOOLER: Set_target(SCN_01_0220); break;
    case RFCT_TYPE_N59X_CASE_CTRL: Set_target(SCN_01_0205); break;
    case RFCT_TYPE_NOT_AVAILABLE: Set_target(0); break;
    case RFCT_TYPE_DERU: Set_target(SCN_01_0255); break;
    case RFCT_TYPE_RUZ: Set_target(SCN_01_0235); break;
    default: break;
    }
}

void Change_evap_status_screen()
{
    // The row is zero-based and negative when there is none, while the list parameters count from
    // 1. Row 2 therefore reads element 3, and no row gives circuit and case 0, which ends in
    // target 0 below.
    const int32_t e0 = List_row0();
    const int32_t sg = cur_dim[DK_SG];
    const int32_t ct = e0 >= 0 ? Db_getval(list_circ, e0 + 1) : 0;
    const int32_t ca = e0 >= 0 ? Db_getval(list_case, e0 + 1) : 0;
    cur_dim[DK_CT] = ct;
    cur_dim[DK_CA] = ca;
    current_evaporator = 0;
    const RFCT_TYPE type = Circuit_type(sg, ct);
    // Entry 0 is overwritten with the chosen circuit and current_evaporator set to 0, so the
    // evaporator list and cur_dim name the same circuit.
    evaporator_list[0] = EVAP_ENTRY{type, static_cast<uint8_t>(sg),
                                    static_cast<uint8_t>(ct), static_cast<uint8_t>(ca), 0};
    if (ct == 0 || ca == 0) {
        Set_target(0);
        return;
    }
    if (type != RFCT_TYPE_GENERIC) {
        Set_target(Evap_type_status_screen(sg, ct));
        return;
    }
    // Case 1 stands for the whole device here: its node tells whether the description is loaded
    // and whether the device has several evaporators.
    const int32_t node = Case_node(rfgn_addr, sg, ct, 1);
    if (node == 0) {
        Set_target(0);
        return;
    }
    const int32_t slot = Node_slot(node);
    Select_node(node);
    if (slot == 0) {
        Set_target(0);
        return;
    }
    if (Db_getval(syst_use_voz_screens)) {
        if (Multi_evaporator(slot)) {
            cur_dim[DK_CA] = 1;
            Set_target(SCN_01_0282);
        } else {
            Set_target(SCN_01_0281);
        }
        return;
    }
    // The list entry was filled from the chosen row, so its case is reset along with cur_dim. If
    // case 2 was chosen, both now say 1, and the node looked up next is that of case 1.
    if (Multi_evaporator(slot)) {
        cur_dim[DK_CA] = 1;
        evaporator_list[0].ca = 1;
    }
    const int32_t case_node = Case_node(rfgn_addr, sg, ct, cur_dim[DK_CA]);
    Set_target(case_node != 0 && Node_slot(case_node) != 0 ? SCN_01_1078 : 0);
}

// Types not listed give 0. Generic circuits are among them, because their screen depends on the
// node, which Change_evap_status_screen works out itself.
MMI_ID Evap_type_status_screen(int32_t sg, int32_t ct)
{
    switch (Circuit_type(sg, ct)) {
    case RFCT_TYPE_OWN_SENSORS: return SCN_01_0209;
    case RFCT_TYPE_N59X_CASE_CTRL: return Status_screen_59x(sg, ct);
    case RFCT_TYPE_DERU: return SCN_01_0210;
    case RFCT_TYPE_RUZ: return SCN_01_0228;
    default: return 0;
    }
}

void Go_to_pending_screen() { Set_target(pending_screen_moi); }

void Change_condenser_settings_screen()
{
    if (Condenser_water_cooled())
        Set_target(SCN_01_0318);
    else if (Ctrl_method_target())
        Set_target(Condenser_evaporative() ? SCN_01_0320 : SCN_01_0303);
    else
        Set_target(Condenser_evaporative() ? SCN_01_0319 : SCN_01_0304);
}

void Change_condenser_serv_screen()
{
    // A service screen already on the stack wins over the choice by condenser type.
    if (Screen_on_stack(SCN_01_1308))
        Set_target(SCN_01_1308);
    else if (Condenser_evaporative())
        Set_target(SCN_01_0321);
    else if (Condenser_air_cooled())
        Set_target(SCN_01_0308);
    else if (Condenser_water_cooled())
        Set_target(SCN_01_0321);
    else
        Set_target(0);
}

void Change_communications_screen()
{
    if (this_81_addr != 0)
        Set_target(SCN_08_0201);
}

void Change_defrost_sched_screen()
{
    // The list entry number is used directly as the circuit number, and the schedule is opened on
    // case 1.
    const int32_t entry = List_entry();
    const int32_t sg = cur_dim[DK_SG];
    cur_dim[DK_CT] = entry;
    cur_dim[DK_CA] = 1;
    current_evaporator = 0;
    const RFCT_TYPE type = Circuit_type(sg, entry);
    evaporator_list[0] = EVAP_ENTRY{type, static_cast<uint8_t>(sg),
                                    static_cast<uint8_t>(entry), 1, 0};
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS: Set_target(SCN_01_0218); break;
    case RFCT_TYPE_SUBCOOLER: Set_target(SCN_01_0215); break;
    case RFCT_TYPE_N59X_CASE_CTRL: Set_target(SCN_01_0223); break;
    case RFCT_TYPE_NOT_AVAILABLE: Set_target(0); break;
    case RFCT_TYPE_DERU: Set_target(SCN_01_0252); break;
    case RFCT_TYPE_RUZ: Set_target(SCN_01_0234); break;
    default: break;
    }
}

void Dont_put_on_stack()
{
    put_screen_on_stack = 0;
    if (current_screen_moi == SCN_01_0280 || current_screen_moi == SCN_01_0282 ||
        current_screen_moi == SCN_01_0284)
        update_qz2_now = 1;
}

void Run_always_aaa() {}

// Works as a toggle: running sampling is stopped whatever the edited value is, and stopped
// sampling starts only on a nonzero value. The start time is cleared and a redraw requested in
// each case.
void Run_always_hist_snapshot()
{
    if (Db_getval(hist_disp_sampling_realtime))
        Gl_putval(0, hist_disp_sampling_realtime);
    else if (edit_value.mmi_fld_value.i != 0)
        Gl_putval(1, hist_disp_sampling_realtime);
    Gl_putval(0, hist_disp_start_time);
    Refresh_request(REFRESH_REDRAW);
}

void Run_always_scroll_audit_trail() { Run_put_member(PUF_Scroll_audit_trail); }

void Run_always_set_calpt_screen()
{
    const int32_t v = field_value.mmi_fld_value.i;
    if (v < CALC_POINT_FIRST || v > CALC_POINT_LAST)
        return;
    cur_dim[DK_CALPT] = v;
    Set_target(SCN_11_0502);
    // A point without a formula: sign, down and Enter start the first entry of the new point.
    if (Db_getval(cal_formula_units, v) == 0)
        for (int32_t key : {KEY_TOGGLE, KEY_DOWN, KEY_ENTER})
            Put_key(key);
}

void Run_always_zzz() {}

void End_realtime_then_save_and_force()
{
    // Sampling is ended first, so the save runs with realtime off.
    if (Db_getval(hist_disp_sampling_realtime))
        Gl_putval(0, hist_disp_sampling_realtime);
    Save_and_force();
}

void Close_dialog()
{
    Field_edit_end();
    Dialog_dismiss();
}

void Put_local_menu_choice()
{
    // Rows 1-4 the keys '1'-'4', 5 '0', 6 and 7 the left and right arrows, 8 Home.
    static const int32_t keys[] = {'1', '2', '3', '4', '0', KEY_LEFT, KEY_RIGHT, KEY_HOME};
    const int32_t row = Row_ordinal();
    // Row 5 posts keys[4], which is '0'; a row outside 1 to 8 posts nothing.
    if (row >= 1 && row <= static_cast<int32_t>(sizeof keys / sizeof keys[0]))
        Put_key(keys[row - 1]);
}

void Put_selpop_choice()
{
    // Formatted in full, then cut to the 40 characters of the message line.
    char text[SELPOP_MESSAGE_SIZE];
    // The precisions bound the text: 6 + 1 + 8 + 2 + 17 + 2 + 11 + 1 = 48 characters with the
    // longest int, which fits the buffer. A value of three digits gives at most 40, so the closing
    // bracket survives the cut.
    std::snprintf(text, sizeof text, "%.6s %.8s: %.17s (%d)", Phrase_text(FPH_Select), selpop_title,
                  selpop_choice, field_value.mmi_fld_value.i);
    Set_deferred_message(text);
    Close_dialog();
}

void Silence_internal_OAB()
{
    Alarm_silence_outputs();
    Screen_exit();
}

void Set_init_check_flag() { init_check_flag = 1; }

// The row's ordinal is itself the view number.
void Settings_or_measures() { Set_qz2_view(Row_ordinal()); }

void Clear_pagebar_group() { group_selection = 0; }

void Set_cursor_via_pending_screen()
{
    if (pending_screen_moi == 0)
        return;
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
        if (screen_fields[i].target_id == pending_screen_moi) {
            // The first field leading to the pending screen becomes the starting field. Without a
            // match, the screen's own start stays.
            cur_screen_def.start = static_cast<uint8_t>(i);
            break;
        }
    // Cleared even without a match, so an old request cannot move the cursor on a later screen.
    pending_screen_moi = 0;
}

void Init_local_menu_dialog()
{
    for (int32_t i = dlg_f_fld_offset; i < cur_screen_def.text_count && i < SCREEN_TEXTS_MAX; ++i) {
        uint8_t& w = screen_texts[i].width;
        // Both widths grow by 7, 19 to 26 and 22 to 29, and others stay. The widened values match
        // neither test, so an entry is never widened twice. This comes before Dialog_refit, whose
        // last step fits the size.
        w = w == LOCAL_MENU_NARROW ? LOCAL_MENU_NARROW_WIDE : w == LOCAL_MENU_WIDE ? LOCAL_MENU_WIDE_WIDE : w;
    }
    for (int32_t i = dlg_v_fld_offset; Dialog_field(i) && i < SCREEN_FIELDS_MAX; ++i) {
        uint8_t& w = screen_fields[i].width;
        w = w == LOCAL_MENU_NARROW ? LOCAL_MENU_NARROW_WIDE : w == LOCAL_MENU_WIDE ? LOCAL_MENU_WIDE_WIDE : w;
    }
    Dialog_refit();
}

void Init_help_dialog() {}

void Init_search_dialog() {}

void Init_select_dialog()
{
    // The entries come from the fill callback the set function installed; the engine's own list
    // filler answers when none is.
    if (dynlist_cb)
        dynlist_cb(-1);
    Dialog_refit();
}

void Init_main_menu() {}

void Set_no_nav_up() { auto_nav_up = 0; }

// Records which point of list_mmi_bp the cursor is on, under the current page. Nothing is stored
// when the page is out of range, the field has no cond_id, its ordinal is not a row of the page,
// or the row lies past the end of the list.
void Bdpt_page_step_hook()
{
    const int32_t page = Page_slot();
    if (page < 1 || page > PAGE_SLOT_LAST || current_location >= cur_screen_def.field_count)
        return;
    const SCREEN_FIELD& f = screen_fields[current_location];
    const int32_t r = f.ordinal;
    if (r < 1 || r > flds_per_page || f.cond_id == 0)
        return;
    // list_mmi_bp: the count first, then the points.
    const int32_t k = (page - 1) * flds_per_page + r;
    if (k > Db_getval(list_mmi_bp, 1))
        return;
    // Element 1 holds the count, so point k sits at k + 1. On page 3 with 10 fields per page, row
    // 4 gives k = 24: element 25 is read and stored in element 4 of list_bpindex.
    Gl_putval(Db_getval(list_mmi_bp, k + 1), list_bpindex, page + 1);
}
