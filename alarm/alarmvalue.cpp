// Alarm condition and value texts: when a slot trips, and at what value an entry tripped and
// what the value is now.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmtext_int.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
constexpr int32_t DBT_F2PPM = 20;
constexpr int32_t LOG_COLUMN = 12;       // the now part of a log line starts here
constexpr int32_t REPORT_COLUMN = 21;    // the current part of a report line
constexpr int32_t COMM_LOG_FILL = 11;
constexpr int32_t COMM_REPORT_FILL = 20;
constexpr int32_t COMM_WORD = 5;
constexpr int32_t DM_DELAY_ELEMENT = 8;  // element of rfdm_ref_misc_time holding the DM's delay
constexpr int32_t CYCLES_UNLISTED = 666;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The unit word and the value type step 2 gives (-1: none).
struct UNIT_WORD {
    char text[32];
    int32_t type;
    int32_t code;
};

UNIT_WORD Condition_unit(const ALARM_DEF& d, ALARM_DEF_NUM def, int32_t point)
{
    UNIT_WORD u{};
    u.type = -1;
    if (d.condition != 0 && d.condition != 1) {
        if (d.point_kind == BDPT_KIND_59X)
            Put(u.text, sizeof u.text, Temp_unit_text());
        return u;
    }
    if (In(point, 1, 255)) {
        uint8_t row = DBT_FLOAT2;
        u.code = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
        u.type = row;
        Put(u.text, sizeof u.text, Units_text(u.code));
        const int32_t vt = pv::anlg_value_type(point - 1);
        if (In(vt, 13, 15) && pv::lite_photo_display_type() != 0)
            Put(u.text, sizeof u.text, Ap(AP_fc));
    }
    if (d.alarm_class == ALARM_CLASS_DISPLAY_CASE || d.alarm_class == ALARM_CLASS_ROOFTOP_NODE ||
        d.alarm_class == ALARM_CLASS_CASE_NODE_2050)
        Put(u.text, sizeof u.text, Temp_unit_text());
    switch (Alarm_def_extra(def).show) {
    case ALARM_SHOW_PERCENT:
    case ALARM_SHOW_HUMIDITY: Put(u.text, sizeof u.text, "%"); break;
    case ALARM_SHOW_TEMP:
    case ALARM_SHOW_TEMP_DIFF: Put(u.text, sizeof u.text, Temp_unit_text()); break;
    case ALARM_SHOW_PPM: Put(u.text, sizeof u.text, "ppm"); break;
    case ALARM_SHOW_HOURS: Put(u.text, sizeof u.text, "hours"); break;
    // A meter's reading: its unit word, none for a power factor or a demand step.
    case ALARM_SHOW_VOLT:
    case ALARM_SHOW_AMP:
    case ALARM_SHOW_KW:
    case ALARM_SHOW_KWH:
        Alarm_power_unit_text(u.text, sizeof u.text, def);
        u.type = DBT_FLOAT4;
        break;
    case ALARM_SHOW_POWER_FACTOR:
    case ALARM_SHOW_DEMAND:
        Put(u.text, sizeof u.text, " ");
        u.type = DBT_FLOAT4;
        break;
    default: break;
    }
    return u;
}

// The delay of the condition text.
void Delay_text(char* out, size_t size, int32_t slot, const ALARM_DEF& d, int32_t point)
{
    out[0] = '\0';
    const int32_t count = pv::acfg_time_count(slot);
    if (count == 0)
        return;
    if (d.alarm_class == ALARM_CLASS_DISPLAY_CASE) {
        if (!Node_bound_to(point, rfdm_addr))
            return;
        const int32_t n = Parm_at(rfdm_ref_misc_time, Node_dim(point, 1), Node_dim(point, 2), DM_DELAY_ELEMENT);
        Fmt(out, size, "%s %d %s", Ap(AP_for), n, Ap(n <= 1 ? AP_minute : AP_minutes));
        return;
    }
    ALARM_PHRASE word;
    switch (pv::acfg_time_unit(slot)) {
    case ALARM_UNIT_SECONDS: word = count < 2 ? AP_second : AP_seconds; break;
    case ALARM_UNIT_MINUTES: word = count < 2 ? AP_minute : AP_minutes; break;
    case ALARM_UNIT_HOURS: word = count < 2 ? AP_hour : AP_hours; break;
    default: return;
    }
    Fmt(out, size, "%s %d %s", Ap(d.mode == ALARM_MODE_COUNTING ? AP_in : AP_for), count, Ap(word));
}
}  // namespace

