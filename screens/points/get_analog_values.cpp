/*
 * Fills the current field, global_v_fld, with units, values and states of analog, stepper and
 * analog-output points, and leaves it alone when there is no current field. The first three
 * getters find their point from the row's entry, while the last two take it from list_mmi_bp at
 * list_dim1, so that index must be set before they run.
 */
#include "screens/points/get_analog_values.h"

#include <cstdio>
#include <cstring>

#include "Mmi/phrases.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens/points/get_points.h"

namespace {

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The point the row names for the analog point members (the point read of the point screens).
bool Analog_row_args(DB_ARGS* args, bool real) { return Row_point_args(Row_entry(), args, real); }

}  // namespace

namespace {
// The point of entry list_dim1 of list_mmi_bp (its count in the first element).
int32_t Step_point() { return List_byte(list_mmi_bp, pv::list_dim1() + 1); }
}  // namespace

void Get_analog_units()
{
    if (!global_v_fld)
        return;
    constexpr int32_t LIGHT_TYPE_FIRST = 13, LIGHT_TYPE_LAST = 15;
    DB_ARGS args{};
    if (!Analog_row_args(&args, true))
        return;
    Get_mmi_float_fld_args(anlg_current_value, args);
    uint8_t row = 0;
    const int32_t unit = Db_vget_units(&row, anlg_current_value, args);
    // Value types 13 to 15 take their unit from the lite_photo_display_type setting instead of the
    // unit that the database gives.
    const int32_t type = Row_point_int(anlg_value_type, Row_entry());
    if (In(type, LIGHT_TYPE_FIRST, LIGHT_TYPE_LAST))
        Fv_text(Phrase_text(pv::lite_photo_display_type() ? FPH_fc : FPH_PERCENT));
    else
        Fv_text(Unit_text(unit));
}

void Get_analog_val()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    DB_ARGS args{};
    if (Analog_row_args(&args, true))
        Get_mmi_float_fld_args(f->pnum, args);
}

void Get_analog_man()
{
    if (!global_v_fld)
        return;
    constexpr int32_t OVERRIDE_STORED_MANUAL = 2;
    const int32_t v = Row_point_int(anlg_override_status, Row_entry());
    // Stored state 2 is shown as 1, and other states pass unchanged.
    Fv_int(v == OVERRIDE_STORED_MANUAL ? 1 : v, 0);
}

void Get_anlg_step_parms()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_int(Db_getval(f->pnum, DB_IDX_POINT, Step_point()), 0);
}

void Get_anlg_AO_predef_parms()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || !current_screen)
        return;
    constexpr int32_t GROUP_POINTS = 1, GROUP_SETUP = 11;
    // On screens of other groups the field keeps what it held.
    if (current_screen->group != GROUP_POINTS && current_screen->group != GROUP_SETUP)
        return;
    int32_t v = Db_getval(f->pnum, DB_IDX_POINT, Step_point());
    // Integer division drops the last digit, so a stored 57 gives 5.
    if (f->pnum == anlg_ao_predef_value)
        v /= 10;
    Fv_int(v, 0);
}
