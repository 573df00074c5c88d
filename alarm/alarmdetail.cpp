// The alarm detail record of one log entry.
#include "alarm/alarmdefdb.h"
#include "alarm/alarmdetail.h"

#include <cstdio>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmtext_int.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_net.h"
#include "kernel/kvars.h"
#include "kernel/utf8.h"

namespace {
// Indexed by the enable level that Xml_alarm_action_text works out; a level of 0 also stands for
// an unusable configuration slot.
constexpr uint32_t LIST_ALARM_ACTION2 = 7486;
constexpr uint32_t LIST_AUTH = 7500;          // the authorization levels, row 1 first
// Severity reads "Critical" only when Enable_level gives exactly this value; every other level
// reads "Normal".
constexpr int32_t LEVEL_CRITICAL = 4;
constexpr int32_t CONDITION_CASE_NODE = 13;
constexpr int32_t SOURCE_NAME_AT = 18;      // the device name is taken from the 19th character
constexpr int32_t SOURCE_NAME_LEN = 15;
constexpr int32_t CALC_NAME_SKIP = 6;
constexpr int32_t SYSTEM_LEVEL = 99;        // the level and account shown for a clear by the system
constexpr int32_t SYSTEM_ACCOUNT = 1;
constexpr int32_t ECIO_EXPANSION = 1;
constexpr int32_t LISTED_ACTIVE = 1, LISTED_ACKED = 2, LISTED_CLEARED = 3;
// A second name for the same definition, tested in Source only together with the suction class.
constexpr ALARM_DEF_NUM ALARM_DEF_RACK_GENERIC = ALARM_DEF_MLC_NO_FLOAT;
// Either of these two formula styles labels a calculation as a broadcast receiver in
// System_source; other styles get the plain calculation label.
constexpr int32_t CALC_STYLE_RECEIVE_A = '#';
constexpr int32_t CALC_STYLE_RECEIVE_B = '-';
// Convert knows only this row, the temperature difference row and pressure, so callers must sort
// out other data types first.
constexpr int32_t ROW_TEMPERATURE = DBT_F2DEGF;

// The definition of the record being filled (its lookup_id, sent as a number).
ALARM_DEF_NUM Detail_def(const ALARM_DETAIL* d) { return Alarm_def_from_number(d->lookup_id); }
constexpr int32_t ROW_TEMP_DIFF = DBT_F2DEGFD;
constexpr const char* NOT_CONFIGURED = "not cfg";
// Divides a PSI value to give bar: 29.0 PSI comes to 1.9995, shown as 2.0.
constexpr double PSI_PER_BAR = 14.5037738;
// The routing rows: phone channels 1 to 3, network channels 4 and 5, then the printer, whose
// delivery is kept as channel 7.
constexpr int32_t PHONE_CHANNELS = 3;
// Also the index of the printer's row in the routing array, which directly follows the five
// channel rows.
constexpr int32_t ROUTED_CHANNELS = 5;
constexpr int32_t PRINTER_CHANNEL = 7;
constexpr int32_t FIRST_NETWORK_CHANNEL = 4;
constexpr int32_t EMAIL_ADDRESSES = 5;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Who acknowledged an entry, named as the header names a logged-in user: the level of the
// authorization row and the account its place holds ("Supervisor, Account 50"); "Auto" for an
// acknowledgement the system made (by the entry's clear); the row and place where the place
// holds no account any more.
char* Acknowledged_by(char* out, size_t size, int32_t ack)
{
    // The row sits in bits 8 to 15 and the place in bits 0 to 7: 515 (0x0203) is row 2, place 3.
    const int32_t row = (ack >> 8) & 0xFF, place = ack & 0xFF;
    if (row == 0 || row == SYSTEM_LEVEL)
        return Put(out, size, Ap(AP_Auto));
    // Both numbers count from 1 and are checked against the table's dimensions before the read. A
    // number out of range gives account 0, the same as an empty place, and so ends in the
    // "row-place" form below.
    const int32_t account = In(row, 1, dim_kind[DK_AUTHC].count) && In(place, 1, dim_kind[DK_ACCTC].count)
                                ? Db_getval(syst_acct_codes, row, place)
                                : 0;
    if (account == 0)
        return Fmt(out, size, "%d-%d", row, place);
    // Rows count from 1 but the phrase list from 0, hence row - 1.
    return Fmt(out, size, "%s, %s %d", Alarm_list_phrase(LIST_AUTH, row - 1), Ap(AP_Account), account);
}

// The array reference lets the compiler supply the field's size, so this works on array members
// only and not on a pointer to one.
template <size_t N>
char* Set(char (&field)[N], const char* text)
{
    return Put(field, N, text);
}

// A code-page text of a field turned into UTF-8 in place (whole characters only).
template <size_t N>
void Utf8(char (&field)[N])
{
    // The capacity passed is N - 1, which keeps one byte for the terminator even when the UTF-8
    // text grows to fill the field. A negative result leaves the field empty.
    const int32_t n = Dbcs_to_utf8(field, static_cast<int32_t>(std::strlen(field)), static_cast<int32_t>(N - 1));
    field[n < 0 ? 0 : n] = '\0';
}

// The node, module and point of a point's address.
void Decode_point(ALARM_DETAIL* d, BDPT_KIND kind, int32_t point)
{
    // Point 0 means no point. Here, and when the lookup finds an invalid kind, node, mod and point
    // keep what they held.
    if (point <= 0 || kind > BDPT_KIND_LAST)
        return;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    if (rec.kind == BDPT_KIND_INVALID)
        return;
    d->node = rec.node;
    d->mod = rec.board;
    d->point = rec.channel;
}

// The record's node type: the number of the kind, the form the record carries out.
void Set_node_type(ALARM_DETAIL* d, BDPT_KIND kind)
{
    d->nodetype = Bdpt_kind_number(kind);
}

// The device model and model key of a generic node's device slot ("not cfg" without one).
void Generic_identity(ALARM_DETAIL* d, int32_t node)
{
    // Device slots count from 1 while the configuration arrays count from 0, so slot 1 reads
    // element 0. The range check has to come before that subtraction is used as an index.
    const int32_t slot = Dev_slot_of_node(node);
    if (!In(slot, 1, DEVSLOT_COUNT)) {
        Set(d->device_id, NOT_CONFIGURED);
        Set(d->deviceModel, NOT_CONFIGURED);
        return;
    }
    Fixed_text(d->device_id, pv::octl_generic_device_id(slot - 1));
    Fixed_text(d->deviceModel, pv::octl_generic_device_name(slot - 1));
}

// The enable level of the entry: a posted alarm's slot parameter value at its arguments, else
// the level of the slot that value (or the entry's configuration row) names.
int32_t Enable_level(int32_t e, const ALARM_DEF* def)
{
    // For a definition with a status the parameter holds the level itself. The others go through
    // the entry's configuration index to the slot's enable level, and an unusable slot gives 0,
    // which is not critical.
    if (Has_status(def))
        return Parm_at(def->slot_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e));
    const int32_t slot = pv::alog_config_index(e);
    return Slot_ok(slot) ? pv::acfg_enable(slot) : 0;
}

