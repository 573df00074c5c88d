/*
 * Answers the monitoring point requests of the XML interface: one point's status, the summary of
 * monitoring inputs, the detailed readings and the writing of settings. It also tells whether a
 * monitoring alarm is configured, inhibited or shown, and builds the address text of an alarm log
 * entry. The requests for a given point load their arguments, resolve them into a MON_POINT and
 * then use its group, circuit and case as database indexes. They depend on the globals xml_lang
 * and xml_units, and a request that fails as a whole reports through resp_error. Database indexes
 * start at 1, while alarm slots and the pv accessors start at 0, hence the many + 1 and - 1 steps.
 */
#include "web/alarms/monitor_requests.h"

#include "db_gen/plant_sizes.h"
#include "http/xmlreq.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/screenrec.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "db/ioname.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/point_status.h"
#include "format/plant_walks.h"
#include "format/refr_formats.h"
#include "web/common/user_checks.h"
#include "web/common/reply.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// An alarm parameter with this value has no alarm slot assigned. It lies outside 0 to 499, so it
// can never be used as a slot index.
constexpr int32_t NO_CONFIG = 0xFFFF;
// The two inhibit states that Monitor_alarms_inhibited takes as not inhibited. State 4 is also the
// one for which Mon_point_state_text adds a number of minutes.
constexpr int32_t NOT_INHIBITED_A = 0, NOT_INHIBITED_B = 4;
constexpr int32_t LEGACY_EXPANSION = 1;
constexpr int32_t CONDITION_CASE_NODE = 13;
// Used as the precision of the name's format, so a longer name is cut and a shorter one is printed
// whole.
constexpr int32_t CAL_NAME_CHARS = 5;

// The range test comes first because the flag is looked up by this index: 499 is the last slot
// that is looked up, and 500 or a negative value answers false.
bool Enabled(int32_t index) { return index != NO_CONFIG && index >= 0 && index < 500 && pv::acfg_enable(index) != 0; }
int32_t Case_parm(int32_t pnum, int32_t g, int32_t c, int32_t k) { return Db_getval(pnum, g, c, k); }
int32_t Circuit_parm(int32_t pnum, int32_t g, int32_t c) { return Db_getval(pnum, g, c); }

// All three numbers start at 1, so a zero in any of them is refused before it reaches the database
// as an index.
bool In_range(int32_t g, int32_t c, int32_t k)
{
    return g >= 1 && g <= 5 && c >= 1 && c <= 40 && k >= 1 && k <= 15;
}

// The alarm language for the life of the guard.
class ALM_LANG {
public:
    // Keeps the low three bits of the language, so 9 is stored as 1.
    explicit ALM_LANG(int32_t lang) : saved_(alm_lang) { alm_lang = static_cast<uint8_t>(lang & 7); }
    // Runs on each way out of the scope, so the early returns in Xml_alarm_addr_text need no
    // restoring code of their own.
    ~ALM_LANG() { alm_lang = saved_; }
    // A copy would put the saved language back a second time, at the end of its own life, and
    // could undo a later change.
    ALM_LANG(const ALM_LANG&) = delete;
    ALM_LANG& operator=(const ALM_LANG&) = delete;

private:
    uint8_t saved_;
};
}  // namespace

// The type picks the parameter that holds the alarm's slot index, and Enabled then decides by
// range and enable flag. An out-of-range group, circuit or case and an unknown type both answer
// false.
bool Monitor_alarm_configured(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type)
{
    if (!In_range(g, c, k))
        return false;
    // On the monitoring screen's any-alarm row (never during a web request, whose answer must not
    // depend on what the keypad shows) any of the case's alarms counts.
    if (!in_xml_request && global_v_fld && global_v_fld->ordinal == MONITOR_ANY_ALARM_ROW) {
        for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
            if (Enabled(Case_parm(p, g, c, k)))
                return true;
        // The defrost and on/off input alarms belong to the whole circuit, so they are looked up
        // without the case number.
        for (int32_t p : {almr_mon_defr, almr_mon_oi})
            if (Enabled(Circuit_parm(p, g, c)))
                return true;
        return false;
    }
    switch (type) {
    case MONITOR_LO_TEMP:
        // A subcooler alarm exists once per group, so circuit and case play no part in its lookup,
        // though both must still have passed the range test above.
        return Enabled(subcooler == 1 ? Db_getval(almr_lo_subcool_temp, g) : Case_parm(almr_lo_case_temp, g, c, k));
    case MONITOR_HI_TEMP:
        return Enabled(subcooler == 1 ? Db_getval(almr_hi_subcool_temp, g) : Case_parm(almr_hi_case_temp, g, c, k));
    case MONITOR_LO_DUAL: return Enabled(Case_parm(almr_lo_case_dual, g, c, k));
    case MONITOR_HI_DUAL: return Enabled(Case_parm(almr_hi_case_dual, g, c, k));
    case MONITOR_DOOR_OPEN: return Enabled(Case_parm(almr_box_door_open, g, c, k));
    case MONITOR_DOOR_POSITION: return Enabled(Case_parm(almr_box_door_position, g, c, k));
    case MONITOR_DEFROST: return Enabled(Circuit_parm(almr_mon_defr, g, c));
    case MONITOR_ON_OFF_INPUT: return Enabled(Circuit_parm(almr_mon_oi, g, c));
    // Here an assigned slot is enough. Unlike the other types, this one does not ask whether the
    // slot is enabled, so a configured but disabled temperature alarm still answers true.
    case MONITOR_ANY_TEMP:
        for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
            if (Case_parm(p, g, c, k) != NO_CONFIG)
                return true;
        return false;
    default: return false;
    }
}

// States 0 and 4 answer false and every other state true; state 2, for example, counts as
// inhibited. The read requests pass the result on as "showcancel".
bool Monitor_alarms_inhibited(int32_t g, int32_t c)
{
    const int32_t v = Circuit_parm(rfct_mon_pt_alrm_inhibit, g, c);
    return v != NOT_INHIBITED_A && v != NOT_INHIBITED_B;
}

// Stricter about the inhibit state than Monitor_alarms_inhibited: anything but 0 hides the alarm.
// In state 4 this function answers false and the other one false too, so a read request then gives
// both "showstart" and "showcancel" as 0.
bool Monitor_alarm_shown(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type)
{
    if (Circuit_parm(rfct_clean_oi_active, g, c) != 0 || Circuit_parm(rfct_mon_pt_alrm_inhibit, g, c) != 0 ||
        Circuit_parm(rfct_algo_status, g, c) != 0)
        return false;
    return Monitor_alarm_configured(g, c, k, subcooler, type) &&
           !Alarm_log_find_active(ALARM_DEF_HI_CASE_TEMP, g, c, k);
}

