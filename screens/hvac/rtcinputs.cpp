#include "screens/hvac/rtcinputs.h"

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"

namespace {

constexpr int32_t TYPE_PARMS[RTC_SENSOR_INPUTS] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                                   rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                                   rtc_si7_type_cfg, rtc_ra8_type_cfg};

// The stored type settings of the eight inputs, one byte per unit.
uint8_t* (*const TYPE_SETTINGS[RTC_SENSOR_INPUTS])() = {
    pv::ptr::rtc_si1_type_cfg, pv::ptr::rtc_si2_type_cfg, pv::ptr::rtc_si3_type_cfg, pv::ptr::rtc_si4_type_cfg,
    pv::ptr::rtc_si5_type_cfg, pv::ptr::rtc_si6_type_cfg, pv::ptr::rtc_si7_type_cfg, pv::ptr::rtc_ra8_type_cfg};

// The manual bit of types 0 to 11 (types above 11 share type 0's).
constexpr int32_t MANUAL_BIT[] = {0, 7, 6, 3, 4, 5, 0, 1, 2, 10, 12, 13};
constexpr int32_t TYPES_WITH_BIT = static_cast<int32_t>(sizeof MANUAL_BIT / sizeof MANUAL_BIT[0]);

}  // namespace

int32_t Rtc_si_type_cfg_parm(int32_t input)
{
    return input >= 1 && input <= RTC_SENSOR_INPUTS ? TYPE_PARMS[input - 1] : 0;
}

int32_t Find_rtc_si_by_type(int32_t unit, int32_t type)
{
    // The settings as stored; a unit beyond the units has the settings' defaults.
    const bool stored = unit >= 1 && unit <= dim_kind[DK_AH].count;
    for (int32_t i = 1; i <= RTC_SENSOR_INPUTS; ++i) {
        const int32_t setting = stored ? TYPE_SETTINGS[i - 1]()[unit - 1] : Db_getval(TYPE_PARMS[i - 1], unit);
        if (setting == type)
            return i;
    }
    return 0;
}

int32_t Rtc_si_type_bit(int32_t input)
{
    const int32_t parm = Rtc_si_type_cfg_parm(input);
    if (parm == 0)
        return 0;
    const int32_t type = Db_getval(parm, cur_dim[DK_AH]);
    return 1 << (type >= 0 && type < TYPES_WITH_BIT ? MANUAL_BIT[type] : 0);
}
