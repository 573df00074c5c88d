// Texts, attributes, blocks and icons written into the cells of the active screen buffer.  In
// text style each operation also hands its drawing to the host's painters at once; in graphic
// style it clears the overlay pixels under what it writes, and the next refresh shows the cells.
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "kernel/text.h"

namespace {

// The pill frame (box with curved ends) around a highlighted field keeps its end cells in the
// field's normal colours.
constexpr uint8_t ATTR_HIGHLIGHT_A = 1;
constexpr uint8_t ATTR_HIGHLIGHT_B = 18;
// With three cells at least one highlighted cell remains between the two end cells.
constexpr int32_t PILL_MIN_LENGTH = 3;
constexpr int32_t LAST_ROW = LCD_ROWS - 1;

bool In_grid(int32_t column, int32_t row)
{
    return column >= 0 && column < LCD_COLUMNS && row >= 0 && row < LCD_ROWS;
}

// Does no range check; callers cut their positions to the grid first.
LCD_CELL& Cell(int32_t column, int32_t row) { return lcd.active->cells[row][column]; }

// A double-width character fills two neighbouring cells with the same two-byte code. icon_col,
// which counts columns for icons, tells the halves apart: 0 for the first and 1 for the second.
bool Is_text_dbcs(const LCD_CELL& c) { return !Lcd_is_icon_code(c.code) && c.code > 0xFF; }
bool Is_first_half(const LCD_CELL& c) { return Is_text_dbcs(c) && c.icon_col == 0; }
bool Is_second_half(const LCD_CELL& c) { return Is_text_dbcs(c) && c.icon_col == 1; }

// Zeroes the overlay pixels of the cells column .. column + width - 1 in layer rows
// first .. first + count - 1, clipped to the layer.
void Clear_overlay(int32_t column, int32_t width, int32_t first, int32_t count)
{
    // The end is taken before first is clipped, so rows above the layer are cut off and not moved
    // down. With first = -4 and count = 10, rows 0 to 5 are cleared.
    int32_t last = first + count;
    if (first < 0)
        first = 0;
    if (last > LCD_LAYER_ROWS)
        last = LCD_LAYER_ROWS;
    if (column < 0) {
        width += column;
        column = 0;
    }
    if (column + width > LCD_COLUMNS)
        width = LCD_COLUMNS - column;
    if (width <= 0)
        return;
    for (int32_t y = first; y < last; ++y)
        std::memset(&lcd.active->overlay[y][column], 0, sizeof(uint32_t) * static_cast<size_t>(width));
}

}  // namespace

// Writes exactly length bytes cut to the row's end, without looking for a terminator, so the text
// must have that many readable bytes. The cells are updated in both styles; text style also paints
// at once.
void Lcd_write_text(int32_t column, int32_t row, const char* text, int32_t length,
                    uint8_t attribute)
{
    if (!text || !In_grid(column, row))
        return;
    if (length > LCD_COLUMNS - column)
        length = LCD_COLUMNS - column;
    if (length <= 0)
        return;
    const int32_t end = column + length;
    // The new text may cover one half of a double-width character at either end. The half left
    // outside is blanked, as it would otherwise show part of a character that is gone. On the
    // right icon_col is reset too, since it held 1.
    if (end < LCD_COLUMNS && Is_second_half(Cell(end, row))) {
        Cell(end, row).code = 0;
        Cell(end, row).icon_col = 0;
    }
    if (column > 0 && Is_first_half(Cell(column - 1, row)))
        Cell(column - 1, row).code = 0;
    // Read before the loop overwrites it; the pill frame needs it at the end.
    const uint8_t old_attribute = Cell(column, row).attr;

    const auto* src = reinterpret_cast<const uint8_t*>(text);
    bool started = false;   // the previous cell started a double-width character
    for (int32_t i = 0; i < length; ++i) {
        LCD_CELL& c = Cell(column + i, row);
        const uint16_t previous = i > 0 ? Cell(column + i - 1, row).code : 0;
        c.icon_row = 0;
        c.icon_col = 0;
        c.attr = attribute;
        // The second half repeats the code of the cell just written. If 0x81 is a lead byte, the
        // bytes 0x81 0x40 put 0x8140 in both cells, with icon_col 0 and 1.
        if (started) {
            c.code = previous;
            c.icon_col = 1;
            started = false;
        } else if (Is_lead_byte(src[i])) {
            // A lead byte in the last position has no partner within length, so the cell is left
            // empty and the byte after the text is not read.
            if (i + 1 < length) {
                c.code = static_cast<uint16_t>(src[i] * 256 + src[i + 1]);
                started = true;
            } else {
                c.code = 0;   // its second half does not fit
            }
        } else {
            c.code = src[i];
        }
    }

    if (!bAmxStyle) {
        Lcd_draw_text(column * lcd.chr.x, row * lcd.chr.y, text, length, attribute);
        return;
    }
    Clear_overlay(column, length, row * LCD_CELL_H, LCD_CELL_H);
    // Only the attributes of the two end cells are put back; their codes stay as written. Both
    // ends take the attribute that the first cell had before.
    if (text_artwork == TEXT_ARTWORK_PILL &&
        (attribute == ATTR_HIGHLIGHT_A || attribute == ATTR_HIGHLIGHT_B) && row != LAST_ROW &&
        length >= PILL_MIN_LENGTH) {
        Cell(column, row).attr = old_attribute;
        Cell(end - 1, row).attr = old_attribute;
    }
}

