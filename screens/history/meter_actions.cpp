#include "screens/history/meter_actions.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/keyhook.h"
#include "Mmi/audit.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "control/energy/emonhist.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodekind.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/octlmsg.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"
#include "screens/nodes/gn_bind.h"
#include "screens/nodes/gn_values.h"
#include "screens/nodes/nodelists.h"
#include "screens/refr/casenodes.h"
#include "system/nodesteps.h"
#include "format/cells.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t METERS = DIM_SIZE_EM;
constexpr int32_t MESSAGE_SECONDS = 3;
constexpr int32_t MMI_TASK = 201;
constexpr uint8_t CMD_MODE = 3;
constexpr int32_t SECONDS_PER_DAY = 86400;
constexpr int32_t BIG_STEP = 28, WEEK = 7;
constexpr int32_t LAST_DAY = 0xFFFF;
constexpr int32_t BIG_FORWARD_LIMIT = 65507, WEEK_FORWARD_LIMIT = 0xFFF8;
constexpr int32_t CONFIG_GROUP = 12, CONFIG_NUMBER = 501;
constexpr int32_t ROWS_CONFIG_SCREEN = 15, ROWS_OTHER = 16;
constexpr int32_t GROUPS = 16;
constexpr int32_t DECEMBER = 12, JANUARY = 1;
constexpr int32_t CENTURY_1900 = 19, CENTURY_2000 = 20, LAST_YEAR = 99;

int32_t Meter() { return cur_dim[DK_EM]; }
bool Meter_ok(int32_t m) { return m >= 1 && m <= METERS; }
EMON_IS_AN_EMON Type(int32_t m) { return pv::emon_is_an_emon(m - 1); }
int32_t Node(int32_t m) { return pv::emon_addr(m - 1); }
int32_t Now() { return static_cast<int32_t>(Time_to_seconds()); }

void Success()
{
    Show_message_phrase(FPH_Operation_Successful);
    Set_message_timeout(MESSAGE_SECONDS);
}

void Select(int32_t first, int32_t last)
{
    Select_emon_hist(Meter(), first, last);
    Refresh_request(REFRESH_REDRAW);
}

int32_t First() { return Emon_hist_stat(EMON_STAT_RANGE_START); }
int32_t Last() { return Emon_hist_stat(EMON_STAT_RANGE_END); }

// The day (since 1970) of a date, or -1 when it is no date.
int32_t Day_of(const DATE_TIME& dt)
{
    DATE_TIME d = dt;
    d.hour = d.minute = d.second = 0;
    if (!Check_date_time(&d))
        return -1;
    const uint32_t s = Time_to_seconds(&d);
    return s == 0 ? -1 : static_cast<int32_t>(s / SECONDS_PER_DAY);
}

bool Date_of(int32_t day, DATE_TIME* dt)
{
    *dt = DATE_TIME{};
    return day >= 0 && Seconds_to_time(dt, static_cast<uint32_t>(day) * SECONDS_PER_DAY + 1) == 0;
}

void End_chain() { cur_screen_def.next_page = 0; }
}  // namespace

void Emon_send_meter_cmd(int32_t c)
{
    const int32_t m = Meter();
    if (!Meter_ok(m))
        return;
    // A request that waits for its reply is never overwritten.
    if (node_req.busy != NODE_REQ_IDLE) {
        Show_message_phrase(MPH_Operation_Failed);
        return;
    }
    Show_message_phrase_phrase(MPH_Wait___writing_to_PCTs, FPH_Utility_Meter);
    const int32_t node = Type(m) == EMON_IS_AN_EMON_WN_PLUS && pv::emon_wnp_comm_type(m - 1) == 1 ? Node(m) : m;
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    const int32_t length = Append_octl_long(payload, 0, Bdpt_kind_number(BDPT_KIND_EM), EMON_CMD_PARM, c);
    node_req.timeout_phrase = PHRASE_TIMEOUT;
    node_req.refused_phrase = PHRASE_INPUT_DENIED;
    node_req.success_phrase = PHRASE_OPERATION_SUCCESSFUL;
    node_req.code = EMON_CMD_CODE;
    node_req.source = static_cast<uint16_t>(this_81_addr << 8 | MMI_TASK);
    node_req.destination = static_cast<uint16_t>(this_81_addr << 8 | node);
    node_req.seq = Next_msg_seq_num();
    node_req.timeout = NODE_REQ_TIMEOUT_TICKS;
    node_req.purpose = NODE_REQ_COMMAND;
    node_req.busy = NODE_REQ_WAITING;
    node_req.node_kind = Bdpt_kind_number(BDPT_KIND_EM);
    Send_data_msg_mode(node_req.destination, payload, static_cast<uint8_t>(length), node_req.source, EMON_CMD_CODE,
                       node_req.seq, 0, CMD_MODE);
}