// The text is emptied first, so each early return leaves a valid empty string. The kind and number
// pointers may be null, and both targets stay as they were when the alarm names no point, so the
// caller must preset them.
void Xml_alarm_addr_text(char* out, size_t size, int32_t* kind, uint8_t* number, int32_t e, int32_t lang)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (e < 0 || e >= ALARM_LOG_SIZE)
        return;
    ALM_LANG guard(lang);
    const ALARM_DEF_NUM d = Alarm_entry_def(e);
    const ALARM_DEF* def = Alarm_def(d);
    if (!def)
        return;
    // The entry's two arguments have no fixed meaning: depending on the definition and class they
    // serve as a node number, a point number or an index into an address parameter.
    const int32_t u = pv::alog_arg1(e), w = pv::alog_arg2(e);
    // A configured point alarm names its point kind and board point; a posted alarm has none.
    bool has_point = false;
    BDPT_KIND K = BDPT_KIND_INVALID;
    int32_t B = 0;
    if (def->status_parm == 0) {
        const int32_t slot = pv::alog_config_index(e);
        // The slot indexes the two lookups below, so it is checked first. A slot outside 0 to 499
        // leaves has_point false, and an alarm that relies on its configured point then gets an
        // empty text.
        if (slot >= 0 && slot < 500) {
            has_point = true;
            K = pv::acfg_node_type(slot);
            B = pv::acfg_bpindex(slot);
        }
    }
    // The caller and the address text take the kind's number.
    auto set_kind = [&](BDPT_KIND k) {
        if (kind)
            *kind = Bdpt_kind_number(k);
    };
    // Fills kind, number and text from the same pair, so the three outputs agree with each other.
    auto point = [&](BDPT_KIND k, int32_t n) {
        set_kind(k);
        if (number)
            *number = static_cast<uint8_t>(n);
        Point_address_text(out, size, k, n);
    };
    auto configured = [&]() {
        if (has_point)
            point(K, B);
    };
    // Tested ahead of the class switch, so this alarm gets the unit's address whatever class its
    // definition has.
    if (d == ALARM_DEF_ALMS_SUSPEND) {
        std::snprintf(out, size, " %d", this_81_addr);
        return;
    }
    // The condition decides before the class does: such an alarm is always addressed as a 59X node
    // with the first argument as its number.
    if (def->condition == CONDITION_CASE_NODE) {
        point(BDPT_KIND_59X, u);
        return;
    }
    switch (def->alarm_class) {
    case ALARM_CLASS_SYSTEM:
        switch (d) {
        // The first argument counts from 1 and the text from 0, so an argument of 1 is printed as
        // 0.
        case ALARM_DEF_HOST_COMM_ERROR: std::snprintf(out, size, " %d", u - 1); return;
        case ALARM_DEF_SEND_FAILED: case ALARM_DEF_NO_DIAL_TONE: std::snprintf(out, size, " %d", u); return;
        case ALARM_DEF_IO_COMM_ERROR:
            // For the first four values of u the legacy layout packs board and point into w. With
            // w = 18, (18 + 15) >> 4 is 2 and 18 & 15 is 2, which prints "202". In all other cases
            // w is printed as it is.
            if (pv::ecio_legacy_iotype() == LEGACY_EXPANSION && u - 1 < 4)
                std::snprintf(out, size, "%d%02d", ((w + 15) >> 4) & 15, w & 15);
            else
                std::snprintf(out, size, "%3d", w);
            return;
        case ALARM_DEF_ANLG_SENSOR_FAIL: point(BDPT_KIND_SI, u); return;
        case ALARM_DEF_RCO_COMM_ERROR: std::snprintf(out, size, "%2d-%1d..", u, w); return;
        // The entry holds no node kind, so the kind is read from the node type stored for this
        // network and node, and then turned from its number into a BDPT_KIND.
        case ALARM_DEF_RCV_COMM_ERROR: point(Bdpt_kind_from_number(Db_getval(dbsy_nclass_ntype, u - 1, w)), w); return;
        // The text here is the point's name and not an address, so kind and number are set
        // separately instead of through point().
        case ALARM_DEF_CAL_COMM_ERROR: {
            char name[64] = {};
            Get_io_point_name(name, sizeof name, u, 0);
            set_kind(BDPT_KIND_CAL);
            if (number)
                *number = static_cast<uint8_t>(u);
            std::snprintf(out, size, "%.*s", CAL_NAME_CHARS, name);
            return;
        }
        // The remaining system alarms concern the unit itself, so kind and number are left
        // untouched.
        default: std::snprintf(out, size, "Unit"); return;
        }
    case ALARM_CLASS_COMP_MODULE: point(BDPT_KIND_CM, u); return;
    // The first argument is an index here, and the node number comes from the address stored under
    // it. The kind comes from the configured slot, so without one nothing is written.
    case ALARM_CLASS_ROOFTOP: if (has_point) point(K, Db_getval(rtc_addr, u)); return;
    // Unlike the classes further down, which use the argument directly as the node number, this
    // one and the next look the address up by it.
    case ALARM_CLASS_ROOFTOP_NODE: point(BDPT_KIND_CT, Db_getval(hvac_ct_addr, u)); return;
    case ALARM_CLASS_CARRIER: point(BDPT_KIND_CR, Db_getval(hvcr_addr, u)); return;
    case ALARM_CLASS_NODE_PLAIN: point(BDPT_KIND_JT, u); return;
    case ALARM_CLASS_DISPLAY_CASE: point(BDPT_KIND_DM, u); return;
    case ALARM_CLASS_CASE_NODE_2050: point(BDPT_KIND_DC, u); return;
    case ALARM_CLASS_GENERIC_NODE: point(BDPT_KIND_GN, u); return;
    case ALARM_CLASS_LIGHTING:
        set_kind(BDPT_KIND_LP);
        if (number)
            *number = static_cast<uint8_t>(u);
        std::snprintf(out, size, "Lighting");
        return;
    default:
        // Class 23 with the leak definition and every other class: the configured point.
        configured();
        return;
    }
}

// The answer does not depend on the entry, so the index is not checked.
bool Xml_alarm_clearable(int32_t) { return false; }

// ---- Monitoring point requests ------------------------------------------------------------------

