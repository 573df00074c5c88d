/*
 * Draws the LCD for a Qt view in one of two ways, chosen by bAmxStyle. At zero the view shows a
 * backing image that the drawing callbacks paint into, marking each touched rectangle for repaint;
 * otherwise the firmware's frame is converted to an image, scaled and kept until the cells change.
 * Lcd_paint_install has to name the view before repaints can be asked for, and Lcd_view_resized
 * has to make the backing image before the callbacks draw. While printing, the same callbacks
 * paint on the printer's painter and leave the window alone.
 */
#include "win/host_qt/qt_lcdpaint.h"

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdfont.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitables.h"
#include "host/host_lcd.h"
#include "kernel/text.h"
#include "win/lcdcolours.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Both have to be set for printing to take effect: Printing() tests the pair, so a flag without a
// painter still draws to the window.
int32_t bPrinting = 0;
QPainter* print_dc = nullptr;

namespace {
// A guarded pointer: it turns null when the widget is destroyed, so a late update or flush finds
// no view instead of a dangling one.
QPointer<QWidget> lcd_view;
// Null until the first valid size arrives; Backing_ready() makes the drawing callbacks return
// early until then.
QImage backing;
// The graphic style's frame as last shown, and its copy scaled to the view.
QImage frame_image, scaled_frame;
// Forces a conversion after a view is installed, even if the cells already match their shadow
// copies.
bool frame_stale = true;
// The LCD font's weight from the font record's 100-900 scale.
constexpr int LOGFONT_BOLD = 700;
// A text of this many underscores is a rule line; the rule is this thick.
constexpr int32_t RULE_FULL = 40, RULE_SHORT = 38, RULE_WIDTH = 3;
// The message line, which never gets a rounded bar.
constexpr int32_t MESSAGE_ROW = 23;
constexpr uint8_t ARTWORK_ROUNDED_BAR = 4;
// Box styles with rounded corners, the attributes that boxes read differently, and the frame
// colour of the tabs.
constexpr int32_t BOX_ROUND = 2, BOX_TABS = 3;
constexpr int32_t ATTR_INVERSE = 1, ATTR_INVERSE_BLACK = 18, ATTR_WHITE_ON_BLACK = 10,
                  ATTR_TAB_FRAME = 15, ATTR_GRAPH = 2;
// A box narrower than this many cells gets square corners whatever its style.
constexpr int32_t BOX_MIN_ROUND_CELLS = 3;
// Icons drawn in the monochrome format: 8 x 10 pixels per cell, one byte per cell column.
constexpr int32_t ICON_CELL_W = 8, ICON_CELL_H = 10;
// Bounds the static pixel buffer in Icon_image. Both callers refuse a larger icon before anything
// is rendered into that buffer.
constexpr int32_t ICON_MAX_CELLS = LCD_CELLS;
// The width of an icon as a share of its height when its cell width isn't kept: 60 pixels high
// gives 48 wide.
constexpr double ICON_NARROW = 0.8;
// After this lead byte the trail byte becomes the high byte of the character and the low byte is
// zero.
constexpr uint8_t ZERO_LOW_LEAD = 0xFF;

QColor Colour(COLORREF c) { return Qt_colour(c); }

bool Printing() { return bPrinting != 0 && print_dc != nullptr; }

// Asks Qt for a later paint of the rectangle. A print changes nothing in the window, so it asks
// for none.
void Changed(const QRect& r)
{
    if (lcd_view && !Printing())
        lcd_view->update(r);
}

// Printing needs no backing image, because print_dc is the device then.
bool Backing_ready() { return Printing() || !backing.isNull(); }

// The attribute's colours on the device drawn to: the printer's colours while printing.
LCD_COLOURS Attr(int32_t attribute) { return Lcd_attr_colours(attribute, Printing()); }

// While printing only the inverse attributes put a background on paper.
bool Paper_background(int32_t attribute)
{
    // Only the masked bits are compared, so the attribute's other bits have no say in whether
    // paper gets a background.
    const int32_t row = attribute & LCD_ATTR_ROW_MASK;
    return !Printing() || row == ATTR_INVERSE || row == ATTR_INVERSE_BLACK;
}

// The painter of the device drawn to: the backing image, or the printer's painter shifted by the
// print margin (its state is given back when the drawing is done).
class Target {
public:
    // A temporary Target lives to the end of its statement, so Target()->drawImage(...) opens,
    // draws and closes in one go. Two must not be alive together on the backing image, as Qt
    // allows one active painter per image.
    Target()
    {
        if (Printing()) {
            p = print_dc;
            p->save();
            p->translate(print_margin.x, print_margin.y);
        } else {
            own.begin(&backing);
            p = &own;
        }
    }
    // Undoes the save made in the constructor, so that the margin shift, pen, font and clip of one
    // drawing don't carry over to the next. On the backing image the painter ends when own is
    // destroyed.
    ~Target()
    {
        if (p == print_dc)
            p->restore();
    }
    // A copy would restore the printer's painter twice, or keep a pointer into the other object.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    QPainter& operator*() { return *p; }
    QPainter* operator->() { return p; }

private:
    QPainter own;
    QPainter* p = nullptr;
};

// On screen the line is solid and has the caller's width. On paper the attribute's own pen width
// and style take over, and a width of zero or less becomes 1.
QPen Line_pen(const LCD_COLOURS& c, int width)
{
    QPen pen(Colour(c.line), width);
    if (Printing()) {
        pen.setWidth(c.pen_width > 0 ? c.pen_width : 1);
        pen.setStyle(c.pen_style == PEN_DASHED ? Qt::DashLine : c.pen_style == PEN_DOTTED ? Qt::DotLine : Qt::SolidLine);
    }
    return pen;
}

// The UTF-16 unit of the double-byte character at text[i] (lead byte and trail byte).
QChar Wide_char(uint8_t lead, uint8_t trail)
{
    // The lead byte's class serves as the high byte: class 0x30 with trail 0x42 gives 0x3042.
    // After lead 0xFF, trail 0x4E gives 0x4E00.
    const uint8_t cls = CHAR_CLASS[lead].char_class;
    return QChar(static_cast<char16_t>(lead == ZERO_LOW_LEAD ? trail << 8 : cls << 8 | trail));
}

void Fill_background(QPainter& p, const QRect& r, const QColor& bg, int32_t row)
{
    if (text_artwork == ARTWORK_ROUNDED_BAR && row != MESSAGE_ROW) {
        // Half a cell height rounds the ends of a one-row bar into half circles: a 20-pixel cell
        // gives a radius of 10.
        const int radius = lcd.chr.y / 2;
        // The one-pixel pen makes the outline a pixel wider and taller than its rectangle. The
        // shift puts that pixel at the left and top, so the bar still ends with the last cell on
        // the right.
        const QRect bar = r.translated(-1, -1);
        p.setPen(QPen(bg, 1));
        p.setBrush(bg);
        p.drawRoundedRect(bar, radius, radius);
        return;
    }
    p.fillRect(r, bg);
}

// The MMI's own 16 x 20 glyph of a reserved byte, stretched into its cell.
void Paint_glyph(uint8_t byte, int32_t x, int32_t y, int32_t attribute)
{
    const uint16_t k = mmicode_map[byte];
    // A byte that maps past the glyph table draws nothing, which also keeps the lookup below
    // inside the table.
    if (k >= LCD_SB_GLYPHS)
        return;
    constexpr int GLYPH_W = 16, GLYPH_H = 20, SMALL_W = 8, SMALL_H = 10;
    const LCD_COLOURS c = Attr(attribute);
    QImage img(GLYPH_W, GLYPH_H, QImage::Format_RGB32);
    const QRgb ink = Colour(c.text).rgb(), paper = Colour(c.background).rgb();
    const uint8_t* rows = lcd_font_16x20[k] + LCD_FONT_16X20_ROWS;
    for (int r = 0; r < GLYPH_H; ++r) {
        // Each row is two bytes, the left half first, so bit 15 is the leftmost pixel.
        const uint16_t bits = static_cast<uint16_t>(rows[2 * r] << 8 | rows[2 * r + 1]);
        for (int col = 0; col < GLYPH_W; ++col)
            img.setPixel(col, r, (bits >> (GLYPH_W - 1 - col)) & 1 ? ink : paper);
    }
    // The height follows the cell width in the shape 8 to 10, rounded to the nearest pixel: a cell
    // 10 wide gives (100 + 4) / 8 = 13.
    int32_t w = lcd.chr.x, h = (lcd.chr.x * SMALL_H + 4) / SMALL_W;
    // Below 8 x 10 the glyph is not shrunk further, only centred in the cell's height. A larger
    // one is centred if it is lower than the cell, else cut to the cell height: 13 in a cell of 20
    // moves down by (20 + 1 - 13) / 2 = 4.
    if (lcd.chr.x < SMALL_W || h < SMALL_H) {
        w = SMALL_W;
        h = SMALL_H;
        y += (lcd.chr.y - SMALL_H) / 2;
    } else if (h < lcd.chr.y)
        y += (lcd.chr.y + 1 - h) / 2;
    else
        h = lcd.chr.y;
    const QRect target(x, y, w, h);
    Target()->drawImage(target, img);
    Changed(target);
}

// Places every character at its own column, so a PC font whose widths differ from the cell can't
// make the text drift. A double-byte character takes two cells, a reserved byte one. The
// background goes first, then the font's characters, then the MMI's glyphs.
void Paint_text(int32_t x, int32_t y, const char* text, int32_t count, int32_t attribute)
{
    if (!Backing_ready() || !text || count <= 0)
        return;
    if (count > LCD_COLUMNS * 2)
        count = LCD_COLUMNS * 2;
    const LCD_COLOURS c = Attr(attribute);
    const QRect cells(x, y, count * lcd.chr.x, lcd.chr.y);
    // Reserved bytes are the MMI's own glyphs, drawn once the text is done.
    int32_t glyph_x[LCD_COLUMNS];
    uint8_t glyph_byte[LCD_COLUMNS];
    int32_t glyphs = 0;
    {
        // The inner block closes this painter before Paint_glyph opens its own on the same image.
        Target target;
        QPainter& p = *target;
        // The row number serves to recognise the message line; the test on the cell height
        // prevents a division by zero.
        if (Paper_background(attribute))
            Fill_background(p, cells, Colour(c.background), lcd.chr.y > 0 ? y / lcd.chr.y : 0);
        // The offset moves the characters and the rule within their cells. The background and the
        // glyphs don't follow it.
        const int tx = x + lcd.scoff.x, ty = y + lcd.scoff.y;
        // Only these two lengths can be a rule, and a single other byte makes the whole text draw
        // as ordinary characters.
        bool rule = count == RULE_FULL || count == RULE_SHORT;
        for (int32_t i = 0; rule && i < count; ++i)
            rule = text[i] == '_';
        if (rule) {
            // One filled bar across all the cells leaves no gaps, as underscores narrower than
            // their cells would.
            p.fillRect(QRect(cells.left(), ty + lcd.chr.y / 2 - RULE_WIDTH / 2, cells.width(), RULE_WIDTH),
                       Colour(c.text));
            Changed(cells);
            return;
        }
        p.setFont(Lcd_qfont(lcd_logfont));
        p.setPen(Colour(c.text));
        // drawText wants the baseline but the cell is given by its top; adding the ascent turns
        // one into the other.
        const int ascent = p.fontMetrics().ascent();
        for (int32_t i = 0; i < count;) {
            const uint8_t b = static_cast<uint8_t>(text[i]);
            const uint8_t cls = CHAR_CLASS[b].char_class;
            const int cx = tx + i * lcd.chr.x;
            if (cls == CC_RESERVED) {
                // The arrays hold one row of glyphs, so further ones are passed over rather than
                // written past the end.
                if (glyphs < LCD_COLUMNS) {
                    glyph_x[glyphs] = x + i * lcd.chr.x;
                    glyph_byte[glyphs++] = b;
                }
                ++i;
                continue;
            }
            if (cls == CC_PRINTABLE) {
                p.drawText(QPoint(cx, ty + ascent), QString(QChar(b)));
                ++i;
                continue;
            }
            // A class above CC_PRINTABLE marks a lead byte. Its trail byte must lie within count
            // and not be zero; a lead byte without one leaves its cell blank and the loop goes on
            // with the next byte.
            if (cls > CC_PRINTABLE && i + 1 < count && text[i + 1] != 0) {
                p.drawText(QPoint(cx, ty + ascent), QString(Wide_char(b, static_cast<uint8_t>(text[i + 1]))));
                i += 2;
                continue;
            }
            ++i;   // a space
        }
    }
    Changed(cells);
    // Each glyph paints its own background too, so this has to follow the text's fill or the fill
    // would cover it.
    for (int32_t g = 0; g < glyphs; ++g)
        Paint_glyph(glyph_byte[g], glyph_x[g], y, attribute);
}

void Paint_fill(const LCD_RECT* r)
{
    if (!Backing_ready() || !r)
        return;
    // On paper a fill in an ordinary attribute is dropped, so nothing is printed for it.
    if (!Paper_background(r->attribute))
        return;
    const QRect rect(r->x, r->y, r->width, r->height);
    Target()->fillRect(rect, Colour(Attr(r->attribute).background));
    Changed(rect);
}

// Draws the outline and, for tabs, the corner strips; the interior is left as it was. The unnamed
// parameters belong to the painter table's signature and have no effect here.
void Paint_box(const LCD_RECT* r, int32_t style, int32_t, const char*)
{
    if (!Backing_ready() || !r)
        return;
    int32_t a = r->attribute & LCD_ATTR_ROW_MASK;
    // Outlines don't use the inverse attributes' own colours: one becomes attribute 0, the other
    // white on black. The flag is kept because the tab style still treats the upper corners of an
    // inverse box differently.
    const bool inverse = a == ATTR_INVERSE;
    if (inverse)
        a = 0;
    else if (a == ATTR_INVERSE_BLACK)
        a = ATTR_WHITE_ON_BLACK;
    const LCD_COLOURS c = Attr(a);
    // With a cell of 12 x 20 a round box gets a radius of 10, tabs get 12, and other styles have
    // square corners.
    int32_t radius = style == BOX_ROUND ? lcd.chr.y / 2 : style == BOX_TABS ? lcd.chr.x : 0;
    if (r->width < BOX_MIN_ROUND_CELLS * lcd.chr.x)
        radius = 0;
    const int32_t w = r->thickness > 0 ? r->thickness : 1;
    int32_t x = r->x, y = r->y, width = r->width, height = r->height;
    // A thick line moves the origin in by w - 1 and shrinks the box by as much, so the right and
    // bottom edges stay put: thickness 3 on a box at x 10, 100 wide, gives x 12 and width 98,
    // still ending at 110.
    if (w > 1) {
        x += w - 1;
        y += w - 1;
        width -= w - 1;
        height -= w - 1;
    }
    Target target;
    QPainter& p = *target;
    p.setBrush(Qt::NoBrush);
    const QColor line = Colour(c.line);
    if (radius == 0) {
        // The outline runs along the rectangle's edge and grows inwards.
        for (int32_t k = 0; k < w && width - 2 * k > 0 && height - 2 * k > 0; ++k) {
            // A one-pixel pen covers one pixel more than the rectangle's size, hence the - 1 in
            // the size. The loop ends early when a thick line has used up a small box.
            p.setPen(QPen(line, 1));
            p.drawRect(QRect(x + k, y + k, width - 2 * k - 1, height - 2 * k - 1));
        }
    } else {
        const QRect outline(x, y, width - 1, height - 1);
        if (style == BOX_TABS) {
            // Tabs in the frame colour below the corners: a cell-wide strip down each side.
            const QColor frame = Colour(Attr(ATTR_TAB_FRAME).background);
            const int32_t B = y + height - 1, R = x + width - 1;
            const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
            // The lower strips start one cell above the bottom edge and stop short of it by the
            // radius, clear of the curve. With a cell of 12 x 20 they are 20 - 12 = 8 high.
            p.fillRect(QRect(x, B - ch + 1, cw, ch - radius), frame);
            p.fillRect(QRect(R - cw + 1, B - ch + 1, cw, ch - radius), frame);
            // A normal box also gets strips from just below its upper corners, while an inverse
            // one has those corners filled square in the line colour.
            if (!inverse) {
                p.fillRect(QRect(x, y + radius, cw, ch - w + 2 - radius), frame);
                p.fillRect(QRect(R - cw + 1, y + radius, cw, ch - w + 2 - radius), frame);
            } else {
                p.fillRect(QRect(x, y, cw, radius), line);
                p.fillRect(QRect(R - cw + 1, y, cw, radius), line);
            }
        }
        // The outline comes last so that it lies over the strips.
        p.setPen(QPen(line, w));
        p.drawRoundedRect(outline, radius, radius);
    }
    // A thick rounded outline is centred on its path and so reaches past the rectangle at the
    // right and bottom; the repaint area is widened by the thickness to take that in.
    Changed(QRect(r->x - w, r->y - w, r->width + 2 * w, r->height + 2 * w));
}

// With one point, or without a point list, width and height describe a single horizontal or
// vertical line from x, y. Otherwise the points are joined in their order.
void Paint_polyline(const LCD_PLOT* plot)
{
    if (!Backing_ready() || !plot || plot->count < 1)
        return;
    const LCD_COLOURS c = Attr(plot->pen);
    Target target;
    QPainter& p = *target;
    p.setPen(Line_pen(c, 1));
    // The clip needs no reset: it ends with the Target, by the restore on the printer or with the
    // image's own painter.
    if (plot->window)
        p.setClipRect(QRect(plot->window->x, plot->window->y, plot->window->width, plot->window->height));
    QRect bounds;
    if (plot->count == 1 || !plot->points) {
        const int32_t dx = plot->width, dy = plot->height;
        // The horizontal extent is tried first, and an extent below 2 either way draws nothing.
        // The sign gives the direction: a width of -5 draws to the left.
        if (std::abs(dx) >= 2)
            p.drawLine(plot->x, plot->y, plot->x + dx, plot->y);
        else if (std::abs(dy) >= 2)
            p.drawLine(plot->x, plot->y, plot->x, plot->y + dy);
        // A negative extent puts the corners in the wrong order, which normalized() sets right.
        bounds = QRect(QPoint(plot->x, plot->y), QPoint(plot->x + dx, plot->y + dy)).normalized();
    } else {
        const LCD_POINT* pt = plot->points;
        bounds = QRect(pt[0].x, pt[0].y, 1, 1);
        for (int32_t i = 1; i < plot->count; ++i) {
            p.drawLine(pt[i - 1].x, pt[i - 1].y, pt[i].x, pt[i].y);
            bounds |= QRect(pt[i].x, pt[i].y, 1, 1);
        }
        // The curve is carried one pixel to the right of its last point, so even points that all
        // coincide leave a mark.
        const LCD_POINT& last = pt[plot->count - 1];
        p.drawLine(last.x, last.y, last.x + 1, last.y);
    }
    // One pixel more to the right and bottom takes in that end piece.
    Changed(bounds.adjusted(0, 0, 1, 1));
}

// The column counts cells but y is in pixels and names the middle of the text, so half a cell
// height is taken off to get its top.
void Paint_number(int32_t value, int32_t column, int32_t y)
{
    if (!Backing_ready())
        return;
    char text[16];
    // Padding to four characters lines numbers up on the right: 25 gets two spaces in front.
    std::snprintf(text, sizeof text, "%4d", value);
    const int32_t x = column * lcd.chr.x;
    y -= lcd.chr.y / 2;
    Target target;
    QPainter& p = *target;
    p.setFont(Lcd_qfont(lcd_logfont));
    p.setPen(Colour(Attr(ATTR_GRAPH).line));
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), QString::fromLatin1(text));
    Changed(QRect(x, y, 4 * lcd.chr.x, lcd.chr.y));
}

