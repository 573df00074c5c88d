/*
 * Reads and writes the parameters of generic nodes for web requests. A request first finds the
 * slot that describes the node's device, then turns an XML name or an identity into a parameter
 * row, and from there Read_parm or Write_parm fills the element's attributes and text. Both work
 * on the shared device_slot tables and follow the request's xml_units and xml_lang. Texts stay in
 * the code page while they are compared, joined and audited, and become UTF-8 as they go to the
 * element. Slots and parameter rows count from 0, nodes and database dimensions from 1.
 */
#include "web/common/gn_request_values.h"

#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "db_gen/pv.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "http/xmlkey.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/text.h"
#include "nodes/gnmsg.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "system/nodemsg.h"
#include "format/line_formats.h"
#include "web/common/user_checks.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t VALUE_WIDTH = 8;              // the field width of a value text
constexpr int32_t TEMP_IMPLAUSIBLE_LOW = -50;   // degrees F: a live temperature at or below ...
constexpr int32_t TEMP_IMPLAUSIBLE_HIGH = 248;  // ... or at or above reads "NaN"
constexpr int32_t NODE_STATUS_TYPE = Bdpt_kind_number(BDPT_KIND_GN) + 1;   // dbsy_node_status's index of the generic nodes
// almstat1 to almstat4 ask for the alarm states 21 to 24 in turn.
constexpr int32_t ALMSTAT_FIRST_STATE = 21;
constexpr int32_t ALMSTAT_COUNT = 4;
constexpr int32_t ONLINE = 1;                   // Format_point_online_status: online
constexpr int32_t NAME_SIZE = 17;               // a 16-character name and its terminator
constexpr int32_t NUMBER_SIZE = 48;
constexpr const char* VIA_WEB = " (via Web/XML)";
constexpr size_t AUDIT_NAME_SIZE = 64;

// The request's own choice of SI or US comes first; with neither, the display setting applies.
// Xml_dev_unit_code chooses the unit from the same xml_units, so a change here must be matched
// there or numbers and units part.
int32_t Unit_mode()
{
    return xml_units == XML_UNITS_SI ? DEV_UNITS_METRIC : xml_units == XML_UNITS_US ? DEV_UNITS_STORED : DEV_UNITS_DISPLAY;
}

// The slot is tested before device_slot is indexed with it. The row must lie inside both the array
// and the slot's own count: with parm_count 40, rows 0 to 39 pass.
bool Parm_ok(int32_t slot, int32_t parm)
{
    return slot >= 0 && slot < DEVICE_SLOT_COUNT && parm >= 0 && parm < DEVICE_PARM_COUNT &&
           parm < device_slot[slot].parm_count;
}

bool Node_ok(int32_t node) { return node >= 1 && node <= GN_NODE_COUNT; }

bool User_copy() { return Db_getval(octl_gn_user_enable) != 0; }

// Gives the raw value in stored form, with no checks of its own: both callers test Parm_ok, the
// node and the selector first. GN_SELECT_ALL would fall into the live branch, so it must not get
// here. Gn_value counts parameters from 1.
int32_t Selected_raw(int32_t node, int32_t slot, int32_t parm, int32_t selector)
{
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    switch (selector) {
    case GN_SELECT_MIN: return p.min;
    case GN_SELECT_MAX: return p.max;
    case GN_SELECT_DEFAULT: return User_copy() ? p.user_def : p.def;
    default: return Gn_value(node, parm + 1);
    }
}

bool Is_temperature(const DEVICE_PARM& p) { return p.unit_class == DEV_UNIT_DEGF || p.unit_class == DEV_UNIT_DEGC; }

// Both bounds count as implausible: -50 and 248 fail, -49 and 247 pass.
bool Implausible(double v) { return v <= TEMP_IMPLAUSIBLE_LOW || v >= TEMP_IMPLAUSIBLE_HIGH; }

// Whether the check finds the value implausible: only a live temperature is checked.
bool Check_fails(const DEVICE_PARM& p, int32_t raw, int32_t slot, int32_t parm, int32_t selector, bool check)
{
    if (!check || selector != GN_SELECT_LIVE || !Is_temperature(p))
        return false;
    // A float is held in raw as a coded integer and has to be decoded before the comparison.
    // DEV_UNITS_NONE keeps the outcome independent of the units the request asked for.
    if (p.type == DEV_PARM_FLOAT)
        return Implausible(Dev_parm_to_float(raw, slot, parm, DEV_UNITS_NONE));
    return Implausible(raw);
}

// A null source gives an empty text. The destination must hold XML_TEXT_SIZE bytes, whatever the
// length of the source.
void Copy(char* out, const char* src) { Str_copy_bounded(out, src ? src : "", XML_TEXT_SIZE - 1); }

