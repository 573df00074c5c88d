// The page of one lighting zone and the request that renames it and edits its schedules.
#include "web/hvac/requests.h"

#include "alarm/alarmtext.h"
#include "control/common/calendar.h"
#include "control/lite/lite_task.h"
#include "http/xmlreq.h"
#include "web/common/zone_status.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "Mmi/mmiid.h"
#include "mmi_gen/mmi_ids.h"
#include "format/hvac_formats.h"
#include "web/common/object_texts.h"
#include "web/common/reply.h"
#include "web/hvac/schedule_requests.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t ZONE_RELAYS = 6;
constexpr int32_t MANAGER_OVERRIDES = 16;
constexpr int32_t STATUS_MANAGER_OVERRIDE = 7;
constexpr int32_t STATUS_TIMED_ON = 9;
// Also the largest run time shown for a day: both the schedule arithmetic and the run-time clamp
// in the zone page use it.
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t SECONDS_PER_HOUR = 3600, SECONDS_PER_MINUTE = 60, MINUTES_PER_HOUR = 60;
constexpr int32_t ZONE_NAME_CHARS = 11;      // lite_zone_edited_name holds 12 bytes
constexpr int32_t LIST_ENTRIES_MAX = 64;
// Day masks as the active-schedule text uses them: bit 0 is Sunday and bit 6 Saturday.
// WEEKDAY_BITS takes a whole byte of syst_current_bit_day, once for the weekday and once, after a
// shift by 8, for the holidays.
constexpr int32_t SATURDAY_BIT = 0x40, SUNDAY_BIT = 0x01, WEEKDAY_BITS = 0xFF;
constexpr int32_t LEGACY_ECI = 1, LEGACY_CMT = 2;
constexpr int32_t COMM_NO_ANSWER_BYTE = 0;   // the status byte of a node that does not answer
constexpr int32_t TIME_LAYOUT_SCHED = 7;
constexpr size_t CLOCK_24H_CHARS = 5;
constexpr size_t DETAIL_SIZE = 4 * XML_TEXT_SIZE;

// Brings a count read from the database into 0 to hi before it bounds a loop or an index check:
// with hi 8, 12 becomes 8 and -3 becomes 0. hi must not be negative.
int32_t Clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }
// Takes the phrase in mmi_lang for the audit entries, while Request_text builds words for the
// reply; the two are not interchangeable.
const char* Ph(uint32_t phrase) { return Db_phrase_text_lang(phrase, mmi_lang); }
void Request_text(char* text, uint32_t phrase) { Xml_phrase_text(phrase, text, XML_TEXT_SIZE); }
// Splits xml_auth into its high and low byte, 0x0203 giving 2 and 3. xml_auth must hold this
// request's level by then, which the write handler gets from Xml_admit_rows_1_to_6.
void Audit(const char* detail) { Xml_audit_change(detail, Ph(FPH_Lighting_Zones), xml_auth >> 8, xml_auth & 0xFF); }

// Sets the error of the whole reply and returns false, so a handler can leave with "return
// Fail(...)", which becomes its 0 result. Set_error differs: it marks one element and lets the
// request go on.
bool Fail(int32_t code)
{
    resp_error = code;
    return false;
}

bool Set_error(XML_NODE* x, int32_t code) { return Xml_set_value_attr(x, {Xml_item_int("error", code)}); }

int32_t Zone_count() { return Clamp(Db_getval(lite_num_of_zones), LIGHTING_ZONES); }

// The zone of the request's "index": 0 with the reply error set when missing or out of range.
int32_t Request_zone(XML_NODE* root, XML_ARG* args)
{
    // The first entry is the number of argument codes that follow it, so it must change together
    // with the list. The codes are cleared first because args is shared and may still hold what an
    // earlier element loaded.
    static constexpr uint16_t clear_list[] = {3, XK_INDEX, XK_NAME, XK_NUM_SCHEDS};
    Xml_clear_args(args, clear_list);
    // Three cases share one code: attributes that do not fit, a load that fails and a missing
    // index. The fit test has to come first, since || then skips the load. The comma operator
    // turns the refusal into zone number 0.
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args) || !args[XK_INDEX].set)
        return Fail(XE_NO_INDEX), 0;
    int32_t z = 0;
    if (Xml_arg_int(args, XK_INDEX, 1, Zone_count(), &z) != XML_NUM_OK)
        return Fail(XE_BAD_INDEX), 0;
    return z;
}