// One frame of an icon as an image: in colour (16 x 20 per cell through the display's
// 256-colour palette, its last two entries the text and background colours) when colour icons
// are on and the icon has that picture, else in one bit (8 x 10 per cell).
QImage Icon_image(const ICON_DEF* icon, int32_t icon_id, int32_t frame, int32_t attribute, const LCD_COLOURS& c,
                  bool colour)
{
    constexpr int C256_W = 16, C256_H = 20;
    constexpr uint8_t PAL_TEXT = 254, PAL_BACKGROUND = 255;
    // Shared by all calls and cleared before each rendering, so the pixels are copied into an
    // image of their own before returning. The colour format sets the size at 320 bytes per cell;
    // one bit per pixel needs 10.
    static uint8_t pixels[ICON_MAX_CELLS * C256_W * C256_H];
    const QRgb ink = Colour(c.text).rgb(), paper = Colour(c.background).rgb();
    if (colour) {
        const int32_t pitch = icon->width * C256_W;
        std::memset(pixels, 0, sizeof pixels);
        // When no colour picture is rendered, control falls through to the one-bit form; only a
        // failure there gives a null image.
        if (Icon_render(pixels, pitch, ICON_FMT_C256, icon_id, frame, static_cast<uint8_t>(attribute))) {
            QImage img(icon->width * C256_W, icon->height * C256_H, QImage::Format_RGB32);
            for (int row = 0; row < img.height(); ++row)
                for (int col = 0; col < img.width(); ++col) {
                    // Palette entries lie in the order blue, green, red. Indices 254 and 255
                    // bypass the palette, so those parts of a colour icon follow the caller's
                    // colours.
                    const uint8_t v = pixels[row * pitch + col];
                    const uint8_t* bgr = lcd_bmi_c256.colours[v];
                    img.setPixel(col, row, v == PAL_TEXT         ? ink
                                           : v == PAL_BACKGROUND ? paper
                                                                 : qRgb(bgr[2], bgr[1], bgr[0]));
                }
            return img;
        }
    }
    const int32_t pitch = icon->width;
    std::memset(pixels, 0, sizeof pixels);
    if (!Icon_render(pixels, pitch, ICON_FMT_MONO, icon_id, frame, static_cast<uint8_t>(attribute)))
        return QImage();
    QImage img(icon->width * ICON_CELL_W, icon->height * ICON_CELL_H, QImage::Format_RGB32);
    for (int row = 0; row < img.height(); ++row)
        for (int col = 0; col < img.width(); ++col) {
            // One byte holds eight pixels, the leftmost in the highest bit: column 10 is bit 5 of
            // the row's second byte.
            const uint8_t byte = pixels[row * pitch + col / ICON_CELL_W];
            img.setPixel(col, row, (byte >> (7 - col % ICON_CELL_W)) & 1 ? ink : paper);
        }
    return img;
}

