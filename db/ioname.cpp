/*
 * Builds the label of an I/O point: its address text, followed by the first name that applies.
 * When mode asks for it, the name of the bound point comes first, then the point's own
 * description, and last a bracketed style and unit. The fixed words are looked up in the requested
 * language.
 */
#include "db/ioname.h"

#include <cstdio>
#include <cstring>

#include "db/calvocab.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
constexpr int32_t NAME_SIZE = 64;
constexpr uint32_t PHRASE_UNKNOWN = 27;     // "?"
constexpr uint32_t LIST_UNITS = 7558;       // the units list: 1 psi, 2 Bar, 3 °F, 4 °C, ...
constexpr int32_t UNITS_FIRST_NAMED = 5;    // units codes 5-28 name entry units - 4 of the list
constexpr int32_t UNITS_LAST_NAMED = 28;
constexpr int32_t UNITS_ENTRY_OFFSET = 4;
constexpr int32_t ENTRY_PRESSURE = 1, ENTRY_TEMPERATURE = 3;

// The style's text, formatted " %.13s"; empty for a blank or the generic style.
void Style_text(char* out, size_t size, int32_t style, int32_t lang)
{
    out[0] = '\0';
    const char* text;
    // Codes from CAL_OP_REFUSED_FROM up are caught before they index the table; they and rows of
    // another class read as "?".
    if (style >= CAL_OP_REFUSED_FROM || io_type_table[static_cast<size_t>(style)].cls != IO_CLASS_STYLE) {
        text = Db_phrase_text_lang(PHRASE_UNKNOWN, lang);
    } else {
        const char* name = io_type_table[static_cast<size_t>(style)].phrase;
        if (!name || std::strcmp(name, "Generic") == 0 || std::strcmp(name, "BLANK") == 0)
            return;
        // A name without a phrase is shown untranslated.
        text = Db_phrase_text_of_name(name, lang);
        if (!text)
            text = name;
    }
    std::snprintf(out, size, " %.13s", text);
}

void Units_text(char* out, size_t size, int32_t units, int32_t lang)
{
    out[0] = '\0';
    if (units < UNITS_FIRST_NAMED || units > UNITS_LAST_NAMED)
        return;
    // Entries 1 and 3 give way to the display's own pressure and temperature units: code 5 becomes
    // entry 1 and is replaced, while code 6 stays entry 2.
    int32_t entry = units - UNITS_ENTRY_OFFSET;
    if (entry == ENTRY_PRESSURE)
        entry = pv::syst_mmiunits_pres();
    else if (entry == ENTRY_TEMPERATURE)
        entry = pv::syst_mmiunits_temp();
    const char* text = Db_list_value_text(static_cast<int32_t>(LIST_UNITS), entry, lang);
    std::snprintf(out, size, "%s", text ? text : "");
}
}  // namespace

char* Get_io_point_name_lang(char* out, int32_t size, int32_t point, int32_t mode, int32_t lang)
{
    if (!out || size < 1)
        return out;
    out[0] = '\0';
    const auto n = static_cast<size_t>(size);
    BDPT_REC rec{};
    Bdpt_encode_addr(&rec, BDPT_KIND_CAL, 0, 0, point);
    char addr[BDPT_TEXT_SIZE + 1] = {};
    // The zeroed extra byte keeps addr terminated when the text fills its field; an invalid kind
    // leaves it empty.
    if (rec.kind != BDPT_KIND_INVALID) {
        Bdpt_to_text(&rec);
        std::memcpy(addr, rec.text, BDPT_TEXT_SIZE);
    }
    // The range is tested first because point - 1 is the index; units of 0 leave the address
    // alone.
    if (point < 1 || point > CAL_POINTS || pv::cal_formula_units(point - 1) == 0) {
        std::snprintf(out, n, "%s", addr);
        return out;
    }
    const int32_t bound = pv::dbsy_cal_bp_index(point - 1);
    const BDPT_KIND kind = pv::dbsy_cal_node_type(point - 1);
    char name[NAME_SIZE] = {};
    // kind must pass its limit before it indexes POINT_KIND_DEF.
    if (mode != 0 && bound != 0 && kind <= BDPT_KIND_LAST && POINT_KIND_DEF[kind].name_pnum != 0) {
        Db_gets(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, bound);
        std::snprintf(out, n, "%s  %s", addr, name);
        return out;
    }
    Db_gets(name, cal_formula_desc, point);
    if (name[0]) {
        std::snprintf(out, n, "%s  %s", addr, name);
        return out;
    }
    char style[NAME_SIZE];
    Style_text(style, sizeof style, pv::cal_formula_style(point - 1), lang);
    const int32_t units = pv::cal_formula_units(point - 1);
    if (units == CAL_UNITS_DIGITAL_CODE) {
        std::snprintf(out, n, "%s (%-2.2s%s)", addr, "OI", style);
    } else {
        char unit[NAME_SIZE];
        Units_text(unit, sizeof unit, units, lang);
        // The style brings its own leading blank, which counts towards the 10, so nine of its
        // characters fit here against 13 in the digital form.
        std::snprintf(out, n, "%s (%-2.2s%.10s %.3s)", addr, "SI", style, unit);
    }
    return out;
}

void Get_io_point_name(char* out, int32_t size, int32_t point, int32_t mode)
{
    Get_io_point_name_lang(out, size, point, mode, mmi_lang);
}
