/*
 * Draws the pop-ups that lie over a screen: one message box, and list boxes including the
 * character-input aid. Messagebox_show copies the texts, sizes and centres the box and draws it;
 * Messagebox_draw repeats the drawing and counts the box's remaining draws down. Closing does not
 * remove the box here: it raises erase_messagebox, and the key callbacks then ask for a screen
 * refresh. Listbox_draw clears the area, picks the content by the kind of list and the mode of the
 * picker, and adds the frame last. Positions are character cells, and texts and blanked areas are
 * clipped to the grid.
 */
#include "Mmi/msgbox.h"

#include <cstdio>
#include <cstring>

#include "Mmi/drawtext.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"

// Set while a box is to be shown; the last counted draw clears it. The key callbacks below raise
// only erase_messagebox.
uint8_t draw_messagebox = 0;
uint8_t erase_messagebox = 0;
MSGBOX_KEY_CB messagebox_key_cb = nullptr;
// Draws left before the box ends by itself. Shown with 3, it is drawn once at once, leaving 2, and
// ends with the second draw after that.
int32_t messagebox_kind = 0;
int32_t messagebox_left = 0, messagebox_top = 0, messagebox_width = 0, messagebox_height = 0;
char messagebox_text[MSGBOX_TEXT_SIZE];
char messagebox_caption[MSGBOX_TEXT_SIZE];
LIST_BOX list_box;
PICKER_STATE picker;