namespace {
constexpr int32_t GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA;
// Lies outside the slot range, so Slot_of and Slot_enabled refuse it without a special test.
constexpr int32_t NO_SLOT = 0xFFFF;
constexpr int32_t ALARM_SLOTS = 500;
constexpr int32_t INPUT_ON_CONDITION = 9, INPUT_OFF_CONDITION = 10;   // an alarm definition's input condition
// The limits themselves are hidden too, and they are compared with the stored reading before it is
// converted to the request's units.
constexpr int32_t NOT_SHOWN_LOW = -50, NOT_SHOWN_HIGH = 248;          // sensor readings "valid_only" hides
// Status 0 has its own meaning in Xml_set_monitor_point, which treats it as an offline node and
// refuses the write.
constexpr int32_t COMM_OK = 1;                                        // Ref_comm_status of a healthy node
constexpr int32_t INHIBIT_WAIT = 2;
constexpr int32_t DELAY_SECONDS = 0, DELAY_MINUTES = 1, DELAY_HOURS = 2;
// The level row is the high byte of the value that Xml_check_auth_level returns.
constexpr int32_t LEVEL_ROW_FIRST = 1, LEVEL_ROW_LAST = 3;            // Supervisor to Refrig All
constexpr int32_t TEXT = XML_TEXT_SIZE;
constexpr int32_t UNIT_TEXT = 48;                                     // a unit word
// The unit kinds of an alarm definition's value.
constexpr int32_t ALARM_UNIT_TEMP = 2, ALARM_UNIT_TEMP_DIFF = 3, ALARM_UNIT_PRESSURE = 4;

// The three monitoring inputs of a circuit: their point, enable flag, summary type, the alarm
// slot that watches them and its two alarm definitions (alarm on an active, an inactive input).
enum MON_INPUT : int32_t { MON_DEFROST = 0, MON_CLEAN = 1, MON_DIGITAL = 2, MON_INPUTS = 3 };
struct MON_INPUT_DEF {
    int32_t point_pnum;
    int32_t enable_pnum;
    const char* summary_type;
    int32_t slot_pnum;      // 0: no alarm
    int32_t def_on, def_off;
};
// The rows must stay in the order of MON_INPUT, because that value is the index into this table.
// The cleaning input has no alarm, so its slot parameter and both definitions are 0.
const MON_INPUT_DEF mon_inputs[MON_INPUTS] = {
    {rfct_mon_defr_oi, rfct_mon_defr_oi_enab, "MoniDefrost", almr_mon_defr, 172, 173},
    {rfct_clean_oi, rfct_clean_oi_enab, "MoniClean", 0, 0, 0},
    {rfct_mon_digi_oi, rfct_digital_oi_enab, "MoniDigi", almr_mon_oi, 174, 175},
};

// The leading 5 is the number of keys that follow and must change with the list. "valid_only" is
// not among them, so clearing by this list does not drop it between two queries.
const uint16_t monitor_clear_list[] = {5, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, XK_SECT};

// Both ends belong to the range.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Slot_of(int32_t slot) { return In(slot, 0, ALARM_SLOTS - 1); }
// The range test must stay in front, as the flag is looked up by the slot itself.
bool Slot_enabled(int32_t slot) { return Slot_of(slot) && pv::acfg_enable(slot) != 0; }


// A monitoring point resolved: its circuit (g, c), case k, the sensor record p that answers for
// it (point 0 when an input's circuit has no first case sensor) and the enable flags.
struct MON_POINT {
    int32_t g, c, k;
    BDPT_REC p;
    bool enabled[MON_INPUTS];
};

// The owner is the number of the parameter a digital point is assigned to. Matching it against the
// table leaves out on/off inputs that serve some other purpose.
bool Is_monitor_input(int32_t owner)
{
    for (const MON_INPUT_DEF& d : mon_inputs)
        if (owner == d.point_pnum)
            return true;
    return false;
}

// The point the arguments name: 0, or the request error (14 no monitoring point there, 11 a node
// type other than on/off and sensor input).  Only sensors that a circuit's case owns are taken:
// another sensor's owner indexes name no case.  A request that names only sensors gives their
// kind as `kind_given`; otherwise (BDPT_KIND_INVALID) it is read from "nodetype".
int32_t Resolve_point(const XML_ARG* args, MON_POINT* m, BDPT_KIND kind_given = BDPT_KIND_INVALID)
{
    *m = MON_POINT{};
    // Every field must be given, each a whole number from 0 to 255.
    BDPT_KIND kind = kind_given;
    XML_POINT_ARGS a;
    // Each test guards the next one: the node type is parsed only when it is set, and the address
    // only when all of its parts are. If one fails, rec stays zero and the request ends as an
    // address error below.
    const bool given = (kind_given != BDPT_KIND_INVALID || (args[XK_NODETYPE].set && Xml_nodetype_arg(args, &kind))) &&
                       args[XK_NODE].set && args[XK_MOD].set && args[XK_POINT].set && Xml_point_args(args, &a);
    BDPT_REC rec{};
    if (given)
        Bdpt_encode_addr(&rec, kind, a.node, a.mod, a.point);
    // A missing field and an address that yields no point both arrive here as point 0. This comes
    // before the kind is judged, so an incomplete request gets the address error even if its node
    // type is wrong as well.
    if (rec.point == 0)
        return XE_ADDRESS;
    if (kind != BDPT_KIND_OI && kind != BDPT_KIND_SI)
        return XE_ATTRIBUTE_VALUE;
    // Point numbers start at 1 and the boot tables at 0, so point 1 is entry 0.
    const int32_t n = rec.point - 1;
    if (kind == BDPT_KIND_OI) {
        if (!Is_monitor_input(pv::boot_digi_pnum(n)))
            return XE_ADDRESS;
        m->g = pv::boot_digi_dim1(n);
        m->c = pv::boot_digi_dim2(n);
        // An input belongs to a circuit and has no case of its own; case 1 stands in, matching the
        // first case sensor fetched below.
        m->k = 1;
    } else {
        if (pv::boot_anlg_pnum(n) != rfct_case_temp)
            return XE_ADDRESS;
        m->g = pv::boot_anlg_dim1(n);
        m->c = pv::boot_anlg_dim2(n);
        m->k = pv::boot_anlg_dim3(n);
    }
    // The owner's indexes come from a table, so they are checked before they address the database.
    // On an error return the record may already be partly filled and must not be used.
    if (!In(m->g, 1, GROUPS) || !In(m->c, 1, CIRCUITS) || !In(m->k, 1, CASES))
        return XE_ADDRESS;
    if (kind == BDPT_KIND_OI)
        Db_getbp(&m->p, rfct_case_temp, m->g, m->c, 1);
    else
        m->p = rec;
    // The flags are read once here, and the read and write requests then go by this copy for the
    // rest of the request.
    for (int32_t i = 0; i < MON_INPUTS; ++i)
        m->enabled[i] = Db_getval(mon_inputs[i].enable_pnum, m->g, m->c) != 0;
    return 0;
}

int32_t Input_slot(const MON_POINT& m, int32_t input)
{
    // An input without an alarm parameter gets NO_SLOT, which later slot tests refuse like any
    // index that is out of range.
    return mon_inputs[input].slot_pnum ? Db_getval(mon_inputs[input].slot_pnum, m.g, m.c) : NO_SLOT;
}

BDPT_REC Input_record(const MON_POINT& m, int32_t input)
{
    BDPT_REC r{};
    Db_getbp(&r, mon_inputs[input].point_pnum, m.g, m.c);
    return r;
}

// A point's stored name in the request language, in UTF-8.
void Point_name_utf8(char* out, int32_t pnum, int32_t point)
{
    // The buffer must hold TEXT bytes, because a terminator is forced into its last byte before
    // the conversion reads the string. Point 0 gives an empty name.
    out[0] = '\0';
    if (point != 0)
        Db_gets_in_lang(out, xml_lang, pnum, DB_IDX_POINT, point);
    out[TEXT - 1] = '\0';
    Xml_text_to_utf8(out);
}

// The fixed unit words of an alarm delay by its slot's time unit.
const char* Delay_unit_word(int32_t unit)
{
    // Anything other than 0 or 1 reads as hours.
    return unit == DELAY_SECONDS ? "sec" : unit == DELAY_MINUTES ? "min" : "hr";
}

// The data-type row of an alarm slot's limit: the sensor's, or for a sensor of no known type the
// unit of the slot's alarm definition.
int32_t Limit_row(int32_t slot, int32_t sensor_row)
{
    // A sensor with a known data type decides alone. Otherwise the definition's unit kind is used:
    // 2, 3 and 4 give the temperature, temperature difference and pressure rows, while an unknown
    // definition counts as 0 and leaves the value without a unit.
    if (sensor_row != DBT_FLOAT2)
        return sensor_row;
    const ALARM_DEF* d = Alarm_def(Alarm_slot_def(slot));
    const int32_t unit = d ? d->unit_kind : 0;
    return unit == ALARM_UNIT_TEMP ? DBT_F2DEGF : unit == ALARM_UNIT_TEMP_DIFF ? DBT_F2DEGFD
                                                : unit == ALARM_UNIT_PRESSURE ? DBT_F2PSI : DBT_FLOAT2;
}

// The value of an alarm slot's limit in the request's units.
float Slot_limit(int32_t slot, int32_t sensor_row)
{
    // The database counts slots from 1, so slot 0 is read at index 1. The enable flag of the same
    // slot is read through pv with the plain index.
    return Xml_convert_unit(static_cast<float>(Db_getfval(acfg_setpoint, slot + 1)), Limit_row(slot, sensor_row),
                            static_cast<uint8_t>(xml_units));
}

// A value the request gives in its units brought to the stored unit of data-type row `row`: the
// inverse of Xml_convert_unit for the request's mode.
float Stored_from_request(float value, int32_t row)
{
    // Only the SI and display modes convert; in any other mode the value is stored as given. The
    // row must be the one used for reading, or a limit would not read back as it was written.
    if (xml_units == XML_UNITS_SI)
        return Xml_to_request_units(value, Xml_unit_code(row, XML_UNITS_SI));
    if (xml_units == XML_UNITS_DISPLAY)
        return Units_from_display(value, row);
    return value;
}

bool Load_query(XML_NODE* x, XML_ARG* args)
{
    // The address keys are cleared first, so a query that leaves one out gets an error instead of
    // silently using the value of the query before it.
    Xml_clear_args(args, monitor_clear_list);
    return Xml_load_args(x, args) != 0;
}

// ---- read_monitor ----

// An alarm slot's condition text for a point, in UTF-8; empty for no slot or a disabled one.
void Slot_text(char* out, int32_t slot, ALARM_DEF_NUM def, int32_t point)
{
    out[0] = '\0';
    // Covers slots that are out of range as well as disabled ones, so callers can pass the stored
    // slot value without checking it.
    if (!Slot_enabled(slot))
        return;
    Alarm_value_text(out, TEXT, slot, def, point, xml_lang);
    out[TEXT - 1] = '\0';
    Xml_text_to_utf8(out);
}

void Input_value_text(char* out, const MON_POINT& m, int32_t input)
{
    // A disabled input gives an empty text, and its record is not fetched at all.
    out[0] = '\0';
    if (!m.enabled[input])
        return;
    const BDPT_REC r = Input_record(m, input);
    Mon_point_value_text(out, TEXT, digi_current_value, r.point);
    Ref_comm_fail_text(out, TEXT, &r);
}
}  // namespace