void Reset_KWH_counter()
{
    const int32_t m = Meter();
    if (!Meter_ok(m))
        return;
    const EMON_IS_AN_EMON type = Type(m);
    const int32_t node = Node(m);
    if (type == EMON_IS_AN_EMON_PULSE || type == EMON_IS_AN_EMON_ECI_KW) {
        Gl_putval(0, emon_total_consumption, m, 1);
        Gl_putval(0, emon_total_consumption, m, 2);
        if (node >= 1) {
            for (int32_t p : {octl_emon_kwh_last_hour_stored, octl_emon_hi_kwh, octl_emon_lo_kwh})
                Gl_putval(0, p, DB_IDX_POINT, node);
            for (int32_t p : {octl_emon_kwh_last_hour_value, octl_emon_acc_kwh_daily, octl_emon_acc_kwh_hourly,
                              octl_emon_acc_kwh})
                Gl_putfval(0.0, p, DB_IDX_POINT, node);
        }
        Success();
    } else {
        Emon_send_meter_cmd(EMON_CMD_RESET_KWH);
    }
    field_value.mmi_fld_value.i = Now();
    if (node >= 1)
        Gl_putval(Now(), octl_emon_last_acc_kwh_reset, DB_IDX_POINT, node);
}

void Reset_peakKW_value()
{
    const int32_t m = Meter();
    if (!Meter_ok(m))
        return;
    const EMON_IS_AN_EMON type = Type(m);
    const int32_t node = Node(m);
    if (type == EMON_IS_AN_EMON_PULSE_VOL) {
        Gl_putval(1, emon_cnsm_clear_vals, m);   // the totals restart on the next pass
        Success();
        return;
    }
    if (type == EMON_IS_AN_EMON_PULSE || type == EMON_IS_AN_EMON_ECI_KW) {
        if (node >= 1) {
            Gl_putfval(0.0, octl_emon_peak_kw, DB_IDX_POINT, node);
            Gl_putval(0, octl_emon_last_peak_kw_time, DB_IDX_POINT, node);
        }
        Success();
    } else {
        Emon_send_meter_cmd(EMON_CMD_RESET_PEAK);
    }
    field_value.mmi_fld_value.i = Now();
    if (node >= 1)
        Gl_putval(Now(), octl_emon_last_peak_kw_reset, DB_IDX_POINT, node);
}

void DecEmonDay()
{
    const int32_t f = First();
    if (f == 0)
        return;
    Select(f - 1, f - 1);
}

void IncEmonDay()
{
    const int32_t f = First();
    if (f == LAST_DAY)
        return;
    Select(f + 1, f + 1);
}

void DecEmonDayBig()
{
    const int32_t f = First();
    if (f < BIG_STEP)
        return;
    Select(f - BIG_STEP, f - BIG_STEP);
}

void IncEmonDayBig()
{
    const int32_t f = First();
    if (f > BIG_FORWARD_LIMIT)
        return;
    Select(f + BIG_STEP, f + BIG_STEP);
}

void DecEmonWeek()
{
    const int32_t f = First();
    if (f < WEEK)
        return;
    Select(f - WEEK, f - 1);
}

