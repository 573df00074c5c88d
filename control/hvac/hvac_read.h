// The readings of a full-control HVAC unit: zone, return-air, supply-air, humidity and dew-point
// sensors combined into one value each (lowest, highest, average or one chosen sensor), stored in
// the unit's calculated parameters with the sensor alarms, and the control temperatures, enthalpy,
// high supply-air lock and RI4 dew points derived from them.
//
// The sensors do not change while the task treats a unit, so each combination is worked out once
// per unit in hand (with its alarm checks and stores) and later calls in the same treatment get
// the same answer; the supply-air lock is worked out again on every call, since it follows the
// heat-reclaim stage selected at the time.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// Combination methods of the sensor sets (`hvac_cool_cntl_method` and the others).
enum HVAC_SENSOR_METHOD : uint8_t { SNS_LOWEST = 0, SNS_HIGHEST = 1, SNS_AVERAGE = 2, SNS_FIRST_ONE = 3 };
// Sources of a control temperature (`hvac_calc_cool_cntl`, `hvac_calc_heat_cntl`).
enum HVAC_CNTL_SOURCE : uint8_t { CNTL_NONE = 0, CNTL_RETURN_AIR = 1, CNTL_ZONE = 2 };
// Humidity measures (`hvdh_cntl_mthd`, list "DEHUMID_CONTROL").
enum HVAC_DEHUM_MEASURE : uint8_t {
    DHM_HUMIDITY = 0, DHM_CALC_INSIDE_DEW = 1, DHM_INSIDE_DEW = 2, DHM_CALC_OUTSIDE_DEW = 3,
    DHM_OUTSIDE_DEW = 4,
};

// Each gives 1 with the reading (the stored tenths) in *out, 0 when no sensor was valid.
int Hvac_read_zone_temp(const HVAC_UNIT& unit, float* out, int cool);
int Hvac_read_return_air(const HVAC_UNIT& unit, float* out);
int Hvac_read_supply_air(const HVAC_UNIT& unit, float* out);   // also sets hvac_hi_supply_lock
int Hvac_read_humidity(const HVAC_UNIT& unit, float* out);
int Hvac_read_dewpoint(const HVAC_UNIT& unit, float* out);
// The zone reading for cooling (cool 1) or heating (0), else the return air; stores the source,
// the control temperature and, for cooling, the inside enthalpy.
int Hvac_read_control_temp(const HVAC_UNIT& unit, float* out, int cool);
// The same in tenths of a degree.
int Hvac_control_tenths(const HVAC_UNIT& unit, int32_t* tenths, int cool);
// 1 while the supply air at `supply` F locks heating out.
int Hvac_high_supply_locked(const HVAC_UNIT& unit, float supply);
// RI4 units: zone, entering, discharge and set-point dew points.
void Hvac_ri4_dewpoints(const HVAC_UNIT& unit);
// BTU per pound of dry air at `degf` and `rh` percent; 0 outside 30-140 F or 0-100 %.
float Enthalpy_btu_per_lb(float degf, float rh);

// Forgets the readings of the unit last in hand (called when a unit is taken in hand).
void Hvac_readings_new_unit();
// The readings a full-control unit's treatment starts with, worked out and stored in this order:
// humidity, cooling and heating control temperatures, return air, supply air (with its lock) and
// the RI4 dew points.
void Hvac_take_readings(const HVAC_UNIT& unit);
