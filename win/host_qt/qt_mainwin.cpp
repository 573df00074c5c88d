/*
 * Builds the main window and connects it to the firmware. Key, mouse, wheel, menu and scroll bar
 * input becomes calls into the MMI, which in turn reaches the window through service tables
 * installed here. Qt_create_main_window comes first, as it makes the widgets and registers the
 * services; Qt_main_window_start then builds the menus, measures the frame and sets the starting
 * size. From then on Qt_main_window_poll follows changes of language and cells, and
 * Qt_main_window_forget takes the services out again.
 */
#include "win/host_qt/qt_mainwin.h"

#include "Mmi/grid.h"
#include "Mmi/lcd/lcd.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "kernel/kvars.h"
#include "win/host_qt/qt_boardwin.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_options.h"
#include "win/host_qt/qt_print.h"
#include "win/host_qt/qt_defmap.h"
#include "win/host_qt/qt_filedlg.h"
#include "win/host_qt/qt_charcell.h"
#include "win/options.h"
#include "win/winpaths.h"
#include "win/host_qt/qt_loaddb.h"
#include "win/host_qt/qt_savedlg.h"
#include "win/host_qt/qt_session.h"
#include "win/console.h"
#include "win/keymap.h"
#include "win/lcdclip.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/savedlg.h"
#include "win/settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <map>

namespace {
// Colour icons need this many bits per pixel.
constexpr int COLOUR_ICON_DEPTH = 8;
// The menu bar's handle; popups get the following numbers.
constexpr MENU_HANDLE BAR_HANDLE = 1;
// A resize by the user snaps to the size table once it has paused this long.
constexpr int SNAP_PAUSE_MS = 250;
// One notch of a mouse wheel.
constexpr int WHEEL_NOTCH = 120;

class LcdView;
class LcdMainWindow;
// Guarded pointers: they read as null once Qt has destroyed the widgets, and the service callbacks
// test them for that.
QPointer<LcdMainWindow> window;
QPointer<LcdView> view;
// The grid's scroll bar, a child of the LCD view placed over the grid's scroll column.
QPointer<QScrollBar> grid_bar;
// Where the firmware placed the bar, in cells, so that a new view size places it again.
struct BAR_CELLS {
    int32_t column, row, rows;
    // False while the bar is hidden, so that a resize leaves it alone.
    bool shown;
};
BAR_CELLS bar_cells{};
void Place_grid_bar();
// The program knows popups by number only. A number whose menu has been destroyed finds a null
// pointer here, not a stale one.
std::map<MENU_HANDLE, QPointer<QMenu>> popups;
MENU_HANDLE next_handle = BAR_HANDLE + 1;
// The MMI language the menus were last given their texts in.
uint8_t menu_language = 0;

// What the window adds around the LCD view: menu bar and margins inside, frame outside.
QSize inner_extra, frame_extra;

QString From_code_page(const char* text) { return QString::fromLatin1(text); }

// Firmware tasks a key or command made ready run once the main loop takes this message.
void Wake_main_loop()
{
    // The posted call does nothing itself; its arrival is what gets the loop going.
    Host_post_call([](void*) {}, nullptr);
}

void Frame_known();

uint32_t Modifiers(Qt::KeyboardModifiers m)
{
    // Alt and the other modifiers have no bit here; keyPressEvent tests Alt on the event itself.
    uint32_t out = 0;
    if (m & Qt::ShiftModifier)
        out |= KM_SHIFT;
    if (m & Qt::ControlModifier)
        out |= KM_CTRL;
    return out;
}

// Qt's key as the PC's virtual key; 0 for a key without one.
uint32_t Virtual_key(const QKeyEvent* e)
{
    const int k = e->key();
    const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    // Qt numbers the letters and F1 to F12 without gaps, so an offset is enough: Key_C is Key_A +
    // 2 and becomes VK_KEY_A + 2.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return VK_KEY_A + static_cast<uint32_t>(k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return VK_F1 + static_cast<uint32_t>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    // Plus and minus on the keypad have virtual keys of their own, apart from those on the main
    // keys.
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    // Digits and other signs end here and go on as characters through Typed_char.
    default: return 0;
    }
}

