/*
 * Shows the board windows with Qt widgets, while the functions of the board code supply the
 * values, the layout and the effect of keys. One window class serves the on/off, sensor and case
 * styles. A timer copies the current values into the controls; in the other direction an event
 * filter turns keys and clicks into board calls and shows what they return. The focused control,
 * the board numbers and the client size are kept in the shared board_window records, so a window
 * can be closed and opened again from them. The board code reaches this through the two hooks that
 * Qt_board_windows_install sets.
 */
#include "win/host_qt/qt_boardwin.h"

#include "Mmi/phrases.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "win/boardwin.h"
#include "win/mainmenu.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The fitting of the font: the smallest font it goes down to, the room a line edit's frame and
// margins take around its text, a state list's frame around a line, the narrowest scroll bar.
constexpr int32_t BOARD_SMALLEST_FONT_PX = 6;
constexpr int32_t BOARD_EDIT_FRAME = 8;
constexpr int32_t BOARD_LIST_FRAME = 6;
constexpr int32_t BOARD_SMALLEST_SCROLL_W = 24;

// Each byte becomes the character of the same code, so toLatin1 gives the same bytes back and
// shown texts can be compared with C strings.
QString From_code_page(const char* text) { return QString::fromLatin1(text); }

// Writes a control's text only when it differs over the compared length (no flicker, no needless
// repaint).
template <class W>
void Set_if_changed(W* w, const char* text)
{
    // The bytes need a named variable, because constData points into it during the comparison.
    const QByteArray now = w->text().toLatin1();
    if (std::strncmp(now.constData(), text, BOARD_TEXT_COMPARE) != 0 ||
        (now.size() < BOARD_TEXT_COMPARE && static_cast<size_t>(now.size()) != std::strlen(text)))
        w->setText(From_code_page(text));
}

// Keys that give BK_NONE, such as Left, Right and the digits, stay with the line edit, so cursor
// movement and typing keep working there.
BOARD_KEY Field_key(int key)
{
    switch (key) {
    case Qt::Key_Space: return BK_SPACE;
    case Qt::Key_Down: return BK_DOWN;
    case Qt::Key_Up: return BK_UP;
    case Qt::Key_PageDown: return BK_PAGE_DOWN;
    case Qt::Key_PageUp: return BK_PAGE_UP;
    case Qt::Key_Home: return BK_HOME;
    case Qt::Key_End: return BK_END;
    default: return BK_NONE;
    }
}

