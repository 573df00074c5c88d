#include "system/rtim.h"

#include <cstring>

#include "db/dbheap.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/nodemsg.h"
#include "kernel/router.h"
#include "kernel/tzone.h"
#include "link/unitcmd.h"
#include "nodes/nodekind.h"
#include "host/host_install.h"
#include "host/host_reset.h"

RTIM_STATE rtim{};
uint8_t g_bTimeChanged = 0;

namespace {
// Sizes of the tables the clock task walks.
constexpr int DIGI_POINTS = DIM_SIZE_DIGI;
constexpr int ANLG_POINTS = DIM_SIZE_ANLG;
constexpr int CAL_POINTS = DIM_SIZE_CALPT;
constexpr int MIS_RO_COUNT = DIM_SIZE_MISRO;
constexpr int HOLIDAYS = DIM_SIZE_HD;
constexpr int HOLIDAY_SHIFT = 8;   // the holiday bits are the high byte of the day word
static_assert(HOLIDAYS <= 16 - HOLIDAY_SHIFT, "a day word holds one bit a holiday in its high byte");
constexpr int SCTN_GROUPS = DIM_SIZE_SG;
constexpr int CIRCUITS = DIM_SIZE_CT;
constexpr int CASES = DIM_SIZE_CA;
constexpr int AHU_COUNT = DIM_SIZE_AH;
constexpr int LITE_PANELS = DIM_SIZE_LP;
constexpr int PANEL_CIRCUITS = DIM_SIZE_LPCIR;
// The contactors' statistics are walked with the panels' bounds.
static_assert(DIM_SIZE_CH == DIM_SIZE_LP && DIM_SIZE_CHCIR == DIM_SIZE_LPCIR,
              "a contactor has as many circuits as a panel, and there are as many contactors as panels");
constexpr int LITE_ZONES = DIM_SIZE_LZ;
constexpr int OCTL_SLOTS = DIM_SIZE_OCTL;
constexpr int OCTL_PARMS = DIM_SIZE_GPARM;

// Minutes of a day: a point's minutes today never count beyond it.
constexpr uint16_t DAY_MINUTES = 1440;

// Job periods and first delays (seconds of operation).
constexpr int32_t MINUTE_JOB_FIRST = 15;
constexpr int32_t MINUTE_JOB_PERIOD = 60;
constexpr int32_t UNIT_TIME_JOB_FIRST = 45;
constexpr int32_t UNIT_TIME_JOB_PERIOD = 360;
constexpr int32_t NODE_JOB_FIRST = 30;
constexpr int32_t ROOFTOP_AFTER_CASE = 30;
constexpr int32_t CASE_AFTER_ROOFTOP = 330;

// Largest step between two updates that still counts as time of operation.
constexpr int64_t MAX_OPERATION_STEP = 30;

// Ticks of the clock task's timer (one second) and of the waits for a buffer.
constexpr int32_t TICK_TICKS = 10;
constexpr int32_t PASS_ON_WAIT_TICKS = 1;
constexpr int32_t MIDNIGHT_WAIT_TICKS = 5;

// Pool statistics: the failure count of each pool falls by this much a minute.
constexpr int32_t POOL_FAILURE_DECAY = 4;

constexpr uint16_t IO_NETWORK_RUNNING = 255;

bool Is_controller() { return Unit_is_81() != 0; }
bool Network_running() { return *kp.syst_io_network_status == IO_NETWORK_RUNNING; }

int32_t On_sec() { return pv::syst_current_on_sec(); }

bool Due(int32_t next) { return next != RTIM_NOT_SCHEDULED && On_sec() >= next; }

void Timer_callback(int32_t id) { Send_timer_msg(RTIM_ID, id); }

// Adds a signed shift to a stored time stamp, modulo 2^32 like the seconds it holds.
int32_t Shifted(int32_t stamp, int32_t delta)
{
    return static_cast<int32_t>(static_cast<uint32_t>(stamp) + static_cast<uint32_t>(delta));
}

// The rows this task writes directly keep their stored copies in the database heap: each is
// posted after it was written.
constexpr uint16_t statistics_rows[] = {
    digi_stat_runtime_today, digi_stat_runtime_yesterday, digi_stat_total_runtime,
    digi_stat_cyc_today, digi_stat_cyc_yesterday, digi_stat_maint_mins,
    anlg_stat_runtime_today, anlg_stat_runtime_yesterday, anlg_stat_total_runtime,
    anlg_stat_avg_today, anlg_stat_avg_yesterday, anlg_stat_avgtime_today,
    lite_pstat_runtime_today, lite_pstat_runtime_yesterday, lite_pstat_total_runtime,
    lite_pstat_cyc_today, lite_pstat_cyc_yesterday, lite_pstat_maint_mins,
    lite_cstat_runtime_today, lite_cstat_runtime_yesterday, lite_cstat_total_runtime,
    lite_cstat_cyc_today, lite_cstat_cyc_yesterday, lite_cstat_maint_mins,
    lite_zstat_runtime_today, lite_zstat_runtime_yesterday, lite_zstat_total_runtime,
    lite_zstat_cyc_today, lite_zstat_cyc_yesterday, lite_zstat_maint_mins,
    digi_last_change, cal_last_change,
};

void Post_statistics_rows()
{
    for (uint16_t pnum : statistics_rows)
        Db_heap_post(Db_parm_index(pnum));
}

// Moves the stored time stamps by a clock jump, so that delays and "last changed" times keep
// their distance to now.
void Shift_time_stamps(int32_t delta)
{
    int32_t* digi = pv::raw::ptr::digi_last_change();
    for (int i = 0; i < DIGI_POINTS; ++i)
        if (digi[i] != 0)
            digi[i] = Shifted(digi[i], delta);
    int32_t* cal = pv::raw::ptr::cal_last_change();
    for (int i = 0; i < CAL_POINTS; ++i)
        if (cal[i] != 0)
            cal[i] = Shifted(cal[i], delta);
    Post_statistics_rows();
    if (!Is_controller())
        return;
    pv::mis_ro_next_end_of_delay() = 0;
    for (int i = 0; i < MIS_RO_COUNT; ++i) {
        const int32_t end = pv::mis_ro_end_of_delay(i);
        if (end != 0)
            Gl_putval(Shifted(end, delta), mis_ro_end_of_delay, i + 1);
    }
}

// Whether a holiday period (start and end month and day, both included) contains a date.  A
// period whose start comes after its end spans New Year and matches on its days in both years.
bool Holiday_contains(int start_month, int start_day, int end_month, int end_day, int month,
                      int day)
{
    const int s = start_month * 32 + start_day;
    const int e = end_month * 32 + end_day;
    const int t = month * 32 + day;
    if (s <= e)
        return s <= t && t <= e;
    return t >= s || t <= e;
}

// The weekday modulo 7 (0 Sunday to 6 Saturday), or 6 + h on the one active holiday h.
uint8_t Day_code()
{
    const int h = Rtim_single_holiday(pv::syst_current_bit_day());
    if (h != 0)
        return static_cast<uint8_t>(6 + h);
    return static_cast<uint8_t>(pv::syst_current_dow() % 7);
}

RTIM_NODE_CLOCK Node_clock()
{
    RTIM_NODE_CLOCK c{};
    c.time = pv::syst_current_time();
    c.day_code = Day_code();
    return c;
}

// Takes a pool-0 buffer, waiting in task delays until one is free.
MSG_BUF* Wait_for_task_buffer(int32_t ticks)
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, ticks);
    return m;
}