// The character a key press types: control characters for Ctrl+letter, Backspace and Enter as
// their codes, else the event's text; 0 for none.
uint32_t Typed_char(const QKeyEvent* e)
{
    const int k = e->key();
    // Ctrl+A gives 1 and Ctrl+Z gives 26, whatever text the platform puts in the event.
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<uint32_t>(k - Qt::Key_A + 1);
    if (k == Qt::Key_Backspace)
        return 8;
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return 13;
    const QString t = e->text();
    return t.isEmpty() ? 0 : t.at(0).unicode();
}

class LcdView : public QWidget {
public:
    LcdView()
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled, true);
        // Tells Qt not to clear the view before a paint, so Lcd_paint_view has to cover all of it
        // or old pixels stay visible.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        setMouseTracking(false);
    }

    // Tab and Backtab belong to the keypad, not to the focus chain.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k);
                return true;
            }
        }
        return QWidget::event(e);
    }

protected:
    // Tries the key as a virtual key first and, if that isn't taken, as a typed character: codes
    // below 0x100 by one mapping, higher ones by the input method's. With Alt held the character
    // step is left out. An event nobody takes is ignored, so Qt passes it on to the parent widget.
    void keyPressEvent(QKeyEvent* e) override
    {
        const uint32_t mods = Modifiers(e->modifiers());
        const uint32_t vk = Virtual_key(e);
        // Backtab is Tab with Shift.
        const uint32_t key_mods = e->key() == Qt::Key_Backtab ? (mods | KM_SHIFT) : mods;
        int consumed = vk ? Map_pc_key(vk, key_mods) : 0;
        // Without a virtual key of its own, this press must not leave an earlier key's code
        // standing when its character is mapped.
        if (!vk)
            last_vkey = 0;
        if (!consumed && !(e->modifiers() & Qt::AltModifier)) {
            const uint32_t ch = Typed_char(e);
            if (ch > 0 && ch < 0x100)
                consumed = Map_pc_char(ch, mods);
            else if (ch >= 0x100) {
                consumed = Map_input_method_char(static_cast<uint16_t>(ch), mods);
                if (!consumed)
                    QApplication::beep();
            }
        }
        if (consumed) {
            e->accept();
            Wake_main_loop();
        } else
            e->ignore();
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        // One commit can hold several characters. Each is sent by itself, and a refused one beeps
        // without stopping the rest.
        for (const QChar c : e->commitString()) {
            if (!Map_input_method_char(c.unicode(), 0))
                QApplication::beep();
        }
        Wake_main_loop();
        e->accept();
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        LCD_MOUSE_BUTTON b;
        switch (e->button()) {
        case Qt::LeftButton: b = LCD_BUTTON_LEFT; break;
        case Qt::RightButton: b = LCD_BUTTON_RIGHT; break;
        case Qt::MiddleButton: b = LCD_BUTTON_MIDDLE; break;
        default: QWidget::mousePressEvent(e); return;
        }
        const QPoint p = e->position().toPoint();
        if (Lcd_mouse_button(b, p.x(), p.y(), Modifiers(e->modifiers())))
            Wake_main_loop();
        QWidget::mousePressEvent(e);
    }

    void wheelEvent(QWheelEvent* e) override
    {
        // Fine wheels send less than a notch at a time, so the remainder is kept between events:
        // three events of -50 give one step and leave -30.
        wheel_rest += e->angleDelta().y();
        while (wheel_rest <= -WHEEL_NOTCH) {
            Lcd_wheel_step(true);
            wheel_rest += WHEEL_NOTCH;
        }
        while (wheel_rest >= WHEEL_NOTCH) {
            Lcd_wheel_step(false);
            wheel_rest -= WHEEL_NOTCH;
        }
        Wake_main_loop();
        e->accept();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Lcd_paint_view(p, width(), height());
    }

    void resizeEvent(QResizeEvent* e) override
    {
        // A new backing image is empty: the MMI draws its screen into it again.
        if (Lcd_view_resized(width(), height()) && bAmxStyle == 0)
            Force_screen_redraw();
        // The bar lies over a block of cells, whose pixels move when the view's size changes.
        Place_grid_bar();
        QWidget::resizeEvent(e);
    }

private:
    int wheel_rest = 0;
};

