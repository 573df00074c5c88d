/*
 * Carries out operating commands from the browser and answers them in the request's XML tree:
 * functions of generic node devices, lighting zone and relay overrides, and the modes of digital
 * points; it also reads a node's schedule numbers. The commands check the user first, then load
 * and validate attributes, act, and write an audit entry. The accepted level is kept in the shared
 * xml_auth, which the zone, relay and digital point helpers read for their audit entries, so it
 * must be set before they run. Fail stores the reason in resp_error and returns 0, while a bad
 * child of a digital point request carries its own error and does not stop the others.
 */
#include "web/points/service_requests.h"

#include "db_gen/plant_sizes.h"
#include "http/xmlreq.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "control/common/outputs.h"
#include "format/gn_formats.h"
#include "format/hvac_formats.h"
#include "web/common/point_status.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t TEXT_SIZE = 200;
constexpr int32_t NAME_SIZE = 64;
// Argument codes of the attributes.
constexpr uint16_t ARG_RELAY = 29, ARG_TIME = 49, ARG_STATE = 113, ARG_OP_MODE = 228, ARG_OPERATION = 230,
                   ARG_INDEX = XK_INDEX, ARG_UNITS = XK_UNITS;
// In this list and the three below, the first entry is the count of argument codes that follow and
// has to change with them.
constexpr uint16_t service_clear_list[] = {5, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, ARG_OPERATION};
constexpr uint16_t zone_clear_list[] = {5, ARG_INDEX, ARG_STATE, ARG_RELAY, ARG_TIME, ARG_UNITS};
constexpr uint16_t digi_clear_list[] = {4, XK_NODE, XK_MOD, XK_POINT, ARG_OP_MODE};
constexpr uint16_t schedule_clear_list[] = {4, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT};
// Lighting: zone states and the relays of a zone.
constexpr int32_t ZONE_AUTO_ON = 0, ZONE_AUTO_OFF = 1, ZONE_MANUAL_ON = 2, ZONE_MANUAL_OFF = 3, ZONE_TIMED_ON = 9;
// A state as requested, not a zone status as stored: request state 3 leads to the stored status 9,
// while a stored 3 means manual off.
constexpr int32_t STATE_TIMED = 3;
// Upper limit on the relay number in a request, whatever relay count the zone has configured.
constexpr int32_t RELAYS_PER_ZONE = 6;
constexpr int32_t TIME_MAX = 999, TIME_UNIT_MAX = 2;
// A digital point's override: automatic, or by hand.
constexpr int32_t OVERRIDE_AUTO = 0, OVERRIDE_MANUAL = 2;
// Operation modes of a digital point (the XML_OVERRIDE list).
constexpr int32_t MODE_AUTO_ON = 0, MODE_AUTO_OFF = 1, MODE_MANUAL_ON = 2, MODE_MANUAL_OFF = 3;
constexpr int32_t SCHEDULE_MAX = DIM_SIZE_GSP;

// Both ends belong to the range.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Null text is copied as an empty string. The default size fits the TEXT_SIZE buffers; a smaller
// buffer needs its own size passed.
void Copy(char* out, const char* text, int32_t size = TEXT_SIZE) { Str_copy_bounded(out, text ? text : "", size - 1); }

const char* Phrase_in(uint32_t phrase, int32_t lang) { return Db_phrase_text_lang(phrase, lang); }

bool Load(XML_NODE* x, XML_ARG* args, const uint16_t* list)
{
    // Clearing comes first so an attribute missing from this element is not taken over from one
    // loaded earlier. Lengths are checked before anything is loaded.
    Xml_clear_args(args, list);
    return Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) && Xml_load_args(x, args);
}

// Whether the request names a generic node: "nodetype" 16 (a missing or malformed one does not).
bool Generic_nodetype(const XML_ARG* args)
{
    BDPT_KIND kind = BDPT_KIND_OI;
    // The kind is compared after the attribute was read successfully, so its starting value has no
    // influence.
    return Xml_nodetype_arg(args, &kind) && kind == BDPT_KIND_GN;
}

uint8_t Fail(int32_t code)
{
    resp_error = code;
    return 0;
}

