// Alarm log field and status texts of the alarm screens, and the alarm transmission log.
#include <cstdio>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmtext_int.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
constexpr int32_t LAYOUT_DATE_TIME = 15;
// Nine characters come off the front of the condition text, the same number that VALUE_SKIP takes
// off in the notification texts of the alarm log.
constexpr int32_t CONDITION_SKIP = 9;      // the words before the verb of a condition text
constexpr int32_t ACK_COLUMN = 29;
constexpr int32_t OBJECT_OFFSET = 18;      // columns of the source line
constexpr int32_t ADDRESS_OFFSET = 34;
constexpr int32_t TAIL_OFFSET = 35;
constexpr int32_t TAIL_LIMIT = 40;         // a tail this long is not a column
constexpr int32_t NAME_COLUMNS = 17;
constexpr int32_t OBJECT_COLUMNS = 15;
constexpr int32_t FIELD9_COLUMNS = 16;
constexpr int32_t DATE_COLUMN = 44;
constexpr int32_t LAST_DETAIL = 249;
constexpr int32_t SYSTEM_LEVEL = 99;       // the level and account shown for a clear by the system
constexpr int32_t SYSTEM_ACCOUNT = 1;
constexpr int32_t USER_NAMES = 20;
constexpr int32_t INFO_LOG_SIZE = 1000;
constexpr uint8_t SLOT_FREE = 255;
constexpr uint8_t SLOT_DISABLED = 0;

// Both ends are included, so In(10, 1, 10) is true.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

char* Date_time15(char* out, size_t size, uint32_t seconds)
{
    DATE_TIME dt{};
    Seconds_to_time(&dt, seconds);
    char text[32] = {};
    Format_date_time(text, sizeof text, &dt, LAYOUT_DATE_TIME, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    return Put(out, size, text);
}

// "date time" of seconds in the MMI's formats.
char* Date_and_time(char* out, size_t size, uint32_t seconds)
{
    char date[16], time[16];
    Alarm_date_text(date, sizeof date, seconds, pv::syst_mmiunits_date());
    Alarm_time_text(time, sizeof time, seconds, pv::syst_mmiunits_time());
    return Fmt(out, size, "%s %s", date, time);
}

// An entry whose definition has no status parameter and whose slot was deleted.
bool Hidden(int32_t e)
{
    // The slot number is checked before the slot table is read, because an entry of a posted alarm
    // carries a number outside the table.
    const ALARM_DEF* d = Entry_def(e);
    const int32_t s = pv::alog_config_index(e);
    return d && !Has_status(d) && Slot_ok(s) && pv::acfg_enable(s) == SLOT_FREE;
}

// Splits the log into three views that do not overlap. An acknowledged entry is closed once it is
// inactive and has a manual clear time, and belongs to the acknowledged view until then; an
// unacknowledged entry passes under any other filter value. An alarm acknowledged by a user that
// later clears by itself has no manual clear time, so it stays in the acknowledged view.
bool Passes(int32_t e, int32_t filter)
{
    const bool acked = pv::alog_acknowledge(e) != 0;
    const bool active = pv::alog_status(e) == 1;
    const bool reset = pv::alog_secs_man_cleared(e) != 0;
    if (filter == ALARM_VIEW_CLOSED)
        return acked && !active && reset;
    if (filter == ALARM_VIEW_ACKED)
        return acked && (active || !reset);
    return !acked;
}

// Turns a screen position into a log entry. With n at 0 or above it walks from the newest entry to
// older ones over at most alog_count entries; a negative n uses the stored detail position
// instead.
int32_t Select_entry(int32_t n, int32_t filter)
{
    int32_t e = Alarm_log_newest();
    if (n >= 0) {
        const int32_t count = pv::alog_count();
        int32_t seen = 0;
        for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k) {
            // The order of the tests matters: seen goes up only for an entry that is visible and
            // passes the filter, so n counts matches from 1. With n = 2 the first match sets seen
            // to 1 and the walk goes on, the second returns.
            if (!Hidden(e) && Passes(e, filter) && ++seen == n)
                return e;
            e = Alarm_log_older(e);
        }
        return e;
    }
    const int32_t detail = pv::alog_alarm_detail() > LAST_DETAIL ? LAST_DETAIL : pv::alog_alarm_detail();
    int32_t hidden = 0;
    for (int32_t k = 0; k < detail; ++k, e = Alarm_log_older(e))
        if (Hidden(e) && Passes(e, filter))
            ++hidden;
    const int32_t index = detail - hidden;
    return index < 0 ? LAST_DETAIL : index;
}

