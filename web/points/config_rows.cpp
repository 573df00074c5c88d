/*
 * Builds the configuration rows of a web screen for the points of one kind in a selected group:
 * name, address and, in most cases, type, with more rows for stepper outputs and the miscellaneous
 * group. The four builders at the end differ only in the column record they hand to
 * Point_config_rows, which gets the point numbers from Dyn_point_list_by_group and reads each
 * point's values from the database. The group under DK_KRCFG in the selection steers both the list
 * and the shape of each block. Nothing is kept between calls; a builder starts at the row it is
 * given and returns the new row count.
 */
#include "web/points/config_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t POINT_CONFIG_ACCESS = 32;
// Also the upper limit of the stepper values, so a change here moves both.
constexpr int32_t ADDRESS_MAX = 65096;
constexpr int32_t NODE_CLASS = 2;
constexpr int32_t STEPPER_TYPE = 94;
constexpr int32_t NAME_SIZE = 64;
constexpr uint8_t UNIT_PERCENT = 5;

// The selector values whose pattern names the unit at the selection.
constexpr int32_t IOGROUP_RACK = 1;
constexpr int32_t IOGROUP_RACK_RL = 2;
constexpr int32_t IOGROUP_RACK_AL = 4;
constexpr int32_t IOGROUP_HVAC = 5;
constexpr int32_t IOGROUP_ALARM = 10;
constexpr int32_t IOGROUP_LEAK = 12;
constexpr int32_t IOGROUP_ALL_FIRST = 14;
constexpr int32_t IOGROUP_ALL_LAST = 17;
constexpr int32_t IOGROUP_RELIEF = 19;

// Insertion sort in place, ascending: 7 3 5 becomes 3 7 5, then 3 5 7. Equal numbers are kept, and
// a run of 0 or 1 entries is left as it is. Callers pass list + 1, because byte 0 of a point list
// is its count.
void Sort_run(uint8_t* points, int32_t n)
{
    for (int32_t i = 1; i < n; ++i) {
        const uint8_t p = points[i];
        int32_t j = i;
        for (; j > 0 && points[j - 1] > p; --j)
            points[j] = points[j - 1];
        points[j] = p;
    }
}

// The entry of a selection by dimension kind, 0 when it is outside the kind's range.
int32_t Sel(const DIMS_VECTOR& s, int32_t kind)
{
    // The patterns print this number with two digits, hence the limit of 99; a selection of 120
    // counts as unit 0.
    const int32_t v = s[kind];
    return v >= 0 && v <= 99 ? v : 0;
}

// The per-kind columns of the configuration screens.
struct POINT_CONFIG_KIND {
    BDPT_KIND list_kind;
    uint16_t name_pnum;
    uint16_t addr_pnum;
    uint16_t type_pnum;
    uint16_t type_list;
    uint16_t setup_pnum;
    uint16_t owner_dim1_pnum;
    uint16_t owner_pnum;
    // Passed on by the name and address rows only; the other rows of a block give 0.
    uint8_t refresh;
    // Tested only before a block starts, and a started block is written whole. The longest block
    // is 4 rows, or 11 for an analog output (name, address, type, seven stepper rows, set-up).
    // From the last allowed start this ends at 396 + 4 = 400 rows for relays and sensors, and at
    // 389 + 11 = 400 for analog outputs.
    int32_t row_limit;
};

// The code tells the kinds apart by the address of these four objects, so pass them by reference.
// A copy of VO_CONFIG would be treated like a relay in Block_size.
const POINT_CONFIG_KIND RO_CONFIG{BDPT_KIND_RO, digi_name, dbsy_digi_ro_bdpt_num, digi_value_type, LIS_RELAY,
                                  mis_ro_count, boot_digi_dim1, boot_digi_pnum, 5, 397};
const POINT_CONFIG_KIND OI_CONFIG{BDPT_KIND_OI, digi_name, dbsy_digi_oi_bdpt_num, digi_value_type, LIS_ON_OFF_INPUT,
                                  mis_oi_count, boot_digi_dim1, boot_digi_pnum, 3, 396};
const POINT_CONFIG_KIND SI_CONFIG{BDPT_KIND_SI, anlg_name, dbsy_anlg_si_bdpt_num, anlg_value_type, LIS_ANALOG_SENSOR,
                                  mis_si_count, boot_anlg_dim1, boot_anlg_pnum, 7, 397};