// The class text (versions 2 and 3), by the definition's class.
void Class_text(ALARM_DETAIL* d, int32_t e, const ALARM_DEF* def, int32_t slot)
{
    // The first group names its point from the entry's first argument, the second from the
    // configuration slot. Passing the wrong one would look up an unrelated point. Doors and
    // lighting leave the text untouched.
    switch (def->alarm_class) {
    case ALARM_CLASS_CASE_NODE: case ALARM_CLASS_CASE_NODE_FAULT: case ALARM_CLASS_POSTED:
    case ALARM_CLASS_COMP_MODULE: case ALARM_CLASS_NODE_PLAIN: case ALARM_CLASS_DISPLAY_CASE:
    case ALARM_CLASS_ROOFTOP_NODE: case ALARM_CLASS_CASE_NODE_2050: case ALARM_CLASS_CARRIER:
    case ALARM_CLASS_GENERIC_NODE:
        Alarm_point_cfg_text(d->class_text, sizeof d->class_text, pv::alog_arg1(e), Detail_def(d));
        break;
    case ALARM_CLASS_SUCTION: case ALARM_CLASS_COMPRESSOR: case ALARM_CLASS_CONDENSER:
    case ALARM_CLASS_RECEIVER: case ALARM_CLASS_RECLAIM: case ALARM_CLASS_CIRCUIT:
    case ALARM_CLASS_HVAC: case ALARM_CLASS_ROOFTOP: case ALARM_CLASS_PRESSURE:
    case ALARM_CLASS_EXHAUST_FAN:
        Alarm_point_cfg_text(d->class_text, sizeof d->class_text, slot, Detail_def(d));
        break;
    case ALARM_CLASS_SYSTEM: case ALARM_CLASS_LEAK: case ALARM_CLASS_POWER_METER:
        Set(d->class_text, Ap(AP_System_Alarms));
        break;
    case ALARM_CLASS_POINTS: Set(d->class_text, Ap(AP_Misc_Alarms)); break;
    case ALARM_CLASS_DOORS: case ALARM_CLASS_LIGHTING: break;
    }
}

