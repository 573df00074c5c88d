/*
 * Puts the Session window on screen with Qt Widgets and connects it to the console code through
 * handles, a console sink and tables of callbacks. The file-level pointer `window` is the shared
 * state: it is null while no window exists, and the callbacks test it before touching a widget.
 * Create_session_window builds the window, registers its destroyer, handles, sink and services,
 * then places and shows it; Destroy takes these back in one go. Keys typed into either edit pass
 * through the window's event filter, which turns Enter into a run, while menu items end in
 * Qt_session_menu_command. Text printed by a run comes back through the sink to Write, which
 * inserts it at the pane's caret.
 */
#include "win/host_qt/qt_session.h"

#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "host/host_reset.h"
#include "win/console.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "win/settings.h"
#include "win/testtimer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
// Stored in session_key for Escape, because Qt::Key_Escape has a different, much larger value.
constexpr int KEY_CODE_ESC = 27;
constexpr int SESSION_MARGIN = 4;
// Size of the array that Place fills; screens beyond this number are left out of the fitting.
constexpr int MAX_SCREENS = 16;

// Menu command ids.
constexpr int ID_MON_46_UPLOAD = 4211, ID_MON_GLOBAL_PUTS = 4212, ID_MON_LCD = 4213;
constexpr int ID_MON_OCTL = 4215, ID_MON_READS = 4216, ID_MON_WRITES = 4217;
constexpr int ID_PCPRINTF_FILE = 4218, ID_PCPRINTF_SCREEN = 4219;

// The monitor switches of the Monitor menu and the setting each toggles.
struct MONITOR_ITEM {
    int id;
    // Index into ini_settings, whose entry points at the live value.
    INI_ROW row;
};
// Both the check marks and the toggling in Qt_session_menu_command are driven by this table, so
// the ids here must match those of the menu rows.
const MONITOR_ITEM MONITOR_ITEMS[] = {
    {ID_MON_READS, INI_MonReads},
    {ID_MON_WRITES, INI_MonWrites},
    {ID_MON_OCTL, INI_MonOCTL},
    {ID_MON_46_UPLOAD, INI_Mon46Load},
    {ID_MON_GLOBAL_PUTS, INI_MonGlPut},
    {ID_MON_LCD, INI_MonLcd},
    {ID_PCPRINTF_SCREEN, INI_PcPrintfScrn},
    {ID_PCPRINTF_FILE, INI_PcPrintfFile},
};

class SessionWindow;
// Destroy sets this to null before the object itself goes away, so a non-null value is a window
// still in use.
SessionWindow* window = nullptr;
// A closed window until Qt deletes it.
QPointer<QMainWindow> dying;

