// The circuit form: read_circuit and set_circuit (web/refr/circuit_form.h), on the common rules of the
// refrigeration set-up forms (web/refr/forms.h).
#include "web/refr/circuit_form.h"

#include "Mmi/mmiid.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "mmi_gen/mmi_ids.h"
#include "format/refr_formats.h"
#include "web/common/object_texts.h"
#include "web/refr/forms.h"

#include <cstdio>
#include <iterator>

namespace {

// rfct_temp_cntl_enabl: none, solenoid, evaporator pressure valve.
constexpr int32_t TEMP_CONTROL_NONE = 0, TEMP_CONTROL_SOLENOID = 1, TEMP_CONTROL_VALVE = 2;
// rfct_defr_type none; rfct_defr_term_type on/off input and none.
constexpr int32_t DEFROST_NONE = 0;
constexpr int32_t TERM_ON_OFF_INPUT = 2, TERM_NONE = 3;
// Choices of the defrost's integer items (`DEFROST`, `DEFROST_TERMINATION`, `NO_YES`).
constexpr int32_t DEFROST_TYPE_LAST = 4, TERM_TYPE_LAST = 4, NO_YES_LAST = 1;
// A defrost start time: hour x 100 + minute.
constexpr int32_t HOURS_PER_DAY = 24, MINUTES_PER_HOUR = 60, HHMM_HOUR = 100;
// Format_date_time's "hh:mm" with the 12-hour mark, and a date order (the date is not shown).
constexpr int TIME_LAYOUT = 8, TIME_DATE_ORDER = 1;
constexpr int32_t NO_BOUND_LO = 1, NO_BOUND_HI = 0;   // Refr_form_put_int without bounds

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void Copy(char* out, size_t size, const char* text)
{
    if (size)
        std::snprintf(out, size, "%s", text ? text : "");
}

// The circuit's parameter indexes (1-based).
int32_t G(const REFR_FORM& f) { return f.g + 1; }
int32_t C(const REFR_FORM& f) { return f.c + 1; }
DB_ARGS Circuit_args(const REFR_FORM& f) { return Db_args(f.g + 1, f.c + 1); }

// Whether fixture name n is the "User Def." name of its group (the edited name stands for it).
bool User_defined(int32_t n) { return n >= 0 && Circuit_setting_group(n, true) == n; }

// The circuit's name in the code page, as every reply names the circuit.
void Stored_circuit_name(char* out, size_t size, const REFR_FORM& f)
{
    Circuit_object_name(out, size, G(f), C(f), 1);
}

// Whether the alternate temperature set is in use: dual temperature on and its input on.
bool Dual_in_use(const REFR_FORM& f)
{
    return Db_getval(rfct_dual_temp_enable, G(f), C(f)) != 0 &&
           Db_getval(digi_current_value, rfct_dual_temp, G(f), C(f)) != 0;
}
int32_t Target_parm(const REFR_FORM& f) { return Dual_in_use(f) ? rfct_alt_target_temp : rfct_target_temp; }
int32_t Range_parm(const REFR_FORM& f) { return Dual_in_use(f) ? rfct_alt_temp_range : rfct_temp_range; }

// The sensors of the circuit (at most the case slots of a circuit).
int32_t Sensor_count(const REFR_FORM& f)
{
    const int32_t n = Num_evaps_in_circuit(f.g, f.c);
    return n < 0 ? 0 : n > REFR_CASES ? REFR_CASES : n;
}

// Sensor t's point, 0 when it has none.
int32_t Sensor_point(const REFR_FORM& f, int32_t t) { return Db_getval(rfct_case_temp, G(f), C(f), t); }

// The name of sensor t's point in the code page; empty when the sensor has no point.
void Sensor_name(char* out, size_t size, const REFR_FORM& f, int32_t t)
{
    char name[XML_TEXT_SIZE] = "";
    const int32_t p = Sensor_point(f, t);
    if (p < 1 || Db_gets(name, anlg_name, DB_IDX_POINT, p) != 0)
        name[0] = '\0';
    Copy(out, size, name);
}

// The case temperature alarms of a sensor: the slot parameter and the read elements; the set
// request changes the first two.
struct SENSOR_ALARM {
    int32_t slot_parm;
    RF_ALARM_NAMES names;
    uint32_t label;
};
constexpr SENSOR_ALARM sensor_alarms[] = {
    {almr_hi_case_temp, RF_ALARM_HIGH, FPH_High_Temp},
    {almr_lo_case_temp, RF_ALARM_LOW, FPH_Low_Temp},
    {almr_hi_case_dual, {"almhi_limit_dual", "almhi_dur_dual"}, FPH_High_Temp},
    {almr_lo_case_dual, {"almlo_limit_dual", "almlo_dur_dual"}, FPH_Low_Temp},
};
constexpr int32_t SETTABLE_ALARMS = 2;
// The circuit form answers the stored action as the alarm's action_index.
constexpr int32_t ACTION_AS_STORED = 0;

// ---- read_circuit -------------------------------------------------------------------------------

bool Read_sensors(XML_NODE* root, const REFR_FORM& f, int32_t count)
{
    XML_NODE* values = Xml_add_value_elem(root, {Xml_item_none("values")});
    if (!values || !Xml_set_value_attr(values, {Xml_item_int("count", count)}))
        return false;
    for (int32_t t = 1; t <= count; ++t) {
        char name[XML_TEXT_SIZE];
        Sensor_name(name, sizeof name, f, t);
        Xml_text_to_utf8(name);
        // A sensor without its point shows no value rather than that of point 0.
        const int32_t p = Sensor_point(f, t);
        float value = 0.0f;
        const bool has_value = p >= 1 && Db_getf(&value, anlg_current_value, DB_IDX_POINT, p) == 0;
        const int32_t code = Refr_form_unit_code(RF_ROW_TEMP);
        XML_NODE* x = Xml_add_value_elem(values, {has_value ? Xml_item_f1("value", Refr_form_to_request(value, RF_ROW_TEMP))
                                                            : Xml_item_text("value", "")});
        if (!x || !Xml_set_value_attr(x, {Xml_item_text("name", name), Xml_item_text("units", Unit_code_text(code)),
                                          Xml_item_int("units_index", code)}))
            return false;
    }
    return true;
}

bool Read_temperature_control(XML_NODE* root, const REFR_FORM& f)
{
    const int32_t control = Db_getval(rfct_temp_cntl_enabl, G(f), C(f));
    if (!Refr_form_add_choice(root, "temp_control", LIS_REFR_CONTROL, control, "index"))
        return false;
    if (control != TEMP_CONTROL_SOLENOID && control != TEMP_CONTROL_VALVE)
        return true;
    if (!Refr_form_add_float(root, "temp_target", Db_getfval(Target_parm(f), G(f), C(f)), RF_ROW_TEMP))
        return false;
    return control != TEMP_CONTROL_SOLENOID ||
           Refr_form_add_float(root, "temp_range", Db_getfval(Range_parm(f), G(f), C(f)), RF_ROW_TEMP_DIFF);
}

bool Read_defrosts(XML_NODE* root, const REFR_FORM& f)
{
    const int32_t g = G(f), c = C(f);
    const int32_t type = Db_getval(rfct_defr_type, g, c);
    XML_NODE* defrosts = Refr_form_add_typed(root, "defrosts", LIS_DEFROST, type, "type", "type_index");
    if (!defrosts)
        return false;
    if (type <= DEFROST_NONE)
        return true;
    const int32_t term_type = Db_getval(rfct_defr_term_type, g, c);
    XML_NODE* term = Refr_form_add_typed(defrosts, "term", LIS_DEFROST_TERMINATION, term_type, "type", "type_index");
    if (!term || (term_type != TERM_NONE &&
                  !Refr_form_add_float(term, "value", Db_getfval(rfct_defr_temp_term_sp, g, c), RF_ROW_TEMP)))
        return false;
    XML_NODE* min = Xml_add_value_elem(defrosts, {Xml_item_int("drip_delay", Db_getval(rfct_defr_dripdown_interval, g, c)),
                                                  Xml_item_int("min_defrost", Db_getval(rfct_min_defr_time, g, c))});
    if (!min || !Xml_set_value_attr(min, {Xml_item_int("use_min", Db_getval(rfct_min_defr_enable, g, c))}))
        return false;
    const int32_t n = Db_getval(rfct_defr_num_per_day, g, c);
    XML_NODE* loop = Xml_add_value_elem(defrosts, {Xml_item_int("defrost_dur", Db_getval(rfct_defr_interval, g, c)),
                                                   Xml_item_none("defrost_loop")});
    if (!loop || !Xml_set_value_attr(loop, {Xml_item_int("num_defrosts", n)}))
        return false;
    for (int32_t d = 1; d <= n; ++d) {
        const int32_t hhmm = Db_getval(rfct_defr_start_time, g, c, d);
        XML_NODE* x = Xml_add_value_elem(loop, {Xml_item_none("defrost")});
        if (!x || !Xml_set_value_attr(x, {Xml_item_int("num", d)}) ||
            !Xml_add_value_elem(x, {Xml_item_int("hour", hhmm / HHMM_HOUR), Xml_item_int("minute", hhmm % HHMM_HOUR)}))
            return false;
    }
    return true;
}

bool Read_alarms(XML_NODE* root, const REFR_FORM& f, int32_t count)
{
    XML_NODE* alarms = Xml_add_value_elem(root, {Xml_item_none("alarms")});
    if (!alarms)
        return false;
    for (int32_t t = 1; t <= count; ++t) {
        XML_NODE* alarm = Xml_add_value_elem(alarms, {Xml_item_none("alarm")});
        if (!alarm || !Xml_set_value_attr(alarm, {Xml_item_int("sensor_num", t)}))
            return false;
        for (const SENSOR_ALARM& a : sensor_alarms)
            if (!Refr_form_add_alarm(alarm, a.names, Db_getval(a.slot_parm, G(f), C(f), t), RF_ROW_TEMP, ACTION_AS_STORED))
                return false;
    }
    return true;
}

// ---- set_circuit --------------------------------------------------------------------------------

// A label phrase in the MMI's own language.
struct LABEL {
    char text[XML_TEXT_SIZE];
    explicit LABEL(uint32_t phrase) { Refr_form_phrase(phrase, text, sizeof text); }
};

// The audit unit texts of the request's units: a temperature's `UNITS` entry, a difference's
// unit-class text ("degfd", "defcd").
struct UNIT_TEXTS {
    char temp[XML_TEXT_SIZE];
    char diff[XML_TEXT_SIZE];
    UNIT_TEXTS()
    {
        Refr_form_units_list_text(Refr_form_unit_code(RF_ROW_TEMP), temp, sizeof temp);
        Refr_form_unit_class_text(Refr_form_unit_code(RF_ROW_TEMP_DIFF), diff, sizeof diff);
    }
};

void Audit_from_to(const REFR_FORM& f, const char* label, const char* was, const char* now)
{
    char from[XML_TEXT_SIZE], to[XML_TEXT_SIZE], detail[RF_AUDIT_SIZE];
    Refr_form_phrase(FPH_From, from, sizeof from);
    Refr_form_phrase(FPH_To, to, sizeof to);
    std::snprintf(detail, sizeof detail, "%s %s %s %s %s", label, from, was, to, now);
    Refr_form_audit(f, detail);
}

// The "name" item.  With "name_index" the fixture name of that number (a "User Def." entry takes
// the "value" text as the edited name); without it the "value" text under the "User Def." entry
// of the circuit's fixture type.  A "User Def." name needs a text: without one nothing is stored.
// The name's change action takes only names of the stored fixture type, so a new type is stored
// first and, when the name or its text is then refused, the type, name and text are put back.
void Name_item(XML_NODE* root, REFR_FORM* f)
{
    XML_NODE* x = Xml_child(root, "name");
    if (!x)
        return;
    const int32_t g = G(*f), c = C(*f);
    XML_NODE* value = Xml_child(x, "value");
    char text[XML_TEXT_SIZE] = "";
    if (value)
        Xml_text_from_utf8(text, value->txt);
    const int32_t old_name = Db_getval(rfct_fixture_name_num, g, c);
    const int32_t old_type = Db_getval(rfct_fixture_type_num, g, c);
    int32_t n = old_name;
    bool user = true;
    if (const XML_NUM index = Xml_attr_int(x, "name_index", INT32_MIN, INT32_MAX, &n); index != XML_NUM_ABSENT) {
        if (index != XML_NUM_OK || Circuit_setting_group(n, false) < 0) {
            Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
            return;
        }
        user = User_defined(n);
    } else if (Circuit_setting_group(old_name, true) >= 0) {
        n = Circuit_setting_group(old_name, true);
    }
    if (user && !text[0]) {
        Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    char old_edited[XML_TEXT_SIZE] = "";
    Db_gets(old_edited, rfct_edited_name, g, c);
    const int32_t new_type = Circuit_setting_group(n, false);
    if (new_type >= 0 && new_type != old_type)
        Gl_putval(new_type, rfct_fixture_type_num, g, c);
    int32_t status = n != Db_getval(rfct_fixture_name_num, g, c) ? Gl_putval(n, rfct_fixture_name_num, g, c) : DB_AOK;
    if (status == DB_AOK && user)
        status = Gl_puts(text, rfct_edited_name, g, c);
    if (status != DB_AOK) {
        if (Db_getval(rfct_fixture_type_num, g, c) != old_type)
            Gl_putval(old_type, rfct_fixture_type_num, g, c);
        if (Db_getval(rfct_fixture_name_num, g, c) != old_name)
            Gl_putval(old_name, rfct_fixture_name_num, g, c);
        Gl_puts(old_edited, rfct_edited_name, g, c);
        Refr_form_mark(f, x, XE_ATTRIBUTES);
        return;
    }
    char new_name[XML_TEXT_SIZE];
    Stored_circuit_name(new_name, sizeof new_name, *f);
    Audit_from_to(*f, LABEL(FPH_Circuit).text, f->object, new_name);
    // Later items of the request name the circuit by its new name.
    Copy(f->object, sizeof f->object, new_name);
    Refr_form_mark(f, x, XE_NONE);
}

// The "man_defrost" item: the state in "defrost", with the optional "allow_term" and "max_time"
// stored first.  A state equal to the stored one changes nothing and gets no "error".  The state
// follows the rules of the manual defrost rows (format/refr_formats.h): a start within the rack's
// limit of concurrent electric defrosts, a stop only while the circuit defrosts; else "2".
void Manual_defrost_item(XML_NODE* root, REFR_FORM* f)
{
    XML_NODE* x = Xml_child(root, "man_defrost");
    if (!x)
        return;
    const int32_t g = G(*f), c = C(*f);
    // Every number of the element is read before anything is written.
    int32_t state = 0, allow = 0, max_time = 0;
    const XML_NUM allow_given = Xml_attr_int(x, "allow_term", 0, NO_YES_LAST, &allow);
    const XML_NUM max_time_given = Xml_attr_int(x, "max_time", INT32_MIN, INT32_MAX, &max_time);
    if (Xml_attr_int(x, "defrost", INT32_MIN, INT32_MAX, &state) != XML_NUM_OK || allow_given == XML_NUM_BAD ||
        max_time_given == XML_NUM_BAD) {
        Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    if (state == Db_getval(rfct_manual_defr_state, g, c))
        return;
    if (!In(state, MANUAL_DEFROST_AUTO, MANUAL_DEFROST_STOP)) {
        Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    const LABEL label(FPH_Manual_Defrost);
    char was[XML_TEXT_SIZE], now[XML_TEXT_SIZE];
    if (allow_given == XML_NUM_OK) {
        const int32_t old_value = Db_getval(rfct_defr_man_term_enable, g, c);
        if (Gl_putval(allow, rfct_defr_man_term_enable, g, c) != DB_AOK) {
            Refr_form_mark(f, x, XE_ATTRIBUTES);
            return;
        }
        Refr_form_list_text(LIS_NO_YES, old_value, was, sizeof was);
        Refr_form_list_text(LIS_NO_YES, allow, now, sizeof now);
        Audit_from_to(*f, label.text, was, now);
        Refr_form_mark(f, x, XE_NONE);
    }
    if (max_time_given == XML_NUM_OK) {
        const int32_t old_value = Db_getval(rfct_manual_defr_interval, g, c);
        if (Gl_putval(max_time, rfct_manual_defr_interval, g, c) != DB_AOK) {
            Refr_form_mark(f, x, XE_ATTRIBUTES);
            return;
        }
        std::snprintf(was, sizeof was, "%d", static_cast<int>(old_value));
        std::snprintf(now, sizeof now, "%d", static_cast<int>(max_time));
        Audit_from_to(*f, label.text, was, now);
        Refr_form_mark(f, x, XE_NONE);
    }
    const int32_t old_state = Db_getval(rfct_manual_defr_state, g, c);
    if (!Manual_defrost_state_allowed(f->r + 1, g, c, state) || Gl_putval(state, rfct_manual_defr_state, g, c) != DB_AOK) {
        Refr_form_mark(f, x, XE_ATTRIBUTES);
        return;
    }
    Refr_form_list_text(LIS_AUTO_OR_MANUAL, old_state, was, sizeof was);
    Refr_form_list_text(LIS_AUTO_OR_MANUAL, state, now, sizeof now);
    Audit_from_to(*f, label.text, was, now);
    Refr_form_mark(f, x, XE_NONE);
}

// A float item that applies only in some configurations ("11" when it does not).
void Put_float_if(REFR_FORM* f, XML_NODE* x, bool applies, uint32_t label, int32_t row, const char* unit, int32_t pnum)
{
    if (!x)
        return;
    if (!applies)
        Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
    else
        Refr_form_put_float(f, x, LABEL(label).text, row, unit, pnum, Circuit_args(*f));
}

void Temperature_items(XML_NODE* root, REFR_FORM* f, const UNIT_TEXTS& units)
{
    if (XML_NODE* x = Xml_child(root, "temp_control")) {
        int32_t v = 0;
        // A number outside the list is passed over without an outcome (the client relies on it).
        if (Xml_text_int(x, INT32_MIN, INT32_MAX, &v) != XML_NUM_OK)
            Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        else if (In(v, TEMP_CONTROL_NONE, TEMP_CONTROL_VALVE))
            Refr_form_put_choice(f, x, LABEL(FPH_Control).text, LIS_REFR_CONTROL, TEMP_CONTROL_NONE, TEMP_CONTROL_VALVE,
                                 rfct_temp_cntl_enabl, Circuit_args(*f));
    }
    const int32_t control = Db_getval(rfct_temp_cntl_enabl, G(*f), C(*f));
    Put_float_if(f, Xml_child(root, "temp_target"), control > TEMP_CONTROL_NONE, FPH_Temp_Target, RF_ROW_TEMP,
                 units.temp, Target_parm(*f));
    Put_float_if(f, Xml_child(root, "temp_range"), control == TEMP_CONTROL_SOLENOID, FPH_PLUS_MINUS_RNG,
                 RF_ROW_TEMP_DIFF, units.diff, Range_parm(*f));
}

// The old or new time of a defrost start for its audit, as the controller shows times.
void Time_text(char* out, size_t size, int32_t hhmm)
{
    DATE_TIME dt{};
    dt.hour = static_cast<uint8_t>(hhmm / HHMM_HOUR);
    dt.minute = static_cast<uint8_t>(hhmm % HHMM_HOUR);
    Format_date_time(out, size, &dt, TIME_LAYOUT, TIME_DATE_ORDER, Db_getval(syst_mmiunits_time));
}

// One "defrost" element of the schedule: start d of the circuit from its "hour" and "minute"
// (a missing one keeps that part of the stored time); a time of no day is refused.
void Defrost_start(XML_NODE* x, REFR_FORM* f, int32_t bound)
{
    const int32_t g = G(*f), c = C(*f);
    int32_t d = 0;
    if (Xml_attr_int(x, "num", 1, bound, &d) != XML_NUM_OK) {
        Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t old_time = Db_getval(rfct_defr_start_time, g, c, d);
    int32_t hour = old_time / HHMM_HOUR, minute = old_time % HHMM_HOUR;
    if (Xml_child_int(x, "hour", 0, HOURS_PER_DAY - 1, &hour) == XML_NUM_BAD ||
        Xml_child_int(x, "minute", 0, MINUTES_PER_HOUR - 1, &minute) == XML_NUM_BAD ||
        !In(hour, 0, HOURS_PER_DAY - 1) || !In(minute, 0, MINUTES_PER_HOUR - 1)) {
        Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t new_time = hour * HHMM_HOUR + minute;
    if (Gl_putval(new_time, rfct_defr_start_time, g, c, d) != DB_AOK) {
        Refr_form_mark(f, x, XE_ATTRIBUTES);
        return;
    }
    char format[XML_TEXT_SIZE], label[XML_TEXT_SIZE], was[XML_TEXT_SIZE], now[XML_TEXT_SIZE];
    Refr_form_phrase(FPH_Defrost_NUM_PCTd_COLON, format, sizeof format);
    std::snprintf(label, sizeof label, format, static_cast<int>(d));
    Time_text(was, sizeof was, old_time);
    Time_text(now, sizeof now, new_time);
    Audit_from_to(*f, label, was, now);
    Refr_form_mark(f, x, XE_NONE);
}

void Defrost_items(XML_NODE* root, REFR_FORM* f, const UNIT_TEXTS& units)
{
    XML_NODE* defrosts = Xml_child(root, "defrosts");
    if (!defrosts)
        return;
    const int32_t g = G(*f), c = C(*f);
    const DB_ARGS args = Circuit_args(*f);
    Refr_form_put_choice(f, Xml_child(defrosts, "type_index"), LABEL(FPH_Defrost_type_).text, LIS_DEFROST, DEFROST_NONE,
                         DEFROST_TYPE_LAST, rfct_defr_type, args);
    const bool defrosting = Db_getval(rfct_defr_type, g, c) != DEFROST_NONE;
    if (XML_NODE* term = Xml_child(defrosts, "term")) {
        if (!defrosting) {
            Refr_form_mark(f, term, XE_ATTRIBUTE_VALUE);
        } else {
            Refr_form_put_choice(f, Xml_child(term, "type_index"), LABEL(FPH_Def_Term).text, LIS_DEFROST_TERMINATION, 0,
                                 TERM_TYPE_LAST, rfct_defr_term_type, args);
            const int32_t term_type = Db_getval(rfct_defr_term_type, g, c);
            Put_float_if(f, Xml_child(term, "value"), term_type != TERM_ON_OFF_INPUT && term_type != TERM_NONE,
                         FPH_Def_Term, RF_ROW_TEMP, units.temp, rfct_defr_temp_term_sp);
        }
    }
    // The integer settings of the defrost, each only while the circuit defrosts at all.
    struct INT_ITEM {
        const char* name;
        int32_t pnum;
        uint32_t label;
        bool choice;      // a `NO_YES` choice, else a plain number
        bool needs_min;   // only while the minimum defrost time is used
    };
    static constexpr INT_ITEM items[] = {
        {"drip_delay", rfct_defr_dripdown_interval, FPH_Drip_down_delay__sec_____, false, false},
        {"use_min", rfct_min_defr_enable, FPH_Use_min_defrost_time_____, true, false},
        {"min_defrost", rfct_min_defr_time, FPH_Minimum_defrost_time_____, false, true},
        {"defrost_dur", rfct_defr_interval, FPH_Defrost_duration_mins____, false, false},
        {"num_defrosts", rfct_defr_num_per_day, FPH_Defrosts_per_day, false, false},
    };
    for (const INT_ITEM& item : items) {
        XML_NODE* x = Xml_child(defrosts, item.name);
        if (!x)
            continue;
        if (!defrosting || (item.needs_min && Db_getval(rfct_min_defr_enable, g, c) == 0))
            Refr_form_mark(f, x, XE_ATTRIBUTE_VALUE);
        else if (item.choice)
            Refr_form_put_choice(f, x, LABEL(item.label).text, LIS_NO_YES, 0, NO_YES_LAST, item.pnum, args);
        else
            Refr_form_put_int(f, x, LABEL(item.label).text, nullptr, item.pnum, args, 0, NO_BOUND_LO, NO_BOUND_HI);
    }
    XML_NODE* loop = Xml_child(defrosts, "defrost_loop");
    if (!loop)
        return;
    if (!defrosting) {
        Refr_form_mark(f, loop, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t bound = Db_getval(rfct_defr_num_per_day, g, c);
    const int32_t n = Xml_count_children(loop, "defrost");
    XML_NODE* x = Xml_child(loop, "defrost");
    for (int32_t k = 0; k < n && x; ++k, x = x->next)
        Defrost_start(x, f, bound);
}

// The high and low case temperature alarms of sensor t from one "alarm" element, the sensor
// named as the audit's object.  For all sensors at once a sensor without the alarm is passed over
// without an outcome.
void Sensor_alarm_items(XML_NODE* alarm, REFR_FORM* f, int32_t t, bool all_sensors, const UNIT_TEXTS& units)
{
    Sensor_name(f->object, sizeof f->object, *f, t);
    for (int32_t a = 0; a < SETTABLE_ALARMS; ++a) {
        const SENSOR_ALARM& sa = sensor_alarms[a];
        const int32_t slot = Db_getval(sa.slot_parm, G(*f), C(*f), t);
        if (all_sensors && slot == RF_NO_ALARM_SLOT)
            continue;
        Refr_form_set_alarm(f, alarm, sa.names, slot, LABEL(sa.label).text, RF_ROW_TEMP, units.temp);
    }
}

void Alarm_items(XML_NODE* root, REFR_FORM* f, const UNIT_TEXTS& units)
{
    XML_NODE* alarms = Xml_child(root, "alarms");
    if (!alarms)
        return;
    XML_NODE* first = Xml_child(alarms, "alarm");
    if (!first) {
        Refr_form_mark(f, alarms, XE_ATTRIBUTE_VALUE);
        return;
    }
    const int32_t count = Sensor_count(*f);
    if (!Xml_attr(first, "sensor_num")) {
        // The first element for every sensor; the others are not looked at.
        for (int32_t t = 1; t <= count; ++t)
            Sensor_alarm_items(first, f, t, true, units);
        return;
    }
    for (XML_NODE* a = first; a; a = a->next) {
        int32_t t = 0;
        if (Xml_attr_int(a, "sensor_num", 1, count, &t) != XML_NUM_OK)
            Refr_form_mark(f, a, XE_ATTRIBUTE_VALUE);
        else
            Sensor_alarm_items(a, f, t, false, units);
    }
}

// Only circuits on the controller's own inputs and outputs have this form.
bool Own_io_circuit(const REFR_FORM& f) { return Db_getval_of<rfct_type>(G(f), C(f)) == RFCT_TYPE_OWN_SENSORS; }

}  // namespace

uint8_t Xml_read_circuit(XML_NODE* root, XML_ARG* args)
{
    REFR_FORM f{};
    if (!Refr_form_ids(root, args, RF_LEVEL_CIRCUIT, &f) || !Own_io_circuit(f))
        return 0;
    const int32_t g = G(f), c = C(f);
    char name[XML_TEXT_SIZE];
    Stored_circuit_name(name, sizeof name, f);
    Xml_text_to_utf8(name);
    XML_NODE* x = Xml_add_value_elem(root, {Xml_item_text("name", name)});
    if (!x || !Xml_set_value_attr(x, {Xml_item_int("name_index", Db_getval(rfct_fixture_name_num, g, c))}))
        return 0;
    // The fixture type's text and number follow the name's number.
    const int32_t type = Db_getval(rfct_fixture_type_num, g, c);
    char fix_type[XML_TEXT_SIZE];
    Xml_list_phrase_text(LIS_FIXTURE_TYPE, type, fix_type, sizeof fix_type);
    if (!Xml_set_value_attr(x, {Xml_item_text("fix_type", fix_type), Xml_item_int("fix_type_index", type)}))
        return 0;
    if (!Refr_form_add_choice(root, "status", LIS_CIRCUIT_CONTROL_STATES, Db_getval(rfct_algo_status, g, c), "status_id"))
        return 0;
    const int32_t count = Sensor_count(f);
    return Read_sensors(root, f, count) && Read_temperature_control(root, f) && Read_defrosts(root, f) &&
                   Read_alarms(root, f, count)
               ? 1
               : 0;
}

uint8_t Xml_set_circuit(XML_NODE* root, XML_ARG* args)
{
    REFR_FORM f{};
    // A circuit of another kind is refused before anything is written: its own-I/O settings would
    // run change actions that allocate points for it.
    if (!Refr_form_admit(root, args) || !Refr_form_ids(root, args, RF_LEVEL_CIRCUIT, &f) || !Own_io_circuit(f))
        return 0;
    Stored_circuit_name(f.object, sizeof f.object, f);
    const UNIT_TEXTS units;
    Name_item(root, &f);
    Manual_defrost_item(root, &f);
    Temperature_items(root, &f, units);
    Defrost_items(root, &f, units);
    Alarm_items(root, &f, units);
    return f.failed ? 0 : 1;
}

int32_t Circuit_setting_group(int32_t item, bool last)
{
    static constexpr int32_t group_last[] = {13, 25, 38, 44, 48, 55};
    for (int32_t g = 0; g < static_cast<int32_t>(std::size(group_last)); ++g)
        if (item >= 0 && item <= group_last[g])
            return last ? group_last[g] : g;
    return -1;
}