// Answers with one fixed set of elements: values that do not apply are sent empty or as 0 rather
// than left out. When the point cannot be resolved, resp_error carries the reason and 0 is
// returned.
uint8_t Xml_read_monitor(XML_NODE* root, XML_ARG* args)
{
    if (!Load_query(root, args))
        return 0;
    MON_POINT m{};
    if (const int32_t error = Resolve_point(args, &m)) {
        resp_error = error;
        return 0;
    }
    const int32_t g = m.g, c = m.c, k = m.k, pt = m.p.point;
    // The buffers that start out zeroed are those that may be skipped below, for want of a sensor
    // or an enabled input. The others are written on every path.
    char status[TEXT], temperature[TEXT] = {}, defrost_delay[TEXT], alarm_high[TEXT] = {}, alarm_low[TEXT] = {};
    char inhibit[TEXT], clean_delay[TEXT], alarm_defrost[TEXT] = {}, alarm_digital[TEXT] = {};
    char inputs[MON_INPUTS][TEXT];
    // The inhibit state outranks the control state. State 2 gives the waiting phrase and any other
    // nonzero state, such as 4, the plain inhibit phrase; only state 0 lets the algorithm status
    // and the sensor's alarm choose the text.
    const int32_t inhibit_state = Db_getval(rfct_mon_pt_alrm_inhibit, g, c);
    if (inhibit_state == INHIBIT_WAIT)
        Xml_phrase_text(FPH_Inhibit_wait, status, TEXT);
    else if (inhibit_state != 0)
        Xml_phrase_text(FPH_Inhibit, status, TEXT);
    else
        Xml_list_phrase_text(LIS_VOZ_CONTROL_STATES,
                             Circuit_overview_state(Db_getval(rfct_algo_status, g, c), Point_in_alarm(&m.p) != 0), status,
                             TEXT);
    // An input whose circuit has no first case sensor has no temperature nor its alarms.
    if (pt != 0) {
        // One call yields two things: the data-type row, which steers the conversion, and the unit
        // index, which selects the printed unit word.
        uint8_t row = 0;
        const uint8_t unit = Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, pt);
        const float x = Xml_convert_unit(static_cast<float>(Db_getfval(anlg_current_value, DB_IDX_POINT, pt)), row,
                                         static_cast<uint8_t>(xml_units));
        char units[UNIT_TEXT];
        Xml_list_phrase_text(XML_LIST_UNITS, unit, units, UNIT_TEXT);
        std::snprintf(temperature, sizeof temperature, "%3.1f %s", x, units);
        Slot_text(alarm_high, Db_getval(almr_hi_case_temp, g, c, k), ALARM_DEF_HI_CASE_TEMP, pt);
        Slot_text(alarm_low, Db_getval(almr_lo_case_temp, g, c, k), ALARM_DEF_LO_CASE_TEMP, pt);
    }
    char min[UNIT_TEXT];
    Xml_phrase_text(FPH_min, min, UNIT_TEXT);
    std::snprintf(defrost_delay, sizeof defrost_delay, "%d %s", Db_getval(almr_defrost_delay, g, c), min);
    std::snprintf(clean_delay, sizeof clean_delay, "%d %s", Db_getval(almr_post_clean_delay, g, c), min);
    Mon_point_state_text(inhibit, sizeof inhibit, g, c);
    Xml_text_to_utf8(inhibit);
    // The cleaning input is left out because it has no alarm slot.
    for (int32_t i : {MON_DEFROST, MON_DIGITAL}) {
        const int32_t slot = Input_slot(m, i);
        if (m.enabled[i] && Slot_of(slot))
            Slot_text(i == MON_DEFROST ? alarm_defrost : alarm_digital, slot, Alarm_slot_def(slot),
                      Input_record(m, i).point);
    }
    for (int32_t i = 0; i < MON_INPUTS; ++i)
        Input_value_text(inputs[i], m, i);
    const int32_t showstart = Monitor_alarm_shown(g, c, k, 0, MONITOR_HI_TEMP) ? 1 : 0;
    const int32_t showcancel = Monitor_alarms_inhibited(g, c) ? 1 : 0;
    // Without a sensor there is no point to ask about, so the alarm flag is 0.
    const int32_t alm = pt != 0 ? Point_in_alarm(&m.p) : 0;
    return Xml_add_value_elem(
               root, {Xml_item_text("status", status), Xml_item_text("temperature", temperature),
                      Xml_item_text("defrost_delay", defrost_delay), Xml_item_text("alarm_high", alarm_high),
                      Xml_item_text("alarm_low", alarm_low), Xml_item_text("inhibit", inhibit),
                      Xml_item_int("showstart", showstart), Xml_item_int("showcancel", showcancel),
                      Xml_item_int("alm", alm), Xml_item_text("clean_delay", clean_delay),
                      Xml_item_text("alarm_defrost", alarm_defrost), Xml_item_text("alarm_digital", alarm_digital),
                      Xml_item_text("defrostinput", inputs[MON_DEFROST]), Xml_item_text("cleaninput", inputs[MON_CLEAN]),
                      Xml_item_text("digitalinput", inputs[MON_DIGITAL])})
               ? 1
               : 0;
}

// ---- read_monitor_summary ----

