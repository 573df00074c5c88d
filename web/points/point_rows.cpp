/*
 * Builds the point rows of the web client: read-only lists of a group's points, sections in which
 * points are switched between automatic and manual, and screens that put lighting zone or defrost
 * rows ahead of those sections. Dyn_point_list_by_group picks the points from the selection, and a
 * POINT_LIST_KIND tells the shared builders which names, parameters and header belong to the kind.
 * Sections chain by row number: each takes the first free row and returns the next one. Analog
 * texts and most edits go through two callback sets that are installed from outside and emptied by
 * a reset. Reading an analog text moves the point index of the caller's selection.
 */
#include "web/points/point_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "control/common/outputs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "control/lite/lite_task.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "web/common/zone_status.h"
#include "web/points/config_rows.h"
#include "web/engine/item_callbacks.h"
#include "format/line_formats.h"
#include "web/engine/row_helpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// While this set is empty, analog values and offsets come out as blank text, because Analog_text
// checks for a null getter; the puts are passed to the rows as null.
WEB_POINT_ROW_CALLBACKS web_point_row_callbacks{};
// Read only by Dyn_circuit_manual_defrost, for the defrost state, the alarm suspension and its
// duration.
WEB_DEFROST_ROW_CALLBACKS web_defrost_row_callbacks{};

void Web_set_point_row_callbacks(const WEB_POINT_ROW_CALLBACKS& callbacks) { web_point_row_callbacks = callbacks; }
void Web_set_defrost_row_callbacks(const WEB_DEFROST_ROW_CALLBACKS& callbacks)
{
    web_defrost_row_callbacks = callbacks;
}

