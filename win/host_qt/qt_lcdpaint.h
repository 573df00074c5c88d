// Painting the LCD into the main window: in the graphic style the firmware's pixel frame
// stretched over the view, in the text style the backing image that the drawing operations draw
// into (cell by cell, with a PC font).
#pragma once
#include <cstdint>

#include "win/lcdgeom.h"
#include "win/settings.h"

#include <QColor>
#include <QImage>

class QPainter;
class QWidget;

// Printing: while bPrinting is set and print_dc names a painter, every drawing operation goes to
// that painter instead of the window, shifted by the print margin, in the print colours, with
// backgrounds only for the inverse attributes.
extern int32_t bPrinting;
extern QPainter* print_dc;

// A colour reference (0x00BBGGRR) as a Qt colour.
inline QColor Qt_colour(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The view that shows the LCD (null: none).
void Lcd_paint_install(QWidget* view);
// The view's new client size: the text style's backing image is made anew, filled with the
// background colour.  True when it was made anew (the MMI must then draw its screen again).
bool Lcd_view_resized(int width, int height);
// Paints the LCD over the view's client area.
void Lcd_paint_view(QPainter& p, int width, int height);
// The LCD as the view shows it, at the client size.
QImage Lcd_view_image(int width, int height);
// The LCD font record as a Qt font.
class QFont;
QFont Lcd_qfont(const LOGFONT& font);
// Metrics of the LCD font at the given height and width (0: its own).
bool Lcd_measure_font(const LOGFONT& font, LCD_TEXT_METRICS* out);
// The text style's backing image (what the drawing operations draw into).
QImage& Lcd_backing_image();
// The rectangle changed: the view repaints it.
void Lcd_invalidate(int x, int y, int width, int height);
// The graphic style's frame, rendered from the cells that changed (null image in text style).
QImage Lcd_frame_image();
// A frame as an image through its colour table (1, 4 or 8 bits per pixel, rows top-down).
struct LCD_FRAME_DESC;
QImage Lcd_frame_to_image(const LCD_FRAME_DESC& fd);
// Text of the MMI's code page (double-byte characters included) as a Qt string.
class QString;
QString Lcd_text_qstring(const char* text);
// Draws such a text with its cell's top at y, as the LCD's text output does.
void Text_out_dbcs(QPainter& p, int32_t x, int32_t y, const char* text);
// One frame of an icon in the given colours: colour (16 x 20 per cell) or one bit (8 x 10 per
// cell); a null image when the icon has no such picture.
QImage Lcd_icon_image(int32_t icon_id, int32_t frame, COLORREF text, COLORREF background, bool colour);
// A nearest-neighbour copy of the image at another size.
QImage Lcd_scale_nearest(const QImage& src, int width, int height);
// After the firmware ran: in the graphic style, a change of the cells repaints the view.
void Lcd_poll_changes();
// The background colour crBg changed: the text style's backing image is filled with it (the MMI
// draws its cells again) and the view is painted again.
void Lcd_repaint_background();
