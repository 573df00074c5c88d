/*
 * Answers the web requests that read and change store hours, the clock with its daylight-saving
 * rules, general-purpose schedules and holidays, and supplies text and check helpers that the
 * lighting zone page uses too. The write handlers check the user and set xml_auth first, because
 * the audit entries read it. They then load attributes into the shared args array, check the
 * values, store them and write an audit entry. A refusal goes to the whole reply or, for clock
 * children and schedule parts, to the element concerned. Loading a child overwrites args, so
 * earlier values must be used up by then.
 */
#include "web/hvac/schedule_requests.h"

#include "alarm/alarmtext.h"
#include "db/changes/chg_syst.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "Mmi/refresh.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/reply.h"
#include "web/hvac/schedule_texts.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t DAYS_IN_WEEK = 7;
constexpr int32_t HOLIDAYS = DIM_SIZE_HD;
constexpr int32_t HOLIDAY_NAME_CHARS = 15;     // syst_hol_name holds 16 bytes
constexpr int32_t MINUTES_PER_HOUR_MAX = 59;
constexpr int32_t HOURS_MAX = 23;
// Times of day are stored as hours x 100 + minutes: 1345 is 13:45. Such values cannot be added or
// subtracted like minutes.
constexpr int32_t HHMM_HOUR = 100;
constexpr int32_t NOON = 12;
constexpr int32_t TIME_LAYOUT_HHMM = 8;        // "hh:mm" with " AM"/" PM" on a 12-hour clock
constexpr int32_t TIME_LAYOUT_SCHED = 7;       // "hh:mm" with "AM"/"PM" or two blanks
constexpr int32_t DATE_LAYOUT_FULL = 16;       // date and time
constexpr int32_t DATE_LAYOUT_DAY_MONTH = 91;  // day and month alone
constexpr int32_t ORDER_DAY_MONTH = 4;
constexpr int32_t ORDER_MONTH_DAY = 5;
constexpr int32_t DAY_MAX = 31;
constexpr int32_t MONTH_MAX = 12;
constexpr int32_t YEAR_MAX = 99;
// A year given whole: the years the clock holds (1970 to 2099).
constexpr int32_t FULL_YEAR_FIRST = 1970;
constexpr int32_t FULL_YEAR_LAST = 2099;
// Splits a whole year for the clock record: 2031 gives century 20 and year 31.
constexpr int32_t YEARS_PER_CENTURY = 100;
// Week 5 does not mean a fifth week but the last one of the month, as the week_words table shows.
constexpr int32_t WEEK_LAST = 5;
// Entries a schedule takes: a defrost schedule (on-times only) all of the entries the store holds,
// a schedule with on and off times at most eight of them (a limit of the request, not a size of
// the store).
constexpr int32_t GSP_ENTRIES_DEFROST = DIM_SIZE_SCHED;
constexpr int32_t GSP_ENTRIES_ON_OFF = 8;
static_assert(GSP_ENTRIES_ON_OFF <= GSP_ENTRIES_DEFROST, "the entries of a write are gathered in a defrost-sized array");
// The two usages whose entries have an on-time but no off-time; they also decide how many entries
// a write may bring.
constexpr int32_t GSP_USAGE_DEFROST = 4;
constexpr int32_t GSP_USAGE_COORD_DEFROST = 5;
constexpr size_t DETAIL_SIZE = 4 * XML_TEXT_SIZE;

// Day numbers start at 1 with Monday, so a lookup uses value - 1. The order must match the day ids
// of the store hours and of the daylight-saving rules.
const uint32_t short_days[DAYS_IN_WEEK] = {FPH_Mon, FPH_Tue, FPH_Wed, FPH_Thu, FPH_Fri, FPH_Sat, FPH_Sun};
const uint32_t long_days[DAYS_IN_WEEK] = {FPH_Monday,   FPH_Tuesday,  FPH_Wednesday, FPH_Thursday,
                                          FPH_Friday,   FPH_Saturday, FPH_Sunday};
const uint32_t short_months[MONTH_MAX] = {FPH_Jan, FPH_Feb, FPH_Mar, FPH_Apr, FPH_May, FPH_Jun,
                                          FPH_Jul, FPH_Aug, FPH_Sep, FPH_Oct, FPH_Nov, FPH_Dec};
const uint32_t week_words[WEEK_LAST] = {FPH_First, FPH_Week_second, FPH_Week_third, FPH_Week_fourth, FPH_Last};

// Both ends belong to the range.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A phrase in the language of the request's audit entries (the code page).
const char* Ph(uint32_t phrase) { return Db_phrase_text_lang(phrase, mmi_lang); }

void Audit(const char* detail, const char* subject)
{
    Xml_audit_change(detail, subject, xml_auth >> 8, xml_auth & 0xFF);
}

// Expects a time of 0 or more. A negative one would wrap in the unsigned hour and minute, which is
// why Sched_time_text replaces it with 0 first. The date fields stay zero, so the record suits
// time-only layouts.
DATE_TIME Hhmm_record(int32_t hhmm)
{
    DATE_TIME dt{};
    dt.hour = static_cast<uint8_t>(hhmm / HHMM_HOUR);
    dt.minute = static_cast<uint8_t>(hhmm % HHMM_HOUR);
    return dt;
}

void Hhmm_text(char* text, size_t size, int32_t hhmm, int32_t order, int32_t h24)
{
    const DATE_TIME dt = Hhmm_record(hhmm);
    Format_date_time(text, size, &dt, TIME_LAYOUT_HHMM, order, h24);
}

// The children "hour" (0-23) and "minute" (0-59) of parent's child `name` as hours x 100 +
// minutes; false when the child or either part is missing or out of range.
bool Child_time(XML_NODE* parent, const char* name, int32_t* hhmm)
{
    // hhmm is written only when both parts are good, so the caller's value survives a refusal.
    XML_NODE* x = Xml_child(parent, name);
    int32_t h = 0, m = 0;
    if (!x || Xml_child_int(x, "hour", 0, HOURS_MAX, &h) != XML_NUM_OK ||
        Xml_child_int(x, "minute", 0, MINUTES_PER_HOUR_MAX, &m) != XML_NUM_OK)
        return false;
    *hhmm = h * HHMM_HOUR + m;
    return true;
}

// An attribute that must be given as a whole number within [lo, hi].
bool Arg_in(const XML_ARG* args, int32_t code, int32_t lo, int32_t hi, int32_t* value)
{
    return Xml_arg_int(args, code, lo, hi, value) == XML_NUM_OK;
}

// The listed codes are cleared even when the attributes then fail to fit or load, so a caller may
// still test their set flags after a false result.
bool Load_attrs(XML_NODE* x, XML_ARG* args, const uint16_t* clear_list)
{
    Xml_clear_args(args, clear_list);
    return Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) && Xml_load_args(x, args);
}

// The false result turns into the 0 a handler returns for a refused request.
bool Fail(int32_t code)
{
    resp_error = code;
    return false;
}

