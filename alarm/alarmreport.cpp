// Alarm report texts: the eight-line report of the modem and printer channels and the VIP record
// of the unit link.
#include <cstdio>
#include <cstring>

#include "alarm/alarmchan.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmtext_int.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"

namespace {
constexpr int32_t REPORT_LINES = 8;
constexpr int32_t REPORT_COLUMNS = 80;
constexpr int32_t ADDRESS_COLUMNS = 12;            // the address written over columns 69 to 80
// 80 - 12 = 68, counted from 0, so the address starts in printed column 69.
constexpr int32_t ADDRESS_AT = REPORT_COLUMNS - ADDRESS_COLUMNS;
constexpr int32_t HEADING_LEFT = 19;
constexpr int32_t HEADING_RIGHT = 20;
// Column about which the middle text of a report line is centred.
constexpr int32_t CENTRE = 40;
constexpr int32_t ACK_COLUMN = 54;
constexpr int32_t VIP_CHANNEL = 4;                // channel whose date and time formats the VIP record takes
constexpr int32_t VIP_SYSTEM_KIND = 255;
constexpr const char* UNIT_ADDRESS_WORD = "VUD 81 Address";
constexpr const char* NO_UNIT_NAME = "none";

// Report state: the entry being reported and the lines written of it.
int32_t report_entry = -1;
// Counts the lines already produced; 0 means that the next call begins the report of an entry.
int32_t report_line = 0;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void Report_reset()
{
    // A negative entry makes the next call of Alarm_report_lines pick a fresh one.
    report_entry = -1;
    report_line = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmreport", Report_reset};

// Point and kind of an entry: the generic device alarm's node, a slot alarm's point, else none.
void Entry_point(int32_t e, ALARM_DEF_NUM def, int32_t slot, int32_t* point, BDPT_KIND* kind)
{
    *point = 0;
    *kind = BDPT_KIND_OI;
    // A definition with a status parameter, or a slot out of range, keeps the preset values: point
    // 0 and the on/off input kind.
    const ALARM_DEF* d = Alarm_def(def);
    if (def == ALARM_DEF_GENERIC)
        *point = pv::alog_arg1(e);
    else if (d && !Has_status(d) && Slot_ok(slot)) {
        *point = pv::acfg_bpindex(slot);
        *kind = Slot_node_type(slot);
    }
}

char* Text_of(char* out, const char* element, size_t n) { return Fixed_text(out, element, n); }

// The unit's name for the VIP record: the unit name, else the store name, else "none".
char* Unit_name(char* out)
{
    // The result is copied without a size, so the caller's buffer must be at least as large as
    // these two.
    char unit[32], store[32];
    Fixed_text(unit, pv::syst_qzc81_name());
    Fixed_text(store, pv::syst_store_name());
    return std::strcpy(out, unit[0] ? unit : store[0] ? store : NO_UNIT_NAME);
}

// "date time" of seconds in a channel's formats.
char* Channel_date_time(char* out, size_t size, uint32_t seconds, int32_t c, const char* between)
{
    char date[16], time[16];
    Alarm_date_text(date, sizeof date, seconds, pv::comm_phone_date_format(c));
    Alarm_time_text(time, sizeof time, seconds, pv::comm_phone_time_format(c));
    return Fmt(out, size, "%s%s%s", date, between, time);
}

// The word of a point kind on the printed source line.
ALARM_PHRASE Point_word(BDPT_KIND point_kind, ALARM_CLASS cls, bool* known)
{
    *known = true;
    // One phrase may serve several kinds, as with the sensor inputs and the light panels.
    switch (point_kind) {
    case BDPT_KIND_OI: return AP_OnSLASHOff_Input;
    case BDPT_KIND_RO: return AP_Relay_Output;
    case BDPT_KIND_SI: case BDPT_KIND_59X: return AP_Sensor_Input;
    case BDPT_KIND_VO: return AP_Variable_Output;
    case BDPT_KIND_RT: return AP_RTC_Controls;
    case BDPT_KIND_EM: return AP_Meter;
    case BDPT_KIND_LP: case BDPT_KIND_CH: return AP_Light_Panel;
    case BDPT_KIND_CM: return AP_Bitzer;
    case BDPT_KIND_JT: return AP_JTC;
    case BDPT_KIND_DM: return AP_Deg_Master;
    case BDPT_KIND_CT: return AP_VuzorEZEZ;
    case BDPT_KIND_DC: return AP_RUZ;
    case BDPT_KIND_CR: return AP_Carrier;
    // The generic kind is printed as a meter when the alarm class is the power meter class.
    case BDPT_KIND_GN: return cls == ALARM_CLASS_POWER_METER ? AP_Meter : AP_Generic;
    case BDPT_KIND_RCO: return AP_QZ2_CM;
    default:
        *known = false;
        return AP_BLANK;
    }
}

// The kind a node class's alarms are reported under (point a1), BDPT_KIND_INVALID for the other
// classes.
BDPT_KIND Node_class_kind(ALARM_CLASS cls)
{
    // Other_rows uses the result in two ways: a valid kind both marks the class as a node class
    // and names the kind under which the point is looked up.
    switch (cls) {
    case ALARM_CLASS_COMP_MODULE: return BDPT_KIND_CM;
    case ALARM_CLASS_NODE_PLAIN: return BDPT_KIND_JT;
    case ALARM_CLASS_DISPLAY_CASE: return BDPT_KIND_DM;
    case ALARM_CLASS_ROOFTOP_NODE: return BDPT_KIND_CT;
    case ALARM_CLASS_CASE_NODE_2050: return BDPT_KIND_DC;
    case ALARM_CLASS_CARRIER: return BDPT_KIND_CR;
    case ALARM_CLASS_GENERIC_NODE: return BDPT_KIND_GN;
    default: return BDPT_KIND_INVALID;
    }
}

// Four columns of this size make up one ALARM_WORK buffer.
constexpr size_t COL = ALARM_WORK / 4;

// The kind column of a VIP record: the kind's number in three digits.
void Kind_column(char* out, BDPT_KIND kind)
{
    // Kind number 7 becomes "007" with its own line end, because each field of the record stands
    // on a line of its own.
    Fmt(out, COL, "%03d\n", Bdpt_kind_number(kind));
}

// The text pieces of one alarm: n the alarm's name, o its source, a the printed address or, in the
// VIP record, the kind number, and x the record's address field, which the printed line does not
// use.
struct REPORT_COLUMNS_TEXT {
    char n[COL], o[COL], a[COL], x[COL];
};

// Fills the source and address texts of system alarms. The rows for this unit are written first
// and the switch replaces what a definition needs otherwise, so a definition without a case is
// reported against this unit.
void System_rows(REPORT_COLUMNS_TEXT& t, ALARM_DEF_NUM def, int32_t a1, int32_t a2, bool vip)
{
    char text[COL], addr[COL];
    if (vip) {
        Put(t.o, COL, "QZC81\n");
        Fmt(t.a, COL, "%03d\n", VIP_SYSTEM_KIND);
        // The letter before the address tells its form in the record: A for a unit, B for a board,
        // P for a point and X for a node.
        Fmt(t.x, COL, "A%02d\n", this_unit_addr);
    } else {
        Put(t.o, COL, Ap(AP_QZ2_SC817_Unit));
        Fmt(t.a, COL, "%s: %2d", Ap(AP_Addr), this_unit_addr);
    }
    switch (def) {
    case ALARM_DEF_ALMS_SUSPEND:
        // The record's address line ends like every other line.
        Fmt(t.a, COL, vip ? "%s:%3d\n" : "%s:%3d", Ap(AP_Addr), this_81_addr);
        return;
    case ALARM_DEF_HOST_COMM_ERROR: case ALARM_DEF_SEND_FAILED: case ALARM_DEF_NO_DIAL_TONE: case ALARM_DEF_HOST_COUNT_ERROR: {
        // The host communication alarm carries its unit counted from 1, so an argument of 1 is
        // printed as address 0; the other three carry the number as it is shown.
        const int32_t v = def == ALARM_DEF_HOST_COMM_ERROR ? a1 - 1 : a1;
        if (vip)
            Fmt(t.x, COL, "A%02d\n", v);
        else
            Fmt(t.a, COL, "%s:%3d", Ap(AP_Addr), v);
        return;
    }
    case ALARM_DEF_TEST:
        // The test alarm has no source. The blank holds no colon, so the printed line gets the
        // word System in front of it.
        Put(t.o, COL, " ");
        Put(t.a, COL, " ");
        return;
    case ALARM_DEF_IO_COMM_ERROR: {
        // Splits a board address into a group of sixteen and a position. Address 17 gives h = 32 /
        // 16 = 2 and l = 1, printed as 201; address 16 gives h = 31 / 16 = 1 and l = 0, printed as
        // 100. Adding 15 before dividing keeps 16 in the first group.
        const int32_t tt = a1 - 1, h = ((a2 + 15) % 256) / 16, l = a2 % 16;
        // Only types 0 to 3 under the legacy setting have split addresses; the others print the
        // plain number.
        const bool split = pv::ecio_legacy_iotype() == 1 && In(tt, 0, 3);
        if (vip) {
            Fmt(t.a, COL, "%03d\n", tt);
            if (split)
                Fmt(t.x, COL, "B%d%02d\n", h, l);
            else
                Fmt(t.x, COL, "B%2d\n", a2);
            // Here the node's own name replaces the unit word written above.
            if (tt == 16)
                Fmt(t.o, COL, "%s\n", Generic_node_name_by_addr(text, sizeof text, a2));
        } else {
            Node_type_word(t.o, COL, tt, a2);
            if (split)
                Fmt(t.a, COL, "%s:%d%02d", Ap(AP_Addr), h, l);
            else
                Fmt(t.a, COL, "%s:%3d", Ap(AP_Addr), a2);
        }
        return;
    }
    case ALARM_DEF_RCO_COMM_ERROR:
        if (vip) {
            Kind_column(t.a, BDPT_KIND_RCO);
            Fmt(t.x, COL, "B%2d-%1d..\n", a1, a2);
        } else {
            Put(t.o, COL, Ap(AP_QZ2_CM_Board));
            Fmt(t.a, COL, "%s: %2d-%1d..", Ap(AP_Addr), a1, a2);
        }
        return;
    case ALARM_DEF_RCV_COMM_ERROR: {
        // The kind comes from the node tables, with the invalid kind as the fallback, and both the
        // address and the name below depend on it.
        const BDPT_KIND k = Parm_at_of_or<dbsy_nclass_ntype>(BDPT_KIND_INVALID, a1, a2);
        Point_address_text(addr, sizeof addr, k, a2);
        if (vip) {
            Fmt(t.o, COL, "%s: %s\n", Ap(AP_Bcast_Rec), Io_point_name(text, sizeof text, a2, k, alm_lang));
            Kind_column(t.a, k);
            Fmt(t.x, COL, "P%s\n", addr);
        } else {
            // The precision and width of 2 force exactly two characters, so the phrase after it
            // always starts in the same column.
            Fmt(t.o, COL, "%-2.2s %s", Node_type_abbrev(k), Ap(AP_Bcast_Rec));
            Fmt(t.a, COL, "%s: %s", Ap(AP_Addr), addr);
        }
        return;
    }
    case ALARM_DEF_CAL_COMM_ERROR: {
        const int32_t k = Parm_at(dbsy_cal_node_type, a1, 1, 1, 255);
        const int32_t style = Parm_at(cal_formula_style, a1);
        // These two formula styles mark a received broadcast value; any other style is reported as
        // a calculation.
        const bool bcast = style == '#' || style == '-';
        const char* word = Ap(bcast ? AP_Bcast_Rec : vip ? AP_Calc : AP_Calculation);
        if (vip) {
            Calc_point_name(text, sizeof text, a1, 1);
            // The record splits the text of the calculated point: its first five characters go out
            // as the address further down and the tail as the name, without a leading blank.
            const char* name = Tail(text, 6);
            if (name[0] == ' ')
                ++name;
            Fmt(t.o, COL, "%s: %s\n", word, name);
            Fmt(t.a, COL, "%03d\n", k);
            Fmt(t.x, COL, "P%-5.5s\n", text);
        } else {
            Fmt(t.o, COL, "%-2.2s %s", Alarm_list_phrase(LIST_NODE_TYPE_ABBREV, k), word);
            Fmt(t.a, COL, "%s: %-5.5s", Ap(AP_Addr), Calc_point_name(text, sizeof text, a1, 0));
        }
        return;
    }
    case ALARM_DEF_ANLG_SENSOR_FAIL:
        Io_point_name(text, sizeof text, a1, BDPT_KIND_SI, alm_lang);
        Point_address_text(addr, sizeof addr, BDPT_KIND_SI, a1);
        if (vip) {
            Fmt(t.o, COL, "%s\n", text);
            Kind_column(t.a, BDPT_KIND_SI);
            Fmt(t.x, COL, "P%s\n", addr);
        } else {
            Fmt(t.o, COL, "%s: %s", Ap(AP_Sensor_Input), text);
            Fmt(t.a, COL, "%s:%s", Ap(AP_Bd_Pt), addr);
        }
        return;
    // Nothing to replace: the rows for this unit stand.
    default:
        return;
    }
}

// Fills the source and address texts of every alarm that is neither a system alarm nor a node
// sensor alarm. The caller passes a point and kind, but node classes override both.
void Other_rows(REPORT_COLUMNS_TEXT& t, int32_t e, ALARM_DEF_NUM def, const ALARM_DEF& d, int32_t slot, int32_t p,
                BDPT_KIND k, bool vip)
{
    const int32_t a1 = pv::alog_arg1(e), a2 = pv::alog_arg2(e);
    const ALARM_CLASS cls = d.alarm_class;
    const BDPT_KIND node_kind = Node_class_kind(cls);
    const bool node_class = node_kind != BDPT_KIND_INVALID;
    // Node classes take the point from the entry's first argument and the kind from the class; for
    // the rest the caller's values are used.
    const int32_t point = node_class ? a1 : p;
    const BDPT_KIND kind = node_class ? node_kind : k;
    char text[COL], addr[COL];
    if (vip) {
        if (node_class) {
            Fmt(t.x, COL, "X%s\n", Point_address_text(addr, sizeof addr, kind, a1));
            Fmt(t.o, COL, "%s\n", Io_point_name(text, sizeof text, a1, kind, alm_lang));
            Kind_column(t.a, kind);
            return;
        }
        // The kind is read from the slot again because Alarm_report_text passes the on/off input
        // kind for every entry.
        const BDPT_KIND skind = Slot_ok(slot) ? Slot_node_type(slot) : BDPT_KIND_OI;
        Point_address_text(addr, sizeof addr, skind, p);
        Fmt(t.x, COL, Point_kind_class(skind) == VALUE_CLASS_NODE ? "X%s\n" : "P%s\n", addr);
        // A rooftop alarm is named after its HVAC unit, whose number is the slot's first argument,
        // rather than after the point. An invalid slot asks for number 0.
        if (cls == ALARM_CLASS_ROOFTOP)
            Name_at(text, hvac_unit_name, Slot_ok(slot) ? pv::acfg_arg1(slot) : 0);
        else
            Io_point_name(text, sizeof text, p, skind, alm_lang);
        Fmt(t.o, COL, "%s\n", text);
        Kind_column(t.a, skind);
        return;
    }
    if (cls == ALARM_CLASS_LEAK && def == ALARM_DEF_LEAK_ZONE_FAIL) {
        text[0] = '\0';
        // Both arguments count from 1 and the name table from 0. Outside 10 by 16 the name stays
        // empty instead of being read past the table.
        if (In(a1, 1, 10) && In(a2, 1, 16))
            Fixed_text(text, pv::glob_zone_name(a1 - 1, a2 - 1));
    } else if (cls == ALARM_CLASS_LIGHTING)
        Lighting_zone_name(text, sizeof text, a1);
    else
        Io_point_name(text, sizeof text, point, kind, alm_lang);
    bool known = true;
    const ALARM_PHRASE word = Point_word(d.point_kind, cls, &known);
    // For these kinds the name found above is replaced by that of the HVAC unit, taken from the
    // slot for RT and from the entry's first argument for CT and CR.
    if (d.point_kind == BDPT_KIND_RT)
        Name_at(text, hvac_unit_name, Slot_ok(slot) ? pv::acfg_arg1(slot) : 0);
    else if (d.point_kind == BDPT_KIND_CT || d.point_kind == BDPT_KIND_CR)
        Name_at(text, hvac_unit_name, a1);
    Fmt(t.o, COL, "%s: %s", known ? Ap(word) : "???", text);
    // Nodes are labelled with an address, all other kinds with board and point.
    Fmt(t.a, COL, "%s:%s", Ap(Point_kind_class(d.point_kind) == VALUE_CLASS_NODE ? AP_Addr : AP_Bd_Pt),
        Point_address_text(addr, sizeof addr, kind, point));
}
}  // namespace

// Writes the line that tells which part of the installation an alarm belongs to. The alarm class
// decides whether the text is looked up by the entry's first argument, by the configuration slot,
// or is a fixed heading.
char* Alarm_report_point_line(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def, int32_t slot, int32_t append)
{
    const ALARM_DEF* d = Alarm_def(def);
    char text[ALARM_WORK / 2];
    // An index outside the log reads as argument 0, so the function can also be called without a
    // real entry.
    const int32_t a1 = Log_index_ok(entry) ? pv::alog_arg1(entry) : 0;
    // An alarm of no definition shows a star.
    Put(text, sizeof text, "*");
    if (d) {
        // There is no default case: a class not listed keeps the star as well.
        switch (d->alarm_class) {
        case ALARM_CLASS_CASE_NODE: case ALARM_CLASS_CASE_NODE_FAULT: case ALARM_CLASS_POSTED:
        case ALARM_CLASS_COMP_MODULE: case ALARM_CLASS_NODE_PLAIN: case ALARM_CLASS_DISPLAY_CASE:
        case ALARM_CLASS_ROOFTOP_NODE: case ALARM_CLASS_CASE_NODE_2050: case ALARM_CLASS_CARRIER:
        case ALARM_CLASS_GENERIC_NODE:
            // These classes identify their node by the entry's argument, so it is passed where the
            // next group passes the slot.
            Alarm_point_cfg_text(text, sizeof text, a1, def);
            break;
        case ALARM_CLASS_SUCTION: case ALARM_CLASS_COMPRESSOR: case ALARM_CLASS_CONDENSER:
        case ALARM_CLASS_RECEIVER: case ALARM_CLASS_RECLAIM: case ALARM_CLASS_CIRCUIT:
        case ALARM_CLASS_DOORS: case ALARM_CLASS_HVAC: case ALARM_CLASS_ROOFTOP:
        case ALARM_CLASS_PRESSURE: case ALARM_CLASS_EXHAUST_FAN:
            Alarm_point_cfg_text(text, sizeof text, slot, def);
            break;
        case ALARM_CLASS_SYSTEM: case ALARM_CLASS_LEAK: case ALARM_CLASS_POWER_METER:
            Put(text, sizeof text, Ap(AP_System_Alarms));
            break;
        case ALARM_CLASS_POINTS:
            Put(text, sizeof text, Ap(AP_Misc_Alarms));
            break;
        case ALARM_CLASS_LIGHTING:
            Put(text, sizeof text, Ap(AP_Lighting));
            break;
        }
    }
    // The VIP record is built up in one buffer and uses a bare line feed; the printed report
    // starts a new text per line and ends it with carriage return and line feed.
    if (append)
        return Cat(out, size, "%s\n", text);
    return Fmt(out, size, "%s\r\n", text);
}

// Builds the alarm name, source and address, either as four lines added to a VIP record (form 2)
// or as one 80-column line that replaces the text in out (any other form).
char* Alarm_report_source_lines(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def, int32_t slot,
                                int32_t point, BDPT_KIND kind, int32_t form)
{
    const bool vip = form == 2;
    REPORT_COLUMNS_TEXT t{};
    Alarm_type_name(t.n, COL, def, entry, alm_lang);
    // The blanks remain when the definition or the log index is invalid, so the line can still be
    // laid out.
    Put(t.o, COL, " ");
    Put(t.a, COL, " ");
    Put(t.x, COL, " ");
    const ALARM_DEF* d = Alarm_def(def);
    if (d && Log_index_ok(entry)) {
        const int32_t a1 = pv::alog_arg1(entry), a2 = pv::alog_arg2(entry);
        char text[COL], addr[COL];
        if (d->alarm_class == ALARM_CLASS_SYSTEM || def == ALARM_DEF_ALMS_SUSPEND) {
            System_rows(t, def, a1, a2, vip);
        } else if (d->condition == 13) {
            // The name of the node's sensor takes the place of the alarm type name set above.
            Node_sensor_name_text(t.n, COL, a1, def);
            Point_address_text(addr, sizeof addr, BDPT_KIND_59X, a1);
            Io_point_name(text, sizeof text, a1, BDPT_KIND_59X, alm_lang);
            if (vip) {
                Fmt(t.x, COL, "X%s\n", addr);
                Fmt(t.o, COL, "%s\n", text);
                Kind_column(t.a, BDPT_KIND_59X);
            } else {
                Fmt(t.o, COL, "%s: %s", Ap(AP_Case), text);
                Fmt(t.a, COL, "%s:%s", Ap(AP_Addr), addr);
            }
        } else {
            Other_rows(t, entry, def, *d, slot, point, kind, vip);
        }
    }
    // Only the name lacks its own line end; the other three already bring theirs.
    if (vip)
        return Cat(out, size, "%s\n%s%s%s", t.n, t.o, t.a, t.x);
    // The source column is meant to read as a word, a colon and a name, so a text without a colon
    // gets the system word in front.
    if (!std::strchr(t.o, ':')) {
        char o[COL];
        Fmt(o, sizeof o, "%s: %s", Ap(AP_System), t.o);
        Put(t.o, COL, o);
    }
    const int32_t ln = static_cast<int32_t>(std::strlen(t.n)), lo = static_cast<int32_t>(std::strlen(t.o));
    const int32_t la = static_cast<int32_t>(std::strlen(t.a));
    // Puts the middle of the source text on column 40. A name of 10 and a source of 20 characters
    // give 40 - 10 - 10 = 20 blanks, so the source fills columns 31 to 50; with an address of 8
    // the second gap is 80 - 10 - 20 - 8 - 20 = 22.
    const int32_t w1 = CENTRE - ln - lo / 2;
    const int32_t w2 = REPORT_COLUMNS - ln - lo - la - w1;
    char line[ALARM_WORK];
    // The address is left out here and only blanks stand in its place. When long texts make a
    // width negative, printf pads by its absolute value, so the texts never run together unless
    // the width is 0.
    std::snprintf(line, sizeof line, "%s%*s%s%*s%*s", t.n, w1, "", t.o, w2, "", ADDRESS_COLUMNS, "");
    // Exactly 80 columns, the address cut to 12 over the last 12.
    size_t len = std::strlen(line);
    while (len < static_cast<size_t>(REPORT_COLUMNS))
        line[len++] = ' ';
    Cut(line, ADDRESS_AT);
    len = std::strlen(line);
    while (len < static_cast<size_t>(ADDRESS_AT))
        line[len++] = ' ';
    line[len] = '\0';
    char addr[ADDRESS_COLUMNS + 1];
    // The buffer has room for 12 characters and the terminator, which is what cuts a longer
    // address.
    Put(addr, sizeof addr, t.a);
    std::snprintf(line + ADDRESS_AT, sizeof line - ADDRESS_AT, "%-*s\r\n\r\n", ADDRESS_COLUMNS, addr);
    return Put(out, size, line);
}

// Gives the value at the moment of the trip with its unit, in the form that suits the point kind.
// An entry without a definition or a valid slot gives "err", unless its definition has a status
// parameter.
char* Alarm_report_value_text(char* out, size_t size, int32_t entry)
{
    const ALARM_DEF* d = Entry_def(entry);
    if (!d)
        return Put(out, size, "err");
    // These alarms have no point behind them, so the text comes from the entry's status alone. The
    // test must stand before the slot check, which would otherwise turn them into "err".
    if (Has_status(d))
        return Put(out, size, Ap(pv::alog_status(entry) != 0 ? AP_Trip : AP_OK));
    const int32_t slot = pv::alog_config_index(entry);
    if (!Slot_ok(slot))
        return Put(out, size, "err");
    // Trip values are stored in tenths: 405 stands for 40.5.
    const float v = pv::alog_trip_value(entry) / 10.0f;
    const int32_t point = pv::acfg_bpindex(slot);
    switch (pv::acfg_node_type(slot)) {
    case BDPT_KIND_OI: case BDPT_KIND_RO:
        // A counting alarm on a digital point holds a number of cycles, not a state, so it is
        // printed as a whole number.
        if (d->mode == ALARM_MODE_COUNTING)
            return Fmt(out, size, "%d %s", static_cast<int32_t>(v), Ap(AP_Cycles));
        return Put(out, size, Ap(v != 0 ? AP_On : AP_Off));
    case BDPT_KIND_SI: case BDPT_KIND_VO: {
        uint8_t row = DBT_FLOAT2;
        // Units are asked for only when the point is 1 to 255; otherwise unit code 0 is used.
        const int32_t code = In(point, 1, 255) ? Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point) : 0;
        return Fmt(out, size, "%3.1f %s", static_cast<double>(v), Units_text(code));
    }
    case BDPT_KIND_59X:
        return Fmt(out, size, "%3.1f %s", static_cast<double>(Units_to_display(v, DBT_F2DEGF)), Temp_unit_text());
    case BDPT_KIND_RT: {
        // For this kind the point gives no unit; the definition of the slot's alarm says how the
        // value is to be shown.
        switch (Alarm_def_extra(Alarm_slot_def(slot)).show) {
        case ALARM_SHOW_PERCENT:
        case ALARM_SHOW_HUMIDITY: return Fmt(out, size, "%3.1f %s", static_cast<double>(v), Ap(AP_PERCENT));
        case ALARM_SHOW_TEMP:
            return Fmt(out, size, "%3.1f %s", static_cast<double>(Units_to_display(v, DBT_F2DEGF)), Temp_unit_text());
        case ALARM_SHOW_TEMP_DIFF:
            // A difference needs a conversion of its own, because the offset between temperature
            // scales must not enter it: a difference of 9 degrees Fahrenheit is 5 degrees Celsius.
            return Fmt(out, size, "%3.1f %s", static_cast<double>(Units_to_display(v, DBT_F2DEGFD)),
                       Units_text(Units_setting_of(DBT_F2DEGFD)));
        default: return Fmt(out, size, "%3.1f %s", static_cast<double>(v), "");
        }
    }
    // No trip value is shown for these nodes, only the placeholder.
    case BDPT_KIND_JT: case BDPT_KIND_DM: case BDPT_KIND_DC:
        return Put(out, size, ALARM_VALUE_PLACEHOLDER);
    default:
        return Put(out, size, "err");
    }
}

