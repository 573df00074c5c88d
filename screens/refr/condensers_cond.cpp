// The hand-written condition members of the condenser, exhaust-fan and heat-reclaim screens: the
// rows of screens/refr/condensers.cond.txt marked hand.
#include "Mmi/scrstack.h"
#include "control/refr/refr_task.h"
#include "db_gen/parm_table.h"
#include "kernel/countdown.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t HVAC_FANS_SIX = 1, HVAC_FANS_EIGHT = 2;   // hvac_num_cond_fans
constexpr int64_t HVAC_ROWS_SIX = 6, HVAC_ROWS_EIGHT = 8;
constexpr int32_t SENSOR_DROP_LEG = 0;                       // rfcd_cntl_sensor_type
constexpr int32_t FIRST_STAGE_FAN_ON = 1;
constexpr int32_t RECLAIM_HOT_WATER = 5;                     // rfhr_type
constexpr int64_t FIRST_STAGE = 1;

// The exhaust fans' count serves the maintenance-hours screen while the exhaust-fan status screen
// is below it on the stack.
bool Exhaust_fan_maintenance() { return Cf_screen(SCN_01_0312) && Screen_on_stack(SCN_01_1308); }

}  // namespace

uint8_t Drop_leg_involved()
{
    // The condenser's presence is asked first but does not decide: a drop leg is also shown for
    // surge control and for the drop-leg sensor settings.
    Condenser_not_none();
    const int32_t first_fan = Cf_sel(rfcd_1st_stage_fan_enabl);
    const int32_t sensor = Cf_sel(rfcd_cntl_sensor_type);
    return Monitor_dropleg_temp() || sensor == SENSOR_DROP_LEG || first_fan == FIRST_STAGE_FAN_ON
               ? 1
               : 0;
}

uint8_t Number_of_condensers()
{
    int64_t rows = 0;
    if (Cf_screen(SCN_02_0703) || Cf_screen(SCN_02_0704)) {
        // An HVAC unit's condenser has six or eight fans; any other setting shows no fan.
        const int32_t fans = Cf_sel(hvac_num_cond_fans);
        rows = fans == HVAC_FANS_SIX ? HVAC_ROWS_SIX : fans == HVAC_FANS_EIGHT ? HVAC_ROWS_EIGHT : 0;
    } else if (Cf_screen(SCN_01_1301) || Cf_screen(SCN_01_1302) || Exhaust_fan_maintenance()) {
        rows = Cf_sel(rffn_num_of_fans);
    } else {
        rows = Cf_sel(rfcd_num_of_fans);
        if (Cf_sel(rfcd_air_paired_fans) != 0)
            rows /= 2;
    }
    return Cf_row() <= rows ? 1 : 0;
}

uint8_t Number_of_water_pumps()
{
    if (Exhaust_fan_maintenance())
        return 0;
    return Condenser_evaporative() && Cf_sel(rfcd_evap_num_of_pumps) >= Cf_row() ? 1 : 0;
}

uint8_t Heat_reclaim_type_hotwater()
{
    // Both are read; a row beyond the rack's stages names no stage and reads nothing.
    const int64_t stage = Cf_row();
    const bool is_stage = Cf_in(stage, Cf_count(DK_RKHRS));
    const int32_t type = is_stage ? Cf_at(rfhr_type, Cf_cur(DK_RK), stage) : 0;
    const bool enabled = stage == FIRST_STAGE ? Heat_reclaim_enabled() : Two_stage_heat_reclaim();
    return enabled && is_stage && type == RECLAIM_HOT_WATER ? 1 : 0;
}

uint8_t Heat_reclaim_in_min_off()
{
    const int32_t rk = Cf_cur(DK_RK);
    if (!Cf_in(rk, REFR_RACKS))
        return 0;
    return Timer16_running(&refr_countdowns.rack[rk - 1][RKT_RECLAIM_MIN_OFF]) ? 1 : 0;
}
