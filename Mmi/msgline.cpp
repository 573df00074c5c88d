/*
 * Composes and repaints the bottom row of the LCD, and opens, closes and places the dialogs shown
 * over a screen. The message writers end in Show_message_line, which stores the text in msg_line
 * and draws it, or only draws it while a keep mode holds; Mmi_draw_message_line later repaints
 * from the stored text. The dialog calls change ids and offsets and request a refresh rather than
 * draw. Dialog_fit_size then turns the record's relative positions into LCD positions inside
 * screen_texts and screen_fields, so it needs a freshly loaded copy each time.
 */
#include "Mmi/msgline.h"

#include <cstdio>
#include <cstring>

#include "Mmi/fieldedit.h"
#include "Mmi/grid.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"

MSG_LINE msg_line;
int32_t dialog_offset = 0;
MMI_ID prev_dialog_screen = 0;
int32_t prev_dialog_offset = 0;
int32_t dlg_save_location = -1;
int32_t dlg_x = 0, dlg_y = 0, dlg_w = 0, dlg_h = 0;
uint8_t dlg_grid = 0;
MMI_ID popup_pending_screen = 0;
int32_t popup_pending_offset = 0;

namespace {

constexpr int32_t HL_DEFAULT_LENGTH = 1;
constexpr int32_t HL_DEFAULT_COLUMN = 39;
constexpr int32_t FRAME_CELLS = 2;

// Rescan display parameter: active flag, kind, node number, count.
constexpr int RSCN_ACTIVE = 1, RSCN_KIND = 2, RSCN_NODE = 3, RSCN_COUNT = 4;
constexpr int32_t RSCN_UPLOAD = 1, RSCN_UPLOAD_FAILED = 2, RSCN_IP_POLL = 3, RSCN_SNMP_VERIFY = 5,
                  RSCN_SNMP_WAIT = 6, RSCN_IP_WAIT = 7;

// Counts the calls made while a rescan is active. Its low bit picks the calls on which some kinds
// return null, so the pace follows the caller, not a clock.
uint32_t rescan_blink = 0;
// Backs the pointer that Rescan_status_text returns for formatted texts; a later call may
// overwrite it, so callers must copy it.
char rescan_text[MSG_LINE_WIDTH + 1];

bool Editing() { return edit_mode != EDIT_NONE; }

// Draws 40 characters of text on row 23 with the shift mark, and the highlight during an edit.
void Draw_line(const char* text)
{
    char line[MSG_LINE_WIDTH];
    std::memset(line, ' ', sizeof line);
    const size_t n = strnlen(text, MSG_LINE_WIDTH);
    std::memcpy(line, text, n);
    // The mark replaces column 39 in the drawn copy only, so the stored message gets its last
    // character back once the shift ends.
    if (amxshift_pressed)
        line[MSG_LINE_WIDTH - 1] = SHIFT_MARK;
    Lcd_write_text(0, MSG_LINE_ROW, line, MSG_LINE_WIDTH, ATTR_INVERSE);
    if (Editing() && msg_line.hl_length > 0 && msg_line.hl_column >= 0 &&
        msg_line.hl_column < MSG_LINE_WIDTH)
        Lcd_set_attr(msg_line.hl_column, MSG_LINE_ROW, msg_line.hl_length,
                     static_cast<uint8_t>(msg_line.hl_attr));
}

void Store_text(const char* text)
{
    // Clearing all 41 bytes first keeps the terminator in place and leaves text[0] at 0 for an
    // empty message. With a shift pending, even an empty text is stored as 40 blanks and so counts
    // as a message. The argument must not point into msg_line.text, which is wiped before it is
    // read.
    std::memset(msg_line.text, 0, sizeof msg_line.text);
    const size_t n = strnlen(text, MSG_LINE_WIDTH);
    if (n == 0 && !amxshift_pressed)
        return;   // the line is empty
    std::memset(msg_line.text, ' ', MSG_LINE_WIDTH);
    std::memcpy(msg_line.text, text, n);
}

}  // namespace

