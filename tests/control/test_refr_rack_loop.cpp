// Closed-loop runs of the refrigeration task against the plant model of tests/support: racks of
// fixed and variable-speed compressors under stepping and ramping loads, the protections acting
// on the plant and clearing, and a two-stage rack.  The task runs as the product runs it, started
// by the system monitor and woken by its timer in virtual time; every check is one an engineer
// makes on a plant: the suction pressure held in its band, starts per compressor and hour, the
// shortest runs and stops, the order in which capacity is added, and alarms raised and cleared.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "alarm/alarmcheck.h"
#include "control/common/outputs.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "control/refr/varspeed.h"
#include "db/changes/chg_refr.h"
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

constexpr int R123 = 7;
constexpr int DAY_SEC_AT_START = 6 * 3600;   // no midnight rotation in these runs
constexpr float TARGET_PSI = 20.0f;
constexpr int CYCLE_MINUTES = 6;             // rfsg_total_cycle_time
constexpr int STARTS_PER_HOUR_LIMIT = 6;     // what the compressor makers allow
// Alarm slot levels: below, above the set point (tenths); on when non-zero.
constexpr int LEVEL_BELOW = 1, LEVEL_ABOVE = 2, LEVEL_NON_ZERO = 9;

class RackLoop : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Alarm_test_install();   // the system monitor's start wakes it
        Task_system_init();
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        Plant_init(&plant, DAY_SEC_AT_START);
        pv::syst_current_on_sec() = 1000000;
        pv::syst_current_day_sec() = DAY_SEC_AT_START;
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        QzDbTest::TearDown();
    }

    // Rack r with the suction groups in its slots: the group count creates the rack and hands
    // out the lowest free group numbers, which are the ones named.
    static void Rack(int r, std::initializer_list<int> groups)
    {
        ASSERT_EQ(Db_putval(static_cast<int>(groups.size()), refr_num_of_sctn_grps_per_rack, r), DB_AOK);
        int slot = 1;
        for (int sg : groups)
            ASSERT_EQ(pv::refr_sctn_grp_index(r - 1, slot++ - 1), sg);
        ASSERT_EQ(Db_putval(R123, refr_refrigerant, r), DB_AOK);
    }

    // Suction group sg: its target, the compressors' capacities, proofs on every compressor, the
    // suction pressure sensor, minimum running time and rotation.
    void Group(int sg, float target, std::initializer_list<float> capacities, float rated_psi,
               float load, float volume, float start_psi)
    {
        ASSERT_EQ(Db_putfval(target, rfsg_target_psi, sg), DB_AOK);
        ASSERT_EQ(Db_putval(static_cast<int>(capacities.size()), rfcp_num_of_comp, sg), DB_AOK);
        ASSERT_EQ(Db_putval(PROOF_DIGITAL, rfcp_proof_type, sg), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfsg_min_running_time_enabl, sg), DB_AOK);
        ASSERT_EQ(Db_putval(CYCLE_MINUTES, rfsg_total_cycle_time, sg), DB_AOK);
        ASSERT_GT(Plant_wire(rfsg_sctn_psi, sg), 0);
        int c = 1;
        for (float cap : capacities) {
            ASSERT_EQ(Db_putfval(cap, rfcp_btus, sg, c), DB_AOK);
            ASSERT_GT(Plant_wire(rfcp_outp, sg, c), 0);
            ASSERT_GT(Plant_wire(rfcp_inp, sg, c), 0);
            ++c;
        }
        // Rotation is enabled once the compressors are in: a change of the compressors ends it.
        ASSERT_EQ(Db_putval(1, rfcp_rotate_comp_enabl, sg), DB_AOK);
        Plant_add_group(&plant, sg, rated_psi, load, volume, start_psi);
    }

    // Compressor 1 of the group on a frequency inverter with its relays and inputs.
    static void Inverter(int sg)
    {
        ASSERT_EQ(Db_putval(INV_VO, rfcp_inv_cntl_type, sg, 1), DB_AOK);
        ASSERT_GT(Plant_wire(rfcp_inv_speed, sg, 1), 0);
        ASSERT_GT(Plant_wire(rfcp_inv_fault, sg, 1), 0);
        ASSERT_GT(Plant_wire(rfcp_inv_proof, sg, 1), 0);
        ASSERT_GT(Plant_wire(rfcp_inv_reset, sg, 1), 0);
        ASSERT_GT(Plant_wire(rfcp_inv_bypass, sg, 1), 0);
    }

    static void Start() { ASSERT_TRUE(Plant_start_control()); }

    // Seconds of plant and controller; `each` runs after every controller pass.
    void Run(int seconds, const std::function<void()>& each = nullptr)
    {
        for (int s = 0; s < seconds; ++s) {
            Plant_second(&plant);
            Advance(1000);
            if (each)
                each();
        }
    }

    static bool Relay_on(int sg, int cp)
    {
        const int slot = pv::rfcp_outp(sg - 1, cp - 1);
        return slot > 0 && pv::digi_current_value(slot - 1) != 0;
    }
    static int Running(int sg)
    {
        int n = 0;
        for (int cp = 1; cp <= pv::rfcp_num_of_comp(sg - 1); ++cp)
            n += Relay_on(sg, cp) ? 1 : 0;
        return n;
    }
    static float Speed_out(int sg)
    {
        const int slot = pv::rfcp_inv_speed(sg - 1, 0);
        return pv::anlg_current_value(slot - 1) / 10.0f;
    }
    // The alarm in the log: 1 active, 0 cleared, -1 never logged.
    static int Alarm_state(ALARM_DEF_NUM def, int i1, int i2 = 0)
    {
        const int32_t e = Alarm_test_entry(def, i1, i2, 0);
        return e < 0 ? -1 : pv::alog_status(e);
    }

    // The engineer's checks of the compressors of a group over the run: starts per hour, and a
    // stop and the run after it never shorter than the group's cycle time (from compressor
    // `first` on: a compressor stopped by its own protection is left out).
    void Expect_no_short_cycles(int sg, int32_t from, int first = 1)
    {
        for (int cp = first; cp <= pv::rfcp_num_of_comp(sg - 1); ++cp) {
            SCOPED_TRACE(cp);
            const PLANT_COMP& c = plant.group[sg - 1].comp[cp - 1];
            EXPECT_LE(Plant_most_starts_per_hour(&c, from), STARTS_PER_HOUR_LIMIT);
            if (c.shortest_cycle != 0x7FFFFFFF) {
                EXPECT_GE(c.shortest_cycle, CYCLE_MINUTES * 60);
            }
        }
    }

    PLANT_MODEL plant;
};

}  // namespace