void Paint_icon(int32_t icon_id, int32_t frame, int32_t x, int32_t y, int32_t attribute, int32_t option)
{
    const ICON_DEF* icon = Icon_record(static_cast<MMI_ID>(icon_id));
    if (!Backing_ready() || !icon || icon->width == 0 || icon->height == 0 ||
        icon->width * icon->height > ICON_MAX_CELLS)
        return;
    const QImage img = Icon_image(icon, icon_id, frame, attribute, Attr(attribute), clrIcons != 0);
    if (img.isNull())
        return;
    int w = icon->width * lcd.chr.x, h = icon->height * lcd.chr.y;
    // With option the icon keeps its cell width and gives up a third of a cell at the bottom;
    // without it the height is kept and the width follows from that. In cells of 12 x 20 a 5 x 3
    // icon becomes 60 x 54 or 48 x 60.
    if (option)
        h -= lcd.chr.y / 3;
    else
        w = static_cast<int>(h * ICON_NARROW);
    const QRect target(x, y, w, h);
    Target()->drawImage(target, img);
    Changed(target);
}
}

QString Lcd_text_qstring(const char* text)
{
    QString out;
    if (!text)
        return out;
    for (size_t i = 0; text[i];) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        const uint8_t cls = CHAR_CLASS[b].char_class;
        // Reading the next byte is allowed because this one isn't the terminator. A lead byte
        // right before the terminator counts as a single character, so the loop can't step over
        // the end.
        if (cls > CC_PRINTABLE && text[i + 1] != 0) {
            out += Wide_char(b, static_cast<uint8_t>(text[i + 1]));
            i += 2;
            continue;
        }
        out += QChar(b);
        ++i;
    }
    return out;
}

