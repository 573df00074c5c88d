#include "web/engine/item_callbacks.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "control/lite/lite_task.h"
#include "db/changes/chg_syst.h"
#include "db/dbarray.h"
#include "db/dbcall.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dispname.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_net.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "format/point_formats.h"
#include "web/common/zone_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
constexpr int32_t DEG_C = 4;
constexpr int32_t FREEZING_TENTHS_F = 320;
constexpr int32_t ARRAY_FLOAT_MIN = -32768;
// The point-number parameters in point-kind order, first to last.
constexpr int32_t POINT_NUMBER_FIRST = dbsy_digi_oi_bdpt_num;
constexpr int32_t POINT_NUMBER_LAST = dbsy_octl_gn_bdpt_num;
constexpr int32_t STATUS_VAL = 6;

// The unit rows that convert a stored value into the display units.
bool Converting_row(int32_t row) { return row == DBT_F2PSI || row == DBT_F2DEGF || row == DBT_F2DEGFD; }

// The unit row of a row's unit code, for a parameter stored in psi or degrees F without a unit row
// of its own (the row names its unit): 0 for a unit that is shown as stored.
uint8_t Row_of_unit_code(int32_t unit_code)
{
    switch (unit_code) {
    case UNIT_PSI: return DBT_F2PSI;
    case UNIT_DEGF: return DBT_F2DEGF;
    case UNIT_DEGFD: return DBT_F2DEGFD;
    default: return 0;
    }
}

DB_ARGS Plain_args(const FIELD_CTX* f) { return Db_args(static_cast<int32_t>(f->index1), static_cast<int32_t>(f->index2)); }

// States a control task works out after the start, shown as the LCD shows them: until the task
// has worked a state out, the stored value is a default or an old one and the row shows the mark
// of a state not known yet; after, the text of the state's own list (the parameter table's list
// is that of the choices that set the state).
struct WORKED_OUT_PARM {
    int32_t pnum;
    int32_t dim;                 // the dimension kind of the object the state belongs to
    bool (*known)(int32_t n);    // whether the task has worked out the state of object n
    const char* not_known;
    uint16_t list;               // the list of the state's texts
};
constexpr WORKED_OUT_PARM WORKED_OUT_PARMS[] = {
    {lite_zone_status, DK_LZ, Lite_zone_status_known, ZONE_STATUS_NOT_WORKED_OUT, LIS_LIGHTING_ZONE_STATUS},
};

// The text of a row that shows a worked-out state, by the row's value; null for another row.
const char* Worked_out_text(const FIELD_CTX* f)
{
    for (const WORKED_OUT_PARM& w : WORKED_OUT_PARMS) {
        if (w.pnum != f->pnum || !f->selection)
            continue;
        if (!w.known((*f->selection)[w.dim]))
            return w.not_known;
        return List_entry_value(w.list, f->ival) != 0 ? List_entry_text(w.list, f->ival) : nullptr;
    }
    return nullptr;
}

// Why the database refused a row's value, for the rules whose refusal it cannot tell apart from a
// range (a change action answers the same status): the rule's text by parameter.
struct RULE_REASON {
    int32_t pnum;
    const char* text;
};
constexpr RULE_REASON RULE_REASONS[] = {
    {syst_building_hours_open, BUILDING_OPEN_RULE_TEXT},
    {syst_building_hours_closed, BUILDING_CLOSE_RULE_TEXT},
};
constexpr const char* OUT_OF_RANGE_TEXT = "Out of range";
constexpr int32_t PUT_MSG_PLAIN = 1;
constexpr double TENTHS_PER_UNIT_D = 10.0;

