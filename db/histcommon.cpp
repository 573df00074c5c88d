#include "db/histcommon.h"

#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"

namespace {
// Data-type row of parts per million; sensor values assigned as leak detectors or as such
// miscellaneous inputs are kept in tenths of the shown unit.
constexpr uint8_t ROW_F2PPM = 20;
constexpr int32_t SENSOR_SCALE = 10;
constexpr int32_t POINT_SLOTS = DIM_SIZE_ANLG;
}  // namespace

const uint32_t sample_rates[HIST_RATE_COUNT] = {
    0xFFFFFFFFu, 5, 30, 60, 120, 600, 1800, 3600, 10800, 21600, 43200, 86400,
};

int32_t Hist_sensor_scale(int32_t ldp)
{
    if (ldp < 1 || ldp > HIST_LDP_MAX)
        return 1;
    const int32_t i = ldp - 1;
    const int32_t point = pv::hist_ldp_param_args(i, 0);
    if (pv::hist_ldp_param_num(i) != anlg_current_value || point < 1 || point > POINT_SLOTS)
        return 1;
    const uint16_t assigned = pv::boot_anlg_pnum(point - 1);
    if (assigned == glob_leak_detect || (assigned == mis_si && pv::hist_ldp_param_type(i) == ROW_F2PPM))
        return SENSOR_SCALE;
    return 1;
}
