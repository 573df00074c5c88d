// The main window's menus: the tree per product mode, texts and help texts that follow the MMI
// language, and the commands.
#include "db/changes/chg_uconn.h"
#include "db/dbput.h"
#include "db/startup/dblaybuild.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "tests/support/db_fixture.h"
#include "tests/support/ini_env.h"
#include "tests/win/win_menu_fake.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "win/lcdgeom.h"
#include "win/loaddb.h"
#include "win/mainmenu.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmitask.h"
#include "host/host_pump.h"
#include "win/session.h"
#include "win/sess_window.h"
#include "host/host_paths.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>
#include <string>

namespace {
class MainMenu : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        ASSERT_TRUE(Test_ini_env_ready());
        Load_real_phrases();
        Install_fake_menus();
        MAIN_COMMAND_HOOKS hooks{};
        hooks.message_line = [](const char* t) { message_line = t; };
        Main_set_command_hooks(hooks);
        mmi_lang = LANG_ENGLISH;
    }
    // The bar's popups as "File[...]" lists.
    static std::string Tree()
    {
        std::string out;
        for (const FAKE_ITEM& popup : fake_menus[0].items)
            out += popup.text + "[" + Fake_menu_texts(popup.popup) + "]";
        return out;
    }
    static inline std::string message_line;
};

TEST_F(MainMenu, TreeFollowsTheProductMode)
{
    struct CASE {
        int32_t type;
        const char* sim_menu;
        const char* tree;
    } cases[] = {
        {UNIT_TYPE_FRONT_END, "1",
         "&File[&Load Files...|Load &Database...|&Save Database...|-|&Print Screen...|Print P&oints...|Print Set&up|Pa&ge Setup|-|E&xit]"
         "&Edit[&Font...|&Options...]&View[&Small Window|&Large Window|-|&Defrost Map]"},
        {UNIT_TYPE_CONTROLLER, "0",
         "&File[&Save Database...|Save &RAM Image|-|&Print Screen...|Print P&oints...|Print Set&up|Pa&ge Setup|-|E&xit]"
         "&Edit[&Font...|&Options...]&View[&Small Window|&Large Window|-|&Defrost Map]"
         "&Simulator[&Refrig Task|&HVAC Task|&Lighting Task|&Misc Task|-|RO &Board|&SI Board|&OI Board|&59x Controls]"},
        {UNIT_TYPE_CONTROLLER, "1",
         "&File[&Save Database...|Save &RAM Image|-|&Print Screen...|Print P&oints...|Print Set&up|Pa&ge Setup|-|E&xit]"
         "&Edit[&Font...|&Options...]&View[&Small Window|&Large Window|-|&Defrost Map]"
         "&Simulator[&Refrig Task|&HVAC Task|&Lighting Task|&Misc Task|-|RO &Board|&SI Board|&OI Board|&59x Controls]"
         "&Auth[&Make it so!]"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " SimMenu=" + c.sim_menu);
        Install_fake_menus();
        unit_type = c.type;
        Ini_write_text(INI_SECTION_SHELL, "SimMenu", c.sim_menu);
        Build_main_menus(1);
        EXPECT_EQ(Tree(), c.tree);
    }
}

// The mnemonic of a menu text as the menus read it: the character after its first single "&"
// ("&&" shows an "&"), in upper case; 0 for none.
char Mnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

// The entries of one menu that share a mnemonic, "A: x, y" each; empty when none do.
std::string Shared_mnemonics(const std::vector<std::string>& texts)
{
    std::string out;
    std::map<char, std::vector<std::string>> by_key;
    for (const std::string& t : texts)
        if (const char m = Mnemonic(t))
            by_key[m].push_back(t);
    for (const auto& [key, entries] : by_key)
        if (entries.size() > 1) {
            out += std::string(1, key) + ":";
            for (const std::string& e : entries)
                out += " " + e;
            out += "\n";
        }
    return out;
}