const POINT_CONFIG_KIND VO_CONFIG{BDPT_KIND_VO, anlg_name, dbsy_anlg_vo_bdpt_num, anlg_value_type, LIS_ANALOG_OUTPUT,
                                  mis_vo_count, boot_anlg_dim1, boot_anlg_pnum, 9, 390};

// The address parameter serves as the key because it differs for each of the four kinds, while
// relays and on/off inputs share their name and type parameters, as do sensors and analog outputs.
const POINT_CONFIG_KIND* Kind_of_address(int32_t addr_pnum)
{
    switch (addr_pnum) {
    case dbsy_digi_oi_bdpt_num:
        return &OI_CONFIG;
    case dbsy_digi_ro_bdpt_num:
        return &RO_CONFIG;
    case dbsy_anlg_si_bdpt_num:
        return &SI_CONFIG;
    case dbsy_anlg_vo_bdpt_num:
        return &VO_CONFIG;
    default:
        return nullptr;
    }
}

// The sensor types: the fixed types from 1, then the user's conversions by name.
constexpr int32_t SENSOR_TYPE_FIRST = 1;
// Sensor types thus run from 1 to 73: 63 fixed ones, then conversions 1 to 10 as types 64 to 73.
constexpr int32_t FIXED_SENSOR_TYPES = 63;
constexpr int32_t CONVERSIONS = 10;
constexpr int32_t CONV_NAME_SIZE = 16;

// The first and last value of a type list.
void List_limits(uint16_t list, int32_t* first, int32_t* last)
{
    if (list == LIS_ANALOG_SENSOR) {
        *first = SENSOR_TYPE_FIRST;
        *last = FIXED_SENSOR_TYPES + CONVERSIONS;
        return;
    }
    // A list of 5 entries from 1 gives 1 to 5. Without a table both limits are 0, and an empty
    // table gives its first value for both.
    const LIST_TABLE* t = List_table(static_cast<MMI_ID>(list));
    *first = t ? t->first : 0;
    *last = t && t->count > 0 ? t->first + t->count - 1 : *first;
}

// The text of type t in the type list (a conversion's name for the sensor types past the fixed
// ones) into out (at least CONV_NAME_SIZE bytes).
const char* Type_text(char* out, uint16_t list, int32_t t)
{
    // Type 64 reads the name of conversion 1, type 73 that of conversion 10.
    if (list == LIS_ANALOG_SENSOR && t > FIXED_SENSOR_TYPES && t <= FIXED_SENSOR_TYPES + CONVERSIONS) {
        // Emptied first, so the buffer holds a valid string even if the read stores nothing.
        out[0] = '\0';
        Db_gets(out, mis_conv_name, t - FIXED_SENSOR_TYPES);
        out[CONV_NAME_SIZE - 1] = '\0';
        // Only this path fills out; the other leaves it untouched. Callers must use the returned
        // pointer, and keep their buffer alive as long as they use it.
        return out;
    }
    return List_entry_text(static_cast<MMI_ID>(list), t);
}

struct STEPPER_ROW {
    uint16_t label;
    uint16_t pnum;
    uint8_t unit;
};
// The table order is the row order on the screen. Another entry makes the longest analog output
// block 12 rows, so the row_limit of VO_CONFIG must drop by one to keep the same total.
constexpr STEPPER_ROW STEPPER_ROWS[] = {
    {FPH_Max_Steps, anlg_max_steps, 0},
    {FPH_Rate_steps_per_second, anlg_step_rate, 0},
    {FPH_Step_hysteresis___, anlg_step_hysteresis, 0},
    {FPH_Overdrive_at_init___, anlg_step_overdrive, UNIT_PERCENT},
    {FPH_Manual_failsafe___, anlg_step_man_failsafe, UNIT_PERCENT},
    {FPH_Max_phase_current_ma, anlg_step_phase_current, 0},
    {FPH_Max_holding_current___, anlg_step_hold_current, UNIT_PERCENT},
};
constexpr int32_t STEPPER_ROW_COUNT = static_cast<int32_t>(sizeof STEPPER_ROWS / sizeof STEPPER_ROWS[0]);

