/*
 * Drives a second text screen beside the normal MMI screens: a writer for text with inline
 * attribute runs, an engine that steers a table of service pages, and a bounded text log. A key
 * enters through Svc_key, which goes back to the menu or hands it to the current page's key
 * function; Svc_redraw then clears the screen and calls that page's show function. Pages draw
 * through Svc_write, which stages cells row by row. The current screen, focus and half-typed
 * number are globals, set by Svc_goto_screen and Svc_arrow_move and read by the item drawers.
 */
#include "Mmi/altview.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/fieldedit.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/svcpages.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

// The extra byte holds the terminator, so a full log of ALT_VIEW_BUF_MAX characters is still a
// valid C string for Svc_output_show.
char alt_view_buf[ALT_VIEW_BUF_MAX + 1];
int32_t alt_view_len = 0;
int32_t alt_view_toprow = 1;
int32_t alt_view_leftcol = 1;

int32_t alts = SVC_MENU;
int32_t prior_alts = SVC_MENU;
int32_t altf = 0;
int32_t alt_val = 0;
int32_t alt_digits = 0;
int32_t alt_ed = 0;
int32_t alt_pgamt = 1;
uint8_t key_seq_alt_shortcut = 0;

namespace {

constexpr char BEL = '\a';
constexpr uint32_t VIEW_MMI = 0;
constexpr uint32_t VIEW_SERVICE = 1;
constexpr uint32_t VIEW_BLANK = 2;
constexpr int32_t SVC_ROWS = 24;
constexpr int32_t SVC_LAST_ROW = SVC_ROWS - 1;
constexpr int32_t SVC_FORMAT_SIZE = 4096;

// Attributes of the runs.
constexpr uint8_t ATTR_PLAIN = 0;
constexpr uint8_t ATTR_HIGHLIGHT = 18;
constexpr uint8_t ATTR_UNDERLINED = 10;
constexpr uint8_t ATTR_PEN_FIRST = 19;   // "1" to "5": attributes 19 to 23
constexpr uint8_t ICON_INVERTED = 0x80;

constexpr int32_t DIGITS_CODE = 5;
constexpr int32_t CODE_MODULUS = 100000;
constexpr int32_t DATE_CODE_FACTOR = 7;
constexpr int32_t MONTH_FACTOR = 100;
constexpr int32_t CENTURY_YEARS = 100;

// A click that hits no item passes unchanged below this row and is taken as Esc on it or above.
constexpr int32_t SVC_LABEL_ROW_LAST = 3;

// Only character codes that mmicode_map sends into this id range are drawn as icons; Draw_code
// writes the others as plain cells.
constexpr MMI_ID ICON_FIRST = 6530;
constexpr MMI_ID ICON_LAST = 6631;

SVC_DISPLAY_HOOKS display_hooks{};

// ---------------------------------------------------------------------------------------------
// The text writer.  Characters are gathered per row into a staging line and written to the cells
// in runs of one attribute.

struct STAGE {
    char text[LCD_COLUMNS];
    uint8_t attr[LCD_COLUMNS];
    // Marks the cells that hold something; text and attr have no meaning where this is false,
    // which is why clearing a stage resets only these flags.
    bool used[LCD_COLUMNS];
    int32_t row;
};

void Stage_clear(STAGE& s, int32_t row)
{
    std::memset(s.used, 0, sizeof s.used);
    s.row = row;
}

// Columns off the screen are dropped here, so callers may count from a negative column and let the
// left part of a line fall away.
void Stage_put(STAGE& s, int32_t col, char c, uint8_t attr)
{
    if (col < 0 || col >= LCD_COLUMNS)
        return;
    s.text[col] = c;
    s.attr[col] = attr;
    s.used[col] = true;
}

// Writes each stretch of neighbouring used cells with the same attribute in one call. Used cells
// 0-2 plain, 3-5 highlighted and 6 plain give three calls; unused cells are skipped, so what the
// screen already shows there stays. The flags are cleared afterwards, so a second flush of the
// same row writes nothing twice.
void Stage_flush(STAGE& s)
{
    if (s.row < 0 || s.row > SVC_LAST_ROW)
        return;
    int32_t c = 0;
    while (c < LCD_COLUMNS) {
        if (!s.used[c]) {
            ++c;
            continue;
        }
        int32_t end = c + 1;
        while (end < LCD_COLUMNS && s.used[end] && s.attr[end] == s.attr[c])
            ++end;
        Lcd_write_text(c, s.row, s.text + c, end - c, s.attr[c]);
        c = end;
    }
    std::memset(s.used, 0, sizeof s.used);
}

void Underline_run(int32_t col, int32_t row, int32_t cells)
{
    if (cells <= 0)
        return;
    LCD_PLOT line{};
    line.x = col * LCD_CELL_W;
    // The line lies on the lowest pixel row of the text row: one cell height below the row's top,
    // less one pixel.
    line.y = (row + 1) * LCD_CELL_H - 1;
    line.width = cells * LCD_CELL_W;
    line.height = 0;
    line.pen = Lcd_attr_row(ATTR_UNDERLINED);
    line.count = 1;
    Lcd_polyline(&line);
}

struct RUN {
    bool open;
    char code;
    uint8_t attr;
    int32_t first_row;
    int32_t first_col;
    // The first line fixes the width of the whole run: later lines are padded to it, and it is the
    // width painted or underlined on every row when the run closes.
    int32_t width;       // the first line's width; -1 until it ends
    int32_t line_chars;  // characters of the run on the current line
};

uint8_t Run_attr(char code)
{
    if (code >= '1' && code <= '5')
        return static_cast<uint8_t>(ATTR_PEN_FIRST + (code - '1'));
    if (code == 'H')
        return ATTR_HIGHLIGHT;
    if (code == 'U')
        return ATTR_UNDERLINED;
    // "B" ends up here, and so does any code letter not listed above.
    return ATTR_PLAIN;
}

// Draws the icon of a character code at (col, row); a code that is no icon is a plain cell.
// Returns the cells taken.
int32_t Draw_code(STAGE& stage, int32_t code, bool inverted, int32_t col, int32_t row)
{
    const MMI_ID id = code >= 0 && code < MMICODE_MAP_SIZE ? mmicode_map[code] : 0;
    if (id >= ICON_FIRST && id <= ICON_LAST) {
        if (const ICON_DEF* icon = Icon_record(id)) {
            // The staged text goes out first, which keeps the drawing order and empties the stage,
            // so that a later flush of this row does not write old cells again after the icon.
            Stage_flush(stage);
            // The second argument is the position of the code within its icon, counted from the
            // icon's base code: with a base of 200, code 203 draws part 3.
            Lcd_put_icon(id, code - icon->base, col, row, 0, inverted ? ICON_INVERTED : ATTR_PLAIN, 0);
            return icon->width ? icon->width : 1;
        }
    }
    // Codes outside 1 to 255 do not fit a character cell and become a blank.
    Stage_put(stage, col, code > 0 && code < 256 ? static_cast<char>(code) : ' ', ATTR_PLAIN);
    return 1;
}

}  // namespace