class LcdMainWindow : public QMainWindow {
public:
    LcdMainWindow()
    {
        // Every start() sets the time back to the full pause, so a run of resize events leads to
        // one snap after the last of them.
        snap_timer.setSingleShot(true);
        snap_timer.setInterval(SNAP_PAUSE_MS);
        QObject::connect(&snap_timer, &QTimer::timeout, [] { Qt_main_window_snap_now(); });
        // The bar's hover signal also fires for the items of an open popup, whose own handler
        // has shown their help: only the bar's own titles are the bar's to answer.
        QObject::connect(menuBar(), &QMenuBar::hovered, [this](QAction* a) {
            // An action that isn't on the bar itself gives -1 and is passed over.
            const qsizetype position = menuBar()->actions().indexOf(a);
            if (position >= 0)
                Show_menu_help_text(BAR_HANDLE, static_cast<uint32_t>(position));
        });
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMainWindow::showEvent(e);
        Frame_known();
    }

    void closeEvent(QCloseEvent* e) override
    {
        // The program decides: it may ask first, and it ends through its own exit path.
        e->ignore();
        Main_window_close();
        Wake_main_loop();
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QMainWindow::resizeEvent(e);
        // Sizes set by the program must not start the timer, or the resize made by a snap would
        // bring on the next snap.
        if (!Lcd_size_being_set() && !isMinimized() && !isMaximized())
            snap_timer.start();
    }

    void moveEvent(QMoveEvent* e) override
    {
        QMainWindow::moveEvent(e);
        // Only moves in the normal window state, and not made while the program sets the size, are
        // passed on as a new position.
        if (isMinimized() || isMaximized() || Lcd_size_being_set())
            return;
        const QRect f = frameGeometry();
        Lcd_window_moved(f.x(), f.y());
    }

    void changeEvent(QEvent* e) override
    {
        QMainWindow::changeEvent(e);
        // Maximise gives the large LCD size, not a full-screen window.
        if (e->type() == QEvent::WindowStateChange && isMaximized()) {
            // Put off to the event loop, so that the state isn't changed again while Qt is still
            // reporting this change. Having the window as context drops the call if the window is
            // gone by then.
            QTimer::singleShot(0, this, [this] {
                showNormal();
                Set_lcd_window_size(lcd_large_index);
                Force_screen_redraw();
            });
        }
    }

private:
    QTimer snap_timer;
};

// Null for an unknown handle and for a menu that has been destroyed.
QMenu* Popup(MENU_HANDLE h)
{
    auto it = popups.find(h);
    return it == popups.end() ? nullptr : it->second.data();
}

QAction* Command_action(QWidget* menu, uint32_t id)
{
    if (!menu)
        return nullptr;
    // Submenus and separators are skipped because they carry no id: their empty data would read as
    // 0 and match a command of that number.
    for (QAction* a : menu->actions())
        if (!a->menu() && !a->isSeparator() && a->data().toUInt() == id)
            return a;
    return nullptr;
}

QWidget* Menu_widget(MENU_HANDLE h)
{
    // The bar's handle is fixed and not in the popups table, so it is answered first.
    if (h == BAR_HANDLE)
        return window ? window->menuBar() : nullptr;
    return Popup(h);
}

void Install_menu_services()
{
    // The functions are matched to MENU_SERVICES by position. They keep handles and ids rather
    // than widget pointers and look the menu up when called, so a destroyed menu is reported as
    // missing.
    Menu_set_services(MENU_SERVICES{
        [] {
            auto* m = new QMenu(window);
            const MENU_HANDLE h = next_handle++;
            popups[h] = m;
            QObject::connect(m, &QMenu::hovered, [h](QAction* a) {
                // An entry that opens a submenu carries no command id to show help for.
                if (!a->menu())
                    Show_menu_help_text(h, a->data().toUInt());
            });
            return h;
        },
        [](MENU_HANDLE h, MENU_HANDLE popup, uint32_t id, const char* text) {
            QWidget* w = Menu_widget(h);
            if (!w)
                return false;
            // A popup handle other than 0 means a submenu: the text becomes its title and the id
            // isn't used.
            if (popup) {
                QMenu* p = Popup(popup);
                if (!p)
                    return false;
                p->setTitle(From_code_page(text));
                if (auto* bar = qobject_cast<QMenuBar*>(w))
                    bar->addMenu(p);
                else
                    static_cast<QMenu*>(w)->addMenu(p);
                return true;
            }
            auto* a = new QAction(From_code_page(text), w);
            a->setData(id);
            QObject::connect(a, &QAction::triggered, [id] {
                Main_menu_command(id);
                Wake_main_loop();
            });
            w->addAction(a);
            return true;
        },
        [](MENU_HANDLE h) {
            QMenu* m = Popup(h);
            if (m)
                m->addSeparator();
            return m != nullptr;
        },
        [](MENU_HANDLE h, uint32_t item, uint32_t flags, const char* text) {
            QWidget* w = Menu_widget(h);
            if (!w)
                return false;
            // A position counts all of the menu's actions, separators included. Otherwise item is
            // a command id, looked up in this one menu and not in its submenus.
            if (flags & MF_BYPOSITION) {
                const QList<QAction*> actions = w->actions();
                if (item >= static_cast<uint32_t>(actions.size()))
                    return false;
                actions[static_cast<int>(item)]->setText(From_code_page(text));
                return true;
            }
            QAction* a = Command_action(w, item);
            if (a)
                a->setText(From_code_page(text));
            return a != nullptr;
        },
        [](MENU_HANDLE h) { return Menu_widget(h) != nullptr; },
        [](MENU_HANDLE, uint32_t id, bool on) {
            // The handle given is not used: the mark goes to the command in every popup that holds
            // it.
            for (auto& [h, m] : popups)
                if (QAction* a = Command_action(m, id)) {
                    a->setCheckable(true);
                    a->setChecked(on);
                }
        },
        [](MENU_HANDLE, uint32_t id, bool on) {
            // The search runs over all popups here as well, whatever handle was given.
            for (auto& [h, m] : popups)
                if (QAction* a = Command_action(m, id))
                    a->setEnabled(on);
        },
    });
}

