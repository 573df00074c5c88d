/*
 * Writes operator changes from the point screens to the database. Most puts first turn the focused
 * field into a target, an index list plus a point number, through Row_target or Chosen_point, then
 * check the kind of the entered value in field_value and store it. Digital changes also pass the
 * override rule, which can refuse them with a message. Edits of one chosen output depend on an
 * earlier step: Set_list_mmi_bp_dim stores the row in list_dim1, and Chosen_point reads it back
 * later. The change flags shared with the exit checks make sure that an announcement is sent once
 * and then cleared.
 */
#include "screens/points/overrides.h"

#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/common/outputs.h"
#include "db/changes/chg_points.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/point_formats.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/points/bdptputs.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"

namespace {

constexpr int32_t OVERRIDE_AUTO = 0;
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t DIGITAL_MANUAL_ON = 1;
constexpr int32_t PREDEF_VALUE_TYPE = 3;        // anlg_ao_predef_type "Predefined value"
constexpr int32_t PREDEF_TENTHS = 10;           // entered in percent, stored in tenths
constexpr int32_t GROUP_REFRIGERATION = 1, GROUP_MISC = 11;
constexpr int32_t VALUE_TYPE_MONITOR_SI = 1, VALUE_TYPE_MONITOR_OI = 11;
constexpr int32_t MONITOR_SI_DEVPT_OFFSET = 16; // SI device points 17-24 are slots 1-8
constexpr int32_t MONITOR_SECOND_BOARD = 11;    // the controller's second board: slots 9-16
constexpr int32_t MONITOR_BOARD_SLOTS = 8;
constexpr int32_t MONITOR_SLOTS = 16;
constexpr int32_t MONITOR_ROWS = 4;
constexpr int32_t HVAC_GN_ADDRS = 45, METER_GN_ADDRS = 80;

int32_t Kind_class() { return field_value.mmi_fld_kind & FV_KIND_CLASS; }
int32_t Int_value() { return field_value.mmi_fld_value.i; }

// Where the focused row's point is: through the page's point list or through the row list.
struct ROW_TARGET {
    // While this is false, args and point hold no target, so callers test it before any write.
    bool ok;
    DB_ARGS args;
    int32_t point;   // the point's number, 0 where it cannot be had
};

// Starts from a target that is not ok and marks it ok only after the row has led to a list entry,
// so each early return means there is nothing to write.
ROW_TARGET Row_target(bool digital)
{
    ROW_TARGET t{false, {}, 0};
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return t;
    // Digital and analog pages take their page number from different sources. The slot counts from
    // 0 across pages: with 10 fields per page, field 3 of the second page gives 3 - 1 + 10 = 12.
    const int32_t offset = digital ? Mmi_page_index() * flds_per_page : (page_num - 1) * flds_per_page;
    const int32_t slot = f->ordinal - 1 + offset;
    if (f->bnum == 1) {
        if (slot < 0 || slot >= dim_kind[DK_CLIST].count)
            return t;
        const int32_t point = pv::list_bpindex(slot);
        if (point == 0)
            return t;
        t.args = Db_args(DB_IDX_POINT, point);
        t.point = point;
    } else {
        // The row list counts from 1 while slot counts from 0, hence the + 1.
        const BDPT_LIST_ENTRY* e = Bdpt_list_entry(slot + 1);
        if (!e)
            return t;
        const int32_t ref = static_cast<int32_t>(e->pnum);
        // A vector entry is addressed through the working selection local_dim, other entries
        // through their own three indexes. The lookup below must use the same form, or the point
        // number would belong to another element.
        t.args = e->vector_flag ? Db_args(ref, DB_IDX_VECTOR, local_dim)
                                : Db_args(ref, e->index[0], e->index[1], e->index[2]);
        BDPT_REC rec{};
        if (e->vector_flag ? Db_getbp(&rec, ref, DB_IDX_VECTOR, local_dim) == 0
                           : Db_getbp(&rec, ref, e->index[0], e->index[1], e->index[2]) == 0)
            t.point = rec.point;
    }
    // The target is ok even when the point lookup failed: args can still address the element, and
    // point stays 0.
    t.ok = true;
    return t;
}

// Writes through the core call because the indexes arrive as a ready DB_ARGS list, which lets one
// helper serve both forms that Row_target builds.
int32_t Put_int(int32_t value, int32_t pnum, const DB_ARGS& args)
{
    return Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &value, pnum, args);
}