// The source of a system alarm (class 12).
void System_source(ALARM_DETAIL* d, int32_t e, int32_t version)
{
    // Read from the record's lookup_id, so Fill_alarm_detail must have stored that number before
    // it calls Source.
    const ALARM_DEF_NUM def = Detail_def(d);
    const int32_t a1 = pv::alog_arg1(e), a2 = pv::alog_arg2(e);
    char text[ALARM_WORK];
    Set_node_type(d, BDPT_KIND_INVALID);   // a system alarm belongs to no point
    Alarm_source_text(text, sizeof text, e, alm_lang);
    // The size of SOURCE_NAME_LEN + 1 limits the name to 15 characters and the terminator.
    Put(d->deviceName, SOURCE_NAME_LEN + 1, Tail(text, SOURCE_NAME_AT));
    // This unit's own address is the default; the cases below overwrite it when the alarm concerns
    // something else.
    Fmt(d->addr, sizeof d->addr, "%d", this_unit_addr);
    switch (def) {
    case ALARM_DEF_HOST_COMM_ERROR:
        // The argument is one higher than the address shown: 3 is shown as 2.
        Fmt(d->addr, sizeof d->addr, "%d", a1 - 1);
        break;
    case ALARM_DEF_SEND_FAILED: case ALARM_DEF_NO_DIAL_TONE: case ALARM_DEF_HOST_COUNT_ERROR:
        Fmt(d->addr, sizeof d->addr, "%d", a1);
        break;
    case ALARM_DEF_IO_COMM_ERROR: {
        // The log's argument is the kind's number plus one, carried out as it stands.
        d->nodetype = a1 - 1;
        const BDPT_KIND kind = Bdpt_kind_from_number(a1 - 1);
        // An argument of 0 gives -1, which counts as below the nodes whatever kind the conversion
        // returns for it.
        const bool below_nodes = a1 - 1 < 0 || kind < BDPT_KIND_NODE_FIRST;
        // With expansion I/O, the flat number is split into a board of sixteen and a two-digit
        // position: 20 gives (20 + 15) >> 4 = 2 and 20 & 15 = 4, shown as "204". Otherwise the
        // number is shown as it stands, padded to two places.
        if (pv::ecio_legacy_iotype() == ECIO_EXPANSION && below_nodes)
            Fmt(d->addr, sizeof d->addr, "%d%02d", ((a2 + 15) >> 4) & 15, a2 & 15);
        else
            Fmt(d->addr, sizeof d->addr, "%2d", a2);
        // A generic node replaces the name cut from the source text with its own point name, and
        // record versions 2 and 3 also carry its model and key.
        if (kind == BDPT_KIND_GN) {
            Io_point_name(d->deviceName, sizeof d->deviceName, a2, BDPT_KIND_GN, alm_lang);
            if (version == 2 || version == 3)
                Generic_identity(d, a2);
        }
        break;
    }
    case ALARM_DEF_RCO_COMM_ERROR:
        Set_node_type(d, BDPT_KIND_RCO);
        Fmt(d->addr, sizeof d->addr, "%2d-%1d..", a1, a2);
        break;
    case ALARM_DEF_RCV_COMM_ERROR: {
        // The kind of a broadcast receiver is looked up from both arguments, and the same kind
        // must serve the node type, the name and the address, with the second argument as the
        // point.
        const BDPT_KIND kind = Parm_at_of<dbsy_nclass_ntype>(a1, a2);
        Set_node_type(d, kind);
        Io_point_name(text, sizeof text, a2, kind, alm_lang);
        Fmt(d->deviceName, sizeof d->deviceName, "%s: %s", Ap(AP_Bcast_Rec), text);
        Point_address_text(d->addr, sizeof d->addr, kind, a2);
        break;
    }
    case ALARM_DEF_CAL_COMM_ERROR: {
        Set_node_type(d, Parm_at_of<dbsy_cal_node_type>(a1));
        Calc_point_name(text, sizeof text, a1, 0);
        const int32_t style = Parm_at(cal_formula_style, a1);
        const bool receive = style == CALC_STYLE_RECEIVE_A || style == CALC_STYLE_RECEIVE_B;
        // The name starts after six characters, or after seven if a space follows them. The length
        // is tested first so that the seventh character is read only where it exists. "ABCDEF
        // Pump" gives "Pump".
        const size_t skip = std::strlen(text) > CALC_NAME_SKIP && text[CALC_NAME_SKIP] == ' ' ? CALC_NAME_SKIP + 1
                                                                                               : CALC_NAME_SKIP;
        Fmt(d->deviceName, sizeof d->deviceName, "%s: %s", Ap(receive ? AP_Bcast_Rec : AP_Calc), Tail(text, skip));
        // Uses the full text, not the shortened name: exactly five characters, cut or padded with
        // spaces, so "ABCDEF Pump" gives "ABCDE".
        Fmt(d->addr, sizeof d->addr, "%-5.5s", text);
        break;
    }
    case ALARM_DEF_ANLG_SENSOR_FAIL:
        Set_node_type(d, BDPT_KIND_SI);
        // The first argument is the sensor's point number, and it supplies the node, module and
        // point as well as the name and address.
        Decode_point(d, BDPT_KIND_SI, a1);
        Io_point_name(d->deviceName, sizeof d->deviceName, a1, BDPT_KIND_SI, alm_lang);
        Point_address_text(d->addr, sizeof d->addr, BDPT_KIND_SI, a1);
        break;
    default:
        break;
    }
}