// Whether the value the row put lies outside its parameter's limits as the put engine weighs it:
// in tenths of the stored unit for a real number, the default always allowed.
bool Outside_parm_limits(const FIELD_CTX* f, const DB_ARGS& args)
{
    int64_t v = 0;
    const int32_t type = Db_parm_info(DBI_ELEM_TYPE, f->pnum);
    const int32_t kind = f->value_kind & VK_KIND_MASK;
    if (type == DB_FLOAT && kind == VK_FLOAT) {
        double x = f->fval;
        if (!Display_units_native()) {
            uint8_t row = 0;
            Db_vget_units(&row, f->pnum, args);
            x = Units_from_display_d(x, row);
        }
        v = std::llround(x * TENTHS_PER_UNIT_D);
    } else if (kind == VK_INT && type != DB_STRING && type != DB_ARRAY) {
        v = type == DB_FLOAT ? static_cast<int64_t>(f->ival) * static_cast<int64_t>(TENTHS_PER_UNIT_D) : f->ival;
    } else {
        return false;
    }
    return v != Db_parm_info(DBI_DEFAULT, f->pnum) &&
           (v < Db_parm_info(DBI_MIN, f->pnum) || v > Db_parm_info(DBI_MAX, f->pnum));
}

// Why a holiday's date was refused: the rule of the period its value breaks (null for another
// parameter).
const char* Holiday_rule_reason(const FIELD_CTX* f, const DB_ARGS& args)
{
    if (f->pnum != syst_hol_start_day && f->pnum != syst_hol_start_month && f->pnum != syst_hol_end_day &&
        f->pnum != syst_hol_end_month)
        return nullptr;
    DB_CALL call{};
    if (Db_call_resolve(&call, f->pnum, args) != DB_AOK)
        return nullptr;
    return Holiday_change_refusal(f->pnum, call.sel.given[0], f->ival);
}

// The reason of a refused value, on the message line of the reply: its range, or the rule of
// its parameter that refused it; none where the database gives no more than its status.
void Explain_refusal(const FIELD_CTX* f, const DB_ARGS& args)
{
    const char* reason = nullptr;
    if (Outside_parm_limits(f, args))
        reason = OUT_OF_RANGE_TEXT;
    else if (const char* holiday = Holiday_rule_reason(f, args))
        reason = holiday;
    else
        for (const RULE_REASON& r : RULE_REASONS)
            if (r.pnum == f->pnum)
                reason = r.text;
    if (!reason)
        return;
    item_put_msg_kind = PUT_MSG_PLAIN;
    Str_copy_bounded(item_put_msg, reason, static_cast<int32_t>(sizeof item_put_msg) - 1);
}

int32_t Put_by_kind(FIELD_CTX* f, const DB_ARGS& args)
{
    // The database takes a holiday's dates one at a time in any order (the keypad and the other
    // units send them so); a web row is one date of a whole holiday, so a date that leaves no
    // period is refused here with its reason, before anything is stored.
    if (const char* holiday = Holiday_rule_reason(f, args)) {
        item_put_status = PUT_VALUE_REFUSED;
        item_put_msg_kind = PUT_MSG_PLAIN;
        Str_copy_bounded(item_put_msg, holiday, static_cast<int32_t>(sizeof item_put_msg) - 1);
        return PUT_VALUE_REFUSED;
    }
    int32_t status = PUT_KIND_REFUSED;
    switch (f->value_kind & VK_KIND_MASK) {
    case VK_TEXT: {
        f->value_raw[VALUE_RAW_SIZE - 1] = '\0';
        // A text longer than its parameter holds is refused whole: storing it would cut it.
        const int32_t room = Db_parm_info(DBI_ELEM_TYPE, f->pnum) == DB_STRING
                                 ? Db_parm_info(DBI_ELEM_SIZE, f->pnum) - 1
                                 : -1;
        if (room >= 0 && std::strlen(f->value_raw) > static_cast<size_t>(room)) {
            item_put_status = PUT_VALUE_REFUSED;
            item_put_msg_kind = PUT_MSG_TEXT_TOO_LONG;
            std::snprintf(item_put_msg, sizeof item_put_msg, "String Length of Name is too long (at most %d characters)",
                          static_cast<int>(room));
            return PUT_VALUE_REFUSED;
        }
        status = Db_put_core(DB_CALL_GL_PUTS, DB_STRING, f->value_raw, f->pnum, args);
        break;
    }
    case VK_INT: {
        const int32_t v = f->ival;
        status = Db_put_core(DB_CALL_GL_PUTVAL, DB_INT, &v, f->pnum, args);
        if (status == STATUS_VAL && f->pnum >= POINT_NUMBER_FIRST && f->pnum <= POINT_NUMBER_LAST &&
            Bdpt_describe(f->pnum - POINT_NUMBER_FIRST, f->ival)) {
            item_put_status = PUT_POINT_IN_USE;
            item_put_msg_kind = PUT_MSG_POINT_IN_USE;
            return PUT_POINT_IN_USE;
        }
        break;
    }
    case VK_FLOAT:
        status = Gl_putfval_display_args(f->fval, f->pnum, args);
        break;
    default:
        break;   // nothing stored
    }
    item_put_status = status;
    if (status == STATUS_VAL)
        Explain_refusal(f, args);
    return status;
}