// Draws the string in one call, so the font's own widths set the spacing, not the cells as in
// Paint_text.
void Text_out_dbcs(QPainter& p, int32_t x, int32_t y, const char* text)
{
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), Lcd_text_qstring(text));
}

QImage Lcd_icon_image(int32_t icon_id, int32_t frame, COLORREF text, COLORREF background, bool colour)
{
    const ICON_DEF* icon = Icon_record(static_cast<MMI_ID>(icon_id));
    if (!icon || icon->width == 0 || icon->height == 0 || icon->width * icon->height > ICON_MAX_CELLS)
        return QImage();
    // Icon_image reads just the text and background colours; the line colour and pen only complete
    // the record.
    const LCD_COLOURS c{text, background, text, PEN_SOLID, 1};
    return Icon_image(icon, icon_id, frame, 0, c, colour);
}

QImage Lcd_frame_to_image(const LCD_FRAME_DESC& fd)
{
    if (!fd.frame || !fd.header || fd.width <= 0 || fd.height <= 0)
        return QImage();
    const LCD_BITMAP_INFO& h = *fd.header;
    // Any depth other than 1 or 4 is read as one byte per pixel.
    const int bits = h.bit_count == 1 || h.bit_count == 4 ? h.bit_count : 8;
    // Compared in bits and in 64-bit arithmetic, so a large width can't overflow: 321 pixels at 4
    // bits need 1284 bits, and a row of 160 bytes has 1280, so it is refused.
    if (static_cast<int64_t>(fd.width) * bits > static_cast<int64_t>(fd.row_bytes) * 8)
        return QImage();   // rows too short for the width: nothing trustworthy to show
    QImage img(fd.width, fd.height, QImage::Format_RGB32);
    // The loop stops at the first row that the frame's size doesn't cover, and the rows from there
    // on stay black.
    img.fill(Qt::black);
    for (int y = 0; y < fd.height; ++y) {
        const uint8_t* row = fd.frame + static_cast<ptrdiff_t>(y) * fd.row_bytes;
        if ((y + 1) * fd.row_bytes > fd.size)
            break;
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < fd.width; ++x) {
            uint32_t index;
            // In the packed depths the left pixel sits in the higher bits: at 4 bits per pixel the
            // byte 0xA3 gives index 10, then 3.
            switch (bits) {
            case 1: index = (row[x / 8] >> (7 - x % 8)) & 1u; break;
            case 4: index = x % 2 ? row[x / 2] & 0x0Fu : row[x / 2] >> 4; break;
            default: index = row[x]; break;
            }
            const uint8_t* bgr = h.colours[index & 0xFF];
            out[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
    }
    return img;
}

namespace {
// A full redraw counts as a change even without an active buffer; otherwise no buffer means no
// change. This only compares and leaves the shadow copies as they are.
bool Frame_changed()
{
    const LCD_SCREEN_BUF* active = lcd.active;
    if (lcd.full_redraw)
        return true;
    if (!active)
        return false;
    return std::memcmp(active->cells, lcd.shadow_cells, sizeof lcd.shadow_cells) != 0 ||
           std::memcmp(active->overlay, lcd.shadow_overlay, sizeof lcd.shadow_overlay) != 0 ||
           std::memcmp(active->icon_y, lcd.shadow_icon_y, sizeof lcd.shadow_icon_y) != 0;
}
}

void Lcd_install_painters();

namespace {
// The flush: the picture drawn so far is painted now, also inside a nested wait or a dialog where
// the main loop does not look for changes.  Text style paints into the view as it draws; graphic
// style takes the changed frame.
void Paint_flush()
{
    // repaint() paints before it returns, where update() would wait for the event loop.
    if (bAmxStyle != 0 && lcd_view && Frame_changed())
        lcd_view->repaint();
}
}

QFont Lcd_qfont(const LOGFONT& lf)
{
    QFont f(QString::fromLatin1(lf.lfFaceName));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // Qt takes no pixel size of zero or less, so such a height becomes 1.
    f.setPixelSize(lf.lfHeight > 0 ? lf.lfHeight : 1);
    f.setWeight(lf.lfWeight >= LOGFONT_BOLD ? QFont::Bold : QFont::Normal);
    f.setKerning(false);
    // Crisp cells like the LCD's own, and the same pixels on every run.
    f.setStyleStrategy(QFont::NoAntialias);
    // Stretch is a percentage of the natural width, measured after size, weight and strategy are
    // set because they affect it: 12 wanted against a natural 10 gives 120. A width of 0 keeps the
    // font's own.
    if (lf.lfWidth > 0) {
        const int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0)
            f.setStretch(lf.lfWidth * 100 / natural);
    }
    return f;
}

