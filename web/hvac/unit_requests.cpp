/*
 * Answers the web requests that read and change HVAC units: the unit list, the detail of one unit,
 * its service points, its stage and dehumidification settings and its night setback. A request
 * handler first finds the unit from ahindex, and a changing one passes the user check before that,
 * because the audit lines take the user from xml_auth. Readers convert stored values to the
 * request's units and add them as XML elements; writers convert back, write to the database and
 * audit what was accepted. Errors of a whole request go to resp_error, those of single elements
 * into an error attribute. The argument array is shared by all steps of a request, so each element
 * clears its own keywords before loading.
 */
#include "web/hvac/requests.h"

#include "alarm/alarmtext.h"
#include "control/common/outputs.h"
#include "control/hvac/hvac_status.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/cells.h"
#include "web/common/object_texts.h"
#include "web/common/reply.h"
#include "web/hvac/schedule_requests.h"
#include "web/common/user_checks.h"
#include "web/common/zone_status.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t COOL_STAGES = 6, AUX_STAGES = 5, RECLAIM_STAGES = 4;
constexpr int32_t ROW_TEMPERATURE = 18;        // data-type rows of Xml_convert_unit
constexpr int32_t ROW_TEMP_DIFFERENCE = 19;
constexpr int32_t ROW_HUMIDITY = 36;
constexpr int32_t UNIT_REQ_DEGC = 4;           // request unit codes of Xml_to_request_units
constexpr int32_t UNIT_REQ_DEGC_DIFF = 15;
constexpr int32_t UNIT_PERCENT = 5;
constexpr int32_t UNIT_MINUTES = 17;
constexpr int32_t UNIT_DEGF = 3;
constexpr int32_t COOL_STATUS_FREEZE = 4;
constexpr int32_t HVAC_STATUS_COOLING_FIRST = 4, HVAC_STATUS_COOLING_LAST = 7;
constexpr int32_t AUX_TYPE_GAS_FIRST = 2, AUX_TYPE_GAS_LAST = 3;
constexpr int32_t DEHUM_NONE = 0, DEHUM_DESICCANT = 2;
constexpr int32_t DHM_HUMIDITY_CONTROL = 0;
constexpr int32_t NODE_NUMBERS = DIM_SIZE_OCTL;
constexpr int32_t POINT_LIST_SIZE = 256;
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t OVERRIDE_AUTO = 0;
constexpr size_t DETAIL_SIZE = 4 * XML_TEXT_SIZE;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// Stored counts pass through here before they bound a loop or an index: -1 gives 0, and 9 with a
// limit of 6 gives 6.
int32_t Clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }
// Audit texts use the language in mmi_lang; reply texts go through Request_text instead.
const char* Ph(uint32_t phrase) { return Db_phrase_text_lang(phrase, mmi_lang); }

// Returns false so that a caller can set the reply error and leave in one statement; in the
// request handlers that false becomes the answer 0.
bool Fail(int32_t code)
{
    resp_error = code;
    return false;
}

// xml_auth packs two numbers, the upper one above bit 7 and the lower one in the low byte: 0x0203
// is passed on as 2 and 3. The user check must have filled it before a change is audited.
void Audit(const char* detail, const char* subject) { Xml_audit_change(detail, subject, xml_auth >> 8, xml_auth & 0xFF); }

float Temp(float stored) { return Xml_convert_unit(stored, ROW_TEMPERATURE, xml_units); }
// Kept apart from Temp because a difference has no zero offset: a stored 9 degrees Fahrenheit is 5
// degrees Celsius as a difference but -12.8 as a temperature.
float Temp_diff(float stored) { return Xml_convert_unit(stored, ROW_TEMP_DIFFERENCE, xml_units); }

// A value in the request's units of data-type row `row` back to stored units: the conversions are
// linear, so two points of the forward conversion give the inverse.
double From_request(double value, int32_t row)
{
    // For Fahrenheit shown as Celsius, zero is about -17.78 and the slope about 0.556, so a
    // request value of 20 gives (20 + 17.78) / 0.556, about 68.
    const double zero = Xml_convert_unit(0.0f, row, xml_units), one = Xml_convert_unit(1.0f, row, xml_units);
    const double slope = one - zero;
    // A conversion that gives the same result for 0 and 1 has no inverse; the value is then passed
    // through, which also avoids a division by zero.
    return slope == 0.0 ? value : (value - zero) / slope;
}

// The buffer must hold XML_TEXT_SIZE bytes, as the size is not passed in.
void Request_text(char* text, uint32_t phrase) { Xml_phrase_text(phrase, text, XML_TEXT_SIZE); }

// The temperature unit of the request: its code and its text.
struct UNIT_SHOWN {
    int32_t code;
    char text[XML_TEXT_SIZE];
};
UNIT_SHOWN Temp_unit()
{
    UNIT_SHOWN u{Xml_unit_code(ROW_TEMPERATURE, xml_units), {}};
    Xml_list_phrase_text(XML_LIST_UNITS, u.code, u.text, XML_TEXT_SIZE);
    return u;
}

// Accepts a null node and answers false, so callers can hand over a newly added element and check
// both steps at once.
bool Set_attrs(XML_NODE* x, std::initializer_list<XML_ITEM> items) { return x && Xml_set_value_attr(x, items); }

// ---- Reading a unit ---------------------------------------------------------------------------

struct SETBACK_PARMS {
    // The parameter numbers of one set-back, so that the same code reads and writes the cooling
    // and the heating one. The enable, offset and count are indexed by unit, the others by unit
    // and schedule.
    int32_t enable, offset, count, type, on, off, days, hdays;
};
const SETBACK_PARMS cool_setback{hvcl_nsetbk_enable,     hvcl_nsetbk_offset,  hvcl_nsetbk_num_of_scheds,
                                 hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time, hvcl_nsetbk_off_time,
                                 hvcl_nsetbk_days,       hvcl_nsetbk_hdays};
const SETBACK_PARMS heat_setback{hvht_nsetbk_enable,     hvht_nsetbk_offset,  hvht_nsetbk_num_of_scheds,
                                 hvht_nsetbk_sched_type, hvht_nsetbk_on_time, hvht_nsetbk_off_time,
                                 hvht_nsetbk_days,       hvht_nsetbk_hdays};

