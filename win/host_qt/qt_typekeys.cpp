#include "win/host_qt/qt_typekeys.h"

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmitask.h"
#include "host/host_console.h"
#include "host/win_timer.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/mainmenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int KEY_PACE_MS = 50;
constexpr int PAUSE_MAX_MS = 60000;
constexpr int DB_POLL_MS = 100;
constexpr int DB_WAIT_POLLS = 1200;   // two minutes at most
// "@file:NAME": the keys wait until a file of that name exists (a test's signal that what it did
// between two keys is done), polled as the database is, at most as long.
constexpr char FILE_STEP[] = "@file:";
constexpr size_t FILE_STEP_LEN = sizeof FILE_STEP - 1;
// "@see:TEXT|TEXT...": the keys wait until the LCD shows each TEXT at once, each within a row, and
// the next step follows at once (a screen that a timer closes is read while it shows); "@idle":
// until the keypad takes keys again (see Keypad_idle); "@dialog": until a dialog is open.  All
// polled as the database is, at most as long.
constexpr char SEE_STEP[] = "@see:";
constexpr size_t SEE_STEP_LEN = sizeof SEE_STEP - 1;

struct NAMED_KEY {
    const char* name;
    int key;
    const char* text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
constexpr NAMED_KEY NAMED_KEYS[] = {
    {"F1", Qt::Key_F1, ""},   {"F2", Qt::Key_F2, ""},   {"F3", Qt::Key_F3, ""},
    {"F4", Qt::Key_F4, ""},   {"F5", Qt::Key_F5, ""},   {"F6", Qt::Key_F6, ""},
    {"F7", Qt::Key_F7, ""},   {"F8", Qt::Key_F8, ""},   {"F9", Qt::Key_F9, ""},
    {"F10", Qt::Key_F10, ""}, {"F11", Qt::Key_F11, ""}, {"F12", Qt::Key_F12, ""},
    {"Enter", Qt::Key_Return, "\r"}, {"Esc", Qt::Key_Escape, ""}, {"Home", Qt::Key_Home, ""},
    {"Up", Qt::Key_Up, ""},   {"Down", Qt::Key_Down, ""}, {"Left", Qt::Key_Left, ""},
    {"Right", Qt::Key_Right, ""}, {"PgUp", Qt::Key_PageUp, ""}, {"PgDn", Qt::Key_PageDown, ""},
    {"Tab", Qt::Key_Tab, ""}, {"Backspace", Qt::Key_Backspace, ""}, {"Del", Qt::Key_Delete, ""},
    // The numeric keypad's + and - (the keypad's +/- key), Ctrl+Right and Ctrl+Left (Next, Prev).
    {"KP+", Qt::Key_Plus, "+", Qt::KeypadModifier}, {"KP-", Qt::Key_Minus, "-", Qt::KeypadModifier},
    {"Next", Qt::Key_Right, "", Qt::ControlModifier}, {"Prev", Qt::Key_Left, "", Qt::ControlModifier},
};

constexpr int CLOSE_WINDOW = -1;   // the step that closes the main window

struct STEP {
    int key;          // 0: a pause; CLOSE_WINDOW: the main window's close box
    QString text;
    int wait_ms;
    bool wait_db;     // wait until the database is accessible
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool print_lcd = false;   // print the LCD's text rows
    bool print_focus = false; // print the focused widget of an open dialog
    uint32_t menu = 0;        // a command of the main menu, chosen as the user chooses it
    std::string file{};       // wait until this file exists
    std::string see{};        // wait until a row of the LCD shows this text
    bool wait_idle = false;   // wait until the keypad takes keys again
    bool wait_dialog = false; // wait until a dialog is open
};

struct SCRIPT {
    std::vector<STEP> steps;
    size_t next = 0;
    int polls = 0;
    void (*done)() = nullptr;
};

// Calls `take` with each piece of `text` between the separators, in order, while it returns true:
// true when every piece was taken.
template <typename TAKE>
bool Each_piece(const std::string& text, char separator, TAKE take)
{
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos)
            end = text.size();
        if (!take(text.substr(at, end - at)))
            return false;
        at = end + 1;
    }
    return true;
}

