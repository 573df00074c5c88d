/*
 * Keeps one outside-air damper status per unit and turns it into a relay command. The control step
 * settles the status: a relay held by hand beats the cold-air lockout, and the schedule decides
 * only when neither applies. The output step reads just the stored status, so control must run
 * before it for the relay to follow in the same pass.
 */
#include "control/hvac/hvac_damper.h"

#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_nodes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

void Hvac_damper_control(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (pv::hvdm_damper_enabled(u0) == 0)
        return;
    uint8_t x = pv::hvac_damper_status(u0);

    // Ambient lockout: one threshold locks and frees; without the readings nothing changes.
    int32_t a = 0;
    if (pv::hvdm_amb_lockout_enable(u0) != 0 && Hvac_si(pv::glob_outside_air_temp(), &a)) {
        // With a setpoint of 350 and an offset worth 20 tenths the limit is 330: a reading of 329
        // locks the damper, 330 frees it.
        const int32_t limit = pv::hvdm_amb_lockout_sp(u0) - Hvac_tenths(hvac_outside_db);
        if (a < limit)
            x = DMS_LOCKED_OUT;
        else if (x == DMS_LOCKED_OUT)
            x = DMS_CLOSED;
    }

    const int32_t relay = pv::hvdm_outside_damper(u0);
    if (Hvac_ro_assigned(relay)) {
        // A released override falls back to closed, which lets the schedule test below decide
        // again in this same pass.
        if (Hvac_ro_override(relay) == 0) {
            if (x == DMS_MANUAL_CLOSED || x == DMS_MANUAL_OPEN)
                x = DMS_CLOSED;
        } else {
            x = pvn::digi_current_value(relay) != 0 ? DMS_MANUAL_OPEN : DMS_MANUAL_CLOSED;
        }
    }

    if (x != DMS_MANUAL_CLOSED && x != DMS_MANUAL_OPEN && x != DMS_LOCKED_OUT)
        // Without a schedule none is active, told without the schedule search.
        x = pv::hvdm_num_of_scheds(u0) != 0 &&
                    Hvac_sched_active(unit, hvdm_sched_type, hvdm_num_of_scheds, hvdm_sched_on_time,
                                      hvdm_sched_off_time, hvdm_sched_days, hvdm_sched_hdays) != 0
                ? DMS_OPEN
                : DMS_CLOSED;
    Hvac_put(pv::hvac_damper_status(u0), x, hvac_damper_status, unit.no);
}

void Hvac_damper_outputs(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4) {
        Hvac_analog_out(unit.bypass_pos, pv::hvac_bypass_damper(u0));
        return;
    }
    if (pv::hvdm_damper_enabled(u0) == 0)
        return;
    const uint8_t x = pv::hvac_damper_status(u0);
    if (x == DMS_OPEN)
        Hvac_relay(1, pv::hvdm_outside_damper(u0));
    else if (x >= DMS_CLOSED)
        Hvac_relay(0, pv::hvdm_outside_damper(u0));
}