namespace {

constexpr int32_t FRAME_CELLS = 2;        // one frame cell on each side
constexpr int32_t CORNER_MIN_WIDTH = 3;   // narrower boxes have no corners to spare
constexpr int32_t FRAME_THICK = 2;
constexpr int32_t FRAME_THIN = 1;
constexpr int32_t MORE_MARK_LEN = 3;
constexpr int32_t NARROW_LIST_WIDTH = 4;
constexpr int32_t PICKER_CANDIDATES = 10;
constexpr int32_t PICKER_PAGES = 2;
constexpr int32_t PICKER_HEADER_ROW = 6;
constexpr int32_t PICKER_TEXT_COL = 2;
constexpr int32_t PICKER_LEGEND_COL = 10;
// The 8 characters before the codes plus 14 codes of two cells: 8 + 28 = 36.
constexpr int32_t PICKER_ROW_TEXT = 36;
constexpr int32_t PICKER_CHARS_AT = 8;
// Place of the row label in a line: four hex digits and a blank come before it.
constexpr int32_t PICKER_NO_COL_AT = 5;
constexpr uint8_t LEAD_BYTE_WIDE = 0xFF;

void Box_cells(int32_t column, int32_t row, int32_t width, int32_t height, int32_t thickness,
               uint8_t attribute, int32_t style)
{
    Lcd_box_cells(column, row, width, height, thickness, attribute, style);
}

// Blanks one row segment, clipped to the grid.
void Blank_run(int32_t column, int32_t row, int32_t width, uint8_t attribute)
{
    if (row < 0 || row >= MMI_ROWS)
        return;
    // The part left of the grid is cut off: column -2 with width 5 becomes column 0 with width 3.
    // A run wholly outside ends with a width of 0 or less and draws nothing.
    if (column < 0) {
        width += column;
        column = 0;
    }
    if (column + width > MMI_COLUMNS)
        width = MMI_COLUMNS - column;
    if (width > 0)
        Lcd_clear_cells(column, row, width, 1, attribute);
}

// Blanks a block, sparing its four corner cells when it is at least 3 wide.
void Blank_block(int32_t left, int32_t top, int32_t width, int32_t height, uint8_t attribute)
{
    // The corner cells keep what the screen shows there. A width of 5 clears the middle 3 cells of
    // the first and last row; below 3 nothing would remain between the corners, so the whole row
    // is cleared.
    const bool corners = width >= CORNER_MIN_WIDTH;
    for (int32_t r = 0; r < height; ++r) {
        const bool edge = r == 0 || r == height - 1;
        if (corners && edge)
            Blank_run(left + 1, top + r, width - 2, attribute);
        else
            Blank_run(left, top + r, width, attribute);
    }
}

// Writes a text clipped to the grid and to at most `room` characters.
void Write_clipped(int32_t column, int32_t row, const char* text, int32_t length, int32_t room,
                   uint8_t attribute)
{
    // Unlike Blank_run, a text that starts left of the grid is dropped whole, not trimmed. With 4
    // cells left in the row, a text of 10 characters loses its last 6.
    if (row < 0 || row >= MMI_ROWS || column < 0 || column >= MMI_COLUMNS)
        return;
    if (length > room)
        length = room;
    if (length > MMI_COLUMNS - column)
        length = MMI_COLUMNS - column;
    if (length > 0)
        Lcd_write_text(column, row, text, length, attribute);
}

int32_t Bounded_length(const char* s, int32_t max)
{
    // Reads no further than max, so a field filled to its end without a NUL is accepted.
    return static_cast<int32_t>(strnlen(s, static_cast<size_t>(max)));
}

void Copy_cut(char* dst, const char* src)
{
    // A null source gives an empty text. The clear supplies the terminator for a text cut at
    // MSGBOX_TEXT_MAX, which therefore has to be smaller than the buffer.
    std::memset(dst, 0, MSGBOX_TEXT_SIZE);
    if (src)
        std::memcpy(dst, src, static_cast<size_t>(Bounded_length(src, MSGBOX_TEXT_MAX)));
}

// A code of the character-input aid as its bytes: 1 or 2.
int32_t Code_bytes(uint16_t code, char* out)
{
    // A non-zero high byte makes a two-byte character, high byte first: 0x8140 gives 0x81, 0x40,
    // while 0x0041 gives the single byte 0x41. No terminator is written.
    if (code >> 8) {
        out[0] = static_cast<char>(code >> 8);
        out[1] = static_cast<char>(code & 0xFF);
        return 2;
    }
    out[0] = static_cast<char>(code & 0xFF);
    return 1;
}

// The number shown for a table entry.
int32_t Code_number(uint16_t code)
{
    const uint8_t lead = static_cast<uint8_t>(code >> 8);
    const uint8_t low = static_cast<uint8_t>(code & 0xFF);
    if (lead == 0)
        return low;
    // The low byte moves up: 0xFF12 gives 0x12 * 256 = 0x1200. Other lead bytes are replaced by
    // their class: class 3 with low byte 0x21 gives 0x0321.
    if (lead == LEAD_BYTE_WIDE)
        return low * 256;
    return CHAR_CLASS[lead].char_class * 256 + low;
}

void Draw_list_lines(const LIST_BOX* box)
{
    // Both are limited to the box's own text array, whatever size the caller entered.
    const int32_t rows = box->rows < LISTBOX_LINES ? box->rows : LISTBOX_LINES;
    const int32_t width = box->width < LISTBOX_LINE_SIZE - 1 ? box->width : LISTBOX_LINE_SIZE - 1;
    for (int32_t k = 0; k < rows; ++k) {
        const char* line = box->text[k];
        const int32_t n = Bounded_length(line, width);
        // The selected line is padded with blanks so that the focus bar spans the full width.
        // Other lines write just their text, because Listbox_draw has already cleared the area.
        if (k == box->selection) {
            char padded[LISTBOX_LINE_SIZE];
            std::memset(padded, ' ', sizeof padded);
            std::memcpy(padded, line, static_cast<size_t>(n));
            Write_clipped(box->col, box->row + k, padded, width, width, ATTR_FOCUS);
        } else if (n > 0) {
            Write_clipped(box->col, box->row + k, line, n, width, ATTR_DIALOG);
        }
        // The mark takes the last cell of the line, over a text that reaches that far, and gets a
        // thin frame of its own.
        if (box->mark[k]) {
            const char mark = static_cast<char>(box->mark[k]);
            const int32_t at = box->col + width - 1;
            Write_clipped(at, box->row + k, &mark, 1, 1, ATTR_DIALOG);
            Box_cells(at, box->row + k, 1, 1, FRAME_THIN, ATTR_DIALOG, BOX_STYLE_PLAIN);
        }
    }
    // Scroll marks on the frame lines.
    int32_t up_col = box->col, down_col = box->col, len = box->width;
    // Wide lists get three dots near the middle: at width 10 the upper mark starts at col + 3 and
    // the lower at col + 4. Narrow round boxes start one cell in to spare the corners, so width 4
    // leaves room for two dots.
    if (box->width > NARROW_LIST_WIDTH) {
        up_col = box->col + (box->width - MORE_MARK_LEN) / 2;
        down_col = box->col + box->width / 2 - 1;
        len = MORE_MARK_LEN;
    } else if (box->style == BOX_STYLE_ROUND && box->width >= CORNER_MIN_WIDTH) {
        up_col = down_col = box->col + 1;
        len = box->width - 2;
    }
    static const char dots[] = "....";
    if (len > MORE_MARK_LEN)
        len = MORE_MARK_LEN;
    if (box->more_above)
        Write_clipped(up_col, box->row - 1, dots, len, len, ATTR_DIALOG);
    if (box->more_below)
        Write_clipped(down_col, box->row + box->rows, dots, len, len, ATTR_DIALOG);
}

void Draw_picker_candidates(const LIST_BOX* box)
{
    for (int32_t k = 0; k < PICKER_CANDIDATES; ++k) {
        const char* cand = "";
        // A page outside the table falls back to the first. Without a table, or with a language
        // beyond it, the rows show their digit alone.
        const int32_t page = picker.page >= 0 && picker.page < PICKER_PAGES ? picker.page : 0;
        if (ulpad && mmi_lang < LANG_COUNT)
            cand = ulpad[(mmi_lang * PICKER_PAGES + page) * PICKER_CANDIDATES + k];
        char line[MMI_COLUMNS + 1];
        std::snprintf(line, sizeof line, "%d %-.36s", static_cast<int>(k), cand ? cand : "");
        const int32_t n = Bounded_length(line, MMI_COLUMNS);
        Write_clipped(box->col + 1, picker.top + k, line, n, MMI_COLUMNS, ATTR_DIALOG);
        if (k == picker.sel_row) {
            // The text starts after the digit and a blank, hence + 2; with no column chosen the
            // digit itself is highlighted. A column past the end of the text gets no highlight.
            const int32_t at = picker.sel_col < 0 ? 0 : picker.sel_col + 2;
            if (at < n)
                Write_clipped(box->col + 1 + at, picker.top + k, line + at, 1, 1, ATTR_FOCUS);
        }
    }
}

void Draw_picker_table()
{
    // Pages out of range show page 0, which keeps the index inside the codes.
    const int32_t page = picker.page > 0 && picker.page < PICKER_GRID_PAGES ? picker.page : 0;
    char header[MMI_COLUMNS + 1];
    int32_t n = 0;
    char wide[2];
    int32_t wide_len = 0;
    if (picker.sel_col >= 0 && picker.sel_row >= 0 && picker.sel_row < PICKER_GRID &&
        picker.sel_col < PICKER_GRID) {
        const uint16_t code = picker.codes[page][picker.sel_row][picker.sel_col];
        n = std::snprintf(header, sizeof header, "%04X   ", static_cast<unsigned>(Code_number(code)));
        wide_len = Code_bytes(code, wide);
        std::memcpy(header + n, wide, static_cast<size_t>(wide_len));
        n += wide_len;
    } else {
        n = std::snprintf(header, sizeof header, "----   ");
    }
    Write_clipped(PICKER_TEXT_COL, PICKER_HEADER_ROW, header, n, 7, ATTR_DIALOG);
    Box_cells(PICKER_TEXT_COL, PICKER_HEADER_ROW, 4, 1, FRAME_THIN, ATTR_NORMAL, BOX_STYLE_PLAIN);
    static const char legend[] = "0 1 2 3 4 5 6 7 8 9 F1F2F3F4";
    Write_clipped(PICKER_LEGEND_COL, PICKER_HEADER_ROW, legend, sizeof legend - 1, MMI_COLUMNS,
                  ATTR_NORMAL);
    for (int32_t c = 0; c < PICKER_GRID; ++c)
        Box_cells(PICKER_LEGEND_COL + 2 * c, PICKER_HEADER_ROW, 2, 1, FRAME_THIN, ATTR_NORMAL,
                  BOX_STYLE_PLAIN);
    static const char* const labels[PICKER_GRID] = {"0 ", "1 ", "2 ", "3 ", "4 ", "5 ", "6 ",
                                                     "7 ", "8 ", "9 ", "F1", "F2", "F3", "F4"};
    for (int32_t r = 0; r < PICKER_GRID; ++r) {
        char line[MMI_COLUMNS + 8];
        std::memset(line, ' ', sizeof line);
        std::snprintf(line, sizeof line, "%04X %s", static_cast<unsigned>(Code_number(picker.codes[page][r][0])),
                      labels[r]);
        // snprintf ended the string here, after four hex digits, a blank and a two-character
        // label; the NUL has to become a blank because the row is written as one text of fixed
        // length.
        line[7] = ' ';
        int32_t at = PICKER_CHARS_AT;
        for (int32_t c = 0; c < PICKER_GRID; ++c) {
            char bytes[2];
            const int32_t k = Code_bytes(picker.codes[page][r][c], bytes);
            // Each code takes two cells, so the columns stay aligned under the legend. A zero byte
            // and the unused second cell of a one-byte code are shown as blanks.
            line[at] = bytes[0] ? bytes[0] : ' ';
            line[at + 1] = k == 2 ? bytes[1] : ' ';
            at += 2;
        }
        Write_clipped(PICKER_TEXT_COL, picker.top + r, line, PICKER_ROW_TEXT, PICKER_ROW_TEXT,
                      ATTR_DIALOG);
        // Frames the row label: text column 2 plus label position 5 is 7.
        Box_cells(7, picker.top + r, 2, 1, FRAME_THIN, ATTR_NORMAL, BOX_STYLE_PLAIN);
        if (r == picker.sel_row) {
            // Column 3 is highlighted at 8 + 2 * 3 = 14, over two cells if its code has two bytes.
            // With no column chosen, the first character of the label is highlighted.
            const int32_t pos = picker.sel_col < 0 ? PICKER_NO_COL_AT : PICKER_CHARS_AT + 2 * picker.sel_col;
            const int32_t len = picker.sel_col >= 0 && (picker.codes[page][r][picker.sel_col] >> 8) ? 2 : 1;
            if (pos + len <= PICKER_ROW_TEXT)
                Write_clipped(PICKER_TEXT_COL + pos, picker.top + r, line + pos, len, len, ATTR_FOCUS);
        }
    }
}

}  // namespace