QSize Frame_extra()
{
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return QSize(frame.width() - inner.width(), frame.height() - inner.height());
}

// The frame, menu bar and margins around the LCD view: the window's outer size less the view's,
// measured on a trial size with the layout in force.
void Measure_window_frame()
{
    // The fixed size stands in when Qt reports no primary screen.
    const QRect avail = QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->availableGeometry()
                            : QRect(0, 0, 1024, 768);
    lcd_screen.width = avail.width();
    lcd_screen.height = avail.height();
    constexpr int TRIAL_WIDTH = 400, TRIAL_HEIGHT = 300;
    window->resize(TRIAL_WIDTH, TRIAL_HEIGHT);
    // Without this the layout would wait for the event loop, and the view would still have its old
    // size when it is measured.
    if (window->layout())
        window->layout()->activate();
    // If the view gets 400 x 278 of the 400 x 300 trial window, the extra is 0 x 22.
    inner_extra = QSize(window->width() - view->width(), window->height() - view->height());
    frame_extra = Frame_extra();
    lcd_screen.nc_width = inner_extra.width() + frame_extra.width();
    lcd_screen.nc_height = inner_extra.height() + frame_extra.height();
}

// The window manager's frame becomes known when the window is shown: the sizes are measured
// again and the current size applied with it.
void Frame_known()
{
    // A window shown again with the same frame stops here, so its size isn't applied anew.
    if (!window || Frame_extra() == frame_extra)
        return;
    frame_extra = Frame_extra();
    lcd_screen.nc_width = inner_extra.width() + frame_extra.width();
    lcd_screen.nc_height = inner_extra.height() + frame_extra.height();
    // Read before the table is built again, so that the same entry is applied whatever the rebuild
    // does to the current index.
    const int32_t keep = lcd_cur_index;
    Build_lcd_size_table();
    Set_lcd_window_size(keep);
    Force_screen_redraw();
}

