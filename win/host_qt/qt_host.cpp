#include "win/host_qt/qt_host.h"

#include "host/host_clock.h"
#include "host/host_lines.h"
#include "host/host_copydata.h"
#include "host/host_link.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "host/host_ui.h"
#include "host/host_window.h"
#include "host/host_xthread.h"
#include "kernel/kernel.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/lcdclip.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/host_qt/qt_session.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The main window's title holds at most this many characters.
constexpr int MAIN_TITLE_MAX = 50;
// Web requests handled per turn of the main loop, between its other events.
constexpr int WEB_JOBS_PER_TURN = 4;
// While a dialog is open, the program's own work is looked at this often (posted messages, host
// timers, web requests); a web request also wakes it at once.
constexpr int MODAL_TURN_MS = 20;
std::unique_ptr<QApplication> app;
std::unique_ptr<QMainWindow> main_window;
// A destroyed main window until Qt deletes it (kept reachable until then).
QPointer<QMainWindow> dying_window;
std::unique_ptr<QTimer> wake_timer;
std::unique_ptr<QSocketNotifier> signal_notifier;
std::unique_ptr<QSocketNotifier> stdin_notifier;
std::unique_ptr<QSocketNotifier> xthread_notifier;
STDIN_LINE_FN stdin_line = nullptr;
void (*stdin_end)() = nullptr;
HOST_LINE_SPLITTER stdin_lines;
int signal_pipe[2] = {-1, -1};
// The dialogs open now, innermost last, and whether a signal asked the program to close: from
// then on dialogs are answered at once, so that nothing keeps the program from its exit path.
std::vector<QPointer<QDialog>> open_dialogs;
bool close_requested = false;
// The number of open dialogs whose turn runs now (0: none), so that a turn never runs inside
// itself; the timer that gives the innermost dialog its turns.
size_t turn_depth = 0;
std::unique_ptr<QTimer> modal_timer;
// The link transport's sockets: what arrives is read in the main loop.
std::map<int, QSocketNotifier*> link_notifiers;

void Watch_link_socket(int fd, bool watch)
{
    auto it = link_notifiers.find(fd);
    if (it != link_notifiers.end()) {
        // Closed from inside its own handler, perhaps: Qt deletes it later.
        it->second->setEnabled(false);
        it->second->deleteLater();
        link_notifiers.erase(it);
    }
    if (!watch)
        return;
    auto* n = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(n, &QSocketNotifier::activated, [fd] { Link_readable(fd); });
    link_notifiers[fd] = n;
}

// The copy-data transport's sockets (the field-reference tool's messages), read the same way.
std::map<int, QSocketNotifier*> copydata_notifiers;

void Watch_copydata_socket(int fd, bool watch)
{
    auto it = copydata_notifiers.find(fd);
    if (it != copydata_notifiers.end()) {
        it->second->setEnabled(false);
        it->second->deleteLater();
        copydata_notifiers.erase(it);
    }
    if (!watch)
        return;
    auto* n = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(n, &QSocketNotifier::activated, [fd] { Copydata_readable(fd); });
    copydata_notifiers[fd] = n;
}