// The unit with address 0 sends the time to all controllers at midnight.
void Send_midnight_time(const DATE_TIME& now)
{
    MSG_BUF* m = Wait_for_task_buffer(MIDNIGHT_WAIT_TICKS);
    m->kind = MSG_DATA;
    m->aux = 0;
    m->code = RTIM_SET_TIME;
    m->source = static_cast<uint16_t>(this_81_addr << 8 | RTIM_ID);
    m->destination = RTIM_ALL_CONTROLLERS;
    m->sub_address = 0;
    m->tag = 1;
    Msg_set_port_mode(m, this_81_connport, 0);
    m->command = CMD_UNIT;
    m->length = RTIM_SET_TIME_LEN;
    std::memset(m->payload, 0, RTIM_SET_TIME_LEN);
    std::memcpy(m->payload, &now, sizeof now);
    Send_task_msg(m);
}

// ---- jobs ----

// Today's statistics become yesterday's.
void Roll_statistics_over()
{
    for (int i = 0; i < DIGI_POINTS; ++i) {
        pv::raw::digi_stat_runtime_yesterday(i) = pv::raw::digi_stat_runtime_today(i);
        pv::raw::digi_stat_runtime_today(i) = 0;
        pv::raw::digi_stat_cyc_yesterday(i) = pv::raw::digi_stat_cyc_today(i);
        pv::raw::digi_stat_cyc_today(i) = 0;
    }
    for (int i = 0; i < ANLG_POINTS; ++i) {
        pv::raw::anlg_stat_runtime_yesterday(i) = pv::raw::anlg_stat_runtime_today(i);
        pv::raw::anlg_stat_runtime_today(i) = 0;
        pv::raw::anlg_stat_avg_yesterday(i) = pv::raw::anlg_stat_avg_today(i);
        pv::raw::anlg_stat_avg_today(i) = 0;
        pv::raw::anlg_stat_avgtime_today(i) = 0;
    }
    for (int p = 0; p < LITE_PANELS; ++p)
        for (int r = 0; r < PANEL_CIRCUITS; ++r) {
            pv::raw::lite_pstat_runtime_yesterday(p, r) = pv::raw::lite_pstat_runtime_today(p, r);
            pv::raw::lite_pstat_runtime_today(p, r) = 0;
            pv::raw::lite_pstat_cyc_yesterday(p, r) = pv::raw::lite_pstat_cyc_today(p, r);
            pv::raw::lite_pstat_cyc_today(p, r) = 0;
            pv::raw::lite_cstat_runtime_yesterday(p, r) = pv::raw::lite_cstat_runtime_today(p, r);
            pv::raw::lite_cstat_runtime_today(p, r) = 0;
            pv::raw::lite_cstat_cyc_yesterday(p, r) = pv::raw::lite_cstat_cyc_today(p, r);
            pv::raw::lite_cstat_cyc_today(p, r) = 0;
        }
    for (int z = 0; z < LITE_ZONES; ++z) {
        pv::lite_zstat_runtime_yesterday(z) = pv::lite_zstat_runtime_today(z);
        pv::lite_zstat_runtime_today(z) = 0;
        pv::lite_zstat_cyc_yesterday(z) = pv::lite_zstat_cyc_today(z);
        pv::lite_zstat_cyc_today(z) = 0;
    }
}

