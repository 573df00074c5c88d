/*
 * Stages condenser fans on liquid-line temperature, with a dead band and a minimum run time, and
 * drives their relays. The first pass steps each fan's stored status and sets the condenser's
 * status from those changes; the second only turns stored statuses into relay commands, so a new
 * status reaches the relay when the output pass next runs. An overridden relay is followed rather
 * than commanded.
 */
#include "control/hvac/hvac_condfans.h"

#include "control/hvac/hvac_io.h"
#include "control/common/pointio.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

namespace {
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t SIX_FANS = 6;
constexpr int32_t LIQUID_SENSORS = 4;

// Condenser fan statuses (list "FAN_STATUS") and condenser statuses ("CONDENSER_STATUS").
enum COND_FAN_STATE : uint8_t {
    CFS_OFF = 0, CFS_TURNING_OFF = 1, CFS_ON = 3, CFS_MANUAL_ON = 6, CFS_MANUAL_OFF = 7, CFS_MIN_RUN = 9,
};
enum COND_STATUS : uint8_t { CDS_SATISFIED = 1, CDS_MAINTAINING = 2, CDS_INCREASING = 3, CDS_DECREASING = 4 };

// Any other setting counts as no fans: the status pass then returns early, while the output pass
// still switches every fan relay off.
int32_t Fan_count(int32_t u0)
{
    switch (pv::hvac_num_cond_fans(u0)) {
    case 1: return SIX_FANS;
    case 2: return HVAC_COND_FANS;
    default: return 0;
    }
}

// A liquid-line sensor's value in tenths as its point holds it (a missing sensor reads as 0).
int32_t Liquid(int32_t u0, int32_t k)
{
    if (k < 1 || k > LIQUID_SENSORS)
        return 0;
    const int32_t p = pv::hvcl_liq_temp(u0, k - 1);
    return p >= 1 && p <= IO_POINT_MAX ? pvn::anlg_current_value(p) : 0;
}

void Condenser_status(const HVAC_UNIT& unit, int32_t value)
{
    Hvac_put(pv::hvcd_status(unit.ix), value, hvcd_status, unit.no);
}
}  // namespace

void Hvac_condenser_fans(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Fan_count(u0);
    if (n == 0)
        return;
    const int32_t half = n / 2;
    const int32_t db = pv::hvcd_stage_deadband(u0);
    // Once a fan starts or begins to stop, later running fans in this pass no longer overwrite
    // that status with Maintaining.
    bool changed = false;
    for (int32_t f = 1; f <= n; ++f) {
        // Must precede the countdown look-up below, which is given only the unit and not the fan.
        hvac_dims[DK_SCCF] = f;
        uint8_t x = pv::hvcd_fan_status(u0, f - 1);
        const int32_t relay = pv::hvac_cond_out(u0, f - 1);
        if (Hvac_ro_override(relay) == 0) {
            if (x == CFS_MANUAL_ON)
                x = CFS_ON;
            else if (x == CFS_MANUAL_OFF)
                x = CFS_OFF;
        } else {
            x = pvn::digi_current_value(relay) == 0 ? CFS_MANUAL_OFF : CFS_MANUAL_ON;
        }
        const int32_t first = f > half ? 3 : 1;
        const int32_t t1 = Liquid(u0, first), t2 = Liquid(u0, first + 1);
        // Both halves share the same set points: with eight fans, fan 6 reads sensors 3 and 4 and
        // takes step (6 - 1) % 4 + 1 = 2.
        const int32_t step = (f - 1) % half + 1;
        const int32_t sp = pv::hvcd_stage_sp(u0, step - 1);
        SW_TIMER16* min_run = Hvac_cond_fan_countdown(unit);
        switch (x) {
        case CFS_OFF:
            Hvac_timer_stop(min_run);
            // Either sensor is enough. With a set point of 900 and a dead band of 50, a fan starts
            // at 950 and is kept on while a reading is above 850.
            if (t1 >= sp + db || t2 >= sp + db) {
                x = CFS_ON;
                Condenser_status(unit, CDS_INCREASING);
                changed = true;
            }
            break;
        case CFS_ON:
        case CFS_MIN_RUN:
            if (!changed)
                Condenser_status(unit, CDS_MAINTAINING);
            // Started once per run, so repeated passes do not prolong the minimum run time.
            if (!Hvac_timer_started(min_run))
                Hvac_timer_set(min_run, pv::hvcd_min_run_time(u0) * SECONDS_PER_MINUTE);
            if (t1 > sp - db || t2 > sp - db) {
                x = CFS_ON;
            } else if (*min_run == 0) {
                x = CFS_TURNING_OFF;
                Condenser_status(unit, CDS_DECREASING);
                changed = true;
            } else {
                x = CFS_MIN_RUN;
            }
            break;
        case CFS_TURNING_OFF: {
            bool other = false;
            for (int32_t k = 1; k <= n; ++k) {
                // Fans before f already show this pass's status, those after it the previous one;
                // manual fans do not count as running.
                const uint8_t y = pv::hvcd_fan_status(u0, k - 1);
                if (k != f && (y == CFS_ON || y == CFS_MIN_RUN))
                    other = true;
            }
            if (!other)
                Condenser_status(unit, CDS_SATISFIED);
            x = CFS_OFF;
            break;
        }
        default:
            break;
        }
        Hvac_put(pv::hvcd_fan_status(u0, f - 1), x, hvcd_fan_status, unit.no, f);
    }
}

void Hvac_condenser_outputs(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Fan_count(u0);
    for (int32_t f = 1; f <= n; ++f) {
        const uint8_t x = pv::hvcd_fan_status(u0, f - 1);
        if (x == CFS_MANUAL_ON || x == CFS_MANUAL_OFF)
            continue;
        // Turning off already opens the relay; the minimum run state keeps it closed.
        Hvac_relay(x == CFS_ON || x == CFS_MIN_RUN ? 1 : 0, pv::hvac_cond_out(u0, f - 1));
    }
    // Fans taken out of the count (eight to six, or the condenser to "None") stop.
    for (int32_t f = n + 1; f <= HVAC_COND_FANS; ++f)
        if (const int32_t relay = pv::hvac_cond_out(u0, f - 1))
            Hvac_relay(0, relay);
}
