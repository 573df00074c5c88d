/*
 * Fills the current screen field with refrigeration values that take more than a plain parameter
 * read: a sensor chosen by its type, a text pieced together, a sum, a recoded mode. The public get
 * functions take their indexes from cur_dim and, where a screen repeats a field, from the field's
 * ordinal; they read the database and leave the result in the field through the Fv_ calls or
 * field_value. With no field in global_v_fld they return without doing anything. The only state
 * kept between calls is the pump-change flag, which the registered reset function clears.
 */
#include "screens/refr/get_refr_values.h"

#include <cstdio>
#include <cstring>

#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "control/common/refrigerant.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t AVG_TYPE_TEMPERATURE = 1;
constexpr int32_t AVG_INPUTS = 8;
constexpr uint8_t EXTRA_REFRESH_LEVEL = 5;

uint8_t wcc_pump_changing = 0;   // the water-cooled condenser's pump was changing over when last shown

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/get_refr_values", Get_refr_values_reset};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A value in display units: its unit row's conversion.
double Shown(double value, int32_t row) { return Units_to_display_d(value, row); }

// The averaging input of the focused row and whether it is a temperature sensor.
int32_t Avg_input() { return Field_ordinal(); }
bool Avg_is_temperature(int32_t rk, int32_t in) { return Db_getval(rfcd_avg_cond_type, rk, in) == AVG_TYPE_TEMPERATURE; }
// A type other than 1 counts as pressure. The name and value functions both pick their sensor
// here, so they describe the same one.
int32_t Avg_sensor_pnum(int32_t rk, int32_t in) { return Avg_is_temperature(rk, in) ? rfcd_avg_cond_temp : rfcd_avg_cond_pres; }

// The condenser target mode shown: 1 stays 1, 3 shows 2, and a stored 2 shows 2 and is stored as 3.
template <class... A>
void Target_mode(int32_t pnum, A... idx)
{
    constexpr int32_t MODE_PLAIN = 1, MODE_OLD = 2, MODE_FLOAT = 3;
    switch (Db_getval(pnum, idx...)) {
    case MODE_PLAIN: Fv_int(1, 0); return;
    case MODE_FLOAT: Fv_int(2, 0); return;
    case MODE_OLD:
        Fv_int(2, 0);
        // Showing the field also converts the stored mode: the next call finds 3 and takes the
        // case above, so the write is not repeated.
        Gl_putval(MODE_FLOAT, pnum, idx...);
        return;
    // An unknown mode leaves the field as it was.
    default: return;
    }
}

}  // namespace

void Get_refr_values_reset() { wcc_pump_changing = 0; }

void Condenser_avg_sensor_name()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK], in = Avg_input();
    char name[NAME_SIZE] = {};
    // An ordinal outside 1-8 skips the read, so the empty name set above is shown; the value
    // function returns without a text instead.
    if (In(in, 1, AVG_INPUTS))
        Db_gets(name, anlg_name, Avg_sensor_pnum(rk, in), rk, in);
    Fv_text_kind(name);
}

void Condenser_avg_sensor_val()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK], in = Avg_input();
    if (!In(in, 1, AVG_INPUTS))
        return;
    const bool temp = Avg_is_temperature(rk, in);
    float v = 0;
    Db_getf(&v, anlg_current_value, Avg_sensor_pnum(rk, in), rk, in);
    char text[LINE];
    // The type picks the unit row and the unit name together; v is still in stored units here, so
    // changing one choice without the other would mislabel the number.
    Format_text(text, sizeof text, "%5.1f %s", Shown(v, temp ? DBT_F2DEGF : DBT_F2PSI), temp ? Temp_unit_name() : Press_unit_name());
    Fv_text_kind(text);
}

void Condenser_avg_sensor_excluded()
{
    if (!global_v_fld)
        return;
    const int32_t rk = cur_dim[DK_RK], in = Avg_input();
    // Exclusion is tested before range and type, so an excluded sensor shows the word whether it
    // measures temperature or pressure.
    if (Cond_avg_sensor_excluded()) {
        Fv_text_kind(Phrase_text(FPH_Excluded_));
        return;
    }
    if (!In(in, 1, AVG_INPUTS))
        return;
    // Only a pressure needs the saturation temperature worked out below; a temperature sensor gets
    // a blank.
    if (Avg_is_temperature(rk, in)) {
        Fv_text_kind(" ");
        return;
    }
    float psig = 0;
    Db_getf(&psig, anlg_current_value, rfcd_avg_cond_pres, rk, in);
    // The refrigerant conversion takes the stored psig, and display units are applied only to its
    // result. Converting the pressure first would give a wrong temperature wherever the display
    // unit is not psi.
    const float sat = Refr_psig_to_temp(Db_getval(refr_refrigerant, rk), psig);
    char text[LINE];
    Format_text(text, sizeof text, "%5.1f %s", Shown(sat, DBT_F2DEGF), Temp_unit_name());
    Fv_text_kind(text);
}