bool Web_user_of_rows_1_to_6(const XML_NODE* root, const XML_ARG* args)
{
    // Sets xml_auth as a side effect, and only when the user is accepted; Changed and Digi_child
    // later take the audit's user from it.
    const uint16_t level = Xml_check_auth_level(root, args);
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6)
        return false;
    xml_auth = level;
    return true;
}

// ---- Service commands ------------------------------------------------------------------------

struct SERVICE_ROW {
    // The request code selects the row, so each code may appear once.
    int32_t code;
    DEV_FUNCTION on_function, off_function;   // the device parameter each command writes
    // Both commands take the node's position counted from 0, one less than its point number.
    void (*on)(int32_t position);
    void (*off)(int32_t position);
    // Phrases for the audit entry: what was operated, and the state it was set to by each command.
    uint32_t object, on_state, off_state;
};
// Lambdas without captures turn the device calls into plain function pointers with one signature.
// Defrost is the one row whose start and stop write different device parameters; the others write
// the same one with 1 or 0.
const SERVICE_ROW service_rows[] = {
    {XK_SET_DEFROST, DEVF_DEFROST, DEVF_DEFROST_OFF, [](int32_t n) { Gn_start_defrost(n); },
     [](int32_t n) { Gn_stop_defrost(n); }, FPH_Defrost, FPH_On, FPH_Off},
    {XK_SET_LIGHT, DEVF_LIGHT, DEVF_LIGHT, [](int32_t n) { Gn_set_case_light(n, 1); },
     [](int32_t n) { Gn_set_case_light(n, 0); }, FPH_Lights, FPH_Manual_On, FPH_Manual_Off},
    {XK_SET_MAIN_SWITCH, DEVF_MAIN_SWITCH, DEVF_MAIN_SWITCH, [](int32_t n) { Gn_set_main_switch(n, 1); },
     [](int32_t n) { Gn_set_main_switch(n, 0); }, FPH_Main_Switch, FPH_Manual_On, FPH_Manual_Off},
    {XK_SET_CLEANING, DEVF_CLEANING, DEVF_CLEANING, [](int32_t n) { Gn_set_case_clean(n, 1); },
     [](int32_t n) { Gn_set_case_clean(n, 0); }, FPH_Cleaning, FPH_Manual_On, FPH_Manual_Off},
    {XK_SET_SHUTDOWN, DEVF_SHUTDOWN, DEVF_SHUTDOWN, [](int32_t n) { Gn_set_injection(n, 1); },
     [](int32_t n) { Gn_set_injection(n, 0); }, FPH_Shutdown, FPH_Manual_On, FPH_Manual_Off},
    {XK_SET_NIGHT_SETBACK, DEVF_NIGHTSB, DEVF_NIGHTSB, [](int32_t n) { Gn_set_night_setback(n, 1); },
     [](int32_t n) { Gn_set_night_setback(n, 0); }, FPH_Night_Setback, FPH_Manual_On, FPH_Manual_Off},
};
// The injection control is never the device's first parameter (the command ignores that row).
constexpr int32_t INJECTION_ROW_MIN = 2;

// Whether the node's device has the parameter the command writes.
bool Device_serves(int32_t node, DEV_FUNCTION f)
{
    // Goes from the node to its slot, and from there to the device description that holds the
    // parameter count.
    const int32_t slot = Node_slot_number(node);
    const DEVICE_SLOT* s = Dev_slot(slot);
    // No slot or an invalid one means the node has no usable device, so no service is offered.
    if (!s || !s->valid)
        return false;
    const int32_t row = Dev_function_parm(slot, f);
    // Parameter rows count from 1 to parm_count, and a row outside that range means the device
    // lacks the function. With 40 parameters, row 1 is accepted for the lights but not for
    // shutdown, which needs 2 to 40.
    return In(row, f == DEVF_SHUTDOWN ? INJECTION_ROW_MIN : 1, s->parm_count);
}

