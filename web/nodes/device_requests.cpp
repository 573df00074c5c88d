/*
 * Answers the XML requests that read points and devices, list a device's parameters, read the main
 * value of devices and set a circuit's alarm inhibit. The attributes of an element are loaded into
 * the shared argument table, turned into a point record and used to look up the point's tables or
 * its device slot; the reply is added to the request's own tree. The single and the group read
 * share Describe_point, which hands over to a describer by point kind. A handler returns 1 for
 * success and 0 for failure, with resp_error set where the failure has a code. The globals
 * xml_lang and xml_units choose language and units.
 */
#include "web/nodes/device_requests.h"

#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/gn_formats.h"
#include "format/line_formats.h"
#include "format/refr_formats.h"
#include "web/common/gn_request_values.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t UNIT_TEXT_SIZE = 48;
constexpr int32_t SECTIONS = 4;
constexpr int32_t SUCTION_GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT;
constexpr int32_t GRID_STATUS_COLUMN_BASE = 20;   // the grid column of section s is 20 + s
constexpr int32_t GRID_PACK_COLUMN = 5;
constexpr int32_t PACK_ALARM_KIND = 21;            // read_device_value: the suction controller's alarm kind
constexpr int32_t FILE_NUMBER_BASE = 1000;         // read_device_params: "node" 1000 + f names slot f
constexpr int32_t MANUAL_OVERRIDE = 2;
constexpr int32_t INHIBIT_WAIT = 2;
constexpr int32_t NODE_STATUS_ROW = Bdpt_kind_number(BDPT_KIND_GN) + 1;   // dbsy_node_status's row of the generic nodes
// Node states.
constexpr int32_t STATE_OFFLINE = 0, STATE_ONLINE = 1, STATE_STARTING = 2, STATE_ERROR = 3, STATE_LOST = 4,
                  STATE_UNADDRESSED = 5, STATE_ONLINE_6 = 6;

// Argument codes of this family's attributes.
constexpr uint16_t ARG_ADDR = 65, ARG_OPERATION = 230;
// The drive tags of the reference frequency, the reference percentage and the motor current.
constexpr int32_t DRIVE_TAG_REF_HZ = 500, DRIVE_TAG_REF_PCT = 501, DRIVE_TAG_MTR_AMP = 502;

// The first number is the count of the codes after it, here 6, and must change with the list. A
// keyword left out could keep a value from an element loaded before.
constexpr uint16_t device_clear_list[] = {6, ARG_ADDR, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, XK_SECT};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The point record of the kind and the address the arguments give; false (record empty) when a
// field is no whole number from 0 to 255 (a number above a byte is never cut to its low byte).
bool Point_of_args(BDPT_REC* rec, BDPT_KIND kind, const XML_ARG* args)
{
    *rec = BDPT_REC{};
    if (!Xml_point_of_args(args, kind, rec))
        return false;
    // Fills rec->text, which Place_items and Xml_read_device_value give out as "addr".
    Bdpt_to_text(rec);
    return true;
}

// The circuit section of "sect": a number outside 1 to 4 (or none) counts as 1; false when it is
// no whole number.
bool Section_of(const XML_ARG* args, int32_t* sect)
{
    int32_t s = 1;
    // Only a malformed number is refused: "3" gives 3, "7" gives 1, and an absent attribute leaves
    // the 1 set above. On false *sect is not written, so callers preset it.
    if (Xml_arg_int(args, XK_SECT, INT32_MIN, INT32_MAX, &s) == XML_NUM_BAD)
        return false;
    *sect = In(s, 1, SECTIONS) ? s : 1;
    return true;
}

// A "dev" child whose numbers are malformed: error="2"; false when the mark cannot be set.
bool Mark_bad_child(XML_NODE* x) { return Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTES)}); }

// Takes null as an empty text. The destination must be a buffer of XML_TEXT_SIZE bytes, since the
// limit is fixed and not passed in.
void Copy(char* out, const char* text) { Str_copy_bounded(out, text ? text : "", XML_TEXT_SIZE - 1); }

// Adds to a terminated text in a buffer of XML_TEXT_SIZE bytes. The limit is what the present text
// leaves free, so a long addition is cut and does not run over the end. Unlike Copy, it hands on
// the added text without a null check.
void Append(char* text, const char* more)
{
    const size_t n = std::strlen(text);
    Str_copy_bounded(text + n, more, static_cast<int32_t>(XML_TEXT_SIZE - 1 - n));
}

void Phrase(char* out, uint32_t phrase) { Xml_phrase_text(phrase, out, XML_TEXT_SIZE); }
void List_text(char* out, uint32_t list, int32_t value) { Xml_list_phrase_text(list, value, out, XML_TEXT_SIZE); }

// A code-page text of the database in UTF-8.
void Stored_text_utf8(char* out, int32_t pnum, int32_t point, bool in_lang)
{
    // Emptied first so that a read that writes nothing leaves an empty text and not stack
    // contents.
    out[0] = '\0';
    if (in_lang)
        Db_gets_in_lang(out, xml_lang, pnum, DB_IDX_POINT, point);
    else
        Db_gets(out, pnum, DB_IDX_POINT, point);
    // The end is forced before the conversion, which needs a terminated text.
    out[XML_TEXT_SIZE - 1] = '\0';
    Xml_text_to_utf8(out);
}

// First description line of node 1-120, in UTF-8.
void Description_utf8(char* out, int32_t node)
{
    // The table counts from 0 and the node from 1. A description may fill its 16 bytes without a
    // terminator, so one is set at index 16 and the caller's buffer needs at least 17 bytes before
    // conversion.
    const char (&line)[16] = pv::octl_description(node - 1, 0);
    std::memcpy(out, line, sizeof line);
    out[sizeof line] = '\0';
    Xml_text_to_utf8(out);
}

// ---- Device values ---------------------------------------------------------------------------

