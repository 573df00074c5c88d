// The message line (row 23 of the LCD) and dialogs.
//
// The message line is one line of 40 characters that any part of the MMI can write; it can time
// out, it can be kept while an edit or a pop-up list is open, and column 39 shows the shift mark
// while a shift is pending.  A dialog is an ordinary screen record shown as a framed box over the
// shown screen: its texts and fields follow the screen's in the working copy, it is centred on
// the LCD and has its own enter, key and exit functions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/screenrec.h"
#include "kernel/text.h"   // Format_takes: which phrases may serve as formats

// The LCD rows the MMI uses.
constexpr int32_t MMI_COLUMNS = 40;
constexpr int32_t MMI_ROWS = 24;
constexpr int32_t MMI_HEADER_ROW = 0;
constexpr int32_t MSG_LINE_ROW = 23;
constexpr int32_t MSG_LINE_WIDTH = 40;

// Attribute codes the engine draws with.
constexpr uint8_t ATTR_NORMAL = 0;
constexpr uint8_t ATTR_INVERSE = 1;
constexpr uint8_t ATTR_EDIT_CURSOR = 10;
constexpr uint8_t ATTR_DIALOG = 15;
constexpr uint8_t ATTR_FOCUS = 18;
constexpr uint8_t ATTR_DIALOG_ICON_FOCUS = 0x8F;
constexpr uint8_t ATTR_ICON_HIGHLIGHT = 0x80;

// The shift mark shown in the last column of the message line while a shift is pending.
constexpr char SHIFT_MARK = static_cast<char>(0x80);

// Time-outs of the message line.
constexpr int32_t MSG_TIMEOUT_NONE = 0;
constexpr int32_t MSG_KEEP_DURING_EDIT = -1;    // kept while a field is edited
constexpr int32_t MSG_KEEP_DURING_POPUP = -2;   // kept while a pop-up list is shown

struct MSG_LINE {
    char text[MSG_LINE_WIDTH + 1];       // empty (first byte 0): no message
    char deferred[MSG_LINE_WIDTH + 1];   // shown (then cleared) at the end of the next refresh
    int32_t timeout;                     // uptime second that clears the line, or a keep mode
    int32_t hl_length;                   // a run of cells with another attribute during an edit
    int32_t hl_column;
    int32_t hl_attr;
};
extern MSG_LINE msg_line;

void Show_message_line(const char* text);
void Show_message_phrase(MMI_ID phrase);
void Show_message_phrase_centered(MMI_ID phrase);
void Show_message_printf(const char* format, int32_t argument);
void Show_message_phrase_phrase(MMI_ID format_phrase, MMI_ID argument_phrase);
void Show_message_phrase_str(MMI_ID format_phrase, const char* text);
void Show_message_phrase_int(MMI_ID format_phrase, int32_t number);
// n > 0: clear the line n seconds from now; 0: clear it now; -1, -2: the keep modes.
void Set_message_timeout(int32_t n);
// Writes a text that other parts want shown after the next refresh.
void Set_deferred_message(const char* text);
// Draws the line as part of the refresh.
void Mmi_draw_message_line();
void Msg_line_highlight_reset();
// Clears the whole record: text, deferred text, time-out and highlight.
void Msg_line_clear_all();
// The progress text of a node rescan, or null.
const char* Rescan_status_text();

// Dialogs.  The open dialog is `dialog_screen` (an id, 0 none; declared with the dispatchers).
extern int32_t dialog_offset;
extern MMI_ID prev_dialog_screen;
extern int32_t prev_dialog_offset;
extern int32_t dlg_save_location;      // the screen's focus when the dialog opened; -1 none
extern int32_t dlg_x, dlg_y, dlg_w, dlg_h;
extern uint8_t dlg_grid;               // 1 for a grid-edit dialog
// A dialog the next refresh opens; 0 none.
extern MMI_ID popup_pending_screen;
extern int32_t popup_pending_offset;

// The dialogs the engine itself opens.
constexpr MMI_ID SCREEN_LOCAL_MENU = 7346;
constexpr MMI_ID SCREEN_AUTH_DIALOG = 7348;
constexpr MMI_ID SCREEN_F5_SELECT = 7351;

void Dialog_open(MMI_ID dialog, int32_t offset);
void Dialog_open_over(MMI_ID dialog, int32_t offset);
void Dialog_popup(MMI_ID dialog, int32_t offset);
void Dialog_dismiss();
// Reopens the dialog to return to when it differs from the open one, else dismisses.
void Dialog_close_to_previous();
void Dialog_fit_size();
void Dialog_fit_grid_cell();

void Msgline_reset();