// Common body of the six service commands. Every check, including whether the device has the
// parameter, comes before the command is sent, so a refused request changes nothing on the node.
uint8_t Service(XML_NODE* root, XML_ARG* args, int32_t code)
{
    const SERVICE_ROW* r = nullptr;
    for (const SERVICE_ROW& row : service_rows)
        if (row.code == code)
            r = &row;
    if (!r)
        return 0;
    // Uses a different user check and level limit from the zone and digital point requests. Here
    // the level may equal the limit, there it must stay below it.
    const uint16_t level = Xml_check_user(args);
    if (level == WEB_USER_NONE || level > WEB_LEVEL_ROW_1_MAX)
        return Fail(XE_USER);
    xml_auth = level;
    if (!Load(root, args, service_clear_list))
        return Fail(XE_DATA_ACCESS);
    if (!Generic_nodetype(args))
        return Fail(XE_ATTRIBUTE_VALUE);
    BDPT_REC rec{};
    // A lookup that fails and a lookup that ends at point 0 are reported with different codes.
    if (!Xml_point_of_args(args, BDPT_KIND_GN, &rec))
        return Fail(XE_ADDRESS);
    if (rec.point == 0)
        return Fail(XE_DATA_ACCESS);
    int32_t operation = -1;
    // The operation is required and must be 0 or 1: anything but a clean read is refused, so the
    // starting -1 is never acted on.
    if (Xml_arg_int(args, ARG_OPERATION, 0, 1, &operation) != XML_NUM_OK)
        return Fail(XE_ATTRIBUTE_VALUE);
    // The point number counts from 1 and serves the device check and the audit; the command gets
    // one less, so node 5 is operated as position 4.
    const int32_t node = rec.point;
    // A device without the parameter for the service, or a node without device, is told so and
    // nothing is audited as set.
    if (!Device_serves(node, operation == 1 ? r->on_function : r->off_function))
        return Fail(XE_FAILED);
    (operation == 1 ? r->on : r->off)(node - 1);
    char state[TEXT_SIZE], object[TEXT_SIZE];
    Copy(state, Phrase_in(operation == 1 ? r->on_state : r->off_state, xml_lang));
    Copy(object, Phrase_in(r->object, xml_lang));
    // The user's level is split into its high and low byte for the audit entry.
    Xml_dev_audit(state, object, node, level >> 8, level & 0xFF);
    return Xml_add_value_elem(root, {Xml_item_text("operation", "Success")}) ? 1 : 0;
}

// ---- Zone overrides --------------------------------------------------------------------------

uint32_t Zone_state_phrase(int32_t status)
{
    switch (status) {
    case ZONE_AUTO_OFF: return FPH_Auto_DASH_Off;
    case ZONE_MANUAL_ON: return FPH_Manual_On;
    case ZONE_MANUAL_OFF: return FPH_Manual_Off;
    case ZONE_TIMED_ON: return FPH_Timed_On;
    // Covers status 0 and any status not named above.
    default: return FPH_Auto_DASH_On;
    }
}

// The phrase of a relay's present mode.
uint32_t Relay_mode_phrase(int32_t override_status, int32_t value)
{
    if (override_status == OVERRIDE_AUTO)
        return FPH_Auto_DASH_On;
    return value != 0 ? FPH_Manual_On : FPH_Manual_Off;
}

// The request still succeeds: the answer says that nothing needed changing, and neither a redraw
// nor an audit entry follows.
bool Unchanged(XML_NODE* root) { return Xml_add_value_elem(root, {Xml_item_text("status", "Status Unchanged")}) != nullptr; }

// Called after the database writes, so the redraw, the answer and the audit entry all report a
// change already made.
bool Changed(XML_NODE* root, const char* text, const char* name)
{
    refresh_mode = REFRESH_REDRAW;
    if (!Xml_add_value_elem(root, {Xml_item_text("status", "Status Changed")}))
        return false;
    Xml_audit_change(text, name, xml_auth >> 8, xml_auth & 0xFF);
    return true;
}

// The buffer must hold TEXT_SIZE bytes, as its size is not passed.
void From_to(char* text, uint32_t from, uint32_t to)
{
    std::snprintf(text, TEXT_SIZE, "%s %s %s %s", Phrase_in(FPH_From, xml_lang), Phrase_in(from, xml_lang),
                  Phrase_in(FPH_To, xml_lang), Phrase_in(to, xml_lang));
}