// Rows of the block of one point.
int32_t Block_size(const POINT_CONFIG_KIND& k, int32_t selector)
{
    // Analog outputs get 1 whatever the length of their block, which depends on the type of the
    // point.
    if (&k == &VO_CONFIG)
        return 1;
    // Name and address, plus the type except for meters, plus the set-up row in the miscellaneous
    // group: 2 rows for a meter, 4 for miscellaneous, otherwise 3.
    if (&k == &SI_CONFIG)
        return 2 + (selector != IOGROUP_METER ? 1 : 0) + (selector == IOGROUP_MISC ? 1 : 0);
    return selector == IOGROUP_MISC ? 4 : 3;
}

// Appends after first_row rows and returns the new total, so an unchanged count means that nothing
// was listed. A negative start counts as 0.
int32_t Point_config_rows(const POINT_CONFIG_KIND& k, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows,
                          int32_t first_row)
{
    int32_t n = first_row < 0 ? 0 : first_row;
    if (!selection || !rows)
        return n;
    const int32_t selector = (*selection)[DK_KRCFG];
    uint8_t list[PTLIST_SIZE];
    Dyn_point_list_by_group(list, k.list_kind, selection);
    const bool vo = &k == &VO_CONFIG;
    // The same condition as in Block_size; change both together, or the count passed with the rows
    // no longer fits the block.
    const bool with_type = &k != &SI_CONFIG || selector != IOGROUP_METER;
    // Holds the row count of the block, not a flag. The stepper rows pass 1 in this place and the
    // set-up row passes 0.
    const auto editable = static_cast<uint8_t>(Block_size(k, selector));
    int32_t type_first, type_last;
    List_limits(k.type_list, &type_first, &type_last);
    for (int32_t q = 1; q <= list[0] && n < k.row_limit; ++q) {
        const int32_t p = list[q];
        const auto point = static_cast<uint16_t>(p);
        char name[NAME_SIZE] = "";
        Db_gets(name, k.name_pnum, DB_IDX_POINT, p);
        name[NAME_SIZE - 1] = '\0';
        char title[MSG_TITLE_SIZE] = "";
        if (!vo)
            Point_config_title(title, k.addr_pnum, k.owner_pnum, k.type_list, p, selection);
        Add_display_row(rows, n++, tab, name, name, title, Put_field_value_plain, nullptr, 0, 0, DKIND_TEXT,
                        k.name_pnum, DB_IDX_POINT, point, editable, k.refresh, 0, 0.0, 0, 0, 0, selection, 0,
                        POINT_CONFIG_ACCESS);

        // The row takes the address twice: decoded to text for display, and as the raw number for
        // its value.
        const int32_t a = Db_getval(k.addr_pnum, DB_IDX_POINT, p);
        BDPT_REC rec;
        Bdpt_decode_addr(&rec, POINT_KIND_NONE, a);
        Bdpt_to_text(&rec);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Address_), rec.text, title, Put_field_value_plain, nullptr,
                        0, 0, DKIND_POINT, k.addr_pnum, DB_IDX_POINT, point, editable, k.refresh, a, 0.0, 0,
                        ADDRESS_MAX, 1, selection, 0, POINT_CONFIG_ACCESS);

        // Follows the numeric value of the latest row, for the set-up row to carry: the type, or
        // the last stepper value where stepper rows were written.
        int32_t last_value = a;
        int32_t t = 0;
        if (with_type) {
            t = Db_getval(k.type_pnum, DB_IDX_POINT, p);
            char conversion[CONV_NAME_SIZE];
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Type), Type_text(conversion, k.type_list, t), title, Put_field_value_plain,
                            nullptr, k.type_list, static_cast<uint16_t>(type_first), DKIND_LIST, k.type_pnum,
                            DB_IDX_POINT, point, editable, 0, t, 0.0, type_first, type_last, 1, selection, 0,
                            POINT_CONFIG_ACCESS);
            last_value = t;
        }
        // Analog outputs always have a type row, so t is the type just read here and not its
        // initial 0.
        if (vo && t == STEPPER_TYPE) {
            for (int32_t s = 0; s < STEPPER_ROW_COUNT; ++s) {
                const STEPPER_ROW& r = STEPPER_ROWS[s];
                const int32_t v = Db_getval(r.pnum, DB_IDX_POINT, p);
                char text[16];
                std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
                Add_display_row(rows, n++, tab, Phrase_text(r.label), text, "", Put_field_value_plain, nullptr, 0,
                                0, DKIND_INTEGER, r.pnum, DB_IDX_POINT, point, 1, 0, v, 0.0, 0, ADDRESS_MAX, 1,
                                selection, r.unit, POINT_CONFIG_ACCESS);
                last_value = v;
            }
        }
        if (selector == IOGROUP_MISC) {
            // The set-up row is indexed by the owner and by q, the position in the list, not by
            // the point number. With points 4, 9 and 12 listed, point 9 passes 2, so the order of
            // the list matters here.
            const int32_t owner = Db_getval(k.owner_dim1_pnum, p);
            Add_display_row(rows, n++, tab, Phrase_text(FPH_SetupSLASHAlarms), "", "", nullptr, nullptr, 0, 0,
                            DKIND_INTEGER, k.setup_pnum, static_cast<uint16_t>(owner), static_cast<uint16_t>(q), 0,
                            0, last_value, 0.0, 0, 0, 1, selection, 0, POINT_CONFIG_ACCESS);
        }
    }
    return n;
}
}  // namespace