TEST_F(RackLoop, FixedCompressorsHoldTheBandAndNeverShortCycle)
{
    // Four compressors of 10; the load steps between a value the plant meets with three running
    // at the target, one between two and three compressors, and a light one.
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, 30.0f, 300.0f, 35.0f);
    Start();
    ASSERT_EQ(pv::rfcp_max_pattern(0), 5);

    struct Phase {
        int seconds;
        float load;
    } phases[] = {{1800, 30.0f}, {3600, 24.0f}, {1800, 12.0f}};
    int32_t t0 = 0;
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.load);
        plant.group[0].load = p.load;
        float lo = 1e9f, hi = -1e9f;
        int starts_late = 0;
        const int settle = p.seconds / 2;
        int s = 0;
        Run(p.seconds, [&] {
            ++s;
            if (s <= settle)
                return;
            lo = std::min(lo, plant.group[0].psi);
            hi = std::max(hi, plant.group[0].psi);
        });
        for (int cp = 0; cp < 4; ++cp)
            starts_late += Plant_starts_between(&plant.group[0].comp[cp], t0 + settle, t0 + p.seconds + 1);
        // The second half of each phase: the pressure in the band around the target.
        EXPECT_GE(lo, TARGET_PSI - 4.0f);
        EXPECT_LE(hi, TARGET_PSI + 4.0f);
        if (p.load == 30.0f) {
            // A load the plant meets with a set of compressors: it settles, nothing switches.
            EXPECT_EQ(starts_late, 0);
            EXPECT_EQ(Running(1), 3);
            EXPECT_NEAR(plant.group[0].psi, TARGET_PSI, 1.0f);
        }
        t0 += p.seconds;
    }
    Expect_no_short_cycles(1, 0);
    // Rotation shares the running time.
    for (int cp = 0; cp < 4; ++cp)
        EXPECT_GT(plant.group[0].comp[cp].run_seconds, 7200 / 8) << cp;
}