void Zone_name_text(char* text, int32_t z)
{
    Lite_zone_name(text, XML_TEXT_SIZE, z);
}

void Status_text(char* text, int32_t z)
{
    const int32_t status = Db_getval(lite_zone_status, z);
    char word[XML_TEXT_SIZE];
    // Without this test the stored number would be shown as if it were a real status.
    if (!Lite_zone_status_known(z)) {
        std::snprintf(text, XML_TEXT_SIZE, "%s", ZONE_STATUS_NOT_WORKED_OUT);
        return;
    }
    if (status == STATUS_MANAGER_OVERRIDE) {
        Request_text(text, FPH_Manager_s_Override);
        // The first override that has this zone selected supplies the countdown and ends the
        // search. If none has, the general phrase written just before stays as the text.
        for (int32_t o = 1; o <= MANAGER_OVERRIDES; ++o) {
            if (Db_getval(movr_zones_selected, o, z) == 0)
                continue;
            const int32_t left = Db_getval(movr_timer_remaining, o);
            Request_text(word, FPH_Mgr_Override);
            // The remaining seconds are split into hours, minutes and seconds: 3725 gives 1 hour,
            // 62 % 60 = 2 minutes and 5 seconds, shown as 01:02:05.
            std::snprintf(text, XML_TEXT_SIZE, "%.12s %02d:%02d:%02d", word, static_cast<int>(left / SECONDS_PER_HOUR),
                          static_cast<int>(left / SECONDS_PER_MINUTE % MINUTES_PER_HOUR),
                          static_cast<int>(left % SECONDS_PER_MINUTE));
            break;
        }
        return;
    }
    if (status == STATUS_TIMED_ON) {
        // The stop is a point on the same running seconds count as syst_current_tot_sec, so the
        // difference is the time left. A stop already passed gives a negative difference, which is
        // shown as 00:00:00.
        int32_t left = Db_getval(lite_timed_on_stop, z) - Db_getval(syst_current_tot_sec);
        left = left < 0 ? 0 : left;
        Request_text(word, FPH_Timed_On);
        std::snprintf(text, XML_TEXT_SIZE, "%-8.8s %02d:%02d:%02d", word, static_cast<int>(left / SECONDS_PER_HOUR),
                      static_cast<int>(left / SECONDS_PER_MINUTE % MINUTES_PER_HOUR),
                      static_cast<int>(left % SECONDS_PER_MINUTE));
        return;
    }
    Xml_list_phrase_text(LIS_LIGHTING_ZONE_STATUS, status, text, XML_TEXT_SIZE);
}

// A minute of the day with its day mark: "(Y)" yesterday, "(T)" tomorrow.
void Minute_text(char* text, size_t size, char* mark, int32_t minute)
{
    // mark needs room for 4 bytes, three characters and the terminator, and is empty for a minute
    // within today.
    mark[0] = '\0';
    // Relative schedules can start before midnight or stop after it. Minute -30 becomes 1410,
    // shown as 23:30 with (Y); minute 1500 becomes 60, shown as 01:00 with (T). One day is shifted
    // at most, so the input must lie within a day of today.
    if (minute < 0) {
        minute += MINUTES_PER_DAY;
        std::snprintf(mark, 4, "(Y)");
    } else if (minute >= MINUTES_PER_DAY) {
        minute -= MINUTES_PER_DAY;
        std::snprintf(mark, 4, "(T)");
    }
    DATE_TIME dt{};
    dt.hour = static_cast<uint8_t>(minute / MINUTES_PER_HOUR);
    dt.minute = static_cast<uint8_t>(minute % MINUTES_PER_HOUR);
    const int32_t h24 = pv::syst_mmiunits_time();
    Format_date_time(text, size, &dt, TIME_LAYOUT_SCHED, pv::syst_mmiunits_date(), h24);
    // On a 24-hour clock the layout fills the place of AM or PM with blanks. Cutting after "hh:mm"
    // lets the day mark follow the time directly.
    if (h24 && std::strlen(text) > CLOCK_24H_CHARS)
        text[CLOCK_24H_CHARS] = '\0';
}

