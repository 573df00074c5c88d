// Two simulated hours of a small plant under the refrigeration task: one rack, one suction group,
// four equal compressors with proof inputs, a suction pressure sensor and a plant model in which
// the suction pressure falls with the running capacity and rises with the load.  The load is high
// for the first 40 minutes, light for the next 40 and nearly gone for the last 40; one
// compressor's proof input is stuck off for the first 40 minutes.  The checks run over time:
// pull-down into the target band and holding it, staging up and down with the load, the zone
// delays between steps, lead rotation, statuses that follow the outputs, and the proof alarm.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alarm/alarmcheck.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "kernel/datetime.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

constexpr int COMPS = 4;
constexpr float COMP_CAPACITY = 10.0f;    // per compressor
constexpr float TARGET_PSI = 20.0f;
constexpr float ZONE_PSI = 2.0f;
constexpr int FAULTY = 3;                 // its proof input is stuck off in the first phase
constexpr int PHASE_SECONDS = 2400;
constexpr int RUN_SECONDS = 3 * PHASE_SECONDS;
constexpr int DAY_SEC_AT_START = 82800;   // 23:00: midnight falls in the run

class Plant : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Alarm_test_install();   // the system monitor's start wakes it
        Task_system_init();
        Install_task(REFR_ID, Refr_task);
        Install_task(SMON_ID, Smon_task);
    }
    void TearDown() override
    {
        if (refr_timer_id >= 0)
            Timer_delete(refr_timer_id);
        QzDbTest::TearDown();
    }

    // A new point for an assignment parameter, given the address of a board channel (board
    // node 1-99, channel 1-8) so that it counts as configured.
    template <class... A>
    static int New_point(int32_t assign_pnum, int32_t address_pnum, int node, int channel, A... idx)
    {
        EXPECT_EQ(Db_putval(0xffff, assign_pnum, idx...), DB_AOK);
        const int slot = Db_getval(assign_pnum, idx...);
        EXPECT_GT(slot, 0);
        EXPECT_EQ(Db_putval(200 + 100 * channel + node, address_pnum, DB_IDX_POINT, slot), DB_AOK);
        return slot;
    }

    void Configure()
    {
        // The rack's first suction group brings the rack into existence with suction group 1.
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        ASSERT_EQ(Db_putval(7, refr_refrigerant, 1), DB_AOK);   // R123
        ASSERT_EQ(Db_putfval(TARGET_PSI, rfsg_target_psi, 1), DB_AOK);
        ASSERT_EQ(Db_putfval(ZONE_PSI, rfsg_neutral_zone_psi, 1), DB_AOK);
        ASSERT_EQ(Db_putval(PROOF_DIGITAL, rfcp_proof_type, 1), DB_AOK);
        ASSERT_EQ(Db_putval(COMPS, rfcp_num_of_comp, 1), DB_AOK);
        for (int c = 1; c <= COMPS; ++c) {
            ASSERT_EQ(Db_putfval(COMP_CAPACITY, rfcp_btus, 1, c), DB_AOK);
            relay[c] = New_point(rfcp_outp, dbsy_digi_ro_bdpt_num, 1, c, 1, c);
            proof[c] = New_point(rfcp_inp, dbsy_digi_oi_bdpt_num, 2, c, 1, c);
            // The proof alarm of each compressor: a missing proof (0) alarms at once.
            Alarm_test_slot({.slot = 10 + c, .def = ALARM_DEF_COMP_FAIL, .i1 = 1, .i2 = c, .i3 = 0, .level = 10});
        }
        sensor = New_point(rfsg_sctn_psi, dbsy_anlg_si_bdpt_num, 3, 1, 1);
        // Rotation is enabled once the compressors are in: a change of the compressors ends it.
        ASSERT_EQ(Db_putval(1, rfcp_rotate_comp_enabl, 1), DB_AOK);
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

    bool Relay_on(int c) const { return pv::digi_current_value(relay[c] - 1) != 0; }

    // The plant for one second: capacity of the running compressors against the load, proof
    // inputs following the relays, and the clock of the day.
    void Plant_second(int t, float load, bool proof_stuck)
    {
        float capacity = 0;
        for (int c = 1; c <= COMPS; ++c) {
            const bool on = Relay_on(c);
            capacity += on ? COMP_CAPACITY : 0.0f;
            pv::digi_current_value(proof[c] - 1) = on && !(proof_stuck && c == FAULTY) ? 1 : 0;
        }
        psi += (load - capacity) * 0.01f;
        if (psi < 0.0f)
            psi = 0.0f;
        pv::anlg_current_value(sensor - 1) = static_cast<int16_t>(std::lround(psi * 10.0f));
        pv::syst_current_day_sec() = (DAY_SEC_AT_START + t) % 86400;
    }

    int relay[COMPS + 1] = {};
    int proof[COMPS + 1] = {};
    int sensor = 0;
    float psi = 40.0f;
};

