/*
 * Answers the web's XML requests on the alarm log: a summary of references, the details of one or
 * several entries, acknowledging, clearing, and the alarm texts of a device point. A request names
 * an entry by its reference number, which is turned into a log index before the entry is read or
 * written. Handlers share the args table, so each clears its own keys before loading the request's
 * attributes. The two handlers that change the log check the user first and keep the level in
 * xml_auth. They return 1 or 0, and most failures leave their reason in resp_error.
 */
#include "web/alarms/requests.h"

#include "alarm/alarmdetail.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "web/alarms/monitor_requests.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint16_t ACK_ROW_MAX = 7;                  // write_alarm_ack: rows 1 to 7
constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr const char* VIA_WEB = " (via Web/XML)";
// Compared exactly, so only this lower-case spelling selects the whole log; any other text is
// parsed as a number.
constexpr const char* ALL = "all";
constexpr size_t TIME_TEXT_SIZE = 40;
constexpr size_t AUDIT_TEXT_SIZE = 200;

// The first element is the number of keys after it, here 8, so a key added to one of these lists
// needs the number raised too.
constexpr uint16_t detail_clear_list[] = {8, XK_ONLY, XK_TIME, XK_BEFORE, XK_AFTER, XK_CURRENT, XK_NEWEST,
                                          XK_OLDEST, XK_EXPANDED};
constexpr uint16_t ref_clear_list[] = {1, XK_REF};
constexpr uint16_t point_clear_list[] = {4, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT};

// The count is capped because it bounds loops over log indices and the summary's local arrays,
// which hold ALARM_LOG_SIZE entries.
int32_t Used_entries() { return pv::alog_count() > ALARM_LOG_SIZE ? ALARM_LOG_SIZE : pv::alog_count(); }
int32_t Ref_of(int32_t e) { return pv::web_alog_ref_num(e); }

// A reference number: a whole number from 0 up; false when missing or anything else.
bool Parse_ref(const XML_ARG* args, int32_t code, int32_t* ref)
{
    // A missing argument fails here as well as a bad one, whereas the optional day and expanded
    // arguments are refused only on XML_NUM_BAD.
    return Xml_arg_int(args, code, 0, INT32_MAX, ref) == XML_NUM_OK;
}

// Reads the settings of the current request from globals, so the result holds only for the request
// being answered.
ALARM_DETAIL_FORMATS Request_formats()
{
    ALARM_DETAIL_FORMATS f{xml_lang, xml_time_format, xml_date_format, xml_units};
    f.printer_lang = static_cast<int8_t>(xml_current_lang);
    return f;
}

// Appends "alarm" with a text and the entry's ref.
bool Alarm_answer(XML_NODE* element, int32_t entry, const char* text)
{
    // A failed add gives null, and the && keeps the attribute from being set on it.
    XML_NODE* x = Xml_add_value_elem(element, {Xml_item_text("alarm", text)});
    return x && Xml_set_value_attr(x, {Xml_item_int("ref", Ref_of(entry))});
}

// A text element that carries the plain number and the unit of its value.
bool Value_elem(XML_NODE* element, const char* name, const char* text, const char* parval, uint8_t units)
{
    XML_NODE* x = Xml_add_value_elem(element, {Xml_item_text(name, text)});
    return x && Xml_set_value_attr(x, {Xml_item_text("parval", parval), Xml_item_text("units", Unit_code_text(units)),
                                       Xml_item_int("units_index", units)});
}

// Time, a blank and date of a trip in the request's formats, in UTF-8.
char* Trip_time_text(char* out, int32_t e)
{
    const auto t = static_cast<uint32_t>(pv::alog_secs_tripped(e));
    char time[TIME_TEXT_SIZE], date[TIME_TEXT_SIZE];
    Alarm_time_text(time, sizeof time, t, xml_time_format);
    Alarm_date_text(date, sizeof date, t, xml_date_format);
    // The bound is XML_TEXT_SIZE, not a size passed in, so out must have at least that many bytes.
    std::snprintf(out, XML_TEXT_SIZE, "%s %s", time, date);
    Xml_text_to_utf8(out);
    return out;
}

