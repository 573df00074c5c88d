/*
 * Supplies the steps that the HVAC setup and status screens run when they open, when a menu choice
 * is routed and when an entry is stored. The steps share the current screen's state: cur_dim names
 * the unit, field_value holds what was typed, and cur_screen_def and screen_fields describe the
 * page being shown. Opening steps adjust field types, lists and the next page before the page is
 * used. Storing steps check or correct the entry first, then save it or ask for a redraw.
 */
#include "screens/hvac/hvacsetup.h"

#include <algorithm>
#include <cmath>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/hvacscreen.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"
#include "screens/common/paging.h"
#include "screens/hvac/get_hvac_stages.h"
#include "screens_gen/cond_members.h"

namespace {
// The humidity and dew-point sensors share one table.
constexpr int32_t SENSOR_PLACES = 45;
constexpr int32_t UNITS_PER_PAGE = 10;
constexpr int32_t SCHEDULES_PER_PAGE = 2;
// `hvfn_fan_type`: the single and two-speed fans a rooftop unit can drive.
constexpr int32_t FAN_TYPE_LAST_RTU = 1, FAN_TYPE_SINGLE = 0;
constexpr int32_t FAN_STATUS_OFF = 2;   // ends "Locked Out"
constexpr int32_t AUX_GAS_VALVE = 2, AUX_GAS_STAGING = 3;
// Schedule types: 11 times relative to the opening hours, shown as signed offsets.
constexpr int32_t SCHED_TYPE_RELATIVE = 11;
constexpr uint8_t RELATIVE_TIME_WIDTH = 6;

// The whole vector of current indices is passed, so the read follows the unit now selected; the
// stores in these functions name the unit themselves through cur_dim[DK_AH].
int32_t Unit_val(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }
void Next_page(MMI_ID screen) { cur_screen_def.next_page = screen; }

// Only the class bits are compared, so other bits of the kind do not matter. The answer decides
// which member of the entry holds the number, and the four helpers below rely on it for both
// reading and writing.
bool Entry_is_float() { return (field_value.mmi_fld_kind & FV_KIND_CLASS) == (FV_FLOAT & FV_KIND_CLASS); }
int32_t Entered_int()
{
    return Entry_is_float() ? static_cast<int32_t>(field_value.mmi_fld_value.d) : field_value.mmi_fld_value.i;
}
double Entered_float() { return Entry_is_float() ? field_value.mmi_fld_value.d : field_value.mmi_fld_value.i; }
void Set_entered_int(int32_t v)
{
    if (Entry_is_float())
        field_value.mmi_fld_value.d = v;
    else
        field_value.mmi_fld_value.i = v;
}

void Set_entered_float(double v)
{
    // A whole-number field gets the nearest integer, so 71.5 is kept as 72, whereas Entered_int
    // cuts a float entry towards zero.
    if (Entry_is_float())
        field_value.mmi_fld_value.d = v;
    else
        field_value.mmi_fld_value.i = static_cast<int32_t>(std::lround(v));
}

int32_t Field_pnum() { return global_v_fld ? global_v_fld->pnum : 0; }

// A sensor count: refused (nothing stored, no redraw) when it leaves too few places for the
// other count.
void Put_sensor_count(int32_t own, int32_t other)
{
    const int32_t e = Entered_int();
    // With 20 places taken by the other count, 25 is accepted and 26 refused. Both counts pass
    // through this test, so neither entry can bring the sum above 45.
    if (e < 0 || e > SENSOR_PLACES - Db_getval(other))
        return;
    Gl_putval(e, own);
    Save_and_force();
}

}  // namespace

// The time fields of the shown screen whose schedule (the unit's, the field's row) is relative
// become signed durations.
void Hvac_relative_schedule_fields(int32_t type_pnum)
{
    const int32_t count = std::min<int32_t>(cur_screen_def.field_count, SCREEN_FIELDS_MAX);
    for (int32_t i = 0; i < count; ++i) {
        // The field is changed in place on the live screen. A field already turned into a duration
        // is no longer a time field, so a second run leaves it alone.
        SCREEN_FIELD& f = screen_fields[i];
        if (f.type != FT_TI)
            continue;
        const int32_t sched = Field_row_entry(&f);
        if (Db_getval(type_pnum, cur_dim[DK_AH], sched) == SCHED_TYPE_RELATIVE) {
            f.type = FT_DU;
            f.width = RELATIVE_TIME_WIDTH;
        }
    }
}

