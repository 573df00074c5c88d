// The energy meters the controller counts itself, run by the BOOL task on every algorithm pass:
// pulse meters (a pulse counter of watt-hours) and kW-input meters (an analog input in kW) give a
// rolling demand over their window, a kWh total, hourly and daily kWh, a peak with its time and a
// daily history record; the chosen meter's demand goes to the demand-limit task.  Consumption
// meters (pulses counted as water or gas volume) get hourly to yearly totals.
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"

#include "db_gen/param_values.h"

constexpr int32_t EMON_METERS = DIM_SIZE_EM;
constexpr int32_t EMON_METER_NODES = DIM_SIZE_OCTL;   // meter node positions
// Meter types (`emon_is_an_emon`) are the EMON_IS_AN_EMON_* values of db_gen/param_values.h.
// `emon_last_sample`: no reading yet, restart requested.
constexpr int32_t EMON_NO_READING = 65536;
constexpr int32_t EMON_RESTART = 65537;
// The demand message to the demand-limit task.
constexpr uint16_t EMON_DEMAND_CODE = 940;
constexpr uint8_t EMON_DEMAND_TAG = 7;
constexpr uint8_t EMON_DEMAND_COMMAND = 2;
constexpr uint8_t EMON_DEMAND_MODE = 3;

// What the pass keeps in memory: each kW-input meter's running sum and count of readings since its
// last sample, the divider of the slow windows, and each meter node's day of its daily total.
struct EMON_KW_SUM {
    int64_t sum;
    int32_t count;
};
extern EMON_KW_SUM emon_kw_sum[EMON_METERS];
extern uint8_t emon_divider;
extern int32_t emon_node_day[EMON_METER_NODES];

// The demand and history values of a kW figure in tenths, limited to what their words hold.
int16_t Emon_demand_tenths(double kw);
uint16_t Emon_history_tenths(double kw);

// The meter pass and the consumption pass (in that order, every algorithm pass).
void Emon_meter_pass();
void Emon_consumption_pass();

void Emon_meter_reset();