TEST_F(RackLoop, VariableSpeedLeadModulatesBeforeAFixedCompressorStages)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10}, TARGET_PSI, 3.0f, 300.0f, 20.0f);
    Inverter(1);
    Start();
    ASSERT_EQ(pv::rfcp_max_pattern(0), 4);   // off, the inverter alone, with one, with two

    // The load rises from 3 to 26 over 40 minutes, stays 10 minutes, falls back over 40.
    const int ramp = 2400;
    int fixed_starts = 0;
    std::set<int> speeds;
    float last_speed = 0.0f;
    bool speed_in_range = true;
    float lo = 1e9f, hi = -1e9f;
    int s = 0;
    Run(2 * ramp + 600, [&] {
        ++s;
        const float x = s < ramp ? float(s) / ramp : (s < ramp + 600 ? 1.0f : 1.0f - float(s - ramp - 600) / ramp);
        plant.group[0].load = 3.0f + 23.0f * x;
        const float speed = Speed_out(1);
        if (Relay_on(1, 1) && pv::refr_rack_pattern1_index(0) > 1) {
            speeds.insert(static_cast<int>(speed));
            speed_in_range &= speed >= 50.0f && speed <= 100.0f;
        }
        // A fixed compressor starts only once the inverter ran at its maximum.
        for (int cp = 2; cp <= 3; ++cp) {
            const PLANT_COMP& c = plant.group[0].comp[cp - 1];
            if (Relay_on(1, cp) && !c.running && s < ramp + 600) {
                ++fixed_starts;
                EXPECT_FLOAT_EQ(last_speed, 100.0f) << s;
            }
        }
        last_speed = speed;
        if (s > 900 && s < 2 * ramp) {   // once the load exceeds the inverter's least
            lo = std::min(lo, plant.group[0].psi);
            hi = std::max(hi, plant.group[0].psi);
        }
    });
    EXPECT_EQ(fixed_starts, 2);
    EXPECT_TRUE(speed_in_range);
    EXPECT_GT(speeds.size(), 10u);   // it modulated
    EXPECT_GE(lo, TARGET_PSI - 4.0f);
    EXPECT_LE(hi, TARGET_PSI + 4.0f);
    Expect_no_short_cycles(1, 0);
    // Back at the light load the inverter carries it alone.
    EXPECT_TRUE(Relay_on(1, 1));
    EXPECT_FALSE(Relay_on(1, 2));
    EXPECT_FALSE(Relay_on(1, 3));
}

