// Keys, clicks and time from the host reach the MMI task as they come: any byte as a key code,
// clicks anywhere (also off the grid), the clock moved on, the user's level changed.  The engine
// must stay consistent: a shown screen, a stack within its bounds, the focus on a field or none,
// no refresh left running and no message left queued.
//
// The field editor takes every key code in every entry and state: a field of any type, value
// kind, width, language and display style is laid over the working copy, the clipboard holds
// bytes of the input, and after every key the edit text ends within 40 characters, the edit mode
// is 0 or 1, and a key that beeps (other than a paste) changed nothing and beeped once.  The
// choosing entries get what they read: list fields a list (the sensor, on/off-input and units
// lists among them, or any id), dynamic-list fields one of the list callbacks or none, board-point
// fields a point kind, an instance and an address, mask fields their labels.
//
// A grid screen: the evaporator list becomes a grid of any set-up (also refused ones) whose rows
// any group, state, star, alarm and cell kind, and its cells' dialogs open on +/-; keys, clicks
// and the host's scroll-bar actions then reach it.  The selection stays among the rows, the top
// row at or above it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/calfill.h"
#include "Mmi/dynlist.h"
#include "Mmi/drawtext.h"
#include "Mmi/listedit.h"
#include "Mmi/mmitables.h"
#include "Mmi/setfuncs.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitask.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/startup/dbbind.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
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
#include "mmi_gen/mmi_ids.h"
#include "tests/support/tasks.h"

namespace {

constexpr uint32_t START_TICK = 1000;
int32_t beeps = 0;
char clipboard[64];
constexpr int64_t START_UNIX = 1772384400;
constexpr size_t SHOWN_TEXT_MAX = 40;   // the characters a formatted value holds at most

// The grid screen the input lays out; inactive until a grid op.
struct GRID_PLAN {
    bool active;
    uint8_t bytes[4];
    char text[GRID_TEXT_SIZE];
};
GRID_PLAN plan;

std::array<MMI_VOID_FN, MMI_INIT_COUNT> init_table;
std::array<MMI_VOID_FN, MMI_GET_COUNT> get_table;

GRID_CTX* Plan_grid() { return &mmi_grids[plan.bytes[0] & 1 ? GRID_DEVICE : GRID_OVERVIEW]; }

// A cell's byte, mixed from the plan, the row and the column.
uint8_t Cell_byte(int32_t row, int32_t column, int32_t salt)
{
    return static_cast<uint8_t>(plan.bytes[(row + column + salt) % 4] * 31 + row * 7 + column * 13 + salt);
}

// Get function of the grid screen: the rows in view, whatever flags the plan gives them.
void Plan_fill()
{
    if (!plan.active)
        return;
    GRID_CTX* g = Plan_grid();
    for (int32_t i = 0; i < GRID_ROWS; ++i) {
        const int32_t r = g->top + i;
        const uint8_t b = Cell_byte(r, 0, 1);
        Grid_set_row(g, i, b & 1, b & 2, r / (1 + plan.bytes[2] % 4), b / 4 % 4, r >= g->total || b == 0xFF);
        Grid_set_row_value(g, i, i - r % (1 + plan.bytes[2] % 4) + (b & 0x80 ? 40 : 0));
        Grid_set_row_flag(g, i, 1 + plan.bytes[2] % 4 + (b & 0x40 ? 30 : 0));
        for (int32_t c = 0; c < GRID_COLUMNS; ++c) {
            const uint8_t k = Cell_byte(r, c, 2);
            Grid_set_cell(g, plan.text + k % 8, i, c, k & 1, k / 2 % (FIELD_TYPE_COUNT + 2), k, k & 4, k & 8);
            Grid_set_cell_colors(g, i, c, k, k / 3, k / 5);
        }
    }
    text_artwork = ART_GRID;
    Grid_attach_field(g, &screen_fields[0]);
}

// Init function of the grid screen: the set-up the plan gives (a refused one keeps the grid
// as it was), the screen's first field laid out as the plan says.
void Plan_setup()
{
    if (!plan.active)
        return;
    const uint8_t* p = plan.bytes;
    SCREEN_FIELD& f = screen_fields[0];
    f.row = static_cast<uint8_t>(p[3] / 8 % 24);
    f.col = static_cast<uint8_t>(p[1] / 24 % 40);
    f.width = static_cast<uint8_t>(p[3] % 41);
    grid_loc = 0;
    if (p[0] & 2)
        Grid_request_reset(Plan_grid());
    Grid_setup(Plan_grid(), f.width, p[1] % 24, p[0] / 4 % 3, p[3] % 8, p[2] * (p[0] & 0x20 ? 4 : 1),
               p[1] & 0x1F, p[2] & 0x1F, p[3] & 0x1F, p[0] & 0x1F, p[0] & 0x40, p[0] & 0x80, p[1] & 0x80,
               p[2] & 1 ? Plan_fill : nullptr);
    for (int32_t c = 0; c < GRID_COLUMNS + 1; ++c)
        Grid_set_column(Plan_grid(), c, Cell_byte(0, c, 3) % 24, c);
    if (p[2] & 2) {
        Pagebar_setup(0, p[1], p[2] & 4 ? -1 : p[1] % 8, p[3] % 40, 1, 2, 3, 4, nullptr);
        Pagebar_attach_field(&screen_fields[1]);
    }
}

// Get function of the grid-edit dialogs: the selected cell's byte, as an integer, a number or a
// text by the cell's kind.
void Plan_value()
{
    const GRID_CTX* g = grid_current;
    if (!g)
        return;
    const uint8_t k = Cell_byte(g->selected, g->column, 2);
    Field_value_reset(k & 0x10 ? FV_FLOAT : k & 0x20 ? FV_TEXT : FV_INT);
    field_value.mmi_fld_value.i = k;
}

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
    std::copy(mmi_fn.init, mmi_fn.init + MMI_INIT_COUNT, init_table.begin());
    std::copy(mmi_fn.get, mmi_fn.get + MMI_GET_COUNT, get_table.begin());
    init_table[ENF_Prepare_evaporator_list - MMI_INIT_FIRST] = Plan_setup;
    get_table[GEF_Get_evaporator_data - MMI_GET_FIRST] = Plan_fill;
    get_table[GEF_Get_grid_value - MMI_GET_FIRST] = Plan_value;
    Mmi_install_function_tables({nullptr, get_table.data(), nullptr, nullptr, init_table.data(), nullptr, nullptr});
    plan = GRID_PLAN{};
    Install_task(MMIT_ID, Mmi_task);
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

// What the choosing entries read: lists with rules of their own and any other id; the list
// callbacks; the board-point kinds.
constexpr MMI_ID FUZZ_LISTS[] = {LIS_ANALOG_SENSOR, LIS_HELP_ANALOG_SENSOR, LIS_ON_OFF_INPUT, LIS_DASH_X_D_N,
                                 LIS_UNITS, LIS_REFRIGERANT, LIS_SCROLL_RATE, 0};
constexpr DYNLIST_CB FUZZ_CALLBACKS[] = {
    Sublist_fill, Dynlist_bp_fill, Dynlist_despht_fill, Dynlist_generic_plist_fill, Dynlist_generic_bdpt_fill,
    Dynlist_monitor_bdpt_fill, Dynlist_generic_device_fill, Dynlist_dir_result_fill, Dynlist_evaps_fill,
    Dynlist_start_screen_fill, Dynlist_sensor_fill, Dynlist_humidity_fill, Dynlist_lite_fill,
    Dynlist_select_fill, Dynlist_circuit_fill, Dynlist_cal_fill, Dynlist_mis_ctrl_pt_fill, nullptr};
constexpr uint16_t FUZZ_POINT_KINDS = 17;   // dbsy_digi_oi_bdpt_num .. dbsy_octl_gn_bdpt_num
SCREEN_FIELD laid_field;                    // the field Editor_setup laid out

void Choice_context(SCREEN_FIELD& f, const uint8_t* choice)
{
    const uint8_t mix = static_cast<uint8_t>(choice[2] ^ choice[3]);
    switch (f.type) {
    case FT_LI:
        f.phrase_id = mix % 2 ? FUZZ_LISTS[mix / 2 % (sizeof FUZZ_LISTS / sizeof FUZZ_LISTS[0])]
                              : static_cast<MMI_ID>(MMI_LIST_FIRST + mix);
        f.pnum = static_cast<uint16_t>(choice[1] * 29);
        Gl_putval(choice[0] % 4, mis_conv_count);
        break;
    case FT_DY:
        dynlist_cb = FUZZ_CALLBACKS[mix % (sizeof FUZZ_CALLBACKS / sizeof FUZZ_CALLBACKS[0])];
        dynlist_tkn = mix & 0x80 ? 6 : 5;
        sublist_len = choice[1] % (CHOICE_MAX + 2);
        break;
    case FT_BD:
        f.pnum = static_cast<uint16_t>(dbsy_digi_oi_bdpt_num + mix % FUZZ_POINT_KINDS);
        f.bnum = choice[1];
        for (int32_t& d : cur_dim.v)
            d = choice[0] % 4;
        Gl_putval(mix / FUZZ_POINT_KINDS % 32, dbsy_bp_iotyp);
        break;
    case FT_ON:
        f.phrase_id = static_cast<MMI_ID>(mix & 1 ? choice[1] * 13 : FPH_ON_OFF_DAYS + mix % 2);
        break;
    default:
        break;
    }
}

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
    Choice_context(f, choice);
    laid_field = f;
    Field_edit_take_value();
}