// A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor Colour(COLORREF c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The pane's text as single-byte characters, so that positions in it are the pane's positions.
std::string Pane_text(QPlainTextEdit* pane)
{
    // Latin-1 makes one byte of each UTF-16 unit, so byte offsets equal cursor positions. UTF-8
    // would turn an accented letter into two bytes and shift every position after it.
    const QByteArray bytes = pane->toPlainText().toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

class SessionWindow : public QMainWindow {
public:
    SessionWindow()
    {
        Follow_title();
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(SESSION_MARGIN, SESSION_MARGIN, 0, 0);
        layout->setSpacing(SESSION_MARGIN);
        command = new QLineEdit(central);
        // Keeps a typed line within the SESSION_COMMAND_MAX + 1 bytes that Command_key copies it
        // into, terminator included.
        command->setMaxLength(SESSION_COMMAND_MAX);
        command->setFrame(false);
        output = new QPlainTextEdit(central);
        output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        output->setLineWrapMode(QPlainTextEdit::NoWrap);
        output->setTabChangesFocus(false);
        layout->addWidget(command);
        layout->addWidget(output, 1);
        setCentralWidget(central);
        // The filter sees a key before the edit does, so a key it handles never reaches the edit's
        // own editing.
        command->installEventFilter(this);
        output->installEventFilter(this);
        Build_menus();
    }

    void Clear_all()
    {
        output->clear();
        // An empty pane has room again; without this Write would go on dropping output.
        session_out_full = 0;
    }

    void Delete_to_end()
    {
        QTextCursor c = output->textCursor();
        // Without a selection this is the caret's position; with one, the selected text goes as
        // well as all that follows it.
        const int from = c.selectionStart();
        // Setting the position also moves the anchor here, so the next move selects from this
        // point to the end.
        c.setPosition(from);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        output->setTextCursor(c);
        session_out_full = 0;
    }

    // Output of PcPrintf, written at the pane's caret; nothing once the pane is full.
    void Write(std::string_view text)
    {
        // The flag stays set until text is cleared or cut, so a short text cannot slip in after a
        // longer one was dropped.
        if (session_out_full)
            return;
        std::string plain;
        plain.reserve(text.size());
        // Lines in the pane break at '\n' alone. Carriage returns go before the size test, so they
        // do not count towards the limit.
        for (char ch : text)
            if (ch != '\r')
                plain.push_back(ch);
        // Text that does not fit is dropped whole, not cut. An empty document already counts one
        // character, its final paragraph separator, so at most SESSION_OUTPUT_LIMIT - 1 characters
        // fit.
        if (output->document()->characterCount() + static_cast<int>(plain.size()) > SESSION_OUTPUT_LIMIT) {
            session_out_full = 1;
            return;
        }
        // If text is selected in the pane, the insertion replaces it.
        QTextCursor c = output->textCursor();
        c.insertText(QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size())));
        output->setTextCursor(c);
        output->ensureCursorVisible();
    }

    // Menu 4221 (output at the bottom) and 4222 (output below the lines run).
    void Run_picked_lines(bool output_here)
    {
        // Taken together with the cursor before anything changes, so that the selection's
        // positions fit this text.
        const std::string text = Pane_text(output);
        const QTextCursor sel = output->textCursor();
        std::vector<char> run(SESSION_RUN_BUFFER_SIZE);
        int32_t after_last = 0;
        const int32_t len = Session_collect_lines(text.data(), static_cast<int32_t>(text.size()),
                                                  sel.selectionStart(), sel.selectionEnd(),
                                                  run.data(), &after_last);
        // Checked before the pane is edited, so a refused run leaves its text and caret as they
        // were.
        if (len >= SESSION_RUN_BUFFER_SIZE) {
            Sim_message_box(SESSION_WINDOW_HANDLE, MB_ICONSTOP, "Input Command(s) are Too Large");
            return;
        }
        QTextCursor c(output->document());
        if (output_here) {
            // after_last is an offset into the Latin-1 text and therefore also a document
            // position. Everything from there on is deleted to make room for the new output.
            c.setPosition(after_last);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            session_out_full = 0;
        }
        c.movePosition(QTextCursor::End);
        // Starts a new line when the last one has text, so that output does not join it.
        if (!c.block().text().isEmpty())
            c.insertText(QStringLiteral("\n"));
        // Write inserts at the pane's caret, so the caret has to be in place before the script
        // prints.
        output->setTextCursor(c);
        Run_session_script(SESSION_OUTPUT_HANDLE, run.data());
    }

    void Refresh_colours()
    {
        // Text and Base are the palette roles an edit uses for its characters and its background.
        for (QWidget* w : {static_cast<QWidget*>(command), static_cast<QWidget*>(output)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Text, Colour(crFg));
            p.setColor(QPalette::Base, Colour(crBg));
            w->setPalette(p);
        }
    }

    void Set_monitor_checks()
    {
        for (const MONITOR_ITEM& item : MONITOR_ITEMS)
            Check(item.id, *ini_settings[item.row].value != 0);
    }

    // The report level's command is checked when the current level is one of the menu's.
    void Set_level_checks()
    {
        for (const DB_MONITOR_COMMAND& c : DB_MONITOR_COMMANDS)
            Check(c.command, c.level == iPcMon);
    }

    void Check(int id, bool on)
    {
        // An id without an action is ignored, since Build_menus leaves out rows that
        // Session_menu_row_shown rejects. setChecked does not emit triggered, so setting a mark
        // never runs the command.
        auto it = actions_by_id.find(id);
        if (it != actions_by_id.end())
            it->second->setChecked(on);
    }

    // The title follows szSesDesc (the database files' Parts change it).
    void Follow_title()
    {
        // Compared first because this runs on every poll; the window system is bothered only when
        // the text differs.
        if (title != szSesDesc) {
            title = szSesDesc;
            setWindowTitle(QString::fromLocal8Bit(szSesDesc));
        }
    }

    // Both edits are children of the central widget and are deleted with the window.
    QLineEdit* command = nullptr;
    QPlainTextEdit* output = nullptr;
    bool closing = false;
    std::string title;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QMainWindow::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Recorded for each key press in either edit, before the key is acted on.
        session_key = key->key() == Qt::Key_Escape ? KEY_CODE_ESC : key->key();
        if (watched == command)
            return Command_key(key);
        if (watched == output)
            return Output_key(key);
        return QMainWindow::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Qt must not close the window by itself: the close goes through the program's own
        // destroy. Deletion there is deferred, so this object still exists when the handler
        // returns.
        event->ignore();
        Qt_session_window_close();
    }

    void moveEvent(QMoveEvent* event) override
    {
        QMainWindow::moveEvent(event);
        // Moves made before the window is shown, such as those in Place, are not stored, and
        // neither is a minimised or maximised position, so the normal one is kept for the next
        // opening.
        if (isVisible() && !isMinimized() && !isMaximized()) {
            Store(GEO_X, x());
            Store(GEO_Y, y());
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QMainWindow::resizeEvent(event);
        if (isVisible() && !isMinimized() && !isMaximized()) {
            // Dragging the left or top edge moves the corner too, so the position is stored along
            // with the size.
            Store(GEO_X, x());
            Store(GEO_Y, y());
            Store(GEO_W, width());
            Store(GEO_H, height());
        }
    }

private:
    // Place as the frame's corner (what move() takes), size as the window's inside (what
    // resize() takes), so a window opened again lands where the last one was.
    void Store(int field, int value)
    {
        // Events that leave a value unchanged cause no write to the settings file.
        if (session_geometry[field] == value)
            return;
        session_geometry[field] = value;
        Ini_write_int(INI_SECTION_SHELL, session_geometry_key[field], value);
    }

    bool Command_key(QKeyEvent* key)
    {
        // Returning true keeps the key from the edit; false lets the edit handle it as ordinary
        // typing.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            session_run_pending = 1;
            Session_get_command_text();
            // The command may put its own text into the command line: it runs from a copy.
            char line[SESSION_COMMAND_MAX + 1];
            // Copies a fixed size, so session_command_buf must hold at least SESSION_COMMAND_MAX +
            // 1 bytes.
            std::memcpy(line, session_command_buf, sizeof line);
            // The line is ready for the next command; the history keeps this one.
            command->clear();
            Session_run_command_line(SESSION_COMMAND_HANDLE, line);
            return true;
        }
        case Qt::Key_Escape:
            command->clear();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Up steps by -1 and Down by +1; the entry returned replaces whatever was typed.
            const char* entry = Session_history_step(key->key() == Qt::Key_Up ? -1 : 1);
            command->setText(QString::fromLatin1(entry).left(SESSION_COMMAND_MAX));
            return true;
        }
        // Tab goes from the command line to the pane, and from the pane to the main window's LCD.
        case Qt::Key_Tab:
            output->setFocus();
            return true;
        default:
            return false;
        }
    }

    bool Output_key(QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (output->textCursor().block().text().isEmpty())
                return false;   // an empty line takes the line break as any edit does
            // Plain Enter deletes the text below the lines run and prints there; Shift+Enter keeps
            // that text and prints after it.
            Qt_session_menu_command((key->modifiers() & Qt::ShiftModifier) ? SESSION_CMD_RUN_AT_BOTTOM
                                                                           : SESSION_CMD_RUN_HERE);
            return true;
        }
        case Qt::Key_Escape: {
            QTextCursor c = output->textCursor();
            // Selects the caret's line without its line break, so Escape empties the line but does
            // not remove it.
            c.movePosition(QTextCursor::StartOfBlock);
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            return true;
        }
        case Qt::Key_Tab:
            // To the main window's LCD.
            if (QWidget* lcd = Qt_lcd_view()) {
                // Focus alone would not bring keys to a window that is not active, so the LCD's
                // window is activated first.
                lcd->window()->activateWindow();
                lcd->setFocus();
            }
            return true;
        default:
            return false;
        }
    }

    // The menu bar from its rows: every popup and item shows its phrase's menu text, and the
    // phrase's help text appears on the LCD's message line while it is highlighted.
    void Build_menus()
    {
        // Items and separators belong to the latest popup row before them; any that come before
        // the first popup are skipped.
        QMenu* popup = nullptr;
        for (const SESSION_MENU_ROW& row : session_menu_rows) {
            if (!Session_menu_row_shown(row))
                continue;
            const uint32_t id = row.id;
            switch (row.kind) {
            case SM_POPUP:
                popup = menuBar()->addMenu(Lcd_text_qstring(Sim_menu_text(id)));
                // The phrase id kept as data serves both the help text and Retext.
                popup->menuAction()->setData(id);
                connect(popup, &QMenu::hovered, this, [](QAction* a) {
                    if (!a->isSeparator())
                        Show_menu_help_text(0, a->data().toUInt());
                });
                texted.push_back(popup->menuAction());
                break;
            case SM_SEPARATOR:
                if (popup)
                    popup->addSeparator();
                break;
            default: {
                if (!popup)
                    break;
                QAction* a = popup->addAction(Lcd_text_qstring(Sim_menu_text(id)));
                a->setData(id);
                a->setCheckable(row.kind == SM_CHECK);
                // The id is captured by value because the loop variable is gone by the time the
                // item is chosen.
                connect(a, &QAction::triggered, this, [id] { Qt_session_menu_command(static_cast<int>(id)); });
                actions_by_id[static_cast<int>(id)] = a;
                texted.push_back(a);
                break;
            }
            }
        }
        // The bar can also report items inside its popups; those are left to each popup's own
        // connection above.
        connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* a) {
            if (menuBar()->actions().contains(a))
                Show_menu_help_text(0, a->data().toUInt());
        });
        Set_monitor_checks();
        Set_level_checks();
        Session_update_lcd_menu_checks();
    }