void IncEmonWeek()
{
    const int32_t l = Last();
    if (l > WEEK_FORWARD_LIMIT)
        return;
    Select(l + 1, l + WEEK);
}

void DecEmonMonth()
{
    DATE_TIME dt{};
    const int32_t f = First();
    if (!Date_of(f, &dt))
        return;
    if (dt.month == JANUARY) {
        dt.month = DECEMBER;
        if (dt.year == 0) {
            dt.year = LAST_YEAR;
            dt.century = CENTURY_1900;
        } else {
            --dt.year;
        }
    } else {
        --dt.month;
    }
    const int32_t start = Day_of(dt);
    if (start < 0)
        return;   // no such date: the range stays
    Select(start, f - 1);
}

void IncEmonMonth()
{
    // From the day after the range to the day before the same day of the next month.
    DATE_TIME dt{};
    const int32_t l = Last();
    if (l >= LAST_DAY || !Date_of(l + 1, &dt))
        return;
    DATE_TIME next = dt;
    if (next.month == DECEMBER) {
        next.month = JANUARY;
        if (next.year == LAST_YEAR) {
            next.year = 0;
            next.century = CENTURY_2000;
        } else {
            ++next.year;
        }
    } else {
        ++next.month;
    }
    const int32_t end = Day_of(next);
    if (end < 0)
        return;
    Select(l + 1, end - 1);
}

void Put_emon_selected_for_demand()
{
    if (field_value.mmi_fld_value.i != 0)
        field_value.mmi_fld_value.i = Meter();
    Save_and_force();
}

void Set_generic_meter_group()
{
    const int32_t r = Row_ordinal();
    if (r >= 1 && r <= GROUPS)
        cur_dim[DK_GROUP] = static_cast<uint8_t>(r);
}

void Init_energy_config()
{
    flds_per_page = cur_screen_def.group == CONFIG_GROUP && cur_screen_def.number == CONFIG_NUMBER ? ROWS_CONFIG_SCREEN
                                                                                                   : ROWS_OTHER;
    total_pages = (pv::emon_num_of_meters() + flds_per_page - 1) / flds_per_page;
}

void Set_if_dem_lim()
{
    if (!This_emon_for_demand_limiting())
        End_chain();
}

void Set_if_dem_lim_or_wnp()
{
    if (!WNP_or_demand_limiting())
        End_chain();
}

void Set_if_not_wnp()
{
    if (!This_emon_is_a_wnplus())
        End_chain();
}

void Init_generic_list_for_meter()
{
    const int32_t m = Meter();
    if (!Meter_ok(m) || Type(m) != EMON_IS_AN_EMON_GENERIC)
        return;
    Db_putval(0, list_dim1);
    const int32_t rows = pv::octl_generic_devlist_num();
    int32_t n = 0;
    for (int32_t i = 1; i <= rows; ++i) {
        const int32_t category = Db_getval(octl_generic_devlist_category, i, 1);
        if (last_get_err != DB_AOK)
            break;   // beyond the list
        if ((category & DEV_CATEGORY1_METER) && Db_getval(octl_generic_devlist_show, i))
            Db_putval(i, octl_generic_list_idx, ++n);
    }
    Db_putval(n, octl_generic_list_num);
    Db_putval(GN_CHOICE_LIST_PLAIN, octl_generic_list_type);
}

namespace {
constexpr int32_t GROUP_EVERY = 16;   // parameters of group 16 show with every group
constexpr int32_t SLOTS = 10;
constexpr uint16_t PIN_CODE = 855;

// Calls of the write list's init since the last value request (kept across calls).
int32_t request_calls = 0;

bool Generic_meter() { return Meter_ok(Meter()) && Type(Meter()) == EMON_IS_AN_EMON_GENERIC; }

// The device slot 1-10 of the screen (cur_dim DFILE), 0 outside.
int32_t Screen_slot()
{
    const int32_t k = cur_dim[DK_DFILE];
    return k >= 1 && k <= SLOTS ? k : 0;
}

bool Visible(const DEVICE_PARM& d)
{
    return pv::octl_gn_user_enable() != 0 ? (d.hide & 1) == 0 : (d.hide_base & 1) == 0;
}

// The meter's node position (1-120) that `emgn_addr` names, 0 for none.
int32_t Meter_node() { return Meter_ok(Meter()) ? Node_at(emgn_addr, Meter()).slot : 0; }

// The write list's key routine: the values the meter sends arrive between keys, so every key
// redraws the whole screen; the key itself goes on to the navigation.
uint8_t Redraw_on_any_key(int32_t)
{
    refresh_mode = REFRESH_REDRAW;
    return 0;
}
}  // namespace