namespace {
// Both sets are emptied together, so no row built after a reset keeps a pointer from before it;
// they have to be installed again.
void Point_row_callbacks_reset()
{
    web_point_row_callbacks = WEB_POINT_ROW_CALLBACKS{};
    web_defrost_row_callbacks = WEB_DEFROST_ROW_CALLBACKS{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/points/point_rows", Point_row_callbacks_reset};

// The point loops stop when this many rows exist.
constexpr int32_t POINT_ROW_LIMIT = 400;
constexpr uint32_t POINT_ACCESS = 2048;
constexpr uint32_t ZONE_ACCESS = 1024;
constexpr uint32_t DEFROST_ACCESS = 256;
constexpr uint32_t TITLE_ACCESS = 0;
// Stands in index1 of the override choice rows, whose point number is in index2. The rows of the
// points lists carry the point in index1 instead, so code that takes a point from a row must know
// which sort it has.
constexpr uint16_t POINT_MARKER = 0xFFFC;
constexpr int32_t POINT_FIRST = 1;
constexpr int32_t POINT_LAST = DIM_SIZE_BPIDX;
// The stored override status that counts as manual. The choice rows of analog points use 0 and 1
// instead, so the stored value is translated and never shown as a choice itself.
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t MANUAL_VALUE_MIN = -32768;
constexpr int32_t MANUAL_VALUE_MAX = 32767;
// The four columns of the points lists and the blank of a marker.
constexpr size_t COLUMN_SIZE = 52;
constexpr char NO_MARKER = ' ';
constexpr char MANUAL_MARKER = 'M';
constexpr const char* NO_READING = "------";

// Raw readings: the legacy board kinds, the value types of current and pulse inputs (no reading
// below 0), of hundredths, and of resistance inputs; a count of 0xFFFF marks hundredths too.
constexpr int32_t LEGACY_IO_0 = 0;
constexpr int32_t LEGACY_IO_2 = 2;
constexpr int32_t UNREAD_TYPE_FIRST = 50;
constexpr int32_t UNREAD_TYPE_LAST = 52;
constexpr int32_t HUNDREDTHS_TYPE_FIRST = 34;
constexpr int32_t HUNDREDTHS_TYPE_LAST = 42;
constexpr int32_t HUNDREDTHS_COUNT = 0xFFFF;
constexpr double HUNDREDTHS = 100.0;
constexpr int32_t RESISTANCE_TYPES[] = {1, 9, 30, 31, 32, 36, 46, 47, 48, 50, 51};
// Light-level sensors: their values read in percent or foot-candles, as the zones show light.
constexpr int32_t PHOTO_TYPE_FIRST = 13;
constexpr int32_t PHOTO_TYPE_LAST = 15;

// Lighting zone states and their place in AUTO_MAN_TIMED.
constexpr int32_t ZONE_AUTO_OFF_1 = 1, ZONE_AUTO_OFF_8 = 8, ZONE_AUTO_OFF_14 = 14;
constexpr int32_t ZONE_MANUAL_ON = 2, ZONE_MANUAL_OFF = 3, ZONE_TIMED_ON = 9;
constexpr int32_t CHOICE_AUTO = 0, CHOICE_ON = 1, CHOICE_OFF = 2, CHOICE_TIMED = 3;
// The states of a digital point (Digi_point_state) held by hand, each the override list's choice
// of the same number.
constexpr int32_t STATE_MANUAL_ON = 1, STATE_MANUAL_OFF = 2;
constexpr int32_t TIMED_COUNT_MIN = 1, TIMED_COUNT_MAX = 999;

// Alarm suspension of a case: 1 and 3 suspended; the time left in seconds (0xFFFF none).
constexpr int32_t SUSPEND_1 = 1, SUSPEND_3 = 3;
constexpr int32_t NO_TIME_LEFT = 0xFFFF;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t BYTE_MAX = 255;

// Both ends belong to the range.
bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }



const char* Ph(MMI_ID phrase) { return Phrase_text(phrase); }

// The limits of a list row: the list's first value and first + count - 1.
void List_limits(uint16_t list, int32_t* first, int32_t* last)
{
    // A list that starts at 0 with two entries gives 0 and 1. An unknown list gives 0 and 0, and a
    // list without entries gives its first value twice, so the upper limit never falls below the
    // lower one.
    const LIST_TABLE* t = List_table(static_cast<MMI_ID>(list));
    *first = t ? t->first : 0;
    *last = t && t->count > 0 ? t->first + t->count - 1 : *first;
}

const char* List_text(uint16_t list, int32_t value)
{
    // A value without an entry becomes an empty string, so callers can hand the result to a row or
    // a format without a null check.
    const char* text = List_entry_text(static_cast<MMI_ID>(list), value);
    return text ? text : "";
}

// The per-kind columns of the points lists.
struct POINT_LIST_KIND {
    BDPT_KIND kind;
    uint16_t name_pnum;
    uint16_t row_pnum;         // the row's parameter (the point's statistic)
    MMI_ID override_header;
};
// Relays and on/off inputs share the digital name parameter, sensors and variable outputs the
// analog one. The kind decides which point list is read, so a kind paired with the wrong name
// parameter would show names of other points.
constexpr POINT_LIST_KIND OI_LIST{BDPT_KIND_OI, digi_name, digi_stat_last_on_time, FPH_Auto_Manual_Inputs};
constexpr POINT_LIST_KIND RO_LIST{BDPT_KIND_RO, digi_name, digi_stat_last_off_time, FPH_Auto_Manual_Relays};
constexpr POINT_LIST_KIND SI_LIST{BDPT_KIND_SI, anlg_name, anlg_stat_avgtime_today, FPH_Auto_Manual_Sensors};
constexpr POINT_LIST_KIND VO_LIST{BDPT_KIND_VO, anlg_name, anlg_stat_runtime_today, FPH_Auto_Manual_VOs};

// The name is read into a full-size local buffer first, because Db_gets is not told the size of
// the target. The last byte is then forced to zero and the copy is cut to the caller's size.
void Point_name(char* out, size_t size, uint16_t name_pnum, int32_t point)
{
    char name[COLUMN_SIZE] = "";
    Db_gets(name, name_pnum, DB_IDX_POINT, point);
    name[COLUMN_SIZE - 1] = '\0';
    std::snprintf(out, size, "%s", name);
}

// An analog text of point n through the points' callback: BPIDX of the page's selection is set
// to n, as the callback reads the page's point from there.
void Analog_text(ITEM_TEXT_FN get, DIMS_VECTOR* selection, int32_t point, char* out, size_t size, double* fval)
{
    // Text and number are set before any early return, so a caller that gets no reading has an
    // empty string and 0.0 rather than old contents.
    out[0] = '\0';
    if (fval)
        *fval = 0.0;
    if (!get || !selection)
        return;
    (*selection)[DK_BPIDX] = point;
    // The getter fills a record of its own here, not a screen row. The selection, by contrast, is
    // the page's own and still names this point after the return; a caller that needs the former
    // point index has to save it.
    FIELD_CTX f{};
    f.selection = selection;
    f.index1 = static_cast<uint16_t>(Db_getval(boot_anlg_pnum, point));
    get(&f);
    // The terminator is forced before the text is read as a string, so a getter that fills the
    // whole buffer cannot make the copy run past it.
    f.value_raw[VALUE_RAW_SIZE - 1] = '\0';
    std::snprintf(out, size, "%s", f.value_raw);
    if (fval)
        *fval = f.fval;
}

// The unit code of an analog point's value and offset; a light level's is the light unit, which
// the rows show in percent or foot-candles as the zones are set.
uint8_t Analog_unit(int32_t point)
{
    // Light types are answered before the database is asked, so their unit does not depend on what
    // Db_get_units holds for the value.
    if (In(Db_getval(anlg_value_type, DB_IDX_POINT, point), PHOTO_TYPE_FIRST, PHOTO_TYPE_LAST))
        return UNIT_FC;
    uint8_t row = 0;
    const uint8_t code = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
    // Code 0 means no unit to the callers: they leave the value text whole and the row's unit
    // empty. A code beyond the known classes is treated the same way.
    return code < UNIT_CLASS_COUNT ? code : 0;
}

// The number at the start of a value text, without the unit written after it ("0.0psi" leaves
// "0.0"): an edited row carries its number in its value and its unit beside it.  The number is
// the one the point's text shows (a ppm reading in whole ppm, not its stored tenths).  A text
// that starts with no number (a failure mark, a reading that could not be had) is kept whole:
// cut, it would leave the row empty.
void Keep_number(char* text)
{
    // A leading sign is stepped over but does not count as a number. "-12.5psi" becomes "-12.5",
    // while "------" stops after its first dash with no digit seen and stays as it is.
    size_t k = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false;
    // The cast is needed because isdigit is undefined for negative char values, which bytes above
    // 127 can be. The scan stops at the terminator, so an empty text is left alone.
    while (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.') {
        digits = digits || text[k] != '.';
        ++k;
    }
    if (digits)
        text[k] = '\0';
}

// Builds one header row and one row per point, without editors. The columns are packed into the
// label and value strings with fixed widths, and header and points must use the same label format
// to line up: 6, 15 and 8 characters with blanks between, 31 in all. A group without points gives
// 0 rows, not a lone header.
int32_t Point_list_rows(const POINT_LIST_KIND& k, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    int32_t n = 0;
    if (!selection || !rows)
        return n;
    // The first byte is the count and the point numbers follow, which is why the loop below runs
    // from 1 up to and including list[0].
    uint8_t list[PTLIST_SIZE];
    Dyn_point_list_by_group(list, k.kind, selection);
    if (list[0] == 0)
        return n;
    const WEB_POINT_ROW_CALLBACKS& cb = web_point_row_callbacks;
    char label[COLUMN_SIZE * 4], value[COLUMN_SIZE * 4];
    std::snprintf(label, sizeof label, "%-6.6s %-15.15s %-8.8s", Ph(FPH_Bd_Pt), Ph(FPH_Name), Ph(FPH_Status));
    if (k.kind == BDPT_KIND_SI)
        // A sensor's value and offset columns hold a metric value with its decimals and unit.
        std::snprintf(value, sizeof value, "%-10.10s %-10.10s %-8.8s", Ph(FPH_Value), Ph(FPH_Offset), Ph(FPH_Input));
    else
        std::snprintf(value, sizeof value, "%s", Ph(FPH_Value));
    Add_named_row(rows, &n, tab, selection, DISPLAY_ROW{.label = label, .value = value, .access = POINT_ACCESS});

    for (int32_t q = 1; q <= list[0] && n < POINT_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        BDPT_REC rec{};
        // The lookup has to come first: it fills the record from kind and point, and Bdpt_to_text
        // then writes the address text that the label uses.
        Bdpt_lookup(&rec, k.kind, p);
        Bdpt_to_text(&rec);
        char name[COLUMN_SIZE], status[COLUMN_SIZE];
        Point_name(name, sizeof name, k.name_pnum, p);
        Format_point_online_status(status, sizeof status, k.kind, p);
        std::snprintf(label, sizeof label, "%-6.6s %-15.15s %-8.8s", rec.text, name, status);
        uint8_t unit = 0;
        switch (k.kind) {
        case BDPT_KIND_OI:
        case BDPT_KIND_RO: {
            int32_t state = 0;
            uint8_t editable = 0;
            // Only the state text is wanted here; the state number and the editable flag matter to
            // the override sections and are dropped.
            Digi_point_state(&state, value, sizeof value, &editable, p);
            break;
        }
        case BDPT_KIND_SI: {
            char v[COLUMN_SIZE], offset[COLUMN_SIZE], input[COLUMN_SIZE];
            Analog_text(cb.anlg_value_text, selection, p, v, sizeof v, nullptr);
            Analog_text(cb.anlg_calibration_text, selection, p, offset, sizeof offset, nullptr);
            Si_raw_input_text(input, sizeof input, p);
            char marker = NO_MARKER;
            // A sensor held by hand keeps its value column, marked with M, but its offset and raw
            // input are replaced by dashes, since the shown value does not come from them.
            if (Db_getval(anlg_override_status, DB_IDX_POINT, p) == OVERRIDE_MANUAL) {
                marker = MANUAL_MARKER;
                std::snprintf(offset, sizeof offset, "%s", NO_READING);
                std::snprintf(input, sizeof input, "%s", NO_READING);
            }
            std::snprintf(value, sizeof value, "%c%-10.10s %-10.10s %-8.8s", marker, v, offset, input);
            break;
        }
        default:
            // An output's value with the unit of its value type beside it.
            Analog_text(cb.anlg_value_text, selection, p, value, sizeof value, nullptr);
            unit = Analog_unit(p);
            // The number is cut free only when a unit is passed beside it; without a known unit
            // the text keeps whatever was written after the number.
            if (unit != 0)
                Keep_number(value);
            break;
        }
        // No put and no editable flag are given, so the row is for display. The point in index1
        // together with the statistic parameter identifies it.
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = label, .value = value, .pnum = k.row_pnum, .index1 = static_cast<uint16_t>(p),
                .unit = unit, .access = POINT_ACCESS});
    }
    return n;
}

