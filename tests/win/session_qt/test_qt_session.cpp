// The Session window driven by keys and menu commands on Qt's offscreen platform.
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "tests/win/win_menu_fake.h"
#include "win/console.h"
#include "win/host_qt/qt_mainwin.h"
#include "win/host_qt/qt_session.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"
#include "win/sess_window.h"
#include "win/session.h"
#include "win/settings.h"
#include "win/testtimer.h"
#include "win/toollink.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {
struct BOX {
    HOST_WINDOW owner;
    uint32_t flags;
    std::string text;
};
std::vector<BOX> boxes;
int Record_box(HOST_WINDOW owner, uint32_t flags, const char*, const char* text)
{
    boxes.push_back({owner, flags, text});
    return IDOK;
}

class QtSession : public QzDbTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Test_ini_env_ready());
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        Load_real_phrases();   // the menus show their phrases
        Open();
    }
    void TearDown() override
    {
        Qt_session_window_close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Host_set_message_box(nullptr);
        QzDbTest::TearDown();
    }
    void Open()
    {
        EXPECT_EQ(Create_session_window(), SESSION_WINDOW_HANDLE);
        command = Qt_session_command_line();
        output = Qt_session_output();
        ASSERT_NE(command, nullptr);
        ASSERT_NE(output, nullptr);
    }
    void Type(const char* line)
    {
        command->clear();
        QTest::keyClicks(command, QString::fromLatin1(line));
        QTest::keyClick(command, Qt::Key_Return);
    }
    std::string Pane() const { return output->toPlainText().toStdString(); }
    // Puts the pane's caret at `pos`, selecting back to `anchor` when given.
    void Select(int anchor, int pos)
    {
        QTextCursor c = output->textCursor();
        c.setPosition(anchor);
        c.setPosition(pos, QTextCursor::KeepAnchor);
        output->setTextCursor(c);
    }
    QLineEdit* command = nullptr;
    QPlainTextEdit* output = nullptr;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}

TEST_F(QtSession, ArrowKeysRecallTheBuffer)
{
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), "HELP");
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), "GETSECONDS");
    QTest::keyClick(command, Qt::Key_Down);
    QTest::keyClick(command, Qt::Key_Down);
    EXPECT_EQ(command->text(), "");
    QTest::keyClick(command, Qt::Key_Down);
    EXPECT_EQ(command->text(), "CLS");
    QTest::keyClick(command, Qt::Key_Escape);
    EXPECT_EQ(command->text(), "");
}

TEST_F(QtSession, DownFromTheStartShowsCls)
{
    QTest::keyClick(command, Qt::Key_Down);
    EXPECT_EQ(command->text(), "CLS");
}

