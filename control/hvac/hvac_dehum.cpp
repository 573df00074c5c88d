#include "control/hvac/hvac_dehum.h"

#include <cmath>

#include "control/common/ctllib.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_read.h"
#include "db_gen/pv.h"

namespace {
int32_t Stage0()
{
    const int32_t s = hvac_dims[DK_CLS];
    return s >= 1 && s <= HVAC_COOL_STAGES ? s - 1 : 0;
}

// A dew point worked out or read for the measure is also stored for the screens.
void Store_dewpoint(const HVAC_UNIT& unit, float dp)
{
    if (std::isfinite(dp))
        Hvac_putf(pv::hvdh_calculated_dewpoint(unit.ix), dp, hvdh_calculated_dewpoint, unit.no);
}

bool Outside_dewpoint(float* dp)
{
    int32_t t = 0, h = 0;
    if (!Hvac_si(pv::glob_outside_air_temp(), &t) || !Hvac_si(pv::hvdh_outside_humidity(), &h))
        return false;
    *dp = Dew_point_degf(Hvac_from_tenths(t), Hvac_from_tenths(h));
    return true;
}

// The error of the unit's selected stage; false when the measure cannot be read.
bool Dehum_error(const HVAC_UNIT& unit, float* e)
{
    const int32_t u0 = unit.ix;
    const int32_t s0 = Stage0();
    float measure = 0.0f;
    float target = Hvac_from_tenths(pv::hvdh_dewpt_target(u0, s0));
    switch (pv::hvdh_cntl_mthd(u0)) {
    case DHM_HUMIDITY:
        if (!Hvac_read_humidity(unit, &measure))
            return false;
        target = static_cast<float>(pv::hvdh_humid_target(u0, s0));
        break;
    case DHM_CALC_INSIDE_DEW: {
        float t = 0.0f, h = 0.0f;
        if (!Hvac_read_control_temp(unit, &t, 1) || !Hvac_read_humidity(unit, &h))
            return false;
        measure = Dew_point_degf(t, h);
        Store_dewpoint(unit, measure);
        break;
    }
    case DHM_INSIDE_DEW:
    case DHM_OUTSIDE_DEW:
        if (!Hvac_read_dewpoint(unit, &measure))
            return false;
        Store_dewpoint(unit, measure);
        break;
    case DHM_CALC_OUTSIDE_DEW:
        if (!Outside_dewpoint(&measure))
            return false;
        Store_dewpoint(unit, measure);
        break;
    default:
        return false;
    }
    if (!std::isfinite(measure))
        return false;
    *e = measure - (target + hvac_dehum_offset);
    return true;
}

// The desiccant wheel, unless its relay is held by hand: off at once on a fault or without a
// measure, otherwise on above the band and off below it.
void Desiccant_wheel(const HVAC_UNIT& unit, bool valid, float e, float db)
{
    const int32_t u0 = unit.ix;
    const int32_t relay = pv::hvdh_outp(u0);
    if (Hvac_ro_override(relay) != 0)
        return;
    int32_t f1 = 0, f2 = 0;
    const bool fault = (Hvac_oi(pv::hvdh_desiccant_fault(u0), &f1) && f1 != 0) ||
                       (Hvac_oi(pv::hvdh_compressor_fault(u0), &f2) && f2 != 0);
    int32_t run = -1;
    if (!valid || fault)
        run = 0;
    else if (std::fabs(e) > db)
        run = e > 0.0f ? 1 : 0;
    if (run < 0)
        return;
    const int32_t s0 = Stage0();
    Hvac_put(pv::hvac_dehum_status(u0, s0), run, hvac_dehum_status, unit.no, s0 + 1);
    Hvac_relay(run, relay);
}
}  // namespace

float Hvac_dehum_error(const HVAC_UNIT& unit)
{
    float e = 0.0f;
    return Dehum_error(unit, &e) ? e : 0.0f;
}

int Hvac_dehum_demand(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    // A unit that does not dehumidify has no demand; its measure is read all the same, for what
    // reading it stores.  The humidity is only the unit's combined reading (most units, every
    // pass): read as such, without the error around it.
    const uint8_t type = pv::hvdh_type(u0);
    if (type != DEHUM_COOLING && type != DEHUM_DESICCANT && pv::hvdh_cntl_mthd(u0) == DHM_HUMIDITY) {
        float measure = 0.0f;
        Hvac_read_humidity(unit, &measure);
        return 0;
    }
    const float db = pv::hvdh_cntl_mthd(u0) == DHM_HUMIDITY
                         ? static_cast<float>(pv::hvdh_humid_target_deadband(u0))
                         : Hvac_from_tenths(pv::hvdh_dewpt_target_deadband(u0));
    float e = 0.0f;
    const bool valid = Dehum_error(unit, &e);
    switch (type) {
    case DEHUM_COOLING: {
        int32_t t = 0;
        if (Hvac_control_tenths(unit, &t, 1) && t <= pv::hvdh_cool_lolim_target(u0))
            return 0;
        // Without a measure there is no demand, also for a stage that dehumidifies: a failed
        // sensor must not keep a stage on for good.
        if (!valid)
            return 0;
        if (pv::hvac_cool_status(u0, Stage0()) == CLS_DEHUMIDIFYING)
            return e > -db ? 1 : 0;
        return e > db ? 1 : 0;
    }
    case DEHUM_DESICCANT:
        Desiccant_wheel(unit, valid, e, db);
        return 0;
    default:
        return 0;
    }
}