// The section header and the start of a section: the group's list of the kind, empty for none.
bool Section_start(const POINT_LIST_KIND& k, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows,
                   int32_t* n, uint8_t* list)
{
    // Emptied before the checks, so the caller's list is valid even when this returns false. On
    // false no row has been added and n is unchanged, which lets the caller return n at once and
    // the next section start in the same place.
    list[0] = 0;
    if (!selection || !rows)
        return false;
    Dyn_point_list_by_group(list, k.kind, selection);
    if (list[0] == 0)
        return false;
    Add_named_row(rows, n, tab, selection, DISPLAY_ROW{.label = Ph(k.override_header), .value = " ", .access = POINT_ACCESS});
    return true;
}

// Writes a header and one choice row per point from row first on, and returns the next free row. A
// negative first counts as 0. A group without such points returns first itself, so chained
// sections leave no gap.
int32_t Digital_section(const POINT_LIST_KIND& k, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows,
                        int32_t first)
{
    int32_t n = first < 0 ? 0 : first;
    uint8_t list[PTLIST_SIZE];
    if (!Section_start(k, tab, selection, rows, &n, list))
        return n;
    int32_t lo, hi;
    // The limits belong to the list, not to the point, so they are fetched once for the whole
    // section.
    List_limits(LIS_AUTO_OR_MANUAL, &lo, &hi);
    for (int32_t q = 1; q <= list[0] && n < POINT_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        char name[COLUMN_SIZE], state_text[COLUMN_SIZE];
        Point_name(name, sizeof name, k.name_pnum, p);
        int32_t state = 0;
        uint8_t editable = 0;
        Digi_point_state(&state, state_text, sizeof state_text, &editable, p);
        // The override mode in force is the row's choice, the point's state its text: a row saved
        // as it stands names the mode it has, and so changes nothing.  A point control holds is
        // shown without an editor; its put stays, so that a change sent anyway (a page read before
        // the shutdown) is refused with the override rule's reason.
        const bool held = Digi_override_refusal(p) != OVERRIDE_FREE;
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = name, .value = state_text,
                .put = editable || held ? web_point_row_callbacks.digi_manual_override : nullptr,
                .list = LIS_AUTO_OR_MANUAL, .kind = DKIND_LIST, .pnum = digi_override_status,
                .index1 = POINT_MARKER, .index2 = static_cast<uint16_t>(p), .editable = editable,
                .ival = Digi_override_choice(state),
                .min = lo, .max = hi, .indent = 1, .access = POINT_ACCESS});
    }
    return n;
}

