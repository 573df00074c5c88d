#include "control/common/outputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

namespace {
// The override status of the point the arguments name, read as a byte field of that point.
// False when the point cannot be addressed: then nothing may be written either.
bool Read_override_status(int32_t status_pnum, const DB_ARGS& args, int32_t* status)
{
    uint8_t s = 0;
    const int32_t rc = Db_get_core(DB_CALL_GETB, DB_BYTE, &s, status_pnum, args);
    *status = s;
    return rc == DB_AOK || rc == DB_AOKDON;
}
}

namespace {
// Whether `point` is a compressor's output: the only output control locks off (status 1) is a
// compressor's, on oil failure.
bool Compressor_output(int32_t point)
{
    for (int32_t sg = 0; sg < DIM_SIZE_SG; ++sg)
        for (int32_t cp = 0; cp < DIM_SIZE_CP; ++cp)
            if (pv::rfcp_outp(sg, cp) == point)
                return true;
    return false;
}
}  // namespace

OVERRIDE_REFUSAL Digi_override_refusal(int32_t point)
{
    if (point < 1 || point > DIM_SIZE_BPIDX)
        return OVERRIDE_FREE;
    switch (pvn::digi_override_status(point)) {
    case OVR_SHUTDOWN: return OVERRIDE_REFUSED_SHUT_DOWN;
    case OVR_LOCKED: return Compressor_output(point) ? OVERRIDE_REFUSED_OIL_LOCK : OVERRIDE_REFUSED_LOCKED;
    default: return OVERRIDE_FREE;
    }
}

bool Digi_value_held(int32_t s) { return s == OVR_MANUAL || s == OVR_FORCED_ON || s == OVR_FORCED_OFF; }
bool Anlg_value_held(int32_t s) { return s == OVR_MANUAL || s == OVR_FORCED_ON || s == OVR_FORCED_OFF; }
bool Digi_override_held(int32_t s) { return s == OVR_FORCED_ON || s == OVR_FORCED_OFF; }

void Put_digi_point_value_args(int32_t value, const DB_ARGS& args)
{
    int32_t status = 0;
    if (!Read_override_status(digi_override_status, args, &status) || Digi_value_held(status))
        return;
    const uint8_t v = static_cast<uint8_t>(value);
    Db_put_core(DB_CALL_GL_PUTB, DB_BYTE, &v, digi_current_value, args);
}

void Put_anlg_point_value_args(float value, const DB_ARGS& args)
{
    int32_t status = 0;
    if (!Read_override_status(anlg_override_status, args, &status) || Anlg_value_held(status))
        return;
    Db_put_core(DB_CALL_GL_PUTF, DB_FLOAT, &value, anlg_current_value, args);
}

void Put_digi_override_status_args(int32_t status_value, const DB_ARGS& args)
{
    int32_t status = 0;
    if (!Read_override_status(digi_override_status, args, &status) || Digi_override_held(status))
        return;
    const uint8_t v = static_cast<uint8_t>(status_value);
    Db_put_core(DB_CALL_GL_PUTB, DB_BYTE, &v, digi_override_status, args);
}
