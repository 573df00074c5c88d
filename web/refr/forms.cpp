/*
 * Carries the work shared by the refrigeration forms: admitting a request, resolving its ids,
 * adding values to replies and storing single items. REFR_FORM keeps positions 0-based while the
 * database counts from 1, so 1 is added at each lookup. Pressures and temperatures are stored in
 * US units and converted on the way in and out by the request's unit mode. A stored item follows
 * one path: parse, read the old value, put the new one, write the audit line, mark the element.
 * Admission has to come before storing, since the audit lines use the level it leaves in xml_auth.
 */
#include "web/refr/forms.h"

#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmlvalue.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
// An entered 2 bar is stored as 29 psi.
constexpr double PSI_PER_BAR = 14.5;
constexpr double DEGF_PER_DEGC = 9.0 / 5.0;
// Applies to temperatures but not to differences: 5 degrees Celsius is stored as 41, a difference
// of 5 as 9.
constexpr double DEGF_AT_ZERO_C = 32.0;
// The client's 1-based indexes of the alarm's action and of the delay's unit.
constexpr int32_t ALARM_ACTIONS = 6;        // `ALARM_ACTION` 0 "Disabled" .. 5 "<Delete>"
constexpr int32_t DELAY_UNITS = 3;          // `SEC_MIN_HOUR` 0 "sec" .. 2 "hour"

// Both ends count as inside. When hi is below lo nothing fits, so a count of 0 makes the range
// 1..0 refuse each id.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Null text becomes an empty string and long text is cut to fit, always with its terminator. A
// size of 0 writes nothing.
void Copy(char* out, size_t size, const char* text)
{
    if (size)
        std::snprintf(out, size, "%s", text ? text : "");
}

int32_t Get_int(int32_t pnum, const DB_ARGS& args)
{
    // The value starts at 0, so that is what the caller gets if the read leaves it alone.
    int32_t v = 0;
    Db_get_core(DB_CALL_GETVAL, DB_INT, &v, pnum, args);
    return v;
}

float Get_float(int32_t pnum, const DB_ARGS& args)
{
    float v = 0;
    Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &v, pnum, args);
    return v;
}

// Hands back the database's status; callers compare it with DB_AOK before they write an audit
// line.
int32_t Put_int(int32_t value, int32_t pnum, const DB_ARGS& args)
{
    return Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &value, pnum, args);
}

int32_t Put_float(double value, int32_t pnum, const DB_ARGS& args)
{
    // The put takes the address of a value of type DB_FLOAT, so the double has to be narrowed into
    // a float first.
    const float f = static_cast<float>(value);
    return Db_put_core(DB_CALL_GL_PUTFVAL, DB_FLOAT, &f, pnum, args);
}

// Slots count from 0 and alarm records from 1, so a slot that passes is used as slot + 1.
bool Slot_ok(int32_t slot) { return In(slot, 0, RF_ALARM_SLOTS - 1); }

// The id of attribute `code`: false (38) when missing; one that is no whole number names no object
// (39).
bool Id_of(const XML_ARG* args, int32_t code, int32_t* id)
{
    if (!args[code].set)
        return false;
    // 0 lies below the ranges that Refr_form_ids checks, so an id such as "abc" ends as XE_BAD_ID
    // and not XE_NO_ID.
    if (Xml_arg_int(args, code, INT32_MIN, INT32_MAX, id) != XML_NUM_OK)
        *id = 0;
    return true;
}
}  // namespace

// ---- Preamble -----------------------------------------------------------------------------------

bool Refr_form_admit(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_auth_level(root, args);
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6) {
        resp_error = XE_USER;
        return false;
    }
    // Kept for Refr_form_audit, which splits it into two bytes: 0x0203 is passed on as 2 and 3.
    xml_auth = level;
    return true;
}