uint8_t Zone_request(XML_NODE* root, int32_t zone, int32_t state, int32_t time, int32_t units)
{
    // Kept from before the writes, because both the target for state 0 and the "from" part of the
    // audit depend on it.
    const int32_t status = Db_getval(lite_zone_status, zone);
    // Filters requests the zone already satisfies. A timed request matches none of these, so a
    // zone that is already timed takes the new time.
    if ((status == ZONE_AUTO_OFF && state == 0) || (status == ZONE_MANUAL_ON && state == 1) ||
        (status == ZONE_MANUAL_OFF && state == 2))
        return Unchanged(root) ? 1 : 0;
    char name[NAME_SIZE];
    Lite_zone_name(name, sizeof name, zone);
    char text[TEXT_SIZE];
    if (state == STATE_TIMED) {
        Gl_putval(units, lite_timed_on_unit, zone);
        Gl_putval(time, lite_timed_on_count, zone);
        // The status is written last, so the unit and the count are in place by the time the zone
        // becomes timed.
        Gl_putval(ZONE_TIMED_ON, lite_zone_status, zone);
        // Unit 0 is seconds, 1 minutes and 2 hours: a time of 30 with unit 1 is audited as 30
        // followed by the minutes phrase.
        const uint32_t unit_phrase = units == 0 ? FPH_sec : units == 1 ? FPH_min : FPH_hr;
        std::snprintf(text, sizeof text, "%s %s %s %s %d%s", Phrase_in(FPH_From, xml_lang),
                      Phrase_in(Zone_state_phrase(status), xml_lang), Phrase_in(FPH_To, xml_lang),
                      Phrase_in(FPH_Timed_On, xml_lang), time, Phrase_in(unit_phrase, xml_lang));
    } else {
        // State 0 returns a manual-off zone to its automatic off, any other to automatic on.
        const int32_t target = state == 0 ? (status == ZONE_MANUAL_OFF ? ZONE_AUTO_OFF : ZONE_AUTO_ON)
                               : state == 1 ? ZONE_MANUAL_ON
                                            : ZONE_MANUAL_OFF;
        // A stored 3 with state 0 becomes 1, and a stored 2 with state 0 becomes 0. States 1 and 2
        // store 2 and 3 whatever the zone was before.
        Gl_putval(target, lite_zone_status, zone);
        From_to(text, Zone_state_phrase(status), Zone_state_phrase(target));
    }
    return Changed(root, text, name) ? 1 : 0;
}

// Overrides a single relay of a zone through the digital point's own parameters; the zone's status
// is not touched. The caller has already excluded the timed state, which leaves 0 to 2.
uint8_t Relay_request(XML_NODE* root, int32_t point, int32_t state)
{
    // A relay control shut down or locked takes no override (the override rule).
    if (Digi_override_refusal(point) != OVERRIDE_FREE)
        return Fail(XE_HELD_BY_CONTROL);
    // Mode and value are read before any write, for the unchanged tests and for the audit text.
    const int32_t override_status = Db_getval(digi_override_status, DB_IDX_POINT, point);
    const int32_t value = Db_getval(digi_current_value, DB_IDX_POINT, point);
    char name[NAME_SIZE] = {};
    Db_gets_in_lang(name, xml_lang, digi_name, DB_IDX_POINT, point);
    // Ensures the name is terminated even when it fills the whole buffer.
    name[NAME_SIZE - 1] = '\0';
    char text[TEXT_SIZE];
    if (state == 0) {
        // Back to automatic; a relay that is not overridden by hand stays as it is.
        if (override_status != OVERRIDE_MANUAL)
            return Unchanged(root) ? 1 : 0;
        // Releases the override and leaves the relay's current value as it is.
        Gl_putval(OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, point);
        From_to(text, FPH_Manual, FPH_Computer_Mode);
        return Changed(root, text, name) ? 1 : 0;
    }
    // State 1 switches on and state 2 off, as state 0 has returned above.
    const int32_t target = state == 1 ? 1 : 0;
    // Both conditions are needed: a relay that is on under automatic control still has to be put
    // into manual when manual on is requested.
    if (override_status == OVERRIDE_MANUAL && value == target)
        return Unchanged(root) ? 1 : 0;
    // The override is stored before the value, so the value set by hand is not written while the
    // point still counts as automatic.
    Gl_putval(OVERRIDE_MANUAL, digi_override_status, DB_IDX_POINT, point);
    Gl_putval(target, digi_current_value, DB_IDX_POINT, point);
    From_to(text, Relay_mode_phrase(override_status, value), target ? FPH_Manual_On : FPH_Manual_Off);
    return Changed(root, text, name) ? 1 : 0;
}

