// The host's settings: the integer table, the start-up loader and the display formats.
#include "db/dbmem.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "win/settings.h"
#include "win/startup.h"

#include "tests/support/ini_env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Replaces the whole settings file: "wb" empties what an earlier case wrote, so a key left out of
// text is absent from the file and the loader has to use its default. ASSERT_NE returns only from
// the function it stands in, so after a failed open the test is marked failed but its caller still
// goes on.
void Put_file(const std::string& text)
{
    FILE* f = std::fopen(Ini_file_path(INI_FILE_NAME), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Boxes raised since the last clear, in order. Record_box is a plain function without a context
// argument, so the list has to live outside the fixture.
std::vector<std::string> boxes;
// Takes the place of the real message box while a test runs. It joins the four arguments with "|",
// so that one string comparison checks them all, and answers IDOK at once so that the caller goes
// on without a user.
int Record_box(HOST_WINDOW owner, uint32_t flags, const char* caption, const char* text)
{
    boxes.push_back(std::to_string(owner) + "|" + std::to_string(flags) + "|" + caption + "|" +
                    text);
    return IDOK;
}

// Screen table of the tests: only screen 10-0005 exists.
int32_t Test_find_screen(int32_t key) { return key == 100005 ? 6700 : -6700; }

// Gives each test the same start: no settings file, reset settings, instance 0 and no recorded
// boxes. The settings are globals, so without the reset on both sides a value loaded by one test
// would show up as a wrong default in the next.
class Settings : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        // A fatal failure here leaves SetUp before any file is removed, and the test body is then
        // not run.
        ASSERT_TRUE(Test_ini_env_ready());
        std::remove(Ini_file_path(INI_FILE_NAME));
        Shell_settings_reset();
        g_i46iteration = 0;
        boxes.clear();
        Host_set_message_box(Record_box);
    }
    void TearDown() override
    {
        // The recorder is taken out before the rest is undone, and the base class goes last, the
        // reverse of SetUp.
        Host_set_message_box(nullptr);
        std::remove(Ini_file_path(INI_FILE_NAME));
        Shell_settings_reset();
        QzDbTest::TearDown();
    }
};
}

TEST_F(Settings, WithoutAFileEveryDefaultHolds)
{
    // A value the loader must overwrite: the language has to end as 0, which a variable that was 0
    // from the start would not prove.
    mmi_lang = 3;
    Load_shell_settings();
    // Matched to ini_settings by position, not by key. A row inserted in the table shifts all
    // later values, and a row added at the end without a value here is expected to be 0, because
    // missing initialisers are zero.
    const int32_t want[INI_SETTING_COUNT] = {0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0,
                                             0, 0, 0, 10, 0, 20, 0, 0, 0, 0, -1};
    for (int i = 0; i < INI_SETTING_COUNT; ++i) {
        EXPECT_EQ(*ini_settings[i].value, want[i]) << ini_settings[i].key;
        EXPECT_STREQ(ini_settings[i].section, "Zuv 81");
        EXPECT_STREQ(ini_settings[i].file, "QZA46.INI");
    }
    EXPECT_EQ(useSession, 0);
    EXPECT_EQ(bDoSim2VIP, 0);
    EXPECT_EQ(bAmxStyle, 0);
    EXPECT_EQ(*shell_mmi.lcd_style, 0);
    EXPECT_EQ(*shell_mmi.alt_watch_option, -1);
    EXPECT_EQ(mmi_lang, 0);
    EXPECT_EQ(sram.language, 0);
    EXPECT_STREQ(szDbPath, "./");
    EXPECT_TRUE(boxes.empty());
    EXPECT_STREQ(szLcdClass, "LCD81");
    EXPECT_STREQ(szSessionClass, "SESSION81");
    EXPECT_EQ(lcd_geometry[GEO_X], -99);
    EXPECT_EQ(lcd_geometry[GEO_H], -99);
    // The session window's y has a default of its own, 99999, where the other geometry values
    // checked here are -99.
    EXPECT_EQ(session_geometry[GEO_Y], 99999);
    EXPECT_EQ(session_geometry[GEO_W], -99);
    // Colours and font of model 81.
    EXPECT_EQ(crFgMmi, 0x800000u);
    EXPECT_EQ(crBgMmi, 0xC0C0C0u);
    // The plain pair repeats the Mmi pair, so a change of the Mmi defaults changes both.
    EXPECT_EQ(crFg, crFgMmi);
    EXPECT_EQ(crBg, crBgMmi);
    EXPECT_EQ(crBgAlt, 0xFFFF00u);
    EXPECT_EQ(crLine2, 0x00FFFFu);
    EXPECT_EQ(clrIcons, 1);
    EXPECT_STREQ(lcd_logfont.lfFaceName, "Courier");
    EXPECT_EQ(lcd_logfont.lfHeight, 16);
    EXPECT_EQ(lcd_logfont.lfWeight, 400);
    EXPECT_EQ(lcd_logfont.lfOutPrecision, 3);
    EXPECT_EQ(lcd_logfont.lfPitchAndFamily, 1);
}