// The style decides which controls exist, and the pointers of the others stay null: state for
// BRS_ONOFF, scroll and value for the other styles, list for BRS_CASE, board and module for all
// but BRS_CASE. Code shared by the styles tests these pointers or def.style before it uses a
// control.
class BoardWindow : public QWidget {
public:
    explicit BoardWindow(int32_t which) : which(which), def(BOARD_WINDOW_DEFS[which])
    {
        // Who deletes the window is settled in closeEvent and Destroy, so Qt must not do it on
        // close.
        setAttribute(Qt::WA_DeleteOnClose, false);
        setObjectName(QString::fromLatin1(def.section));
        setWindowTitle(From_code_page(def.first_caption));
        setFocusPolicy(Qt::StrongFocus);
        const bool sensor = def.style != BRS_ONOFF;
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            name[i] = new QLabel(this);
            name[i]->setObjectName(QString("name%1").arg(i));
            if (def.style == BRS_CASE) {
                // The state texts in the MMI language of the opening.
                list[i] = new QComboBox(this);
                list[i]->setObjectName(QString("list%1").arg(i));
                for (uint16_t phrase : SIM59X_STATE_PHRASES)
                    list[i]->addItem(From_code_page(Phrase_text(phrase)));
                list[i]->setCurrentIndex(0);
                list[i]->installEventFilter(this);
                // The activated signal comes from a choice by the user and not from
                // setCurrentIndex, so Refresh can set the entry without selecting a state.
                QObject::connect(list[i], &QComboBox::activated, this, [this, i](int entry) {
                    if (Board_db_ready())
                        Sim59x_select_state(i, entry);
                });
            }
            if (sensor) {
                scroll[i] = new QScrollBar(Qt::Horizontal, this);
                scroll[i]->setObjectName(QString("scroll%1").arg(i));
                scroll[i]->setRange(0, RA8_SCROLL_MAX);
                scroll[i]->setFocusPolicy(Qt::StrongFocus);
                scroll[i]->installEventFilter(this);
                // actionTriggered reports the user's actions and is not sent by setValue. With
                // valueChanged, each refresh that moves the bar would write the value back to the
                // board.
                QObject::connect(scroll[i], &QScrollBar::actionTriggered, this, [this, i](int) { Scrolled(i); });
                value[i] = new QLabel(this);
                value[i]->setObjectName(QString("value%1").arg(i));
                value[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                state[i] = new QLineEdit(this);
                state[i]->setObjectName(QString("state%1").arg(i));
                state[i]->setReadOnly(true);
                state[i]->setAlignment(Qt::AlignCenter);
                // With no menu of its own the field leaves the request to the window, whose
                // contextMenuEvent offers the bold command.
                state[i]->setContextMenuPolicy(Qt::NoContextMenu);
                state[i]->installEventFilter(this);
            }
        }
        if (def.style != BRS_CASE) {
            board = new QLineEdit(this);
            board->setObjectName("board");
            module = new QLineEdit(this);
            module->setObjectName("module");
            for (QLineEdit* f : {board, module}) {
                f->setContextMenuPolicy(Qt::NoContextMenu);
                f->installEventFilter(this);
            }
        }
        timer.setInterval(BOARD_REFRESH_MS);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { Refresh(); });
        // From here on all controls of the style must exist: the opening fill calls Refresh, which
        // writes to them without testing for null.
        Make_font(BOARD_FIRST_FONT_HEIGHT);
        Fill_at_opening();
    }

    void Refresh()
    {
        if (!Board_db_ready())
            return;
        char text[BOARD_TEXT_SIZE];
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            if (def.style == BRS_ONOFF) {
                const char* s = nullptr;
                Board_onoff_row(which, i, text, sizeof text, &s);
                Set_if_changed(name[i], text);
                Set_if_changed(state[i], s);
            } else if (def.style == BRS_CASE) {
                int32_t tenths = 0, entry = 0;
                Sim59x_row(i, text, sizeof text, &tenths, &entry);
                Set_if_changed(name[i], text);
                // A bar or list that has the focus is left alone, so that a timer tick does not
                // move it while the user works with it. The value label is still updated.
                if (!scroll[i]->hasFocus())
                    scroll[i]->setValue(Ra8_scroll_position(tenths));
                if (!list[i]->hasFocus() && entry >= 0 && entry < SIM59X_STATES)
                    list[i]->setCurrentIndex(entry);
                char v[BOARD_TEXT_SIZE];
                Ra8_value_text(v, sizeof v, tenths, "", false);
                Set_if_changed(value[i], v);
            } else {
                int32_t tenths = 0;
                char unit[BOARD_TEXT_SIZE];
                bool pulse = false;
                Ra8_row(i, text, sizeof text, &tenths, unit, sizeof unit, &pulse);
                Set_if_changed(name[i], text);
                if (!scroll[i]->hasFocus())
                    scroll[i]->setValue(Ra8_scroll_position(tenths));
                char v[BOARD_TEXT_SIZE];
                Ra8_value_text(v, sizeof v, tenths, unit, pulse);
                Set_if_changed(value[i], v);
            }
        }
    }

    void Start() { timer.start(); }

    // Closed from the menu or at exit: the open-at-start key stays.
    void Destroy_quietly()
    {
        // This must come before close, which runs closeEvent at once, and closeEvent reads the
        // flag.
        quiet = true;
        close();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The timer stops first so that no refresh comes while the window waits for its deletion.
        // Forget then empties the slot in windows, so Open can make a new window even before
        // deleteLater has taken effect.
        timer.stop();
        event->accept();
        Board_window_destroyed(which, !quiet);
        Forget();
        // Closed by its own Close: the window goes once the event is done with it (a quiet close
        // is deleted by its caller).
        if (!quiet)
            deleteLater();
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        // Only the normal place of a visible window is recorded; that of a minimized or maximized
        // one would replace the place to open at. A move passes -1 for width and height, where
        // resizeEvent passes the real size.
        if (isVisible() && !isMinimized() && !isMaximized())
            Board_write_geometry(which, x(), y(), -1, -1);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        board_window[which].client_w = width();
        board_window[which].client_h = height();
        // The font comes before the controls, because Place_controls measures with the current
        // font.
        Fit_font();
        Place_controls();
        if (isVisible() && !isMinimized() && !isMaximized())
            Board_write_geometry(which, x(), y(), width(), height());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(Qt::black);
        p.setFont(font());
        BOARD_LAYOUT l;
        // The same arguments as in Place_controls, so the title and the focus mark agree with
        // where the controls are.
        Board_layout(which, Char_width(), Char_height(), width(), &l);
        // drawText takes the baseline, so adding the ascent makes title_y the top of the text.
        if (def.style != BRS_CASE)
            p.drawText(l.title_x, l.title_y + QFontMetrics(font()).ascent(), QStringLiteral("Board/Module"));
        // The frame around the control that takes the keys, while the window has them.
        BOARD_RECT m;
        // Four bars just inside the edges of m. With m.x 10, m.w 100 and a width of 2, the right
        // bar starts at 108 and ends with the rectangle at 110.
        if (isActiveWindow() && Board_focus_mark(which, l, &m)) {
            const QBrush mark = palette().highlight();
            constexpr int32_t t = BOARD_FOCUS_MARK_WIDTH;
            p.fillRect(m.x, m.y, m.w, t, mark);
            p.fillRect(m.x, m.y + m.h - t, m.w, t, mark);
            p.fillRect(m.x, m.y, t, m.h, mark);
            p.fillRect(m.x + m.w - t, m.y, t, m.h, mark);
        }
    }

    // The window itself does not keep the focus: it hands it on to the control named in the
    // board_window record.
    void focusInEvent(QFocusEvent*) override { Focus_current(); }

    // The focus mark shows only while the window has the keys.
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange)
            update();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // The command's text follows the MMI language at each opening.
        QMenu menu(this);
        QAction* bold = menu.addAction(From_code_page(Sim_menu_text(ID_Bold_font)));
        bold->setCheckable(true);
        bold->setChecked(board_window[which].bold != 0);
        QObject::connect(bold, &QAction::triggered, this, [this] { Bold_command(); });
        menu.exec(event->globalPos());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A handler that returns true consumes the event, and the control never sees it. The null
        // tests skip controls that this style does not have; testing board is enough for module,
        // as both are made together.
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            if (state[i] && watched == state[i])
                return State_event(i, event);
            if (scroll[i] && watched == scroll[i])
                return Scroll_event(i, event);
            if (list[i] && watched == list[i])
                return List_event(i, event);
        }
        if (board && (watched == board || watched == module))
            return Field_event(watched == board ? BOARD_FIELD_BOARD : BOARD_FIELD_MODULE, event);
        return QWidget::eventFilter(watched, event);
    }