namespace {
// One input of the summary: kind 2 the case sensor, else the on/off input of mon_inputs[input].
bool Summary_add(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0, int32_t input)
{
    // The callers count group and circuit from 0 and the database from 1: group 0 with circuit 4
    // is read as 1 and 5.
    const int32_t g = g0 + 1, c = c0 + 1;
    // Here and in the tests below, true means that nothing went wrong, even though nothing was
    // added. False is kept for an element that could not be created, and it ends the whole
    // summary.
    if (!In(g, 1, GROUPS) || !In(c, 1, CIRCUITS))
        return true;
    // A negative input number stands for the case sensor, which has no row in mon_inputs.
    const bool sensor = input < 0;
    // The sensor has no enable flag, so the circuit's number of sensors decides instead.
    if (sensor ? Db_getval(rfct_num_of_sensors_per_circ, g, c) == 0 : Db_getval(mon_inputs[input].enable_pnum, g, c) == 0)
        return true;
    BDPT_REC r{};
    // Only the sensor of case 1 is listed for a circuit, however many sensors it has.
    if (sensor)
        Db_getbp(&r, rfct_case_temp, g, c, 1);
    else
        Db_getbp(&r, mon_inputs[input].point_pnum, g, c);
    // A point that is not assigned, or that has node 0, has no address to give and is passed over.
    if (r.point == 0 || r.node == 0)
        return true;
    char name[TEXT];
    Point_name_utf8(name, sensor ? anlg_name : digi_name, r.point);
    // The parent element is created with the first input that is really listed and then reused
    // through the caller's pointer. A circuit without listed inputs therefore leaves no empty
    // "monitor" element.
    if (!*monitor)
        *monitor = Xml_add_value_elem(root, {Xml_item_none("monitor")});
    XML_NODE* in = *monitor ? Xml_add_value_elem(*monitor, {Xml_item_none("input")}) : nullptr;
    return in && Xml_add_value_elem(in, {Xml_item_text("name", name),
                                         Xml_item_text("type", sensor ? "Monitoring" : mon_inputs[input].summary_type),
                                         Xml_item_kind("nodetype", sensor ? BDPT_KIND_SI : BDPT_KIND_OI),
                                         Xml_item_int("node", r.node), Xml_item_int("mod", r.board),
                                         Xml_item_int("point", r.channel)});
}
}  // namespace

// This and the three functions after it share one signature, so that the summary can call them
// from a table. Group and circuit count from 0.
bool Mon_summary_add_case_sensor(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0)
{
    return Summary_add(root, monitor, g0, c0, -1);
}
bool Mon_summary_add_defrost_input(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0)
{
    return Summary_add(root, monitor, g0, c0, MON_DEFROST);
}
bool Mon_summary_add_clean_input(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0)
{
    return Summary_add(root, monitor, g0, c0, MON_CLEAN);
}
bool Mon_summary_add_digital_input(XML_NODE* root, XML_NODE** monitor, int32_t g0, int32_t c0)
{
    return Summary_add(root, monitor, g0, c0, MON_DIGITAL);
}

// Walks racks, groups and circuits, and lets four functions add their input for each circuit. The
// request's arguments play no part; one element that cannot be added ends the answer with 0.
uint8_t Xml_read_monitor_summary(XML_NODE* root, XML_ARG*)
{
    char unit_name[TEXT] = {}, software[TEXT] = {};
    Db_gets(unit_name, syst_qzc81_name);
    unit_name[TEXT - 1] = '\0';
    Xml_text_to_utf8(unit_name);
    Software_version_text(software, sizeof software);
    if (!Xml_add_value_elem(root, {Xml_item_text("unit_name", unit_name), Xml_item_text("software", software)}))
        return 0;
    using ADD = bool (*)(XML_NODE*, XML_NODE**, int32_t, int32_t);
    // The order of this table is the order of the inputs within each "monitor" element.
    static constexpr ADD adds[] = {Mon_summary_add_case_sensor, Mon_summary_add_defrost_input,
                                   Mon_summary_add_clean_input, Mon_summary_add_digital_input};
    int32_t racks[REFR_RACKS];
    const int32_t nr = Existing_racks(racks);
    for (int32_t r = 0; r < nr; ++r) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(racks[r], groups);
        for (int32_t j = 0; j < ng; ++j) {
            const int32_t sg = groups[j], circuits = Circuit_count(sg);
            for (int32_t ct = 1; ct <= circuits; ++ct) {
                // Circuits of other types are left out even if they have inputs enabled.
                if (Circuit_type(sg, ct) != RFCT_TYPE_OWN_SENSORS)
                    continue;
                // Starts empty for every circuit, so that the inputs of two circuits never share
                // one "monitor" element.
                XML_NODE* monitor = nullptr;
                for (ADD add : adds)
                    if (!add(root, &monitor, sg - 1, ct - 1))
                        return 0;
            }
        }
    }
    return 1;
}

// ---- read_monitor_detail ----