TEST_F(QtSession, TypedLineIsEchoedRunAndRemembered)
{
    Type("vars");
    const std::string pane = Pane();
    EXPECT_TRUE(Has(pane, "\n>vars\nunit_type          = 81\n")) << pane;
    EXPECT_STREQ(session_cmd_history[0], "vars");
    EXPECT_EQ(session_history_next, 1);
    EXPECT_EQ(command->text(), "");   // the line is ready for the next command
    // The next command typed is run alone, not appended to the last one.
    QTest::keyClicks(command, QStringLiteral("GETTIME 0"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(Has(Pane(), "\n>GETTIME 0\nSeconds since 1970  : 0\n")) << Pane();
    EXPECT_STREQ(session_cmd_history[1], "GETTIME 0");
    // A refusal is written on the pane, no box waits for an answer, and the failing line is
    // remembered so that Up brings it back.
    QTest::keyClicks(command, QStringLiteral("nosuch"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Has(Pane(), "\n>nosuch\nUnknown command: NOSUCH\n")) << Pane();
    EXPECT_EQ(command->text(), "");
    QTest::keyClick(command, Qt::Key_Up);
    EXPECT_EQ(command->text(), "nosuch");
    // A syntax refusal likewise: the controller goes on and the next line runs.
    command->clear();
    QTest::keyClicks(command, QStringLiteral("GETB"));
    QTest::keyClick(command, Qt::Key_Return);
    QTest::keyClicks(command, QStringLiteral("GETTIME 1"));
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_TRUE(boxes.empty());
    const std::string after = Pane();
    EXPECT_TRUE(Has(after, "\n>GETB\nSyntax:  GETB")) << after;
    EXPECT_TRUE(Has(after, "\n>GETTIME 1\nSeconds since 1970  : 1\n")) << after;
}

TEST_F(QtSession, ElevenNewCommandsWrapToSlotOne)
{
    for (int i = 0; i < 11; ++i)
        Type(("TEST " + std::to_string(i)).c_str());
    EXPECT_STREQ(session_cmd_history[0], "TEST 10");
    output->clear();
    Type("CMDBUF");
    EXPECT_TRUE(Has(Pane(), "  01:TEST 10\n >02:TEST 1\n")) << Pane();
}

TEST_F(QtSession, EnterOnAPaneLineRunsItBelow)
{
    output->setPlainText("GETTIME 0\nold output\nmore\n");
    Select(3, 3);
    QTest::keyClick(output, Qt::Key_Return);
    EXPECT_EQ(Pane(),
              "GETTIME 0\n"
              "Seconds since 1970  : 0\n"
              "mm/dd/ccyy hh:mm:sec: 01/01/1970 00:00:00\n"
              "Day of Week         : Thu (4)\n"
              "Within fallback hour: NO\n");
    // Shift-Enter keeps what is below and prints at the end.
    output->setPlainText("GETTIME 0\nold output");
    Select(0, 0);
    QTest::keyClick(output, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Pane().rfind("GETTIME 0\nold output\nSeconds since 1970  : 0\n", 0), 0u) << Pane();
    EXPECT_TRUE(boxes.empty());
    // Nothing enters the command buffer.
    EXPECT_EQ(session_history_next, 0);
}

TEST_F(QtSession, EnterOnAnEmptyPaneLineOnlyBreaksIt)
{
    output->setPlainText("VARS\n\nHELP");
    Select(5, 5);
    QTest::keyClick(output, Qt::Key_Return);
    EXPECT_EQ(Pane(), "VARS\n\n\nHELP");
}

TEST_F(QtSession, ThreeSelectedLinesRunInOrder)
{
    output->setPlainText("TEST\nVARS\nCMDBUF\n");
    Select(0, 17);
    Qt_session_menu_command(SESSION_CMD_RUN_AT_BOTTOM);
    const std::string pane = Pane();
    const size_t vars = pane.find("unit_type          =");
    const size_t buffer = pane.find("Command Buffer");
    ASSERT_NE(vars, std::string::npos) << pane;
    ASSERT_NE(buffer, std::string::npos) << pane;
    EXPECT_LT(vars, buffer);
    EXPECT_EQ(pane.rfind("TEST\nVARS\nCMDBUF\nunit_type", 0), 0u) << pane;
}

TEST_F(QtSession, PicksOfTenThousandCharactersAreRefused)
{
    output->setPlainText(QString(9999, 'x') + "\nVARS");
    Select(0, 0);
    QTest::keyClick(output, Qt::Key_Return);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Has(Pane(), "Input Command(s) are Too Large\n"));
    EXPECT_FALSE(Has(Pane(), "unit_type"));
    EXPECT_TRUE(Has(Pane(), "\nVARS"));   // nothing deleted either
}

TEST_F(QtSession, ReopeningRestoresTheEntriesButKeepsTheIndexes)
{
    Type("vars");
    QTest::keyClick(command, Qt::Key_Up);
    Qt_session_menu_command(SESSION_CMD_CLOSE);
    EXPECT_EQ(Qt_session_window(), nullptr);
    EXPECT_EQ(useSession, 0);
    char value[8] = "";
    Ini_read_text(INI_SECTION_SHELL, "SessionWin", "", value, sizeof value);
    EXPECT_STREQ(value, "0");
    Ini_read_text(INI_SECTION_SHELL, "SessionMenu", "", value, sizeof value);
    EXPECT_STREQ(value, "1");
    // Output goes elsewhere while the window is closed.
    PcPrintf("while closed\n");

    Open();
    EXPECT_EQ(useSession, 1);
    EXPECT_STREQ(session_cmd_history[0], "");
    EXPECT_STREQ(session_cmd_history[9], "HELP");
    EXPECT_EQ(session_history_next, 1);
    EXPECT_EQ(session_history_pos, 0);   // Up recalled "vars", the command just run
    EXPECT_FALSE(Has(Pane(), "while closed"));
}

TEST_F(QtSession, FullPaneStopsOutputUntilCleared)
{
    const std::string line(99, 'o');
    for (int i = 0; i < 400; ++i)
        PcPrintf("%s\n", line.c_str());
    EXPECT_EQ(session_out_full, 1);
    EXPECT_LE(output->document()->characterCount(), SESSION_OUTPUT_LIMIT);
    Type("CLS");
    EXPECT_EQ(session_out_full, 0);
    PcPrintf("after\n");
    EXPECT_TRUE(Has(Pane(), "after\n"));
    EXPECT_LT(output->document()->characterCount(), 1000);
}

TEST_F(QtSession, EditMenuAndEscapeInThePane)
{
    output->setPlainText("one\ntwo\nthree");
    Select(5, 5);
    QTest::keyClick(output, Qt::Key_Escape);
    EXPECT_EQ(Pane(), "one\n\nthree");
    Select(2, 2);
    Qt_session_menu_command(SESSION_CMD_DELETE_TO_END);
    EXPECT_EQ(Pane(), "on");
    Qt_session_menu_command(SESSION_CMD_CLEAR_ALL);
    EXPECT_EQ(Pane(), "");
}

TEST_F(QtSession, MonitorSwitchesToggleAndAreWritten)
{
    const int32_t before = mon_reads;
    Qt_session_menu_command(4216);
    EXPECT_EQ(mon_reads, before ? 0 : 1);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "MonReads", -1), mon_reads);
    Qt_session_menu_command(4216);
    EXPECT_EQ(mon_reads, before);
}

