#include "alarm/alarmtext.h"

#include <cstdio>

#include "alarm/alarmdef.h"
#include "host/host_reset.h"

uint8_t alm_lang = 0;
const int32_t ALARM_PHRASE_STAT = 0;

namespace {
char* Empty(char* out, size_t size)
{
    if (out && size > 0)
        out[0] = '\0';
    return out;
}
}  // namespace

const char* Alarm_phrase(int32_t) { return ""; }

char* Alarm_type_name(char* out, size_t size, int32_t def, int32_t, int32_t)
{
    if (!out || size == 0)
        return out;
    const ALARM_DEF* d = Alarm_def(def);
    std::snprintf(out, size, "%s", d ? ALARM_DEF_NAME[def] : "");
    return out;
}

char* Alarm_source_text(char* out, size_t size, int32_t, int32_t) { return Empty(out, size); }

char* Alarm_entry_value_text(char* out, size_t size, int32_t, int32_t, int32_t* unit_code,
                             char* value_text, size_t value_size)
{
    if (unit_code)
        *unit_code = 0;
    Empty(value_text, value_size);
    return Empty(out, size);
}

bool Alarm_report_lines(char* out, size_t size, int32_t)
{
    Empty(out, size);
    return false;
}

void Alarm_info_log_add(int32_t) {}

void Alarm_text_reset() { alm_lang = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmtext", Alarm_text_reset};
}