// A device row's value as the reply shows it: the value text directly followed by its unit text,
// the plain number and the unit code.  A row the slot does not have reads "Err" without unit.
struct DEV_VALUE {
    char text[XML_TEXT_SIZE];
    char number[XML_TEXT_SIZE];
    uint8_t unit;
};

// Reads one live row of a device. The slot counts from 0 but the row from 1, so row 5 is read at
// index 4. Row 0 fails the range check and gives "Err", an empty number and unit code 0, which
// lets callers pass on the result of a tag or column lookup unchecked. Without with_unit just the
// unit text is left out; the number and unit code are still filled.
void Device_value(DEV_VALUE* v, int32_t node, int32_t slot, int32_t row, bool with_unit = true)
{
    v->number[0] = '\0';
    v->unit = 0;
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !In(row, 1, device_slot[slot].parm_count)) {
        Copy(v->text, XML_GN_READ_ERROR);
        return;
    }
    Xml_gn_value_text(v->text, node, slot, row - 1, GN_SELECT_LIVE, nullptr, false, false);
    // Converted before the unit is appended, so that the unit text does not go through the
    // conversion as well.
    Xml_text_to_utf8(v->text);
    if (with_unit) {
        char unit[XML_TEXT_SIZE];
        Xml_dev_unit_text(unit, slot, row - 1);
        Append(v->text, unit);
    }
    Xml_gn_value_number(v->number, node, slot, row - 1, GN_SELECT_LIVE, false);
    v->unit = Xml_dev_unit_code(slot, row - 1);
}

// Accepts the null of a failed Xml_add_value_elem and returns false for it, so callers can nest
// the two calls and test once.
bool Set_val_attrs(XML_NODE* val, const char* parval, int32_t unit)
{
    return val && Xml_set_value_attr(val, {Xml_item_text("parval", parval), Xml_item_text("units", Unit_code_text(unit)),
                                           Xml_item_int("units_index", unit)});
}

// "point" here is the channel on the board. It is not rec.point, the running number by which the
// tables are indexed.
bool Place_items(XML_NODE* parent, const BDPT_REC& rec)
{
    return Xml_add_value_elem(parent, {Xml_item_text("addr", rec.text), Xml_item_int("node", rec.node),
                                       Xml_item_int("mod", rec.board), Xml_item_int("point", rec.channel)}) != nullptr;
}

// ---- I/O points ------------------------------------------------------------------------------

enum MONI_KIND : int32_t { MONI_NONE, MONI_DEFROST, MONI_CLEAN, MONI_DIGI };

// Decides by the parameter the input is assigned to, not by its value type. MONI_NONE stands for
// every other assignment, which the describer then treats as a miscellaneous input.
MONI_KIND Monitoring_input(int32_t point)
{
    const int32_t pnum = pv::boot_digi_pnum(point - 1);
    if (pnum == rfct_mon_defr_oi)
        return MONI_DEFROST;
    if (pnum == rfct_clean_oi)
        return MONI_CLEAN;
    if (pnum == rfct_mon_digi_oi)
        return MONI_DIGI;
    return MONI_NONE;
}

// The stat of a point shown by its node's online text.
void Online_text(char* out, BDPT_KIND kind, int32_t point)
{
    Format_point_online_status(out, XML_TEXT_SIZE, kind, point);
    Xml_text_to_utf8(out);
}

// Must hold before the circuit tables are indexed with sg - 1 and ct - 1. An unassigned 0 in
// either number is refused too.
bool Circuit_ok(int32_t sg, int32_t ct) { return In(sg, 1, SUCTION_GROUPS) && In(ct, 1, CIRCUITS); }

// On/off input, relay and variable output: the elements of both read_device and
// read_device_group.
bool Describe_digital_or_vo(XML_NODE* parent, const BDPT_REC& rec, BDPT_KIND kind)
{
    // Point numbers count from 1 and the tables from 0, hence p - 1 throughout.
    const int32_t p = rec.point;
    char name[XML_TEXT_SIZE] = {}, value[XML_TEXT_SIZE] = {}, model[XML_TEXT_SIZE] = {}, stat[XML_TEXT_SIZE];
    char parval[XML_TEXT_SIZE];
    const char* type = "OI";
    int32_t unit = 0;
    if (kind == BDPT_KIND_OI) {
        const MONI_KIND m = Monitoring_input(p);
        const int32_t v = pv::digi_current_value(p - 1);
        if (m != MONI_NONE) {
            type = m == MONI_DEFROST ? "MoniDefrost" : m == MONI_CLEAN ? "MoniClean" : "MoniDigi";
            Stored_text_utf8(name, digi_name, p, true);
            List_text(value, LIS_OFF_ON, v);
            // The override is shown in the text alone: the phrase for manual follows the state in
            // brackets, while parval stays the plain 0 or 1 value.
            if (pv::digi_override_status(p - 1) == MANUAL_OVERRIDE) {
                char man[XML_TEXT_SIZE];
                Phrase(man, FPH_Man);
                Append(value, " (");
                Append(value, man);
                Append(value, ")");
            }
            std::snprintf(parval, sizeof parval, "%d", v);
        } else {
            // For an input that monitors no circuit, the first index is the number under which its
            // name and value texts are found; the type stays "OI".
            const int32_t n = pv::boot_digi_dim1(p - 1);
            Xml_mis_oi_texts(n, name, value);
            std::snprintf(parval, sizeof parval, "%d", pv::digi_current_value(p - 1));
        }
        List_text(model, LIS_ON_OFF_INPUT, pv::digi_value_type(p - 1));
    } else if (kind == BDPT_KIND_RO) {
        type = "RO";
        Xml_mis_ro_texts(pv::boot_digi_dim1(p - 1), name, value);
        std::snprintf(parval, sizeof parval, "%d", pv::digi_current_value(p - 1));
        List_text(model, LIS_RELAY, pv::digi_value_type(p - 1));
    } else {
        // The else branch relies on Describe_point, which passes no kind but input, relay and
        // variable output to this function.
        type = "VO";
        const int32_t n = pv::boot_anlg_dim1(p - 1);
        Xml_mis_vo_texts(n, name, value);
        uint8_t u = 0;
        // The call also delivers the unit code through u, a byte, which is then widened for
        // Set_val_attrs.
        const float f = Xml_mis_vo_float(&u, n);
        unit = u;
        std::snprintf(parval, sizeof parval, "%3.1f", static_cast<double>(f));
        // The output's own value type (not the digital points' table at its number), named by
        // the list of output types: the sensor types end below the output types.
        List_text(model, LIS_ANALOG_OUTPUT, pv::anlg_value_type(p - 1));
    }
    Online_text(stat, kind, p);
    if (!Xml_add_value_elem(parent, {Xml_item_int("host", this_81_addr), Xml_item_text("name", name),
                                     Xml_item_text("type", type), Xml_item_text("model", model)}))
        return false;
    XML_NODE* val = Xml_add_value_elem(parent, {Xml_item_text("val", value)});
    if (!Set_val_attrs(val, parval, unit))
        return false;
    return Xml_add_value_elem(parent, {Xml_item_text("stat", stat), Xml_item_int("alarm", Point_in_alarm(&rec)),
                                       Xml_item_kind("nodetype", kind)}) &&
           Place_items(parent, rec);
}

