/*
 * Draws the defrost schedule as a day chart: a row per circuit with bars across 24 hours and,
 * below, a histogram of how many defrosts overlap minute by minute. One window at a time is held
 * in map_window; Toggle_defrost_map opens or closes it, and the menu and system-text hooks reach
 * it through that pointer. Resizing, scrolling, a filter change, a new minute or bDefrostChanged
 * leads to Redraw, which has Defrost_map_draw collect the rows and paint an image that paintEvent
 * then copies. The layout has to be computed first, since drawing, scrolling and pointer hits all
 * read it. Mouse moves store the hit in pointer, and the timer tick turns a lasting hover into the
 * info box.
 */
#include "win/host_qt/qt_defmap.h"

#include "db/changes/chg_refr.h"
#include "host/host_reset.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "Mmi/phrases.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/mainmenu.h"

#include "mmi_gen/mmi_ids.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QContextMenuEvent>
#include <QCloseEvent>
#include <QMenu>
#include <QWindow>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>

namespace {
constexpr int MAP_FONT_HEIGHT = 12, INFO_FONT_HEIGHT = 10;
constexpr int TIMER_MS = 200;
// Counted in timer ticks: the first may come at once, so the box appears roughly 400 to 600 ms
// after hover_count was last reset.
constexpr int HOVER_TICKS = 3;
constexpr int LIGHTEN = 0x20;
constexpr int HOUR_TICK_STEP = 3, TICK_OVERHANG = 4, DOT_TOP = 6;
constexpr int SCROLL_WIDTH = 16, SCROLL_RIGHT = 19, SCROLL_TOP = 30, SCROLL_HEIGHT_GAP = 100;
constexpr int LIST_X = 10, RACK_LIST_UP = 60, KIND_LIST_UP = 31, LIST_CHARS = 17;
constexpr int INFO_TEXT_X = 4, INFO_TEXT_Y = 2, INFO_SECOND_COLUMN_CW = 15, INFO_OFFSET = 10;
constexpr int PAGE_ROWS = 10;

// The height is in pixels, not points, so the font metrics that the layout is built from do not
// follow the screen's DPI setting. The style hint picks a sans serif substitute where the named
// face is not installed.
QFont Map_font(int height, bool bold = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(height);
    f.setBold(bold);
    return f;
}

// Adds LIGHTEN (32) to each channel and stops at 255: 200 becomes 232, while 240 becomes 255
// instead of an out-of-range value.
QColor Lighter(const QColor& c)
{
    return QColor(std::min(255, c.red() + LIGHTEN), std::min(255, c.green() + LIGHTEN), std::min(255, c.blue() + LIGHTEN));
}

// The hover box, a top-level tooltip window without a parent, so its owner has to delete it.
// Place_info fills info, th and cw before showing it; painting only turns those into positions.
class InfoWindow : public QWidget {
public:
    InfoWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("info"));
    }
    DEFROST_INFO info{};
    int th = 0, cw = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // Columns are 15 average characters apart: with cw 6, column 0 starts at x 4 and column 1
        // at 4 + 15 * 6 = 94. The font is set per line because lines may differ in boldness.
        for (int32_t i = 0; i < info.lines; ++i) {
            p.setFont(Map_font(INFO_FONT_HEIGHT, info.bold[i]));
            Text_out_dbcs(p, INFO_TEXT_X + info.column[i] * INFO_SECOND_COLUMN_CW * cw, INFO_TEXT_Y + info.line[i] * th,
                          info.text[i]);
        }
    }
};

