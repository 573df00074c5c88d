// The energy meters counted by the controller: pulse and kW-input meters in the running BOOL task
// against a store's load, single passes for the counter's edge cases, and the consumption meters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control/energy/emon_meter.h"
#include "control/energy/emonhist.h"
#include "kernel/datetime.h"
#include "tests/control/sched_fixture.h"
#include "tests/support/energy_plant_model.h"
#include "tests/support/tasks.h"

namespace {

constexpr int NODE = 5;   // the meter node's address

// The demand samples the meter pass sent to the demand-limit task.
std::vector<MSG_BUF> demand_msgs;
void Capture_deml(MSG_BUF* m)
{
    if (!m)
        return;
    demand_msgs.push_back(*m);
    Release_buffer(m, DEML_ID);
}

class EmonMeter : public SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        demand_msgs.clear();
        Install_task(DEML_ID, Capture_deml);
        Sync();
    }
    // The controller's clock fields from the clock.
    static void Sync()
    {
        DATE_TIME dt{};
        Seconds_to_time(&dt, Time_to_seconds());
        pv::syst_current_time() = static_cast<uint16_t>(dt.hour * 100 + dt.minute);
        pv::syst_current_day_min() = static_cast<uint16_t>(dt.hour * 60 + dt.minute);
        pv::syst_current_day() = dt.day;
        pv::syst_current_month() = dt.month;
        pv::syst_current_dow() = dt.weekday;
    }
    // A pulse meter m at the node, 1000 Wh per pulse unless told.
    static int Pulse_meter(int m, int window = 15, int wh = 1000)
    {
        Plant_store(emon_num_of_meters, m > pv::emon_num_of_meters() ? m : pv::emon_num_of_meters());
        Plant_store(emon_is_an_emon, EMON_IS_AN_EMON_PULSE, m);
        Plant_store(emon_addr, NODE, m);
        Plant_store(emon_sample_window_time, window, m);
        Plant_store(emon_watt_hours_per_pulse, wh, m);
        return Plant_point(emon_pulse_input, m);
    }
    static void Count(int point, int count) { Plant_store(anlg_count, count, point); }
    // Runs `seconds` (a multiple of 15) of the plant and the task, 15 s at a time.
    void Run(int seconds)
    {
        for (int s = 0; s < seconds; s += 15) {
            Energy_plant_run(&plant, 15);
            pv::syst_current_on_sec() += 15;
            Advance(15000);
            Sync();
        }
    }
    // On to hh:mm of the clock's day (or of the next day when that has passed).
    void Run_to(int hh, int mm)
    {
        const uint32_t target = static_cast<uint32_t>(hh * 3600 + mm * 60);
        uint32_t now = Time_to_seconds() % 86400;
        uint32_t wait = (target + 86400 - now) % 86400;
        Run(static_cast<int>(wait / 15 * 15));
    }
    static double Total_kwh(int m)
    {
        return pv::emon_total_consumption(m - 1, 0) + pv::emon_total_consumption(m - 1, 1) / 1000.0;
    }
    ENERGY_PLANT plant{};
};

