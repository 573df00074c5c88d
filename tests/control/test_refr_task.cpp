// The refrigeration task: start and stop by INITIALIZE, the one-second pass with its countdown
// tick and sub-pass gating, the rack loops, the dew-point record and the alarm suspensions.
#include <cmath>
#include <cstring>
#include <random>

#include "alarm/alarmcheck.h"
#include "tests/alarm/alarm_test.h"
#include "control/refr/antisweat.h"
#include "control/refr/cond_io.h"
#include "control/refr/refr_task.h"
#include "control/common/refrigerant.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_assert.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {
class RefrTask : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();   // SMON has no body yet: its INITIALIZE is given back
        Install_task(REFR_ID, Refr_task);
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        QzDbTest::TearDown();
    }

    // One INITIALIZE as the Session console sends it.
    static void Send_initialize()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        m->source = static_cast<uint16_t>(this_unit_addr << 8 | MAST_ID);
        ajsend(REFR_ID, 3, &m);
        Run_all_pending_tasks();
    }
    static void Send_to_smon(uint16_t code)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->code = code;
        m->destination = static_cast<uint16_t>(this_unit_addr << 8 | SMON_ID);
        ajsend(SMON_ID, 3, &m);
        Run_all_pending_tasks();
    }
    // Racks given by number, each with one suction group of the same number, with c compressors
    // and k circuits.
    static void Configure(std::initializer_list<int> racks, int counted, int c = 2, int k = 3)
    {
        pv::refr_num_of_racks() = static_cast<uint8_t>(counted);
        for (int r : racks) {
            pv::refr_rack_exists(r - 1) = 1;
            pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
            pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(r);
            pv::rfcp_num_of_comp(r - 1) = static_cast<uint8_t>(c);
            pv::rfct_num_of_circuits(r - 1) = static_cast<uint8_t>(k);
        }
    }
    static void Start()
    {
        Send_initialize();
        Send_initialize();
        ASSERT_EQ(init_message_count, 2);
    }
    // Passes by the task's own timer.
    static void Seconds(int n) { Advance(static_cast<uint32_t>(n) * 1000); }
    // Whether a sub-pass runs in the next pass: its countdown is about to expire.
    static bool Due(int which) { return refr_pass_timers[which] == 1; }
};
}

TEST_F(RefrTask, StartBySystemMonitorOnce)
{
    Install_task(SMON_ID, Smon_task);
    Configure({1}, 1);
    Send_to_smon(SMON_START_CONTROL);
    EXPECT_EQ(init_message_count, 2);
    EXPECT_EQ(Timer_read(refr_timer_id), 10);
    EXPECT_EQ(pv::refr_rebuild_patterns(), 0xFF);
    EXPECT_EQ(pv::rfsg_algo_sctn_status(0), 8);
    Send_to_smon(SMON_START_CONTROL);   // started already: nothing
    EXPECT_EQ(init_message_count, 2);
    Seconds(1);
    EXPECT_EQ(Timer_read(refr_timer_id), 10);
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(RefrTask, InitializeStateTable)
{
    Configure({1}, 1);
    Send_initialize();
    EXPECT_EQ(init_message_count, 1);
    ASSERT_GE(refr_timer_id, 0);
    EXPECT_EQ(Timer_read(refr_timer_id), 0);   // created, not running
    EXPECT_EQ(pv::refr_rebuild_patterns(), 0xFF);
    Send_initialize();
    EXPECT_EQ(init_message_count, 2);
    EXPECT_EQ(Timer_read(refr_timer_id), 10);

    // Stop, then restart: the rack relays lose their automatic overrides, patterns stay.
    Send_initialize();
    EXPECT_EQ(init_message_count, 3);
    EXPECT_EQ(Timer_read(refr_timer_id), 0);
    pv::raw::dbsy_digi_ro_bdpt_num(3) = 0x0101;
    std::strcpy(pv::dbsy_digi_ro_bdpt_tag(3), "RK1SG1CP1");
    pv::digi_current_value(3) = 1;
    pv::raw::digi_override_status(3) = 3;
    pv::refr_rebuild_patterns() = 100;
    Send_initialize();
    EXPECT_EQ(init_message_count, 2);
    EXPECT_EQ(Timer_read(refr_timer_id), 10);
    EXPECT_EQ(pv::digi_current_value(3), 0);
    EXPECT_EQ(pv::digi_override_status(3), 0);
    EXPECT_EQ(pv::refr_rebuild_patterns(), 100);
    EXPECT_EQ(os_buffers_out, 0);
}

// The task's invariant holds through a start, passes, a stop and a restart; an unknown start
// state, a fresh task that holds a timer or a plant position past the plant is caught when the
// task takes its next message.
TEST_F(RefrTask, CorruptTaskStateIsCaughtAtTheNextMessage)
{
    EXPECT_TRUE(Refr_sane());
    Configure({1, 2}, 2);
    Start();
    Seconds(3);
    EXPECT_TRUE(Refr_sane());
    Send_initialize();
    Send_initialize();
    ASSERT_TRUE(Refr_sane());
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"unknown start state", [] { init_message_count = REFR_STOPPED + 1; }},
        {"fresh task with a timer", [] { init_message_count = REFR_FRESH; }},
        {"rack past the plant", [] { rack = REFR_RACKS + 1; }},
        {"suction group past the plant", [] { suction_group = REFR_SCTN_GRPS + 1; }},
        {"compressor past the plant", [] { compressor = REFR_COMPS + 1; }},
        {"circuit past the plant", [] { circuit = REFR_CIRCUITS + 1; }},
    };
    for (const CASE& c : cases) {
        const uint8_t state = init_message_count;
        const uint8_t r = rack, sg = suction_group, cp = compressor, ct = circuit;
        c.corrupt();
        EXPECT_FALSE(Refr_sane()) << c.what;
        init_message_count = state;
        rack = r;
        suction_group = sg;
        compressor = cp;
        circuit = ct;
    }
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH((init_message_count = REFR_STOPPED + 1, Seconds(1)), "QZ_ASSERT failed: Refr_sane\\(\\)");
#endif
}

