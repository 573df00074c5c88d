// The overrides of the service screens against the refrigeration task running a plant: a
// compressor relay forced off stays off while the task wants it on and comes back under automatic
// control; a compressor locked out on oil by the task runs again once the lockout is cleared.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "alarm/alarmlog.h"
#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "db_gen/pv.h"
#include "kernel/countdown.h"
#include "kernel/ktimer.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "screens/common/pointlist.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/screens_test.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/tasks.h"

namespace {

constexpr int R123 = 7;
constexpr int DAY_SEC_AT_START = 6 * 3600;
constexpr float TARGET_PSI = 20.0f;
constexpr int32_t MANUAL_ON = 1, MANUAL_OFF = 2, AUTO = 0;
constexpr int32_t OIL_RESETS_SLOT = 400;
constexpr int32_t LEVEL_COUNT = 8;   // a slot level that counts events
constexpr int ALARM_ACTIVE = 1, ALARM_CLEARED = 0, ALARM_NEVER_LOGGED = -1;

class OverridesOnThePlant : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Install_task(ALRM_ID, Alarm_task);
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        Plant_init(&plant, DAY_SEC_AT_START);
        pv::syst_current_on_sec() = 1000000;
        pv::syst_current_day_sec() = DAY_SEC_AT_START;
        // One rack, one suction group of two compressors under a load that needs both.
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        ASSERT_EQ(Db_putval(R123, refr_refrigerant, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(TARGET_PSI, rfsg_target_psi, 1), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, 1), DB_AOK);
        ASSERT_EQ(Db_putval(PROOF_DIGITAL, rfcp_proof_type, 1), DB_AOK);
        ASSERT_GT(Plant_wire(rfsg_sctn_psi, 1), 0);
        // Oil pressure monitored, a compressor locked out after its resets.
        ASSERT_EQ(Db_putval(1, rfcp_oil_mntr_enabl, 1), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcp_lockout_on_oil_fail_enabl, 1), DB_AOK);
        for (int c = 1; c <= 2; ++c) {
            ASSERT_EQ(Db_putfval(10.0, rfcp_btus, 1, c), DB_AOK);
            ASSERT_GT(Plant_wire(rfcp_outp, 1, c), 0);
            ASSERT_GT(Plant_wire(rfcp_inp, 1, c), 0);
            ASSERT_GT(Plant_wire(rfcp_oil_psi, 1, c), 0);
            ASSERT_GT(Plant_wire(rfcp_oil_reset, 1, c), 0);
        }
        Plant_add_group(&plant, 1, TARGET_PSI, 30.0f, 300.0f, 40.0f);
        ASSERT_TRUE(Plant_start_control());
        cur_dim[DK_RK] = 1;
        cur_dim[DK_SG] = 1;
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        ScreensTest::TearDown();
    }
    void Run(int seconds, const std::function<void()>& each = nullptr)
    {
        for (int s = 0; s < seconds; ++s) {
            Plant_second(&plant);
            Advance(1000);
            if (each)
                each();
        }
    }
    static bool Relay_on(int cp)
    {
        const int slot = pv::rfcp_outp(0, cp - 1);
        return slot > 0 && pv::digi_current_value(slot - 1) != 0;
    }
    // The suction group's relay-output service screen, with the focus on the auto/manual column
    // of row `row`.
    void Service_row(int32_t row, int32_t value)
    {
        Init(ENF_Init_refr_suct_RO_adj);
        page_num = 1;
        Focus(digi_override_status, 0, static_cast<uint16_t>(row));
        Int_value(value);
        Put(PUF_Put_digital_auto_man);
    }
    // The alarm in the log: 1 active, 0 cleared, -1 never logged.
    static int In_alarm(ALARM_DEF_NUM def, int32_t i1, int32_t i2)
    {
        Run_all_pending_tasks();
        const int32_t e = Alarm_test_entry(def, i1, i2, 0);
        return e < 0 ? ALARM_NEVER_LOGGED : pv::alog_status(e);
    }
    PLANT_MODEL plant;
};

TEST_F(OverridesOnThePlant, AManualOffRelayStaysOffUntilAutoOrReset)
{
    Run(900);
    ASSERT_TRUE(Relay_on(1));
    ASSERT_TRUE(Relay_on(2));
    Init(ENF_Init_refr_suct_RO_adj);
    ASSERT_GE(bdpt_list_len, 2);
    ASSERT_EQ(Bdpt_list_entry(1)->pnum, static_cast<uint32_t>(rfcp_outp));
    Service_row(1, MANUAL_OFF);
    bool ever_on = false;
    Run(900, [&] { ever_on = ever_on || Relay_on(1); });
    EXPECT_FALSE(ever_on);
    EXPECT_GT(plant.group[0].psi, TARGET_PSI);   // the task wants more capacity all along
    Service_row(1, AUTO);
    Run(900);
    EXPECT_TRUE(Relay_on(1));
    // Both rows forced, then the reset hands every row back.
    Service_row(1, MANUAL_OFF);
    Service_row(2, MANUAL_OFF);
    Focus(0, 0, 0);
    Put(PUF_Reset_digital_auto_man);
    for (int c = 1; c <= 2; ++c)
        EXPECT_EQ(pv::digi_override_status(pv::rfcp_outp(0, c - 1) - 1), 0) << c;
    Run(900);
    EXPECT_TRUE(Relay_on(1));
    EXPECT_TRUE(Relay_on(2));
}