// Alt and a letter start the one entry of the menu that carries it: in every language, product
// mode and menu of the program (the main window's bar and popups, the Session window's, the
// defrost map's system menu), no two entries of one menu share a mnemonic.
TEST_F(MainMenu, NoMenuHasTwoEntriesWithOneMnemonic)
{
    const struct {
        int32_t type;
        const char* sim_menu;
    } modes[] = {{UNIT_TYPE_FRONT_END, "1"}, {UNIT_TYPE_CONTROLLER, "1"}};
    Ini_write_text(INI_SECTION_SHELL, "SessionMenu", "1");
    for (uint8_t lang = 0; lang < LANG_COUNT; ++lang) {
        mmi_lang = lang;
        for (const auto& m : modes) {
            SCOPED_TRACE("language " + std::to_string(lang) + " unit type " + std::to_string(m.type));
            Install_fake_menus();
            unit_type = m.type;
            Ini_write_text(INI_SECTION_SHELL, "SimMenu", m.sim_menu);
            Build_main_menus(1);
            std::vector<std::string> bar;
            for (const FAKE_ITEM& popup : fake_menus[0].items) {
                bar.push_back(popup.text);
                std::vector<std::string> entries;
                for (const FAKE_ITEM& i : fake_menus[popup.popup - 1].items)
                    entries.push_back(i.text);
                EXPECT_EQ(Shared_mnemonics(entries), "") << popup.text;
            }
            EXPECT_EQ(Shared_mnemonics(bar), "") << "the main menu bar";
            // The Session window's menus.
            std::vector<std::string> session_bar, entries;
            std::string popup;
            const auto close_popup = [&] {
                if (!popup.empty()) {
                    EXPECT_EQ(Shared_mnemonics(entries), "") << "Session " << popup;
                }
                entries.clear();
            };
            for (const SESSION_MENU_ROW& row : session_menu_rows) {
                if (!Session_menu_row_shown(row) || row.kind == SM_SEPARATOR)
                    continue;
                if (row.kind == SM_POPUP) {
                    close_popup();
                    popup = Sim_menu_text(row.id);
                    session_bar.push_back(popup);
                } else {
                    entries.push_back(Sim_menu_text(row.id));
                }
            }
            close_popup();
            EXPECT_EQ(Shared_mnemonics(session_bar), "") << "the Session menu bar";
        }
        std::vector<std::string> system;
        for (const SYSTEM_MENU_ROW& row : SYSTEM_MENU_ROWS)
            system.push_back(Sim_menu_text(row.phrase));
        EXPECT_EQ(Shared_mnemonics(system), "") << "the system menu, language " << int{lang};
    }
}

TEST_F(MainMenu, GermanRetextsEveryRegisteredItemAndChineseShowsEnglish)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    Build_main_menus(1);
    mmi_lang = LANG_GERMAN;
    Retext_menus_for_language();
    const std::string german = Tree();
    EXPECT_NE(german.find("&Datei[Datenbank &speichern...|"), std::string::npos) << german;
    // The menus hold code-page text: the German letters arrive as their own single bytes.
    EXPECT_NE(german.find("&Ansicht[&Kleines Fenster|&Gro\xDF" "es Fenster|"), std::string::npos)
        << german;
    EXPECT_NE(german.find("&Simulator[&K\xE4lte-Task|"), std::string::npos) << german;
    mmi_lang = LANG_CHINESE;
    Retext_menus_for_language();
    EXPECT_EQ(fake_menus[0].items[0].text, "&File");
    EXPECT_EQ(Fake_menu_texts(fake_menus[0].items[1].popup), "&Font...|&Options...");
}

TEST_F(MainMenu, RetextFreesTheEntriesOfMenusThatAreGone)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    Build_main_menus(1);
    const MENU_HANDLE edit = fake_menus[0].items[1].popup;
    fake_menus[edit - 1].alive = false;
    Retext_menus_for_language();
    for (int i = 0; i < menu_text_count; ++i)
        EXPECT_NE(menu_text_table[i].menu, edit);
    // A freed slot is the next one taken.
    int free_slot = -1;
    for (int i = 0; i < menu_text_count && free_slot < 0; ++i)
        if (menu_text_table[i].window == 0)
            free_slot = i;
    ASSERT_GE(free_slot, 0);
    ASSERT_TRUE(Add_menu_item(hwnd_main, 1, 0, 0, ID_About));
    EXPECT_EQ(menu_text_table[free_slot].phrase, ID_About);
}