TEST_F(RackLoop, HighDischargePressureUnloadsThenStopsTheRackAndRecovers)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, 30.0f, 300.0f, 20.0f);
    ASSERT_GT(Plant_wire(rfcd_dsch_psi, 1), 0);
    ASSERT_EQ(Db_putval(1, rfcp_dsch_psi_sfty_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_unld_before_co_enabl, 1), DB_AOK);
    Alarm_test_slot({.slot = 40, .def = ALARM_DEF_HI_DSCH_PSI, .i1 = 1, .i2 = 0, .i3 = 0,
                     .level = LEVEL_ABOVE, .setpoint = 3200});
    // Discharge at 180 psi with nothing running, 3 psi more per unit of capacity.
    Plant_add_rack(&plant, 1, 180.0f, 3.0f, 30.0f);
    Start();
    Run(1800);
    ASSERT_EQ(Running(1), 3);
    EXPECT_LT(plant.rack[0].psi, 275.0f);

    auto dsch = [] { return pv::anlg_current_value(pv::rfcd_dsch_psi(0) - 1) / 10.0f; };
    // A hot afternoon lifts the condensing pressure by 80 psi.  Within 15 psi of the 325 psi
    // cut-out the rack unloads first, stepping its pattern down; the compressors that still owe
    // running time stay on, so the pressure may reach the cut-out: the rack then stops in every
    // pass above it, restarts below the 275 psi cut-in, and the alarm comes with it.
    plant.rack[0].ambient_psi = 260.0f;
    int stops = 0, restarts = 0, unload_passes = 0;
    bool alarm_seen = false;
    int was_status = pv::rfsg_algo_sctn_status(0);
    int was_index = pv::refr_rack_pattern1_index(0);
    Run(3600, [&] {
        const int status = pv::rfsg_algo_sctn_status(0);
        const int index = pv::refr_rack_pattern1_index(0);
        if (status == SG_UNLOADING_ON_HIGH_DISCHARGE) {
            ++unload_passes;
            ASSERT_LE(index, was_index) << "unloading never adds capacity";
        }
        if (status == SG_SHUTDOWN_HI_DISCH) {
            ASSERT_GT(unload_passes, 0) << "the rack unloads before it stops";
            ASSERT_EQ(Running(1), 0);
            for (int cp = 1; cp <= 4; ++cp)
                ASSERT_EQ(pv::rfcp_status(0, cp - 1), CP_SHUTDOWN_HI_DISCH);
            stops += was_status != SG_SHUTDOWN_HI_DISCH ? 1 : 0;
        } else if (was_status == SG_SHUTDOWN_HI_DISCH) {
            ++restarts;
            ASSERT_LT(dsch(), 275.0f);
        }
        if (dsch() > 325.0f && refr_pass_timers[PASS_ALGO] == pv::syst_refr_algo_interval()) {
            ASSERT_EQ(status, SG_SHUTDOWN_HI_DISCH);
        }
        alarm_seen |= Alarm_state(ALARM_DEF_HI_DSCH_PSI, 1) == 1;
        was_status = status;
        was_index = index;
    });
    EXPECT_GT(unload_passes, 0);
    EXPECT_GE(stops, 1);
    EXPECT_GE(restarts, 1);
    EXPECT_TRUE(alarm_seen);

    // The evening: once the store has been pulled down again, the rack runs as before and the
    // alarm clears.
    plant.rack[0].ambient_psi = 180.0f;
    Run(2400);
    const int32_t evening = plant.now;
    Plant_log_restart(&plant);
    Run(3600);
    EXPECT_EQ(Alarm_state(ALARM_DEF_HI_DSCH_PSI, 1), 0);
    EXPECT_EQ(pv::rfcp_high_psi_shutdown(0), 0);
    EXPECT_LT(pv::rfsg_algo_sctn_status(0), SG_SHUTDOWN_LO_SUCT);
    EXPECT_NEAR(plant.group[0].psi, TARGET_PSI, 4.0f);
    Expect_no_short_cycles(1, evening);
}

