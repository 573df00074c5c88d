// Product mode and start-up database from the command line; the start's and the exit's work on
// the main window and the settings file.
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/startup/dbstartup.h"
#include "db/dbput.h"
#include "db/startup/dbwrap.h"
#include "db_gen/parm_table.h"
#include "control/refr/refr_task.h"
#include "system/smon.h"
#include "host/host_install.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "tests/support/tasks.h"
#include "db/startup/dbstartup.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "host/host_window.h"
#include "win/console.h"
#include "win/settings.h"
#include "win/services.h"
#include "win/startup.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using Startup = QzTest;

struct MODE_CASE {
    const char* line;
    int32_t type;
    int32_t own;
    int32_t unit;
    int32_t port;
    int32_t instance;
    const char* rest;   // the command line afterwards, blanks trimmed
};

std::string Trimmed(const char* s)
{
    std::string t = s;
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a);
}
}

TEST_F(Startup, UnitFormChoosesTheProduct)
{
    const MODE_CASE cases[] = {
        {"46.3.7.E", 46, 103, 7, 1, 0, ""},
        {"46.3.7.E.2", 46, 103, 7, 1, 2, ""},
        {"  46.0.9.M;HELP", 46, 100, 9, 3, 0, ";HELP"},
        {"46.3.7.L", 46, 103, 7, 0, 0, ""},
        {"46.12.7.E", 81, 0, 0, -1, 0, "46.12.7.E"},
        {"46.3.7.X", 81, 0, 0, -1, 0, "46.3.7.X"},
        {"46.3.7E", 81, 0, 0, -1, 0, "46.3.7E"},
        {"HELP", 81, 0, 0, -1, 0, "HELP"},
    };
    for (const MODE_CASE& c : cases) {
        Kernel_vars_reset();
        this_81_connport = -1;
        g_i46iteration = 0;
        char line[64];
        std::snprintf(line, sizeof line, "%s", c.line);
        Parse_unit_command_line(line);
        EXPECT_EQ(unit_type, c.type) << c.line;
        EXPECT_EQ(this_unit_addr, c.own) << c.line;
        EXPECT_EQ(this_81_addr, c.unit) << c.line;
        EXPECT_EQ(this_81_connport, c.port) << c.line;
        EXPECT_EQ(g_i46iteration, c.instance) << c.line;
        EXPECT_EQ(Trimmed(line), c.rest) << c.line;
    }
    char line[] = "46.3.7.F";
    Parse_unit_command_line(line);
    EXPECT_STREQ(szLcdDesc, "Zuv 817 - Unit 7");
    EXPECT_STREQ(szSesDesc, "Zuv 817 - Unit 7 (SESSION) Conn:F");
}

TEST_F(Startup, StartUpDatabaseIsTakenFromTheCommandLine)
{
    struct DB_CASE {
        const char* line;
        const char* fname;
        const char* rest;
    } cases[] = {
        {"LOAD my site.S81;HELP", "MY.S81", "HELP"},   // the name ends at the blank
        {"load demo;HELP", "DEMO.S81", "HELP"},
        {"DEMO.S81", "DEMO.S81", ""},
        {"DEMO.s81 HELP", "DEMO.S81", "HELP"},
        {"HELP", "", "HELP"},
    };
    for (const DB_CASE& c : cases) {
        load_fname12[0] = '\0';
        char line[64];
        std::snprintf(line, sizeof line, "%s", c.line);
        Parse_startup_database(line);
        EXPECT_STREQ(load_fname12, c.fname) << c.line;
        EXPECT_EQ(Trimmed(line), c.rest) << c.line;
    }
}