class DefrostMapWindow : public QWidget {
public:
    DefrostMapWindow()
    {
        setObjectName(QStringLiteral("defrost_map"));
        setAttribute(Qt::WA_DeleteOnClose);
        // Without tracking, moves arrive only while a button is held, and pointer would not follow
        // a plain hover.
        setMouseTracking(true);
        const DEFROST_MAP_PLACE place = Defrost_map_read_place();
        move(place.x, place.y);
        // A stored size of zero or less becomes one pixel, so the window and its image never start
        // out empty.
        resize(place.w > 0 ? place.w : 1, place.h > 0 ? place.h : 1);
        scroll = new QScrollBar(Qt::Vertical, this);
        scroll->setObjectName(QStringLiteral("scroll"));
        racks = new QComboBox(this);
        racks->setObjectName(QStringLiteral("racks"));
        kinds = new QComboBox(this);
        kinds->setObjectName(QStringLiteral("kinds"));
        // Entry 0 stands for all racks and entries 1 to n for single racks, hence n + 1 items: 3
        // racks give 4 entries. They are added blank and Retext names them.
        const int32_t n = Defrost_map_rack_count();
        for (int32_t e = 0; e <= n; ++e)
            racks->addItem(QString());
        kinds->addItem(QString());
        kinds->addItem(QString());
        Retext();
        // The filters live outside the window and keep the last choice between openings. A choice
        // beyond the current rack count falls back to entry 0, all racks.
        if (map_rack_filter < 0 || map_rack_filter > n)
            map_rack_filter = 0;
        if (map_kind_filter < 0 || map_kind_filter > 1)
            map_kind_filter = 0;
        racks->setCurrentIndex(map_rack_filter);
        kinds->setCurrentIndex(map_kind_filter);
        for (QComboBox* c : {racks, kinds})
            c->setFont(Map_font(MAP_FONT_HEIGHT));
        // Connected after the stored choices are set: otherwise setCurrentIndex would call
        // Filter_changed and draw before there is a layout.
        connect(racks, &QComboBox::currentIndexChanged, this, [this](int i) { Filter_changed(&map_rack_filter, i); });
        connect(kinds, &QComboBox::currentIndexChanged, this, [this](int i) { Filter_changed(&map_kind_filter, i); });
        connect(scroll, &QScrollBar::valueChanged, this, [this](int v) {
            first_row = Defrost_map_clamp_scroll(layout, v);
            Redraw();
        });
        scroll->setSingleStep(1);
        scroll->setPageStep(PAGE_ROWS);
        timer.setInterval(TIMER_MS);
        connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
        timer.start();
        // Set before Layout_controls, whose Redraw places the current-time line from last_minute.
        // That call also gives paintEvent an image before the window is first shown.
        last_minute = pv::syst_current_day_min();
        Layout_controls();
        // With the focus on the bar, the arrow and page keys move the rows instead of changing a
        // filter list.
        scroll->setFocus();
    }
    // The close box closes the map as the menu command does.
    void closeEvent(QCloseEvent* e) override
    {
        // The close is refused and the toggle runs from the event loop, so the window is not
        // deleted inside its own event handler. By then it may already be gone, hence the test for
        // null.
        e->ignore();
        QTimer::singleShot(0, [] {
            if (Defrost_map_window())
                Toggle_defrost_map();
        });
    }
    ~DefrostMapWindow() override
    {
        // The info box has no parent, so Qt would not delete it along with the map.
        delete info;
        Check_main_menu_item(ID_Defrost_Map, false);
    }

    // The title and the lists' texts in the current language.
    void Retext()
    {
        // The title is the unit's name followed by the translated phrase, so a change of either
        // shows up at the next Retext.
        char unit[64] = "";
        Db_gets(unit, syst_qzc81_name);
        char title[160];
        char word[64];
        std::snprintf(word, sizeof word, "%s", Phrase_text(FPH_Defrost_Map));
        std::snprintf(title, sizeof title, "%s %s", unit, word);
        setWindowTitle(Lcd_text_qstring(title));
        racks->setItemText(0, Lcd_text_qstring(Phrase_text(FPH_All_Racks)));
        for (int e = 1; e < racks->count(); ++e)
            racks->setItemText(e, Lcd_text_qstring(Defrost_map_rack_text(Defrost_map_rack_of_entry(e))));
        kinds->setItemText(0, Lcd_text_qstring(Phrase_text(FPH_All_Defrost)));
        kinds->setItemText(1, Lcd_text_qstring(Phrase_text(FPH_Electric)));
    }

    // Runs every 200 ms and redraws only when the data flag is set or the minute has changed. It
    // also counts hover ticks: moving within a hit area does not restart the count, while a press,
    // or leaving the hit areas, does.
    void Tick()
    {
        const int32_t minute = pv::syst_current_day_min();
        if (bDefrostChanged || minute != last_minute) {
            last_minute = minute;
            bDefrostChanged = 0;
            Redraw();
        }
        if (underMouse()) {
            if (++hover_count >= HOVER_TICKS && !info && pointer.hover != DMH_NONE) {
                info = new InfoWindow;
                Place_info(QCursor::pos());
            }
        } else {
            Hide_info();
        }
    }