// Both ends of the period go through Minute_text, so start and stop carry their own day marks. The
// leading word is cut or padded to 8 characters to keep the times in line.
void Active_text(char* text, size_t size, uint32_t word_phrase, int32_t start, int32_t stop)
{
    char word[XML_TEXT_SIZE], to[XML_TEXT_SIZE], a[32], b[32], ma[4], mb[4];
    Request_text(word, word_phrase);
    Request_text(to, FPH_To);
    Minute_text(a, sizeof a, ma, start);
    Minute_text(b, sizeof b, mb, stop);
    std::snprintf(text, size, "%-8.8s:  %s%s  %s  %s%s", word, a, ma, to, b, mb);
}

// The phrase of a relay's state; the name is left empty for a relay without an address.
uint32_t Relay_status_phrase(char* name, size_t name_size, int32_t z, int32_t r)
{
    // Point 0 means that no address is assigned, and the function leaves before it touches name;
    // the caller must therefore have emptied it.
    const int32_t p = Db_get_assigned_bdpt(lite_zone_relays, z, r);
    if (p == 0)
        return FPH_Not_configured;
    // The name is fetched before the communication test, so an offline relay is still listed by
    // name.
    Db_gets(name, digi_name, DB_IDX_POINT, p);
    (void)name_size;
    if (Ref_node_comm_status(BDPT_KIND_RO, p) == COMM_NO_ANSWER_BYTE)
        return FPH_Offline;
    const bool on = Db_getval(digi_current_value, DB_IDX_POINT, p) != 0;
    // Any override status but 2 counts as automatic; the parameters read further down matter only
    // for an overridden relay.
    if (Db_getval(digi_override_status, DB_IDX_POINT, p) != 2)
        return on ? FPH_Auto_DASH_On : FPH_Auto_DASH_Off;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, p);
    const bool board = rec.kind < BDPT_KIND_BOARD_COUNT;
    const int32_t legacy = Db_getval(ecio_legacy_iotype);
    // Which parameter tells a remote override from a manual one depends on the installation and
    // the point: the two legacy types have their own for points on a board, and other combinations
    // use the rco parameter.
    int32_t flag_parm = digi_rco_ro_override_status;
    if (legacy == LEGACY_ECI && board)
        flag_parm = digi_eci_ro_override_status;
    else if (legacy == LEGACY_CMT && board)
        flag_parm = digi_cmt_ro_override_status;
    // A set flag means the override came remotely. The eci parameter gives the plain remote phrase
    // without on or off; the other two add the relay's state.
    if (Db_getval(flag_parm, DB_IDX_POINT, p) != 0)
        return flag_parm == digi_eci_ro_override_status ? FPH_Remote : on ? FPH_Remote_On : FPH_Remote_Off;
    return on ? FPH_Manual_On : FPH_Manual_Off;
}

// The value of "User Def." in the list of zone names.
int32_t User_def_value()
{
    // The position in the list, not the phrase, is what lite_zone_name_type stores. The search
    // gives -1 when the list has no such entry, and the rename then refuses before it writes.
    for (int32_t v = 0; v < LIST_ENTRIES_MAX; ++v)
        if (List_entry_value(LIS_LIGHTING_ZONE, v) == FPH_User_Def_)
            return v;
    return -1;
}

void Audit_numbers(uint32_t item, int32_t from, int32_t to)
{
    char detail[DETAIL_SIZE];
    std::snprintf(detail, sizeof detail, "%s %s %d %s %d", Ph(item), Ph(FPH_From), static_cast<int>(from), Ph(FPH_To),
                  static_cast<int>(to));
    Audit(detail);
}

// One "schedule" element of write_lighting_zone; its own and its children's error marks.
void Write_schedule(XML_NODE* s, XML_ARG* args, int32_t z, int32_t count)
{
    // Clearing matters here because args still holds the attributes of the request itself or of
    // the schedule handled before.
    static constexpr uint16_t clear_list[] = {2, XK_INDEX, XK_SCH_TYPE};
    Xml_clear_args(args, clear_list);
    int32_t i = 0;
    if (!Xml_attrs_fit(s, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(s, args) || !args[XK_INDEX].set) {
        Set_error(s, XE_NO_INDEX);
        return;
    }
    // count is the number of schedules in force after the request's own change of it, so an index
    // just made available is accepted.
    if (Xml_arg_int(args, XK_INDEX, 1, count, &i) != XML_NUM_OK) {
        Set_error(s, XE_BAD_INDEX);
        return;
    }
    // -1 stands for a type that was not given, and Xml_write_schedule_parts then leaves the stored
    // type alone. Only a value that is present but bad is refused.
    int32_t type = -1;
    if (Xml_arg_int(args, XK_SCH_TYPE, 0, 1, &type) == XML_NUM_BAD) {
        Set_error(s, XE_ATTRIBUTE_VALUE);
        return;
    }
    Xml_write_schedule_parts(s, {lite_sched_type, lite_sched_ontime, lite_sched_offtime, lite_sched_days, lite_sched_hdays},
                             z, i, type, FPH_Lighting_Schedules, FPH_Lighting_Zones);
}
}  // namespace

