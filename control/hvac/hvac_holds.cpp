#include "control/hvac/hvac_holds.h"

#include "control/hvac/hvac_io.h"
#include "db_gen/pv.h"

namespace {
// The band around the freeze set point, tenths of a degree.
constexpr int32_t FREEZE_BAND_TENTHS = 2;
// An RI4 coil stays held this long above the band before it is released.
constexpr int32_t RI4_FREEZE_RELEASE_SECONDS = 900;

int32_t Stage0() { return hvac_dims[DK_CLS] - 1; }
}  // namespace

int Hvac_freeze_protect(const HVAC_UNIT& unit, uint8_t x)
{
    const int32_t u0 = unit.ix;
    const int32_t s0 = Stage0();
    if (s0 < 0 || s0 >= HVAC_COOL_STAGES)
        return 0;
    switch (pv::hvcl_frzprot_cntl_type(u0)) {
    case FRZ_COIL_SENSOR: {
        // A coil sensor without a valid reading neither trips nor holds.
        int32_t c = 0;
        if (!Hvac_si(pv::hvcl_coil_temp(u0, s0), &c))
            return 0;
        const int32_t sp = pv::hvcl_frzprot_sp(u0);
        SW_TIMER16* release = Hvac_cool_countdown(unit, HCT_FREEZE_RELEASE);
        if (c < sp - FREEZE_BAND_TENTHS) {
            Hvac_timer_stop(Hvac_cool_countdown(unit, HCT_PRE));
            // A new trip starts the release delay afresh when the coil warms again.
            Hvac_timer_stop(release);
            return 1;
        }
        if (x != CLS_FREEZE)
            return 0;
        if (c <= sp + FREEZE_BAND_TENTHS)
            return 1;
        const int32_t delay = pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4 ? RI4_FREEZE_RELEASE_SECONDS : 0;
        if (!Hvac_timer_start_expired(release, delay))
            return 1;
        Hvac_timer_stop(release);
        return 0;
    }
    case FRZ_FREEZE_STAT: {
        int32_t v = 0;
        if (!Hvac_oi(pv::hvcl_frzprot_stat(u0), &v) || v == 0)
            return 0;
        Hvac_timer_stop(Hvac_cool_countdown(unit, HCT_PRE));
        return 1;
    }
    default:
        return 0;
    }
}

int Hvac_cool_ambient_lockout(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t s0 = Stage0();
    int32_t a = 0;
    if (s0 < 0 || s0 >= HVAC_COOL_STAGES || !Hvac_si(pv::glob_outside_air_temp(), &a))
        return 0;
    const int32_t sp = pv::hvcl_amb_lockout_sp(u0);
    const int32_t db = Hvac_tenths(hvac_outside_db);
    if (a < sp - db) {
        Hvac_timer_stop(Hvac_cool_countdown(unit, HCT_PRE));
        return 1;
    }
    if (pv::hvac_cool_status(u0, s0) == CLS_AMBIENT_LOCK && a < sp + db)
        return 1;
    return 0;
}