// The condition text of entry e as fields 3 and 11 show it.
char* Condition_field(char* out, size_t size, int32_t e)
{
    const ALARM_DEF* d = Entry_def(e);
    const int32_t s = pv::alog_config_index(e);
    char text[ALARM_WORK];
    Alarm_value_text(text, sizeof text, s, Alarm_entry_def(e), Slot_ok(s) ? pv::acfg_bpindex(s) : 0, alm_lang);
    // The text stays whole when there is no definition, when the alarm has a status parameter, and
    // for the listed conditions; otherwise its first nine characters are dropped.
    // Fill_notify_texts in the alarm log makes the same choice by condition, so a new condition
    // whose text has no such lead belongs in both.
    const bool whole = !d || Has_status(d) || d->condition == 9 || d->condition == 10 ||
                       ((d->alarm_class == ALARM_CLASS_COMPRESSOR || d->alarm_class == ALARM_CLASS_ROOFTOP) &&
                        d->condition == 12);
    return Put(out, size, whole ? text : Tail(text, CONDITION_SKIP));
}

// A tail of the source line from offset at, "err" when it is a whole line or longer.
char* Source_tail(char* out, size_t size, const char* line, size_t at)
{
    const char* tail = Tail(line, at);
    // A tail of 39 characters is still shown, one of 40 becomes "err".
    return Put(out, size, std::strlen(tail) >= static_cast<size_t>(TAIL_LIMIT) ? "err" : tail);
}