// The sensor input's value, value text, unit code.
void Sensor_value(char* value, char* parval, int32_t* unit, int32_t p)
{
    uint8_t row = 0;
    *unit = Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, p);
    // Needs the unit row filled in by the call above; with the two swapped, the value would be
    // converted by row 0.
    const double v = Xml_convert_unit(Db_getfval(anlg_current_value, DB_IDX_POINT, p), row, xml_units);
    char units[UNIT_TEXT_SIZE];
    Xml_list_phrase_text(XML_LIST_UNITS, *unit, units, UNIT_TEXT_SIZE);
    // Both texts are formatted from the same converted number, so they agree: 3.5 gives parval
    // "3.5" and a value text of "3.5" followed by the unit.
    std::snprintf(parval, XML_TEXT_SIZE, "%3.1f", v);
    std::snprintf(value, XML_TEXT_SIZE, "%3.1f %s", v, units);
}

// Gathers the sensor's texts once and then writes one of two layouts. The group layout is short
// and carries an inhibit flag; the single layout carries the full set of items that a generic node
// has.
bool Describe_sensor(XML_NODE* parent, const BDPT_REC& rec, bool group)
{
    const int32_t p = rec.point;
    const int32_t sg = pv::boot_anlg_dim1(p - 1), ct = pv::boot_anlg_dim2(p - 1);
    const bool misc = pv::boot_anlg_pnum(p - 1) == mis_si;
    char name[XML_TEXT_SIZE], model[XML_TEXT_SIZE], value[XML_TEXT_SIZE], parval[XML_TEXT_SIZE];
    char stat[XML_TEXT_SIZE] = {};
    Stored_text_utf8(name, anlg_name, p, true);
    List_text(model, LIS_ANALOG_SENSOR, pv::anlg_value_type(p - 1));
    int32_t unit = 0;
    Sensor_value(value, parval, &unit, p);
    // A circuit's monitoring sensor shows its inhibit or the circuit's state; any other sensor
    // (a miscellaneous one, or one whose indexes name no circuit) its node's online text.
    int32_t inhibit = 0;
    // Fetched before the state text, because the circuit's overview state depends on it.
    const int32_t alarm = Point_in_alarm(&rec);
    if (!misc && Circuit_ok(sg, ct)) {
        // Read only after Circuit_ok has passed both indexes. The value 2 shows the waiting phrase
        // and any other value but 0 the plain inhibit phrase; both give inhibit 1 in the group
        // layout.
        inhibit = pv::rfct_mon_pt_alrm_inhibit(sg - 1, ct - 1);
        if (inhibit == INHIBIT_WAIT)
            Phrase(stat, FPH_Inhibit_wait);
        else if (inhibit != 0)
            Phrase(stat, FPH_Inhibit);
        else
            List_text(stat, LIS_VOZ_CONTROL_STATES, Circuit_overview_state(pv::rfct_algo_status(sg - 1, ct - 1), alarm != 0));
    } else {
        Online_text(stat, BDPT_KIND_SI, p);
    }
    // Depends on the assigned parameter alone, so a sensor whose indexes name no circuit is still
    // "Monitoring", though its state is the online text.
    const char* type = misc ? "SI" : "Monitoring";
    if (group) {
        if (!Xml_add_value_elem(parent, {Xml_item_text("name", name), Xml_item_text("type", type),
                                         Xml_item_text("model", model)}))
            return false;
        if (!Set_val_attrs(Xml_add_value_elem(parent, {Xml_item_text("val", value)}), parval, unit))
            return false;
        return Xml_add_value_elem(parent, {Xml_item_text("stat", stat), Xml_item_int("alarm", alarm),
                                           Xml_item_int("host", this_81_addr), Xml_item_kind("nodetype", BDPT_KIND_SI),
                                           Xml_item_int("inhibit", inhibit != 0 ? 1 : 0)}) &&
               Place_items(parent, rec);
    }
    if (!Xml_add_value_elem(parent, {Xml_item_text("name", name), Xml_item_text("type", type),
                                     Xml_item_text("filename", ""), Xml_item_text("model", model)}))
        return false;
    if (!Set_val_attrs(Xml_add_value_elem(parent, {Xml_item_text("val", value)}), parval, unit))
        return false;
    // The items without a value are those that Describe_gn fills for a generic node, so a reader
    // of the reply finds the same names for both kinds.
    return Xml_add_value_elem(parent, {Xml_item_text("stat", stat), Xml_item_none("arg1"), Xml_item_none("arg2"),
                                       Xml_item_none("arg3"), Xml_item_none("arg4"), Xml_item_none("arg5"),
                                       Xml_item_int("alarm", alarm), Xml_item_none("mainswitch"),
                                       Xml_item_none("lights"), Xml_item_none("night"), Xml_item_none("defrost"),
                                       Xml_item_none("cleaning"), Xml_item_none("shutdown"),
                                       Xml_item_int("host", this_81_addr), Xml_item_kind("nodetype", BDPT_KIND_SI),
                                       Xml_item_none("multi")}) &&
           Place_items(parent, rec);
}

