// Icon bitmaps to pixels: the renderer of icon cells used by the frame refresh, and the whole-frame
// extraction the host's painter uses in text style.
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "db_gen/pv.h"

namespace {

// In each entry bytes_per_col equals pixels * bits / 8, for example 16 pixels of 1 bit take 2
// bytes. The renderers step through bitmaps with the byte counts and through pixels with the other
// two, so the fields must change together.
struct FORMAT_GEOMETRY {
    int32_t bytes_per_col;   // bytes of one cell column in one pixel row
    int32_t rows_per_cell;   // pixel rows of one cell
    int32_t pixels;          // pixels of one cell column in one row
    int32_t bits;            // bits per pixel
};
// Indexed by the format number itself, while the icon record's bitmap array is indexed by format -
// 1. Entry 0 lets Icon_frame_bytes accept the default format without normalising it first.
constexpr FORMAT_GEOMETRY GEOMETRY[5] = {
    {16, 20, 16, 8},   // 0: as format 4
    {1, 10, 8, 1},
    {4, 10, 8, 4},
    {2, 20, 16, 1},
    {16, 20, 16, 8},
};

// Must run before a bitmap is looked up, because the lookup uses format - 1 and the default format
// has no bitmap slot of its own.
int32_t Norm_format(int32_t format) { return format == ICON_FMT_DEFAULT ? ICON_FMT_C256 : format; }

// Pixel x of a row of a format, as a colour index or a bit.
uint8_t Get_px(const uint8_t* row, int32_t bits, int32_t x)
{
    // The leftmost pixel sits in the highest bits. With 1 bit, x = 10 reads byte 1 shifted right
    // by 5; with 4 bits, x = 3 reads the low half of byte 1.
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

void Put_px(uint8_t* row, int32_t bits, int32_t x, uint8_t v)
{
    // Packed formats change only the bits of pixel x and keep its neighbours in the same byte, so
    // a row can be filled pixel by pixel in any order.
    switch (bits) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = v ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? static_cast<uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F))
                              : static_cast<uint8_t>((row[x >> 1] & 0x0F) | (v << 4));
        break;
    default: row[x] = v; break;
    }
}

// The first colour of the attribute's pen, through an overlay palette.
uint8_t Pen_colour(uint8_t attribute, const uint8_t* palette)
{
    // The mask keeps the pen colour within 16 palette entries.
    return palette[lcd_pens[Lcd_attr_row(attribute)].colour[0] & 0x0F];
}

// How key pixels of a colour format become the cell's background.
struct KEYING {
    uint8_t key;        // the transparent value
    uint8_t colour;     // what it becomes
    bool replace;       // false: copied unchanged
};

// Chooses the replacement once per cell or frame, so the pixel loops only compare against one key.
// When replace is false the key value itself reaches the output.
KEYING Keying(int32_t format, uint8_t background, bool alt_colours)
{
    if (format == ICON_FMT_C16)
        return {ICON_KEY_C16, background, background != ICON_KEY_C16};
    // With alternative colours key pixels become 15 whatever the background is, and this case is
    // tested before the background is looked at.
    if (alt_colours)
        return {ICON_KEY_C256, 15, true};
    return {ICON_KEY_C256, background, background != 15};
}

}  // namespace

// Size of one animation frame; frames follow each other, so frame n starts at n times this value.
// A 2 x 1 cell icon takes 2 * 1 * 1 * 10 = 20 bytes in format 1 and 2 * 16 * 1 * 20 = 640 in
// format 4. Bad arguments give 0.
int32_t Icon_frame_bytes(int32_t format, int32_t width, int32_t height)
{
    if (format < 0 || format > ICON_FMT_C256 || width <= 0 || height <= 0)
        return 0;
    const FORMAT_GEOMETRY& g = GEOMETRY[format];
    return width * g.bytes_per_col * height * g.rows_per_cell;
}

