/*
 * Keeps alarm texts and names per device slot, in two arrays that share one slot index and are
 * cleared together. Slots, parameters and drop lists count from 1, alarm texts and drop entries
 * from 0. The alarm and parameter lookups return pointers into the arrays, so a later clear
 * changes what a caller still holds, while a drop text is copied out. The RTC field table is
 * separate and only borrowed from its installer.
 */
#include "db/dbdevslot.h"

#include <cstring>

#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

DEVICE_SLOT_ALARMS device_slot_alarms[DEVSLOT_COUNT];
DEVICE_SLOT_NAMES device_slot_names[DEVSLOT_COUNT];

namespace {
constexpr int32_t NODE_COUNT = DIM_SIZE_OCTL;

const RTC_FIELD_DESC* rtc_fields = nullptr;
int32_t rtc_field_count = 0;

void Dev_slot_alarms_reset()
{
    Reset_zero(device_slot_alarms, sizeof device_slot_alarms);
    Reset_zero(device_slot_names, sizeof device_slot_names);
    // Forgets the installed table too, so after a reset Rtc_field_desc gives null until a table is
    // installed again.
    rtc_fields = nullptr;
    rtc_field_count = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbdevslot", Dev_slot_alarms_reset};
}  // namespace

int32_t Dev_slot_of_node(int32_t node)
{
    if (node < 1 || node > NODE_COUNT)
        return 0;
    const int32_t s = pv::octl_generic_file_idx(node - 1);
    return s >= 1 && s <= DEVSLOT_COUNT ? s : 0;
}

const DEVICE_SLOT_ALARMS* Dev_slot_alarms(int32_t slot)
{
    return slot >= 1 && slot <= DEVSLOT_COUNT ? &device_slot_alarms[slot - 1] : nullptr;
}

const char* Dev_slot_alarm_text(int32_t slot, int32_t k, bool user)
{
    const DEVICE_SLOT_ALARMS* s = Dev_slot_alarms(slot);
    if (!s || k < 0 || k >= DEVSLOT_ALARM_TEXTS)
        return "";
    const char* t = user ? s->user_alarm_text[k] : s->alarm_text[k];
    // The loader terminates every text; one that is not terminated reads as empty.
    return std::memchr(t, 0, DEVSLOT_ALARM_TEXT_SIZE) ? t : "";
}

void Dev_slot_alarms_clear(int32_t slot)
{
    if (slot < 1 || slot > DEVSLOT_COUNT)
        return;
    std::memset(&device_slot_alarms[slot - 1], 0, sizeof device_slot_alarms[0]);
    std::memset(&device_slot_names[slot - 1], 0, sizeof device_slot_names[0]);
}

const char* Dev_slot_parm_name(int32_t slot, int32_t parm, bool user)
{
    if (slot < 1 || slot > DEVSLOT_COUNT || parm < 1 || parm > DEVSLOT_PARMS)
        return "";
    const DEVICE_SLOT_NAMES& n = device_slot_names[slot - 1];
    const char* t = user ? n.parm_name[parm - 1] : n.parm_name_base[parm - 1];
    // The loader terminates every name; one that is not terminated reads as empty.
    return std::memchr(t, 0, DEVSLOT_PARM_NAME_SIZE) ? t : "";
}

void Dev_slot_drop_text(char* out, int32_t size, int32_t slot, int32_t list, int32_t entry, bool user)
{
    if (!out || size < 1)
        return;
    out[0] = '\0';
    if (slot < 1 || slot > DEVSLOT_COUNT || list < 1 || list > DEVSLOT_DROP_LISTS || entry < 0 ||
        entry >= DEVSLOT_DROP_ENTRIES)
        return;
    const DEVICE_SLOT_NAMES& n = device_slot_names[slot - 1];
    const char* t = user ? n.drop_text[list - 1][entry] : n.drop_text_base[list - 1][entry];
    int32_t k = 0;
    // Unlike the lookups above, a text that fills its whole field without a terminator is still
    // copied; size 5 leaves room for 4 characters and the terminator.
    while (k < DEVSLOT_DROP_TEXT_SIZE && k < size - 1 && t[k])
        out[k] = t[k], ++k;
    out[k] = '\0';
}

void Rtc_field_table_install(const RTC_FIELD_DESC* table, int32_t count)
{
    rtc_fields = table;
    // A null table or negative count becomes 0, so the range check in Rtc_field_desc refuses every
    // field before touching the pointer. The table is not copied and must outlive its use.
    rtc_field_count = table && count > 0 ? count : 0;
}

const RTC_FIELD_DESC* Rtc_field_desc(int32_t field)
{
    return field >= 1 && field <= rtc_field_count ? &rtc_fields[field - 1] : nullptr;
}
