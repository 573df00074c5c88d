/*
 * Fills the screen field being drawn with plant data: rack, pack, suction, condenser, fan, case,
 * schedule and meter values. A member returns at once when there is no current field
 * (global_v_fld), then finds its record either from the row being drawn or from the indexes in
 * cur_dim, reads the database and leaves a text or number in field_value through the Fv_ calls. A
 * few members instead rewrite the field's pnum or bnum and let Get_mmi_fld do the reading, so the
 * rewrite has to come first. Two remembered case states are compared on each draw and raise
 * extra_refresh when the surroundings must be redrawn too.
 */
#include "screens/refr/get_plant.h"

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/common/refrigerant.h"
#include "db/dbget.h"
#include "db/parmdef.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/get_generic.h"
#include "db_gen/pv.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens_gen/cond_members.h"

// Last raw states drawn by the two case status members; both start at 0, so the first non-zero
// state asks for a full redraw.
int32_t voz_case_status_shown = 0;
int32_t voz_clean_status_shown = 0;

namespace {

constexpr int32_t RACK_ROWS_PER_PAGE = 5;    // the rack screens list five racks a page
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t FULL_REDRAWS = 5;          // extra_refresh level of a whole-screen redraw

// Screens some members serve.
constexpr MMI_ID SCREEN_EXHAUST_FAN_STATUS = 6866;
constexpr MMI_ID SCREEN_AIR_COOLED_COND_HOURS = 6724;
constexpr MMI_ID SCREEN_FAN_HOURS_PARENT = 6868;

// Extended suction states and the case-state words.
constexpr int32_t SUCTION_HOT_GAS_REQUIRED = 1;
constexpr int32_t SUCTION_HIGH_SIDE_REQUIRED = 2;
constexpr int32_t INHIBIT_WAIT = 2;
constexpr int32_t MON_PRE_DELAY = 1;
constexpr int32_t MON_ALARM_DELAY = 4;
// The status rows' labels stand in a column this wide before their values.
constexpr int CLEAN_LABEL_WIDTH = 18;

// Uses and kinds named here.
constexpr int32_t GSP_USE_DEFROST = 4;
constexpr int32_t GSP_USE_DEFROST2 = 5;
constexpr int32_t UNITS_DEGF = 3;

// The rack of the row on the rack screens, kept in cur_dim [RK].
int32_t Row_rack()
{
    // The result can be 0 for a row without a rack. It is stored in cur_dim even then, so callers
    // test it before using it as an index.
    const int32_t r = Nth_existing_rack(Row_entry_by(RACK_ROWS_PER_PAGE));
    cur_dim[DK_RK] = r;
    return r;
}

void Text_of(int32_t pnum, const DB_ARGS& args)
{
    char text[FV_TEXT_SIZE];
    Read_text(text, sizeof text, pnum, args);
    Fv_text(text);
}

// Chooses a pack's text in order: an error for a node number beyond the slots (only with
// test_node), the oil type or a general word when the pack is not enabled, then the controller's
// description. An enabled pack whose node fails Octl_node writes nothing, so the field keeps what
// it held.
void Pack_name(int32_t r, bool test_node)
{
    const int32_t n = Db_getval(rfgn_pack, r);
    if (test_node && n >= NODE_SLOTS) {
        Fv_printf("%s (OCTL)", Phrase_text(FPH_Error));
        return;
    }
    if (Db_getval(refr_pack_enable, r) == 0) {
        char oil[FV_TEXT_SIZE];
        Read_text_at(oil, sizeof oil, refr_oil_type, r);
        Fv_text(oil[0] ? oil : Phrase_text(FPH_Controllers));
        return;
    }
    if (Octl_node(n)) {
        char text[FV_TEXT_SIZE];
        // Node numbers count from 1 and the descriptions from 0: node 7 reads entry 6. The size of
        // the stored description is passed along to bound the read.
        Fv_text(Text_field(text, sizeof text, pv::octl_description(n - 1, 0), sizeof pv::octl_description(0, 0)));
    }
}

// "<state> <minutes> min" for the delay states.
void Mon_state_text(int32_t v, bool with_timer)
{
    const char* word = List_entry_text(LIS_VOZ_MON_STATES, v);
    if (with_timer)
        Fv_printf("%s %d %s", word, static_cast<int>(Db_getval(rfct_mmi_disp_timer, DB_IDX_VECTOR, cur_dim)),
                  Phrase_text(FPH_min));
    else
        Fv_text(word);
}

// The point of an evaporator's input, when it has both a point number and a node.
template <class... A>
bool Point_configured(int32_t pnum, A... idx)
{
    // The record starts zeroed and counts only if the read returns 0. A point number without a
    // node, or a node without a point, is not configured.
    BDPT_REC rec{};
    return Db_getbp(&rec, pnum, idx...) == 0 && rec.point != 0 && rec.node != 0;
}

}  // namespace

