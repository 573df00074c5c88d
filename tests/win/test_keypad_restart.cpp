// A suction group's circuits typed on the circuits page that PgDn reaches through the group's
// pages, as a technician does it from the main menu, and the same page after SAVERAM and a start
// from the RAM image (every module back at its start): the page lists the circuits each time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Mmi/keycodes.h"
#include "Mmi/scrstack.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "flash/unzipx.h"
#include "host/host_clock.h"
#include "host/host_paths.h"
#include "kernel/kvars.h"
#include "tests/screens/panel_test.h"
#include "win/dbfiles.h"
#include "win/session.h"

namespace {

constexpr int32_t RACK = 1, GROUP = 1;
constexpr int32_t CONFIGURATION_ENTRY = 3;   // the fourth entry of the main menu
constexpr int32_t CIRCUITS_TYPED = 4;

class KeypadRestart : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        char tmpl[] = "/tmp/qz_keypadrestart_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::memcpy(saved_db_path, szDbPath, sizeof saved_db_path);
        // The first start: the database start-up on a memory that holds no image clears it.
        Program_start();
        Db_startup();
        Set_auth(SUPERVISOR);
        Key(KEY_HOME);
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::memcpy(szDbPath, saved_db_path, sizeof saved_db_path);
        PanelTest::TearDown();
    }
    // What the program sets before its tasks start.
    void Program_start()
    {
        unit_type = UNIT_TYPE_CONTROLLER;
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
        sram.size = DB_MEMORY_SIZE;
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
        File_io_reset();
    }
    // SAVERAM, then the program ends and starts again on the same clock from its RAM image; the
    // technician logs in again.
    void Restart_program()
    {
        ASSERT_TRUE(Session_command("SAVERAM", nullptr));
        const uint32_t tick = Host_tick_ms();
        const int64_t now = Host_unix_time();
        Qz_reset_world();
        Host_clock_use_virtual(tick, now);
        Db_bind_kernel_vars();
        Program_start();
        ASSERT_TRUE(Restore_ram_image());
        Db_startup();
        Mmi_test_reset();
        Mmi_set_lng_reader(Unzip_read_member);
        Mmi_build_tables();
        Task_system_init();
        Lcd_init(nullptr);
        Mmi_start_task();
        Run_all_pending_tasks();
        Screen_members_install();
        this_uconn = CONTROLLER_CONNECTION;
        Set_auth(SUPERVISOR);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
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

    std::string dir;
    char saved_db_path[260] = {};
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
