// One call of the reset table puts the globals of every layer linked into this suite back at
// their start: the host layer, the kernel, the database, the subsystems, the system tasks and
// refrigeration control.  This is what the fixture runs before every test.
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_task.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/util.h"
#include "link/globalput.h"
#include "host/host_paths.h"
#include "system/smon.h"
#include "tests/support/db_fixture.h"

namespace {
using ResetAll = QzDbTest;

void* Failing_alloc(uint8_t, size_t) { return nullptr; }

int sink_calls = 0;
void Counting_sink(const void*, int32_t, int32_t, uint16_t, uint16_t, uint16_t, uint16_t) { ++sink_calls; }
}  // namespace

TEST_F(ResetAll, EveryModuleOfTheSuiteIsInTheTable)
{
    for (const char* name :
         {"host/clock", "host/console", "host/pump", "host/timer", "host/win_timer", "host/zone",
          "kernel/datetime", "kernel/kvars", "kernel/msgbuf", "kernel/sched", "db/dbget", "db/dbmem",
          "db/dbput", "db/dbtypes", "alarm/alarmcheck", "alarm/alarmlog", "alarm/alarmout", "link/globalput", "Mmi/mmiboot",
          "system/smon", "control/refr/patterns", "control/refr/refr_plant", "control/refr/refr_task",
          "control/common/refrigerant", "control/refr/staging", "control/refr/suction"})
        EXPECT_NE(Reset_find(name), nullptr) << name;
}

TEST_F(ResetAll, PutsTheGlobalsOfEveryLayerBackAtTheirStart)
{
    // Host and kernel.
    std::snprintf(szDbPath, sizeof szDbPath, "%s", "/elsewhere/");
    unit_type = UNIT_TYPE_FRONT_END;
    memalloctimes = 3;
    // Database: a value in the memory, the last get status and a global-put sink.
    last_get_err = DB_PNUM;
    sink_calls = 0;
    Db_set_global_put_sink(Counting_sink);
    ASSERT_EQ(Gl_putval(2, refr_num_of_racks), DB_AOK);
    ASSERT_EQ(sink_calls, 1);
    // Subsystems.
    gp_buf_len = 12;
    lcd_is_up = 1;
    alarm_reports_dropped = 4;
    alarm_timers_created = 1;
    alarm_led_state = 1;
    // System tasks.
    smon_control_started = 1;
    mmit_first_wake = 0;
    // Control: positions, task state, staging, patterns, suction, refrigerant counters.
    Refr_set_rack(3);
    Refr_set_compressor(7);
    init_message_count = REFR_RUNNING;
    refr_countdowns.pass[PASS_ALGO] = 5;
    alternate_pattern[2] = 1;
    lead_compressor[0] = 4;
    unload_on_high_discharge_flag[1] = 1;
    rack_shutdown = 1;
    pending_suct_status = SG_SHUTDOWN_LO_SUCT;
    pattern_alloc = Failing_alloc;
    suction_trend_warmup = 9;
    minimum_pattern = 2;
    out_of_range_pres = 6;

    Reset_all();

    EXPECT_STREQ(szDbPath, "./");
    EXPECT_EQ(unit_type, UNIT_TYPE_CONTROLLER);
    EXPECT_EQ(memalloctimes, 0);
    EXPECT_EQ(pv::refr_num_of_racks(), 0);   // the memory is cleared: no defaults either
    EXPECT_EQ(last_get_err, 0);
    EXPECT_EQ(gp_buf_len, 0);
    EXPECT_EQ(lcd_is_up, 0);
    EXPECT_EQ(alarm_reports_dropped, 0u);
    EXPECT_EQ(alarm_timers_created, 0);
    EXPECT_EQ(alarm_led_state, 0);
    EXPECT_EQ(smon_control_started, 0);
    EXPECT_EQ(mmit_first_wake, 1);
    EXPECT_EQ(rack, 0);
    EXPECT_EQ(compressor, 0);
    EXPECT_EQ(dims[DK_RK], 0);
    EXPECT_EQ(init_message_count, REFR_FRESH);
    EXPECT_EQ(refr_countdowns.pass[PASS_ALGO], SW_TIMER16_STOPPED);
    EXPECT_EQ(alternate_pattern[2], 0);
    EXPECT_EQ(lead_compressor[0], 1);
    EXPECT_EQ(unload_on_high_discharge_flag[1], 0);
    EXPECT_EQ(rack_shutdown, 0);
    EXPECT_EQ(pending_suct_status, 0);
    EXPECT_EQ(pattern_alloc, &Malloc_32);
    EXPECT_EQ(suction_trend_warmup, 0);
    EXPECT_EQ(minimum_pattern, 1);
    EXPECT_EQ(out_of_range_pres, 0);

    // The sink is gone: a global put no longer reaches it.
    Qz_reset_world();
    Qz_db_plain_defaults();
    EXPECT_EQ(Gl_putval(2, refr_num_of_racks), DB_AOK);
    EXPECT_EQ(sink_calls, 1);
}