public:
    // The MMI language changed: every popup and item takes its phrase's text again.
    void Retext()
    {
        for (QAction* a : texted)
            a->setText(Lcd_text_qstring(Sim_menu_text(a->data().toUInt())));
    }

private:
    // Popups and items whose text depends on the language; separators have none. The actions are
    // owned by Qt, not by this list.
    std::vector<QAction*> texted;
    // Holds items only, so Check cannot reach a popup.
    std::map<int, QAction*> actions_by_id;
};

// While a long command runs: a key typed into the window's edits only sets session_key (so ESC
// can stop the command; no line runs), and other input waits out the command: keys and clicks
// anywhere else are not taken then, so no second command or firmware work starts inside it.
class KeyPoll : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Tested on each event, since an event handled during the same poll may have destroyed
            // the window.
            if (window && (watched == window->command || watched == window->output)) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                session_key = key == Qt::Key_Escape ? KEY_CODE_ESC : key;
            }
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

void Poll_keys()
{
    if (!window || !QCoreApplication::instance())
        return;
    // Installed just for this one pass and removed before it goes out of scope. Painting and
    // timers are not filtered, so output can appear while a command runs.
    KeyPoll poll;
    QCoreApplication::instance()->installEventFilter(&poll);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&poll);
}

void Set_command_text(const char* text)
{
    if (window)
        window->command->setText(QString::fromLatin1(text).left(SESSION_COMMAND_MAX));
}