// ---- Generic nodes ---------------------------------------------------------------------------

int32_t Node_state(const BDPT_REC& rec)
{
    // A record with node 0 is answered without a status read, as its node number is the index of
    // that read.
    if (rec.node == 0)
        return STATE_UNADDRESSED;
    return Db_getval(dbsy_node_status, NODE_STATUS_ROW, rec.node);
}

// The slot counts from 0 here and from 1 in Dev_function_parm. Callers take a result of 0 as the
// device not having the function.
uint16_t Slot_function(int32_t slot, DEV_FUNCTION f) { return Dev_function_parm(slot + 1, f); }

// Describes a generic node (read_device, or read_device_group with group set).  False fails the
// request; a node without device slot adds nothing.
bool Describe_gn(XML_NODE* parent, const BDPT_REC& rec, int32_t sect, bool group)
{
    const int32_t node = rec.point;
    // Node_slot_number counts from 1 and gives 0 for no slot: 3 leads to device_slot[2], while 0
    // becomes -1 and ends below as a success without elements.
    const int32_t slot = Node_slot_number(node) - 1;
    if (slot < 0)
        return true;
    const DEVICE_SLOT& s = device_slot[slot];
    const uint16_t category = Dev_category(&s, 0);
    const bool multi = (Dev_category(&s, 1) & DEV_CATEGORY2_MULTI_EVAP) != 0;
    const int32_t owner = pv::boot_octl_pnum(node - 1);
    const int32_t dim1 = pv::boot_octl_dim1(node - 1), dim2 = pv::boot_octl_dim2(node - 1);
    char name[XML_TEXT_SIZE] = {}, valref[XML_TEXT_SIZE] = {}, stat[XML_TEXT_SIZE] = {};
    DEV_VALUE val{}, ref{}, hz{};
    const char* type = nullptr;
    int32_t args[5] = {};
    int32_t flags[6] = {};   // mainswitch, lights, night, defrost, cleaning, shutdown
    int32_t column = GRID_PACK_COLUMN;
    bool drive = false;
    // The category of an evaporator decides by itself. Packs and drives also need a matching owner
    // parameter, since one device can have both categories.
    if (category & DEV_CATEGORY1_EVAPORATOR) {
        type = "EVAP";
        const int32_t rack = Rack_of_suction_group(dim1);
        char circuit[XML_TEXT_SIZE];
        // The name is taken from the returned pointer, not from the circuit buffer handed in.
        Copy(name, Xml_gn_circuit_name(circuit, rack, dim1, dim2, sect, multi));
        Xml_text_to_utf8(name);
        Device_value(&val, node, slot, Dev_case_temp(&s, sect));
        // This text lasts only if the state switch below takes its default case; the other cases
        // write their own text over it.
        if (group) {
            DEV_VALUE status{};
            Device_value(&status, node, slot, Dev_grid_column(&s, GRID_STATUS_COLUMN_BASE + sect), false);
            Copy(stat, status.text);
        }
        const int32_t a[5] = {rfgn_addr, rack, dim1, dim2, sect};
        std::memcpy(args, a, sizeof args);
        // The order must match the comment at flags and the order in which the flags are written
        // at the end, as they are matched by position.
        const DEV_FUNCTION f[6] = {DEVF_MAIN_SWITCH, DEVF_LIGHT, DEVF_NIGHTSB, DEVF_DEFROST, DEVF_CLEANING, DEVF_SHUTDOWN};
        for (int32_t k = 0; k < 6; ++k)
            flags[k] = Slot_function(slot, f[k]) != 0 ? 1 : 0;
        // The same number selects the grid cell shown as state and the alarm looked up for it:
        // section 3 uses 23 for both.
        column = GRID_STATUS_COLUMN_BASE + sect;
    } else if ((category & (DEV_CATEGORY1_PACK | DEV_CATEGORY1_DRIVE)) && owner == rfgn_pack) {
        // A device with both categories is a "DRIVEPACK" here; the owner test has already set it
        // apart from a plain drive.
        type = (category & DEV_CATEGORY1_PACK) && (category & DEV_CATEGORY1_DRIVE) ? "DRIVEPACK" : "PACK";
        Description_utf8(name, node);
        // A row chosen for the status overview takes precedence; 0 means none was chosen, and the
        // suction pressure is shown.
        const int32_t overview = pv::octl_status_overview_val(node - 1, 0);
        Device_value(&val, node, slot, overview != 0 ? overview : Dev_tag(&s, DEV_TAG_PACK_SUCT_PRESS));
        Device_value(&ref, node, slot, Dev_tag(&s, DEV_TAG_PACK_SUCT_TARGET));
        Copy(valref, ref.text);
        args[0] = rfgn_pack;
        args[1] = dim1;
        // For a pack just the main switch is looked up; the other five flags stay 0.
        flags[0] = Slot_function(slot, DEVF_MAIN_SWITCH) != 0 ? 1 : 0;
    } else if ((category & (DEV_CATEGORY1_PACK | DEV_CATEGORY1_DRIVE)) && owner == rfgn_drive) {
        type = "DRIVE";
        drive = true;
        Stored_text_utf8(name, octl_name, node, false);
        // A drive shows its motor current as value and the reference percentage as valref. The
        // frequency is read as well but written only in a group reply.
        Device_value(&val, node, slot, Dev_tag(&s, DRIVE_TAG_MTR_AMP));
        Device_value(&ref, node, slot, Dev_tag(&s, DRIVE_TAG_REF_PCT));
        Device_value(&hz, node, slot, Dev_tag(&s, DRIVE_TAG_REF_HZ));
        Copy(valref, ref.text);
        args[0] = rfgn_drive;
        args[1] = dim1;
        // The single read gives the second index as arg3; in a group reply arg3 stays 0 for a
        // drive.
        if (!group)
            args[2] = dim2;
    } else {
        // Reached by a device of another category or a pack or drive with another owner. It fails
        // the whole request, in a group the remaining children too, and sets no error code here.
        return false;
    }
    // The node's state.
    int32_t alarm = 0;
    // An offline, lost or faulty node counts as in alarm without an alarm lookup; the alarm list
    // is consulted only for the states in which the node answers with a grid cell.
    switch (Node_state(rec)) {
    case STATE_OFFLINE:
    case STATE_LOST:
        Phrase(stat, FPH_Offline);
        alarm = 1;
        break;
    case STATE_ERROR:
        Phrase(stat, FPH_Error);
        alarm = 1;
        break;
    case STATE_ONLINE:
    case STATE_STARTING:
    case STATE_ONLINE_6:
        Format_gn_grid_cell(stat, XML_TEXT_SIZE, node, column, 0);
        stat[XML_TEXT_SIZE - 1] = '\0';
        Xml_text_to_utf8(stat);
        // A drive's alarm is looked up by its owner and two indexes, that of the other devices by
        // the point and the grid column.
        if (drive)
            alarm = Gn_node_alarm_or_offline(rfgn_drive, dim1, dim2, 0, 0);
        else
            alarm = (Alarm_find_point_alarm(&rec, column, 0) & ALARM_FIND_ACTIVE) != 0 ? 1 : 0;
        break;
    default:
        // A node without address or in a state of no meaning: no state text of its own, no alarm.
        break;
    }
    char drive_state[XML_TEXT_SIZE];
    // Runs after the switch because it replaces the result. In a group a drive has no "stat"
    // element, so its state goes into valref instead and the percentage read above gives way to
    // it.
    if (Xml_drive_state_text(drive_state, &rec)) {
        if (drive && group)
            Copy(valref, drive_state);
        else
            Copy(stat, drive_state);
    }
    // Zero-filled and one byte longer than the name, so that a name that fills its field still
    // ends in a terminator after the memcpy.
    char file_name[DEVICE_FILE_NAME_SIZE + 1] = {}, model[sizeof s.model_name + 1] = {};
    std::memcpy(file_name, s.file_name, sizeof s.file_name);
    std::memcpy(model, s.model_name, sizeof s.model_name);
    if (!Xml_add_value_elem(parent, {Xml_item_text("name", name), Xml_item_text("type", type),
                                     Xml_item_text("filename", file_name), Xml_item_text("model", model)}))
        return false;
    if (!group) {
        char id[XML_TEXT_SIZE] = {};
        // The database counts slots from 1, the table from 0.
        Db_gets(id, octl_generic_device_id, slot + 1);
        if (!Xml_add_value_elem(parent, {Xml_item_text("device_id", id)}))
            return false;
    }
    if (group && drive) {
        if (!Set_val_attrs(Xml_add_value_elem(parent, {Xml_item_text("mtr_hz", hz.text)}), hz.number, hz.unit))
            return false;
    }
    if (!Set_val_attrs(Xml_add_value_elem(parent, {Xml_item_text("val", val.text)}), val.number, val.unit))
        return false;
    if (!Xml_add_value_elem(parent, {Xml_item_text("valref", valref)}))
        return false;
    // Left out for a drive in a group, whose state is already in valref.
    if (!(group && drive) && !Xml_add_value_elem(parent, {Xml_item_text("stat", stat)}))
        return false;
    return Xml_add_value_elem(parent, {Xml_item_int("arg1", args[0]), Xml_item_int("arg2", args[1]),
                                       Xml_item_int("arg3", args[2]), Xml_item_int("arg4", args[3]),
                                       Xml_item_int("arg5", args[4]), Xml_item_int("alarm", alarm),
                                       Xml_item_int("mainswitch", flags[0]), Xml_item_int("lights", flags[1]),
                                       Xml_item_int("night", flags[2]), Xml_item_int("defrost", flags[3]),
                                       Xml_item_int("cleaning", flags[4]), Xml_item_int("shutdown", flags[5]),
                                       Xml_item_int("host", this_81_addr), Xml_item_kind("nodetype", BDPT_KIND_GN),
                                       Xml_item_int("multi", (category & DEV_CATEGORY1_EVAPORATOR) && multi ? 1 : 0)}) &&
           Place_items(parent, rec);
}