// One minute on: today, total and maintenance minutes, while today's stay below a day.
void Count_minute(uint16_t& today, int32_t& total, int32_t& maint)
{
    if (today >= DAY_MINUTES)
        return;
    ++today;
    ++total;
    ++maint;
}

bool Zone_counts_as_on(uint8_t status)
{
    switch (status) {
    case 0: case 2: case 4: case 5: case 6: case 7:
        return true;
    default:
        return false;
    }
}

// The valve outputs of the circuits' temperature control: run time and the day's average.
void Count_valve_outputs()
{
    for (int g = 0; g < SCTN_GROUPS; ++g)
        for (int c = 0; c < CIRCUITS; ++c) {
            const int a = pv::rfct_temp_cntl_vo(g, c);
            if (a == 0 || a > ANLG_POINTS || pv::rfct_algo_status(g, c) != 0)
                continue;
            const int i = a - 1;
            if (pv::anlg_stat_runtime_today(i) >= DAY_MINUTES)
                continue;
            const int32_t value = pv::anlg_current_value(i);
            if (value != 0) {
                ++pv::raw::anlg_stat_runtime_today(i);
                ++pv::raw::anlg_stat_total_runtime(i);
            }
            // The averaging minutes stop at their top (a point shared by many circuits counts
            // once per circuit), so the divisor never wraps to 0.
            uint16_t& n = pv::raw::anlg_stat_avgtime_today(i);
            if (n < 0xFFFF)
                ++n;
            int16_t& avg = pv::raw::anlg_stat_avg_today(i);
            avg = static_cast<int16_t>(((static_cast<int32_t>(n) - 1) * avg + value) /
                                       static_cast<int32_t>(n));
        }
}

