/*
 * Holds the device slots in one static array and answers bounds-checked lookups on it. A node
 * number leads to its slot, and a slot with a parameter number to the parameter. A miss gives
 * null, which Device_parm accepts, so the two calls chain without a check between.
 */
#include "db/dbdevice.h"

#include <cstring>

#include "db_gen/pv.h"
#include "host/host_reset.h"

DEVICE_SLOT device_slot[DEVICE_SLOT_COUNT];

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbdevice", Dev_slots_reset};
}

void Dev_slots_reset() { std::memset(device_slot, 0, sizeof device_slot); }

const DEVICE_SLOT* Node_device_slot(int32_t node)
{
    if (node < 1 || node > GN_NODE_COUNT)
        return nullptr;
    const int32_t f = pv::octl_generic_file_idx(node - 1);
    if (f < 1 || f > DEVICE_SLOT_COUNT)
        return nullptr;
    return &device_slot[f - 1];
}

const DEVICE_PARM* Device_parm(const DEVICE_SLOT* slot, int32_t parm)
{
    if (!slot || parm < 1 || parm > DEVICE_PARM_COUNT)
        return nullptr;
    return &slot->parm[parm - 1];
}

char* Dev_parm_name(char* out, int32_t out_size, int32_t slot, int32_t parm, bool user_texts)
{
    if (out_size <= 0)
        return out;
    out[0] = 0;
    if (slot < 1 || slot > DEVICE_SLOT_COUNT || parm < 1 || parm > DEVICE_PARM_COUNT)
        return out;
    const DEVICE_SLOT& s = device_slot[slot - 1];
    const char* name = user_texts ? s.parm_name[parm - 1] : s.parm_name_base[parm - 1];
    int32_t n = 0;
    // Stops at 20 characters, at the room in out or at the terminator, so an unterminated name is
    // not overrun; out_size 8 copies at most 7.
    while (n < DEVICE_PARM_NAME_SIZE - 1 && n < out_size - 1 && name[n])
        ++n;
    std::memcpy(out, name, static_cast<size_t>(n));
    out[n] = 0;
    return out;
}
