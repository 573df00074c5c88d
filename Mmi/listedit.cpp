/*
 * Edits fields whose value is chosen instead of typed: fixed lists, lists supplied by a callback,
 * and on/off masks. Each editing function takes one key and returns whether it took it; the
 * running edit lives between keys in shared state (edit_mode, edit_value, choice_index,
 * list_state, list_box, edit_cursor). For the two list kinds First_switch first decides whether
 * the key starts, ends or continues the edit, then the key moves the selection, and Listbox_setup
 * works out the visible window before the lines are filled. A list that is empty or has no room
 * for a box ends the edit.
 */
#include "Mmi/listedit.h"

#include <cstdio>
#include <cstring>

#include "Mmi/drawtext.h"
#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/textedit.h"
#include "Mmi/timeedit.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/text.h"

// Count and current index of the dynamic list. The list's callback may change both, so
// Field_edit_dynlist clamps the count to 0 .. CHOICE_MAX after a fill or key call and brings the
// index back into range before moving it.
int32_t choice_count = 0;
int32_t choice_index = 0;
int32_t choice_width = 1;
int32_t choice_values[CHOICE_MAX];
// Indexed by the visible line of the box, not by the list entry. An action runs only when
// list_box.mark is set for the same line, so both have to be filled together.
ROW_ACTION row_actions[LISTBOX_LINES];
int32_t row_args[LISTBOX_LINES];
int32_t sublist_len = 0;
int32_t sublist_val[CHOICE_MAX];