int Bits_on(uint16_t m)
{
    int n = 0;
    for (; m; m &= static_cast<uint16_t>(m - 1))
        ++n;
    return n;
}

}  // namespace

TEST_F(Plant, TwoHoursOfStagingUnderChangingLoad)
{
    Configure();
    Send_to_smon(SMON_START_CONTROL);
    ASSERT_EQ(init_message_count, 2);
    ASSERT_EQ(pv::rfcp_max_pattern(0), COMPS + 1);   // off, 1, 2, 3, 4 running

    const float loads[3] = {35.0f, 12.0f, 4.0f};
    struct Change {
        int t;
        int from;
        int to;
    };
    std::vector<Change> changes;
    int on_since[COMPS + 1] = {};
    int ran_seconds[COMPS + 1] = {};
    std::vector<int> lead_changes;
    int last_lead = lead_compressor[0];
    int ran_after_repair = 0;
    float band_lo[3] = {1e9f, 1e9f, 1e9f}, band_hi[3] = {-1e9f, -1e9f, -1e9f};
    int max_running[3] = {}, min_running[3] = {COMPS, COMPS, COMPS};
    bool faulty_alarm_seen = false;
    int64_t no_response_at = 0;   // when the faulty compressor's status showed the missing proof
    int64_t repaired_at = 0;      // when it showed the proof again
    int index = pv::refr_rack_pattern1_index(0);

    for (int t = 1; t <= RUN_SECONDS; ++t) {
        const int phase = (t - 1) / PHASE_SECONDS;
        Plant_second(t, loads[phase], phase == 0);
        Advance(1000);

        // Index changes with the suction group's status of the same pass; the status is
        // rewritten by each algorithm pass (its countdown was just reloaded).
        const bool algo_ran = refr_pass_timers[PASS_ALGO] == pv::syst_refr_algo_interval();
        const int now = pv::refr_rack_pattern1_index(0);
        const int status = pv::rfsg_algo_sctn_status(0);
        if (now != index) {
            changes.push_back({t, index, now});
            ASSERT_EQ(status, now > index ? SG_INCREASING_CAPACITY : SG_DECREASING_CAPACITY) << t;
            index = now;
        } else if (algo_ran && t > 10) {
            ASSERT_EQ(status, index == 1 ? SG_SYSTEM_SATISFIED : SG_MAINTAINING_CAPACITY) << t;
        }

        // The relays are the pattern at the index, placed from the lead compressor on.
        const uint16_t pattern = pv::refr_rack_pattern1(0, now - 1);
        const int lead = lead_compressor[0];
        int running = 0;
        for (int position = 1; position <= COMPS; ++position) {
            const int c = (lead + position - 2) % COMPS + 1;
            const bool on = Relay_on(c);
            ASSERT_EQ(on, ((pattern >> (position - 1)) & 1) != 0) << t << " comp " << c;
            running += on ? 1 : 0;
        }
        ASSERT_EQ(running, Bits_on(pattern));
        if (lead != last_lead) {
            lead_changes.push_back(t);
            last_lead = lead;
        }
        if (phase > 0 && Relay_on(FAULTY))
            ++ran_after_repair;

        // Compressor statuses follow the outputs and their proofs.
        for (int c = 1; c <= COMPS; ++c) {
            const int st = pv::rfcp_status(0, c - 1);
            if (!Relay_on(c)) {
                on_since[c] = 0;
                ASSERT_TRUE(st == CP_OFF || st == CP_TURNING_OFF_VFY) << t << " comp " << c << " " << st;
                continue;
            }
            ++ran_seconds[c];
            if (c == FAULTY && phase > 0 && st == CP_ON && repaired_at == 0)
                repaired_at = Time_to_seconds();
            if (on_since[c] == 0)
                on_since[c] = t;
            const int on_for = t - on_since[c];
            if (on_for < 5) {
                ASSERT_EQ(st, CP_TURNING_ON_VFY) << t << " comp " << c;
            } else if (c == FAULTY && phase == 0) {
                // No proof: verifying for the 300 s of the start proof, then no response.
                ASSERT_EQ(st, on_for < 300 ? CP_TURNING_ON_VFY : CP_ON_NO_RESPONSE) << t;
                if (st == CP_ON_NO_RESPONSE && no_response_at == 0)
                    no_response_at = Time_to_seconds();
                if (on_for >= 305) {
                    // In the log, active, since the missing proof showed.
                    const int32_t e = Alarm_test_entry(ALARM_DEF_COMP_FAIL, 1, FAULTY, 0);
                    ASSERT_GE(e, 0) << t;
                    ASSERT_EQ(pv::alog_status(e), 1) << t;
                    ASSERT_NEAR(pv::alog_secs_tripped(e), no_response_at, 1) << t;
                    ASSERT_EQ(pv::alog_trip_value(e), 0);
                    faulty_alarm_seen = true;
                }
            } else if (c == FAULTY && t < PHASE_SECONDS + 5) {
                ASSERT_TRUE(st == CP_ON_NO_RESPONSE || st == CP_ON) << t;   // repaired
            } else {
                ASSERT_EQ(st, CP_ON) << t << " comp " << c;
            }
        }

        // Held: once settled (the first 1500 s pull the plant down from its warm start, each
        // load change takes the next 600 s), the pressure stays in the band around the target
        // and the running count fits the load.
        if (t - phase * PHASE_SECONDS > (phase == 0 ? 1500 : 600)) {
            band_lo[phase] = std::fmin(band_lo[phase], psi);
            band_hi[phase] = std::fmax(band_hi[phase], psi);
            max_running[phase] = std::max(max_running[phase], running);
            min_running[phase] = std::min(min_running[phase], running);
        }
        if (t == PHASE_SECONDS + 300) {
            EXPECT_LE(running, 2) << "staged down after the load fell";
        }
        if (t == 300) {
            EXPECT_EQ(running, COMPS) << "staged up under the high load";
        }
    }

    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_GE(band_lo[p], TARGET_PSI - 4.0f);
        EXPECT_LE(band_hi[p], TARGET_PSI + 5.0f);
    }
    // Load 35: three or four running; load 12: one or two; load 4: none or one.
    EXPECT_EQ(min_running[0], 3);
    EXPECT_EQ(max_running[0], 4);
    EXPECT_EQ(min_running[1], 1);
    EXPECT_EQ(max_running[1], 2);
    EXPECT_EQ(min_running[2], 0);
    EXPECT_EQ(max_running[2], 1);

    // The zone delays between steps: a step up needs the ++ time (48 s) since the last step at
    // least, a step down the -- time (18 s); each step moves one index.
    const int up_delay = pv::rfsg_plus_zone_secs(0) * pv::rfsg_plus_secs_mult(0) / 10;
    const int down_delay = pv::rfsg_minus_zone_secs(0) * pv::rfsg_minus_secs_mult(0) / 10;
    ASSERT_EQ(up_delay, 48);
    ASSERT_EQ(down_delay, 18);
    ASSERT_GT(changes.size(), 20u);
    int last_t = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(std::abs(c.to - c.from), 1);
        EXPECT_GE(c.t - last_t, c.to > c.from ? up_delay : down_delay);
        last_t = c.t;
    }

    // Rotation: the lead moved with the steps down and once at midnight, and every compressor
    // took its share of the running time.
    ASSERT_FALSE(lead_changes.empty());
    bool midnight = false;
    for (int t : lead_changes) {
        SCOPED_TRACE(t);
        const bool day_start = t >= 3600 && t < 3600 + 5;   // day seconds 0 to 4
        bool step_down = false;
        for (const Change& c : changes)
            step_down |= c.t == t && c.to < c.from;
        EXPECT_TRUE(step_down || day_start);
        midnight |= day_start;
    }
    EXPECT_TRUE(midnight);
    for (int c = 1; c <= COMPS; ++c)
        EXPECT_GT(ran_seconds[c], RUN_SECONDS / 8) << c;

    // The proof alarm: logged once for the compressor without proof, cleared in the log when
    // it ran with its proof again; never logged for the others.
    EXPECT_TRUE(faulty_alarm_seen);
    EXPECT_GT(ran_after_repair, 0);
    ASSERT_GT(repaired_at, 0);
    for (int c = 1; c <= COMPS; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Alarm_test_entries(ALARM_DEF_COMP_FAIL, 1, c, 0), c == FAULTY ? 1 : 0);
    }
    const int32_t e = Alarm_test_entry(ALARM_DEF_COMP_FAIL, 1, FAULTY, 0);
    ASSERT_GE(e, 0);
    EXPECT_EQ(pv::alog_status(e), 0);
    EXPECT_NEAR(pv::alog_secs_cleared(e), repaired_at, 1);
    EXPECT_EQ(pv::acfg_in_log(10 + FAULTY), ALARM_IN_LOG_CLEARED);
    EXPECT_EQ(pv::alog_count(), 1);
    EXPECT_EQ(os_buffers_out, 0);
}