TEST_F(RefrTask, ClearRackRelayOverridesByStatus)
{
    // Relay slots 1-6 named for a rack with statuses 0-5, slot 7 without an address, slot 8 with
    // another name.
    for (int s = 0; s < 8; ++s) {
        pv::raw::dbsy_digi_ro_bdpt_num(s) = s == 6 ? 0 : 0x0100 + s + 1;
        std::snprintf(pv::dbsy_digi_ro_bdpt_tag(s), 17, s == 7 ? "CASE%d" : "RK2CP%d", s + 1);
        pv::digi_current_value(s) = 1;
        pv::raw::digi_override_status(s) = static_cast<uint8_t>(s < 6 ? s : 1);
    }
    last_key_state[2][7] = 1;
    Clear_rack_relay_overrides();
    const int value[8] = {0, 0, 1, 0, 1, 0, 1, 1};
    const int status[8] = {0, 0, 2, 0, 4, 0, 1, 1};
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(pv::digi_current_value(s), value[s]);
        EXPECT_EQ(pv::digi_override_status(s), status[s]);
    }
    EXPECT_EQ(last_key_state[2][7], 0);
}

TEST_F(RefrTask, TimerMessageWhileStoppedStillRunsOnePass)
{
    Configure({1}, 1);
    Start();
    pv::syst_cond_algo_interval() = 2;
    Refr_initialise();
    Send_initialize();   // stop
    ASSERT_EQ(init_message_count, 3);
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TIMER, &m), 1);
    m->kind = MSG_TIMER;
    m->code = static_cast<uint16_t>(refr_timer_id);
    ajsend(REFR_ID, 3, &m);
    Run_all_pending_tasks();
    EXPECT_EQ(refr_pass_timers[PASS_COND], 1);   // ticked by one pass
    EXPECT_EQ(Timer_read(refr_timer_id), 10);
}

TEST_F(RefrTask, NoRacksNoPassButTheTimerRuns)
{
    Start();
    pv::syst_cond_algo_interval() = 2;
    Refr_initialise();
    Seconds(3);
    EXPECT_EQ(refr_pass_timers[PASS_COND], 2);   // loaded by the start, never ticked
    EXPECT_EQ(Timer_read(refr_timer_id), 10);
}

TEST_F(RefrTask, SubPassesRunOnTheirIntervals)
{
    Configure({1}, 1);
    pv::syst_refr_algo_interval() = 3;
    pv::syst_circ_algo_interval() = 1;
    pv::syst_cond_algo_interval() = 2;
    pv::syst_refr_bdcast_interval() = 4;
    pv::rfcp_cope_oil_enabled() = 1;
    pv::rfcp_cope_algo_interval() = 2;
    Start();
    // Pass numbers in which each sub-pass runs: algorithm, circuit and condenser first in pass n,
    // COPE and broadcast (whose countdowns start stopped) first in pass n + 1.
    std::string algo, circ, cond, cope, bdcast;
    for (int p = 1; p <= 9; ++p) {
        const std::string n = std::to_string(p);
        if (Due(PASS_ALGO)) algo += n;
        if (Due(PASS_CIRCUIT)) circ += n;
        if (Due(PASS_COND)) cond += n;
        if (Due(PASS_COPE)) cope += n;
        if (Due(PASS_BDCAST)) bdcast += n;
        Seconds(1);
    }
    EXPECT_EQ(algo, "369");
    EXPECT_EQ(circ, "123456789");
    EXPECT_EQ(cond, "2468");
    EXPECT_EQ(cope, "3579");
    EXPECT_EQ(bdcast, "59");
}

