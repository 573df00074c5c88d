#include "control/hvac/hvac_io.h"

#include "control/common/outputs.h"
#include "control/common/pointio.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"

bool Hvac_oi(int32_t p, int32_t* v) { return Digi_read(BDPT_KIND_OI, p, v); }

bool Hvac_ro(int32_t p, int32_t* v) { return Digi_read(BDPT_KIND_RO, p, v); }

bool Hvac_oi_assigned(int32_t p, int32_t* v)
{
    *v = 0;
    if (!Point_assigned(BDPT_KIND_OI, p))
        return false;
    *v = pv::digi_current_value(p - 1);
    return true;
}

bool Hvac_anlg_configured(int32_t kind, int32_t p, int32_t* tenths) { return Anlg_read_tenths(kind, p, tenths); }

bool Hvac_ro_assigned(int32_t p) { return Point_assigned(BDPT_KIND_RO, p); }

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