// Builds the complete VIP record of the n-th newest log entry in one call, one field per line, so
// the order of the additions below is the record's format.
char* Alarm_report_text(char* out, size_t size, int32_t n, int32_t lang)
{
    // Kept in a shared variable because Ap and the text helpers called below take the language
    // from there.
    alm_lang = Check_lang_index(lang);
    Put(out, size, "");
    const int32_t count = pv::alog_count();
    // The caller gets an empty text for a number outside the log; 1 is the newest entry, so n - 1
    // steps back lead to it.
    if (n < 1 || n > count || n > ALARM_LOG_SIZE)
        return out;
    const int32_t e = Alarm_log_older(Alarm_log_newest(), n - 1);
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    const int32_t slot = pv::alog_config_index(e);
    const ALARM_DEF* d = Alarm_def(def);
    const int32_t p = d && !Has_status(d) && Slot_ok(slot) ? pv::acfg_bpindex(slot) : 0;
    char text[ALARM_WORK];
    Cat(out, size, "%s (#%d)\n", Unit_name(text), this_unit_addr);
    // Six lines of at least three digits: definition number, the three arguments, the number asked
    // for and the entry's index in the log.
    Cat(out, size, "%03d\n%03d\n%03d\n%03d\n%03d\n%03d\n", Alarm_def_number(def), pv::alog_arg1(e), pv::alog_arg2(e),
        pv::alog_arg3(e), n, e);
    Alarm_report_point_line(out, size, e, def, slot, 1);
    Alarm_report_source_lines(out, size, e, def, slot, p, BDPT_KIND_OI, 2);
    // The line feed between them puts date and time on separate lines of the record; the printed
    // report uses a blank instead.
    Channel_date_time(text, sizeof text, static_cast<uint32_t>(pv::alog_secs_tripped(e)), VIP_CHANNEL, "\n");
    Cat(out, size, "%s\n", text);
    Cat(out, size, "%s\n", Alarm_report_value_text(text, sizeof text, e));
    Cat(out, size, "%s\n", Alarm_value_text(text, sizeof text, slot, def, p, alm_lang));
    if (pv::alog_acknowledge(e) != 0)
        Alarm_ack_text(text, sizeof text, e, 1, alm_lang);
    else
        Put(text, sizeof text, "NO");
    // Only a status of exactly 1 is reported as active.
    Cat(out, size, "%s\n%s\n", text, pv::alog_status(e) == 1 ? "1" : "0");
    return out;
}