// Writes one choice row per point and, below it, one number row where there is something to edit:
// the value of a point in manual, or the offset of a sensor in automatic. An output in automatic
// has only its choice row. Row numbering follows the same rules as in Digital_section.
int32_t Analog_section(const POINT_LIST_KIND& k, const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows,
                       int32_t first)
{
    int32_t n = first < 0 ? 0 : first;
    uint8_t list[PTLIST_SIZE];
    if (!Section_start(k, tab, selection, rows, &n, list))
        return n;
    const WEB_POINT_ROW_CALLBACKS& cb = web_point_row_callbacks;
    const bool sensors = k.kind == BDPT_KIND_SI;
    int32_t lo, hi;
    List_limits(LIS_AUTO_OR_MANUAL_SI, &lo, &hi);
    for (int32_t q = 1; q <= list[0] && n < POINT_ROW_LIMIT; ++q) {
        const int32_t p = list[q];
        const auto point = static_cast<uint16_t>(p);
        char name[COLUMN_SIZE];
        Point_name(name, sizeof name, k.name_pnum, p);
        // The stored status 2 becomes choice 1 and any other status choice 0, matching the two-way
        // list used here.
        const int32_t manual = Db_getval(anlg_override_status, DB_IDX_POINT, p) == OVERRIDE_MANUAL ? 1 : 0;
        // The refresh flag is set because the choice decides which row follows: after a change the
        // value row has to replace the offset row, or the other way round.
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = name, .value = List_text(LIS_AUTO_OR_MANUAL_SI, manual), .put = cb.anlg_override,
                .list = LIS_AUTO_OR_MANUAL_SI, .kind = DKIND_LIST, .pnum = anlg_override_status,
                .index1 = POINT_MARKER, .index2 = point, .editable = 1, .refresh = 1, .ival = manual, .min = lo,
                .max = hi, .indent = 1, .access = POINT_ACCESS});
        // An automatic output is driven by control and has no offset row, so the loop goes on to
        // the next point.
        if (!manual && !sensors)
            continue;
        char value[COLUMN_SIZE];
        double fval = 0.0;
        // One call yields both forms: the text to show and fval as the number of the edited row.
        // Text and parameter have to be picked by the same manual flag, or an edit would be
        // written to the other field.
        Analog_text(manual ? cb.anlg_value_text : cb.anlg_calibration_text, selection, p, value, sizeof value,
                    &fval);
        // The unit goes into its own row field, so it is cut from the text; otherwise it would be
        // shown twice and stand inside the edited number.
        const uint8_t unit = Analog_unit(p);
        if (unit != 0)
            Keep_number(value);
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = Ph(manual ? FPH_Value : FPH_Offset), .value = value, .put = cb.point_float_field,
                .kind = DKIND_FLOAT, .pnum = static_cast<uint16_t>(manual ? anlg_current_value : anlg_calibration),
                .index2 = point, .editable = 1, .fval = fval, .min = MANUAL_VALUE_MIN, .max = MANUAL_VALUE_MAX,
                .indent = 2, .unit = unit, .access = POINT_ACCESS});
    }
    return n;
}

