// The supply fan's drive against the zone plant: faults reset a limited number of times and then
// bypassed until the clear request, a drive that runs without proof, the reset count forgotten
// after a quiet half day, a restart that finds the drive bypassed, an RXT drive whose node stops
// answering, and the drive's speed on the supply air (by the controller and stepwise).
#include "control/hvac/hvac_drive.h"
#include "control/hvac/hvac_read.h"
#include "control/common/outputs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "tests/support/refr_plant_model.h"
#include "tests/control/hvac_fixture.h"

namespace {

constexpr ALARM_DEF_NUM ALARM_FAN_DRIVE_RESETS = ALARM_DEF_FAN_DRIVE_RESETS;
constexpr ALARM_DEF_NUM ALARM_FAN_DRIVE_FAILURE = ALARM_DEF_FAN_DRIVE_FAIL;
constexpr int32_t ALARM_LEVEL_NON_ZERO = 9;
constexpr int32_t RESETS_SLOT = 40;
constexpr int32_t FAILURE_SLOT = 41;
constexpr int RESET_DELAY = 20;
constexpr int PROOF_DELAY = 15;

class HvacDrive : public HvacTest {
protected:
    void SetUp() override
    {
        HvacTest::SetUp();
        Zone_configure(&zone, 1, false);
        Zone_configure_drive(&zone);
        ASSERT_EQ(Db_putval(RESET_DELAY, hvfn_inv_reset_delay, 1), DB_AOK);
        Slot(RESETS_SLOT, ALARM_FAN_DRIVE_RESETS, 1, 0, ALARM_LEVEL_NON_ZERO);
        Slot(FAILURE_SLOT, ALARM_FAN_DRIVE_FAILURE, 1, 0, ALARM_LEVEL_NON_ZERO);
        // A space that stays at 75.0 F with cooling stage 1 running (target 74.0).
        zone.envelope = 0.0f;
        zone.zone_temp = 75.0f;
        zone.supply_drop = 12.0f;
        zone.drive_fault_clears = 1;
    }
    static uint8_t Inv_state() { return Hvac_unit(1).inv_state; }
    static int Resets() { return pv::hvfn_inv_num_resets(0); }
    static int Bypass_stat() { return pv::hvfn_inv_bypass_stat(0); }
    int Bypass_override() const { return pv::digi_override_status(zone.io.inv_bypass - 1); }
    float Speed() const { return pv::anlg_current_value(zone.io.inv_speed - 1) / 10.0f; }
    float Supply() const { return pv::anlg_current_value(zone.io.supply_sensor - 1) / 10.0f; }
    // A fault that the next reset clears; the seconds from the fault to the drive running again.
    int Fault_and_reset()
    {
        zone.drive_fault = 1;
        int t = 0;
        while (Fan_status() != FNS_RESETTING && t < 30) {
            Seconds(1);
            ++t;
        }
        EXPECT_EQ(Fan_status(), FNS_RESETTING);
        EXPECT_TRUE(On(zone.io.inv_reset));
        int held = 0;
        while (Fan_status() == FNS_RESETTING && held < RESET_DELAY + 10) {
            Seconds(1);
            ++held;
        }
        EXPECT_GE(held, RESET_DELAY - 3);
        EXPECT_LE(held, RESET_DELAY + 7);   // the countdown starts on the next pass
        EXPECT_FALSE(On(zone.io.inv_reset));
        EXPECT_TRUE(On(zone.io.inv_run));
        return t + held;
    }
};

}  // namespace

TEST_F(HvacDrive, ResetsThenBypassUntilClearedThroughTheChangeAction)
{
    Start();
    Seconds(60);
    ASSERT_TRUE(On(zone.io.inv_run));
    ASSERT_EQ(Inv_state(), INV_NORMAL);

    // Three faults are reset.
    for (int n = 1; n <= 3; ++n) {
        Fault_and_reset();
        Pass();
        EXPECT_EQ(Resets(), n);
        EXPECT_TRUE(Fan_status() == FNS_ON || Fan_status() == FNS_ON_VERIFYING) << int(Fan_status());
        EXPECT_EQ(Inv_state(), INV_NORMAL);
    }
    EXPECT_TRUE(Slot_active(RESETS_SLOT));

    // The fourth bypasses: the fan runs on mains, the bypass relay held, alarm 65 every pass.
    zone.drive_fault = 1;
    zone.drive_fault_clears = 0;
    Passes(2);
    EXPECT_EQ(Inv_state(), INV_BYPASSED);
    EXPECT_EQ(Fan_status(), FNS_BYPASS_FAULT);
    EXPECT_TRUE(On(zone.io.inv_bypass));
    EXPECT_EQ(Bypass_override(), OVR_LOCKED);
    EXPECT_EQ(Bypass_stat(), BYP_BYPASSED);
    EXPECT_FALSE(On(zone.io.inv_run));
    Passes(5);
    EXPECT_TRUE(Slot_active(FAILURE_SLOT));
    EXPECT_EQ(Zone_fan_speed(&zone), 100.0f);

    // The clear, written as a screen writes it: relay back, count 0, both alarms cleared.
    zone.drive_fault = 0;
    ASSERT_EQ(Gl_putval(1, hvfn_clear_inv_bypass, 1), DB_AOK);
    EXPECT_EQ(Bypass_override(), OVR_AUTO);
    EXPECT_EQ(Bypass_stat(), BYP_CLEAR_REQUESTED);
    Pass();
    EXPECT_EQ(Inv_state(), INV_NORMAL);
    EXPECT_EQ(Bypass_stat(), BYP_NONE);
    EXPECT_EQ(Resets(), 0);
    EXPECT_FALSE(On(zone.io.inv_bypass));
    Passes(3);
    EXPECT_FALSE(Slot_active(FAILURE_SLOT));
    EXPECT_FALSE(Slot_active(RESETS_SLOT));
    EXPECT_TRUE(On(zone.io.inv_run));
    EXPECT_GT(Speed(), 0.0f);
}