// Line `line` (1-4) of a node's description ("" outside), at most 16 characters.
void Description_line(char* out, int32_t node, int32_t line)
{
    out[0] = '\0';
    if (!Node_ok(node) || line < 1 || line > DEVICE_EVAPORATORS)
        return;
    // The stored line has 16 characters and no room for a terminator, so a full line is copied
    // whole and ended in the 17th byte; out must hold NAME_SIZE bytes.
    const char (&text)[NAME_SIZE - 1] = pv::octl_description(node - 1, line - 1);
    std::memcpy(out, text, sizeof text);
    out[NAME_SIZE - 1] = '\0';
}

// The node's network address (0 when the position names none).
int32_t Node_address(int32_t node)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, node);
    // A record of another kind counts as no address, which Node_online then takes as offline.
    return rec.kind == BDPT_KIND_GN ? rec.node : 0;
}

// The generic-node position of a network address, 0 for none.
int32_t Node_position(int32_t address)
{
    BDPT_REC rec{};
    Bdpt_set_direct(&rec, BDPT_KIND_GN, address);
    return rec.point;
}

// The generic node of a circuit's case: rfgn_addr holds the node's position (the point number
// that Db_getbp decodes), not its network address; 0 when unset or out of range.
int32_t Circuit_node(int32_t sg, int32_t ct, int32_t ca)
{
    const int32_t node = Db_getval(rfgn_addr, sg, ct, ca);
    return Node_ok(node) ? node : 0;
}

// The status table is indexed by network address, not by the node's position, hence the lookup
// first. Address 0 answers offline without reading the table.
bool Node_online(int32_t node)
{
    const int32_t address = Node_address(node);
    return address != 0 && Db_getval(dbsy_node_status, NODE_STATUS_TYPE, address) != 0;
}

// The stored file index counts from 1, so index 3 is slot 2 and index 0 becomes -1, which is
// refused. A slot whose device tables are not loaded is refused too, so callers with a slot of 0
// or more may use its tables.
int32_t Slot_of(int32_t node)
{
    if (!Node_ok(node))
        return -1;
    const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) - 1;
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT || !device_slot_alarms[slot].loaded)
        return -1;
    return slot;
}

// The unit text of a code in the code page ("" for 0).
const char* Unit_text_cp(int32_t code) { return code == 0 ? "" : Db_list_text_lang(XML_LIST_UNITS, code, xml_lang); }

// The text must already be terminated in a buffer of XML_TEXT_SIZE bytes; an addition that does
// not fit in what is left is cut.
void Append(char* text, const char* more)
{
    const size_t n = std::strlen(text);
    Str_copy_bounded(text + n, more, static_cast<int32_t>(XML_TEXT_SIZE - 1 - n));
}

// A code-page text as UTF-8 in a buffer of XML_TEXT_SIZE bytes.
void To_utf8(char* out, const char* cp)
{
    Copy(out, cp);
    Xml_text_to_utf8(out);
}

// Takes a code-page text and converts a copy, so the caller's text can still be compared or
// audited afterwards.
bool Set_text_attr(XML_NODE* x, const char* name, const char* cp_text)
{
    char utf8[XML_TEXT_SIZE];
    To_utf8(utf8, cp_text);
    return Xml_set_value_attr(x, {Xml_item_text(name, utf8)});
}

bool Set_phrase_attr(XML_NODE* x, const char* name, uint32_t phrase)
{
    char text[XML_TEXT_SIZE];
    Xml_phrase_text(phrase, text, sizeof text);
    return Xml_set_value_attr(x, {Xml_item_text(name, text)});
}

// The value text of a selector with its unit, in the code page; "NaN" goes without the unit.
bool Value_with_unit(char* text, int32_t node, int32_t slot, int32_t parm, int32_t selector, uint8_t* fresh,
                     bool raw, bool check)
{
    if (!Xml_gn_value_text(text, node, slot, parm, selector, fresh, raw, check))
        return false;
    // Xml_gn_value_text succeeds for a NaN value too and shows it by the text alone, so the test
    // must use the same phrase in the same language as that function wrote.
    if (std::strcmp(text, Db_phrase_text_lang(FPH_NaN, xml_lang)) != 0)
        Append(text, Unit_text_cp(Xml_dev_unit_code(slot, parm)));
    return true;
}

// The number goes in without its unit, and the unit both as text and as code, so that a client can
// calculate with the value without parsing the shown text.
bool Unit_attrs(XML_NODE* x, int32_t slot, int32_t parm, const char* parval)
{
    const uint8_t code = Xml_dev_unit_code(slot, parm);
    return Xml_set_value_attr(x, {Xml_item_text("parval", parval), Xml_item_text("units", Unit_code_text(code)),
                                  Xml_item_int("units_index", code)});
}

