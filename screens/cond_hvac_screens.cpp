// The hand-written condition members of the HVAC unit screens: the rooftop controller's damper
// set-up.
#include "screens/cond_hvac_screens.h"

#include "db_gen/parm_table.h"
#include "screens/condforms.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t DAMPER_SCHEDULE = 1;           // hvdm_cntl_mthd
constexpr int32_t NIGHT_MODE_AUX_STAGES_MAX = 3;
}  // namespace

// The method is read only when Use_damper() answers nonzero, so a schedule setting left on a unit
// without a damper does not count.
uint8_t RTC_damper_cntl_mthd_sched() { return Use_damper() && Cf_sel(hvdm_cntl_mthd) == DAMPER_SCHEDULE ? 1 : 0; }
uint8_t RTC_damper_night_mode_allowed()
{
    return Cf_sel(hvht_num_of_aux_heat_stages) < NIGHT_MODE_AUX_STAGES_MAX ? 1 : 0;
}
uint8_t RTC_CO2_ovrd_cfgd() { return Cf_sel(hvdm_co2_override) != 0 ? 1 : 0; }
uint8_t RTC_CO2_ovrd_not_cfgd() { return !RTC_CO2_ovrd_cfgd() ? 1 : 0; }
uint8_t RTC_show_num_sched_on_02_1038()
{
    // Needs at least three auxiliary heating stages: with the schedule method and no override, 3
    // stages answer 1 and 2 stages answer 0.
    return RTC_damper_cntl_mthd_sched() && RTC_CO2_ovrd_not_cfgd() && !RTC_damper_night_mode_allowed() ? 1 : 0;
}
