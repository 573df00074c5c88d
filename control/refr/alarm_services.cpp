/*
 * Answers the alarm code's hold queries straight from the refrigeration task's countdown arrays,
 * through two function pointers set at install.
 */
#include "control/refr/alarm_services.h"

#include "alarm/alarmsrc.h"
#include "control/refr/refr_state.h"
#include "kernel/countdown.h"

namespace {
bool Rack_hold_running(int32_t rk)
{
    // Racks count from 1, so rack 1 reads entry 0; the range test must come first to keep the
    // index inside the array.
    return rk >= 1 && rk <= REFR_RACKS && Timer32_running(&refr_hold_timers[rk - 1]) != 0;
}

bool Case_hold_running(int32_t sg, int32_t ct, int32_t ca)
{
    if (sg < 1 || sg > REFR_SCTN_GRPS || ct < 1 || ct > REFR_CIRCUITS || ca < 1 || ca > REFR_CASES)
        return false;
    return Timer32_running(&refr_countdowns.case_hold[sg - 1][ct - 1][ca - 1]) != 0;
}
}  // namespace

void Control_alarm_services_install()
{
    alarm_source_services.rack_hold_running = Rack_hold_running;
    alarm_source_services.case_hold_running = Case_hold_running;
}