// Platforms that show nothing: a box there would wait for an answer no one can give.
bool Has_display()
{
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

void Restore_window(bool move_pointer)
{
    if (!main_window)
        return;
    main_window->showNormal();
    if (!Has_display())
        return;   // nothing to raise, point at or focus without a display
    if (move_pointer) {
        QWidget* client = main_window->centralWidget() ? main_window->centralWidget()
                                                       : main_window.get();
        QCursor::setPos(client->mapToGlobal(QPoint(main_window->width() / 2, 0)));
    }
    main_window->raise();
    main_window->activateWindow();
}

void Show_window_inactive()
{
    if (!main_window)
        return;
    main_window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    main_window->show();
    main_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

// The window may be destroyed from inside one of its own event handlers: Qt deletes it later.
void Destroy_window()
{
    if (!main_window)
        return;
    // Test hook: the LCD as the window last showed it.
    if (const char* png = std::getenv("QZ817_LCD_PNG"))
        Qt_lcd_screenshot(png);
    main_window->hide();
    Qt_main_window_forget();
    dying_window = main_window.release();
    dying_window->deleteLater();
}

QMessageBox::StandardButton Default_button(uint32_t flags)
{
    return Host_default_button(flags) == IDYES ? QMessageBox::Yes : QMessageBox::Ok;
}

int Qt_message_box(HOST_WINDOW, uint32_t flags, const char* caption, const char* text)
{
    if (close_requested)
        return Host_default_button(flags);
    QMessageBox box;
    box.setWindowTitle(QString::fromLocal8Bit(caption));
    box.setText(QString::fromLocal8Bit(text));
    switch (flags & MB_ICON_MASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & MB_BUTTON_MASK) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    box.setDefaultButton(Default_button(flags));
    const int answer = Qt_run_modal(box);
    switch (answer) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

int Qt_key_box(HOST_WINDOW, const char* caption, const char* text, char key)
{
    if (close_requested)
        return 0;
    QMessageBox box;
    box.setWindowTitle(QString::fromLocal8Bit(caption));
    box.setText(QString::fromLocal8Bit(text));
    box.setIcon(QMessageBox::Warning);
    // The key's button: its mnemonic is the key, so typing the key presses it.
    QPushButton* key_button = box.addButton(QStringLiteral("&") + QChar::fromLatin1(key), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter, Esc and the close box do not stand for the key.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    Qt_run_modal(box);
    return box.clickedButton() == key_button ? key : 0;
}

namespace {
// One input line, handed to the main thread as a host message.
void Post_line(std::string&& text, bool too_long, void*)
{
    struct LINE {
        std::string text;
        bool too_long;
    };
    auto* line = new LINE{std::move(text), too_long};
    const bool posted = Host_post_call([](void* p) {
        auto* l = static_cast<LINE*>(p);
        stdin_line(l->text.data(), l->too_long);
        delete l;
    }, line);
    if (!posted) {
        std::fputs("out of memory: an input line is lost\n", stderr);
        delete line;
    }
}

// Signals only write a byte; the notifier turns it into the normal close on the main thread.
void On_signal(int)
{
    const char b = 1;
    if (signal_pipe[1] >= 0)
        (void)!write(signal_pipe[1], &b, 1);
}

// A signal asked the program to close: every open dialog is answered (a message box with its
// default button, any other cancelled) and the close runs through the program's normal exit path.
void Take_close_request()
{
    close_requested = true;
    for (auto it = open_dialogs.rbegin(); it != open_dialogs.rend(); ++it) {
        QDialog* dialog = it->data();
        if (!dialog)
            continue;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box && box->defaultButton())
            box->defaultButton()->click();
        else
            dialog->reject();
    }
    Host_post_close();
}

// Reads what the signal handler wrote; true when a signal arrived.
bool Signal_arrived()
{
    char bytes[16];
    bool any = false;
    while (signal_pipe[0] >= 0 && read(signal_pipe[0], bytes, sizeof bytes) > 0)
        any = true;
    return any;
}

void On_close_request()
{
    if (Signal_arrived())
        Take_close_request();
}

// Whether the code that opened a dialog left the firmware as the main loop's top level does: at
// the master level with no task running, no task waiting in a nested pump and no web request being
// handled.  Only there may the dialog's turns start new firmware work.
bool At_top_level()
{
    return task_stack_len == 1 && !Host_in_nested_pump() && !Host_xthread_in_job();
}

// One turn of the main loop's own work: every ready host message at top level with the tasks it
// makes ready, one slice of web requests, and the windows brought up to date with the firmware.
// False when a quit was met (its code in *code).
bool Serve_turn(int* code)
{
    bool quit = false;
    while (Host_dispatch_top_level(&quit, code))
        if (quit)
            return false;
    // One bounded slice of web work per turn: keys, timers, Session input and signals are served
    // between slices, whatever the web load.
    Host_xthread_run_pending(WEB_JOBS_PER_TURN);
    // The firmware may have changed the LCD or its language: the window follows once, not on a
    // timer.
    Qt_main_window_poll();
    Qt_session_poll();
    return true;
}

// The turn of the innermost open dialog.  Opened at top level, it runs the main loop's turn, so
// that the control tasks, the unit link and the web server go on while a user takes their time
// (a quit met there ends the process at once).  Opened in the middle of firmware work, it is a
// nested pump: host messages are dispatched without running the pending tasks, and web requests,
// which must not start inside that work, are answered as busy at once instead of waiting.
void Modal_turn()
{
    const size_t depth = open_dialogs.size();
    if (depth == 0 || depth <= turn_depth)
        return;
    const size_t outer = turn_depth;
    turn_depth = depth;
    if (At_top_level()) {
        int code = 0;
        if (!Serve_turn(&code))
            Host_leave_nested(code);
    } else {
        Host_dispatch_nested();
        Host_xthread_refuse_waiting();
    }
    turn_depth = outer;
}
}

int Qt_run_modal(QDialog& dialog)
{
    if (close_requested)
        return QDialog::Rejected;
    open_dialogs.emplace_back(&dialog);
    if (modal_timer && !modal_timer->isActive())
        modal_timer->start(MODAL_TURN_MS);
    const int result = dialog.exec();
    open_dialogs.pop_back();
    if (open_dialogs.empty() && modal_timer)
        modal_timer->stop();
    return result;
}

bool Qt_close_requested() { return close_requested; }

void Qt_wait_events()
{
    if (!QCoreApplication::instance())
        return;
    if (Signal_arrived())
        Take_close_request();
    // Painting and the window system's own events; keys, mouse, standard input, the unit link and
    // web jobs wait for the main loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void Qt_host_leave(int code)
{
    Destroy_window();
    std::fflush(nullptr);
    std::_Exit(code);
}

bool Qt_host_init(int* argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QApplication>(*argc, argv);
    main_window.reset(Qt_create_main_window());
    wake_timer = std::make_unique<QTimer>();
    wake_timer->setSingleShot(true);
    Host_set_window_services(HOST_WINDOW_SERVICES{Restore_window, Show_window_inactive, Destroy_window});
    // The editors' error beep and the clipboard of their cut, copy and paste.
    Host_set_ui_services(HOST_UI_SERVICES{[] { QApplication::beep(); }, Clipboard_put_text, Clipboard_get_text});
    // Without a display the host layer writes boxes to standard error and answers them itself.
    Host_set_message_box(Has_display() ? Qt_message_box : nullptr);
    Host_set_key_box(Has_display() ? Qt_key_box : nullptr);
    // Jobs handed over by other threads (web requests) only wake the loop here; they run at the
    // loop's top level.
    Host_xthread_open();
    if (Host_xthread_wake_fd() >= 0) {
        xthread_notifier = std::make_unique<QSocketNotifier>(Host_xthread_wake_fd(), QSocketNotifier::Read);
        QObject::connect(xthread_notifier.get(), &QSocketNotifier::activated, [] {
            Host_xthread_clear_wake();
            Modal_turn();
        });
    }
    modal_timer = std::make_unique<QTimer>();
    QObject::connect(modal_timer.get(), &QTimer::timeout, Modal_turn);
    // Neither end reaches programs the Session starts; the read end never blocks the wait hook.
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        signal_notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
        QObject::connect(signal_notifier.get(), &QSocketNotifier::activated, On_close_request);
        std::signal(SIGTERM, On_signal);
        std::signal(SIGINT, On_signal);
    }
    Link_set_watcher(Watch_link_socket);
    Copydata_set_watcher(Watch_copydata_socket);
    Host_set_wait_hook(Qt_wait_events);
    return true;
}

void Qt_set_main_title(const char* title)
{
    if (!main_window)
        return;
    // The title is double-byte text shown as UTF-16.
    uint16_t units[MAIN_TITLE_MAX];
    const int32_t n = Dbcs_to_utf16(title, units, MAIN_TITLE_MAX);
    main_window->setWindowTitle(QString::fromUtf16(reinterpret_cast<const char16_t*>(units), n));
}

int Qt_main_loop()
{
    for (;;) {
        int code = 0;
        if (!Serve_turn(&code))
            return code;
        const bool more_jobs = Host_xthread_waiting() > 0;
        // Sleep in Qt until an event arrives or the next host timer is due; with web work
        // waiting, only take the events that are there.
        uint32_t due;
        if (Host_next_timer_due(&due)) {
            const int32_t wait = static_cast<int32_t>(due - Host_tick_ms());
            wake_timer->start(wait > 0 ? wait : 0);
        } else
            wake_timer->stop();
        QCoreApplication::processEvents(more_jobs ? QEventLoop::AllEvents
                                                  : QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

void Qt_watch_stdin(STDIN_LINE_FN on_line, void (*on_end)(), size_t max_line)
{
    stdin_line = on_line;
    stdin_end = on_end;
    stdin_lines = HOST_LINE_SPLITTER{};
    stdin_lines.max_line = max_line;
    stdin_notifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
    QObject::connect(stdin_notifier.get(), &QSocketNotifier::activated, [] {
        char buf[4096];
        const ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) {
            stdin_notifier->setEnabled(false);
            Host_lines_end(&stdin_lines, Post_line, nullptr);
            Host_post_call([](void*) { stdin_end(); }, nullptr);
            return;
        }
        Host_lines_feed(&stdin_lines, buf, static_cast<size_t>(n), Post_line, nullptr);
    });
}

void Qt_host_exit()
{
    Host_set_wait_hook(nullptr);
    Link_set_watcher(nullptr);
    Copydata_set_watcher(nullptr);
    for (auto& [fd, n] : link_notifiers)
        delete n;
    link_notifiers.clear();
    for (auto& [fd, n] : copydata_notifiers)
        delete n;
    copydata_notifiers.clear();
    stdin_notifier.reset();
    Host_xthread_close();
    xthread_notifier.reset();
    Host_set_message_box(nullptr);
    Host_set_key_box(nullptr);
    Host_set_window_services(HOST_WINDOW_SERVICES{});
    Host_set_ui_services(HOST_UI_SERVICES{});
    signal_notifier.reset();
    modal_timer.reset();
    wake_timer.reset();
    main_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete dying_window.data();
    app.reset();
}