TEST_F(HvacDrive, NoProofResetsOrBypassesAndAQuietHalfDayForgetsTheCount)
{
    Start();
    Seconds(60);
    // Running without proof: reset after the proof delay.
    zone.drive_proof_fails = 1;
    int t = 0;
    while (Fan_status() != FNS_RESETTING && t < 60) {
        Seconds(1);
        ++t;
    }
    EXPECT_EQ(Fan_status(), FNS_RESETTING);
    EXPECT_GE(t, PROOF_DELAY);
    zone.drive_proof_fails = 0;
    Seconds(RESET_DELAY + 6);
    EXPECT_EQ(Resets(), 1);
    EXPECT_EQ(Inv_state(), INV_NORMAL);

    // Twelve quiet hours: the count goes back to 0.
    Seconds(12 * 3600 + 10);
    EXPECT_EQ(Resets(), 0);

    // With no reset left, a drive without proof is bypassed on No Proof.
    ASSERT_EQ(Db_putval(0, hvfn_inv_max_resets, 1), DB_AOK);
    zone.drive_proof_fails = 1;
    Seconds(PROOF_DELAY + 10);
    EXPECT_EQ(Inv_state(), INV_BYPASSED);
    EXPECT_EQ(Fan_status(), FNS_BYPASS_NO_PROOF);
    EXPECT_TRUE(On(zone.io.inv_bypass));
}

TEST_F(HvacDrive, RestartFindsTheBypassAndTheFirstFaultBypassesWithoutResets)
{
    ASSERT_EQ(Db_putval(0, hvfn_inv_max_resets, 1), DB_AOK);
    Start();
    Seconds(30);
    zone.drive_fault = 1;
    zone.drive_fault_clears = 0;
    Passes(2);
    ASSERT_EQ(Inv_state(), INV_BYPASSED);
    EXPECT_EQ(Resets(), 0);

    // A new start of the task (its start steps): the drive is fixed meanwhile, but the bypass is
    // not cleared, so the unit starts bypassed, on mains, the relay held again.
    zone.drive_fault = 0;
    Hvac_init_relays();
    Hvac_init_units();
    EXPECT_EQ(Inv_state(), INV_BYPASSED);
    EXPECT_TRUE(On(zone.io.inv_bypass));
    EXPECT_EQ(Bypass_override(), OVR_LOCKED);
    Passes(3);
    EXPECT_EQ(Fan_status(), FNS_BYPASS_FAULT);
    EXPECT_TRUE(On(zone.io.inv_bypass));
    EXPECT_FALSE(On(zone.io.inv_run));
    EXPECT_TRUE(Slot_active(FAILURE_SLOT));
    ASSERT_EQ(Gl_putval(1, hvfn_clear_inv_bypass, 1), DB_AOK);
    Passes(3);
    EXPECT_EQ(Inv_state(), INV_NORMAL);
    EXPECT_TRUE(On(zone.io.inv_run));
    EXPECT_FALSE(On(zone.io.inv_bypass));
}

TEST_F(HvacDrive, RxtDriveThatStopsAnsweringIsAFault)
{
    ASSERT_EQ(Db_putval(FAN_VARIABLE_RXT, hvfn_fan_type, 1), DB_AOK);
    const int node = Plant_wire(hvfn_inv_rxt, 1);
    ASSERT_GT(node, 0);
    BDPT_REC rec{};
    ASSERT_EQ(Db_getbp(&rec, hvfn_inv_rxt, 1), DB_AOK);
    const int address = rec.node;
    ASSERT_GT(address, 0);
    ASSERT_EQ(Db_putval(0, hvfn_inv_max_resets, 1), DB_AOK);
    pv::syst_io_network_status() = 255;
    pv::dbsy_node_status(BDPT_KIND_RX, address - 1) = 1;
    pv::octl_rxt_drv_status_in(node - 1) = 0x04;   // running, proven
    Start();
    Passes(5);
    EXPECT_EQ(Inv_state(), INV_NORMAL);
    EXPECT_EQ(pv::octl_rxt_run(node - 1), 1) << "the run command reaches the node";
    // The node does not answer: a fault; without resets allowed, the bypass.
    pv::dbsy_node_status(BDPT_KIND_RX, address - 1) = 0;
    Pass();
    EXPECT_EQ(Inv_state(), INV_BYPASSED);
    EXPECT_TRUE(On(zone.io.inv_bypass));
    // A drive node outside the node table never answers.
    EXPECT_EQ(Hvac_drive_online(0), 0);
    EXPECT_EQ(Hvac_drive_online(200), 0);
    pv::syst_io_network_status() = 0;
    EXPECT_EQ(Hvac_drive_online(200), 1);
}