TEST_F(QtSession, SizeAndPlaceAreWrittenToTheSettingsFile)
{
    const char* keys[GEO_COUNT] = {"SessionX810", "SessionY810", "SessionW810", "SessionH810"};
    for (int i = 0; i < GEO_COUNT; ++i)
        std::snprintf(session_geometry_key[i], sizeof session_geometry_key[i], "%s", keys[i]);
    Qt_session_window()->resize(500, 300);
    Qt_session_window()->move(40, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SessionX810", -1), 40);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SessionY810", -1), 60);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SessionW810", -1), 500);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SessionH810", -1), 300);
    // A new window takes the stored place.
    Qt_session_menu_command(SESSION_CMD_CLOSE);
    Open();
    EXPECT_EQ(Qt_session_window()->pos(), QPoint(40, 60));
    EXPECT_EQ(Qt_session_window()->size(), QSize(500, 300));
}

QAction* Session_action(const QString& text)
{
    for (QAction* bar : Qt_session_window()->menuBar()->actions())
        if (bar->menu())
            for (QAction* a : bar->menu()->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

// The level commands of the Monitor menu: the chosen one alone carries the check mark, also when
// the start-up chose it; a level no command sets leaves them all clear.
TEST_F(QtSession, MonitorLevelCommandsCarryTheCheckMark)
{
    const QString texts[] = {"Level  50:  DB &Errors Only", "Level 100:  &Most DB I/O + Errors",
                             "Level 500:  &All  DB I/O + Errors", "&Stop Database Monitor"};
    auto checked = [&] {
        std::string marks;
        for (const QString& t : texts) {
            QAction* a = Session_action(t);
            marks += a && a->isCheckable() && a->isChecked() ? '1' : '0';
        }
        return marks;
    };
    EXPECT_EQ(iPcMon, 0);
    EXPECT_EQ(checked(), "0001");
    Qt_session_menu_command(4205);
    EXPECT_EQ(iPcMon, 100);
    EXPECT_EQ(checked(), "0100");
    Session_action(texts[2])->trigger();
    EXPECT_EQ(iPcMon, 500);
    EXPECT_EQ(checked(), "0010");
    Set_db_monitor_level(4206);   // as the start-up does
    EXPECT_EQ(checked(), "1000");
    // MON sets a level without touching the marks; a new window shows none for a level of its own.
    Type("MON 300");
    EXPECT_EQ(checked(), "1000");
    Qt_session_menu_command(SESSION_CMD_CLOSE);
    Open();
    EXPECT_EQ(checked(), "0000");
}

TEST_F(QtSession, TabInThePaneGoesToTheMainWindow)
{
    QMainWindow* main_window = Qt_create_main_window();
    main_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_window));
    Qt_session_window()->activateWindow();
    output->setFocus();
    QTest::keyClick(output, Qt::Key_Tab);
    EXPECT_TRUE(Qt_lcd_view()->hasFocus());
    EXPECT_FALSE(command->hasFocus());
    EXPECT_EQ(output->toPlainText(), "");   // nothing typed into the pane
    Qt_main_window_forget();
    delete main_window;
}