TEST_F(RackLoop, LossOfLoadStopsTheGroupAtItsCutOutAndItRecovers)
{
    Rack(1, {1});
    // A load the four compressors can only just meet: they all run, a little above the target.
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, 45.0f, 40.0f, 20.0f);
    ASSERT_EQ(Db_putfval(8.0, rfsg_psi_target_co_sp, 1), DB_AOK);
    Alarm_test_slot({.slot = 42, .def = ALARM_DEF_LO_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0,
                     .level = LEVEL_BELOW, .setpoint = 100});
    Start();
    Run(1800);
    ASSERT_EQ(Running(1), 4);
    // The cases' solenoids close at once: the four running compressors pull the suction down
    // faster than the control steps them off.
    plant.group[0].load = 0.0f;
    bool shut = false;
    Run(300, [&] {
        // Every algorithm pass that reads the pressure at or below the cut-out stops them all.
        const float seen = pv::anlg_current_value(pv::rfsg_sctn_psi(0) - 1) / 10.0f;
        if (refr_pass_timers[PASS_ALGO] == pv::syst_refr_algo_interval() && seen <= 8.0f) {
            ASSERT_EQ(pv::rfsg_algo_sctn_status(0), SG_SHUTDOWN_LO_SUCT);
            ASSERT_EQ(Running(1), 0);
            shut = true;
        }
    });
    EXPECT_TRUE(shut);
    EXPECT_EQ(Alarm_state(ALARM_DEF_LO_SUCTION_PSI, 1), 1);
    // The load comes back: released, staged up again, the alarm clears.
    plant.group[0].load = 20.0f;
    Run(1800);
    EXPECT_NE(pv::rfsg_algo_sctn_status(0), SG_SHUTDOWN_LO_SUCT);
    EXPECT_GE(Running(1), 1);
    EXPECT_EQ(Alarm_state(ALARM_DEF_LO_SUCTION_PSI, 1), 0);
    EXPECT_NEAR(plant.group[0].psi, TARGET_PSI, 4.0f);
}

TEST_F(RackLoop, OilFailureLocksOneCompressorOutWhileTheOthersCarryTheLoad)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, 25.0f, 300.0f, 20.0f);
    ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_lockout_on_oil_fail_enabl, 1), DB_AOK);
    for (int cp = 1; cp <= 4; ++cp) {
        ASSERT_GT(Plant_wire(rfcp_oil_psi, 1, cp), 0);
        ASSERT_GT(Plant_wire(rfcp_oil_reset, 1, cp), 0);
    }
    Start();
    Run(1800);
    // Compressor 2 loses its oil pressure.
    plant.group[0].comp[1].oil_net_psi = 2.0f;
    // Its position in the patterns still counts while it is locked: the steps that include it
    // give less, and the pressure swings wider than with a healthy rack.
    float lo = 1e9f, hi = -1e9f;
    int s = 0;
    Run(3 * 3600, [&] {
        if (++s > 1800) {
            lo = std::min(lo, plant.group[0].psi);
            hi = std::max(hi, plant.group[0].psi);
        }
    });
    const int slot = pv::rfcp_outp(0, 1);
    EXPECT_EQ(pv::digi_override_status(slot - 1), OVR_LOCKED);
    EXPECT_EQ(pv::rfcp_status(0, 1), CP_LOCKED_OFF_ON_OIL);
    EXPECT_EQ(pv::rfcp_num_of_oil_resets(0, 1), 3);
    EXPECT_FALSE(Relay_on(1, 2));
    EXPECT_GE(lo, TARGET_PSI - 6.0f);
    EXPECT_LE(hi, TARGET_PSI + 6.0f);
    // The fitter repairs it and clears the lockout; it takes its turns again.
    plant.group[0].comp[1].oil_net_psi = 40.0f;
    Db_putval(1, rfcp_clear_oil_lock, 1, 2);
    Db_putval(CP_OFF, rfcp_status, 1, 2);
    Db_putval(OVR_AUTO, digi_override_status, rfcp_outp, 1, 2);
    Db_putval(0, rfcp_num_of_oil_resets, 1, 2);
    const int32_t runs_before = plant.group[0].comp[1].run_seconds;
    Run(2 * 3600);
    EXPECT_GT(plant.group[0].comp[1].run_seconds, runs_before);
    EXPECT_EQ(pv::rfcp_num_of_oil_resets(0, 1), 0);
    for (int cp = 1; cp <= 4; ++cp)
        EXPECT_LE(Plant_most_starts_per_hour(&plant.group[0].comp[cp - 1], 0), STARTS_PER_HOUR_LIMIT) << cp;
}