namespace {

constexpr int32_t LISTBOX_TOP = 1;
// The last row of entries: the box's lower frame line falls on row 22, so the box never covers
// the message line (row 23), which shows the entries' help and the editor's messages.
constexpr int32_t LISTBOX_BOTTOM = 21;
constexpr int32_t LISTBOX_ROW_LIMIT = 23;      // a field on the message line takes no box
constexpr int32_t LISTBOX_POPUP_MARGIN = 2;
constexpr int32_t LISTBOX_NARROW = 2;          // boxes this narrow have no rounded frame
constexpr int32_t LISTBOX_STYLE_ROUND = 3;
constexpr int32_t HELP_ROW_LIMIT = 22;         // fields from this row on get no help line
constexpr int32_t POPUP_HEIGHT_MAX = 22;
// Goes with the two constants around it: 19 entries plus 3 frame rows give exactly the 22-row
// maximum, so the height does not jump where the limit takes over. Change the three together.
constexpr int32_t POPUP_COUNT_FULL = 19;       // more entries than this fill the pop-up
constexpr int32_t POPUP_FRAME_ROWS = 3;
constexpr int32_t POPUP_ROW_MAX = 21;
constexpr int32_t PHOTOCELL_FIRST = 12;        // items of list 7450 that are photocells
constexpr int32_t PHOTOCELL_LAST = 14;
constexpr int32_t UNIT_PRESSURE = 1;
constexpr int32_t UNIT_TEMPERATURE = 3;
constexpr const char* UNKNOWN_ITEM = "?????";
constexpr char MASK_CLEAR = '-';
constexpr int32_t SENSOR_TYPE_FIRST = 1;   // list 7450 starts at value 1

// Token kinds a dynamic-list field may be edited as instead of its list.
constexpr int32_t TKN_LIST = FT_LI;
constexpr int32_t TKN_INT = FT_IN;
constexpr int32_t TKN_FIXED16 = FT_FL;
constexpr int32_t TKN_BDPT = FT_BD;
constexpr int32_t TKN_DATETIME = FT_TI;
constexpr int32_t TKN_DURATION = FT_DU;
constexpr int32_t TKN_MASK = FT_ON;

// Choice_phrase uses the CHOICE_PHRASE value as the position in this table, so the names must stay
// in the order of that enumeration.
const char* const choice_phrase_names[CHOICE_PHRASE_COUNT] = {
    "_Delete_", "_Clear_", "BLANK", "None", "Not_Used", "Not_configured", "Not_applicable",
    "N_A", "Off", "No", "DASHDASH", "_Insert_",
    "Action_effect_colon_PCTS", "Always_Off", "Always_On", "Day__store_open_",
    "Night__store_closed_", "Conversion_Factor", "fc", "Ca",
    "Default", "Monitoring", "No_Selection_List", "Circuit", "Global_Dewpoint",
    "Circuit_Dewpoint", "Error", "Main_Menu", "HVAC", "Lighting", "List_Points",
    "Evap_Overview", "Alarms", "User_Screen", "Min_Humidity", "Max_Humidity", "Average",
    "Min_Temp", "Max_Temp", "Min_dewpoint", "Max_dewpoint", "All", "Any", "One_to_one",
    "Min", "Max", "User_Def_", "Set_value_and_press_apply",
    "Download_settings_from_817_to_Dev", "Upload_settings_from_Device_to_817",
    "Copy_settings_into_817_database", "Import_parameter_data", "Configure_alarms",
    "Load_factory_settings", "Extended_Configuration", "Read_from_or_write_to_file", "Comp",
    "Unloaders", "Unloader", "Device", "Subcooler", "IO_F2_QZ2CM_F3_Controller_F4_Qzgate",
    "IO_F2_QZ2CM_F3_Controller_F4_ECI", "IO_F2_QZ2CM_F3_Controller_F4_ZIRUR",
    "Choose_with_plus_or_minus",
};
uint16_t choice_phrase_ids[CHOICE_PHRASE_COUNT];
DB_PHRASE_NAME_TABLE choice_phrase_table{choice_phrase_names, choice_phrase_ids, CHOICE_PHRASE_COUNT, 0};

// Phrases that stand for "nothing chosen". The keys 0 and Delete look for one of these in a list;
// the order here does not matter, because the search goes by the order of the list.
constexpr CHOICE_PHRASE null_phrases[] = {
    CP_Delete_, CP_Clear_, CP_BLANK, CP_None, CP_Not_Used, CP_Not_configured,
    CP_Not_applicable, CP_N_A, CP_Off, CP_No, CP_DASHDASH,
};

// The list of a list field being edited.
struct LIST_ENTRY_STATE {
    // False makes the next key load the list again, even in the middle of an edit.
    bool loaded;
    MMI_ID list;
    // May be null; table_count is then 0 and the lines show UNKNOWN_ITEM or, in list 7450, the
    // names of conversions.
    const uint16_t* phrases;
    int32_t table_count;   // entries of the list table
    int32_t count;         // values offered (list 7450: the sensor types and the conversions)
    // The value of the entry at index 0. Values and indexes differ by it throughout: value = first
    // + index.
    int32_t first;
};
LIST_ENTRY_STATE list_state{};

// The labels of the mask being edited, and whether they are the field's own (else the digits).
char mask_labels[MASK_BITS + 1];
bool mask_own_labels = false;

bool Editing() { return edit_mode == EDIT_RUNNING; }
bool Is_toggle(int32_t key) { return key == KEY_TOGGLE || key == KEY_PLUS || key == KEY_MINUS; }
bool Is_none_key(int32_t key) { return key == KEY_DIGIT_0 || key == KEY_DELETE; }
// KEY_DIGIT_0 + 1 is the digit 1, so 0 and 1 are shortcuts for the "none" and "insert" entries and
// are not refused like the other digits unless the list has no such entry.
bool Is_insert_key(int32_t key) { return key == KEY_DIGIT_0 + 1 || key == KEY_INSERT; }
bool Is_quick_key(int32_t key) { return Is_none_key(key) || Is_insert_key(key); }
bool Is_click(int32_t key) { return key == KEY_EDIT_CLICK2 || key == KEY_EDIT_CLICK; }

// Steps an index within 0 .. count - 1, wrapping.
int32_t Wrap(int32_t index, int32_t delta, int32_t count)
{
    if (count < 1)
        return 0;
    // The remainder keeps the sign of the dividend in C++: index 0 with delta -1 and count 5 gives
    // -1, which the next line turns into 4.
    int32_t v = (index + delta) % count;
    return v < 0 ? v + count : v;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The list box line that a go-to click (key 27) chose; -1 when the click was not on a line other
// than the current one.
int32_t Clicked_line()
{
    if (!goto_popup_row)
        return -1;
    const int32_t line = goto_location;
    if (line >= list_box.rows || line >= LISTBOX_LINES || line == list_box.selection)
        return -1;
    return line;
}

bool Click_on_last_column() { return mmi_click_col == list_box.col + list_box.width - 1; }

// Runs the action of a marked line: its result is the screen to open.
bool Run_line_action(int32_t line)
{
    // The result tells the caller whether the line had an action at all. For the right arrow,
    // false means that the key steps down one entry instead.
    if (line < 0 || line >= LISTBOX_LINES || !list_box.mark[line] || !row_actions[line])
        return false;
    edit_result = row_actions[line](line);
    return true;
}

// The first key of an edit of a choosing entry: toggles, pointer keys, the quick keys.  Returns
// false when the key ends the entry's work for this key (taken says whether it was taken).
bool First_switch(int32_t& key, bool popup, bool& taken)
{
    // key is passed by reference because a click may be rewritten here, and the caller's switch
    // must see the new key.
    taken = true;
    if (Is_toggle(key)) {
        edit_mode = Editing() ? EDIT_NONE : EDIT_RUNNING;
        // arrow_keys is the opposite of the edit state: 0 while an edit runs, 1 once it has ended.
        // Ending an edit returns false with taken still true, so the caller stops without treating
        // the key as foreign.
        arrow_keys = Editing() ? 0 : 1;
        return Editing();
    }
    if (Is_click(key)) {
        if (!Editing()) {
            edit_mode = EDIT_RUNNING;
            arrow_keys = 0;
        } else if (!popup) {
            // Inside a running edit the two click keys act as up and down. In the pop-up they stay
            // as they are and reach the list's callback as ordinary keys.
            key = key == KEY_EDIT_CLICK2 ? KEY_UP : KEY_DOWN;
        }
        return true;
    }
    // Quick keys pass even when no edit runs, because they can set and store an entry without
    // opening the list.
    if (Is_quick_key(key))
        return true;
    if (!Editing()) {
        taken = false;
        return false;
    }
    return true;
}

bool Is_digit(int32_t key) { return key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9; }

// A digit that a list field cannot take (a list is chosen, not typed): the message line says so,
// so that the digit does not vanish without a word.  The key counts as taken.
bool Refuse_digit()
{
    Show_message_phrase(Choice_phrase(CP_Choose_with_plus_or_minus));
    return true;
}

// The text of a list entry, cut to width (double-byte safe).
void Copy_cut(char* dst, const char* src, int32_t width)
{
    Str_copy_pad_dbcs(dst, src ? src : "", Clamp(width, 0, LISTBOX_LINE_SIZE - 1));
}

void Load_list(const SCREEN_FIELD* f)
{
    // Marks and actions belong to lines of the box, so those of the previous list must go before
    // this one is shown.
    Choice_lines_clear();
    MMI_ID id = f->phrase_id;
    // A list given by the field itself comes first; only without one is the list looked up from
    // the field's parameter.
    if (id == 0)
        id = static_cast<MMI_ID>(Db_list_id_of(f->pnum, 1));
    const LIST_TABLE* t = List_table(id);
    if (!t) {
        list_state = LIST_ENTRY_STATE{};
        return;
    }
    list_state.loaded = true;
    list_state.list = id;
    list_state.phrases = t->phrase;
    list_state.table_count = t->phrase ? t->count : 0;
    list_state.first = t->first;
    list_state.count = list_state.table_count;
    if (id == LIST_ANALOG_SENSOR) {
        list_state.first = SENSOR_TYPE_FIRST;
        // The list ends with the user conversions: values up to SENSOR_CONVERSION_BASE are sensor
        // types, and SENSOR_CONVERSION_BASE + 1 is conversion 1.
        list_state.count = Db_getval(mis_conv_count) + SENSOR_CONVERSION_BASE;
    }
    if (list_state.count > CHOICE_MAX)
        list_state.count = CHOICE_MAX;
}

// The index past which list entries are not in the list table: for list 7450 the user
// conversions start there.
int32_t List_last_index()
{
    int32_t last = list_state.table_count - 1;
    // With first at 1, the last table index is at most SENSOR_CONVERSION_BASE - 1. The next index
    // already stands for conversion 1, even if the table has further entries.
    if (list_state.list == LIST_ANALOG_SENSOR && last > SENSOR_CONVERSION_BASE - list_state.first)
        last = SENSOR_CONVERSION_BASE - list_state.first;
    return last;
}

void Show_action_effect(int32_t value)
{
    const CHOICE_PHRASE effect = value == 0   ? CP_Always_Off
                                 : value == 1 ? CP_Always_On
                                 : value == 2 ? CP_Day__store_open_
                                              : CP_Night__store_closed_;
    Show_message_phrase_phrase(Choice_phrase(CP_Action_effect_colon_PCTS), Choice_phrase(effect));
    Set_message_timeout(MSG_KEEP_DURING_EDIT);
}

// The lines of the list being edited into the list box, and the selected line's text into the
// edit value.
void List_display(const SCREEN_FIELD* f)
{
    const int32_t value = edit_value.mmi_fld_value.i;
    if (f->phrase_id == LIST_DASH_X_D_N || list_state.list == LIST_DASH_X_D_N)
        Show_action_effect(value);
    const bool sensors = list_state.list == LIST_ANALOG_SENSOR;
    // The box works with indexes from 0, so the first value is taken off. The sensor help is
    // attached only where the field's row is above HELP_ROW_LIMIT.
    Listbox_setup(&list_box, f->col, f->row, f->width, list_state.count, value - list_state.first,
                  sensors && f->row < HELP_ROW_LIMIT ? Sensor_list_help : nullptr);
    if (list_box.kind == LISTBOX_NONE) {
        Field_edit_end();
        return;
    }
    const int32_t last = List_last_index();
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        const int32_t i = list_box.item[j];
        char* line = list_box.text[j];
        if (i > last || !list_state.phrases) {
            // A line outside the table is either a user conversion, named from the database by its
            // number from 1, or unknown. An unknown line also loses its help and mark, so no
            // action of an earlier list can run from it.
            if (sensors && i + list_state.first > SENSOR_CONVERSION_BASE) {
                char name[LISTBOX_LINE_SIZE] = {};
                Db_gets(name, mis_conv_name, i + list_state.first - SENSOR_CONVERSION_BASE);
                Copy_cut(line, name, list_box.width);
            } else {
                Copy_cut(line, UNKNOWN_ITEM, list_box.width);
                list_box.help[j][0] = '\0';
                list_box.mark[j] = 0;
            }
        } else {
            Copy_cut(line, Phrase_text(list_state.phrases[i]), list_box.width);
        }
    }
    // Has to follow Listbox_setup, since the help routine reads rows and item to know which
    // entries the lines show.
    if (list_box.help_cb)
        list_box.help_cb();
    if (list_box.selection >= 0 && list_box.selection < LISTBOX_LINES)
        Str_copy_dbcs(edit_value.mmi_fld_text, list_box.text[list_box.selection], FV_TEXT_SIZE - 1);
}

// The quick set of a list outside an edit: the entry's phrase as the text, stored at once.
void Quick_store(MMI_ID phrase, int32_t width)
{
    char text[FV_TEXT_SIZE];
    Text_justify(text, Phrase_text(phrase), 0, Clamp(width, 1, FV_TEXT_SIZE - 4));
    Str_copy_dbcs(edit_value.mmi_fld_text, text, FV_TEXT_SIZE - 1);
    // Field_store_edit is entered with Enter as the current key, the same state in which
    // Field_edit_dynlist calls it. The numeric value must already be in edit_value; only the text
    // is set here.
    key_pressed = KEY_ENTER;
    Field_store_edit();
}

// The position of the cursor for a pointer key, from the click's column.
int32_t Click_position(const SCREEN_FIELD* f) { return static_cast<int32_t>(mmi_click_col) - f->col; }

bool Mask_label_ok(uint8_t c) { return CHAR_CLASS[c].char_class == CC_PRINTABLE; }

// The mask's labels: the phrase's leading printable single-byte characters when there are exactly
// width of them, else the digits.
void Mask_labels_of(const char* phrase, int32_t width)
{
    // The count does not stop at width, so a longer phrase fails the test as well: with width 7,
    // seven printable characters become the labels, while six or eight give the digits.
    // MASK_DIGIT_LABELS must not exceed MASK_BITS, or the digits would overrun mask_labels.
    int32_t n = 0;
    while (n < MASK_BITS && phrase[n] && Mask_label_ok(static_cast<uint8_t>(phrase[n])))
        ++n;
    mask_own_labels = n == width;
    if (mask_own_labels) {
        std::memcpy(mask_labels, phrase, static_cast<size_t>(n));
        mask_labels[n] = '\0';
        return;
    }
    for (int32_t j = 0; j < MASK_DIGIT_LABELS; ++j)
        mask_labels[j] = static_cast<char>('1' + j);
    mask_labels[MASK_DIGIT_LABELS] = '\0';
}

// The leftmost character is bit 0, and any character but '-' counts as set: "1-3-" gives 1 + 4 =
// 5. Positions after edit_cursor.last count as clear.
void Mask_value_from_text()
{
    uint32_t v = 0;
    const char* t = edit_value.mmi_fld_text;
    for (int32_t i = 0; i <= edit_cursor.last && i < MASK_BITS && t[i]; ++i)
        if (t[i] != MASK_CLEAR)
            v |= 1u << i;
    edit_value.mmi_fld_value.i = static_cast<int32_t>(v);
}

void Mask_switch(int32_t pos)
{
    char* t = edit_value.mmi_fld_text;
    if (pos < 0 || pos > edit_cursor.last || pos >= static_cast<int32_t>(sizeof mask_labels) - 1)
        return;
    // A position without a label stays clear. Writing its zero byte would end the text there and
    // cut off the positions behind it.
    if (t[pos] == MASK_CLEAR)
        t[pos] = mask_labels[pos] ? mask_labels[pos] : MASK_CLEAR;
    else
        t[pos] = MASK_CLEAR;
}

// Hands the key to the editor of the kind in dynlist_tkn; a kind not named here is edited as text.
bool Dynlist_as_other(int32_t key)
{
    switch (dynlist_tkn) {
    case TKN_LIST: return Field_edit_list(key);
    case TKN_INT: return Field_edit_int(key);
    case TKN_FIXED16: return Field_edit_fixed16(key);
    case TKN_BDPT: return Field_edit_bdpt(key);
    case TKN_DATETIME: return Field_edit_datetime(key);
    case TKN_DURATION: return Field_edit_duration(key);
    case TKN_MASK: return Field_edit_mask(key);
    default: return Field_edit_text(key);
    }
}

// In the pop-up selection dialog the edited field follows the selection inside the dialog.
void Popup_follow(SCREEN_FIELD* f, int32_t wrapped)
{
    const int32_t low = dlg_y + LISTBOX_POPUP_MARGIN, high = dlg_y + dlg_h - LISTBOX_POPUP_MARGIN;
    int32_t row = dlg_y + choice_index + LISTBOX_POPUP_MARGIN;
    if (wrapped < 0)
        row = low;
    else if (wrapped > 0)
        row = high;
    f->row = static_cast<uint8_t>(Clamp(row, low, high < low ? low : high));
}

}  // namespace

