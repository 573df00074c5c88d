#include "web/alarms/setup_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "alarm/alarmcfg.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmtext.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/gn_alarm_list.h"
#include "web/common/object_texts.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>

WEB_ALARM_SETUP_CALLBACKS web_alarm_setup_callbacks{};

void Web_set_alarm_setup_callbacks(const WEB_ALARM_SETUP_CALLBACKS& callbacks)
{
    web_alarm_setup_callbacks = callbacks;
}

namespace {
void Alarm_setup_callbacks_reset() { web_alarm_setup_callbacks = WEB_ALARM_SETUP_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/alarms/setup_rows", Alarm_setup_callbacks_reset};

constexpr int32_t SLOT_FIRST = 1, SLOT_LAST = 10;
// An entry of the alarm form starts while the row index is at most this (it writes up to seven
// rows); a device alarm while the row index is at most the second.
constexpr int32_t ALARM_FORM_LAST_START = 394;
constexpr int32_t GN_FORM_LAST_START = 397;
// The alarms whose limits are in ppm (the keypad shows them as whole tenths of a ppm).
constexpr ALARM_DEF_NUM PPM_DEFS[] = {ALARM_DEF_RTC_CO2_AMOUNT, ALARM_DEF_LEAK_WARNING, ALARM_DEF_LEAK_DETECTOR, ALARM_DEF_LEAK_ZONE_FAIL};
// Comparison codes (list_level) and modes of a definition.
constexpr int32_t LEVEL_BELOW_A = 1, LEVEL_BELOW_B = 5, LEVEL_ON_A = 6, LEVEL_ON_B = 9, LEVEL_OFF_A = 7,
                  LEVEL_OFF_B = 10;
constexpr uint8_t MODE_LIMIT = 0, MODE_CYCLES = 1;
// Byte 10 of a definition (alt_text) at 1: the alarm has no delay.
constexpr uint8_t NO_DELAY = 1;
// Alarm levels: disabled, log only, and the levels with an action.
constexpr int32_t LEVEL_DISABLED = 0, LEVEL_LOG_ONLY = 1, LEVEL_ACTION_FIRST = 2, LEVEL_ACTION_LAST = 4;
constexpr int32_t LIST_MIN = 0, LIST_MAX = 255;
constexpr int32_t TENTHS_MAX = 32767, REAL_MIN = -32768, REAL_MAX = 32767;
constexpr uint8_t TENTH_DECIMALS = 1;
constexpr int32_t CYCLES_MAX = 99, DELAY_MAX = 65535, ACTION_FIRST = 1, ACTION_LAST = 8, GN_ACTION_MIN = 0;
constexpr int32_t DEFROST_DELAY_MAX = 240;
constexpr uint8_t REFRESH = 1;
constexpr int32_t POINT_FIRST = 1, POINT_LAST = DIM_SIZE_BPIDX;
constexpr size_t TEXT_SIZE = 64;
constexpr size_t NAME_SIZE = 24;

bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

int32_t Point_unit_code(int32_t point)
{
    if (!In(point, POINT_FIRST, POINT_LAST))
        return 0;
    uint8_t row = 0;
    return Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
}

// Whether the alarm's limit is in ppm: a gas or leak alarm's, or a sensor alarm's on a point read
// in ppm.
bool In_ppm(ALARM_DEF_NUM def, int32_t point)
{
    for (ALARM_DEF_NUM d : PPM_DEFS)
        if (def == d)
            return true;
    return (def == ALARM_DEF_HI_SENSOR_VALUE || def == ALARM_DEF_LO_SENSOR_VALUE) && Point_unit_code(point) == UNIT_PPM;
}

MMI_ID Comparison_word(int32_t level)
{
    if (level == LEVEL_BELOW_A || level == LEVEL_BELOW_B)
        return FPH_below;
    if (level == LEVEL_ON_A || level == LEVEL_ON_B)
        return FPH_On;
    if (level == LEVEL_OFF_A || level == LEVEL_OFF_B)
        return FPH_Off;
    return FPH_above;
}

// The entry's name: the alarm's, and unless the list has its own object, the object and address.
void Entry_label(char* out, size_t size, ALARM_CLASS cls, int32_t j, ALARM_DEF_NUM def)
{
    char name[TEXT_SIZE] = "";
    Alarm_type_name(name, sizeof name, def, -1, mmi_lang);
    if (cls == ALARM_CLASS_SYSTEM || cls == ALARM_CLASS_LIGHTING) {
        std::snprintf(out, size, "%s", name);
        return;
    }
    const BDPT_KIND kind = Bdpt_kind_from_number(Db_getval(list_nodetype, j));
    const int32_t point = Db_getval(list_bpindex, j);
    char object[TEXT_SIZE] = "";
    char address[TEXT_SIZE] = "";
    if (def == ALARM_DEF_ALMS_SUSPEND) {
        // The rack as its page and the LCD name it ("Rack A" while it has no id of its own).
        Rack_name_text(object, sizeof object, Db_getval(list_arg1, j));
        std::snprintf(address, sizeof address, " %d", static_cast<int>(this_81_addr));
    } else {
        if (kind == BDPT_KIND_RT || kind == BDPT_KIND_CT)
            Db_gets(object, hvac_unit_name, Db_getval(list_dim1));
        else if (cls == ALARM_CLASS_LEAK && def == ALARM_DEF_LEAK_ZONE_FAIL)
            Db_gets(object, glob_zone_name, Db_getval(list_arg1, j), Db_getval(list_arg2, j));
        else
            Io_point_name(object, sizeof object, point, kind, mmi_lang);
        object[NAME_SIZE - 1] = '\0';
        // A point without an address has none to show: its stars ("**-*.*") would read as a
        // corrupt name.
        BDPT_REC rec{};
        if (point != 0 && kind <= BDPT_KIND_GN)
            Bdpt_lookup(&rec, kind, point);
        else
            rec.kind = BDPT_KIND_INVALID;
        if (rec.kind != BDPT_KIND_INVALID)
            Point_address_text(address, sizeof address, kind, point);
    }
    std::snprintf(out, size, address[0] ? "%s: %s %s" : "%s: %s", name, object, address);
}

// Whether entry j names the same alarm as an earlier entry of the list (the lists of several
// objects of a rack can each hold the rack's alarm): the form shows one row per alarm.
bool Same_as_earlier_entry(int32_t j)
{
    static constexpr uint16_t KEY[] = {list_bpindex, list_nodetype, list_arg1, list_arg2, list_arg3};
    const int32_t def = Db_getval(list_lkup, j);
    for (int32_t e = 1; e < j; ++e) {
        bool same = Db_getval(list_lkup, e) == def;
        for (const uint16_t pnum : KEY)
            same = same && Db_getval(pnum, e) == Db_getval(pnum, j);
        if (same)
            return true;
    }
    return false;
}

// A row of the alarm form on list field pnum of entry j.
void Entry_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, const char* label,
               const char* text, uint16_t list, uint8_t kind, int32_t pnum, int32_t j, uint8_t refresh, int32_t ival,
               double fval, int32_t min, int32_t max, uint8_t indent, uint8_t unit_code = 0)
{
    Add_display_row(rows, n, tab, label, text, "", web_alarm_setup_callbacks.list_field, nullptr, list, 0, kind,
                    static_cast<uint16_t>(pnum), 0, static_cast<uint16_t>(j), 1, refresh, ival, fval, min, max, indent,
                    selection, unit_code, ALARM_SETUP_ACCESS);
}

// The limits of real row n (tenths from min to max) shown as its own: a bound at the tenths a
// real row of no limits carries (32767 tenths, 3276.7 ppm) would otherwise show none, while the
// store refuses what lies beyond it.
void Show_own_bounds(FIELD_CTX* rows, int32_t n, int32_t min, int32_t max)
{
    if (n < 0 || n >= ROW_LIMIT)
        return;
    FIELD_CTX& r = rows[n];
    r.shown_limits = LIMITS_SHOWN_SET | LIMIT_SHOWN_MIN | LIMIT_SHOWN_MAX;
    r.shown_row = DBT_FLOAT2;
    r.stored_min = min;
    r.stored_max = max;
    r.shown_min = min / TENTHS_PER_UNIT;
    r.shown_max = max / TENTHS_PER_UNIT;
    r.shown_min_decimals = r.shown_max_decimals = TENTH_DECIMALS;
}

int32_t Alarm_form(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    const ALARM_CLASS cls = Alarm_list_class(Db_getval(list_class));
    int32_t count = Db_getval(list_count);
    if (count > dim_kind[DK_CLIST].count)
        count = dim_kind[DK_CLIST].count;
    const int32_t sg = selection ? (*selection)[DK_SG] : 0, ct = selection ? (*selection)[DK_CT] : 0;
    int32_t n = 0;
    char text[TEXT_SIZE];
    for (int32_t j = 1; j <= count && n <= ALARM_FORM_LAST_START; ++j) {
        if (Same_as_earlier_entry(j))
            continue;
        const int32_t level = Db_getval(list_enable, j);
        const ALARM_DEF_NUM def = Alarm_list_def_at(j);
        const ALARM_DEF* d = Alarm_def_in_table(def) ? &Alarm_def_row(def) : nullptr;
        char label[TEXT_SIZE * 3 + 8];
        Entry_label(label, sizeof label, cls, j, def);
        Entry_row(tab, selection, rows, n++, label, List_entry_text(LIS_ALARM_ACTION, level), LIS_ALARM_ACTION,
                  DKIND_LIST, list_enable, j, REFRESH, level, 0.0, LIST_MIN, LIST_MAX, 0);
        if (level == LEVEL_DISABLED || !d)
            continue;
        if (d->mode == MODE_LIMIT) {
            const double s = Db_getfval(list_setpoint, j);
            const int32_t point = Db_getval(list_bpindex, j);
            if (In_ppm(def, point)) {
                // The keypad takes these limits as whole tenths of a ppm; the page shows and takes
                // them in ppm, with their unit.
                std::snprintf(text, sizeof text, "%.1f", s);
                Entry_row(tab, selection, rows, n++, Phrase_text(FPH_Limit), text, 0, DKIND_FLOAT, list_setpoint,
                          j, 0, 0, s, 0, TENTHS_MAX, 1, UNIT_PPM);
                Show_own_bounds(rows, n - 1, 0, TENTHS_MAX);
            } else {
                char unit[TEXT_SIZE] = "";
                if (cls == ALARM_CLASS_POWER_METER)
                    Alarm_power_unit_text(unit, sizeof unit, def);
                else
                    std::snprintf(unit, sizeof unit, "%s", List_entry_text(LIS_UNITS, Point_unit_code(point)));
                // The number alone is the row's value (what its editor holds), the comparison
                // beside the label and the unit beside the number: "Limit above  50.0 psi".
                char limit[TEXT_SIZE];
                Format_text(limit, sizeof limit, "%s %s", Phrase_text(FPH_Limit),
                            Phrase_text(Comparison_word(Db_getval(list_level, j))));
                std::snprintf(text, sizeof text, "%0.1f", s);
                Entry_row(tab, selection, rows, n, limit, text, 0, DKIND_FLOAT, list_setpoint, j, 0, 0, s, REAL_MIN,
                          REAL_MAX, 1);
                Row_set_unit_text(rows, n++, tab, unit);
            }
        } else if (d->mode == MODE_CYCLES) {
            const int32_t cycles = Db_getval(list_cycles, j);
            std::snprintf(text, sizeof text, "%d %s", static_cast<int>(cycles), Phrase_text(FPH_Cycles));
            Entry_row(tab, selection, rows, n++, Phrase_text(FPH_Limit), text, 0, DKIND_INTEGER, list_cycles, j, 0,
                      cycles, 0.0, 0, CYCLES_MAX, 1);
        }
        const bool has_action = level != LEVEL_LOG_ONLY;
        if (d->alt_text != NO_DELAY) {
            if (cls != ALARM_CLASS_SYSTEM && (cls != ALARM_CLASS_LIGHTING || def == ALARM_DEF_LITE_DIMMER_FAULT)) {
                char delay[TEXT_SIZE];
                if (cls == ALARM_CLASS_LIGHTING)
                    std::snprintf(delay, sizeof delay, "%s (%s)", Phrase_text(FPH_Delay), Phrase_text(FPH_minutes));
                else
                    std::snprintf(delay, sizeof delay, "%s", Phrase_text(FPH_Delay));
                const int32_t count_value = Db_getval(list_time_count, j);
                std::snprintf(text, sizeof text, "%d", static_cast<int>(count_value));
                Entry_row(tab, selection, rows, n++, delay, text, 0, DKIND_INTEGER, list_time_count, j, 0,
                          count_value, 0.0, 0, DELAY_MAX, 1);
            }
            if (cls != ALARM_CLASS_SYSTEM && cls != ALARM_CLASS_LIGHTING) {
                const int32_t unit = Db_getval(list_time_unit, j);
                Entry_row(tab, selection, rows, n++, Phrase_text(FPH_Units), List_entry_text(LIS_SEC_MIN_HOUR, unit),
                          LIS_SEC_MIN_HOUR, DKIND_LIST, list_time_unit, j, 0, unit, 0.0, LIST_MIN, LIST_MAX, 1);
            }
        }
        if (has_action) {
            const int32_t action = Db_getval(list_action, j);
            std::snprintf(text, sizeof text, "%d", static_cast<int>(action));
            Entry_row(tab, selection, rows, n++, Phrase_text(FPH_Action), text, 0, DKIND_INTEGER, list_action, j, 0,
                      action, 0.0, ACTION_FIRST, ACTION_LAST, 1);
        }
        if (d->alt_text != NO_DELAY && def == ALARM_DEF_HI_CASE_TEMP && In(sg, 1, dim_kind[DK_SG].count) &&
            In(ct, 1, dim_kind[DK_CT].count) && Db_getval(rfct_defr_type, sg, ct) != 0) {
            const int32_t delay = Db_getval(almr_defrost_delay, sg, ct);
            std::snprintf(text, sizeof text, "%d %s", static_cast<int>(delay), Phrase_text(FPH_min));
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Delay_after_defrost_for), text, "", Put_field_value_plain,
                            nullptr, 0, 0, DKIND_INTEGER, almr_defrost_delay, static_cast<uint16_t>(sg),
                            static_cast<uint16_t>(ct), 1, 0, delay, 0.0, 0, DEFROST_DELAY_MAX, 1, selection, 0,
                            ALARM_SETUP_ACCESS);
        }
    }
    return n;
}