char* Alarm_value_text(char* out, size_t size, int32_t slot, ALARM_DEF_NUM def, int32_t point, int32_t lang)
{
    ALARM_LANG_GUARD guard(lang);
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return Put(out, size, "");
    if (def == ALARM_DEF_LITE_BREAKER_FAULT)
        return Put(out, size, Ap(AP_Breaker_fault));
    if (def == ALARM_DEF_LITE_DIMMER_FAULT)
        return Put(out, size, Ap(AP_Dimmer_fault));
    if (Has_status(d) ||
        ((d->alarm_class == ALARM_CLASS_COMPRESSOR || d->alarm_class == ALARM_CLASS_ROOFTOP) && d->condition == 12))
        return Put(out, size, Ap(d->condition == 9 ? AP_Alarm_if_ON : AP_Alarm_if_error));
    if (!Slot_ok(slot))
        return Put(out, size, "");

    const UNIT_WORD unit = Condition_unit(*d, def, point);
    const float setting = Alarm_value_get(slot, unit.type < 0 ? DBT_FLOAT2 : unit.type, ALARM_VALUE_SETTING);
    const bool ppm_point = unit.type >= 0 && unit.code == UNIT_PPM;
    const int32_t setting_int = static_cast<int32_t>(setting * 10);
    char cond[ALARM_WORK];
    switch (d->condition) {
    case 0: case 2: case 4:
        if (def == ALARM_DEF_RTC_CO2_AMOUNT || def == ALARM_DEF_LEAK_WARNING || def == ALARM_DEF_LEAK_DETECTOR ||
            def == ALARM_DEF_LEAK_ZONE_FAIL || (def == ALARM_DEF_HI_SENSOR_VALUE && ppm_point))
            Fmt(cond, sizeof cond, "%s %d", Ap(AP_Alarm_if_above), setting_int);
        else
            Fmt(cond, sizeof cond, "%s %.1f", Ap(AP_Alarm_if_above), static_cast<double>(setting));
        break;
    case 1: case 3: case 5:
        if (def == ALARM_DEF_LO_SENSOR_VALUE && ppm_point)
            Fmt(cond, sizeof cond, "%s %d", Ap(AP_Alarm_if_below), setting_int);
        else
            Fmt(cond, sizeof cond, "%s %.1f", Ap(AP_Alarm_if_below), static_cast<double>(setting));
        break;
    case 6: case 9:
        Put(cond, sizeof cond, Ap(d->alt_text == 1 ? AP_Alarm_if_tripped : AP_Alarm_if_ON));
        break;
    case 7: case 10:
        Put(cond, sizeof cond, Ap(AP_Alarm_if_OFF));
        break;
    case 8: case 11:
        Fmt(cond, sizeof cond, "%s %d %s", Ap(AP_Alarm_if_above), pv::acfg_cycles(slot), Ap(AP_Cycles));
        break;
    default:
        Put(cond, sizeof cond, Ap(AP_Alarm_if_tripped));
        break;
    }
    Cat(cond, sizeof cond, "%s", unit.text);
    char delay[ALARM_WORK];
    Delay_text(delay, sizeof delay, slot, *d, point);
    return Fmt(out, size, "%s %s", cond, delay);
}

// ---------------------------------------------------------------------------------------------
// Value texts of log entries.

