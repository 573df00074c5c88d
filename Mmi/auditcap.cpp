// Audit capture: the rows that describe the field about to change, copied per language into the
// audit text buffer before the put function runs.
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/auditlang.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbmem.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {

constexpr int32_t MARKERS_MAX = 24;            // "{" and "}" texts kept at most
constexpr int32_t MARKER_ROW_SHIFT = 8;        // sort key: row x 256 + column x 2 + end flag
constexpr int32_t LAST_COLUMN = AUDIT_COLUMNS - 1;   // a "{" there names a row below it
constexpr int32_t ROW_AFTER_BASE = 2;          // a "{" on this row in column 39 names row + 2
constexpr int32_t FIELD_LINES = AUDIT_ROW_FIELD + 1;   // the rows 0-5 that capture fills
constexpr char NOT_CONFIGURED[] = "not cfg";
constexpr char BLOT_CHAR = '-';

AUDIT_SERVICES services{};

// Where each captured row stands on the screen: its row and the column of its marker; rows 1-4
// that were not found do not exist.
struct CAPTURE_ROWS {
    int32_t row[FIELD_LINES];
    int32_t marker_col[FIELD_LINES];
    bool exists[FIELD_LINES];
};

struct SAVED_STATE {
    FIELD_VALUE value;
    SCREEN_FIELD* field;
    uint8_t lang;
};

SAVED_STATE Save_state()
{
    SAVED_STATE s{field_value, global_v_fld, mmi_lang};
    getting_audit_text = 1;
    return s;
}

void Restore_state(const SAVED_STATE& s)
{
    field_value = s.value;
    global_v_fld = s.field;
    mmi_lang = s.lang;
    sram.language = mmi_lang;
    getting_audit_text = 0;
}

bool Is_icon_or_menu(const SCREEN_FIELD* f) { return f->type == FT_IC || f->type == FT_ME; }

// An edit was in progress (the store step's 255 counts and goes back to 0).
bool Edit_was_running()
{
    const bool running = edit_mode != EDIT_NONE;
    if (edit_mode == EDIT_STORING)
        edit_mode = EDIT_NONE;
    return running;
}

// Keeps the sort keys in descending order; equal keys keep their order of arrival.
void Insert_key(int32_t* keys, int32_t* count, int32_t key)
{
    if (*count >= MARKERS_MAX)
        return;
    int32_t at = *count;
    while (at > 0 && keys[at - 1] < key) {
        keys[at] = keys[at - 1];
        --at;
    }
    keys[at] = key;
    ++*count;
}

// The marker rows above the field: the two smallest "^" rows, and the enclosing tables found by
// walking the "{" and "}" texts upwards from the field.
void Find_marker_rows(CAPTURE_ROWS* r, int32_t first_text, int32_t end_text, int32_t field_row)
{
    int32_t keys[MARKERS_MAX];
    int32_t key_count = 0;
    for (int32_t i = first_text; i < end_text; ++i) {
        const SCREEN_TEXT& t = screen_texts[i];
        if (t.row >= field_row)
            continue;
        if (t.phrase == PHRASE_MARK_HEADER) {
            if (!r->exists[AUDIT_ROW_HEADER1] || t.row < r->row[AUDIT_ROW_HEADER1]) {
                r->row[AUDIT_ROW_HEADER2] = r->row[AUDIT_ROW_HEADER1];
                r->marker_col[AUDIT_ROW_HEADER2] = r->marker_col[AUDIT_ROW_HEADER1];
                r->exists[AUDIT_ROW_HEADER2] = r->exists[AUDIT_ROW_HEADER1];
                r->row[AUDIT_ROW_HEADER1] = t.row;
                r->marker_col[AUDIT_ROW_HEADER1] = t.col;
                r->exists[AUDIT_ROW_HEADER1] = true;
            } else if (!r->exists[AUDIT_ROW_HEADER2] || t.row < r->row[AUDIT_ROW_HEADER2]) {
                r->row[AUDIT_ROW_HEADER2] = t.row;
                r->marker_col[AUDIT_ROW_HEADER2] = t.col;
                r->exists[AUDIT_ROW_HEADER2] = true;
            }
        } else if (t.phrase == PHRASE_MARK_TABLE && t.col == LAST_COLUMN) {
            // A "{" at the end of a row names the row below it (two below on the base row).
            if (t.row == field_row - 1)
                continue;
            const int32_t named = t.row + (t.row == ROW_AFTER_BASE ? 2 : 1);
            if (named < MMI_ROWS)
                Insert_key(keys, &key_count, named << MARKER_ROW_SHIFT);
        } else if (t.phrase == PHRASE_MARK_TABLE || t.phrase == PHRASE_MARK_TABLE_END) {
            Insert_key(keys, &key_count,
                       (t.row << MARKER_ROW_SHIFT) + t.col * 2 + (t.phrase == PHRASE_MARK_TABLE_END ? 1 : 0));
        }
    }
    int32_t depth = 0;
    for (int32_t k = 0; k < key_count; ++k) {
        if (keys[k] & 1) {
            --depth;
            continue;
        }
        ++depth;
        const int32_t line = depth == 1 ? AUDIT_ROW_TABLE_INNER : depth == 2 ? AUDIT_ROW_TABLE_OUTER : -1;
        if (line < 0 || r->exists[line])
            continue;
        r->row[line] = keys[k] >> MARKER_ROW_SHIFT;
        r->marker_col[line] = (keys[k] & ((1 << MARKER_ROW_SHIFT) - 1)) >> 1;
        r->exists[line] = true;
    }
}

// The first captured row standing on the screen row, or -1.
int32_t Line_of_row(const CAPTURE_ROWS& r, int32_t row)
{
    for (int32_t line = 0; line < FIELD_LINES; ++line)
        if (r.exists[line] && r.row[line] == row)
            return line;
    return -1;
}

// The field's display text in every captured language, over its width, into the row.
void Render_field(SCREEN_FIELD* f, int32_t line, uint8_t saved_lang)
{
    if (Is_icon_or_menu(f))
        return;
    Audit_render_field(f, line, nullptr);
    mmi_lang = saved_lang;
}

void Fill_field(const SCREEN_FIELD* f, int32_t line, char c)
{
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang)
        if (Audit_lang_captured(lang))
            Audit_fill_in_row(audit_text_buf[lang][line], f->col, c, f->width);
}