TEST_F(Startup, UnitFormNeverReadsPastTheEndOfTheText)
{
    // Each text lies in a buffer of exactly its size, so that a read beyond it is caught.
    const std::string blanks(4092, ' ');
    const std::string texts[] = {"46.",   "46.3",   "46.3.",      "46.3.7", "46.3.7.", "46.34",
                                 "46.3.", blanks + "46.", "46.3.7.E.", "4",     ""};
    for (const std::string& t : texts) {
        Kernel_vars_reset();
        auto line = std::make_unique<char[]>(t.size() + 1);
        std::memcpy(line.get(), t.c_str(), t.size() + 1);
        Parse_unit_command_line(line.get());
        EXPECT_EQ(unit_type, t == "46.3.7.E." ? 46 : 81) << "[" << t << "]";
        if (unit_type == UNIT_TYPE_CONTROLLER) {
            EXPECT_EQ(std::string(line.get()), t);
        }
    }
}

namespace {
// The main window as the tests see it: what was asked of it, in order.
std::vector<std::string> window_calls;

void Record_restore(bool move_pointer)
{
    window_calls.push_back(move_pointer ? "restore+pointer" : "restore");
}

class StartAndExit : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        ASSERT_TRUE(Test_ini_env_ready());
        std::remove(Ini_file_path(INI_FILE_NAME));
        Shell_settings_reset();
        window_calls.clear();
        Host_set_window_services(HOST_WINDOW_SERVICES{
            Record_restore, [] { window_calls.push_back("show inactive"); },
            [] { window_calls.push_back("destroy"); }});
    }
    void TearDown() override
    {
        Host_set_window_services(HOST_WINDOW_SERVICES{});
        Host_clear_messages();
        std::remove(Ini_file_path(INI_FILE_NAME));
        Shell_settings_reset();
        unit_type = UNIT_TYPE_CONTROLLER;
        QzDbTest::TearDown();
    }
    static std::string File()
    {
        std::string s;
        if (FILE* f = std::fopen(Ini_file_path(INI_FILE_NAME), "rb")) {
            char buf[1024];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }
};
}

TEST_F(StartAndExit, DisplayStyleTakenFromTheDisplayAndWrittenBackWhenChanged)
{
    struct CASE {
        int32_t row;       // LCDstyle as read
        uint8_t byte;      // the style byte after the display start
        int32_t amx;
        const char* file;  // the settings file afterwards
    } cases[] = {
        {3, 0, 0, "[Zuv 81]\r\nLCDstyle=0\r\n"},   // the display start refused style 3
        {2, 2, 1, ""},
        {0, 0, 0, ""},
    };
    for (const CASE& c : cases) {
        std::remove(Ini_file_path(INI_FILE_NAME));
        *ini_settings[INI_LCDstyle].value = c.row;
        *shell_mmi.lcd_style = c.byte;
        Take_display_style();
        EXPECT_EQ(bAmxStyle, c.amx) << c.row;
        EXPECT_EQ(*ini_settings[INI_LCDstyle].value, c.byte) << c.row;
        EXPECT_EQ(File(), c.file) << c.row;
    }
}

TEST_F(StartAndExit, ExitWritesTheServiceViewsBackAndDestroysTheWindow)
{
    *ini_settings[INI_BrowseParam].value = 1015;    // differs from the view: written
    *shell_mmi.alt_browse_pnum = 1020;
    *ini_settings[INI_WatchParam].value = 0;        // 0: left alone
    *shell_mmi.alt_watch_pnum = 1030;
    *ini_settings[INI_BrowseScreen].value = 100005; // the same as the view: left alone
    *shell_mmi.alt_browse_snum = 100005;
    *ini_settings[INI_WatchOption].value = -1;      // differs: written
    *shell_mmi.alt_watch_option = 2;
    EXPECT_EQ(Exit_simulator(), 0);
    EXPECT_EQ(File(), "[Zuv 81]\r\nBrowseParam=1020\r\nWatchOption=2\r\n");
    EXPECT_EQ(*ini_settings[INI_BrowseParam].value, 1020);
    EXPECT_EQ(*ini_settings[INI_WatchParam].value, 0);
    EXPECT_EQ(window_calls, std::vector<std::string>{"destroy"});
    HOST_MSG msg{};
    bool quit = false;
    while (Host_peek_message(&msg))
        quit = quit || (msg.kind == HOST_MSG_QUIT && msg.id == 0);
    EXPECT_TRUE(quit);
    Run_all_pending_tasks();
}