// The steps that set one flag of their record: the waits and what they print.
struct FLAG_STEP {
    const char* name;
    bool STEP::*flag;
    int wait_ms;
};
constexpr FLAG_STEP FLAG_STEPS[] = {
    {"@idle", &STEP::wait_idle, DB_POLL_MS},
    {"@dialog", &STEP::wait_dialog, DB_POLL_MS},
    {"@lcd", &STEP::print_lcd, 0},
    {"@focus", &STEP::print_focus, 0},
};

bool Parse_step(const std::string& token, STEP* step)
{
    if (token.size() > 1 && token[0] == '+') {
        const long ms = std::strtol(token.c_str() + 1, nullptr, 10);
        *step = STEP{0, QString(), static_cast<int>(ms < 0 ? 0 : ms > PAUSE_MAX_MS ? PAUSE_MAX_MS : ms), false};
        return true;
    }
    if (token == "Close") {
        *step = STEP{CLOSE_WINDOW, QString(), KEY_PACE_MS, false};
        return true;
    }
    if (token == "@db") {
        *step = STEP{0, QString(), DB_POLL_MS, true};
        return true;
    }
    if (token.size() > FILE_STEP_LEN && token.compare(0, FILE_STEP_LEN, FILE_STEP) == 0) {
        *step = STEP{0, QString(), DB_POLL_MS, false};
        step->file = token.substr(FILE_STEP_LEN);
        return true;
    }
    if (token.size() > SEE_STEP_LEN && token.compare(0, SEE_STEP_LEN, SEE_STEP) == 0) {
        *step = STEP{0, QString(), 0, false};
        step->see = token.substr(SEE_STEP_LEN);
        return true;
    }
    for (const FLAG_STEP& f : FLAG_STEPS)
        if (token == f.name) {
            *step = STEP{0, QString(), f.wait_ms, false};
            step->*f.flag = true;
            return true;
        }
    if (token.size() > 4 && token.compare(0, 4, "Menu") == 0) {
        *step = STEP{0, QString(), KEY_PACE_MS, false};
        step->menu = static_cast<uint32_t>(std::strtoul(token.c_str() + 4, nullptr, 10));
        return step->menu != 0;
    }
    if (token.size() == 1) {
        const char c = token[0];
        if (c >= '0' && c <= '9') {
            *step = STEP{Qt::Key_0 + (c - '0'), QString(QChar(c)), KEY_PACE_MS, false};
            return true;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            const char upper = static_cast<char>(c & ~0x20);
            *step = STEP{Qt::Key_A + (upper - 'A'), QString(QChar(c)), KEY_PACE_MS, false};
            return true;
        }
    }
    for (const NAMED_KEY& k : NAMED_KEYS)
        if (token == k.name) {
            *step = STEP{k.key, QString::fromLatin1(k.text), KEY_PACE_MS, false, k.modifiers};
            return true;
        }
    return false;
}

// A row of the LCD's text as the user reads it: icons and characters beyond Latin-1 as blanks.
void Lcd_row_text(int32_t r, char (&row)[LCD_COLUMNS + 1])
{
    for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
        const uint16_t code = lcd.active->cells[r][c].code;
        row[c] = code < 0x20 || code > 0xFF || Lcd_is_icon_code(code) ? ' ' : static_cast<char>(code);
    }
    row[LCD_COLUMNS] = '\0';
}

// The LCD's text, a line "LCD|<row>|" per row.
void Print_lcd()
{
    if (!lcd.active)
        return;
    for (int32_t r = 0; r < LCD_ROWS; ++r) {
        char row[LCD_COLUMNS + 1];
        Lcd_row_text(r, row);
        PcPrintf("LCD|%s|\n", row);
    }
}

// The LCD shows each of the "|"-separated texts, each within a row.
bool Lcd_shows(const std::string& texts)
{
    if (!lcd.active)
        return false;
    char rows[LCD_ROWS][LCD_COLUMNS + 1];
    for (int32_t r = 0; r < LCD_ROWS; ++r)
        Lcd_row_text(r, rows[r]);
    return Each_piece(texts, '|', [&rows](const std::string& text) {
        for (const char* row : rows)
            if (std::strstr(row, text.c_str()))
                return true;
        return false;
    });
}