// Adds the "nightsetback" element under a stage group. A set-back that is off gives the word for
// no and nothing else: its offset and schedules are left out even when they are stored.
bool Setback_elem(XML_NODE* parent, int32_t u, const SETBACK_PARMS& p)
{
    XML_NODE* nb = Xml_add_value_elem(parent, {Xml_item_none("nightsetback")});
    char word[XML_TEXT_SIZE];
    if (Db_getval(p.enable, u) == 0) {
        Request_text(word, FPH_No);
        return Set_attrs(nb, {Xml_item_text("value", word)});
    }
    Request_text(word, FPH_Yes);
    // The clamped count is both reported and used for the loop, so num_scheds agrees with the
    // number of schedule elements that follow.
    const int32_t n = Clamp(Db_getval(p.count, u), SETBACK_SCHEDULES);
    if (!Set_attrs(nb, {Xml_item_text("value", word), Xml_item_f2("offset", Temp_diff(Db_getfval(p.offset, u))),
                        Xml_item_int("num_scheds", n)}))
        return false;
    for (int32_t s = 1; s <= n; ++s) {
        // Types other than the relative one are shown as standard, and their times are written as
        // times of day, not as signed offsets.
        const bool relative = Db_getval(p.type, u, s) == SCHED_TYPE_RELATIVE;
        char type[XML_TEXT_SIZE], start[XML_TEXT_SIZE], stop[XML_TEXT_SIZE], days[XML_TEXT_SIZE], hdays[XML_TEXT_SIZE];
        Request_text(type, relative ? FPH_Relative : FPH_Standard);
        Sched_time_text(start, sizeof start, Db_getval(p.on, u, s), relative);
        Sched_time_text(stop, sizeof stop, Db_getval(p.off, u, s), relative);
        Mask_letters_text(days, sizeof days, Db_getval(p.days, u, s), false);
        Mask_letters_text(hdays, sizeof hdays, Db_getval(p.hdays, u, s), true);
        XML_NODE* x = Xml_add_value_elem(nb, {Xml_item_none("schedule")});
        if (!Set_attrs(x, {Xml_item_int("index", s), Xml_item_text("type", type), Xml_item_text("start", start),
                           Xml_item_text("stop", stop), Xml_item_text("days", days), Xml_item_text("holidays", hdays)}))
            return false;
    }
    return true;
}

// What differs between the three kinds of stages: the element names, the parameters and the list
// that gives the status text. The target, delays and status are indexed by unit and stage.
struct STAGE_FAMILY {
    const char* group;
    const char* element;
    int32_t count_parm, most, target, pre, post, status;
    uint32_t status_list;
};
const STAGE_FAMILY cooling{"cooling_stages", "cooling_stage", hvcl_num_of_cool_stages, COOL_STAGES, hvcl_target,
                           hvcl_predelay_interval, hvcl_postdelay_interval, hvac_cool_status, LIS_COOLING_STATUS};
const STAGE_FAMILY aux_heat{"aux_heats", "aux_heat", hvht_num_of_aux_heat_stages, AUX_STAGES, hvht_aux_target,
                            hvht_aux_predelay_interval, hvht_aux_postdelay_interval, hvac_aux_heat_status,
                            LIS_HEAT_STATUS};
const STAGE_FAMILY reclaim{"heat_reclaims", "heat_reclaim", hvht_num_of_htrm_stages, RECLAIM_STAGES, hvht_target,
                           hvht_predelay_interval, hvht_postdelay_interval, hvac_heat_status, LIS_HEAT_STATUS};

// Returns the group element, so that the caller can hang the set-back under it, or null as soon as
// an element cannot be added.
XML_NODE* Stage_group(XML_NODE* parent, int32_t u, const STAGE_FAMILY& f)
{
    // The stored count is cut to the most stages the family has, which keeps the stage index
    // within its arrays.
    const int32_t n = Clamp(Db_getval(f.count_parm, u), f.most);
    XML_NODE* g = Xml_add_value_elem(parent, {Xml_item_none(f.group)});
    if (!Set_attrs(g, {Xml_item_int("total", n)}))
        return nullptr;
    // The zone range is a temperature difference, read as it is written.
    const float range = Temp_diff(Db_getfval(hvac_zone_deadband, u));
    for (int32_t s = 1; s <= n; ++s) {
        char stage[XML_TEXT_SIZE], status[XML_TEXT_SIZE];
        // The family is recognised by its address, so f must refer to one of the constants above;
        // a copy would fall through to the reclaim text.
        if (&f == &cooling) {
            char format[XML_TEXT_SIZE];
            Request_text(format, FPH_Cooling_num);
            Format_phrase_int(stage, sizeof stage, format, s);
        } else if (&f == &aux_heat) {
            // The gas valve name is for stage 1 alone, and only with auxiliary heat type 2 or 3;
            // later stages of the same unit read as auxiliary heat.
            const bool gas = s == 1 && In(Db_getval(hvht_aux_type, u), AUX_TYPE_GAS_FIRST, AUX_TYPE_GAS_LAST);
            Request_text(stage, gas ? FPH_Gas_Valve : FPH_Aux_Heat);
        } else {
            std::snprintf(stage, sizeof stage, "Ht Reclaim %d", static_cast<int>(s));
        }
        Xml_list_phrase_text(f.status_list, Db_getval(f.status, u, s), status, XML_TEXT_SIZE);
        XML_NODE* x = Xml_add_value_elem(g, {Xml_item_none(f.element)});
        if (!Set_attrs(x, {Xml_item_text("stage", stage), Xml_item_int("index", s),
                           Xml_item_f2("target", Temp(Db_getfval(f.target, u, s))),
                           Xml_item_int("predelay", Db_getval(f.pre, u, s)),
                           Xml_item_int("postdelay", Db_getval(f.post, u, s)), Xml_item_f2("range", range),
                           Xml_item_text("status", status)}))
            return nullptr;
    }
    return g;
}

// Adds the dehumidification type and, unless it is none, the control method and the targets. A
// desiccant unit has one target directly under the type; other types have a "stages" element with
// one target per cooling stage.
bool Dehumid_elems(XML_NODE* parent, int32_t u)
{
    const int32_t type = Db_getval(hvdh_type, u);
    char text[XML_TEXT_SIZE];
    Xml_list_phrase_text(LIS_DEHUMID_TYPE, type, text, XML_TEXT_SIZE);
    XML_NODE* dt = Xml_add_value_elem(parent, {Xml_item_none("dehumid_type")});
    if (!Set_attrs(dt, {Xml_item_text("type", text), Xml_item_int("type_id", type)}))
        return false;
    // A unit without dehumidification is complete with its type; this is a success, not an error.
    if (type == DEHUM_NONE)
        return true;
    const int32_t method = Db_getval(hvdh_cntl_mthd, u);
    // The control method decides which parameters are read and how: relative humidity as whole
    // percent, dew point as a temperature with one decimal.
    const bool humidity = method == DHM_HUMIDITY_CONTROL;
    // The band is a temperature difference: it converts without the offset of a temperature.
    char range[32], unit_text[XML_TEXT_SIZE];
    int32_t code = UNIT_PERCENT;
    if (humidity) {
        std::snprintf(range, sizeof range, "%d", static_cast<int>(Db_getval(hvdh_humid_target_deadband, u)));
    } else {
        // The unit code follows the request's units for dew point, while humidity keeps the
        // percent code set above.
        code = Xml_unit_code(ROW_TEMPERATURE, xml_units);
        std::snprintf(range, sizeof range, "%.1f", Temp_diff(Db_getfval(hvdh_dewpt_target_deadband, u)));
    }
    std::snprintf(unit_text, sizeof unit_text, "%s", Unit_code_text(code));
    // Reads the target of stage s from the parameter that fits the control method, so the
    // desiccant and the staged branch format it alike.
    auto target = [&](int32_t s, char* out, size_t size) {
        if (humidity)
            std::snprintf(out, size, "%d", static_cast<int>(Db_getval(hvdh_humid_target, u, s)));
        else
            std::snprintf(out, size, "%.1f", Temp(Db_getfval(hvdh_dewpt_target, u, s)));
    };
    Xml_list_phrase_text(LIS_DEHUMID_CONTROL, method, text, XML_TEXT_SIZE);
    XML_NODE* control = Xml_add_value_elem(dt, {Xml_item_text("dehumid_control", text)});
    if (!Set_attrs(control, {Xml_item_int("control_id", method)}))
        return false;
    if (type == DEHUM_DESICCANT) {
        char t[32];
        // The single desiccant target is kept as stage 1; the write of a desiccant target uses the
        // same index.
        target(1, t, sizeof t);
        XML_NODE* x = Xml_add_value_elem(dt, {Xml_item_text("target", t)});
        return Set_attrs(x, {Xml_item_text("units", unit_text), Xml_item_int("unit_index", code),
                             Xml_item_text("range", range)});
    }
    XML_NODE* stages = Xml_add_value_elem(dt, {Xml_item_none("stages")});
    if (!Set_attrs(stages, {Xml_item_text("range", range), Xml_item_text("units", unit_text),
                            Xml_item_int("unit_index", code)}))
        return false;
    // There is no stage count of its own for dehumidification: the number of cooling stages is
    // used, and the write checks its index against the same number.
    const int32_t n = Clamp(Db_getval(hvcl_num_of_cool_stages, u), COOL_STAGES);
    for (int32_t s = 1; s <= n; ++s) {
        char t[32];
        target(s, t, sizeof t);
        XML_NODE* x = Xml_add_value_elem(stages, {Xml_item_none("stage")});
        if (!Set_attrs(x, {Xml_item_int("index", s), Xml_item_text("target", t),
                           Xml_item_int("pre_delay", Db_getval(hvdh_predelay_interval, u, s)),
                           Xml_item_int("post_delay", Db_getval(hvdh_postdelay_interval, u, s))}))
            return false;
    }
    return true;
}