// A list of references under a group element, then its totals.
bool Ref_group(XML_NODE* root, const char* group, const int32_t* refs, int32_t n,
               std::initializer_list<const char*> totals)
{
    // The group element is made even when n is 0; it then holds just its totals, each 0.
    XML_NODE* g = Xml_add_value_elem(root, {Xml_item_none(group)});
    if (!g)
        return false;
    // Room for a full log plus two totals, the most that a caller passes; a third total name needs
    // a larger array.
    XML_ITEM items[ALARM_LOG_SIZE + 2];
    int32_t k = 0;
    for (; k < n; ++k)
        items[k] = Xml_item_int("ref", refs[k]);
    // Every total name gets the same n: three active entries give three ref elements, then
    // unacknowledged 3 and total_active 3.
    for (const char* t : totals)
        items[k++] = Xml_item_int(t, n);
    return Xml_add_value_elem(g, items, static_cast<size_t>(k)) != nullptr;
}

// The newest and oldest entry and their reference numbers.
struct LOG_ENDS {
    // These two are log indices; the two below are the reference numbers that requests use.
    int32_t newest, oldest;
    int32_t newest_ref, oldest_ref;
};
LOG_ENDS Log_ends()
{
    LOG_ENDS ends{Alarm_log_newest(), Alarm_log_oldest(), 0, 0};
    ends.newest_ref = Ref_of(ends.newest);
    ends.oldest_ref = Ref_of(ends.oldest);
    return ends;
}
}  // namespace

