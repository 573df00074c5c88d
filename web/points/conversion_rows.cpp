/*
 * Builds the screen of analog input conversions: one row with their count, then six rows for each,
 * in the order name, unit, two input voltages and two output values. Dyn_conversion_list works out
 * the unit text once per conversion and passes it to Output_row, so the output rows show the same
 * unit as the unit row above them. Unit choices and output values go through
 * web_conv_row_callbacks, which must be installed before the rows are built, since its pointers
 * are handed over with each row. A reset empties the callbacks again.
 */
#include "web/points/conversion_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"

#include <cstdio>

// converted_float is tested for null before it is called here; the other three are passed on to
// the rows as they are, null included.
WEB_CONV_ROW_CALLBACKS web_conv_row_callbacks{};

void Web_set_conv_row_callbacks(const WEB_CONV_ROW_CALLBACKS& callbacks) { web_conv_row_callbacks = callbacks; }

namespace {
// A conversion is begun only while this many rows or fewer are written (its six rows fit).
constexpr int32_t CONVERSION_ROW_STOP = 395;
constexpr int32_t UNIT_PSI = 1;
constexpr int32_t UNIT_BAR = 2;
constexpr int32_t UNIT_DEGF = 3;
constexpr int32_t UNIT_DEGC = 4;
constexpr int32_t UNIT_FIRST_SHOWN_HIGH = 20;   // codes 15 to 19 are not offered
constexpr int32_t UNIT_LAST = 24;
constexpr int32_t HIDDEN_HIGH = 7;   // 15-19 and one of each pressure and temperature pair
constexpr int32_t HIDDEN_MID = 2;
constexpr int32_t HIDDEN_LOW = 1;
constexpr int32_t VOLTS_MIN = -32768;
constexpr int32_t VOLTS_MAX = 32767;
constexpr size_t NAME_SIZE = 16;
constexpr size_t TEXT_SIZE = 64;
constexpr uint8_t INDENT_ROW = 1;
constexpr uint16_t INDEX_NONE = 0;

// An input voltage row.
void Volts_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, DIMS_VECTOR* selection, MMI_ID label, uint16_t pnum,
               int32_t j)
{
    // The conversion number goes into index1 of this row; an output row needs index1 for the unit
    // parameter and carries the number in index2.
    const double v = Db_getfval(pnum, j);
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "%0.1fV", v);
    Add_display_row(rows, n, tab, Phrase_text(label), text, "", Put_field_value_plain, nullptr, 0, 0, DKIND_FLOAT,
                    pnum, static_cast<uint16_t>(j), INDEX_NONE, 1, 0, 0, v, VOLTS_MIN, VOLTS_MAX, INDENT_ROW,
                    selection, 0, ACCESS_CONV_ROW);
}

// An output value row, read in the conversion's unit (its text `unit`).
void Output_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, DIMS_VECTOR* selection, MMI_ID label, uint16_t pnum,
                int32_t j, const char* unit)
{
    // The row about to be written serves first as the record the read fills.
    FIELD_CTX& s = rows[n];
    // Clearing the row first keeps a value left from an earlier build out of the text when no
    // callback fills it.
    s = FIELD_CTX{};
    s.pnum = pnum;
    s.index1 = mis_conv_dbunits;
    s.index2 = static_cast<uint16_t>(j);
    s.selection = selection;
    if (web_conv_row_callbacks.converted_float)
        web_conv_row_callbacks.converted_float(&s);
    // The kind and both values are copied out before Add_display_row is called, because s is row n
    // itself, the row that call writes.
    const bool integer = s.value_kind == VK_INT;
    const int32_t ival = s.ival;
    const double fval = s.fval;
    char text[TEXT_SIZE];
    if (integer)
        std::snprintf(text, sizeof text, "%d %s", static_cast<int>(ival), unit);
    else
        std::snprintf(text, sizeof text, "%0.1f %s", fval, unit);
    Add_display_row(rows, n, tab, Phrase_text(label), text, "", web_conv_row_callbacks.converted_float_put, nullptr,
                    0, 0, integer ? DKIND_INTEGER : DKIND_FLOAT, pnum, mis_conv_dbunits, static_cast<uint16_t>(j), 1,
                    0, ival, fval, VOLTS_MIN, VOLTS_MAX, INDENT_ROW, selection, 0, ACCESS_CONV_ROW);
}
}  // namespace