void Editor_key(uint8_t key)
{
    // The field laid over the working copy is gone once a refresh rebuilt the screen.
    const SCREEN_FIELD* ef = Edit_field();
    if (!ef || ef->type != laid_field.type || ef->width != laid_field.width || ef->pnum != laid_field.pnum ||
        ef->bnum != laid_field.bnum || ef->phrase_id != laid_field.phrase_id)
        return;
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
    if (const GRID_CTX* g = grid_current) {
        if (g->selected < 0 || g->top < 0 || g->top > g->selected)
            std::abort();
        if (g->total > 0 && g->selected >= g->total)
            std::abort();
    }
}

// The grid screen of four bytes of the input (its texts from the bytes after them), entered.
void Grid_screen(const uint8_t* bytes, const uint8_t* text, size_t text_len)
{
    plan.active = true;
    std::memcpy(plan.bytes, bytes, sizeof plan.bytes);
    std::memset(plan.text, 0, sizeof plan.text);
    std::memcpy(plan.text, text, text_len < sizeof plan.text - 1 ? text_len : sizeof plan.text - 1);
    Screen_goto(SCN_01_0201);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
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
        if (op % 16 == 13 && i + 4 < size) {
            Grid_screen(data + i + 1, data + i + 5, size - i - 5);
            i += 3;
            Check();
            continue;
        }
        if (op % 16 == 12) {
            Grid_scrollbar_action(value % 9, op / 16, value / 9);
            Run_all_pending_tasks();
            Check();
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