// ---- Menu routing -----------------------------------------------------------------------------

void Check_4_no_hvac()
{
    if (Db_getval(hvac_num_of_ahu) != 0)
        return;
    Set_target(SCN_02_0002);
    pending_screen_moi = SCN_02_0002;
}

void Set_hvac_menu_screen()
{
    MMI_ID screen = Target();
    Hvac_status_screen_for_unit(&screen, false);
    Set_target(screen);
}

void Set_hvac_cfg_screen()
{
    MMI_ID screen = Target();
    Hvac_cfg_screen_for_unit(&screen);
    Set_target(screen);
}

void Check_for_no_cooling_stages()
{
    // A unit without cooling stages has nothing to set on the following page, so the chain ends
    // here.
    if (Unit_val(hvcl_num_of_cool_stages) == 0)
        Next_page(0);
}

// ---- Counts and targets ------------------------------------------------------------------------

void Put_num_of_humidity_sensors() { Put_sensor_count(hvac_num_humi_sensors, hvac_num_dept_sensors); }

void Put_num_of_dewpoint_sensors() { Put_sensor_count(hvac_num_dept_sensors, hvac_num_humi_sensors); }

void Put_cool_target()
{
    const int32_t r = Row_ordinal();
    const int32_t n = Unit_val(hvcl_num_of_cool_stages);
    const int32_t p = Unit_val(hvcl_num_precond_coils);
    // The rows split as in Get_cool_stage_target. With 6 stages and 2 coils, rows 1 to 4 are
    // ordinary, row 5 stores the first coil's target and row 6 the second's; a row beyond these
    // stores nothing.
    if (p <= 0 || r <= n - p) {
        // The row shows the target in force, the set-back offset included: the target typed is
        // the one in force, and the stored target is it less the offset, so that the row then
        // shows what was typed.
        const double offset = Cool_target_shown_offset();
        // With an offset of 5, a typed 80 is stored as 75 and shows as 80 again. The entry must be
        // changed before Put_mmi_fld stores it.
        if (offset != 0.0)
            Set_entered_float(Entered_float() - offset);
        Put_mmi_fld();
    }
    else if (r == n - p + 1)
        Gl_putfval_display(Entered_float(), hvcl_precond1_enable_tmp, cur_dim[DK_AH]);
    else if (r == n - p + 2)
        Gl_putfval_display(Entered_float(), hvcl_precond2_enable_tmp, cur_dim[DK_AH]);
}

void Aux_heat_save_num_stages()
{
    // An entry of 0 is raised to 1 before the save, so this field cannot set the stage count to
    // none.
    if (Entered_int() == 0)
        Set_entered_int(1);
    Save_and_force();
}

void Aux_heat_save_low_fire_pos()
{
    // The low-fire position may not lie below the gas valve's minimum opening. A lower entry is
    // not stored and only a redraw is asked for; an equal one is accepted.
    if (Entered_int() < Unit_val(hvht_gas_valve_min_open)) {
        refresh_mode = REFRESH_REDRAW;
        return;
    }
    Put_mmi_fld();
}

void Save_night_setback()
{
    const uint8_t none = 0;
    // Switching a set-back off also clears its number of schedules, for the cooling or heating
    // table that the field's parameter names. With the heating count at 0, Check_4_no_heat_scheds
    // ends the page chain. Another field is only saved.
    if (Entered_int() == 0) {
        if (Field_pnum() == hvcl_nsetbk_enable)
            Gl_putb(&none, hvcl_nsetbk_num_of_scheds, cur_dim[DK_AH]);
        else if (Field_pnum() == hvht_nsetbk_enable)
            Gl_putb(&none, hvht_nsetbk_num_of_scheds, cur_dim[DK_AH]);
    }
    Save_and_force();
}