// Walks the text once, staging characters and flushing at each newline, icon and run end. A
// negative row is allowed: its lines are read and counted but not drawn, while a row below the
// last one ends the text. A run left open at the end of the text keeps its character attribute but
// is neither painted nor underlined.
void Svc_write(int32_t row, int32_t column, const char* text)
{
    if (!text || row > SVC_LAST_ROW)
        return;
    STAGE stage;
    Stage_clear(stage, row);
    RUN run{};
    int32_t r = row, c = column;
    // Called where a line ends inside a run. The first line sets the width; a shorter later line
    // is filled up with blanks in the run's attribute, so "abc", newline, "d" gives a block three
    // cells wide with two blanks after the "d".
    const auto close_line_of_run = [&]() {
        if (!run.open)
            return;
        if (run.width < 0) {
            run.width = run.line_chars;
        } else {
            for (; run.line_chars < run.width; ++run.line_chars)
                Stage_put(stage, c++, ' ', run.attr);
        }
    };
    for (const char* p = text; *p && r <= SVC_LAST_ROW; ++p) {
        const char ch = *p;
        if (ch == BEL) {
            if (!run.open) {
                const char code = p[1];
                // A BEL as the last character has no code. Stopping here keeps the loop from
                // stepping past the terminator.
                if (!code)
                    break;
                ++p;
                // Icons are recognised only outside a run, because inside one the next BEL closes
                // it. An icon opens no run, so its number is used at once.
                if (code == 'I' || code == 'i') {
                    int32_t n = 0;
                    while (p[1] >= '0' && p[1] <= '9') {
                        // Once the number has reached 1000000 further digits are read but no
                        // longer added, so a long string of digits cannot overflow it.
                        n = n < CODE_MODULUS * 10 ? n * 10 + (p[1] - '0') : n;
                        ++p;
                    }
                    // The closing BEL is optional after an icon. It has to be taken here, or it
                    // would open a new run with the next character as its code.
                    if (p[1] == BEL)
                        ++p;
                    if (r >= 0 && c >= 0 && c < LCD_COLUMNS)
                        c += Draw_code(stage, n, code == 'I', c, r);
                    else
                        ++c;
                    continue;
                }
                run = RUN{true, code, Run_attr(code), r, c, -1, 0};
                continue;
            }
            // The run closes: its last line is padded, then painted or underlined.
            if (run.width >= 0)
                close_line_of_run();
            else
                run.width = run.line_chars;
            // The text must be in the cells before the colour or the underline is put over it.
            Stage_flush(stage);
            // Goes over every row the run touched, not just the last, because only now is the run
            // known to be complete. Rows above the screen are skipped.
            for (int32_t rr = run.first_row; rr <= r && rr <= SVC_LAST_ROW; ++rr) {
                if (rr < 0)
                    continue;
                if (run.code >= '1' && run.code <= '5')
                    Lcd_set_attr(run.first_col, rr, run.width, run.attr);
                else if (run.code == 'U')
                    Underline_run(run.first_col, rr, run.width);
            }
            run.open = false;
            continue;
        }
        if (ch == '\n') {
            close_line_of_run();
            Stage_flush(stage);
            ++r;
            // Each new line starts at the caller's column, not at column 0, so a block of text
            // keeps its left edge.
            c = column;
            run.line_chars = 0;
            Stage_clear(stage, r);
            continue;
        }
        const uint8_t attr = run.open ? run.attr : ATTR_PLAIN;
        if (r >= 0)
            Stage_put(stage, c, ch, attr);
        // The column advances even for characters that were not staged, so the clipped part of a
        // line still takes up its place.
        ++c;
        if (run.open)
            ++run.line_chars;
    }
    Stage_flush(stage);
}

