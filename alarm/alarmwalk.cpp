// Walks of the alarm log by position, reference number and state, for the requests that pick one
// entry of it.
#include <cstring>

#include "alarm/alarmdetail.h"
#include "alarm/alarmlog.h"
#include "db_gen/pv.h"

namespace {
// How many entries older than the newest entry e is: 0 the newest, alog_count - 1 the oldest.
int32_t Age_of(int32_t e) { return (Alarm_log_newest() - e + ALARM_LOG_SIZE) % ALARM_LOG_SIZE; }
int32_t Entry_of_age(int32_t age) { return Alarm_log_older(Alarm_log_newest(), age); }
int32_t Used_entries() { return pv::alog_count() > ALARM_LOG_SIZE ? ALARM_LOG_SIZE : pv::alog_count(); }

bool Passes(int32_t e, int32_t filter)
{
    switch (filter) {
    case ALARM_FILTER_ACKED: return pv::alog_acknowledge(e) != 0;
    case ALARM_FILTER_UNACKED: return pv::alog_acknowledge(e) == 0;
    case ALARM_FILTER_CLEARED: case ALARM_FILTER_ACTIVE: return pv::alog_status(e) == filter;
    default: return true;
    }
}
}  // namespace

int32_t Xml_alarm_state_code(const char* text)
{
    if (!text)
        return ALARM_FILTER_ANY;
    static constexpr struct {
        const char* name;
        int32_t filter;
    } NAMES[] = {{"cleared", ALARM_FILTER_CLEARED}, {"active", ALARM_FILTER_ACTIVE},
                 {"acked", ALARM_FILTER_ACKED}, {"unacked", ALARM_FILTER_UNACKED}};
    for (const auto& n : NAMES)
        if (std::strcmp(text, n.name) == 0)
            return n.filter;
    return ALARM_FILTER_ANY;
}

int32_t Alarm_log_oldest()
{
    return Used_entries() >= ALARM_LOG_SIZE ? pv::alog_cursor() % ALARM_LOG_SIZE : 0;
}

int32_t Alarm_log_step(int32_t start, int32_t filter, int32_t mode)
{
    const int32_t used = Used_entries();
    if (start < 0 || start >= ALARM_LOG_SIZE || used == 0)
        return -1;
    const int32_t age = Age_of(start);
    if (age >= used)
        return -1;
    // Candidates by age: towards older entries the age grows up to the oldest's, towards newer
    // ones it falls to the newest's 0.
    int32_t first = age, step = 1, last = used - 1;
    switch (mode) {
    case ALARM_WALK_THIS: last = age; break;
    case ALARM_WALK_OLDER: break;
    case ALARM_WALK_BEFORE: first = age + 1; break;
    case ALARM_WALK_NEWER: step = -1; last = 0; break;
    case ALARM_WALK_AFTER: first = age - 1; step = -1; last = 0; break;
    default: return -1;
    }
    for (int32_t a = first; step > 0 ? a <= last : a >= last; a += step) {
        const int32_t e = Entry_of_age(a);
        if (filter == ALARM_FILTER_ANY || Passes(e, filter))
            return e;
    }
    return -1;
}

int32_t Xml_alarm_find_ref(int32_t ref, int32_t lowest, int32_t highest, int32_t filter, int32_t mode)
{
    if (mode == ALARM_WALK_BEFORE && ref > highest) {
        ref = highest;
        mode = ALARM_WALK_OLDER;
    } else if (mode == ALARM_WALK_AFTER && ref < lowest) {
        ref = lowest;
        mode = ALARM_WALK_NEWER;
    }
    const int32_t used = Used_entries();
    for (int32_t e = 0; e < used; ++e)
        if (pv::web_alog_ref_num(e) == ref)
            return Alarm_log_step(e, filter, mode);
    return -1;
}