void Messagebox_show(int32_t kind, MSGBOX_KEY_CB key_cb, const char* text, const char* caption)
{
    // Stored before the kind is looked at, so closing with a null callback also drops the old one.
    messagebox_key_cb = key_cb;
    if (kind == 0) {
        erase_messagebox = 1;
        audit_mode = AUDIT_NONE;
        return;
    }
    // The old box is cleared with its old measures before they are overwritten; a smaller new box
    // would leave parts of it standing.
    if (draw_messagebox && ok_to_access_db)
        Blank_block(messagebox_left, messagebox_top, messagebox_width, messagebox_height, ATTR_NORMAL);
    draw_messagebox = 1;
    messagebox_kind = kind;
    Copy_cut(messagebox_text, text);
    Copy_cut(messagebox_caption, caption);
    // Finds the longest line and the number of lines: "AB\nCDEF" gives width 4 and 2 lines, so a
    // box 6 wide and 4 high with its frame.
    int32_t lines = 1, width = 0, run = 0;
    for (const char* p = messagebox_text; *p; ++p) {
        if (*p == '\n') {
            ++lines;
            run = 0;
        } else if (++run > width) {
            width = run;
        }
    }
    // A box never reaches beyond the screen: what does not fit is clipped when drawn.
    messagebox_width = width + FRAME_CELLS;
    messagebox_height = lines + FRAME_CELLS;
    if (messagebox_width > MMI_COLUMNS)
        messagebox_width = MMI_COLUMNS;
    if (messagebox_height > MMI_ROWS)
        messagebox_height = MMI_ROWS;
    // An odd remainder leaves the extra cell on the right and at the bottom.
    messagebox_left = (MMI_COLUMNS - messagebox_width) / 2;
    messagebox_top = (MMI_ROWS - messagebox_height) / 2;
    Messagebox_draw();
}

