// A circuit taken out of its suction group while the refrigeration task runs, and a circuit added
// at its position later: the circuits are set up through puts as an installer sets them up, the
// task is started by the system monitor and runs on the virtual clock, and the changes are made
// under it.
#include <initializer_list>

#include "control/refr/circuit.h"
#include "control/refr/refr_task.h"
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

constexpr int SG = 1;
constexpr int CIRCUITS = 3;
constexpr int REMOVED = 3;
constexpr int DEFR_ELECTRIC = 4;
constexpr int TERM_BY_TIME = 3;
constexpr int MANUAL_MINUTES = 20;
constexpr uint32_t SECOND_MS = 1000;

class CircuitRemoval : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Alarm_test_install();
        Task_system_init();
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
        pv::syst_current_time() = 1200;   // no scheduled defrost window open
        pv::syst_current_day_min() = 720;
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        QzDbTest::TearDown();
    }

    // Circuit c gets an electric defrost that ends by time, its heater relay wired; returns the
    // heater's point.
    static int Electric_defrost(int c)
    {
        EXPECT_EQ(Db_putval(DEFR_ELECTRIC, rfct_defr_type, SG, c), DB_AOK);
        EXPECT_EQ(Db_putval(TERM_BY_TIME, rfct_defr_term_type, SG, c), DB_AOK);
        EXPECT_EQ(Db_putval(MANUAL_MINUTES, rfct_manual_defr_interval, SG, c), DB_AOK);
        const int heater = pv::rfct_defr(SG - 1, c - 1);
        EXPECT_GT(heater, 0);
        Plant_address_point(rfct_defr, heater);
        return heater;
    }
    static int Status(int c) { return pv::rfct_algo_status(SG - 1, c - 1); }
    static int Heater(int point) { return point > 0 ? pv::digi_current_value(point - 1) : 0; }
    static void Minutes(int n) { Advance(static_cast<uint32_t>(n) * 60 * SECOND_MS); }
};

}  // namespace

TEST_F(CircuitRemoval, ACircuitRemovedInAManualDefrostComesBackAsANewCircuit)
{
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);   // rack 1 with group 1
    ASSERT_EQ(Db_putval(CIRCUITS, rfct_num_of_circuits, SG), DB_AOK);
    const int heater = Electric_defrost(REMOVED);
    ASSERT_TRUE(Plant_start_control());
    Minutes(1);

    // Manual On: the circuit defrosts for its manual interval.
    ASSERT_EQ(Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, REMOVED), DB_AOK);
    Minutes(1);
    ASSERT_EQ(Status(REMOVED), CIRC_MANUAL_DEFROST);
    ASSERT_EQ(Heater(heater), 1);
    Minutes(MANUAL_MINUTES / 2);
    ASSERT_EQ(Status(REMOVED), CIRC_MANUAL_DEFROST);
    // The alarms of its first case are suspended for two hours.
    ASSERT_EQ(Db_putval(120, rfct_soft_alarm_duration, SG, REMOVED, 1), DB_AOK);
    ASSERT_EQ(Db_putval(ALARM_OVERRIDE_START, rfct_soft_alarm_override, SG, REMOVED, 1), DB_AOK);
    Minutes(1);
    ASSERT_EQ(pv::rfct_soft_alarm_override(SG - 1, REMOVED - 1, 0), ALARM_OVERRIDE_RUNNING);

    // Taken out halfway through: the defrost ends with it, nothing heats while it is gone, and
    // its request, status and suspension go with it.
    ASSERT_EQ(Db_putval(CIRCUITS - 1, rfct_num_of_circuits, SG), DB_AOK);
    EXPECT_EQ(Heater(heater), 0);
    EXPECT_EQ(pv::rfct_manual_defr_state(SG - 1, REMOVED - 1), MANUAL_DEFR_NONE);
    EXPECT_FALSE(Circuit_status_in_defrost(Status(REMOVED)));
    EXPECT_EQ(pv::rfct_soft_alarm_override(SG - 1, REMOVED - 1, 0), ALARM_OVERRIDE_OFF);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(SG - 1, REMOVED - 1, 0), 0);
    Minutes(60);
    EXPECT_EQ(Heater(heater), 0);

    // Added again an hour later and given its electric defrost again: a new circuit, which
    // refrigerates and defrosts only when asked.
    ASSERT_EQ(Db_putval(CIRCUITS, rfct_num_of_circuits, SG), DB_AOK);
    const int again = Electric_defrost(REMOVED);
    for (int s = 0; s < 15 * 60; ++s) {
        Advance(SECOND_MS);
        ASSERT_FALSE(Circuit_status_in_defrost(Status(REMOVED))) << s;
        ASSERT_EQ(Heater(again), 0) << s;
        ASSERT_EQ(pv::rfct_manual_defr_state(SG - 1, REMOVED - 1), MANUAL_DEFR_NONE) << s;
        ASSERT_EQ(pv::rfct_soft_alarm_override(SG - 1, REMOVED - 1, 0), ALARM_OVERRIDE_OFF) << s;
    }
    // Asked, it defrosts for its whole manual interval.
    ASSERT_EQ(Db_putval(MANUAL_DEFR_START, rfct_manual_defr_state, SG, REMOVED), DB_AOK);
    Minutes(1);
    EXPECT_EQ(Status(REMOVED), CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Heater(again), 1);
    Minutes(MANUAL_MINUTES - 2);
    EXPECT_EQ(Status(REMOVED), CIRC_MANUAL_DEFROST);
    Minutes(2);
    EXPECT_FALSE(Status(REMOVED) == CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Heater(again), 0);
}
