/*
 * Answers the HVAC screens' questions about the unit selected in cur_dim: cooling, heating,
 * dehumidification, damper and night setback. Unit reads one parameter at the current selection,
 * and the control method then decides which parameters count. Most answers only read, but a
 * negative Use_dehumidification also ends the paging, so it matters when it is called.
 */
#include "screens/cond_hvac.h"

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"

namespace {

// Control methods (hvac_cntl_mthd).
constexpr int32_t METHOD_RTC = 2, METHOD_SMART_COIL = 3, METHOD_DEVUZ_A = 4, METHOD_DEVUZ_B = 5,
                  METHOD_GENERIC = 7;
constexpr int32_t METHOD_STANDARD_LAST = 1;      // methods 0 and 1
constexpr int32_t DEHUM_COOLING = 1, DEHUM_DESICCANT = 2, DEHUM_STAGING = 3;
constexpr int32_t DAMPER_SCHEDULE = 1;
constexpr int32_t NIGHT_MODE_AUX_STAGES_MAX = 3;
constexpr int32_t RTC_ANALOG_TEMP_CONTROL = 1;

int32_t Unit(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }
int32_t Method() { return Unit(hvac_cntl_mthd); }

}  // namespace

uint8_t Number_of_cooling_stages_not_zero()
{
    const int32_t n = Unit(hvcl_num_of_cool_stages);
    // On this screen a smart coil unit without an assigned coil temperature point counts as having
    // no cooling stages, whatever number is stored.
    if (current_screen_moi == SCN_02_0101 && Method() == METHOD_SMART_COIL &&
        Db_get_assigned_bdpt(hvcl_coil_temp, DB_IDX_VECTOR, cur_dim) == 0)
        return 0;
    return n != 0;
}

uint8_t Have_aux_heating()
{
    const int32_t m = Method();
    if (m <= METHOD_STANDARD_LAST)
        return Unit(hvht_aux_type) != 0;
    if (m == METHOD_GENERIC)
        return 0;
    // Methods 2 to 6 are judged by their stage count, not by the auxiliary type that methods 0 and
    // 1 use.
    return Unit(hvht_num_of_aux_heat_stages) != 0;
}

uint8_t Have_any_heating()
{
    const int32_t m = Method();
    if (m == METHOD_DEVUZ_A || m == METHOD_DEVUZ_B)
        return 0;
    // A smart coil skips the auxiliary type, so only its stage counts below can give 1.
    if (m != METHOD_SMART_COIL && Unit(hvht_aux_type) != 0)
        return 1;
    return Unit(hvht_num_of_aux_heat_stages) != 0 || Unit(hvht_num_of_htrm_stages) != 0;
}

uint8_t Use_cooling_dehumid() { return Unit(hvdh_type) == DEHUM_COOLING; }
uint8_t Use_desiccant_wheel() { return Unit(hvdh_type) == DEHUM_DESICCANT; }
uint8_t Use_dehum_staging() { return Unit(hvdh_type) == DEHUM_STAGING; }

uint8_t Use_dehumidification()
{
    // For a smart coil a nonzero stage count is enough; with none, the type still decides.
    if (Method() == METHOD_SMART_COIL && Unit(hvdh_num_stages) != 0)
        return 1;
    if (Use_cooling_dehumid() || Use_desiccant_wheel() || Use_dehum_staging())
        return 1;
    Cond_end_paging();
    return 0;
}

uint8_t Use_damper() { return Unit(hvdm_damper_enabled) != 0; }

uint8_t RTC_uses_anlg_temp_cntl() { return Db_getval(rtc_temp_cntl) == RTC_ANALOG_TEMP_CONTROL; }

uint8_t Night_setback_4_Cooling() { return Unit(hvcl_nsetbk_enable) > 0; }
uint8_t Night_setback_4_Heating() { return Have_any_heating() && Unit(hvht_nsetbk_enable) > 0; }
// The setback flag is tested first, so with it at 0 Use_dehumidification is not called and cannot
// end the paging.
uint8_t Night_setback_4_dehum() { return Unit(hvdh_nsetbk_enable) != 0 && Use_dehumidification(); }

uint8_t RTC_damper_cntl_mthd_sched() { return Use_damper() && Unit(hvdm_cntl_mthd) == DAMPER_SCHEDULE; }
uint8_t RTC_damper_night_mode_allowed()
{
    return Unit(hvht_num_of_aux_heat_stages) < NIGHT_MODE_AUX_STAGES_MAX;
}
uint8_t RTC_CO2_ovrd_cfgd() { return Unit(hvdm_co2_override) != 0; }
uint8_t RTC_CO2_ovrd_not_cfgd() { return !RTC_CO2_ovrd_cfgd(); }
uint8_t RTC_show_num_sched_on_02_1038()
{
    // With a scheduled damper and no CO2 override, 3 auxiliary stages give 1 and 2 stages give 0.
    return RTC_damper_cntl_mthd_sched() && RTC_CO2_ovrd_not_cfgd() && !RTC_damper_night_mode_allowed();
}