TEST_F(RefrTask, DelayOfNSecondsExpiresNPassesLater)
{
    Configure({1}, 1);
    Start();
    Seconds(1);
    Refr_set_suction_group(1);
    Refr_set_compressor(2);
    SW_TIMER16* t = Comp_countdown(CPT_START_PROOF);
    EXPECT_EQ(Timer16_start_expired(t, 3), 0);   // loaded in pass p
    Seconds(2);
    EXPECT_EQ(*t, 1);
    Seconds(1);
    EXPECT_EQ(*t, 0);                             // expired in pass p + 3
    EXPECT_EQ(Timer16_start_expired(t, 3), 1);
    SW_TIMER16 zero = SW_TIMER16_STOPPED;
    EXPECT_EQ(Timer16_start_expired(&zero, 0), 1);   // a delay of 0 expires at once

    // Countdowns of objects that are not configured are not ticked.
    refr_countdowns.comp[0][2][CPT_START_PROOF] = 5;
    refr_countdowns.circ[0][3][CTT_DRIP] = 5;
    Seconds(2);
    EXPECT_EQ(refr_countdowns.comp[0][2][CPT_START_PROOF], 5);
    EXPECT_EQ(refr_countdowns.circ[0][3][CTT_DRIP], 5);
    // A position out of range gets a countdown outside the block.
    Refr_set_compressor(0);
    EXPECT_EQ(*Comp_countdown(CPT_START_PROOF), SW_TIMER16_STOPPED);
}

// The blocks of groups that lie end to end are counted down as one range: a full group's last
// circuit and compressor and the next group's first are ticked, the countdowns past a partly
// configured group are not, in whatever order the racks name their groups.
TEST_F(RefrTask, CountdownsOfAdjoiningGroupsTickUpToTheConfiguredEnd)
{
    Configure({1, 2, 3}, 3, REFR_COMPS, REFR_CIRCUITS);
    pv::rfct_num_of_circuits(1) = 7;    // group 2: circuits 1-7 of 40
    pv::rfcp_num_of_comp(1) = 4;
    pv::refr_sctn_grp_index(2, 0) = 1;  // rack 3 names group 1 again, after group 2
    Start();
    auto& circ = refr_countdowns.circ;
    auto& comp = refr_countdowns.comp;
    circ[0][REFR_CIRCUITS - 1][CTT_SPARE] = 10;   // last circuit of group 1
    circ[1][0][CTT_DRIP] = 10;                    // first of group 2
    circ[1][6][CTT_SPARE] = 10;                   // its last configured one
    circ[1][7][CTT_DRIP] = 10;                    // the first past it
    circ[2][0][CTT_DRIP] = 10;                    // group 3, which no rack names now
    comp[0][REFR_COMPS - 1][CPT_SPARE2] = 10;
    comp[1][3][CPT_SPARE2] = 10;
    comp[1][4][CPT_START_PROOF] = 10;
    refr_countdowns.sg[1][SGT_INV_RAMP] = 10;
    Seconds(3);
    EXPECT_EQ(circ[0][REFR_CIRCUITS - 1][CTT_SPARE], 10 - 3 * 2);   // group 1 is named twice
    EXPECT_EQ(circ[1][0][CTT_DRIP], 7);
    EXPECT_EQ(circ[1][6][CTT_SPARE], 7);
    EXPECT_EQ(circ[1][7][CTT_DRIP], 10);
    EXPECT_EQ(circ[2][0][CTT_DRIP], 10);
    EXPECT_EQ(comp[0][REFR_COMPS - 1][CPT_SPARE2], 10 - 3 * 2);
    EXPECT_EQ(comp[1][3][CPT_SPARE2], 7);
    EXPECT_EQ(comp[1][4][CPT_START_PROOF], 10);
    EXPECT_EQ(refr_countdowns.sg[1][SGT_INV_RAMP], 7);
}

