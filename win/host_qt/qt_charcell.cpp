#include "win/host_qt/qt_charcell.h"

#include "win/charset.h"
#include "win/host_qt/qt_lcdpaint.h"

#include <QChar>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstring>

namespace {

// A pixel counts as ink when its grey level is at least half way to white.
constexpr int INK_LEVEL = 128;
constexpr int BITS_PER_BYTE = 8;

// The cell in white on black, the font without antialiasing (Lcd_qfont), the character's top-left
// at (x, y) as the LCD window draws its text; then each row read into 4 bytes, the leftmost pixel
// in the high bit.
bool Render_cell(const LOGFONT& font, uint16_t code, int32_t cell_w, int32_t cell_h, int32_t x,
                 int32_t y, uint8_t* rows)
{
    if (cell_w <= 0 || cell_h <= 0 || cell_w > CHARSET_CELL_W_MAX || cell_h > CHARSET_CELL_H_MAX)
        return false;
    std::memset(rows, 0, static_cast<size_t>(cell_h) * CHARSET_ROW_BYTES);
    QImage cell(cell_w, cell_h, QImage::Format_RGB32);
    cell.fill(Qt::black);
    {
        QPainter p(&cell);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(Lcd_qfont(font));
        p.setPen(Qt::white);
        p.drawText(QPoint(x, y + p.fontMetrics().ascent()), QString(QChar(code)));
    }
    for (int32_t r = 0; r < cell_h; ++r) {
        const QRgb* line = reinterpret_cast<const QRgb*>(cell.constScanLine(r));
        for (int32_t c = 0; c < cell_w; ++c)
            if (qGray(line[c]) >= INK_LEVEL)
                rows[r * CHARSET_ROW_BYTES + c / BITS_PER_BYTE] |=
                    static_cast<uint8_t>(0x80 >> (c % BITS_PER_BYTE));
    }
    return true;
}

}  // namespace

void Qt_charcell_install() { Charset_set_cell_renderer(Render_cell); }
void Qt_charcell_forget() { Charset_set_cell_renderer(nullptr); }