// Writes name, status, alarm and control temperature of a unit; with detail also the stage groups,
// their set-backs and the dehumidification. The list of units asks for the short form.
bool Hvac_unit_body(XML_NODE* element, int32_t u, bool detail)
{
    char name[XML_TEXT_SIZE] = {}, status[XML_TEXT_SIZE];
    Db_gets(name, hvac_unit_name, u);
    Xml_text_to_utf8(name);
    const int32_t st = Db_getval(hvac_status, u);
    bool freeze = false;
    // The stages are searched for a freeze only while the unit status is 4 to 7; one stage with
    // the freeze status is enough to replace the text of the unit status.
    if (In(st, HVAC_STATUS_COOLING_FIRST, HVAC_STATUS_COOLING_LAST))
        for (int32_t s = 1; s <= Clamp(Db_getval(hvcl_num_of_cool_stages, u), COOL_STAGES); ++s)
            freeze = freeze || Db_getval(hvac_cool_status, u, s) == COOL_STATUS_FREEZE;
    // Before the HVAC task's first pass over the unit its stored status is a default or an old
    // value, not the unit's state.
    if (!Hvac_status_known(u))
        std::snprintf(status, sizeof status, "%s", HVAC_STATUS_NOT_WORKED_OUT);
    else if (freeze)
        Request_text(status, FPH_Freeze_Stat);
    else
        Xml_list_phrase_text(LIS_HVAC_STATUS, st, status, XML_TEXT_SIZE);
    const UNIT_SHOWN unit = Temp_unit();
    if (!Xml_add_value_elem(element, {Xml_item_text("name", name), Xml_item_text("status", status),
                                      Xml_item_int("alarm", Hvac_unit_in_alarm(u))}))
        return false;
    XML_NODE* value = Xml_add_value_elem(element, {Xml_item_f2("value", Temp(Db_getfval(hvac_calc_cool_temp, u)))});
    if (!Set_attrs(value, {Xml_item_int("units_index", unit.code)}) ||
        !Xml_add_value_elem(element, {Xml_item_text("units", unit.text)}))
        return false;
    if (!detail)
        return true;
    // The cooling set-back goes under the cooling stages and the heating one under the auxiliary
    // heat; the reclaim group has none.
    XML_NODE* cool = Stage_group(element, u, cooling);
    if (!cool || !Setback_elem(cool, u, cool_setback))
        return false;
    XML_NODE* aux = Stage_group(element, u, aux_heat);
    if (!aux || !Setback_elem(aux, u, heat_setback))
        return false;
    return Stage_group(element, u, reclaim) && Dehumid_elems(element, u);
}

// The body for a unit run by a generic node: its values come from the node and its device slot,
// not from the unit's own parameters.
bool Hvac_generic_body(XML_NODE* element, int32_t u)
{
    BDPT_REC rec{};
    Db_getbp(&rec, hvgn_addr, u);
    int32_t online = 0, alarm = 0;
    if (rec.node) {
        // State 0 is offline and in alarm, 3 and 4 are online and in alarm, and 1, 2 and 6 are
        // online with the alarm taken from the point. Other states, and an address without a node,
        // leave both at 0.
        switch (Gn_node_state(rec.node)) {
        case 0: online = 0, alarm = 1; break;
        case 3: case 4: online = 1, alarm = 1; break;
        case 1: case 2: case 6: online = 1, alarm = Point_in_alarm(&rec) ? 1 : 0; break;
        default: break;
        }
    }
    char status[XML_TEXT_SIZE];
    double value = 0.0;
    // The point of the address is the generic node number here; the node field was used above for
    // the communication state.
    const int32_t node = rec.point;
    const int32_t slot = In(node, 1, NODE_NUMBERS) ? pv::octl_generic_file_idx(node - 1) : 0;
    const DEVICE_SLOT* d = In(slot, 1, DEVICE_SLOT_COUNT) ? &device_slot[slot - 1] : nullptr;
    // The checks run from the outside in, since each needs the one before: a valid node number,
    // then an HVAC device in its slot, then a usable temperature parameter. The first that fails
    // gives its own status text and leaves the value at 0.
    if (!In(node, 1, NODE_NUMBERS)) {
        std::snprintf(status, sizeof status, "OCTL err");
    } else if (!d || !d->valid || !(Dev_category(d, 0) & DEV_CATEGORY1_HVAC)) {
        std::snprintf(status, sizeof status, "filex err");
    } else if (!In(d->hvac_inside_temp, 1, DEVICE_PARM_COUNT)) {
        std::snprintf(status, sizeof status, "gparmx err");
    } else {
        // Slot and parameter numbers count from 1 in the stored data but from 0 in the conversion,
        // hence the two subtractions. Gn_value takes the parameter number as stored.
        value = Dev_parm_to_float(Gn_value(node, d->hvac_inside_temp), slot - 1, d->hvac_inside_temp - 1, xml_units);
        Request_text(status, online ? FPH_Online : FPH_Offline);
    }
    const UNIT_SHOWN unit = Temp_unit();
    if (!Xml_add_value_elem(element, {Xml_item_text("status", status), Xml_item_int("alarm", alarm)}))
        return false;
    XML_NODE* v = Xml_add_value_elem(element, {Xml_item_f2("value", value)});
    return Set_attrs(v, {Xml_item_int("units_index", unit.code)}) &&
           Xml_add_value_elem(element, {Xml_item_text("units", unit.text)});
}

// ---- Service points ---------------------------------------------------------------------------

