// A suction group's circuits typed on the circuits page that PgDn reaches through the group's
// pages, as a technician does it from the main menu, and the same page after SAVERAM and a start
// from the RAM image (every module back at its start): the page lists the circuits each time.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/keycodes.h"
#include "Mmi/scrstack.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/win/restart_test.h"
#include "win/session.h"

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

}  // namespace