// The view pixels of a block of cells: the text style draws cells of the font's size from the
// top-left corner, the graphic style stretches the 40 x 24 cells over the whole view.
QRect Cells_rect(int32_t column, int32_t row, int32_t columns, int32_t rows)
{
    if (!view)
        return {};
    if (bAmxStyle == 0) {
        // A cell size not yet set counts as 1, which keeps the rectangle from being empty.
        const int cw = lcd.chr.x > 0 ? lcd.chr.x : 1, ch = lcd.chr.y > 0 ? lcd.chr.y : 1;
        return QRect(column * cw, row * ch, columns * cw, rows * ch);
    }
    // Both edges are worked out from the whole view and not from a rounded cell size, so
    // neighbouring blocks meet without gaps: in 500 pixels, column 3 of 40 runs from 37 to 50.
    const int x0 = view->width() * column / LCD_COLUMNS, x1 = view->width() * (column + columns) / LCD_COLUMNS;
    const int y0 = view->height() * row / LCD_ROWS, y1 = view->height() * (row + rows) / LCD_ROWS;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

void Place_grid_bar()
{
    if (!grid_bar || !bar_cells.shown)
        return;
    grid_bar->setGeometry(Cells_rect(bar_cells.column, bar_cells.row, 1, bar_cells.rows));
}

// A scroll action of the user: the firmware scrolls the grid and tells the bar where it is now.
void Grid_bar_action(int action)
{
    if (!grid_bar)
        return;
    int32_t code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = GRID_SB_LINE_UP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = GRID_SB_LINE_DOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = GRID_SB_PAGE_UP; break;
    case QAbstractSlider::SliderPageStepAdd: code = GRID_SB_PAGE_DOWN; break;
    case QAbstractSlider::SliderToMinimum: code = GRID_SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = GRID_SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = GRID_SB_THUMB; break;
    default: return;
    }
    // Qt reports an action before applying it: value() is still the old position, while
    // sliderPosition() already holds the new one.
    const int32_t position = Grid_scrollbar_action(code, grid_bar->value(), grid_bar->sliderPosition());
    // The firmware's answer replaces Qt's own step before it becomes the value; a negative answer
    // leaves Qt's step in force.
    if (position >= 0)
        grid_bar->setSliderPosition(position);
    Wake_main_loop();
}

void Install_grid_bar()
{
    grid_bar = new QScrollBar(Qt::Vertical, view);
    grid_bar->hide();
    // A click on the bar leaves the keyboard focus with the LCD.
    grid_bar->setFocusPolicy(Qt::NoFocus);
    bar_cells = BAR_CELLS{};
    QObject::connect(grid_bar, &QAbstractSlider::actionTriggered, [](int action) { Grid_bar_action(action); });
    // Static because the host gets its address and the functions are called long after this one
    // has returned.
    static const LCD_SCROLLBAR bar{
        [](int32_t column, int32_t row, int32_t rows, int32_t range_max, int32_t position) {
            if (!grid_bar)
                return;
            // Noted before Place_grid_bar runs, which reads the position and the shown flag from
            // here.
            bar_cells = BAR_CELLS{column, row, rows, true};
            // The range goes before the value, since Qt limits a value to the range in force.
            grid_bar->setRange(0, range_max);
            grid_bar->setPageStep(rows > 0 ? rows : 1);
            // setValue() doesn't raise actionTriggered, so the firmware's own updates don't come
            // back as actions of the user.
            grid_bar->setValue(position);
            Place_grid_bar();
            grid_bar->setEnabled(true);
            grid_bar->show();
        },
        [](int32_t position) {
            if (grid_bar)
                grid_bar->setValue(position);
        },
        [] {
            bar_cells.shown = false;
            if (grid_bar) {
                grid_bar->hide();
                grid_bar->setEnabled(false);
            }
        },
    };
    Host_set_lcd_scrollbar(&bar);
}

void Install_geometry_services()
{
    Lcd_set_geometry_services(LCD_GEOMETRY_SERVICES{
        [](const LOGFONT& f, LCD_TEXT_METRICS* tm) { return Lcd_measure_font(f, tm); },
        [](int32_t x, int32_t y, int32_t w, int32_t h) {
            if (!window)
                return;
            // The caller gives the outer size but resize() takes it without the frame: 820 x 620
            // with a frame of 20 x 40 becomes 800 x 580. move() does count the frame, so x and y
            // go in unchanged.
            const QRect frame = window->frameGeometry(), inner = window->geometry();
            const int fw = frame.width() - inner.width(), fh = frame.height() - inner.height();
            window->resize(w - fw, h - fh);
            window->move(x, y);
            if (window->layout())
                window->layout()->activate();
            // The layout is in force by now, so the backing image can take the view's new size at
            // once. A later resize event finds that size already set and asks for no second
            // redraw.
            if (view && Lcd_view_resized(view->width(), view->height()) && bAmxStyle == 0)
                Force_screen_redraw();
        },
        [] { return window && window->isMinimized(); },
    });
}
}