// Adds one entry's elements in a fixed order: identity, the two values, then the rest. Versions 2
// and 3 give the expanded form, 1 the short form with clear date and time, and any other number
// the short form without them. Elements go in step by step, so a false return can leave the
// element partly filled.
bool Xml_add_alarm_elems(XML_NODE* element, int32_t entry, int32_t version)
{
    if (!element || entry < 0 || entry >= ALARM_LOG_SIZE)
        return false;
    ALARM_DETAIL d{};
    Fill_alarm_detail(entry, version, &d, 0, Request_formats());
    const bool expanded = version == 2 || version == 3;
    if (!expanded) {
        if (!Xml_add_value_elem(element, {Xml_item_text("ref", d.ref), Xml_item_int("unitNumber", d.unitNumber),
                                          Xml_item_text("unitName", d.unitName),
                                          Xml_item_text("deviceName", d.deviceName), Xml_item_text("addr", d.addr),
                                          Xml_item_text("name", d.name), Xml_item_text("status", d.status)}))
            return false;
    } else {
        if (!Xml_add_value_elem(
                element,
                {Xml_item_text("ref", d.ref), Xml_item_text("storeName", d.storeName),
                 Xml_item_int("unitNumber", d.unitNumber), Xml_item_text("unitName", d.unitName),
                 Xml_item_text("deviceName", d.deviceName), Xml_item_text("deviceModel", d.deviceModel),
                 Xml_item_int("nodetype", d.nodetype), Xml_item_int("node", d.node), Xml_item_int("mod", d.mod),
                 Xml_item_int("point", d.point), Xml_item_text("addr", d.addr), Xml_item_text("class", d.class_text),
                 Xml_item_int("class_id", d.class_id), Xml_item_int("level_id", d.level_id),
                 Xml_item_int("lookup_id", d.lookup_id), Xml_item_text("name", d.name),
                 Xml_item_int("name_id", d.name_id), Xml_item_text("device_id", d.device_id),
                 Xml_item_text("status", d.status)}))
            return false;
    }
    // The trip value and the current value share one unit, so both take units_index.
    if (!Value_elem(element, "value", d.value, d.value_parval, d.units_index) ||
        !Value_elem(element, "current_value", d.current_value, d.current_parval, d.units_index))
        return false;
    if (!expanded) {
        XML_ITEM items[] = {Xml_item_text("action", d.action), Xml_item_int("action_number", d.action_number),
                            Xml_item_int("clearable", d.clearable), Xml_item_int("ack", d.ack),
                            Xml_item_text("acknowledgement", d.acknowledgement),
                            Xml_item_text("occurDate", d.occurDate), Xml_item_text("occurTime", d.occurTime),
                            Xml_item_text("clearDate", d.clearDate), Xml_item_text("clearTime", d.clearTime),
                            Xml_item_text("ackDate", d.ackDate), Xml_item_text("ackTime", d.ackTime),
                            Xml_item_text("setting", d.setting), Xml_item_u32("epoch", d.epoch),
                            Xml_item_int("epoch_acked", d.epoch_acked), Xml_item_int("epoch_cleared", d.epoch_cleared)};
        if (version == 1)
            return Xml_add_value_elem(element, items, sizeof items / sizeof items[0]) != nullptr;
        // Any other version leaves the clear times out.
        XML_ITEM short_items[sizeof items / sizeof items[0] - 2];
        // The short array has exactly two places fewer than items, 13 against 15, so both names
        // tested below must stay in items; if one were renamed there, 14 items would be copied
        // into 13 places. epoch_cleared is kept in this form too.
        size_t n = 0;
        for (const XML_ITEM& it : items)
            if (std::strcmp(it.name, "clearDate") != 0 && std::strcmp(it.name, "clearTime") != 0)
                short_items[n++] = it;
        return Xml_add_value_elem(element, short_items, n) != nullptr;
    }
    if (!Xml_add_value_elem(
            element,
            {Xml_item_text("action", d.action), Xml_item_int("action_number", d.action_number),
             Xml_item_int("clearable", d.clearable), Xml_item_text("setting", d.setting), Xml_item_int("ack", d.ack),
             Xml_item_text("acknowledgement", d.acknowledgement), Xml_item_text("occurDate", d.occurDate),
             Xml_item_text("occurTime", d.occurTime), Xml_item_text("clearDate", d.clearDate),
             Xml_item_text("clearTime", d.clearTime), Xml_item_text("ackDate", d.ackDate),
             Xml_item_text("ackTime", d.ackTime), Xml_item_u32("epoch", d.epoch),
             Xml_item_int("epoch_acked", d.epoch_acked), Xml_item_int("epoch_cleared", d.epoch_cleared),
             Xml_item_int("routingAction", d.routingAction), Xml_item_int("active_state", d.active_state),
             Xml_item_int("acked_state", d.acked_state), Xml_item_int("cleared_state", d.cleared_state),
             Xml_item_text("ackUserAcct", d.ackUserAcct), Xml_item_text("inactiveDate", d.inactiveDate),
             Xml_item_text("inactiveTime", d.inactiveTime), Xml_item_int("epoch_inactive", d.epoch_inactive),
             Xml_item_text("clearUserAcct", d.clearUserAcct), Xml_item_int("listed_as", d.listed_as)}))
        return false;
    // Each row of the record's routing table gives an element without a value, its content being
    // in the two attributes.
    for (const ALARM_DETAIL_ROUTING& r : d.routing) {
        XML_NODE* x = Xml_add_value_elem(element, {Xml_item_none("routing")});
        if (!x || !Xml_set_value_attr(x, {Xml_item_text("name", r.name), Xml_item_text("status", r.status)}))
            return false;
    }
    return true;
}

bool Xml_ack_alarm_entry(XML_NODE* element, int32_t entry, int32_t code)
{
    if (entry < 0 || entry >= ALARM_LOG_SIZE)
        return false;
    // An entry acknowledged before is answered but not written again, so its stored code stays.
    // This counts as success, which lets a request for all entries pass over it.
    if (pv::alog_acknowledge(entry) != 0)
        return Alarm_answer(element, entry, "acknowledged");
    // The log index counts from 0 and the stored point from 1, so entry 0 is written as number 1.
    // The value written is the user's level.
    Gl_putval(code, alog_acknowledge, entry + 1);
    Gl_putval(0, alog_alarm_warning);
    return Alarm_answer(element, entry, "success");
}