// Works down from rack to suction group to circuit and stops at the level asked for. Positions
// below that level are not written, so a form must not use them. When a lower id fails, the
// positions found before it stay filled in.
bool Refr_form_ids(XML_NODE* root, XML_ARG* args, RF_LEVEL level, REFR_FORM* form)
{
    if (!Xml_load_args(root, args))
        return false;
    int32_t id = 0;
    if (!Id_of(args, XK_RACK_ID, &id))
        return resp_error = XE_NO_ID, false;
    // Racks need not be contiguous: a rack is there when its position exists.
    if (!In(id, 1, REFR_RACKS) || Db_getval(refr_rack_exists, id) == 0)
        return resp_error = XE_BAD_ID, false;
    form->r = id - 1;
    if (level == RF_LEVEL_RACK)
        return true;
    if (!Id_of(args, XK_SUCTION_ID, &id))
        return resp_error = XE_NO_ID, false;
    // The stored count is capped at REFR_SCTN_GRPS, so a larger one can't let the id run past the
    // rack's group slots.
    const int32_t groups = Db_getval(refr_num_of_sctn_grps_per_rack, form->r + 1);
    if (!In(id, 1, groups < REFR_SCTN_GRPS ? groups : REFR_SCTN_GRPS))
        return resp_error = XE_BAD_ID, false;
    // The rack's group slot names the group's number in the whole unit; 0 names none.
    const int32_t g = Db_getval(refr_sctn_grp_index, form->r + 1, id);
    if (!In(g, 1, REFR_SCTN_GRPS))
        return resp_error = XE_BAD_ID, false;
    // s is the slot within the rack and g the position in the whole unit. If suction id 2 names a
    // slot that holds 5, s becomes 1 and g becomes 4.
    form->s = id - 1;
    form->g = g - 1;
    if (level == RF_LEVEL_GROUP)
        return true;
    if (!Id_of(args, XK_CIRCUIT_ID, &id))
        return resp_error = XE_NO_ID, false;
    // Circuits are counted under the unit-wide group number g, not under the suction id from the
    // request.
    const int32_t circuits = Db_getval(rfct_num_of_circuits, g);
    if (!In(id, 1, circuits < REFR_CIRCUITS ? circuits : REFR_CIRCUITS))
        return resp_error = XE_BAD_ID, false;
    form->c = id - 1;
    return true;
}

// ---- Values -------------------------------------------------------------------------------------

double Refr_form_to_stored(double entered, int32_t row)
{
    // US requests already use the stored units, so the value passes unchanged.
    if (xml_units == XML_UNITS_US)
        return entered;
    // The unit the request's mode names for the row, whatever the controller shows.
    switch (Refr_form_unit_code(row)) {
    // Unit and row must both match before a factor applies; any other pairing returns the value as
    // entered. 10 bar on the pressure row gives 145.
    case UNIT_BAR: return row == RF_ROW_PRESSURE ? entered * PSI_PER_BAR : entered;
    case UNIT_DEGC: return row == RF_ROW_TEMP ? entered * DEGF_PER_DEGC + DEGF_AT_ZERO_C : entered;
    case UNIT_DEFCD: return row == RF_ROW_TEMP_DIFF ? entered * DEGF_PER_DEGC : entered;
    default: return entered;
    }
}

float Refr_form_to_request(float stored, int32_t row) { return Xml_convert_unit(stored, row, xml_units); }

int32_t Refr_form_unit_code(int32_t row)
{
    const int32_t code = Xml_unit_code(row, xml_units);
    if (row != RF_ROW_TEMP_DIFF)
        return code;
    // A difference needs its own code: with the plain Celsius code, Refr_form_to_stored would miss
    // its difference case and store the value unconverted.
    return code == UNIT_DEGF || code == UNIT_DEGFD ? UNIT_DEGFD : UNIT_DEFCD;
}

void Refr_form_units_list_text(int32_t code, char* out, size_t size)
{
    Copy(out, size, Db_list_text_lang(LIS_UNITS, code, xml_current_lang));
}

