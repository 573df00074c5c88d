#include "control/hvac/hvac_generic.h"

#include <cmath>

#include "control/common/ctllib.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_nodes.h"
#include "control/common/pointio.h"
#include "db/changes/chg_common.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "nodes/devslot.h"

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_VALUES = 300;
constexpr int32_t HVAC_DEW_SENSORS = 45;
constexpr int32_t RUN_DENIED = 6;          // the run permission written under a shut-down
constexpr uint32_t UPC_TICKS = 10;         // the Carrier UPC occupancy goes every ten seconds

// Device values of the Lennox family.
constexpr int32_t LX_RUN_REQUEST = 1, LX_NIGHT_SETBACK = 4, LX_ECONOMISER = 64, LX_HOLD = 67, LX_RUN = 69,
                  LX_ECON_ENABLE = 75, LX_ECON_MODE = 76, LX_OUTSIDE_BAND = 77, LX_OUTSIDE_HIGH = 78,
                  LX_OUTSIDE_LOW = 79, LX_DEW_BAND = 80, LX_DEW_HIGH = 81, LX_DEW_LOW = 82,
                  LX_SETBACK_CONTROL = 85;
// Distech: the run request and hold, and the run permission, of each family.
constexpr int32_t DT000A_REQUEST = 4, DT000A_HOLD = 102, DT000A_RUN = 104;
constexpr int32_t DT0012_REQUEST = 4, DT0012_HOLD = 104, DT0012_RUN = 106;
// Munters.
constexpr int32_t MU_RUN = 29, MU_STOP = 49, MU_FORCE = 50, MU_INSIDE_DEW = 56, MU_OUTSIDE_DEW = 57;
constexpr int32_t MU_INSIDE_SENSOR = 1, MU_OUTSIDE_SENSOR = 2;   // which humidity tag

int32_t V(int32_t n, int32_t k) { return pvn::octl_generic_value(n, k); }

void Put(int32_t n, int32_t k, int32_t value)
{
    if (k >= 1 && k <= GN_VALUES)
        if (pvn::octl_generic_value(n, k) != value)
            Chg_point_element_put(octl_generic_value, n, k, value);
}

// The run permission of the Distech families: the run request, or "denied" under a shut-down
// or a hold.
void Distech(const HVAC_UNIT& unit, int32_t n, int32_t request, int32_t hold, int32_t run)
{
    const uint8_t down = Hvac_check_safeties(unit);
    Put(n, run, down == 0 && V(n, hold) == 0 ? V(n, request) : RUN_DENIED);
}

// The tenths of a configured analog point (SI) that reads without a fault.
bool Sensor_tenths(int32_t p, int32_t* tenths) { return p != 0 && Hvac_si(p, tenths); }

// A sensor's value in its units, for a configured point that reads.
bool Sensor_value(int32_t p, float* v)
{
    int32_t t = 0;
    if (!Sensor_tenths(p, &t))
        return false;
    *v = Hvac_from_tenths(t);
    return true;
}

bool Dew_point(int32_t temp_point, int32_t rh_point, float* d)
{
    float t = 0, rh = 0;
    if (!Sensor_value(temp_point, &t) || !Sensor_value(rh_point, &rh))
        return false;
    *d = Dew_point_degf(t, rh);
    return true;
}

// Writes a dew point as tenths, halves away from zero; one that could not be worked out (no
// reading, a selection outside the sensor tables, not a finite number) writes nothing and the
// node keeps its last value.
void Put_dew_point(int32_t n, int32_t k, bool known, float d)
{
    if (!known || !std::isfinite(d))
        return;
    Put(n, k, Hvac_tenths(d));
}

// The selection w that the device's humidity tag names; false when the tag names no parameter.
bool Humidity_selection(int32_t n, int32_t slot, int32_t which, int32_t* w)
{
    const int32_t k = Dev_humidity_parm(slot, which);
    if (k < 1 || k > GN_VALUES)
        return false;
    *w = V(n, k);
    return true;
}

