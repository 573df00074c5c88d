#include "control/common/outputs.h"

#include "db/dbget.h"
#include "db/dbput.h"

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