// One point of read_device (group false) or of a read_device_group child.  False fails the
// request (resp_error set where it has a code of its own).
bool Describe_point(XML_NODE* parent, const XML_ARG* args, bool group)
{
    BDPT_KIND kind = BDPT_KIND_OI;
    int32_t sect = 1;
    BDPT_REC rec{};
    // A number that is no number (or no byte) is an address error of read_device and marks the
    // child of a group.
    const bool fits = Xml_nodetype_arg(args, &kind) && Section_of(args, &sect) && Point_of_args(&rec, kind, args);
    // In a group a malformed address spoils only its own child: the child is marked and the
    // request goes on. In a single read it fails the request further below.
    if (!fits && group)
        return Mark_bad_child(parent);
    const bool known = kind == BDPT_KIND_OI || kind == BDPT_KIND_RO || kind == BDPT_KIND_SI || kind == BDPT_KIND_VO ||
                       kind == BDPT_KIND_GN;
    // A well-formed request for a kind that has no describer succeeds with nothing added.
    if (fits && !known)
        return true;
    // Point 0 means that no point is found at the address. It must not reach the describers, which
    // index tables with point - 1.
    if (!fits || rec.point == 0) {
        // A sensor or node that is not there is an address error of read_device; the other kinds
        // (and every kind of a group) add nothing.
        if (!group && (kind == BDPT_KIND_SI || kind == BDPT_KIND_GN || !fits)) {
            resp_error = XE_ADDRESS;
            return false;
        }
        return true;
    }
    switch (kind) {
    case BDPT_KIND_SI: return Describe_sensor(parent, rec, group);
    case BDPT_KIND_GN: return Describe_gn(parent, rec, sect, group);
    // After the test of known kinds, this leaves inputs, relays and variable outputs.
    default: return Describe_digital_or_vo(parent, rec, kind);
    }
}

