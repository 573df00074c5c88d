// The main window on the offscreen platform: its menus, keys and wheel injected as a user would
// give them, its sizes and its close box.
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "tests/win/qt/qt_fixture.h"
#include "tests/win/win_menu_fake.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "host/host_paths.h"
#include "win/dbfiles.h"
#include "kernel/kernel.h"
#include "win/host_qt/qt_host.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/host_qt/qt_savedlg.h"
#include "win/host_qt/qt_session.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/msgline.h"
#include "win/savedlg.h"
#include "win/keymap.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/settings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// SimMenu is written before Start, so the setting is already there when the bar is first read.
// Start(1) selects the graphic style and Start(0) the text style throughout these tests.
TEST_F(MainWindowQt, MenuBarPerModeAndGermanTexts)
{
    Ini_write_text(INI_SECTION_SHELL, "SimMenu", "1");
    Start(1);
    EXPECT_EQ(Bar_titles(), (std::vector<std::string>{"&File", "&Edit", "&View", "&Simulator", "&Auth"}));
    mmi_lang = LANG_GERMAN;   // the MMI changed its language while it ran
    // A single poll has to notice the changed language and relabel the bar; nothing is restarted
    // between the two comparisons.
    Qt_main_window_poll();
    EXPECT_EQ(Bar_titles(),
              (std::vector<std::string>{"&Datei", "&Bearbeiten", "&Ansicht", "&Simulator", "Be&rechtigung"}));
    ASSERT_NE(Command(ID_Large_Window), nullptr);
    // toStdString gives UTF-8, so the sharp s is compared as two bytes. This matches as long as
    // the compiler's narrow literals are UTF-8 too.
    EXPECT_EQ(Command(ID_Large_Window)->text().toStdString(), "&Gro\u00DF" "es Fenster");
    // The graphic style's screen cannot be printed.
    EXPECT_FALSE(Command(ID_Print_Screen)->isEnabled());
}

TEST_F(MainWindowQt, FrontEndHasNoSimulatorMenu)
{
    // The unit type must be set before Start, because the bar is compared straight after it.
    // Neither Simulator nor Auth may appear for this unit in the text style.
    unit_type = UNIT_TYPE_FRONT_END;
    Start(0);
    EXPECT_EQ(Bar_titles(), (std::vector<std::string>{"&File", "&Edit", "&View"}));
    // Command gives null for an entry that no menu carries, so this proves the entry is there
    // before the next line dereferences a lookup.
    ASSERT_NE(Command(ID_Load_Files), nullptr);
    EXPECT_TRUE(Command(ID_Print_Screen)->isEnabled());
}

TEST_F(MainWindowQt, TaskToggleFromTheMenuMarksTheCommand)
{
    Start(1);
    QAction* refr = Command(ID_Refrig_Task);
    ASSERT_NE(refr, nullptr);
    // trigger() takes the path of a user's click. The mark has to follow the toggle both ways:
    // checked after the first trigger, unchecked after the second.
    refr->trigger();
    EXPECT_TRUE(refr->isChecked());
    refr->trigger();
    EXPECT_FALSE(refr->isChecked());
}

TEST_F(MainWindowQt, HoveringShowsTheHelpText)
{
    // The hook lambda captures nothing, so the text it receives has to land in a variable with
    // static storage. Each hover overwrites it, and the two expected texts differ, so the second
    // check cannot pass on the first hover's text.
    static std::string line;
    MAIN_COMMAND_HOOKS hooks{};
    hooks.message_line = [](const char* t) { line = t; };
    Main_set_command_hooks(hooks);
    Start(1);
    QAction* save = Command(ID_Save_Database);
    ASSERT_NE(save, nullptr);
    save->hover();
    EXPECT_EQ(line, "Save database to disk file");
    window->menuBar()->actions()[0]->hover();
    EXPECT_EQ(line, "File Menu");
}