// The common tail of the override screens: relays, on/off inputs, then sensors. Each call gets the
// row number the one before returned. Variable outputs are not part of it.
int32_t Three_sections(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first)
{
    int32_t n = Relay_override_section(tab, selection, rows, first);
    n = Input_override_section(tab, selection, rows, n);
    return Sensor_override_section(tab, selection, rows, n);
}

// The lighting zone's shown state and its value in AUTO_MAN_TIMED.
void Zone_state(int32_t status, MMI_ID* phrase, int32_t* choice)
{
    // States that share a choice differ only in the phrase: 1, 8 and 14 read as automatic off, and
    // a state not listed reads as automatic on. State 9 gives choice 3, so the list's numbering is
    // not that of the states.
    switch (status) {
    case ZONE_AUTO_OFF_1:
    case ZONE_AUTO_OFF_8:
    case ZONE_AUTO_OFF_14: *phrase = FPH_Auto_DASH_Off, *choice = CHOICE_AUTO; return;
    case ZONE_MANUAL_ON: *phrase = FPH_Manual_On, *choice = CHOICE_ON; return;
    case ZONE_MANUAL_OFF: *phrase = FPH_Manual_Off, *choice = CHOICE_OFF; return;
    case ZONE_TIMED_ON: *phrase = FPH_Timed_On, *choice = CHOICE_TIMED; return;
    default: *phrase = FPH_Auto_DASH_On, *choice = CHOICE_AUTO; return;
    }
}
}  // namespace