// The key suffix depends on mode and instance. Unit 46 appends the instance alone, so instance 2
// reads "xLCD2"; unit 81 puts "81" before it, so instance 0 reads "xLCD810". The path key changes
// too, "DbPath" against "SimDbPath", while its section stays "ZAR 46" in both modes.
TEST_F(Settings, ClassAndKeyNamesFollowTheProductModeAndInstance)
{
    struct CASE {
        int32_t unit;
        int32_t instance;
        const char* lcd_class;
        const char* session_class;
        const char* x_key;
        const char* session_h_key;
        const char* path_key;
    };
    const CASE cases[] = {
        {46, 2, "LCD46", "SESSION46", "xLCD2", "SessionH2", "DbPath"},
        {81, 0, "LCD81", "SESSION81", "xLCD810", "SessionH810", "SimDbPath"},
        {46, 0, "LCD46", "SESSION46", "xLCD0", "SessionH0", "DbPath"},
    };
    char dir[] = "/tmp/qz817-db-XXXXXX";
    // The folder must really exist, because the loader replaces a path it cannot find by "./".
    // mkdtemp writes the final name into dir, which is why dir is an array and not a pointer to a
    // literal.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    for (const CASE& c : cases) {
        unit_type = c.unit;
        g_i46iteration = c.instance;
        // Without this the keys of the previous case would stay in the file, and a loader reading
        // the wrong suffix could still find 123 and 456.
        std::remove(Ini_file_path(INI_FILE_NAME));
        ASSERT_EQ(Ini_write_int("Zuv 81", c.x_key, 123), 1);
        ASSERT_EQ(Ini_write_int("Zuv 81", c.session_h_key, 456), 1);
        ASSERT_EQ(Ini_write_text("ZAR 46", c.path_key, dir), 1);
        Load_shell_settings();
        EXPECT_STREQ(szLcdClass, c.lcd_class);
        EXPECT_STREQ(szSessionClass, c.session_class);
        EXPECT_STREQ(lcd_geometry_key[GEO_X], c.x_key);
        EXPECT_EQ(lcd_geometry[GEO_X], 123) << c.x_key;
        EXPECT_EQ(session_geometry[GEO_H], 456) << c.session_h_key;
        // No y key was written, so the default must hold even though x was found: each coordinate
        // falls back by itself.
        EXPECT_EQ(lcd_geometry[GEO_Y], -99);
        EXPECT_EQ(std::string(szDbPath), std::string(dir) + "/") << c.path_key;
    }
    ::rmdir(dir);
}