// The user's way: the File menu opened from the bar, the pointer moved onto Save Database.  A
// popup's item highlighted from the bar also reaches the bar's own hover signal; the help text
// must stay.
TEST_F(MainWindowQt, HoveringAnItemOfAnOpenMenuShowsItsHelpText)
{
    // The program's message line: row 23 of the LCD.
    Main_set_message_line(Show_message_line);
    // Reads the row back as plain text. Cells with code 0 count as blanks, and trailing blanks are
    // cut off. On an entirely blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the
    // result is an empty string.
    auto lcd_line = [] {
        std::string text;
        for (const LCD_CELL& c : lcd.active->cells[23])
            text.push_back(c.code ? static_cast<char>(c.code) : ' ');
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    Start(1);
    QMenuBar* bar = window->menuBar();
    QAction* file = bar->actions()[0];
    // Making the File entry active opens its popup as a press on the bar would, so the bar stays
    // involved when the popup's item is highlighted.
    bar->setActiveAction(file);
    QMenu* popup = file->menu();
    // The popup must be on screen before the pointer is moved: until then it may not be laid out
    // and would not receive the move as an open menu.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QAction* save = Command(ID_Save_Database);
    ASSERT_NE(save, nullptr);
    QTest::mouseMove(popup, popup->actionGeometry(save).center());
    QApplication::processEvents();
    // This check comes first so that a wrong message line below can be told from a pointer that
    // never reached the item.
    EXPECT_EQ(popup->activeAction(), save);
    EXPECT_EQ(lcd_line(), "Save database to disk file");
    popup->close();
}

// The start-up's key box: only the key, typed or as its button, gives the key; Enter, Esc, the
// close box and Cancel do not, and another key leaves the box open.
TEST_F(MainWindowQt, TheKeyBoxGivesItsKeyOnlyForTheKeyOrItsButton)
{
    Start(1);
    using ACT = void (*)(QMessageBox*);
    // One way to leave the box. The action is a plain function pointer, so the lambdas in the
    // table may capture nothing; want is the key's code if the box gives it, or 0 if it was
    // refused.
    struct CASE {
        const char* what;
        ACT act;
        int want;
    };
    // Static storage lets the captureless lambdas below call it. The button is found by its label,
    // where the ampersand marks the mnemonic. The cast on the null return is needed because both
    // returns of a lambda without a declared type must have the same type.
    static const auto key_button = [](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&9")
                return b;
        return static_cast<QAbstractButton*>(nullptr);
    };
    const CASE cases[] = {
        {"typed 9", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_9); }, '9'},
        {"its button", [](QMessageBox* box) { key_button(box)->click(); }, '9'},
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 0},
        {"the close box", [](QMessageBox* box) { box->close(); }, 0},
        {"Cancel", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, 0},
        {"another key, then 9",
         [](QMessageBox* box) {
             QTest::keyClick(box, Qt::Key_1);
             // Pending events are run before the visibility check, so that a close brought about
             // by the wrong key would have taken effect by then.
             QApplication::processEvents();
             EXPECT_TRUE(box->isVisible());
             QTest::keyClick(box, Qt::Key_9);
         },
         '9'},
    };
    for (const CASE& c : cases) {
        // The timer's lambda captures nothing and reaches the current action through this static,
        // which is assigned afresh for each case before the timer is started.
        static ACT act;
        act = c.act;
        // Qt_key_box does not return until the box is answered, so the answer is queued
        // beforehand. The zero timer fires inside the box's own event loop, when the box is the
        // active modal widget.
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_NE(key_button(box), nullptr);
            act(box);
        });
        EXPECT_EQ(Qt_key_box(hwnd_main, "Ziz 817", "Press 9 to clear the database.", '9'), c.want) << c.what;
    }
}

// One injected key and what must arrive for it in the given style. codes holds the expected values
// in order; an empty list means that the key must send nothing.
struct KEY_CASE {
    int style;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<int> codes;
};