// The device or point that raised the alarm (first match wins).
void Source(ALARM_DETAIL* d, int32_t e, const ALARM_DEF* def, int32_t slot, int32_t point, int32_t version)
{
    const int32_t a1 = pv::alog_arg1(e), a2 = pv::alog_arg2(e);
    const ALARM_CLASS cls = def->alarm_class;
    // A definition without a configured point falls back to the entry's first argument. Only the
    // module and node classes below use this; the leak branch and the last branch take the point
    // alone.
    const int32_t at = point != 0 ? point : a1;
    // The order of the tests matters: the system class is taken before the case node condition is
    // looked at, and that condition wins over the class tests that follow it.
    if (cls == ALARM_CLASS_SYSTEM) {
        System_source(d, e, version);
    } else if (def->condition == CONDITION_CASE_NODE) {
        Set_node_type(d, BDPT_KIND_59X);
        // Replaces the type name that Fill_alarm_detail has already put in the record, so Source
        // has to run after that step.
        Node_sensor_name_text(d->name, sizeof d->name, a1, Detail_def(d));
        Point_address_text(d->addr, sizeof d->addr, BDPT_KIND_59X, a1);
        Io_point_name(d->deviceName, sizeof d->deviceName, a1, BDPT_KIND_59X, alm_lang);
    } else if (cls == ALARM_CLASS_COMP_MODULE || cls == ALARM_CLASS_NODE_PLAIN || cls == ALARM_CLASS_DISPLAY_CASE ||
               cls == ALARM_CLASS_CASE_NODE_2050 || cls == ALARM_CLASS_GENERIC_NODE) {
        Set_node_type(d, def->point_kind);
        Point_address_text(d->addr, sizeof d->addr, def->point_kind, at);
        Decode_point(d, def->point_kind, at);
        Io_point_name(d->deviceName, sizeof d->deviceName, at, def->point_kind, alm_lang);
        if (cls == ALARM_CLASS_GENERIC_NODE)
            Generic_identity(d, a1);
    } else if (cls == ALARM_CLASS_LEAK && Detail_def(d) == ALARM_DEF_LEAK_ZONE_FAIL) {
        Set_node_type(d, def->point_kind);
        Decode_point(d, def->point_kind, point);
        // Leak unit and zone both count from 1 and are checked before they index the name table
        // from 0. If either is out of range, the device name is left as it was.
        if (In(a1, 1, dim_kind[DK_LEAK].count) && In(a2, 1, dim_kind[DK_ZONE].count))
            Fixed_text(d->deviceName, pv::glob_zone_name(a1 - 1, a2 - 1));
        Point_address_text(d->addr, sizeof d->addr, def->point_kind, point);
    } else if (cls == ALARM_CLASS_LIGHTING) {
        Lighting_zone_name(d->deviceName, sizeof d->deviceName, a1);
        Set_node_type(d, BDPT_KIND_LP);
        Set(d->addr, "Lighting");
    } else if (cls == ALARM_CLASS_SUCTION && Detail_def(d) == ALARM_DEF_RACK_GENERIC) {
        // The entry gives the rack; the node number comes from the rack's parameter, and that node
        // is what the name, address and decoded point describe.
        const int32_t node = Parm_at(rfgn_pack, a1);
        Set_node_type(d, BDPT_KIND_GN);
        Io_point_name(d->deviceName, sizeof d->deviceName, node, BDPT_KIND_GN, alm_lang);
        Point_address_text(d->addr, sizeof d->addr, BDPT_KIND_GN, node);
        Decode_point(d, BDPT_KIND_GN, node);
    } else {
        // Without a usable slot the kind falls back to BDPT_KIND_OI. Fill_alarm_detail passes
        // point 0 in that case, so Decode_point leaves node, mod and point alone.
        const BDPT_KIND kind = Slot_ok(slot) ? Slot_node_type(slot) : BDPT_KIND_OI;
        Set_node_type(d, kind);
        Point_address_text(d->addr, sizeof d->addr, kind, point);
        Decode_point(d, kind, point);
        if (cls == ALARM_CLASS_ROOFTOP || cls == ALARM_CLASS_ROOFTOP_NODE) {
            char name[ALARM_NAME_SIZE];
            // Rooftop units are named by unit, not by point; the unit number is the slot's first
            // argument, or the entry's own when there is no usable slot.
            Set(d->deviceName, Name_at(name, hvac_unit_name, Slot_ok(slot) ? pv::acfg_arg1(slot) : a1));
        } else {
            Io_point_name(d->deviceName, sizeof d->deviceName, point, kind, alm_lang);
        }
    }
}

