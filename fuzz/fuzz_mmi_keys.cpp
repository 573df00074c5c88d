// Keys, clicks and time from the host reach the MMI task as they come: any byte as a key code,
// clicks anywhere (also off the grid), the clock moved on, the user's level changed.  The engine
// must stay consistent: a shown screen, a stack within its bounds, the focus on a field or none,
// no refresh left running and no message left queued.
//
// The field editor takes every key code in every entry and state: a field of any type, value
// kind, width, language and display style is laid over the working copy, the clipboard holds
// bytes of the input, and after every key the edit text ends within 40 characters, the edit mode
// is 0 or 1, and a key that beeps (other than a paste) changed nothing and beeped once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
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
#include "host/host_lcd.h"
#include "host/host_ui.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"

namespace {

constexpr uint32_t START_TICK = 1000;
int32_t beeps = 0;
char clipboard[64];
constexpr int64_t START_UNIX = 1772384400;
constexpr size_t SHOWN_TEXT_MAX = 40;   // the characters a formatted value holds at most

void Start_world()
{
    Reset_all();
    Host_clock_use_virtual(START_TICK, START_UNIX);
    Host_set_after_dispatch(Run_all_pending_tasks);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Mmi_set_lng_reader(Unzip_read_member);
    Mmi_build_tables();
    Task_system_init();
    Lcd_init(nullptr);
    beeps = 0;
    Host_set_ui_services(HOST_UI_SERVICES{
        [] { ++beeps; }, [](const char*) { return 1; },
        [](char* out, int32_t size) {
            const int32_t n = static_cast<int32_t>(strnlen(clipboard, sizeof clipboard)) < size - 1
                                  ? static_cast<int32_t>(strnlen(clipboard, sizeof clipboard))
                                  : size - 1;
            std::memcpy(out, clipboard, static_cast<size_t>(n));
            return n;
        }});
    task_table[MMIT_ID - 199].entry = Mmi_task;
    for (int step = 0; step < 2; ++step) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            std::abort();
        m->kind = MSG_INITIALIZE;
        ajsend(MMIT_ID, 3, &m);
    }
}

constexpr int32_t EDIT_KINDS[] = {FV_TEXT, FV_DIGITS, FV_HEX, FV_INT, FV_FLOAT, FV_FLOAT_1, 0x202, 0x203,
                                  0x204, FV_FORMATTED, 7};
constexpr int32_t EDIT_KIND_COUNT = sizeof EDIT_KINDS / sizeof EDIT_KINDS[0];

// A field of the type, width, value kind and language chosen by four bytes of the input (the
// first also chooses the display style and a negative minimum), focused on the working copy, its
// value area holding a text of the input.
void Editor_setup(const uint8_t* choice, const uint8_t* text, size_t text_len)
{
    Field_edit_end();
    cur_screen_def.field_count = 1;
    SCREEN_FIELD& f = screen_fields[0];
    f = SCREEN_FIELD{};
    f.type = static_cast<uint8_t>(choice[1] % FIELD_TYPE_COUNT);
    f.width = static_cast<uint8_t>(choice[2] % 44);
    f.row = static_cast<uint8_t>(choice[1] % 24);
    f.col = static_cast<uint8_t>(choice[2] % 40);
    f.editable = 1;
    current_location = 0;
    mmi_lang = static_cast<uint8_t>(choice[3] / EDIT_KIND_COUNT % LANG_COUNT);
    bAmxStyle = choice[0] & 0x80 ? 1 : 0;
    Field_value_reset(EDIT_KINDS[choice[3] % EDIT_KIND_COUNT]);
    field_value.mmi_fld_flag = choice[0] & 0x40 ? INT32_MIN : 0;
    field_value.mmi_fld_value.i = choice[1] * 1000003 - choice[2] * 77;
    std::memcpy(field_value.mmi_fld_text, text, text_len < SHOWN_TEXT_MAX ? text_len : SHOWN_TEXT_MAX);
    Field_edit_take_value();
}

void Editor_key(uint8_t key)
{
    const FIELD_VALUE before = edit_value;
    const int32_t mode = edit_mode, cursor = edit_cursor.cursor, beeped = beeps;
    Field_edit_key(key);
    if (strnlen(edit_value.mmi_fld_text, FV_TEXT_SIZE) > SHOWN_TEXT_MAX)
        std::abort();
    if (edit_mode != EDIT_NONE && edit_mode != EDIT_RUNNING)
        std::abort();
    if (beeps > beeped + 1)
        std::abort();
    if (beeps > beeped && key != KEY_PASTE &&
        (std::memcmp(&before, &edit_value, sizeof before) != 0 || mode != edit_mode || cursor != edit_cursor.cursor))
        std::abort();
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
    std::memset(clipboard, 0, sizeof clipboard);
    std::memcpy(clipboard, data, size < sizeof clipboard - 1 ? size : sizeof clipboard - 1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i], value = data[i + 1];
        if (op % 8 == 6 && i + 3 < size) {
            Editor_setup(data + i, data + i + 4, size - i - 4);
            i += 2;
            continue;
        }
        if (op % 8 == 7) {
            Editor_key(value);
            continue;
        }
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