namespace {
enum ENTRY_FORM { FORM_LOG, FORM_REPORT, FORM_SHORT };

// The parts a value text is assembled from.
struct VALUE_PARTS {
    char trip[ALARM_WORK / 4];      // A
    char now[ALARM_WORK / 4];       // B of the log line
    char current[ALARM_WORK / 4];   // the value in the report's current part
    char unit[32];                  // after the report's current value
    char short_text[ALARM_WORK / 4];
    char value[32];                 // the value output
    int32_t unit_code;
    bool whole_blank;               // the whole text is a single blank
    bool error;                     // the error form
    bool empty;                     // the empty text
};

const char* On_off(int32_t v) { return Ap(v ? AP_On : AP_Off); }
const char* Trip_ok(bool active) { return Ap(active ? AP_Trip : AP_OK); }

// Current value, log and report parts, short form and value output of a number with one decimal;
// wide: the log and short forms show it in four columns.
void Number_parts(VALUE_PARTS& p, float c, const char* unit, bool wide)
{
    const double v = static_cast<double>(c);
    Fmt(p.now, sizeof p.now, wide ? "%s:%4.1f" : "%s:%3.1f", Ap(AP_Now), v);
    Fmt(p.current, sizeof p.current, "%3.1f", v);
    Put(p.unit, sizeof p.unit, unit);
    Fmt(p.short_text, sizeof p.short_text, wide ? "%4.1f %s" : "%3.1f %s", v, unit);
    Fmt(p.value, sizeof p.value, "%3.1f", v);
}

// On/off parts: now word and short form.
void On_off_parts(VALUE_PARTS& p, const char* word)
{
    Fmt(p.now, sizeof p.now, "%s: %s", Ap(AP_Now), word);
    Put(p.current, sizeof p.current, word);
    Put(p.short_text, sizeof p.short_text, word);
}

float Temp_display(float v) { return Units_to_display(v, DBT_F2DEGF); }

int32_t Temp_code() { return Units_setting_of(DBT_F2DEGF); }

// A signed 16-bit value in tenths at byte `at` of a node record.
float Record_tenths(const uint8_t* record, size_t record_size, size_t at)
{
    if (at + 2 > record_size)
        return 0;
    int16_t v;
    std::memcpy(&v, record + at, sizeof v);
    return v / 10.0f;
}

// The value of field f of a rooftop controller's current-value record, by its value type.
float Rtc_field_value(int32_t node, const RTC_FIELD_DESC& f)
{
    if (!Node_ok(node))
        return 0;
    const uint8_t* rec = pv::octl_rtc_current_value(node - 1);
    constexpr size_t RECORD = sizeof pv::octl_rtc_current_value(0);
    const int32_t width = Format_elem_size(f.value_type);
    if (width <= 0 || f.offset + static_cast<size_t>(width) > RECORD)
        return 0;
    // Fields of the float rows hold tenths; the others whole numbers.
    const bool tenths = f.value_type >= DBT_FLOAT2 && f.value_type < DBT_FLOAT4;
    int32_t raw = 0;
    if (width == 1) {
        raw = rec[f.offset];
    } else if (width == 2) {
        int16_t v;
        std::memcpy(&v, rec + f.offset, sizeof v);
        raw = v;
    } else {
        std::memcpy(&raw, rec + f.offset, sizeof raw);
    }
    return tenths ? raw / 10.0f : static_cast<float>(raw);
}

// Energy values of the meter alarms (point kind 6) and the generic meters (kind 16, class 27).
bool Meter_value(ALARM_DEF_NUM def, int32_t e, int32_t node, float* c)
{
    const int32_t a1 = pv::alog_arg1(e), a2 = pv::alog_arg2(e);
    const int32_t this_unit = this_81_addr + 1;
    const ALARM_DEF* d = Alarm_def(def);
    if (!d || d->alarm_class != ALARM_CLASS_POWER_METER)
        return false;
    const int32_t show = Alarm_def_extra(def).show;
    if (show == ALARM_SHOW_KWH) {
        *c = Db_getfval(octl_emon_acc_kwh_hourly, DB_IDX_POINT, node);
    } else if (show == ALARM_SHOW_DEMAND) {
        *c = static_cast<float>(Parm_at(dlim_current_step, this_unit));
    } else if (d->point_kind != BDPT_KIND_GN) {
        // A power meter's own readings.
        switch (show) {
        case ALARM_SHOW_VOLT: *c = Db_getfval(emon_wnp_phase_voltage, a1, a2); break;
        case ALARM_SHOW_AMP: *c = Db_getfval(emon_wnp_phase_current, a1, a2); break;
        case ALARM_SHOW_KW: *c = Db_getfval(octl_emon_cur_kw, DB_IDX_POINT, node); break;
        case ALARM_SHOW_POWER_FACTOR: *c = Db_getfval(emon_wnp_pfavg, a1); break;
        default: return false;
        }
    } else {
        // A generic node's meter: its value elements, the power factor in thousandths.
        constexpr int32_t ELEMENT[] = {20, 21, 22, 20, 21, 22, 23, 24, 25, 23, 24, 25, 2, 2};
        constexpr int32_t ELEMENT_POWER_FACTOR = 7;
        const bool power_factor = show == ALARM_SHOW_POWER_FACTOR;
        const int32_t at = Alarm_def_distance(def, ALARM_DEF_METER_HI_VOLTAGE_A);
        if (!power_factor && (at < 0 || at >= static_cast<int32_t>(std::size(ELEMENT))))
            return false;
        const int32_t element = power_factor ? ELEMENT_POWER_FACTOR : ELEMENT[at];
        const int32_t raw = Node_ok(node) ? pv::octl_generic_value(node - 1, element - 1) : 0;
        *c = power_factor ? raw / 1000.0f : raw / 10.0f;
    }
    return true;
}

// Fills the parts of a slot alarm's entry by its point kind.
void Slot_parts(VALUE_PARTS& p, int32_t e, ALARM_DEF_NUM def, const ALARM_DEF& d, ENTRY_FORM form)
{
    const int32_t slot = pv::alog_config_index(e);
    if (!Slot_ok(slot)) {
        p.error = true;
        return;
    }
    const BDPT_KIND kind = Slot_node_type(slot);
    const int32_t point = pv::acfg_bpindex(slot);
    const int32_t a1 = pv::acfg_arg1(slot), a2 = pv::acfg_arg2(slot);
    const float t = pv::alog_trip_value(e) / 10.0f;
    const int32_t ti = static_cast<int32_t>(t);
    const bool active = pv::alog_status(e) == 1;
    char unit[32];
    switch (kind) {
    case BDPT_KIND_OI: case BDPT_KIND_RO:
        if (d.mode == ALARM_MODE_COUNTING) {
            int32_t c = CYCLES_UNLISTED;
            if (d.alarm_class == ALARM_CLASS_POINTS) c = Parm_at(almm_digi_cyc_count, point, a2);
            else if (def == ALARM_DEF_COMP_SHORT_CYCLE) c = Parm_at(almr_cyc_comp_count, a1, a2);
            else if (def == ALARM_DEF_COMP_HI_RESETS) c = Parm_at(almr_cyc_inv_count, a1, a2);
            else if (def == ALARM_DEF_HI_OIL_RESETS) c = Parm_at(almr_cyc_oil_count, a1, a2);
            else if (def == ALARM_DEF_COND_HI_RESETS) c = Parm_at(almr_cyc_cond_count, a1);
            else if (def == ALARM_DEF_FAN_DRIVE_RESETS) c = Parm_at(almh_cyc_fan_count, a1);
            else if (def == ALARM_DEF_EXHA_HI_RESETS) c = Parm_at(almr_cyc_exha_count, 1);
            if (form == FORM_REPORT)
                Fmt(p.trip, sizeof p.trip, "%s %d %s", Ap(AP_at), ti, Ap(AP_Cycles));
            else
                Fmt(p.trip, sizeof p.trip, "%s %d%s", Ap(AP_at), ti, Ap(AP_Cyc));
            Fmt(p.now, sizeof p.now, "%s:%d", Ap(AP_Now), c);
            Fmt(p.current, sizeof p.current, "%d", c);
            Fmt(p.short_text, sizeof p.short_text, "%d %s", c, Ap(AP_Cycles));
            Fmt(p.value, sizeof p.value, "%d", ti);
            p.unit_code = Units_setting_of(DBT_BYTE);
        } else {
            Fmt(p.trip, sizeof p.trip, "%s %s", Ap(AP_when), d.alt_text == 1 ? Ap(AP_trip) : On_off(ti));
            On_off_parts(p, On_off(In(point, 1, 255) ? pv::digi_current_value(point - 1) : 0));
            Fmt(p.value, sizeof p.value, "%d", ti);
        }
        return;
    case BDPT_KIND_SI: case BDPT_KIND_VO: {
        uint8_t row = DBT_FLOAT2;
        const int32_t code = In(point, 1, 255) ? Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point) : 0;
        const bool ppm = def == ALARM_DEF_LEAK_WARNING || def == ALARM_DEF_LEAK_DETECTOR || def == ALARM_DEF_LEAK_ZONE_FAIL ||
                         ((def == ALARM_DEF_HI_SENSOR_VALUE || def == ALARM_DEF_LO_SENSOR_VALUE) && code == UNIT_PPM);
        float c = Units_to_display(Anlg_tenths(point) / 10.0f, row);
        if (def == ALARM_DEF_LEAK_ZONE_FAIL) c = Parm_at(glob_leak_zone_ppm, a1, a2) / 10.0f;
        else if (def == ALARM_DEF_LO_SUPERHEAT || def == ALARM_DEF_HI_SUPERHEAT) c = Parm_at(rfsg_superheat, a1) / 10.0f;
        Put(unit, sizeof unit, Units_text(code));
        const float tv = Units_to_display(t, row);
        p.unit_code = code;
        if (ppm) {
            Fmt(p.trip, sizeof p.trip, "%s %4d%s", Ap(AP_at), static_cast<int32_t>(tv * 10), unit);
            const int32_t c10 = static_cast<int32_t>(c * 10);
            Fmt(p.now, sizeof p.now, "%s:%4d", Ap(AP_Now), c10);
            Fmt(p.current, sizeof p.current, "%4d", c10);
            Put(p.unit, sizeof p.unit, unit);
            Fmt(p.short_text, sizeof p.short_text, "%4d%s", c10, unit);
            Fmt(p.value, sizeof p.value, "%d", c10);
        } else {
            Fmt(p.trip, sizeof p.trip, "%s %3.1f%s", Ap(AP_at), static_cast<double>(tv), unit);
            Number_parts(p, c, unit, true);
            Fmt(p.value, sizeof p.value, "%4.1f", static_cast<double>(c));
        }
        return;
    }
    case BDPT_KIND_59X: {
        const float c = Temp_display(Db_getfval(def == ALARM_DEF_59X_HI_PRODUCT_TEMP || def == ALARM_DEF_59X_LO_PRODUCT_TEMP ? octl_hist_defrost_temp : octl_case_temp,
                                                DB_IDX_POINT, point));
        Put(unit, sizeof unit, Temp_unit_text());
        Fmt(p.trip, sizeof p.trip, "%s %3.1f%s", Ap(AP_at), static_cast<double>(Temp_display(t)), unit);
        Number_parts(p, c, unit, false);
        p.unit_code = Temp_code();
        return;
    }
    case BDPT_KIND_RT: {
        const RTC_FIELD_DESC* f = Rtc_field_desc(d.sub_index);
        if (Alarm_def_extra(def).show == ALARM_SHOW_PPM) {
            Fmt(p.trip, sizeof p.trip, "%s %d%s", Ap(AP_at), ti * 10, Ap(AP_ppm));
            On_off_parts(p, Trip_ok(active));
            Put(p.short_text, sizeof p.short_text, "---");
            Fmt(p.value, sizeof p.value, "%d", ti * 10);
            p.unit_code = Units_setting_of(DBT_F2PPM);
        } else if (d.sub_index == 0 || !f) {
            Put(p.trip, sizeof p.trip, " ");
            On_off_parts(p, Trip_ok(active));
            Put(p.short_text, sizeof p.short_text, "---");
            Fmt(p.value, sizeof p.value, "%d", ti);
        } else if (f->display / 10 == 0) {
            Fmt(p.trip, sizeof p.trip, "%s %s", Ap(AP_when), On_off(ti));
            On_off_parts(p, On_off(Rtc_field_value(point, *f) != 0));
            Fmt(p.value, sizeof p.value, "%d", ti);
        } else {
            // The trip value is stored in the field's own unit: shown in display units, like
            // the unit word and the current value beside it.
            const int32_t code = Units_setting_of(f->value_type);
            Put(unit, sizeof unit, Units_text(code));
            const float tv = Units_to_display(t, f->value_type);
            Fmt(p.trip, sizeof p.trip, "%s %3.1f%s", Ap(AP_at), static_cast<double>(tv), unit);
            Number_parts(p, Units_to_display(Rtc_field_value(point, *f), f->value_type), unit, true);
            Fmt(p.value, sizeof p.value, "%3.1f", static_cast<double>(tv));
            p.unit_code = code;
        }
        return;
    }
    case BDPT_KIND_GN:
        if (d.alarm_class != ALARM_CLASS_POWER_METER) {
            p.error = true;
            return;
        }
        [[fallthrough]];
    case BDPT_KIND_EM: {
        float c = 0;
        Meter_value(def, e, point, &c);
        Alarm_power_unit_text(unit, sizeof unit, def);
        Fmt(p.trip, sizeof p.trip, "%s %3.1f%s", Ap(AP_at), static_cast<double>(t), unit);
        Number_parts(p, c, unit, true);
        p.unit_code = Alarm_power_unit_code(def);
        return;
    }
    case BDPT_KIND_LP: case BDPT_KIND_RX: case BDPT_KIND_CM:
        if (def != ALARM_DEF_ALMS_SUSPEND) {
            p.error = true;
            return;
        }
        {
            const int32_t x = Parm_at(refr_rack_alarm_override, pv::alog_arg1(e)) == 1 ? 0 : 1;
            Put(p.trip, sizeof p.trip, " ");
            On_off_parts(p, On_off(x));
            Fmt(p.value, sizeof p.value, "%d", x);
        }
        return;
    case BDPT_KIND_DM: case BDPT_KIND_DC: {
        const bool dc = kind == BDPT_KIND_DC;
        if (dc && (def == ALARM_DEF_DC_EVAP_SENSOR_FAIL || def == ALARM_DEF_DC_BOX_DOOR_OPEN)) {
            Fmt(p.trip, sizeof p.trip, "%s %s", Ap(AP_when), Ap(AP_On));
            On_off_parts(p, On_off(active));
            Fmt(p.value, sizeof p.value, "%d", active ? 1 : 0);
            return;
        }
        if (dc && def != ALARM_DEF_DC_HI_CASE_TEMP && def != ALARM_DEF_DC_LO_CASE_TEMP) {
            p.empty = true;   // no value text of its own
            return;
        }
        float c = 0;
        if (Node_ok(point)) {
            if (dc)
                c = Record_tenths(pv::octl_dc_system_temps(point - 1), sizeof pv::octl_dc_system_temps(0), 0);
            else
                c = Record_tenths(pv::octl_dm_current_value(point - 1), sizeof pv::octl_dm_current_value(0),
                                  def == ALARM_DEF_DM_HI_CASE_TEMP || def == ALARM_DEF_DM_LO_CASE_TEMP ? 8 : 12);
        }
        Put(unit, sizeof unit, Temp_unit_text());
        Fmt(p.trip, sizeof p.trip, "%s %3.1f%s", Ap(AP_at), static_cast<double>(Temp_display(t)), unit);
        Number_parts(p, Temp_display(c), unit, false);
        p.unit_code = Temp_code();
        return;
    }
    default:
        p.whole_blank = true;
        return;
    }
}

