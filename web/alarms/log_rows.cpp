#include "web/alarms/log_rows.h"

#include "alarm/alarmcheck.h"
#include "alarm/alarmtext.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "web/engine/row_helpers.h"

#include <cstdio>
#include <cstring>

namespace {
// acfg_enable of a slot switched off and of a slot not in use.
constexpr uint8_t SLOT_OFF = 0;
constexpr uint8_t SLOT_UNUSED = 255;
// Field 15 of a log entry: its text, blanks up to column 44, then its date and time.
constexpr int32_t LOG_FIELD_LINE = 15;
// Fields of a configured slot: source and object, state or remaining delay, value text.
constexpr int32_t STATUS_FIELD_SOURCE = 1;
constexpr int32_t STATUS_FIELD_STATE = 2;
constexpr int32_t STATUS_FIELD_VALUE = 3;
// A slot's pair of rows is begun only while fewer rows than this exist.
constexpr int32_t CONFIG_PAIR_LIMIT = ROW_LIMIT - 2;
// The information log: a ring of texts, positions 1 to INFO_RING.
constexpr int32_t INFO_RING = 100;
constexpr int32_t INFO_ROW_LIMIT = 397;
constexpr uint32_t INFO_ACCESS = 4096;
constexpr size_t ALARM_TEXT_SIZE = 160;

int32_t Alarm_filter_of(const TAB_DEF* tab)
{
    switch (tab ? tab->count : 0) {
    case DYN_ALARM_CLEARED: return ALARM_VIEW_CLOSED;
    case DYN_ALARM_ACKNOWLEDGED: return ALARM_VIEW_ACKED;
    default: return ALARM_VIEW_UNACKED;
    }
}
}  // namespace

int32_t Count_configured_alarms()
{
    // Every slot is looked at once whatever the cursor holds; the count does not depend on where
    // the walk starts.
    int32_t count = 0;
    for (int32_t s = 0; s < ALARM_SLOTS; ++s) {
        const uint8_t enable = pv::acfg_enable(s);
        count += enable != SLOT_OFF && enable != SLOT_UNUSED;
    }
    return count;
}

int32_t Dyn_alarm_list(const TAB_DEF* tab, DIMS_VECTOR*, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    const int32_t filter = Alarm_filter_of(tab);
    const int32_t n = Count_alarm_list_entries(filter);
    FIELD_CTX row{};
    int32_t count = 0;
    for (int32_t e = 1; e <= n && count < ROW_LIMIT; ++e) {
        char line[ALARM_TEXT_SIZE];
        int32_t unit_code = 0;
        char value[ALARM_TEXT_SIZE];
        row.ival = Alarm_log_field_text(line, sizeof line, e, LOG_FIELD_LINE, -1, filter, &unit_code, value,
                                        sizeof value);
        Str_copy_dbcs(row.line, line, LINE_CHARS);
        row.editable = 1;
        rows[count++] = row;
    }
    return count;
}

int32_t Dyn_alarm_config_list(const TAB_DEF*, DIMS_VECTOR*, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    const int32_t n = Count_configured_alarms();
    FIELD_CTX row{};
    int32_t count = 0;
    for (int32_t s = 0; s < n && count < CONFIG_PAIR_LIMIT; ++s) {
        char source[ALARM_TEXT_SIZE], state[ALARM_TEXT_SIZE], value[ALARM_TEXT_SIZE];
        Alarm_status_text(source, sizeof source, s, STATUS_FIELD_SOURCE);
        Alarm_status_text(state, sizeof state, s, STATUS_FIELD_STATE);
        Alarm_status_text(value, sizeof value, s, STATUS_FIELD_VALUE);
        char text[ALARM_TEXT_SIZE * 2];
        std::snprintf(text, sizeof text, "%-40.40s", source);
        Str_copy_dbcs(row.label_text, text, LABEL_CHARS);
        Str_copy_dbcs(row.value_text, state, VALUE_CHARS);
        std::snprintf(text, sizeof text, "%-40.40s %s", source, state);
        Str_copy_dbcs(row.line, text, LINE_CHARS);
        rows[count++] = row;
        std::snprintf(text, sizeof text, " %s", value);
        Str_copy_dbcs(row.label_text, text, LABEL_CHARS);
        row.value_text[0] = '\0';
        Str_copy_dbcs(row.line, text, LINE_CHARS);
        rows[count++] = row;
    }
    return count;
}

int32_t Dyn_alarm_info_log(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t cursor = pv::alog_info_cursor();
    if (!rows || cursor < 1 || cursor > INFO_RING)
        return 0;
    // A count above the ring's size walks the ring once.
    const int32_t c = pv::alog_info_count() > INFO_RING ? INFO_RING : pv::alog_info_count();
    int32_t p = cursor - c;
    if (p < 1)
        p += INFO_RING;
    int32_t count = 0;
    for (int32_t j = 0; j < c && count < INFO_ROW_LIMIT; ++j) {
        char label[LABEL_TEXT_SIZE];
        std::snprintf(label, sizeof label, "%.*s", LABEL_CHARS, pv::alog_info(p - 1));
        Add_display_row(rows, count++, tab, label, "", "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0,
                        static_cast<uint16_t>(j + 1), 0, 1, 0, 0, 0.0, 0, 0, 0, selection, 0, INFO_ACCESS);
        p = p == INFO_RING ? 1 : p + 1;
    }
    return count;
}