private:
    // Defined below the class because it needs the windows array, which is declared after it.
    void Forget();

    void Fill_at_opening()
    {
        if (Board_db_ready() && def.style != BRS_CASE)
            Board_reset_if_empty(which);
        // The rows as they are; the record goes back to board 1 when none has a point, and the
        // rows show that at the next refresh.
        Refresh();
        Show_numbers();
        Board_caption();
    }

    void Show_numbers()
    {
        if (!board)
            return;
        board->setText(QString::number(board_window[which].board));
        module->setText(QString::number(board_window[which].module));
    }

    void Board_caption()
    {
        char caption[BOARD_TEXT_SIZE];
        Board_board_caption(which, caption, sizeof caption);
        setWindowTitle(From_code_page(caption));
    }

    // The caption is built from the texts on the screen, so a caller that changes a value must set
    // the row's text first, as Toggle_row and Scroll_to do.
    void Point_caption(int32_t row)
    {
        char caption[2 * BOARD_TEXT_SIZE];
        const QByteArray n = name[row]->text().toLatin1();
        const QByteArray s = (state[row] ? state[row]->text() : value[row]->text()).toLatin1();
        Board_point_caption(which, n.constData(), s.constData(), caption, sizeof caption);
        setWindowTitle(From_code_page(caption));
    }

    // The width the layout counts in: a digit's, which is at least the average character's in
    // common fonts, so that the values' labels hold their digits.
    int32_t Char_width() const
    {
        const QFontMetrics m(font());
        return std::max(m.averageCharWidth(), m.horizontalAdvance(QLatin1Char('0')));
    }

    // The font of the window's size, made smaller until the layout fits the window: the eight
    // rows inside its height, the board and module fields, the on/off fields' texts and the
    // sensors' values inside its width.
    void Fit_font()
    {
        // Each fit starts again from the size for the present height, so a window that grows gets
        // its larger font back. If that size is 12 and the layout first fits at 9, the loop takes
        // three steps; at BOARD_SMALLEST_FONT_PX it stops even if the layout still does not fit.
        int32_t px = Board_font_height(which, height());
        Make_font(px);
        while (px > BOARD_SMALLEST_FONT_PX && !Layout_fits())
            Make_font(--px);
    }

    bool Layout_fits() const
    {
        const QFontMetrics m(font());
        BOARD_LAYOUT l;
        Board_layout(which, Char_width(), Char_height(), width(), &l);
        const int32_t last = BOARD_ROWS - 1;
        const BOARD_RECT& bottom = def.style == BRS_CASE ? l.list[last] : l.name[last];
        // Place_controls cuts a state list to this height at most, so the test counts the closed
        // list and not the full l.list height. A font 15 pixels high gives 15 + 6 = 21.
        const int32_t bottom_h = def.style == BRS_CASE ? Char_height() + BOARD_LIST_FRAME : bottom.h;
        if (bottom.y + bottom_h > height())
            return false;
        if (def.style != BRS_CASE) {
            // The sample stands for a number of three digits. With digits 7 pixels wide, a field
            // needs 3 * 7 + 8 = 29 pixels.
            const int32_t field_text = m.horizontalAdvance(QStringLiteral("199")) + BOARD_EDIT_FRAME;
            if (l.module.x + l.module.w > width() || l.board.w < field_text || l.module.w < field_text)
                return false;
        }
        if (def.style == BRS_ONOFF)
            return l.state[last].w >= m.horizontalAdvance(QStringLiteral("Off")) + BOARD_EDIT_FRAME;
        if (l.state[last].w < BOARD_SMALLEST_SCROLL_W)
            return false;
        // The sample is a long value with sign and unit. The case style passes an empty unit in
        // Refresh and is not held to this width.
        return def.style != BRS_SENSOR ||
               l.value[last].w >= m.horizontalAdvance(QStringLiteral("-100.0psi"));
    }
    int32_t Char_height() const { return QFontMetrics(font()).height(); }

    void Make_font(int32_t height)
    {
        QFont f(QStringLiteral("Sans Serif"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(height);
        // The weight is read again for every font made, which is how a flip of the bold setting
        // reaches the window through Fit_font.
        f.setWeight(static_cast<QFont::Weight>(Board_font_weight(which)));
        setFont(f);
    }

    void Place_controls()
    {
        BOARD_LAYOUT l;
        Board_layout(which, Char_width(), Char_height(), width(), &l);
        auto place = [](QWidget* w, const BOARD_RECT& r) {
            // A negative width from the layout becomes 0.
            if (w)
                w->setGeometry(r.x, r.y, r.w > 0 ? r.w : 0, r.h);
        };
        for (int32_t i = 0; i < BOARD_ROWS; ++i) {
            place(name[i], l.name[i]);
            place(state[i], l.state[i]);
            // The on/off field and the scroll bar take the same rectangle, since a style has only
            // one of them.
            place(scroll[i], l.state[i]);
            place(value[i], l.value[i]);
            if (list[i])
                list[i]->setGeometry(l.list[i].x, l.list[i].y, l.list[i].w,
                                     std::min(l.list[i].h, Char_height() + BOARD_LIST_FRAME));
        }
        place(board, l.board);
        place(module, l.module);
    }

    void Bold_command()
    {
        // The flip comes first because Make_font reads the new weight. Bold digits can be wider,
        // so the size is fitted and the controls are placed again.
        Board_flip_bold(which);
        Fit_font();
        Place_controls();
        update();
    }

    void Focus_current()
    {
        // Setting the focus leads to the FocusIn branch of the control's handler, which writes the
        // record again and updates the mark. In the case style a row outside the range becomes row
        // 0; in the others an unknown number leaves the focus where it is.
        const int32_t f = board_window[which].focus;
        if (def.style == BRS_CASE) {
            const int32_t row = f >= 0 && f < BOARD_ROWS ? f : 0;
            (board_window[which].focus_lists ? static_cast<QWidget*>(list[row]) : scroll[row])->setFocus();
            return;
        }
        if (f == BOARD_FIELD_BOARD)
            board->setFocus();
        else if (f == BOARD_FIELD_MODULE)
            module->setFocus();
        else if (f >= 0 && f < BOARD_ROWS)
            (state[f] ? static_cast<QWidget*>(state[f]) : scroll[f])->setFocus();
    }

    void Next_focus(bool backward)
    {
        // The board code moves the focus in its record first, and Focus_current then makes Qt
        // follow. This replaces Qt's own tab order.
        if (def.style == BRS_CASE)
            Sim59x_next_focus(backward);
        else
            Board_next_focus(which, backward);
        Focus_current();
    }

    void Toggle_row(int32_t row)
    {
        if (!Board_db_ready())
            return;
        const int32_t v = Board_toggle_point(which, row);
        state[row]->setText(From_code_page(v ? "On" : "Off"));
        Point_caption(row);
    }

    bool State_event(int32_t row, QEvent* event)
    {
        // Only FocusIn and unlisted events go on to the line edit. Key presses and mouse events
        // end here, so the field gets no typing and no text selection.
        switch (event->type()) {
        case QEvent::FocusIn:
            board_window[which].focus = row;
            Point_caption(row);
            update();
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            switch (k->key()) {
            case Qt::Key_Tab: Next_focus(false); return true;
            case Qt::Key_Backtab: Next_focus(true); return true;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_End:
            case Qt::Key_Home:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            // All these keys do the same: the direction does not matter, each press toggles the
            // point.
            case Qt::Key_Down: Toggle_row(row); return true;
            default: return true;   // the field takes no typing
            }
        }
        case QEvent::MouseButtonPress:
        // The second press of a double click arrives as its own event type, so two quick clicks
        // toggle twice.
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton) {
                board_window[which].focus = row;
                state[row]->setFocus();
                Toggle_row(row);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: return true;
        default: return false;
        }
    }

    void Scrolled(int32_t row)
    {
        // The action's target position: the scroll bar has not moved yet.
        Scroll_to(row, scroll[row]->sliderPosition());
    }

    void Scroll_to(int32_t row, int32_t position)
    {
        char label[BOARD_TEXT_SIZE];
        const int32_t v = Board_scroll_to(which, row, position, label, sizeof label);
        // The bar follows the value that Board_scroll_to returned, not the position asked for. The
        // offset turns that value into a position on a bar that starts at 0.
        scroll[row]->setValue(v + RA8_SCROLL_OFFSET);
        value[row]->setText(From_code_page(label));
        Point_caption(row);
    }

    bool Scroll_event(int32_t row, QEvent* event)
    {
        // A click on a scroll bar without the focus gives it the focus and leaves its value: the
        // application gives the focus first, then the press comes, which is dropped.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const bool focusing = focused_by_click[row];
            focused_by_click[row] = false;
            // The press is dropped in two cases: the focus has just come with this click, or the
            // bar still has no focus. A press on a bar that had the focus before goes on to Qt and
            // scrolls.
            if (focusing || !scroll[row]->hasFocus()) {
                scroll[row]->setFocus(Qt::MouseFocusReason);
                return true;
            }
            return false;
        }
        // A mark left over from a click must not outlive the focus, or it would swallow a later
        // press.
        if (event->type() == QEvent::FocusOut)
            focused_by_click[row] = false;
        if (event->type() == QEvent::FocusIn) {
            focused_by_click[row] = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            // Digits typed on the newly focused row start a new value.
            board_window[which].typed[row][0] = '\0';
            board_window[which].focus = row;
            board_window[which].focus_lists = 0;
            Point_caption(row);
            update();
            // The page keys move a pulse input by 10 and any other by 100 tenths.
            const int32_t point = Board_db_ready() ? Board_row_point(which, row) : 0;
            // A row without a point, and any window other than BW_RA8, takes the step of 100.
            scroll[row]->setPageStep(point && which == BW_RA8 && Ra8_is_pulse_point(point) ? 10 : 100);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        RA8_TYPED typed = RT_DIGIT;
        char digit = 0;
        const int key = k->key();
        const bool keypad = (k->modifiers() & Qt::KeypadModifier) != 0;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            int32_t position = 0;
            char label[BOARD_TEXT_SIZE];
            // Leaving with Tab ends the number being typed; the position and label returned are
            // not needed.
            Board_typed_key(which, row, RT_CLEAR, 0, &position, label, sizeof label);
            Next_focus(key == Qt::Key_Backtab);
            return true;
        }
        // Key_7 - Key_0 is 7, which gives the character '7'. The keypad digits have the same key
        // codes; for the sign, only the keypad's plus and minus count.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            digit = static_cast<char>('0' + (key - Qt::Key_0));
        else if (key == Qt::Key_Escape)
            typed = RT_ESCAPE;
        else if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus))
            typed = RT_SIGN;
        else
            return false;   // arrows and pages: the scroll bar's own actions
        // Without the database the key is still consumed, but nothing changes.
        if (!Board_db_ready())
            return true;
        int32_t position = 0;
        char label[BOARD_TEXT_SIZE];
        Board_typed_key(which, row, typed, digit, &position, label, sizeof label);
        // The bar is held within its range, while the label shows the text exactly as
        // Board_typed_key made it.
        scroll[row]->setValue(std::clamp(position, 0, RA8_SCROLL_MAX));
        value[row]->setText(From_code_page(label));
        Point_caption(row);
        return true;
    }

    bool List_event(int32_t row, QEvent* event)
    {
        if (event->type() == QEvent::FocusIn) {
            board_window[which].focus = row;
            // This and the 0 set in Scroll_event tell Focus_current which of the row's two
            // controls had the focus.
            board_window[which].focus_lists = 1;
            Point_caption(row);
            update();
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other keys go to the list itself. Tab first clears the digits typed for this row, as in
        // Scroll_event.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return false;
        int32_t position = 0;
        char label[BOARD_TEXT_SIZE];
        Board_typed_key(which, row, RT_CLEAR, 0, &position, label, sizeof label);
        Next_focus(key == Qt::Key_Backtab);
        return true;
    }

    bool Field_event(int32_t field, QEvent* event)
    {
        QLineEdit* edit = field == BOARD_FIELD_BOARD ? board : module;
        switch (event->type()) {
        case QEvent::FocusIn:
            board_window[which].focus = field;
            if (field == BOARD_FIELD_BOARD)
                Board_caption();
            update();
            return false;
        case QEvent::FocusOut:
            // A number typed but not entered is dropped: the field goes back to the one in the
            // record.
            Show_numbers();
            return false;
        // Consumed here, so the window's menu does not open from the number fields.
        case QEvent::ContextMenu: return true;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            switch (k->key()) {
            // Escape empties only the text; the record keeps its number until Enter or a movement
            // key changes it.
            case Qt::Key_Escape: edit->clear(); return true;
            case Qt::Key_Tab: Next_focus(false); return true;
            case Qt::Key_Backtab: Next_focus(true); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The temporary byte array lives until the end of this statement, so the pointer
                // is good for the call but must not be kept.
                Board_field_enter(which, field, edit->text().toLatin1().constData());
                Changed(field);
                return true;
            default: break;
            }
            const BOARD_KEY key = Field_key(k->key());
            if (key != BK_NONE) {
                Board_field_key(which, field, key);
                Changed(field);
                return true;
            }
            // Typing is limited (the number the field shows is not): a character that would
            // make the text longer than the limit is dropped.
            const int32_t limit = field == BOARD_FIELD_BOARD ? BOARD_FIELD_CHARS : def.module_chars;
            // Selected text does not count, as typing replaces it. With a limit of 3, a digit
            // after "123" is dropped (3 - 0 >= 3), but with all of "123" selected it is let
            // through (3 - 3 = 0). A limit of 0 means no limit.
            if (limit && !k->text().isEmpty() && k->text().at(0).isPrint() &&
                edit->text().size() - edit->selectedText().size() >= limit)
                return true;
            return false;
        }
        default: return false;
        }
    }

    void Changed(int32_t field)
    {
        // The fields are read back from the record, so they show what the board code accepted, and
        // the rows then follow the new numbers.
        Show_numbers();
        Refresh();
        if (field == BOARD_FIELD_BOARD)
            Board_caption();
    }

    const int32_t which;
    const BOARD_WINDOW_DEF& def;
    QLabel* name[BOARD_ROWS] = {};
    QLineEdit* state[BOARD_ROWS] = {};
    QScrollBar* scroll[BOARD_ROWS] = {};
    bool focused_by_click[BOARD_ROWS] = {};   // the focus came with a click whose press is still to come
    QLabel* value[BOARD_ROWS] = {};
    QComboBox* list[BOARD_ROWS] = {};
    QLineEdit* board = nullptr;
    QLineEdit* module = nullptr;
    QTimer timer;
    bool quiet = false;
};

