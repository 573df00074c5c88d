/*
 * Answers the meter requests by reading a meter's database values into one METER_VALUES record and
 * writing that record out as XML elements. Meter_values hides the difference between generic
 * meters, whose readings come from device rows in tenths, and the others, whose readings are
 * database floats. Xml_read_meters walks every meter up to Meter_count and writes full detail,
 * while Xml_read_meter goes through the children the client sent and fills each in place. There, a
 * bad attribute is reported on its own child and the loop goes on, but a meter that cannot be read
 * ends either request.
 */
#include "web/history/meter_requests.h"

#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "nodes/devslot.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdio>

namespace {
constexpr double TENTHS = 10.0;              // a generic meter's device values are tenths
// The generic meter's device rows (1-based): energy, peak power, present power.
constexpr int32_t GN_ROW_KWH = 1, GN_ROW_PEAK = 3, GN_ROW_KW = 4;
constexpr int32_t DATE_TEXT_SIZE = 32;
constexpr uint16_t ARG_ID = 64, ARG_TYPE = 117;
// The leading 2 is the number of slot codes that follow it.
constexpr uint16_t meter_clear_list[] = {2, ARG_ID, ARG_TYPE};
// The amount of detail of read_meter.
constexpr int32_t DETAIL_ALL = 0, DETAIL_POWER = 1, DETAIL_POWER_PEAK_DAY = 2;

// What a reply shows of one meter.
struct METER_VALUES {
    char name[XML_TEXT_SIZE];
    BDPT_KIND nodetype;
    int32_t node;
    double kwh, kw, pk, hourly, last_hour, daily;
    uint32_t peak_time, peak_reset, kwh_reset;
};

// The values of meter m (1-based); false for a generic meter without a node.
bool Meter_values(METER_VALUES* v, int32_t m)
{
    const bool generic = Db_getval_of<emon_is_an_emon>(m) == EMON_IS_AN_EMON_GENERIC;
    BDPT_REC rec{};
    Db_getbp(&rec, generic ? emgn_addr : emon_addr, m);
    // A generic meter with address 0 has no node to read, and both requests then return 0 as a
    // whole.
    if (generic && Db_getval(emgn_addr, m) == 0)
        return false;
    const int32_t n = rec.point;
    v->name[0] = '\0';
    // Point 0 has no name, so the text stays empty.
    if (n != 0)
        Db_gets(v->name, octl_name, DB_IDX_POINT, n);
    v->name[XML_TEXT_SIZE - 1] = '\0';
    Xml_text_to_utf8(v->name);
    v->nodetype = generic ? BDPT_KIND_GN : BDPT_KIND_EM;
    v->node = rec.node;
    if (generic) {
        // A device value of 1234 becomes 123.4 here, so that both kinds of meter leave this
        // function in the same scale.
        v->kwh = Gn_value(n, GN_ROW_KWH) / TENTHS;
        v->kw = Gn_value(n, GN_ROW_KW) / TENTHS;
        v->pk = Gn_value(n, GN_ROW_PEAK) / TENTHS;
    } else {
        v->kwh = Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, n);
        v->kw = Db_getfval(octl_emon_cur_kw, DB_IDX_POINT, n);
        v->pk = Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, n);
    }
    v->hourly = Db_getfval(octl_emon_acc_kwh_hourly, DB_IDX_POINT, n);
    v->last_hour = Db_getfval(octl_emon_kwh_last_hour_value, DB_IDX_POINT, n);
    v->daily = Db_getfval(octl_emon_acc_kwh_daily, DB_IDX_POINT, n);
    v->peak_time = static_cast<uint32_t>(Db_getval(octl_emon_last_peak_kw_time, DB_IDX_POINT, n));
    v->peak_reset = static_cast<uint32_t>(Db_getval(octl_emon_last_peak_kw_reset, DB_IDX_POINT, n));
    v->kwh_reset = static_cast<uint32_t>(Db_getval(octl_emon_last_acc_kwh_reset, DB_IDX_POINT, n));
    return true;
}

// A time as the request's date and time texts (both empty for 0).
struct TIME_TEXTS {
    char date[DATE_TEXT_SIZE];
    char time[DATE_TEXT_SIZE];
};
TIME_TEXTS Time_texts(uint32_t seconds)
{
    TIME_TEXTS t{};
    // A time of 0 gives empty texts, while the epoch item beside them in the reply still carries
    // the 0.
    if (seconds != 0) {
        Alarm_date_text(t.date, sizeof t.date, seconds, xml_date_format);
        Alarm_time_text(t.time, sizeof t.time, seconds, xml_time_format);
    }
    return t;
}