// Changes the colours of existing cells. The range grows to whole double-width characters, so the
// two halves never end up with different attributes through this call.
void Lcd_set_attr(int32_t column, int32_t row, int32_t length, uint8_t attribute)
{
    if (!In_grid(column, row))
        return;
    if (length > LCD_COLUMNS - column)
        length = LCD_COLUMNS - column;
    if (length <= 0)
        return;
    // Growing to the right needs a free column, and growing to the left moves the start as well,
    // so the range still ends inside the grid and fits the copy buffer.
    if (column + length < LCD_COLUMNS && Is_first_half(Cell(column + length - 1, row)))
        ++length;
    if (column > 0 && Is_second_half(Cell(column, row))) {
        --column;
        ++length;
    }
    // Rebuilds the byte string the cells came from, so that Lcd_write_text can write it again. A
    // double-width code such as 0x8140 gives 0x81 from its first cell and 0x40 from its second.
    char copy[LCD_COLUMNS];
    bool has_icon = false;
    for (int32_t i = 0; i < length; ++i) {
        LCD_CELL& c = Cell(column + i, row);
        c.attr = attribute;
        // Icon cells have no text byte. They go into the copy as 0, and the rewrite below turns
        // them into empty cells.
        if (Lcd_is_icon_code(c.code)) {
            has_icon = true;
            copy[i] = 0;
        } else if (Is_first_half(c)) {
            copy[i] = static_cast<char>(c.code >> 8);
        } else {
            copy[i] = static_cast<char>(c.code & 0xFF);   // trail byte or single byte
        }
    }
    // In graphic style the changed attributes are enough when only text is involved, and the
    // overlay is left alone. Text style has to repaint, and icon cells have to be replaced, so
    // both go through a full write.
    if (has_icon || !bAmxStyle)
        Lcd_write_text(column, row, copy, length, attribute);
}

// Empties a block of cells and gives them the attribute. A block partly off the grid loses the
// outside part: column -2 with width 5 clears columns 0 to 2.
void Lcd_clear_cells(int32_t column, int32_t row, int32_t width, int32_t height,
                     uint8_t attribute)
{
    // The block is cut to the grid.
    if (column < 0) {
        width += column;
        column = 0;
    }
    if (row < 0) {
        height += row;
        row = 0;
    }
    if (width > LCD_COLUMNS - column)
        width = LCD_COLUMNS - column;
    if (height > LCD_ROWS - row)
        height = LCD_ROWS - row;
    if (width <= 0 || height <= 0)
        return;
    // The rectangle is built from the clipped block, in pixels of the current character size.
    if (!bAmxStyle) {
        const LCD_RECT rect{column * lcd.chr.x, row * lcd.chr.y, width * lcd.chr.x,
                            height * lcd.chr.y, 0, attribute, 0};
        Lcd_fill_rect(&rect);
    }
    for (int32_t r = row; r < row + height; ++r) {
        for (int32_t c = column; c < column + width; ++c)
            Cell(c, r) = LCD_CELL{0, 0, 0, attribute, 0};
    }
    if (bAmxStyle)
        Clear_overlay(column, width, row * LCD_CELL_H, height * LCD_CELL_H);
}

// The id is passed on beside the record because the host's icon painter is called with the id,
// while the cells use the record.
void Lcd_put_icon(int32_t icon_id, int32_t frame, int32_t column, int32_t row,
                  int32_t v_offset, uint8_t attribute, uint8_t option)
{
    const ICON_DEF* icon = icon_id >= 0 && icon_id <= 0xFFFF
                               ? Lcd_icon_record(icon_id)
                               : nullptr;
    Lcd_put_icon_record(icon, icon_id, frame, column, row, v_offset, attribute, option);
}

// Draws an icon only if it fits the grid completely; otherwise nothing changes. Frame numbers out
// of range are clamped, as in Icon_render_record.
void Lcd_put_icon_record(const ICON_DEF* icon, int32_t icon_id, int32_t frame, int32_t column,
                         int32_t row, int32_t v_offset, uint8_t attribute, uint8_t option)
{
    if (!icon || icon->frames == 0)
        return;
    if (frame >= icon->frames)
        frame = icon->frames - 1;
    if (frame < 0)
        frame = 0;
    const int32_t ch = lcd.chr.y;
    // The offset shifts the icon by less than one character height, so it can reach into at most
    // one extra row, which is what the two row checks below count on.
    if (v_offset <= -ch || v_offset >= ch)
        return;
    if (column < 0 || column + icon->width > LCD_COLUMNS)
        return;
    // A positive offset needs one more row below the icon and a negative one needs a row above, so
    // an icon at row 0 with offset -3 is refused.
    if (row + icon->height + (v_offset > 0 ? 1 : 0) > LCD_ROWS)
        return;
    if (row - (v_offset < 0 ? 1 : 0) < 0)
        return;
    // Text style returns before the cells are touched, unlike Lcd_write_text, which stores the
    // cells in both styles.
    if (!bAmxStyle) {
        Lcd_draw_icon(icon_id, frame, column * lcd.chr.x, row * ch + v_offset, attribute, option);
        return;
    }
    // Each cell stores base + frame and its own row and column in the icon. Lcd_render_icon_cell
    // subtracts base again to find the frame and uses the position to pick its slice of the
    // bitmap.
    const auto code = static_cast<uint16_t>(icon->base + frame);
    for (int32_t i = 0; i < icon->height; ++i) {
        for (int32_t j = 0; j < icon->width; ++j)
            Cell(column + j, row + i) = LCD_CELL{code, static_cast<uint8_t>(i),
                                                 static_cast<uint8_t>(j), attribute, 0};
    }
    Clear_overlay(column, icon->width, row * LCD_CELL_H + v_offset, icon->height * LCD_CELL_H);
}