void Get_rack_id()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t r = Row_rack();
    char id[FV_TEXT_SIZE];
    Read_text_at(id, sizeof id, refr_racks_id, r);
    // The field's own phrase serves as the format into which the rack's id is inserted.
    char out[FV_TEXT_SIZE];
    Format_phrase_text(out, sizeof out, Phrase_text(f->phrase_id), id);
    Fv_text(out);
}

void Get_condenser_config()
{
    if (!global_v_fld)
        return;
    const int32_t r = Row_rack();
    // The test of r comes first so that rack 0 gives 0 without a database read.
    Fv_int(r && Db_getval_of<rfcd_cond_style>(r) != RFCD_COND_STYLE_NONE ? 1 : 0, 0);
}

void Get_number_of_sucts()
{
    if (!global_v_fld)
        return;
    const int32_t r = Row_rack();
    Fv_int(r ? Db_getval(refr_num_of_sctn_grps_per_rack, r) : 0, 0);
}

void Get_pack_name()
{
    if (!global_v_fld)
        return;
    const int32_t r = Nth_existing_rack(Row_entry());
    // The range is checked before r indexes anything. Unlike the rack screens' members, this one
    // leaves cur_dim alone.
    if (r < 1 || r > RACKS) {
        Fv_printf("%s (SG)", Phrase_text(FPH_Error));
        return;
    }
    Pack_name(r, true);
}

void Get_pack_name_rk()
{
    // The rack comes from cur_dim, or from the suction group when no rack is set there. The node
    // range is not reported as an error here.
    if (global_v_fld)
        Pack_name(cur_dim[DK_RK] != 0 ? cur_dim[DK_RK] : Node_type_group(cur_dim[DK_SG]), false);
}

void Get_drive_name_rk()
{
    if (!global_v_fld)
        return;
    const NODE_AT n = Node_at(rfgn_drive, DB_IDX_VECTOR, cur_dim);
    char name[FV_TEXT_SIZE];
    Fv_text(Octl_name_text(name, sizeof name, n.slot));
}

void Get_pack_optimize_enable()
{
    if (!global_v_fld)
        return;
    const int32_t r = Nth_existing_rack(Row_entry());
    if (r < 1 || r > RACKS)
        Fv_printf("%s (SG)", Phrase_text(FPH_Error));
    else
        Fv_text(List_entry_text(LIS_NOT_SET_ACTIVE, Db_getval(rfsg_voz_use_suct_float, r)));
}

void Get_suction_status()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG];
    field_value.mmi_fld_kind = FV_TEXT;
    // The extended state wins over the ordinary one: 1 and 2 have their own phrases, and any other
    // value falls through to the plain status.
    switch (Db_getval(rfsg_algo_sctn_status_ext, sg)) {
    case SUCTION_HOT_GAS_REQUIRED: Fv_text(Phrase_text(FPH_Hot_gas_defrost_required)); return;
    case SUCTION_HIGH_SIDE_REQUIRED: Fv_text(Phrase_text(FPH_High_side_required)); return;
    default: break;
    }
    // List_text_to_field takes no value argument, so the number must be in field_value before the
    // call.
    field_value.mmi_fld_value.i = Db_getval(rfsg_algo_sctn_status, sg);
    List_text_to_field(LIS_SUCTION_STATUS);
}

void Get_condenser_outside_temp()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK];
    float v = 0.0f;
    // The rack's flag selects the sensor: 0 takes the plant-wide outside sensor, anything else the
    // rack's own. An index that is not plain stops the read altogether.
    const bool read = !Plain_indexes(rk) ? false
                      : Db_getval(rfcd_use_unique_outside_temp, rk) == 0
                          ? Db_cgetf(&v, anlg_current_value, glob_outside_air_temp) != 0
                          : Db_cgetf(&v, anlg_current_value, rfcd_unique_outside_temp, rk) != 0;
    double shown = 0.0;
    // The reading is in degrees F and is converted for any other unit setting: 50 becomes (50 -
    // 32) / 1.8 = 10. A failed read skips this and shows 0.0.
    if (read)
        shown = Db_getval(syst_mmiunits_temp) == UNITS_DEGF ? v : (v - 32.0) / 1.8;
    Fv_real(shown, FV_MIN_FLOAT_SIGNED);
}