// Produces one line of the printed report per call, so that the channel can send it before asking
// for the next. The entry and line number are kept between calls; false means there is no line to
// send.
bool Alarm_report_lines(char* out, size_t size, int32_t next)
{
    Put(out, size, "");
    // A call with 0 abandons a report in progress and frees the channel without marking the entry
    // as delivered.
    if (next == 0) {
        Report_reset();
        alarm_channel_busy = 0;
        return false;
    }
    const int32_t c = Alarm_current_channel();
    if (c < 0 || c >= ALARM_CHANNELS)
        return false;
    // Set on every call, because the VIP record may have changed the shared language between two
    // lines.
    alm_lang = Check_lang_index(pv::comm_alarm_language(c));
    // A new entry is chosen only when none is in progress, so all eight lines describe the same
    // alarm even if others are logged meanwhile.
    if (report_entry < 0 && pv::alog_count() > 0)
        report_entry = Alarm_channel_next_entry(c);
    if (report_entry < 0) {
        Report_reset();
        return false;
    }
    const int32_t e = report_entry;
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    const int32_t slot = pv::alog_config_index(e);
    int32_t point = 0;
    BDPT_KIND kind = BDPT_KIND_OI;
    // Found anew for each line, since only the entry's index is kept between calls.
    Entry_point(e, def, slot, &point, &kind);
    char a[ALARM_WORK], b[ALARM_WORK], d[ALARM_WORK];
    switch (++report_line) {
    case 1:
        Alarm_date_text(a, sizeof a, 0, pv::comm_phone_date_format(c));
        Alarm_time_text(b, sizeof b, 0, pv::comm_phone_time_format(c));
        Fmt(out, size, "\r\n%s%*s%s%*s%s\r\n", a, HEADING_LEFT, "", Alarm_phrase(ALARM_PHRASE_REPORT_HEADING),
            HEADING_RIGHT, "", b);
        break;
    case 2: {
        Text_of(a, pv::syst_store_name(), sizeof pv::syst_store_name());
        Text_of(b, pv::syst_qzc81_name(), sizeof pv::syst_qzc81_name());
        // Store name at the left edge, unit name at the right: lengths of 20 and 10 leave 50
        // blanks between them.
        const int32_t fill = REPORT_COLUMNS - static_cast<int32_t>(std::strlen(a) + std::strlen(b));
        Fmt(out, size, "%s%*s%s\r\n", a, fill, "", b);
        break;
    }
    case 3: {
        char receiver[ALARM_WORK / 4], text[ALARM_WORK / 4];
        if (c == ALARM_CHANNEL_PRINTER)
            Put(receiver, sizeof receiver, Ap(AP_Printer));
        else {
            Fixed_text(text, pv::comm_phone_name(c));
            // A channel without a name is identified by its number.
            if (!text[0])
                Fixed_text(text, pv::comm_phone_number(c));
            Put(receiver, sizeof receiver, text);
        }
        Fmt(a, sizeof a, "%s #%d", UNIT_ADDRESS_WORD, this_unit_addr);
        Fmt(b, sizeof b, "%s: %s", Ap(AP_Alarm_Log), receiver);
        char version[sizeof this_compile_ver.text];
        Software_version_text(version, sizeof version);
        Fmt(d, sizeof d, "%s %s", Ap(AP_Version), version);
        const int32_t la = static_cast<int32_t>(std::strlen(a)), lb = static_cast<int32_t>(std::strlen(b));
        // Centres the middle text as in the source line: with 18 characters on the left and 20 in
        // the middle, 40 - (18 + 10) = 12 blanks go between them.
        const int32_t w1 = CENTRE - (la + lb / 2);
        const int32_t w2 = REPORT_COLUMNS - (la + w1 + lb + static_cast<int32_t>(std::strlen(d)));
        Fmt(out, size, "%s%*s%s%*s%s\r\n\r\n", a, w1, "", b, w2, "", d);
        break;
    }
    case 4:
        Alarm_report_point_line(out, size, e, def, slot, 0);
        break;
    case 5:
        Alarm_report_source_lines(out, size, e, def, slot, point, kind, 0);
        break;
    case 6:
        Channel_date_time(a, sizeof a, static_cast<uint32_t>(pv::alog_secs_tripped(e)), c, " ");
        Fmt(b, sizeof b, "%s: %s", Ap(AP_Alarm_occurred), a);
        Alarm_entry_value_text(d, sizeof d, e, 1, nullptr, nullptr, 0);
        Fmt(out, size, "%s %s\r\n", b, d);
        break;
    case 7: {
        Alarm_value_text(a, sizeof a, slot, def, point, alm_lang);
        // The acknowledgement is read when this line is made, so one given while the earlier lines
        // were being sent still shows.
        if (pv::alog_acknowledge(e) != 0)
            Alarm_ack_text(b, sizeof b, e, 1, alm_lang);
        else
            Put(b, sizeof b, Ap(AP_No));
        Fmt(d, sizeof d, "%s: %s", Ap(AP_Acknowledged), b);
        // Pads so that the acknowledgement starts after 54 characters: a value text of 30 gets 24
        // blanks.
        Fmt(out, size, "%s%*s%s\r\n", a, ACK_COLUMN - static_cast<int32_t>(std::strlen(a)), "", d);
        break;
    }
    default: {
        char dashes[REPORT_COLUMNS + 1];
        std::memset(dashes, '-', REPORT_COLUMNS);
        dashes[REPORT_COLUMNS] = '\0';
        Fmt(out, size, "%s\r\n", dashes);
        // Marked only with the last line, so a report broken off earlier leaves the entry
        // unmarked. The reset after it lets the next call begin another entry.
        Alarm_mark_delivered(e, c, true);
        Report_reset();
        break;
    }
    }
    static_assert(REPORT_LINES == 8);
    return true;
}
