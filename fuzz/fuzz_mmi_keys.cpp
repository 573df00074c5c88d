// Keys, clicks and time from the host reach the MMI task as they come: any byte as a key code,
// clicks anywhere (also off the grid), the clock moved on, the user's level changed.  The engine
// must stay consistent: a shown screen, a stack within its bounds, the focus on a field or none,
// no refresh left running and no message left queued.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbbind.h"
#include "db/dbput.h"
#include "db/dbreset.h"
#include "db_gen/parm_table.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "host/host_clock.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"

namespace {

constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772384400;

int32_t Read_member(const uint8_t* archive, int32_t size, const char* member, char* area,
                    int32_t capacity)
{
    MEM_FILE zip, out;
    Mem_file_init(&zip, "lng.zip", const_cast<uint8_t*>(archive), size, size, MEM_STRICT);
    Mem_file_init(&out, "", reinterpret_cast<uint8_t*>(area), capacity, 0, MEM_CUT);
    int32_t files = 0;
    const int32_t rc = Unzip_extract(&zip, member, &out, 0, nullptr, &files, 0);
    return rc == ZIP_OK && files == 1 ? out.length : 0;
}

void Start_world()
{
    Reset_all();
    Host_clock_use_virtual(START_TICK, START_UNIX);
    Host_set_after_dispatch(Run_all_pending_tasks);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Mmi_set_lng_reader(Read_member);
    Mmi_build_tables();
    Task_system_init();
    Lcd_init(nullptr);
    task_table[MMIT_ID - 199].entry = Mmi_task;
    for (int step = 0; step < 2; ++step) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            std::abort();
        m->kind = MSG_INITIALIZE;
        ajsend(MMIT_ID, 3, &m);
    }
}

void Check()
{
    if (!Shown_screen() || scr_depth < 0 || scr_depth > SCREEN_STACK_SIZE || Refresh_running())
        std::abort();
    if (page_num < 1 || page_num > SCREEN_STACK_SIZE + 1)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Start_world();
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i], value = data[i + 1];
        switch (op % 6) {
        case 0:
        case 1:
            Send_key_msg(value);
            break;
        case 2:
            mmi_click_row = static_cast<uint8_t>(value % 32);
            mmi_click_col = static_cast<uint8_t>(op / 6 % 48);
            Send_key_msg(static_cast<uint8_t>(value & 1 ? KEY_CLICK : KEY_CLICK2));
            break;
        case 3:
            Host_run_until(Host_tick_ms() + value * 50u);
            break;
        case 4:
            Gl_putval(value % 8, syst_auth_level, Mmi_uconn());
            break;
        default:
            unit_type = value & 1 ? UNIT_TYPE_FRONT_END : UNIT_TYPE_CONTROLLER;
            break;
        }
        Run_all_pending_tasks();
        Check();
    }
    if (task_queue_len != 0)
        std::abort();
    return 0;
}