TEST_F(StartAndExit, MainWindowShownAtStartOnlyInTheSimulator)
{
    unit_type = UNIT_TYPE_FRONT_END;
    Show_main_window_at_start();
    EXPECT_TRUE(window_calls.empty());
    unit_type = UNIT_TYPE_CONTROLLER;
    Show_main_window_at_start();
    EXPECT_EQ(window_calls, std::vector<std::string>{"show inactive"});
}

// The window shown at start takes the names of the database it started from, as a change of the
// names gives them; without names it keeps the program's title.
TEST_F(StartAndExit, MainWindowShownAtStartTakesTheSiteName)
{
    static std::string shown;
    Qt_title_hook_install([](const char* title) { shown = title; });
    ok_to_access_db = 1;
    std::snprintf(szLcdDesc, sizeof szLcdDesc, "Ziz 817");
    Show_main_window_at_start();
    EXPECT_EQ(std::string(szLcdDesc), "Ziz 817");
    Db_puts("Corner Store", syst_store_name);
    Show_main_window_at_start();
    EXPECT_EQ(std::string(szLcdDesc), "Corner Store, Unit 0");
    EXPECT_EQ(shown, "Corner Store, Unit 0");
    Qt_title_hook_install(nullptr);
}

TEST_F(StartAndExit, RestoreMovesThePointerWhenTheSettingsAskForIt)
{
    Restore_main_window();
    ASSERT_EQ(Ini_write_int("Zuv 81", "MousePos", 1), 1);
    Restore_main_window();
    ASSERT_EQ(Ini_write_int("Zuv 81", "MousePos", 0), 1);
    Restore_main_window();
    EXPECT_EQ(window_calls, (std::vector<std::string>{"restore", "restore+pointer", "restore"}));
}