void Svc_printf(int32_t row, int32_t column, const char* format, ...)
{
    if (!format || row > SVC_LAST_ROW)
        return;
    va_list ap;
    va_start(ap, format);
    // A plain "%s" skips the format buffer, so its text is not cut at SVC_FORMAT_SIZE.
    // Svc_output_show depends on this, as the log can be several times longer than that buffer.
    if (std::strcmp(format, "%s") == 0) {
        const char* text = va_arg(ap, const char*);
        va_end(ap);
        Svc_write(row, column, text);
        return;
    }
    char text[SVC_FORMAT_SIZE];
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Svc_write(row, column, text);
}

// Makes raw bytes showable by Svc_write, which would otherwise stop at a NUL, start a run at a BEL
// and change rows at a newline. Each of the three becomes a plain "B" run of four bytes. A null
// source gives an empty text.
int32_t Svc_escape_text(char* dst, int32_t capacity, const char* src, int32_t len)
{
    if (!dst || capacity <= 0)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; src && i < len; ++i) {
        const char ch = src[i];
        const char mark = ch == '\0' ? '0' : ch == BEL ? 'a' : ch == '\n' ? 'n' : 0;
        if (mark) {
            // The four bytes go in together or not at all, with one byte kept for the terminator:
            // a capacity of 5 holds exactly one such run, a capacity of 4 none. Half a run would
            // leave it open and change how the following text is read.
            if (n + 4 >= capacity)
                break;
            dst[n++] = BEL;
            dst[n++] = 'B';
            dst[n++] = mark;
            dst[n++] = BEL;
        } else {
            if (n + 1 >= capacity)
                break;
            dst[n++] = ch;
        }
    }
    dst[n] = '\0';
    return n;
}

// ---------------------------------------------------------------------------------------------
// The text log.

namespace {

// Offset of the start of line `line` (1-based), adding empty lines at the end while there are
// fewer; -1 when the log has no room for them.
int32_t Line_start(int32_t line)
{
    int32_t pos = 0;
    for (int32_t k = 1; k < line; ++k) {
        const char* nl = static_cast<const char*>(std::memchr(alt_view_buf + pos, '\n', static_cast<size_t>(alt_view_len - pos)));
        if (nl) {
            pos = static_cast<int32_t>(nl - alt_view_buf) + 1;
            continue;
        }
        if (alt_view_len >= ALT_VIEW_BUF_MAX)
            return -1;
        alt_view_buf[alt_view_len++] = '\n';
        pos = alt_view_len;
    }
    return pos;
}

// Gives the offset of the line's newline, or the log's length for the last line, so the end is
// where a character would be inserted to lengthen the line.
int32_t Line_end(int32_t start)
{
    const char* nl = static_cast<const char*>(std::memchr(alt_view_buf + start, '\n', static_cast<size_t>(alt_view_len - start)));
    return nl ? static_cast<int32_t>(nl - alt_view_buf) : alt_view_len;
}

// Inserts one character at pos; false when the log is full.
bool Insert_at(int32_t pos, char ch)
{
    if (alt_view_len >= ALT_VIEW_BUF_MAX)
        return false;
    std::memmove(alt_view_buf + pos + 1, alt_view_buf + pos, static_cast<size_t>(alt_view_len - pos));
    alt_view_buf[pos] = ch;
    ++alt_view_len;
    return true;
}

// The position of column `column` (1-based) of the line starting at start, lengthening the line
// with blanks; -1 when the log is full first.
int32_t Column_at(int32_t start, int32_t column)
{
    int32_t end = Line_end(start);
    while (end - start < column - 1) {
        if (!Insert_at(end, ' '))
            return -1;
        ++end;
    }
    return start + column - 1;
}

// Overwrites up to the end of the line and inserts from there on, so the lines below are pushed
// along and not overwritten. When the log fills up, the writing stops and what is already in place
// stays.
void Write_at(int32_t line, int32_t column, const char* text, bool cut)
{
    int32_t start = Line_start(line);
    if (start < 0)
        return;
    int32_t pos = Column_at(start, column);
    if (pos < 0)
        return;
    // Cutting drops the rest of this line and all the lines after it. It happens once, before the
    // first character, and the lines that follow in the text are then built up again at the end of
    // the log.
    if (cut)
        alt_view_len = pos;
    for (const char* p = text; *p; ++p) {
        // The newline itself is not stored here; Line_start moves to the next line and appends a
        // newline only if that line does not exist yet.
        if (*p == '\n') {
            ++line;
            start = Line_start(line);
            if (start < 0)
                break;
            pos = Column_at(start, column);
            if (pos < 0)
                break;
            continue;
        }
        // The line's end is looked up for each character because every insert moves it.
        if (pos < Line_end(start))
            alt_view_buf[pos++] = *p;
        else if (Insert_at(pos, *p))
            ++pos;
        else
            break;
    }
    alt_view_buf[alt_view_len] = '\0';
}

}  // namespace