void Compressor_cap_info()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG], cp = cur_dim[DK_CP];
    char text[LINE];
    Format_text(text, sizeof text, "%0.1f%s ", Db_getfval(rfcp_btus, sg, cp), List_entry_text(LIS_CAPACITY_TYPE, pv::rfsg_capacity_type()));
    const int32_t unloaders = Db_getval(rfcp_num_of_unld, sg, cp);
    if (unloaders != 0) {
        // Each append measures the text again and passes only the room left in the buffer. Two
        // unloaders of 50 and 25 percent add "( ", the phrase, then " 50% 25% )".
        size_t len = std::strlen(text);
        Format_text(text + len, sizeof text - len, "( %s ", Phrase_text(FPH_Unloaders));
        // Unloader elements count from 1. A failed read ends the list early, and the closing
        // bracket is still added after the loop.
        for (int32_t u = 1; u <= unloaders; ++u) {
            len = std::strlen(text);
            int32_t pct = 0;
            if (Db_get(DB_INT, &pct, rfcp_unld_pct, sg, cp, u) != 0)
                break;   // past the unloaders a compressor has
            Format_text(text + len, sizeof text - len, "%d%% ", pct);
        }
        len = std::strlen(text);
        Format_text(text + len, sizeof text - len, ")");
    }
    Fv_text_kind(text);
}

void Get_auto_defrost_sched_error()
{
    if (!global_v_fld)
        return;
    switch (Db_getval(rfct_defr_auto_error, cur_dim[DK_SG])) {
    case 1: Fv_text_kind(Phrase_text(FPH_Exceeded_concurrent_defrost_limit_)); return;
    case 2: Fv_text_kind(Phrase_text(FPH_Failed_to_auto_configure_circuit_s_)); return;
    // Any other code, 0 included, shows a blank.
    default: Fv_text_kind(" "); return;
    }
}

void Get_sat_evap_2_speed_target()
{
    if (!global_v_fld)
        return;
    constexpr int32_t SECOND_FAN = 2;
    double diff = 0;
    // Both reads deliver into field_value, so the difference is saved before the target overwrites
    // it. Only fan 2 adds it: a target of 20.0 and a difference of 3.0 show 23.0, while other fans
    // show 20.0.
    if (cur_dim[DK_FN] == SECOND_FAN) {
        Get_mmi_float_fld(rfcd_staging_diff, DB_IDX_VECTOR, cur_dim);
        diff = field_value.mmi_fld_value.d;
    }
    Get_mmi_float_fld(rfcd_target_temp, DB_IDX_VECTOR, cur_dim);
    field_value.mmi_fld_value.d += diff;
}

void Get_WCC_pump_status()
{
    if (!global_v_fld)
        return;
    constexpr int32_t SWITCH_STOPPING = 2, SWITCH_STARTING = 3;
    Get_mmi_fld();
    const int32_t state = Db_getval(rfcd_wcc_pump_switch_state, cur_dim[DK_RK]);
    const uint8_t changing = state == SWITCH_STOPPING || state == SWITCH_STARTING ? 1 : 0;
    // The extra refresh is asked for only when the flag flips, not on every call during a
    // changeover. The flag is not kept per rack, so moving to a rack in the other state counts as
    // a flip too.
    if (changing != wcc_pump_changing) {
        wcc_pump_changing = changing;
        extra_refresh = EXTRA_REFRESH_LEVEL;
    }
}

void Get_leak_error_name()
{
    if (!global_v_fld)
        return;
    char name[NAME_SIZE] = {};
    Db_gets(name, digi_name, glob_leak_sys_error, cur_dim[DK_LEAK]);
    Fv_text_kind(name);
}

void Get_non_inv_cond_target_ctrl()
{
    if (global_v_fld)
        Target_mode(rfcd_target_mode, cur_dim[DK_RK]);
}

void Get_non_inv_ehfan_target_ctrl()
{
    if (global_v_fld)
        Target_mode(rffn_target_mode);
}

void Get_shunt_relay_status()
{
    // The ordinal counts from 0 and the relay element from 1: the field with ordinal 0 shows relay
    // 1.
    if (global_v_fld)
        Fv_int(Db_getval(digi_current_value, glob_leak_shunt_relay, cur_dim[DK_LEAK], Field_ordinal() + 1), 0);
}

void Get_leak_relay_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    char name[NAME_SIZE] = {};
    // The field's own parameter number selects the kind of relay, so one function can serve fields
    // of different relay parameters.
    Db_gets(name, digi_name, f->pnum, cur_dim[DK_LEAK], Field_ordinal() + 1);
    Fv_text_kind(name);
}
