#include "screens/history/meter_actions.h"

#include <initializer_list>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "control/emonhist.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/nodekind.h"
#include "nodes/octlmsg.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t METERS = 80;
constexpr int32_t TYPE_PULSE_KW = 2, TYPE_WNPLUS = 3, TYPE_ECI_KW = 4, TYPE_PULSE_VOL = 6;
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
constexpr int32_t TYPE_GENERIC = 5;
constexpr int32_t DEVLIST_METER = 0x10;   // device-list category bit of meters
constexpr int32_t CENTURY_1900 = 19, CENTURY_2000 = 20, LAST_YEAR = 99;

int32_t Meter() { return cur_dim[DK_EM]; }
bool Meter_ok(int32_t m) { return m >= 1 && m <= METERS; }
int32_t Type(int32_t m) { return pv::emon_is_an_emon(m - 1); }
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
    Show_message_phrase_phrase(MPH_Wait___writing_to_PCTs, FPH_Utility_Meter);
    const int32_t node = Type(m) == TYPE_WNPLUS && pv::emon_wnp_comm_type(m - 1) == 1 ? Node(m) : m;
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    const int32_t length = Append_octl_long(payload, 0, NK_EM, EMON_CMD_PARM, c);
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
    node_req.node_kind = NK_EM;
    Send_data_msg_mode(node_req.destination, payload, static_cast<uint8_t>(length), node_req.source, EMON_CMD_CODE,
                       node_req.seq, 0, CMD_MODE);
}

void Reset_KWH_counter()
{
    const int32_t m = Meter();
    if (!Meter_ok(m))
        return;
    const int32_t type = Type(m);
    const int32_t node = Node(m);
    if (type == TYPE_PULSE_KW || type == TYPE_ECI_KW) {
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
    const int32_t type = Type(m);
    const int32_t node = Node(m);
    if (type == TYPE_PULSE_VOL) {
        Gl_putval(1, emon_cnsm_clear_vals, m);   // the totals restart on the next pass
        Success();
        return;
    }
    if (type == TYPE_PULSE_KW || type == TYPE_ECI_KW) {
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
    if (!Meter_ok(m) || Type(m) != TYPE_GENERIC)
        return;
    Db_putval(0, list_dim1);
    const int32_t rows = pv::octl_generic_devlist_num();
    int32_t n = 0;
    for (int32_t i = 1; i <= rows; ++i) {
        const int32_t category = Db_getval(octl_generic_devlist_category, i, 1);
        if (last_get_err != DB_AOK)
            break;   // beyond the list
        if ((category & DEVLIST_METER) && Db_getval(octl_generic_devlist_show, i))
            Db_putval(i, octl_generic_list_idx, ++n);
    }
    Db_putval(n, octl_generic_list_num);
    Db_putval(0, octl_generic_list_type);
}