void Munters(const HVAC_UNIT& unit, int32_t n, int32_t slot)
{
    const int32_t u0 = unit.ix;
    int32_t w = 0;
    if (Humidity_selection(n, slot, MU_INSIDE_SENSOR, &w)) {
        const int32_t humidity_sensors = pv::hvac_num_humi_sensors();
        float d = 0;
        bool known = false;
        if (w == 0)
            known = true;
        else if (w > 0 && w <= humidity_sensors)
            known = w <= HVAC_DEW_SENSORS && Dew_point(pv::hvac_zone_temp(u0, 0), pvn::glob_inside_humidity(w), &d);
        else if (w > humidity_sensors && w - humidity_sensors <= HVAC_DEW_SENSORS)
            known = Sensor_value(pvn::glob_dewpoint_sensor(w - humidity_sensors), &d);
        Put_dew_point(n, MU_INSIDE_DEW, known, d);
    }
    if (Humidity_selection(n, slot, MU_OUTSIDE_SENSOR, &w)) {
        const int32_t monitored = pv::hvdh_mntr_outside_humidity(u0);
        float d = 0;
        bool known = false;
        if (w == 0)
            known = true;
        else if (w > 0 && w <= monitored)
            known = Dew_point(pv::glob_outside_air_temp(), pv::hvdh_outside_humidity(), &d);
        else if (w > monitored)
            known = Sensor_value(pv::hvdh_outside_dewpoint(), &d);
        Put_dew_point(n, MU_OUTSIDE_DEW, known, d);
    }
    int32_t run = Hvac_check_safeties(unit) == 0 ? 1 : 0;
    if (V(n, MU_STOP) != 0)
        run = 0;
    if (V(n, MU_FORCE) == 1)
        run = 1;
    else if (V(n, MU_FORCE) == 2)
        run = 0;
    Put(n, MU_RUN, run);
}

void Lennox(const HVAC_UNIT& unit, int32_t n)
{
    Put(n, LX_NIGHT_SETBACK, Gn_lennox_night_setback(n));
    const uint8_t down = Hvac_check_safeties(unit);
    Put(n, LX_RUN, down == 0 && V(n, LX_HOLD) == 0 ? V(n, LX_RUN_REQUEST) : RUN_DENIED);
    Put(n, LX_ECONOMISER, Gn_lennox_economiser(n));
}

// A band test: a sensor that reads above the high or below the low limit (tenths) fails it.
bool Outside_band(int32_t p, int32_t high, int32_t low)
{
    if (p == 0 || !Point_assigned(BDPT_KIND_SI, p))
        return false;
    const int32_t t = pvn::anlg_current_value(p);
    return t > high || t < low;
}

}  // namespace

int32_t Gn_lennox_night_setback(int32_t n)
{
    if (n < 1 || n > GN_NODES)
        return 0;
    switch (V(n, LX_SETBACK_CONTROL)) {
    case 2: return pvn::octl_gsp_nite_setbk(n) != 0 && pvn::octl_gsp_nite_setbk_state(n) != 0 ? 1 : 0;
    case 1: return 1;
    default: return 0;
    }
}

int32_t Gn_lennox_economiser(int32_t n)
{
    if (n < 1 || n > GN_NODES || V(n, LX_ECON_ENABLE) == 0)
        return 0;
    switch (V(n, LX_ECON_MODE)) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 2;
    default: break;
    }
    if (V(n, LX_OUTSIDE_BAND) != 0 &&
        Outside_band(pv::glob_outside_air_temp(), V(n, LX_OUTSIDE_HIGH), V(n, LX_OUTSIDE_LOW)))
        return 0;
    if (V(n, LX_DEW_BAND) != 0 && Outside_band(pv::glob_dewpoint_sensor(0), V(n, LX_DEW_HIGH), V(n, LX_DEW_LOW)))
        return 0;
    return 1;
}

void Hvac_generic_node_values(const HVAC_UNIT& unit)
{
    const int32_t u = unit.no;
    HVAC_NODE node{};
    if (!Hvac_node_of(hvgn_addr, u, &node))
        return;
    const int32_t n = node.index;
    const int32_t slot = pvn::octl_generic_file_idx(n);
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return;
    if (Dev_is_lennox(slot))
        Lennox(unit, n);
    else if (Dev_is_distech_dt000axx(slot))
        Distech(unit, n, DT000A_REQUEST, DT000A_HOLD, DT000A_RUN);
    else if (Dev_is_distech_dt0012xx(slot))
        Distech(unit, n, DT0012_REQUEST, DT0012_HOLD, DT0012_RUN);
    else if (Dev_is_munters(slot))
        Munters(unit, n, slot);
    else if (Dev_is_carrier_upc(slot) && hvac_tick_count % UPC_TICKS == 0)
        Gn_carrier_send_occupancy(u, slot - 1);
}