void Minute_job()
{
    if (Network_running())
        for (int pool = 0; pool < 5; ++pool) {
            int32_t& failures = kp.info_pool_buffers[pool * 4 + POOL_FAILURES];
            failures = failures > POOL_FAILURE_DECAY ? failures - POOL_FAILURE_DECAY : 0;
        }

    if (pv::syst_current_day() != pv::syst_stat_day()) {
        Roll_statistics_over();
        pv::syst_stat_day() = pv::syst_current_day();
    }

    for (int i = 0; i < DIGI_POINTS; ++i)
        if (pv::digi_current_value(i) != 0)
            Count_minute(pv::raw::digi_stat_runtime_today(i), pv::raw::digi_stat_total_runtime(i),
                         pv::raw::digi_stat_maint_mins(i));
    for (int p = 0; p < LITE_PANELS; ++p)
        for (int r = 0; r < PANEL_CIRCUITS; ++r) {
            if (pv::lite_dererezid_state(p, r) != 0)
                Count_minute(pv::raw::lite_pstat_runtime_today(p, r), pv::raw::lite_pstat_total_runtime(p, r),
                             pv::raw::lite_pstat_maint_mins(p, r));
            if (pv::lite_cutler_state(p, r) != 0)
                Count_minute(pv::raw::lite_cstat_runtime_today(p, r), pv::raw::lite_cstat_total_runtime(p, r),
                             pv::raw::lite_cstat_maint_mins(p, r));
        }
    for (int z = 0; z < LITE_ZONES; ++z)
        if (Zone_counts_as_on(pv::lite_zone_status(z)))
            Count_minute(pv::lite_zstat_runtime_today(z), pv::raw::lite_zstat_total_runtime(z),
                         pv::raw::lite_zstat_maint_mins(z));
    Count_valve_outputs();
    Post_statistics_rows();
}

// Sends a time to the clock task of every connected unit: `record` (12 bytes), or the time of
// day when none is given.
void Unit_time_job(const uint8_t* record)
{
    if (!Is_controller() || pv::syst_num_of_connected_units() < 2)
        return;
    uint8_t data[RTIM_SET_TIME_LEN] = {};
    if (record) {
        std::memcpy(data, record, RTIM_SET_TIME_LEN);
    } else {
        DATE_TIME now{};
        Get_time_of_day(&now);
        std::memcpy(data, &now, sizeof now);
    }
    Broadcast_to_units(RTIM_SET_TIME, data, UNIT_ALL, RTIM_ID, RTIM_ID);
}

bool Has_59x_nodes()
{
    int groups = pv::refr_num_of_sctn_groups();
    if (groups > SCTN_GROUPS)
        groups = SCTN_GROUPS;
    for (int g = 0; g < groups; ++g) {
        int circuits = pv::rfct_num_of_circuits(g);
        if (circuits > CIRCUITS)
            circuits = CIRCUITS;
        for (int c = 0; c < circuits; ++c)
            for (int k = 0; k < CASES; ++k)
                if (pv::rf59_addr(g, c, k) != 0)
                    return true;
    }
    return false;
}

uint16_t Node_destination() { return static_cast<uint16_t>(rtim.unit_addr << 8 | 1); }
uint16_t Node_source() { return static_cast<uint16_t>(rtim.unit_addr << 8 | RTIM_ID); }