// The steps leave out a write of a real that the parameter holds already; they must find the
// tenths the put would store, which single-precision rounding misses for some values just below
// a twentieth (0.45f is 0.4499999...: the put stores 4, single precision makes 5 of it).
TEST_F(RefrTask, RealsAreComparedInTheTenthsThePutStores)
{
    std::mt19937 pick(45);
    std::uniform_int_distribution<int> twentieths(-20000, 20000);
    for (int k = 0; k < 20000; ++k) {
        // Near a twentieth, where the roundings part, and anywhere.
        float v = static_cast<float>(twentieths(pick)) / 20.0f;
        if (k % 3 == 1)
            v = std::nextafter(v, -1e9f);
        else if (k % 3 == 2)
            v = std::nextafter(v, 1e9f);
        ASSERT_EQ(Db_putfval(v, rfct_temp_cntl_value, 1, 1), DB_AOK) << v;
        int32_t tenths = 0;
        ASSERT_TRUE(Put_tenths(v, &tenths)) << v;
        ASSERT_EQ(tenths, pv::rfct_temp_cntl_value(0, 0)) << v;
    }
    // A value whose tenths differ from the stored ones is written.
    const struct {
        float stored, value;
    } cases[] = {{0.5f, 0.45f}, {-0.5f, -0.45f}, {1.6f, 1.55f}, {0.4f, 0.45f}, {12.3f, 12.3f}};
    for (const auto& c : cases) {
        ASSERT_EQ(Db_putfval(c.stored, rfct_temp_cntl_value, 1, 1), DB_AOK);
        Putf_changed(pv::rfct_temp_cntl_value(0, 0), c.value, rfct_temp_cntl_value, 1, 1);
        const int16_t written = pv::rfct_temp_cntl_value(0, 0);
        ASSERT_EQ(Db_putfval(c.value, rfct_temp_cntl_value, 1, 1), DB_AOK);
        EXPECT_EQ(written, pv::rfct_temp_cntl_value(0, 0)) << c.stored << " -> " << c.value;
    }
}

TEST_F(RefrTask, InitialisationOfRacks)
{
    Configure({2}, 1, 3, 4);
    pv::refr_refrigerant(1) = 37;
    pv::rfcp_status(1, 2) = 3;
    pv::rfct_algo_status(1, 3) = 5;
    pv::rfsg_temp_mod_interval(1) = 120;
    pv::rfct_antisweat_cycle(1) = 2;   // minutes
    pv::raw::rfct_antisweat_enable(1, 0) = 1;
    pv::raw::rfct_antisweat_enable(1, 2) = 1;
    pv::raw::rfct_antisweat_enable(1, 3) = 1;
    Start();
    EXPECT_EQ(pv::refr_use_suction_divisor(1), 1);
    EXPECT_EQ(pv::rfsg_algo_sctn_status(1), 8);
    EXPECT_EQ(pv::rfsg_actual_sensitivity(1), 8);
    EXPECT_EQ(pv::refr_rack_pattern1_index(1), 1);
    EXPECT_EQ(pv::rfcp_status(1, 2), 4);
    EXPECT_EQ(pv::rfct_algo_status(1, 3), 1);
    EXPECT_EQ(refr_countdowns.sg[1][SGT_FLOAT_ADJUST], 120);
    EXPECT_EQ(refr_countdowns.sg[1][SGT_FLOAT_SAMPLE], 60);
    EXPECT_EQ(refr_countdowns.sg[1][SGT_POST_DEFROST], SW_TIMER16_STOPPED);
    // Three anti-sweat circuits share 120 s: 40, 80 and 120.
    EXPECT_EQ(refr_countdowns.circ[1][0][CTT_ANTISWEAT], 40);
    EXPECT_EQ(refr_countdowns.circ[1][1][CTT_ANTISWEAT], SW_TIMER16_STOPPED);
    EXPECT_EQ(refr_countdowns.circ[1][2][CTT_ANTISWEAT], 80);
    EXPECT_EQ(refr_countdowns.circ[1][3][CTT_ANTISWEAT], 120);
    EXPECT_EQ(refr_pass_timers[PASS_ALGO], pv::syst_refr_algo_interval());
    EXPECT_EQ(refr_pass_timers[PASS_BDCAST], SW_TIMER16_STOPPED);
}

TEST_F(RefrTask, RacksVisitedByCountOfExistingRacks)
{
    // Racks 1 and 3 exist, two are counted: the pass visits 1 and 3.  Rack 5 exists too but lies
    // past the count.
    Configure({1, 3, 5}, 2);
    for (int r : {1, 3, 5})
        pv::refr_rack_alarm_override(r - 1) = 3;
    Start();
    Seconds(1);
    EXPECT_EQ(pv::refr_rack_alarm_override(0), 1);
    EXPECT_EQ(pv::refr_rack_alarm_override(2), 1);
    EXPECT_EQ(pv::refr_rack_alarm_override(4), 3);
}