bool Xml_clear_alarm_entry(XML_NODE* element, int32_t entry, int32_t lang)
{
    if (entry < 0 || entry >= ALARM_LOG_SIZE)
        return false;
    // A manual clear time other than 0 means the entry was cleared by hand already; it is neither
    // cleared nor audited a second time.
    if (pv::alog_secs_man_cleared(entry) != 0)
        return Alarm_answer(element, entry, "cleared");
    Alarm_cmd_clear_entry(entry);
    char text[AUDIT_TEXT_SIZE] = {};
    // Alarm_log_field_text takes no language, so the global one is switched for this call and put
    // back right after. The audit phrase further down is therefore in the former language, not in
    // lang.
    const uint8_t saved = mmi_lang;
    mmi_lang = static_cast<uint8_t>(lang);
    int32_t unit = 0;
    char number[XML_TEXT_SIZE];
    Alarm_log_field_text(text, sizeof text, 0, 1, entry, ALARM_VIEW_UNACKED, &unit, number, sizeof number);
    mmi_lang = saved;
    // The source line's columns closed up.
    size_t n = 0;
    // Works in place, as n never passes k: leading blanks are dropped and each run of blanks
    // becomes one. "  A   B  " becomes "A B ", and the loop after this takes off the last blank.
    for (size_t k = 0; text[k]; ++k)
        if (text[k] != ' ' || (n > 0 && text[n - 1] != ' '))
            text[n++] = text[k];
    while (n > 0 && text[n - 1] == ' ')
        --n;
    // Needed because the tail of the longer text still stands behind position n.
    text[n] = '\0';
    char t1[AUDIT_TEXT_SIZE];
    std::snprintf(t1, sizeof t1, "%s%s", Db_phrase_text_lang(FPH_Alarm_cleared, mmi_lang), VIA_WEB);
    Xml_audit_user_change(t1, text, "", "", "");
    return Alarm_answer(element, entry, "success");
}