MMI_ID Choice_phrase(CHOICE_PHRASE p)
{
    return static_cast<MMI_ID>(Db_phrase_table_id(&choice_phrase_table, p));
}

const char* Choice_text(CHOICE_PHRASE p) { return Phrase_text(Choice_phrase(p)); }

bool Is_null_phrase(MMI_ID phrase)
{
    // Id 0 is ruled out first, so that an empty list entry cannot match a choice phrase whose own
    // id comes back as 0.
    if (phrase == 0)
        return false;
    for (CHOICE_PHRASE p : null_phrases)
        if (Choice_phrase(p) == phrase)
            return true;
    return false;
}

bool Is_insert_phrase(MMI_ID phrase) { return phrase != 0 && phrase == Choice_phrase(CP_Insert_); }

// Gives the index of the first match in list order, or -1 when there is none or phrases is null.
// The index is not yet a value; the caller adds the list's first value.
int32_t Null_phrase_position(const uint16_t* phrases, int32_t count)
{
    for (int32_t k = 0; phrases && k < count; ++k)
        if (Is_null_phrase(phrases[k]))
            return k;
    return -1;
}

int32_t Insert_phrase_position(const uint16_t* phrases, int32_t count)
{
    for (int32_t k = 0; phrases && k < count; ++k)
        if (Is_insert_phrase(phrases[k]))
            return k;
    return -1;
}