void Get_condenser_temp()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK];
    float degf = 0.0f;
    // The condenser's own temperature sensor; without one, the saturation temperature of the
    // discharge pressure for the rack's refrigerant; without either there is nothing to show.
    bool have = Plain_indexes(rk) && Db_cgetf(&degf, anlg_current_value, rfcd_cond_temp, rk) != 0;
    float psig = 0.0f;
    if (!have && Plain_indexes(rk) && Db_cgetf(&psig, anlg_current_value, rfcd_dsch_psi, rk) != 0) {
        degf = Refr_psig_to_temp(Db_getval(refr_refrigerant, rk), psig);
        have = true;
    }
    if (!have) {
        Fv_text_kind(Phrase_text(FPH_N_A));
        return;
    }
    // Both sources leave degrees F in degf, so one conversion to the display unit serves either.
    Fv_printf("%.1f", Units_to_display_d(degf, DBT_F2DEGF));
}

void Get_CO2_pressure_name()
{
    if (!global_v_fld)
        return;
    field_value.mmi_fld_kind = FV_TEXT;
    static constexpr MMI_ID names[] = {FPH_Po_Suction_Pressure, FPH_Pc_Disch_Pressure, FPH_Pc2_Vessel_Pressure};
    // Rows count from 1, so row 2 takes names[1], the discharge pressure. Rows outside 1 to 3 are
    // blank.
    const int32_t o = Row_ordinal();
    Fv_text(o >= 1 && o <= 3 ? Phrase_text(names[o - 1]) : "");
}

void Exhaust_fan_avg_sensor_name()
{
    if (!global_v_fld || current_screen_moi != SCREEN_EXHAUST_FAN_STATUS)
        return;
    const int32_t o = Row_ordinal();
    if (Plain_indexes(o))
        Text_of(anlg_name, Db_args(rffn_exha_rm_temp, o));
}

void Exhaust_fan_avg_sensor_val()
{
    if (!global_v_fld || current_screen_moi != SCREEN_EXHAUST_FAN_STATUS)
        return;
    const float v = Db_getfval(anlg_current_value, rffn_exha_rm_temp, Row_ordinal());
    Fv_printf("%5.1f %s", static_cast<double>(v), Unit_text(Units_setting_of(DBT_F2DEGF)));
}

void Exhaust_fan_avg_sensor_excluded()
{
    if (!global_v_fld || current_screen_moi != SCREEN_EXHAUST_FAN_STATUS)
        return;
    Fv_text(Exha_avg_sensor_excluded() ? Phrase_text(FPH_Excluded_) : " ");
}

void Get_this_fan_name()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The same field names something else when this screen was reached through the fan hours
    // parent, so it is pointed at the fan output before the general read.
    if (current_screen_moi == SCREEN_AIR_COOLED_COND_HOURS && Screen_on_stack(SCREEN_FAN_HOURS_PARENT))
        f->bnum = rffn_fan_outp;
    Get_mmi_fld();
}

void Get_voz_case_status()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT], ca = cur_dim[DK_CA];
    // One configured input is enough. The case temperature is looked up per case, the other three
    // per circuit.
    const bool any = Point_configured(rfct_case_temp, sg, ct, ca) || Point_configured(rfct_clean_oi, sg, ct) ||
                     Point_configured(rfct_mon_defr_oi, sg, ct) || Point_configured(rfct_mon_digi_oi, sg, ct);
    Get_mmi_fld();
    // Taken out before the texts below replace the field's contents; the redraw test at the end
    // still needs the number.
    const int32_t v = field_value.mmi_fld_value.i;
    if (!any)
        Fv_text(Phrase_text(FPH_Uncfg));
    else
        Fv_text(List_entry_text(LIS_VOZ_CONTROL_STATES, v));
    // Written last so that an inhibit replaces the state text and even the unconfigured text.
    const int32_t inhibit = Db_getval(rfct_mon_pt_alrm_inhibit, DB_IDX_VECTOR, cur_dim);
    if (inhibit == INHIBIT_WAIT)
        Fv_text(Phrase_text(FPH_Inhibit_wait));
    else if (inhibit != 0)
        Fv_text(Phrase_text(FPH_Inhibit));
    // Only the state is compared, so a change of the inhibit alone asks for no redraw.
    if (v != voz_case_status_shown) {
        voz_case_status_shown = v;
        extra_refresh = FULL_REDRAWS;
    }
}