struct POINT_GROUP {
    // One group of service points: its element names, the kind as text and as code, and the tag
    // pattern that finds the points of a unit.
    const char* group;
    const char* element;
    const char* kind_text;
    BDPT_KIND kind;
    const char* pattern;
};
// The unit number is put into the pattern, so unit 3 looks for "AH03". Sensors also match "AH00",
// whatever the unit. Point writes find their row here by the kind text.
const POINT_GROUP point_groups[] = {
    {"relays", "relay", "RO", BDPT_KIND_RO, "AH%02d"},
    {"inputs", "input", "OI", BDPT_KIND_OI, "AH%02d"},
    {"sensors", "sensor", "SI", BDPT_KIND_SI, "AH00|AH%02d"},
};

// A point counts as assigned when the lookup gives a valid kind and a point number other than 0;
// readers skip the others and writes refuse them.
bool Point_assigned(BDPT_KIND kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    return rec.kind != BDPT_KIND_INVALID && rec.point != 0;
}

// The status code of a relay or input: by its override and its value.
int32_t Digital_status(int32_t override_status, int32_t on)
{
    // Override and value are folded into one code: with override 2 a point that is on gives 1 and
    // one that is off gives 2; without an override they give 4 and 3.
    switch (override_status) {
    case 2: return on ? 1 : 2;
    case 1: return on ? 6 : 5;
    case 3: return on ? 8 : 7;
    default: return on ? 4 : 3;
    }
}

// Writes one element per assigned point of the list, whose byte 0 is the count and whose points
// start at byte 1.
bool Hvac_points_elems(XML_NODE* group, const uint8_t* list, const POINT_GROUP& g)
{
    const int32_t count = list[0];
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t p = list[k];
        if (!Point_assigned(g.kind, p))
            continue;
        char name[XML_TEXT_SIZE] = {};
        Db_gets(name, g.kind == BDPT_KIND_SI ? anlg_name : digi_name, DB_IDX_POINT, p);
        Xml_text_to_utf8(name);
        XML_NODE* x = Xml_add_value_elem(group, {Xml_item_none(g.element)});
        if (!Set_attrs(x, {Xml_item_text("name", name)}))
            return false;
        bool ok = true;
        if (g.kind == BDPT_KIND_SI) {
            // Sensors measure different things, so the unit row is looked up for each point, and
            // separately for its calibration, which is a difference and must not get a zero
            // offset.
            uint8_t row = 0, diff_row = 0;
            Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, p);
            Xml_parm_unit_index(&diff_row, anlg_calibration, DB_IDX_POINT, p);
            const float value = Xml_convert_unit(Db_getfval(anlg_current_value, DB_IDX_POINT, p), row, xml_units);
            // A sensor under manual override is reported with status 2 and no offset; otherwise
            // the status is 0 and the calibration offset is added.
            if (Db_getval(anlg_override_status, DB_IDX_POINT, p) == OVERRIDE_MANUAL)
                ok = Set_attrs(x, {Xml_item_int("id", p), Xml_item_f2("value", value), Xml_item_int("status", 2)});
            else
                ok = Set_attrs(x, {Xml_item_int("id", p), Xml_item_f2("value", value), Xml_item_int("status", 0),
                                   Xml_item_f2("offset", Xml_convert_unit(Db_getfval(anlg_calibration, DB_IDX_POINT, p),
                                                                          diff_row, xml_units))});
        } else {
            ok = Set_attrs(x, {Xml_item_int("id", p),
                               Xml_item_int("status", Digital_status(Db_getval(digi_override_status, DB_IDX_POINT, p),
                                                                     Db_getval(digi_current_value, DB_IDX_POINT, p)))});
        }
        if (!ok)
            return false;
    }
    return Set_attrs(group, {Xml_item_int("total", count)});
}

// The unit of the request's ahindex: 0 with the reply error set when missing or out of range.
int32_t Request_unit(XML_NODE* root, XML_ARG* args)
{
    // The first entry is the number of keywords that follow, so it must change with the list.
    static constexpr uint16_t clear_list[] = {1, XK_AHINDEX};
    Xml_clear_args(args, clear_list);
    // The comma expression records the error and then returns 0, which no real unit has, since
    // units count from 1.
    if (!Xml_attrs_fit(root, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(root, args) || !args[XK_AHINDEX].set)
        return Fail(XE_NO_INDEX), 0;
    int32_t u = 0;
    // The upper limit is the number of units in use, not the size of the table; with no units set
    // up, no index is accepted.
    if (Xml_arg_int(args, XK_AHINDEX, 1, Clamp(Db_getval(hvac_num_of_ahu), HVAC_UNITS), &u) != XML_NUM_OK)
        return Fail(XE_BAD_INDEX), 0;
    return u;
}

// ---- Unit writes ------------------------------------------------------------------------------

enum WRITE_KIND : uint8_t { WK_FLOAT_TEMP, WK_FLOAT_DIFF, WK_INT };

// Describes one setting that a request can change: its parameter, how its value is read and
// converted, the phrase for the audit line and the error code to give when the database refuses
// it.
struct WRITE_ITEM {
    int32_t pnum;
    bool staged;         // indexed by stage
    WRITE_KIND kind;
    uint32_t phrase;
    int32_t failure;
    int32_t unit;        // unit code of the audit text
};

// Code 0 is written as well, so an element that succeeded carries an error attribute too.
bool Set_error(XML_NODE* x, int32_t code) { return Xml_set_value_attr(x, {Xml_item_int("error", code)}); }

// Adds the optional explanation to the element and hands the code back; the caller is the one that
// writes it as the error attribute.
int32_t Refuse(XML_NODE* x, int32_t code, const char* text)
{
    if (text)
        Xml_set_owned_text(x, text);
    return code;
}

const char* Unit_name(int32_t code) { return Db_list_text_lang(LIS_UNITS, code, mmi_lang); }

// ---- Set-back writes --------------------------------------------------------------------------

constexpr uint16_t setback_clear_list[] = {4, XK_VALUE, XK_OFFSET, XK_TYPE, XK_NUM_SCHEDS};
// These are cleared before each schedule element, so an index or type from the previous one cannot
// apply to the next.
constexpr uint16_t schedule_clear_list[] = {2, XK_INDEX, XK_SCH_TYPE};

// Logs a change between two words, for example a set-back switched from no to yes; the subject is
// a phrase number and not a text.
void Audit_words(uint32_t item, const char* from, const char* to, uint32_t subject)
{
    char detail[DETAIL_SIZE];
    std::snprintf(detail, sizeof detail, "%s %s %s %s %s", Ph(item), Ph(FPH_From), from, Ph(FPH_To), to);
    Audit(detail, Ph(subject));
}

void Audit_numbers(uint32_t item, int32_t from, int32_t to, uint32_t subject)
{
    char detail[DETAIL_SIZE];
    std::snprintf(detail, sizeof detail, "%s %s %d %s %d", Ph(item), Ph(FPH_From), static_cast<int>(from), Ph(FPH_To),
                  static_cast<int>(to));
    Audit(detail, Ph(subject));
}
}  // namespace

// ---- Reading ----------------------------------------------------------------------------------