// ---- Store hours ------------------------------------------------------------------------------

// One "open" or "close" element of a day in the layout that time_format t asks for.
bool Store_time_elem(XML_NODE* day, const char* name, int32_t hhmm, int32_t t)
{
    // The reply takes one of three shapes: format 0 gives hour, minute and AM or PM as separate
    // children, format 1 gives hour and minute, and any other value gives a single text.
    const int32_t hour = hhmm / HHMM_HOUR, minute = hhmm % HHMM_HOUR;
    char text[XML_TEXT_SIZE];
    if (t == 0) {
        // A 12-hour clock as the controller shows one: hour 0 is 12 AM, hours 12 to 23 are PM.
        const int32_t shown = hour == 0 ? NOON : hour > NOON ? hour - NOON : hour;
        // The stored time 1305 is sent as 01, 05 and PM, and 30 as 12, 30 and AM. The half of the
        // day is taken from the stored hour, not from the shown one, which could not tell them
        // apart.
        char h[16], m[16];
        std::snprintf(h, sizeof h, "%02d", static_cast<int>(shown));
        std::snprintf(m, sizeof m, "%02d", static_cast<int>(minute));
        XML_NODE* x = Xml_add_value_elem(day, {Xml_item_none(name)});
        return x && Xml_add_value_elem(x, {Xml_item_text("hour", h), Xml_item_text("minute", m),
                                           Xml_item_text("units", hour < NOON ? "AM" : "PM")});
    }
    if (t == 1) {
        char h[16], m[16];
        std::snprintf(h, sizeof h, "%02d", static_cast<int>(hour));
        std::snprintf(m, sizeof m, "%02d", static_cast<int>(minute));
        XML_NODE* x = Xml_add_value_elem(day, {Xml_item_none(name)});
        return x && Xml_add_value_elem(x, {Xml_item_text("hour", h), Xml_item_text("minute", m)});
    }
    // These formats use the 12-hour layout, whatever the clock setting of the request is.
    Hhmm_text(text, sizeof text, hhmm, ORDER_DAY_MONTH, 0);
    return Xml_add_value_elem(day, {Xml_item_text(name, text)});
}

// The four children of a daylight-saving rule.
bool Dst_rule_elems(XML_NODE* rule, int32_t month, int32_t week, int32_t day, int32_t hhmm, int32_t order,
                    int32_t h24)
{
    char m[XML_TEXT_SIZE], w[XML_TEXT_SIZE], d[XML_TEXT_SIZE], t[XML_TEXT_SIZE];
    // A week or day outside its range gives an empty text, so the four children are present even
    // for a rule that was never filled in.
    Calendar_word_text(m, sizeof m, month, CW_MON);
    Calendar_word_text(w, sizeof w, week, CW_WEEK);
    Calendar_word_text(d, sizeof d, day, CW_DAY);
    Hhmm_text(t, sizeof t, hhmm, order, h24);
    return Xml_add_value_elem(rule, {Xml_item_text("month", m), Xml_item_text("week", w), Xml_item_text("day", d),
                                     Xml_item_text("time", t)});
}

// ---- Clock rules ------------------------------------------------------------------------------

struct DST_RULE {
    // The name of the child element in both directions: the reply of the store schedule writes it
    // and the request that sets the clock looks it up.
    const char* element;
    uint32_t subject;
    int32_t month, week, day, time;   // parameters
};
// Reading and setting the rules both run over this table, so the two requests cannot differ in
// which parameter belongs to which element.
const DST_RULE dst_rules[] = {
    {"spring", FPH_Spring_Forward, syst_dst_sf_month, syst_dst_sf_week, syst_dst_sf_day, syst_dst_sf_time},
    {"fall", FPH_Fall_Back, syst_dst_fb_month, syst_dst_fb_week, syst_dst_fb_day, syst_dst_fb_time},
};

// The leading 7 is the number of codes after it. Clock_numbers_valid uses it as its loop bound
// too, so a code added without raising it would be neither cleared nor checked.
constexpr uint16_t clock_clear_list[] = {7, XK_YEAR, XK_MONTH, XK_WEEK, XK_DAY, XK_HOUR,
                                         XK_MINUTE, XK_VALUE};

// The result tells whether the mark could be added, not whether the child was accepted. A refused
// child therefore still yields true, and the request goes on with its other children.
bool Set_child_error(XML_NODE* x, bool accepted)
{
    return Xml_set_value_attr(x, {Xml_item_text("error", accepted ? "0" : "2")});
}

// Whether every clock attribute a child gave is a whole number.  One that is no number refuses
// the child.
bool Clock_numbers_valid(const XML_ARG* args)
{
    // Starts at 1 to step over the length entry. An attribute that was not given is no reason to
    // refuse.
    for (int32_t k = 1; k <= clock_clear_list[0]; ++k) {
        int32_t v = 0;
        if (Xml_arg_int(args, clock_clear_list[k], INT32_MIN, INT32_MAX, &v) == XML_NUM_BAD)
            return false;
    }
    return true;
}

// A clock attribute that is given and within its field's range.
bool Clock_field(const XML_ARG* args, int32_t code, int32_t lo, int32_t hi, int32_t* v)
{
    // False covers both a missing value and one out of range. Where that difference matters,
    // Clock_field_beyond is asked as well.
    return Xml_arg_int(args, code, INT32_MIN, INT32_MAX, v) == XML_NUM_OK && In(*v, lo, hi);
}

// A clock attribute that is given but outside its field's range: the child that holds it is
// refused as a whole, none of its fields written.
bool Clock_field_beyond(const XML_ARG* args, int32_t code, int32_t lo, int32_t hi)
{
    int32_t v = 0;
    return Xml_arg_int(args, code, INT32_MIN, INT32_MAX, &v) == XML_NUM_OK && !In(v, lo, hi);
}

// The year of a date child: within the century (0 to 99) or whole (1970 to 2099).  The record
// keeps its year when none is given; false when the year is none the clock holds.
bool Clock_year(const XML_ARG* args, DATE_TIME* dt)
{
    int32_t v = 0;
    // A year that is no number passes here as well; the caller refuses it through
    // Clock_numbers_valid.
    if (Xml_arg_int(args, XK_YEAR, INT32_MIN, INT32_MAX, &v) != XML_NUM_OK)
        return true;
    // A short year leaves the century of the record alone: 31 in a clock that stands in century 20
    // means 2031.
    if (In(v, 0, YEAR_MAX)) {
        dt->year = static_cast<uint8_t>(v);
        return true;
    }
    if (!In(v, FULL_YEAR_FIRST, FULL_YEAR_LAST))
        return false;
    dt->century = static_cast<uint8_t>(v / YEARS_PER_CENTURY);
    dt->year = static_cast<uint8_t>(v % YEARS_PER_CENTURY);
    return true;
}