// Writes a sensor's raw reading with its letter, R or V. A point outside the range leaves an empty
// text. On legacy kinds 0 and 2 a type 50 sensor reading 812.4 gives "0812.4R"; on other kinds a
// type 34 sensor with raw value 512 gives "005.12V".
void Si_raw_input_text(char* out, size_t size, int32_t point)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (!In(point, POINT_FIRST, POINT_LAST))
        return;
    const double r = Db_getfval(anlg_raw_value, DB_IDX_POINT, point);
    const int32_t type = Db_getval(anlg_value_type, DB_IDX_POINT, point);
    const int32_t legacy = Db_getval(ecio_legacy_iotype);
    const bool own_board = legacy == LEGACY_IO_0 || legacy == LEGACY_IO_2;
    if (own_board) {
        // Types 50 to 52 at zero or below have no reading. The return skips the letter at the end,
        // so the text is exactly "N/A".
        if (In(type, UNREAD_TYPE_FIRST, UNREAD_TYPE_LAST) && r <= 0.0) {
            std::snprintf(out, size, "N/A");
            return;
        }
        // The format pads with zeros to six characters including the point, so 4.7 appears as
        // 0004.7 and readings keep one width.
        std::snprintf(out, size, "%06.1f", r);
    } else if (In(type, HUNDREDTHS_TYPE_FIRST, HUNDREDTHS_TYPE_LAST) ||
               Db_getval(anlg_count, DB_IDX_POINT, point) == HUNDREDTHS_COUNT) {
        std::snprintf(out, size, "%06.2f", r / HUNDREDTHS);
    } else {
        std::snprintf(out, size, "%06.1f", r);
    }
    // The letter R needs both a resistance type and one of the two legacy kinds; the same type on
    // another kind is marked V.
    bool resistance = false;
    for (const int32_t t : RESISTANCE_TYPES)
        resistance = resistance || t == type;
    const size_t len = std::strlen(out);
    // The letter is written over the terminator. len is below size after a bounded print, so at
    // least one byte remains; with a full buffer the letter is dropped and the text stays
    // terminated.
    std::snprintf(out + len, size - len, "%s", own_board && resistance ? "R" : "V");
}

// States 1 and 2 are their own choices. Every other state gives 0, automatic, whatever the point
// is doing, so saving an untouched row cannot switch an automatic point to manual.
int32_t Digi_override_choice(int32_t state)
{
    return state == STATE_MANUAL_ON || state == STATE_MANUAL_OFF ? state : CHOICE_AUTO;
}

// The two unnamed arguments are there because the dispatch table calls all builders through one
// signature; the points lists start at row 0 and need neither.
int32_t Dyn_ro_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Point_list_rows(RO_LIST, tab, selection, rows);
}

int32_t Dyn_oi_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Point_list_rows(OI_LIST, tab, selection, rows);
}

// Sensors get three value columns instead of one: value, offset and raw input.
int32_t Dyn_si_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Point_list_rows(SI_LIST, tab, selection, rows);
}

// Variable outputs take the default branch of the shared builder, with the unit passed beside the
// number.
int32_t Dyn_vo_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Point_list_rows(VO_LIST, tab, selection, rows);
}

// This section and the three after it take the first row to write and return the next free one, so
// a screen can place them behind its own rows.
int32_t Relay_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first)
{
    return Digital_section(RO_LIST, tab, selection, rows, first);
}

int32_t Input_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first)
{
    return Digital_section(OI_LIST, tab, selection, rows, first);
}

int32_t Sensor_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first)
{
    return Analog_section(SI_LIST, tab, selection, rows, first);
}