// The field of entry e.
void Field(char* out, size_t size, int32_t e, int32_t code, int32_t* unit_code, char* value_text,
           size_t value_size)
{
    // The source, value and condition texts are built in these work buffers first wherever a field
    // shows only a part of them or joins them with other text.
    char line[ALARM_WORK], work[ALARM_WORK], when[64];
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    const uint32_t tripped = static_cast<uint32_t>(pv::alog_secs_tripped(e));
    const uint32_t cleared = static_cast<uint32_t>(pv::alog_secs_cleared(e));
    const bool acked = pv::alog_acknowledge(e) != 0;
    switch (code) {
    case 1:
        Alarm_source_text(out, size, e, alm_lang);
        return;
    case 2:
        Alarm_entry_value_text(work, sizeof work, e, 0, nullptr, nullptr, 0);
        Fmt(out, size, "%s %s", Date_and_time(when, sizeof when, tripped), work);
        return;
    case 3: {
        Condition_field(work, sizeof work, e);
        // The width only pads: a condition text longer than 29 characters is not cut and pushes
        // the acknowledgement to the right.
        Fmt(out, size, "%-*s%s: %s", ACK_COLUMN, work, Ap(AP_Ack), Ap(acked ? AP_Yes : AP_No));
        return;
    }
    case 4:
        // The entry is handed over as its complement, which is negative for each valid index and
        // keeps entry 0 distinct: 0 gives -1, 5 gives -6. This is the one field that also fills
        // the unit code and the bare value text.
        Alarm_entry_value_text(out, size, ~e, 0, unit_code, value_text, value_size);
        return;
    case 5:
        // An alarm not cleared yet shows a single blank instead of a date made from 0 seconds.
        Put(out, size, cleared == 0 ? " " : Date_time15(when, sizeof when, cleared));
        return;
    case 6:
        if (def == ALARM_DEF_GENERIC)
            Alarm_type_name(out, size, def, e, alm_lang);
        else
            Alarm_source_text(out, size, e, alm_lang);
        return;
    case 7: case 8:
        Alarm_source_text(line, sizeof line, e, alm_lang);
        // Both codes cut the same source line, code 7 from offset 18 and code 8 from offset 35.
        Source_tail(out, size, line, code == 7 ? OBJECT_OFFSET : TAIL_OFFSET);
        return;
    case 9:
        // Emptied first, so that an alarm of another definition than the generic one shows nothing
        // here.
        Put(out, size, "");
        if (def == ALARM_DEF_GENERIC) {
            Alarm_source_text(line, sizeof line, e, alm_lang);
            // The size includes the terminator, so 16 characters are taken from offset 18. They
            // end just before offset 34, where the address printed behind them begins.
            Put(work, FIELD9_COLUMNS + 1, Tail(line, OBJECT_OFFSET));
            char tail[ALARM_WORK];
            Fmt(out, size, "%sAddr: %s", work, Source_tail(tail, sizeof tail, line, ADDRESS_OFFSET));
        }
        return;
    case 10:
        Alarm_address_text(out, size, e, alm_lang);
        return;
    case 11:
        Condition_field(out, size, e);
        return;
    case 12:
        Date_and_time(out, size, tripped);
        return;
    case 13:
        if (acked)
            Alarm_ack_text(out, size, e, 3, alm_lang);
        else
            Put(out, size, Ap_mmi(AP_No));
        return;
    case 14:
        Alarm_source_text(line, sizeof line, e, alm_lang);
        Cut(line, NAME_COLUMNS);
        // The empty string printed with width 29 yields 29 blanks, so a name that fills its 17
        // columns puts the date at offset 46.
        Fmt(out, size, "%s%*s%s", line, ACK_COLUMN, "", Date_and_time(when, sizeof when, tripped));
        return;
    case 15: {
        Alarm_source_text(line, sizeof line, e, alm_lang);
        // The gap shrinks as the source line grows, to keep the dates of a list in one column: a
        // line of 30 characters gets 14 blanks and the date starts at offset 44.
        const int32_t fill = DATE_COLUMN - static_cast<int32_t>(std::strlen(line));
        Fmt(out, size, "%s%*s%s", line, fill, "", Date_and_time(when, sizeof when, tripped));
        return;
    }
    case 16: {
        if (cleared == 0) {
            Put(out, size, " ");
            return;
        }
        // The clearing user is packed as level in the high byte and account in the low byte:
        // 0x0302 shows as (3-2). A level of 0 means that no user cleared it, and the fixed pair
        // (99-1) is shown whatever the low byte holds.
        const int32_t by = pv::alog_cleared_by(e);
        const int32_t high = (by >> 8) & 0xFF, low = by & 0xFF;
        Fmt(out, size, "%s (%d-%d)", Date_time15(when, sizeof when, cleared), high ? high : SYSTEM_LEVEL,
            high ? low : SYSTEM_ACCOUNT);
        return;
    }
    default:
        Fmt(out, size, "%s %d", Ap(AP_Error), code);
        return;
    }
}
}  // namespace

// Resolves the entry first, then formats one field of it. An index of 0 or above names the entry
// directly and n and filter are ignored; otherwise Select_entry looks it up. The entry is returned
// even when it is out of range and the text is empty, so a caller can pass it back as index for
// the other fields of the same row.
int32_t Alarm_log_field_text(char* out, size_t size, int32_t n, int32_t code, int32_t index,
                             int32_t filter, int32_t* unit_code, char* value_text, size_t value_size)
{
    ALARM_LANG_GUARD guard(mmi_lang);
    // Unit code and value text get defined values up front, since only field 4 sets them.
    if (unit_code)
        *unit_code = 0;
    Put(value_text, value_size, "");
    const int32_t e = index >= 0 ? index : Select_entry(n, filter);
    if (!Log_index_ok(e)) {
        Put(out, size, "");
        return e;
    }
    Field(out, size, e, code, unit_code, value_text, value_size);
    return e;
}