// A null slot means that no window is open for that index. Open fills it; Forget and Destroy empty
// it.
BoardWindow* windows[BW_WINDOW_COUNT];

void BoardWindow::Forget()
{
    // The test keeps a window from clearing a slot that holds another one.
    if (windows[which] == this)
        windows[which] = nullptr;
}

// The available area of the screen at the stored place (the primary screen when none has it).
void Screen_area(int32_t which, int32_t area[4])
{
    QScreen* screen = QGuiApplication::primaryScreen();
    int32_t stored[4];
    // An area from -2^29 to 2^29 on both axes, wide enough to hold any real stored place, so the
    // place can be looked up on the screens before it is fitted to one. The sums stay within
    // int32_t.
    const int32_t everything[4] = {-(1 << 29), -(1 << 29), 1 << 30, 1 << 30};
    Board_read_geometry(which, everything, stored);
    if (QScreen* s = QGuiApplication::screenAt(QPoint(stored[0], stored[1])))
        screen = s;
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    area[0] = a.x();
    area[1] = a.y();
    area[2] = a.width();
    area[3] = a.height();
}

bool Open(int32_t which)
{
    if (which < 0 || which >= BW_WINDOW_COUNT || windows[which])
        return windows[which] != nullptr;
    int32_t area[4], g[4];
    Screen_area(which, area);
    Board_read_geometry(which, area, g);
    auto* w = new BoardWindow(which);
    windows[which] = w;
    // Size and place are set while the window is hidden, when moveEvent and resizeEvent record
    // nothing; the write near the end stores the result.
    w->resize(g[2], g[3]);
    w->move(g[0], g[1]);
    w->show();
    w->Start();
    Board_window_created(which);
    // The place and size taken (the stored ones brought onto the screen) are the window's own.
    Board_write_geometry(which, w->x(), w->y(), w->width(), w->height());
    // This reaches focusInEvent, which passes the focus to the control remembered in the record.
    w->setFocus();
    return true;
}