    // Rebuilds the whole image at the current size. The row count is read after the draw, because
    // the draw is what collects the rows under the current filters.
    void Redraw()
    {
        image = QImage(width() > 0 ? width() : 1, height() > 0 ? height() : 1, QImage::Format_RGB32);
        Defrost_map_draw(image, layout, first_row, last_minute);
        // The rows may have grown or shrunk: the scroll range follows.
        const int32_t top = defrost_map_row_count > layout.visible_rows ? defrost_map_row_count - layout.visible_rows : 0;
        // setRange and setValue can emit valueChanged, whose handler calls Redraw again, so
        // signals are blocked while the bar is adjusted. With 40 rows and 12 visible the range is
        // 0 to 28; when all rows fit it is 0 and the bar is disabled.
        scroll->blockSignals(true);
        scroll->setRange(0, top);
        scroll->setEnabled(top > 0);
        first_row = Defrost_map_clamp_scroll(layout, first_row);
        scroll->setValue(first_row);
        scroll->blockSignals(false);
        update();
    }

    void Scroll_rows(int delta)
    {
        // A disabled bar means that all rows fit, so there is nothing to scroll. Callers may pass
        // any delta, as the clamp bounds the result.
        if (!scroll->isEnabled())
            return;
        first_row = Defrost_map_clamp_scroll(layout, first_row + delta);
        Redraw();
    }

    DEFROST_MAP_LAYOUT layout{};
    int32_t first_row = 0;
    int32_t last_minute = 0;
    DEFROST_MAP_POINTER pointer{DMH_NONE, -1, -1};
    InfoWindow* info = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.drawImage(e->rect(), image, e->rect());
    }
    void resizeEvent(QResizeEvent*) override
    {
        Layout_controls();
        // Minimized and maximized geometry is not stored, so the next opening uses the last normal
        // place. The final argument is true here, where a size is passed, and false in moveEvent,
        // which passes only a position.
        if (!isMinimized() && !isMaximized())
            Defrost_map_write_place(DEFROST_MAP_PLACE{x(), y(), frameGeometry().width(), frameGeometry().height()}, true);
    }
    void moveEvent(QMoveEvent*) override
    {
        if (!isMinimized() && !isMaximized())
            Defrost_map_write_place(DEFROST_MAP_PLACE{x(), y(), 0, 0}, false);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // Moves one row per wheel event, however large its delta is.
        Scroll_rows(e->angleDelta().y() > 0 ? -1 : 1);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // The previous minute is handed back in, with the initial -1 turned into 0, so the hit
        // test has a valid minute to start from. An open box follows the mouse, and a miss removes
        // it.
        pointer = Defrost_map_pointer(layout, first_row, e->position().x(), e->position().y(),
                                      pointer.minute < 0 ? 0 : pointer.minute);
        if (pointer.hover == DMH_NONE)
            Hide_info();
        else if (info)
            Place_info(e->globalPosition().toPoint());
    }
    void mousePressEvent(QMouseEvent*) override { hover_count = 0; }
    // The window's system menu (the window manager's own cannot be given texts): the standard
    // commands, their texts phrases that follow the language.
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        system_menu.exec(e->globalPos());
        e->accept();
    }

public:
    // Finds the action by the command number stored as its data. Returns false for a command the
    // menu does not hold.
    bool Set_system_text(uint32_t command, const char* text)
    {
        for (QAction* a : system_menu.actions())
            if (a->data().toUInt() == command) {
                a->setText(Lcd_text_qstring(text));
                return true;
            }
        return false;
    }
    // Actions start without text; Set_system_menu_item registers the phrase under the map's
    // handle, and the text comes back through Set_system_text. The action's data must therefore be
    // set before that call.
    void Build_system_menu()
    {
        for (const auto& [command, phrase] : SYSTEM_MENU_ROWS) {
            QAction* a = system_menu.addAction(QString());
            a->setData(command);
            const uint32_t c = command;
            connect(a, &QAction::triggered, this, [this, c] { System_command(c); });
            Set_system_menu_item(DEFROST_MAP_HANDLE, 0, command, phrase);
        }
    }
    void System_command(uint32_t command)
    {
        switch (command) {
        case SC_RESTORE: showNormal(); break;
        case SC_MOVE:
            // windowHandle() is null until the native window exists, so the move and the resize
            // are skipped until then.
            if (windowHandle())
                windowHandle()->startSystemMove();
            break;
        case SC_SIZE:
            if (windowHandle())
                windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            break;
        case SC_MINIMIZE: showMinimized(); break;
        case SC_MAXIMIZE: showMaximized(); break;
        case SC_CLOSE: Toggle_defrost_map(); break;
        default: break;
        }
    }
    QMenu system_menu;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        pointer = Defrost_map_pointer(layout, first_row, e->position().x(), e->position().y(), 0);
        // The row is opened only on a row hit. If that succeeds, the LCD view's window is brought
        // forward, since the map may be covering it.
        if (pointer.hover == DMH_ROW && Defrost_map_open_row(pointer.row, nullptr))
            if (QWidget* v = Qt_lcd_view()) {
                v->window()->raise();
                v->window()->activateWindow();
            }
    }
    void leaveEvent(QEvent*) override { Hide_info(); }