// ---- Manual operation ------------------------------------------------------------------------

int32_t Mode_of(int32_t override_status, int32_t value)
{
    // Reverses the split made in Digi_child: override 0 with value 1 gives mode 0, override 2 with
    // value 0 gives mode 3.
    if (override_status == OVERRIDE_AUTO)
        return value != 0 ? MODE_AUTO_ON : MODE_AUTO_OFF;
    return value != 0 ? MODE_MANUAL_ON : MODE_MANUAL_OFF;
}

// One "input" or "relay" child: operated and answered in place; false only when memory runs
// out.
bool Digi_child(XML_NODE* x, XML_ARG* args, BDPT_KIND kind)
{
    if (!Load(x, args, digi_clear_list))
        return true;   // attributes that do not load: the child is left as it is
    BDPT_REC rec{};
    // All four attributes are required in each child; nothing is carried over from its neighbours.
    const bool present = args[XK_NODE].set && args[XK_MOD].set && args[XK_POINT].set && args[ARG_OP_MODE].set;
    int32_t mode = 0;
    bool ok = present && Xml_arg_int(args, ARG_OP_MODE, MODE_AUTO_ON, MODE_MANUAL_OFF, &mode) == XML_NUM_OK &&
              Xml_point_of_args(args, kind, &rec) && rec.point != 0 &&
              (rec.kind == BDPT_KIND_OI || rec.kind == BDPT_KIND_RO);
    // A point control shut down or locked takes no override (the override rule): the child says
    // why and nothing is stored.
    if (ok && Digi_override_refusal(rec.point) != OVERRIDE_FREE) {
        // The request text is removed so that the error attribute stands alone. Returning true
        // lets the caller go on with the next child.
        Xml_set_txt(x, nullptr);
        return Xml_set_value_attr(x, {Xml_item_int("error", XE_HELD_BY_CONTROL)});
    }
    if (ok) {
        const int32_t p = rec.point;
        // The mode before the change, for the audit entry.
        const int32_t old = Mode_of(Db_getval(digi_override_status, DB_IDX_POINT, p),
                                    Db_getval(digi_current_value, DB_IDX_POINT, p));
        // The mode is split into two independent settings, who controls the point and whether it
        // is on. Mode 2 stores override 2 and value 1; mode 1 stores override 0 and value 0.
        const bool manual = mode == MODE_MANUAL_ON || mode == MODE_MANUAL_OFF;
        const bool on = mode == MODE_AUTO_ON || mode == MODE_MANUAL_ON;
        // The value is written only if the override was stored. A failure of either leads to the
        // common error answer at the end.
        ok = Gl_putval(manual ? OVERRIDE_MANUAL : OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, p) == DB_AOK &&
             Gl_putval(on ? 1 : 0, digi_current_value, DB_IDX_POINT, p) == DB_AOK;
        if (ok) {
            char text[TEXT_SIZE];
            // The child's text is replaced by the phrase of the mode now in force, from the same
            // list that names the old and new mode in the audit.
            Xml_list_phrase_text(LIS_XML_OVERRIDE, mode, text, TEXT_SIZE);
            if (!Xml_set_owned_text(x, text))
                return false;
            char detail[TEXT_SIZE], name[NAME_SIZE] = {};
            std::snprintf(detail, sizeof detail, "%s %s %s %s", Phrase_in(FPH_Digital, xml_current_lang),
                          Db_list_text_lang(LIS_XML_OVERRIDE, old, xml_current_lang), Phrase_in(FPH_To, xml_current_lang),
                          Db_list_text_lang(LIS_XML_OVERRIDE, mode, xml_current_lang));
            Db_gets_in_lang(name, xml_lang, digi_name, DB_IDX_POINT, p);
            name[NAME_SIZE - 1] = '\0';
            Xml_audit_change(detail, name, xml_auth >> 8, xml_auth & 0xFF);
            return true;
        }
    }
    // Reached by children with invalid attributes and by those whose database write failed.
    Xml_set_txt(x, nullptr);
    return Xml_set_value_attr(x, {Xml_item_int("error", XE_ATTRIBUTES)});
}
}  // namespace