// The case controllers' clock.
void Case_node_job()
{
    if (pv::refr_num_of_sctn_groups() == 0 || !Network_running() || !Has_59x_nodes())
        return;
    const RTIM_NODE_CLOCK clock = Node_clock();
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    const int32_t len =
        Append_octl_native(payload, 0, Bdpt_kind_number(BDPT_KIND_59X), RTIM_WK59_OTHER_REAL_TIME_CLOCK, &clock);
    if (len <= 0)
        return;
    Send_octl_msg_ch2(Node_destination(), payload, len, Node_source());
}

bool Has_rtc_units()
{
    int units = pv::hvac_num_of_ahu();
    if (units > AHU_COUNT)
        units = AHU_COUNT;
    for (int u = 0; u < units; ++u)
        if (pv::hvac_cntl_mthd(u) == HVAC_CNTL_MTHD_RTC)
            return true;
    return false;
}

// The roof-top units' store hours and clock.
void Rooftop_node_job()
{
    if (!Has_rtc_units() || !Network_running())
        return;
    RTIM_STORE_HOURS hours{};
    const int h = Rtim_single_holiday(pv::syst_current_bit_day());
    if (h != 0) {
        hours.open = pv::syst_hol_open_time(h - 1);
        hours.close = pv::syst_hol_close_time(h - 1);
    } else {
        const int dow = pv::syst_current_dow();
        if (dow >= 1 && dow <= 7) {
            hours.open = pv::syst_building_hours_open(dow - 1);
            hours.close = pv::syst_building_hours_closed(dow - 1);
        }
    }
    hours.holiday = static_cast<uint8_t>(h);
    const RTIM_NODE_CLOCK clock = Node_clock();
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    int32_t len = Append_octl_native(payload, 0, Bdpt_kind_number(BDPT_KIND_RT), RTIM_WKRT_STORE_HOURS, &hours);
    len = Append_octl_native(payload, len, Bdpt_kind_number(BDPT_KIND_RT), RTIM_WKRT_OTHER_REAL_TIME_CLOCK, &clock);
    if (len <= 0)
        return;
    Send_data_msg_ch2(Node_destination(), payload, static_cast<uint8_t>(len), Node_source(),
                      RTIM_RT_NODE_CODE);
}

// ---- the task's messages ----

void On_initialize(const MSG_BUF* msg)
{
    ++rtim.init_count;
    if (rtim.init_count == 1) {
        Update_clock_globals(0);
        rtim.unit_addr = msg->length > 0 ? msg->payload[0] : 0;
        rtim.next_minute_job = On_sec() + MINUTE_JOB_FIRST;
        if (Is_controller())
            rtim.next_unit_time_job = On_sec() + UNIT_TIME_JOB_FIRST;
        rtim.jump = 0;
        if (Timer_create(&rtim.timer_id, 0, Timer_callback) == 0)
            Timer_start(rtim.timer_id, TICK_TICKS);
    } else if (rtim.init_count == 2 && Is_controller()) {
        rtim.next_case_node_job = On_sec() + NODE_JOB_FIRST;
    }
}

void On_timer()
{
    Update_clock_globals(1);
    const int32_t now = On_sec();
    if (rtim.jump) {
        // The first update and every jump schedule the jobs afresh, so that none fires in a burst.
        rtim.jump = 0;
        rtim.next_minute_job = now + MINUTE_JOB_FIRST;
        if (Is_controller()) {
            rtim.next_unit_time_job = now + UNIT_TIME_JOB_FIRST;
            if (rtim.init_count >= 2) {
                if (rtim.next_rooftop_job == RTIM_NOT_SCHEDULED) {
                    rtim.next_case_node_job = now + NODE_JOB_FIRST;
                } else {
                    rtim.next_rooftop_job = now + NODE_JOB_FIRST;
                    rtim.next_case_node_job = RTIM_NOT_SCHEDULED;
                }
            }
        }
    } else {
        if (Due(rtim.next_minute_job)) {
            Minute_job();
            rtim.next_minute_job = On_sec() + MINUTE_JOB_PERIOD;
        }
        if (Is_controller() && Due(rtim.next_unit_time_job)) {
            Unit_time_job(nullptr);
            rtim.next_unit_time_job = On_sec() + UNIT_TIME_JOB_PERIOD;
        }
        if (Due(rtim.next_case_node_job)) {
            Case_node_job();
            rtim.next_case_node_job = RTIM_NOT_SCHEDULED;
            rtim.next_rooftop_job = On_sec() + ROOFTOP_AFTER_CASE;
        } else if (Due(rtim.next_rooftop_job)) {
            Rooftop_node_job();
            rtim.next_case_node_job = On_sec() + CASE_AFTER_ROOFTOP;
            rtim.next_rooftop_job = RTIM_NOT_SCHEDULED;
        }
    }
    Timer_start(rtim.timer_id, TICK_TICKS);
}