bool Hvac_unit_elems(XML_NODE* element, int32_t u, bool detail)
{
    // The index is checked before the database is asked whether the unit exists, and both failures
    // give the same error.
    if (!In(u, 1, HVAC_UNITS) || Db_getval(hvac_ahu_exists, u) == 0)
        return Fail(XE_BAD_INDEX);
    // Ties a control method to its name in the reply, the parameter that holds its address and the
    // node type to report.
    struct METHOD_ROW {
        HVAC_CNTL_MTHD method;
        const char* type;
        int32_t pnum;
        BDPT_KIND nodetype;
    };
    static const METHOD_ROW methods[] = {
        {HVAC_CNTL_MTHD_AHU, "HVAC_AHU", hvac_zone_temp, BDPT_KIND_SI},
        {HVAC_CNTL_MTHD_RTU, "HVAC_RTU", hvac_zone_temp, BDPT_KIND_SI},
        {HVAC_CNTL_MTHD_RTC, "HVAC_RTC", rtc_addr, BDPT_KIND_SI},
        {HVAC_CNTL_MTHD_CT_DASH_65, "HVAC_CT65", hvac_ct_addr, BDPT_KIND_CT},
        {HVAC_CNTL_MTHD_CT_DASH_1024, "HVAC_CT1024", hvac_ct_addr, BDPT_KIND_CT},
        {HVAC_CNTL_MTHD_GENERIC, "HVAC_GENERIC", hvgn_addr, BDPT_KIND_GN},
    };
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(u);
    const METHOD_ROW* row = nullptr;
    for (const METHOD_ROW& m : methods)
        if (m.method == method)
            row = &m;
    // A method without a row gives the type "UNKNOWN" and counts as success, so such a unit does
    // not end the list of units.
    if (!row)
        return Xml_add_value_elem(element, {Xml_item_text("hvac_type", "UNKNOWN")}) != nullptr;
    if (!Xml_add_value_elem(element, {Xml_item_text("hvac_type", row->type)}))
        return false;
    // The result is kept instead of returning at once: the address attributes below are attempted
    // even when the body failed, and the failure is reported at the end.
    const bool body = method == HVAC_CNTL_MTHD_GENERIC ? Hvac_generic_body(element, u) : Hvac_unit_body(element, u, detail);
    BDPT_REC rec{};
    // The zone temperature has a second index and its first entry is the one reported; the other
    // address parameters are indexed by unit alone.
    if (row->pnum == hvac_zone_temp)
        Db_getbp(&rec, hvac_zone_temp, u, 1);
    else
        Db_getbp(&rec, row->pnum, u);
    Bdpt_to_text(&rec);
    // The address text has a fixed width, so it is copied into a zeroed buffer one byte longer to
    // be sure of a terminator.
    char addr[BDPT_TEXT_SIZE + 1] = {};
    std::memcpy(addr, rec.text, BDPT_TEXT_SIZE);
    return Set_attrs(element, {Xml_item_kind("nodetype", row->nodetype), Xml_item_text("addr", addr),
                               Xml_item_int("bpidx", rec.point), Xml_item_int("node", rec.node),
                               Xml_item_int("mod", rec.board), Xml_item_int("point", rec.channel)}) &&
           body;
}

// Lists the units 1 to the stored count in the short form. The first unit that fails ends the
// request with 0.
uint8_t Xml_read_hvacs(XML_NODE* root, XML_ARG*)
{
    const int32_t total = Clamp(Db_getval(hvac_num_of_ahu), HVAC_UNITS);
    XML_NODE* all = Xml_add_value_elem(root, {Xml_item_none("hvacs")});
    if (!Set_attrs(all, {Xml_item_int("total", total)}))
        return 0;
    for (int32_t u = 1; u <= total; ++u) {
        XML_NODE* x = Xml_add_value_elem(all, {Xml_item_none("hvac")});
        if (!Set_attrs(x, {Xml_item_int("ahindex", u)}) || !Hvac_unit_elems(x, u, false))
            return 0;
    }
    return 1;
}

uint8_t Xml_read_hvac_unit(XML_NODE* root, XML_ARG* args)
{
    const int32_t u = Request_unit(root, args);
    // When the unit is 0 its error has already been set, so nothing is added here.
    return u && Hvac_unit_elems(root, u, true) ? 1 : 0;
}

uint8_t Xml_read_hvac_service(XML_NODE* root, XML_ARG* args)
{
    const int32_t u = Request_unit(root, args);
    if (!u)
        return 0;
    for (const POINT_GROUP& g : point_groups) {
        // Byte 0 receives the count and the point numbers follow; a group with no points still
        // gets its element, with a total of 0.
        uint8_t list[POINT_LIST_SIZE] = {};
        Bdpt_list_by_name(list, sizeof list, g.kind, g.pattern, static_cast<int>(u));
        XML_NODE* group = Xml_add_value_elem(root, {Xml_item_none(g.group)});
        if (!group || !Hvac_points_elems(group, list, g))
            return 0;
    }
    return 1;
}

// Overrides or releases one point and returns 0 or an error code. A relay or input takes its state
// from status and ignores value; a sensor takes value as a forced reading when status is not 0 and
// as its calibration offset when it is 0.
int32_t Hvac_set_point(const char* kind, int32_t point, int32_t status, double value)
{
    const POINT_GROUP* g = nullptr;
    for (const POINT_GROUP& row : point_groups)
        if (kind && std::strcmp(kind, row.kind_text) == 0)
            g = &row;
    if (!g)
        return XE_ATTRIBUTE_VALUE;
    // Checked before any write, so a number that belongs to no point changes nothing.
    if (!Point_assigned(g->kind, point))
        return XE_BAD_ID;
    char name[XML_TEXT_SIZE] = {}, detail[DETAIL_SIZE];
    if (g->kind != BDPT_KIND_SI) {
        // A point control shut down or locked takes no override (the override rule).
        if (Digi_override_refusal(point) != OVERRIDE_FREE)
            return XE_HELD_BY_CONTROL;
        bool accepted = false;
        uint32_t word = FPH_Auto;
        // Status 1 forces the point on, another positive number forces it off, and 0 or less
        // returns it to automatic.
        if (status > 0) {
            word = status == 1 ? FPH_Manual_On : FPH_Manual_Off;
            // The override goes first, and the value is written only when it was accepted.
            accepted = Gl_putval(OVERRIDE_MANUAL, digi_override_status, DB_IDX_POINT, point) == DB_AOK &&
                       Gl_putval(status == 1 ? 1 : 0, digi_current_value, DB_IDX_POINT, point) == DB_AOK;
        } else {
            // Going back to automatic leaves the current value as it is.
            accepted = Gl_putval(OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, point) == DB_AOK;
        }
        if (!accepted)
            return XE_ATTRIBUTES;
        Db_gets(name, digi_name, DB_IDX_POINT, point);
        std::snprintf(detail, sizeof detail, "%s %s %s", Ph(FPH_Change_Config), Ph(FPH_To), Ph(word));
        // Audited under the name of the point, and only after the writes above were accepted.
        Audit(detail, name);
        return 0;
    }
    // A forced value is in the sensor's own unit, an offset a difference in it: both go back to
    // stored units, so that a value read and written again changes nothing.
    uint8_t row = 0, diff_row = 0;
    Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, point);
    Xml_parm_unit_index(&diff_row, anlg_calibration, DB_IDX_POINT, point);
    Gl_putval(status ? OVERRIDE_MANUAL : OVERRIDE_AUTO, anlg_override_status, DB_IDX_POINT, point);
    double stored = 0.0;
    bool accepted = false;
    if (status) {
        // The inverse of the conversion used for reading: if the request works in Celsius, a
        // reading sent as 20 is stored as 68.
        stored = From_request(value, row);
        // The raw value and the count are cleared before the forced value goes in.
        Gl_putfval(0.0, anlg_raw_value, DB_IDX_POINT, point);
        Gl_putval(0, anlg_count, DB_IDX_POINT, point);
        accepted = Gl_putfval(stored, anlg_current_value, DB_IDX_POINT, point) == DB_AOK;
    } else {
        // Converted with the row of the calibration, not that of the reading; the row of a
        // temperature would mix its zero offset into the difference.
        stored = From_request(value, diff_row);
        accepted = Gl_putfval(stored, anlg_calibration, DB_IDX_POINT, point) == DB_AOK;
    }
    if (!accepted)
        return XE_ATTRIBUTES;
    Db_gets(name, anlg_name, DB_IDX_POINT, point);
    // The audit line gives the value in stored units, which may differ from the number in the
    // request.
    std::snprintf(detail, sizeof detail, "%s %s %s %s %5.1f", Ph(FPH_Change_Config), Ph(FPH_To),
                  Ph(status ? FPH_Manual : FPH_Auto), Ph(status ? FPH_Manual_Value : FPH_Offset), stored);
    Audit(detail, name);
    return 0;
}

