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
// Arms the pending node request and sends meter command c to the meter of `cur_dim` EM; while
// a request waits for its reply nothing is armed or sent ("Operation Failed" is shown).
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
void Set_if_dem_lim_or_generic();
void Set_if_dem_lim_or_wnp_or_generic();
void Set_if_not_wnp_or_generic();
void Init_generic_rd_meter_param_list();
void Init_generic_wr_meter_param_list();
// Put members.
void Init_emon();
void Show_pin_msg_emon();
void Reset_gn_meter();
// Writes command register `reg` of the generic meter node of meter 1-80 (`emgn_addr`): the result
// of the send, 0 without a node.
uint8_t Emon_node_write_reg(int32_t meter, int32_t reg);
// The init of the meter status screen: a generic meter gets its read list.
void Set_if_generic();

// The generic meter's parameter lists: the read list (access 'R') or the write list (access 'W',
// visible parameters only, with their drop lists) of the meter's device slot in the current group
// (or group 16).  Returns the number listed, 0 for a meter without a device slot.
int32_t Emon_generic_param_list(bool write);
// Rows a page of the generic meter's write list.
constexpr int32_t EMON_WRITE_ROWS = 14;
// Calls of the write list's init between two value requests.
constexpr int32_t EMON_REQUEST_EVERY = 15;
// The init call at which the wait message is blanked.
constexpr int32_t EMON_BLANK_AT = 3;
void Meter_actions_reset();