TEST_F(EmonMeter, ClosedLoopDemandTotalsHourlyPeakAndHistory)
{
    Energy_plant_init(&plant, 200.0, 1000.0);
    plant.pulse_point = Pulse_meter(1);
    Plant_store(dlim_use_emon, 1);
    Start();
    Run_to(22, 0);
    const double kwh0 = plant.kwh;
    const double meter0 = Total_kwh(1);
    Clear_emon_hist(1);   // the history from here
    const uint32_t day0 = Time_to_seconds() / 86400;
    Run(20 * 60);
    EXPECT_NEAR(Db_getfval(octl_emon_cur_kw, DB_IDX_POINT, NODE), 200.0, 5.0);   // the window holds 200 kW
    plant.base_kw = 300.0;
    Run(5 * 60);
    const float part = Db_getfval(octl_emon_cur_kw, DB_IDX_POINT, NODE);
    EXPECT_GT(part, 220.0f);   // on its way
    EXPECT_LT(part, 280.0f);
    Run(11 * 60);
    EXPECT_NEAR(Db_getfval(octl_emon_cur_kw, DB_IDX_POINT, NODE), 300.0, 5.0);
    EXPECT_NEAR(Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, NODE), 300.0, 5.0);
    EXPECT_NEAR(Db_getval(octl_emon_last_peak_kw_time, DB_IDX_POINT, NODE), static_cast<double>(Time_to_seconds()), 11 * 60.0);
    // The demand went to the demand-limit task on every pass, as kW x 10.
    ASSERT_FALSE(demand_msgs.empty());
    const MSG_BUF& d = demand_msgs.back();
    EXPECT_EQ(d.code, EMON_DEMAND_CODE);
    EXPECT_EQ(d.source, BOOL_ID);
    EXPECT_EQ(d.destination, DEML_ID);
    EXPECT_EQ(d.tag, EMON_DEMAND_TAG);
    EXPECT_EQ(d.command, EMON_DEMAND_COMMAND);
    EXPECT_EQ(d.length, 2);
    EXPECT_NEAR(static_cast<int16_t>(d.payload[0] << 8 | d.payload[1]), 3000, 50);

    // Over two nights: hourly kWh stored once in the hour's first minutes and summed into the day.
    Run_to(23, 10);
    const float hour_value = Db_getfval(octl_emon_kwh_last_hour_value, DB_IDX_POINT, NODE);
    Run_to(0, 2);
    EXPECT_EQ(Db_getval(octl_emon_kwh_last_hour_stored, DB_IDX_POINT, NODE), 1);
    const float hourly = Db_getfval(octl_emon_acc_kwh_hourly, DB_IDX_POINT, NODE);
    EXPECT_NEAR(hourly, 300.0, 4.0);   // 300 kWh
    EXPECT_FLOAT_EQ(Db_getfval(octl_emon_kwh_last_hour_value, DB_IDX_POINT, NODE), hour_value + hourly);
    Run_to(0, 4);
    EXPECT_EQ(Db_getfval(octl_emon_acc_kwh_hourly, DB_IDX_POINT, NODE), hourly);   // once per hour
    Run_to(5, 10);
    EXPECT_EQ(Db_getval(octl_emon_kwh_last_hour_stored, DB_IDX_POINT, NODE), 0);
    EXPECT_NEAR(Db_getfval(octl_emon_acc_kwh_daily, DB_IDX_POINT, NODE), 5 * 300.0, 10.0);   // 01:00 to 05:00 added
    Run_to(23, 59);
    Run(48 * 3600 + 60);

    // The meter counted what the load used, and its history holds it day by day.
    const double used = plant.kwh - kwh0;
    EXPECT_NEAR(Total_kwh(1) - meter0, used, 1.5);
    const uint32_t today = Time_to_seconds() / 86400;
    const int32_t total = Select_emon_hist(1, static_cast<int32_t>(today) - 6, static_cast<int32_t>(today));
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_COUNT), static_cast<int32_t>(today - day0 + 1));
    // Each day's record counts from its first reading: the first pass of each new day is not in it.
    EXPECT_NEAR(total / 10.0, used, 1.0 + 2 * 300.0 * 15 / 3600 * (today - day0));
    EXPECT_NEAR(Emon_hist_stat(EMON_STAT_PEAK) / 10.0, 300.0, 5.0);
}

TEST_F(EmonMeter, PulsesWrapsResetsAndRestarts)
{
    const int point = Pulse_meter(1);
    Plant_store(emon_last_sample, EMON_NO_READING, 1);
    Plant_store(emon_total_consumption, 7, 1, 1);
    Plant_store(emon_total_consumption, 420, 1, 2);
    Count(point, 1000);
    Emon_meter_pass();   // the first reading counts nothing
    EXPECT_EQ(pv::emon_total_consumption(0, 0), 7);
    EXPECT_EQ(pv::emon_last_sample(0), 1000);
    const float a0 = Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, NODE);
    EXPECT_FLOAT_EQ(a0, 7.4f);   // 7 kWh and 420 Wh, to the tenth
    Count(point, 1010);   // 10 pulses of 1000 Wh in a 15-s slot
    Emon_meter_pass();
    EXPECT_EQ(pv::emon_total_consumption(0, 0), 17);
    EXPECT_EQ(pv::emon_total_consumption(0, 1), 420);
    EXPECT_FLOAT_EQ(Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, NODE), a0 + 10.0f);

    struct Case {
        int last, reading, counted;   // a step back over 10 pulses or more is a counter reset
    } cases[] = {{65530, 3, 9}, {40000, 100, 100}, {65535, 8, 9}, {65535, 9, 9}, {500, 500, 0}};
    for (const Case& c : cases) {
        Plant_store(emon_last_sample, c.last, 1);
        Plant_store(emon_total_consumption, 0, 1, 1);
        Plant_store(emon_total_consumption, 0, 1, 2);
        Count(point, c.reading);
        Emon_meter_pass();
        EXPECT_EQ(pv::emon_total_consumption(0, 0), c.counted) << c.last << " -> " << c.reading;
        EXPECT_EQ(pv::emon_last_sample(0), c.reading);
    }

    // A restart request makes the next pass a first reading.
    Plant_store(emon_last_sample, EMON_RESTART, 1);
    Plant_store(emon_total_consumption, 0, 1, 1);
    Count(point, 2000);
    Emon_meter_pass();
    EXPECT_EQ(pv::emon_last_sample(0), EMON_NO_READING);
    Emon_meter_pass();
    EXPECT_EQ(pv::emon_total_consumption(0, 0), 0);
    Count(point, 2003);
    Emon_meter_pass();
    EXPECT_EQ(pv::emon_total_consumption(0, 0), 3);
}