TEST_F(Settings, LanguageStyleAndPlacementAreChecked)
{
    struct CASE {
        int32_t language, tend_right, style;
        uint8_t want_language;
        int32_t want_tend, want_amx;
    };
    // Language 9 and -1 are out of range and become 0, while 5 is kept; the last row follows the
    // 5, so its 0 cannot be a value left standing. TendRight and TendBottom turn any non-zero
    // number into 1, as 7 and -3 show. LCDstyle is stored as read, and bAmxStyle is 1 for the
    // styles 2 and 4 and 0 for style 0.
    const CASE cases[] = {{9, 7, 2, 0, 1, 1}, {5, 0, 0, 5, 0, 0}, {-1, -3, 4, 0, 1, 1}};
    for (const CASE& c : cases) {
        Put_file("[Zuv 81]\nLanguage=" + std::to_string(c.language) +
                 "\nTendRight=" + std::to_string(c.tend_right) +
                 "\nTendBottom=" + std::to_string(c.tend_right) +
                 "\nLCDstyle=" + std::to_string(c.style) + "\nSessionWin=1\nSIMVIP=1\n");
        Load_shell_settings();
        EXPECT_EQ(mmi_lang, c.want_language);
        EXPECT_EQ(sram.language, c.want_language);
        EXPECT_EQ(ini_language, c.want_language);
        EXPECT_EQ(*ini_settings[INI_TendRight].value, c.want_tend);
        EXPECT_EQ(*ini_settings[INI_TendBottom].value, c.want_tend);
        EXPECT_EQ(*shell_mmi.lcd_style, c.style);
        EXPECT_EQ(bAmxStyle, c.want_amx);
        EXPECT_EQ(useSession, 1);
        EXPECT_EQ(bDoSim2VIP, 1);
    }
}

TEST_F(Settings, ServiceViewsTakeOnlyKnownNumbers)
{
    int32_t browse = 0, screen = 0;
    uint8_t fixed_count = 20;
    // The views are reached through pointers, so pointing them at locals shows exactly what the
    // loader writes there. With fixed_count at 20, number 5 counts as a memory parameter and 21 is
    // the first that does not.
    shell_mmi.alt_browse_pnum = &browse;
    shell_mmi.alt_browse_snum = &screen;
    shell_mmi.mem_par_len = &fixed_count;
    shell_mmi.Find_screen = Test_find_screen;
    // row is the number in the file and view_before what the service view holds before loading;
    // the other two are the view and the table row afterwards.
    struct CASE {
        int32_t row, view_before;
        int32_t want_view, want_row;
    };
    // BrowseParam: a fixed memory parameter, a defined parameter, 0, an unknown number.
    const CASE params[] = {{5, 77, 5, 5}, {4876, 77, 4876, 4876}, {0, 77, 77, 77},
                           {21, 77, 77, 21}, {999999, 77, 77, 999999}};
    for (const CASE& c : params) {
        Put_file("[Zuv 81]\nBrowseParam=" + std::to_string(c.row) + "\n");
        // The view is set again for each case, because a rejected number must leave it alone and a
        // stale one would hide that. A 0 in the file works the other way round: the row takes over
        // the view, so row 0 with view 77 ends as 77 in both.
        browse = c.view_before;
        *ini_settings[INI_BrowseParam].value = 0;
        Load_shell_settings();
        EXPECT_EQ(browse, c.want_view) << c.row;
        EXPECT_EQ(*ini_settings[INI_BrowseParam].value, c.want_row) << c.row;
    }
    // BrowseScreen: a known screen, 0, an unknown screen.
    const CASE screens[] = {{100005, 3, 100005, 100005}, {0, 3, 3, 3}, {100006, 3, 3, 100006}};
    for (const CASE& c : screens) {
        Put_file("[Zuv 81]\nBrowseScreen=" + std::to_string(c.row) + "\nWatchOption=4\n");
        screen = c.view_before;
        *ini_settings[INI_BrowseScreen].value = 0;
        Load_shell_settings();
        EXPECT_EQ(screen, c.want_view) << c.row;
        EXPECT_EQ(*ini_settings[INI_BrowseScreen].value, c.want_row) << c.row;
        EXPECT_EQ(*shell_mmi.alt_watch_option, 4);
    }
}