// Finds the n-th enabled slot, n counting from 0, and formats one column of it. The search starts
// just below the slot cursor, runs downwards and wraps from slot 0 to the last one, visiting each
// slot at most once. A negative n, or one beyond the enabled slots, gives "error".
char* Alarm_status_text(char* out, size_t size, int32_t n, int32_t field)
{
    ALARM_LANG_GUARD guard(mmi_lang);
    int32_t s = pv::acfg_cursor() - 1;
    int32_t found = -1, seen = 0;
    for (int32_t k = 0; k < ALARM_SLOTS; ++k, --s) {
        if (s < 0)
            s = ALARM_SLOTS - 1;
        // A cursor beyond the table must not index past its end.
        if (s >= ALARM_SLOTS)
            s = ALARM_SLOTS - 1;
        const int32_t enable = pv::acfg_enable(s);
        if (enable == SLOT_DISABLED || enable == SLOT_FREE)
            continue;
        // Disabled and deleted slots were skipped above, so seen counts enabled ones only; n = 0
        // is the first of them.
        if (seen++ == n) {
            found = s;
            break;
        }
    }
    if (n < 0 || found < 0)
        return Put(out, size, "error");
    s = found;
    const ALARM_DEF_NUM def = Alarm_slot_def(s);
    const ALARM_DEF* d = Alarm_def(def);
    const int32_t a1 = pv::acfg_arg1(s), a2 = pv::acfg_arg2(s);
    const int32_t point = pv::acfg_bpindex(s);
    const BDPT_KIND kind = Slot_node_type(s);
    char name[ALARM_WORK / 4], object[ALARM_WORK / 4], rname[8];
    switch (field) {
    case 1: {
        Alarm_type_name(name, sizeof name, def, -1, alm_lang);
        object[0] = '\0';
        // The class is read only where the alarm has a row.
        const ALARM_CLASS cls = d ? d->alarm_class : ALARM_CLASS_CASE_NODE;
        if (!d || cls == ALARM_CLASS_SYSTEM || d->condition == 13)
            object[0] = '\0';
        else if (def == ALARM_DEF_ALMS_SUSPEND)
            Fmt(object, sizeof object, "%s %s", Ap(AP_Rack), Rack_name(rname, a1));
        else if (cls == ALARM_CLASS_ROOFTOP || cls == ALARM_CLASS_ROOFTOP_NODE || cls == ALARM_CLASS_CARRIER)
            Name_at(object, hvac_unit_name, a1);
        else if (cls == ALARM_CLASS_LEAK && def == ALARM_DEF_LEAK_ZONE_FAIL) {
            // Zone numbers are stored from 1 and the name table is indexed from 0. Arguments
            // outside the 10 by 16 table leave the object empty.
            if (In(a1, 1, 10) && In(a2, 1, 16))
                Fixed_text(object, pv::glob_zone_name(a1 - 1, a2 - 1));
        } else
            Io_point_name(object, sizeof object, point, kind, alm_lang);
        // Cutting before padding gives each row the same width: 17 columns, a blank and 15
        // columns.
        Cut(name, NAME_COLUMNS);
        Cut(object, OBJECT_COLUMNS);
        return Fmt(out, size, "%-*s %-*s", NAME_COLUMNS, name, OBJECT_COLUMNS, object);
    }
    case 2: {
        // The pending field holds either one of two marks or the time in seconds at which the
        // delay began, so both marks must be ruled out before the countdown below does arithmetic
        // with it.
        const int32_t pend = pv::acfg_pend_start(s);
        if (pend == ALARM_PEND_NONE) {
            // Nothing is pending, but the alarm may still stand in the log. The slot's own mark is
            // tested first, which saves the walk through the log for a slot that has no entry.
            if (pv::acfg_in_log(s) != ALARM_IN_LOG_NONE && Alarm_log_find_active(def, a1, a2, pv::acfg_arg3(s)))
                return Fmt(out, size, " %s", Ap(AP_Trip));
            return Fmt(out, size, "  %s", Ap(AP_OK));
        }
        if (pend == ALARM_PEND_TRIPPED)
            return Fmt(out, size, " %s", Ap(AP_Trip));
        // A unit that is neither seconds nor minutes counts as hours. Five minutes make 300; begun
        // 120 seconds ago, 180 are left and shown.
        const int64_t delay = static_cast<int64_t>(pv::acfg_time_count(s)) *
                              (pv::acfg_time_unit(s) == ALARM_UNIT_SECONDS ? 1
                               : pv::acfg_time_unit(s) == ALARM_UNIT_MINUTES ? 60 : 3600);
        int64_t left = delay - (static_cast<int64_t>(Time_to_seconds()) - pend);
        // More than one second overdue, the pending mark is withdrawn from the database, so
        // showing this column can write. This call still answers with the trip word, because left
        // is now 0.
        if (left < -1) {
            left = 0;
            Gl_putval(ALARM_PEND_NONE, acfg_pend_start, s + 1);
        }
        if (left < 1)
            return Fmt(out, size, " %s", Ap(AP_Trip));
        return Fmt(out, size, "%5u", static_cast<unsigned>(left));
    }
    case 3:
        return Alarm_value_text(out, size, s, def, point, alm_lang);
    default:
        return Fmt(out, size, "%s %d", Ap(AP_Error), field);
    }
}