void Show_message_line(const char* text)
{
    if (!text)
        text = "";
    // A keep mode lapses here once its message is empty or its list or edit has ended; the new
    // text is then stored normally.
    if (msg_line.timeout == MSG_KEEP_DURING_POPUP) {
        if (msg_line.text[0] == '\0' || !Listbox_shown()) {
            msg_line.timeout = MSG_TIMEOUT_NONE;
        } else {
            // Drawn but not stored: the next repaint from msg_line.text brings the kept message
            // back.
            Draw_line(text);
            return;
        }
    } else if (msg_line.timeout == MSG_KEEP_DURING_EDIT) {
        if (msg_line.text[0] == '\0' || !Editing()) {
            msg_line.timeout = MSG_TIMEOUT_NONE;
        } else {
            Draw_line(text);
            return;
        }
    }
    // A running deadline belongs to the old message and would clear the new one early. Callers
    // therefore set a time-out after showing the text, not before.
    if (msg_line.timeout > 0)
        msg_line.timeout = MSG_TIMEOUT_NONE;
    Store_text(text);
    Draw_line(msg_line.text);
}

void Show_message_phrase(MMI_ID phrase) { Show_message_line(Phrase_text(phrase)); }

void Show_message_phrase_centered(MMI_ID phrase)
{
    const char* text = Phrase_text(phrase);
    const int32_t len = static_cast<int32_t>(strnlen(text, MSG_LINE_WIDTH));
    // An odd remainder goes to the right: 11 characters leave 29 cells, giving 14 blanks before
    // the text and 15 after it.
    const int32_t pad = len >= MSG_LINE_WIDTH ? 0 : (MSG_LINE_WIDTH - len) / 2;
    char line[MSG_LINE_WIDTH + 1];
    std::snprintf(line, sizeof line, "%*s%s", static_cast<int>(pad), "", text);
    Show_message_line(line);
}

void Show_message_printf(const char* format, int32_t argument)
{
    if (!format)
        return;
    char line[MSG_LINE_WIDTH * 4];
    Format_phrase_int(line, sizeof line, format, argument);
    Show_message_line(line);
}

void Show_message_phrase_phrase(MMI_ID format_phrase, MMI_ID argument_phrase)
{
    Show_message_phrase_str(format_phrase, Phrase_text(argument_phrase));
}

void Show_message_phrase_str(MMI_ID format_phrase, const char* text)
{
    const char* format = Phrase_text(format_phrase);
    char line[MSG_LINE_WIDTH * 4];
    // A phrase that cannot take a string argument is never used as a format, since its conversions
    // would read arguments that were not passed. The text is then shown alone, without the phrase.
    std::snprintf(line, sizeof line, Format_takes(format, 's') ? format : "%s", text ? text : "");
    Show_message_line(line);
}

void Show_message_phrase_int(MMI_ID format_phrase, int32_t number)
{
    Show_message_printf(Phrase_text(format_phrase), number);
}

void Set_message_timeout(int32_t n)
{
    // Positive values become an absolute uptime second: 5 set at second 500 stores 505. Negative
    // values are stored unchanged as keep modes.
    if (n > 0)
        msg_line.timeout = Db_getval(syst_current_on_sec) + n;
    else if (n == 0)
        Show_message_line("");
    else
        msg_line.timeout = n;
}

void Set_deferred_message(const char* text)
{
    std::memset(msg_line.deferred, 0, sizeof msg_line.deferred);
    if (text)
        std::memcpy(msg_line.deferred, text, strnlen(text, MSG_LINE_WIDTH));
}