void Alt_view_write(int32_t line, int32_t column, const char* text)
{
    // Working on a copy limits one write to ALT_VIEW_WRITE_MAX characters and lets the caller pass
    // a text that lies in the log itself. A null text counts as empty.
    char piece[ALT_VIEW_WRITE_MAX + 1];
    std::snprintf(piece, sizeof piece, "%s", text ? text : "");
    if (line == 0 && column == 0) {
        const int32_t n = static_cast<int32_t>(std::strlen(piece));
        const int32_t room = ALT_VIEW_BUF_MAX - alt_view_len;
        // An append that does not fit is cut to the room left: with 19990 characters in the log,
        // only the first 10 of a longer text are added.
        const int32_t take = n < room ? n : room;
        std::memcpy(alt_view_buf + alt_view_len, piece, static_cast<size_t>(take > 0 ? take : 0));
        alt_view_len += take > 0 ? take : 0;
        alt_view_buf[alt_view_len] = '\0';
        return;
    }
    if (line > 0 && column > 0)
        Write_at(line, column, piece, false);
    else if (line < 0 && column < 0)
        Write_at(-line, -column, piece, true);
}

void Alt_view_printf(int32_t line, int32_t column, const char* format, ...)
{
    if (!format)
        return;
    va_list ap;
    va_start(ap, format);
    char text[ALT_VIEW_WRITE_MAX + 1];
    // With "%s" alone a null argument becomes an empty text here and is not handed to vsnprintf.
    if (std::strcmp(format, "%s") == 0) {
        const char* arg = va_arg(ap, const char*);
        std::snprintf(text, sizeof text, "%s", arg ? arg : "");
    } else {
        std::vsnprintf(text, sizeof text, format, ap);
    }
    va_end(ap);
    Alt_view_write(line, column, text);
}

void Alt_view_terminate()
{
    // The length is a global that other code can set, so a value outside the buffer is taken as an
    // empty log before it is used as an index.
    if (alt_view_len < 0 || alt_view_len > ALT_VIEW_BUF_MAX)
        alt_view_len = 0;
    alt_view_buf[alt_view_len] = '\0';
}

// ---------------------------------------------------------------------------------------------
// The service-screen engine.

namespace {

const SVC_SCREEN* Screen(int32_t n) { return n >= 0 && n < SVC_SCREEN_COUNT ? &svc_screens[n] : nullptr; }

SVC_ITEM* Item(int32_t screen, int32_t item)
{
    const SVC_SCREEN* s = Screen(screen);
    return s && s->items && item >= 0 && item < s->count ? &s->items[item] : nullptr;
}

bool Focused(int32_t screen, int32_t item) { return screen == alts && item == altf; }

int32_t Value_of(const SVC_ITEM* it) { return it && it->value ? *it->value : 0; }

}  // namespace

void Svc_drop_number()
{
    alt_val = 0;
    alt_digits = 0;
}

bool Svc_type_digit(int32_t key, int32_t digits)
{
    if (key < KEY_DIGIT_0 || key > KEY_DIGIT_9)
        return false;
    // The limit is 10 to the power digits - 1, and the remainder drops the oldest digit. With
    // three digits, 123 followed by a 4 gives 123 % 100 = 23, then 234. The count stops at
    // `digits` while the value keeps shifting.
    int32_t limit = 1;
    for (int32_t i = 1; i < digits; ++i)
        limit *= 10;
    alt_val = (alt_val % limit) * 10 + (key - KEY_DIGIT_0);
    if (alt_digits < digits)
        ++alt_digits;
    return true;
}

// True while a number has been started but is not yet usable: fewer than n digits, or all zeros so
// far. With n = 3, "12" and "000" are pending and "012" is not; with nothing typed the result is
// false.
bool Svc_number_pending(int32_t n) { return alt_digits > 0 && (alt_digits < n || alt_val == 0); }

void Svc_draw_label(int32_t screen, int32_t item)
{
    const SVC_ITEM* it = Item(screen, item);
    if (!it)
        return;
    Svc_printf(it->row, it->col, Focused(screen, item) ? "\aH%s\a" : "%s", it->label ? it->label : "");
}

void Svc_draw_number(int32_t screen, int32_t item)
{
    const SVC_ITEM* it = Item(screen, item);
    if (!it)
        return;
    // While digits are being typed the focused field shows them in place of the stored value,
    // which this function does not change.
    if (Focused(screen, item) && alt_digits > 0)
        Svc_printf(it->row, it->col, "\aH%*d\a", it->digits, alt_val);
    else
        Svc_printf(it->row, it->col, Focused(screen, item) ? "\aH%*d\a" : "%*d", it->digits, Value_of(it));
}