TEST_F(HvacDrive, ControllerSettlesTheSupplyAirOnItsTarget)
{
    // Cooling: the supply air lies 12.0 F x 100 / speed below the 75.0 F zone; 54.5 F needs about
    // 58.5 %.
    Start();
    Seconds(3600);
    ASSERT_EQ(Unit_status(), HST_MAINT_COOL);
    EXPECT_NEAR(Supply(), 54.5f, 1.0f);
    EXPECT_GE(Speed(), 50.0f);
    EXPECT_LE(Speed(), 100.0f);
    // The target changed under the running task.
    ASSERT_EQ(Db_putfval(56.0f, hvfn_cool_rampup_trgt_lat, 1), DB_AOK);
    Seconds(3600);
    EXPECT_NEAR(Supply(), 56.0f, 1.0f);
}

TEST_F(HvacDrive, StepwiseSpeedAndItsLimits)
{
    ASSERT_EQ(Db_putval(0, hvfn_inv_use_pid, 1), DB_AOK);
    plant_on = false;
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvfn_inp, 1), DB_AOK);
    ASSERT_EQ(Db_putval(DB_POINT_FREE, hvcl_cool_stages_inp, 1, 1), DB_AOK);
    Set_digital(zone.io.inv_proof, 1);
    Sensor(zone.io.zone_sensor[0], 75.0f);
    Sensor(zone.io.zone_sensor[1], 75.0f);
    Sensor(zone.io.supply_sensor, 55.0f);
    Start();
    Passes(40);
    ASSERT_EQ(Unit_status(), HST_MAINT_COOL);
    // Cooling toward 54.5: 55.0 holds, 55.5 lowers by 2 %, 54.0 raises by 5 %.
    const struct {
        float supply;
        float change;
    } steps[] = {{55.0f, 0.0f}, {55.5f, -2.0f}, {54.0f, 5.0f}, {55.0f, 0.0f}};
    ASSERT_EQ(Db_putfval(70.0f, anlg_current_value, DB_IDX_POINT, zone.io.inv_speed), DB_AOK);
    for (const auto& c : steps) {
        Sensor(zone.io.supply_sensor, c.supply);
        const float before = Speed();
        Pass();
        EXPECT_FLOAT_EQ(Speed(), before + c.change) << c.supply;
    }
    // Held far above the target, the speed sinks to the cooling minimum and stays there.
    Sensor(zone.io.supply_sensor, 60.0f);
    Passes(30);
    EXPECT_FLOAT_EQ(Speed(), 50.0f);

    // Limits by mode, worked out on the unit in hand.
    hvac_cur_unit = 1;
    hvac_dims[DK_AH] = 1;
    hvac_fan_type = FAN_VARIABLE_VO;
    const struct {
        uint8_t status;
        uint8_t heat;      // heat-reclaim stage 1 running
        int32_t from;      // speed before, tenths
        float supply;
        int32_t expect;
    } limits[] = {
        {HST_SATISFIED, 0, 800, 55.0f, 500},      // state 4: the drive's minimum
        {HST_DEHUMIDIFY, 1, 500, 44.5f, 900},     // dehumidifying with heat: 90 .. 100 %
        {HST_DEHUMIDIFY, 0, 900, 44.5f, 750},     // without heat: 50 .. 75 %
        {HST_MAINT_COOL, 0, 1000, 50.0f, 1000},   // cooling maximum, raised no further
    };
    ASSERT_EQ(Db_putval(0, hvac_high_supply_lockout, 1), DB_AOK);
    for (const auto& c : limits) {
        pv::hvac_status(0) = c.status;
        pv::hvac_heat_status(0, 0) = c.heat ? HTS_ON : HTS_OFF;
        Sensor(zone.io.supply_sensor, c.supply);
        pv::anlg_current_value(zone.io.inv_speed - 1) = static_cast<int16_t>(c.from);
        Hvac_readings_new_unit();
        Hvac_fan_speed_calc(Hvac_unit(1), 0);
        EXPECT_EQ(Hvac_unit(1).fan_pct, c.expect) << int(c.status) << " from " << c.from;
    }
}