void Choice_lines_clear()
{
    std::memset(list_box.mark, 0, sizeof list_box.mark);
    std::memset(row_actions, 0, sizeof row_actions);
}

// Takes column a, row b, width c, the number of entries n, the current index f and the help
// callback h. Only the geometry and the item numbers are set; texts, help and marks are left to
// the caller.
void Listbox_setup(LIST_BOX* box, int32_t a, int32_t b, int32_t c, int32_t n, int32_t f,
                   LISTBOX_HELP_CB h)
{
    if (!box)
        return;
    int32_t kind = LISTBOX_SCREEN, top = LISTBOX_TOP, bottom = LISTBOX_BOTTOM;
    if (dialog_screen == SCREEN_F5_SELECT) {
        kind = LISTBOX_DIALOG;
        top = dlg_y + LISTBOX_POPUP_MARGIN;
        bottom = dlg_y + dlg_h - LISTBOX_POPUP_MARGIN;
    }
    // Refuses a field outside the window, a window with more lines than the box can hold, an empty
    // list or an index out of range. The callers see the refusal as LISTBOX_NONE, so that kind
    // must be the zero value.
    if (a < 0 || a >= MMI_COLUMNS || b < top || b >= LISTBOX_ROW_LIMIT || bottom < top ||
        bottom - top >= LISTBOX_LINES || c < 1 || c > MMI_COLUMNS || n < 1 || f < 0 || f >= n) {
        std::memset(box, 0, sizeof *box);
        return;
    }
    // The current entry stays on the field's row; a field below the last row of entries has it
    // on that last row, the box above the field.
    const int32_t at = b < bottom ? b : bottom;
    // The window is cut at both ends of the list. With rows 1 to 21, a field on row 10, 50 entries
    // and index 20, first is 20 + 1 - 10 = 11 and last is 21 + 20 - 10 = 31. The box then starts
    // on row 10 + 11 - 20 = 1 and selection is 9, which puts the current entry back on row 10.
    const int32_t first = f + top - at > 0 ? f + top - at : 0;
    const int32_t last = bottom + f - at < n - 1 ? bottom + f - at : n - 1;
    box->kind = kind;
    // A box that would run over the right edge is moved left until it ends at the last column.
    box->col = a + c <= MMI_COLUMNS ? a : MMI_COLUMNS - c;
    box->row = at + first - f;
    box->width = c;
    box->rows = last - first + 1;
    box->selection = f - first;
    box->style = c <= LISTBOX_NARROW ? 0 : LISTBOX_STYLE_ROUND;
    // The full height of the window, even when the list fills fewer rows; the page keys use it as
    // their step.
    box->window_lines = bottom - top + 1;
    box->more_above = first > 0 ? 1 : 0;
    box->more_below = n - last > 1 ? 1 : 0;
    box->help_cb = h;
    for (int32_t j = 0; j < box->rows && j < LISTBOX_LINES; ++j)
        box->item[j] = first + j;
}