uint8_t Xml_set_hvac_service(XML_NODE* root, XML_ARG* args)
{
    static constexpr uint16_t clear_list[] = {3, XK_ID, XK_STATUS, XK_VALUE};
    // The user check comes first, so a refused user learns nothing about the unit index and no
    // point is touched.
    if (!Xml_admit_rows_1_to_6(root, args) || !Request_unit(root, args))
        return 0;
    for (const POINT_GROUP& g : point_groups) {
        XML_NODE* group = Xml_child(root, g.group);
        // A group missing from the request is passed over, so a request may carry just the points
        // it changes.
        for (XML_NODE* x = group ? Xml_child(group, g.element) : nullptr; x; x = x->next) {
            Xml_clear_args(args, clear_list);
            // The result starts as an attribute error and is replaced only when the element was
            // read completely and the write was tried.
            int32_t id = 0, status = 0, result = XE_ATTRIBUTE_VALUE;
            double value = 0.0;
            const bool loaded = Xml_attrs_fit(x, XML_KEYWORD_NAME_SIZE - 1) && Xml_load_args(x, args);
            // The wide limits check no more than that the text is a number; whether the point
            // exists is decided by Hvac_set_point.
            bool ok = loaded && Xml_arg_int(args, XK_ID, INT32_MIN, INT32_MAX, &id) == XML_NUM_OK &&
                      Xml_arg_int(args, XK_STATUS, INT32_MIN, INT32_MAX, &status) == XML_NUM_OK;
            // A value is required for sensors alone; relays and inputs may leave it out.
            if (ok && g.kind == BDPT_KIND_SI)
                ok = Xml_arg_decimal(args, XK_VALUE, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &value) == XML_NUM_OK;
            if (ok)
                result = Hvac_set_point(g.kind_text, id, status, value);
            // The result is marked on the element and the loop goes on, so one bad point does not
            // hold back the rest. The request fails only when the mark itself cannot be written.
            if (!Set_error(x, result))
                return 0;
        }
    }
    return 1;
}

// ---- Writing ----------------------------------------------------------------------------------