// Adds to the text already there and cuts at the end of the buffer. The format has to take two
// strings and a number in that order; a caller with one word passes an empty second string.
void Append(char* text, size_t size, const char* format, const char* a, const char* b, int32_t v)
{
    const size_t n = std::strlen(text);
    if (n < size)
        std::snprintf(text + n, size - n, format, a, b, static_cast<int>(v));
}

// One daylight-saving rule from a child's attributes: the values in range are written; the child
// reads "0" only when something was written and every write was accepted.
bool Set_dst_rule(XML_NODE* x, XML_ARG* args, const DST_RULE& r)
{
    char built[DETAIL_SIZE] = {};
    bool any = false, all = true;
    int32_t v = 0;
    // Notes that something was tried and whether it failed, but does not stop: later fields are
    // still written after a refusal, and fields already stored stay.
    auto put = [&](int32_t value, int32_t pnum) {
        any = true;
        if (Gl_putval(value, pnum) != DB_AOK)
            all = false;
    };
    // The checks of all five fields come before the first write, so a child with one bad value
    // changes nothing.
    if (!Clock_numbers_valid(args) || Clock_field_beyond(args, XK_MONTH, 1, MONTH_MAX) ||
        Clock_field_beyond(args, XK_WEEK, 1, WEEK_LAST) || Clock_field_beyond(args, XK_DAY, 1, DAYS_IN_WEEK) ||
        Clock_field_beyond(args, XK_HOUR, 0, HOURS_MAX) ||
        Clock_field_beyond(args, XK_MINUTE, 0, MINUTES_PER_HOUR_MAX))
        return Set_child_error(x, false);
    if (Clock_field(args, XK_MONTH, 1, MONTH_MAX, &v)) {
        put(v, r.month);
        const size_t n = std::strlen(built);
        std::snprintf(built + n, sizeof built - n, "%s %d ", Ph(FPH_Month), static_cast<int>(v));
    }
    if (Clock_field(args, XK_WEEK, 1, WEEK_LAST, &v)) {
        put(v, r.week);
        Append(built, sizeof built, "%s%s %d ", Ph(FPH_Week), "", v);
    }
    if (Clock_field(args, XK_DAY, 1, DAYS_IN_WEEK, &v)) {
        put(v, r.day);
        Append(built, sizeof built, "%s%s %d ", Ph(FPH_Day), "", v);
    }
    if (Clock_field(args, XK_HOUR, 0, HOURS_MAX, &v)) {
        // Hour and minute share one stored number, so the minute is kept from the store: 230 with
        // a new hour of 3 becomes 330.
        put(v * HHMM_HOUR + Db_getval(r.time) % HHMM_HOUR, r.time);
        Append(built, sizeof built, "%s%s %d ", Ph(FPH_hour), "", v);
    }
    if (Clock_field(args, XK_MINUTE, 0, MINUTES_PER_HOUR_MAX, &v)) {
        // The time is read again here and so contains an hour written just before: 330 with a new
        // minute of 15 becomes 300 + 15 = 315. A time read once ahead of both steps would lose the
        // new hour.
        put(Db_getval(r.time) / HHMM_HOUR * HHMM_HOUR + v, r.time);
        Append(built, sizeof built, "%s%s %d", Ph(FPH_minute), "", v);
    }
    // A child without any usable field counts as refused, although no write failed.
    const bool accepted = any && all;
    if (accepted) {
        char detail[DETAIL_SIZE + XML_TEXT_SIZE];
        std::snprintf(detail, sizeof detail, "%s %s", Ph(FPH_To), built);
        Audit(detail, Ph(r.subject));
    }
    return Set_child_error(x, accepted);
}

// ---- Schedules and holidays -------------------------------------------------------------------

struct GSP_ENTRY {
    // Holds one checked entry until the whole request has passed. The times are hours x 100 +
    // minutes, and days and hdays are bit masks.
    int32_t on, off;
    uint8_t days, hdays;
};

// The checks of one "sch_detail" element: 0, or the request's error.
int32_t Gsp_entry(XML_NODE* d, bool on_only, GSP_ENTRY* e)
{
    // Ties each time element to the error for its absence and to the field that receives it.
    struct PART {
        const char* name;
        int32_t missing;
        int32_t* dest;
    };
    const PART parts[] = {{"on_time", XE_NO_ON_TIME, &e->on}, {"off_time", XE_NO_OFF_TIME, &e->off}};
    for (const PART& p : parts) {
        // For a schedule with on-times only the off_time element is not looked at, and the off
        // field keeps the zero of the caller's array.
        if (on_only && p.dest == &e->off)
            break;
        XML_NODE* t = Xml_child(d, p.name);
        if (!t)
            return p.missing;
        int32_t h = 0, m = 0;
        // Presence and value are tested apart, so the reply can tell a missing hour from a bad
        // one; the minute is handled the same way.
        if (!Xml_child(t, "hour"))
            return XE_NO_HOUR;
        if (Xml_child_int(t, "hour", 0, HOURS_MAX, &h) != XML_NUM_OK)
            return XE_BAD_HOUR;
        if (!Xml_child(t, "minute"))
            return XE_NO_MINUTE;
        if (Xml_child_int(t, "minute", 0, MINUTES_PER_HOUR_MAX, &m) != XML_NUM_OK)
            return XE_BAD_MINUTE;
        *p.dest = h * HHMM_HOUR + m;
    }
    XML_NODE* w = Xml_child(d, "weekdays");
    if (!w)
        return XE_NO_WEEKDAYS;
    // Turns the letters of the element into one bit for a day; text the mask function does not
    // accept refuses the entry.
    if (!Xml_weekday_mask(w->txt, XML_WEEKDAY_LETTERS, &e->days))
        return XE_BAD_WEEKDAYS;
    XML_NODE* h = Xml_child(d, "holidays");
    if (!h)
        return XE_NO_HOLIDAYS;
    if (!Xml_weekday_mask(h->txt, XML_HOLIDAY_DIGITS, &e->hdays))
        return XE_BAD_HOLIDAYS;
    return 0;
}

// The day and month children of a holiday's "start" or "end".
// A holiday's day and month as whole numbers: whether they make a date is the period's rule, which
// says why it refuses one (day 0, month 13).
bool Child_day_month(XML_NODE* parent, const char* name, int32_t* day, int32_t* month)
{
    XML_NODE* x = Xml_child(parent, name);
    return x && Xml_child_int(x, "day", INT32_MIN, INT32_MAX, day) == XML_NUM_OK &&
           Xml_child_int(x, "month", INT32_MIN, INT32_MAX, month) == XML_NUM_OK;
}

// The number of general-purpose schedules in use (at most the table's).
int32_t Schedules_in_use()
{
    // With no schedule in use the result is 0, which leaves the range 1 to 0 for an id, so no id
    // is accepted.
    const int32_t count = Db_getval(gsp_count);
    return count < dim_kind[DK_GSP].count ? count : dim_kind[DK_GSP].count;
}