uint8_t Xml_alarm_summary(XML_NODE* root, XML_ARG* args)
{
    int32_t days = 0;
    // A missing day leaves 0, and 0 or a negative number means no limit.
    if (Xml_arg_int(args, XK_DAY, INT32_MIN, INT32_MAX, &days) == XML_NUM_BAD) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    const uint32_t midnight = static_cast<uint32_t>(pv::syst_current_tot_sec() - pv::syst_current_day_sec());
    // Counts whole calendar days including today: 1 gives today's midnight, 3 gives midnight less
    // 172800 seconds, so today and the two days before. The value is used only when days is above
    // 0.
    const uint32_t limit = midnight - static_cast<uint32_t>(days - 1) * SECONDS_PER_DAY;
    LOG_ENDS ends = Log_ends();
    int32_t active[ALARM_LOG_SIZE], acked[ALARM_LOG_SIZE], cleared[ALARM_LOG_SIZE];
    int32_t n_active = 0, n_acked = 0, n_cleared = 0;
    // Entries whose condition holds yet (not returned to normal), acknowledged or not: what a
    // header that tells unacknowledged and active apart needs without reading every entry.
    int32_t n_in_alarm = 0;
    // Newest and oldest entry within the day limit; -1 tells that none was met.
    int32_t first = -1, last = -1;
    const int32_t used = Used_entries();
    int32_t e = ends.newest;
    for (int32_t k = 0; k < used; ++k, e = Alarm_log_older(e)) {
        // Stopping at the first entry that is too old relies on the walk going from newest to
        // oldest.
        if (days > 0 && static_cast<uint32_t>(pv::alog_secs_tripped(e)) < limit)
            break;
        if (first < 0)
            first = e;
        last = e;
        const int32_t ref = Ref_of(e);
        // Counted apart from the grouping below, so an entry can count here and also stand in a
        // group.
        if (pv::alog_status(e) != 0)
            ++n_in_alarm;
        // Not acknowledged comes first, so such an entry is listed as active even when its
        // condition has gone. An acknowledged one is cleared only with both clear times set. One
        // with status 0 and just the manual time falls in no group, and the total, being the sum
        // of the groups, omits it.
        if (pv::alog_acknowledge(e) == 0)
            active[n_active++] = ref;
        else if (pv::alog_secs_cleared(e) != 0 && pv::alog_secs_man_cleared(e) != 0)
            cleared[n_cleared++] = ref;
        else if (pv::alog_status(e) != 0 || pv::alog_secs_man_cleared(e) == 0)
            acked[n_acked++] = ref;
    }
    // A day limit that no entry meets leaves the ends of the whole log.
    if (days > 0 && first >= 0) {
        ends.newest = first;
        ends.oldest = last;
    }
    char oldest_time[XML_TEXT_SIZE], newest_time[XML_TEXT_SIZE];
    // Taken after the ends were narrowed, so the times belong to the entries within the day limit.
    Trip_time_text(oldest_time, ends.oldest);
    Trip_time_text(newest_time, ends.newest);
    if (!Xml_add_value_elem(root, {Xml_item_int("total", n_active + n_acked + n_cleared)}) ||
        !Xml_add_value_elem(root, {Xml_item_int("in_alarm", n_in_alarm)}) ||
        !Ref_group(root, "active", active, n_active, {"unacknowledged", "total_active"}) ||
        !Ref_group(root, "acked", acked, n_acked, {"total_acked"}) ||
        !Ref_group(root, "cleared", cleared, n_cleared, {"total_cleared"}))
        return 0;
    // The reference is read again from the index, because narrowing changed only the indices;
    // oldest_ref and newest_ref still belong to the whole log.
    XML_NODE* o = Xml_add_value_elem(root, {Xml_item_none("oldest")});
    if (!o || !Xml_add_value_elem(o, {Xml_item_text("time", oldest_time), Xml_item_int("ref", Ref_of(ends.oldest))}))
        return 0;
    XML_NODE* n = Xml_add_value_elem(root, {Xml_item_none("newest")});
    if (!n || !Xml_add_value_elem(n, {Xml_item_text("time", newest_time), Xml_item_int("ref", Ref_of(ends.newest))}))
        return 0;
    return 1;
}