// The value with its unit and the plain number of one selector; the live value of a node that is
// offline reads "*" with no number.
bool Value_and_number(char* value, char* number, int32_t node, int32_t slot, int32_t parm, int32_t selector,
                      uint8_t* fresh, bool raw, bool check, bool offline)
{
    if (!Value_with_unit(value, node, slot, parm, selector, fresh, raw, check))
        return false;
    Xml_gn_value_number(number, node, slot, parm, selector, check);
    // The text and number just read are replaced, so that an old value is not taken for a live
    // one. Minimum, maximum and default come from the device's slot and stay valid while the node
    // is offline.
    if (selector == GN_SELECT_LIVE && offline) {
        Copy(value, "*");
        number[0] = '\0';
    }
    return true;
}

// A read of one selector: the heading attributes, then (when the value is known) "pending" for a
// value not yet fresh and the unit attributes, all set in one step.  A value that cannot be read
// leaves the heading alone on the element.
bool Read_one(XML_NODE* element, char* text, int32_t node, int32_t slot, int32_t parm, int32_t selector, bool raw,
              bool check, bool offline, const XML_ITEM* heading, size_t heading_count)
{
    // Room for the four heading items that Read_parm passes plus at most four more: pending,
    // parval, units and units_index. A new attribute needs a larger array and a larger reserve in
    // the loop below.
    constexpr size_t READ_ATTR_MAX = 8;
    uint8_t fresh = 1;
    char value[XML_TEXT_SIZE];
    char number[XML_TEXT_SIZE];
    if (!Value_and_number(value, number, node, slot, parm, selector, &fresh, raw, check, offline)) {
        Xml_set_value_attr(element, heading, heading_count);
        return false;
    }
    XML_ITEM items[READ_ATTR_MAX];
    size_t n = 0;
    for (; n < heading_count && n < READ_ATTR_MAX - 4; ++n)
        items[n] = heading[n];
    if (!fresh)
        items[n++] = Xml_item_text("pending", "true");
    const uint8_t code = Xml_dev_unit_code(slot, parm);
    items[n++] = Xml_item_text("parval", number);
    items[n++] = Xml_item_text("units", Unit_code_text(code));
    items[n++] = Xml_item_int("units_index", code);
    if (!Xml_set_value_attr(element, items, n))
        return false;
    // The element's text is written last, so after a failure it is still the empty one the public
    // functions set at their start.
    To_utf8(text, value);
    return true;
}

// Steps 4 and 5 of a read, once the parameter is known.
bool Read_parm(XML_NODE* element, char* text, int32_t node, int32_t slot, int32_t parm, const char* display,
               int32_t selector, bool raw, bool check)
{
    char name[XML_TEXT_SIZE];
    Copy(name, Device_parm_name(slot, parm + 1));
    char stat[XML_TEXT_SIZE] = {};
    // The status serves twice: its text and code go into the heading, and anything but ONLINE
    // hides the live value when the caller asked for the check.
    const int32_t state = Format_point_online_status(stat, sizeof stat, BDPT_KIND_GN, node);
    char display_utf8[XML_TEXT_SIZE];
    To_utf8(display_utf8, display);
    Xml_text_to_utf8(name);
    Xml_text_to_utf8(stat);
    // The three texts are converted before the items are built from them, so the attributes carry
    // UTF-8. statcode is the status plus one: online, 1, is sent as 2.
    const XML_ITEM heading[] = {Xml_item_text("display", display_utf8), Xml_item_text("name", name),
                                Xml_item_text("stat", stat), Xml_item_int("statcode", state + 1)};
    constexpr size_t HEADING_COUNT = sizeof heading / sizeof heading[0];
    // Without check the live value is given as it was read, whatever the status of the node.
    const bool offline = check && state != ONLINE;
    if (selector != GN_SELECT_ALL)
        return Read_one(element, text, node, slot, parm, selector, raw, check, offline, heading, HEADING_COUNT);
    // For GN_SELECT_ALL the heading goes on the element itself and the four values become its
    // children, so the element's own text ends up empty.
    if (!Xml_set_value_attr(element, heading, HEADING_COUNT))
        return false;
    {
        // The selector is the index into these names, so their order must follow the order of the
        // selector constants.
        static constexpr const char* ELEMENTS[GN_SELECT_ALL] = {"value", "min", "max", "def"};
        for (int32_t sel = GN_SELECT_LIVE; sel < GN_SELECT_ALL; ++sel) {
            char value[XML_TEXT_SIZE];
            char number[XML_TEXT_SIZE];
            uint8_t fresh = 1;
            // Children added before a failure stay on the element; only the false result tells the
            // caller that the set is incomplete.
            if (!Value_and_number(value, number, node, slot, parm, sel, &fresh, raw, check, offline))
                return false;
            char utf8[XML_TEXT_SIZE];
            To_utf8(utf8, value);
            XML_NODE* child = Xml_add_value_elem(element, {Xml_item_text(ELEMENTS[sel], utf8)});
            if (!child || !Unit_attrs(child, slot, parm, number))
                return false;
            // The mark goes on the parent, not on the "value" child, the same place it has in a
            // read of one selector.
            if (sel == GN_SELECT_LIVE && !fresh && !Xml_set_value_attr(element, {Xml_item_text("pending", "true")}))
                return false;
        }
        text[0] = '\0';
        return true;
    }
}