// Stores a period that stands as holiday h's, one date at a time: each store is weighed with the
// dates stored so far, so the days go to the first of their months, then the months, the end day
// and the start day are stored, an order in which the period stands after every store.
bool Store_holiday_period(int32_t h, const HOLIDAY_PERIOD& p)
{
    constexpr int32_t FIRST_DAY = 1;
    // For 24 to 26 December the days first become 1, then both months 12, then the end 26 and the
    // start 24. Setting a month first could pass through a date such as 31 February, and storing
    // the start day before the end day would give 24 to 1 December.
    const struct {
        int32_t value;
        uint16_t pnum;
    } stores[] = {{FIRST_DAY, syst_hol_start_day}, {FIRST_DAY, syst_hol_end_day}, {p.start_month, syst_hol_start_month},
                  {p.end_month, syst_hol_end_month}, {p.end_day, syst_hol_end_day}, {p.start_day, syst_hol_start_day}};
    // Stops at the first refused store; the dates stored before it stay, possibly with day 1 as a
    // placeholder.
    for (const auto& s : stores)
        if (Gl_putval(s.value, s.pnum, h) != DB_AOK)
            return false;
    return true;
}

// The first holiday not set up (1-8), 0 when all are.
int32_t Free_holiday()
{
    for (int32_t h = 1; h <= HOLIDAYS; ++h)
        if (Db_getval(syst_hol_config, h) == 0)
            return h;
    return 0;
}
}  // namespace

// ---- Shared texts and checks ------------------------------------------------------------------

void Calendar_word_text(char* text, size_t size, int32_t value, CALENDAR_WORD kind)
{
    // A size of 0 leaves no room even for the terminator, so nothing is written. With any other
    // size the text starts out empty and stays so when no word fits the value.
    if (!size)
        return;
    text[0] = '\0';
    uint32_t phrase = 0;
    switch (kind) {
    case CW_DAY:
        phrase = In(value, 1, DAYS_IN_WEEK) ? short_days[value - 1] : 0;
        break;
    case CW_DAYS:
        phrase = In(value, 1, DAYS_IN_WEEK) ? long_days[value - 1] : 0;
        break;
    case CW_MON:
        // Any value outside 1 to 11 gives December, so a month yields a word in every case, unlike
        // a day or a week.
        phrase = In(value, 1, MONTH_MAX - 1) ? short_months[value - 1] : short_months[MONTH_MAX - 1];
        break;
    case CW_WEEK:
        phrase = In(value, 1, WEEK_LAST) ? week_words[value - 1] : 0;
        break;
    }
    if (phrase)
        Xml_phrase_text(phrase, text, static_cast<int32_t>(size));
}

// Writes the letters of the days that are set and a dash for the others. If the phrase began with
// SMT, mask 5, which has bits 0 and 2 set, would start with S-T.
void Mask_letters_text(char* text, size_t size, int32_t mask, bool holidays)
{
    if (!size)
        return;
    char letters[XML_TEXT_SIZE];
    Xml_phrase_text(holidays ? FPH_ON_OFF_HOLIDAYS : FPH_ON_OFF_DAYS, letters, sizeof letters);
    size_t n = 0;
    // The length follows the letters of the phrase, and n + 1 keeps a place for the terminator.
    // The test b < 32 keeps the shift within the width of the mask.
    for (size_t b = 0; letters[b] && n + 1 < size; ++b)
        text[n++] = (b < 32 && (mask >> b & 1)) ? letters[b] : '-';
    text[n] = '\0';
}

void Sched_time_text(char* text, size_t size, int32_t hhmm, bool relative)
{
    if (relative) {
        // The sign is taken off before the split, because the remainder of a negative number is
        // negative too. -130 becomes -01:30 and 45 becomes +00:45.
        const int32_t a = hhmm < 0 ? -hhmm : hhmm;
        std::snprintf(text, size, "%c%02d:%02d", hhmm < 0 ? '-' : '+', static_cast<int>(a / HHMM_HOUR),
                      static_cast<int>(a % HHMM_HOUR));
        return;
    }
    // A fixed time has no sign, so a negative stored value is shown as midnight.
    const DATE_TIME dt = Hhmm_record(hhmm < 0 ? 0 : hhmm);
    Format_date_time(text, size, &dt, TIME_LAYOUT_SCHED, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
}

// Applies the parts in the order type, start, stop, weekdays, holidays and stops at the first one
// refused; parts stored before that stay. p names the parameters, so the same code can serve
// different kinds of owner. Parts that are absent are left alone, and a request without any part
// still returns true.
bool Xml_write_schedule_parts(XML_NODE* s, const SCHED_PARMS& p, int32_t owner, int32_t schedule, int32_t type,
                              uint32_t type_item, uint32_t subject)
{
    const auto Set_error = [](XML_NODE* x, int32_t code) { Xml_set_value_attr(x, {Xml_item_int("error", code)}); };
    const auto Audit_words = [subject](uint32_t item, const char* from, const char* to) {
        char detail[DETAIL_SIZE];
        std::snprintf(detail, sizeof detail, "%s %s %s %s %s", Ph(item), Ph(FPH_From), from, Ph(FPH_To), to);
        Audit(detail, Ph(subject));
    };
    if (type >= 0) {
        // The request counts types from 0, the store from SCHED_TYPE_FIXED. Only a real change is
        // written, audited and marked, whereas times and masks are stored and marked even when
        // they stay the same.
        const int32_t stored = SCHED_TYPE_FIXED + type, old = Db_getval(p.type, owner, schedule);
        if (stored != old) {
            if (Gl_putval(stored, p.type, owner, schedule) != DB_AOK) {
                Set_error(s, XE_ATTRIBUTES);
                return false;
            }
            Audit_words(type_item, Ph(old == SCHED_TYPE_RELATIVE ? FPH_Relative : FPH_Standard),
                        Ph(stored == SCHED_TYPE_RELATIVE ? FPH_Relative : FPH_Standard));
            Set_error(s, 0);
        }
    }
    struct TIME_PART {
        const char* element;
        int32_t pnum;
        uint32_t phrase;
    };
    const TIME_PART times[] = {{"start", p.on, FPH_Start_Time}, {"stop", p.off, FPH_End_Time}};
    for (const TIME_PART& t : times) {
        XML_NODE* x = Xml_child(s, t.element);
        if (!x)
            continue;
        int32_t hhmm = 0;
        // The range alone would let 175 through, which has 75 minutes, so Hhmm_valid looks at the
        // minutes as well. Negative values are allowed because relative schedules store offsets.
        if (Xml_text_int(x, -HHMM_MAX, HHMM_MAX, &hhmm) != XML_NUM_OK || !Hhmm_valid(hhmm)) {
            Set_error(x, XE_ATTRIBUTE_VALUE);
            return false;
        }
        // Must be read before the store below, or the audit entry would show the new time on both
        // sides.
        const int32_t old = Db_getval(t.pnum, owner, schedule);
        if (Gl_putval(hhmm, t.pnum, owner, schedule) != DB_AOK) {
            Set_error(x, XE_ATTRIBUTES);
            return false;
        }
        // The audit entry shows the times as stored numbers, such as 730, not as clock texts.
        char from[XML_TEXT_SIZE], to[XML_TEXT_SIZE];
        std::snprintf(from, sizeof from, "%d", static_cast<int>(old));
        std::snprintf(to, sizeof to, "%d", static_cast<int>(hhmm));
        Audit_words(t.phrase, from, to);
        Set_error(x, 0);
    }
    struct MASK_PART {
        const char* element;
        int32_t pnum;
        uint32_t phrase;
        bool holidays;
    };
    const MASK_PART masks[] = {{"weekdays", p.days, FPH_Days, false}, {"holidays", p.hdays, FPH_Holidays, true}};
    for (const MASK_PART& m : masks) {
        XML_NODE* x = Xml_child(s, m.element);
        if (!x)
            continue;
        uint8_t mask = 0;
        // The same function reads both elements; the alphabet passed to it decides whether day
        // letters or holiday digits are expected.
        if (!Xml_weekday_mask(x->txt, m.holidays ? XML_HOLIDAY_DIGITS : XML_WEEKDAY_LETTERS, &mask)) {
            Set_error(x, XE_ATTRIBUTE_VALUE);
            return false;
        }
        char was[XML_TEXT_SIZE];
        // The old mask is turned into letters before it is overwritten. The new side of the audit
        // entry is the request's own text, so the two may be written differently for the same
        // days.
        Mask_letters_text(was, sizeof was, Db_getval(m.pnum, owner, schedule), m.holidays);
        if (Gl_putval(mask, m.pnum, owner, schedule) != DB_AOK) {
            Set_error(x, XE_ATTRIBUTES);
            return false;
        }
        Audit_words(m.phrase, was, x->txt);
        Set_error(x, 0);
    }
    return true;
}

bool Hhmm_valid(int32_t hhmm)
{
    // The sign has to go first: -75 % 100 is -75, which would pass the test for at most 59
    // minutes. 1259 and -130 are valid, 1260 is not.
    const int32_t a = hhmm < 0 ? -hhmm : hhmm;
    return a <= HHMM_MAX && a % HHMM_HOUR <= MINUTES_PER_HOUR_MAX;
}

// Has to run before the first Audit of a request, since xml_auth is set here, and only for a level
// that was admitted. A refusal leaves xml_auth as it was and puts the user error in the reply.
bool Xml_admit_rows_1_to_6(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_auth_level(root, args);
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6)
        return Fail(XE_USER);
    xml_auth = level;
    return true;
}