void Read_by_type(FIELD_CTX* f, const DB_ARGS& args, bool plain)
{
    switch (Db_parm_info(DBI_ELEM_TYPE, f->pnum)) {
    case DB_FLOAT:
        Get_float_field_value(f, args);
        break;
    case DB_STRING: {
        char text[256] = "";
        Db_get_core(DB_CALL_GETS, DB_STRING, text, f->pnum, args);
        Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1);
        if (f->pnum == acfg_email_password)   // any client reads the rows: no password goes out
            for (char* c = f->value_raw; *c; ++c)
                *c = '*';
        f->value_kind = VK_TEXT;
        break;
    }
    case DB_ARRAY:
        if (!plain)
            Get_array_field_value(f);
        break;
    case -1:
        break;
    default:
        Db_get_core(DB_CALL_GETI, DB_INT, &f->ival, f->pnum, args);
        f->value_kind = VK_INT;
        f->min = Db_parm_info(DBI_MIN, f->pnum);
        f->max = Db_parm_info(DBI_MAX, f->pnum);
        if (const char* state = plain ? nullptr : Worked_out_text(f)) {
            Str_copy_dbcs(f->value_raw, state, VALUE_RAW_SIZE - 1);
            f->value_kind = VK_TEXT;
        }
        break;
    }
}
}  // namespace

DB_ARGS Item_selection_args(const FIELD_CTX* f)
{
    if (f->index1 != 0)
        return Db_args(static_cast<int32_t>(f->index1), DB_IDX_VECTOR_NTH, f->selection,
                       static_cast<int32_t>(f->index2));
    // A parameter of the points that no assignment names (the row of a page of one point) is
    // that of the point the page selects, by its number.
    if (f->selection && Db_parm_info(DBI_POINT_ROLE, f->pnum) == POINT_ROLE_INDEXED)
        return Db_args(static_cast<int32_t>(DB_IDX_POINT), (*f->selection)[DK_BPIDX],
                       static_cast<int32_t>(f->index2));
    return Db_args(DB_IDX_VECTOR_NTH, f->selection, static_cast<int32_t>(f->index2));
}

int32_t Put_field_value(FIELD_CTX* f) { return Put_by_kind(f, Item_selection_args(f)); }
int32_t Put_field_value_plain(FIELD_CTX* f) { return Put_by_kind(f, Plain_args(f)); }
int32_t Put_field_value_plain2(FIELD_CTX* f) { return Put_field_value_plain(f); }
int32_t Noop_field_cb(FIELD_CTX*) { return 0; }
void Noop_list_cb(FIELD_CTX*, OPTION_LIST*) {}

namespace {
bool Blank_option(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ')
            return false;
    return true;
}
}  // namespace

void Build_list_within_limits(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 0;
    const LIST_TABLE* table = List_table(static_cast<MMI_ID>(f->domain));
    if (!table || !table->phrase || table->count < 1)
        return;
    const int32_t last = table->first + table->count - 1;
    const int32_t lo = std::max(Db_parm_info(DBI_MIN, f->pnum), static_cast<int32_t>(table->first));
    const int32_t hi = std::min(Db_parm_info(DBI_MAX, f->pnum), last);
    for (int32_t v = lo; v <= hi && list->count < OPTION_CHOICES; ++v)
        Str_copy_dbcs(list->texts[list->count++], Phrase_text(table->phrase[v - table->first]), OPTION_TEXT_SIZE - 1);
    // Blank entries at the list's end stand for no choice (a group without its letter): a user
    // could not tell them apart, so they are not offered.
    while (list->count > 0 && Blank_option(list->texts[list->count - 1]))
        --list->count;
    list->first = static_cast<uint16_t>(list->count ? lo : 0);
}