// Turns the selected group into an address pattern and fills list with a count byte followed by
// the point numbers; rack 3 gives "RK00|RK03|AB". The list must hold PTLIST_SIZE bytes. A null
// selection, a kind above BDPT_KIND_GN, an unknown group or a failed lookup leaves a count of 0.
void Dyn_point_list_by_group(uint8_t* list, BDPT_KIND kind, const DIMS_VECTOR* selection)
{
    if (!list)
        return;
    // Cleared before any check, so that each early return below leaves an empty list.
    list[0] = 0;
    if (!selection || kind > BDPT_KIND_GN)
        return;
    const DIMS_VECTOR& s = *selection;
    const int32_t v = s[DK_KRCFG];
    char pattern[BDPT_PATTERN_MAX + 1];
    switch (v) {
    case IOGROUP_RACK:
        std::snprintf(pattern, sizeof pattern, "RK00|RK%02d|AB", static_cast<int>(Sel(s, DK_RK)));
        break;
    case IOGROUP_RACK_RL:
        std::snprintf(pattern, sizeof pattern, "RK00|RK%02d|AB|RL", static_cast<int>(Sel(s, DK_RK)));
        break;
    case IOGROUP_RACK_AL:
        std::snprintf(pattern, sizeof pattern, "RK00|RK%02d|AB|AL", static_cast<int>(Sel(s, DK_RK)));
        break;
    case IOGROUP_HVAC:
        std::snprintf(pattern, sizeof pattern, "AH00|AH%02d|AB", static_cast<int>(Sel(s, DK_AH)));
        break;
    case IOGROUP_MISC:
        std::snprintf(pattern, sizeof pattern, "%s", kind == BDPT_KIND_RO ? "MS|AB" : "MS");
        break;
    case IOGROUP_LIGHTING:
        // Lighting panels and channel modules serve every zone: all of them are listed.
        if (kind == BDPT_KIND_LP || kind == BDPT_KIND_CH)
            pattern[0] = '\0';
        else
            std::snprintf(pattern, sizeof pattern, "LZ00|LZ%02d", static_cast<int>(Sel(s, DK_LZ)));
        break;
    case IOGROUP_METER:
        std::snprintf(pattern, sizeof pattern, "EM00|EM%02d", static_cast<int>(Sel(s, DK_EM)));
        break;
    case IOGROUP_ALARM:
        std::snprintf(pattern, sizeof pattern, "AL");
        break;
    case IOGROUP_LEAK:
        // Names the selected unit alone, without the 00 part that the rack, HVAC, lighting and
        // meter patterns carry.
        std::snprintf(pattern, sizeof pattern, "LK%02d", static_cast<int>(Sel(s, DK_LEAK)));
        break;
    case IOGROUP_RELIEF:
        std::snprintf(pattern, sizeof pattern, "RL");
        break;
    default:
        // Groups 14 to 17 use the empty pattern and so are not narrowed to a unit; other values
        // end here with the count still 0.
        if (v < IOGROUP_ALL_FIRST || v > IOGROUP_ALL_LAST)
            return;
        pattern[0] = '\0';
        break;
    }
    // The list comes back ordered by the stored sort setting (tag and name, or address): this
    // screen lists by point number, so each run is sorted here and the setting left alone.
    if (Bdpt_list_by_name(list, PTLIST_SIZE, kind, nullptr, pattern) != 0) {
        list[0] = 0;
        return;
    }
    Sort_run(list + 1, list[0]);
    // Lighting sensors get a second run, matched by "SF", behind the first. The runs are sorted
    // separately and not merged: 2 8 followed by 5 stays 2 8 5.
    if (v == IOGROUP_LIGHTING && kind == BDPT_KIND_SI) {
        uint8_t more[PTLIST_SIZE];
        // A failure here keeps the first run, which is already complete in list.
        if (Bdpt_list_by_name(more, PTLIST_SIZE, kind, nullptr, "SF") != 0)
            return;
        Sort_run(more + 1, more[0]);
        // The two runs share one count byte: stop at 255 entries.
        int32_t count = list[0];
        // Counted in a 32-bit integer, and written back to the count byte only once the limit has
        // been applied.
        for (int32_t i = 1; i <= more[0] && count < PTLIST_MAX; ++i)
            list[++count] = more[i];
        list[0] = static_cast<uint8_t>(count);
    }
}