// Every fixed text on a captured row, rendered per language at its column.
void Capture_texts(const CAPTURE_ROWS& r, int32_t first_text, int32_t end_text)
{
    for (int32_t i = first_text; i < end_text; ++i) {
        const SCREEN_TEXT& t = screen_texts[i];
        if (t.phrase <= PHRASE_MARK_LAST)
            continue;
        const int32_t line = Line_of_row(r, t.row);
        if (line < 0 || t.col >= AUDIT_COLUMNS)
            continue;
        const int32_t width = t.width < AUDIT_COLUMNS - t.col ? t.width : AUDIT_COLUMNS - t.col;
        if (width <= 0)
            continue;
        for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
            if (!Audit_lang_captured(lang))
                continue;
            char text[DISP_TEXT_SIZE];
            Text_justify(text, Phrase_text_lang(t.phrase, lang), t.justify, width);
            Audit_put_in_row(audit_text_buf[lang][line], t.col, text, width);
        }
    }
}

void Capture_fields(const CAPTURE_ROWS& r, int32_t first_field, int32_t end_field, uint8_t saved_lang)
{
    for (int32_t i = first_field; i < end_field; ++i) {
        SCREEN_FIELD* f = &screen_fields[i];
        const int32_t line = Line_of_row(r, f->row);
        if (line < 0)
            continue;
        global_v_fld = f;
        mmi_lang = saved_lang;
        if (!Call_condition_fn(f->cond_id))
            continue;
        if (f->cond_id == COND_AUDIT_BLOT)
            Fill_field(f, line, BLOT_CHAR);
        else if (mmi_comm_fld_char && Field_node_data_pending(f->pnum))
            Fill_field(f, line, static_cast<char>(mmi_comm_fld_char));
        else
            Render_field(f, line, saved_lang);
    }
}

// A header or table row keeps only what stands right of its marker.
void Blank_left_of_markers(const CAPTURE_ROWS& r)
{
    for (int32_t line = AUDIT_ROW_HEADER1; line <= AUDIT_ROW_TABLE_INNER; ++line) {
        if (!r.exists[line] || r.marker_col[line] <= 0)
            continue;
        for (uint8_t lang = 0; lang < LANG_COUNT; ++lang)
            if (Audit_lang_captured(lang))
                Audit_fill_in_row(audit_text_buf[lang][line], 0, ' ', r.marker_col[line]);
    }
}

}  // namespace

void Audit_set_services(const AUDIT_SERVICES& s) { services = s; }