int32_t Vo_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first)
{
    return Analog_section(VO_LIST, tab, selection, rows, first);
}

// Uses the three sections alone, from row 0.
int32_t Dyn_override_sections(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Three_sections(tab, selection, rows, 0);
}

// Puts the state of the selected lighting zone ahead of the override sections. With no valid zone
// in the selection the zone rows are left out and the sections start at row 0.
int32_t Dyn_zone_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!selection || !rows)
        return n;
    const int32_t zone = (*selection)[DK_LZ];
    if (In(zone, 1, dim_kind[DK_LZ].count)) {
        const auto z = static_cast<uint16_t>(zone);
        const int32_t status = Db_getval(lite_zone_status, zone);
        MMI_ID phrase = 0;
        int32_t choice = 0;
        // The choice comes from the stored status even when the zone's status is not yet known;
        // only the text then differs, showing ZONE_STATUS_NOT_WORKED_OUT in place of the phrase.
        Zone_state(status, &phrase, &choice);
        int32_t lo, hi;
        List_limits(LIS_AUTO_MAN_TIMED, &lo, &hi);
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = Ph(FPH_Zone_State),
                .value = Lite_zone_status_known(zone) ? Ph(phrase) : ZONE_STATUS_NOT_WORKED_OUT, .put = web_point_row_callbacks.lite_zone_override,
                .list = LIS_AUTO_MAN_TIMED, .kind = DKIND_LIST, .pnum = lite_zone_status, .index2 = z,
                .editable = 1, .refresh = 1, .ival = choice, .min = lo, .max = hi, .access = ZONE_ACCESS});
        // Duration and its unit exist only for a timed zone. The state row asks for a refresh, so
        // these two rows come and go with the choice. They carry the zone in index1, the state row
        // in index2.
        if (status == ZONE_TIMED_ON) {
            const int32_t count = Db_getval(lite_timed_on_count, zone);
            char text[COLUMN_SIZE];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Timeout_after), .value = text, .put = Put_field_value_plain,
                    .kind = DKIND_INTEGER, .pnum = lite_timed_on_count, .index1 = z, .editable = 1, .ival = count,
                    .min = TIMED_COUNT_MIN, .max = TIMED_COUNT_MAX, .indent = 1, .access = ZONE_ACCESS});
            const int32_t unit = Db_getval(lite_timed_on_unit, zone);
            List_limits(LIS_SEC_MIN_HOUR, &lo, &hi);
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Unit), .value = List_text(LIS_SEC_MIN_HOUR, unit), .put = Put_field_value_plain,
                    .list = LIS_SEC_MIN_HOUR, .kind = DKIND_LIST, .pnum = lite_timed_on_unit, .index1 = z,
                    .editable = 1, .ival = unit, .min = lo, .max = hi, .indent = 1, .access = ZONE_ACCESS});
        }
    }
    return Three_sections(tab, selection, rows, n);
}