private:
    // Recomputes the layout from the client size and the map font, places the controls from it and
    // redraws. The layout comes first because the list widths use its cw: 17 characters at cw 6
    // make 102 pixels.
    void Layout_controls()
    {
        const QFontMetrics m(Map_font(MAP_FONT_HEIGHT));
        layout = Defrost_map_layout(width(), height(), m.height(), m.averageCharWidth());
        scroll->setGeometry(width() - SCROLL_RIGHT, SCROLL_TOP, SCROLL_WIDTH, height() - SCROLL_HEIGHT_GAP);
        racks->setGeometry(LIST_X, height() - RACK_LIST_UP, LIST_CHARS * layout.cw, racks->sizeHint().height());
        kinds->setGeometry(LIST_X, height() - KIND_LIST_UP, LIST_CHARS * layout.cw, kinds->sizeHint().height());
        Redraw();
    }
    void Filter_changed(int32_t* filter, int index)
    {
        *filter = index < 0 ? 0 : index;
        // The old scroll position belongs to another set of rows, so a new filter starts at the
        // top. An index of -1, no selection, is stored as 0.
        first_row = 0;
        Redraw();
    }
    void Hide_info()
    {
        // Resetting the count makes a new box wait the full number of ticks again, even if the
        // mouse never left the map.
        hover_count = 0;
        delete info;
        info = nullptr;
    }
    void Place_info(const QPoint& at)
    {
        if (!info)
            return;
        const QFontMetrics m(Map_font(INFO_FONT_HEIGHT));
        info->th = m.height();
        info->cw = m.averageCharWidth();
        // True when the pointer is past the circuit names, over the hours, and a minute is known;
        // it tells Defrost_map_info which side was hit.
        const bool right = pointer.minute >= 0 && mapFromGlobal(at).x() > layout.grid_left + layout.label_width;
        // With nothing to tell about this spot the box is deleted, so info must not be used after
        // Hide_info.
        if (!Defrost_map_info(pointer, right, &info->info)) {
            Hide_info();
            return;
        }
        // Width is in characters, height in tenths of a text line: a height_th10 of 35 with th 12
        // gives 42 pixels.
        const int w = info->info.width_cw * info->cw, h = info->info.height_th10 * info->th / 10;
        QPoint pos = at + QPoint(INFO_OFFSET, INFO_OFFSET);
        // Near the right screen edge the box flips to the left of the pointer. The offset keeps it
        // off the pointer, which it would otherwise take from the map, and leaveEvent would remove
        // it.
        if (const QScreen* s = screen(); s && pos.x() + w > s->availableGeometry().right())
            pos.setX(at.x() - INFO_OFFSET - w);
        info->setGeometry(pos.x(), pos.y(), w, h);
        info->show();
        info->raise();
        info->update();
    }

    QScrollBar* scroll;
    QComboBox* racks;
    QComboBox* kinds;
    QTimer timer;
    QImage image;
    int hover_count = 0;
};

// QPointer turns null when the window is deleted by whatever path, so the null tests below stay
// valid.
QPointer<DefrostMapWindow> map_window;

void Qt_defmap_reset()
{
    delete map_window.data();
    map_window = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/host_qt/qt_defmap", Qt_defmap_reset};
}

// Uses the same font metrics as the window, so a caller drawing into its own image gets the layout
// the window would have at that size.
DEFROST_MAP_LAYOUT Defrost_map_layout_for(int32_t width, int32_t height)
{
    const QFontMetrics m(Map_font(MAP_FONT_HEIGHT));
    return Defrost_map_layout(width, height, m.height(), m.averageCharWidth());
}

