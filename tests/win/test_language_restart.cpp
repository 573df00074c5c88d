// The display language a technician chooses by keys is the language the program starts with
// next time: Configuration Menu -> System Settings -> Languages, German picked from the list of
// offered languages, then the program ends and starts again (every module back at its start, the
// settings file read as the start reads it, the MMI started anew) and the main menu speaks German.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Mmi/phrases.h"
#include "db/dbmem.h"
#include "db/startup/dbstartup.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "flash/unzipx.h"
#include "host/host_clock.h"
#include "host/host_ini.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "tests/screens/panel_test.h"
#include "tests/support/ini_env.h"
#include "tests/win/restart_test.h"
#include "win/settings.h"

namespace {

constexpr int32_t CONFIGURATION_ENTRY = 3;     // the fourth entry of the main menu
constexpr int32_t SYSTEM_SETTINGS_ENTRY = 6;   // of the Configuration Menu
constexpr int32_t LANGUAGES_ENTRY = 1;         // of the System Settings menu
constexpr int32_t DISPLAY_LANGUAGE_FIELD = 5;  // of the Languages screen
constexpr int32_t TITLE_ROW = 2;

class LanguageRestart : public PanelTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Test_ini_env_ready());
        std::remove(Ini_file_path(INI_FILE_NAME));
        PanelTest::SetUp();
    }
    void TearDown() override
    {
        std::remove(Ini_file_path(INI_FILE_NAME));
        Shell_settings_reset();
        mmi_lang = LANG_ENGLISH;
        PanelTest::TearDown();
    }
    static void Down_and_enter(int32_t downs)
    {
        for (int32_t i = 0; i < downs; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
    }
    // The program ends and starts again: the host's settings first, as the start reads them,
    // then the database and the MMI from nothing.
    static void Restart_program()
    {
        const uint32_t tick = Host_tick_ms();
        const int64_t now = Host_unix_time();
        Qz_reset_world();
        Host_clock_use_virtual(tick, now);
        Db_bind_kernel_vars();
        Shell_settings_reset();
        ASSERT_EQ(mmi_lang, LANG_ENGLISH);
        Load_shell_settings();
        mmi_ini_language = ini_language;
        unit_type = UNIT_TYPE_CONTROLLER;
        sram.size = DB_MEMORY_SIZE;
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        Db_startup();
        RestartTest::Start_panel();
    }
};

TEST_F(LanguageRestart, TheProgramStartsAgainInTheDisplayLanguageChosenByKeys)
{
    // English and German are offered, no other language.
    for (int32_t l = 1; l < LANG_COUNT; ++l)
        pv::syst_lang_enabl(l) = l == LANG_GERMAN ? 1 : 0;
    const std::string english_title = Row(TITLE_ROW);

    Down_and_enter(CONFIGURATION_ENTRY);
    Down_and_enter(SYSTEM_SETTINGS_ENTRY);
    ASSERT_EQ(current_screen_moi, SCN_09_0200);
    Down_and_enter(LANGUAGES_ENTRY);
    ASSERT_EQ(current_screen_moi, SCN_09_0202);
    while (current_location != DISPLAY_LANGUAGE_FIELD && current_location < DISPLAY_LANGUAGE_FIELD)
        Key(KEY_DOWN);
    ASSERT_EQ(current_location, DISPLAY_LANGUAGE_FIELD);
    // Toggle opens the list of the languages, Down steps to German, Enter takes it.
    Key(KEY_TOGGLE);
    for (int32_t l = LANG_ENGLISH; l < LANG_GERMAN; ++l)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_EQ(mmi_lang, LANG_GERMAN);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "Language", -1), LANG_GERMAN);

    Restart_program();
    ASSERT_EQ(current_screen_moi, SCN_MAIN);
    EXPECT_EQ(mmi_lang, LANG_GERMAN);
    EXPECT_EQ(sram.language, LANG_GERMAN);
    const std::string german_title = Row(TITLE_ROW);
    EXPECT_NE(german_title, english_title);
    EXPECT_NE(german_title.find(Phrase_text(FPH_Main_Menu)), std::string::npos) << german_title;
}

}  // namespace