TEST_F(RackLoop, InverterFaultBypassesToTheAlternateListAndTheOperatorClearsIt)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10}, TARGET_PSI, 15.0f, 300.0f, 20.0f);
    Inverter(1);
    Alarm_test_slot({.slot = 44, .def = ALARM_DEF_COMP_INV_FAIL, .i1 = 1, .i2 = 1, .i3 = 0,
                     .level = LEVEL_NON_ZERO});
    Start();
    Run(1800);
    ASSERT_TRUE(Relay_on(1, 1));
    // The inverter trips and stays faulty: three resets, then the bypass.
    plant.group[0].comp[0].inverter_fault = 1;
    float lo = 1e9f, hi = -1e9f;
    int s = 0;
    Run(3600, [&] {
        if (++s > 900) {
            lo = std::min(lo, plant.group[0].psi);
            hi = std::max(hi, plant.group[0].psi);
        }
    });
    EXPECT_EQ(pv::rfcp_inv_bypass_stat(0, 0), BYPASS_ON);
    EXPECT_EQ(alternate_pattern[0], 1);
    EXPECT_EQ(pv::rfcp_num_of_inv_resets(0, 0), 3);
    EXPECT_EQ(Alarm_state(ALARM_DEF_COMP_INV_FAIL, 1, 1), 1);
    // Each reset stops the compressor for half a minute; across the line the plant holds its band.
    EXPECT_GE(lo, TARGET_PSI - 5.0f);
    EXPECT_LE(hi, TARGET_PSI + 5.0f);
    // Repaired and cleared: back on the inverter.
    plant.group[0].comp[0].inverter_fault = 0;
    ASSERT_EQ(Db_putval(1, rfcp_clear_inv_bypass, 1, 1), DB_AOK);
    Run(1800);
    EXPECT_EQ(pv::rfcp_inv_bypass_stat(0, 0), BYPASS_NONE);
    EXPECT_EQ(alternate_pattern[0], 0);
    EXPECT_EQ(Alarm_state(ALARM_DEF_COMP_INV_FAIL, 1, 1), 0);
    EXPECT_TRUE(Relay_on(1, 1));
    EXPECT_GE(Speed_out(1), 50.0f);
    EXPECT_LT(Speed_out(1), 100.0f);
    Expect_no_short_cycles(1, 0, 2);   // compressor 1 was stopped by its resets
}