TEST_F(MainMenu, FullRegistryStillCreatesTheItem)
{
    for (int i = 0; i < MENU_TEXT_ENTRIES; ++i)
        ASSERT_TRUE(Add_menu_item(hwnd_main, 1, 0, 0, ID_Exit));
    EXPECT_EQ(menu_text_count, MENU_TEXT_ENTRIES);
    EXPECT_TRUE(Add_menu_item(hwnd_main, 1, 0, 0, ID_About));
    EXPECT_EQ(fake_menus[0].items.back().text, "&About...");
    Drop_menu_texts(hwnd_main);
    for (const MENU_TEXT_ENTRY& e : menu_text_table)
        EXPECT_EQ(e.window, 0u);
}

TEST_F(MainMenu, HelpTextOfCommandsAndPopups)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    Build_main_menus(1);
    struct CASE {
        uint8_t lang;
        MENU_HANDLE menu;
        uint32_t item;
        const char* line;
    } cases[] = {
        {LANG_ENGLISH, 2, ID_Save_Database, "Save database to disk file"},
        {LANG_ENGLISH, 1, 0, "File Menu"},          // popup 0 of the bar, found in the registry
        {LANG_ENGLISH, 1, 3, "Simulator Menu"},
        {LANG_ENGLISH, 1, 9, ""},                   // no such popup
        {LANG_GERMAN, 2, ID_Save_Database, "Datenbank in einer Datei speichern"},
        {LANG_CHINESE, 2, ID_Exit, "Quit the application"},
        {LANG_GERMAN, 0, ID_About, ""},             // a phrase without help text
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.line);
        mmi_lang = c.lang;
        message_line = "unchanged";
        Show_menu_help_text(c.menu, c.item);
        EXPECT_EQ(message_line, c.line);
    }
}

TEST_F(MainMenu, MenuTextIsThePartBeforeTheLineFeed)
{
    EXPECT_STREQ(Sim_menu_text(ID_Save_Database), "&Save Database...");
    EXPECT_STREQ(Sim_menu_text(ID_System_Menu), "Commands for working with a window");
    // Outside the host's ids the whole phrase is the text.
    EXPECT_STREQ(Sim_menu_text(4300), Phrase_text(4300));
}

TEST_F(MainMenu, TaskTogglesRunTheirCommandsAndMarkTheMenu)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    Build_main_menus(1);
    Console();
    EXPECT_TRUE(Main_menu_command(ID_Refrig_Task));
    EXPECT_TRUE(Fake_checked(ID_Refrig_Task));
    EXPECT_EQ(sim_task_refr, 1);
    EXPECT_STREQ(session_cmd_word, "STARTR");
    EXPECT_TRUE(Main_menu_command(ID_Refrig_Task));
    EXPECT_FALSE(Fake_checked(ID_Refrig_Task));
    EXPECT_STREQ(session_cmd_word, "STOPR");
    EXPECT_TRUE(Main_menu_command(0x10000 | ID_HVAC_Task));   // only the low 16 bits count
    EXPECT_TRUE(Fake_checked(ID_HVAC_Task));
}