// Images made for an earlier view are dropped, and drawing into the backing image waits until
// Lcd_view_resized makes a new one. A null view also takes the painters away from the host.
void Lcd_paint_install(QWidget* view)
{
    lcd_view = view;
    backing = QImage();
    frame_image = scaled_frame = QImage();
    frame_stale = true;
    if (view)
        Lcd_install_painters();
    else
        Host_set_lcd_painters(nullptr);
}

QImage& Lcd_backing_image() { return backing; }

bool Lcd_view_resized(int width, int height)
{
    // An empty size keeps the old image and asks for no redraw.
    if (width <= 0 || height <= 0)
        return false;
    if (backing.width() == width && backing.height() == height)
        return false;
    backing = QImage(width, height, QImage::Format_RGB32);
    backing.fill(Qt_colour(crBg));
    return true;
}

void Lcd_repaint_background()
{
    if (!backing.isNull())
        backing.fill(Qt_colour(crBg));
    scaled_frame = QImage();
    if (lcd_view)
        lcd_view->update();
}

void Lcd_invalidate(int x, int y, int width, int height)
{
    if (lcd_view)
        lcd_view->update(x, y, width, height);
}

bool Lcd_measure_font(const LOGFONT& lf, LCD_TEXT_METRICS* out)
{
    const QFontMetrics m(Lcd_qfont(lf));
    out->ave_width = m.averageCharWidth();
    out->max_width = m.maxWidth();
    out->height = m.height();
    // Negative leading counts as none. The internal leading is what the measured height adds to
    // the requested one: 23 for a font of 20 gives 3.
    out->ext_leading = m.leading() > 0 ? m.leading() : 0;
    out->int_leading = m.height() - lf.lfHeight > 0 ? m.height() - lf.lfHeight : 0;
    out->descent = m.descent();
    return out->ave_width > 0 && out->height > 0;
}