int32_t Emon_generic_param_list(bool write)
{
    const int32_t k = Screen_slot();
    const DEVICE_SLOT* slot = k ? Dev_slot(k) : nullptr;
    int32_t n = 0;
    if (slot) {
        const int32_t group = cur_dim[DK_GROUP];
        for (int32_t p = 1; p <= DEVICE_PARM_COUNT; ++p) {
            const DEVICE_PARM* d = Device_parm(slot, p);
            if (!d || d->access != (write ? DEV_ACCESS_WRITE : DEV_ACCESS_READ))
                continue;
            if (d->group != group && d->group != GROUP_EVERY)
                continue;
            if (write && !Visible(*d))
                continue;
            ++n;
            Db_putval(p, octl_generic_param_list, n);
            if (last_get_err != DB_AOK) {   // the list is full
                --n;
                break;
            }
            if (write && d->enum_list != 0) {
                Db_putval(k, octl_generic_drop_list_file, n);
                Db_putval(d->enum_list, octl_generic_drop_list_idx, n);
            }
        }
    }
    Db_putval(n, octl_generic_num_param_list);
    return n;
}

void Init_generic_rd_meter_param_list()
{
    if (refresh_mode == REFRESH_ENTER && Screen_slot() != 0)
        Emon_generic_param_list(false);
}

void Init_generic_wr_meter_param_list()
{
    if (Screen_slot() == 0)
        return;
    if (refresh_mode == REFRESH_ENTER) {
        page_offset = 0;
        flds_per_page = EMON_WRITE_ROWS;
        ask_upload = 0;
        const int32_t n = Emon_generic_param_list(true);
        if (page_num * EMON_WRITE_ROWS >= n)
            End_chain();
    }
    // The values are asked for on a full redraw and again every 15th call; the request sends at
    // most the numbers one message holds.
    if (refresh_mode == REFRESH_ENTER || request_calls >= EMON_REQUEST_EVERY) {
        request_calls = 0;
        Gn_request_param_values(Meter_node());
    }
    if (request_calls == EMON_BLANK_AT)
        Show_message_phrase(FPH_BLANK);
    ++request_calls;
    // On the write list's own screen (not when a set-up page builds the list for its next page)
    // and while no dialog is open, any key redraws the screen.
    if (dialog_screen == 0 && cur_screen_def.enter_fn == ENF_Init_generic_wr_meter_param_list)
        screen_key_hook = Redraw_on_any_key;
}

void Set_if_dem_lim_or_generic()
{
    if (!This_emon_for_demand_limiting()) {
        End_chain();
        return;
    }
    if (Generic_meter()) {
        const MMI_ID next = cur_screen_def.next_page;
        Init_generic_wr_meter_param_list();
        cur_screen_def.next_page = next;
        flds_per_page = 0;
    }
}

void Set_if_dem_lim_or_wnp_or_generic()
{
    if (!WNP_or_generic_or_demand_limiting()) {
        End_chain();
        return;
    }
    if (Generic_meter()) {
        Init_generic_wr_meter_param_list();
        cur_screen_def.next_page = SCN_12_0509;
    }
}

void Set_if_not_wnp_or_generic()
{
    if (Generic_meter()) {
        Init_generic_rd_meter_param_list();
        return;
    }
    if (!This_emon_is_a_wnplus())
        End_chain();
}