bool Field_edit_list(int32_t key)
{
    SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    const bool was_editing = Editing();
    bool taken = true;
    // An unused digit gets a message instead of being passed back; other keys that were not taken
    // go back to the caller.
    if (!First_switch(key, false, taken))
        return taken || !Is_digit(key) ? taken : Refuse_digit();
    // A quick key outside an edit also loads the list here, because was_editing is false then.
    if (!was_editing || !list_state.loaded)
        Load_list(f);
    if (list_state.count < 1) {
        Field_edit_end();
        return false;
    }
    const int32_t first = list_state.first, last_value = first + list_state.count - 1;
    int32_t& value = edit_value.mmi_fld_value.i;
    // A stored value that the list does not offer starts from the first entry, which keeps every
    // index computed below in range.
    if (value < first || value > last_value)
        value = first;
    const int32_t lines = list_box.window_lines > 0 ? list_box.window_lines : 1;
    switch (key) {
    case KEY_PGUP:
        // Paging stops at the ends, while the arrow keys wrap around. With first 1, value 10 and
        // 21 lines, 10 - 21 = -11 becomes 1.
        value = value - lines < first ? first : value - lines;
        break;
    case KEY_PGDN:
        value = value + lines > last_value ? last_value : value + lines;
        break;
    case KEY_LEFT:
    case KEY_UP:
        value = first + Wrap(value - first, -1, list_state.count);
        break;
    case KEY_RIGHT:
        if (Run_line_action(list_box.selection))
            break;
        [[fallthrough]];
    case KEY_DOWN:
        value = first + Wrap(value - first, 1, list_state.count);
        break;
    case KEY_GOTO: {
        const int32_t line = Clicked_line();
        if (line < 0)
            break;
        // The clicked line becomes the current value before its action runs, so the action finds
        // the new choice in edit_value.
        value = first + list_box.item[line];
        if (Click_on_last_column())
            Run_line_action(line);
        break;
    }
    default:
        if (Is_quick_key(key)) {
            // The search covers only entries that have a phrase in the table; the conversions at
            // the end of list 7450 have none.
            const int32_t count = list_state.table_count < list_state.count ? list_state.table_count : list_state.count;
            const int32_t k = Is_insert_key(key) ? Insert_phrase_position(list_state.phrases, count)
                                                 : Null_phrase_position(list_state.phrases, count);
            if (k < 0)
                return Is_digit(key) ? Refuse_digit() : false;
            value = first + k;
            // Outside an edit the entry is stored at once and no box opens. During an edit the key
            // only moves the selection.
            if (!Editing()) {
                Quick_store(list_state.phrases[k], f->width);
                return true;
            }
            break;
        }
        if (Is_digit(key))
            return Refuse_digit();
        // The toggle or click that started the edit moves nothing and goes on to draw the box; any
        // other key is left to the caller.
        if (!Is_toggle(key) && !Is_click(key))
            return false;
        break;
    }
    if (Editing())
        List_display(f);
    return true;
}