void Refr_form_unit_class_text(int32_t code, char* out, size_t size) { Copy(out, size, Unit_code_text(code)); }

void Refr_form_phrase(uint32_t phrase, char* out, size_t size)
{
    Copy(out, size, Db_phrase_text_lang(phrase, xml_current_lang));
}

void Refr_form_list_text(uint32_t list, int32_t value, char* out, size_t size)
{
    Copy(out, size, Db_list_text_lang(list, value, xml_current_lang));
}

// ---- Items of a set request ---------------------------------------------------------------------

int32_t Refr_form_mark(REFR_FORM* form, XML_NODE* x, int32_t code)
{
    // A null element is passed over, so optional parts can be marked without a check. The failed
    // flag is only ever raised here, so one failure lasts for the request. Returning the code lets
    // callers mark and return in one statement.
    if (x && !Xml_set_value_attr(x, {Xml_item_int("error", code)}))
        form->failed = true;
    return code;
}

void Refr_form_audit(const REFR_FORM& form, const char* detail)
{
    Xml_audit_change(detail, form.object, xml_auth >> 8, xml_auth & 0xFF);
}

namespace {
struct FROM_TO {
    char from[XML_TEXT_SIZE];
    char to[XML_TEXT_SIZE];
};
FROM_TO From_to()
{
    FROM_TO w{};
    Refr_form_phrase(FPH_From, w.from, sizeof w.from);
    Refr_form_phrase(FPH_To, w.to, sizeof w.to);
    return w;
}
}  // namespace

int32_t Refr_form_put_float(REFR_FORM* form, XML_NODE* x, const char* label, int32_t row, const char* unit,
                            int32_t pnum, const DB_ARGS& args)
{
    // A missing element is no error: nothing is stored, audited or marked.
    if (!x)
        return RF_ITEM_SKIPPED;
    double entered = 0;
    if (Xml_text_decimal(x, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &entered) != XML_NUM_OK)
        return Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
    // The old value has to be read before the put. It is converted to the request's unit so that
    // both figures in the audit line fit the one unit text.
    const float old = Refr_form_to_request(Get_float(pnum, args), row);
    if (Put_float(Refr_form_to_stored(entered, row), pnum, args) != DB_AOK)
        return Refr_form_mark(form, x, XE_ATTRIBUTES);
    const FROM_TO w = From_to();
    char detail[RF_AUDIT_SIZE];
    // The new figure is the one the client entered, not the stored one. Figures are padded to five
    // places, so 4.5 gets two leading blanks.
    std::snprintf(detail, sizeof detail, "%s %s %5.1f%s %s %5.1f%s", label, w.from, static_cast<double>(old), unit,
                  w.to, entered, unit);
    Refr_form_audit(*form, detail);
    return Refr_form_mark(form, x, XE_NONE);
}

int32_t Refr_form_put_int(REFR_FORM* form, XML_NODE* x, const char* label, const char* unit, int32_t pnum,
                          const DB_ARGS& args, int32_t minus, int32_t lo, int32_t hi)
{
    if (!x)
        return RF_ITEM_SKIPPED;
    int32_t given = 0;
    if (Xml_text_int(x, INT32_MIN, INT32_MAX, &given) != XML_NUM_OK)
        return Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
    // The subtraction runs in 64 bits and is held at INT32_MIN, so the lowest input with minus 1
    // doesn't wrap round to a large positive value. A client's 1 with minus 1 is stored as 0.
    const int32_t value = static_cast<int32_t>(static_cast<int64_t>(given) - minus < INT32_MIN
                                                   ? INT32_MIN
                                                   : static_cast<int64_t>(given) - minus);
    // The range is for the value after the subtraction. Passing lo above hi switches the check
    // off.
    if (lo <= hi && !In(value, lo, hi))
        return Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
    const int32_t old = Get_int(pnum, args);
    if (Put_int(value, pnum, args) != DB_AOK)
        return Refr_form_mark(form, x, XE_ATTRIBUTES);
    const FROM_TO w = From_to();
    char detail[RF_AUDIT_SIZE];
    // Without a unit the line has a shorter format; a null pointer must not reach %s.
    if (unit)
        std::snprintf(detail, sizeof detail, "%s %s %d%s %s %d%s", label, w.from, static_cast<int>(old), unit, w.to,
                      static_cast<int>(value), unit);
    else
        std::snprintf(detail, sizeof detail, "%s %s %d %s %d", label, w.from, static_cast<int>(old), w.to,
                      static_cast<int>(value));
    Refr_form_audit(*form, detail);
    return Refr_form_mark(form, x, XE_NONE);
}