// Collects the name in a buffer of full text size, converts it to UTF-8 there and only then copies
// it, cut to the caller's size. Converting in the caller's buffer could overrun a small one, as
// UTF-8 can need more bytes than the code page.
void Lite_relay_status(char* status, size_t size, char* name, size_t name_size, int32_t z, int32_t r)
{
    if (name_size)
        name[0] = '\0';
    char code_page_name[XML_TEXT_SIZE] = {};
    const uint32_t phrase = Relay_status_phrase(code_page_name, sizeof code_page_name, z, r);
    Xml_text_to_utf8(code_page_name);
    std::snprintf(name, name_size, "%s", code_page_name);
    Xml_phrase_text(phrase, status, static_cast<int32_t>(size));
}

// Goes through the zone's schedules in order and reports the first one in force as current.
// Without one it reports the schedule that stopped last as previous, and failing that says that
// none is active, with the holiday word in front on a holiday.
void Lite_active_schedule_text(char* text, size_t size, int32_t z)
{
    const int32_t now = Db_getval(syst_current_day_min);
    const int32_t bits = Db_getval(syst_current_bit_day);
    const int32_t today = bits & WEEKDAY_BITS, holiday = bits >> 8 & WEEKDAY_BITS;
    const int32_t next = today == SATURDAY_BIT ? 0 : today << 1 & WEEKDAY_BITS;
    const int32_t previous = today == SUNDAY_BIT ? 0 : today >> 1;
    int32_t open = 0, close = 0;
    Building_hours_today(&open, &close);
    const int32_t n = Clamp(Db_getval(lite_num_of_scheds, z), SETBACK_SCHEDULES);
    int32_t last_stop = 0, last_start = 0;
    bool have_last = false;
    for (int32_t i = 1; i <= n; ++i) {
        const bool relative = Db_getval(lite_sched_type, z, i) == SCHED_TYPE_RELATIVE;
        const int32_t on = Db_getval(lite_sched_ontime, z, i), off = Db_getval(lite_sched_offtime, z, i);
        // Relative times are offsets from today's opening and closing: opening at minute 480 with
        // an offset of -30 minutes starts at 450. The result may fall below 0 or reach 1440, which
        // the later tests rely on.
        const int32_t start = relative ? open + Hhmm_signed_minutes(on) : Hhmm_signed_minutes(on);
        const int32_t stop = relative ? close + Hhmm_signed_minutes(off) : Hhmm_signed_minutes(off);
        const int32_t days = Db_getval(lite_sched_days, z, i), hdays = Db_getval(lite_sched_hdays, z, i);
        const bool applies = (days & today) != 0 || (hdays & holiday) != 0;
        // A relative schedule not set for today is still looked at, since its period may reach
        // into today from a neighbouring day. A fixed one cannot do so here and is skipped.
        if (!applies && !relative)
            continue;
        bool in_force = false;
        // A stop before the start means a period over midnight: 1320 to 360 holds from 22:00 on
        // and again before 06:00. For a schedule of another day, a start of -30 tomorrow holds
        // from minute 1410 today, and a stop of 1500 yesterday holds up to minute 60.
        if (applies)
            in_force = stop < start ? (now >= start || now < stop) : (now >= start && now < stop);
        else
            in_force = (start < 0 && (days & next) && now >= start + MINUTES_PER_DAY) ||
                       (stop >= MINUTES_PER_DAY && (days & previous) && now <= stop - MINUTES_PER_DAY);
        if (in_force) {
            Active_text(text, size, FPH_Current, start, stop);
            return;
        }
        // Keeps the latest stop that has passed: with stops at 600 and 720 and the time at 800,
        // the one at 720 stays. On equal stops the higher-numbered schedule replaces the earlier
        // one.
        if (stop <= now && (!have_last || stop >= last_stop)) {
            have_last = true;
            last_stop = stop;
            last_start = start;
        }
    }
    if (have_last) {
        Active_text(text, size, FPH_Previous, last_start, last_stop);
        return;
    }
    char none[XML_TEXT_SIZE];
    Request_text(none, FPH_No_schedule_active_today);
    if (Current_holiday_number() != 0) {
        char word[XML_TEXT_SIZE];
        Request_text(word, FPH_Holiday);
        std::snprintf(text, size, "%s - %s", word, none);
    } else {
        std::snprintf(text, size, "%s", none);
    }
}