void Init_emon()
{
    const int32_t m = Meter();
    if (!Meter_ok(m))
        return;
    if (Type(m) == EMON_IS_AN_EMON_E_MON)
        Node_init_step(BDPT_KIND_EM, m);
    else
        Reset_KWH_counter();
}

void Show_pin_msg_emon()
{
    const int32_t m = Meter();
    if (!Meter_ok(m))
        return;
    const NODE_AT at = Node_at(emon_addr, m);
    if (at.slot == 0)
        return;
    char name[sizeof pv::octl_name(0) + 1] = {};
    std::memcpy(name, pv::octl_name(at.slot - 1), sizeof pv::octl_name(0));
    Node_service_pin_request(at.address, PIN_CODE, BDPT_KIND_EM, name);
}



void Set_if_generic()
{
    if (!This_emon_is_generic())
        return;
    Init_generic_rd_meter_param_list();
    flds_per_page = 0;
}

namespace {
constexpr int32_t KEY_YES = '1', KEY_NO = '2';
constexpr uint8_t REG_WRITE_COMMAND = 4, REG_WRITE_COUNT = 1;
constexpr int32_t REG_WRITE_BYTES = 4;
constexpr int32_t REG_WRITE_MODE = 2;

// The register resets of a generic meter, by row of its screen.
struct GN_METER_RESET {
    int32_t row;
    MMI_ID question;
    MMI_ID working;
    int32_t reg;
};
constexpr GN_METER_RESET GN_METER_RESETS[] = {
    {1, FPH__wish_to_reset_all_meters, FPH_Reset_All_Meters___, 26},
    {2, FPH__wish_to_reset_hour_counter, FPH_Reset_Hour_Counter___, 27},
    {3, FPH__wish_to_reset_peak_DMD, FPH_Reset_DMD_Peak___, 28},
};
// The reset the open box asks about (null while none is asked), and its meter.
const GN_METER_RESET* pending_reset = nullptr;
int32_t pending_meter = 0;

int32_t Reset_gn_meter_box_key(int32_t key)
{
    if (key != KEY_YES && key != KEY_NO)
        return 0;
    if (key == KEY_YES && pending_reset) {
        Show_message_phrase(pending_reset->working);
        Emon_node_write_reg(pending_meter, pending_reset->reg);
    } else {
        audit_mode = AUDIT_NONE;
    }
    pending_reset = nullptr;
    Set_message_timeout(MESSAGE_SECONDS);
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    Refresh_request(REFRESH_REDRAW);
    return 0;
}
}  // namespace

uint8_t Emon_node_write_reg(int32_t meter, int32_t reg)
{
    if (!Meter_ok(meter))
        return 0;
    const int32_t node = Node_at(emgn_addr, meter).slot;
    if (node == 0)
        return 0;
    const int32_t r = reg + 1;
    const uint8_t payload[REG_WRITE_BYTES] = {REG_WRITE_COMMAND, REG_WRITE_COUNT, static_cast<uint8_t>(r >> 8),
                                              static_cast<uint8_t>(r & 0xFF)};
    return Gn_send_msg(payload, REG_WRITE_BYTES, NODE_REQ_COMMAND, node - 1, REG_WRITE_MODE);
}

void Reset_gn_meter()
{
    const int32_t r = Row_ordinal();
    for (const GN_METER_RESET& g : GN_METER_RESETS) {
        if (g.row != r)
            continue;
        pending_reset = &g;
        pending_meter = Meter();
        char text[MSGBOX_TEXT_SIZE];
        std::snprintf(text, sizeof text, "\n%s\n\n%s\n%s", Phrase_text(g.question), Phrase_text(FPH_Press_key_1_if_YES),
                      Phrase_text(FPH_Press_key_2_if_NO));
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Reset_gn_meter_box_key, text, "");
        return;
    }
}

void Meter_actions_reset()
{
    request_calls = 0;
    pending_reset = nullptr;
    pending_meter = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/history/meter_actions", Meter_actions_reset};
}