// The width that pads a trip part of `len` characters to `column`.  A negative width pads by as
// many blanks as the trip part runs past the column; one that ends right at the column keeps one
// blank, so that the two parts never run together.
int32_t Pad_to(int32_t column, int32_t len) { return len == column ? 1 : column - len; }

char* Assemble(char* out, size_t size, const VALUE_PARTS& p, ENTRY_FORM form, bool active)
{
    if (p.whole_blank)
        return Put(out, size, " ");
    if (p.error) {
        char word[ALARM_WORK / 4];
        Fmt(word, sizeof word, "%s: %s", Ap(AP_Current_Value), Ap(AP_Error));
        return Fmt(out, size, "%*s%s", REPORT_COLUMN, "", word);
    }
    const int32_t len = static_cast<int32_t>(std::strlen(p.trip));
    switch (form) {
    case FORM_LOG:
        return Fmt(out, size, "%s%*s%s", p.trip, Pad_to(LOG_COLUMN, len), "", p.now);
    case FORM_REPORT:
        if (!active)
            return Fmt(out, size, "%s%*s%s: %s", p.trip, Pad_to(REPORT_COLUMN, len), "", Ap(AP_Current_Value),
                       Ap(AP_Cleared));
        return Fmt(out, size, "%s%*s%s: %s%s", p.trip, Pad_to(REPORT_COLUMN, len), "", Ap(AP_Current_Value),
                   p.current, p.unit);
    default:
        return Put(out, size, p.short_text);
    }
}
}  // namespace