int32_t Xml_hvac_unit_write(XML_NODE* val, XML_ARG* args, int32_t u)
{
    // This applies one "val" element: type and stype choose the setting, index the stage, and set
    // the value. The code returned is for the caller to write as the error attribute.
    if (!args[XK_SET].set)
        return Refuse(val, XE_ATTRIBUTE_VALUE, "Missing Set Value");
    // The defaults stand for missing attributes: index 0 fails the stage checks, and stype -1 is
    // refused wherever an stype is needed.
    int32_t index = 0, stype = -1, set_int = 0;
    double set_real = 0;
    // A missing index passes here, because some settings have no stage; only text that is not a
    // number is refused.
    if (Xml_arg_int(args, XK_INDEX, INT32_MIN, INT32_MAX, &index) == XML_NUM_BAD)
        return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid Index Value");
    if (Xml_arg_int(args, XK_STYPE, INT32_MIN, INT32_MAX, &stype) == XML_NUM_BAD)
        return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid stype");
    const char* type = args[XK_TYPE].text;
    const int32_t cool_n = Clamp(Db_getval(hvcl_num_of_cool_stages, u), COOL_STAGES);
    struct FAMILY_ROW {
        const char* type;
        uint32_t object;
        int32_t count_parm, most;
        WRITE_ITEM items[3];
    };
    // In each row stype picks the item: 0 the target, 1 the delay before and 2 the delay after.
    // The error code for a refused write is not the same for all items.
    static const FAMILY_ROW families[] = {
        {"cooling", FPH_Cooling, hvcl_num_of_cool_stages, COOL_STAGES,
         {{hvcl_target, true, WK_FLOAT_TEMP, FPH_Cool_Target, XE_ATTRIBUTES, UNIT_DEGF},
          {hvcl_predelay_interval, true, WK_INT, FPH_Pre_delay, XE_ATTRIBUTES, UNIT_MINUTES},
          {hvcl_postdelay_interval, true, WK_INT, FPH_Post_delay, XE_ATTRIBUTES, UNIT_MINUTES}}},
        {"aux_heat", FPH_Aux_Heat, hvht_num_of_aux_heat_stages, AUX_STAGES,
         {{hvht_aux_target, true, WK_FLOAT_TEMP, FPH_Heat_Target, XE_ATTRIBUTE_VALUE, UNIT_DEGF},
          {hvht_aux_predelay_interval, true, WK_INT, FPH_Pre_delay, XE_ATTRIBUTES, UNIT_MINUTES},
          {hvht_aux_postdelay_interval, true, WK_INT, FPH_Post_delay, XE_ATTRIBUTES, UNIT_MINUTES}}},
        {"heat_reclaim", FPH_Heat_Reclaim, hvht_num_of_htrm_stages, RECLAIM_STAGES,
         {{hvht_target, true, WK_FLOAT_TEMP, FPH_Target, XE_ATTRIBUTE_VALUE, UNIT_DEGF},
          {hvht_predelay_interval, true, WK_INT, FPH_Pre_delay, XE_ATTRIBUTES, UNIT_MINUTES},
          {hvht_postdelay_interval, true, WK_INT, FPH_Post_delay, XE_ATTRIBUTES, UNIT_MINUTES}}},
    };
    WRITE_ITEM item{};
    uint32_t object = 0;
    const FAMILY_ROW* family = nullptr;
    for (const FAMILY_ROW& f : families)
        if (std::strcmp(type, f.type) == 0)
            family = &f;
    // Read before the type is known because two of the humidity settings depend on it.
    const bool humid_method = Db_getval(hvdh_cntl_mthd, u) == DHM_HUMIDITY_CONTROL;
    if (family) {
        // Each stage family checks its index against its own stage count.
        if (stype < 0)
            return Refuse(val, XE_ATTRIBUTE_VALUE, nullptr);
        // A unit with two cooling stages accepts index 1 and 2 only, even though the table has
        // room for six.
        if (!In(index, 1, Clamp(Db_getval(family->count_parm, u), family->most)))
            return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid Index Value");
        if (stype > 2)
            return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid stype");
        // The bounds of stype were checked just above; they match the three items of a row.
        item = family->items[stype];
        object = family->object;
    } else if (std::strcmp(type, "range") == 0) {
        // The zone range is a temperature difference.
        item = {hvac_zone_deadband, false, WK_FLOAT_DIFF, FPH_HVAC_Set, XE_ATTRIBUTE_VALUE, UNIT_DEGF};
        object = FPH_HVAC_Set;
    } else if (std::strcmp(type, "humidity") == 0) {
        object = FPH_Humidity;
        if (stype < 0)
            return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid stype");
        const int32_t dh_type = Db_getval(hvdh_type, u);
        // With no dehumidification set up, the type is the one setting that may be changed, since
        // that is how it is switched on.
        if (dh_type == DEHUM_NONE && stype != 4)
            return Refuse(val, XE_ATTRIBUTES, "Error setting value");
        const int32_t humid_unit = Xml_unit_code(ROW_HUMIDITY, XML_UNITS_US);
        switch (stype) {
        case 0:
            // A desiccant unit has one target, so an index in the request is replaced by 1 and
            // need not be sent.
            if (dh_type == DEHUM_DESICCANT)
                index = 1;
            // Humidity targets are whole numbers and dew points are decimals, so the control
            // method decides both the parameter and how the set text is read.
            item = humid_method ? WRITE_ITEM{hvdh_humid_target, true, WK_INT, FPH_Stage_target, XE_ATTRIBUTES, humid_unit}
                                : WRITE_ITEM{hvdh_dewpt_target, true, WK_FLOAT_TEMP, FPH_Stage_target, XE_ATTRIBUTES,
                                             UNIT_DEGF};
            if (dh_type == DEHUM_DESICCANT)
                item.phrase = FPH_Desiccant_target_Q;
            break;
        case 1: item = {hvdh_predelay_interval, true, WK_INT, FPH_Pre_delay, XE_ATTRIBUTES, UNIT_MINUTES}; break;
        case 2: item = {hvdh_postdelay_interval, true, WK_INT, FPH_Post_delay, XE_ATTRIBUTES, UNIT_MINUTES}; break;
        case 3:
            // The range belongs to the whole unit and has no stage. For dew point it is handled as
            // a difference, unlike the target.
            item = humid_method ? WRITE_ITEM{hvdh_humid_target_deadband, false, WK_INT,
                                             FPH_Range_PLUSORMINUS________________, XE_ATTRIBUTES, humid_unit}
                                : WRITE_ITEM{hvdh_dewpt_target_deadband, false, WK_FLOAT_DIFF,
                                             FPH_Range_PLUSORMINUS________________, XE_ATTRIBUTES, UNIT_DEGF};
            break;
        // The unit code 0 leaves the unit out of the audit line, as the type and the control
        // method are choices and not quantities.
        case 4: item = {hvdh_type, false, WK_INT, FPH_Type, XE_ATTRIBUTES, 0}; break;
        case 5: item = {hvdh_cntl_mthd, false, WK_INT, FPH_Control, XE_ATTRIBUTES, 0}; break;
        default: return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid stype");
        }
        // Humidity stages follow the cooling stages.
        if (item.staged && !In(index, 1, cool_n))
            return Refuse(val, XE_ATTRIBUTE_VALUE, "Invalid Index Value");
    } else {
        return Refuse(val, XE_BAD_ID, "Invalid Type");
    }
    // The value is a whole number or a decimal by the item it sets.
    const bool set_ok = item.kind == WK_INT
                            ? Xml_arg_int(args, XK_SET, INT32_MIN, INT32_MAX, &set_int) == XML_NUM_OK
                            : Xml_arg_decimal(args, XK_SET, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &set_real) == XML_NUM_OK;
    // The number can be checked only now, because the chosen item decides whether a decimal is
    // allowed: 2.5 is a valid target but not a valid delay.
    if (!set_ok)
        return Refuse(val, XE_ATTRIBUTE_VALUE, "Error setting value");
    char detail[DETAIL_SIZE];
    const char* unit = item.unit ? Unit_name(item.unit) : "";
    int32_t status = DB_AOK;
    if (item.kind == WK_INT) {
        // The old value must be read before the write, since the audit line gives both.
        const int32_t old = item.staged ? Db_getval(item.pnum, u, index) : Db_getval(item.pnum, u);
        status = item.staged ? Gl_putval(set_int, item.pnum, u, index) : Gl_putval(set_int, item.pnum, u);
        if (status != DB_AOK)
            return Refuse(val, item.failure, "Error setting value");
        // These two hold list codes, so the audit line shows the words of the list instead of the
        // numbers.
        if (item.pnum == hvdh_type || item.pnum == hvdh_cntl_mthd) {
            const uint32_t list = item.pnum == hvdh_type ? LIS_DEHUMID_TYPE : LIS_DEHUMID_CONTROL;
            char was[XML_TEXT_SIZE];
            // The old word is copied before the second lookup, so the line does not depend on both
            // results being available at once.
            std::snprintf(was, sizeof was, "%s", Db_list_text_lang(list, old, mmi_lang));
            std::snprintf(detail, sizeof detail, "%s %s %s %s %s", Ph(item.phrase), Ph(FPH_From), was, Ph(FPH_To),
                          Db_list_text_lang(list, set_int, mmi_lang));
        } else {
            std::snprintf(detail, sizeof detail, "%s %s %d%s %s %d%s", Ph(item.phrase), Ph(FPH_From),
                          static_cast<int>(old), unit, Ph(FPH_To), static_cast<int>(set_int), unit);
        }
    } else {
        // A range is converted as a difference and a target as a temperature; the result is what
        // goes to the database.
        const double stored = Xml_to_request_units(static_cast<float>(set_real),
                                                   item.kind == WK_FLOAT_DIFF ? UNIT_REQ_DEGC_DIFF : UNIT_REQ_DEGC);
        const float old = item.staged ? Db_getfval(item.pnum, u, index) : Db_getfval(item.pnum, u);
        status = item.staged ? Gl_putfval(stored, item.pnum, u, index) : Gl_putfval(stored, item.pnum, u);
        if (status != DB_AOK)
            return Refuse(val, item.failure, "Error setting value");
        // Read back after the write, so the audit line shows the value the database now holds, in
        // stored units like the old one.
        const float now = item.staged ? Db_getfval(item.pnum, u, index) : Db_getfval(item.pnum, u);
        std::snprintf(detail, sizeof detail, "%s %s %5.1f%s %s %5.1f%s", Ph(item.phrase), Ph(FPH_From), old, unit,
                      Ph(FPH_To), now, unit);
    }
    // Reached only after an accepted write; the refusals above return without an audit line.
    Audit(detail, Ph(object));
    return 0;
}