// Whether an operator may override digital point `point`; when not, the reason on the message
// line and the field drawn again with the state it keeps.
bool Override_allowed(int32_t point)
{
    if (Digi_override_allowed(point))
        return true;
    // The redraw matters because the field still shows the refused entry; it brings back the
    // stored state.
    Show_message_line(item_put_msg);
    Set_message_timeout(BDPT_MESSAGE_SECONDS);
    Refresh_request(REFRESH_REDRAW);
    return false;
}

// A digital point to automatic (0) or forced on (1) or off (2).
void Digital_auto_man(int32_t value, const DB_ARGS& args)
{
    // Returning to automatic leaves the current value as it is; just the override status changes.
    if (value == 0) {
        Put_int(OVERRIDE_AUTO, digi_override_status, args);
        return;
    }
    // The status goes to manual first and the forced value follows. A value of 1 stores on; other
    // non-zero values, such as 2, store off.
    Put_int(OVERRIDE_MANUAL, digi_override_status, args);
    Put_int(value == DIGITAL_MANUAL_ON ? 1 : 0, digi_current_value, args);
}

// Sets the override status of the output that valve_pnum names for the current selection. An entry
// of 1 means manual, other integers automatic; the entered field itself is stored afterwards in
// either case.
void Valve_auto_man(int32_t valve_pnum)
{
    if (Kind_class() == FV_INT)
        Gl_putval(Int_value() == 1 ? OVERRIDE_MANUAL : OVERRIDE_AUTO, anlg_override_status, valve_pnum,
                  DB_IDX_VECTOR, cur_dim);
    Put_mmi_fld();
}

// The VO point whose set-up screen is open (list position list_dim1).
int32_t Chosen_point() { return Point_list_point(list_mmi_bp, Db_getval(list_dim1)); }

// Sends the chosen point's number to the command parameter if the flag is set, then clears the
// flag so that leaving the screen again without a new change sends nothing.
void Announce_if(uint8_t* flag, int32_t command_pnum)
{
    if (!*flag)
        return;
    Gl_putval(Chosen_point(), command_pnum);
    *flag = 0;
}

// The monitor slot of a point and the generic node that delivers it.
struct MONITOR {
    int32_t point;
    int32_t slot;    // 1-16, 0 when the address gives none
    int32_t node;    // the GN point, 0 none
};

// Works from the row's point to its address, and from there to a slot and a node. Each failed step
// returns what is known so far, so callers must check both node and slot before they use them.
MONITOR Monitor_of_row()
{
    MONITOR m{0, 0, 0};
    const int32_t row = Row_ordinal();
    // Row 1 holds the sensor input; the other rows are treated as on/off inputs.
    const bool si = row == 1;
    m.point = Point_list_point(list_mmi_bp, row);
    if (!m.point)
        return m;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, si ? BDPT_KIND_SI : BDPT_KIND_OI, m.point);
    if (rec.kind != BDPT_KIND_CTL && rec.kind != BDPT_KIND_RCO)
        return m;
    // Example: a sensor on channel 18 gives slot 2, and on board 11 it moves up by 8 to slot 10.
    // The shift applies to slots 1-8, so the result cannot pass 16.
    int32_t slot = si ? rec.channel - MONITOR_SI_DEVPT_OFFSET : rec.channel;
    if (slot >= 1 && slot <= MONITOR_BOARD_SLOTS && rec.board == MONITOR_SECOND_BOARD)
        slot += MONITOR_BOARD_SLOTS;
    if (slot < 1 || slot > MONITOR_SLOTS)
        return m;
    m.slot = slot;
    BDPT_REC gn{};
    Bdpt_set_direct(&gn, BDPT_KIND_GN, rec.node);
    m.node = gn.kind == BDPT_KIND_INVALID ? 0 : gn.point;
    return m;
}