int32_t Refr_form_put_choice(REFR_FORM* form, XML_NODE* x, const char* label, uint32_t list, int32_t lo,
                             int32_t hi, int32_t pnum, const DB_ARGS& args)
{
    if (!x)
        return RF_ITEM_SKIPPED;
    int32_t value = 0;
    // The limits are for the number as the client sends it, which is also the stored number and
    // the list entry used for the audit text.
    if (Xml_text_int(x, lo, hi, &value) != XML_NUM_OK)
        return Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
    const int32_t old = Get_int(pnum, args);
    if (Put_int(value, pnum, args) != DB_AOK)
        return Refr_form_mark(form, x, XE_ATTRIBUTES);
    const FROM_TO w = From_to();
    char was[XML_TEXT_SIZE], now[XML_TEXT_SIZE], detail[RF_AUDIT_SIZE];
    Refr_form_list_text(list, old, was, sizeof was);
    Refr_form_list_text(list, value, now, sizeof now);
    std::snprintf(detail, sizeof detail, "%s %s %s %s %s", label, w.from, was, w.to, now);
    Refr_form_audit(*form, detail);
    return Refr_form_mark(form, x, XE_NONE);
}

namespace {
// The routing number of the limit: "label: From old To new".
void Put_routing(REFR_FORM* form, XML_NODE* x, const DB_ARGS& args)
{
    if (!x)
        return;
    int32_t value = 0;
    // The whole int32_t range is accepted and stored as given, without the shift by 1 that the
    // action needs.
    if (Xml_text_int(x, INT32_MIN, INT32_MAX, &value) != XML_NUM_OK) {
        Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t old = Get_int(acfg_action, args);
    if (Put_int(value, acfg_action, args) != DB_AOK) {
        Refr_form_mark(form, x, XE_ATTRIBUTES);
        return;
    }
    char label[XML_TEXT_SIZE], detail[RF_AUDIT_SIZE];
    Refr_form_phrase(FPH_Routing, label, sizeof label);
    const FROM_TO w = From_to();
    std::snprintf(detail, sizeof detail, "%s: %s %d %s %d", label, w.from, static_cast<int>(old), w.to,
                  static_cast<int>(value));
    Refr_form_audit(*form, detail);
    Refr_form_mark(form, x, XE_NONE);
}

// The alarm's action, 1-based from the client: "From <old action> To <new action>" without label
// (0 would store -1, and 255 marks the slot unconfigured: both are refused).
void Put_action(REFR_FORM* form, XML_NODE* x, const DB_ARGS& args)
{
    if (!x)
        return;
    int32_t given = 0;
    // The client's 1 to 6 are stored as 0 to 5, so 6 stores the last action of the list.
    if (Xml_text_int(x, 1, ALARM_ACTIONS, &given) != XML_NUM_OK) {
        Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t old = Get_int(acfg_enable, args);
    if (Put_int(given - 1, acfg_enable, args) != DB_AOK) {
        Refr_form_mark(form, x, XE_ATTRIBUTES);
        return;
    }
    char was[XML_TEXT_SIZE], now[XML_TEXT_SIZE], detail[RF_AUDIT_SIZE];
    Refr_form_list_text(LIS_ALARM_ACTION, old, was, sizeof was);
    Refr_form_list_text(LIS_ALARM_ACTION, given - 1, now, sizeof now);
    const FROM_TO w = From_to();
    std::snprintf(detail, sizeof detail, "%s %s %s %s", w.from, was, w.to, now);
    Refr_form_audit(*form, detail);
    Refr_form_mark(form, x, XE_NONE);
}

// The delay's unit, 1-based from the client: the count stays and is shown with both units.
void Put_delay_unit(REFR_FORM* form, XML_NODE* x, const char* label, const DB_ARGS& args)
{
    if (!x)
        return;
    int32_t given = 0;
    if (Xml_text_int(x, 1, DELAY_UNITS, &given) != XML_NUM_OK) {
        Refr_form_mark(form, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t old = Get_int(acfg_time_unit, args);
    if (Put_int(given - 1, acfg_time_unit, args) != DB_AOK) {
        Refr_form_mark(form, x, XE_ATTRIBUTES);
        return;
    }
    // Changing the unit doesn't rescale the count. With a count of 5, going from entry 0 to entry
    // 2 turns 5 seconds into 5 hours, and the audit line shows 5 on both sides.
    const int32_t count = Get_int(acfg_time_count, args);
    char was[XML_TEXT_SIZE], now[XML_TEXT_SIZE], detail[RF_AUDIT_SIZE];
    Refr_form_list_text(LIS_SEC_MIN_HOUR, old, was, sizeof was);
    Refr_form_list_text(LIS_SEC_MIN_HOUR, given - 1, now, sizeof now);
    const FROM_TO w = From_to();
    std::snprintf(detail, sizeof detail, "%s %s %d%s %s %d%s", label, w.from, static_cast<int>(count), was, w.to,
                  static_cast<int>(count), now);
    Refr_form_audit(*form, detail);
    Refr_form_mark(form, x, XE_NONE);
}
}  // namespace

// Stores up to five parts of one alarm: set point, routing and action from the limit element,
// count and unit from the delay element. Each part is marked on its own child element, so some can
// be stored while others are refused.
void Refr_form_set_alarm(REFR_FORM* form, XML_NODE* parent, const RF_ALARM_NAMES& names, int32_t slot,
                         const char* label, int32_t row, const char* unit)
{
    XML_NODE* limit = Xml_child(parent, names.limit);
    XML_NODE* delay = Xml_child(parent, names.delay);
    // Without a usable slot there is no record to write, so whichever of the two elements the
    // request has is marked and nothing is stored.
    if (!Slot_ok(slot)) {
        Refr_form_mark(form, limit, XE_ALARM_REF);
        Refr_form_mark(form, delay, XE_ALARM_REF);
        return;
    }
    const DB_ARGS args = Db_args(slot + 1);
    if (limit) {
        Refr_form_put_float(form, Xml_child(limit, "value"), label, row, unit, acfg_setpoint, args);
        Put_routing(form, Xml_child(limit, "routingAction"), args);
        Put_action(form, Xml_child(limit, "action_index"), args);
    }
    if (delay) {
        char unit_text[XML_TEXT_SIZE];
        // The unit is read before anything in the delay changes, and the count is stored before
        // the unit. Changing 10 seconds to 20 minutes thus logs 10 to 20 in seconds first, then
        // the change of unit with the new count of 20.
        Refr_form_list_text(LIS_SEC_MIN_HOUR, Get_int(acfg_time_unit, args), unit_text, sizeof unit_text);
        Refr_form_put_int(form, Xml_child(delay, "value"), label, unit_text, acfg_time_count, args);
        Put_delay_unit(form, Xml_child(delay, "units_index"), label, args);
    }
}

// ---- Read replies -------------------------------------------------------------------------------

XML_NODE* Refr_form_add_float_unit(XML_NODE* parent, const char* name, float value, int32_t unit_code)
{
    // The value must already be in the unit that unit_code names, since no conversion happens
    // here.
    XML_NODE* x = Xml_add_value_elem(parent, {Xml_item_f1(name, static_cast<double>(value))});
    if (!x || !Xml_set_value_attr(x, {Xml_item_text("units", Unit_code_text(unit_code)),
                                      Xml_item_int("units_index", unit_code)}))
        return nullptr;
    return x;
}

XML_NODE* Refr_form_add_float(XML_NODE* parent, const char* name, float stored, int32_t row)
{
    return Refr_form_add_float_unit(parent, name, Refr_form_to_request(stored, row), Refr_form_unit_code(row));
}

// Puts the list text in the element and the number in the attribute. A null attr leaves the number
// out, for callers that want to add a different one themselves.
XML_NODE* Refr_form_add_choice(XML_NODE* parent, const char* name, uint32_t list, int32_t value,
                               const char* attr)
{
    char text[XML_TEXT_SIZE];
    Xml_list_phrase_text(list, value, text, XML_TEXT_SIZE);
    XML_NODE* x = Xml_add_value_elem(parent, {Xml_item_text(name, text)});
    if (!x || (attr && !Xml_set_value_attr(x, {Xml_item_int(attr, value)})))
        return nullptr;
    return x;
}

// Text and number both go into attributes and the element has no value of its own, which leaves it
// free to hold child elements.
XML_NODE* Refr_form_add_typed(XML_NODE* parent, const char* name, uint32_t list, int32_t value,
                              const char* text_attr, const char* value_attr)
{
    char text[XML_TEXT_SIZE];
    Xml_list_phrase_text(list, value, text, XML_TEXT_SIZE);
    XML_NODE* x = Xml_add_value_elem(parent, {Xml_item_none(name)});
    if (!x || !Xml_set_value_attr(x, {Xml_item_text(text_attr, text), Xml_item_int(value_attr, value)}))
        return nullptr;
    return x;
}

bool Refr_form_add_alarm(XML_NODE* parent, const RF_ALARM_NAMES& names, int32_t slot, int32_t row,
                         int32_t action_plus)
{
    // Leaves the alarm out and still reports success, so an unassigned alarm doesn't fail the
    // whole reply.
    if (!Slot_ok(slot))
        return true;
    const int32_t k = slot + 1;
    const int32_t action = Db_getval(acfg_enable, k);
    const int32_t unit = Db_getval(acfg_time_unit, k);
    char action_text[XML_TEXT_SIZE], unit_text[XML_TEXT_SIZE];
    Xml_list_phrase_text(LIS_ALARM_ACTION, action, action_text, XML_TEXT_SIZE);
    Xml_list_phrase_text(LIS_SEC_MIN_HOUR, unit, unit_text, XML_TEXT_SIZE);
    const int32_t code = Refr_form_unit_code(row);
    XML_NODE* limit = Xml_add_value_elem(
        parent, {Xml_item_f1(names.limit, static_cast<double>(Refr_form_to_request(Db_getfval(acfg_setpoint, k), row)))});
    // action_plus lets each form choose the base of its index: 0 sends the stored action, 1 would
    // send stored action 2 as 3.
    if (!limit || !Xml_set_value_attr(limit, {Xml_item_text("action", action_text),
                                              Xml_item_int("action_index", action + action_plus),
                                              Xml_item_int("routingAction", Db_getval(acfg_action, k)),
                                              Xml_item_text("units", Unit_code_text(code)),
                                              Xml_item_int("units_index", code)}))
        return false;
    XML_NODE* delay = Xml_add_value_elem(parent, {Xml_item_int(names.delay, Db_getval(acfg_time_count, k))});
    return delay && Xml_set_value_attr(delay, {Xml_item_text("units", unit_text), Xml_item_int("units_index", unit)});
}