uint8_t Xml_alarm_detail(XML_NODE* element, XML_ARG* args)
{
    // Matters most for a group, which calls this repeatedly with the same args: a newest left from
    // one element would otherwise decide the next.
    Xml_clear_args(args, detail_clear_list);
    if (!Xml_attrs_fit(element, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(element, args))
        return 0;
    int32_t expanded = 0;
    // Expanded is passed on as the version of Xml_add_alarm_elems; when missing it stays 0, the
    // short form without clear times.
    if (Xml_arg_int(args, XK_EXPANDED, INT32_MIN, INT32_MAX, &expanded) == XML_NUM_BAD) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    if (Used_entries() == 0) {
        resp_error = XE_ALARM_REF;
        return 0;
    }
    const LOG_ENDS ends = Log_ends();
    const int32_t filter = args[XK_ONLY].set ? Xml_alarm_state_code(args[XK_ONLY].text) : ALARM_FILTER_ANY;
    int32_t e = -1;
    int32_t ref = 0;
    // The first selector set wins, in the order newest, oldest, current, before, after. The filter
    // is part of the search, so newest with a filter need not give the log's last entry.
    if (args[XK_NEWEST].set) {
        e = Alarm_log_step(ends.newest, filter, ALARM_WALK_OLDER);
    } else if (args[XK_OLDEST].set) {
        e = Alarm_log_step(ends.oldest, filter, ALARM_WALK_NEWER);
    } else {
        static constexpr struct {
            int32_t code;
            int32_t mode;
        } BY_REF[] = {{XK_CURRENT, ALARM_WALK_THIS}, {XK_BEFORE, ALARM_WALK_BEFORE}, {XK_AFTER, ALARM_WALK_AFTER}};
        for (const auto& b : BY_REF) {
            if (!args[b.code].set)
                continue;
            if (Parse_ref(args, b.code, &ref))
                e = Xml_alarm_find_ref(ref, ends.oldest_ref, ends.newest_ref, filter, b.mode);
            // Leaves the loop even when the number was bad: e stays -1 and the request fails
            // instead of falling back to a later selector.
            break;
        }
    }
    // Also catches a request without a selector, for which e is still -1.
    if (e < 0 || Ref_of(e) < ends.oldest_ref || Ref_of(e) > ends.newest_ref) {
        resp_error = XE_ALARM_REF;
        return 0;
    }
    return Xml_add_alarm_elems(element, e, expanded) ? 1 : 0;
}

uint8_t Xml_alarm_detail_group(XML_NODE* root, XML_ARG* args)
{
    const int32_t n = Xml_count_children(root, "alm");
    if (n > XML_ALARM_GROUP_MAX) {
        resp_error = XE_GROUP_SIZE;
        return 0;
    }
    if (n == 0)
        return 0;
    // Takes n siblings from the first one on without looking at their names, so the alm elements
    // must stand together.
    XML_NODE* alm = Xml_child(root, "alm");
    for (int32_t k = 0; k < n && alm; ++k, alm = alm->next) {
        Xml_alarm_detail(alm, args);
        resp_error = 0;   // one entry's failure is not the request's
    }
    // The number of alm elements in the request, including those whose details failed.
    return Xml_add_value_elem(root, {Xml_item_int("total", n)}) ? 1 : 0;
}

uint8_t Xml_write_alarm_ack(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_user(args);
    // The row is the level's high byte: 0x0700 gives 7 and passes, 0x0800 gives 8 and is refused.
    if ((level >> 8) > ACK_ROW_MAX) {
        resp_error = XE_USER;
        return 0;
    }
    xml_auth = level;
    Xml_clear_args(args, ref_clear_list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args)) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    const LOG_ENDS ends = Log_ends();
    char t1[AUDIT_TEXT_SIZE];
    if (args[XK_REF].set && std::strcmp(args[XK_REF].text, ALL) == 0) {
        // Each entry gets its own answer element, but the audit gets one record for the whole
        // request. A failure ends the loop, and entries acknowledged before it stay so.
        for (int32_t e = 0; e < Used_entries(); ++e)
            if (!Xml_ack_alarm_entry(root, e, level)) {
                resp_error = XE_DATA_ACCESS;
                return 0;
            }
        std::snprintf(t1, sizeof t1, "%s%s", Db_phrase_text_lang(FPH_Alarm, mmi_lang), VIA_WEB);
        Xml_audit_user_change(t1, Db_phrase_text_lang(FPH_Acknowledge_All, mmi_lang), "", "", "");
        return 1;
    }
    int32_t ref = 0;
    // A bad number and an unknown reference both end as a negative index and get the same error.
    const int32_t e = Parse_ref(args, XK_REF, &ref) ? Xml_alarm_find_ref(ref, ends.oldest_ref, ends.newest_ref,
                                                                          ALARM_FILTER_ANY, ALARM_WALK_THIS)
                                                    : -1;
    if (e < 0) {
        resp_error = XE_ALARM_REF;
        return 0;
    }
    // Must be read before the next call, which writes this very field.
    const bool was_acked = pv::alog_acknowledge(e) != 0;
    if (!Xml_ack_alarm_entry(root, e, level)) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    if (was_acked)
        return 1;   // nothing changed, nothing to audit
    // The audit texts in the code page: the record's are UTF-8.
    ALARM_DETAIL d{};
    Fill_alarm_detail(e, 2, &d, 0, Request_formats());
    char name[XML_TEXT_SIZE], device[XML_TEXT_SIZE], addr[XML_TEXT_SIZE];
    Xml_text_from_utf8(name, d.name);
    Xml_text_from_utf8(device, d.deviceName);
    Xml_text_from_utf8(addr, d.addr);
    // Exactly enough for three full texts: 3 * (XML_TEXT_SIZE - 1) characters, two blanks and the
    // terminator.
    char t2[3 * XML_TEXT_SIZE];
    std::snprintf(t1, sizeof t1, "%s%s", Db_phrase_text_lang(FPH_Alarm_Acknowledged, mmi_lang), VIA_WEB);
    std::snprintf(t2, sizeof t2, "%s %s %s", name, device, addr);
    Xml_audit_user_change(t1, t2, "", "", "");
    return 1;
}