QImage Lcd_view_image(int width, int height)
{
    // At least one pixel each way, because a QPainter can't open a null image.
    QImage out(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
    out.fill(Qt_colour(crBg));
    QPainter p(&out);
    Lcd_paint_view(p, width, height);
    return out;
}

QImage Lcd_scale_nearest(const QImage& src, int width, int height)
{
    if (src.isNull() || width <= 0 || height <= 0)
        return QImage();
    // With both images in one format the loop can copy whole 32-bit pixels.
    const QImage in = src.convertToFormat(QImage::Format_RGB32);
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // The source position is rounded down, so it stays inside the source: from 100 rows to
        // 250, row 7 reads row 700 / 250 = 2. The 64-bit product can't overflow.
        const auto* srow = reinterpret_cast<const QRgb*>(in.constScanLine(static_cast<int>(
            static_cast<int64_t>(y) * in.height() / height)));
        auto* drow = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            drow[x] = srow[static_cast<int64_t>(x) * in.width() / width];
    }
    return out;
}

QImage Lcd_frame_image()
{
    if (frame_stale || Frame_changed()) {
        // The refresh has to precede the conversion, which reads the frame just brought up to
        // date. Clearing the scaled copy makes Lcd_paint_view scale the new picture.
        Lcd_refresh_frame();
        frame_image = Lcd_frame_to_image(lcd.fd);
        scaled_frame = QImage();
        frame_stale = false;
    }
    return frame_image;
}