// The device alarms of the selection's node: the generic form (502, commands and listed alarms
// only) or the node's whole list (505).
int32_t Gn_alarm_rows(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, bool whole_list)
{
    const int32_t node = selection ? (*selection)[DK_OCTL] : 0;
    const int32_t slot = In(node, 1, GN_NODES) ? Dev_slot_of_node(node) : 0;
    const DEVICE_SLOT_ALARMS* alarms = In(slot, SLOT_FIRST, SLOT_LAST) ? Dev_slot_alarms(slot) : nullptr;
    if (!alarms)
        return 0;
    const WEB_ALARM_SETUP_CALLBACKS& cb = web_alarm_setup_callbacks;
    int32_t n = 0;
    if (!whole_list) {
        const uint32_t access = ALARM_SETUP_ACCESS | ACCESS_MSG_TITLE;
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Enable_All), "", "", cb.enable_all, nullptr, 0, 0, DKIND_TEXT,
                        0, 0, 0, 0, REFRESH, 0, 0.0, 0, 0, 0, selection, 0, access);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Disable_All), "", "", cb.disable_all, nullptr, 0, 0,
                        DKIND_TEXT, 0, 0, 0, 0, REFRESH, 0, 0.0, 0, 0, 0, selection, 0, access);
    }
    // Device alarm numbers come from the list the tab filled (the whole list: every alarm the
    // device defines, since no tab set-up fills a list for it): below it, the device's own count
    // and the texts a slot holds.
    int32_t count = whole_list ? alarms->alarm_count : Db_getval(list_count);
    if (count > alarms->alarm_count)
        count = alarms->alarm_count;
    if (count > DEVSLOT_ALARM_TEXTS)
        count = DEVSLOT_ALARM_TEXTS;
    const bool show_rows = whole_list && alarms->alarm_count > GN_ALARM_SLOTS;
    const bool user = pv::octl_gn_user_enable() != 0;
    char text[TEXT_SIZE];
    for (int32_t j = 1; j <= count && n <= GN_FORM_LAST_START; ++j) {
        if (Dev_parm_hidden(slot, j))
            continue;
        const int32_t k = Gn_alrm_list_find(j, node - 1);
        if (k < 0 && !whole_list)
            continue;
        const int32_t level = k >= 0 ? pv::almg_generic_qz2(node - 1, k) : LEVEL_DISABLED;
        Add_display_row(rows, n++, tab, Dev_slot_alarm_text(slot, j - 1, user), List_entry_text(LIS_ALARM_ACTION, level),
                        "", cb.gn_level, nullptr, LIS_ALARM_ACTION, 0, DKIND_LIST, list_enable, 0,
                        static_cast<uint16_t>(j), 1, REFRESH, level, 0.0, LIST_MIN, LIST_MAX, 0, selection, 0,
                        ALARM_SETUP_ACCESS);
        if (show_rows)
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Show), Phrase_text(k >= 0 ? FPH_Yes : FPH_No), "",
                            cb.gn_list_entry, nullptr, 0, 0, DKIND_TEXT, 0, 0, static_cast<uint16_t>(j), 0, REFRESH,
                            0, 0.0, 0, 0, 1, selection, 0, ALARM_SETUP_ACCESS);
        if (In(level, LEVEL_ACTION_FIRST, LEVEL_ACTION_LAST)) {
            const int32_t action = k >= 0 ? pv::almg_gn_action(node - 1, k) : 0;
            std::snprintf(text, sizeof text, "%d", static_cast<int>(action));
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Action), text, "", cb.gn_action, nullptr, 0, 0,
                            DKIND_INTEGER, almg_gn_action, 0, static_cast<uint16_t>(j), 1, 0, action, 0.0,
                            GN_ACTION_MIN, ACTION_LAST, 1, selection, 0, ALARM_SETUP_ACCESS);
        }
    }
    return n;
}
}  // namespace

int32_t Dyn_alarm_setup_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    if (selection && Alarm_list_is_generic(*selection))
        return Gn_alarm_rows(tab, selection, rows, false);
    return Alarm_form(tab, selection, rows);
}

int32_t Dyn_gn_alarm_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return rows ? Gn_alarm_rows(tab, selection, rows, true) : 0;
}