const char* Rescan_status_text()
{
    if (Db_getval(rscn_show_message, RSCN_ACTIVE) == 0)
        return nullptr;
    const int32_t kind = Db_getval(rscn_show_message, RSCN_KIND);
    const int32_t node = Db_getval(rscn_show_message, RSCN_NODE);
    // The count advances for every kind while the active flag is set. Even counts, starting with
    // the first call after a reset, return the text; odd ones return null for the kinds that test
    // this flag.
    const bool shown = (rescan_blink++ & 1) == 0;
    switch (kind) {
    case RSCN_UPLOAD:
        if (!shown)
            return nullptr;
        std::snprintf(rescan_text, sizeof rescan_text, "%s %d", "Upload description file from node:",
                      static_cast<int>(node));
        return rescan_text;
    case RSCN_UPLOAD_FAILED:
        std::snprintf(rescan_text, sizeof rescan_text, "%s %d", "Upload file failed in node:",
                      static_cast<int>(node));
        return rescan_text;
    case RSCN_IP_POLL: {
        // For this kind the node value is a packed IPv4 address with its first number in the top
        // byte, so 0x0A there prints as 10. The unsigned type keeps the shift from spreading the
        // sign bit when that number is 128 or more.
        const uint32_t ip = static_cast<uint32_t>(node);
        char addr[16];
        std::snprintf(addr, sizeof addr, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF,
                      (ip >> 8) & 0xFF, ip & 0xFF);
        std::snprintf(rescan_text, sizeof rescan_text, "%s %d %s %s", "IP Polling [",
                      static_cast<int>(Db_getval(rscn_show_message, RSCN_COUNT)), "]:", addr);
        return rescan_text;
    }
    case RSCN_SNMP_VERIFY:
        return shown ? "Verifying SNMP NODE..." : nullptr;
    case RSCN_SNMP_WAIT:
        return shown ? "Wait for SNMP rescanning..." : nullptr;
    case RSCN_IP_WAIT:
        return "Wait for next IP poll...";
    default:
        return nullptr;
    }
}

void Mmi_draw_message_line()
{
    // A rescan text becomes the stored message, replacing the old one along with its time-out or
    // keep mode. An edit in progress holds it off.
    if (!Editing()) {
        if (const char* rescan = Rescan_status_text()) {
            std::memset(msg_line.text, ' ', MSG_LINE_WIDTH);
            std::memcpy(msg_line.text, rescan, strnlen(rescan, MSG_LINE_WIDTH));
            msg_line.text[MSG_LINE_WIDTH] = '\0';
            msg_line.timeout = MSG_TIMEOUT_NONE;
        }
    }
    // A message kept for a pop-up list ends with the list. Zeroing the first byte is enough,
    // because Draw_line pads an empty text with blanks.
    if (msg_line.timeout == MSG_KEEP_DURING_POPUP && msg_line.text[0] && !Listbox_shown()) {
        msg_line.text[0] = '\0';
        msg_line.timeout = MSG_TIMEOUT_NONE;
    }
    Draw_line(msg_line.text);
}

void Msg_line_highlight_reset()
{
    msg_line.hl_length = HL_DEFAULT_LENGTH;
    msg_line.hl_column = HL_DEFAULT_COLUMN;
    msg_line.hl_attr = ATTR_NORMAL;
}

void Msg_line_clear_all()
{
    // The defaults must follow the wipe: a zero hl_length would switch the edit highlight off.
    std::memset(&msg_line, 0, sizeof msg_line);
    Msg_line_highlight_reset();
}

// ---------------------------------------------------------------------------------------------
// Dialogs

void Dialog_open(MMI_ID dialog, int32_t offset)
{
    // Only the first dialog records the screen's focus. One opened from another dialog must not
    // replace it, so this test comes before dialog_screen changes.
    if (dialog_screen == 0)
        dlg_save_location = current_location;
    dialog_screen = dialog;
    dialog_offset = offset;
    // Pointing the return dialog at the dialog itself makes Dialog_close_to_previous dismiss it.
    prev_dialog_screen = dialog;
    prev_dialog_offset = offset;
    Refresh_request(REFRESH_ENTER);
}

void Dialog_open_over(MMI_ID dialog, int32_t offset)
{
    // Dialog_open overwrites the return dialog, so it is saved and put back. If A is open and B
    // opens over it, closing B returns to A. If C then opens over B, the return dialog is still A,
    // so closing C skips B.
    const MMI_ID keep = prev_dialog_screen;
    const int32_t keep_offset = prev_dialog_offset;
    Dialog_open(dialog, offset);
    prev_dialog_screen = keep;
    prev_dialog_offset = keep_offset;
}

