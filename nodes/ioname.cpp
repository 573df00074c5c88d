/*
 * Builds the list text of a calculated point from its address and, when it is configured, a name.
 * The description is tried first and the style's phrase second; if both are empty the address
 * stands alone.
 */
#include "nodes/ioname.h"

#include <cstdio>

#include "db/chg_cal.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
constexpr int32_t NAME_SIZE = 48;
}  // namespace

void Get_io_point_name(char* out, int32_t size, int32_t point, int32_t mode)
{
    if (!out || size < 1)
        return;
    out[0] = '\0';
    if (point < 1 || point > CAL_POINTS)
        return;
    const char* ca = Db_phrase_text_of_name("Ca", mmi_lang);
    char address[NAME_SIZE];
    // The prefix is cut or padded to two characters, so point 7 reads "Ca-07" in whatever
    // language.
    std::snprintf(address, sizeof address, "%-2.2s-%02d", ca ? ca : "Ca", static_cast<int>(point));
    char name[NAME_SIZE] = {};
    if (Db_getval(cal_formula_units, point) != 0) {
        Db_gets(name, cal_formula_desc, point);
        if (!name[0]) {
            // A style outside 0 to 255 must not index the table; it leaves the name empty.
            const int32_t style = Db_getval(cal_formula_style, point);
            const char* phrase = style >= 0 && style <= 255 ? io_type_table[static_cast<size_t>(style)].phrase : nullptr;
            const char* text = phrase ? Db_phrase_text_of_name(phrase, mmi_lang) : nullptr;
            Str_copy_dbcs(name, text ? text : "", NAME_SIZE - 1);
        }
    }
    if (!name[0])
        std::snprintf(out, static_cast<size_t>(size), mode == 1 ? "%-6.6s" : "%s", address);
    else
        std::snprintf(out, static_cast<size_t>(size), mode == 1 ? "%-6.6s %s" : "%s %s", address, name);
}