// Builds three children of the request: the zone with its schedules inside, the relays and the run
// times. A 0 result means either that the index was refused, with the reply error set, or that an
// element could not be added; what was added before stays in the tree.
uint8_t Xml_read_lighting_zone(XML_NODE* root, XML_ARG* args)
{
    const int32_t z = Request_zone(root, args);
    if (!z)
        return 0;
    char name[XML_TEXT_SIZE] = {}, type[XML_TEXT_SIZE], status[XML_TEXT_SIZE], alarm[XML_TEXT_SIZE];
    Zone_name_text(name, z);
    Xml_text_to_utf8(name);
    Xml_list_phrase_text(LIS_LIGHTING_TYPES, Db_getval(lite_zone_type, z), type, XML_TEXT_SIZE);
    Status_text(status, z);
    Request_text(alarm, Alarm_find_zone_alarm(z) ? FPH_Yes : FPH_OK);
    XML_NODE* zone = Xml_add_value_elem(root, {Xml_item_none("zone")});
    if (!zone || !Xml_set_value_attr(zone, {Xml_item_text("name", name), Xml_item_text("type", type),
                                            Xml_item_text("status", status), Xml_item_text("alarm", alarm)}))
        return 0;
    // Twice the usual size, since the text can join two phrases or a word with two times.
    char active[2 * XML_TEXT_SIZE];
    Lite_active_schedule_text(active, sizeof active, z);
    const int32_t n = Clamp(Db_getval(lite_num_of_scheds, z), SETBACK_SCHEDULES);
    XML_NODE* list = Xml_add_value_elem(zone, {Xml_item_none("schedules")});
    if (!list || !Xml_set_value_attr(list, {Xml_item_text("active", active), Xml_item_int("count", n)}))
        return 0;
    for (int32_t i = 1; i <= n; ++i) {
        const bool relative = Db_getval(lite_sched_type, z, i) == SCHED_TYPE_RELATIVE;
        char kind[XML_TEXT_SIZE], on[32], off[32], days[XML_TEXT_SIZE], hdays[XML_TEXT_SIZE];
        Request_text(kind, relative ? FPH_Relative : FPH_Standard);
        Sched_time_text(on, sizeof on, Db_getval(lite_sched_ontime, z, i), relative);
        Sched_time_text(off, sizeof off, Db_getval(lite_sched_offtime, z, i), relative);
        Mask_letters_text(days, sizeof days, Db_getval(lite_sched_days, z, i), false);
        Mask_letters_text(hdays, sizeof hdays, Db_getval(lite_sched_hdays, z, i), true);
        XML_NODE* s = Xml_add_value_elem(list, {Xml_item_none("schedule")});
        if (!s || !Xml_set_value_attr(s, {Xml_item_text("type", kind), Xml_item_int("index", i)}) ||
            !Xml_add_value_elem(s, {Xml_item_text("on", on), Xml_item_text("off", off), Xml_item_text("days", days),
                                    Xml_item_text("holidays", hdays)}))
            return 0;
    }
    const int32_t relays = Clamp(Db_getval(lite_num_of_relays, z), ZONE_RELAYS);
    XML_NODE* rl = Xml_add_value_elem(root, {Xml_item_none("relays")});
    if (!rl || !Xml_set_value_attr(rl, {Xml_item_int("count", relays)}))
        return 0;
    for (int32_t r = 1; r <= relays; ++r) {
        char relay_name[XML_TEXT_SIZE], relay_status[XML_TEXT_SIZE];
        Lite_relay_status(relay_status, sizeof relay_status, relay_name, sizeof relay_name, z, r);
        XML_NODE* x = Xml_add_value_elem(rl, {Xml_item_none("relay")});
        if (!x || !Xml_set_value_attr(x, {Xml_item_text("name", relay_name), Xml_item_int("index", r),
                                          Xml_item_text("status", relay_status)}))
            return 0;
    }
    char today[16], yesterday[16];
    // The minutes of a day are held to 0 to 1440, so the text runs from 00:00 to 24:00; 125
    // minutes give 02:05.
    const int32_t t = Clamp(Db_getval(lite_zstat_runtime_today, z), MINUTES_PER_DAY);
    const int32_t y = Clamp(Db_getval(lite_zstat_runtime_yesterday, z), MINUTES_PER_DAY);
    std::snprintf(today, sizeof today, "%02d:%02d", static_cast<int>(t / MINUTES_PER_HOUR),
                  static_cast<int>(t % MINUTES_PER_HOUR));
    std::snprintf(yesterday, sizeof yesterday, "%02d:%02d", static_cast<int>(y / MINUTES_PER_HOUR),
                  static_cast<int>(y % MINUTES_PER_HOUR));
    XML_NODE* run = Xml_add_value_elem(root, {Xml_item_none("run_times")});
    return run && Xml_add_value_elem(run, {Xml_item_text("today", today), Xml_item_text("yesterday", yesterday),
                                           Xml_item_int("total_hrs", Db_getval(lite_zstat_total_runtime, z)),
                                           Xml_item_int("total_maint", Db_getval(lite_zstat_maint_mins, z))})
               ? 1
               : 0;
}