namespace {
// Accepts a null element and answers false for it, so the result of adding an element can be
// passed straight in and one test covers both steps.
bool Set_attr_text(XML_NODE* x, const char* name, const char* value)
{
    return x && Xml_set_value_attr(x, {Xml_item_text(name, value)});
}
bool Set_attr_int(XML_NODE* x, const char* name, int32_t value)
{
    return x && Xml_set_value_attr(x, {Xml_item_int(name, value)});
}

// A temperature alarm of the sensor: present when its slot is configured and enabled.
bool Temp_alarm_elems(XML_NODE* q, int32_t slot, int32_t row, const char* limit_name, const char* dur_name)
{
    // A disabled or missing alarm counts as success: the caller goes on and the answer simply
    // lacks these elements.
    if (!Slot_enabled(slot))
        return true;
    return Xml_add_value_elem(q, {Xml_item_f1(limit_name, Slot_limit(slot, row))}) &&
           Set_attr_text(Xml_add_value_elem(q, {Xml_item_int(dur_name, Db_getval(acfg_time_count, slot + 1))}), "units",
                         Delay_unit_word(Db_getval(acfg_time_unit, slot + 1)));
}

// The condition of an input alarm: 1 when it trips on an active input.
int32_t Slot_condition(int32_t slot)
{
    // An unknown definition answers 0, the same as an alarm on an inactive input.
    const ALARM_DEF* d = Alarm_def(Alarm_slot_def(slot));
    return d && d->condition == INPUT_ON_CONDITION ? 1 : 0;
}

// The elements of one enabled input, by its prefix ("def", "clean", "dig").
bool Input_elems(XML_NODE* q, const MON_POINT& m, int32_t input, int32_t v)
{
    // Indexed by MON_INPUT, so the order must match that enum.
    static const char* const prefix[MON_INPUTS] = {"def", "clean", "dig"};
    const BDPT_REC r = Input_record(m, input);
    const int32_t status = Ref_comm_status(&r);
    char name[TEXT], el[32];
    Point_name_utf8(name, digi_name, r.point);
    std::snprintf(el, sizeof el, "%s_name", prefix[input]);
    if (!Xml_add_value_elem(q, {Xml_item_text(el, name)}))
        return false;
    std::snprintf(el, sizeof el, "%s_value", prefix[input]);
    // An enabled input that has no point assigned reports the value 0.
    const int32_t value = r.point != 0 ? Db_getval(digi_current_value, DB_IDX_POINT, r.point) : 0;
    // With "valid_only" set, a node that is not healthy gives "*" instead of its value. Without it
    // the last value is sent all the same, and only "statcode", which is the status plus 1, tells
    // the difference: a healthy node reads 2.
    XML_NODE* x = v != 0 && status != COMM_OK ? Xml_add_value_elem(q, {Xml_item_text(el, "*")})
                                              : Xml_add_value_elem(q, {Xml_item_int(el, value)});
    if (!Set_attr_int(x, "statcode", status + 1))
        return false;
    const int32_t slot = Input_slot(m, input);
    // The first test drops the cleaning input, which has no alarm; the second drops alarms that
    // are not assigned or not enabled.
    if (mon_inputs[input].slot_pnum && Slot_enabled(slot)) {
        char state[32], cond[32], dur[32];
        std::snprintf(state, sizeof state, "%s_alm_state", prefix[input]);
        std::snprintf(cond, sizeof cond, "%s_alm_cond", prefix[input]);
        std::snprintf(dur, sizeof dur, "%s_alm_dur", prefix[input]);
        if (!Xml_add_value_elem(q, {Xml_item_int(state, Point_in_alarm(&r)), Xml_item_int(cond, Slot_condition(slot))}) ||
            !Set_attr_text(Xml_add_value_elem(q, {Xml_item_int(dur, Db_getval(acfg_time_count, slot + 1))}), "units",
                           Delay_unit_word(Db_getval(acfg_time_unit, slot + 1))))
            return false;
    }
    // The circuit's delay is sent even if the input's alarm is disabled. The digital input has no
    // such delay and ends after its alarm elements.
    if (input == MON_DEFROST)
        return Set_attr_text(Xml_add_value_elem(q, {Xml_item_int("defrost_delay", Db_getval(almr_defrost_delay, m.g, m.c))}),
                             "units", "min");
    if (input == MON_CLEAN)
        return Set_attr_text(
            Xml_add_value_elem(q, {Xml_item_int("clean_delay", Db_getval(almr_post_clean_delay, m.g, m.c))}), "units",
            "min");
    return true;
}

// The answer of one query element.
bool Detail_elems(XML_NODE* q, const MON_POINT& m, int32_t v)
{
    const int32_t g = m.g, c = m.c, k = m.k, pt = m.p.point;
    // Without a sensor the temperature elements are left out altogether, while the inhibit state
    // and the inputs are still answered.
    if (pt != 0) {
        const int32_t status = Ref_comm_status(&m.p);
        const float raw = static_cast<float>(Db_getfval(anlg_current_value, DB_IDX_POINT, pt));
        uint8_t row = 0;
        const uint8_t unit = Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, pt);
        char value[TEXT], units[TEXT] = {}, name[TEXT];
        // With "valid_only" set, readings of -50 and 248 already give "NaN" and empty units, while
        // 247.9 is still shown. The range is judged before the communication status, so "*"
        // appears only for a reading within the range, and it keeps its units.
        if (v != 0 && (raw <= NOT_SHOWN_LOW || raw >= NOT_SHOWN_HIGH)) {
            std::snprintf(value, sizeof value, "NaN");
        } else {
            std::snprintf(value, sizeof value, "%3.1f", Xml_convert_unit(raw, row, static_cast<uint8_t>(xml_units)));
            std::snprintf(units, sizeof units, "%s", Unit_code_text(unit));
            if (v != 0 && status != COMM_OK)
                std::snprintf(value, sizeof value, "*");
        }
        Point_name_utf8(name, anlg_name, pt);
        XML_NODE* tv = Xml_add_value_elem(q, {Xml_item_text("temp_name", name), Xml_item_text("temp_value", value)});
        if (!tv || !Xml_set_value_attr(tv, {Xml_item_text("units", units), Xml_item_int("statcode", status + 1)}))
            return false;
        const int32_t hi = Db_getval(almr_hi_case_temp, g, c, k), lo = Db_getval(almr_lo_case_temp, g, c, k);
        // The high and low alarm share one state element, which is present as soon as either of
        // them is enabled.
        if ((Slot_enabled(hi) || Slot_enabled(lo)) && !Xml_add_value_elem(q, {Xml_item_int("temp_alm_state", Point_in_alarm(&m.p))}))
            return false;
        if (!Temp_alarm_elems(q, hi, row, "almhi_limit", "almhi_dur") ||
            !Temp_alarm_elems(q, lo, row, "almlo_limit", "almlo_dur"))
            return false;
    }
    char inhibit[TEXT];
    Mon_point_state_text(inhibit, sizeof inhibit, g, c);
    Xml_text_to_utf8(inhibit);
    if (!Xml_add_value_elem(q, {Xml_item_text("inhibit", inhibit),
                                Xml_item_int("showstart", Monitor_alarm_shown(g, c, k, 0, MONITOR_HI_TEMP) ? 1 : 0),
                                Xml_item_int("showcancel", Monitor_alarms_inhibited(g, c) ? 1 : 0)}))
        return false;
    // Sets the order of the inputs in the answer. Disabled inputs add nothing.
    for (int32_t i : {MON_DEFROST, MON_CLEAN, MON_DIGITAL})
        if (m.enabled[i] && !Input_elems(q, m, i, v))
            return false;
    return true;
}
}  // namespace

uint8_t Xml_read_monitor_detail(XML_NODE* root, XML_ARG* args)
{
    // With "monitor" children each one is a query of its own and is answered in place. With none,
    // the request element itself is the single query and the loop runs once.
    XML_NODE* first = Xml_child(root, "monitor");
    for (XML_NODE* q = first ? first : root; q; q = first ? q->next : nullptr) {
        // "valid_only" holds from the element that gives it on, for every later query.
        int32_t v = 0;
        const bool valid_read = Xml_arg_int(args, XK_VALID_ONLY, INT32_MIN, INT32_MAX, &v) != XML_NUM_BAD;
        if (!Load_query(q, args))
            return 0;
        MON_POINT m{};
        if (const int32_t error = valid_read ? Resolve_point(args, &m) : XE_ATTRIBUTE_VALUE) {
            // The request element as the only query answers as a whole.
            if (!first) {
                resp_error = error;
                return 0;
            }
            // With several queries an error marks only its own element and the loop goes on, so
            // one bad address does not spoil the other answers.
            if (!Set_attr_int(q, "error", error))
                return 0;
            continue;
        }
        if (!Detail_elems(q, m, v))
            return 0;
        if (!first)
            break;
    }
    return 1;
}

// ---- set_monitor_point ----