TEST_F(EmonMeter, WindowsSetSlotsAndSampling)
{
    struct Case {
        int window, slots;
        std::vector<int> index;   // the sample index after each of four passes from divider 0
    } cases[] = {
        {15, 60, {2, 3, 4, 5}}, {20, 40, {2, 2, 3, 3}}, {45, 45, {2, 2, 2, 2}}, {1, 4, {2, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        const int point = Pulse_meter(1, c.window);
        Plant_store(emon_sample_index, 1, 1);
        Plant_store(emon_last_sample, 0, 1);
        Count(point, 0);
        emon_divider = 0;
        for (int i = 0; i < 4; ++i) {
            Emon_meter_pass();
            EXPECT_EQ(pv::emon_sample_index(0), c.index[static_cast<size_t>(i)]) << c.window << " pass " << i;
        }
        Plant_store(emon_sample_index, c.slots, 1);
        emon_divider = 0;
        Emon_meter_pass();
        EXPECT_EQ(pv::emon_sample_index(0), 1) << c.window;   // back to the first slot
    }
    // Demand over the window: 10 pulses of 1000 Wh per 15-s slot in a 15-minute window is 2400 kW.
    const int point = Pulse_meter(1, 15);
    for (int i = 0; i < 60; ++i)
        Plant_store(emon_samples, 10000, 1, (i) + 1);
    Plant_store(emon_last_sample, 0, 1);
    Count(point, 10);
    Emon_meter_pass();
    EXPECT_FLOAT_EQ(Db_getfval(octl_emon_cur_kw, DB_IDX_POINT, NODE), 2400.0f);
}

TEST_F(EmonMeter, KwMetersKeepTheirOwnSumsAndLargeDemandsAreLimited)
{
    Plant_store(emon_num_of_meters, 3);
    int inputs[2] = {};
    for (int m = 1; m <= 2; ++m) {
        Plant_store(emon_is_an_emon, EMON_IS_AN_EMON_ECI_KW, m);
        Plant_store(emon_addr, NODE + m, m);
        Plant_store(emon_sample_window_time, 15, m);
        inputs[m - 1] = Plant_point(emon_eci_kw_input, m);
        ASSERT_GT(inputs[m - 1], 0);
        Plant_store(emon_last_sample, 0, m);
    }
    Plant_set_anlg(inputs[0], 100.0f);
    Plant_set_anlg(inputs[1], 400.0f);
    for (int i = 0; i < 4; ++i)
        Emon_meter_pass();
    // 100 kW for 4 slots of 15 s: 1667 Wh; 400 kW: 6667 Wh; neither mixes in the other's readings.
    EXPECT_EQ(pv::emon_total_consumption(0, 0) * 1000 + pv::emon_total_consumption(0, 1), 4 * 416);
    EXPECT_EQ(pv::emon_total_consumption(1, 0) * 1000 + pv::emon_total_consumption(1, 1), 4 * 1666);
    // An unassigned input skips its meter.
    Plant_store(emon_is_an_emon, EMON_IS_AN_EMON_PULSE, 3);
    Plant_store(emon_addr, NODE + 3, 3);
    Plant_store(emon_last_sample, 77, 3);
    Emon_meter_pass();
    EXPECT_EQ(pv::emon_last_sample(2), 77);

    // Beyond what the words hold the demand sample and the history peak stop at their limits.
    struct Case {
        double kw;
        int demand, history;
    } cases[] = {{3276.7, 32767, 32767}, {5000.0, 32767, 50000}, {7000.0, 32767, 65535}, {-5.0, -50, 0},
                 {0.05, 1, 1}, {-0.05, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Emon_demand_tenths(c.kw), c.demand) << c.kw;
        EXPECT_EQ(Emon_history_tenths(c.kw), c.history) << c.kw;
    }
}

class Consumption : public EmonMeter {
protected:
    void SetUp() override
    {
        EmonMeter::SetUp();
        Plant_store(emon_num_of_meters, 1);
        Plant_store(emon_is_an_emon, EMON_IS_AN_EMON_PULSE_VOL, 1);
        Plant_store(emon_cnsm_units_per_pulse, 2, 1);
        point = Plant_point(emon_pulse_input, 1);
        Plant_store(syst_io_network_status, 0xFF);
    }
    void Backup(int v) { Plant_store(anlg_count_backup, v, point); }
    static void Clock(int day, int hh, int mm, int dow)
    {
        pv::syst_current_day() = static_cast<uint8_t>(day);
        pv::syst_current_time() = static_cast<uint16_t>(hh * 100 + mm);
        pv::syst_current_dow() = static_cast<uint8_t>(dow);
    }
    int point = 0;
};

TEST_F(Consumption, ClearedAtTenRestartsAndTheDayClosesAfterMidnight)
{
    Clock(14, 10, 0, 2);
    Backup(5000);
    Emon_consumption_pass();   // init step 1
    EXPECT_EQ(pv::emon_cnsm_init_step(0), 1);
    Plant_store(emon_cnsm_clear_vals, 1, 1);
    Plant_store(emon_cnsm_last_day_val, 99, 1);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_clear_vals(0), 0);
    EXPECT_EQ(pv::emon_cnsm_reset_cnt_offset(0), 5000);
    EXPECT_EQ(pv::emon_cnsm_current_day(0), 14);
    EXPECT_EQ(pv::emon_cnsm_last_day_val(0), 0);
    EXPECT_EQ(pv::emon_cnsm_init_step(0), 2);
    Clock(14, 10, 30, 2);
    Backup(5100);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_reset_cnt(0), 100);
    EXPECT_EQ(pv::emon_cnsm_reset_val(0), 200);
    EXPECT_EQ(pv::emon_cnsm_hourly_val(0), 200);
    EXPECT_EQ(pv::emon_cnsm_daily_val(0), 200);
    Clock(14, 11, 0, 2);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_last_hour_val(0), 200);
    EXPECT_EQ(pv::emon_cnsm_hourly_val(0), 0);
    EXPECT_EQ(pv::emon_cnsm_last_day_val(0), 0);   // the day has not closed
    Clock(14, 11, 30, 2);
    Emon_consumption_pass();
    Clock(15, 0, 1, 3);
    Backup(5300);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_last_day_val(0), 600);
    EXPECT_EQ(pv::emon_cnsm_daily_val(0), 0);
    EXPECT_EQ(pv::emon_cnsm_current_day(0), 15);
    EXPECT_EQ(pv::emon_cnsm_last_week_val(0), 0);   // not a Monday
    EXPECT_EQ(pv::emon_cnsm_weekly_val(0), 600);

    // The I/O network not ready: the totals stop, and resume with a fresh first reading.
    Plant_store(syst_io_network_status, 0);
    Backup(9000);
    Clock(15, 0, 30, 3);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_init_step(0), 0);
    EXPECT_EQ(pv::emon_cnsm_reset_cnt(0), 300);
    Plant_store(syst_io_network_status, 0xFF);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_init_step(0), 1);
    Emon_consumption_pass();
    EXPECT_EQ(pv::emon_cnsm_init_step(0), 2);
    EXPECT_EQ(pv::emon_cnsm_hourly_val(0), 0);   // the fresh first reading counts nothing
}

TEST_F(Consumption, FirstOfTheYearClosesEveryPeriod)
{
    Clock(31, 12, 0, 7);
    pv::syst_current_month() = 12;
    Backup(100);
    Emon_consumption_pass();
    Emon_consumption_pass();
    Clock(31, 12, 30, 7);
    Emon_consumption_pass();
    Plant_store(emon_cnsm_current_day, 31, 1);
    Backup(150);
    Clock(1, 1, 0, 1);
    pv::syst_current_month() = 1;
    Emon_consumption_pass();
    for (int pnum : {emon_cnsm_last_day_val, emon_cnsm_last_week_val, emon_cnsm_last_month_val,
                     emon_cnsm_last_year_val})
        EXPECT_EQ(Db_getval(pnum, 1), 300) << pnum;
}

}  // namespace