namespace {
// A "DC" node slot serving circuit 1 of suction group sg, and a suction pressure sensor.
void Dc_node_and_sensor(int sg, int slot)
{
    std::snprintf(pv::dbsy_octl_dc_bdpt_tag(slot - 1), 17, "SG%02dCT01", sg);
    pv::raw::dbsy_octl_dc_bdpt_num(slot - 1) = static_cast<uint16_t>(20 + slot);   // node address
    pv::raw::dbsy_anlg_si_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0300 + slot);
    pv::rfsg_sctn_psi(sg - 1) = static_cast<uint8_t>(slot);
}

int16_t Dewpoint(int i)
{
    int16_t dp[6];
    std::memcpy(dp, pv::refr_suct_dewpt(), sizeof dp);
    return dp[i];
}

void Suction_temp(int slot, float degf)
{
    Db_putfval(Refr_temp_to_psig(pv::refr_refrigerant(0), degf), anlg_current_value, DB_IDX_POINT,
               slot);
}
}

// A group's dew point is sent only when a "DC" node slot in use names one of its circuits,
// anywhere in its tag.
TEST_F(RefrTask, DewPointsOfGroupsThatDcNodesServe)
{
    Configure({1, 2, 3}, 3, 2, 3);
    pv::refr_refrigerant(1) = pv::refr_refrigerant(2) = pv::refr_refrigerant(0);
    pv::syst_refr_bdcast_interval() = 1;
    for (int sg = 1; sg <= 3; ++sg)
        Dc_node_and_sensor(sg, sg + 3);
    std::snprintf(pv::dbsy_octl_dc_bdpt_tag(3), 17, "x-SG01CT03");   // group 1, its last circuit
    std::snprintf(pv::dbsy_octl_dc_bdpt_tag(4), 17, "SG02CT04");     // group 2 has 3 circuits
    std::snprintf(pv::dbsy_octl_dc_bdpt_tag(5), 17, "SG03CT01");     // group 3, slot free
    pv::raw::dbsy_octl_dc_bdpt_num(5) = BDPT_SLOT_FREE;
    std::snprintf(pv::dbsy_octl_dc_bdpt_tag(6), 17, "SG07CT01");     // no such group
    pv::raw::dbsy_octl_dc_bdpt_num(6) = 40;
    for (int slot : {4, 5, 6})
        Suction_temp(slot, 20.0f);
    Start();
    Seconds(2);
    EXPECT_EQ(Dewpoint(1), 200);
    EXPECT_EQ(Dewpoint(2), 0x7FFF);
    EXPECT_EQ(Dewpoint(3), 0x7FFF);
}

TEST_F(RefrTask, SuctionDewPointsMoveByWholeDegrees)
{
    Configure({1, 3}, 2);
    pv::refr_refrigerant(2) = pv::refr_refrigerant(0);
    pv::syst_refr_bdcast_interval() = 1;
    Dc_node_and_sensor(1, 4);
    Dc_node_and_sensor(3, 5);
    pv::refr_rack_exists(1) = 0;
    Suction_temp(4, 20.0f);
    Suction_temp(5, 30.0f);
    Start();
    Seconds(2);   // the broadcast first runs in the second pass
    EXPECT_EQ(Dewpoint(0), 0x7FFF);   // no ambient dew point
    EXPECT_EQ(Dewpoint(1), 200);
    // The broadcast counts racks by number: rack 3 is the second existing rack, but its number
    // lies above refr_num_of_racks 2.
    EXPECT_EQ(Dewpoint(3), 0x7FFF);

    Suction_temp(4, 20.9f);
    Seconds(1);
    EXPECT_EQ(Dewpoint(1), 200);
    Suction_temp(4, 21.0f);
    Seconds(1);
    EXPECT_EQ(Dewpoint(1), 210);
    // In degrees C: (21 - 32) / 1.8 = -6.11 -> -61.
    pv::syst_mmiunits_temp() = 4;
    Seconds(1);
    EXPECT_EQ(Dewpoint(1), -61);

    // A sensor that cannot be read gives no value.
    pv::raw::dbsy_anlg_si_bdpt_num(3) = 0;
    Seconds(1);
    EXPECT_EQ(Dewpoint(1), 0x7FFF);
}

TEST_F(RefrTask, UnchangedDewPointsAreRebroadcastEvery30Seconds)
{
    Configure({1}, 1);
    pv::syst_refr_bdcast_interval() = 10;
    Start();
    std::string ages;
    for (int p = 1; p <= 5; ++p) {
        Seconds(10);
        ages += std::to_string(refr_bdcast_age) + " ";
    }
    // First run in pass 11: 10, then 20, then above 29: re-broadcast and back to 0.
    EXPECT_EQ(ages, "0 10 20 0 10 ");
}