void Select_hvac_inverter() { Save_and_force(); }

// ---- Status screen clears ------------------------------------------------------------------------

void HVAC_clear_bypass()
{
    const int32_t u = cur_dim[DK_AH];
    // The flag is toggled: 0 becomes 1 and another value becomes 0, so a second press takes the
    // request back.
    Gl_putval(Db_getval(hvfn_clear_inv_bypass, u) == 0 ? 1 : 0, hvfn_clear_inv_bypass, u);
    extra_refresh = REFRESH_ENTER;
}

void Clear_fan_lockout()
{
    Gl_putval(FAN_STATUS_OFF, hvac_fan_status, cur_dim[DK_AH]);
    refresh_mode = REFRESH_REDRAW;
}

// ---- Paging and screen set-up --------------------------------------------------------------------

void Prepare_AH_list()
{
    page_offset = 0;
    flds_per_page = UNITS_PER_PAGE;
    // With 11 units, page 1 keeps its next page because 10 is less than 11, and page 2 ends the
    // chain at 20. With exactly 10 units, page 1 is already the last.
    if (page_num * UNITS_PER_PAGE >= Db_getval(hvac_num_of_ahu))
        Next_page(0);
}

void Prepare_night_setback()
{
    page_offset = 0;
    flds_per_page = SCHEDULES_PER_PAGE;
    // The count belongs to the current DK_SG entry and not to the unit. With 3 schedules, page 1
    // goes on (2 is less than 3) and page 2 is the last.
    if (page_num * SCHEDULES_PER_PAGE >= Db_getval(rfsg_num_of_setbk_scheds, cur_dim[DK_SG]))
        Next_page(0);
}

void Check_4_no_heat_scheds()
{
    if (Unit_val(hvht_nsetbk_num_of_scheds) == 0)
        Next_page(0);
}

void Prepare_hvac_heating_setback() { Hvac_relative_schedule_fields(hvht_nsetbk_sched_type); }
void Prepare_hvac_cooling_setback() { Hvac_relative_schedule_fields(hvcl_nsetbk_sched_type); }
void Prepare_hvac_dehum_setback() { Hvac_relative_schedule_fields(hvdh_nsetbk_sched_type); }
void Prepare_damper_sched() { Hvac_relative_schedule_fields(hvdm_sched_type); }

void Prepare_AH_fan_cnfg()
{
    if (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim) != HVAC_CNTL_MTHD_RTU)
        return;
    // A fan type that a rooftop unit cannot drive is replaced in the database as soon as the page
    // is prepared, so the stored value fits the shorter list put in below.
    if (Unit_val(hvfn_fan_type) > FAN_TYPE_LAST_RTU)
        Gl_putval(FAN_TYPE_SINGLE, hvfn_fan_type, cur_dim[DK_AH]);
    const int32_t count = std::min<int32_t>(cur_screen_def.field_count, SCREEN_FIELDS_MAX);
    for (int32_t i = 0; i < count; ++i) {
        // Only the first field that uses the general fan list is switched, and the search stops
        // there.
        if (screen_fields[i].phrase_id == LIS_FAN_TYPE) {
            screen_fields[i].phrase_id = LIS_FAN_TYPE_RTU;
            break;
        }
    }
}

void Setup_heat_cfg_pg_2()
{
    MMI_ID next = cur_screen_def.next_page;
    if (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim) != HVAC_CNTL_MTHD_RI4) {
        // The next page follows the heating equipment: none ends the chain, both gas types lead to
        // SCN_02_1018 and the rest to SCN_02_1016. An RI4 unit goes to SCN_02_1017 when it has
        // set-back schedules and otherwise keeps the next page already set.
        const int32_t aux = Unit_val(hvht_aux_type);
        next = !Have_any_heating() ? 0 : aux == AUX_GAS_VALVE || aux == AUX_GAS_STAGING ? SCN_02_1018 : SCN_02_1016;
    } else if (Unit_val(hvht_nsetbk_num_of_scheds) != 0) {
        next = SCN_02_1017;
    }
    Next_page(next);
    if (next != 0)
        Set_page_offset();
}