TEST_F(QtSession, TitleFollowsTheSessionTitle)
{
    EXPECT_EQ(Qt_session_window()->windowTitle().toStdString(), szSesDesc);
    std::snprintf(szSesDesc, sizeof szSesDesc, "%s", "Ziz 817 - SITE.S81 (SESSION)");
    Qt_session_poll();
    EXPECT_EQ(Qt_session_window()->windowTitle(), QString("Ziz 817 - SITE.S81 (SESSION)"));
}

// Stored places far off every screen and sizes beyond them are fitted to the screen.
TEST_F(QtSession, ToolTextsReplaceTheCommandLineUpToItsRoom)
{
    command->setText("DBTXT");
    EXPECT_EQ(Session_get_command_text(), 5);
    EXPECT_STREQ(session_command_buf, "DBTXT");
    // A text longer than the line's 150 characters keeps its first 150.
    const std::string long_text(140, 'a');
    Session_set_command_text("%s; file %s", long_text.c_str(), "../MMI/00-0001.SCR");
    const std::string shown = command->text().toStdString();
    EXPECT_EQ(shown, (long_text + "; file ../MMI/00-0001.SCR").substr(0, SESSION_COMMAND_MAX));
    EXPECT_EQ(Session_get_command_text(), SESSION_COMMAND_MAX);
    EXPECT_EQ(std::string(session_command_buf), shown);
    Session_set_command_text("%s", "");
    EXPECT_EQ(command->text(), "");
}

TEST_F(QtSession, ColourChangeRepaintsBothEdits)
{
    const COLORREF was_bg = crBg, was_fg = crFg;
    crBg = 0x00336699;
    crFg = 0x00FFFFFF;
    Refresh_session_background();
    for (QWidget* w : {static_cast<QWidget*>(command), static_cast<QWidget*>(output)}) {
        const QColor bg = w->palette().color(QPalette::Base);
        EXPECT_EQ(bg, QColor(0x99, 0x66, 0x33));
        EXPECT_EQ(w->palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0xFF));
    }
    crBg = was_bg;
    crFg = was_fg;
    Refresh_session_background();
}