void Get_float_field_value(FIELD_CTX* f, const DB_ARGS& args)
{
    float stored = 0;
    Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &stored, f->pnum, args);
    double value = stored;
    f->min = Db_parm_info(DBI_MIN, f->pnum);
    f->max = Db_parm_info(DBI_MAX, f->pnum);
    uint8_t row = 0;
    // A point's value (and its offset) is in the unit of the point's own value type, which no
    // parameter's unit row gives: the row shows that unit.
    if (f->unit_code == 0 && (f->pnum == anlg_current_value || f->pnum == anlg_calibration))
        f->unit_code = Db_vget_units(&row, f->pnum, args);
    if (!Display_units_native()) {
        Db_vget_units(&row, f->pnum, args);
        if (!Converting_row(row))
            row = Row_of_unit_code(f->unit_code);
        value = Units_to_display_d(value, row);
    }
    Set_shown_limits(f, row);
    if (row == DBT_F2DEGF && Db_getval(syst_mmiunits_temp) == DEG_C) {
        f->min -= FREEZING_TENTHS_F;
        f->max -= FREEZING_TENTHS_F;
    }
    f->fval = value;
    f->value_kind = VK_FLOAT;
    Show_converted_decimals(f, stored, row);
}

void Show_converted_decimals(FIELD_CTX* f, double stored, int32_t row)
{
    if ((f->value_kind & VK_KIND_MASK) != VK_FLOAT)
        return;
    f->value_kind = Float_kind_of_decimals(Units_display_decimals(stored, row, Float_decimals(f->value_kind)));
}

namespace {
// The decimals a bound is shown with at least: a real number's tenth.
constexpr int32_t BOUND_DECIMALS_MIN = 1;

// A bound in tenths of the stored unit, converted to the display unit and written with the
// decimals a value there is shown with (Units_display_decimals), so that the bound typed back
// stores itself; where no such decimals exist, the bound at the most decimals, brought one step
// inside on the side the limit allows (a minimum up, a maximum down), so that it is still taken.
double Shown_bound(int32_t tenths, int32_t row, bool minimum, uint8_t* decimals)
{
    const double stored = tenths / TENTHS_PER_UNIT_D;
    const int32_t d = Units_display_decimals(stored, row, BOUND_DECIMALS_MIN);
    const double step = std::pow(10.0, -d);
    double shown = std::round(Units_to_display_d(stored, row) / step) * step;
    const double typed = Units_stored_tenths(shown, row);
    if (minimum ? typed < tenths : typed > tenths)
        shown += minimum ? step : -step;
    *decimals = static_cast<uint8_t>(d);
    // A bound that rounds to zero from below would read "-0.0".
    if (std::fabs(shown) < step / 2)
        return 0.0;
    return shown;
}
}  // namespace

void Set_shown_limits(FIELD_CTX* f, int32_t row)
{
    // The parameter's limits are tenths of the stored unit; each is shown converted as the value
    // is (a bound at the limit a row of no limits carries stays none), at decimals that the
    // controller takes back as the bound.
    f->shown_limits = LIMITS_SHOWN_SET;
    f->shown_row = static_cast<uint8_t>(row);
    f->stored_min = f->min;
    f->stored_max = f->max;
    if (f->min != FIELD_NO_MIN && f->min > REAL_NO_MIN) {
        f->shown_min = Shown_bound(f->min, row, true, &f->shown_min_decimals);
        f->shown_limits |= LIMIT_SHOWN_MIN;
    }
    if (f->max != FIELD_NO_MAX && f->max < REAL_NO_MAX) {
        f->shown_max = Shown_bound(f->max, row, false, &f->shown_max_decimals);
        f->shown_limits |= LIMIT_SHOWN_MAX;
    }
}