// The ticks of the task commands are kept in the settings file: the next start runs the start
// command of each task ticked at the last run and ticks it again, so the plant runs on.
TEST_F(MainMenu, TaskTicksComeBackAfterARestart)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    Build_main_menus(1);
    EXPECT_TRUE(Main_menu_command(ID_Refrig_Task));
    EXPECT_TRUE(Main_menu_command(ID_Lighting_Task));
    EXPECT_TRUE(Main_menu_command(ID_HVAC_Task));
    EXPECT_TRUE(Main_menu_command(ID_HVAC_Task));   // ticked and unticked again
    sim_task_misc = 1;                             // as the web front end ticks it
    Sim_tasks_write();                             // at the exit
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SimRefrigTask", -1), 1);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SimHVACTask", -1), 0);
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SimMiscTask", -1), 1);

    // The next start: every flag back at 0, a new menu bar.
    sim_task_refr = sim_task_hvac = sim_task_light = sim_task_misc = 0;
    Install_fake_menus();
    Build_main_menus(1);
    Sim_tasks_restart();
    EXPECT_EQ(sim_task_refr, 1);
    EXPECT_EQ(sim_task_hvac, 0);
    EXPECT_EQ(sim_task_light, 1);
    EXPECT_EQ(sim_task_misc, 1);
    EXPECT_TRUE(Fake_checked(ID_Refrig_Task));
    EXPECT_FALSE(Fake_checked(ID_HVAC_Task));
    EXPECT_TRUE(Fake_checked(ID_Lighting_Task));
    EXPECT_TRUE(Fake_checked(ID_Misc_Task));
    EXPECT_STREQ(session_cmd_word, "STARTB");   // the start commands ran, the last one STARTB
    // The ticks came back as they were: unticking one works as before.
    EXPECT_TRUE(Main_menu_command(ID_Refrig_Task));
    EXPECT_STREQ(session_cmd_word, "STOPR");
    EXPECT_EQ(Ini_read_int(INI_SECTION_SHELL, "SimRefrigTask", -1), 0);
}

// The Session Window command stands at the end of the View menu while "SessionMenu" is set; it
// opens the window and closes it again, recording the choice in "SessionWin".
TEST_F(MainMenu, SessionWindowCommandTogglesTheWindow)
{
    constexpr const char* VIEW = "&Small Window|&Large Window|-|&Defrost Map";
    const std::string with_session = std::string(VIEW) + "|-|Session &Window";
    auto view = [] { return fake_menus[0].items[2].popup; };
    unit_type = UNIT_TYPE_CONTROLLER;
    Ini_write_text(INI_SECTION_SHELL, "SessionMenu", "0");
    Build_main_menus(1);
    EXPECT_EQ(Fake_menu_texts(view()), VIEW);
    // Closing the Session window sets "SessionMenu" and adds the command, once.
    Main_add_session_command();
    Main_add_session_command();
    EXPECT_EQ(Fake_menu_texts(view()), with_session);

    Install_fake_menus();
    unit_type = UNIT_TYPE_FRONT_END;
    Ini_write_text(INI_SECTION_SHELL, "SessionMenu", "1");
    Build_main_menus(1);
    EXPECT_EQ(Fake_menu_texts(view()), with_session);
    Show_menu_help_text(view(), ID_Session);
    EXPECT_EQ(message_line, "Toggle the Session Window");

    static int opened = 0, closed = 0;
    opened = closed = 0;
    Main_set_session_window([] { ++opened; }, [] {
        ++closed;
        useSession = 0;   // as the window's destruction does
    });
    auto session_win = [] {
        char value[8] = "";
        Ini_read_text(INI_SECTION_SHELL, "SessionWin", "", value, sizeof value);
        return std::string(value);
    };
    useSession = 0;
    EXPECT_TRUE(Main_menu_command(ID_Session));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(useSession, 1);
    EXPECT_EQ(session_win(), "1");
    EXPECT_TRUE(Main_menu_command(ID_Session));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(useSession, 0);
    EXPECT_EQ(session_win(), "0");
}

TEST_F(MainMenu, CommandsOfLaterWindowsSayTheyAreNotAvailable)
{
    for (uint32_t id : {ID_Print_Screen, ID_Font, ID_RO_Board, ID_Defrost_Map}) {
        EXPECT_TRUE(Main_menu_command(id));
        EXPECT_NE(Console().find("is not available in this build"), std::string::npos) << id;
    }
    EXPECT_FALSE(Main_menu_command(ID_About));   // the host's own handling
    EXPECT_FALSE(Main_menu_command(1));
}

