/*
 * Turns the stored data of one general-purpose schedule into reply text. The state text can be
 * asked for alone, and the detail builder uses it as one of the elements it adds under the
 * caller's node, followed by a list of the timed events. Schedules are numbered from 0 here, as
 * the pv accessors want them, while Db_gets and the id in the reply take the number plus one. The
 * detail builder stops at the first element that cannot be added, leaving those already added in
 * the tree.
 */
#include "web/hvac/schedule_texts.h"

#include "db/dbget.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "mmi_gen/mmi_ids.h"

#include <cstdio>

namespace {
// Valid schedule numbers here run from 0 to this value less one.
constexpr int32_t SCHEDULES = DIM_SIZE_GSP;
constexpr uint32_t LIST_GSP_USAGE = 7414;
constexpr uint32_t LIST_LIGHT_SCHEDULE_TYPE = 7426;
constexpr uint32_t LIST_FALSE_TRUE_DISABLED = 7679;
constexpr int32_t GSP_USAGE_START_TIME_FIRST = 4, GSP_USAGE_START_TIME_LAST = 5;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Cuts s to fit and terminates it; with a size of 0 the buffer is not touched.
void Put(char* text, size_t size, const char* s)
{
    if (size)
        std::snprintf(text, size, "%s", s);
}
}  // namespace

void Xml_schedule_state_text(char* text, size_t size, int32_t schedule)
{
    // The text is emptied before the range check, so a schedule number out of range gives an empty
    // text and not old contents.
    if (size)
        text[0] = '\0';
    if (!In(schedule, 0, SCHEDULES - 1))
        return;
    // Confirmation is checked first: an unconfirmed schedule is disabled even when it has a start
    // time or an active state.
    if (pv::gsp_confirmed(schedule) == 0) {
        Xml_phrase_text(FPH_Disabled, text, static_cast<int32_t>(size));
        return;
    }
    const int32_t usage = pv::gsp_usage(schedule);
    // Usages 4 and 5 are described by their default start time instead of the active state.
    if (In(usage, GSP_USAGE_START_TIME_FIRST, GSP_USAGE_START_TIME_LAST)) {
        char start[XML_TEXT_SIZE] = {};
        Db_gets(start, gsp_def_starttime, schedule + 1);
        // A start time that begins with a blank counts as none, like an empty one, and reads as
        // not sent.
        if (start[0] && start[0] != ' ')
            Put(text, size, start);
        else
            Xml_phrase_text(FPH_Not_Sent, text, static_cast<int32_t>(size));
        return;
    }
    Xml_list_phrase_text(LIST_FALSE_TRUE_DISABLED, pv::gsp_active(schedule, 0), text, static_cast<int32_t>(size));
}

bool Xml_schedule_detail_elems(XML_NODE* element, int32_t schedule)
{
    if (!In(schedule, 0, SCHEDULES - 1))
        return false;
    char name[XML_TEXT_SIZE] = {}, usage[XML_TEXT_SIZE], state[XML_TEXT_SIZE], start[XML_TEXT_SIZE] = {};
    char interval[32];
    Db_gets(name, gsp_name, schedule + 1);
    // The name is converted before it is put into the reply, whose text is UTF-8.
    Xml_text_to_utf8(name);
    Xml_list_phrase_text(LIST_GSP_USAGE, pv::gsp_usage(schedule), usage, XML_TEXT_SIZE);
    Xml_schedule_state_text(state, sizeof state, schedule);
    Db_gets(start, gsp_def_starttime, schedule + 1);
    std::snprintf(interval, sizeof interval, "%d min", static_cast<int>(pv::gsp_def_stagger_interval(schedule)));
    if (!Xml_add_value_elem(element, {Xml_item_int("id", schedule + 1), Xml_item_text("desc", name),
                                      Xml_item_text("usage", usage),
                                      Xml_item_text("stagger", pv::gsp_def_auto_stagger(schedule) ? "yes" : "no"),
                                      Xml_item_int("enable", pv::gsp_confirmed(schedule)),
                                      Xml_item_text("def_start_time", start), Xml_item_text("def_interval", interval),
                                      Xml_item_text("status", state)}))
        return false;
    XML_NODE* list = Xml_add_value_elem(element, {Xml_item_none("schedules")});
    if (!list)
        return false;
    const int32_t events = pv::gsp_sched_num(schedule);
    if (!Xml_add_value_elem(list, {Xml_item_int("sch_number", events)}))
        return false;
    // The sch_number element gives the stored count; this loop also stops at the dimension of the
    // event arrays, so a larger count cannot read past them.
    for (int32_t e = 0; e < events && e < dim_kind[DK_SCHED].count; ++e) {
        XML_NODE* d = Xml_add_value_elem(list, {Xml_item_none("sch_detail")});
        if (!d)
            return false;
        char type[XML_TEXT_SIZE], on[32], off[32], days[8] = {}, hdays[9] = {};
        Xml_list_phrase_text(LIST_LIGHT_SCHEDULE_TYPE, pv::gsp_sched_type(schedule, e), type, XML_TEXT_SIZE);
        // The first pass fills the on time, the second the off time.
        for (int32_t w = 0; w < 2; ++w) {
            const int32_t hhmm = w == 0 ? pv::gsp_sched_ontime(schedule, e) : pv::gsp_sched_offtime(schedule, e);
            DATE_TIME dt{};
            // Hours and minutes are split from one number: 730 gives hour 7 and minute 30.
            dt.hour = static_cast<uint8_t>(hhmm / 100);
            dt.minute = static_cast<uint8_t>(hhmm % 100);
            Format_date_time(w == 0 ? on : off, 32, &dt, 8, xml_date_format, xml_time_format);
        }
        const int32_t dmask = pv::gsp_sched_days(schedule, e);
        const int32_t hmask = pv::gsp_sched_hdays(schedule, e);
        // Letters keep their places and unset days become blanks: mask 65 (bits 0 and 6) gives
        // "S", five blanks and "A". A mask of 0 leaves the text empty instead of seven blanks.
        if (dmask)
            for (int32_t b = 0; b < 7; ++b)
                days[b] = (dmask >> b & 1) ? "SMTWRFA"[b] : ' ';
        // The same for holidays 1 to 8: mask 5 gives "1", a blank, "3" and five blanks. The ninth
        // byte stays the terminator.
        if (hmask)
            for (int32_t b = 0; b < 8; ++b)
                hdays[b] = (hmask >> b & 1) ? static_cast<char>('1' + b) : ' ';
        if (!Xml_add_value_elem(d, {Xml_item_text("type", type), Xml_item_text("on_time", on),
                                    Xml_item_text("off_time", off), Xml_item_text("weekdays", days),
                                    Xml_item_text("holidays", hdays)}))
            return false;
    }
    return true;
}
