#include "win/host_qt/qt_host.h"

#include "host/host_clock.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "host/host_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
std::unique_ptr<QApplication> app;
std::unique_ptr<QMainWindow> main_window;
std::unique_ptr<QTimer> wake_timer;
std::unique_ptr<QSocketNotifier> signal_notifier;
std::unique_ptr<QSocketNotifier> stdin_notifier;
void (*stdin_line)(const char*) = nullptr;
void (*stdin_end)() = nullptr;
std::string stdin_pending;
int signal_pipe[2] = {-1, -1};

void Restore_window()
{
    if (!main_window)
        return;
    main_window->showNormal();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;   // nothing to raise or focus without a display
    main_window->raise();
    main_window->activateWindow();
}

int Qt_message_box(HOST_WINDOW, uint32_t flags, const char* caption, const char* text)
{
    QMessageBox box;
    box.setWindowTitle(QString::fromLocal8Bit(caption));
    box.setText(QString::fromLocal8Bit(text));
    switch (flags & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

// One input line, handed to the main thread as a host message.
void Post_line(std::string text)
{
    auto* line = new std::string(std::move(text));
    Host_post_call([](void* p) {
        auto* l = static_cast<std::string*>(p);
        stdin_line(l->c_str());
        delete l;
    }, line);
}

// Signals only write a byte; the notifier turns it into the normal close on the main thread.
void On_signal(int)
{
    const char b = 1;
    if (signal_pipe[1] >= 0)
        (void)!write(signal_pipe[1], &b, 1);
}
}

bool Qt_host_init(int* argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<QApplication>(*argc, argv);
    main_window = std::make_unique<QMainWindow>();
    main_window->resize(360, 300);
    wake_timer = std::make_unique<QTimer>();
    wake_timer->setSingleShot(true);
    Host_set_restore_main_window(Restore_window);
    Host_set_message_box(Qt_message_box);
    if (pipe(signal_pipe) == 0) {
        signal_notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
        QObject::connect(signal_notifier.get(), &QSocketNotifier::activated, [] {
            char b;
            (void)!read(signal_pipe[0], &b, 1);
            Host_post_close();
        });
        std::signal(SIGTERM, On_signal);
        std::signal(SIGINT, On_signal);
    }
    return true;
}

void Qt_set_main_title(const char* title)
{
    if (main_window)
        main_window->setWindowTitle(QString::fromLocal8Bit(title));
}

int Qt_main_loop()
{
    for (;;) {
        bool quit = false;
        int code = 0;
        while (Host_dispatch_top_level(&quit, &code))
            if (quit)
                return code;
        // Sleep in Qt until an event arrives or the next host timer is due.
        uint32_t due;
        if (Host_next_timer_due(&due)) {
            const int32_t wait = static_cast<int32_t>(due - Host_tick_ms());
            wake_timer->start(wait > 0 ? wait : 0);
        } else
            wake_timer->stop();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

void Qt_watch_stdin(void (*on_line)(const char*), void (*on_end)())
{
    stdin_line = on_line;
    stdin_end = on_end;
    stdin_notifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
    QObject::connect(stdin_notifier.get(), &QSocketNotifier::activated, [] {
        char buf[4096];
        const ssize_t n = read(0, buf, sizeof buf);
        if (n <= 0) {
            stdin_notifier->setEnabled(false);
            if (!stdin_pending.empty()) {
                Post_line(std::move(stdin_pending));
                stdin_pending.clear();
            }
            Host_post_call([](void*) { stdin_end(); }, nullptr);
            return;
        }
        stdin_pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = stdin_pending.find('\n')) != std::string::npos) {
            Post_line(stdin_pending.substr(0, nl));
            stdin_pending.erase(0, nl + 1);
        }
    });
}

void Qt_host_exit()
{
    stdin_notifier.reset();
    Host_set_message_box(nullptr);
    Host_set_restore_main_window(nullptr);
    signal_notifier.reset();
    wake_timer.reset();
    main_window.reset();
    app.reset();
}
