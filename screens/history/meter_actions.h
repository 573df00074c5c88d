// The energy-meter screens' actions: resetting a meter's kWh and peak (in the controller's own
// counters, or by a command to a meter read over the node network), stepping the energy-history
// view by day, 28 days, week or month, choosing the meter for demand limiting, the generic meter's
// parameter group, and the pages of the meter set-up screens by meter type.  The meter is
// `cur_dim` EM.
#pragma once
#include <cstdint>

// The meter command of a meter read over the node network (message 849 writing node parameter 6).
constexpr uint16_t EMON_CMD_CODE = 849;
constexpr int32_t EMON_CMD_PARM = 6;
constexpr int32_t EMON_CMD_RESET_KWH = 3, EMON_CMD_RESET_PEAK = 4;
// Arms the pending node request and sends meter command c to the meter of `cur_dim` EM.
void Emon_send_meter_cmd(int32_t c);

// Put members.
void Reset_KWH_counter();
void Reset_peakKW_value();
void DecEmonDay();
void IncEmonDay();
void DecEmonDayBig();
void IncEmonDayBig();
void DecEmonWeek();
void IncEmonWeek();
void DecEmonMonth();
void IncEmonMonth();
void Put_emon_selected_for_demand();
void Set_generic_meter_group();
// Init members.
void Init_energy_config();
void Set_if_dem_lim();
void Set_if_dem_lim_or_wnp();
void Set_if_not_wnp();
void Init_generic_list_for_meter();