TEST_F(MainWindowQt, InjectedKeysGiveTheKeypadCodes)
{
    // The same key can differ by style and by origin. Plus gives 20 from the keypad and '+' from
    // the main block in the text style, but nothing from the main block in the graphic style.
    const KEY_CASE cases[] = {
        {0, Qt::Key_Shift, Qt::NoModifier, {}},
        {1, Qt::Key_Shift, Qt::NoModifier, {127}},
        {0, Qt::Key_Plus, Qt::KeypadModifier, {20}},
        {0, Qt::Key_Plus, Qt::NoModifier, {'+'}},
        {1, Qt::Key_Plus, Qt::NoModifier, {}},
        {0, Qt::Key_C, Qt::ControlModifier, {162}},
        {1, Qt::Key_C, Qt::ControlModifier, {}},
        {0, Qt::Key_Tab, Qt::ControlModifier, {152}},
        {0, Qt::Key_Tab, Qt::NoModifier, {152}},
        {0, Qt::Key_Backtab, Qt::ShiftModifier, {150}},
        {0, Qt::Key_Return, Qt::NoModifier, {21}},
        {1, Qt::Key_Backspace, Qt::NoModifier, {}},
        {0, Qt::Key_Backspace, Qt::NoModifier, {26}},
        {1, Qt::Key_F5, Qt::NoModifier, {}},
        {0, Qt::Key_F5, Qt::NoModifier, {129}},
        {1, Qt::Key_7, Qt::NoModifier, {'7'}},
        {0, Qt::Key_Left, Qt::ControlModifier, {13}},
        {0, Qt::Key_Escape, Qt::NoModifier, {16}},
    };
    // The outer loop runs over the styles so that the window is started once for each style, not
    // once for each case; cases for the other style are skipped.
    for (int style = 0; style <= 1; ++style) {
        Start(style);
        for (const KEY_CASE& c : cases) {
            if (c.style != style)
                continue;
            SCOPED_TRACE(std::to_string(c.key) + " style " + std::to_string(style));
            // sent collects codes across key presses, so it is emptied first and the comparison
            // sees the codes of this case alone.
            sent.clear();
            QTest::keyClick(Qt_lcd_view(), c.key, c.mods);
            EXPECT_EQ(sent, c.codes);
        }
    }
}