// A value in the stored unit of a data-type row in the unit system asked; the unit code shown.
double Convert(double v, int32_t row, uint8_t units, int32_t* code)
{
    // Every row other than the two temperature rows is taken to be PSI, so a caller must not pass
    // a row with another unit.
    const int32_t native = row == ROW_TEMPERATURE ? UNIT_DEGF : row == ROW_TEMP_DIFF ? UNIT_DEGFD : UNIT_PSI;
    switch (units) {
    case ALARM_DETAIL_UNITS_US:
        *code = native;
        return v;
    case ALARM_DETAIL_UNITS_SI:
        if (row == ROW_TEMPERATURE) {
            *code = UNIT_DEGC;
            // 41.0 degrees F gives (41 - 32) * 5 / 9 = 5.0.
            return (v - 32.0) * 5.0 / 9.0;
        }
        if (row == ROW_TEMP_DIFF) {
            *code = UNIT_DEFCD;
            // A difference scales without the 32 degree offset: 9.0 gives 5.0. Sending it through
            // the temperature branch would give a wrong value.
            return v * 5.0 / 9.0;
        }
        *code = UNIT_BAR;
        return v / PSI_PER_BAR;
    // Any other request follows the unit's own setting for this row, for both the code and the
    // value.
    default:
        *code = Units_setting_of(row);
        return Units_to_display_d(v, row);
    }
}

// "%3.1f unit" and the bare number of a converted value.
char* Number_with_unit(char* out, size_t size, double v, int32_t code, char* number, size_t number_size)
{
    // The bare number is rounded to one decimal just like the text, so the two fields agree.
    Fmt(number, number_size, "%3.1f", v);
    return Fmt(out, size, "%3.1f %s", v, Units_text(code));
}

// A stored value of a data-type row in the unit system asked, with the unit it is then in.  The
// conversion runs first: it decides the unit code that the text names.
char* Converted_with_unit(char* out, size_t size, double v, int32_t row, uint8_t units, char* number,
                          size_t number_size)
{
    int32_t code = 0;
    const double shown = Convert(v, row, units, &code);
    return Number_with_unit(out, size, shown, code, number, number_size);
}

// The six routing rows of entry e.  Phone and network rows are named in the fill's language, the
// printer row in the printer's.
void Routing_rows(ALARM_DETAIL* d, int32_t e, const ALARM_DETAIL_FORMATS& f)
{
    for (int32_t c = 0; c < ROUTED_CHANNELS; ++c) {
        ALARM_DETAIL_ROUTING& r = d->routing[c];
        if (c < PHONE_CHANNELS)
            Fmt(r.name, sizeof r.name, "%s %d", Ap(AP_Phone), c + 1);
        else
            Fmt(r.name, sizeof r.name, "%s %d", Ap(AP_Network), c - PHONE_CHANNELS + 1);
        // Appends to the name, so the channel label has to be written first. The destination takes
        // the channel from 1, while the delivery result on the next line takes it from 0.
        Alarm_channel_dest_text(r.name, sizeof r.name, c + 1);
        Alarm_dialout_result_text(r.status, sizeof r.status, e, c);
    }
    ALARM_DETAIL_ROUTING& p = d->routing[ROUTED_CHANNELS];
    // ALARM_DETAIL_LANG_MMI is a marker rather than a language and is replaced by mmi_lang. The
    // phrase is then fetched for an explicit language, independent of the one held for the fill.
    const int32_t lang = f.printer_lang == ALARM_DETAIL_LANG_MMI ? mmi_lang : f.printer_lang;
    Set(p.name, Db_phrase_text_lang(Alarm_phrase_id(AP_Printer), lang));
    Alarm_dialout_result_text(p.status, sizeof p.status, e, PRINTER_CHANNEL);
    // The routing texts are converted here because the conversion list at the end of
    // Fill_alarm_detail does not include them.
    for (ALARM_DETAIL_ROUTING& r : d->routing) {
        Utf8(r.name);
        Utf8(r.status);
    }
}

// Step 1 of a fill: the language of the texts for the time of the fill.
class DETAIL_LANG {
public:
    // A nonzero flag selects the alarm language; otherwise the language of the request applies.
    DETAIL_LANG(int32_t flag, uint8_t request_lang) : guard_(flag ? alm_lang : request_lang) {}

private:
    // Held as a member so that its lifetime is that of the object, which must therefore be a named
    // local covering the whole fill.
    ALARM_LANG_GUARD guard_;
};
}  // namespace