namespace {
// No device names until the program installs their look-up.
void Auditcap_reset() { services = AUDIT_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/auditcap", Auditcap_reset};
}  // namespace

void Audit_capture_field()
{
    const bool editing = Edit_was_running();
    int32_t base_row = AUDIT_BASE_SCREEN_ROW;
    const bool dialog = dialog_screen != 0;
    if (dialog) {
        if (dialog_screen != SCREEN_AUTH_DIALOG)
            audit_mode = AUDIT_CHANGE;
        base_row = dlg_y + dialog_offset;
    }
    SCREEN_FIELD* focused = global_v_fld;
    if (audit_mode == AUDIT_NONE)
        return;
    if ((audit_mode == AUDIT_CHANGE && !editing) || !focused || Is_icon_or_menu(focused)) {
        audit_mode = AUDIT_NONE;
        return;
    }
    const SAVED_STATE saved = Save_state();
    Audit_buffer_blank();
    const int32_t first_text = dialog ? dlg_f_fld_offset : 0;
    const int32_t end_text = cur_screen_def.text_count < SCREEN_TEXTS_MAX ? cur_screen_def.text_count : SCREEN_TEXTS_MAX;
    const int32_t first_field = dialog ? dlg_v_fld_offset : 0;
    const int32_t end_field =
        cur_screen_def.field_count < SCREEN_FIELDS_MAX ? cur_screen_def.field_count : SCREEN_FIELDS_MAX;
    CAPTURE_ROWS rows{};
    rows.row[AUDIT_ROW_BASE] = base_row;
    rows.exists[AUDIT_ROW_BASE] = true;
    rows.row[AUDIT_ROW_FIELD] = focused->row;
    rows.exists[AUDIT_ROW_FIELD] = true;
    Find_marker_rows(&rows, first_text, end_text, focused->row);
    for (int32_t line = AUDIT_ROW_HEADER1; line <= AUDIT_ROW_TABLE_INNER; ++line)
        if (!rows.exists[line])
            audit_text_buf[LANG_ENGLISH][line][0] = '\0';
    Audit_choose_languages(saved.lang, focused->put_id == PUT_LANGUAGE);
    Capture_texts(rows, first_text, end_text);
    Capture_fields(rows, first_field, end_field, saved.lang);
    Blank_left_of_markers(rows);
    Restore_state(saved);
}

void Audit_capture_dialog()
{
    const bool editing = Edit_was_running();
    audit_mode = AUDIT_CHANGE;
    SCREEN_FIELD* focused = global_v_fld;
    if (!editing || !focused || Is_icon_or_menu(focused)) {
        audit_mode = AUDIT_NONE;
        return;
    }
    const SAVED_STATE saved = Save_state();
    Audit_buffer_blank();
    Audit_choose_languages(saved.lang, focused->put_id == PUT_LANGUAGE);
    char name[AUDIT_LINE_SIZE] = {};
    if (audit_alt_fx < 0 || audit_alt_fx > 9)
        Str_copy_bounded(name, NOT_CONFIGURED, AUDIT_COLUMNS);
    else if (services.device_parm_name)
        Str_copy_dbcs(name, services.device_parm_name(audit_alt_fx, audit_alt_pnum), AUDIT_COLUMNS);
    const int32_t name_len = static_cast<int32_t>(strnlen(name, AUDIT_COLUMNS));
    const int32_t alt_len = static_cast<int32_t>(strnlen(audit_alt_name, AUDIT_COLUMNS));
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        if (!Audit_lang_captured(lang))
            continue;
        Audit_put_in_row(audit_text_buf[lang][AUDIT_ROW_BASE], 0, audit_alt_name, alt_len);
        Audit_put_in_row(audit_text_buf[lang][AUDIT_ROW_HEADER1], 0, name, name_len);
    }
    const int32_t first_field = dialog_screen ? dlg_v_fld_offset : 0;
    const int32_t end_field =
        cur_screen_def.field_count < SCREEN_FIELDS_MAX ? cur_screen_def.field_count : SCREEN_FIELDS_MAX;
    for (int32_t i = first_field; i < end_field; ++i) {
        SCREEN_FIELD* f = &screen_fields[i];
        global_v_fld = f;
        mmi_lang = saved.lang;
        if (!Call_condition_fn(f->cond_id))
            continue;
        Render_field(f, AUDIT_ROW_HEADER2, saved.lang);
    }
    Restore_state(saved);
}