void Get_array_field_value(FIELD_CTX* f)
{
    const ARRAY_LAYOUT* layout = Db_array_layout(f->pnum);
    const int32_t size = Db_parm_info(DBI_ELEM_SIZE, f->pnum);
    if (!layout || f->index2 == 0 || f->index2 > layout->count || size <= 0 || size > ARRAY_RECORD_SIZE) {
        f->ival = 0;
        f->value_kind = VK_INT;
        f->min = 0;
        return;
    }
    uint8_t record[ARRAY_RECORD_SIZE] = {};
    if (f->index1 != 0)
        Db_get_core(DB_CALL_GETA, DB_ARRAY, record, f->pnum,
                    Db_args(static_cast<int32_t>(f->index1), DB_IDX_VECTOR, f->selection));
    else
        Db_get_core(DB_CALL_GETA, DB_ARRAY, record, f->pnum, Db_args(DB_IDX_VECTOR, f->selection));
    const ARRAY_FIELD& field = layout->fields[f->index2 - 1];
    if (field.offset + field.size > size) {
        f->ival = 0;
        f->value_kind = VK_INT;
        f->min = 0;
        return;
    }
    switch (field.field_type) {
    case AF_TENTHS: {
        const float stored = Db_array_get_float(record, &field);
        f->fval = Units_to_display(stored, field.data_type);
        f->value_kind = VK_FLOAT;
        Show_converted_decimals(f, stored, field.data_type);
        f->min = ARRAY_FLOAT_MIN;
        break;
    }
    case AF_TEXT: {
        const int32_t n = field.size < VALUE_RAW_SIZE - 1 ? field.size : VALUE_RAW_SIZE - 1;
        std::memcpy(f->value_raw, record + field.offset, static_cast<size_t>(n));
        f->value_raw[n] = '\0';
        f->value_kind = VK_TEXT;
        break;
    }
    default:
        f->ival = Db_array_get_int(record, &field);
        f->value_kind = VK_INT;
        f->min = field.field_type == AF_BYTE || field.field_type == AF_WORD ? 0 : FIELD_NO_MIN;
        break;
    }
}

void Get_field_value(FIELD_CTX* f) { Read_by_type(f, Item_selection_args(f), false); }
void Get_field_value_plain(FIELD_CTX* f) { Read_by_type(f, Plain_args(f), true); }

void Field_unit_text(FIELD_CTX* f)
{
    if (f->unit_code != 0)
        Unit_code_display_text(f->unit_text, sizeof f->unit_text, f->unit_code);
}

void Get_field_value_units(FIELD_CTX* f)
{
    Get_field_value(f);
    Field_unit_text(f);
}

void Get_field_value_plain_units(FIELD_CTX* f)
{
    Get_field_value_plain(f);
    Field_unit_text(f);
}

void Get_field_value_max_width(FIELD_CTX* f)
{
    Get_field_value(f);
    f->max = f->width;
}

void Get_field_value_no_row(FIELD_CTX* f)
{
    const uint16_t keep = f->index2;
    f->index2 = 0;
    Get_field_value(f);
    f->index2 = keep;
}

void Get_field_value_units_no_row(FIELD_CTX* f)
{
    const uint16_t keep = f->index2;
    f->index2 = 0;
    Get_field_value_units(f);
    f->index2 = keep;
}

void Get_phrase_by_parm(FIELD_CTX* f) { Str_copy_dbcs(f->value_raw, Phrase_text(f->pnum), VALUE_RAW_SIZE - 1); }

void Get_mac_address_text(FIELD_CTX* f) { Str_copy_bounded(f->value_raw, mac_address_text, VALUE_RAW_SIZE - 1); }

void Label_phrase_row(FIELD_CTX* f)
{
    const char* phrase = Phrase_text(f->domain);
    if (Format_takes_one(phrase, 'd'))
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, phrase, static_cast<int>(f->index2));
    else
        Str_copy_dbcs(f->value_raw, phrase, VALUE_RAW_SIZE - 1);
}