// Draws the one cell of an icon that lcd.cur_cell points to into fd->out, so the caller sets both
// first. If the cell does not match its icon record or no bitmap exists, it returns with the
// output untouched.
void Lcd_render_icon_cell(LCD_FRAME_DESC* fd)
{
    const LCD_CELL& cell = *lcd.cur_cell;
    const ICON_DEF* icon = Lcd_icon_record(mmicode_map[cell.code]);
    // The code must lie in base .. base + frames - 1, since its distance from base is the frame
    // number used to address the bitmap.
    if (!icon || cell.code < icon->base || cell.code - icon->base >= icon->frames)
        return;
    if (cell.icon_row >= icon->height || cell.icon_col >= icon->width)
        return;
    const int32_t frame = cell.code - icon->base;
    int32_t format = fd->type == LCD_MODE_MONO ? ICON_FMT_MONO
                     : fd->type == LCD_MODE_C16 ? ICON_FMT_C16
                                                : ICON_FMT_C256;
    const uint8_t* bitmap = icon->bitmap[format - 1];
    bool convert = false;
    // A missing colour bitmap is replaced by the one-bit artwork of the same cell size: 8 x 10 for
    // 16 colours, 16 x 20 for 256. Pixels then map one to one and only their values need
    // converting.
    if (!bitmap && format != ICON_FMT_MONO) {
        format = format == ICON_FMT_C16 ? ICON_FMT_MONO : ICON_FMT_MONO2X;
        bitmap = icon->bitmap[format - 1];
        convert = true;
    }
    if (!bitmap)
        return;

    const FORMAT_GEOMETRY& g = GEOMETRY[format];
    const int32_t src_stride = icon->width * g.bytes_per_col;
    // Skips whole frames, then the cell rows above, then the cell columns to the left. For a 2 x 2
    // icon in format 1, frame 1, cell row 1, column 1: 40 + 1 * 10 * 2 + 1 = 61.
    const uint8_t* slice = bitmap + frame * Icon_frame_bytes(format, icon->width, icon->height) +
                           cell.icon_row * g.rows_per_cell * src_stride +
                           cell.icon_col * g.bytes_per_col;
    const uint8_t attr_row = Lcd_attr_row(cell.attr);
    const bool highlight = (cell.attr & LCD_ATTR_HIGHLIGHT) != 0;
    // Highlight lines belong to the outline of the whole icon, so each cell draws only the edges
    // it shares with that outline.
    const bool top = cell.icon_row == 0, bottom = cell.icon_row == icon->height - 1;
    const bool left = cell.icon_col == 0, right = cell.icon_col == icon->width - 1;
    // Artwork larger than the screen cell is cropped at the bottom. The bottom highlight line is
    // placed at rows - 1 so that it survives the cropping.
    const int32_t rows = fd->cell_h < g.rows_per_cell ? fd->cell_h : g.rows_per_cell;
    uint8_t* out = fd->out;

    if (fd->type == LCD_MODE_MONO) {
        for (int32_t y = 0; y < rows; ++y, out += fd->row_bytes) {
            uint8_t b = slice[y * src_stride];
            if (highlight) {
                // A highlighted icon is either inverted as a whole or given a one-pixel outline,
                // depending on its record.
                if (icon->invert) {
                    b = static_cast<uint8_t>(~b);
                } else {
                    if ((top && y == 0) || (bottom && y == rows - 1))
                        b = 0xFF;
                    if (left)
                        b |= 0x80;
                    if (right)
                        b |= 0x01;
                }
            }
            *out = b;
        }
        return;
    }

    const int32_t out_bits = fd->type == LCD_MODE_C16 ? 4 : 8;
    const int32_t pixels = fd->cell_w < g.pixels ? fd->cell_w : g.pixels;
    const uint8_t fg = fd->fg[attr_row];
    // Keying follows the output mode, not the source bitmap, because converted one-bit pixels take
    // on that mode's key value before the replacement step.
    const KEYING k = Keying(fd->type == LCD_MODE_C16 ? ICON_FMT_C16 : ICON_FMT_C256,
                            fd->bg[attr_row], fd->type == LCD_MODE_C256 && pv::syst_use_alt_colors() != 0);
    const uint8_t pen = highlight ? Pen_colour(cell.attr, fd->palette) : 0;
    for (int32_t y = 0; y < rows; ++y, out += fd->row_bytes) {
        const uint8_t* src = slice + y * src_stride;
        const bool line_row = highlight && ((top && y == 0) || (bottom && y == rows - 1));
        for (int32_t x = 0; x < pixels; ++x) {
            uint8_t v = Get_px(src, g.bits, x);
            // The order matters: conversion turns clear bits into the key, keying then turns the
            // key into the background, and the highlight pen goes last so that it covers both.
            if (convert)
                v = v ? fg : k.key;
            if (k.replace && v == k.key)
                v = k.colour;
            if (highlight && (line_row || (left && x == 0) || (right && x == pixels - 1)))
                v = pen;
            Put_px(out, out_bits, x, v);
        }
    }
}