void Svc_draw_number4(int32_t screen, int32_t item)
{
    const SVC_ITEM* it = Item(screen, item);
    if (!it)
        return;
    if (Focused(screen, item) && alt_digits > 0) {
        // Typed digits keep their leading zeros and stand at the right edge: "05" in a field of
        // four is two blanks and "05", whereas a stored 5 is shown as "0005".
        const int32_t missing = it->digits > alt_digits ? it->digits - alt_digits : 0;
        Svc_printf(it->row, it->col, "\aH%*s%0*d\a", missing, "", alt_digits, alt_val);
        return;
    }
    Svc_printf(it->row, it->col, Focused(screen, item) ? "\aH%04d\a" : "%04d", Value_of(it));
}

void Svc_draw_screen_number(int32_t screen, int32_t item)
{
    const SVC_ITEM* it = Item(screen, item);
    if (!it)
        return;
    if (Focused(screen, item) && alt_digits > 0) {
        // The blank after the typed digits takes the cell that the hyphen adds, so six typed
        // digits cover the same seven cells as the finished form.
        Svc_printf(it->row, it->col, "\aH%0*d \a", alt_digits, alt_val);
        return;
    }
    char digits[16];
    // Taking the remainder keeps the number to six digits for the split below: 12345 becomes
    // "012345" and is shown as "01-2345".
    std::snprintf(digits, sizeof digits, "%06d", Value_of(it) % 1000000);
    Svc_printf(it->row, it->col, Focused(screen, item) ? "\aH%c%c-%-4.4s\a" : "%c%c-%-4.4s", digits[0],
               digits[1], digits + 2);
}

// Edits in place and keeps the length, so the text must already have its full width; an empty one
// is refused. "1234" becomes "2345" after a 5, and Backspace with a fill of "0" then gives "0234".
bool Svc_field_edit(int32_t key, char* text, const char* allowed, char fill)
{
    if (!text || !allowed)
        return false;
    const int32_t len = static_cast<int32_t>(std::strlen(text));
    if (len == 0)
        return false;
    if (key == KEY_BACKSPACE) {
        std::memmove(text + 1, text, static_cast<size_t>(len - 1));
        text[0] = fill;
        alt_ed = 1;
        return true;
    }
    // Key 0 has to be ruled out first, because strchr finds the terminator when asked for 0 and
    // would accept it as an allowed character.
    if (key <= 0 || key > 0xFF || !std::strchr(allowed, key))
        return false;
    std::memmove(text, text + 1, static_cast<size_t>(len - 1));
    text[len - 1] = static_cast<char>(key);
    alt_ed = 1;
    return true;
}

void Svc_draw_items()
{
    const SVC_SCREEN* s = Screen(alts);
    if (!s || !s->items)
        return;
    for (int32_t i = 0; i < s->count; ++i)
        if (s->items[i].draw)
            s->items[i].draw(alts, i);
}

// A number outside the table, or a screen without a show function, changes nothing. Going to the
// screen already shown still runs its leave and enter functions and drops the number being typed.
void Svc_goto_screen(int32_t number)
{
    const SVC_SCREEN* to = Screen(number);
    if (!to || !to->show)
        return;
    prior_alts = alts;
    // The leave function runs while alts still names the old screen, so it can work on its own
    // items.
    if (const SVC_SCREEN* from = Screen(alts); from && from->leave)
        from->leave();
    alts = number;
    altf = to->focus;
    alt_val = 0;
    alt_digits = 0;
    alt_ed = 0;
    // Comes last, so the enter function finds the new screen and its remembered focus in place and
    // may change either one.
    if (to->enter)
        to->enter();
}

// Takes its key from key_pressed, not from a parameter, so callers set that first. It also indexes
// the table with alts unchecked, so alts must be a valid screen. False means the focus stayed
// where it was.
bool Svc_arrow_move()
{
    SVC_SCREEN* s = &svc_screens[alts];
    if (!s->items || s->count == 0)
        return false;
    int32_t target = SVC_NONE;
    const int32_t key = key_pressed;
    if (key == KEY_GOTO) {
        target = goto_location;
    } else if (key >= KEY_LEFT && key <= KEY_DOWN) {
        // Relies on the key codes for Left, Up, Right and Down being consecutive and in the order
        // of the next[] array.
        const int32_t dir = key - KEY_LEFT;
        int32_t at = altf;
        // Labels cannot take the focus, so the search goes on through them in the same direction.
        // The step limit ends it if labels point at each other in a ring; the test below then
        // turns the label down.
        for (int32_t steps = 0; steps < s->count; ++steps) {
            if (at < 0 || at >= s->count)
                break;
            at = s->items[at].next[dir];
            if (at == SVC_NONE || at >= s->count)
                break;
            if (s->items[at].kind != SVC_LABEL)
                break;
        }
        target = at;
    } else {
        return false;
    }
    if (target == SVC_NONE || target < 0 || target >= s->count || s->items[target].kind == SVC_LABEL ||
        target == altf)
        return false;
    altf = target;
    // Remembered in the table so that Svc_goto_screen comes back to this item later.
    s->focus = static_cast<uint8_t>(target);
    alt_val = 0;
    alt_digits = 0;
    alt_ed = 0;
    return true;
}