TEST_F(OverridesOnThePlant, ClearingAnOilLockoutLetsTheCompressorRunAgain)
{
    // The alarm of too many oil resets: more than 2 an hour on the second compressor.
    Alarm_test_slot({.slot = OIL_RESETS_SLOT, .def = ALARM_DEF_HI_OIL_RESETS, .i1 = 1, .i2 = 2, .i3 = 0,
                     .level = LEVEL_COUNT, .cycles = 2});
    pv::raw::acfg_time_unit(OIL_RESETS_SLOT) = ALARM_UNIT_HOURS;
    pv::raw::acfg_time_count(OIL_RESETS_SLOT) = 1;
    Run(900);
    plant.group[0].comp[1].oil_net_psi = 2.0f;
    Run(3 * 3600);
    const int slot = pv::rfcp_outp(0, 1);
    ASSERT_EQ(pv::digi_override_status(slot - 1), OVR_LOCKED);
    ASSERT_EQ(pv::rfcp_status(0, 1), CP_LOCKED_OFF_ON_OIL);
    ASSERT_FALSE(Relay_on(2));
    ASSERT_EQ(In_alarm(ALARM_DEF_HI_OIL_RESETS, 1, 2), ALARM_ACTIVE);
    // No override ends the lockout: each choice on the service screen (the second compressor's
    // output is its third row, after the first's output and oil reset relay), and its reset, are
    // refused with the reason on the message line; the compressor stays locked off.
    constexpr int32_t SECOND_OUTPUT_ROW = 3;
    for (const int32_t choice : {MANUAL_ON, MANUAL_OFF, AUTO}) {
        SCOPED_TRACE(choice);
        msg_line.text[0] = '\0';
        Service_row(SECOND_OUTPUT_ROW, choice);
        EXPECT_EQ(pv::digi_override_status(slot - 1), OVR_LOCKED);
        EXPECT_NE(std::string(msg_line.text).find("Oil failure lockout: clear it first"), std::string::npos)
            << msg_line.text;
    }
    Focus(0, 0, 0);
    Put(PUF_Reset_digital_auto_man);
    EXPECT_EQ(pv::digi_override_status(slot - 1), OVR_LOCKED);
    Run(600);
    EXPECT_FALSE(Relay_on(2));
    EXPECT_EQ(pv::rfcp_status(0, 1), CP_LOCKED_OFF_ON_OIL);
    EXPECT_EQ(pv::digi_override_status(pv::rfcp_outp(0, 0) - 1), AUTO);
    // The fitter repairs it and presses "Reset oil lockout" on the suction status screen.
    plant.group[0].comp[1].oil_net_psi = 40.0f;
    cur_dim[DK_CP] = 2;
    Put(PUF_Clear_oil_failure);
    EXPECT_EQ(pv::digi_override_status(slot - 1), 0);
    EXPECT_EQ(pv::rfcp_num_of_oil_resets(0, 1), 0);
    EXPECT_EQ(pv::digi_current_value(pv::rfcp_oil_reset(0, 1) - 1), 0);
    EXPECT_EQ(refr_countdowns.comp[0][1][CPT_OIL_RETEST], SW_TIMER16_STOPPED);
    EXPECT_EQ(refr_countdowns.comp[0][1][CPT_OIL_PRESS_DELAY], SW_TIMER16_STOPPED);
    EXPECT_EQ(In_alarm(ALARM_DEF_HI_OIL_RESETS, 1, 2), ALARM_CLEARED);
    const int32_t runs_before = plant.group[0].comp[1].run_seconds;
    Run(2 * 3600);
    EXPECT_GT(plant.group[0].comp[1].run_seconds, runs_before);
}

TEST_F(OverridesOnThePlant, ACopelandCompressorNotLockedIsLeftAlone)
{
    ASSERT_EQ(Db_putval(2, rfcp_oil_mntr_digi_inp_enabl, 1), DB_AOK);   // Copeland oil control
    cur_dim[DK_CP] = 1;
    Db_putval(5, rfcp_num_of_oil_resets, 1, 1);
    extra_refresh = 0;
    Put(PUF_Clear_oil_failure);
    EXPECT_EQ(pv::rfcp_num_of_oil_resets(0, 0), 5);
    EXPECT_EQ(Db_getval(rfcp_clear_oil_lock, 1, 1), 0);
    EXPECT_EQ(extra_refresh, REFRESH_ENTER);
}

}  // namespace