char* Alarm_entry_value_text(char* out, size_t size, int32_t entry, int32_t report,
                             int32_t* unit_code, char* value_text, size_t value_size)
{
    const ENTRY_FORM form = entry < 0 ? FORM_SHORT : report ? FORM_REPORT : FORM_LOG;
    const int32_t e = entry < 0 ? ~entry : entry;
    if (unit_code)
        *unit_code = 0;
    Put(value_text, value_size, "");
    const ALARM_DEF* d = Entry_def(e);
    if (!d)
        return Put(out, size, " ");
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    const bool active = pv::alog_status(e) == 1;
    if (def == ALARM_DEF_IO_COMM_ERROR || def == ALARM_DEF_RCO_COMM_ERROR || def == ALARM_DEF_RCV_COMM_ERROR ||
        def == ALARM_DEF_CAL_COMM_ERROR)
        return Alarm_comm_status_text(out, size, e, def, form == FORM_REPORT, form == FORM_SHORT);
    VALUE_PARTS p{};
    if (Has_status(d)) {
        Put(p.trip, sizeof p.trip, " ");
        On_off_parts(p, Trip_ok(active));
    } else {
        Slot_parts(p, e, def, *d, form);
        if (p.empty)
            return Put(out, size, "");
    }
    if (form == FORM_SHORT && !p.whole_blank && !p.error) {
        if (unit_code)
            *unit_code = p.unit_code;
        Put(value_text, value_size, p.value);
    }
    return Assemble(out, size, p, form, active);
}