// An id outside 0 - 0xFFFF becomes a null record, which the call below answers with false.
bool Icon_render(uint8_t* dst, int32_t pitch, int32_t format, int32_t icon_id, int32_t frame,
                 uint8_t attribute)
{
    const ICON_DEF* icon =
        icon_id >= 0 && icon_id <= 0xFFFF ? Lcd_icon_record(icon_id) : nullptr;
    return Icon_render_record(dst, pitch, format, icon, frame, attribute);
}

// Renders a complete frame in the stored format, without conversion from another one. The
// destination must hold height * rows_per_cell rows of pitch bytes. Every false return comes
// before the first write, so a refused call leaves the destination unchanged.
bool Icon_render_record(uint8_t* dst, int32_t pitch, int32_t format, const ICON_DEF* icon,
                        int32_t frame, uint8_t attribute)
{
    if (!dst || !icon || format < 0 || format > ICON_FMT_C256 || icon->frames == 0)
        return false;
    format = Norm_format(format);
    const uint8_t* bitmap = icon->bitmap[format - 1];
    if (!bitmap)
        return false;
    const FORMAT_GEOMETRY& g = GEOMETRY[format];
    const int32_t row_bytes = icon->width * g.bytes_per_col;
    const int32_t rows = icon->height * g.rows_per_cell;
    const int32_t pixels = icon->width * g.pixels;
    if (pitch < row_bytes)
        return false;
    // Frame numbers out of range are clamped to the last or first frame instead of refused. The
    // check for 0 frames above keeps frames - 1 from going negative.
    if (frame >= icon->frames)
        frame = icon->frames - 1;
    if (frame < 0)
        frame = 0;
    const uint8_t* src = bitmap + frame * Icon_frame_bytes(format, icon->width, icon->height);
    const bool highlight = (attribute & LCD_ATTR_HIGHLIGHT) != 0;
    // Any theme number other than 1 selects table entry 0.
    const int32_t theme = lcd_color_theme == 1 ? 1 : 0;

    if (g.bits == 1) {
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* out = dst + y * pitch;
            std::memcpy(out, src + y * row_bytes, static_cast<size_t>(row_bytes));
            if (!highlight)
                continue;
            // Same highlight rule as in the cell renderer, but applied to full rows: inversion, or
            // a solid first and last row with one edge bit at each end of the rows between.
            if (icon->invert) {
                for (int32_t b = 0; b < row_bytes; ++b)
                    out[b] = static_cast<uint8_t>(~out[b]);
            } else if (y == 0 || y == rows - 1) {
                std::memset(out, 0xFF, static_cast<size_t>(row_bytes));
            } else {
                out[0] |= 0x80;
                out[row_bytes - 1] |= 0x01;
            }
        }
        return true;
    }

    // The background comes from the theme tables here, not from a frame descriptor, and the
    // alternative colours are not applied.
    const KEYING k = Keying(format, lcd_theme_bg[theme][Lcd_attr_row(attribute)], false);
    const uint8_t pen = highlight ? Pen_colour(attribute, lcd_theme_palette[theme]) : 0;
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* out = dst + y * pitch;
        const uint8_t* in = src + y * row_bytes;
        for (int32_t x = 0; x < pixels; ++x) {
            uint8_t v = Get_px(in, g.bits, x);
            if (k.replace && v == k.key)
                v = k.colour;
            if (highlight && (y == 0 || y == rows - 1 || x == 0 || x == pixels - 1))
                v = pen;
            Put_px(out, g.bits, x, v);
        }
    }
    return true;
}