namespace {
// A setting from an element's text: a whole number, or a decimal of a float.
bool Element_int(const XML_NODE* x, int32_t* out) { return Xml_text_int(x, INT32_MIN, INT32_MAX, out) == XML_NUM_OK; }

bool Element_float(const XML_NODE* x, float* out)
{
    double v = 0;
    // Parsed as a double within the float limits, so the narrowing below cannot overflow. On
    // failure the target is left unchanged.
    if (Xml_text_decimal(x, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &v) != XML_NUM_OK)
        return false;
    *out = static_cast<float>(v);
    return true;
}

// Two database statuses count as a successful write; every other one makes the setting fail.
bool Written(int32_t status) { return status == DB_AOK || status == DB_AOKDON; }

// The state of one set_monitor_point request.
struct MON_SET {
    XML_NODE* root;
    MON_POINT m;
    int32_t delay_unit;       // of the alarm delays the request gives
    int32_t row, place;       // the requester's level
    int32_t value_row;        // the sensor's data-type row
    char sensor_name[TEXT];   // N: the sensor's name as the audit texts name it
};

// Marks an element with its outcome; false when the attribute could not be set.
bool Mark(XML_NODE* x, int32_t outcome) { return Set_attr_int(x, "error", outcome); }

void Audit(const MON_SET& s, const char* detail, const char* subject)
{
    Xml_audit_change(detail, subject, s.row, s.place);
}

// The counterpart of Delay_unit_word for audit texts, with phrases from the phrase table instead
// of fixed words.
const char* Time_unit_phrase(int32_t unit)
{
    return Phrase_text(unit == DELAY_SECONDS ? FPH_sec : unit == DELAY_MINUTES ? FPH_min : FPH_hr);
}

// A new name for a point's text parameter; the old one (in *name) becomes the new one when written.
int32_t Set_name(const MON_SET& s, XML_NODE* x, int32_t pnum, int32_t point, char* name, const char* subject)
{
    // The request's text is UTF-8, so it is brought into the stored form first, and the audit text
    // then shows the same form that was written.
    char text[TEXT];
    Xml_text_from_utf8(text, x->txt);
    if (!Written(Gl_puts(text, pnum, DB_IDX_POINT, point)))
        return XE_ATTRIBUTES;
    char detail[3 * TEXT];
    // Must be built while the buffer still holds the old name, which is replaced further down.
    std::snprintf(detail, sizeof detail, "%s: %s %s %s %s", Phrase_text(FPH_Name), Phrase_text(FPH_From), name,
                  Phrase_text(FPH_To), text);
    Audit(s, detail, subject);
    // The buffer must hold TEXT bytes. Updating it lets later settings of the same request appear
    // in the audit under the new name.
    std::snprintf(name, TEXT, "%s", text);
    return 0;
}

int32_t Set_limit(const MON_SET& s, XML_NODE* x, int32_t slot, uint32_t above_phrase, uint32_t alarm_phrase)
{
    if (!Slot_of(slot))
        return XE_ALARM_NOT_CONFIGURED;
    float given = 0;
    if (!Element_float(x, &given))
        return XE_ATTRIBUTE_VALUE;
    // Read before the write, since the audit text needs the old limit.
    const float old = Slot_limit(slot, s.value_row);
    // The same row converts in both directions, so the old and the new limit are comparable. The
    // audit shows the new one as the request gave it, not as read back.
    if (!Written(Gl_putfval(Stored_from_request(given, Limit_row(slot, s.value_row)), acfg_setpoint, slot + 1)))
        return XE_ATTRIBUTES;
    // Both limits in the request's units.
    char detail[3 * TEXT], subject[2 * TEXT];
    std::snprintf(detail, sizeof detail, "%s: %s %5.1f %s %5.1f", Phrase_text(above_phrase), Phrase_text(FPH_From), old,
                  Phrase_text(FPH_To), given);
    std::snprintf(subject, sizeof subject, "%s: %s", Phrase_text(alarm_phrase), s.sensor_name);
    Audit(s, detail, subject);
    return 0;
}

int32_t Set_delay(const MON_SET& s, XML_NODE* x, int32_t slot, const char* subject)
{
    if (!Slot_of(slot))
        return XE_ALARM_NOT_CONFIGURED;
    int32_t count = 0;
    if (!Element_int(x, &count))
        return XE_ATTRIBUTE_VALUE;
    // Count and unit are both read before either is written, because the audit text names the old
    // pair.
    const int32_t old = Db_getval(acfg_time_count, slot + 1), old_unit = Db_getval(acfg_time_unit, slot + 1);
    if (!Written(Gl_putval(count, acfg_time_count, slot + 1)))
        return XE_ATTRIBUTES;
    char detail[3 * TEXT];
    std::snprintf(detail, sizeof detail, "%s: %s %d%s %s %d%s", Phrase_text(FPH_Alarm_delay), Phrase_text(FPH_From), old,
                  Time_unit_phrase(old_unit), Phrase_text(FPH_To), count, Time_unit_phrase(s.delay_unit));
    Audit(s, detail, subject);
    // The unit follows each count that was written. For a slot holding 2 hours, a request with 90
    // and no "delay_units" stores 90 with the unit for minutes, the default set in
    // Xml_set_monitor_point.
    Gl_putval(s.delay_unit, acfg_time_unit, slot + 1);
    return 0;
}

int32_t Set_condition(const MON_SET& s, XML_NODE* x, int32_t input, int32_t slot, const char* subject)
{
    if (!Slot_of(slot))
        return XE_ALARM_NOT_CONFIGURED;
    // Any nonzero number selects the alarm on an active input.
    int32_t on = 0;
    if (!Element_int(x, &on))
        return XE_ATTRIBUTE_VALUE;
    const ALARM_DEF* d = Alarm_def(Alarm_slot_def(slot));
    // Only a known definition with the OFF condition counts as off, so a slot without a definition
    // appears in the audit as having been ON.
    const bool was_on = !(d && d->condition == INPUT_OFF_CONDITION);
    const MON_INPUT_DEF& in = mon_inputs[input];
    // The definition number and the condition are written as a pair. For the defrost input, 1
    // stores 172 and condition 9, while 0 stores 173 and condition 10. The second write is tried
    // only after the first has succeeded.
    if (!Written(Gl_putval(on ? in.def_on : in.def_off, acfg_lookup, slot + 1)) ||
        !Written(Gl_putval(on ? INPUT_ON_CONDITION : INPUT_OFF_CONDITION, acfg_level, slot + 1)))
        return XE_ATTRIBUTES;
    char detail[3 * TEXT];
    std::snprintf(detail, sizeof detail, "%s: %s %s %s %s", Phrase_text(FPH_Digital_input), Phrase_text(FPH_From),
                  Phrase_text(was_on ? FPH_Input_ON : FPH_Input_OFF), Phrase_text(FPH_To),
                  Phrase_text(on ? FPH_Input_ON : FPH_Input_OFF));
    Audit(s, detail, subject);
    return 0;
}

int32_t Set_minutes(const MON_SET& s, XML_NODE* x, int32_t pnum, const char* subject)
{
    // These delays belong to the circuit, not to an alarm slot, and are always in minutes;
    // "delay_units" has no effect on them.
    int32_t minutes = 0;
    if (!Element_int(x, &minutes))
        return XE_ATTRIBUTE_VALUE;
    const int32_t old = Db_getval(pnum, s.m.g, s.m.c);
    if (!Written(Gl_putval(minutes, pnum, s.m.g, s.m.c)))
        return XE_ATTRIBUTES;
    char detail[3 * TEXT];
    const char* min = Phrase_text(FPH_min);
    std::snprintf(detail, sizeof detail, "%s: %s %d%s %s %d%s", Phrase_text(FPH_Alarm_delay), Phrase_text(FPH_From), old,
                  min, Phrase_text(FPH_To), minutes, min);
    Audit(s, detail, subject);
    return 0;
}

// The settings of one enabled input, in their order.
enum INPUT_SETTING : int32_t { SET_NAME, SET_COND, SET_DUR, SET_DELAY };
// Ties one request element to the input it belongs to and to the kind of setting, which selects
// the writing function.
struct INPUT_SETTING_ROW {
    int32_t input;
    const char* element;
    INPUT_SETTING what;
};
// Settings are applied in this order, not in the order of the request. Each input's name comes
// first, so the audit of its other settings already uses the new name. The cleaning input has no
// alarm rows because it has no slot.
const INPUT_SETTING_ROW input_settings[] = {
    {MON_DIGITAL, "dig_name", SET_NAME},      {MON_DIGITAL, "dig_alm_cond", SET_COND},
    {MON_DIGITAL, "dig_alm_dur", SET_DUR},    {MON_DEFROST, "def_name", SET_NAME},
    {MON_DEFROST, "def_alm_cond", SET_COND},  {MON_DEFROST, "def_alm_dur", SET_DUR},
    {MON_DEFROST, "def_delay", SET_DELAY},    {MON_CLEAN, "clean_name", SET_NAME},
    {MON_CLEAN, "clean_delay", SET_DELAY},
};

// The audit subject of an input's settings: its phrase, and for all but the name the input's
// name after it (the defrost delay without the colon).
void Input_subject(char* out, int32_t input, INPUT_SETTING what, const char* name)
{
    const uint32_t phrase = input == MON_DIGITAL   ? FPH_Monitor_digital_input
                            : input == MON_DEFROST ? FPH_Monitor_defrost_input
                                                   : FPH_Cleaning;
    // The output buffer must hold 2 * TEXT bytes, as the one in Xml_set_monitor_point does.
    if (what == SET_NAME)
        Format_text(out, 2 * TEXT, "%s", Phrase_text(phrase));
    else if (what == SET_DELAY && input == MON_DEFROST)
        Format_text(out, 2 * TEXT, "%s %s", Phrase_text(phrase), name);
    else
        Format_text(out, 2 * TEXT, "%s: %s", Phrase_text(phrase), name);
}
}  // namespace

