#include "screens/points/webputs.h"

#include "Mmi/fieldval.h"
#include "Mmi/listedit.h"
#include "Mmi/nodesvc.h"
#include "alarm/alarmcfg.h"
#include "alarm/alarmdefdb.h"
#include "db/changes/chg_cal.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "screens/common/webputs.h"
#include "web/engine/item_callbacks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
// The alarm set-up kind of a miscellaneous point (its type in NTYPE).
constexpr int32_t KRCFG_MISC_POINT = 6;
// A point's level choices start at its kind's offset in the alarm definitions (OI, RO, SI, VO),
// and the definition of a level is the level plus the first point alarm definition.
constexpr int32_t LEVEL_OFFSET[] = {9, 6, 0, 2};
constexpr ALARM_DEF_NUM LEVEL_DEF_BASE = ALARM_DEF_HI_SENSOR_VALUE;
constexpr int32_t ACTION_LAST = 8;
// Limits these definitions keep in whole tenths.
constexpr ALARM_DEF_NUM TENTHS_DEFS[] = {ALARM_DEF_RTC_CO2_AMOUNT, ALARM_DEF_LEAK_WARNING, ALARM_DEF_LEAK_DETECTOR, ALARM_DEF_LEAK_ZONE_FAIL};
constexpr int32_t UNITS_PPM = 6;
constexpr double TENTHS = 10.0;
constexpr size_t CHOICE_TEXT_SIZE = 80;
constexpr size_t ADDRESS_COLUMN = 6;   // width of the address before a control input's name

int32_t Entry_count() { return Db_getval(list_count); }

// The list entry of a row (index2), 0 when the built list holds none.
int32_t Entry(const FIELD_CTX* f)
{
    const int32_t e = f->index2;
    return e >= 1 && e <= Entry_count() && e <= ALARM_CFG_ROWS ? e : 0;
}

int32_t Alarm_count_of_entry_point()
{
    if (Entry_count() < 1)
        return 0;
    const int32_t point = Db_getval(list_bpindex, 1);
    switch (Bdpt_kind_from_number(Db_getval(list_nodetype, 1))) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO: return Db_getval(digi_alarm_count, DB_IDX_POINT, point);
    case BDPT_KIND_SI:
    case BDPT_KIND_VO: return Db_getval(anlg_alarm_count, DB_IDX_POINT, point);
    default: return 0;
    }
}

// Whether entry e keeps its limit in whole tenths: the definitions above, and the high and low
// sensor alarms of a point measured in ppm.
bool Tenths_entry(int32_t e)
{
    const ALARM_DEF_NUM def = Alarm_list_def_at(e);
    for (const ALARM_DEF_NUM d : TENTHS_DEFS)
        if (d == def)
            return true;
    if (def != ALARM_DEF_HI_SENSOR_VALUE && def != ALARM_DEF_LO_SENSOR_VALUE)
        return false;
    return Db_get_units(nullptr, anlg_current_value, DB_IDX_POINT, Db_getval(list_bpindex, e)) == UNITS_PPM;
}

// Writes the entry back to the alarm configuration of its point.
int32_t Apply(const FIELD_CTX* f, int32_t e)
{
    if (!Alarm_cfg_item_apply(e - 1, Db_getval(list_bpindex, e), 0, f->selection))
        return Web_put_refused();
    return Web_put_outcome(0);
}
}  // namespace

void Setup_relay_alarm_list(DIMS_VECTOR* selection)
{
    if (!selection)
        return;
    // The relay output page is the alarm set-up of a miscellaneous relay output.
    (*selection)[DK_KRCFG] = KRCFG_MISC_POINT;
    (*selection)[DK_NTYPE] = Bdpt_kind_number(BDPT_KIND_RO);   // the selection holds numbers
    Refresh_alarm_cfg_list(selection);
}

uint8_t Cond_point_alarm_shown(FIELD_CTX* f)
{
    const int32_t e = Entry(f);
    return e != 0 && e <= Alarm_count_of_entry_point() ? 1 : 0;
}

uint8_t Cond_point_alarm_on(FIELD_CTX* f)
{
    return Cond_point_alarm_shown(f) && Db_getval(list_enable, Entry(f)) != 0 ? 1 : 0;
}

void Get_list_cfg_field(FIELD_CTX* f)
{
    const int32_t e = Entry(f);
    if (e == 0)
        return;
    f->min = Db_parm_info(DBI_MIN, f->pnum);
    f->max = Db_parm_info(DBI_MAX, f->pnum);
    if (f->pnum == list_setpoint) {
        f->fval = Db_getfval(list_setpoint, e);
        f->value_kind = VK_FLOAT;
        return;
    }
    int32_t value = Db_getval(f->pnum, e);
    if (f->pnum == list_level) {
        const int32_t kind = Db_getval(list_nodetype, e);
        value -= kind >= 0 && kind < static_cast<int32_t>(std::size(LEVEL_OFFSET)) ? LEVEL_OFFSET[kind] : value;
        f->min = 0;
    }
    f->ival = value;
    f->value_kind = VK_INT;
}