uint8_t Xml_clear_alarms(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_auth_level(root, args);
    // Refused at both ends: level 0 and everything from WEB_LEVEL_ROWS_1_TO_6 up.
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6) {
        resp_error = XE_USER;
        return 0;
    }
    xml_auth = level;
    web_user_index = 0;   // the audit entries name the user found
    Xml_clear_args(args, ref_clear_list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args)) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    if (args[XK_REF].set && std::strcmp(args[XK_REF].text, ALL) == 0) {
        // Entries that Xml_alarm_clearable refuses are skipped without an error, so the request
        // succeeds even when it clears none. A single reference, handled below, is not put to this
        // test.
        for (int32_t e = 0; e < Used_entries(); ++e)
            if (Xml_alarm_clearable(e) && !Xml_clear_alarm_entry(root, e, xml_lang))
                return 0;
        return 1;
    }
    const LOG_ENDS ends = Log_ends();
    int32_t ref = 0;
    const int32_t e = Parse_ref(args, XK_REF, &ref) ? Xml_alarm_find_ref(ref, ends.oldest_ref, ends.newest_ref,
                                                                          ALARM_FILTER_ANY, ALARM_WALK_THIS)
                                                    : -1;
    if (e < 0) {
        resp_error = XE_ALARM_REF;
        return 0;
    }
    // An entry cleared by hand before still counts as success, answered with "cleared". The
    // language is for the source text in the audit record.
    return Xml_clear_alarm_entry(root, e, xml_lang) ? 1 : 0;
}

uint8_t Xml_read_generic_alarms(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, point_clear_list);
    // Starts as a kind other than the wanted one, so it passes the test below only if the argument
    // sets it to BDPT_KIND_GN.
    BDPT_KIND kind = BDPT_KIND_OI;
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args) ||
        !Xml_nodetype_arg(args, &kind) || kind != BDPT_KIND_GN || !args[XK_NODE].set) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    BDPT_REC rec{};
    Xml_point_of_args(args, BDPT_KIND_GN, &rec);
    // The record starts zeroed, and point 0 stands for no usable point.
    if (rec.point == 0) {
        resp_error = XE_DATA_ACCESS;
        return 0;
    }
    const int32_t slot = Dev_slot_of_node(rec.point);
    const DEVICE_SLOT_ALARMS* alarms = Dev_slot_alarms(slot);
    // A device without an alarm list is no error: the answer succeeds with no count element at
    // all.
    if (!alarms)
        return 1;
    // The device's own count may exceed the texts a slot holds, so it is capped before it bounds
    // the loop.
    const int32_t count = alarms->alarm_count < DEVSLOT_ALARM_TEXTS ? alarms->alarm_count : DEVSLOT_ALARM_TEXTS;
    const bool user = pv::octl_gn_user_enable() != 0;
    if (!Xml_add_value_elem(root, {Xml_item_int("count", count)}))
        return 0;
    for (int32_t k = 0; k < count; ++k) {
        char text[XML_TEXT_SIZE];
        // Copied first because the conversion to UTF-8 rewrites the buffer in place.
        std::snprintf(text, sizeof text, "%s", Dev_slot_alarm_text(slot, k, user));
        Xml_text_to_utf8(text);
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_text("alarm", text)});
        // Ids count from 1, so the text at index 0 gets alarm_id 1.
        if (!x || !Xml_set_value_attr(x, {Xml_item_int("alarm_id", k + 1)}))
            return 0;
    }
    return 1;
}