TEST_F(RefrTask, MissingSensorsLeaveTheAmbientDewPointAtZero)
{
    Configure({1}, 1);
    pv::rfct_dewpoint_method() = 1;   // dry bulb and humidity, neither assigned
    Db_putfval(55.0, glob_calculated_dewpoint);
    Start();
    Seconds(1);
    EXPECT_EQ(Db_getfval(glob_calculated_dewpoint), 0.0f);
}

TEST_F(RefrTask, RackAlarmSuspensionRunsForItsDuration)
{
    Configure({1}, 1);
    pv::refr_rack_alarm_duration(0) = 2;   // minutes
    pv::refr_rack_alarm_override(0) = 3;
    // The rack's "alarms suspended" alarm has a slot: level 10 alarms on 0.
    Alarm_test_install();
    Alarm_test_slot({.slot = 7, .def = ALARM_DEF_ALMS_SUSPEND, .i1 = 1, .i2 = 0, .i3 = 0, .level = 10});
    Start();
    Seconds(1);
    Refr_set_rack(1);
    EXPECT_EQ(pv::refr_rack_alarm_override(0), 1);
    EXPECT_TRUE(Rack_alarms_suspended());
    const int32_t e = Alarm_test_entry(ALARM_DEF_ALMS_SUSPEND, 1, 0, 0);
    ASSERT_GE(e, 0);
    EXPECT_EQ(pv::alog_status(e), 1);
    EXPECT_EQ(pv::alog_trip_value(e), 0);
    Seconds(1);
    EXPECT_EQ(pv::refr_rack_alarm_time_remaining(0), 119);
    Seconds(119);
    EXPECT_EQ(pv::refr_rack_alarm_override(0), 0);
    EXPECT_EQ(pv::refr_rack_alarm_time_remaining(0), 0);
    EXPECT_FALSE(Rack_alarms_suspended());
    EXPECT_EQ(pv::alog_status(e), 0);   // checked with 1 at the end: cleared

    // Cancel ends a running suspension at once.
    pv::refr_rack_alarm_override(0) = 3;
    Seconds(1);
    EXPECT_TRUE(Rack_alarms_suspended());
    pv::refr_rack_alarm_override(0) = 2;
    Seconds(1);
    EXPECT_EQ(pv::refr_rack_alarm_override(0), 0);
    EXPECT_FALSE(Rack_alarms_suspended());
}

TEST_F(RefrTask, CaseAlarmSuspension)
{
    Configure({1}, 1);
    pv::raw::rfct_soft_alarm_duration(0, 1, 4) = 1;
    pv::raw::rfct_soft_alarm_override(0, 1, 4) = 3;
    Start();
    Seconds(1);
    Refr_set_suction_group(1);
    Refr_set_circuit(2);
    EXPECT_TRUE(Case_alarms_suspended(5));
    EXPECT_FALSE(Case_alarms_suspended(4));
    Seconds(30);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(0, 1, 4), 30);
    Seconds(30);
    EXPECT_EQ(pv::rfct_soft_alarm_override(0, 1, 4), 0);
    EXPECT_FALSE(Case_alarms_suspended(5));
}

// The pass counts down only the case holds of circuits that have one running; a hold of another
// suction group runs on while one expires, and a hold started again after its circuit's holds all
// stopped counts down again.
TEST_F(RefrTask, CaseHoldsOfSeveralCircuitsRunOnTheirOwn)
{
    Configure({1, 2}, 2);
    pv::raw::rfct_soft_alarm_duration(0, 1, 4) = 1;   // suction group 1, circuit 2, case 5
    pv::raw::rfct_soft_alarm_override(0, 1, 4) = 3;
    pv::raw::rfct_soft_alarm_duration(1, 2, 0) = 2;   // suction group 2, circuit 3, case 1
    pv::raw::rfct_soft_alarm_override(1, 2, 0) = 3;
    Start();
    Seconds(1);
    Seconds(30);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(0, 1, 4), 30);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(1, 2, 0), 90);
    Seconds(40);
    EXPECT_EQ(pv::rfct_soft_alarm_override(0, 1, 4), 0);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(1, 2, 0), 50);
    pv::raw::rfct_soft_alarm_override(0, 1, 4) = 3;
    Seconds(10);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(0, 1, 4), 51);
    EXPECT_EQ(pv::rfct_soft_alarm_time_remaining(1, 2, 0), 40);
    Refr_set_suction_group(1);
    Refr_set_circuit(2);
    EXPECT_TRUE(Case_alarms_suspended(5));
    Seconds(60);
    EXPECT_EQ(pv::rfct_soft_alarm_override(0, 1, 4), 0);
    EXPECT_EQ(pv::rfct_soft_alarm_override(1, 2, 0), 0);
}