// ---- Handlers ---------------------------------------------------------------------------------

uint8_t Xml_read_store_schedule(XML_NODE* root, XML_ARG*)
{
    // Without time_format (or with one that is no number) the request's own time format holds.
    int32_t t = xml_time_format;
    if (Xml_attr_int(root, "time_format", INT32_MIN, INT32_MAX, &t) == XML_NUM_BAD)
        t = xml_time_format;
    // time_format also decides the date order and clock used for the daylight-saving rules: 0 and
    // 1 put the month first, and only 1 uses the 24-hour clock.
    const int32_t order = (t == 0 || t == 1) ? ORDER_MONTH_DAY : ORDER_DAY_MONTH;
    const int32_t h24 = t == 1;
    char date[XML_TEXT_SIZE], clock[XML_TEXT_SIZE], now[2 * XML_TEXT_SIZE];
    // The current time keeps to the request's own date and time formats; the time_format attribute
    // does not reach it.
    Alarm_date_text(date, sizeof date, 0, xml_date_format);
    Alarm_time_text(clock, sizeof clock, 0, xml_time_format == 1);
    std::snprintf(now, sizeof now, "%s %s", date, clock);
    XML_NODE* current = Xml_add_value_elem(root, {Xml_item_none("currenttime")});
    if (!current || !Xml_set_value_attr(current, {Xml_item_text("time", now),
                                                  Xml_item_int("timezone", Db_getval(syst_utc_time_zone_offset))}))
        return 0;
    char dst[XML_TEXT_SIZE];
    Xml_phrase_text(Db_getval(syst_dst_enable) ? FPH_Active : FPH_Inactive, dst, sizeof dst);
    if (!Xml_add_value_elem(current, {Xml_item_text("daylightsavings", dst)}))
        return 0;
    for (const DST_RULE& r : dst_rules) {
        XML_NODE* rule = Xml_add_value_elem(current, {Xml_item_none(r.element)});
        if (!rule || !Dst_rule_elems(rule, Db_getval(r.month), Db_getval(r.week), Db_getval(r.day),
                                     Db_getval(r.time), order, h24))
            return 0;
    }
    XML_NODE* days = Xml_add_value_elem(root, {Xml_item_none("days")});
    if (!days || !Xml_set_value_attr(days, {Xml_item_int("count", DAYS_IN_WEEK)}))
        return 0;
    // The same number serves as the id in the reply, as the index of the day name and as the index
    // of the opening and closing times, with 1 for Monday.
    for (int32_t d = 1; d <= DAYS_IN_WEEK; ++d) {
        char name[XML_TEXT_SIZE];
        Calendar_word_text(name, sizeof name, d, CW_DAYS);
        XML_NODE* day = Xml_add_value_elem(days, {Xml_item_none("day")});
        if (!day || !Xml_set_value_attr(day, {Xml_item_text("value", name), Xml_item_int("id", d)}) ||
            !Store_time_elem(day, "open", Db_getval(syst_building_hours_open, d), t) ||
            !Store_time_elem(day, "close", Db_getval(syst_building_hours_closed, d), t))
            return 0;
    }
    return 1;
}