int32_t Conv_unit_position(int32_t u)
{
    // The tests run from the highest code down, each subtracting the choices left out below it.
    // Codes 1 and 2 both give position 1, and 3 and 4 both give 2, as only one of each pair is
    // offered; 5 gives 3, 14 gives 12, 20 gives 13 and 24 gives 17.
    if (u >= UNIT_FIRST_SHOWN_HIGH)
        return u - HIDDEN_HIGH;
    if (u >= UNIT_DEGC)
        return u - HIDDEN_MID;
    if (u >= UNIT_BAR)
        return u - HIDDEN_LOW;
    return u;
}

int32_t Dyn_conversion_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    const int32_t c = Db_getval(mis_conv_count);
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(c));
    int32_t n = 0;
    Add_display_row(rows, n++, tab, Phrase_text(FPH_No_of_conversions), text, "", Put_field_value, nullptr, 0, 0,
                    DKIND_INTEGER, mis_conv_count, INDEX_NONE, INDEX_NONE, 1, 1, c, 0.0, 0, CONV_TABLE_SIZE, 0,
                    selection, 0, ACCESS_CONV_ROW);
    // A stored count above the table shows the table's conversions.
    const int32_t shown = c < 0 ? 0 : c > CONV_TABLE_SIZE ? CONV_TABLE_SIZE : c;
    // With ten conversions at most the screen ends at 61 rows, so the row stop matters only if
    // CONV_TABLE_SIZE grows.
    for (int32_t j = 1; j <= shown && n <= CONVERSION_ROW_STOP; ++j) {
        const auto conv = static_cast<uint16_t>(j);
        char name[NAME_SIZE] = "";
        Db_gets(name, mis_conv_name, j);
        Add_display_row(rows, n++, tab, name, name, "", Put_field_value_plain, nullptr, 0, 0, DKIND_TEXT, mis_conv_name,
                        conv, INDEX_NONE, 1, 1, 0, 0.0, 0, 0, 0, selection, 0, ACCESS_CONV_ROW);
        // Pressures and temperatures are shown in the display units.
        int32_t u = Db_getval(mis_conv_dbunits, j);
        // A stored psi or degF stands for the unit the system is set to: with code 1 stored and
        // the pressure setting at 2, u becomes 2, the text is that of entry 2 and the position is
        // 1.
        if (u == UNIT_PSI)
            u = Db_getval(syst_mmiunits_pres);
        else if (u == UNIT_DEGF)
            u = Db_getval(syst_mmiunits_temp);
        // A code outside 0 to 24 leaves the unit text blank, and the output rows then show their
        // number alone.
        char unit[TEXT_SIZE] = "";
        if (u >= 0 && u <= UNIT_LAST)
            std::snprintf(unit, sizeof unit, "%s", List_entry_text(LIS_UNITS, u));
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Units), unit, "", web_conv_row_callbacks.unit_put,
                        web_conv_row_callbacks.unit_options, LIS_UNITS, 0, DKIND_LIST_CB, mis_conv_dbunits, conv,
                        INDEX_NONE, 1, 1, Conv_unit_position(u), 0.0, 0, UNIT_LAST, INDENT_ROW, selection, 0,
                        ACCESS_CONV_ROW);
        Volts_row(rows, n++, tab, selection, FPH_Minimum_input, mis_conv_min_vdc, j);
        Volts_row(rows, n++, tab, selection, FPH_Maximum_input, mis_conv_max_vdc, j);
        Output_row(rows, n++, tab, selection, FPH_Minimum_output, mis_conv_min_value, j, unit);
        Output_row(rows, n++, tab, selection, FPH_Maximum_output, mis_conv_max_value, j, unit);
    }
    return n;
}

namespace {
// No puts or choices on these rows until the install table runs again.
void Web_conv_row_callbacks_reset() { web_conv_row_callbacks = WEB_CONV_ROW_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/points/conversion_rows", Web_conv_row_callbacks_reset};
}  // namespace