// The elements of one meter at the detail asked for.
bool Meter_elements(XML_NODE* x, const METER_VALUES& v, int32_t detail)
{
    if (detail == DETAIL_POWER)
        return Xml_add_value_elem(x, {Xml_item_text("name", v.name), Xml_item_kind("nodetype", v.nodetype),
                                      Xml_item_int("node", v.node), Xml_item_f2("kw", v.kw)}) != nullptr;
    if (detail == DETAIL_POWER_PEAK_DAY)
        return Xml_add_value_elem(x, {Xml_item_text("name", v.name), Xml_item_kind("nodetype", v.nodetype),
                                      Xml_item_int("node", v.node), Xml_item_f2("kw", v.kw), Xml_item_f2("pk", v.pk),
                                      Xml_item_f2("acc_kwh_daily", v.daily)}) != nullptr;
    // An unknown detail adds no elements yet succeeds, so read_meter answers such a child with
    // error 0 alone.
    if (detail != DETAIL_ALL)
        return true;
    const TIME_TEXTS peak = Time_texts(v.peak_time), peak_reset = Time_texts(v.peak_reset),
                     kwh_reset = Time_texts(v.kwh_reset);
    return Xml_add_value_elem(
               x, {Xml_item_text("name", v.name), Xml_item_kind("nodetype", v.nodetype), Xml_item_int("node", v.node),
                   Xml_item_f2("kwh", v.kwh), Xml_item_f2("kw", v.kw), Xml_item_f2("pk", v.pk),
                   Xml_item_f2("acc_kwh_hourly", v.hourly), Xml_item_f2("acc_kwh_last_hour", v.last_hour),
                   Xml_item_f2("acc_kwh_daily", v.daily), Xml_item_text("pkdt", peak.date),
                   Xml_item_text("pktm", peak.time), Xml_item_u32("pk_epoch", v.peak_time),
                   Xml_item_text("pk_reset_dt", peak_reset.date), Xml_item_text("pk_reset_tm", peak_reset.time),
                   Xml_item_u32("pk_reset_epoch", v.peak_reset), Xml_item_text("kwh_reset_dt", kwh_reset.date),
                   Xml_item_text("kwh_reset_tm", kwh_reset.time), Xml_item_u32("kwh_reset_epoch", v.kwh_reset)}) !=
           nullptr;
}

int32_t Meter_count()
{
    // A negative count reads as no meters and one above XML_METERS_MAX is cut to it. The result
    // bounds the loop of read_meters and the ids that read_meter accepts.
    const int32_t n = Db_getval(emon_num_of_meters);
    return n < 0 ? 0 : n > XML_METERS_MAX ? XML_METERS_MAX : n;
}

bool Set_error(XML_NODE* x, int32_t code)
{
    // Seven characters and the terminator fit; snprintf would cut a longer code.
    char text[8];
    std::snprintf(text, sizeof text, "%d", code);
    return Xml_set_value_attr(x, {Xml_item_text("error", text)});
}
}  // namespace

uint8_t Xml_read_meters(XML_NODE* root, XML_ARG*)
{
    const int32_t count = Meter_count();
    if (!Xml_set_value_attr(root, {Xml_item_int("read_meters", count)}))
        return 0;
    for (int32_t m = 1; m <= count; ++m) {
        METER_VALUES v{};
        if (!Meter_values(&v, m))
            return 0;
        XML_NODE* x = Xml_add_value_elem(root, {Xml_item_none("meter")});
        if (!x || !Xml_set_value_attr(x, {Xml_item_int("id", m)}) || !Meter_elements(x, v, DETAIL_ALL))
            return 0;
    }
    return 1;
}

uint8_t Xml_read_meter(XML_NODE* root, XML_ARG* args)
{
    const int32_t count = Meter_count();
    for (XML_NODE* x = root->child; x; x = x->next) {
        // Cleared for each child, as otherwise a child without "type" would take over the one its
        // predecessor gave.
        Xml_clear_args(args, meter_clear_list);
        if (!Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(x, args)) {
            if (!Set_error(x, XE_NO_ID))
                return 0;
            continue;
        }
        int32_t id = 0, type = 0;
        // The id must be present as well as in range, so anything but XML_NUM_OK is refused.
        if (Xml_arg_int(args, ARG_ID, 1, count, &id) != XML_NUM_OK) {
            if (!Set_error(x, XE_BAD_ID))
                return 0;
            continue;
        }
        // Only an unreadable type is refused. A missing one leaves type at 0, which is DETAIL_ALL.
        if (Xml_arg_int(args, ARG_TYPE, INT32_MIN, INT32_MAX, &type) == XML_NUM_BAD) {
            if (!Set_error(x, XE_ATTRIBUTE_VALUE))
                return 0;
            continue;
        }
        METER_VALUES v{};
        if (!Meter_values(&v, id))
            return 0;
        // Error 0 goes on last, once the values are in place, so it stands only on a child that
        // was answered.
        if (!Meter_elements(x, v, type) || !Set_error(x, 0))
            return 0;
    }
    return 1;
}