// The generic-node value that feeds the monitor slot (the database's point form reaches only the
// first column of these per-node tables, so the row is written through its writer).
void Set_monitor_alloc(int32_t row, const MONITOR& m, int32_t value)
{
    // Node and slot count from 1 here but from 0 in the tables, so both bounds must hold before 1
    // is subtracted below.
    if (m.node < 1 || m.node > dim_kind[DK_OCTL].count || m.slot < 1 || m.slot > MONITOR_SLOTS)
        return;
    const uint16_t v = static_cast<uint16_t>(value);
    if (row == 1)
        pv::set::octl_monitor_si_bdpt_alloc(m.node - 1, m.slot - 1, v);
    else
        pv::set::octl_monitor_oi_bdpt_alloc(m.node - 1, m.slot - 1, v);
}

// The imported input of the selected node's generic point, named by the entered text.
void Import_name(int32_t generic_pnum, int32_t name_pnum)
{
    // The constant is masked as well, since Kind_class returns just the class bits and an unmasked
    // FV_TEXT might not compare equal.
    if (Kind_class() != (FV_TEXT & FV_KIND_CLASS))
        return;
    const int32_t r = Row_entry();
    const int32_t node = cur_dim[DK_OCTL];
    if (node == 0 || r < 1 || r > MONITOR_ROWS)
        return;
    int32_t found = 0;
    // Looks for the selected node among the HVAC generic addresses, then the meter ones. Parameter
    // and index are packed as pnum * 1000 + index, which the / 1000 and % 1000 below undo; this
    // holds while an index stays below 1000, and the largest is 80.
    for (int32_t u = 1; u <= HVAC_GN_ADDRS && !found; ++u)
        if (Db_getval(hvgn_addr, u) == node)
            found = hvgn_addr * 1000 + u;
    for (int32_t m = 1; m <= METER_GN_ADDRS && !found; ++m)
        if (Db_getval(emgn_addr, m) == node)
            found = emgn_addr * 1000 + m;
    if (!found)
        return;
    BDPT_REC rec{};
    Db_getbp(&rec, found / 1000, found % 1000);
    const int32_t g = rec.point;
    if (g == 0)
        return;
    if (g > dim_kind[DK_OCTL].count)
        return;
    // The table is chosen by the parameter number. Both indexes were checked above as 1-based and
    // are lowered by 1 here.
    const int32_t point = generic_pnum == octl_generic_si_bdpt ? pv::octl_generic_si_bdpt(g - 1, r - 1)
                                                               : pv::octl_generic_oi_bdpt(g - 1, r - 1);
    if (point == 0)
        return;
    // The buffer is one byte longer than the field text and zeroed, so the copy ends with a
    // terminator even when the text fills the field.
    char text[FV_TEXT_SIZE + 1] = {};
    std::memcpy(text, field_value.mmi_fld_text, FV_TEXT_SIZE);
    Gl_puts(text, name_pnum, DB_IDX_POINT, point);
}

}  // namespace

void Put_analog_val()
{
    const SCREEN_FIELD* f = global_v_fld;
    const ROW_TARGET t = Row_target(false);
    if (f && t.ok && Kind_class() == FV_FLOAT)
        Gl_putfval_display_args(field_value.mmi_fld_value.d, f->pnum, t.args);
}

void Put_analog_offset() { Put_analog_val(); }

// Unlike the valve puts, a non-zero entry of any value means manual here.
void Put_analog_man()
{
    const ROW_TARGET t = Row_target(false);
    if (!t.ok || Kind_class() != FV_INT)
        return;
    const bool manual = Int_value() != 0;
    Put_int(manual ? OVERRIDE_MANUAL : OVERRIDE_AUTO, anlg_override_status, t.args);
    if (manual) {
        // Raw value and count restart at 0 when the input goes to manual, and the operator is then
        // prompted for the value to use.
        Put_int(0, anlg_raw_value, t.args);
        Put_int(0, anlg_count, t.args);
        Show_message_phrase_centered(FPH_Enter_manual_value);
    }
    Refresh_request(REFRESH_REDRAW);
}