// The name a write's audit entry gives the node, by the category of its device.
void Audit_name(char* out, int32_t node, int32_t slot)
{
    out[0] = '\0';
    // A device can carry several category bits, and the order of the tests decides which name it
    // gets: pack first, then evaporator, HVAC, meter, and last the node's own name.
    const uint16_t category = Dev_category(&device_slot[slot], 0);
    const uint16_t subcategory = Dev_category(&device_slot[slot], 1);
    char name[NAME_SIZE] = {};
    if (category & DEV_CATEGORY1_PACK) {
        Description_line(name, node, 1);
        // The first description line names a pack, but a drive assigned through rfgn_drive takes
        // the node's own name in its place.
        if ((category & DEV_CATEGORY1_DRIVE) && Db_getval(boot_octl_pnum, DB_IDX_POINT, node) == rfgn_drive)
            Db_gets(name, octl_name, DB_IDX_POINT, node);
    } else if (category & DEV_CATEGORY1_EVAPORATOR) {
        const int32_t sg = Db_getval(boot_octl_dim1, DB_IDX_POINT, node);
        char circuit[XML_TEXT_SIZE];
        // The three stored dimensions serve as suction group, circuit and case. With the
        // multi-evaporator bit set, the name is looked up on the node of case 1 and the case
        // number picks the line there.
        Copy(circuit, Xml_gn_circuit_name(circuit, Rack_of_suction_group(sg), sg, Db_getval(boot_octl_dim2, DB_IDX_POINT, node),
                                          Db_getval(boot_octl_dim3, DB_IDX_POINT, node), subcategory & DEV_CATEGORY2_MULTI_EVAP));
        // Written straight to out because a 16-character name with its suffix letter needs 18
        // bytes with the terminator, more than name holds.
        Str_copy_bounded(out, circuit, AUDIT_NAME_SIZE - 1);
        return;
    } else if (category & DEV_CATEGORY1_HVAC) {
        Db_gets(name, hvac_unit_name, Db_getval(boot_octl_dim1, DB_IDX_POINT, node));
    } else if (category & DEV_CATEGORY1_METER) {
        const int32_t meter = Db_getval(boot_octl_dim1, DB_IDX_POINT, node);
        // The meter record holds a network address, in a different field for a generic meter,
        // while octl_name is stored by position; the address is therefore turned into a position
        // first. Position 0 leaves the name empty.
        const int32_t address = Db_getval_of<emon_is_an_emon>(meter) == EMON_IS_AN_EMON_GENERIC ? Db_getval(emgn_addr, meter)
                                                                                  : Db_getval(emon_addr, meter);
        const int32_t position = Node_position(address);
        if (position)
            Db_gets(name, octl_name, DB_IDX_POINT, position);
    } else {
        Db_gets(name, octl_name, DB_IDX_POINT, node);
    }
    name[NAME_SIZE - 1] = '\0';
    Str_copy_bounded(out, name, AUDIT_NAME_SIZE - 1);
}

// Steps 6.2 to 6.4 of a write once the node and its slot are known (parm < 0: an almstat name).
bool Write_parm(XML_NODE* element, char* text, const BDPT_REC* rec, int32_t slot, int32_t parm,
                const char* display, const char* new_text)
{
    const int32_t node = rec->point;
    const bool online = Node_online(node);
    if (!online) {
        // Nothing is written to a node that cannot take it.
        Set_phrase_attr(element, "display", FPH_Alarm);
        Set_phrase_attr(element, "name", FPH_Alarm);
        Set_phrase_attr(element, "online", FPH_False);
        text[0] = '\0';
        return false;
    }
    // Both callers return before this point when parm is below 0, so it is a valid row here.
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    char old_text[XML_TEXT_SIZE];
    // Read before the write, which replaces the stored value; afterwards the old text for the
    // audit entry could no longer be had.
    if (!Value_with_unit(old_text, node, slot, parm, GN_SELECT_LIVE, nullptr, false, false))
        return false;
    // A parameter the device does not offer for writing is refused before any attribute is set, so
    // the element stays as it came.
    if (p.access != DEV_ACCESS_WRITE)
        return false;
    char name[XML_TEXT_SIZE];
    Copy(name, Device_parm_name(slot, parm + 1));
    if (!Set_text_attr(element, "display", display) || !Set_text_attr(element, "name", name) ||
        !Set_phrase_attr(element, "online", FPH_True))
        return false;
    char new_value[XML_TEXT_SIZE];
    // new_value is filled either way: with the value read back after a write, or with the error
    // text after a refusal. The unit is added only to a real value.
    const bool written = Xml_write_gn_parm(new_value, node, slot, parm, new_text);
    if (written)
        Append(new_value, Unit_text_cp(Xml_dev_unit_code(slot, parm)));
    To_utf8(text, new_value);
    // Only a write that was made is audited. The old and new values go in as code-page texts with
    // their units; the UTF-8 form is for the element alone.
    if (written) {
        char subject[AUDIT_NAME_SIZE + sizeof " (via Web/XML)"];
        char audit_name[AUDIT_NAME_SIZE];
        Audit_name(audit_name, node, slot);
        std::snprintf(subject, sizeof subject, "%s%s", audit_name, VIA_WEB);
        Xml_audit_user_change(subject, display, old_text, new_value, nullptr);
    }
    // True means the request was answered, not that the value was taken: a refused value also ends
    // here, with the error text as the element's text.
    return true;
}