// Paints in layers, later ones on top: grid and names, hour lines, bars, the time line, then the
// histogram with its lines and frame. It needs no window, only an image and a layout made for its
// size.
void Defrost_map_draw(QImage& image, const DEFROST_MAP_LAYOUT& l, int32_t first_row, int32_t minute)
{
    Collect_defrost_rows();
    const QPalette pal = QApplication::palette();
    const QColor face = pal.color(QPalette::Button), window = pal.color(QPalette::Base),
                 text = pal.color(QPalette::ButtonText), dark = pal.color(QPalette::Shadow),
                 active = pal.color(QPalette::Active, QPalette::Highlight),
                 inactive = pal.color(QPalette::Inactive, QPalette::Mid), light = Lighter(face);
    const QColor red(255, 0, 0);
    QPainter p(&image);
    const QFont font = Map_font(MAP_FONT_HEIGHT);
    p.setFont(font);
    const int th = l.th, cw = l.cw;
    p.fillRect(image.rect(), face);
    const QRect grid(QPoint(l.grid_left, l.grid_top), QPoint(l.grid_right, l.grid_bottom));
    p.setPen(QPen(dark, 1));
    p.setBrush(window);
    p.drawRect(grid);
    p.setBrush(Qt::NoBrush);
    // Rows: a line under each and the circuit's name.
    first_row = first_row < 0 ? 0 : first_row;
    char name[64];
    // Row r ends at line y, so r starts at 1: with first_row 5, r 1 shows entry 5. Lines are drawn
    // for empty rows too, but names only while entries remain.
    for (int32_t r = 1; r <= l.visible_rows; ++r) {
        const int y = l.grid_top + r * l.row_height;
        p.setPen(QPen(dark, 1));
        p.drawLine(l.grid_left, y, l.grid_right, y);
        const int32_t row = first_row + r - 1;
        if (row < defrost_map_row_count) {
            const DEFROST_MAP_ROW& d = defrost_map_rows[row];
            // Group and circuit are stored from 0, while the name lookup is given numbers from 1.
            Node_name_by_type(name, sizeof name, d.group + 1, d.circuit + 1);
            p.setPen(text);
            Text_out_dbcs(p, l.grid_left + 3, y - th - 2, name);
        }
    }
    // Hours: dotted lines, ticks and labels every third hour.
    for (int h = 0; h <= 24; ++h) {
        const int x = l.grid_left + l.label_width + h * l.hour_width;
        if (h < 24) {
            p.setPen(QPen(dark, 1, Qt::DotLine));
            p.drawLine(x, l.grid_top + 4, x, l.grid_bottom - 3);
        }
        if (h % HOUR_TICK_STEP == 0) {
            p.setPen(QPen(dark, 1));
            // Hour 24 gets only the tick above the grid and its label, since the grid's own edge
            // closes the day.
            p.drawLine(x, l.grid_top - TICK_OVERHANG, x, h < 24 ? l.grid_bottom : l.grid_top);
            char label[8];
            std::snprintf(label, sizeof label, "%02d:00", h);
            p.setPen(text);
            Text_out_dbcs(p, x - 3 * cw + 2, l.grid_top - th - 8, label);
        }
    }
    // Bars: active caption for even groups, inactive for odd.
    for (int32_t r = 1; r <= l.visible_rows; ++r) {
        const int32_t row = first_row + r - 1;
        if (row >= defrost_map_row_count)
            break;
        const DEFROST_MAP_ROW& d = defrost_map_rows[row];
        const int y = l.grid_top + r * l.row_height;
        // The colour follows the group's parity, so circuits of one group share a colour and
        // neighbouring group numbers differ.
        const QColor bar = d.group % 2 == 0 ? active : inactive;
        // A negative start marks a slot without a defrost and is skipped. QRect's corner points
        // are inclusive, hence the -1 on the right edge.
        for (int32_t n = 0; n < d.count; ++n)
            if (d.start[n] >= 0)
                p.fillRect(QRect(QPoint(Defrost_bar_left(l, d.start[n]), y - th - 2),
                                 QPoint(Defrost_bar_right(l, d.start[n], d.duration) - 1, y - 2)),
                           bar);
    }
    // The current time.
    const int now = Defrost_now_x(l, minute);
    p.setPen(QPen(red, 1));
    p.setBrush(red);
    p.drawLine(now, l.grid_top - TICK_OVERHANG, now, l.grid_bottom);
    p.drawEllipse(QRect(QPoint(now - 2, l.grid_top - DOT_TOP), QPoint(now + 2, l.grid_top - 2)));
    p.setBrush(Qt::NoBrush);
    // Histogram.
    const double ys = Defrost_hist_yscale(l), xs = Defrost_hist_xscale(l);
    for (int m = 0; m < MINUTES_PER_DAY; ++m) {
        const int c = defrost_minute_count[m];
        if (c == 0)
            continue;
        // A column's right edge is computed just as the next one's left edge, so rounding leaves
        // no gaps. With hist_left 100 and xs 0.5, minute 10 spans 106 to 106; that zero width is
        // widened to one pixel so the minute still shows.
        const int x0 = static_cast<int>(std::floor(l.hist_left + m * xs + 1));
        const int x1 = static_cast<int>(std::floor(l.hist_left + (m + 1) * xs + 1));
        const int y0 = static_cast<int>(std::floor(l.hist_bottom - c * ys));
        // The columns' boxes stack without gaps: one fill from the top box to the bottom.
        p.fillRect(QRect(x0, y0, x1 - x0 > 0 ? x1 - x0 : 1, l.hist_bottom - y0), light);
    }
    for (int h = 0; h < 24; ++h) {
        const int x = l.hist_left + h * l.hour_width;
        p.setPen(QPen(dark, 1, h % HOUR_TICK_STEP == 0 ? Qt::SolidLine : Qt::DotLine));
        p.drawLine(x, l.hist_top, x, l.hist_bottom);
    }
    p.setPen(QPen(dark, 1));
    // One line per count level, spaced by the same ys as the columns, so a column for 3 defrosts
    // reaches three levels up.
    for (int i = 0; i < defrost_max_count; ++i) {
        const int y = static_cast<int>(l.hist_top + i * ys);
        p.drawLine(l.hist_left, y, l.hist_right, y);
    }
    p.setPen(QPen(red, 1));
    p.drawLine(now, l.hist_top, now, l.hist_bottom);
    p.setPen(QPen(dark, 1));
    p.drawRect(QRect(QPoint(l.hist_left, l.hist_top), QPoint(l.hist_right, l.hist_bottom)));
}