// The pass selects a circuit for its anti-sweat step only when the step has work: the relay's
// first evaluation comes when its countdown runs out, a circuit of another type is left alone,
// and a defrost stops the relay in the first pass that sees it.
TEST_F(RefrTask, AntisweatRelaysAreSteppedWhenTheirPhaseEnds)
{
    Configure({1}, 1, 2, 3);
    pv::rfct_antisweat_cycle(0) = 2;   // minutes
    for (int ct = 0; ct < 2; ++ct) {
        pv::raw::rfct_antisweat_enable(0, ct) = 1;
        pv::raw::rfct_low_as_setting(0, ct) = -30000;   // any dew point is above the band: full on
        pv::raw::rfct_high_as_setting(0, ct) = -29999;
    }
    // Circuit 1 own I/O, circuit 2 another type.
    constexpr uint8_t OTHER_TYPE = 1;
    ASSERT_EQ(Db_putval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(OTHER_TYPE, rfct_type, 1, 2), DB_AOK);
    Start();
    // Two anti-sweat circuits share 120 s: the first one's phase ends after 60.
    ASSERT_EQ(refr_countdowns.circ[0][0][CTT_ANTISWEAT], 60);
    Seconds(59);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 0), AS_OFF);
    Seconds(1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 0), AS_FULL_ON);
    EXPECT_EQ(pv::rfct_antisweat_cycle_counter(0, 0), 120);
    EXPECT_EQ(refr_countdowns.circ[0][0][CTT_ANTISWEAT], 120);
    Seconds(200);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 1), AS_OFF);
    EXPECT_EQ(pv::rfct_antisweat_cycle_counter(0, 1), 0);
    pv::rfct_algo_status(0, 0) = CIRC_DEFROSTING;
    Seconds(1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 0), AS_OFF);
    EXPECT_EQ(refr_countdowns.circ[0][0][CTT_ANTISWEAT], 0);
}

// The pass passes over eight idle circuits at once: a phase that ends in the middle of such a
// block is still stepped in its own second, and a circuit of the block whose anti-sweat is held
// by a defrost is still stepped.
TEST_F(RefrTask, AntisweatPhasesEndOnTimeInBlocksOfCircuits)
{
    constexpr int CIRCUITS = 20;   // two whole blocks and a part
    Configure({1}, 1, 2, CIRCUITS);
    pv::rfct_antisweat_cycle(0) = CIRCUITS;   // minutes: the phases end 60 s apart
    for (int ct = 0; ct < CIRCUITS; ++ct) {
        pv::raw::rfct_antisweat_enable(0, ct) = 1;
        pv::raw::rfct_low_as_setting(0, ct) = -30000;   // full on
        pv::raw::rfct_high_as_setting(0, ct) = -29999;
        ASSERT_EQ(Db_putval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, 1, ct + 1), DB_AOK);
    }
    Start();
    for (int ct : {4, 10, 17}) {
        // Circuit ct + 1 starts its first phase after 60 * (ct + 1) s.
        ASSERT_EQ(refr_countdowns.circ[0][ct][CTT_ANTISWEAT], 60 * (ct + 1));
    }
    Seconds(60 * 5 - 1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 4), AS_OFF);
    Seconds(1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 4), AS_FULL_ON);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 5), AS_OFF);
    Seconds(60 * 6 - 1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 10), AS_OFF);
    Seconds(1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 10), AS_FULL_ON);
    // A defrost that holds the relay off is stepped at once, whatever its phase.
    pv::rfct_algo_status(0, 12) = CIRC_DEFROSTING;
    pv::rfct_algo_status(0, 10) = CIRC_DEFROSTING;
    Seconds(1);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 10), AS_OFF);
    EXPECT_EQ(refr_countdowns.circ[0][12][CTT_ANTISWEAT], 0);
    EXPECT_EQ(pv::rfct_antisweat_state(0, 17), AS_OFF);
}