// Works in a fixed order: access, zone, name, number of schedules, then the single schedules. A
// refusal of the name or the number ends the request, while a refused schedule is marked on its
// own element and the next one is still tried.
uint8_t Xml_write_lighting_zone(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_admit_rows_1_to_6(root, args))
        return 0;
    const int32_t z = Request_zone(root, args);
    if (!z)
        return 0;
    int32_t count_wanted = -1;
    // This is read before any schedule element, because Write_schedule loads its own attributes
    // into the same args. -1 means that no number was given, while 0 is a valid request for no
    // schedules.
    if (Xml_arg_int(args, XK_NUM_SCHEDS, 0, SETBACK_SCHEDULES, &count_wanted) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTES);
    if (args[XK_NAME].set) {
        // The name is converted and checked, then written before the zone shows its own name, so
        // a refused name leaves the zone as it was.
        char name[XML_TEXT_SIZE] = {}, old[XML_TEXT_SIZE] = {};
        // The length is judged after conversion, since the field stores code-page characters: 11
        // fit with the terminator, 12 are refused.
        if (Xml_text_from_utf8(name, args[XK_NAME].text) > ZONE_NAME_CHARS)
            return Fail(XE_NAME_TOO_LONG);
        const int32_t user_def = User_def_value();
        // Read before the write, as the audit entry needs the name being replaced.
        Zone_name_text(old, z);
        if (user_def < 0 || Gl_puts(name, lite_zone_edited_name, z) != DB_AOK ||
            Gl_putval(user_def, lite_zone_name_type, z) != DB_AOK)
            return Fail(XE_ATTRIBUTES);
        char detail[DETAIL_SIZE];
        std::snprintf(detail, sizeof detail, "%s %s %s %s %s", Ph(FPH_Zone_name), Ph(FPH_From), old, Ph(FPH_To), name);
        Audit(detail);
    }
    if (count_wanted >= 0) {
        const int32_t old = Db_getval(lite_num_of_scheds, z);
        if (Gl_putval(count_wanted, lite_num_of_scheds, z) != DB_AOK)
            return Fail(XE_ATTRIBUTES);
        // An unchanged number is stored again but gets neither an audit entry nor an error mark on
        // the request.
        if (old != count_wanted) {
            Audit_numbers(FPH_Num_of_schedules, old, count_wanted);
            if (!Set_error(root, 0))
                return 0;
        }
    }
    // Read back from the store so that one request can raise the number from 2 to 4 and edit
    // schedule 4 straight away.
    const int32_t count = Clamp(Db_getval(lite_num_of_scheds, z), SETBACK_SCHEDULES);
    for (XML_NODE* s = Xml_child(root, "schedule"); s; s = s->next)
        Write_schedule(s, args, z, count);
    return 1;
}