void Messagebox_draw()
{
    // Counts every draw, including the one made by Messagebox_show, so an extra call shortens the
    // life of a counted box.
    --messagebox_kind;
    const int32_t left = messagebox_left, top = messagebox_top;
    const int32_t width = messagebox_width, height = messagebox_height;
    Blank_block(left, top, width, height, ATTR_DIALOG);
    const bool captioned = messagebox_caption[0] != '\0';
    Box_cells(left, top, width, height, FRAME_THICK, captioned ? ATTR_INVERSE : ATTR_NORMAL,
              BOX_STYLE_ROUND);
    const int32_t inner = width - FRAME_CELLS;
    const char* p = messagebox_text;
    // Lines beyond the inner height are left out, and each line is cut at the inner width.
    for (int32_t n = 1; n <= height - FRAME_CELLS; ++n) {
        const char* end = std::strchr(p, '\n');
        const int32_t len = end ? static_cast<int32_t>(end - p) : static_cast<int32_t>(std::strlen(p));
        Write_clipped(left + 1, top + n, p, len, inner, ATTR_DIALOG);
        if (!end)
            break;
        p = end + 1;
    }
    // The caption is centred over the top frame line and padded to the full inner width: 5
    // characters in 10 cells start after 2 blanks. It is written after the frame, which would
    // otherwise cover it.
    if (captioned && inner > 0) {
        char line[MMI_COLUMNS + 1];
        std::memset(line, ' ', sizeof line);
        const int32_t len = Bounded_length(messagebox_caption, inner);
        const int32_t pad = (inner - len) / 2;
        std::memcpy(line + pad, messagebox_caption, static_cast<size_t>(len));
        Write_clipped(left + 1, top, line, inner, inner, ATTR_INVERSE);
    }
    // The box has still been drawn this last time; the request to erase it is left for a later
    // refresh.
    if (messagebox_kind == 0) {
        draw_messagebox = 0;
        erase_messagebox = 1;
        audit_mode = AUDIT_NONE;
    }
}