// The block test agrees with the circuit-by-circuit one: whenever it finds eight circuits idle,
// each of them is; and a block of idle enabled relays is found idle.
TEST(AntisweatBlock, FindsIdleOnlyWhereEveryCircuitIsIdle)
{
    uint8_t enable[ANTISWEAT_BLOCK], digi_anlg[ANTISWEAT_BLOCK], status[ANTISWEAT_BLOCK], during[ANTISWEAT_BLOCK];
    SW_TIMER16 countdowns[ANTISWEAT_BLOCK][CTT_TIMER_COUNT] = {};
    const ANTISWEAT_ROWS rows{enable, digi_anlg, status, during, countdowns};
    const auto all_idle = [&] {
        for (int c = 0; c < ANTISWEAT_BLOCK; ++c)
            if (!Antisweat_idle(rows, c))
                return false;
        return true;
    };
    // Values around each test's edges: enable 0/1/2, relay or analog, every status, during
    // defrost or not, countdown expired, running or stopped.
    constexpr uint8_t ENABLES[] = {0, 1, 2};
    constexpr uint8_t OUTPUTS[] = {0, 1};
    constexpr uint8_t DURING[] = {0, 1};
    constexpr SW_TIMER16 COUNTS[] = {0, 1, 500, 0xFFFE, SW_TIMER16_STOPPED};
    std::mt19937 pick(116);
    int found = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        // Mostly quiet blocks with one or two circuits changed, so both answers occur.
        for (int c = 0; c < ANTISWEAT_BLOCK; ++c) {
            enable[c] = 1;
            digi_anlg[c] = 0;
            status[c] = static_cast<uint8_t>(pick() % 2);
            during[c] = 0;
            countdowns[c][CTT_ANTISWEAT] = 30;
        }
        for (int changes = static_cast<int>(pick() % 3); changes > 0; --changes) {
            const int c = static_cast<int>(pick() % ANTISWEAT_BLOCK);
            enable[c] = ENABLES[pick() % 3];
            digi_anlg[c] = OUTPUTS[pick() % 2];
            status[c] = static_cast<uint8_t>(pick() % (CIRC_EQUALIZE + 2));
            during[c] = DURING[pick() % 2];
            countdowns[c][CTT_ANTISWEAT] = COUNTS[pick() % 5];
        }
        if (Antisweat_block_idle(rows, 0)) {
            ++found;
            ASSERT_TRUE(all_idle()) << "trial " << trial;
        }
    }
    EXPECT_GT(found, 1000);
}

TEST_F(RefrTask, ScheduleWindowsAreReadThroughTheTasksVector)
{
    // Night set-back schedules of suction group 2: 1 Sundays all day, 2 Mondays 22:00 to 06:00,
    // 3 on holiday 2 from 10:00 to 14:00.
    Refr_set_suction_group(2);
    pv::rfsg_num_of_setbk_scheds(1) = 3;
    const struct {
        uint16_t on, off;
        uint8_t days, hdays;
    } scheds[] = {{0, 0, 1 << 0, 0}, {2200, 600, 1 << 1, 0}, {1000, 1400, 0, 1 << 1}};
    for (int i = 0; i < 3; ++i) {
        pv::raw::rfsg_sched_setbk_on_time(1, i) = scheds[i].on;
        pv::raw::rfsg_sched_setbk_off_time(1, i) = scheds[i].off;
        pv::rfsg_sched_setbk_days(1, i) = scheds[i].days;
        pv::rfsg_sched_setbk_hdays(1, i) = scheds[i].hdays;
    }
    auto active = [](bool holidays) {
        return Schedule_window_active(rfsg_num_of_setbk_scheds, rfsg_sched_setbk_on_time,
                                      rfsg_sched_setbk_off_time, rfsg_sched_setbk_days,
                                      holidays ? rfsg_sched_setbk_hdays : 0);
    };
    const struct {
        uint16_t bit_day, time;
        bool holidays;
        uint8_t open, sched_entry;
    } cases[] = {
        {1 << 1, 2300, false, 2, 2},   // Monday night
        {1 << 1, 559, true, 2, 2},
        {1 << 1, 1200, true, 0, 3},    // Monday noon: none open, the entry left at the count
        {1 << 0, 1200, false, 1, 1},   // Sunday
        {1 << 9, 1200, true, 3, 3},    // holiday 2
        {1 << 9, 1200, false, 0, 3},   // without the holiday masks
    };
    for (const auto& c : cases) {
        pv::syst_current_bit_day() = c.bit_day;
        pv::syst_current_time() = c.time;
        dims[DK_SCHED] = 0;
        EXPECT_EQ(active(c.holidays), c.open) << c.bit_day << " " << c.time;
        EXPECT_EQ(dims[DK_SCHED], c.sched_entry) << c.bit_day << " " << c.time;
    }
    // Another suction group has no schedule days.
    Refr_set_suction_group(3);
    pv::rfsg_sched_setbk_days(2, 0) = 0;
    pv::syst_current_bit_day() = 1 << 0;
    EXPECT_EQ(active(false), 0);
}