uint8_t Xml_write_store_schedule(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {2, XK_ID, XK_NEW};
    if (!Xml_admit_rows_1_to_6(root, args))
        return 0;
    if (!Load_attrs(root, args, clear_list) || !args[XK_ID].set)
        return Fail(XE_NO_ID);
    int32_t day = 0;
    if (!Arg_in(args, XK_ID, 1, DAYS_IN_WEEK, &day))
        return Fail(XE_BAD_ID);
    // Presence is noted apart from the check of the values, so a request may change one of the two
    // times and leave the other as stored.
    const bool has_open = Xml_child(root, "open") != nullptr, has_close = Xml_child(root, "close") != nullptr;
    if (!has_open && !has_close)
        return Fail(XE_NO_SCHEDULE_DETAILS);
    int32_t open = 0, close = 0;
    if (has_open && !Child_time(root, "open", &open))
        return Fail(XE_STORE_OPEN);
    if (has_close && !Child_time(root, "close", &close))
        return Fail(XE_STORE_CLOSE);
    struct CHANGE {
        bool given;
        int32_t value, pnum;
        uint32_t what;
    };
    // The positions matter: the choice of order further down relies on opening at 0 and closing at
    // 1.
    const CHANGE changes[] = {{has_open, open, syst_building_hours_open, FPH_Open_business},
                              {has_close, close, syst_building_hours_closed, FPH_Close_business}};
    // The pair the day would have is checked before either time is stored: a refusal stores
    // neither and says which time broke the order.
    const int32_t was_open = Db_getval(syst_building_hours_open, day);
    const int32_t was_close = Db_getval(syst_building_hours_closed, day);
    // A time that was not given is filled in from the store. With 0800 to 1700 stored, a request
    // for opening at 1800 alone is judged as 1800 to 1700 and refused. When both times are given,
    // the refusal names the closing rule.
    if (!Building_hours_in_order(has_open ? open : was_open, has_close ? close : was_close))
        return Xml_refuse(XE_FAILED, has_close ? BUILDING_CLOSE_RULE_TEXT : BUILDING_OPEN_RULE_TEXT);
    // Stored in the order in which the day's times stand together after each store: the closing
    // time first when the new opening time would not come before the old closing time.
    const bool close_first = has_open && has_close && !Building_hours_in_order(open, was_close);
    const CHANGE* const order[] = {&changes[close_first ? 1 : 0], &changes[close_first ? 0 : 1]};
    char day_name[XML_TEXT_SIZE] = {};
    Calendar_word_text(day_name, sizeof day_name, day, CW_DAY);
    // The day name was made for the reply in UTF-8, while the audit entry is in the code page; a
    // null source converts the text in place.
    Xml_text_from_utf8(day_name, nullptr);
    for (const CHANGE* change : order) {
        const CHANGE& c = *change;
        if (!c.given)
            continue;
        // Read inside the loop and before the store, so the audit entry of each time shows the
        // value it replaces.
        const int32_t old = Db_getval(c.pnum, day);
        if (Gl_putval(c.value, c.pnum, day) != DB_AOK)
            return Fail(XE_FAILED);
        char was[XML_TEXT_SIZE], now[XML_TEXT_SIZE], subject[DETAIL_SIZE], detail[DETAIL_SIZE];
        Hhmm_text(was, sizeof was, old, xml_date_format, xml_time_format == 1);
        Hhmm_text(now, sizeof now, c.value, xml_date_format, xml_time_format == 1);
        std::snprintf(subject, sizeof subject, "%s: %s", day_name, Ph(c.what));
        std::snprintf(detail, sizeof detail, "%s %s %s %s", Ph(FPH_From), was, Ph(FPH_To), now);
        Audit(detail, subject);
    }
    return 1;
}

// Handles the children in a fixed order: date, time zone, the two daylight-saving rules, then the
// daylight-saving switch. A child with bad values gets its own error mark and the next ones still
// run. Attributes that cannot be loaded, or a mark that cannot be added, end the request, with
// earlier changes kept.
uint8_t Xml_set_store_time(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_admit_rows_1_to_6(root, args))
        return 0;
    // A request that carries none of the clock's children sets nothing: it is refused.
    static constexpr const char* CLOCK_CHILDREN[] = {"date", "time_zone", "spring", "fall", "daylight_savings"};
    bool any_child = false;
    for (const char* name : CLOCK_CHILDREN)
        any_child = any_child || Xml_child(root, name) != nullptr;
    if (!any_child)
        return Fail(XE_NO_ATTRIBUTES);
    if (XML_NODE* x = Xml_child(root, "date")) {
        if (!Load_attrs(x, args, clock_clear_list))
            return Fail(XE_ATTRIBUTES);
        DATE_TIME dt{};
        // Starting from the running clock lets a request give just some fields; the others keep
        // their present value.
        Get_clock(&dt);
        int32_t v = 0;
        // A field outside its range refuses the date as a whole: the clock keeps every field.
        const bool in_range = Clock_year(args, &dt) && !Clock_field_beyond(args, XK_MONTH, 1, MONTH_MAX) &&
                              !Clock_field_beyond(args, XK_DAY, 1, DAY_MAX) &&
                              !Clock_field_beyond(args, XK_HOUR, 0, HOURS_MAX) &&
                              !Clock_field_beyond(args, XK_MINUTE, 0, MINUTES_PER_HOUR_MAX);
        // These lines fill only the local record. The clock itself changes later, once all the
        // checks have passed.
        if (Clock_field(args, XK_MONTH, 1, MONTH_MAX, &v))
            dt.month = static_cast<uint8_t>(v);
        if (Clock_field(args, XK_DAY, 1, DAY_MAX, &v))
            dt.day = static_cast<uint8_t>(v);
        if (Clock_field(args, XK_HOUR, 0, HOURS_MAX, &v))
            dt.hour = static_cast<uint8_t>(v);
        if (Clock_field(args, XK_MINUTE, 0, MINUTES_PER_HOUR_MAX, &v))
            dt.minute = static_cast<uint8_t>(v);
        // Set_clock stands last in the chain, so && skips it after a failed check. A date it does
        // not take itself is marked as refused in the same way.
        const bool accepted = in_range && Clock_numbers_valid(args) && Set_clock(&dt) == 1;
        if (accepted) {
            char when[XML_TEXT_SIZE], detail[DETAIL_SIZE];
            Format_date_time(when, sizeof when, &dt, DATE_LAYOUT_FULL, xml_date_format, xml_time_format == 1);
            std::snprintf(detail, sizeof detail, "%s %s", Ph(FPH_To), when);
            Audit(detail, Ph(FPH_Date));
        }
        if (!Set_child_error(x, accepted))
            return 0;
    }
    struct VALUE_CHILD {
        const char* element;
        int32_t pnum;
        uint32_t subject;
    };
    const VALUE_CHILD time_zone{"time_zone", syst_utc_time_zone_offset, FPH_Time_Zone};
    const VALUE_CHILD daylight{"daylight_savings", syst_dst_enable, FPH_Daylight_Savings};
    auto value_child = [&](const VALUE_CHILD& c) -> int32_t {   // 1 done, 0 no child, -1 failed
        XML_NODE* x = Xml_child(root, c.element);
        if (!x)
            return 0;
        if (!Load_attrs(x, args, clock_clear_list)) {
            resp_error = XE_ATTRIBUTES;
            return -1;
        }
        // A child without a value attribute sets nothing and counts as done, without an error
        // mark.
        if (!args[XK_VALUE].set)
            return 1;
        int32_t v = 0;
        // Any whole number passes the check here; whether it suits the parameter is left to the
        // store, whose refusal becomes the child's error mark.
        const bool accepted = Clock_numbers_valid(args) && Arg_in(args, XK_VALUE, INT32_MIN, INT32_MAX, &v) &&
                              Gl_putval(v, c.pnum) == DB_AOK;
        if (accepted) {
            char detail[DETAIL_SIZE];
            std::snprintf(detail, sizeof detail, "%s %d", Ph(FPH_To), static_cast<int>(v));
            Audit(detail, Ph(c.subject));
        }
        // A refused value still returns 1, as its mark tells the caller; -1 is left for a mark
        // that could not be added.
        return Set_child_error(x, accepted) ? 1 : -1;
    };
    if (value_child(time_zone) < 0)
        return 0;
    for (const DST_RULE& r : dst_rules) {
        XML_NODE* x = Xml_child(root, r.element);
        if (!x)
            continue;
        // Must be loaded anew for each rule: args still holds the attributes of the child handled
        // before.
        if (!Load_attrs(x, args, clock_clear_list))
            return Fail(XE_ATTRIBUTES);
        if (!Set_dst_rule(x, args, r))
            return 0;
    }
    // The switch comes after both rules, so a request that turns daylight saving on has its new
    // rules stored by then.
    return value_child(daylight) < 0 ? 0 : 1;
}

