#include "win/host_qt/qt_lcdpaint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> lcd_view;
QImage backing;
// The LCD font's weight from the font record's 100-900 scale.
constexpr int LOGFONT_BOLD = 700;
}

QFont Lcd_qfont(const LOGFONT& lf)
{
    QFont f(QString::fromLatin1(lf.lfFaceName));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(lf.lfHeight > 0 ? lf.lfHeight : 1);
    f.setWeight(lf.lfWeight >= LOGFONT_BOLD ? QFont::Bold : QFont::Normal);
    f.setKerning(false);
    if (lf.lfWidth > 0) {
        const int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0)
            f.setStretch(lf.lfWidth * 100 / natural);
    }
    return f;
}

void Lcd_paint_install(QWidget* view)
{
    lcd_view = view;
    backing = QImage();
}

QImage& Lcd_backing_image() { return backing; }

void Lcd_view_resized(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (backing.width() == width && backing.height() == height)
        return;
    backing = QImage(width, height, QImage::Format_RGB32);
    backing.fill(Qt_colour(crBg));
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
    out->ext_leading = m.leading() > 0 ? m.leading() : 0;
    out->int_leading = m.height() - lf.lfHeight > 0 ? m.height() - lf.lfHeight : 0;
    out->descent = m.descent();
    return out->ave_width > 0 && out->height > 0;
}

QImage Lcd_view_image(int width, int height)
{
    QImage out(width > 0 ? width : 1, height > 0 ? height : 1, QImage::Format_RGB32);
    out.fill(Qt_colour(crBg));
    QPainter p(&out);
    Lcd_paint_view(p, width, height);
    return out;
}

void Lcd_paint_view(QPainter& p, int width, int height)
{
    if (bAmxStyle == 0 && !backing.isNull()) {
        p.drawImage(0, 0, backing);
        return;
    }
    p.fillRect(0, 0, width, height, Qt_colour(crBg));
}