bool Svc_enter_link()
{
    if (key_pressed != KEY_ENTER)
        return false;
    const SVC_ITEM* it = Item(alts, altf);
    if (it && it->link > 0)
        Svc_goto_screen(it->link);
    // Enter counts as handled even when the item has no screen to open, so a page with Enter
    // commands of its own must look at them before calling this.
    return true;
}

bool Svc_common_key(int32_t key)
{
    key_pressed = static_cast<uint8_t>(key);
    if (Svc_arrow_move())
        return true;
    return Svc_enter_link();
}

void Svc_redraw()
{
    if (lcd.view == VIEW_BLANK)
        return;
    Mmi_clear_screen();
    if (const SVC_SCREEN* s = Screen(alts); s && s->show)
        s->show();
    Lcd_flush();
}

// Home and Esc are dealt with here and never reach the page. Esc from a page returns to the menu
// at its remembered item; Home, or Esc in the menu itself, also moves the focus to the first item.
void Svc_key(int32_t key)
{
    key_pressed = static_cast<uint8_t>(key);
    if (key == KEY_HOME || key == KEY_ESC) {
        // Must be read before the change of screen, which overwrites alts.
        const int32_t left = alts;
        Svc_goto_screen(SVC_MENU);
        if (key == KEY_HOME || left == SVC_MENU) {
            altf = 0;
            svc_screens[SVC_MENU].focus = 0;
            alt_val = 0;
            alt_digits = 0;
            alt_ed = 0;
        }
    } else if (const SVC_SCREEN* s = Screen(alts); s && s->key) {
        s->key(key);
    }
    // The page's key function may have switched the view, so the service page is redrawn only if
    // it is still the one shown.
    if (lcd.view == VIEW_SERVICE)
        Svc_redraw();
}

// Turns a pointer click into the key a page understands; other keys pass through. The first click
// on an item moves the focus to it, and a click on the item already focused acts on it.
int32_t Svc_key_remap(int32_t key)
{
    if (key != KEY_CLICK && key != KEY_CLICK2 && key != KEY_SHIFT_CLICK && key != KEY_SHIFT_CLICK2)
        return key;
    const SVC_SCREEN* s = Screen(alts);
    if (!s)
        return key;
    int32_t mapped = key;
    if (s->pointer) {
        mapped = s->pointer(key);
    } else {
        const int32_t row = mmi_click_row, col = mmi_click_col;
        int32_t hit = -1;
        for (int32_t i = 0; s->items && i < s->count; ++i) {
            const SVC_ITEM& it = s->items[i];
            // A width of 0 counts as one cell. An item at column 5 with width 3 is hit in columns
            // 5 to 7, and the first match in the table wins.
            if (row == it.row && col >= it.col && col < it.col + (it.width ? it.width : 1)) {
                hit = i;
                break;
            }
        }
        const SVC_ITEM* it = hit >= 0 ? &s->items[hit] : nullptr;
        // On the focused item a plain or shifted click gives Enter for a menu entry and
        // KEY_EDIT_CLICK2 for an entry field. Svc_output_key, for one, takes KEY_EDIT_CLICK as a
        // step up and KEY_EDIT_CLICK2 as a step down.
        if (it && hit == altf && it->kind != SVC_LABEL) {
            if (key == KEY_CLICK || key == KEY_SHIFT_CLICK)
                mapped = it->kind == SVC_ENTRY_FIELD ? KEY_EDIT_CLICK2 : KEY_ENTER;
            else if (key == KEY_CLICK2)
                mapped = KEY_EDIT_CLICK;
            else
                mapped = KEY_EDIT_CLICK2;
        } else if (it && it->kind != SVC_LABEL) {
            // Svc_arrow_move reads the target item from here when it gets KEY_GOTO.
            goto_location = static_cast<uint8_t>(hit);
            mapped = KEY_GOTO;
        } else if (it || row > SVC_LABEL_ROW_LAST) {
            mapped = key;
        } else {
            mapped = KEY_ESC;
        }
    }
    // A click that was not turned into another key comes back as 0, so its own code is not
    // returned.
    return mapped == key ? 0 : mapped;
}

// ---------------------------------------------------------------------------------------------
// Entering and leaving the view.

void Svc_set_display_hooks(const SVC_DISPLAY_HOOKS& hooks) { display_hooks = hooks; }

bool Svc_line_colour_hidden(int32_t pen)
{
    return display_hooks.line_colour_hidden && display_hooks.line_colour_hidden(pen);
}

void Svc_view_toggle()
{
    Grid_scrollbar_update();
    if (lcd.view == VIEW_MMI) {
        // The view number and the active screen pointer have to change together, since one decides
        // which keys and redraws apply and the other where drawing goes.
        lcd.view = VIEW_SERVICE;
        lcd.active = &lcd.service;
    } else if (lcd.view == VIEW_SERVICE) {
        lcd.view = VIEW_MMI;
        lcd.active = &lcd.mmi;
    } else {
        return;
    }
    lcd.full_redraw = 1;
    // An installed hook takes over the redraw completely. Without one the MMI redraws itself, but
    // only once its start-up has reached MMI_UP.
    if (display_hooks.view_switched) {
        display_hooks.view_switched();
    } else if (mmi_init_counter >= MMI_UP) {
        Refresh_request(REFRESH_REDRAW);
        Mmi_refresh_screen();
    }
}