uint8_t Xml_schedule_summary(XML_NODE* root, XML_ARG*)
{
    const int32_t count = Db_getval(gsp_count);
    if (!Xml_add_value_elem(root, {Xml_item_int("sch_count", count)}))
        return 0;
    // Runs to the stored number but not past the table, so sch_count can be higher than the number
    // of sch elements.
    for (int32_t i = 1; i <= count && i <= dim_kind[DK_GSP].count; ++i) {
        char name[XML_TEXT_SIZE] = {}, state[XML_TEXT_SIZE];
        Db_gets(name, gsp_name, i);
        Xml_text_to_utf8(name);
        // This function counts schedules from 0, while the database index and the id in the reply
        // start at 1.
        Xml_schedule_state_text(state, sizeof state, i - 1);
        XML_NODE* s = Xml_add_value_elem(root, {Xml_item_none("sch")});
        if (!s || !Xml_add_value_elem(s, {Xml_item_int("id", i), Xml_item_text("desc", name),
                                          Xml_item_text("status", state)}))
            return 0;
    }
    return 1;
}

uint8_t Xml_schedule_detail(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {1, XK_ID};
    if (!Load_attrs(root, args, clear_list) || !args[XK_ID].set)
        return Fail(XE_NO_ID);
    int32_t id = 0;
    if (!Arg_in(args, XK_ID, 1, Schedules_in_use(), &id))
        return Fail(XE_ATTRIBUTE_VALUE);
    // The id of the request is 1-based, the detail function takes the index from 0.
    return Xml_schedule_detail_elems(root, id - 1) ? 1 : 0;
}

uint8_t Xml_write_schedule_times(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {2, XK_ID, XK_NEW};
    const uint16_t level = Xml_check_user(args);
    if (level > WEB_LEVEL_ROW_1_MAX)
        return Fail(XE_USER);
    xml_auth = level;
    if (!Load_attrs(root, args, clear_list) || !args[XK_ID].set)
        return Fail(XE_NO_ID);
    int32_t id = 0;
    if (!Arg_in(args, XK_ID, 1, Schedules_in_use(), &id))
        return Fail(XE_BAD_ID);
    const int32_t usage = Db_getval(gsp_usage, id);
    // The usage stored for the schedule, not the request, decides whether off-times are expected,
    // how many entries are allowed and whether off-times are written.
    const bool on_only = usage == GSP_USAGE_DEFROST || usage == GSP_USAGE_COORD_DEFROST;
    const int32_t most = on_only ? GSP_ENTRIES_DEFROST : GSP_ENTRIES_ON_OFF;
    if (!Xml_child(root, "sch_number"))
        return Fail(XE_NO_SCHEDULE);
    int32_t n = 0;
    // 0 is allowed and needs no details; it sets the number of entries to none without touching
    // the stored entries.
    if (Xml_child_int(root, "sch_number", 0, most, &n) != XML_NUM_OK)
        return Fail(XE_BAD_SCHEDULE);
    // Sized for the larger of the two limits, so any accepted n fits. The zeros matter for
    // schedules with on-times only, whose off field is not filled.
    GSP_ENTRY entries[GSP_ENTRIES_DEFROST] = {};
    XML_NODE* d = n ? Xml_child(root, "sch_detail") : nullptr;
    if (n && !d)
        return Fail(XE_NO_SCHEDULE_DETAILS);
    // Every entry is checked before the first write; fewer details than entries write nothing.
    for (int32_t k = 0; k < n; ++k, d = d->next) {
        if (!d)
            return Fail(XE_NO_SCHEDULE_DETAILS);
        // Stops at the first bad entry and reports its own error. Details beyond the announced
        // number are not looked at.
        if (const int32_t code = Gsp_entry(d, on_only, &entries[k]))
            return Fail(code);
    }
    // The number is stored first, then the entries. The loop ends at the first refused store, and
    // what was written by then stays.
    bool refused = Gl_putval(n, gsp_sched_num, id) != DB_AOK;
    for (int32_t k = 0; k < n && !refused; ++k) {
        const GSP_ENTRY& e = entries[k];
        // Entries are numbered from 1 in the store, hence k + 1. The || chain also stops within an
        // entry, and the off-time is left out for schedules that have none.
        refused = Gl_putval(e.on, gsp_sched_ontime, id, k + 1) != DB_AOK ||
                  (!on_only && Gl_putval(e.off, gsp_sched_offtime, id, k + 1) != DB_AOK) ||
                  Gl_putval(e.days, gsp_sched_days, id, k + 1) != DB_AOK ||
                  Gl_putval(e.hdays, gsp_sched_hdays, id, k + 1) != DB_AOK;
    }
    if (refused)
        return Fail(XE_FAILED);
    char name[XML_TEXT_SIZE] = {}, detail[DETAIL_SIZE];
    Db_gets(name, gsp_name, id);
    // A schedule without a name is named by its number.
    if (name[0] == '\0' || name[0] == ' ')
        std::snprintf(name, sizeof name, "%s %d", Ph(FPH_Schedule), static_cast<int>(id));
    // The entry records the new number of entries only, so a change of times with the same number
    // reads the same.
    std::snprintf(detail, sizeof detail, "%s %s %d", Ph(FPH_Num_of_schedules), Ph(FPH_To), static_cast<int>(n));
    Audit(detail, name);
    return 1;
}