char* Alarm_dialout_result_text(char* out, size_t size, int32_t entry, int32_t channel)
{
    // Entry and channel are checked before the status array is read with them. Anything but status
    // 1 reads as not selected; with status 1 a send time of 0 means not sent yet.
    if (!Log_index_ok(entry) || !In(channel, 0, ALARM_CHANNELS - 1) || pv::alog_dial_status(entry, channel) != 1)
        return Put(out, size, Ap_mmi(AP_Not_Selected));
    const uint32_t sent = static_cast<uint32_t>(pv::alog_secs_dialed(entry, channel));
    if (sent == 0)
        return Put(out, size, Ap_mmi(AP_Not_Sent));
    return Date_and_time(out, size, sent);
}

char* Alarm_ack_text(char* out, size_t size, int32_t entry, int32_t form, int32_t lang)
{
    ALARM_LANG_GUARD guard(lang);
    if (!Log_index_ok(entry))
        return Put(out, size, "");
    const int32_t ack = pv::alog_acknowledge(entry);
    // The acknowledgement packs the level, or user number, in the high byte and the account in the
    // low byte. 0x0203 reads "2-3" in the default form, and the two long forms write the account
    // with two digits, 03.
    const int32_t h = (ack >> 8) & 0xFF, l = ack & 0xFF;
    char when[64], user[32];
    switch (form) {
    case 0:
        return Fmt(out, size, "%s %d %s %02d", Ap(AP_Level), h, Ap(AP_Account), l);
    case 1:
        return Fmt(out, size, "%s %d %s%02d", Ap(AP_Lvl), h, Ap(AP_Acc), l);
    case 3:
        // User numbers start at 1 and the table holds 20 names; a number outside it is shown as an
        // automatic acknowledgement.
        if (h == 0 || h > USER_NAMES)
            return Put(out, size, Ap(AP_Auto));
        return Put(out, size, Fixed_text(user, pv::syst_auth_kr_name(h - 1)));
    case 4:
        return Fmt(out, size, "%s (%d-%d)",
                   Date_time15(when, sizeof when, static_cast<uint32_t>(pv::alog_secs_acked(entry))), h, l);
    default:
        return Fmt(out, size, "%d-%d", h, l);
    }
}

void Alarm_info_log_add(int32_t code)
{
    // The cursor is the 1-based place of the next record. A value outside 1 to 1000, such as 0 in
    // a fresh database, restarts at 1.
    int32_t cursor = pv::almi_cursor();
    if (!In(cursor, 1, INFO_LOG_SIZE))
        cursor = 1;
    Gl_putval(code, almi_stat, cursor);
    Gl_putval(static_cast<int32_t>(Time_to_seconds()), almi_secs, cursor);
    // After place 999 comes 1000, and after 1000 comes 1 again, overwriting the oldest record. The
    // count stops at 1000.
    Gl_putval(cursor % INFO_LOG_SIZE + 1, almi_cursor);
    const int32_t count = pv::almi_count();
    Gl_putval(count < INFO_LOG_SIZE ? count + 1 : INFO_LOG_SIZE, almi_count);
}
