// A panel test that starts the program again from its RAM image, as a technician's restart does:
// the test's own database folder, the first start on a memory that holds no image, and a start
// from the image on the same clock with every module back at its start.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "db/dbmem.h"
#include "db/dbver.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbstartup.h"
#include "flash/fileio.h"
#include "flash/unzipx.h"
#include "host/host_clock.h"
#include "host/host_paths.h"
#include "kernel/kvars.h"
#include "tests/screens/panel_test.h"
#include "win/dbfiles.h"

class RestartTest : public PanelTest {
public:
    // The keypad's side of a start, once the database is in place: the MMI from nothing, the
    // tasks, the screens' members, then (after `started`) the technician logged in at the main menu.
    static void Start_panel(const std::function<void()>& started = {})
    {
        Mmi_test_reset();
        Mmi_set_lng_reader(Unzip_read_member);
        Mmi_build_tables();
        Task_system_init();
        Lcd_init(nullptr);
        Mmi_start_task();
        Run_all_pending_tasks();
        Screen_members_install();
        this_uconn = CONTROLLER_CONNECTION;
        if (started)
            started();
        Set_auth(SUPERVISOR);
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
    }

protected:
    // `folder` names the test's database folder under /tmp.
    void Start_in_own_folder(const char* folder)
    {
        PanelTest::SetUp();
        std::string tmpl = std::string("/tmp/") + folder + "_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        std::memcpy(saved_db_path, szDbPath, sizeof saved_db_path);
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
        if (program_start_more)
            program_start_more();
    }
    // The program starts again on the same clock from its RAM image; `restored` runs once the
    // image is back (before the database start-up) and `started` once the tasks run (before the
    // technician logs in again).
    void Start_from_image(const std::function<void()>& restored = {}, const std::function<void()>& started = {})
    {
        const uint32_t tick = Host_tick_ms();
        const int64_t now = Host_unix_time();
        Qz_reset_world();
        Host_clock_use_virtual(tick, now);
        Db_bind_kernel_vars();
        Program_start();
        ASSERT_TRUE(Restore_ram_image());
        if (restored)
            restored();
        Db_startup();
        Start_panel(started);
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
    }

    std::string dir;
    char saved_db_path[260] = {};
    // What a test's program sets at its start beyond the above (its history files, say).
    std::function<void()> program_start_more;
};