namespace {
// The start-up progress line as shown: the text of its cells, trailing blanks left out.
std::string Progress_line()
{
    std::string s;
    for (int32_t c = 3; c <= 36; ++c)
        s += static_cast<char>(lcd.active->cells[22][c].code);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
}

TEST_F(Startup, TheProgramInstallsWhatTheFirmwareAsksOfIt)
{
    // The install table holds the rows of every module linked here: the program's own, the
    // screen members' and the tasks'.  The fixture ran the services; the tasks' rows run where the
    // program starts the kernel, and only the controller runs the refrigeration task.
    for (const char* row : {"win/services", "win/mmiservices", "win/porttasks:R232,MODM", "screens/common/install",
                            "control/refr/refr_task", "control/refr/refr_task:REFR", "db/startup/dbfixup",
                            "link/globalput"})
        EXPECT_NE(Install_find(row), nullptr) << row;
    EXPECT_EQ(Task_entry(SMON_ID).entry, nullptr);
    Install_ranks(INSTALL_RANK_TASKS, INSTALL_RANK_TASKS);
    EXPECT_EQ(Task_entry(REFR_ID).entry, &Refr_task);
    EXPECT_EQ(Task_entry(SMON_ID).entry, &Smon_task);
    Install_task(REFR_ID, nullptr);
    unit_type = UNIT_TYPE_FRONT_END;
    Install_ranks(INSTALL_RANK_TASKS, INSTALL_RANK_TASKS);
    EXPECT_EQ(Task_entry(REFR_ID).entry, nullptr);
    EXPECT_EQ(Task_entry(MMIT_ID).entry, &Mmi_task);
    unit_type = UNIT_TYPE_CONTROLLER;
    for (TASK_ID id : {SMON_ID, DBIF_ID, R232_ID, MODM_ID, ETHR_ID, RTIM_ID, ALRM_ID, HIST_ID, MMIT_ID})
        Install_task(id, nullptr);
    Mmi_build_tables();
    static uint8_t frame[LCD_FRAME_SIZE_C16];
    lcd.type = LCD_MODE_C16;   // a graphic display, where the start-up line is drawn at once
    Lcd_init(frame);

    // A save's progress: the storing phrase with the block number put in.
    ASSERT_NE(db_startup_services.progress_phrase, nullptr);
    db_startup_services.progress_phrase(DB_PHRASE_STORING_BLOCK, 7);
    EXPECT_EQ(Progress_line(), "Storing database block 7");

    // The ZIP extraction names the member it extracts in modes 2 and 3, and goes on in every mode.
    for (int32_t mode : {1, 2, 4}) {
        Boot_status_text("");
        MEM_FILE zip, out;
        static char area[200000];
        Mem_file_init(&zip, "lng.zip", const_cast<uint8_t*>(lng_zip_data), lng_zip_size, lng_zip_size, MEM_STRICT);
        Mem_file_init(&out, "", reinterpret_cast<uint8_t*>(area), sizeof area, 0, MEM_CUT);
        int32_t files = 0;
        EXPECT_EQ(Unzip_extract(&zip, "eng.lng", &out, 0, nullptr, &files, mode), ZIP_OK) << mode;
        EXPECT_EQ(files, 1) << mode;
        EXPECT_EQ(Progress_line(), mode == 2 ? "Extracting eng.lng" : "") << mode;
        Mem_file_unregister(&out);
        Mem_file_unregister(&zip);
    }

    // The screen under a start-up box is cleared by the MMI.
    EXPECT_EQ(db_startup_services.clear_screen, &Mmi_clear_screen);
}

// The start-up boxes that wait for '9' or '1': the host's box proceeds only when its key was
// chosen; closed any other way, the box stays on the LCD as for any other key, and only the key
// from the keypad takes it down.
namespace {
int32_t (*box_key_cb)(int32_t) = nullptr;
int box_polls = 0;
std::vector<int32_t> keypad_keys;   // pressed on the keypad while the box waits, one per poll
std::vector<int32_t> keypad_answers;

class StartupBox : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        box_key_cb = nullptr;
        box_polls = 0;
        keypad_keys.clear();
        keypad_answers.clear();
        // The box's own stand-ins only: the program's services the fixture installed are left out.
        db_startup_services = DB_STARTUP_SERVICES{};
        db_startup_services.answer_box = Answer_startup_box;
        db_startup_services.messagebox_show = [](int32_t kind, int32_t (*cb)(int32_t), const char*) {
            if (kind != 0)
                box_key_cb = cb;
        };
        db_startup_services.messagebox_drawn = [] {
            if (box_polls < static_cast<int>(keypad_keys.size()) && box_key_cb)
                keypad_answers.push_back(box_key_cb(keypad_keys[box_polls]));
            ++box_polls;
            return true;
        };
    }
    void TearDown() override
    {
        Host_set_message_box_script(nullptr);
        QzDbTest::TearDown();
    }
};
}

TEST_F(StartupBox, OnlyTheKeyOfTheHostBoxLetsTheStartUpProceed)
{
    // The key's button: no wait on the LCD.
    for (const char* script : {"ok", "yes", ""}) {
        Host_set_message_box_script(script);
        testing::internal::CaptureStdout();
        box_polls = 0;
        Boot_message_box(-1, '9', "%s", "The database needs to be cleared.\nPress 9 to clear the database.");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(box_polls, 0) << script;
        EXPECT_NE(out.find("MSGBOX [Ziz 817] The database needs to be cleared."), std::string::npos) << out;
    }
    // Cancel, No, the close box: the box stays until the keypad's '1' after a wrong key.
    for (const char* script : {"cancel", "no"}) {
        Host_set_message_box_script(script);
        testing::internal::CaptureStdout();
        box_polls = 0;
        keypad_keys = {'9', '1'};
        keypad_answers.clear();
        Boot_message_box(-1, '1', "%s", "The database needs to be converted.\nPress 1 to convert.");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(keypad_answers, (std::vector<int32_t>{0, '1'})) << script;
        EXPECT_EQ(box_polls, 2) << script;
    }
    EXPECT_FALSE(Answer_startup_box("x", 0));
}