TEST_F(MainMenu, SaveDatabaseRunsTheDialogOrTheRamImage)
{
    static int dialogs = 0;
    dialogs = 0;
    MAIN_COMMAND_HOOKS hooks{};
    hooks.save_database_dialog = [] { ++dialogs; };
    hooks.message_line = [](const char* t) { message_line = t; };
    Main_set_command_hooks(hooks);
    unit_type = UNIT_TYPE_CONTROLLER;
    Ini_write_text(INI_SECTION_SHELL, "SaveRam", "0");
    Main_menu_command(ID_Save_Database);
    EXPECT_EQ(dialogs, 1);
    Ini_write_text(INI_SECTION_SHELL, "SaveRam", "1");
    message_line.clear();
    Main_menu_command(ID_Save_Database);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(message_line, "Saved RAM file");
    unit_type = UNIT_TYPE_FRONT_END;   // the front end always asks
    Main_menu_command(ID_Save_Database);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(MainMenu, LoadCommandsAskForASupervisorFirst)
{
    static int asked = 0;
    asked = 0;
    MAIN_COMMAND_HOOKS hooks{};
    hooks.require_supervisor = [] { ++asked; };
    Main_set_command_hooks(hooks);
    unit_type = UNIT_TYPE_FRONT_END;
    pv::syst_auth_level(this_uconn) = 3;
    Main_menu_command(ID_Load_Database);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Console().find("not available"), std::string::npos);
    // A supervisor gets the file choice of Load Files.
    static int choices = 0;
    choices = 0;
    Load_files_set_ui([](const char*, const char*, char (*)[DEFINITION_PATH_SIZE], int32_t) {
        ++choices;
        return 0;
    });
    pv::syst_auth_level(this_uconn) = 0;
    Main_menu_command(ID_Load_Files);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(Console().find("not available"), std::string::npos);
}

TEST_F(MainMenu, MakeItSoLogsThisConnectionOnAsSupervisor)
{
    this_uconn = 1;
    Main_menu_command(ID_Make_it_so);
    EXPECT_EQ(pv::syst_auth_level(0), 0);
    EXPECT_EQ(pv::syst_auth_acct_level(0), 257);
    EXPECT_EQ(message_line, "User Authorized");
    // Another connection logged on through the unit link keeps this one out.
    Gl_putval(7, syst_auth_level, 1);
    message_line.clear();
    pv::syst_uconn_info(1) = 21;
    pv::syst_auth_level(1) = 2;
    Main_menu_command(ID_Make_it_so);
    EXPECT_EQ(pv::syst_auth_level(0), 7);
    EXPECT_EQ(message_line, "Access Denied! Other user authorized.");
}

TEST_F(MainMenu, SizeCommandsTakeTheSmallAndLargeEntries)
{
    static int32_t placed_w = 0;
    bAmxStyle = 1;
    lcd_screen = LCD_SCREEN{1024, 768, 10, 50};
    Lcd_set_geometry_services(LCD_GEOMETRY_SERVICES{
        nullptr, [](int32_t, int32_t, int32_t w, int32_t) { placed_w = w; }, nullptr});
    Build_lcd_size_table();
    Build_main_menus(1);
    Main_menu_command(ID_Large_Window);
    EXPECT_EQ(placed_w, 650);
    EXPECT_TRUE(Fake_checked(ID_Large_Window));
    EXPECT_FALSE(Fake_checked(ID_Small_Window));
    Main_menu_command(ID_Small_Window);
    EXPECT_EQ(placed_w, 330);
    EXPECT_TRUE(Fake_checked(ID_Small_Window));
}