// Returns the new window, or null when the call closed an open one.
QWidget* Toggle_defrost_map()
{
    if (map_window) {
        // Its texts are freed first; a suite that set up no host destroyer still gets it closed.
        if (!Destroy_sim_window(DEFROST_MAP_HANDLE))
            Qt_defrost_map_destroy();
        Check_main_menu_item(ID_Defrost_Map, false);
        return nullptr;
    }
    map_window = new DefrostMapWindow;
    // The menu is built after map_window is set, not in the constructor: the text hook finds the
    // window through map_window and returns false while it is null.
    map_window->Build_system_menu();
    map_window->show();
    Check_main_menu_item(ID_Defrost_Map, true);
    return map_window;
}

QWidget* Defrost_map_window() { return map_window; }

// Returns whether there was a window to delete, which the destroyer hook passes on to
// Destroy_sim_window.
bool Qt_defrost_map_destroy()
{
    if (!map_window)
        return false;
    delete map_window.data();
    map_window = nullptr;
    return true;
}

bool Qt_defrost_map_system_text(uint32_t command, const char* text)
{
    return map_window && map_window->Set_system_text(command, text);
}

void Defrost_map_retext()
{
    if (map_window)
        map_window->Retext();
}

// Runs one timer step at once, so a caller need not wait for the interval; three calls with the
// mouse over a hit area bring up the info box.
void Defrost_map_tick()
{
    if (map_window)
        map_window->Tick();
}

QWidget* Defrost_map_info_window() { return map_window ? map_window->info : nullptr; }

void Qt_defmap_commands(MAIN_WINDOW_COMMANDS& c)
{
    c.toggle_defrost_map = [] { Toggle_defrost_map(); };
    c.defrost_map_open = [] { return !map_window.isNull(); };
    // The map's window is destroyed, and its system menu texted, by its handle.
    Sim_window_set_destroyer(DEFROST_MAP_HANDLE, DEFROST_MAP_HANDLE, [](HOST_WINDOW) { return Qt_defrost_map_destroy(); });
    // The handle is compared first, so a text meant for another window returns false and leaves
    // the map's menu alone.
    System_menu_set_services(SYSTEM_MENU_SERVICES{[](HOST_WINDOW w, uint32_t command, const char* text) {
        return w == DEFROST_MAP_HANDLE && Qt_defrost_map_system_text(command, text);
    }});
}