// The device rows of a read_device_value child: (value row, status row, alarm kind), false
// for a device of another kind.
bool Value_rows(const DEVICE_SLOT& s, int32_t node, int32_t sect, int32_t* value_row, int32_t* status_row,
                int32_t* alarm_kind, bool* is_case)
{
    // The outputs are written only when the result is true. An evaporator is tested first, and
    // section 2 gives the status column 22 and alarm kind 22.
    const uint16_t category = Dev_category(&s, 0);
    if (category & DEV_CATEGORY1_EVAPORATOR) {
        *value_row = Dev_case_temp(&s, sect);
        *status_row = Dev_grid_column(&s, GRID_STATUS_COLUMN_BASE + sect);
        *alarm_kind = GRID_STATUS_COLUMN_BASE + sect;
        *is_case = true;
        return true;
    }
    // Goes by category alone, without the owner test of Describe_gn. A device that is a drive but
    // no pack falls through to false, and the caller marks it as an error.
    if (category & DEV_CATEGORY1_PACK) {
        const int32_t overview = pv::octl_status_overview_val(node - 1, 0);
        *value_row = overview != 0 ? overview : Dev_tag(&s, DEV_TAG_PACK_SUCT_PRESS);
        *status_row = Dev_tag(&s, DEV_TAG_PACK_SUCTION_STATUS);
        *alarm_kind = PACK_ALARM_KIND;
        *is_case = false;
        return true;
    }
    return false;
}

constexpr uint16_t dev_child_clear_list[] = {6, ARG_ADDR, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, XK_SECT};

// Loads one "dev" child into the argument table that the children share. Clearing comes first, so
// that a child without "sect", for example, does not take over the section of the one before it.
// The length check comes before the load.
bool Load_child(XML_NODE* x, XML_ARG* args)
{
    Xml_clear_args(args, dev_child_clear_list);
    return Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) && Xml_load_args(x, args);
}

// n is the number of children in the request, including those skipped or marked: five children
// with one bad address give total 5. Without children nothing is added and the request fails.
uint8_t Devs_total(XML_NODE* root, int32_t n) { return n != 0 && Xml_add_value_elem(root, {Xml_item_int("total", n)}) ? 1 : 0; }

constexpr uint16_t inhibit_clear_list[] = {5, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, ARG_OPERATION};
// INHIBIT_SET has the same value as INHIBIT_WAIT, so a sensor whose circuit was just inhibited
// shows the waiting phrase; 3 and 4 show the plain inhibit phrase.
constexpr int32_t INHIBIT_SET = 2, INHIBIT_NONE = 0, INHIBIT_RELEASED = 3, INHIBIT_RELEASING = 4;
}  // namespace

// Returns false and leaves the text untouched unless the node has a slot of the tested drive type
// with a status word row. Describe_gn relies on this to keep its own state text.
bool Xml_drive_state_text(char* text, const BDPT_REC* rec)
{
    if (!rec || rec->point == 0)
        return false;
    // Stays counted from 1 for the type test; only the table access below subtracts 1.
    const int32_t slot = Node_slot_number(rec->point);
    if (slot == 0 || !Dev_is_qzd102(slot))
        return false;
    const DEVICE_SLOT& s = device_slot[slot - 1];
    const int32_t row = Dev_tag(&s, DEV_TAG_DRIVE_STATUS_WORD);
    // The row must exist in the slot before it is read; a row of 0 is refused here.
    if (!In(row, 1, s.parm_count))
        return false;
    Phrase(text, Drive_state_phrase(Gn_value(rec->point, row)));
    return true;
}

// The request element is also the parent of the reply: its attributes are read first, then the
// describer adds its elements to it.
uint8_t Xml_read_device(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, device_clear_list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    return Describe_point(root, args, false) ? 1 : 0;
}