// Passes a time set on to the clock tasks of all controllers, marked as passed on.
void Pass_time_set_on(const MSG_BUF* msg)
{
    MSG_BUF* copy = Wait_for_task_buffer(PASS_ON_WAIT_TICKS);
    *copy = *msg;
    copy->tag = 1;
    copy->source = static_cast<uint16_t>(this_81_addr << 8 | RTIM_ID);
    copy->destination = RTIM_ALL_CONTROLLERS;
    Send_task_msg(copy);
}

void On_set_time(const MSG_BUF* msg)
{
    // The record and its 4 spare bytes must be in the message; anything shorter (or a length
    // beyond the buffer) is refused without reading it.
    if (msg->length < RTIM_SET_TIME_LEN || msg->length > MSG_PAYLOAD_MAX)
        return;
    uint8_t bytes[RTIM_SET_TIME_LEN];
    std::memcpy(bytes, msg->payload, sizeof bytes);
    DATE_TIME rec;
    std::memcpy(&rec, bytes, sizeof rec);
    const bool no_dst = rec.hour >= RTIM_HOUR_NO_DST;
    if (no_dst)
        rec.hour = static_cast<uint8_t>(rec.hour - RTIM_HOUR_NO_DST);

    if (Is_controller()) {
        if (!Set_clock(&rec)) {
            // An invalid time is not set: only the daylight-saving flag and the globals are
            // brought up to date with the clock as it is.
            Update_dst_flag();
            Update_clock_globals(0);
            return;
        }
        Get_time_of_day(&rec);
        Clear_node_timestamps();
        if (no_dst)
            rec.hour = static_cast<uint8_t>(rec.hour + RTIM_HOUR_NO_DST);
        std::memcpy(bytes, &rec, sizeof rec);
        Unit_time_job(bytes);
        if (msg->tag == 0)
            Pass_time_set_on(msg);
        if (no_dst)
            pv::syst_dst_active() = 0;
        else
            Update_dst_flag();
    } else {
        // The front end shows the controller's time: its clock offset is the clock's base less
        // the received time.  An invalid time would turn into 0 seconds and move the clock
        // back to 1970, so it is not set.
        if (!Check_date_time(&rec)) {
            Update_clock_globals(0);
            return;
        }
        const int64_t before = clock_offset;
        clock_offset = Clock_base_seconds() - static_cast<int64_t>(Time_to_seconds(&rec));
        if (clock_offset != before)
            Clear_node_timestamps();
    }
    Update_clock_globals(0);
    g_bTimeChanged = 1;
}
}

uint16_t Rtim_day_bits(int month, int day, int weekday)
{
    uint16_t bits = 0;
    for (int h = 0; h < HOLIDAYS; ++h) {
        if (pv::syst_hol_config(h) == 0)
            continue;
        if (Holiday_contains(pv::syst_hol_start_month(h), pv::syst_hol_start_day(h),
                             pv::syst_hol_end_month(h), pv::syst_hol_end_day(h), month, day))
            bits = static_cast<uint16_t>(bits | 1u << (HOLIDAY_SHIFT + h));
    }
    if (bits == 0)
        bits = static_cast<uint16_t>(1u << (weekday % 7));
    return bits;
}

int Rtim_single_holiday(uint16_t bit_day)
{
    const unsigned holidays = bit_day >> 8;
    if (holidays == 0 || (holidays & (holidays - 1)) != 0)
        return 0;
    int h = 1;
    for (unsigned b = holidays; (b & 1) == 0; b >>= 1)
        ++h;
    return h;
}