void Dialog_popup(MMI_ID dialog, int32_t offset)
{
    // The edit and the dialog timer belong to what is on the screen now, so both stop before
    // dialog_screen changes.
    Field_edit_end();
    Mmi_dialog_timer_stop();
    Dialog_open(dialog, offset);
}

void Dialog_dismiss()
{
    // Without an open dialog there is nothing to close and nothing to redraw.
    if (!dialog_screen) {
        prev_dialog_screen = 0;
        dialog_offset = prev_dialog_offset = 0;
        return;
    }
    // The exit function runs while dialog_screen still names the closing dialog. The ids are
    // cleared after it, so a dialog id it sets does not survive.
    if (const SCREEN_DEF* d = Screen_record(dialog_screen))
        Call_button_fn(d->exit_fn);
    dialog_screen = 0;
    prev_dialog_screen = 0;
    dialog_offset = 0;
    prev_dialog_offset = 0;
    Refresh_request(REFRESH_ENTER);
}

void Dialog_close_to_previous()
{
    // Going back makes the open and the return dialog equal, so the next close dismisses. No exit
    // function is called on this path.
    if (prev_dialog_screen && prev_dialog_screen != dialog_screen) {
        const MMI_ID back = prev_dialog_screen;
        const int32_t offset = prev_dialog_offset;
        dialog_screen = back;
        dialog_offset = offset;
        Refresh_request(REFRESH_ENTER);
    } else {
        Dialog_dismiss();
    }
}

void Dialog_fit_size()
{
    dlg_grid = 0;
    if (dialog_screen >= GRID_EDIT_DIALOG_FIRST && dialog_screen <= GRID_EDIT_DIALOG_LAST) {
        Dialog_fit_grid_cell();
        return;
    }
    const int32_t texts = cur_screen_def.text_count;
    const int32_t fields = cur_screen_def.field_count;
    // The dialog's entries start at the two offsets, behind the screen's own. Here right becomes
    // one past the last used column, while bottom is the last used row itself.
    int32_t right = 0, bottom = 0;
    for (int32_t i = dlg_f_fld_offset; i < texts && i < SCREEN_TEXTS_MAX; ++i) {
        const SCREEN_TEXT& t = screen_texts[i];
        if (t.col + t.width > right)
            right = t.col + t.width;
        if (t.row > bottom)
            bottom = t.row;
    }
    for (int32_t i = dlg_v_fld_offset; i < fields && i < SCREEN_FIELDS_MAX; ++i) {
        const SCREEN_FIELD& f = screen_fields[i];
        if (f.col + f.width > right)
            right = f.col + f.width;
        if (f.row > bottom)
            bottom = f.row;
    }
    // With right 20 and bottom 5 the box is 22 by 7, at column 9 and row 8 for offset 0. Text in
    // column 0 lands on column 10, inside the left frame; row 0 falls on the box's top row.
    dlg_w = right + FRAME_CELLS;
    dlg_h = bottom + FRAME_CELLS;
    if (dlg_w > MMI_COLUMNS)
        dlg_w = MMI_COLUMNS;
    if (dlg_h > MMI_ROWS)
        dlg_h = MMI_ROWS;
    dlg_x = (MMI_COLUMNS - dlg_w) / 2;
    dlg_y = (MMI_ROWS - dlg_h) / 2 + dialog_offset;
    // The box stays on the screen whatever the offset.
    if (dlg_y < 0)
        dlg_y = 0;
    // The height was capped at 24 above, so this cannot push dlg_y below 0 again.
    if (dlg_y + dlg_h > MMI_ROWS)
        dlg_y = MMI_ROWS - dlg_h;
    // Positions are shifted in place, so a second pass over the same copy would move them twice.
    for (int32_t i = dlg_f_fld_offset; i < texts && i < SCREEN_TEXTS_MAX; ++i) {
        screen_texts[i].col = static_cast<uint8_t>(screen_texts[i].col + dlg_x + 1);
        screen_texts[i].row = static_cast<uint8_t>(screen_texts[i].row + dlg_y);
    }
    for (int32_t i = dlg_v_fld_offset; i < fields && i < SCREEN_FIELDS_MAX; ++i) {
        screen_fields[i].col = static_cast<uint8_t>(screen_fields[i].col + dlg_x + 1);
        screen_fields[i].row = static_cast<uint8_t>(screen_fields[i].row + dlg_y);
    }
}

