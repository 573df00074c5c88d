// The demand-limit task: modes from the switches, the priming of its window, and the step it takes
// per sample against the hour's limit.
#include <gtest/gtest.h>

#include "control/energy/deml_task.h"
#include "control/energy/emon_meter.h"
#include "tests/control/sched_fixture.h"

namespace {

class Deml : public SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        Deml_task_install();
        this_81_addr = 0;
        Plant_store(dlim_use_emon, 1);
        Plant_store(emon_is_an_emon, EMON_IS_AN_EMON_PULSE, 1);
        Plant_store(dlim_window_size, 0);
        for (int h = 0; h < 24; ++h)
            Plant_store(dlim_max_normal_load, 100, (h) + 1);
        Plant_store(dlim_max_emergency_load, 60);
        Plant_store(dlim_shed_over_pct, 90);
        Plant_store(dlim_restart_under_pct, 80);
        Plant_store(dlim_normal_num_of_steps, 6);
        Plant_store(dlim_emergency_num_of_steps, 4);
        Plant_store(dlim_soft_start_step, 0, 1);
        Plant_store(dlim_soft_start_step, 2, 2);
        Plant_store(dlim_soft_start_step, 1, 3);
        Plant_store(dlim_soft_start_step, 3, 4);
    }
    static int Step() { return pv::dlim_current_step(0); }
    // Samples of `kw` kW (the meter pass sends tenths) through the task's message.
    static void Samples(double kw, int n)
    {
        for (int i = 0; i < n; ++i) {
            MSG_BUF* m = nullptr;
            ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
            const int16_t t = Emon_demand_tenths(kw);
            m->kind = MSG_DATA;
            m->code = EMON_DEMAND_CODE;
            m->length = 2;
            m->payload[0] = static_cast<uint8_t>(static_cast<uint16_t>(t) >> 8);
            m->payload[1] = static_cast<uint8_t>(t & 0xFF);
            ajsend(DEML_ID, 3, &m);
            Run_all_pending_tasks();
        }
    }
    static void Wake()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(DEML_ID, 3, &m);
        Run_all_pending_tasks();
        Advance(1000);   // the first mode check
    }
};

TEST_F(Deml, StepsUpHoldsAndDownByTheAverage)
{
    Wake();
    EXPECT_EQ(dlim_state.mode, 0);
    Samples(95, 5);   // restart, then four to prime the window, then the ring is full of 95
    EXPECT_EQ(dlim_state.sampling, DLIM_PRIMING);
    Samples(95, 1);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(pv::dlim_average(), 95);
    EXPECT_EQ(pv::dlim_pct_of_load(), 95);
    Samples(95, 3);
    EXPECT_EQ(Step(), 4);
    Samples(95, 10);
    EXPECT_EQ(Step(), 6);   // the top step
    Samples(85, 30);
    EXPECT_EQ(Step(), 6);   // between restore and shed: held
    Samples(75, 7);
    EXPECT_EQ(Step(), 6);   // the window's average is still 80 or more
    Samples(75, 1);
    EXPECT_EQ(Step(), 5);   // one step per sample
    Samples(75, 30);
    EXPECT_EQ(Step(), 0);

    // A negative sample in the window (a meter's reading gone wrong) does not shed.
    Samples(-50, 30);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(pv::dlim_average(), 0);
}

TEST_F(Deml, SwitchesChangeTheModeTheLimitAndTheSoftStartStep)
{
    const int coupling = Plant_free_point(BDPT_KIND_OI);
    const int emergency = Plant_free_point(BDPT_KIND_OI);
    Plant_store(dlim_coupling_switch, coupling);
    Plant_store(dlim_emergency_switch, emergency);
    Plant_store(dlim_coupling_switch_enable, 1);
    Wake();
    Samples(60, 6);
    EXPECT_EQ(Step(), 0);   // 60 of 100: below the restore level
    Plant_set_digi(coupling, 1);
    Advance(1000);
    EXPECT_EQ(dlim_state.mode, 1);
    EXPECT_EQ(Step(), 2);   // mode 1's soft start
    Samples(60, 6);
    EXPECT_EQ(Step(), 3);   // 60 of 50: over
    EXPECT_EQ(pv::dlim_pct_of_load(), 120);
    Plant_set_digi(emergency, 1);
    Advance(1000);
    EXPECT_EQ(dlim_state.mode, 3);
    EXPECT_EQ(Step(), 0x80 | 3);   // an emergency step carries bit 7
    Samples(60, 6);
    EXPECT_EQ(Step(), 0x80 | 4);   // the emergency top step
    Samples(60, 3);
    EXPECT_EQ(Step(), 0x80 | 4);
    Plant_set_digi(coupling, 0);
    Advance(1000);
    EXPECT_EQ(Step(), 0x80 | 1);
    Samples(20, 40);
    EXPECT_EQ(Step(), 0x80);   // down to step 0, the mode's bit kept
    // Without a meter the emergency switch is not read.
    Plant_store(dlim_use_emon, 0);
    Advance(1000);
    EXPECT_EQ(dlim_state.mode, 0);
}