TEST_F(MainWindowQt, CtrlTabMovesToTheOpenSessionCommandLine)
{
    Start(0);
    QTest::keyClick(Qt_lcd_view(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sent, std::vector<int>{152});   // no Session window: the tab key
    sent.clear();
    Create_session_window();
    // With the window open the same keys must be used up by the move to the command line, so no
    // code may reach the keypad.
    QTest::keyClick(Qt_lcd_view(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(sent.empty());
    Qt_session_window_destroy();
}

// The View menu carries the Session Window command once "SessionMenu" is set (closing the Session
// window sets it); the command opens the window and closes it again.
TEST_F(MainWindowQt, TheSessionCommandOpensAndClosesTheSessionWindow)
{
    Ini_write_text(INI_SECTION_SHELL, "SessionMenu", "0");
    Start(0);
    EXPECT_EQ(Command(ID_Session), nullptr);
    useSession = 0;   // the fixture's console capture counts as an open window
    // The menu does not offer the command yet, so there is no action to trigger and the command is
    // run directly by its identifier.
    ASSERT_TRUE(Main_menu_command(ID_Session));
    ASSERT_NE(Qt_session_window(), nullptr);
    EXPECT_TRUE(Qt_session_window()->isVisible());
    // Its close box records the closing and offers the command from now on.
    Qt_session_window()->close();
    EXPECT_EQ(Qt_session_window(), nullptr);
    QAction* session = Command(ID_Session);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->text().toStdString(), "Session &Window");
    session->trigger();
    ASSERT_NE(Qt_session_window(), nullptr);
    // The default of -1 differs from both recorded states, so a missing key fails here as well as
    // under the second trigger, where 0 is expected.
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SessionWin", -1), 1);
    session->trigger();
    EXPECT_EQ(Qt_session_window(), nullptr);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SessionWin", -1), 0);
    EXPECT_EQ(useSession, 0);
}

// A task that waits (here 2 s of virtual time, as a front end's reset notice does) keeps the main
// window painted through the host's wait hook.
TEST_F(MainWindowQt, AWaitingTaskKeepsTheWindowPainted)
{
    // Counts the paint events on their way to the view. Returning false lets each event go on to
    // the view, so counting does not suppress the painting.
    struct PAINT_COUNTER : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    Start(0);
    // Paints left over from the start are delivered before the filter is installed; otherwise they
    // could be counted as painting done during the wait.
    QCoreApplication::processEvents();
    Qt_lcd_view()->installEventFilter(&counter);
    Host_set_wait_hook(Qt_wait_events);
    // update() merely queues a paint. The test runs no event loop after it, so the paint can
    // arrive only if the wait inside Task_delay handles events through the hook.
    Qt_lcd_view()->update();
    Task_delay(0, 0, 20);
    EXPECT_GT(counter.paints, 0);
    Qt_lcd_view()->removeEventFilter(&counter);
}

TEST_F(MainWindowQt, AccentedLetterOnlyWhenTheLanguageAllowsIt)
{
    Start(0);
    // 0xE9 (e acute) is French, not English.
    const auto type_e_acute = [] {
        // The event is built by hand so that its text carries U+00E9 itself. sendEvent delivers it
        // before returning, so sent can be checked at once.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
        QApplication::sendEvent(Qt_lcd_view(), &press);
    };
    mmi_lang = LANG_ENGLISH;
    type_e_acute();
    EXPECT_TRUE(sent.empty());
    mmi_lang = LANG_FRENCH;
    type_e_acute();
    EXPECT_EQ(sent, std::vector<int>{0xE9});
}

TEST_F(MainWindowQt, WheelStepsGiveUpAndDown)
{
    Start(1);
    QWidget* v = Qt_lcd_view();
    const QPointF at(10, 10);
    // An angle delta of 120 is one notch of a usual wheel. Up by 120 gives one 23, and down by 240
    // is two notches in a single event and must give 25 twice.
    QWheelEvent up(at, v->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QWheelEvent down(at, v->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &up);
    QApplication::sendEvent(v, &down);
    EXPECT_EQ(sent, (std::vector<int>{23, 25, 25}));
}

TEST_F(MainWindowQt, ClickBeforeTheMmiIsUpIsIgnored)
{
    Start(0);
    QTest::mouseClick(Qt_lcd_view(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(sent.empty());
    QTest::mouseClick(Qt_lcd_view(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    // The middle button gets through where the left one did not, and gives 21, the code that the
    // Return key gives in the text style.
    EXPECT_EQ(sent, std::vector<int>{21});
}

TEST_F(MainWindowQt, GraphicSizesAndSnapping)
{
    Start(1);
    ASSERT_GT(lcd_size_count, 1);
    const int nw = lcd_screen.nc_width, nh = lcd_screen.nc_height;
    for (int i = 0; i < lcd_size_count; ++i) {
        // The entries are outer sizes, so the non-client part is added to a client area that grows
        // in 4:3 steps. Entry 10 has a client area of 320 + 320 = 640 by 240 + 240 = 480.
        EXPECT_EQ(lcd_sizes[i].width, 320 + nw + 32 * i);
        EXPECT_EQ(lcd_sizes[i].height, 240 + nh + 24 * i);
    }
    Set_lcd_window_size(lcd_large_index);
    EXPECT_EQ(Qt_lcd_view()->width(), 640);
    EXPECT_EQ(Qt_lcd_view()->height(), 480);
    // A size the user dragged to is snapped to the nearest entry when the drag stops.
    window->resize(window->width() + 30, window->height() + 20);
    // Snaps at once instead of waiting for the drag to end. The view would be 670 x 500, which is
    // 2 and 4 short of 672 x 504 but 30 and 20 beyond 640 x 480, so the next larger entry wins.
    Qt_main_window_snap_now();
    EXPECT_EQ(Qt_lcd_view()->width(), 640 + 32);
    EXPECT_EQ(Qt_lcd_view()->height(), 480 + 24);
}

TEST_F(MainWindowQt, TextStyleSizeChangeAsksTheMmiToDrawAgain)
{
    static int redraws = 0;
    // The counter is static for the captureless hook and keeps its value if the test is repeated
    // in one process, hence the reset.
    redraws = 0;
    Lcd_set_redraw_hook([] { ++redraws; });
    Start(0);
    mmi_init_counter = 2;
    // Starting the window may itself redraw, so the later count is compared with this one and not
    // with zero.
    const int before = redraws;
    // Picks an entry that is not the small one: 1 if the small entry is 0, otherwise 0.
    Set_lcd_window_size(lcd_small_index == 0 ? 1 : 0);
    EXPECT_GT(redraws, before);
    const int after_size = redraws;
    Set_lcd_window_size(lcd_cur_index);   // the same size: the picture stays
    EXPECT_EQ(redraws, after_size);
    mmi_init_counter = 0;
}

TEST_F(MainWindowQt, MaximiseGivesTheLargeSizeNotTheWholeScreen)
{
    Start(1);
    Set_lcd_window_size(lcd_small_index);
    window->showMaximized();
    // The change of state and the resize arrive as events. Up to five rounds are given, and the
    // loop ends as soon as the window is no longer maximised and the large entry is current.
    for (int i = 0; i < 5 && (window->isMaximized() || lcd_cur_index != lcd_large_index); ++i)
        QApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(lcd_cur_index, lcd_large_index);
    EXPECT_EQ(Qt_lcd_view()->width(), 640);
    EXPECT_EQ(Qt_lcd_view()->height(), 480);
}

TEST_F(MainWindowQt, CloseAsksWhileTheNodesAreInitialised)
{
    static bool initialising = true;
    Main_set_state_hooks(MAIN_STATE_HOOKS{[] { return initialising; }, [] { return true; }});
    Ini_write_text(INI_SECTION_SHELL, "SaveWarn", "0");
    Start(1);
    Host_set_message_box_script("no");
    // The scripted message box reports itself on standard output, so the capture shows which
    // questions were asked.
    testing::internal::CaptureStdout();
    window->close();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MSGBOX [Initialization Warning] Controllers are being initialized."), std::string::npos) << out;
    EXPECT_EQ(out.find("Database Warning"), std::string::npos);
    HOST_MSG m;
    bool quit = false;
    // The queue is emptied to the end even after a quit is found, so no message of the first close
    // is left for the second check.
    while (Host_peek_message(&m))
        quit = quit || m.kind == HOST_MSG_QUIT;
    EXPECT_FALSE(quit);   // still running
    Host_set_message_box_script("yes");
    testing::internal::CaptureStdout();
    window->close();
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Database Warning"), std::string::npos);   // SaveWarn is off
    while (Host_peek_message(&m))
        quit = quit || m.kind == HOST_MSG_QUIT;
    EXPECT_TRUE(quit);
}
}

namespace {
TEST_F(MainWindowQt, SaveDialogTakesTheTypedNameInLowerCaseAndEndsWithOk)
{
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qz817-dlg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", tmpl);
    std::unique_ptr<QDialog> dialog(Qt_db_dialog_create(DB_DIALOG_SAVE));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("name"));
    auto* description = dialog->findChild<QLineEdit*>(QStringLiteral("description"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
    ASSERT_TRUE(name && description && ok);
    // The handle is 101 while the dialog exists and must be back at 0 once OK has ended it, which
    // is checked below.
    EXPECT_EQ(hwnd_db_dialog, 101u);
    EXPECT_EQ(name->maxLength(), 8);
    EXPECT_EQ(description->maxLength(), 30);
    QTest::keyClicks(name, "NiGHT");
    EXPECT_EQ(name->text().toStdString(), "night");
    description->setText(QStringLiteral("Night settings"));
    ok->click();
    EXPECT_EQ(dialog->result(), 1);
    // The field shows the typed name in lower case, but the choice handed on is in upper case:
    // "NiGHT" is shown as "night" and taken as "NIGHT".
    EXPECT_STREQ(db_file_choice.name, "NIGHT");
    EXPECT_STREQ(db_file_choice.description, "Night settings");
    EXPECT_EQ(hwnd_db_dialog, 0u);
    rmdir(tmpl);
}
}

namespace {
TEST_F(MainWindowQt, WithoutADisplayTheSaveDialogCancelsByItself)
{
    char tmpl[] = "/tmp/qz817-dlg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", tmpl);
    Start(1);
    // The dialog that cancels itself reports its title and the answer on standard error, and that
    // text is the sign that it was reached at all.
    testing::internal::CaptureStderr();
    Main_menu_command(ID_Save_Database);   // the File menu's command, on the offscreen platform
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Save Database to Disk File from QZ2-SC817 Unit 0] Cancel"), std::string::npos) << err;
    EXPECT_EQ(hwnd_db_dialog, 0u);
    // rmdir refuses a directory that is not empty, so its success proves that no file was left
    // behind.
    EXPECT_EQ(rmdir(tmpl), 0);   // nothing was saved into it
}
}