int32_t Messagebox_close_cb(int32_t key)
{
    // Key 0 stands for no key and leaves the box open. The erase flag is raised before the refresh
    // so that the refresh finds it set.
    if (key != 0) {
        erase_messagebox = 1;
        Mmi_refresh_screen();
    }
    return 0;
}

int32_t Messagebox_digit_key(int32_t key)
{
    // Only a digit closes the box; other keys are answered with 0 as well and leave it open.
    if (key >= '0' && key <= '9') {
        erase_messagebox = 1;
        Mmi_refresh_screen();
    }
    return 0;
}

int32_t Messagebox_note_key(int32_t key)
{
    // The shift, its time-out and a redraw are no answer to the note.
    if (key == KEY_NONE || key == KEY_SHIFT || key == KEY_SHIFT_TIMEOUT || key == KEY_REDRAW)
        return key;
    erase_messagebox = 1;
    Mmi_refresh_screen();
    // Enter and Esc just close the note and are used up; another key closes it and is handed back,
    // so it can still act on the screen.
    return key == KEY_ENTER || key == KEY_ESC ? 0 : key;
}

void Listbox_draw(const LIST_BOX* box)
{
    if (!box || box->kind == LISTBOX_NONE)
        return;
    // box->row is the first text line, and the frame lines lie above and below it: row 5 with 4
    // rows clears rows 4 to 9.
    Blank_block(box->col, box->row - 1, box->width, box->rows + 2, ATTR_DIALOG);
    if (box->kind == LISTBOX_SCREEN || box->kind == LISTBOX_DIALOG)
        Draw_list_lines(box);
    else if (box->kind == LISTBOX_CHAR_AID && picker.mode == 1)
        Draw_picker_candidates(box);
    else if (box->kind == LISTBOX_CHAR_AID && picker.mode == 2)
        Draw_picker_table();
    // A list in a dialog is framed by the dialog's rectangle, and only while a dialog is open;
    // other lists get a thin frame around themselves.
    if (box->kind == LISTBOX_DIALOG) {
        if (dialog_screen)
            Box_cells(dlg_x, dlg_y, dlg_w, dlg_h, FRAME_THICK, ATTR_INVERSE, box->style);
    } else {
        Box_cells(box->col, box->row - 1, box->width, box->rows + 2, FRAME_THIN, ATTR_NORMAL,
                  box->style);
    }
    // The selection is checked before it indexes the help texts; an empty help text leaves the
    // message line as it is.
    if (box->help_cb && box->selection >= 0 && box->selection < LISTBOX_LINES &&
        box->help[box->selection][0]) {
        Show_message_line(box->help[box->selection]);
        Set_message_timeout(MSG_KEEP_DURING_POPUP);
    }
}

void Msgbox_reset()
{
    draw_messagebox = 0;
    erase_messagebox = 0;
    messagebox_key_cb = nullptr;
    messagebox_kind = 0;
    messagebox_left = messagebox_top = messagebox_width = messagebox_height = 0;
    std::memset(messagebox_text, 0, sizeof messagebox_text);
    std::memset(messagebox_caption, 0, sizeof messagebox_caption);
    std::memset(&list_box, 0, sizeof list_box);
    std::memset(&picker, 0, sizeof picker);
    // -1 means that no column is chosen; the 0 left by the clear would select the first one.
    picker.sel_col = -1;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/msgbox", Msgbox_reset};
}