void Display_reset_home()
{
    Svc_goto_screen(SVC_MENU);
    // Follows the change of screen because Svc_goto_screen loads the menu's remembered focus into
    // altf.
    svc_screens[SVC_MENU].focus = 0;
    altf = 0;
    alt_watch_option = -1;
    Svc_pages_clear_pending();
    if (lcd.view == VIEW_SERVICE)
        Svc_view_toggle();
    Mmi_reset_to_start();
}

// ---------------------------------------------------------------------------------------------
// The key sequences.

int32_t Svc_date_code(int32_t year, int32_t month, int32_t day)
{
    // For 31 December 1999 this is (1231 x 7 + 99) = 8716. No valid date gives more, so codes have
    // leading zeros when written with five digits.
    return ((month * MONTH_FACTOR + day) * DATE_CODE_FACTOR + year % CENTURY_YEARS) % CODE_MODULUS;
}

namespace {
// Fills seven entries: the first key, five digit keys from the highest place down, and the end
// mark. Code 8716 gives the digits 0, 8, 7, 1, 6.
void Build_sequence(int32_t* seq, int32_t first, int32_t code)
{
    seq[0] = first;
    int32_t divisor = CODE_MODULUS / 10;
    for (int32_t i = 1; i <= DIGITS_CODE; ++i) {
        seq[i] = KEY_DIGIT_0 + (code / divisor) % 10;
        divisor /= 10;
    }
    seq[DIGITS_CODE + 1] = SEQ_END;
}
}  // namespace

void Svc_access_codes_build()
{
    const bool shortened = svc_seq_full[0] == SVC_SEQ_FIRST_FULL && svc_seq_full[1] == SEQ_END;
    // The full code comes from the clock's date at the moment of this call, so it has to be built
    // again once the date changes.
    if (!shortened) {
        DATE_TIME now{};
        Get_clock(&now);
        const int32_t year = now.century * CENTURY_YEARS + now.year;
        Build_sequence(svc_seq_full, SVC_SEQ_FIRST_FULL, Svc_date_code(year, now.month, now.day));
    }
    if (key_seq_alt_shortcut) {
        Build_sequence(svc_seq_short, SVC_SEQ_FIRST_SHORT, SVC_SHORTCUT_CODE);
    } else {
        // With the shortcut disabled every entry is an end mark, which also wipes a sequence built
        // earlier.
        for (int32_t i = 0; i < SVC_SEQ_LEN; ++i)
            svc_seq_short[i] = SEQ_END;
    }
}

// ---------------------------------------------------------------------------------------------
// Reset unit page (11).

namespace {

constexpr int32_t RESET_LINES = 4;
// One screen line of 40 characters and the terminator; the longest of the texts fills it exactly.
constexpr int32_t RESET_LINE_SIZE = 41;
constexpr int32_t RESET_FIRST_ROW = 2;
constexpr int32_t RESET_ROW_STEP = 2;
constexpr int32_t RESET_CAUSE_SERVICE = 22;
constexpr char RESET_ESC_LINE[] = "Press ESC to Cancel";
const char* const RESET_START[RESET_LINES] = {
    "Press F2 to reboot 817 into Boot817 mode", "Press F3 to reboot 817 into App mode",
    "Press F4 to reboot 817, normally", RESET_ESC_LINE};
const char* const RESET_DONE[3] = {"Resetting 817 into Boot817 mode...",
                                   "Resetting 817 into App mode...", "Resetting 817 normally..."};
constexpr char RESET_NOT_HERE[] = "Reset Unit is not applicable in Ziz 817";

// These lines are the page's state as well as its text: Svc_reset_key leaves a single line filled,
// and Svc_reset_show reads the choice from which line that is.
char reset_lines[RESET_LINES][RESET_LINE_SIZE];

void Reset_lines_start()
{
    for (int32_t i = 0; i < RESET_LINES; ++i)
        std::snprintf(reset_lines[i], RESET_LINE_SIZE, "%s", RESET_START[i]);
}

}  // namespace

void Svc_reset_show()
{
    if (unit_type != UNIT_TYPE_FRONT_END) {
        reset_lines[0][0] = '\0';
        reset_lines[2][0] = '\0';
        // The Esc line stays as it is, so the page still tells how to leave it.
        std::snprintf(reset_lines[1], RESET_LINE_SIZE, "%s", RESET_NOT_HERE);
    } else if (std::strcmp(reset_lines[3], RESET_ESC_LINE) != 0) {
        // A key chose the reset: it is asked for once, and the page reads as at the start again.
        const int32_t mode = reset_lines[1][0] ? 'A' : reset_lines[0][0] ? 'B' : 0;
        Reset_lines_start();
        Request_hardware_reset(mode, RESET_CAUSE_SERVICE);
        return;
    }
    for (int32_t i = 0; i < RESET_LINES; ++i)
        Svc_printf(RESET_FIRST_ROW + i * RESET_ROW_STEP, 0, "%s", reset_lines[i]);
}

