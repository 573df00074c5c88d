// A suction group's circuits typed on the circuits page that PgDn reaches through the group's
// pages, as a technician does it from the main menu, and the same page after SAVERAM and a start
// from the RAM image (every module back at its start): the page lists the circuits each time.
// A holiday's dates typed at the keypad and still held there (the focus on them) when SAVERAM or
// the exit comes: they are weighed first, so that the image and the exit's question have them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/fieldedit.h"
#include "Mmi/keycodes.h"
#include "Mmi/msgline.h"
#include "Mmi/scrstack.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_msgbox.h"
#include "tests/win/restart_test.h"
#include "win/mainmenu.h"
#include "win/session.h"
#include "win/startup.h"

namespace {

constexpr int32_t RACK = 1, GROUP = 1;
constexpr int32_t CONFIGURATION_ENTRY = 3;   // the fourth entry of the main menu
constexpr int32_t CIRCUITS_TYPED = 4;

class KeypadRestart : public RestartTest {
protected:
    void SetUp() override
    {
        Start_in_own_folder("qz_keypadrestart");
        // The first start: the database start-up on a memory that holds no image clears it.
        Program_start();
        Db_startup();
        Set_auth(SUPERVISOR);
        Key(KEY_HOME);
    }
    // SAVERAM, then the program ends and starts again on the same clock from its RAM image; the
    // technician logs in again.
    void Restart_program()
    {
        ASSERT_TRUE(Session_command("SAVERAM", nullptr));
        Start_from_image();
    }
    static void Press(int32_t key)
    {
        Key(key);
        Mmi_refresh_screen();
    }
    // Main menu, Configuration, Refrigeration, rack A, Suction AA, then PgDn through the group's
    // pages to the one with the circuit count.
    static void Page_down_to_circuits()
    {
        for (int32_t i = 0; i < CONFIGURATION_ENTRY; ++i)
            Press(KEY_DOWN);
        for (int32_t key : {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_DOWN, KEY_ENTER})
            Press(key);
        ASSERT_TRUE(Screen_shows("Suction AA"));
        for (int32_t n = 0; n < SCREEN_STACK_SIZE && !Screen_shows("Number of circuits"); ++n)
            Press(KEY_PGDN);
        ASSERT_TRUE(Screen_shows("Number of circuits"));
    }
    static std::string Lcd()
    {
        std::string s;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            s += Row(r) + "\n";
        return s;
    }
    static void Expect_circuit_rows()
    {
        for (int32_t c = 1; c <= CIRCUITS_TYPED; ++c)
            EXPECT_TRUE(Screen_shows(("Circuit AA" + std::to_string(c)).c_str())) << c << "\n" << Lcd();
    }
};

TEST_F(KeypadRestart, TheCircuitsPageReachedByPageDownListsTheCircuitsAfterARestart)
{
    // Rack A with one suction group of one compressor.
    ASSERT_EQ(Db_putval(1, refr_num_of_racks), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_rack_exists, RACK), DB_AOK);
    ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(GROUP, refr_sctn_grp_index, RACK, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_num_of_comp, GROUP), DB_AOK);

    Page_down_to_circuits();
    Press('0' + CIRCUITS_TYPED);
    Press(KEY_ENTER);
    ASSERT_EQ(pv::rfct_num_of_circuits(GROUP - 1), CIRCUITS_TYPED);
    Expect_circuit_rows();

    Restart_program();
    ASSERT_EQ(pv::rfct_num_of_circuits(GROUP - 1), CIRCUITS_TYPED);
    Page_down_to_circuits();
    Expect_circuit_rows();
}

// Holidays 1 and 2 configured and new (1 January to 1 January); holiday 1's dates typed at the
// keypad from the main menu (Energy, Holidays), the focus left on its last date.
class KeypadHoliday : public KeypadRestart {
protected:
    void SetUp() override
    {
        KeypadRestart::SetUp();
        for (int32_t h : {1, 2})
            ASSERT_EQ(Db_putval(1, syst_hol_config, h), DB_AOK);
    }
    static constexpr int32_t ENTRY_HOLIDAYS = 6;
    static void Type_held(const std::vector<int>& period)
    {
        Energy_entry(ENTRY_HOLIDAYS);
        ASSERT_TRUE(Screen_shows("Holidays"));
        Press(KEY_DOWN);   // the count, then holiday 1's name
        Press(KEY_DOWN);   // its start day
        for (int value : period) {
            for (char c : std::to_string(value))
                Press(c);
            Press(KEY_ENTER);
            Advance(MOVE_AFTER_ENTRY_MS);
        }
    }
    static std::vector<int> Stored(int32_t h)
    {
        return {Db_getval(syst_hol_start_day, h), Db_getval(syst_hol_start_month, h), Db_getval(syst_hol_end_day, h),
                Db_getval(syst_hol_end_month, h)};
    }
    static constexpr uint32_t MOVE_AFTER_ENTRY_MS = 1000;
    const std::vector<int> NEW_HOLIDAY{1, 1, 1, 1}, CHRISTMAS{25, 12, 26, 12}, BACKWARDS{26, 12, 25, 12};
};

TEST_F(KeypadHoliday, AHolidayHeldAtTheKeypadIsInTheImageThatSaveramWrites)
{
    Type_held(CHRISTMAS);
    ASSERT_EQ(Stored(1), NEW_HOLIDAY) << "held while the focus is on its dates";
    Restart_program();
    EXPECT_EQ(Stored(1), CHRISTMAS);
    EXPECT_EQ(Stored(2), NEW_HOLIDAY);
}

// The exit's question comes after the held period is weighed: stored, it is a change the question
// asks about (Cancel goes back to the program with it); refused, the program stays without the
// question, the reason on the message line and the console.
TEST_F(KeypadHoliday, TheExitWeighsAHeldHolidayBeforeItsQuestion)
{
    static std::string asked;
    Main_set_state_hooks(MAIN_STATE_HOOKS{nullptr, [] { return bDbDirty != 0; }});
    Host_set_message_box([](HOST_WINDOW, uint32_t, const char* caption, const char*) {
        asked = caption ? caption : "";
        return IDCANCEL;
    });
    const struct {
        const char* how;
        std::vector<int> typed, stored;
        const char* question;   // the caption of the box asked, empty for none
        const char* console;
    } cases[] = {
        {"a period that stands", CHRISTMAS, CHRISTMAS, "Database Warning", ""},
        {"a period that ends before it starts", BACKWARDS, CHRISTMAS, "",
         "Holiday 1: the dates typed at the keypad were not stored: The holiday must end after it starts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Type_held(c.typed);
        asked.clear();
        Console();
        EXPECT_FALSE(Confirm_exit()) << "the program goes on";
        EXPECT_EQ(asked, c.question);
        EXPECT_EQ(Stored(1), c.stored);
        EXPECT_EQ(Stored(2), NEW_HOLIDAY);
        EXPECT_NE(Console().find(c.console), std::string::npos);
        if (!c.question[0]) {
            EXPECT_EQ(std::string(msg_line.text).find("The holiday must end after it starts"), 0u) << msg_line.text;
        }
        Key(KEY_HOME);
    }
    Host_set_message_box(nullptr);
}

}  // namespace