// Lists the parameters of a device, found in one of two ways: a "node" from 1000 up names a slot
// directly, a smaller one is part of a node's address. Both ways set slot and write a heading with
// the total, then share the loop at the end.
uint8_t Xml_read_device_params(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, device_clear_list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args)) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    if (!args[XK_NODE].set)
        return 0;
    int32_t n = 0;
    // The lower limit of 0 and the test against 1000 keep the slot computed below from being
    // negative.
    if (Xml_arg_int(args, XK_NODE, 0, INT32_MAX, &n) != XML_NUM_OK) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    int32_t slot = -1;
    if (n >= FILE_NUMBER_BASE) {
        // 1000 gives slot 0 and 1003 gives slot 3, which is repeated as "filex". The upper end is
        // checked before the table is read.
        slot = n - FILE_NUMBER_BASE;
        if (slot >= DEVICE_SLOT_COUNT) {
            resp_error = XE_ATTRIBUTE_VALUE;
            return 0;
        }
        const DEVICE_SLOT& s = device_slot[slot];
        char file_name[DEVICE_FILE_NAME_SIZE + 1] = {}, model[sizeof s.model_name + 1] = {};
        std::memcpy(file_name, s.file_name, sizeof s.file_name);
        std::memcpy(model, s.model_name, sizeof s.model_name);
        if (!Xml_add_value_elem(root, {Xml_item_int("filex", slot), Xml_item_text("filename", file_name),
                                       Xml_item_text("model", model), Xml_item_int("total", s.parm_count)}))
            return 0;
    } else {
        BDPT_REC rec{};
        // Here the same "node" is read again as one byte of an address, so 256 to 999 match
        // neither way and end as an address error.
        if (!Point_of_args(&rec, BDPT_KIND_GN, args) || rec.point == 0) {
            resp_error = XE_ADDRESS;
            return 0;
        }
        const int32_t node = rec.point;
        slot = Node_slot_number(node) - 1;
        // A node without a device slot is a success with an empty reply, as in Describe_gn.
        if (slot < 0)
            return 1;
        const DEVICE_SLOT& s = device_slot[slot];
        const uint16_t category = Dev_category(&s, 0);
        const bool multi = (Dev_category(&s, 1) & DEV_CATEGORY2_MULTI_EVAP) != 0;
        char name[XML_TEXT_SIZE] = {};
        const char* type = nullptr;
        // The description serves packs and drives; for an evaporator the circuit name replaces it.
        Description_utf8(name, node);
        if (category & DEV_CATEGORY1_EVAPORATOR) {
            type = "EVAP";
            const int32_t sg = pv::boot_octl_dim1(node - 1);
            char circuit[XML_TEXT_SIZE];
            // The section passed is 1 whatever "sect" the request holds, because the list
            // describes the whole device.
            Copy(name, Xml_gn_circuit_name(circuit, Rack_of_suction_group(sg), sg, pv::boot_octl_dim2(node - 1), 1,
                                           multi));
            Xml_text_to_utf8(name);
        } else if (category & DEV_CATEGORY1_PACK) {
            // Tested before the drive category, so a device with both is a "PACK" in this reply,
            // not a "DRIVEPACK".
            type = "PACK";
        } else if (category & DEV_CATEGORY1_DRIVE) {
            type = "DRIVE";
        } else {
            return 0;
        }
        char file_name[DEVICE_FILE_NAME_SIZE + 1] = {}, model[sizeof s.model_name + 1] = {};
        std::memcpy(file_name, s.file_name, sizeof s.file_name);
        std::memcpy(model, s.model_name, sizeof s.model_name);
        if (!Xml_add_value_elem(root, {Xml_item_text("name", name), Xml_item_text("type", type),
                                       Xml_item_text("filename", file_name), Xml_item_text("model", model),
                                       Xml_item_int("host", this_81_addr), Xml_item_kind("nodetype", BDPT_KIND_GN),
                                       Xml_item_int("multi", (category & DEV_CATEGORY1_EVAPORATOR) && multi ? 1 : 0)}) ||
            !Place_items(root, rec) || !Xml_add_value_elem(root, {Xml_item_int("total", s.parm_count)}))
            return 0;
    }
    XML_NODE* params = Xml_add_value_elem(root, {Xml_item_none("params")});
    if (!params)
        return 0;
    const DEVICE_SLOT& s = device_slot[slot];
    // Limits the loop to the size of the parameter array. The total written above is the slot's
    // own count.
    const int32_t count = s.parm_count < DEVICE_PARM_COUNT ? s.parm_count : DEVICE_PARM_COUNT;
    for (int32_t i = 0; i < count; ++i) {
        const DEVICE_PARM& p = s.parm[i];
        char name[XML_TEXT_SIZE];
        Copy(name, Device_parm_name(slot, i + 1));
        Xml_text_to_utf8(name);
        // Access and type are single characters; the added zero turns each into a text for the
        // attribute.
        const char rw[2] = {p.access, '\0'}, type[2] = {p.type, '\0'};
        XML_NODE* x = Xml_add_value_elem(params, {Xml_item_text("name", name)});
        if (!x || !Xml_set_value_attr(x, {Xml_item_int("cid", p.pnum), Xml_item_int("vid", p.remote),
                                          Xml_item_text("rw", rw), Xml_item_text("type", type)}))
            return 0;
    }
    return 1;
}

uint8_t Xml_read_device_group(XML_NODE* root, XML_ARG* args)
{
    const int32_t n = Xml_count_children(root, "dev");
    // Checked before the first child is touched, so a request that is too large gets no partial
    // reply.
    if (n > XML_DEVS_MAX) {
        resp_error = XE_GROUP_SIZE;
        return 0;
    }
    // A child's reply goes under that child and the total is added to the root after the loop, so
    // the chain of siblings does not change during the walk.
    XML_NODE* x = Xml_child(root, "dev");
    for (int32_t k = 0; k < n && x; ++k, x = x->next) {
        // A child that cannot be loaded is passed over without a mark but still counts in the
        // total.
        if (!Load_child(x, args))
            continue;
        // Stricter than a malformed number: a child without "node" ends the whole request, while a
        // malformed one is marked and passed.
        if (!args[XK_NODE].set)
            return 0;
        if (!Describe_point(x, args, true))
            return 0;
    }
    return Devs_total(root, n);
}