// Once the checks at the top have passed, each setting stands alone: its element receives an
// "error" attribute with its own outcome, 0 for success, and a failure neither stops nor undoes
// the others. A result of 1 therefore does not mean that all settings were written.
uint8_t Xml_set_monitor_point(XML_NODE* root, XML_ARG* args)
{
    // The user, the point and the delay unit are checked before anything is written.
    const uint16_t level = Xml_check_auth_level(root, args);
    // The level packs two numbers: 0x0205 is row 2 and place 5. The audit entries take both.
    const int32_t level_row = level >> 8;
    if (level == 0 || !In(level_row, LEVEL_ROW_FIRST, LEVEL_ROW_LAST)) {
        resp_error = XE_USER;
        return 0;
    }
    xml_auth = level;
    if (!Load_query(root, args))
        return 0;
    MON_SET s{};
    s.root = root;
    // The point is always a sensor input.
    if (const int32_t error = Resolve_point(args, &s.m, BDPT_KIND_SI)) {
        resp_error = error;
        return 0;
    }
    // Only status 0 stops the request as a whole. The inputs may sit on other nodes, so each is
    // tested again before its own settings are written.
    if (Ref_comm_status(&s.m.p) == 0) {
        resp_error = XE_NODE_OFFLINE;
        return 0;
    }
    // Holds for the alarm delays when the request names no unit. A given unit must lie between 0
    // and 2, or nothing at all is written.
    s.delay_unit = DELAY_MINUTES;
    if (XML_NODE* u = Xml_child(root, "delay_units")) {
        if (Xml_text_int(u, DELAY_SECONDS, DELAY_HOURS, &s.delay_unit) != XML_NUM_OK) {
            resp_error = XE_ATTRIBUTE_VALUE;
            return 0;
        }
    }
    s.row = level_row;
    s.place = level & 0xFF;
    const int32_t pt = s.m.p.point, g = s.m.g, c = s.m.c, k = s.m.k;
    uint8_t value_row = 0;
    // The limits are converted with the sensor's data type, so it is looked up once for both
    // temperature alarms.
    Xml_parm_unit_index(&value_row, anlg_current_value, DB_IDX_POINT, pt);
    s.value_row = value_row;
    Db_gets(s.sensor_name, anlg_name, DB_IDX_POINT, pt);
    s.sensor_name[TEXT - 1] = '\0';

    char subject[2 * TEXT];
    // An element that is missing leaves its setting alone. The name comes before the alarms, so
    // their audit texts show the new name.
    if (XML_NODE* x = Xml_child(root, "temp_name"))
        if (!Mark(x, Set_name(s, x, anlg_name, pt, s.sensor_name, Phrase_text(FPH_Monitor_temp_input))))
            return 0;
    struct TEMP_ALARM {
        const char* limit;
        const char* dur;
        int32_t slot_pnum;
        uint32_t limit_phrase, alarm_phrase;
    };
    static const TEMP_ALARM temp_alarms[] = {
        {"almhi_limit", "almhi_dur", almr_hi_case_temp, FPH_Alarm_if_above, FPH_High_Temp},
        {"almlo_limit", "almlo_dur", almr_lo_case_temp, FPH_Alarm_if_below, FPH_Low_Temp},
    };
    for (const TEMP_ALARM& a : temp_alarms) {
        // The slot is not checked here: the setters refuse one that is out of range and mark only
        // that element. They do not ask for the enable flag, so the limit of a disabled alarm can
        // be changed too.
        const int32_t slot = Db_getval(a.slot_pnum, g, c, k);
        if (XML_NODE* x = Xml_child(root, a.limit))
            if (!Mark(x, Set_limit(s, x, slot, a.limit_phrase, a.alarm_phrase)))
                return 0;
        if (XML_NODE* x = Xml_child(root, a.dur)) {
            std::snprintf(subject, sizeof subject, "%s: %s", Phrase_text(a.alarm_phrase), s.sensor_name);
            if (!Mark(x, Set_delay(s, x, slot, subject)))
                return 0;
        }
    }
    // The inputs' names as the audit texts name them (D), each only read when the input is used.
    char input_name[MON_INPUTS][TEXT] = {};
    BDPT_REC input_rec[MON_INPUTS] = {};
    // The records and names are fetched once, before the settings are applied. Set_name then keeps
    // the name up to date within this array.
    for (int32_t i = 0; i < MON_INPUTS; ++i)
        if (s.m.enabled[i]) {
            input_rec[i] = Input_record(s.m, i);
            if (input_rec[i].point != 0)
                Db_gets(input_name[i], digi_name, DB_IDX_POINT, input_rec[i].point);
            input_name[i][TEXT - 1] = '\0';
        }
    for (const INPUT_SETTING_ROW& row : input_settings) {
        XML_NODE* x = Xml_child(root, row.element);
        const int32_t i = row.input;
        // An element for a disabled input is passed over without an "error" attribute, which is
        // how the requester can tell it from a setting that was tried.
        if (!x || !s.m.enabled[i])
            continue;
        const BDPT_REC& r = input_rec[i];
        int32_t outcome = 0;
        Input_subject(subject, i, row.what, input_name[i]);
        // An input without a point and one whose node has status 0 get the same outcome, and
        // nothing is written for them.
        if (r.point == 0 || Ref_comm_status(&r) == 0)
            outcome = XE_NODE_OFFLINE;
        else if (row.what == SET_NAME)
            outcome = Set_name(s, x, digi_name, r.point, input_name[i], subject);
        else if (row.what == SET_COND)
            outcome = Set_condition(s, x, i, Input_slot(s.m, i), subject);
        else if (row.what == SET_DUR)
            outcome = Set_delay(s, x, Input_slot(s.m, i), subject);
        else
            outcome = Set_minutes(s, x, i == MON_DEFROST ? almr_defrost_delay : almr_post_clean_delay, subject);
        if (!Mark(x, outcome))
            return 0;
    }
    return 1;
}

namespace {
constexpr int32_t MONITOR_GROUPS = DIM_SIZE_SG, MONITOR_CIRCUITS = DIM_SIZE_CT;
// The only state whose text carries the remaining timer value.
constexpr int32_t MONITOR_ALARM_DELAY = 4;
constexpr uint32_t LIST_MON_STATES = 7460;
}  // namespace

void Mon_point_state_text(char* text, size_t size, int32_t sg, int32_t ct)
{
    // With a size of 0 the buffer is not touched. Otherwise it starts empty, and that is the
    // result for a group or circuit that is out of range.
    if (size)
        text[0] = '\0';
    if (!In(sg, 1, MONITOR_GROUPS) || !In(ct, 1, MONITOR_CIRCUITS))
        return;
    // The same parameter that other functions read through Db_getval with numbers from 1; this
    // accessor counts from 0, hence the - 1 on both.
    const int32_t state = pv::rfct_mon_pt_alrm_inhibit(sg - 1, ct - 1);
    const char* word = List_entry_text(LIST_MON_STATES, state);
    // In state 4 with the timer at 12, the text is the state's word, then 12, then the phrase for
    // minutes. The other states give the word alone.
    if (state == MONITOR_ALARM_DELAY)
        std::snprintf(text, size, "%s %d %s", word, static_cast<int>(pv::rfct_mmi_disp_timer(sg - 1, ct - 1)),
                      Phrase_text(FPH_min));
    else
        std::snprintf(text, size, "%s", word);
}