// A usable path ends in exactly one "/", whether it came with none, with one or with backslashes.
// A missing folder, an empty value and an over-long path give "./" and one message box.
TEST_F(Settings, DatabasePathGetsOneSeparatorOrIsReplaced)
{
    char dir[] = "/tmp/qz817-db-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    std::string backslashed = dir;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    struct CASE {
        std::string value;
        std::string want;
        bool reported;
    };
    // The long cases pad with slashes and end in ".", which POSIX resolves to the same folder, so
    // only the length can reject them. dir has 20 characters: 20 + 237 + 1 makes 258 and is
    // accepted, one slash more makes 259 and is refused.
    const CASE cases[] = {
        {dir, std::string(dir) + "/", false},
        {std::string(dir) + "/", std::string(dir) + "/", false},
        {backslashed, std::string(dir) + "/", false},
        {backslashed + "\\", std::string(dir) + "/", false},
        {".\\", "./", false},
        {std::string(dir) + "/missing", "./", true},
        {"", "./", true},
        // 258 characters and the separator fill szDbPath; 259 leave no room for it.
        {std::string(dir) + std::string(257 - std::strlen(dir), '/') + ".",
         std::string(dir) + std::string(257 - std::strlen(dir), '/') + "./", false},
        {std::string(dir) + std::string(258 - std::strlen(dir), '/') + ".", "./", true},
        {std::string(dir) + std::string(300, '/') + "x", "./", true},
    };
    for (const CASE& c : cases) {
        Put_file("[ZAR 46]\nSimDbPath=" + c.value + "\n");
        boxes.clear();
        Load_shell_settings();
        EXPECT_EQ(szDbPath, c.want) << c.value;
        if (c.reported) {
            // Fatal, because the next line reads boxes[0]. The count also proves that one bad path
            // is reported once.
            ASSERT_EQ(boxes.size(), 1u) << c.value;
            // The box shows at most the first DB_PATH_MAX + 1 characters of the value; substr
            // leaves a shorter one whole, so the same expression serves all reported cases.
            EXPECT_EQ(boxes[0], "0|16|Velmora Automatic Controls|Invalid Database Path: " +
                                    c.value.substr(0, DB_PATH_MAX + 1));
        } else {
            EXPECT_TRUE(boxes.empty()) << c.value;
        }
    }
    ::rmdir(dir);
}

TEST_F(Settings, DisplayFormatsOutsideTheirRangeTakeTheFallback)
{
    struct CASE {
        const char* key;
        int32_t value;
        uint8_t& (*storage)();
        uint8_t want;
    };
    // Each format has its own fallback: pressure 1, temperature 3, date 0, time 0. For pressure 0
    // is itself out of range, so PresFormat=0 gives 1. The accepted values include the upper
    // neighbours of the limits: TempFormat 4 is kept and 5 is not, DateFormat 3 is kept and 4 is
    // not.
    const CASE cases[] = {
        {"PresFormat", 7, pv::syst_mmiunits_pres, 1}, {"PresFormat", 2, pv::syst_mmiunits_pres, 2},
        {"PresFormat", 0, pv::syst_mmiunits_pres, 1}, {"TempFormat", 4, pv::syst_mmiunits_temp, 4},
        {"TempFormat", 5, pv::syst_mmiunits_temp, 3}, {"DateFormat", 3, pv::syst_mmiunits_date, 3},
        {"DateFormat", 4, pv::syst_mmiunits_date, 0}, {"TimeFormat", 1, pv::syst_mmiunits_time, 1},
        {"TimeFormat", -1, pv::syst_mmiunits_time, 0},
    };
    for (const CASE& c : cases) {
        Put_file("[Zuv 81]\n" + std::string(c.key) + "=" + std::to_string(c.value) + "\n");
        // 99 is expected by no case, so the result must have been stored by the call that follows.
        c.storage() = 99;
        Load_display_formats();
        EXPECT_EQ(c.storage(), c.want) << c.key << "=" << c.value;
    }
    // A missing file must end in the same values as an out-of-range number.
    std::remove(Ini_file_path(INI_FILE_NAME));
    Load_display_formats();
    EXPECT_EQ(pv::syst_mmiunits_pres(), 1);
    EXPECT_EQ(pv::syst_mmiunits_temp(), 3);
    EXPECT_EQ(pv::syst_mmiunits_date(), 0);
    EXPECT_EQ(pv::syst_mmiunits_time(), 0);
}