void Label_weekday_row(FIELD_CTX* f)
{
    // The week of the store's hours starts at Monday.
    static constexpr MMI_ID DAYS[] = {FPH_Monday, FPH_Tuesday,  FPH_Wednesday, FPH_Thursday,
                                      FPH_Friday, FPH_Saturday, FPH_Sunday};
    const int32_t day = f->index2;
    const char* name = day >= 1 && day <= static_cast<int32_t>(std::size(DAYS)) ? Phrase_text(DAYS[day - 1]) : "";
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %s", name, f->domain ? Phrase_text(f->domain) : "");
}

namespace {
// A row repeated over numbered objects: the object's phrase, its number, then the row's own label
// phrase when it is not the object's ("Stage 2 Pre delay", "Component 3").
void Name_numbered_row(FIELD_CTX* f, MMI_ID object, int32_t number)
{
    const bool own = f->domain != 0 && f->domain != object;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %d%s%s", Phrase_text(object), static_cast<int>(number),
                  own ? " " : "", own ? Phrase_text(f->domain) : "");
}
// A row named by a phrase of the part of the unit it belongs to, then its own label phrase
// ("Damper Pre delay", "Setback Dewpoint").
void Name_part_row(FIELD_CTX* f, MMI_ID part)
{
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %s", Phrase_text(part), f->domain ? Phrase_text(f->domain) : "");
}
constexpr int32_t HOURS_PER_DAY = 24;
}  // namespace

void Label_compressor_number_row(FIELD_CTX* f)
{
    Name_numbered_row(f, FPH_Compressor, f->index1 != 0 ? f->index1 : f->index2);
}

void Label_stage_row(FIELD_CTX* f) { Name_numbered_row(f, FPH_Stage, f->index2); }

void Label_schedule_row(FIELD_CTX* f) { Name_numbered_row(f, FPH_Schedule, f->index2); }

void Label_damper_schedule_row(FIELD_CTX* f)
{
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %s %d %s", Phrase_text(FPH_Damper), Phrase_text(FPH_Schedule),
                  static_cast<int>(f->index2), f->domain ? Phrase_text(f->domain) : "");
}

void Label_damper_row(FIELD_CTX* f) { Name_part_row(f, FPH_Damper); }

void Label_lockout_row(FIELD_CTX* f)
{
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %s", f->domain ? Phrase_text(f->domain) : "",
                  Phrase_text(FPH_Lockout));
}

void Label_setback_row(FIELD_CTX* f) { Name_part_row(f, FPH_Setback); }

void Label_component_row(FIELD_CTX* f) { Name_numbered_row(f, FPH_Component, f->index2); }

void Label_leak_detector_row(FIELD_CTX* f) { Name_numbered_row(f, FPH_Leak_Detector, f->index2); }

void Label_numbered_phrase_row(FIELD_CTX* f)
{
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %d", f->domain ? Phrase_text(f->domain) : "",
                  static_cast<int>(f->index2));
}

void Label_hour_row(FIELD_CTX* f)
{
    const int32_t hour = f->index2 >= 1 && f->index2 <= HOURS_PER_DAY ? f->index2 - 1 : 0;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %02d:00", f->domain ? Phrase_text(f->domain) : "",
                  static_cast<int>(hour));
}

void Label_rack_row(FIELD_CTX* f)
{
    // The row carries its rack's number, which its values read and its writes store; the letter
    // is that rack's as every other reply names it (its stored id, else its number).
    const char letter = Rack_name_letter(f->index2 >= 1 ? f->index2 : 1);
    if (f->width == 0 || f->domain == FPH_Suction_Group) {
        const bool own = f->domain != 0 && f->domain != FPH_Rack;
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %c%s%s", Phrase_text(FPH_Rack), letter, own ? " " : "",
                      own ? Phrase_text(f->domain) : "");
        if (f->width != 0) {
            const size_t used = std::strlen(f->value_raw);
            std::snprintf(f->value_raw + used, VALUE_RAW_SIZE - used, " %d", static_cast<int>(f->width));
        }
        return;
    }
    // A row of one of the rack's suction groups (the row's width holds the group's place).
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %c %s %d %s", Phrase_text(FPH_Rack), letter,
                  Phrase_text(FPH_Suction_Group), static_cast<int>(f->width), f->domain ? Phrase_text(f->domain) : "");
}

