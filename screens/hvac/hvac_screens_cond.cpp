// The hand-written condition members of the HVAC unit screens: the rows of
// screens/hvac/hvac_screens.cond.txt marked hand, and the sensor-role test the rows share.
#include "screens/hvac/hvac_screens_cond.h"

#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/hvac/rtcinputs.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t TYPE_CO2 = 9, TYPE_TARGET_ADJUST = 11;   // sensor type settings

// The sensor input the row names, 0 on a row naming none.
int32_t Row_input()
{
    const int64_t row = Cf_row();
    return row >= 1 && row <= RTC_SENSOR_INPUTS ? static_cast<int32_t>(row) : 0;
}

// The type setting of the input the row names; -1 on a row naming none (nothing is read).
int32_t Row_input_type()
{
    const int32_t parm = Rtc_si_type_cfg_parm(Row_input());
    return parm != 0 ? Cf_sel(parm) : -1;
}

// Devuz output-stage lines.
constexpr int64_t ROW_DAMPER = 1, ROW_COOL_FIRST = 2, ROW_COOL_LAST = 7, ROW_DEHUM_FIRST = 8,
                  ROW_DEHUM_LAST = 13, ROW_RECLAIM_FIRST = 14, ROW_RECLAIM_LAST = 17, ROW_AUX_FIRST = 18,
                  ROW_AUX_GAS_FIRST = 19, ROW_AUX_GAS_LAST = 21, ROW_RELAY_22 = 22, ROW_FAN_RELAY_23 = 23;

}  // namespace

bool Rtc_si_role_configured(int32_t code)
{
    const int32_t unit = Cf_cur(DK_AH);
    const int32_t input = Find_rtc_si_by_type(unit, code);
    return input != 0 && Cf_at(rtc_si_config, unit, input) != 0;
}

uint8_t Zadivor_4_auth()
{
    // The authorisation flag of a Zadivor 4 per connection is no parameter of the table: nothing
    // is read, and the unit is not authorised.
    return 0;
}

uint8_t RTC_SI_in_auto_mode()
{
    const int32_t bit = Rtc_si_type_bit(Row_input());
    const int32_t mask = Cf_sel(bit == RTC_CO2_MANUAL_MASK ? wkrt_mode_params2 : wkrt_mode_params1);
    return (mask & bit) == 0 ? 1 : 0;
}

uint8_t RTC_SI_cfg_and_auto_not_sp_adj()
{
    const int32_t type = Row_input_type();
    return type >= 0 && RTC_SI_cfg_and_auto() && type != TYPE_TARGET_ADJUST && type != TYPE_CO2 ? 1 : 0;
}

uint8_t RTC_SI_cfg_and_auto_CO2()
{
    const int32_t type = Row_input_type();
    return type >= 0 && RTC_SI_cfg_and_auto() && type == TYPE_CO2 ? 1 : 0;
}

uint8_t Devuz_output_stage_display()
{
    const int64_t row = Cf_row();
    if (row == ROW_DAMPER)
        return Cf_low(Cf_sel(hvdm_damper_enabled)) ? 1 : 0;
    if (row >= ROW_COOL_FIRST && row <= ROW_COOL_LAST)
        return Cf_sel(hvcl_num_of_cool_stages) >= row - (ROW_COOL_FIRST - 1) ? 1 : 0;
    if (row >= ROW_DEHUM_FIRST && row <= ROW_DEHUM_LAST)
        return Cf_sel(hvdh_num_stages) >= row - (ROW_DEHUM_FIRST - 1) ? 1 : 0;
    if (row >= ROW_RECLAIM_FIRST && row <= ROW_RECLAIM_LAST)
        return Cf_sel(hvht_num_of_htrm_stages) >= row - (ROW_RECLAIM_FIRST - 1) ? 1 : 0;
    if (row == ROW_AUX_FIRST)
        return Cf_sel(hvht_num_of_aux_heat_stages) >= 1 ? 1 : 0;
    if (row >= ROW_AUX_GAS_FIRST && row <= ROW_AUX_GAS_LAST)
        return Cf_sel(hvht_num_of_aux_heat_stages) >= row - (ROW_AUX_FIRST - 1) && HVAC_Gas_valve_not_enabled() ? 1 : 0;
    // The relays of the last two lines are read only on the stage-relay screen.
    const bool relays = Cf_screen(SCN_02_1220);
    if (row == ROW_RELAY_22)
        return !relays || Cf_low(Cf_at(hvac_ct_stage_rly, Cf_cur(DK_AH), ROW_RELAY_22)) ? 1 : 0;
    if (row == ROW_FAN_RELAY_23) {
        const int32_t relay = relays ? Cf_at(hvac_ct_stage_rly, Cf_cur(DK_AH), ROW_FAN_RELAY_23) : 1;
        return Devuz_fixed_speed_fan() && relay != 0 ? 1 : 0;
    }
    return 0;
}
