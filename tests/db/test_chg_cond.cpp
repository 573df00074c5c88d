// Change actions of the refrigeration structure III: condensers, receivers and exhaust fans.
#include "db/changes/chg_refr.h"
#include "tests/db/refr_support.h"

namespace {
constexpr int32_t STYLE_NONE = 0, STYLE_AIR = 1, STYLE_EVAP = 2, STYLE_WATER = 3;
constexpr int32_t SENSOR_DSCH = 1, SENSOR_AVERAGE = 3;
constexpr int32_t METHOD_FANS = 1, METHOD_TARGET = 2;

// Each test starts from the rack set up by Racks({1}), writes a setting through Db_putval, and
// checks which inputs, outputs and listed setpoints came or went with it. Settings build on each
// other within a test, so the order of the writes matters. Has and Odp_listed take indices counted
// from 1, the pv accessors count from 0, so rack 1 is pv index 0.
class CondActions : public RefrTest {
protected:
    void SetUp() override
    {
        RefrTest::SetUp();
        Racks({1});
    }
};
}  // namespace

TEST_F(CondActions, AirCooledToEvaporative)
{
    // Choosing a style fills in a whole set of defaults, and the checks below read them before
    // anything else is written.
    ASSERT_EQ(Db_putval(STYLE_AIR, rfcd_cond_style, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_fan_style(0), 1);
    EXPECT_EQ(pv::rfcd_num_of_fans(0), 6);
    EXPECT_EQ(pv::rfcd_cntl_mthd(0), METHOD_TARGET);
    EXPECT_EQ(pv::rfcd_air_paired_fans(0), 1);   // six fans in three pairs
    // Outputs are numbered by pair and not by fan, so six fans end at output 3.
    EXPECT_TRUE(Has(rfcd_fan_outp, 1, 3));
    EXPECT_FALSE(Has(rfcd_fan_outp, 1, 4));
    EXPECT_TRUE(Has(rfcd_fan_inp, 1, 3));        // one input each pair
    EXPECT_TRUE(Odp_listed(rfcd_target_dsch_psi_sp, 1));
    // Enabling the split valve starts with the single split, which has one fan output without a
    // stage index.
    ASSERT_EQ(Db_putval(1, rfcd_air_split_valve_enabl, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_split_fan, 1));
    ASSERT_EQ(Db_putval(SENSOR_AVERAGE, rfcd_cntl_sensor_type, 1), DB_AOK);
    // Averaging starts with two condenser sensors, both of them pressures until a type is changed.
    EXPECT_EQ(pv::rfcd_avg_cond_num(0), 2);
    EXPECT_TRUE(Has(rfcd_avg_cond_pres, 1, 2));
    // Changing the type swaps the point: the temperature input comes and the pressure input of the
    // same sensor has to go, or the sensor would hold two points.
    ASSERT_EQ(Db_putval(1, rfcd_avg_cond_type, 1, 2), DB_AOK);
    EXPECT_TRUE(Has(rfcd_avg_cond_temp, 1, 2));
    EXPECT_FALSE(Has(rfcd_avg_cond_pres, 1, 2));
    ASSERT_EQ(Db_putval(SENSOR_DSCH, rfcd_cntl_sensor_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(METHOD_FANS, rfcd_cntl_mthd, 1), DB_AOK);
    // Under the fan method each pair has its own setpoint, so 3 is the last one for six fans.
    EXPECT_TRUE(Odp_listed(rfcd_fan_ci_sp, 1, 3));
    // Averaging is switched on again so that its sensors are in place when the style changes, and
    // their removal can be checked.
    ASSERT_EQ(Db_putval(SENSOR_AVERAGE, rfcd_cntl_sensor_type, 1), DB_AOK);

    // The style changes while paired fans, split valve, average sensors and fan setpoints are all
    // configured. Each must be given back, and the evaporative defaults take their place.
    ASSERT_EQ(Db_putval(STYLE_EVAP, rfcd_cond_style, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_air_paired_fans(0), 0);
    EXPECT_EQ(pv::rfcd_fan_style(0), 0);
    EXPECT_EQ(pv::rfcd_num_of_fans(0), 1);
    EXPECT_TRUE(Has(rfcd_fan_outp, 1, 1));
    // Runs to 12 so that no output above the first is left, whatever the earlier count was.
    for (int32_t f = 2; f <= 12; ++f)
        EXPECT_FALSE(Has(rfcd_fan_outp, 1, f)) << f;
    EXPECT_FALSE(Has(rfcd_split_fan, 1));
    EXPECT_FALSE(Has(rfcd_split_vlv, 1));
    for (int32_t s = 1; s <= 8; ++s) {
        EXPECT_FALSE(Has(rfcd_avg_cond_temp, 1, s)) << s;
        EXPECT_FALSE(Has(rfcd_avg_cond_pres, 1, s)) << s;
    }
    // Fan 1 still has its output here, yet its setpoint leaves the list.
    EXPECT_FALSE(Odp_listed(rfcd_fan_ci_sp, 1, 1));
    // The evaporative defaults are two pumps, each with an output and an input, plus louver
    // control and sump, each switched on together with its point.
    EXPECT_EQ(pv::rfcd_evap_num_of_pumps(0), 2);
    EXPECT_TRUE(Has(rfcd_evap_pump_outp, 1, 2));
    EXPECT_TRUE(Has(rfcd_evap_pump_inp, 1, 2));
    EXPECT_EQ(pv::rfcd_evap_louver_cntl_enabl(0), 1);
    EXPECT_TRUE(Has(rfcd_evap_louver, 1));
    EXPECT_TRUE(Odp_listed(rfcd_evap_louver_ci_sp, 1));
    EXPECT_TRUE(Odp_listed(rfcd_evap_pump_ci_sp, 1));
    EXPECT_EQ(pv::rfcd_evap_sump_enable(0), 1);
    EXPECT_TRUE(Has(rfcd_anlg_evap_sump_lvl, 1));
    // And back to no condenser: nothing of the evaporative one is left.
    ASSERT_EQ(Db_putval(STYLE_NONE, rfcd_cond_style, 1), DB_AOK);
    for (int32_t p : {rfcd_evap_louver, rfcd_anlg_evap_sump_lvl})
        EXPECT_FALSE(Has(p, 1)) << p;
    EXPECT_FALSE(Has(rfcd_evap_pump_outp, 1, 1));
    EXPECT_FALSE(Has(rfcd_fan_outp, 1, 1));
    EXPECT_FALSE(Odp_listed(rfcd_evap_louver_ci_sp, 1));
}

TEST_F(CondActions, FanCountsOfPairedCondensers)
{
    ASSERT_EQ(Db_putval(STYLE_AIR, rfcd_cond_style, 1), DB_AOK);
    // An odd count ends the pairing: seven fans one by one.
    ASSERT_EQ(Db_putval(7, rfcd_num_of_fans, 1), DB_AOK);
    // Seven fans do not divide into pairs, so the pairing flag falls to 0 and outputs and inputs
    // are counted per fan: number 7 exists, number 8 does not.
    EXPECT_EQ(pv::rfcd_air_paired_fans(0), 0);
    EXPECT_EQ(pv::rfcd_air_monitor_fans(0), 0);
    EXPECT_TRUE(Has(rfcd_fan_outp, 1, 7));
    EXPECT_TRUE(Has(rfcd_fan_inp, 1, 7));
    EXPECT_FALSE(Has(rfcd_fan_outp, 1, 8));
    // Paired again, four fans in two pairs; eight take pairs 3 and 4 with their setpoints.
    ASSERT_EQ(Db_putval(4, rfcd_num_of_fans, 1), DB_AOK);
    // The count is made even before pairing is switched on, so 4 / 2 gives outputs 1 and 2.
    ASSERT_EQ(Db_putval(1, rfcd_air_paired_fans, 1), DB_AOK);
    ASSERT_EQ(Db_putval(METHOD_FANS, rfcd_cntl_mthd, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_fan_outp, 1, 2));
    EXPECT_FALSE(Has(rfcd_fan_outp, 1, 3));
    EXPECT_TRUE(Odp_listed(rfcd_fan_ci_sp, 1, 2));
    EXPECT_FALSE(Odp_listed(rfcd_fan_ci_sp, 1, 3));
    ASSERT_EQ(Db_putval(8, rfcd_num_of_fans, 1), DB_AOK);
    for (int32_t f = 3; f <= 4; ++f) {
        EXPECT_TRUE(Has(rfcd_fan_outp, 1, f)) << f;
        EXPECT_TRUE(Odp_listed(rfcd_fan_ci_sp, 1, f)) << f;
        EXPECT_TRUE(Odp_listed(rfcd_fan_co_sp, 1, f)) << f;
    }
    // 8 / 2 = 4 outputs; a fifth would mean that the new fans were added one by one.
    EXPECT_FALSE(Has(rfcd_fan_outp, 1, 5));
    // Auto rotation ends below two pairs; cleared, the first fan leads again.
    ASSERT_EQ(Db_putval(1, rfcd_auto_rotate, 1), DB_AOK);
    // Two fans are a single pair, which leaves nothing to rotate with.
    ASSERT_EQ(Db_putval(2, rfcd_num_of_fans, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_auto_rotate(0), 0);
    // Compares the full list of calls, so it also proves that none of the earlier count changes
    // called this service.
    EXPECT_EQ(Calls("refr_lead_cond_fan_first"), (std::vector<SVC_CALL>{{"refr_lead_cond_fan_first", {1}}}));
}

TEST_F(CondActions, SplitMethodsFillTheirDefaultsOnlyFromTheSingleSplit)
{
    ASSERT_EQ(Db_putval(STYLE_AIR, rfcd_cond_style, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcd_air_split_valve_enabl, 1), DB_AOK);
    // The sensor is chosen before the method, so the defaults filled in next are the pressure
    // levels.
    ASSERT_EQ(Db_putval(1, rfcd_split_sensor, 1), DB_AOK);   // discharge
    ASSERT_EQ(Db_putval(3, rfcd_split_method, 1), DB_AOK);
    // The three default levels step down by 20 psi: 80, 60, 40.
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_multi_split_psi, 1, 1), 80.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_multi_split_psi, 1, 2), 60.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_multi_split_psi, 1, 3), 40.0f);
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_split_psi_deadband, 1), 10.0f);
    // The single split output gives way to one fan and one valve output for each stage.
    EXPECT_FALSE(Has(rfcd_split_fan, 1));
    EXPECT_TRUE(Has(rfcd_split_fan_multi, 1, 3));
    EXPECT_TRUE(Has(rfcd_split_vlv_multi, 1, 3));
    ASSERT_EQ(Db_putval(1, rfcd_split_method, 1), DB_AOK);
    EXPECT_FALSE(Has(rfcd_split_vlv_multi, 1, 3));
    // A level of 70 differs from the default of 80, so the next check can tell a kept value from a
    // refilled one.
    ASSERT_EQ(Db_putfval(70.0, rfcd_multi_split_psi, 1, 1), DB_AOK);
    // This time method 3 is entered from method 1 and not from the single split, so the 70 stays.
    ASSERT_EQ(Db_putval(3, rfcd_split_method, 1), DB_AOK);
    EXPECT_FLOAT_EQ(Db_getfval(rfcd_multi_split_psi, 1, 1), 70.0f);
    // Switching the valve off also resets the method to 0 and removes the outputs of both the
    // single and the staged split.
    ASSERT_EQ(Db_putval(0, rfcd_air_split_valve_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_split_method(0), 0);
    EXPECT_FALSE(Has(rfcd_split_fan, 1));
    EXPECT_FALSE(Has(rfcd_split_fan_multi, 1, 1));
}

