/*
 * An assigned point that no override holds gets the value directly; a held or unassigned one is
 * left as it stands.
 */
#include "control/hvac/hvac_io.h"

#include "control/common/outputs.h"
#include "control/common/pointio.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"

void Hvac_relay_write(int32_t value, int32_t p)
{
    if (Hvac_ro_assigned(p) && !Digi_value_held(Digi_override(p)))
        Digi_output_direct(value, p);
}

void Hvac_analog_out(float value, int32_t p)
{
    if (Point_assigned(BDPT_KIND_VO, p) && !Anlg_value_held(Anlg_override(p)))
        Anlg_output_direct(value, p);
}