// Point 0 stands for no point and gives a starred text in the form of the kind; another number is
// looked up and its address put to text.
void Point_address_or_star(char* out, BDPT_KIND kind, int32_t point)
{
    if (!out)
        return;
    if (point == 0) {
        // Copied without a bound: out needs room for up to 7 bytes here, terminator included.
        std::strcpy(out, Point_kind_class(kind) == NODE_CLASS ? "  *" : "**-*.*");
        return;
    }
    BDPT_REC rec;
    Bdpt_lookup(&rec, kind, point);
    Bdpt_to_text(&rec);
    Str_copy_bounded(out, rec.text, BDPT_TEXT_SIZE - 1);
}

// Joins name, address and type, two spaces apart. With point 0 the number is read through
// owner_pnum at the selection, so a caller may pass the place that refers to the point instead of
// the point itself.
void Point_config_title(char* out, int32_t addr_pnum, int32_t owner_pnum, int32_t type_list, int32_t point,
                        DIMS_VECTOR* selection)
{
    if (!out)
        return;
    out[0] = '\0';
    const POINT_CONFIG_KIND* k = Kind_of_address(addr_pnum);
    if (!k) {
        Str_copy_bounded(out, "err nodetype", static_cast<int32_t>(MSG_TITLE_SIZE - 1));
        return;
    }
    int32_t p = point;
    if (p == 0 && selection && owner_pnum > 0)
        p = Db_getval(owner_pnum, selection);
    // Point numbers are stored in one byte, so a value outside the list's range counts as no
    // point: name and type stay blank and the address is starred.
    if (p < 1 || p > PTLIST_MAX)
        p = 0;
    char name[NAME_SIZE] = "";
    char conversion[CONV_NAME_SIZE];
    const char* type = "";
    if (p != 0) {
        Db_gets(name, k->name_pnum, DB_IDX_POINT, p);
        name[NAME_SIZE - 1] = '\0';
        type = Type_text(conversion, static_cast<uint16_t>(type_list), Db_getval(k->type_pnum, DB_IDX_POINT, p));
    }
    char address[BDPT_TEXT_SIZE + 1];
    Point_address_or_star(address, k->list_kind, p);
    // Has room for the parts before shortening, so the cut to the title size happens once, on the
    // joined text.
    char work[NAME_SIZE + BDPT_TEXT_SIZE + MSG_TITLE_SIZE + 8];
    std::snprintf(work, sizeof work, "%s  %s  %s", name, address, type);
    Str_copy_dbcs(out, work, static_cast<int32_t>(MSG_TITLE_SIZE - 1));
}

// In these four builders the fourth argument is the number of rows already in use, and the last
// one is not read.
int32_t Dyn_ro_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row, int32_t)
{
    return Point_config_rows(RO_CONFIG, tab, selection, rows, first_row);
}

int32_t Dyn_si_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row, int32_t)
{
    return Point_config_rows(SI_CONFIG, tab, selection, rows, first_row);
}

int32_t Dyn_oi_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row, int32_t)
{
    return Point_config_rows(OI_CONFIG, tab, selection, rows, first_row);
}

int32_t Dyn_vo_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row, int32_t)
{
    return Point_config_rows(VO_CONFIG, tab, selection, rows, first_row);
}