void Lcd_poll_changes()
{
    // update() only queues a paint, so several polls before the next one still cost a single
    // repaint.
    if (bAmxStyle != 0 && lcd_view && Frame_changed())
        lcd_view->update();
}

void Lcd_install_painters()
{
    // The functions are matched to the members of LCD_PAINTERS by position, so the order here has
    // to follow that struct.
    const LCD_PAINTERS painters{Paint_text, Paint_fill, Paint_icon, Paint_polyline, Paint_number, Paint_box,
                                Paint_flush};
    Host_set_lcd_painters(&painters);
}

void Lcd_paint_view(QPainter& p, int width, int height)
{
    if (bAmxStyle == 0) {
        if (!backing.isNull())
            p.drawImage(0, 0, backing);
        else
            p.fillRect(0, 0, width, height, Qt_colour(crBg));
        return;
    }
    const QImage frame = Lcd_frame_image();
    if (frame.isNull()) {
        p.fillRect(0, 0, width, height, Qt_colour(crBg));
        return;
    }
    // A null image measures 0 x 0, so this one test catches a new view size as well as a scaled
    // copy that Lcd_frame_image() has just cleared.
    if (scaled_frame.width() != width || scaled_frame.height() != height)
        scaled_frame = Lcd_scale_nearest(frame, width, height);
    p.drawImage(0, 0, scaled_frame);
}