void Svc_reset_key(int32_t key)
{
    if (unit_type != UNIT_TYPE_FRONT_END || key < KEY_F2 || key > KEY_F4)
        return;
    const int32_t chosen = key - KEY_F2;
    // Emptying the Esc line is what tells the next Svc_reset_show that a choice was made;
    // Svc_key's redraw normally brings that about within the same key press.
    for (int32_t i = 0; i < RESET_LINES; ++i)
        reset_lines[i][0] = '\0';
    std::snprintf(reset_lines[chosen], RESET_LINE_SIZE, "%s", RESET_DONE[chosen]);
}

// ---------------------------------------------------------------------------------------------
// View Output page (12).

namespace {
constexpr int32_t OUTPUT_TEXT_ROW = 2;
constexpr int32_t OUTPUT_PAGE_ROWS = 22;
constexpr int32_t OUTPUT_PAGE_COLS = 40;
constexpr int32_t OUTPUT_SHIFT_KEEP = 10000;   // the digits a typed digit keeps in front of it
constexpr int32_t OUTPUT_ROW_ITEM = 2;
constexpr int32_t OUTPUT_COL_ITEM = 4;

int32_t Clamp_position(int32_t v)
{
    return v < 1 ? 1 : v > ALT_VIEW_POS_MAX ? ALT_VIEW_POS_MAX : v;
}
}  // namespace

// Skips to the top line by counting newlines. If the log has fewer lines, the position ends at the
// terminator and only the page's items are drawn.
void Svc_output_show()
{
    Svc_draw_items();
    int32_t pos = 0;
    for (int32_t line = 1; line < alt_view_toprow && pos < alt_view_len; ++line) {
        const char* nl = static_cast<const char*>(std::memchr(alt_view_buf + pos, '\n', static_cast<size_t>(alt_view_len - pos)));
        if (!nl) {
            pos = alt_view_len;
            break;
        }
        pos = static_cast<int32_t>(nl - alt_view_buf) + 1;
    }
    // A left column of 11 gives the start column -10, so the first ten characters of every line
    // fall off the left edge. The writer stops by itself after the last row.
    Svc_printf(OUTPUT_TEXT_ROW, 1 - alt_view_leftcol, "%s", alt_view_buf + pos);
}

// One set of steps serves both numbers: the focus picks the top row or the left column, and with
// it the page size and which arrows count. The arrows across that direction move the focus to the
// other number.
void Svc_output_key(int32_t key)
{
    const bool on_row = altf == OUTPUT_ROW_ITEM;
    int32_t* v = on_row ? &alt_view_toprow : &alt_view_leftcol;
    const int32_t page = on_row ? OUTPUT_PAGE_ROWS : OUTPUT_PAGE_COLS;
    const int32_t back = on_row ? KEY_UP : KEY_LEFT;
    const int32_t forth = on_row ? KEY_DOWN : KEY_RIGHT;
    const int32_t across1 = on_row ? KEY_LEFT : KEY_UP;
    const int32_t across2 = on_row ? KEY_RIGHT : KEY_DOWN;
    if (key == KEY_PGUP) {
        *v = Clamp_position(*v - page);
    } else if (key == KEY_PGDN) {
        *v = Clamp_position(*v + page);
    } else if (key == back || key == KEY_EDIT_CLICK2) {
        *v = Clamp_position(*v - 1);
    } else if (key == forth || key == KEY_EDIT_CLICK) {
        *v = Clamp_position(*v + 1);
    } else if (key == across1 || key == across2) {
        altf = on_row ? OUTPUT_COL_ITEM : OUTPUT_ROW_ITEM;
        svc_screens[alts].focus = static_cast<uint8_t>(altf);
    } else if (key == KEY_GOTO) {
        key_pressed = static_cast<uint8_t>(key);
        Svc_arrow_move();
    } else if (key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9) {
        // Digits shift into the number shown.
        *v = Clamp_position((*v % OUTPUT_SHIFT_KEEP) * 10 + (key - KEY_DIGIT_0));
    }
    // This page changes its value directly, so no half-typed number may remain, or the number
    // drawers would show that instead.
    Svc_drop_number();
}

void Altview_reset()
{
    std::memset(alt_view_buf, 0, sizeof alt_view_buf);
    alt_view_len = 0;
    alt_view_toprow = 1;
    alt_view_leftcol = 1;
    // Set directly and not through Svc_goto_screen, so no page's leave or enter function runs
    // during a reset.
    alts = SVC_MENU;
    prior_alts = SVC_MENU;
    altf = 0;
    alt_val = 0;
    alt_digits = 0;
    alt_ed = 0;
    alt_pgamt = 1;
    key_seq_alt_shortcut = 0;
    display_hooks = SVC_DISPLAY_HOOKS{};
    // Needed before the Reset unit page is first shown: the lines start out empty, and on a
    // front-end unit Svc_reset_show would take an empty Esc line for a chosen reset and request
    // it.
    Reset_lines_start();
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/altview", Altview_reset};
}