void Get_voz_case_clean_status()
{
    if (!global_v_fld)
        return;
    // The row is the label and the state: a circuit that is not cleaning shows no row, never a
    // label without its value.
    const int32_t v = Db_getval(rfct_clean_oi_active, DB_IDX_VECTOR, cur_dim);
    if (v == 0) {
        Fv_text("");
    } else {
        Mon_state_text(v, v == MON_PRE_DELAY || v == MON_ALARM_DELAY);
        // The state is copied out first because the next Fv_printf writes to the field that holds
        // it.
        char state[FV_TEXT_SIZE] = {};
        Format_text(state, sizeof state, "%s", field_value.mmi_fld_text);
        // The label is padded on the right to the column width: 5 characters get 13 spaces. A
        // longer label is not cut and pushes the state along.
        Fv_printf("%-*s%s", CLEAN_LABEL_WIDTH, Phrase_text(FPH_Clean), state);
    }
    // Showing or hiding the state changes what the screen shows around it.
    if ((v != 0) != (voz_clean_status_shown != 0))
        extra_refresh = FULL_REDRAWS;
    // Stored after the comparison, which looks only at zero against non-zero: 0 to 1 redraws the
    // screen, 1 to 4 does not.
    voz_clean_status_shown = v;
}

void Get_voz_alrm_inhibit_status()
{
    if (!global_v_fld)
        return;
    const int32_t v = Db_getval(rfct_mon_pt_alrm_inhibit, DB_IDX_VECTOR, cur_dim);
    // Minutes are added for the alarm delay alone, whereas the clean status also shows them for
    // the pre-delay.
    Mon_state_text(v, v == MON_ALARM_DELAY);
}

void Get_GSP_name()
{
    if (!global_v_fld)
        return;
    const int32_t e = Row_entry();
    char name[FV_TEXT_SIZE];
    Read_text_at(name, sizeof name, gsp_name, e);
    // An unnamed schedule in entry 3 shows the schedule phrase followed by 3.
    if (name[0])
        Fv_text(name);
    else
        Fv_printf("%s %d", Phrase_text(FPH_Schedule), static_cast<int>(e));
}

void Get_GSP_status()
{
    if (!global_v_fld)
        return;
    const int32_t i = Row_entry();
    // Confirmation is tested before usage, so an unconfirmed schedule shows as disabled whatever
    // its type. Defrost schedules then show their start time, and the rest their active state.
    if (Db_getval(gsp_confirmed, i) == 0) {
        Fv_text(Phrase_text(FPH_Disabled));
        return;
    }
    const int32_t use = Db_getval(gsp_usage, i);
    if (use == GSP_USE_DEFROST || use == GSP_USE_DEFROST2) {
        char start[FV_TEXT_SIZE];
        Read_text_at(start, sizeof start, gsp_def_starttime, i);
        Fv_text(start[0] ? start : Phrase_text(FPH_Not_Sent));
        return;
    }
    Fv_text(List_entry_text(LIS_FALSE_TRUE_DISABLED, Db_getval(gsp_active, i, 1)));
}

void Get_GSP_Timestamp()
{
    const SCREEN_FIELD* f = global_v_fld;
    // Serves only the shutdown on and off times; a field bound to another parameter is left
    // untouched.
    if (!f || (f->pnum != gsp_shtdn_on_time && f->pnum != gsp_shtdn_off_time))
        return;
    char text[FV_TEXT_SIZE];
    Read_text(text, sizeof text, f->pnum, Db_args(DB_IDX_VECTOR, cur_dim));
    Fv_text(text[0] ? text : Phrase_text(FPH_Not_Sent));
}

void Get_meter_name()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const EMON_IS_AN_EMON t = Db_getval_of<emon_is_an_emon>(Row_entry());
    // The defaults are set on every call because the field itself is changed: without them, a row
    // drawn after a pulse meter could keep that meter's binding. A generic meter replaces only the
    // address, a pulse meter the name parameter as well.
    f->pnum = octl_name;
    f->bnum = emon_addr;
    if (t == EMON_IS_AN_EMON_GENERIC) {
        f->bnum = emgn_addr;
    } else if (t == EMON_IS_AN_EMON_PULSE_VOL) {
        f->pnum = anlg_name;
        f->bnum = emon_pulse_input;
    }
    Get_mmi_fld();
}

void Get_light_panel_type()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // The node list is read one entry past the row's ordinal: row 1 uses entry 2. That node is
    // then passed with cur_dim to index the field's parameter.
    const int32_t node = Db_getval(list_mmi_bp, Row_ordinal() + 1);
    Fv_int(Db_getval(f->pnum, DB_IDX_VECTOR_NTH, cur_dim, node), 0);
}

void Get_plant_reset()
{
    voz_case_status_shown = 0;
    voz_clean_status_shown = 0;
}

namespace {
// Get_plant_reset is not called directly here; this entry ties it to the host reset under the
// members' rank.
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/get_plant", Get_plant_reset};
}