int32_t Web_put_outcome(int32_t status)
{
    item_put_status = status;
    return status;
}

int32_t Web_put_refused() { return Web_put_outcome(PUT_VALUE_REFUSED); }

int32_t Field_selection_dim(const FIELD_CTX* f, int32_t kind) { return f->selection ? (*f->selection)[kind] : 0; }

namespace {
constexpr int32_t MINUTES_PER_HOUR = 60;
// An overridden digital point's states follow its automatic ones in the state list.
constexpr int32_t MANUAL_STATE_OFFSET = 2;
constexpr int32_t OUTPUT_KIND_CODES[] = {12, 14, 15, 17};
constexpr int32_t DT0012XX_CODE_OFFSET = 28;
constexpr size_t POINT_NAME_SIZE = 64;
}  // namespace

void Get_digi_state(FIELD_CTX* f)
{
    Get_field_value(f);
    f->value_kind = VK_INT;
    FIELD_CTX over = *f;
    over.pnum = digi_override_status;
    Get_field_value(&over);
    if (over.ival != 0)
        f->ival += MANUAL_STATE_OFFSET;
}

void Get_hours_from_minutes(FIELD_CTX* f)
{
    Get_field_value(f);
    f->ival /= MINUTES_PER_HOUR;
}

void Get_hhmm_from_minutes(FIELD_CTX* f)
{
    Get_field_value(f);
    std::snprintf(f->value_raw, sizeof f->value_raw, "%02d:%02d", static_cast<int>(f->ival / MINUTES_PER_HOUR),
                  static_cast<int>(f->ival % MINUTES_PER_HOUR));
}

namespace {
// The name of the point that the row's point parameter (index1) designates, as its value is read
// (element index2 of a row repeated over the parameter's elements); "" when the row names no
// point parameter or the point has no name.
void Row_point_name(const FIELD_CTX* f, char (&name)[POINT_NAME_SIZE])
{
    name[0] = '\0';
    const int32_t row = f->index1 != 0 ? Db_parm_index(f->index1) : -1;
    if (row < 0)
        return;
    // The name of the point's own class.
    const int32_t name_parm = Point_kind_class(parm_def[row].point_kind) == VALUE_CLASS_DIGITAL ? digi_name : anlg_name;
    Db_get_core(DB_CALL_GETS, DB_STRING, name, name_parm, Item_selection_args(f));
}
}  // namespace

void Label_point_name(FIELD_CTX* f)
{
    char name[POINT_NAME_SIZE];
    Row_point_name(f, name);
    // A point without a name keeps the row's own label phrase.
    Str_copy_dbcs(f->value_raw, name[0] || f->domain == 0 ? name : Phrase_text(f->domain), VALUE_RAW_SIZE - 1);
}

void Label_point_phrase_row(FIELD_CTX* f)
{
    char name[POINT_NAME_SIZE];
    Row_point_name(f, name);
    const char* phrase = f->domain ? Phrase_text(f->domain) : "";
    if (!name[0])
        Str_copy_dbcs(f->value_raw, phrase, VALUE_RAW_SIZE - 1);
    else
        Format_text(f->value_raw, VALUE_RAW_SIZE, "%s %s", name, phrase);
}

int32_t Output_kind_code(int32_t kind, int32_t slot)
{
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(OUTPUT_KIND_CODES)))
        return 0;
    return OUTPUT_KIND_CODES[kind] + (Dev_is_distech_dt0012xx(slot) ? DT0012XX_CODE_OFFSET : 0);
}

void Row_show_nothing(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    f->value_kind = VK_TEXT;
    f->display_kind = DKIND_TEXT;
    f->editable = 0;
    f->ival = 0;
    f->fval = 0.0;
}