// The callback is told its task by number: -2 when the list is to be prepared, before the count
// and index are used; -3 once the box's rows and items are known; otherwise the key itself. The -3
// call must come after Listbox_setup, because the lines to show are settled only there.
bool Field_edit_dynlist(int32_t key)
{
    if (dynlist_tkn != DYNLIST_TKN_DEFAULT)
        return Dynlist_as_other(key);
    SCREEN_FIELD* f = Edit_field();
    if (!f || !dynlist_cb)
        return false;
    const bool popup = dialog_screen == SCREEN_F5_SELECT;
    const bool was_editing = Editing();
    bool taken = true;
    if (!First_switch(key, popup, taken))
        return taken;
    // A negative choice_index asks for the list to be prepared again within a running edit.
    if (!was_editing || choice_index < 0) {
        Choice_lines_clear();
        dynlist_cb(-2);
        choice_count = Clamp(choice_count, 0, CHOICE_MAX);
        if (popup) {
            // Five entries give a height of 8, and 20 or more give 22. The dialog is then centred,
            // so its top row changes with the length of the list and the rows of the fields inside
            // it have to be set again.
            dlg_h = choice_count > POPUP_COUNT_FULL ? POPUP_HEIGHT_MAX : choice_count + POPUP_FRAME_ROWS;
            dlg_y = (MMI_ROWS - dlg_h) / 2;
            if (current_location + 1 < cur_screen_def.field_count)
                screen_fields[current_location + 1].row = static_cast<uint8_t>(dlg_y);
            f->row = static_cast<uint8_t>(Clamp(dlg_y + choice_index + LISTBOX_POPUP_MARGIN, 0, POPUP_ROW_MAX));
        }
    }
    if (choice_count < 1) {
        Field_edit_end();
        return false;
    }
    if (choice_index < 0 || choice_index >= choice_count)
        choice_index = 0;
    const int32_t lines = list_box.window_lines > 0 ? list_box.window_lines : 1;
    int32_t wrapped = 0;
    bool moved = true;
    switch (key) {
    case KEY_PGUP:
        choice_index = Clamp(choice_index - lines, 0, choice_count - 1);
        break;
    case KEY_PGDN:
        choice_index = Clamp(choice_index + lines, 0, choice_count - 1);
        break;
    case KEY_LEFT:
    case KEY_UP:
        // Noted before the index changes, since afterwards a wrap looks like any other move.
        wrapped = choice_index == 0 ? 1 : 0;
        choice_index = Wrap(choice_index, -1, choice_count);
        break;
    case KEY_RIGHT:
        if (Run_line_action(list_box.selection)) {
            moved = false;
            break;
        }
        [[fallthrough]];
    case KEY_DOWN:
        wrapped = choice_index == choice_count - 1 ? -1 : 0;
        choice_index = Wrap(choice_index, 1, choice_count);
        break;
    case KEY_GOTO: {
        const int32_t line = Clicked_line();
        if (line >= 0) {
            choice_index = Clamp(list_box.item[line], 0, choice_count - 1);
            if (Click_on_last_column())
                Run_line_action(line);
        }
        break;
    }
    default:
        // The callback decides what the key means, so the field keeps its row. This branch also
        // gets the key that opened the edit.
        moved = false;
        dynlist_cb(key);
        choice_count = Clamp(choice_count, 0, CHOICE_MAX);
        // By setting key_pressed to Enter the callback asks for its choice to be stored, which
        // works for a quick key outside an edit too.
        if (key_pressed == KEY_ENTER) {
            Field_store_edit();
            return true;
        }
        if (!Editing() && Is_quick_key(key))
            return false;
        break;
    }
    if (popup && moved)
        Popup_follow(f, wrapped);
    // The width comes from choice_width, not from the field, so the box can be wider than the
    // field it belongs to.
    Listbox_setup(&list_box, f->col, f->row, choice_width, choice_count, choice_index, nullptr);
    if (list_box.kind == LISTBOX_NONE) {
        Field_edit_end();
        return true;
    }
    dynlist_cb(-3);
    return true;
}