TEST_F(Deml, WindowsAndMeterTypes)
{
    struct Case {
        int size;
        EMON_IS_AN_EMON type;
        double sample;
        int average;
    } cases[] = {
        {0, EMON_IS_AN_EMON_PULSE, 40, 40}, {1, EMON_IS_AN_EMON_PULSE, 40, 40}, {2, EMON_IS_AN_EMON_PULSE, 40, 40},
        {5, EMON_IS_AN_EMON_PULSE, 40, 40},   // no window of its own: 15 samples
        {0, EMON_IS_AN_EMON_E_MON, 4, 60},        // an EMON meter sends its demand per 15 samples
        {1, EMON_IS_AN_EMON_E_MON, 4, 60},        // 20 samples x 3 / 4
        {2, EMON_IS_AN_EMON_E_MON, 4, 60},        // 30 samples / 2
    };
    for (const Case& c : cases) {
        Deml_reset();
        Deml_task_install();
        Plant_store(dlim_window_size, c.size);
        Plant_store(emon_is_an_emon, c.type, 1);
        Wake();
        Samples(c.sample, 6 + 30);
        EXPECT_EQ(pv::dlim_average(), c.average) << c.size << " " << Param_value_name(c.type);
    }
}

TEST_F(Deml, SampleWithoutPayloadIsGivenBackUnread)
{
    Wake();
    Samples(95, 6);
    const int step = Step();
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = MSG_DATA;
    m->length = 0;
    m->payload[0] = 0x7F;
    ajsend(DEML_ID, 3, &m);
    Run_all_pending_tasks();
    EXPECT_EQ(Step(), step);
}

// The sequence's invariant holds from before the first mode check through the priming, a wrap of
// the ring and a restart by a switch; a state the task never makes is caught at the next sample.
TEST_F(Deml, CorruptSequenceIsCaughtAtTheNextSample)
{
    const int coupling = Plant_free_point(BDPT_KIND_OI);
    Plant_store(dlim_coupling_switch, coupling);
    Plant_store(dlim_coupling_switch_enable, 1);
    EXPECT_TRUE(Deml_sane());
    Wake();
    for (int i = 0; i < 2 * DLIM_RING; ++i) {
        Samples(95, 1);
        ASSERT_TRUE(Deml_sane()) << i;
    }
    Plant_set_digi(coupling, 1);
    Advance(1000);
    ASSERT_EQ(dlim_state.sampling, DLIM_RESTART);
    Samples(95, 3);
    ASSERT_EQ(dlim_state.sampling, DLIM_PRIMING);
    ASSERT_TRUE(Deml_sane());
    struct CASE {
        const char* what;
        DLIM_STATE state;   // mode, sampling, prime sum, prime count, index
    };
    const CASE cases[] = {
        {"unknown mode", {4, DLIM_RUNNING, 0, 0, 0}},
        {"no mode while sampling", {DLIM_NO_MODE, DLIM_RUNNING, 0, 0, 0}},
        {"idle with a mode", {0, DLIM_IDLE, 0, 0, 0}},
        {"unknown sampling state", {0, DLIM_RUNNING + 1, 0, 0, 0}},
        {"negative prime count", {1, DLIM_PRIMING, 0, -1, 0}},
        {"more primed than the priming takes", {1, DLIM_PRIMING, 0, DLIM_PRIME_SAMPLES + 1, 0}},
        {"a sum without samples", {1, DLIM_PRIMING, 10, 0, 0}},
        {"a sum no sample can make", {1, DLIM_PRIMING, 2 * 32768 + 1, 2, 0}},
        {"index before the ring", {2, DLIM_RUNNING, 0, 0, -1}},
        {"index past the ring", {2, DLIM_RUNNING, 0, 0, DLIM_RING}},
    };
    const DLIM_STATE kept = dlim_state;
    for (const CASE& c : cases) {
        dlim_state = c.state;
        EXPECT_FALSE(Deml_sane()) << c.what;
    }
    dlim_state = DLIM_STATE{3, DLIM_PRIMING, -4 * 32768, DLIM_PRIME_SAMPLES, DLIM_RING - 1};
    EXPECT_TRUE(Deml_sane()) << "four of the lowest samples at the ring's end";
    dlim_state = kept;
#if QZ_ASSERTS_ACTIVE
    Samples(95, 3);   // two more to prime, one that fills the ring
    ASSERT_EQ(dlim_state.sampling, DLIM_RUNNING);
    EXPECT_DEATH((dlim_state.prime_count = DLIM_PRIME_SAMPLES + 1, Samples(95, 1)), "QZ_ASSERT failed: Deml_sane\\(\\)");
#endif
}

}  // namespace