void Put_digital_auto_man()
{
    const ROW_TARGET t = Row_target(true);
    // The override check comes last because it shows a message when it refuses; a row without a
    // target or with another kind of value ends silently.
    if (t.ok && Kind_class() == FV_INT && Override_allowed(t.point))
        Digital_auto_man(Int_value(), t.args);
}

// For fields whose parameter number alone names the point: no list is consulted and f->pnum is the
// whole address.
void Put_digital_auto_man_no_bdpt()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || Kind_class() != FV_INT)
        return;
    BDPT_REC rec{};
    if (Db_getbp(&rec, static_cast<int32_t>(f->pnum)) == 0 && !Override_allowed(rec.point))
        return;
    Digital_auto_man(Int_value(), Db_args(static_cast<int32_t>(f->pnum)));
}

// The reset of the overrides returns the points held by hand to automatic; a point control shut
// down or locked keeps its state (the override rule, Digi_override_refusal).
void Reset_digital_auto_man()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (f && f->bnum == 1) {
        // The stored count is cut to the table's size, so the loop below cannot read past the
        // list.
        int32_t n = Db_getval(list_count);
        if (n > dim_kind[DK_CLIST].count)
            n = dim_kind[DK_CLIST].count;
        // Empty entries (0) are skipped. The refusal is tested directly rather than through
        // Override_allowed, which would put up a message and a redraw for every refused point.
        for (int32_t s = 0; s < n; ++s)
            if (const int32_t point = pv::list_bpindex(s); point && Digi_override_refusal(point) == OVERRIDE_FREE)
                Gl_putval(OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, point);
    } else {
        for (int32_t n = 1; n <= bdpt_list_len; ++n) {
            const BDPT_LIST_ENTRY* e = Bdpt_list_entry(n);
            const int32_t ref = static_cast<int32_t>(e->pnum);
            BDPT_REC rec{};
            if (e->vector_flag)
                Db_getbp(&rec, ref, DB_IDX_VECTOR, local_dim);
            else
                Db_getbp(&rec, ref, e->index[0], e->index[1], e->index[2]);
            if (Digi_override_refusal(rec.point) != OVERRIDE_FREE)
                continue;
            if (e->vector_flag)
                Gl_putval(OVERRIDE_AUTO, digi_override_status, ref, DB_IDX_VECTOR, local_dim);
            else
                Gl_putval(OVERRIDE_AUTO, digi_override_status, ref, e->index[0], e->index[1], e->index[2]);
        }
    }
    // On this screen the reset also clears the manual setting of the internal relay, which is not
    // part of either list.
    if (current_screen_moi == SCN_04_0202)
        Gl_putval(0, acfg_internal_relay_manual);
}

void Set_eepr_auto_man_state() { Valve_auto_man(rfct_temp_cntl_vo); }

void Set_WCC_VO_auto_man_state() { Valve_auto_man(rfcd_wcc_temp_valve); }

// Keeps two points in step: the variable output and the relay of the same gas valve change between
// manual and automatic together.
void Set_gas_valve_auto_man_state()
{
    BDPT_REC relay{};
    Db_getbp(&relay, hvht_gas_valve, DB_IDX_VECTOR, cur_dim);
    // A refusal leaves before the field is stored, so neither point nor the field changes.
    if (Kind_class() == FV_INT && !Override_allowed(relay.point))
        return;
    if (Kind_class() == FV_INT) {
        if (Int_value() == 1) {
            Gl_putval(OVERRIDE_MANUAL, anlg_override_status, hvht_gas_valve_vo, DB_IDX_VECTOR, cur_dim);
            Gl_putval(OVERRIDE_MANUAL, digi_override_status, hvht_gas_valve, DB_IDX_VECTOR, cur_dim);
            // The relay follows the output's manual value: 35.0 closes it as 1, 0.0 stores 0.
            const bool open = Db_getfval(anlg_override_value, hvht_gas_valve_vo, DB_IDX_VECTOR, cur_dim) != 0.0f;
            Gl_putval(open ? 1 : 0, digi_current_value, hvht_gas_valve, DB_IDX_VECTOR, cur_dim);
        } else {
            Gl_putval(OVERRIDE_AUTO, anlg_override_status, hvht_gas_valve_vo, DB_IDX_VECTOR, cur_dim);
            Gl_putval(OVERRIDE_AUTO, digi_override_status, hvht_gas_valve, DB_IDX_VECTOR, cur_dim);
        }
    }
    Put_mmi_fld();
}

