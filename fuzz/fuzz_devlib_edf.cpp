// Device description and user files of any bytes: the description parsed for its base device and
// for the first variant it names, then read as a user file over the slot.  No read leaves the
// parse buffer, no write leaves the slot's arrays, and what the slot holds stays within them.
#include "db/startup/dbbind.h"
#include "db/dbdevslot.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "flash/textread.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"
#include "system/devlib.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t ID_MAX = 13;

void Check_text(const char* text, size_t size)
{
    if (strnlen(text, size) >= size)
        std::abort();
}

void Check_slot(int32_t slot)
{
    const DEVICE_SLOT& s = device_slot[slot];
    const DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    if (s.parm_count > DEVICE_PARM_COUNT || a.alarm_count > DEVSLOT_ALARM_TEXTS || s.group_count > DEV_GROUPS ||
        s.xml_count > DEVICE_XML_NAMES || s.status_mlc_count > DEVICE_ENUM_VALUES ||
        s.booleanize.count > DEVICE_BOOLEANIZE_ITEMS || s.num_of_sections > DEVICE_EVAPORATORS)
        std::abort();
    for (const DEVICE_ENUM& e : s.enums)
        if (e.count > DEVICE_ENUM_VALUES || e.user_count > DEVICE_ENUM_VALUES)
            std::abort();
    for (int32_t r = 1; r <= DEVICE_PARM_COUNT; ++r) {
        Check_text(Dev_slot_parm_name(slot + 1, r, false), DEVSLOT_PARM_NAME_SIZE);
        Check_text(Dev_slot_parm_name(slot + 1, r, true), DEVSLOT_PARM_NAME_SIZE);
    }
    for (int32_t k = 0; k < DEVSLOT_ALARM_TEXTS; ++k)
        Check_text(Dev_slot_alarm_text(slot + 1, k, false), DEVSLOT_ALARM_TEXT_SIZE);
    for (int32_t g = 0; g < DEV_GROUPS; ++g)
        Check_text(s.group_text_base[g], DEV_GROUP_TEXT_SIZE);
    for (int32_t x = 0; x < DEVICE_XML_NAMES; ++x)
        Check_text(s.xml[x].tag, DEVICE_XML_TEXT_SIZE);
}

// The token after a tag in the input, at most ID_MAX characters ("" when none).
std::string After(const std::string& text, const char* tag)
{
    const size_t at = text.find(tag);
    if (at == std::string::npos)
        return "";
    size_t p = at + std::strlen(tag);
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    size_t e = p;
    while (e < text.size() && e - p < ID_MAX && text[e] > ' ')
        ++e;
    return text.substr(p, e - p);
}

int32_t Into_buffer(const uint8_t* data, size_t size)
{
    const size_t n = size < static_cast<size_t>(FILE_XFER_SIZE) ? size : FILE_XFER_SIZE;
    std::memcpy(file_xfer_buf, data, n);
    file_xfer_buf[n] = '\0';
    return static_cast<int32_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        started = true;
        Reset_all();
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string ids[] = {After(text, "<MODEL>") + "_" + After(text, "<VERSION>"), After(text, "<EDF_DEVICE_ID>"),
                               After(text, "<UDF_DEVICE_ID>")};
    for (const std::string& id : ids) {
        Dev_slot_clear(0);
        Db_puts(id.substr(0, ID_MAX).c_str(), octl_generic_device_id, 1);
        const int32_t parsed = Dev_parse_edf(0, Into_buffer(data, size));
        Check_slot(0);
        if (parsed == 0) {
            device_slot[0].valid = 1;
            Into_buffer(data, size);
            Dev_install_udf(0);
            Check_slot(0);
        }
    }
    return 0;
}
