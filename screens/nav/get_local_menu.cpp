/*
 * Formats the lines of the local menu and the two texts of the selection pop-up, one field per
 * call. Each get does nothing without a current field in global_v_fld, and otherwise passes its
 * text to Fv_text_kind. The menu get picks its line by the field's ordinal, while the pop-up gets
 * read the shared selpop_title and selpop_choice.
 */
#include "screens/nav/get_local_menu.h"

#include <cstring>

#include "Mmi/dynlist.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"

namespace {

constexpr int32_t LINE = 96;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

constexpr char GLYPH_PREVIOUS = static_cast<char>(127);
constexpr char GLYPH_NEXT = static_cast<char>(129);

// The menu's way home: the menu bar when the screen has a menu entry (unless the dialog was opened
// from one).
bool Home_is_menu_bar()
{
    if (dlg_save_location >= 0 && dlg_save_location < SCREEN_FIELDS_MAX && screen_fields[dlg_save_location].type == FT_ME)
        return false;
    // The count is capped at the array size so that the scan stays inside screen_fields.
    const int32_t n = cur_screen_def.field_count < SCREEN_FIELDS_MAX ? cur_screen_def.field_count : SCREEN_FIELDS_MAX;
    for (int32_t k = 0; k < n; ++k)
        if (screen_fields[k].type == FT_ME)
            return true;
    return false;
}

}  // namespace

void Get_local_menu_choice()
{
    if (!global_v_fld)
        return;
    const int32_t r = Field_ordinal();
    // Cleared first, so an ordinal outside 1-8 gives an empty line.
    char text[LINE] = {};
    switch (r) {
    case 1: Format_text(text, sizeof text, "1  %-16.16s", Phrase_text(FPH_Help)); break;
    case 2: Format_text(text, sizeof text, "2  %-16.16s", Phrase_text(FPH_Authorization)); break;
    case 3: Format_text(text, sizeof text, "   3  %-16.16s", Phrase_text(FPH_Search)); break;
    case 4: Format_text(text, sizeof text, "   4  %-16.16s", Phrase_text(FPH_Information)); break;
    case 5: Format_text(text, sizeof text, "   5  %-16.16s", Phrase_text(FPH_Select)); break;
    case 6: Format_text(text, sizeof text, "   %c  %-16.16s", GLYPH_PREVIOUS, Phrase_text(FPH_Previous)); break;
    case 7: Format_text(text, sizeof text, "   %c  %-16.16s", GLYPH_NEXT, Phrase_text(FPH_Next)); break;
    case 8:
        Format_text(text, sizeof text, "%.4s  %-16.16s", Phrase_text(FPH_Home),
                    Phrase_text(Home_is_menu_bar() ? FPH_to_Menu_Bar : FPH_to_Main_Menu));
        break;
    default: break;
    }
    if (In(r, 1, 7)) {
        constexpr size_t HINT_NARROW = 16, HINT_WIDE = 19;
        const size_t at = r <= 2 ? HINT_NARROW : HINT_WIDE;
        char key[16];
        if (r <= 5)
            Format_text(key, sizeof key, "F%d", r);
        else
            Format_text(key, sizeof key, "%-4.4s%c", Phrase_text(FPH_Ctrl), r == 6 ? GLYPH_PREVIOUS : GLYPH_NEXT);
        Format_text(text + at, sizeof text - at, "  (%.6s)", key);
    }
    Fv_text_kind(text);
}

void Get_selpop_title()
{
    if (!global_v_fld)
        return;
    char text[LINE];
    // The cuts hold the title to 6 + 1 + 8 = 15 characters.
    Format_text(text, sizeof text, "%.6s %.8s", Phrase_text(FPH_Select), selpop_title);
    Fv_text_kind(text);
}

void Get_selpop_choice()
{
    if (global_v_fld)
        Fv_text_kind(selpop_choice);
}
