// Closed-loop runs of the condenser against the discharge side of the plant model: the heat a
// rack rejects leaves through a coil whose fans and inverter the controller drives, against the
// outdoor temperature of a summer day and a winter night.  The task runs as the product runs it,
// started by the system monitor and woken every second in virtual time; the checks are an
// engineer's: the head pressure held in its band, fan starts per hour and their shortest runs
// and stops, the lead moving at its times only, heat reclaim engaging and releasing, and the
// fan alarms.
#include <cmath>
#include <functional>

#include "alarm/alarmcheck.h"
#include "control/refr/condenser.h"
#include "control/refr/receiver.h"
#include "control/refr/refr_task.h"
#include "control/refr/varspeed.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/tasks.h"

namespace {

constexpr int R404A_CODE = 20;
constexpr int FANS = 6;
constexpr float TARGET_PSI = 200.0f;
constexpr float HIGH_LIMIT_PSI = 275.0f;
constexpr float HEAT = 100.0f;
constexpr int FAN_STARTS_PER_HOUR_LIMIT = 10;
constexpr int FAN_SHORTEST_RUN = 60;   // seconds: the neutral zone's delays
constexpr int LEVEL_BELOW = 1;

class CondPlant : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Alarm_test_install();
        Task_system_init();
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        pv::syst_current_on_sec() = 1000000;
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        QzDbTest::TearDown();
    }

    // Rack 1 with an air-cooled condenser of six fans on the neutral zone around 200 psi, the
    // lead fan on an inverter, daily rotation, and one heat-reclaim stage on its water tank.
    void Build(int32_t day_sec, float outdoor)
    {
        Plant_init(&plant, day_sec);
        pv::syst_current_day_sec() = day_sec;
        pv::syst_current_day_min() = static_cast<uint16_t>(day_sec / 60);
        ASSERT_EQ(Db_putval(1, refr_num_of_racks), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_rack_exists, 1), DB_AOK);
        ASSERT_EQ(Db_putval(R404A_CODE, refr_refrigerant, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2, syst_cond_algo_interval), DB_AOK);
        ASSERT_EQ(Db_putval_of<rfcd_cond_style>(RFCD_COND_STYLE_AIR_COOLED, 1), DB_AOK);
        ASSERT_EQ(Db_putval(FANS, rfcd_num_of_fans, 1), DB_AOK);
        ASSERT_EQ(Db_putval(0, rfcd_air_paired_fans, 1), DB_AOK);
        ASSERT_EQ(Db_putval(CNTL_NEUTRAL_ZONE, rfcd_cntl_mthd, 1), DB_AOK);
        ASSERT_EQ(Db_putval(COND_SENSOR_DISCH_PSI, rfcd_cntl_sensor_type, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(TARGET_PSI, rfcd_target_dsch_psi_sp, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(10.0, rfcd_neutral_zone_psi, 1), DB_AOK);
        ASSERT_EQ(Db_putval(3, rfcd_target_mode, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(1.0, rfcd_plus_mult, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(1.0, rfcd_minus_mult, 1), DB_AOK);
        ASSERT_EQ(Db_putval(FAN_SHORTEST_RUN, rfcd_plus_zone_secs, 1), DB_AOK);
        ASSERT_EQ(Db_putval(FAN_SHORTEST_RUN, rfcd_minus_zone_secs, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(1.0, rfcd_plus_secs_mult, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(1.0, rfcd_minus_secs_mult, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(5.0, rfcd_pid_kp, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(1.0, rfcd_pid_outexp, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(20.0, rfcd_min_speed, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(100.0, rfcd_max_speed, 1), DB_AOK);
        ASSERT_EQ(Db_putval(INV_VO, rfcd_inv_cntl_type, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcd_auto_rotate, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcd_air_monitor_fans, 1), DB_AOK);
        for (int s = 1; s <= FANS; ++s) {
            ASSERT_GT(Plant_wire(rfcd_fan_outp, 1, s), 0);
            ASSERT_GT(Plant_wire(rfcd_fan_inp, 1, s), 0);
            Alarm_test_slot({.slot = s, .def = ALARM_DEF_FAN_FAIL, .i1 = 1, .i2 = s, .i3 = 0,
                             .level = LEVEL_BELOW, .setpoint = 10});
        }
        ASSERT_GT(Plant_wire(rfcd_dsch_psi, 1), 0);
        ASSERT_GT(Plant_wire(rfcd_dleg_temp, 1), 0);
        ASSERT_GT(Plant_wire(glob_outside_air_temp), 0);
        ASSERT_GT(Plant_wire(rfcd_inv, 1), 0);
        ASSERT_GT(Plant_wire(rfcd_inv_run, 1), 0);
        // Heat reclaim: the tank is heated between 120 and 140 F.
        ASSERT_EQ(Db_putval(1, rfhr_cntl_enabl, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfhr_num_of_stages, 1), DB_AOK);
        ASSERT_EQ(Db_putval(HR_TYPE_WATER, rfhr_type, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(120.0, rfhr_ci_sp, 1, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(140.0, rfhr_co_sp, 1, 1), DB_AOK);
        ASSERT_GT(Plant_wire(rfhr_outp, 1, 1), 0);
        ASSERT_GT(Plant_wire(rfhr_water_temp, 1, 1), 0);

        Plant_add_condenser(&plant, 1, outdoor, HEAT, 0.3f, 1.4f, 120.0f, 95.0f);
        PLANT_RACK& r = plant.rack[0];
        r.reclaim_heat = 30.0f;
        r.water_temp = 125.0f;
        r.water_gain = 0.03f;
        r.water_loss = 0.01f;
    }

    static void Start() { ASSERT_TRUE(Plant_start_control()); }

    // Seconds of plant and controller, the outdoor temperature by the second of the run, and the
    // engineer's log kept after `settle` seconds.
    void Run(int seconds, int settle, const std::function<float(int)>& outdoor)
    {
        for (int s = 0; s < seconds; ++s) {
            plant.rack[0].outdoor_temp = outdoor(s);
            Plant_second(&plant);
            Advance(1000);
            if (s == settle)
                Plant_log_restart(&plant);
            if (s < settle)
                continue;
            const float psi = plant.rack[0].psi;
            lowest = psi < lowest ? psi : lowest;
            highest = psi > highest ? psi : highest;
            if (pv::rfcd_algo_status(0) == COND_HIGH_PRESSURE)
                ++overridden;
            const uint8_t lead = lead_cond_fan[0];
            if (lead != last_lead) {
                lead_moves.push_back(pv::syst_current_day_sec());
                last_lead = lead;
            }
            bool any = false;
            for (int f = 0; f < FANS; ++f)
                any = any || pv::digi_current_value(pv::rfcd_fan_outp(0, f) - 1) != 0;
            if (!any && fans_were_on)
                ++all_off_events;
            fans_were_on = any;
            const int reclaim = pv::rfhr_algo_status(0, 0);
            if (reclaim == HR_ON && last_reclaim == HR_OFF)
                ++reclaim_engaged;
            if (reclaim == HR_OFF && last_reclaim == HR_ON)
                ++reclaim_released;
            last_reclaim = reclaim;
        }
    }

    void Expect_fans_without_short_cycles()
    {
        for (int f = 0; f < FANS; ++f) {
            SCOPED_TRACE(f + 1);
            const PLANT_COMP& c = plant.rack[0].fan[f];
            EXPECT_LE(Plant_most_starts_per_hour(&c, 0), FAN_STARTS_PER_HOUR_LIMIT);
            if (c.shortest_run != 0x7FFFFFFF) {
                EXPECT_GE(c.shortest_run, FAN_SHORTEST_RUN);
            }
            if (c.shortest_stop != 0x7FFFFFFF) {
                EXPECT_GE(c.shortest_stop, FAN_SHORTEST_RUN);
            }
        }
    }
    void Expect_no_fan_alarm()
    {
        for (int f = 1; f <= FANS; ++f)
            EXPECT_NE(pv::acfg_pend_start(f), ALARM_PEND_TRIPPED) << f;
    }
    int Fans_running() const
    {
        int n = 0;
        for (int f = 0; f < FANS; ++f)
            n += pv::digi_current_value(pv::rfcd_fan_outp(0, f) - 1) != 0 ? 1 : 0;
        return n;
    }

    PLANT_MODEL plant;
    float lowest = 1e9f, highest = -1e9f;
    int overridden = 0;
    uint8_t last_lead = 1;
    std::vector<int32_t> lead_moves;
    int all_off_events = 0;
    bool fans_were_on = false;
    int last_reclaim = HR_OFF;
    int reclaim_engaged = 0, reclaim_released = 0;
};

}  // namespace

TEST_F(CondPlant, SummerDayHoldsTheHeadPressureWithoutShortCycles)
{
    // 10:00 to 18:00: 72 F rising to 90 F at 14:00 and falling to 76 F.
    Build(10 * 3600, 72.0f);
    Start();
    const int hours = 8;
    Run(hours * 3600, 1800, [](int s) {
        const float h = static_cast<float>(s) / 3600.0f;
        return h < 4.0f ? 72.0f + 4.5f * h : 90.0f - 3.5f * (h - 4.0f);
    });
    EXPECT_GT(lowest, TARGET_PSI - 25.0f);
    EXPECT_LT(highest, HIGH_LIMIT_PSI);
    EXPECT_EQ(overridden, 0);
    EXPECT_GE(Fans_running(), 1);
    Expect_fans_without_short_cycles();
    Expect_no_fan_alarm();
    EXPECT_GE(reclaim_engaged, 1);
    EXPECT_GE(reclaim_released, 1);
    // No midnight in the run: the lead moves only after all fans stopped.
    EXPECT_LE(static_cast<int>(lead_moves.size()), all_off_events);
}

TEST_F(CondPlant, WinterNightHoldsTheHeadPressureOnTheLeadFanAndRotatesAtMidnight)
{
    // 22:00 to 04:00 at 20 F falling to 10 F.
    Build(22 * 3600, 20.0f);
    Start();
    const int hours = 6;
    Run(hours * 3600, 1800, [](int s) { return 20.0f - 10.0f * static_cast<float>(s) / (6.0f * 3600.0f); });
    EXPECT_GT(lowest, TARGET_PSI - 25.0f);
    EXPECT_LT(highest, TARGET_PSI + 40.0f);
    EXPECT_EQ(overridden, 0);
    Expect_fans_without_short_cycles();
    Expect_no_fan_alarm();
    EXPECT_GE(reclaim_engaged, 1);
    EXPECT_GE(reclaim_released, 1);
    int at_midnight = 0;
    for (int32_t t : lead_moves)
        at_midnight += t < 5 ? 1 : 0;
    EXPECT_EQ(at_midnight, 1);
    EXPECT_LE(static_cast<int>(lead_moves.size()), all_off_events + 1);
}

TEST_F(CondPlant, AFanThatNeverProvesRaisesItsAlarmAndOnlyItsOwn)
{
    Build(12 * 3600, 85.0f);
    plant.rack[0].fan_proof_stuck_off = 1u << 1;   // stage 2
    Start();
    Run(1800, 0, [](int) { return 85.0f; });
    ASSERT_NE(pv::digi_current_value(pv::rfcd_fan_outp(0, 1) - 1), 0);
    EXPECT_EQ(pv::rfcd_fan_status(0, 1), FAN_ON_NO_RESPONSE);
    for (int f = 1; f <= FANS; ++f)
        EXPECT_EQ(pv::acfg_pend_start(f) == ALARM_PEND_TRIPPED, f == 2) << f;
}