// Answers the almstat names for reads and writes alike; a write of one changes nothing and just
// returns the current value. For another name it returns false with the element and text
// untouched, and the caller goes on to the device's own names.
bool Almstat_answer(XML_NODE* element, char* text, const BDPT_REC* rec, const char* name, bool write)
{
    char value[XML_TEXT_SIZE] = {};
    if (!Xml_almstat_value(value, name, rec))
        return false;
    const bool online = Node_online(rec->point);
    Copy(text, value);
    Set_phrase_attr(element, "display", FPH_Alarm);
    Set_phrase_attr(element, "name", FPH_Alarm);
    // The two answers differ in form: a write gives "online" as a phrase in words, a read as 1 or
    // 0.
    if (write)
        Set_phrase_attr(element, "online", online ? FPH_True : FPH_False);
    else
        Xml_set_value_attr(element, {Xml_item_int("online", online ? 1 : 0)});
    return true;
}

// The parameter row of an XML name in a slot, -1 when it has none.
int32_t Parm_of_name(int32_t slot, const char* xml_name, const char** display)
{
    const DEVICE_SLOT& s = device_slot[slot];
    if (s.xml_count > DEVICE_XML_NAMES)
        return -1;
    int32_t k = -1;
    // The result is a row counted from 1, and k the place in the name table, which is needed for
    // the display text. The caller's display pointer is set only on success and points into the
    // slot's table.
    const int32_t row = Dev_xml_name_find(s.xml, s.xml_count, xml_name, &k);
    if (row < 1 || !Parm_ok(slot, row - 1))
        return -1;
    *display = s.xml[k].text;
    return row - 1;
}

int32_t Parm_of_identity(int32_t slot, uint32_t identity)
{
    const DEVICE_SLOT& s = device_slot[slot];
    if (s.parm_count > DEVICE_PARM_COUNT)
        return -1;
    // parm_key is sorted and parm_key_row runs parallel to it. The position found counts from 1,
    // so position 5 takes the row from parm_key_row[4]; below 1 means the identity is not in the
    // device.
    const int32_t at = Find_u32_sorted(s.parm_key, s.parm_count, identity);
    if (at < 1)
        return -1;
    const int32_t parm = s.parm_key_row[at - 1];
    return Parm_ok(slot, parm) ? parm : -1;
}

}  // namespace

// Gives the unit the value is shown in, which need not be the one it is stored in: a parameter in
// bar reads as UNIT_PSI for a US request. With no units in the request, the controller's own
// setting for pressure or temperature decides. Temperature differences use the same units as
// temperatures.
uint8_t Xml_dev_unit_code(int32_t slot, int32_t parm)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT || parm < 0 || parm >= DEVICE_PARM_COUNT)
        return UNIT_NONE;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    if (p.type == DEV_PARM_BOOL)
        return UNIT_NONE;
    switch (p.unit_class) {
    case DEV_UNIT_PSI:
    case DEV_UNIT_BAR:
        return xml_units == XML_UNITS_US   ? uint8_t{UNIT_PSI}
               : xml_units == XML_UNITS_SI ? uint8_t{UNIT_BAR}
                                           : Units_setting_of(DBT_F2PSI);
    case DEV_UNIT_DEGF:
    case DEV_UNIT_DEGC:
    case DEV_UNIT_DELTA_F:
    case DEV_UNIT_DELTA_C:
        return xml_units == XML_UNITS_US   ? uint8_t{UNIT_DEGF}
               : xml_units == XML_UNITS_SI ? uint8_t{UNIT_DEGC}
                                           : Units_setting_of(DBT_F2DEGF);
    // Other classes have no US and SI pair here, and the class number itself serves as the unit
    // code.
    default: return p.unit_class;
    }
}