// Writes one audit entry for a device command, with the node's name and the object as subject and
// the new state as detail. The last two arguments are the two halves of the user's level.
void Xml_dev_audit(const char* state, const char* object, int32_t node, int32_t row, int32_t place)
{
    char name[NAME_SIZE] = {};
    // A node number outside the range leaves the name empty, and the entry is still written with
    // the object alone.
    if (In(node, 1, GN_NODE_COUNT))
        Db_gets(name, octl_name, DB_IDX_POINT, node);
    name[NAME_SIZE - 1] = '\0';
    char subject[TEXT_SIZE];
    std::snprintf(subject, sizeof subject, "%s %s", name, object ? object : "");
    // The phrase is a format with one text; only its first "%s" is filled, any other mark stays
    // as written.
    const char* format = Phrase_in(FPH_Web_set_to_pctS, xml_lang);
    char detail[TEXT_SIZE];
    // The phrase is split by hand and not used as a printf format, since any further mark in it
    // would call for an argument that is not there. With "set to %s now" the offset is 7, so "set
    // to " is printed, then the state, then " now".
    const char* mark = std::strstr(format, "%s");
    if (mark)
        std::snprintf(detail, sizeof detail, "%.*s%s%s", static_cast<int>(mark - format), format, state ? state : "",
                      mark + 2);
    else
        Copy(detail, format);
    Xml_audit_change(detail, subject, row, place);
}

uint8_t Xml_set_defrost(XML_NODE* root, XML_ARG* args) { return Service(root, args, XK_SET_DEFROST); }
uint8_t Xml_set_light(XML_NODE* root, XML_ARG* args) { return Service(root, args, XK_SET_LIGHT); }
uint8_t Xml_set_main_switch(XML_NODE* root, XML_ARG* args) { return Service(root, args, XK_SET_MAIN_SWITCH); }
uint8_t Xml_set_cleaning(XML_NODE* root, XML_ARG* args) { return Service(root, args, XK_SET_CLEANING); }
uint8_t Xml_set_shutdown(XML_NODE* root, XML_ARG* args) { return Service(root, args, XK_SET_SHUTDOWN); }
uint8_t Xml_set_night_setback(XML_NODE* root, XML_ARG* args) { return Service(root, args, XK_SET_NIGHT_SETBACK); }

// Handles a whole zone or one of its relays: relay 0, also the default when the attribute is
// missing, means the zone. The values are range checked in turn, since the zone number is needed
// to find the limit for the relay number.
uint8_t Xml_set_zone_override(XML_NODE* root, XML_ARG* args)
{
    if (!Web_user_of_rows_1_to_6(root, args))
        return Fail(XE_USER);
    if (!Load(root, args, zone_clear_list)) {
        // The answer states that the zone was left alone, in addition to the error code.
        Unchanged(root);
        return Fail(XE_ATTRIBUTE_VALUE);
    }
    if (!args[ARG_INDEX].set)
        return Fail(XE_NO_INDEX);
    if (!args[ARG_STATE].set)
        return Fail(XE_ATTRIBUTE_VALUE);
    int32_t zone = 0, state = 0, relay = 0;
    // The limit is the number of zones in use, so a higher index is refused before it reaches the
    // zone parameters.
    if (Xml_arg_int(args, ARG_INDEX, 1, Db_getval(lite_num_of_zones), &zone) != XML_NUM_OK)
        return Fail(XE_BAD_INDEX);
    if (Xml_arg_int(args, ARG_STATE, 0, STATE_TIMED, &state) != XML_NUM_OK)
        return Fail(XE_COMMAND);
    // The limit is the smaller of the configured count and six: a count of 4 allows relays up to
    // 4, a count of 8 up to 6.
    const int32_t relays = Db_getval(lite_num_of_relays, zone);
    if (Xml_arg_int(args, ARG_RELAY, 0, relays < RELAYS_PER_ZONE ? relays : RELAYS_PER_ZONE, &relay) == XML_NUM_BAD)
        return Fail(XE_BAD_INDEX);
    int32_t time = 0, units = 0;
    // Time and units are looked at for a timed request alone; with other states they are ignored.
    if (state == STATE_TIMED) {
        // The timer parameters belong to a zone, so a single relay cannot be switched on for a
        // time.
        if (relay != 0)
            return Fail(XE_RELAY_NOT_TIMED);
        if (!args[ARG_TIME].set || !args[ARG_UNITS].set)
            return Fail(XE_ATTRIBUTES);
        if (Xml_arg_int(args, ARG_TIME, 1, TIME_MAX, &time) != XML_NUM_OK)
            return Fail(XE_BAD_TIME);
        if (Xml_arg_int(args, ARG_UNITS, 0, TIME_UNIT_MAX, &units) != XML_NUM_OK)
            return Fail(XE_ATTRIBUTES);
    }
    if (relay == 0)
        return Zone_request(root, zone, state, time, units);
    const int32_t point = Db_getval(lite_zone_relays, zone, relay);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, point);
    // An empty relay entry and a relay that is not communicating give the same error, and
    // Relay_request is reached with neither.
    if (point == 0 || Ref_comm_status(&rec) == 0)
        return Fail(XE_NODE_OFFLINE);
    return Relay_request(root, point, state);
}