TEST_F(RackLoop, TwoStageRackKeepsItsHighSideForTheLowSide)
{
    // Suction group 1 is the high side at 40 psi; suction group 2, the low side at 10 psi,
    // discharges into it.
    Rack(1, {1, 2});
    ASSERT_EQ(Db_putval(1, refr_two_stage_cntl_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfsg_low_side, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcp_shut_lo_on_sctn_psi_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(60.0, rfcp_shut_psi_sp, 1), DB_AOK);
    Group(1, 40.0f, {10, 10, 10, 10}, 40.0f, 12.0f, 300.0f, 40.0f);
    Group(2, 10.0f, {8, 8, 8}, 10.0f, 12.0f, 240.0f, 10.0f);
    plant.group[1].high_side = 1;
    Start();

    // The high side runs whenever the low side does; it follows a low-side start in the next
    // algorithm pass (it is stepped first), so the low side never runs alone for longer.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    int s = 0, alone = 0;
    Run(3 * 3600, [&] {
        ++s;
        alone = pv::refr_rack_pattern1_index(1) > 1 && pv::refr_rack_pattern1_index(0) < 2 ? alone + 1 : 0;
        ASSERT_LE(alone, pv::syst_refr_algo_interval()) << s;
        if (s > 1800) {
            for (int g = 0; g < 2; ++g) {
                lo[g] = std::min(lo[g], plant.group[g].psi);
                hi[g] = std::max(hi[g], plant.group[g].psi);
            }
        }
    });
    EXPECT_GE(lo[0], 40.0f - 5.0f);
    EXPECT_LE(hi[0], 40.0f + 5.0f);
    EXPECT_GE(lo[1], 10.0f - 4.0f);
    EXPECT_LE(hi[1], 10.0f + 4.0f);
    Expect_no_short_cycles(1, 0);
    Expect_no_short_cycles(2, 0);

    // The high side's compressors are switched off by hand: its pressure climbs past 60 psi and
    // the low side stops; released, both come back.
    for (int cp = 1; cp <= 4; ++cp) {
        Db_putval(OVR_MANUAL, digi_override_status, rfcp_outp, 1, cp);
        Db_putval(0, digi_current_value, rfcp_outp, 1, cp);
    }
    bool low_side_stopped = false;
    Run(1200, [&] {
        if (pv::rfsg_algo_sctn_status(1) == SG_SHUTDOWN_BY_HIGH_SIDE) {
            low_side_stopped = true;
            ASSERT_EQ(Running(2), 0);
            ASSERT_EQ(pv::rfcp_status(1, 0), CP_SHUTDOWN_BY_HIGH_SIDE);
        }
    });
    EXPECT_TRUE(low_side_stopped);
    EXPECT_GT(plant.group[0].psi, 60.0f);
    for (int cp = 1; cp <= 4; ++cp)
        Db_putval(OVR_AUTO, digi_override_status, rfcp_outp, 1, cp);
    Run(2400);
    EXPECT_NE(pv::rfsg_algo_sctn_status(1), SG_SHUTDOWN_BY_HIGH_SIDE);
    EXPECT_GE(Running(2), 1);
    EXPECT_NEAR(plant.group[0].psi, 40.0f, 5.0f);
    EXPECT_NEAR(plant.group[1].psi, 10.0f, 4.0f);
}

// The step patterns rebuilt under a running rack (a compressor setting or the list in use
// changed, as a technician changes them with the plant running): every compressor that the
// pressure needs keeps running through the rebuild, the index stays inside the new list, and
// nothing of the old list is left behind its count.
namespace {

constexpr int FOUR = 4;
constexpr float HEAVY_LOAD = 45.0f;   // more than four compressors of 10 give: all four run

void Expect_list_cleared_after(int count)
{
    for (int i = count + 1; i <= PATTERN_LIST_MAX; ++i)
        ASSERT_EQ(pv::refr_rack_pattern1(0, i - 1), 0) << "entry " << i;
}

}  // namespace

TEST_F(RackLoop, ManualPatternsTakenUnderARunningRackKeepTheCompressorsThePressureNeeds)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, HEAVY_LOAD, 40.0f, 20.0f);
    Start();
    Run(1800);
    ASSERT_EQ(Running(1), FOUR);
    ASSERT_GT(plant.group[0].psi, TARGET_PSI);

    // Manual patterns chosen before any manual entry is made: the automatic list stays in force.
    ASSERT_EQ(Db_putval(1, refr_manual_patterns, 1), DB_AOK);
    Run(600, [&] { ASSERT_EQ(Running(1), FOUR); });
    EXPECT_EQ(pv::rfcp_max_pattern(0), FOUR + 1);
    EXPECT_EQ(pv::refr_rack_pattern1(0, FOUR), 0xF);

    // Three manual steps are counted before they are entered: still nothing to run by.
    ASSERT_EQ(Db_putval(3, rfcp_max_pattern2, 1), DB_AOK);
    Run(60, [&] { ASSERT_EQ(Running(1), FOUR); });
    EXPECT_EQ(pv::rfcp_max_pattern(0), FOUR + 1);

    // The steps entered (off, two compressors, all four) and the list taken, as the pattern
    // screen takes it, while the pressure asks for all four: the index lands on all four, not on
    // what index 5 of the old list meant.
    const uint16_t manual[] = {0x0, 0x3, 0xF};
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(Db_putval(manual[i - 1], refr_rack_pattern2, 1, i), DB_AOK);
    ASSERT_EQ(Db_putval(REBUILD_PATTERNS_REQUEST, refr_rebuild_patterns), DB_AOK);
    Run(600, [&] { ASSERT_EQ(Running(1), FOUR); });
    EXPECT_EQ(pv::rfcp_max_pattern(0), 3);
    EXPECT_EQ(pv::refr_rack_pattern1_index(0), 3);
    Expect_list_cleared_after(3);

    // The manual list is the one in force: under a lighter load the rack runs two or four.
    plant.group[0].load = 25.0f;
    std::set<int> counts;
    Run(3600, [&] { counts.insert(Running(1)); });
    EXPECT_TRUE(counts.count(2));
    EXPECT_FALSE(counts.count(1));
    EXPECT_FALSE(counts.count(3));
}