uint8_t Xml_read_holidays(XML_NODE* root, XML_ARG*)
{
    // The count element is added before the list to keep its place at the front, and its text is
    // filled in after the loop, when the number is known.
    XML_NODE* count = Xml_add_value_elem(root, {Xml_item_none("holiday_count")});
    if (!count)
        return 0;
    const int32_t order = (xml_date_format == 2 || xml_date_format == 3) ? ORDER_DAY_MONTH : ORDER_MONTH_DAY;
    const int32_t h24 = xml_time_format == 1;
    int32_t listed = 0;
    for (int32_t h = 1; h <= HOLIDAYS; ++h) {
        if (Db_getval(syst_hol_config, h) == 0)
            continue;
        char name[XML_TEXT_SIZE] = {}, start[XML_TEXT_SIZE], end[XML_TEXT_SIZE], open[XML_TEXT_SIZE],
             close[XML_TEXT_SIZE];
        Db_gets(name, syst_hol_name, h);
        Xml_text_to_utf8(name);
        // One record serves both dates. The layout shows day and month alone, so the zero year
        // does not appear.
        DATE_TIME dt{};
        dt.day = static_cast<uint8_t>(Db_getval(syst_hol_start_day, h));
        dt.month = static_cast<uint8_t>(Db_getval(syst_hol_start_month, h));
        Format_date_time(start, sizeof start, &dt, DATE_LAYOUT_DAY_MONTH, order, h24);
        dt.day = static_cast<uint8_t>(Db_getval(syst_hol_end_day, h));
        dt.month = static_cast<uint8_t>(Db_getval(syst_hol_end_month, h));
        Format_date_time(end, sizeof end, &dt, DATE_LAYOUT_DAY_MONTH, order, h24);
        Hhmm_text(open, sizeof open, Db_getval(syst_hol_open_time, h), order, h24);
        Hhmm_text(close, sizeof close, Db_getval(syst_hol_close_time, h), order, h24);
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("holiday")});
        // The id is the holiday's place in the table, so gaps between ids are normal, and it is
        // the number a later write has to send.
        if (!x || !Xml_add_value_elem(x, {Xml_item_int("id", h), Xml_item_text("desc", name),
                                          Xml_item_text("start", start), Xml_item_text("end", end),
                                          Xml_item_text("open", open), Xml_item_text("close", close)}))
            return 0;
        ++listed;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(listed));
    return Xml_set_owned_text(count, text) ? 1 : 0;
}

// Changes a holiday named by id or sets up a new one in a free place. Both ways then share the
// checks of name, dates and times, and nothing is stored until these have passed.
uint8_t Xml_write_holiday_sch(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {2, XK_ID, XK_NEW};
    if (!Xml_admit_rows_1_to_6(root, args))
        return 0;
    const bool loaded = Load_attrs(root, args, clear_list);
    int32_t h = 0;
    bool is_new = false;
    if (loaded && args[XK_ID].set) {
        if (!Arg_in(args, XK_ID, 1, HOLIDAYS, &h))
            return Fail(XE_BAD_ID);
        // An id can only change a holiday already set up; a free place is taken through the new
        // attribute instead.
        if (Db_getval(syst_hol_config, h) == 0)
            return Fail(XE_HOLIDAY_NOT_CONFIGURED);
    } else {
        if (args[XK_ID].set || !args[XK_NEW].set)
            return Fail(XE_NO_ID);
        int32_t v = 0;
        // The attribute counts only with the value 1; anything else is refused.
        if (!Arg_in(args, XK_NEW, 1, 1, &v))
            return Fail(XE_NO_SCHEDULE);
        // A new holiday takes the first free place; it is set up only once every check passed.
        h = Free_holiday();
        if (h == 0)
            return Fail(XE_NO_SCHEDULE);
        is_new = true;
    }
    char name[XML_TEXT_SIZE] = {};
    // A new holiday must bring a description. For an existing one it may be left out, and the
    // stored name is then read and written back unchanged.
    if (XML_NODE* desc = Xml_child(root, "desc")) {
        if (!desc->txt[0])
            return Fail(XE_HOLIDAY_NO_DESCRIPTION);
        // The raw length is tested first, since || then keeps an overlong text away from the
        // conversion buffer. The limit of 15 characters applies after conversion, so a longer
        // UTF-8 text can still fit.
        if (std::strlen(desc->txt) >= XML_TEXT_SIZE || Xml_text_from_utf8(name, desc->txt) > HOLIDAY_NAME_CHARS)
            return Fail(XE_NAME_TOO_LONG);
    } else if (is_new || Db_gets(name, syst_hol_name, h) != DB_AOK) {
        return Fail(XE_HOLIDAY_NO_DESCRIPTION);
    }
    // Both dates and both times are required even when an existing holiday is changed; none of
    // them is filled in from the store.
    int32_t sd = 0, sm = 0, ed = 0, em = 0, open = 0, close = 0;
    if (!Child_day_month(root, "start", &sd, &sm))
        return Fail(XE_HOLIDAY_START);
    if (!Child_day_month(root, "end", &ed, &em))
        return Fail(XE_HOLIDAY_END);
    if (!Child_time(root, "open", &open))
        return Fail(XE_HOLIDAY_OPEN);
    if (!Child_time(root, "close", &close))
        return Fail(XE_HOLIDAY_CLOSE);
    // A period that no calendar has, or that ends before it starts, is refused with its reason
    // before anything is stored (a period over New Year is one the control applies).
    const HOLIDAY_PERIOD period{sd, sm, ed, em};
    if (const char* reason = Holiday_period_refusal(period)) {
        // The refusal is known only by its text, so the text is compared to choose between the
        // start and the end error. A new reason about the start has to be added here, or it would
        // be reported against the end.
        const bool start =
            std::strcmp(reason, HOLIDAY_START_DAY_TEXT) == 0 || std::strcmp(reason, HOLIDAY_START_MONTH_TEXT) == 0;
        return Xml_refuse(start ? XE_HOLIDAY_START : XE_HOLIDAY_END, reason);
    }
    if (is_new) {
        if (Gl_putval(1, syst_hol_config, h) != DB_AOK)
            return Fail(XE_FAILED);
        // Needed for a new holiday only, where the list gains an entry; a change to an existing
        // one leaves refresh_mode alone.
        refresh_mode = REFRESH_REDRAW;
    }
    // The stores run from left to right and end at the first refusal, as || skips the rest. Values
    // stored up to that point remain.
    const bool refused = Gl_puts(name, syst_hol_name, h) != DB_AOK || !Store_holiday_period(h, period) ||
                         Gl_putval(open, syst_hol_open_time, h) != DB_AOK ||
                         Gl_putval(close, syst_hol_close_time, h) != DB_AOK;
    if (refused)
        return Fail(XE_FAILED);
    char dates[XML_TEXT_SIZE], detail[DETAIL_SIZE];
    // The audit text has a fixed layout with the month first, whatever date format the request
    // uses: 24 to 26 December from 0900 to 1700 gives 12/24-12/26 09:00-17:00.
    std::snprintf(dates, sizeof dates, "%02d/%02d-%02d/%02d %02d:%02d-%02d:%02d", static_cast<int>(sm),
                  static_cast<int>(sd), static_cast<int>(em), static_cast<int>(ed), static_cast<int>(open / HHMM_HOUR),
                  static_cast<int>(open % HHMM_HOUR), static_cast<int>(close / HHMM_HOUR),
                  static_cast<int>(close % HHMM_HOUR));
    std::snprintf(detail, sizeof detail, "%s %s", Ph(FPH_To), dates);
    Audit(detail, name);
    return 1;
}
