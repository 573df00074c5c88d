// The screen engine as the benchmarks start it: every module at its start state, the virtual
// clock, the database at its defaults, the MMI's tables built through `reader`, the LCD of the
// 16-colour graphic type drawing into `frame`, and the MMI task started by its two start messages.
#pragma once
#include <cstdint>

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "host/host_clock.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "tests/support/tasks.h"

using BENCH_LNG_READER = int32_t (*)(const uint8_t*, int32_t, const char*, char*, int32_t);

inline void Bench_start_engine(uint8_t* frame, BENCH_LNG_READER reader)
{
    Reset_all();
    Host_clock_use_virtual(1000, 1772384400);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Mmi_set_lng_reader(reader);
    Mmi_build_tables();
    Task_system_init();
    bAmxStyle = 1;
    lcd.type = LCD_MODE_C16;
    Lcd_init(frame);
    Install_task(MMIT_ID, Mmi_task);
    for (int step = 0; step < 2; ++step) {
        MSG_BUF* m = nullptr;
        Get_buffer(POOL_TASK, &m);
        m->kind = MSG_INITIALIZE;
        ajsend(MMIT_ID, 3, &m);
    }
}