// Works through the "inputs" group and then the "relays" group, operating each child on its own.
// One child's error does not undo or prevent the others.
uint8_t Xml_write_digi_op(XML_NODE* root, XML_ARG* args)
{
    if (!Web_user_of_rows_1_to_6(root, args))
        return Fail(XE_USER);
    struct GROUP {
        const char* group;
        const char* element;
        BDPT_KIND kind;
    };
    static constexpr GROUP groups[] = {{"inputs", "input", BDPT_KIND_OI}, {"relays", "relay", BDPT_KIND_RO}};
    // Counts children found, including those answered with an error, so a request with nothing but
    // bad children still returns 1.
    int32_t children = 0;
    for (const GROUP& g : groups) {
        XML_NODE* group = Xml_child(root, g.group);
        for (XML_NODE* x = group ? Xml_child(group, g.element) : nullptr; x; x = x->next) {
            ++children;
            // False means memory ran out and ends the request at once. Changes already made for
            // earlier children stay in the database.
            if (!Digi_child(x, args, g.kind))
                return 0;
        }
    }
    return children > 0 ? 1 : 0;
}

// Reports which schedule numbers a generic node uses for four functions, leaving out those without
// one.
uint8_t Xml_read_device_schedules(XML_NODE* root, XML_ARG* args)
{
    if (!Load(root, args, schedule_clear_list))
        return Fail(XE_DATA_ACCESS);
    if (!Generic_nodetype(args))
        return Fail(XE_ATTRIBUTE_VALUE);
    BDPT_REC rec{};
    if (!Xml_point_of_args(args, BDPT_KIND_GN, &rec))
        return Fail(XE_ADDRESS);
    if (rec.point == 0)
        return Fail(XE_DATA_ACCESS);
    struct SCHEDULE {
        int32_t pnum;
        const char* element;
    };
    // Each row pairs the node parameter that holds a schedule number with the element that reports
    // it.
    static constexpr SCHEDULE schedules[] = {{octl_gsp_defrost, "defrost_sch_id"},
                                             {octl_gsp_case_lites, "case_light_sch_id"},
                                             {octl_gsp_nite_setbk, "night_setback_sch_id"},
                                             {octl_gsp_start_stop, "shutdown_sch_id"}};
    int32_t count = 0;
    for (const SCHEDULE& s : schedules) {
        const int32_t n = Db_getval(s.pnum, DB_IDX_POINT, rec.point);
        // Zero means that no schedule is assigned; such a function adds no element and is not
        // counted.
        if (n == 0)
            continue;
        // A number above the schedule table's size fails the whole request instead of being passed
        // to the browser.
        if (n > SCHEDULE_MAX || !Xml_add_value_elem(root, {Xml_item_int(s.element, n)}))
            return Fail(XE_DATA_ACCESS);
        ++count;
    }
    // A node with defrost schedule 3 and case light schedule 5 gets those two elements and a total
    // of 2; a node without schedules gets a total of 0.
    return Xml_add_value_elem(root, {Xml_item_int("total_sch", count)}) ? 1 : 0;
}