void Update_clock_globals(int32_t step)
{
    DATE_TIME now{};
    Get_time_of_day(&now);
    const uint32_t tot = Time_to_seconds(&now);
    pv::syst_current_year() = static_cast<uint16_t>(now.century * 100 + now.year);
    pv::syst_current_month() = now.month;
    pv::syst_current_day() = now.day;
    pv::syst_current_dow() = now.weekday;
    pv::syst_current_time() = static_cast<uint16_t>(now.hour * 100 + now.minute);
    pv::syst_current_day_min() = static_cast<uint16_t>(now.hour * 60 + now.minute);
    pv::syst_current_day_sec() = now.hour * 3600 + now.minute * 60 + now.second;
    pv::syst_current_min_sec() = now.second;
    pv::syst_current_tot_sec() = static_cast<int32_t>(tot);

    int32_t& on = pv::syst_current_on_sec();
    if (rtim.mode == RTIM_MODE_FIRST) {
        rtim.mode = RTIM_MODE_RUNNING;
        rtim.jump = 1;
        on = step;
        rtim.on_offset = tot - static_cast<uint32_t>(step);
    } else {
        bool jumped = rtim.mode != RTIM_MODE_RUNNING;
        if (!jumped) {
            const int64_t d = static_cast<int64_t>(tot) - static_cast<int64_t>(rtim.last_tot_sec);
            if (d >= 0 && d <= MAX_OPERATION_STEP)
                on += static_cast<int32_t>(d);
            else
                jumped = true;
        }
        if (jumped) {
            rtim.mode = RTIM_MODE_RUNNING;
            rtim.jump = 1;
            on += step;
            const int32_t delta =
                static_cast<int32_t>(tot - static_cast<uint32_t>(on) - rtim.on_offset);
            if (delta != 0) {
                rtim.on_offset += static_cast<uint32_t>(delta);
                Shift_time_stamps(delta);
            }
        }
    }
    rtim.last_tot_sec = tot;

    pv::syst_current_bit_day() = Rtim_day_bits(now.month, now.day, now.weekday);

    if (this_unit_addr == 0 && pv::syst_current_day_sec() == 0)
        Send_midnight_time(now);
}

void Clear_node_timestamps()
{
    std::memset(pv::ptr::octl_generic_timestamp(), 0,
                sizeof(int32_t) * OCTL_SLOTS * OCTL_PARMS);
    if (rtim.mode == RTIM_MODE_RUNNING)
        rtim.mode = RTIM_MODE_CHECK_JUMP;
}

void Rtim_task(MSG_BUF* msg)
{
    Note_task_run(RTIM_ID);
    if (!msg)
        return;
    switch (msg->kind) {
    case MSG_INITIALIZE:
        On_initialize(msg);
        break;
    case MSG_TIMER:
        On_timer();
        break;
    case MSG_DATA:
        if (msg->command != CMD_NO_RECEIVER && msg->code == RTIM_SET_TIME)
            On_set_time(msg);
        break;
    default:
        break;
    }
    Release_buffer(msg, RTIM_ID);
}

void Rtim_reset()
{
    rtim = RTIM_STATE{};
    rtim.mode = RTIM_MODE_FIRST;
    rtim.jump = 1;
    rtim.next_minute_job = RTIM_NOT_SCHEDULED;
    rtim.next_unit_time_job = RTIM_NOT_SCHEDULED;
    rtim.next_case_node_job = RTIM_NOT_SCHEDULED;
    rtim.next_rooftop_job = RTIM_NOT_SCHEDULED;
    g_bTimeChanged = 0;
}

namespace {
// The state is valid from the first instruction on.
struct RTIM_INIT {
    RTIM_INIT() { Rtim_reset(); }
} rtim_init;
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/rtim", Rtim_reset};
// The task's body, installed once the start-up database is in place.
void Rtim_task_install() { Task_install(RTIM_ID, Rtim_task); }
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "system/rtim:RTIM", Rtim_task_install};
}