uint8_t Xml_write_hvac_unit(XML_NODE* root, XML_ARG* args)
{
    // The leading 6 counts the keywords; they are cleared for every "val" element, so one that
    // leaves out its index does not inherit the last.
    static constexpr uint16_t clear_list[] = {6, XK_TYPE, XK_STYPE, XK_INDEX, XK_RANGE, XK_HUMIDITY, XK_SET};
    if (!Xml_admit_rows_1_to_6(root, args))
        return 0;
    const int32_t u = Request_unit(root, args);
    if (!u)
        return 0;
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(u);
    // For units controlled through a node the elements are not passed to the write; they are
    // marked with code 0 and nothing is changed.
    const bool node_unit = method == HVAC_CNTL_MTHD_RTC || method == HVAC_CNTL_MTHD_CT_DASH_65 ||
                           method == HVAC_CNTL_MTHD_CT_DASH_1024 || method == HVAC_CNTL_MTHD_GENERIC;
    for (XML_NODE* val = Xml_child(root, "val"); val; val = val->next) {
        Xml_clear_args(args, clear_list);
        int32_t code = 0;
        if (!Xml_attrs_fit(val, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(val, args))
            code = XE_NO_ID;
        else if (args[XK_TYPE].set && !node_unit)
            code = Xml_hvac_unit_write(val, args, u);
        // Each element gets its own code and the loop continues, so the request can succeed as a
        // whole while single elements were refused.
        if (!Set_error(val, code))
            return 0;
    }
    return 1;
}

int32_t Xml_hvac_setback_write(XML_NODE* root, XML_ARG* args, int32_t u)
{
    // The steps below run in a fixed order: enable, offset, number of schedules, then the
    // schedules. An error returns at once, and what was written before it stays.
    XML_NODE* nb = Xml_child(root, "nightsetback");
    if (!nb)
        return XE_NO_ATTRIBUTES;
    Xml_clear_args(args, setback_clear_list);
    if (!Xml_attrs_fit(nb, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(nb, args))
        return XE_NO_ATTRIBUTES;
    const SETBACK_PARMS* p = nullptr;
    uint32_t object = 0;
    // The type chooses the parameter set and the audit subject together; another word leaves p
    // null and is refused below.
    if (std::strcmp(args[XK_TYPE].text, "cooling") == 0)
        p = &cool_setback, object = FPH_Cooling;
    else if (std::strcmp(args[XK_TYPE].text, "heating") == 0)
        p = &heat_setback, object = FPH_Heating;
    // Every number of the element is read before anything is written.
    int32_t v = 0, n = -1;
    double offset = 0;
    // The value must be present, while offset and number of schedules may be missing: those two
    // are refused only when they are there and bad. A missing number leaves n at -1.
    if (!p || Xml_arg_int(args, XK_VALUE, INT32_MIN, INT32_MAX, &v) != XML_NUM_OK ||
        Xml_arg_decimal(args, XK_OFFSET, -XML_FLOAT_LIMIT, XML_FLOAT_LIMIT, &offset) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_NUM_SCHEDS, 0, SETBACK_SCHEDULES, &n) == XML_NUM_BAD)
        return XE_ATTRIBUTE_VALUE;
    char yes[XML_TEXT_SIZE], no[XML_TEXT_SIZE];
    std::snprintf(yes, sizeof yes, "%s", Ph(FPH_Yes));
    std::snprintf(no, sizeof no, "%s", Ph(FPH_No));
    const int32_t enabled = Db_getval(p->enable, u);
    // Off and staying off: the rest of the element is ignored, so offset and schedules cannot be
    // changed this way.
    if (enabled == 0 && v == 0)
        return 0;
    // Switching on goes on to the offset and the schedules, so one request can enable a set-back
    // and fill it in.
    if (enabled == 0 && v == 1) {
        if (Gl_putval(1, p->enable, u) != DB_AOK)
            return XE_ATTRIBUTES;
        Audit_words(FPH_Night_Setback, no, yes, object);
    } else if (enabled != 0 && v == 0) {
        // Switching off ends here and leaves the stored offset and schedules as they are, ready
        // for when it is enabled again.
        if (Gl_putval(0, p->enable, u) != DB_AOK)
            return XE_ATTRIBUTES;
        Audit_words(FPH_Night_Setback, yes, no, object);
        return 0;
    }
    // Tested by presence and not by value: a missing offset must not be written as 0, while an
    // offset of 0 that was sent must.
    if (args[XK_OFFSET].set) {
        // The offset is a temperature difference in the request's units.
        const double stored = Xml_to_request_units(static_cast<float>(offset), UNIT_REQ_DEGC_DIFF);
        // Kept for the audit line, which gives the old and new offset in stored units.
        const float old = Db_getfval(p->offset, u);
        const int32_t status = Gl_putfval(stored, p->offset, u);
        if (status != DB_AOK)
            return status;
        char detail[DETAIL_SIZE];
        const char* unit = Unit_name(UNIT_DEGF);
        std::snprintf(detail, sizeof detail, "%s %s %5.1f%s %s %5.1f%s", Ph(FPH_Offset), Ph(FPH_From), old, unit,
                      Ph(FPH_To), Db_getfval(p->offset, u), unit);
        Audit(detail, Ph(object));
    }
    // Below 0 means the request gave no number; 0 is a valid one and leaves no schedule that the
    // loop below would accept.
    if (n >= 0) {
        const int32_t old = Db_getval(p->count, u);
        if (Gl_putval(n, p->count, u) != DB_AOK)
            return XE_ATTRIBUTES;
        // The same number again is written but leaves no audit line and no mark.
        if (n != old) {
            Audit_numbers(FPH_Num_of_schedules, old, n, object);
            if (!Set_error(nb, 0))
                return XE_ATTRIBUTES;
        }
    }
    // The schedules are bounded by the count in force after this request's change.
    const int32_t count = Clamp(Db_getval(p->count, u), SETBACK_SCHEDULES);
    for (XML_NODE* s = Xml_child(nb, "schedule"); s; s = s->next) {
        Xml_clear_args(args, schedule_clear_list);
        if (!Xml_attrs_fit(s, XML_KEYWORD_NAME_SIZE - 1) || !Xml_load_args(s, args))
            return XE_NO_ATTRIBUTES;
        int32_t i = 0;
        if (!args[XK_INDEX].set)
            return XE_NO_INDEX;
        // With a count of 3, index 4 is refused. This ends the request, but schedules handled
        // before it keep their changes.
        if (Xml_arg_int(args, XK_INDEX, 1, count, &i) != XML_NUM_OK)
            return XE_BAD_INDEX;
        // Each part: a refused write or a bad value marks its element and ends this schedule.
        int32_t type = -1;
        // The attribute takes 0 or 1; when it is missing, type stays -1 and the stored type is not
        // changed.
        if (Xml_arg_int(args, XK_SCH_TYPE, 0, 1, &type) == XML_NUM_BAD)
            return XE_ATTRIBUTE_VALUE;
        // The result is not needed here: a part that failed carries its own mark, and the loop
        // goes on to the next schedule.
        Xml_write_schedule_parts(s, {p->type, p->on, p->off, p->days, p->hdays}, u, i, type, FPH_Night_Setback,
                                 object);
    }
    return 0;
}

uint8_t Xml_write_hvac_setback(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_admit_rows_1_to_6(root, args))
        return 0;
    const int32_t u = Request_unit(root, args);
    if (!u)
        return 0;
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(u);
    // Units under the other control methods are refused with the index error before the element is
    // read.
    if (method != HVAC_CNTL_MTHD_AHU && method != HVAC_CNTL_MTHD_RTU)
        return Fail(XE_BAD_INDEX);
    const int32_t result = Xml_hvac_setback_write(root, args, u);
    // The code returned by the write becomes the reply error, and Fail's false the answer 0.
    return result == 0 ? 1 : Fail(result);
}
