/*
 * Builds the lookup tables the MMI draws and names things with, and connects the MMI to the
 * database layer below it. Mmi_build_tables runs its steps once, guarded by tables_built: first
 * the map from character and icon codes to glyphs, then phrases and names, and last the list
 * tables and text functions for the database. Separately, the change actions get callbacks for
 * screens, refreshes and messages through chg_services. The reset functions clear the guard, so a
 * later build starts afresh.
 */
#include "Mmi/mmistart.h"

#include <cstring>

#include "Mmi/grid.h"
#include "Mmi/lcd/lcdfont.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mminames.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_services.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbtrace.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/text.h"

uint8_t sb_glyph_codes[SB_GLYPH_COUNT];
const uint16_t* db_glyph_codes = lcd_db_glyph_codes;
int32_t db_glyph_count = LCD_DB_GLYPHS;

namespace {

bool tables_built = false;

constexpr uint8_t SB_FIRST = 32;
constexpr uint8_t SB_LAST_PLAIN = 130;
constexpr uint8_t SB_DEGREE = 176;
constexpr uint8_t SB_ACCENTED_FIRST = 192;
constexpr uint8_t SB_ACCENTED_LAST = 252;
constexpr uint8_t SB_DIVISION_SIGN = 247;   // in the repertoire, but no letter and no glyph

// Static storage, because the array's address is handed to Db_bind_list_tables and so outlives the
// call that fills it.
const void* list_pointers[MMI_LIST_COUNT];

// A glyph's position in the array is its index, so the order of the three steps fixes the
// numbering: code 65 lands at 65 - 32 = 33, and codes 32 to 130 take 0 to 98, which puts the
// degree sign at 99.
void Build_sb_glyph_codes()
{
    int n = 0;
    for (int c = SB_FIRST; c <= SB_LAST_PLAIN && n < SB_GLYPH_COUNT; ++c)
        sb_glyph_codes[n++] = static_cast<uint8_t>(c);
    sb_glyph_codes[n++] = SB_DEGREE;
    for (int c = SB_ACCENTED_FIRST; c <= SB_ACCENTED_LAST && n < SB_GLYPH_COUNT; ++c) {
        // Letters that no language uses take no index, so the accented letters after them move
        // down by one.
        if (c != SB_DIVISION_SIGN && CHAR_CLASS[c].languages != 0)
            sb_glyph_codes[n++] = static_cast<uint8_t>(c);
    }
}

// The phrase and list texts the code below the MMI reads.
const char* Text_phrase(uint32_t id, int32_t lang) { return Phrase_text_lang(id, lang); }
// A list number above 16 bits gives 0 rather than being cut down by the cast to another list's id.
uint32_t Text_list_entry(uint32_t list, int32_t value)
{
    return list <= UINT16_MAX ? List_entry_value(static_cast<MMI_ID>(list), value) : 0;
}
uint32_t Text_phrase_id(const char* name) { return Phrase_id_of_name(name); }
const DB_TEXT_SERVICES text_services{Text_phrase, Text_list_entry, Text_phrase_id};

}  // namespace

// Later passes overwrite earlier ones where codes coincide, so an icon wins over a character.
// Value 0 is ambiguous: the space, first of the single-byte glyphs, has index 0, just like a code
// that is not mapped.
void Build_mmicode_map()
{
    std::memset(mmicode_map, 0, sizeof mmicode_map);
    Build_sb_glyph_codes();
    for (int i = 0; i < SB_GLYPH_COUNT; ++i)
        mmicode_map[sb_glyph_codes[i]] = static_cast<uint16_t>(i);
    for (int32_t i = 0; db_glyph_codes && i < db_glyph_count; ++i) {
        if (db_glyph_codes[i] < MMICODE_MAP_SIZE)
            mmicode_map[db_glyph_codes[i]] = static_cast<uint16_t>(i);
    }
    for (MMI_ID id = MMI_ICON_FIRST; id <= MMI_ICON_LAST; ++id) {
        const ICON_DEF* icon = Icon_record(id);
        // Each frame's code gets the same icon id; with base 500 and 3 frames, codes 500 to 502
        // all lead to that icon.
        for (int k = icon->frames - 1; k >= 0; --k) {
            if (icon->base + k < MMICODE_MAP_SIZE)
                mmicode_map[icon->base + k] = id;
        }
    }
}

void Mmi_build_tables()
{
    if (tables_built)
        return;
    tables_built = true;
    Build_mmicode_map();
    Load_phrase_tables();
    Build_id_names();
    for (GRID_CTX& grid : mmi_grids)
        Grid_request_reset(&grid);
    mo_bufchg = mo_bufloc;
    for (int k = 0; k < MMI_LIST_COUNT; ++k)
        list_pointers[k] = &mmi_list_table[k];
    Db_bind_list_tables(list_pointers, MMI_LIST_COUNT);
    Db_set_text_services(&text_services);
}

void Mmi_chg_services_install()
{
    chg_services.mmi_screen_shown = [](int32_t group, int32_t number) {
        const SCREEN_DEF* s = Shown_screen();
        return s && s->group == group && s->number == number;
    };
    chg_services.mmi_refresh = [](int32_t level) { Refresh_request(static_cast<uint8_t>(level)); };
    chg_services.list_text = [](int32_t list, int32_t value) {
        return List_entry_text(static_cast<MMI_ID>(list), value);
    };
    chg_services.list_entry_is = [](int32_t list, int32_t value, const char* phrase) {
        // The test for 0 keeps an entry without a phrase from matching a name whose id is also 0.
        const MMI_ID id = List_entry_value(static_cast<MMI_ID>(list), value);
        return id != 0 && id == Phrase_id_of_name(phrase);
    };
    chg_services.mmi_message_phrase = [](int32_t phrase) { Show_message_phrase(static_cast<MMI_ID>(phrase)); };
    chg_services.mmi_message_timeout = Set_message_timeout;
    chg_services.mmi_screen_id_shown = [](int32_t id) { return current_screen_moi == static_cast<MMI_ID>(id); };
    chg_services.mmi_message_box = [](int32_t kind, const char* text) {
        Messagebox_show(kind, Messagebox_close_cb, text, "");
    };
}

namespace {
// The tables not built, nothing handed to the database, the first colour theme.
void Mmi_start_reset()
{
    tables_built = false;
    Reset_zero(mmicode_map, sizeof mmicode_map);
    std::memset(sb_glyph_codes, 0, sizeof sb_glyph_codes);
    std::memset(list_pointers, 0, sizeof list_pointers);
    Db_bind_list_tables(nullptr, 0);
    Db_set_text_services(nullptr);
    lcd_color_theme = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmistart", Mmi_start_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "Mmi/mmistart", Mmi_chg_services_install};
}  // namespace

void Mmi_tables_reset()
{
    // Mmi_start_reset sets the theme to 0, so it is saved here and put back: emptying the tables
    // leaves the chosen colours alone.
    const int32_t theme = lcd_color_theme;
    Mmi_start_reset();
    lcd_color_theme = theme;
    Phrase_tables_reset();
    Reset_zero(mo_id, sizeof mo_id);
}