// The short form of the group read, for generic nodes alone. Results are set as attributes on the
// "dev" child itself, not added as elements below it.
uint8_t Xml_read_device_value(XML_NODE* root, XML_ARG* args)
{
    const int32_t n = Xml_count_children(root, "dev");
    if (n > XML_DEVS_MAX) {
        resp_error = XE_GROUP_SIZE;
        return 0;
    }
    XML_NODE* x = Xml_child(root, "dev");
    for (int32_t k = 0; k < n && x; ++k, x = x->next) {
        if (!Load_child(x, args))
            continue;
        BDPT_KIND kind = BDPT_KIND_OI;
        int32_t sect = 1;
        // One child of another kind, or without a usable one, fails the request as a whole.
        if (!Xml_nodetype_arg(args, &kind) || kind != BDPT_KIND_GN)
            return 0;
        BDPT_REC rec{};
        if (!Point_of_args(&rec, BDPT_KIND_GN, args) || !Section_of(args, &sect)) {
            if (!Mark_bad_child(x))
                return 0;
            continue;
        }
        // An address with no node, like a node without a slot below, leaves the child as it came,
        // with neither values nor an error mark.
        if (rec.point == 0)
            continue;
        const int32_t node = rec.point;
        const int32_t slot = Node_slot_number(node) - 1;
        if (slot < 0)
            continue;
        const DEVICE_SLOT& s = device_slot[slot];
        int32_t value_row = 0, status_row = 0, alarm_kind = 0;
        bool is_case = false;
        // The node exists but is neither evaporator nor pack, so there is no main value to show;
        // the child gets an error mark and the walk goes on.
        if (!Value_rows(s, node, sect, &value_row, &status_row, &alarm_kind, &is_case)) {
            if (!Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTES)}))
                return 0;
            continue;
        }
        char name[XML_TEXT_SIZE] = {};
        if (is_case) {
            const int32_t sg = pv::boot_octl_dim1(node - 1);
            const bool multi = (Dev_category(&s, 1) & DEV_CATEGORY2_MULTI_EVAP) != 0;
            char circuit[XML_TEXT_SIZE];
            Copy(name, Xml_gn_circuit_name(circuit, Rack_of_suction_group(sg), sg, pv::boot_octl_dim2(node - 1), sect,
                                           multi));
            Xml_text_to_utf8(name);
        } else {
            Description_utf8(name, node);
        }
        DEV_VALUE val{}, status{};
        // Value_rows may deliver row 0 when the device lacks the tag; Device_value then gives
        // "Err" for that text and the child is still answered.
        Device_value(&val, node, slot, value_row);
        Device_value(&status, node, slot, status_row, false);
        const int32_t alarm = (Alarm_find_point_alarm(&rec, alarm_kind, 0) & ALARM_FIND_ACTIVE) != 0 ? 1 : 0;
        if (!Xml_set_value_attr(x, {Xml_item_text("addr", rec.text), Xml_item_text("name", name),
                                    Xml_item_text("val", val.text), Xml_item_text("stat", status.text),
                                    Xml_item_int("alarm", alarm)}))
            return 0;
    }
    return Devs_total(root, n);
}

// Sets or releases the alarm inhibit of the circuit to which a monitoring point belongs. The user
// is checked first, then the address is resolved to a circuit, and a successful write is entered
// in the audit trail.
uint8_t Xml_set_inhibit(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_auth_level(root, args);
    // Level 0 and the levels from WEB_LEVEL_ROWS_1_TO_6 up are refused before the rest of the
    // request is read.
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6) {
        resp_error = XE_USER;
        return 0;
    }
    xml_auth = level;
    Xml_clear_args(args, inhibit_clear_list);
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args))
        return 0;
    BDPT_KIND kind = BDPT_KIND_OI;
    int32_t operation = 0;
    BDPT_REC rec{};
    if (!Xml_nodetype_arg(args, &kind) || !Point_of_args(&rec, kind, args)) {
        resp_error = XE_ADDRESS;
        return 0;
    }
    // An absent operation is no error: it keeps the 0 set above, which requests the inhibit.
    if (Xml_arg_int(args, ARG_OPERATION, INT32_MIN, INT32_MAX, &operation) == XML_NUM_BAD) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    if (rec.point == 0)
        return 0;
    // Only a monitoring input or a case-temperature sensor has a circuit whose inhibit it may set.
    int32_t sg = 0, ct = 0;
    const int32_t p = rec.point;
    if (kind == BDPT_KIND_OI && Monitoring_input(p) != MONI_NONE) {
        sg = pv::boot_digi_dim1(p - 1);
        ct = pv::boot_digi_dim2(p - 1);
    } else if (kind == BDPT_KIND_SI && pv::boot_anlg_pnum(p - 1) == rfct_case_temp) {
        sg = pv::boot_anlg_dim1(p - 1);
        ct = pv::boot_anlg_dim2(p - 1);
    }
    // The indexes are still 0 for a point that passed neither test above, so this one check
    // refuses both such a point and one assigned to no valid circuit.
    if (!Circuit_ok(sg, ct)) {
        resp_error = XE_ADDRESS;
        return 0;
    }
    int32_t value = operation == 0 ? INHIBIT_SET : INHIBIT_NONE;
    // Read before the write, since the new value depends on it and the audit text names it. With a
    // nonzero operation, an old value of 3 becomes 4 and an old 2 becomes 0; operation 0 writes 2
    // whatever the old value.
    const int32_t old = pv::rfct_mon_pt_alrm_inhibit(sg - 1, ct - 1);
    if (value == INHIBIT_NONE && old == INHIBIT_RELEASED)
        value = INHIBIT_RELEASING;
    // A refused write is still an answered request: the reply says "Failed", the function returns
    // 1 and no audit entry is made.
    if (Gl_putval(value, rfct_mon_pt_alrm_inhibit, sg, ct) != DB_AOK)
        return Xml_add_value_elem(root, {Xml_item_text("operation", "Failed")}) ? 1 : 0;
    char detail[XML_TEXT_SIZE];
    std::snprintf(detail, sizeof detail, "%s %d %s %d", Db_phrase_text_lang(FPH_From, xml_lang), old,
                  Db_phrase_text_lang(FPH_To, xml_lang), value);
    // The level holds two numbers, passed on as its high and low byte: 0x0203 would give 2 and 3.
    Xml_audit_change(detail, Db_phrase_text_lang(FPH_Inhibit, xml_lang), level >> 8, level & 0xFF);
    return Xml_add_value_elem(root, {Xml_item_text("operation", "Success")}) ? 1 : 0;
}