int32_t Put_list_cfg_field(FIELD_CTX* f)
{
    const int32_t e = Entry(f);
    if (e == 0)
        return Web_put_refused();
    int32_t status = 0;
    switch (f->pnum) {
    case list_enable:
    case list_time_unit:
    case list_time_count:
    case list_sched_on:
    case list_sched_off:
    case list_sched_days:
    case list_cycles:
        status = Gl_putval(f->ival, f->pnum, e);
        break;
    case list_action:
        if (f->ival < 0 || f->ival > ACTION_LAST)
            return Web_put_refused();
        status = Gl_putval(f->ival, list_action, e);
        break;
    case list_setpoint:
        // A value the stored float cannot hold (not a number, or beyond its range) stores nothing.
        if (!std::isfinite(static_cast<float>(f->fval)))
            return Web_put_refused();
        // A row that shows the limit as a real number (in ppm for a limit the keypad takes in
        // whole tenths) sends it as one; a row of whole tenths sends the tenths.
        status = Gl_putfval((f->value_kind & VK_KIND_MASK) != VK_FLOAT && Tenths_entry(e) ? f->ival / TENTHS : f->fval,
                            list_setpoint, e);
        break;
    default:
        return Web_put_refused();
    }
    if (status != 0)
        return Web_put_outcome(status);
    return Apply(f, e);
}

namespace {
// The unit row of the value of a variable output's control input (a point of the plant, or a
// calculated point as -1 to -96, in the unit of its units setting), and its unit code; 0 where
// the output has no input (its limits then apply to no value, which has no unit).
uint8_t Vo_input_units(const FIELD_CTX* f, uint8_t* row)
{
    *row = 0;
    int32_t input = 0;
    Db_get_core(DB_CALL_GETVAL, DB_INT, &input, mis_vo_si_control_point, Item_selection_args(f));
    if (input < 0 && input >= -CAL_POINTS)
        return Db_cal_point_units(row, -input);
    if (input < 1 || input > DIM_SIZE_BPIDX)
        return 0;
    return Db_vget_units(row, anlg_current_value, Db_args(static_cast<int32_t>(DB_IDX_POINT), input));
}
}  // namespace

void Get_vo_input_limit(FIELD_CTX* f)
{
    uint8_t row = 0;
    const uint8_t unit = Vo_input_units(f, &row);
    Get_field_value(f);
    if (unit == 0 || (f->value_kind & VK_KIND_MASK) != VK_FLOAT)
        return;
    f->unit_code = unit;
    if (!Display_units_native()) {
        f->fval = Units_to_display_d(f->fval, row);
        Set_shown_limits(f, row);
        Show_converted_decimals(f, Db_getfval(f->pnum, DB_IDX_VECTOR, f->selection), row);
    }
    Field_unit_text(f);
}

int32_t Put_vo_input_limit(FIELD_CTX* f)
{
    uint8_t row = 0;
    if (Vo_input_units(f, &row) != 0 && !Display_units_native())
        f->fval = Units_from_display_d(f->fval, row);
    return Put_field_value(f);
}

int32_t Put_list_level(FIELD_CTX* f)
{
    const int32_t e = Entry(f);
    const int32_t kind = e ? Db_getval(list_nodetype, e) : -1;
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(LEVEL_OFFSET)) || f->ival < 0)
        return Web_put_refused();
    const int32_t level = f->ival + LEVEL_OFFSET[kind];
    const int32_t status = Gl_putval(level, list_level, e);
    if (status != 0)
        return Web_put_outcome(status);
    Alarm_list_def_put(Alarm_def_offset(LEVEL_DEF_BASE, level), e);
    return Apply(f, e);
}

void Build_ro_control_input_options(FIELD_CTX*, OPTION_LIST* list)
{
    // "Not configured", the on/off inputs by name, then the calculated points that stand for one.
    list->mapped = 1;
    list->count = 0;
    const auto add = [list](int32_t value, const char* text) {
        if (list->count >= OPTION_CHOICES)
            return;
        list->values[list->count] = static_cast<int16_t>(value);
        Str_copy_dbcs(list->texts[list->count], text, OPTION_TEXT_SIZE - 1);
        ++list->count;
    };
    add(0, Choice_text(CP_Not_configured));
    uint8_t points[OPTION_CHOICES + 1] = {};
    Bdpt_list_by_name(points, sizeof points, BDPT_KIND_OI, nullptr, "");
    for (int32_t i = 0; i < points[0]; ++i) {
        const int32_t n = points[1 + i];
        BDPT_REC rec{};
        Bdpt_lookup(&rec, BDPT_KIND_OI, n);
        Bdpt_to_text(&rec);
        char name[CHOICE_TEXT_SIZE] = "";
        Db_gets(name, POINT_KIND_DEF[BDPT_KIND_OI].name_pnum, DB_IDX_POINT, n);
        // The address cut or padded to its column, a blank, then the name.
        char text[CHOICE_TEXT_SIZE * 2];
        const size_t shown = strnlen(rec.text, ADDRESS_COLUMN);
        std::memcpy(text, rec.text, shown);
        std::memset(text + shown, ' ', ADDRESS_COLUMN + 1 - shown);
        Str_copy_bounded(text + ADDRESS_COLUMN + 1, name, static_cast<int32_t>(sizeof text - ADDRESS_COLUMN - 2));
        add(n, text);
    }
    for (int32_t k = 0; k < CAL_POINTS; ++k)
        if (pv::dbsy_cal_node_type(k) == BDPT_KIND_OI) {
            char text[CHOICE_TEXT_SIZE] = "";
            Mmi_io_point_name(text, sizeof text, k + 1, 0);
            add(-1 - k, text);
        }
}