TEST_F(MainMenu, DatabaseWarningOnlyWhenChangedAndAskedFor)
{
    struct CASE {
        bool changed;
        const char* save_warn;
        bool asked;
    } cases[] = {{true, "1", true}, {false, "1", false}, {true, "0", false}};
    static bool changed = false;
    Main_set_state_hooks(MAIN_STATE_HOOKS{nullptr, [] { return changed; }});
    for (const CASE& c : cases) {
        changed = c.changed;
        Ini_write_text(INI_SECTION_SHELL, "SaveWarn", c.save_warn);
        Host_set_message_box_script("no");
        testing::internal::CaptureStdout();
        Database_warning();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("MSGBOX [Database Warning] The database has changed.\nDo you want to save it to disk?\n") !=
                      std::string::npos,
                  c.asked)
            << out;
        // Where Yes puts the database and how the next start gets it back: a start reads a database
        // file only when named, the RAM image by itself; Cancel leaves the way to the image open.
        EXPECT_EQ(out.find("Yes saves it as a database file, name.S81 in the database folder; the next start gets "
                           "it back only when started as qz817 \"LOAD name\". Cancel goes back to the program: "
                           "File, Save RAM Image (the Session command SAVERAM) saves the RAM image WIN81.RAM, "
                           "which every start reads.") != std::string::npos,
                  c.asked)
            << out;
    }
}

// The exit's question has a way back: Cancel (what Esc and the box's close button give) keeps the
// program running with its changes, and so does Yes when the Save Database dialog is cancelled or
// the save fails; No and Yes with the database saved go on to the exit.
TEST_F(MainMenu, DatabaseWarningCancelGoesBackToTheProgram)
{
    struct CASE {
        const char* answer;
        bool dialog_saves;
        bool exits;
        int dialogs;
    } cases[] = {
        {"cancel", true, false, 0},
        {"no", true, true, 0},
        {"yes", true, true, 1},
        {"yes", false, false, 1},
    };
    static bool changed = true;
    static bool dialog_saves = true;
    static int dialogs = 0;
    Main_set_state_hooks(MAIN_STATE_HOOKS{nullptr, [] { return changed; }});
    MAIN_COMMAND_HOOKS hooks{};
    hooks.save_database_dialog = [] {
        ++dialogs;
        if (dialog_saves)
            changed = false;
    };
    Main_set_command_hooks(hooks);
    Ini_write_text(INI_SECTION_SHELL, "SaveWarn", "1");
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.dialog_saves ? ", saved" : ", dialog cancelled"));
        changed = true;
        dialog_saves = c.dialog_saves;
        dialogs = 0;
        Host_set_message_box_script(c.answer);
        testing::internal::CaptureStdout();
        EXPECT_EQ(Database_warning(), c.exits);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(dialogs, c.dialogs);
    }
    // The box offers the way back: its buttons are Yes, No and Cancel, so that Esc is Cancel.
    static uint32_t flags = 0;
    Host_set_message_box_script(nullptr);
    Host_set_message_box([](HOST_WINDOW, uint32_t f, const char*, const char*) {
        flags = f;
        return IDCANCEL;
    });
    changed = true;
    EXPECT_FALSE(Database_warning());
    EXPECT_EQ(flags & MB_BUTTON_MASK, MB_YESNOCANCEL);
    Host_set_message_box(nullptr);
}

// File, Save RAM Image (the controller's) writes the RAM image from a default start, without the
// Session window or a setting written by hand.
TEST_F(MainMenu, SaveRamImageRunsSaveram)
{
    char folder[] = "/tmp/qz_saveram_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char saved_path[sizeof szDbPath];
    std::memcpy(saved_path, szDbPath, sizeof saved_path);
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", folder);
    unit_type = UNIT_TYPE_CONTROLLER;
    Db_layout_build();
    Build_main_menus(1);
    message_line.clear();
    EXPECT_TRUE(Main_menu_command(ID_Save_RAM_Image));
    const std::string image = std::string(folder) + "/WIN81.RAM";
    EXPECT_TRUE(std::filesystem::exists(image)) << Console();
    EXPECT_NE(Console().find("to: WIN81.RAM"), std::string::npos) << Console();
    EXPECT_EQ(message_line, "Saved RAM file");
    std::filesystem::remove_all(folder);
    std::memcpy(szDbPath, saved_path, sizeof saved_path);
    EXPECT_STREQ(Sim_help_text(ID_Save_RAM_Image),
                 "Save the database to the RAM image WIN81.RAM, which every start reads");
}
}