// Puts the manual defrost and alarm suspension rows of the selected circuit and case ahead of the
// override sections. All three indexes must be in range; otherwise only the sections are built.
int32_t Dyn_circuit_manual_defrost(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    int32_t n = 0;
    if (!selection || !rows)
        return n;
    const DIMS_VECTOR& s = *selection;
    const int32_t g = s[DK_SG], c = s[DK_CT], k = s[DK_CA];
    const WEB_DEFROST_ROW_CALLBACKS& cb = web_defrost_row_callbacks;
    // The circuit's rows only for a circuit and case the controller has.
    if (In(g, 1, dim_kind[DK_SG].count) && In(c, 1, dim_kind[DK_CT].count) && In(k, 1, dim_kind[DK_CA].count)) {
        const auto sg = static_cast<uint16_t>(g), ct = static_cast<uint16_t>(c);
        char text[COLUMN_SIZE];
        // A circuit with defrost type 0 has no defrost to start by hand, so title, operation and
        // time limit are left out; the alarm rows below are shown either way.
        if (Db_getval(rfct_defr_type, g, c) != 0) {
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Manual_Defrost), .value = " ", .access = TITLE_ACCESS});
            const int32_t state = Db_getval(rfct_manual_defr_state, g, c);
            int32_t lo, hi;
            List_limits(LIS_AUTO_OR_MANUAL, &lo, &hi);
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Defrost_operation_), .value = List_text(LIS_AUTO_OR_MANUAL, state),
                    .put = cb.manual_defrost_state, .list = LIS_AUTO_OR_MANUAL, .kind = DKIND_LIST,
                    .pnum = rfct_manual_defr_state, .index1 = sg, .index2 = ct, .editable = 1, .refresh = 1,
                    .ival = state, .min = lo, .max = hi, .indent = 1, .access = DEFROST_ACCESS});
            const int32_t interval = Db_getval(rfct_manual_defr_interval, g, c);
            std::snprintf(text, sizeof text, "%d", static_cast<int>(interval));
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Max_Manual_Defrost_Time_), .value = text, .put = Put_field_value_plain,
                    .kind = DKIND_INTEGER, .pnum = rfct_manual_defr_interval, .index1 = sg, .index2 = ct,
                    .editable = 1, .ival = interval, .min = 0, .max = BYTE_MAX, .indent = 1,
                    .access = DEFROST_ACCESS});
        }
        const int32_t suspend = Db_getval(rfct_soft_alarm_override, g, c, k);
        // The stored suspension has more than two values, while the row offers off and on: 1 and 3
        // show as on, the rest as off.
        const int32_t on = suspend == SUSPEND_1 || suspend == SUSPEND_3 ? 1 : 0;
        Add_named_row(rows, &n, tab, selection,
            DISPLAY_ROW{.label = Ph(FPH_Suspend_alarm_generation), .value = List_text(LIS_OFF_ON, on),
                .put = cb.soft_alarm_override, .list = LIS_OFF_ON, .kind = DKIND_LIST,
                .pnum = rfct_manual_defr_state, .index1 = sg, .index2 = ct, .editable = 1, .refresh = 1, .ival = on,
                .min = 0, .max = 1, .access = DEFROST_ACCESS});
        // Duration and time left mean something only while alarms are suspended; the refresh flag
        // of the row above brings them in after a change.
        if (on) {
            const int32_t duration = Db_getval(rfct_soft_alarm_duration, g, c, k);
            std::snprintf(text, sizeof text, "%d %s", static_cast<int>(duration), Ph(FPH_minutes));
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Timeout_after), .value = text, .put = cb.soft_alarm_duration,
                    .kind = DKIND_INTEGER, .pnum = rfct_soft_alarm_duration, .editable = 1, .ival = duration,
                    .min = 0, .max = BYTE_MAX, .indent = 1, .access = DEFROST_ACCESS});
            int32_t left = Db_getval(rfct_soft_alarm_time_remaining, g, c, k);
            // The marker 0xFFFF has to become 0 before the division, or it would show as 1093
            // minutes.
            if (left == NO_TIME_LEFT || left < 0)
                left = 0;
            // Rounded up, so a started minute still counts: 61 seconds show as 2, 60 and 1 both as
            // 1, and 0 only when nothing is left.
            const int32_t minutes = (left + SECONDS_PER_MINUTE - 1) / SECONDS_PER_MINUTE;
            std::snprintf(text, sizeof text, "%d %s", static_cast<int>(minutes), Ph(FPH_minutes));
            // Has no put and no parameter, as the remaining time is worked out here and cannot be
            // edited.
            Add_named_row(rows, &n, tab, selection,
                DISPLAY_ROW{.label = Ph(FPH_Time_Remaining), .value = text, .kind = DKIND_INTEGER, .ival = minutes,
                    .min = 0, .max = INT32_MAX, .indent = 1, .access = DEFROST_ACCESS});
        }
    }
    return Three_sections(tab, selection, rows, n);
}

// The screens of a single kind start their section at row 0; with no point of that kind in the
// group they return 0 rows.
int32_t Dyn_relay_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Relay_override_section(tab, selection, rows, 0);
}

int32_t Dyn_input_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Input_override_section(tab, selection, rows, 0);
}

int32_t Dyn_sensor_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Sensor_override_section(tab, selection, rows, 0);
}

// Of the override screens built here, the one that offers variable outputs.
int32_t Dyn_vo_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Vo_override_section(tab, selection, rows, 0);
}

// Relays and sensors only; on/off inputs are not offered. The sensors start at the row the relay
// section returned.
int32_t Dyn_rail_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t n = Relay_override_section(tab, selection, rows, 0);
    return Sensor_override_section(tab, selection, rows, n);
}
