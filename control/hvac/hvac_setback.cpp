/*
 * Decides whether the night set-back of cooling, dehumidification or heating applies to a unit,
 * and by how much. The three public functions pass their own item table and current settings to
 * In_force, which checks the manager's override, the schedules and the override input, and writes
 * the activity flag. They return their offset only when it agrees, else 0.0. The override
 * countdown lives in the shared block and runs on between calls.
 */
#include "control/hvac/hvac_setback.h"

#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_nodes.h"
#include "control/hvac/hvac_read.h"
#include "db_gen/pv.h"

namespace {
constexpr int32_t SECONDS_PER_MINUTE = 60;

// The items of one set-back function.
struct SETBACK_DEF {
    int32_t sched_type, num_of_scheds, on_time, off_time, days, hdays;
    int32_t active;          // the activity flag
    HVAC_SETBACK countdown;
};

// Filled by position, and nearly all members are plain integers, so a swapped pair would still
// compile. The order must follow SETBACK_DEF.
constexpr SETBACK_DEF COOL = {hvcl_nsetbk_sched_type, hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_on_time,
                              hvcl_nsetbk_off_time, hvcl_nsetbk_days, hvcl_nsetbk_hdays,
                              hvcl_nsetbk_active, HSB_COOL};
constexpr SETBACK_DEF DEHUM = {hvdh_nsetbk_sched_type, hvdh_nsetbk_num_of_scheds, hvdh_nsetbk_on_time,
                               hvdh_nsetbk_off_time, hvdh_nsetbk_days, hvdh_nsetbk_hdays,
                               hvdh_nsetbk_active, HSB_DEHUM};
constexpr SETBACK_DEF HEAT = {hvht_nsetbk_sched_type, hvht_nsetbk_num_of_scheds, hvht_nsetbk_on_time,
                              hvht_nsetbk_off_time, hvht_nsetbk_days, hvht_nsetbk_hdays,
                              hvht_nsetbk_active, HSB_HEAT};

void Flag(const HVAC_UNIT& unit, const uint8_t& stored, int32_t pnum, int32_t value)
{
    Hvac_put(stored, value, pnum, unit.no);
}

// Whether the function's set-back is in force; its flag is written either way.  `schedules` is the
// function's count of schedules: without one no schedule is active, which is told without the
// schedule search.
bool In_force(const HVAC_UNIT& unit, const SETBACK_DEF& f, uint8_t schedules, const uint8_t& flag,
              uint8_t override_enable, uint16_t override_minutes)
{
    // Leaving here does not touch an override countdown that is already running.
    if (pv::hvac_manager_override(unit.ix) != 0 || schedules == 0 ||
        Hvac_sched_active(unit, f.sched_type, f.num_of_scheds, f.on_time, f.off_time, f.days, f.hdays) == 0) {
        Flag(unit, flag, f.active, 0);
        return false;
    }
    int32_t input = 0;
    if (override_enable != 0 && Hvac_oi_assigned(pv::hvac_nsetbk_override(), &input)) {
        HVAC_TIMER32* t = Hvac_setback_countdown(unit, f.countdown);
        // Needs 32 bits: 1,439 minutes are 86,340 seconds, beyond the 65,535 of a 16-bit
        // countdown.
        const int32_t d = override_minutes * SECONDS_PER_MINUTE;
        // Loads only a stopped countdown, so holding the input on does not prolong the override.
        if (input != 0 && !Hvac_timer_started(t))
            Hvac_timer_set(t, d);
        // An expired countdown still counts as started, so it is stopped here to let the set-back
        // resume. If the input is still on, the next call that gets this far starts a new
        // override.
        if (Hvac_timer_started(t) && *t == 0)
            Hvac_timer_stop(t);
        if (Hvac_timer_started(t)) {
            Flag(unit, flag, f.active, 0);
            return false;
        }
    }
    Flag(unit, flag, f.active, 1);
    return true;
}
}  // namespace

float Hvac_cool_setback(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (!In_force(unit, COOL, pv::hvcl_nsetbk_num_of_scheds(u0), pv::hvcl_nsetbk_active(u0),
                  pv::hvcl_nsetbk_override_enable(u0), pv::hvcl_nsetbk_override_dur(u0)))
        return 0.0f;
    return Hvac_from_tenths(pv::hvcl_nsetbk_offset(u0));
}

float Hvac_dehum_setback(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (!In_force(unit, DEHUM, pv::hvdh_nsetbk_num_of_scheds(u0), pv::hvdh_nsetbk_active(u0),
                  pv::hvdh_nsetbk_override_enable(u0), pv::hvdh_nsetbk_override_dur(u0)))
        return 0.0f;
    // Units that control on humidity take the humidity offset (percent), the others the dew-point
    // offset.
    if (pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4 || pv::hvdh_cntl_mthd(u0) == DHM_HUMIDITY)
        return static_cast<float>(pv::hvdh_humid_nsetbk_offset(u0));
    // Stored in tenths, unlike the humidity offset, which is taken as whole percent.
    return Hvac_from_tenths(pv::hvdh_dewpt_nsetbk_offset(u0));
}

float Hvac_heat_setback(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (!In_force(unit, HEAT, pv::hvht_nsetbk_num_of_scheds(u0), pv::hvht_nsetbk_active(u0),
                  pv::hvht_nsetbk_override_enable(u0), pv::hvht_nsetbk_override_dur(u0)))
        return 0.0f;
    // Returned as stored, without a sign for direction; lowering the heating target is left to the
    // caller.
    return Hvac_from_tenths(pv::hvht_nsetbk_offset(u0));
}