// The buffer must hold XML_TEXT_SIZE bytes; a parameter without a unit gives an empty text, with
// no list lookup.
void Xml_dev_unit_text(char* buffer, int32_t slot, int32_t parm)
{
    const uint8_t code = Xml_dev_unit_code(slot, parm);
    if (code == UNIT_NONE) {
        buffer[0] = '\0';
        return;
    }
    Xml_list_phrase_text(XML_LIST_UNITS, code, buffer, XML_TEXT_SIZE);
}

// Gives the value without its unit, in the code page. The node matters only for the live value, as
// the others come from the slot. On failure the text holds an error text and *fresh is left unset,
// so callers start it with a value of their own.
bool Xml_gn_value_text(char* text, int32_t node, int32_t slot, int32_t parm, int32_t selector, uint8_t* fresh,
                       bool raw, bool check)
{
    text[0] = '\0';
    if (!Parm_ok(slot, parm) || (selector == GN_SELECT_LIVE && !Node_ok(node)) || selector < GN_SELECT_LIVE ||
        selector > GN_SELECT_DEFAULT) {
        Copy(text, XML_GN_READ_ERROR);
        return false;
    }
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    uint8_t is_fresh = 1;
    // The parameter is requested before the stored value is read below. A zero answer does not
    // stop the read: the value is still given, marked as not fresh, and the callers turn that into
    // "pending".
    if (selector == GN_SELECT_LIVE)
        is_fresh = Request_node_param(Node_address(node), parm + 1, node) ? 1 : 0;
    int32_t value = Selected_raw(node, slot, parm, selector);
    const bool has_list = p.enum_list >= 1 && p.enum_list <= DEVICE_ENUM_LISTS;
    char number[NUMBER_SIZE];
    switch (p.type) {
    case 'B':
        // Any nonzero value becomes 1 before the list lookups, so a boolean has just the two keys
        // 0 and 1.
        value = value != 0;
        [[fallthrough]];
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W':
        // raw asks for the key in place of its word, so it matters only where there is a word: for
        // a list parameter or a boolean. Plain numbers are formatted the same with or without it.
        if (raw && (has_list || p.type == 'B')) {
            Format_int(number, sizeof number, 0, value);
            Copy(text, number);
        } else if (has_list) {
            // The device's own list comes before the general off/on words, even for a boolean.
            // Dev_dynlist_find counts lists from 0 and Dev_drop_text counts slots and lists from
            // 1, hence the different arguments.
            const int32_t entry = Dev_dynlist_find(slot, p.enum_list - 1, value);
            if (entry == DEV_DYNLIST_NONE)
                Copy(text, "erx");
            else
                Dev_drop_text(text, XML_TEXT_SIZE, slot + 1, p.enum_list, entry);
        } else if (p.type == 'B') {
            Copy(text, Db_list_text_lang(LIS_OFF_ON, value, xml_lang));
        } else if (Check_fails(p, value, slot, parm, selector, check)) {
            Copy(text, Db_phrase_text_lang(FPH_NaN, xml_lang));
        } else {
            int32_t width = VALUE_WIDTH;
            Dev_parm_format(value, slot, parm, Unit_mode(), text, XML_TEXT_SIZE, &width);
        }
        break;
    case 'F': {
        int32_t width = VALUE_WIDTH;
        Dev_parm_format(value, slot, parm, Unit_mode(), text, XML_TEXT_SIZE, &width);
        // The width goes in as the field width and may come back negative, which is shown as NaN
        // like an implausible temperature.
        if (width < 0 || Check_fails(p, value, slot, parm, selector, check))
            Copy(text, Db_phrase_text_lang(FPH_NaN, xml_lang));
        break;
    }
    default:
        Copy(text, "Data Type Error");
        return false;
    }
    if (fresh)
        *fresh = is_fresh;
    return true;
}

// The counterpart of Xml_gn_value_text for calculation: a boolean gives 0 or 1, a list parameter
// its key, another value a number in the request's units with one decimal.
bool Xml_gn_value_number(char* text, int32_t node, int32_t slot, int32_t parm, int32_t selector, bool check)
{
    text[0] = '\0';
    if (!Parm_ok(slot, parm) || (selector == GN_SELECT_LIVE && !Node_ok(node)) || selector < GN_SELECT_LIVE ||
        selector > GN_SELECT_DEFAULT)
        return false;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    const int32_t value = Selected_raw(node, slot, parm, selector);
    const bool has_list = p.enum_list >= 1 && p.enum_list <= DEVICE_ENUM_LISTS;
    switch (p.type) {
    case 'B': Format_int(text, XML_TEXT_SIZE, 0, value != 0 ? 1 : 0); return true;
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W':
        if (has_list) {
            Format_int(text, XML_TEXT_SIZE, 0, value);
            return true;
        }
        // An integer without a list is formatted like a float, so that a shown value of 38 reads
        // "38.0".
        [[fallthrough]];
    case 'F': {
        // An implausible temperature succeeds with an empty number, while the text function gives
        // NaN for the same value.
        if (Check_fails(p, value, slot, parm, selector, check))
            return true;
        int32_t width = VALUE_WIDTH;
        const double v = Dev_parm_format(value, slot, parm, Unit_mode(), nullptr, 0, &width);
        Format_fixed(text, XML_TEXT_SIZE, 3, 1, v);   // "%3.1f"
        return true;
    }
    default: return false;
    }
}

