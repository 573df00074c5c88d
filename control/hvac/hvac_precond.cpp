/*
 * Starts and stops a pre-conditioning coil by moving its stage state. The temperatures and the
 * coil's fitness decide first: while they allow the coil, the interlocks (an ordinary stage
 * running, dew point, open damper) start it after the pre-delay or stop it at once. When they no
 * longer allow it, a running coil stops after its post-delay.
 */
#include "control/hvac/hvac_precond.h"

#include "control/common/ctllib.h"
#include "control/hvac/hvac_cool.h"
#include "control/hvac/hvac_holds.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_read.h"
#include "db_gen/pv.h"

namespace {
constexpr int32_t SECONDS_PER_MINUTE = 60;

bool Damper_open(int32_t u0)
{
    if (pv::hvdm_damper_enabled(u0) == 0)
        return false;
    int32_t v = 0;
    // A configured proof input decides alone: a proof of 0 counts as closed even with the damper
    // relay on.
    if (Hvac_oi(pv::hvdm_outside_damper_proof(u0), &v))
        return v == 1;
    return Hvac_ro(pv::hvdm_outside_damper(u0), &v) && v == 1;
}

// Whether the coil may run; *coil gets its temperature (F) when it was read.
bool Coil_fit(int32_t u0, int32_t s, bool* coil_read, float* coil)
{
    *coil_read = false;
    switch (pv::hvcl_frzprot_cntl_type(u0)) {
    case FRZ_COIL_SENSOR: {
        int32_t c = 0;
        // Without a valid reading the coil may run, and *coil_read stays false, so the caller
        // skips the dew-point test.
        if (!Hvac_si(pv::hvcl_coil_temp(u0, s - 1), &c))
            return true;
        *coil_read = true;
        *coil = Hvac_from_tenths(c);
        return c > pv::hvcl_precond_lat_lolimit(u0);
    }
    case FRZ_FREEZE_STAT: {
        int32_t v = 0;
        return !Hvac_oi(pv::hvcl_frzprot_stat(u0), &v) || v == 0;
    }
    default:
        return true;
    }
}

bool Running(uint8_t x) { return x == CLS_ON || x == CLS_ON_NO_RESPONSE || x == CLS_DEHUMIDIFYING; }
}  // namespace

void Hvac_precond_coil(const HVAC_UNIT& unit, uint8_t* x, int32_t s)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Hvac_cool_stage_count(unit);
    int32_t p = pv::hvcl_num_precond_coils(u0);
    if (p > n)
        p = n;
    // With 6 stages and 2 coils the first coil is stage 5, which takes the first enable
    // temperature; stage 6 takes the second.
    const int32_t first_coil = n - p + 1;
    const int32_t enable = s == first_coil ? pv::hvcl_precond1_enable_tmp(u0) : pv::hvcl_precond2_enable_tmp(u0);

    bool coil_read = false;
    float coil = 0.0f;
    int32_t a = 0, t = 0;
    float r = 0.0f;
    // An unreadable outside, return or control temperature makes this false just as a cool outside
    // does, which sends a running coil to the post-delay below.
    const bool outside = Hvac_si(pv::glob_outside_air_temp(), &a) && enable < a && Hvac_read_return_air(unit, &r) &&
                         Hvac_tenths(r) < a && Hvac_control_tenths(unit, &t, 1) && t < a &&
                         Coil_fit(u0, s, &coil_read, &coil);
    SW_TIMER16* pre = Hvac_cool_countdown(unit, HCT_PRE);
    if (outside) {
        bool cooling = false;
        for (int32_t k = 1; k < first_coil; ++k) {
            int32_t v = 0;
            if (Hvac_ro(pv::hvcl_cool_stages_outp(u0, k - 1), &v) && v == 1)
                cooling = true;
        }
        bool dew = true;
        int32_t h = 0;
        // A coil colder than the outside air's dew point would condense moisture from it.
        if (pv::hvcl_precond_use_dewpt(u0) != 0 && coil_read && Hvac_si(pv::hvdh_outside_humidity(), &h))
            dew = coil >= Dew_point_degf(Hvac_from_tenths(a), Hvac_from_tenths(h));
        const bool all = cooling && dew && Damper_open(u0);
        if (*x == CLS_OFF && all) {
            // The delays are set in minutes and counted in seconds: 5 gives 300.
            if (Hvac_timer_start_expired(pre, pv::hvcl_predelay_interval(u0, s - 1) * SECONDS_PER_MINUTE)) {
                *x = CLS_DESIRED;
                Hvac_set_status(unit, HST_INCR_COOL);
                Hvac_timer_stop(pre);
            }
        } else if (Running(*x) && !all) {
            *x = CLS_OFF_VERIFYING;
            Hvac_timer_stop(pre);
        }
        return;
    }
    if (Running(*x) &&
        Hvac_timer_start_expired(Hvac_cool_countdown(unit, HCT_POST),
                                 pv::hvcl_postdelay_interval(u0, s - 1) * SECONDS_PER_MINUTE)) {
        *x = CLS_OFF_VERIFYING;
        Hvac_timer_stop(Hvac_cool_countdown(unit, HCT_POST));
        Hvac_timer_stop(Hvac_cool_countdown(unit, HCT_DH_POST));
    }
}