// The keypad takes the next key as a user's: no key lock runs (after a log-in, during a node's
// reply), no move of the focus that an entry started is still to come, no dialog is closing and
// no node request waits for its reply.  The two timers count as pending until their expiry has
// been handled: a timer reads 0 tenths in its last tenth and between its end and the handling of
// its message, and a key typed then went to the field the focus was about to leave.
bool Keypad_idle()
{
    return !keyboard_disabled && !Win_timer_running(mmi_inject_timer) && !Win_timer_running(mmi_dialog_timer) &&
           node_req.busy == NODE_REQ_IDLE;
}

// Where a typed key goes: the focused widget of an open dialog, as the keyboard's keys do, else
// the LCD.
QWidget* Key_target()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return Qt_lcd_view();
}

// The focused widget of an open dialog as a line "FOCUS|<object name>|<marked>|" ("marked" when
// the dialog marks it as refused); "FOCUS|||" without a dialog.
void Print_focus()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* w = modal ? modal->focusWidget() : nullptr;
    PcPrintf("FOCUS|%s|%s|\n", w ? w->objectName().toLatin1().constData() : "",
             w && w->property("marked").toBool() ? "marked" : "");
}

void Run_step(std::shared_ptr<SCRIPT> s)
{
    if (s->next >= s->steps.size()) {
        if (s->done)
            s->done();
        return;
    }
    const STEP& step = s->steps[s->next];
    const bool waiting = (step.wait_db && !ok_to_access_db) ||
                         (!step.file.empty() && access(step.file.c_str(), F_OK) != 0) ||
                         (!step.see.empty() && !Lcd_shows(step.see)) || (step.wait_idle && !Keypad_idle()) ||
                         (step.wait_dialog && !QApplication::activeModalWidget());
    if (waiting && ++s->polls < DB_WAIT_POLLS) {
        QTimer::singleShot(DB_POLL_MS, [s] { Run_step(s); });
        return;
    }
    // A wait that ran out is said, so that a test sees which condition never came, and with a
    // text the LCD that was there instead.
    if (waiting && !step.see.empty()) {
        PcPrintf("QZ817_KEYS: \"%.200s\" not seen\n", step.see.c_str());
        Print_lcd();
    } else if (waiting && step.wait_idle) {
        PcPrintf("QZ817_KEYS: the keypad stayed busy\n");
    } else if (waiting && step.wait_dialog) {
        PcPrintf("QZ817_KEYS: no dialog opened\n");
    }
    s->polls = 0;
    ++s->next;
    // A close that follows a key is due while the program may still be busy with that key (a
    // download that waits between its parts): the window system delivers a close box's click
    // then too.  A menu command may open a dialog and wait in it for the keys that follow.  In
    // both cases the next step is scheduled before this one runs; after a key, once it is taken.
    const bool close_next = s->next < s->steps.size() && s->steps[s->next].key == CLOSE_WINDOW;
    const bool next_first = close_next || step.menu != 0;
    if (next_first)
        QTimer::singleShot(step.wait_ms, [s] { Run_step(s); });
    if (step.print_lcd)
        Print_lcd();
    if (step.print_focus)
        Print_focus();
    if (step.menu)
        Main_menu_command(step.menu);
    if (step.key == CLOSE_WINDOW) {
        // As the close box does: the window's close message, which the program may refuse.
        if (QWidget* view = Qt_lcd_view())
            view->window()->close();
    } else if (step.key != 0) {
        if (QWidget* target = Key_target()) {
            QKeyEvent press(QEvent::KeyPress, step.key, step.modifiers, step.text);
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, step.key, step.modifiers, step.text);
            QCoreApplication::sendEvent(target, &release);
        }
    }
    if (!next_first)
        QTimer::singleShot(step.wait_ms, [s] { Run_step(s); });
}

}  // namespace

void Qt_type_keys(const char* script, void (*done)())
{
    auto s = std::make_shared<SCRIPT>();
    s->done = done;
    const std::string text = script ? script : "";
    Each_piece(text, ',', [&s](const std::string& token) {
        STEP step{};
        if (!token.empty()) {
            if (Parse_step(token, &step))
                s->steps.push_back(step);
            else
                PcPrintf("QZ817_KEYS: unknown key \"%.20s\" skipped\n", token.c_str());
        }
        return true;
    });
    QTimer::singleShot(KEY_PACE_MS, [s] { Run_step(s); });
}