// Returns the entry's place from 0. Only the low byte of the keys is compared, so -1 finds an
// entry stored as 255, and of two entries with the same low byte the first is taken.
int32_t Dev_dynlist_find(int32_t slot, int32_t list, int32_t key)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT || list < 0 || list >= DEVICE_ENUM_LISTS)
        return DEV_DYNLIST_NONE;
    const DEVICE_ENUM& e = device_slot[slot].enums[list];
    const int32_t count = e.count < DEVICE_ENUM_VALUES ? e.count : DEVICE_ENUM_VALUES;
    for (int32_t k = 0; k < count; ++k)
        if ((e.values[k] & 0xFF) == (key & 0xFF))
            return k;
    return DEV_DYNLIST_NONE;
}

// A binary search, so the table must be sorted by tag in the byte order of strncmp, and upper and
// lower case differ. With 7 entries it looks at place 3, then at 1 or 5. It returns the entry's
// row, and its place through index when that is not null.
int32_t Dev_xml_name_find(const DEVICE_XMLNAME* table, int32_t count, const char* name, int32_t* index)
{
    if (!table || !name || count < 1)
        return -1;
    count = count < DEVICE_XML_NAMES ? count : DEVICE_XML_NAMES;
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int c = std::strncmp(table[mid].tag, name, DEVICE_XML_TEXT_SIZE);
        if (c == 0) {
            if (index)
                *index = mid;
            return table[mid].row;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

bool Xml_write_gn_parm(char* text, int32_t node, int32_t slot, int32_t parm, const char* value_text)
{
    // The error text is set first, so each early return below leaves it for the caller to show.
    Copy(text, XML_GN_WRITE_ERROR);
    if (!Parm_ok(slot, parm) || !Node_ok(node) || !value_text)
        return false;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    const bool has_list = p.enum_list >= 1 && p.enum_list <= DEVICE_ENUM_LISTS;
    int32_t value = 0, whole = 0;
    double real = 0;
    switch (p.type) {
    case 'B':
        if (Xml_int_text("set", value_text, p.min, p.max, &value) != XML_NUM_OK)
            return false;
        break;
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W':
        // Only the form of the number is checked here. The parameter's limits are in stored units
        // and the typed number is in the request's, so the limits can be applied only after the
        // conversion below.
        if (Xml_int_text("set", value_text, INT32_MIN, INT32_MAX, &whole) != XML_NUM_OK)
            return false;
        if (has_list) {
            value = whole;   // a list key is written as it stands
            break;
        }
        value = Dev_parm_int_from_display(whole, slot, parm, Unit_mode());
        if (value < p.min || value > p.max)
            return false;
        break;
    case 'F':
        if (Xml_decimal_text("set", value_text, -DBL_MAX, DBL_MAX, &real) != XML_NUM_OK)
            return false;
        value = Dev_parm_from_float(real, slot, parm, Unit_mode());
        if (value < p.min || value > p.max)
            return false;
        break;
    default: return false;
    }
    // The database takes the node and parameter counted from 1, the call after it both from 0:
    // node 3, row 0 is stored at (3, 1) and passed on as node 2, parameter 0.
    Chg_point_element_put(octl_generic_value, node, parm + 1, value);
    Gn_write_parm_mode2(node - 1, parm, slot, value);
    // The answer is read back from the stored value instead of repeating the typed text, so it
    // shows any rounding of the conversion.
    Xml_gn_value_text(text, node, slot, parm, GN_SELECT_LIVE, nullptr, false, false);
    return true;
}

// Use the returned pointer, not the buffer: for a circuit that is not generic it is the constant
// "err" and text is not written. Otherwise a description line of the node comes first, then the
// name of the node of case 1 with a suffix.
const char* Xml_gn_circuit_name(char* text, int32_t, int32_t sg, int32_t ct, int32_t case_no, bool first_case)
{
    if (Db_getval_of<rfct_type>(sg, ct) != RFCT_TYPE_GENERIC)
        return "err";
    // With first_case one node serves several cases: the node is that of case 1, and case_no only
    // selects the description line.
    const int32_t k = first_case ? 1 : case_no;
    const int32_t node = Circuit_node(sg, ct, k);
    char line[NAME_SIZE] = {};
    if (node)
        Description_line(line, node, case_no);
    line[NAME_SIZE - 1] = '\0';
    if (line[0]) {
        Copy(text, line);
        return text;
    }
    const int32_t first = Circuit_node(sg, ct, 1);
    char name[NAME_SIZE] = {};
    if (first)
        Db_gets(name, octl_name, DB_IDX_POINT, first);
    name[NAME_SIZE - 1] = '\0';
    const char* shown = name[0] ? name : "no name";
    if (!first) {
        Copy(text, shown);
        return text;
    }
    const int32_t slot = Slot_of(first);
    // The suffix tells the cases of a shared name apart: case 3 of a multi-evaporator device gets
    // 'c'. A node without a loaded slot gets '?', and any other a blank, which stays at the end of
    // the text.
    char suffix = ' ';
    if (slot < 0)
        suffix = '?';
    else if ((Dev_category(&device_slot[slot], 1) & DEV_CATEGORY2_MULTI_EVAP) && case_no >= 1)
        suffix = static_cast<char>('a' + case_no - 1);
    std::snprintf(text, XML_TEXT_SIZE, "%s%c", shown, suffix);
    return text;
}

bool Xml_almstat_value(char* value, const char* name, const BDPT_REC* rec)
{
    static constexpr char PREFIX[] = "almstat";
    if (!name || std::strncmp(name, PREFIX, sizeof PREFIX - 1) != 0)
        return false;
    const char* digit = name + sizeof PREFIX - 1;
    // Exactly one digit from 1 to 4 may follow the prefix: "almstat3" asks for state 23, while
    // "almstat5" and "almstat12" are refused.
    if (digit[0] < '1' || digit[0] > '0' + ALMSTAT_COUNT || digit[1] != '\0')
        return false;
    char number[NUMBER_SIZE];
    std::snprintf(number, sizeof number, "%d",
                  static_cast<int>(Alarm_find_point_alarm(rec, ALMSTAT_FIRST_STATE + (digit[0] - '1'), 0)));
    // The number is added behind what value already holds, so the caller must pass a terminated
    // text, empty if the number is to stand alone.
    Append(value, number);
    return true;
}

bool Xml_read_gn_value(XML_NODE* element, char* text, const BDPT_REC* rec, const char* xml_name, int32_t selector,
                       bool raw, bool check)
{
    text[0] = '\0';
    // A null record becomes node 0, which Slot_of refuses, so nothing below uses rec when it is
    // null.
    const int32_t node = rec ? rec->point : 0;
    const int32_t slot = Slot_of(node);
    if (slot < 0)
        return false;
    // Tried before the device's own names, so an almstat name is answered here even if the device
    // has a parameter of that name.
    if (Almstat_answer(element, text, rec, xml_name, false))
        return true;
    const char* display = nullptr;
    const int32_t parm = Parm_of_name(slot, xml_name, &display);
    if (parm < 0)
        return false;
    return Read_parm(element, text, node, slot, parm, display, selector, raw, check);
}

bool Xml_read_gn_value_by_number(XML_NODE* element, char* text, int32_t node, uint32_t identity, int32_t selector,
                                 bool raw, bool check)
{
    text[0] = '\0';
    const int32_t slot = Slot_of(node);
    if (slot < 0)
        return false;
    const int32_t parm = Parm_of_identity(slot, identity);
    if (parm < 0)
        return false;
    // An identity brings no XML name and so no display text; the parameter's own name stands in
    // for it, and "display" and "name" come out the same.
    char display[XML_TEXT_SIZE];
    Copy(display, Device_parm_name(slot, parm + 1));
    return Read_parm(element, text, node, slot, parm, display, selector, raw, check);
}

bool Xml_write_gn_value(XML_NODE* element, char* text, const BDPT_REC* rec, const char* xml_name,
                        const char* new_text)
{
    text[0] = '\0';
    const int32_t slot = Slot_of(rec ? rec->point : 0);
    if (slot < 0)
        return false;
    // This comes before the online check in Write_parm, so an almstat name is answered for an
    // offline node too.
    if (Almstat_answer(element, text, rec, xml_name, true))
        return true;
    const char* display = nullptr;
    const int32_t parm = Parm_of_name(slot, xml_name, &display);
    if (parm < 0)
        return false;
    char shown[XML_TEXT_SIZE];
    Copy(shown, display);
    return Write_parm(element, text, rec, slot, parm, shown, new_text);
}

bool Xml_write_gn_value_by_number(XML_NODE* element, char* text, const BDPT_REC* rec, uint32_t identity,
                                  const char* new_text)
{
    text[0] = '\0';
    const int32_t slot = Slot_of(rec ? rec->point : 0);
    if (slot < 0)
        return false;
    // Almstat names have no identity, so this way goes straight to the parameter; the online and
    // access checks are those of Write_parm, as for a write by name.
    const int32_t parm = Parm_of_identity(slot, identity);
    if (parm < 0)
        return false;
    char display[XML_TEXT_SIZE];
    Copy(display, Device_parm_name(slot, parm + 1));
    return Write_parm(element, text, rec, slot, parm, display, new_text);
}
