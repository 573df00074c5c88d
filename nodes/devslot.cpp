#include "nodes/devslot.h"

#include <cstring>

#include "db/dbdevslot.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

DEVICE_SLOT device_slot[DEVICE_SLOT_COUNT];

namespace {
GN_WRITE write_log[GN_WRITE_LOG_SIZE];
int32_t write_total = 0;

bool Node_in_range(int32_t node) { return node >= 1 && node <= GN_NODE_COUNT; }

uint16_t Pick(int32_t e, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    switch (e) {
    case 1: return a;
    case 2: return b;
    case 3: return c;
    case 4: return d;
    default: return 0;
    }
}

const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/devslot", Devslot_reset};

// The model keys of each make.
constexpr const char* LENNOX_KEYS[] = {"LENNOX_010x", "LENNOX_020x"};
constexpr const char* MUNTERS_KEYS[] = {"MUN168_010x"};
constexpr const char* CARRIER_UPC_KEYS[] = {"CARRIER_010x"};
constexpr const char* DISTECH_000A_KEYS[] = {"DT000016_000x", "DT000016_003x", "DT000015_003x"};
constexpr const char* DISTECH_0012_KEYS[] = {"DT001216_001x", "DT001215_001x", "DT0012XX_003x"};

template <size_t N>
uint8_t Slot_key_is(int32_t slot, const char* const (&keys)[N])
{
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return 0;
    const char* key = device_slot[slot - 1].model_key;
    const size_t len = strnlen(key, sizeof device_slot[0].model_key);
    for (const char* k : keys)
        if (std::strlen(k) == len && std::memcmp(k, key, len) == 0)
            return 1;
    return 0;
}
}

uint8_t Dev_is_lennox(int32_t slot) { return Slot_key_is(slot, LENNOX_KEYS); }
uint8_t Dev_is_munters(int32_t slot) { return Slot_key_is(slot, MUNTERS_KEYS); }
uint8_t Dev_is_carrier_upc(int32_t slot) { return Slot_key_is(slot, CARRIER_UPC_KEYS); }
uint8_t Dev_is_distech_dt000axx(int32_t slot) { return Slot_key_is(slot, DISTECH_000A_KEYS); }
uint8_t Dev_is_distech_dt0012xx(int32_t slot) { return Slot_key_is(slot, DISTECH_0012_KEYS); }
uint8_t Dev_is_distech(int32_t slot) { return Dev_is_distech_dt000axx(slot) || Dev_is_distech_dt0012xx(slot); }

void Devslot_reset()
{
    std::memset(device_slot, 0, sizeof device_slot);
    std::memset(write_log, 0, sizeof write_log);
    write_total = 0;
}

const DEVICE_SLOT* Node_device_slot(int32_t node)
{
    if (!Node_in_range(node))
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

const char* Device_parm_name(int32_t slot, int32_t parm)
{
    return Dev_slot_parm_name(slot + 1, parm, pv::octl_gn_user_enable() != 0);
}

uint16_t Dev_mlc_reg_status(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->mlc_reg_status1, s->mlc_reg_status2, s->mlc_reg_status3, s->mlc_reg_status4) : 0;
}
uint16_t Dev_case_temp(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_temp1, s->case_temp2, s->case_temp3, s->case_temp4) : 0;
}
uint16_t Dev_case_cutin(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_cutin1, s->case_cutin2, s->case_cutin3, s->case_cutin4) : 0;
}
uint16_t Dev_case_cutout(const DEVICE_SLOT* s, int32_t e)
{
    return s ? Pick(e, s->case_cutout1, s->case_cutout2, s->case_cutout3, s->case_cutout4) : 0;
}

int32_t Gn_value(int32_t node, int32_t parm)
{
    if (!Node_in_range(node) || parm < 1 || parm > DEVICE_PARM_COUNT)
        return 0;
    return pv::octl_generic_value(node - 1, parm - 1);
}

float Dev_parm_to_float(int32_t raw, int32_t slot, int32_t parm, int32_t /*unit_mode*/)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT || parm < 0 || parm >= DEVICE_PARM_COUNT)
        return static_cast<float>(raw);
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    float v = static_cast<float>(raw);
    if (p.type == DEV_PARM_FLOAT)
        for (int32_t k = 0; k < p.exp_code && k < 9; ++k)
            v /= 10.0f;
    return v;
}

void Gn_write_parm(int32_t position, int32_t parm, int32_t value)
{
    if (position < 0 || position >= GN_NODE_COUNT || parm < 1 || parm > DEVICE_PARM_COUNT)
        return;
    pv::set::octl_generic_value(position, parm - 1, value);
    if (write_total >= GN_WRITE_LOG_SIZE)
        std::memmove(write_log, write_log + 1, sizeof write_log - sizeof write_log[0]);
    const int32_t k = write_total < GN_WRITE_LOG_SIZE ? write_total : GN_WRITE_LOG_SIZE - 1;
    write_log[k] = GN_WRITE{position, parm, value};
    ++write_total;
}

void Gn_set_injection(int32_t position, int32_t flag)
{
    const DEVICE_SLOT* s = Node_device_slot(position + 1);
    const DEVICE_PARM* p = Device_parm(s, s ? s->case_injection : 0);
    if (!p)
        return;
    Gn_write_parm(position, s->case_injection, flag ? p->max : p->min);
}

void Gn_set_defrost_hold(int32_t position, int32_t on)
{
    const DEVICE_SLOT* s = Node_device_slot(position + 1);
    if (!Device_parm(s, s ? s->defrost_hold : 0))
        return;
    Gn_write_parm(position, s->defrost_hold, on);
}

int32_t Gn_write_count() { return write_total; }

const GN_WRITE* Gn_write_at(int32_t i)
{
    const int32_t kept = write_total < GN_WRITE_LOG_SIZE ? write_total : GN_WRITE_LOG_SIZE;
    if (i < 0 || i >= kept)
        return nullptr;
    return &write_log[i];
}