void Destroy(int32_t which)
{
    if (which < 0 || which >= BW_WINDOW_COUNT || !windows[which])
        return;
    // The pointer is kept because the close empties the slot through Forget. A quiet close does
    // not call deleteLater, so the delete below is the only one.
    BoardWindow* w = windows[which];
    w->Destroy_quietly();
    windows[which] = nullptr;
    delete w;
}

// Back to no window (program start and test set-up).
void Qt_board_windows_reset()
{
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which)
        Destroy(which);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/host_qt/qt_boardwin", Qt_board_windows_reset};

}   // namespace

// To be called before the board code is to open or destroy windows, as it gets Open and Destroy
// only from here.
void Qt_board_windows_install() { Board_set_host_hooks(BOARD_HOST_HOOKS{Open, Destroy}); }

// The window stays owned by this module, and the pointer is good only until the window closes.
// Null for a bad index or a closed window.
QWidget* Qt_board_window(int32_t which)
{
    return which >= 0 && which < BW_WINDOW_COUNT ? windows[which] : nullptr;
}

// Shows changed values at once instead of at the next timer tick; does nothing when the window is
// not open.
void Qt_board_refresh(int32_t which)
{
    if (which >= 0 && which < BW_WINDOW_COUNT && windows[which])
        windows[which]->Refresh();
}
