/*
 * Notes whether the unit in hand dehumidifies, as 1 or 0, then takes its set-back offset.
 */
#include "control/hvac_heat.h"

#include "control/hvac_setback.h"
#include "control/hvac_task.h"
#include "db_gen/pv.h"

void Hvac_heat_control()
{
    hvac_dehum_active = pv::hvac_dehum_status(hvac_cur_unit - 1, 0) == 1 ? 1 : 0;
    hvac_heat_offset = Hvac_heat_setback();
}

void Hvac_reclaim_outputs() {}

void Hvac_aux_outputs() {}
