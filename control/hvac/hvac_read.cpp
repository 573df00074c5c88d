#include "control/hvac/hvac_read.h"

#include <cmath>

#include "alarm/alarmcheck.h"
#include "control/hvac/hvac_io.h"
#include "control/common/pointio.h"
#include "db/dbpoint.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

namespace {
// Start values of the lowest-of and highest-of combinations, stored while no sensor is valid.
constexpr float LOWEST_START = 800.0f;
constexpr float HIGHEST_START = -800.0f;

// Enthalpy: the range of the saturation-pressure fit and the air's constants.
constexpr float ENTHALPY_T_MIN = 30.0f;
constexpr float ENTHALPY_T_MAX = 140.0f;
constexpr float RH_MAX = 100.0f;
constexpr float ATMOSPHERE_PSIA = 14.7f;

enum READING : int {
    RD_ZONE_COOL = 0, RD_ZONE_HEAT, RD_RETURN, RD_SUPPLY, RD_HUMIDITY, RD_DEWPOINT,
    RD_CNTL_COOL, RD_CNTL_HEAT, RD_COUNT,
};

enum SENSOR_ALARMS : uint8_t { ALARMS_NONE = 0, ALARMS_ZONE = 1, ALARMS_SUPPLY = 2 };

struct CACHED {
    uint8_t done;
    uint8_t valid;
    int32_t tenths;
};

// The readings of the unit in hand.
CACHED cache[RD_COUNT];
// The warmest valid supply-air sensor of the unit's supply reading.
uint8_t supply_any = 0;
int32_t supply_max = 0;
// Zone sensors read for the unit in hand (bit i - 1 for sensor i), those of them valid, and their
// tenths: the cooling and the heating reading combine the same sensors, read and alarm-checked
// once per treatment (nothing in a treatment moves an analog input).
uint64_t zone_read = 0;
uint64_t zone_valid = 0;
int32_t zone_tenths[HVAC_SENSORS];

void Hvac_read_reset()
{
    for (CACHED& c : cache)
        c = CACHED{};
    supply_any = 0;
    supply_max = 0;
    zone_read = 0;
    zone_valid = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/hvac/hvac_read", Hvac_read_reset};

// A set of sensors of a unit: the point numbers of sensors 1 to count, and how they are combined.
// What else a sensor of the set does (SENSOR_ALARMS) is the combination's template argument: each
// kind of set gets its own loop, without the tests of the others.
struct SENSOR_SET {
    int32_t unit;            // the unit's number
    const uint8_t* points;
    int32_t count;
    int32_t method;
    int32_t result_pnum;
    const int16_t* result;   // the result's storage
};

// A sensor alarm whose slot parameter holds no slot is not checked: the check would find none,
// and every pass reads every sensor of every unit.
// The value in degrees is worked out only for a check that is made.  Out of line: most sensors
// have no alarm slot, and the sensor read stays short without the calls.
[[gnu::noinline]] void Sensor_alarms(SENSOR_ALARMS alarms, const SENSOR_SET& s, int32_t i, int32_t tenths)
{
    const int32_t u0 = s.unit - 1, i0 = i - 1;
    if (alarms == ALARMS_ZONE) {
        if (pv::almh_lo_zone_temp(u0, i0) != ALARM_NO_SLOT)
            Alarm_check(ALARM_DEF_LO_ZONE_TEMP, s.unit, i, 0, Hvac_from_tenths(tenths));
        if (pv::almh_hi_zone_temp(u0, i0) != ALARM_NO_SLOT)
            Alarm_check(ALARM_DEF_HI_ZONE_TEMP, s.unit, i, 0, Hvac_from_tenths(tenths));
    } else if (alarms == ALARMS_SUPPLY) {
        if (pv::almh_hi_supply_temp(u0, i0) != ALARM_NO_SLOT)
            Alarm_check(ALARM_DEF_HI_SUPPLY_TEMP, s.unit, i, 0, Hvac_from_tenths(tenths));
    }
}

// Whether sensor i of the set has an alarm with a slot to check (told inline, the checks out of
// line).
template <SENSOR_ALARMS A>
bool Sensor_alarm_slots(const SENSOR_SET& s, int32_t i)
{
    const int32_t u0 = s.unit - 1, i0 = i - 1;
    if constexpr (A == ALARMS_ZONE)
        return pv::almh_lo_zone_temp(u0, i0) != ALARM_NO_SLOT || pv::almh_hi_zone_temp(u0, i0) != ALARM_NO_SLOT;
    if constexpr (A == ALARMS_SUPPLY)
        return pv::almh_hi_supply_temp(u0, i0) != ALARM_NO_SLOT;
    return false;
}

// A valid sensor i (1-based) of the set; its alarms are checked and the supply's warmest kept.
// A zone sensor read before in the treatment answers from what that read found.
template <SENSOR_ALARMS A>
bool Sensor(const SENSOR_SET& s, int32_t i, int32_t* tenths)
{
    hvac_dims[DK_HS] = i;
    const uint64_t bit = uint64_t{1} << (i - 1);
    if (A == ALARMS_ZONE && (zone_read & bit)) {
        *tenths = (zone_valid & bit) ? zone_tenths[i - 1] : 0;
        return (zone_valid & bit) != 0;
    }
    const bool valid = Hvac_si(s.points[i - 1], tenths);
    if constexpr (A == ALARMS_ZONE) {
        zone_read |= bit;
        if (valid) {
            zone_valid |= bit;
            zone_tenths[i - 1] = *tenths;
        }
    }
    if (!valid)
        return false;
    if (Sensor_alarm_slots<A>(s, i))
        Sensor_alarms(A, s, i, *tenths);
    if (A == ALARMS_SUPPLY && (!supply_any || *tenths > supply_max)) {
        supply_any = 1;
        supply_max = *tenths;
    }
    return true;
}

void Store_result(const SENSOR_SET& s, float value)
{
    Hvac_putf(*s.result, value, s.result_pnum, s.unit);
}

// Combines the set into its result parameter.  True with the stored tenths when a sensor was
// valid.  A method naming a sensor beyond the count (or the dimension) has no valid sensor.
template <SENSOR_ALARMS A>
bool Combine(const SENSOR_SET& s, int32_t* out)
{
    const int32_t n = s.count < HVAC_SENSORS ? s.count : HVAC_SENSORS;
    if (n <= 0)
        return false;
    const int32_t m = n == 1 ? SNS_FIRST_ONE : s.method;
    if (m >= SNS_FIRST_ONE) {
        const int32_t i = m - 2;
        int32_t t = 0;
        if (i > n || !Sensor<A>(s, i, &t))
            return false;
        Store_result(s, Hvac_from_tenths(t));
        *out = *s.result;
        return true;
    }
    float acc = m == SNS_LOWEST ? LOWEST_START : m == SNS_HIGHEST ? HIGHEST_START : 0.0f;
    int32_t valid = 0;
    for (int32_t i = 1; i <= n; ++i) {
        int32_t t = 0;
        if (!Sensor<A>(s, i, &t))
            continue;
        const float v = Hvac_from_tenths(t);
        ++valid;
        if (m == SNS_LOWEST)
            acc = v < acc ? v : acc;
        else if (m == SNS_HIGHEST)
            acc = v > acc ? v : acc;
        else
            acc += v;
    }
    if (m == SNS_AVERAGE)
        acc /= static_cast<float>(valid > 0 ? valid : 1);
    Store_result(s, acc);
    if (valid == 0)
        return false;
    *out = *s.result;
    return true;
}

SENSOR_SET Zone_set(const HVAC_UNIT& unit, int cool)
{
    const int32_t u0 = unit.ix;
    return SENSOR_SET{unit.no, &pv::hvac_zone_temp(u0, 0), pv::hvac_num_zone_sensors(u0),
                      cool ? pv::hvac_cool_cntl_method(u0) : pv::hvac_heat_cntl_method(u0),
                      cool ? hvac_calc_cool_temp : hvac_calc_heat_temp,
                      cool ? &pv::hvac_calc_cool_temp(u0) : &pv::hvac_calc_heat_temp(u0)};
}

SENSOR_SET Humidity_set(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    SENSOR_SET s{unit.no, &pv::glob_inside_humidity(0), pv::hvac_num_humi_sensors(), pv::hvac_humi_cntl_method(u0),
                 hvac_calc_humidity, &pv::hvac_calc_humidity(u0)};
    switch (pv::hvdh_cntl_mthd(u0)) {
    case DHM_CALC_INSIDE_DEW:
        s.method = pv::hvac_calc_dept_use_humi_sens(u0);
        break;
    case DHM_INSIDE_DEW:
        s.count = pv::hvac_num_dept_sensors();
        break;
    case DHM_CALC_OUTSIDE_DEW:
        s.points = &pv::hvdh_outside_humidity();
        s.count = 1;
        break;
    case DHM_OUTSIDE_DEW:
        s.points = &pv::hvdh_outside_dewpoint();
        s.count = 1;
        break;
    default:
        break;
    }
    return s;
}

SENSOR_SET Dewpoint_set(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (pv::hvdh_cntl_mthd(u0) == DHM_OUTSIDE_DEW)
        return SENSOR_SET{unit.no, &pv::hvdh_outside_dewpoint(), 1, SNS_FIRST_ONE, hvac_calc_dewpoint_zone,
                          &pv::hvac_calc_dewpoint_zone(u0)};
    return SENSOR_SET{unit.no, &pv::glob_dewpoint_sensor(0), pv::hvac_num_dept_sensors(), pv::hvac_humi_cntl_method(u0),
                      hvac_calc_dewpoint_zone, &pv::hvac_calc_dewpoint_zone(u0)};
}

// Works out reading r of the unit in hand and keeps it.  Out of line: every later ask in the
// treatment answers from what is kept, inline.
[[gnu::noinline]] void Work_out(const HVAC_UNIT& unit, READING r)
{
    const int32_t u0 = unit.ix;
    int32_t t = 0;
    bool valid = false;
    switch (r) {
    case RD_ZONE_COOL: valid = Combine<ALARMS_ZONE>(Zone_set(unit, 1), &t); break;
    case RD_ZONE_HEAT: valid = Combine<ALARMS_ZONE>(Zone_set(unit, 0), &t); break;
    case RD_RETURN:
        valid = Combine<ALARMS_NONE>(SENSOR_SET{unit.no, &pv::hvac_return_air_snsr(u0, 0), pv::hvac_num_retn_sensors(u0),
                                                pv::hvac_retn_cntl_method(u0), hvac_calc_retn_temp,
                                                &pv::hvac_calc_retn_temp(u0)},
                                     &t);
        break;
    case RD_SUPPLY:
        valid = Combine<ALARMS_SUPPLY>(SENSOR_SET{unit.no, &pv::hvac_supply_air_snsr(u0, 0), pv::hvac_num_supp_sensors(u0),
                                                  pv::hvac_supp_cntl_method(u0), hvac_calc_supp_temp,
                                                  &pv::hvac_calc_supp_temp(u0)},
                                       &t);
        break;
    case RD_HUMIDITY: valid = Combine<ALARMS_NONE>(Humidity_set(unit), &t); break;
    default: valid = Combine<ALARMS_NONE>(Dewpoint_set(unit), &t); break;
    }
    CACHED& c = cache[r];
    c.done = 1;
    c.valid = valid ? 1 : 0;
    c.tenths = valid ? t : 0;
}

// The combined reading r of the unit in hand, worked out once per treatment.
inline bool Reading(const HVAC_UNIT& unit, READING r, int32_t* tenths)
{
    const CACHED& c = cache[r];
    if (!c.done)
        Work_out(unit, r);
    *tenths = c.tenths;
    return c.valid != 0;
}

int Answer(bool valid, int32_t tenths, float* out)
{
    if (valid)
        *out = Hvac_from_tenths(tenths);
    return valid ? 1 : 0;
}

int High_supply_locked_tenths(const HVAC_UNIT& unit, int32_t t10)
{
    const int32_t u0 = unit.ix;
    if (pv::hvac_high_supply_lockout(u0) == 0)
        return 0;
    const int32_t sp = pv::hvac_high_supply_setpoint(u0);
    const int32_t half = pv::hvac_high_supply_deadband(u0) / 2;
    int32_t stage = hvac_dims[DK_AHHRS];
    if (stage < 1 || stage > HVAC_RECLAIM_STAGES)
        stage = 1;
    if (pv::hvac_heat_status(u0, stage - 1) == HTS_HI_SUPPLY_LOCK)
        return t10 >= sp - half ? 1 : 0;
    return t10 > sp + half ? 1 : 0;
}

// Works out the control temperature of the unit in hand, stores it with its source and keeps it
// (out of line, as Work_out).
[[gnu::noinline]] void Work_out_control(const HVAC_UNIT& unit, int cool)
{
    CACHED& c = cache[cool ? RD_CNTL_COOL : RD_CNTL_HEAT];
    const int32_t u0 = unit.ix;
    const int32_t u = unit.no;
    int32_t t = 0;
    uint8_t source = CNTL_NONE;
    if (Reading(unit, cool ? RD_ZONE_COOL : RD_ZONE_HEAT, &t))
        source = CNTL_ZONE;
    else if (Reading(unit, RD_RETURN, &t))
        source = CNTL_RETURN_AIR;
    const float value = source != CNTL_NONE ? Hvac_from_tenths(t) : 0.0f;
    if (cool) {
        Hvac_put(pv::hvac_calc_cool_cntl(u0), source, hvac_calc_cool_cntl, u);
        Hvac_putf(pv::hvac_calc_cool_temp(u0), value, hvac_calc_cool_temp, u);
        float h = 0.0f;
        if (source != CNTL_NONE && Hvac_read_humidity(unit, &h))
            Hvac_putf(pv::hvac_inside_enthalpy(u0), Enthalpy_btu_per_lb(value, h), hvac_inside_enthalpy, u);
    } else {
        Hvac_put(pv::hvac_calc_heat_cntl(u0), source, hvac_calc_heat_cntl, u);
        Hvac_putf(pv::hvac_calc_heat_temp(u0), value, hvac_calc_heat_temp, u);
    }
    c.done = 1;
    c.valid = source != CNTL_NONE ? 1 : 0;
    c.tenths = c.valid ? t : 0;
}

// The control temperature of the unit, stored with its source; worked out once per treatment.
inline bool Control_temp(const HVAC_UNIT& unit, int cool, int32_t* tenths)
{
    const CACHED& c = cache[cool ? RD_CNTL_COOL : RD_CNTL_HEAT];
    if (!c.done)
        Work_out_control(unit, cool);
    *tenths = c.tenths;
    return c.valid != 0;
}

// The supply-air reading, and the high supply-air lock worked out anew from it.
bool Supply_reading(const HVAC_UNIT& unit, int32_t* tenths)
{
    hvac_hi_supply_lock = 0;
    const bool valid = Reading(unit, RD_SUPPLY, tenths);
    // Locked while any valid sensor is: the lock rises with the temperature, so the warmest
    // valid sensor decides.
    if (supply_any)
        hvac_hi_supply_lock = static_cast<uint8_t>(High_supply_locked_tenths(unit, supply_max));
    return valid;
}

// A dew point stored in a unit parameter, unless it is not a number.
void Store_dewpoint(const HVAC_UNIT& unit, const int16_t& stored, int32_t pnum, float degf, float rh)
{
    const float dp = Dew_point_degf(degf, rh);
    if (std::isfinite(dp))
        Hvac_putf(stored, dp, pnum, unit.no);
}

// An analog sensor read as a plain get would: the point's value when the parameter names an
// assigned point, else 0.
float Assigned_value(int32_t p)
{
    return Point_assigned(BDPT_KIND_SI, p) ? Hvac_from_tenths(pvn::anlg_current_value(p)) : 0.0f;
}
}  // namespace

void Hvac_readings_new_unit() { Hvac_read_reset(); }

void Hvac_take_readings(const HVAC_UNIT& unit)
{
    int32_t t = 0;
    Reading(unit, RD_HUMIDITY, &t);
    Control_temp(unit, 1, &t);
    Control_temp(unit, 0, &t);
    Reading(unit, RD_RETURN, &t);
    Supply_reading(unit, &t);
    Hvac_ri4_dewpoints(unit);
}

int Hvac_read_zone_temp(const HVAC_UNIT& unit, float* out, int cool)
{
    int32_t t = 0;
    const bool valid = Reading(unit, cool ? RD_ZONE_COOL : RD_ZONE_HEAT, &t);
    return Answer(valid, t, out);
}

int Hvac_read_return_air(const HVAC_UNIT& unit, float* out)
{
    int32_t t = 0;
    const bool valid = Reading(unit, RD_RETURN, &t);
    return Answer(valid, t, out);
}

int Hvac_read_supply_air(const HVAC_UNIT& unit, float* out)
{
    int32_t t = 0;
    const bool valid = Supply_reading(unit, &t);
    return Answer(valid, t, out);
}

int Hvac_read_humidity(const HVAC_UNIT& unit, float* out)
{
    int32_t t = 0;
    const bool valid = Reading(unit, RD_HUMIDITY, &t);
    return Answer(valid, t, out);
}

int Hvac_read_dewpoint(const HVAC_UNIT& unit, float* out)
{
    int32_t t = 0;
    const bool valid = Reading(unit, RD_DEWPOINT, &t);
    return Answer(valid, t, out);
}

int Hvac_read_control_temp(const HVAC_UNIT& unit, float* out, int cool)
{
    int32_t t = 0;
    const bool valid = Control_temp(unit, cool, &t);
    return Answer(valid, t, out);
}

int Hvac_control_tenths(const HVAC_UNIT& unit, int32_t* tenths, int cool)
{
    return Control_temp(unit, cool, tenths) ? 1 : 0;
}

int Hvac_high_supply_locked(const HVAC_UNIT& unit, float supply)
{
    // The temperature in whole tenths, the fraction dropped (a value read from tenths keeps its
    // last digit despite the float's rounding).
    const double t = static_cast<double>(supply) * 10.0;
    const int32_t t10 = static_cast<int32_t>(t >= 0 ? t + 1e-3 : t - 1e-3);
    return High_supply_locked_tenths(unit, t10);
}

void Hvac_ri4_dewpoints(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (pv::hvac_cntl_mthd(u0) != HVAC_CNTL_MTHD_RI4)
        return;
    // The zone dew point needs both readings; without one the last value stays.
    float zone = 0.0f, rh = 0.0f;
    if (Hvac_read_zone_temp(unit, &zone, 1) && Hvac_read_humidity(unit, &rh))
        Store_dewpoint(unit, pv::hvac_calc_dewpoint_zone(u0), hvac_calc_dewpoint_zone, zone, rh);
    Store_dewpoint(unit, pv::hvac_calc_dewpoint_entering(u0), hvac_calc_dewpoint_entering,
                   Assigned_value(pv::hvac_entering_air_temp(u0)), Assigned_value(pv::hvac_entering_air_hum(u0)));
    Store_dewpoint(unit, pv::hvac_calc_dewpoint_discharge(u0), hvac_calc_dewpoint_discharge,
                   Assigned_value(pv::hvac_discharge_air_temp(u0)), Assigned_value(pv::hvac_discharge_air_hum(u0)));
    Store_dewpoint(unit, pv::hvac_calc_dewpoint_setpoint(u0), hvac_calc_dewpoint_setpoint,
                   Hvac_from_tenths(pv::hvcl_target(u0, 0)), static_cast<float>(pv::hvdh_humid_target(u0, 0)));
}

float Enthalpy_btu_per_lb(float degf, float rh)
{
    // Outside the fit, and for a humidity that is not a percentage, there is no answer.
    if (!(degf >= ENTHALPY_T_MIN && degf <= ENTHALPY_T_MAX) || !(rh >= 0.0f && rh <= RH_MAX))
        return 0.0f;
    const float t = degf;
    const float phi = rh / 100.0f;
    const float p = 0.07784305f - 0.003147887f * t + 0.000135552f * t * t - 1.138045e-06f * t * t * t +
                    9.67433e-09f * t * t * t * t;
    const float w = 0.622f * phi * p / (ATMOSPHERE_PSIA - phi * p);
    return 0.241f * t + w * (1061.0f + 0.444f * t);
}