char* Xml_alarm_value_text(char* out, size_t size, int32_t e, char* number, size_t number_size, uint8_t units)
{
    // Emptied first, so the error and placeholder results leave no number behind.
    Put(number, number_size, "");
    if (!Log_index_ok(e))
        return Put(out, size, "err");
    const ALARM_DEF* def = Entry_def(e);
    // A definition with a status has no measured value: the result is trip or OK, with 1 or 0 as
    // the number.
    if (Has_status(def)) {
        const bool tripped = pv::alog_status(e) != 0;
        Put(number, number_size, tripped ? "1" : "0");
        return Put(out, size, Ap(tripped ? AP_Trip : AP_OK));
    }
    const int32_t slot = pv::alog_config_index(e);
    if (!def || !Slot_ok(slot))
        return Put(out, size, "err");
    // Trip values are stored in tenths: 385 becomes 38.5.
    const double v = pv::alog_trip_value(e) / 10.0;
    const int32_t point = pv::acfg_bpindex(slot);
    switch (Slot_node_type(slot)) {
    case BDPT_KIND_OI: case BDPT_KIND_RO: {
        // Digital points use whole numbers. A stored 120 gives 12, shown as 12 cycles in counting
        // mode; in other modes any value but 0 reads as on.
        const int32_t iv = static_cast<int32_t>(v);
        Fmt(number, number_size, "%d", iv);
        if (def->mode == ALARM_MODE_COUNTING)
            return Fmt(out, size, "%d %s", iv, Ap(AP_Cycles));
        return Put(out, size, Ap(iv != 0 ? AP_On : AP_Off));
    }
    case BDPT_KIND_SI: case BDPT_KIND_VO: {
        // Starts as a row that matches none of the converted ones, so a point outside 1 to 255
        // skips the lookup and is shown unconverted with unit code 0.
        uint8_t row = DBT_FLOAT2;
        const int32_t stored = In(point, 1, 255) ? Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point) : 0;
        // Only rows that Convert can handle go through it; the rest keep the stored value and the
        // stored unit's text.
        if (row == ROW_TEMPERATURE || row == ROW_TEMP_DIFF || row == DBT_F2PSI)
            return Converted_with_unit(out, size, v, row, units, number, number_size);
        return Number_with_unit(out, size, v, stored, number, number_size);
    }
    case BDPT_KIND_59X:
        return Converted_with_unit(out, size, v, ROW_TEMPERATURE, units, number, number_size);
    case BDPT_KIND_RT: {
        // What the value means is taken from the definition that the slot holds, not from the log
        // entry. Percent and humidity share one form, and a definition with no listed form gives a
        // bare number without a unit.
        switch (Alarm_def_extra(Alarm_slot_def(slot)).show) {
        case ALARM_SHOW_PERCENT:
        case ALARM_SHOW_HUMIDITY:
            Fmt(number, number_size, "%3.1f", v);
            return Fmt(out, size, "%3.1f %s", v, Ap(AP_PERCENT));
        case ALARM_SHOW_TEMP: return Converted_with_unit(out, size, v, ROW_TEMPERATURE, units, number, number_size);
        case ALARM_SHOW_TEMP_DIFF: return Converted_with_unit(out, size, v, ROW_TEMP_DIFF, units, number, number_size);
        default:
            Fmt(number, number_size, "%3.1f", v);
            return Fmt(out, size, "%3.1f", v);
        }
    }
    case BDPT_KIND_JT: case BDPT_KIND_DM: case BDPT_KIND_DC:
        return Put(out, size, ALARM_VALUE_PLACEHOLDER);
    default:
        return Put(out, size, "err");
    }
}

// Appends the destination to the text already in out, which must be terminated. Network channels
// try their e-mail addresses first and may then fall through to the phone name or number.
char* Alarm_channel_dest_text(char* out, size_t size, int32_t channel)
{
    if (!out || size == 0 || !In(channel, 1, ROUTED_CHANNELS))
        return out;
    const size_t at = std::strlen(out);
    // With no room for even one more character the text is returned unchanged: size 8 already
    // holding 7 characters stops here.
    if (at + 1 >= size)
        return out;
    char* tail = out + at;
    const size_t room = size - at;
    const int32_t c = channel - 1;
    if (channel >= FIRST_NETWORK_CHANNEL) {
        // Channel 4 is network 0 and channel 5 is network 1 in the e-mail table, while the
        // communication tables keep using c, 3 and 4.
        const int32_t net = channel - FIRST_NETWORK_CHANNEL;
        for (int32_t k = 0; k < EMAIL_ADDRESSES; ++k) {
            // One byte more than the stored field, since the stored text can fill its field
            // without a terminator.
            char address[sizeof pv::raw::acfg_email_send_to(0, 0) + 1];
            Fixed_text(address, pv::acfg_email_send_to(net, k));
            if (address[0] == '\0')
                continue;
            // Only the part before the at sign is shown, and the first address that is not blank
            // ends the search.
            if (char* at_sign = std::strchr(address, '@'))
                *at_sign = '\0';
            Put(tail, room, address);
            return out;
        }
        // A network channel without e-mail addresses and with ethernet type 0 adds nothing; with
        // another type it is named from the phone tables as channels 1 to 3 are.
        if (pv::comm_ethernet_type(c) == 0)
            return out;
    }
    char name[sizeof pv::raw::comm_phone_name(0) + 1];
    Fixed_text(name, pv::comm_phone_name(c));
    // A blank name falls back to the phone number.
    if (name[0] == '\0') {
        char number[sizeof pv::raw::comm_phone_number(0) + 1];
        Put(tail, room, Fixed_text(number, pv::comm_phone_number(c)));
    } else {
        Put(tail, room, name);
    }
    return out;
}

