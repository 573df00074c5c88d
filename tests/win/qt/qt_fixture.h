// The fixture of the Qt suites: a fresh main window per test, the real phrase tables, and the
// keypad codes the window sends recorded instead of reaching the MMI.
#pragma once
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "tests/win/win_menu_fake.h"
#include "host/host_pump.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/keymap.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <vector>

inline std::vector<int> sent;

class MainWindowQt : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        ASSERT_TRUE(Test_ini_env_ready());
        Load_real_phrases();
        mmi_lang = LANG_ENGLISH;
        unit_type = UNIT_TYPE_CONTROLLER;
        sent.clear();
        // Keys are recorded; the window adds its own focus hook.
        Keymap_set_hooks(KEYMAP_HOOKS{nullptr, [](LCD_KEY_CODE c) { sent.push_back(c); }, nullptr, nullptr});
        window = Qt_create_main_window();
    }
    void TearDown() override
    {
        Qt_main_window_forget();
        delete window;
        Host_clear_messages();
        QzDbTest::TearDown();
    }
    void Start(int style)
    {
        bAmxStyle = style != 0;
        Qt_main_window_start();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Qt_lcd_view()->setFocus();
    }
    std::vector<std::string> Bar_titles() const
    {
        std::vector<std::string> out;
        for (QAction* a : window->menuBar()->actions())
            out.push_back(a->text().toStdString());
        return out;
    }
    QAction* Command(uint32_t id) const
    {
        for (QAction* bar : window->menuBar()->actions())
            if (bar->menu())
                for (QAction* a : bar->menu()->actions())
                    if (!a->isSeparator() && a->data().toUInt() == id)
                        return a;
        return nullptr;
    }
    QMainWindow* window = nullptr;
};