// Copies the line up to its first '\n', at most `max` characters, and adds a terminator, so the
// buffer needs max + 1 bytes. With "help\nx" and a max of 3 the length goes from 6 to 4 to 3 and
// "hel" is stored. Without a window, or with a negative max, it returns 0 and leaves the buffer
// alone.
int32_t Get_command_text(char* buffer, int32_t max)
{
    if (!window || max < 0)
        return 0;
    const QByteArray line = window->command->text().toLatin1();
    int32_t n = static_cast<int32_t>(line.size());
    const int32_t end = static_cast<int32_t>(line.indexOf('\n'));
    if (end >= 0)
        n = end;
    if (n > max)
        n = max;
    std::memcpy(buffer, line.constData(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

void Refresh_window_colours()
{
    if (window)
        window->Refresh_colours();
}

// The unnamed argument is the context given with the sink, which is null here.
void Write_to_window(std::string_view text, void*)
{
    if (window)
        window->Write(text);
}

void Clear_window()
{
    if (window)
        window->Clear_all();
}

void Check_item(int32_t command, bool on)
{
    if (window)
        window->Check(command, on);
}

void Retext_window_menus()
{
    if (window)
        window->Retext();
}

void Focus_main_window()
{
    if (QWidget* lcd = Qt_lcd_view()) {
        lcd->window()->activateWindow();
        lcd->setFocus();
    }
}

// The stored geometry fitted to the screens present.
void Place(SessionWindow* w)
{
    SESSION_SCREEN screens[MAX_SCREENS];
    int32_t count = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (count == MAX_SCREENS)
            break;
        // The available area leaves out space reserved by the desktop, such as a task bar.
        const QRect a = screen->availableGeometry();
        screens[count++] = SESSION_SCREEN{a.x(), a.y(), a.width(), a.height()};
    }
    int32_t geometry[GEO_COUNT];
    // The fitting works on a copy, which then replaces the stored values in memory.
    std::copy(std::begin(session_geometry), std::end(session_geometry), geometry);
    Fit_session_geometry(geometry, screens, count);
    // The window's geometry is the fitted one from now on; the settings file gets it when the
    // window moves or is resized.
    std::copy(std::begin(geometry), std::end(geometry), session_geometry);
    w->resize(geometry[GEO_W], geometry[GEO_H]);
    w->move(geometry[GEO_X], geometry[GEO_Y]);
}

void Destroy()
{
    if (!window)
        return;
    SessionWindow* w = window;
    // Cleared first, so that any callback that still arrives during the teardown finds no window.
    window = nullptr;
    Host_set_console_sink(nullptr, nullptr);
    Session_set_window_services(SESSION_WINDOW_SERVICES{});
    Session_set_menu_services(nullptr, nullptr);
    hwnd_session = hwnd_session_output = hwnd_session_command = 0;
    // Deletion comes later, so the window is hidden now to disappear at once.
    w->hide();
    // The QPointer turns null by itself when Qt deletes the window, so Create_session_window can
    // delete what it holds in either case.
    dying = w;
    // Destroy may be running inside the window's own close event or menu action; deleting it right
    // here would pull the object out from under that code.
    w->deleteLater();
}

// Back to no window (program start and test set-up).
void Qt_session_reset()
{
    Destroy();
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/host_qt/qt_session", Qt_session_reset};
}

HOST_WINDOW Create_session_window()
{
    // An open window keeps its text, history and geometry; it is only restored and raised.
    if (window) {
        window->showNormal();
        window->raise();
        return SESSION_WINDOW_HANDLE;
    }
    delete dying.data();   // a window closed before and not yet deleted
    window = new SessionWindow();
    // The window goes through the program's destroy, which frees its menu texts first.
    Sim_window_set_destroyer(SESSION_WINDOW_HANDLE, SESSION_WINDOW_HANDLE, [](HOST_WINDOW) {
        // Tells the caller whether there was a window to destroy; a second call returns false.
        const bool open = window != nullptr;
        Destroy();
        return open;
    });
    hwnd_session = SESSION_WINDOW_HANDLE;
    hwnd_session_output = SESSION_OUTPUT_HANDLE;
    hwnd_session_command = SESSION_COMMAND_HANDLE;
    Session_history_init();
    session_out_full = 0;
    Host_set_console_sink(Write_to_window, nullptr);
    Session_set_window_services(SESSION_WINDOW_SERVICES{Clear_window, Check_item, Set_command_text,
                                                        Get_command_text, Refresh_window_colours,
                                                        Poll_keys});
    Session_set_menu_services(Retext_window_menus, Focus_main_window);
    // The same call in Build_menus ran before `window` was assigned, when Check_item could not
    // reach the new actions, so the marks are set here.
    Session_update_lcd_menu_checks();
    // Colours and place are set before show, so the first paint is already right and the placing
    // is not stored as a user's move.
    window->Refresh_colours();
    Place(window);
    window->show();
    window->command->setFocus();
    return SESSION_WINDOW_HANDLE;
}

void Qt_session_window_show()
{
    Create_session_window();
}

void Qt_session_window_close()
{
    Ini_write_text(INI_SECTION_SHELL, "SessionWin", "0");
    Ini_write_text(INI_SECTION_SHELL, "SessionMenu", "1");
    // Ends in the destroyer registered by Create_session_window, and so in Destroy.
    Destroy_sim_window(SESSION_WINDOW_HANDLE);
    // The window can be opened again from the menus.
    Main_add_session_command();
}

void Qt_session_window_destroy()
{
    Destroy_sim_window(SESSION_WINDOW_HANDLE);
}

void Qt_session_menu_command(int command)
{
    if (!window)
        return;
    switch (command) {
    case SESSION_CMD_CLOSE: Qt_session_window_close(); break;
    case SESSION_CMD_CLEAR_ALL: window->Clear_all(); break;
    case SESSION_CMD_DELETE_TO_END: window->Delete_to_end(); break;
    case SESSION_CMD_RUN_AT_BOTTOM: window->Run_picked_lines(false); break;
    case SESSION_CMD_RUN_HERE: window->Run_picked_lines(true); break;
    default:
        // Session_window_menu_command gets the other ids first; the tables below are searched only
        // if it returns false.
        if (Session_window_menu_command(command))
            break;
        for (const DB_MONITOR_COMMAND& c : DB_MONITOR_COMMANDS)
            if (c.command == command)
                Set_db_monitor_level(command);
        for (const MONITOR_ITEM& item : MONITOR_ITEMS)
            if (item.id == command) {
                // Zero becomes 1 and any other value becomes 0, so a stored 5 turns the switch
                // off. The new value is saved at once.
                const INI_SETTING& row = ini_settings[item.row];
                *row.value = *row.value == 0 ? 1 : 0;
                Ini_write_setting(row);
                // Qt has already flipped the clicked item's mark; setting the marks again from the
                // values keeps the two in step, also when the command did not come from a click.
                window->Set_monitor_checks();
            }
        break;
    }
}

void Qt_session_refresh_colours()
{
    if (window)
        window->Refresh_colours();
}

void Qt_session_poll()
{
    if (window)
        window->Follow_title();
}

// A window that was closed but not yet deleted is not returned, as `window` is already null by
// then. Callers should ask again rather than keep these pointers.
QMainWindow* Qt_session_window() { return window; }
QLineEdit* Qt_session_command_line() { return window ? window->command : nullptr; }
QPlainTextEdit* Qt_session_output() { return window ? window->output : nullptr; }