char* Xml_alarm_action_text(char* out, size_t size, int32_t e, ALARM_DEF_NUM def)
{
    const ALARM_DEF* d = Alarm_def(def);
    if (!Log_index_ok(e) || !d)
        return Put(out, size, "");
    // For a definition with a status this is already the level. For the others it is a
    // configuration slot number, which the next step replaces with that slot's enable level, or 0
    // if the slot is unusable.
    int32_t level = Parm_at(d->slot_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e));
    if (!Has_status(d))
        level = Slot_ok(level) ? pv::acfg_enable(level) : 0;
    return Put(out, size, Alarm_list_phrase(LIST_ALARM_ACTION2, level));
}

// Fills the record in a fixed order: language, plain copies, states, definition and source, times,
// values, acknowledgement, and UTF-8 last. The record is not cleared here: a field whose condition
// does not hold, such as the clear date of an entry not cleared, keeps what the caller left in it.
// A null record or a bad entry index returns with nothing written.
void Fill_alarm_detail(int32_t e, int32_t version, ALARM_DETAIL* d, int32_t alarm_lang_flag,
                       const ALARM_DETAIL_FORMATS& f)
{
    if (!d || !Log_index_ok(e))
        return;
    DETAIL_LANG lang(alarm_lang_flag, f.lang);
    const ALARM_DEF_NUM def_num = Alarm_entry_def(e);
    const ALARM_DEF* def = Alarm_def(def_num);
    const int32_t slot = pv::alog_config_index(e);

    // Plain copies.
    Fmt(d->ref, sizeof d->ref, "%d", pv::web_alog_ref_num(e));
    Fixed_text(d->storeName, pv::syst_store_name());
    Fixed_text(d->unitName, pv::syst_qzc81_name());
    d->unitNumber = this_81_addr;
    d->ack = pv::alog_acknowledge(e);
    d->epoch = static_cast<uint32_t>(pv::alog_secs_tripped(e));
    d->epoch_cleared = pv::alog_secs_man_cleared(e);
    d->epoch_acked = pv::alog_secs_acked(e);
    d->epoch_inactive = pv::alog_secs_cleared(e);
    d->routingAction = pv::alog_action(e);

    // States.
    const bool active = pv::alog_status(e) != 0;
    const bool acked = d->ack != 0;
    const bool man_cleared = d->epoch_cleared != 0;
    d->active_state = active;
    d->acked_state = acked;
    d->cleared_state = man_cleared;
    Set(d->status, pv::alog_status(e) == 1 ? "active" : "cleared");
    // An acknowledged entry moves to the cleared list only once it is inactive, has an inactive
    // time and was manually cleared. An entry without acknowledgement is listed as active even
    // when it has been cleared.
    if (acked && (active || !man_cleared))
        d->listed_as = LISTED_ACKED;
    else if (acked && d->epoch_inactive != 0 && man_cleared)
        d->listed_as = LISTED_CLEARED;
    else
        d->listed_as = LISTED_ACTIVE;
    // The raw row and place, so 515 gives "2-3"; the readable form is built further down.
    if (acked)
        Fmt(d->ackUserAcct, sizeof d->ackUserAcct, "%d-%d", (d->ack >> 8) & 0xFF, d->ack & 0xFF);
    if (man_cleared) {
        const int32_t by = pv::alog_cleared_by(e);
        const int32_t level = (by >> 8) & 0xFF;
        // Level 0 marks a clear by the system and is shown as "99-1".
        Fmt(d->clearUserAcct, sizeof d->clearUserAcct, "%d-%d", level == 0 ? SYSTEM_LEVEL : level,
            level == 0 ? SYSTEM_ACCOUNT : by & 0xFF);
    }

    // Definition data.
    d->lookup_id = Alarm_def_number(def_num);
    int32_t point = 0;
    if (def) {
        d->class_id = Alarm_class_number(def->alarm_class);
        d->level_id = def->condition;
        // The point stays 0 for definitions with a status and for entries without a usable slot;
        // Source and the setting text both receive that 0.
        if (!Has_status(def) && Slot_ok(slot))
            point = pv::acfg_bpindex(slot);
        if (version == 2 || version == 3)
            Class_text(d, e, def, slot);
        Alarm_type_name(d->name, sizeof d->name, def_num, e, alm_lang);
        if (def_num == ALARM_DEF_GENERIC) {
            d->name_id = pv::alog_arg2(e) - 1;
            Generic_identity(d, pv::alog_arg1(e));
            // Generic_identity writes both the model key and the model name; for this definition
            // only the key is kept.
            d->deviceModel[0] = '\0';
        }
        Xml_alarm_action_text(d->action, sizeof d->action, e, def_num);
        // A definition with its own action parameter gives the action directly. Otherwise its slot
        // parameter names a configuration slot whose action is used, and an unusable slot gives 0.
        if (def->action_parm != 0)
            d->action_number = Parm_at(def->action_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e));
        else {
            const int32_t s = Parm_at(def->slot_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e), -1);
            d->action_number = Slot_ok(s) ? pv::acfg_action(s) : 0;
        }
        Source(d, e, def, slot, point, version);
    }

    // Times.
    const int32_t h24 = f.time_format;
    Alarm_date_text(d->occurDate, sizeof d->occurDate, d->epoch, f.date_format);
    Alarm_time_text(d->occurTime, sizeof d->occurTime, d->epoch, h24);
    if (man_cleared) {
        Alarm_date_text(d->clearDate, sizeof d->clearDate, static_cast<uint32_t>(d->epoch_cleared), f.date_format);
        Alarm_time_text(d->clearTime, sizeof d->clearTime, static_cast<uint32_t>(d->epoch_cleared), h24);
    }
    // The inactive time is given only when the status is 0 and a time was recorded, so an alarm
    // still active gets no such date.
    if (pv::alog_status(e) == 0 && d->epoch_inactive != 0) {
        Alarm_date_text(d->inactiveDate, sizeof d->inactiveDate, static_cast<uint32_t>(d->epoch_inactive), f.date_format);
        Alarm_time_text(d->inactiveTime, sizeof d->inactiveTime, static_cast<uint32_t>(d->epoch_inactive), h24);
    }
    if (acked && d->epoch_acked != 0) {
        Alarm_date_text(d->ackDate, sizeof d->ackDate, static_cast<uint32_t>(d->epoch_acked), f.date_format);
        Alarm_time_text(d->ackTime, sizeof d->ackTime, static_cast<uint32_t>(d->epoch_acked), h24);
    }

    // Values.
    Xml_alarm_value_text(d->value, sizeof d->value, e, d->value_parval, sizeof d->value_parval, f.units);
    int32_t unit_code = 0;
    // The field text is asked for in the view where the entry is listed, so this mapping has to
    // follow listed_as as set above.
    const int32_t filter = d->listed_as == LISTED_ACKED ? ALARM_VIEW_ACKED
                           : d->listed_as == LISTED_CLEARED ? ALARM_VIEW_CLOSED
                                                            : ALARM_VIEW_UNACKED;
    Alarm_log_field_text(d->current_value, sizeof d->current_value, 0, 4, e, filter, &unit_code,
                         d->current_parval, sizeof d->current_parval);
    // Checked before the value is narrowed to a byte: -1 becomes 0 and does not wrap to 255.
    d->units_index = static_cast<uint8_t>(In(unit_code, 0, UNIT_CLASS_COUNT - 1) ? unit_code : 0);
    Alarm_value_text(d->setting, sizeof d->setting, slot, def_num, point, alm_lang);

    // Acknowledgement and severity.
    if (acked) {
        char who[ALARM_WORK / 4];
        Acknowledged_by(who, sizeof who, d->ack);
        // Reuses the date and time texts made in the times step, so it must come after that step,
        // and before the conversion so that they are still in the code page here.
        Fmt(d->acknowledgement, sizeof d->acknowledgement, "%s (%s)  %s %s", Ap(AP_Yes), who, d->ackDate, d->ackTime);
    } else {
        Set(d->acknowledgement, Ap(AP_No));
    }
    Set(d->severity, Enable_level(e, def) == LEVEL_CRITICAL ? "Critical" : "Normal");
    Fmt(d->ipAddr, sizeof d->ipAddr, "%s:%s", own_ip_text, web_port_text);
    Set(d->macAddr, mac_address_text);
    Fixed_text(d->storeId1, pv::syst_store_id1());
    Fixed_text(d->storeId2, pv::syst_store_id2());
    Routing_rows(d, e, f);

    // Every text of the code page into UTF-8.
    Utf8(d->storeName);
    Utf8(d->unitName);
    Utf8(d->deviceName);
    Utf8(d->deviceModel);
    Utf8(d->addr);
    Utf8(d->class_text);
    Utf8(d->name);
    Utf8(d->device_id);
    Utf8(d->action);
    Utf8(d->value);
    Utf8(d->current_value);
    Utf8(d->setting);
    Utf8(d->acknowledgement);
    Utf8(d->occurDate);
    Utf8(d->occurTime);
    Utf8(d->ackDate);
    Utf8(d->ackTime);
    Utf8(d->clearDate);
    Utf8(d->clearTime);
    Utf8(d->inactiveDate);
    Utf8(d->inactiveTime);
    Utf8(d->storeId1);
    Utf8(d->storeId2);
    Utf8(d->current_parval);
    Utf8(d->value_parval);
}