TEST_F(RackLoop, UnloadersAddedToRunningCompressorsKeepThemRunningLoaded)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, HEAVY_LOAD, 40.0f, 20.0f);
    Start();
    Run(1800);
    ASSERT_EQ(Running(1), FOUR);

    // Two unloaders on every compressor (a third of its capacity each), their valves wired.
    for (int cp = 1; cp <= FOUR; ++cp) {
        ASSERT_EQ(Db_putval(2, rfcp_num_of_unld, 1, cp), DB_AOK);
        for (int u = 1; u <= 2; ++u)
            Plant_address_point(rfcp_unld, pv::rfcp_unld(0, cp - 1, u - 1));
    }
    // The next algorithm pass switches by the new list: an index within it, the old entries gone.
    Run(pv::syst_refr_algo_interval());
    const int count = pv::rfcp_max_pattern(0);
    ASSERT_GT(count, 2 * (FOUR + 1));
    EXPECT_GE(pv::refr_rack_pattern1_index(0), 1);
    EXPECT_LE(pv::refr_rack_pattern1_index(0), count);
    Expect_list_cleared_after(count);
    // The pressure still asks for everything: every compressor runs with both unloaders loaded.
    const auto all_loaded = [] {
        for (int cp = 1; cp <= FOUR; ++cp) {
            ASSERT_TRUE(Relay_on(1, cp)) << cp;
            for (int u = 1; u <= 2; ++u)
                ASSERT_NE(pv::digi_current_value(pv::rfcp_unld(0, cp - 1, u - 1) - 1), 0) << cp << "/" << u;
        }
    };
    all_loaded();
    Run(600, [&] {
        all_loaded();
        ASSERT_GT(plant.group[0].psi, TARGET_PSI);
    });
}

TEST_F(RackLoop, CompressorsTakenFromARunningGroupLeaveTheIndexInTheShorterList)
{
    Rack(1, {1});
    Group(1, TARGET_PSI, {10, 10, 10, 10}, TARGET_PSI, HEAVY_LOAD, 300.0f, 20.0f);
    Start();
    Run(1800);
    ASSERT_EQ(Running(1), FOUR);
    ASSERT_EQ(pv::refr_rack_pattern1_index(0), FOUR + 1);

    // Two compressors go while all four run, and the load falls to what one compressor meets.
    ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
    plant.group[0].load = 12.0f;
    Run(1);
    ASSERT_EQ(pv::rfcp_max_pattern(0), 3);
    EXPECT_EQ(pv::refr_rack_pattern1_index(0), 3);   // both that are left keep running
    Expect_list_cleared_after(3);
    // The group steps down as soon as the pressure falls and holds its band.
    float lo = 1e9f, hi = -1e9f;
    int s = 0;
    Run(3600, [&] {
        ASSERT_LE(pv::refr_rack_pattern1_index(0), 3);
        if (++s > 1800) {
            lo = std::min(lo, plant.group[0].psi);
            hi = std::max(hi, plant.group[0].psi);
        }
    });
    EXPECT_GE(lo, TARGET_PSI - 4.0f);
    EXPECT_LE(hi, TARGET_PSI + 4.0f);
    // The compressor that cycles keeps the group's cycle time.
    for (int cp = 1; cp <= 2; ++cp) {
        const PLANT_COMP& c = plant.group[0].comp[cp - 1];
        if (c.shortest_cycle != 0x7FFFFFFF) {
            EXPECT_GE(c.shortest_cycle, CYCLE_MINUTES * 60) << cp;
        }
    }
}