// DBTXT typed in the window over a small source tree; ESC typed into the window while it runs
// stops it with its line, leaving the work file and an empty command line.
TEST_F(QtSession, EscTypedWhileDbtxtRunsStopsIt)
{
    char tmpl[] = "/tmp/qz_sessqt_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    for (const char* f : {"DATABASE", "MMI", "WIN"})
        std::filesystem::create_directories(root + "/" + f);
    std::ofstream(root + "/MMI/A.C") << "x = rfsg_name;\n";
    const std::string was = std::filesystem::current_path().string();
    ASSERT_EQ(chdir((root + "/WIN").c_str()), 0);

    QCoreApplication::postEvent(command, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Type("DBTXT");
    const std::string pane = Pane();
    EXPECT_TRUE(Has(pane, "DBTXT is running.. (press ESC to abort)\nAborted DBTXT (user hit ESC)\n")) << pane;
    EXPECT_FALSE(Has(pane, "completed successfully"));
    EXPECT_TRUE(std::filesystem::exists(root + "/DATABASE/db~.txt"));
    EXPECT_EQ(command->text(), "");

    // Without ESC the run ends and says so.
    session_key = 0;
    Type("DBTXT");
    EXPECT_TRUE(Has(Pane(), "DBTXT completed successfully (created ../Database/db.txt)")) << Pane();
    EXPECT_FALSE(std::filesystem::exists(root + "/DATABASE/db~.txt"));
    EXPECT_EQ(chdir(was.c_str()), 0);
    std::filesystem::remove_all(root);
}

TEST_F(QtSession, StoredGeometryIsFittedToTheScreen)
{
    const char* keys[GEO_COUNT] = {"SessionX810", "SessionY810", "SessionW810", "SessionH810"};
    for (int i = 0; i < GEO_COUNT; ++i)
        std::snprintf(session_geometry_key[i], sizeof session_geometry_key[i], "%s", keys[i]);
    Qt_session_menu_command(SESSION_CMD_CLOSE);
    const int32_t stored[GEO_COUNT] = {5000, -3000, 32767, 400};
    std::copy(std::begin(stored), std::end(stored), session_geometry);
    Open();
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(Qt_session_window()->pos(), Qt_session_window()->size());
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height();
    EXPECT_EQ(session_geometry[GEO_W], placed.width());
    EXPECT_GE(session_geometry[GEO_Y], screen.y());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

namespace {
// A command of a window's menus by its id (popups searched too).
QAction* Menu_command(QMainWindow* w, uint32_t id)
{
    std::vector<QMenu*> menus;
    for (QAction* bar : w->menuBar()->actions())
        if (bar->menu())
            menus.push_back(bar->menu());
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction* a : menus[i]->actions()) {
            if (a->menu())
                menus.push_back(a->menu());
            else if (!a->isSeparator() && a->data().toUInt() == id)
                return a;
        }
    return nullptr;
}

std::string Bar_titles(QMainWindow* w)
{
    std::string titles;
    for (QAction* bar : w->menuBar()->actions())
        titles += bar->text().toStdString() + "|";
    return titles;
}

// The six LCD commands' check marks, in menu order.
std::string Lcd_checks()
{
    std::string marks;
    for (uint32_t id : {4228u, 4227u, 4226u, 4200u, 4198u, 4199u}) {
        QAction* a = Menu_command(Qt_session_window(), id);
        marks += a && a->isChecked() ? '1' : '0';
    }
    return marks;
}
}  // namespace

// The menus come from their phrases: the File menu's tool items, the Window menu, and German
// texts after a language change; Merge is the controller simulator's only.
TEST_F(QtSession, MenusAreTheirPhrasesAndFollowTheLanguage)
{
    EXPECT_EQ(Bar_titles(Qt_session_window()), "&File|&Edit|&Run|&Monitor|&Window|");
    QAction* varnex = Menu_command(Qt_session_window(), 4208);
    ASSERT_NE(varnex, nullptr);
    EXPECT_EQ(varnex->text(), "Load &Varnex");
    ASSERT_NE(Menu_command(Qt_session_window(), 4210), nullptr);
    EXPECT_EQ(Menu_command(Qt_session_window(), 4227)->text(), "Win &640x480");
    EXPECT_EQ(Menu_command(Qt_session_window(), 4206)->text(), "Level  50:  DB &Errors Only");
    for (uint32_t id : {4228u, 4227u, 4226u, 4200u, 4198u, 4199u, 4203u, 4220u})
        EXPECT_NE(Menu_command(Qt_session_window(), id), nullptr) << id;

    mmi_lang = LANG_GERMAN;
    Retext_menus_for_language();
    EXPECT_EQ(Bar_titles(Qt_session_window()), "&Datei|&Bearbeiten|&Ausführen|Über&wachen|&Fenster|");
    EXPECT_EQ(Menu_command(Qt_session_window(), 4208)->text(), "&Varnex laden");
    EXPECT_EQ(Menu_command(Qt_session_window(), 4200)->text(), "&AMX 640x480 Farbe");
    EXPECT_EQ(Sim_help_text(4203), std::string("Farbwerte anzeigen"));
    mmi_lang = LANG_ENGLISH;
    Retext_menus_for_language();
    EXPECT_EQ(Menu_command(Qt_session_window(), 4208)->text(), "Load &Varnex");

    // The front end has no Merge item.
    Qt_session_menu_command(SESSION_CMD_CLOSE);
    unit_type = UNIT_TYPE_FRONT_END;
    Open();
    EXPECT_EQ(Menu_command(Qt_session_window(), 4210), nullptr);
    EXPECT_NE(Menu_command(Qt_session_window(), 4208), nullptr);
    unit_type = UNIT_TYPE_CONTROLLER;
}

// The Window menu switches the LCD's style: the text style on the 320 x 240 entry with Print
// Screen offered, the 640 x 480 graphic style with Print Screen greyed; the check marks follow and
// "LCDstyle" is written at once.  The two info items print their reports.
TEST_F(QtSession, WindowMenuSwitchesTheLcdStyle)
{
    QMainWindow* main_window = Qt_create_main_window();
    Qt_main_window_start();
    main_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_window));
    QAction* print_screen = Menu_command(main_window, 4151);
    ASSERT_NE(print_screen, nullptr);

    Qt_session_menu_command(4226);
    EXPECT_EQ(bAmxStyle, 0);
    EXPECT_EQ(lcd.type, 0);
    EXPECT_EQ(lcd_cur_index, LCD_SIZE_WIN320);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "LCDstyle", -1), 0);
    EXPECT_TRUE(print_screen->isEnabled());
    EXPECT_EQ(Lcd_checks(), "001000");

    Qt_session_menu_command(4200);
    EXPECT_EQ(bAmxStyle, 1);
    EXPECT_EQ(lcd.type, 4);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "LCDstyle", -1), 4);
    EXPECT_FALSE(print_screen->isEnabled());
    EXPECT_EQ(Lcd_checks(), "000100");
    const int32_t graphic = lcd_cur_index;

    Menu_command(Qt_session_window(), 4199)->trigger();
    EXPECT_EQ(lcd.type, 1);
    EXPECT_EQ(Lcd_checks(), "000001");
    EXPECT_EQ(lcd_cur_index, graphic);   // the size last used in the graphic style

    Qt_session_menu_command(4227);
    EXPECT_EQ(lcd_cur_index, LCD_SIZE_WIN640);
    EXPECT_EQ(Lcd_checks(), "010000");
    EXPECT_TRUE(print_screen->isEnabled());
    Qt_session_menu_command(4228);
    EXPECT_LT(lcd_cur_index, LCD_SIZE_WIN320);
    EXPECT_EQ(Lcd_checks(), "100000");

    output->clear();
    Qt_session_menu_command(4203);
    EXPECT_EQ(Pane(), Format_lcd_colours(""));
    output->clear();
    Qt_session_menu_command(4220);
    EXPECT_EQ(Pane(), Format_lcd_geometry(""));
    EXPECT_TRUE(Has(Pane(), "lcd_sizes(0-")) << Pane();

    Qt_main_window_forget();
    delete main_window;
}

// File: Load Varnex starts the field-reference tool; Merge runs the phrase merge in the
// controller simulator only (here before the MMI is up: the merge's refusal).
TEST_F(QtSession, FileMenuStartsTheToolAndTheMerge)
{
    char tmpl[] = "/tmp/qz_sessqt_merge_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string was = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(tmpl), 0);

    output->clear();
    Launch_varnex();
    const std::string direct = Pane();
    output->clear();
    Menu_command(Qt_session_window(), 4208)->trigger();
    EXPECT_EQ(Pane(), direct);

    output->clear();
    boxes.clear();
    Menu_command(Qt_session_window(), 4210)->trigger();
    EXPECT_TRUE(Has(Pane(), "cannot merge to phrases.new")) << Pane();
    // The front end's window has no Merge, and the command does nothing there.
    unit_type = UNIT_TYPE_FRONT_END;
    output->clear();
    Qt_session_menu_command(4210);
    EXPECT_EQ(Pane(), "");
    unit_type = UNIT_TYPE_CONTROLLER;

    EXPECT_EQ(chdir(was.c_str()), 0);
    std::filesystem::remove_all(tmpl);
}
