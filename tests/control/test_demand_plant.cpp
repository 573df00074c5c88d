// The store's demand held under its limit, closed loop: the BOOL task's meter counts the load of
// a base plus six 5-kW lighting relays, the demand-limit task steps its shed level, and the
// lighting task sheds the relays by their levels; the manager override shows on the zone.
#include <gtest/gtest.h>

#include <vector>

#include "control/sched/bool_task.h"
#include "control/energy/deml_task.h"
#include "control/energy/emon_meter.h"
#include "kernel/kvars.h"
#include "tests/control/lite_fixture.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/energy_plant_model.h"
#include "tests/support/tasks.h"

namespace {

constexpr int RELAYS = 6;
constexpr double RELAY_KW = 5.0;
constexpr int SLOT_STANDARD = 10;   // a slot of fixed on and off times

class DemandPlant : public LiteTest {
protected:
    void SetUp() override
    {
        LiteTest::SetUp();
        Install_task(BOOL_ID, Bool_task);
        Deml_task_install();
        this_81_addr = 0;
        Relay_zone(1, RELAYS);
        Schedule(1, 1, SLOT_STANDARD, 0, 0);   // on all day
        Db_putval(0, lite_demand_limit_unit, 1);
        for (int r = 1; r <= RELAYS; ++r)
            Db_putval(r, lite_demand_limit_level, 1, r);
        Wire(1);
        // Meter 1: 10 Wh per pulse over a one-minute window, the demand-limit meter.
        Db_putval(1, emon_num_of_meters);
        Plant_store(emon_is_an_emon, EMON_IS_AN_EMON_PULSE, 1);
        Plant_store(emon_addr, 5, 1);
        Plant_store(emon_watt_hours_per_pulse, 10, 1);
        Plant_store(emon_sample_window_time, 1, 1);
        Energy_plant_init(&load, 0.0, 10.0);
        load.pulse_point = Plant_point(emon_pulse_input, 1);
        load.relay_kw = RELAY_KW;
        load.relays = RELAYS;
        for (int r = 0; r < RELAYS; ++r)
            load.relay_point[r] = pv::lite_zone_relays(0, r);
        Db_putval(1, dlim_use_emon);
        for (int h = 1; h <= 24; ++h)
            Db_putval(100, dlim_max_normal_load, h);
        Db_putval(90, dlim_shed_over_pct);
        Db_putval(80, dlim_restart_under_pct);
        Db_putval(RELAYS, dlim_normal_num_of_steps);
        Db_putval(0, dlim_soft_start_step, 1);
        Start();
        Start_bool();
        Wake_deml();
    }
    static void Start_bool()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(BOOL_ID, 3, &m);
        Run_all_pending_tasks();
    }
    static void Wake_deml()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(DEML_ID, 3, &m);
        Run_all_pending_tasks();
    }
    // Seconds of the store: lights, load and the tasks.
    void Run(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            Energy_plant_second(&load);
            Seconds(1);
        }
    }
    static int Step() { return pv::dlim_current_step(0); }
    int Relays_on() const
    {
        int n = 0;
        for (int r = 1; r <= RELAYS; ++r)
            n += Relay_on(1, r) ? 1 : 0;
        return n;
    }
    ENERGY_PLANT load{};
};

TEST_F(DemandPlant, ShedsByStepsSettlesInTheBandAndRestores)
{
    load.base_kw = 60.0;   // 90 kW with every relay on: inside the band
    Run(600);
    EXPECT_EQ(Relays_on(), RELAYS);
    EXPECT_EQ(Step(), 0);

    load.base_kw = 85.0;   // 115 kW: shed
    std::vector<int> steps;
    int last_step = Step();
    for (int i = 0; i < 40 * 60; ++i) {
        Run(1);
        if (Step() != last_step) {
            EXPECT_LE(std::abs(Step() - last_step), 1) << "one step per sample";
            last_step = Step();
            steps.push_back(last_step);
        }
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_GE(*std::max_element(steps.begin(), steps.end()), 3);
    // Relays shed in their level order: the ones still on are the highest levels.
    const int on = Relays_on();
    for (int r = 1; r <= RELAYS; ++r)
        EXPECT_EQ(Relay_on(1, r), r > RELAYS - on) << r;
    // Over the last 20 minutes the demand stays inside the band.
    double sum = 0.0;
    int n = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        Run(1);
        sum += Energy_plant_kw(&load);
        ++n;
    }
    EXPECT_GE(sum / n, 80.0);
    EXPECT_LE(sum / n, 90.0);
    EXPECT_GE(pv::dlim_average(), 75);
    EXPECT_LE(pv::dlim_average(), 95);

    load.base_kw = 40.0;   // the load drops: one step back per sample, every relay on again
    const int before = Step();
    Run(20);
    EXPECT_GE(Step(), before - 2);
    Run(20 * 60);
    EXPECT_EQ(Step(), 0);
    Run(120);
    EXPECT_EQ(Relays_on(), RELAYS);
}

TEST_F(DemandPlant, CouplingSwitchHalvesTheLimitFromModeOnesSoftStart)
{
    const int coupling = Plant_point(dlim_coupling_switch);
    ASSERT_GT(coupling, 0);
    Db_putval(1, dlim_coupling_switch_enable);
    Db_putval(2, dlim_soft_start_step, 2);
    load.base_kw = 30.0;   // 60 kW: well under 100, over 90 % of half of it
    Run(300);
    EXPECT_EQ(Step(), 0);
    Plant_set_digi(coupling, 1);
    Run(2);
    EXPECT_EQ(Step(), 2);   // mode 1's soft start
    Run(10 * 60);
    EXPECT_GE(Step(), 3);   // over 90 % of 50 kW
}

TEST_F(DemandPlant, ManagerOverrideShowsOnTheZone)
{
    const int input = Plant_point(movr_oi_index, 1);
    Db_putval(1, movr_number_of_overrides);
    Plant_store(movr_type, 0, 1);
    Plant_store(movr_zones_selected, 1, 1, 1);
    Plant_store(movr_timed_override_enable, 1, 1);
    Plant_store(movr_duration_hours, 1, 1);
    Schedule(1, 1, SLOT_STANDARD, 100, 200);   // the zone's schedule is off now
    Run(120);
    EXPECT_EQ(Status(1), LZS_OFF);
    Plant_set_digi(input, 1);
    Run(30);
    EXPECT_EQ(Status(1), LZS_MANAGER);
    EXPECT_TRUE(Relay_on(1, 1));
    Run(3600);
    EXPECT_EQ(Status(1), LZS_OFF);
}

}  // namespace