bool Field_edit_mask(int32_t key)
{
    SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    int32_t p = 0;
    if (Is_click(key)) {
        p = Click_position(f);
        if (Editing()) {
            // A click on another position only moves the cursor. A click on the cursor's own
            // position, or outside the mask, becomes up or down, and both of those switch the
            // position under the cursor.
            if (p != edit_cursor.cursor && p >= 0 && p <= edit_cursor.last) {
                edit_cursor.cursor = p;
                return true;
            }
            key = key == KEY_EDIT_CLICK2 ? KEY_UP : KEY_DOWN;
        } else {
            key = KEY_TOGGLE;
        }
    }
    if (Is_toggle(key)) {
        if (Editing()) {
            Field_edit_end();
            return true;
        }
        Mask_labels_of(Phrase_text(f->phrase_id), f->width);
        // The edit starts from the value's own mask text, whatever the drawing showed.
        Format_onoff_mask(&edit_value, f->width, mask_own_labels ? mask_labels : "");
        Overtype_begin();
        int32_t last = f->width - 1;
        if (last >= MASK_BITS)
            last = MASK_BITS - 1;
        // With digit labels the cursor may not pass the last digit, as the positions behind it
        // have nothing to show when set.
        if (!mask_own_labels && last >= MASK_DIGIT_LABELS)
            last = MASK_DIGIT_LABELS - 1;
        if (last < 0)
            last = 0;
        edit_cursor.last = last;
        if (p > 0 && p <= last)
            edit_cursor.cursor = p;
        // Brings the number in line with the text from the start, so that ending the edit without
        // a change leaves the two in agreement.
        Mask_value_from_text();
        return true;
    }
    if (!Editing())
        return false;
    switch (key) {
    case KEY_RIGHT:
        if (edit_cursor.cursor < edit_cursor.last)
            ++edit_cursor.cursor;
        break;
    case KEY_LEFT:
        if (edit_cursor.cursor > 0)
            --edit_cursor.cursor;
        break;
    case KEY_UP:
    case KEY_DOWN:
        Mask_switch(edit_cursor.cursor);
        break;
    default:
        // The key goes back to the caller with the value up to date, so whatever is done next
        // works on the current mask.
        Mask_value_from_text();
        return false;
    }
    Mask_value_from_text();
    return true;
}

