// What every screen of the content must satisfy once it is shown: its rows 1-22 show something,
// no text it draws is the "?" of a phrase without text, each value field has its get function
// (bar the dialogs the engine hands a value), each editable field its put function and each list
// field a list with entries.  The engine suite checks the screens shown alone; the member suite
// checks them as a user reaches them, with the members' tables installed.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "db/dbinfo.h"

// The dialog whose value field the engine fills itself (a value picked from a list it is handed).
constexpr MMI_ID ENGINE_VALUE_DIALOG = 7351;
// Parameter words that mark a field for its screen's set-up rather than name a parameter: 777
// lines the condenser set-up moves up, 9999 an icon drawn lower.
constexpr uint16_t LAYOUT_MARK_CONDENSER = 777;
constexpr uint16_t LAYOUT_MARK_ICON_LOWER = 9999;

// The grid-edit dialogs take their value and list from the grid cell they edit.
inline bool Content_is_grid_edit_field(int32_t field)
{
    return dialog_screen >= GRID_EDIT_DIALOG_FIRST && dialog_screen <= MMI_SCREEN_LAST &&
           field >= dlg_v_fld_offset;
}

inline bool Content_engine_hands_the_value(int32_t field)
{
    return Content_is_grid_edit_field(field) ||
           (dialog_screen == ENGINE_VALUE_DIALOG && field >= dlg_v_fld_offset);
}

// A field that shows a value: of a value type, editable, or naming a parameter.
inline bool Content_is_value_field(const SCREEN_FIELD& f)
{
    if (f.type == FT_IC || f.type == FT_ME)
        return false;
    const bool value_type = f.type >= FT_LI && f.type <= FT_STAR;
    const bool parameter = f.pnum != 0 && f.pnum != LAYOUT_MARK_CONDENSER && f.pnum != LAYOUT_MARK_ICON_LOWER;
    return value_type || f.editable || parameter;
}

inline bool Content_rows_show_something()
{
    for (int32_t r = 1; r <= 22; ++r)
        for (int32_t c = 0; c < LCD_COLUMNS; ++c)
            if (lcd.active->cells[r][c].code != 0 && lcd.active->cells[r][c].code != ' ')
                return true;
    return false;
}

// The bindings of the screen (and dialog) shown; failures name `where`.
inline void Check_content_bindings(const std::string& where)
{
    for (int32_t i = 0; i < cur_screen_def.text_count; ++i) {
        const MMI_ID p = screen_texts[i].phrase;
        if (p > 3) {
            EXPECT_STRNE(Phrase_text(p), "?") << where << ": text " << i;
        }
    }
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
        const SCREEN_FIELD& f = screen_fields[i];
        if (f.type == FT_ST && f.phrase_id && !f.get_id) {
            EXPECT_STRNE(Phrase_text(f.phrase_id), "?") << where << ": field " << i;
        }
        if (Content_is_value_field(f) && f.get_id == 0 && !Content_engine_hands_the_value(i))
            ADD_FAILURE() << where << ": field " << i << " shows a value without a get function";
        if (f.editable && f.put_id == 0)
            ADD_FAILURE() << where << ": field " << i << " is editable without a put function";
        if (f.type == FT_LI && !Content_is_grid_edit_field(i)) {
            const MMI_ID list = f.phrase_id ? f.phrase_id : Db_list_id_of(f.pnum, 1);
            const LIST_TABLE* t = List_table(list);
            EXPECT_TRUE(t && t->count > 0) << where << ": field " << i << " has an empty list";
        }
    }
}

inline void Check_content_screen(const std::string& where)
{
    EXPECT_TRUE(Content_rows_show_something()) << where << ": rows 1-22 are blank";
    Check_content_bindings(where);
}