TEST_F(CondActions, TheOutsideHumidityStaysWhileAnyRackComparesWithTheWetBulb)
{
    // Gives rack 2 a suction group, so that two racks can use the comparison.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcd_avg_cond_compare, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfcd_avg_cond_compare, 2), DB_AOK);
    EXPECT_TRUE(Has(hvdh_outside_humidity));
    // The humidity input has no rack index and is shared. Switching rack 1 off must look at the
    // other racks before releasing it; only the second 0 leaves no user.
    ASSERT_EQ(Db_putval(0, rfcd_avg_cond_compare, 1), DB_AOK);
    EXPECT_TRUE(Has(hvdh_outside_humidity));
    ASSERT_EQ(Db_putval(0, rfcd_avg_cond_compare, 2), DB_AOK);
    EXPECT_FALSE(Has(hvdh_outside_humidity));
}

TEST_F(CondActions, WaterCooledCondenserAndReceiver)
{
    ASSERT_EQ(Db_putval(STYLE_WATER, rfcd_cond_style, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_wcc_temp_valve, 1));
    ASSERT_EQ(Db_putval(1, rfcd_wcc_ctrl_water_supply, 1), DB_AOK);
    // Alternate pumps bring a second pump output.
    ASSERT_EQ(Db_putval(1, rfcd_wcc_use_alt_pumps, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_wcc_pump_ctrl, 1, 2));
    ASSERT_EQ(Db_putval(1, rfcd_wcc_ctrl_cooling_tower, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_wcc_tower_fan, 1));
    // The drive takes over from the fan's own output, so one point goes as the other comes.
    ASSERT_EQ(Db_putval(1, rfcd_wcc_tower_fan_control, 1), DB_AOK);   // on a VO drive
    EXPECT_FALSE(Has(rfcd_wcc_tower_fan, 1));
    EXPECT_TRUE(Has(rfcd_inv, 1));
    // Sensor type 1 controls by temperature: the condenser temperature replaces the discharge
    // pressure and the temperature target is listed.
    ASSERT_EQ(Db_putval(1, rfcd_wcc_ctrl_snsr_type, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_cond_temp, 1));
    EXPECT_FALSE(Has(rfcd_dsch_psi, 1));
    EXPECT_TRUE(Odp_listed(rfcd_target_temp, 1));
    // Switching off the water supply takes its dependants along: the cooling tower setting falls
    // to 0 and both pump outputs and the sump temperature go, without a write to any of them.
    ASSERT_EQ(Db_putval(0, rfcd_wcc_ctrl_water_supply, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_wcc_ctrl_cooling_tower(0), 0);
    EXPECT_FALSE(Has(rfcd_wcc_pump_ctrl, 1, 1));
    EXPECT_FALSE(Has(rfcd_wcc_pump_ctrl, 1, 2));
    EXPECT_FALSE(Has(rfcd_wcc_tower_sump_temp, 1));

    ASSERT_EQ(Db_putval(1, rfsu_receiver_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfsu_cntl_enabl, 1), DB_AOK);
    EXPECT_TRUE(Has(rfsu_outp, 1));
    EXPECT_TRUE(Has(rfcd_dleg_temp, 1));
    ASSERT_EQ(Db_putval(0, rfsu_mntr_liq_lvl_type, 1), DB_AOK);
    EXPECT_TRUE(Has(rfsu_liq_lvl_anlg_inp, 1));
    // The two level types exclude each other; the analog input is given back when the digital one
    // comes.
    ASSERT_EQ(Db_putval(1, rfsu_mntr_liq_lvl_type, 1), DB_AOK);
    EXPECT_FALSE(Has(rfsu_liq_lvl_anlg_inp, 1));
    EXPECT_TRUE(Has(rfsu_liq_lvl_digi_inp, 1));
    // Disabling the receiver also resets its control setting, and with it go the output and the
    // drop leg temperature.
    ASSERT_EQ(Db_putval(0, rfsu_receiver_enabl, 1), DB_AOK);
    EXPECT_EQ(pv::rfsu_cntl_enabl(0), 0);
    EXPECT_FALSE(Has(rfsu_outp, 1));
    EXPECT_FALSE(Has(rfcd_dleg_temp, 1));
}

TEST_F(CondActions, ExhaustFans)
{
    // The exhaust fan settings carry no rack index: Has takes just the fan or sensor number here.
    ASSERT_EQ(Db_putval(1, rffn_exhaust_fan_enabl), DB_AOK);
    EXPECT_TRUE(Has(rffn_fan_outp, 1));
    EXPECT_TRUE(Has(rffn_exha_rm_temp, 1));
    EXPECT_TRUE(Odp_listed(rffn_target_temp));
    // Fan monitoring is on before the count rises, so each added fan brings an input as well as an
    // output.
    ASSERT_EQ(Db_putval(1, rffn_air_monitor_fans), DB_AOK);
    ASSERT_EQ(Db_putval(12, rffn_num_of_fans), DB_AOK);
    EXPECT_TRUE(Has(rffn_fan_outp, 12));
    EXPECT_TRUE(Has(rffn_fan_inp, 12));
    ASSERT_EQ(Db_putval(10, rffn_exh_rm_sensors), DB_AOK);
    EXPECT_TRUE(Has(rffn_exha_rm_temp, 10));
    ASSERT_EQ(Db_putval(1, rffn_inv_cntl_type), DB_AOK);
    EXPECT_TRUE(Has(rffn_inv));
    // By the end of these two mode changes the inverter setting must be back at 0 and its point
    // released.
    ASSERT_EQ(Db_putval(2, rffn_target_mode), DB_AOK);
    ASSERT_EQ(Db_putval(1, rffn_target_mode), DB_AOK);
    EXPECT_EQ(pv::rffn_inv_cntl_type(), 0);
    EXPECT_FALSE(Has(rffn_inv));
    // The mode shown on the exhaust fan status screen is redrawn.
    shown_screen_id = 6863;
    ASSERT_EQ(Db_putval(1, rffn_ctrl_mode), DB_AOK);
    shown_screen_id = 6700;
    ASSERT_EQ(Db_putval(0, rffn_ctrl_mode), DB_AOK);
    // Counted over the whole test: the write made while screen 6863 is shown gives the one
    // refresh, the write under 6700 gives none.
    EXPECT_EQ(Calls("mmi_refresh").size(), 1u);
    // Off while a rack exists: the outside air stays with the rack.
    const int32_t outside = Pt(glob_outside_air_temp);
    ASSERT_EQ(Db_putval(0, rffn_exhaust_fan_enabl), DB_AOK);
    EXPECT_FALSE(Has(rffn_fan_outp, 1));
    // Fan 12 is checked because the removal has to reach the last fan in use, not just the first.
    EXPECT_FALSE(Has(rffn_fan_inp, 12));
    EXPECT_FALSE(Has(rffn_exha_rm_temp, 1));
    EXPECT_EQ(Pt(glob_outside_air_temp), outside);
    EXPECT_FALSE(Odp_listed(rffn_target_temp));
}