// Bit 0 is written leftmost. Value 5 in width 4 becomes "A-C-" with the labels "ABCD" and "1-3-"
// without labels of its own. The text buffer must be there, but labels may be null.
void Format_onoff_mask(FIELD_VALUE* value, int32_t width, const char* labels)
{
    if (!value)
        return;
    char* out = value->mmi_fld_text;
    if (width < 0)
        width = 0;
    if (width > MASK_BITS)
        width = MASK_BITS;
    int32_t n = 0;
    const char* given = labels ? labels : "";
    // Counts one character past width on purpose: a phrase that is too long ends at width + 1 and
    // is not taken as labels, so the digits are used.
    while (n <= width && given[n] && Mask_label_ok(static_cast<uint8_t>(given[n])))
        ++n;
    const bool own = n == width && given[n] == '\0';
    if (!own && width > MASK_DIGIT_LABELS)
        width = MASK_DIGIT_LABELS;
    if (width > FV_TEXT_SIZE - 1)
        width = FV_TEXT_SIZE - 1;
    const uint32_t bits = static_cast<uint32_t>(value->mmi_fld_value.i);
    for (int32_t j = 0; j < width; ++j)
        out[j] = (bits >> j) & 1 ? (own ? given[j] : static_cast<char>('1' + j)) : MASK_CLEAR;
    out[width] = '\0';
}

void Sensor_list_help()
{
    const LIST_TABLE* help = List_table(LIST_HELP_ANALOG_SENSOR);
    for (int32_t j = 0; j < list_box.rows && j < LISTBOX_LINES; ++j) {
        const int32_t i = list_box.item[j];
        char line[LISTBOX_LINE_SIZE * 3] = {};
        char unit[FV_TEXT_SIZE] = {};
        if (i >= SENSOR_CONVERSION_BASE) {
            // item holds indexes, so SENSOR_CONVERSION_BASE itself is conversion 1.
            const int32_t k = i - SENSOR_CONVERSION_BASE + 1;
            char name[LISTBOX_LINE_SIZE] = {};
            Db_gets(name, mis_conv_name, k);
            int32_t u = Db_getval(mis_conv_dbunits, k);
            // Pressure and temperature are shown in the units set for the display; other units are
            // taken as stored with the conversion.
            if (u == UNIT_PRESSURE)
                u = Db_getval(syst_mmiunits_pres);
            else if (u == UNIT_TEMPERATURE)
                u = Db_getval(syst_mmiunits_temp);
            std::snprintf(line, sizeof line, "%s: %s (%s)", Choice_text(CP_Conversion_Factor), name,
                          List_entry_text(LIST_UNITS, u));
        } else {
            if (i >= PHOTOCELL_FIRST && i <= PHOTOCELL_LAST && Db_getval(lite_photo_display_type))
                Str_copy_dbcs(unit, Choice_text(CP_fc), FV_TEXT_SIZE - 1);
            else if (i >= 0 && i < DBUNITS_PER_SITYP_COUNT)
                Units_name(unit, dbunits_per_sityp[i]);
            const char* format = help && help->phrase && i >= 0 && i < help->count ? Phrase_text(help->phrase[i]) : "";
            // The phrase is used as a format only if it takes a string; otherwise it is copied as
            // plain text, so a stray percent sign in it does no harm.
            if (Format_takes(format, 's'))
                std::snprintf(line, sizeof line, format, unit);
            else
                Str_copy_dbcs(line, format, LISTBOX_LINE_SIZE - 1);
        }
        Str_copy_dbcs(list_box.help[j], line, MMI_COLUMNS);
    }
}

// Covers the state defined here. The shared list_box, edit_value and edit mode are not touched,
// and choice_phrase_ids keeps its contents while the table's generation goes back to 0.
void Listedit_reset()
{
    choice_count = 0;
    choice_index = 0;
    choice_width = 1;
    std::memset(choice_values, 0, sizeof choice_values);
    std::memset(row_actions, 0, sizeof row_actions);
    std::memset(row_args, 0, sizeof row_args);
    sublist_len = 0;
    std::memset(sublist_val, 0, sizeof sublist_val);
    list_state = LIST_ENTRY_STATE{};
    std::memset(mask_labels, 0, sizeof mask_labels);
    mask_own_labels = false;
    choice_phrase_table.generation = 0;
}

namespace {
// Constructing this object at program start is what makes Listedit_reset known to the host reset;
// nothing here calls it directly.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/listedit", Listedit_reset};
}