// A window's system-menu commands: their phrase texts follow the language while the window lives,
// and destroying the window through the program frees them before the window goes.
namespace {
constexpr HOST_WINDOW MAP_WINDOW = 106;
std::map<uint32_t, std::string> system_texts;
bool map_alive = true;
std::vector<HOST_WINDOW> destroyed;
}  // namespace

TEST_F(MainMenu, SystemMenuTextsFollowTheLanguageAndGoWithTheirWindow)
{
    system_texts.clear();
    destroyed.clear();
    map_alive = true;
    System_menu_set_services(SYSTEM_MENU_SERVICES{[](HOST_WINDOW w, uint32_t command, const char* text) {
        if (w != MAP_WINDOW || !map_alive)
            return false;
        system_texts[command] = text;
        return true;
    }});
    Sim_window_set_destroyer(MAP_WINDOW, MAP_WINDOW, [](HOST_WINDOW w) {
        // Every text of the window was freed before it goes.
        for (int i = 0; i < menu_text_count; ++i)
            EXPECT_NE(menu_text_table[i].window, w);
        destroyed.push_back(w);
        map_alive = false;
        return true;
    });
    const std::pair<uint32_t, uint32_t> commands[] = {{SC_RESTORE, ID_Restore}, {SC_MOVE, ID_Move},
                                                      {SC_SIZE, ID_Size},       {SC_MINIMIZE, ID_Minimize},
                                                      {SC_MAXIMIZE, ID_Maximize}, {SC_CLOSE, ID_Close_}};
    for (const auto& [command, phrase] : commands)
        EXPECT_TRUE(Set_system_menu_item(MAP_WINDOW, 0, command, phrase));
    EXPECT_FALSE(Set_system_menu_item(hwnd_main + 77, 0, SC_CLOSE, ID_Close_));   // no such window
    EXPECT_EQ(system_texts[SC_RESTORE], "&Restore");
    EXPECT_EQ(system_texts[SC_MOVE], "&Move");
    mmi_lang = LANG_GERMAN;
    system_texts.clear();
    Retext_menus_for_language();
    EXPECT_EQ(system_texts.size(), 6u);
    EXPECT_EQ(system_texts[SC_RESTORE], Sim_menu_text(ID_Restore));
    int registered = 0;
    for (int i = 0; i < menu_text_count; ++i)
        registered += menu_text_table[i].window == MAP_WINDOW;
    EXPECT_EQ(registered, 6);
    EXPECT_TRUE(Destroy_sim_window(MAP_WINDOW));
    EXPECT_EQ(destroyed, std::vector<HOST_WINDOW>{MAP_WINDOW});
    for (int i = 0; i < menu_text_count; ++i)
        EXPECT_NE(menu_text_table[i].window, MAP_WINDOW);
    Sim_window_set_destroyer(MAP_WINDOW, MAP_WINDOW, nullptr);
    EXPECT_FALSE(Destroy_sim_window(MAP_WINDOW));
}

// The full redraw the colour, font and print changes send: the window's background and the whole
// LCD screen, before the sender goes on; posted, it waits for the main loop.
TEST_F(MainMenu, TheFullRedrawMessagePaintsTheBackgroundAndTheScreen)
{
    static int backgrounds, screens;
    backgrounds = screens = 0;
    Main_set_repaint([] { ++backgrounds; });
    Lcd_set_redraw_hook([] { ++screens; });
    const int32_t saved = mmi_init_counter;
    mmi_init_counter = MMI_UP;
    EXPECT_TRUE(Main_send_private(MAIN_MSG_FULL_REDRAW));
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(screens, 1);
    EXPECT_TRUE(Main_post_private(MAIN_MSG_FULL_REDRAW));
    EXPECT_EQ(screens, 1);
    Pump_messages();
    EXPECT_EQ(backgrounds, 2);
    EXPECT_EQ(screens, 2);
    mmi_init_counter = saved;
    Lcd_set_redraw_hook(nullptr);
    Main_set_repaint(nullptr);
}