QMainWindow* Qt_create_main_window()
{
    popups.clear();
    next_handle = BAR_HANDLE + 1;
    window = new LcdMainWindow();
    view = new LcdView();
    // The window takes ownership of the view and destroys it along with itself.
    window->setCentralWidget(view);
    // Keys that reach the window go to the LCD.
    window->setFocusProxy(view);
    window->setWindowTitle(From_code_page(szLcdDesc));
    Install_menu_services();
    Install_geometry_services();
    Qt_db_dialog_install();
    Qt_load_db_install();
    // Ctrl+Tab moves to the Session window's command line while that window is open.
    Keymap_set_focus_hook([] {
        QLineEdit* line = Qt_session_command_line();
        if (!line)
            return false;
        line->window()->activateWindow();
        line->setFocus();
        return true;
    });
    Clipboard_set_services(CLIPBOARD_SERVICES{
        [](const uint16_t* units, int32_t count) {
            QClipboard* board = QGuiApplication::clipboard();
            if (!board)
                return false;
            board->setText(QString::fromUtf16(reinterpret_cast<const char16_t*>(units), count));
            return true;
        },
        [](uint16_t* units, int32_t max) {
            QClipboard* board = QGuiApplication::clipboard();
            const QString text = board ? board->text() : QString();
            // Counts UTF-16 units, cut to max, and writes no terminator; the caller goes by the
            // returned count.
            const int32_t n = static_cast<int32_t>(text.size() < max ? text.size() : max);
            for (int32_t i = 0; i < n; ++i)
                units[i] = text.at(i).unicode();
            return n;
        }});
    Main_set_save_dialog([] { Save_database_dialog(hwnd_main); });
    Main_set_session_window(Qt_session_window_show, Qt_session_window_destroy);
    Qt_board_windows_install();
    Main_set_repaint([] {
        Lcd_repaint_background();
        if (window)
            window->update();
    });
    // The painters and the grid bar need the view made above: it is the target of the repaints and
    // the parent of the bar.
    Lcd_paint_install(view);
    Install_grid_bar();
    Qt_options_install();
    Qt_file_dialog_install();
    Qt_charcell_install();
    // One record passes through the three modules before it is installed, so the program receives
    // the commands in a single set.
    MAIN_WINDOW_COMMANDS commands{};
    Qt_options_commands(commands);
    Qt_print_commands(commands);
    Qt_defmap_commands(commands);
    Main_set_window_commands(commands);
    return window;
}

QWidget* Qt_lcd_view() { return view; }

void Qt_main_window_start()
{
    if (!window)
        return;
    // Noted before the menus are built, so that the first poll doesn't set their texts a second
    // time without a change of language.
    menu_language = mmi_lang;
    // Colour icons need a display of 8 bits per pixel or more.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        bColorIconsOK = screen->depth() >= COLOUR_ICON_DEPTH ? 1 : 0;
    Build_main_menus(BAR_HANDLE);
    // The menus have to be in the bar by now, because its height is part of what is measured. The
    // size table is built after the measurement, and the window is placed after the table.
    Measure_window_frame();
    Build_lcd_size_table();
    Place_lcd_window_at_start();
    view->setFocus();
}

void Qt_main_window_snap_now()
{
    if (!window)
        return;
    // The outer size is passed on, frame included, as the user sees the window.
    const QRect f = window->frameGeometry();
    Snap_lcd_window(f.width(), f.height());
    Force_screen_redraw();
}

void Qt_main_window_poll()
{
    if (!window)
        return;
    // Compared with the last language seen, so that frequent polling changes the texts only when
    // the language does.
    if (mmi_lang != menu_language) {
        menu_language = mmi_lang;
        Retext_menus_for_language();
        Defrost_map_retext();
    }
    Lcd_poll_changes();
}

bool Qt_lcd_screenshot(const char* path)
{
    if (!view)
        return false;
    // Paints the LCD into a new image instead of grabbing the widget, so the grid's scroll bar
    // isn't in the picture. False also when the file can't be saved.
    return Lcd_view_image(view->width(), view->height()).save(QString::fromLocal8Bit(path), "PNG");
}

void Qt_main_window_forget()
{
    // The menus go with the window, and their registered texts with them.
    Drop_menu_texts(hwnd_main);
    popups.clear();
    // Empty tables replace the callbacks, so the program no longer holds functions that work on
    // this window.
    Menu_set_services(MENU_SERVICES{});
    Lcd_set_geometry_services(LCD_GEOMETRY_SERVICES{});
    Lcd_paint_install(nullptr);
    Host_set_lcd_scrollbar(nullptr);
    // The toggle would open the map if it were closed, hence the test.
    if (Defrost_map_window())
        Toggle_defrost_map();
    Main_set_window_commands(MAIN_WINDOW_COMMANDS{});
    Options_set_services(OPTIONS_SERVICES{});
    Open_file_dialog_install(nullptr);
    Qt_charcell_forget();
}