char* Alarm_comm_status_text(char* out, size_t size, int32_t entry, ALARM_DEF_NUM def, int32_t report,
                             int32_t short_form)
{
    if (!Log_index_ok(entry))
        return Put(out, size, " ");
    const int32_t a1 = pv::alog_arg1(entry), a2 = pv::alog_arg2(entry);
    constexpr int32_t NO_STATE = 255;
    int32_t state = NO_STATE;
    switch (def) {
    case ALARM_DEF_IO_COMM_ERROR: state = Parm_at(dbsy_node_status, a1, a2, 1, NO_STATE); break;
    case ALARM_DEF_RCO_COMM_ERROR: state = Parm_at(dbsy_node_status_rco, a1, a2, 1, NO_STATE); break;
    case ALARM_DEF_RCV_COMM_ERROR: state = Parm_at(dbsy_point_status_rcv, a1, a2, 1, NO_STATE); break;
    case ALARM_DEF_CAL_COMM_ERROR: state = Parm_at(dbsy_point_status_cal, a1, 1, 1, NO_STATE); break;
    default: break;
    }
    const ALARM_PHRASE word_phrase = state == 0 ? AP_OffLn : state == 1 ? AP_OnLn : state == 2 ? AP_Start : AP_Error;
    char word[16];
    Put(word, COMM_WORD + 1, Ap_mmi(word_phrase));
    if (short_form)
        return Put(out, size, word);
    char part[ALARM_WORK / 4];
    Fmt(part, sizeof part, "%s: %s", Ap(report ? AP_Current_Value : AP_Now), word);
    return Fmt(out, size, " %*s%s", report ? COMM_REPORT_FILL : COMM_LOG_FILL, "", part);
}