void Dialog_fit_grid_cell()
{
    dlg_grid = 1;
    const int32_t fields = cur_screen_def.field_count;
    const GRID_CTX* g = grid_current;
    // A dialog without a field of its own has nothing to lay over the cell and gets an empty
    // rectangle.
    if (dlg_v_fld_offset >= fields || dlg_v_fld_offset >= SCREEN_FIELDS_MAX) {
        dlg_x = dlg_y = dlg_w = dlg_h = 0;
        return;
    }
    SCREEN_FIELD& f = screen_fields[dlg_v_fld_offset];
    if (!g) {
        // Without a current grid the dialog's field stays where its record puts it.
        dlg_x = f.col;
        dlg_y = f.row;
        dlg_w = f.width;
        dlg_h = 1;
        return;
    }
    // The field covers the cell being edited; the rest of the dialog is not shown.
    const int32_t column = g->column < 0 ? 0 : g->column < g->columns ? g->column : g->columns - 1;
    // The cell starts after the widths of the columns before it: a grid at column 2 with widths 8
    // and 10 puts its third column at 20. A grid without columns yields column -1, which adds
    // nothing and takes width 1.
    int32_t x = g->col;
    for (int32_t c = 0; c < column && c < GRID_COLUMNS; ++c)
        x += g->column_width[c];
    int32_t w = column >= 0 && column < GRID_COLUMNS ? g->column_width[column] : 1;
    if (g->scrollable)
        --w;
    if (w < 1)
        w = 1;
    // Limiting x to 39 first guarantees that the width cut below leaves at least one cell.
    if (x > MMI_COLUMNS - 1)
        x = MMI_COLUMNS - 1;
    if (x + w > MMI_COLUMNS)
        w = MMI_COLUMNS - x;
    dlg_x = x;
    // The edit cell stays at row 22 or above, so it never covers the message line.
    dlg_y = g->selection_screen_row < MSG_LINE_ROW ? g->selection_screen_row : MSG_LINE_ROW - 1;
    dlg_w = w;
    dlg_h = 1;
    f.col = static_cast<uint8_t>(dlg_x);
    f.row = static_cast<uint8_t>(dlg_y);
    f.width = static_cast<uint8_t>(dlg_w);
    // Row 24 is the first one below the LCD, which takes the remaining fields and texts out of
    // view without changing the counts.
    for (int32_t i = dlg_v_fld_offset + 1; i < fields && i < SCREEN_FIELDS_MAX; ++i)
        screen_fields[i].row = MMI_ROWS;
    for (int32_t i = dlg_f_fld_offset; i < cur_screen_def.text_count && i < SCREEN_TEXTS_MAX; ++i)
        screen_texts[i].row = MMI_ROWS;
}

void Msgline_reset()
{
    Msg_line_clear_all();
    dialog_offset = 0;
    prev_dialog_screen = 0;
    prev_dialog_offset = 0;
    dlg_save_location = -1;
    dlg_x = dlg_y = dlg_w = dlg_h = 0;
    dlg_grid = 0;
    popup_pending_screen = 0;
    popup_pending_offset = 0;
    rescan_blink = 0;
    std::memset(rescan_text, 0, sizeof rescan_text);
}

namespace {
// Constructed during static initialization, this entry hands Msgline_reset to the reset registry,
// so nothing here calls it directly.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/msgline", Msgline_reset};
}