// Must run before the chosen output's set-up is edited: Chosen_point depends on the row stored
// here. The change flag is cleared so that a change to an earlier output is not announced for this
// one.
void Set_list_mmi_bp_dim()
{
    AoPredefParmChngd = 0;
    Gl_putval(Row_entry() & 0xFF, list_dim1);
}

void Save_anlg_step_parms()
{
    const SCREEN_FIELD* f = global_v_fld;
    const int32_t point = Chosen_point();
    if (f && point && Kind_class() == FV_INT)
        Gl_putval(Int_value(), f->pnum, DB_IDX_POINT, point);
}

// Works in two screen groups and does nothing elsewhere. The predefined value is scaled from
// percent to tenths, so 45 is stored as 450; other parameters are stored as entered.
void Save_anlg_AO_predef_parms()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || (cur_screen_def.group != GROUP_REFRIGERATION && cur_screen_def.group != GROUP_MISC))
        return;
    const int32_t point = Chosen_point();
    if (!point || Kind_class() != FV_INT)
        return;
    int32_t value = Int_value();
    if (f->pnum == anlg_ao_predef_value) {
        // The value counts just for type 3 and above; with a lower type the entry is dropped.
        if (Db_getval(anlg_ao_predef_type, DB_IDX_POINT, point) < PREDEF_VALUE_TYPE)
            return;
        value *= PREDEF_TENTHS;
    }
    Gl_putval(value, f->pnum, DB_IDX_POINT, point);
    Refresh_request(REFRESH_REDRAW);
}

void InitStepFlags() { stepParmChngd = 0; }

// Clears the step flag alone, and just for stepper modules; the flag for predefined values is
// cleared in Set_list_mmi_bp_dim.
void Init_Step_AoPredef_Flags()
{
    if (Condition(VIF_VO_is_stepper_module))
        InitStepFlags();
}

void ChkForStepParmChng() { Announce_if(&stepParmChngd, anlg_step_bpx_chngd); }

void ChkForAoPredefParmChng() { Announce_if(&AoPredefParmChngd, anlg_ao_predef_chngd); }

void Set_monitor_bdpt()
{
    const MONITOR m = Monitor_of_row();
    // The old slot is released first, while the row still leads to its old point; after Put_bp_fld
    // has stored the new choice the old slot could no longer be worked out.
    if (m.node && m.slot)
        Set_monitor_alloc(Row_ordinal(), m, 0);
    Put_bp_fld();
    Refresh_request(REFRESH_ENTER);
}

void Set_monitor_gparm_point()
{
    const int32_t row = Row_ordinal();
    if (row < 1 || row > MONITOR_ROWS || Kind_class() != FV_INT)
        return;
    const MONITOR m = Monitor_of_row();
    if (!m.node || !m.slot)
        return;
    Set_monitor_alloc(row, m, Int_value());
    // Marks the point as fed by a monitor slot. Row 1 uses the analog type parameter with 1, rows
    // 2-4 the digital one with 11.
    if (row == 1)
        Gl_putval(VALUE_TYPE_MONITOR_SI, anlg_value_type, DB_IDX_POINT, m.point);
    else
        Gl_putval(VALUE_TYPE_MONITOR_OI, digi_value_type, DB_IDX_POINT, m.point);
}

void Put_si_import_point_name() { Import_name(octl_generic_si_bdpt, anlg_name); }

void Put_oi_import_point_name() { Import_name(octl_generic_oi_bdpt, digi_name); }