TEST_F(Settings, RowsReadAndWriteThroughTheirVariables)
{
    mon_reads = 0;   // the current value is the default of the read
    EXPECT_EQ(Ini_read_setting(ini_settings[INI_MonReads]), 0);
    Put_file("[Zuv 81]\nmonreads=3\nArrowNav=0\n");
    EXPECT_EQ(Ini_read_setting(ini_settings[INI_MonReads]), 3);
    EXPECT_EQ(mon_reads, 3);
    // The row is looked up without regard to case. EnterNav is not in the file and gives its
    // default 1, and a name without a row gives 0.
    EXPECT_EQ(Ini_read_setting_value("ARROWNAV"), 0);
    EXPECT_EQ(Ini_read_setting_value("EnterNav"), 1);
    EXPECT_EQ(Ini_read_setting_value("NoSuchRow"), 0);

    // Writing takes the number from the row's variable. Both rows hold negative numbers and are
    // read back with a default of 0, so the -12 and -1 can only come from the file.
    mon_octl = -12;
    ASSERT_NE(Ini_write_setting(ini_settings[INI_MonOCTL]), 0);
    ASSERT_NE(Ini_write_setting(ini_settings[INI_WatchOption]), 0);
    EXPECT_EQ(Ini_read_int("Zuv 81", "MonOCTL", 0), -12);
    EXPECT_EQ(Ini_read_int("Zuv 81", "WatchOption", 0), -1);
}

TEST_F(Settings, ColoursAndFontFollowTheProductMode)
{
    // The mode must be set before loading, as it chooses both keys and defaults: crMmiText=255 is
    // taken here and crMmiText81=1 has no effect, and the background default is 0xFFFFFF instead
    // of the 0xC0C0C0 of model 81.
    unit_type = UNIT_TYPE_FRONT_END;
    Put_file("[81 Options]\ncrMmiText=255\ncrMmiText81=1\ncrGraph=12632256\ncr16=7\n"
             "lfFaceName=A face name far longer than thirty-one characters\nlfHeight=20\n"
             "ColorIcons=0\n");
    Load_shell_settings();
    EXPECT_EQ(crFgMmi, 255u);
    EXPECT_EQ(crFg, 255u);
    EXPECT_EQ(crBgMmi, 0xFFFFFFu);
    EXPECT_EQ(crBg, 0xFFFFFFu);
    EXPECT_EQ(crBgAlt, 0xC8E0C0u);
    // 12632256 in the file is 0xC0C0C0: colours are stored there as decimal numbers.
    EXPECT_EQ(crGraph, 0xC0C0C0u);
    // The keys count from 1 and the array from 0, so cr16 lands in element 15.
    EXPECT_EQ(custom_colours[15], 7u);
    EXPECT_EQ(custom_colours[0], 0u);
    EXPECT_EQ(clrIcons, 0);
    // The face name is cut to 31 characters, which leaves room for the terminator in a
    // 32-character field.
    EXPECT_STREQ(lcd_logfont.lfFaceName, "A face name far longer than thi");
    EXPECT_EQ(lcd_logfont.lfHeight, 20);
    EXPECT_EQ(lcd_logfont.lfWidth, 0);
}
