// One virtual day (86,400 s) of the controller with the largest configured plant, on the virtual
// clock, timed by the wall clock (BM_controller_day, one iteration; target 5 s or less, 17,000
// times real time).
//
// The plant of bench_circuits: 5 racks with one suction group each, 9 compressors and 40 own-I/O
// circuits per suction group, each circuit with a case sensor, a termination sensor, a solenoid,
// a defrost relay, fans, anti-sweat heaters, high and low case temperature alarms and four
// scheduled defrosts a day; the I/O points hold 255 of each class, so the circuits of equal number
// in the five suction groups share their points.  The suction groups have rotation and their
// pressure alarms; the first circuit of each its door alarm.  The sub-pass intervals are the
// product's (algorithm 5 s, circuits 15 s, condensers 1 s, broadcast 10 s); bench_refr and
// bench_circuits time single passes with every sub-pass due.
//
// A small model moves the points: a case warms toward the store and cools while its solenoid is
// open (each case a little faster or slower, so their thermostats drift apart), its coil heats
// while the defrost relay is on, each suction header's pressure falls with the running
// compressors (which pump in proportion to the absolute suction pressure) and rises with the
// open solenoids, whose evaporators take less at a higher pressure; the first circuit's door
// stands open for ten minutes at 10:00 and at 16:00.
//
// The tasks run as in the product, each on its own kernel timers: the clock task RTIM, the alarm
// task ALRM (delays, output refresh, dispatcher), the history task HIST sampling 600 logged points
// (sensors, relays and inputs, circuit, compressor and suction-group states, control values) into
// its pages, archives and backups, and the refrigeration task REFR.  The counters show the day
// was the plant at work: defrosts, compressor starts, alarm log entries, archived history pages.
#include <benchmark/benchmark.h>

#include "bench/bench_plant.h"
#include "bench/bench_world.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmlog.h"
#include "control/refr_task.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "flash/histtask.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "system/rtim.h"

namespace {
constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772341200;   // 2026-03-01 00:00 on the controller's clock (zone -5:00), a Sunday
constexpr uint32_t DAY = 86400;
using namespace bench_plant;

// The model.
constexpr float STORE_F = 70.0f;
constexpr float WARM_RATE = 0.0004f;      // per second, toward the store
constexpr float COOL_F_PER_S = 0.045f;    // while fed
constexpr float COIL_HEAT_F_PER_S = 0.12f;
constexpr float COIL_MAX_F = 60.0f;
constexpr float TARGET_PSI = 20.0f;
constexpr float COMP_CAPACITY = 15.0f;   // each of the nine compressors
constexpr float ATM_PSI = 14.7f;
constexpr float CIRCUIT_LOAD = 2.6f;      // capacity units of an open solenoid
constexpr float BASE_LOAD = 8.0f;
constexpr float HEADER_PSI_RATE = 0.002f; // psi per second per unit of imbalance

// Alarm slot n for a definition's instance (i1, i2, case 1): its level, set point in tenths and
// delay in seconds.
void Alarm_slot(int n, int def, int level, int setpoint, int delay, int i1, int i2)
{
    pv::raw::acfg_enable(n) = 2;
    pv::raw::acfg_action(n) = 1;
    pv::raw::acfg_lookup(n) = static_cast<uint8_t>(def);
    pv::raw::acfg_arg1(n) = static_cast<uint8_t>(i1);
    pv::raw::acfg_arg2(n) = static_cast<uint8_t>(i2);
    pv::raw::acfg_arg3(n) = static_cast<uint8_t>(i2 != 0 ? 1 : 0);
    pv::raw::acfg_level(n) = static_cast<uint8_t>(level);
    pv::raw::acfg_setpoint(n) = static_cast<int16_t>(setpoint);
    pv::raw::acfg_time_unit(n) = 0;
    pv::raw::acfg_time_count(n) = static_cast<uint16_t>(delay);
    pv::acfg_trip_timer(n) = 1000000;   // idle
    pv::raw::acfg_pend_start(n) = 0;
}

// Alarm slots: the suction pressures of every group (high above 30.0, low below 10.0 after five
// minutes), the door of each group's first circuit (after two minutes), and every case's high
// (above 45.0) and low (below 20.0) temperature after ten minutes.
constexpr int SUCTION_SLOTS = 20, DOOR_SLOTS = 40, CASE_SLOTS = 100;

// The shared plant (bench_plant.h) with what this day adds: equal compressors with rotation on
// a 20.0 psi target, the circuits' defrosts in six groups ten minutes apart, and the alarms.
void Plant_configuration()
{
    for (int r = 1; r <= RACKS; ++r) {
        const int sg = r, s = sg - 1;
        Db_putfval(TARGET_PSI, rfsg_target_psi, sg);
        pv::rfcp_rotate_comp_enabl(s) = 1;
        for (int c = 1; c <= COMPS; ++c)
            Db_putfval(COMP_CAPACITY, rfcp_btus, sg, c);
        for (int c = 1; c <= CIRCUITS; ++c) {
            const int ct = c - 1;
            for (int d = 0; d < 4; ++d)
                pv::raw::rfct_defr_start_time(s, ct, d) = static_cast<uint16_t>(100 + 600 * d + 10 * (ct % 6));
            const int case_slot = CASE_SLOTS + (s * CIRCUITS + ct) * 2;
            pv::raw::almr_hi_case_temp(s, ct, 0) = static_cast<uint16_t>(case_slot);
            pv::raw::almr_lo_case_temp(s, ct, 0) = static_cast<uint16_t>(case_slot + 1);
            Alarm_slot(case_slot, ALARM_HI_CASE_TEMP, 2, 450, 600, sg, c);
            Alarm_slot(case_slot + 1, ALARM_LO_CASE_TEMP, 1, 200, 600, sg, c);
            if (ct == 0) {
                pv::raw::almr_box_door_open(s, ct, 0) = static_cast<uint16_t>(DOOR_SLOTS + s);
                Alarm_slot(DOOR_SLOTS + s, ALARM_BOX_DOOR_OPEN, 9, 0, 120, sg, 1);
            }
        }
        pv::almr_hi_suction_psi(s) = static_cast<uint16_t>(SUCTION_SLOTS + s * 2);
        pv::almr_lo_suction_psi(s) = static_cast<uint16_t>(SUCTION_SLOTS + s * 2 + 1);
        Alarm_slot(SUCTION_SLOTS + s * 2, ALARM_HI_SUCTION_PSI, 2, 300, 300, sg, 0);
        Alarm_slot(SUCTION_SLOTS + s * 2 + 1, ALARM_LO_SUCTION_PSI, 1, 100, 300, sg, 0);
    }
}

// The 600 logged points: every sensor, relay and input of the plant, the circuits', compressors'
// and suction groups' states and the control values of rack 1's circuits, on rates 1 to 7.
void Define(int32_t ldp, uint8_t kind, int32_t pnum, uint8_t type, int32_t i1, int32_t i2, int32_t i3)
{
    bench_world::Define_logged_point(ldp, kind, pnum, static_cast<uint8_t>(1 + (ldp * 3) % 7), type, i1, i2, i3);
}

int History_configuration()
{
    constexpr uint8_t KIND_OI = 0, KIND_RO = 1, KIND_SI = 2, KIND_PARM = 255;
    int32_t ldp = 1;
    for (int p = 1; p <= AI_SUCTION + RACKS; ++p)
        Define(ldp++, KIND_SI, anlg_current_value, HIST_TYPE_TENTHS16, p, 0, 0);
    for (int p = 1; p <= DO_COMP + RACKS * COMPS; ++p)
        Define(ldp++, p > 160 && p <= 200 ? KIND_OI : KIND_RO, digi_current_value, HIST_TYPE_BYTE, p, 0, 0);
    for (int sg = 1; sg <= RACKS; ++sg)
        for (int c = 1; c <= CIRCUITS; ++c)
            Define(ldp++, KIND_PARM, rfct_algo_status, HIST_TYPE_BYTE, sg, c, 0);
    for (int sg = 1; sg <= RACKS; ++sg)
        for (int c = 1; c <= COMPS; ++c)
            Define(ldp++, KIND_PARM, rfcp_status, HIST_TYPE_BYTE, sg, c, 0);
    for (int sg = 1; sg <= RACKS; ++sg) {
        Define(ldp++, KIND_PARM, rfsg_algo_sctn_status, HIST_TYPE_BYTE, sg, 0, 0);
        Define(ldp++, KIND_PARM, refr_rack_pattern1_index, HIST_TYPE_BYTE, sg, 0, 0);
    }
    for (int c = 1; ldp <= HIST_LDP_MAX; ++c)
        Define(ldp++, KIND_PARM, rfct_temp_cntl_value, HIST_TYPE_TENTHS16, 1, c, 0);
    pv::hist_num_of_ldps() = HIST_LDP_MAX;
    pv::hist_samp_rate_1st_ldp(0) = 0xFFFF;   // the lists are built at the task's start
    pv::hist_state() = 5;
    pv::hist_clear_time() = 1;
    return ldp - 1;
}

// The model's state: case air and coil per case point, suction pressure per group.
struct MODEL {
    float air[CIRCUITS + 1];
    float coil[CIRCUITS + 1];
    float psi[RACKS + 1];
    int comp_starts = 0;
    int defrosts = 0;
    bool comp_was[RACKS * COMPS + 1];
    bool defrost_was[CIRCUITS + 1];
};
MODEL model;

bool Digi(int p) { return pv::digi_current_value(p - 1) != 0; }
void Set_analog(int p, float v) { pv::anlg_current_value(p - 1) = static_cast<int16_t>(std::lround(v * 10.0f)); }

void Model_start()
{
    model = MODEL{};
    for (int c = 1; c <= CIRCUITS; ++c) {
        model.air[c] = 33.0f + static_cast<float>(c % 5);
        model.coil[c] = model.air[c] - 10.0f;
    }
    for (int sg = 1; sg <= RACKS; ++sg)
        model.psi[sg] = TARGET_PSI;
}

// One second of the plant (second of the day), before the tasks' passes of that second.  A door
// opens twice a day.  The cases differ a little
// in how fast they cool, so their thermostats drift apart as in a store; an evaporator takes less
// the higher the suction pressure of its group (the suction groups share the case points, so the
// feed follows the first group's pressure).
void Model_second(uint32_t second)
{
    // Circuit 1's door (its point serves the first circuit of every suction group) stands open
    // for ten minutes at 10:00 and at 16:00: five door alarms each time, raised and cleared.
    const uint32_t minute = second / 60;
    const bool door_open = (minute >= 600 && minute < 610) || (minute >= 960 && minute < 970);
    pv::digi_current_value(DI_DOOR) = door_open ? 1 : 0;   // point 161
    const float share = std::fmin(1.0f, std::fmax(0.0f, (40.0f - model.psi[1]) / 20.0f));
    int fed = 0;
    for (int c = 1; c <= CIRCUITS; ++c) {
        const bool solenoid = Digi(c), heater = Digi(DO_DEFROST + c);
        float& air = model.air[c];
        float& coil = model.coil[c];
        if (heater && !model.defrost_was[c])
            ++model.defrosts;
        model.defrost_was[c] = heater;
        const bool cooling = solenoid && !heater;
        if (heater)
            coil = std::fmin(COIL_MAX_F, coil + COIL_HEAT_F_PER_S);
        else
            coil += ((cooling ? air - 15.0f * share : air) - coil) * 0.05f;
        const float cool = COOL_F_PER_S * (0.8f + 0.01f * static_cast<float>(c)) * share;
        air += (STORE_F - air) * WARM_RATE + (coil - air) * 0.002f - (cooling ? cool : 0.0f);
        fed += cooling ? 1 : 0;
        Set_analog(c, air);
        Set_analog(AI_TERM + c, coil);
    }
    for (int sg = 1; sg <= RACKS; ++sg) {
        const float per = (model.psi[sg] + ATM_PSI) / (TARGET_PSI + ATM_PSI);
        float capacity = 0.0f;
        for (int c = 1; c <= COMPS; ++c) {
            const int k = (sg - 1) * COMPS + c;
            const bool on = Digi(DO_COMP + k);
            capacity += on ? COMP_CAPACITY * per : 0.0f;
            model.comp_starts += on && !model.comp_was[k] ? 1 : 0;
            model.comp_was[k] = on;
        }
        const float evaporators = std::fmin(1.0f, std::fmax(0.0f, (40.0f - model.psi[sg]) / 20.0f));
        const float load = BASE_LOAD + CIRCUIT_LOAD * static_cast<float>(fed) * evaporators;
        model.psi[sg] = std::fmax(0.0f, model.psi[sg] + (load - capacity) * HEADER_PSI_RATE);
        Set_analog(AI_SUCTION + sg, model.psi[sg]);
    }
}

void Set_up()
{
    bench_world::Fresh_world(START_TICK, START_UNIX, "qz_bench_day");
    iPcMon = 0;
    Own_io_plant();   // the plant configured on the database at its defaults
    Plant_configuration();
    History_configuration();
    Model_start();
}

void Initialize(TASK_ID task, int times)
{
    for (int i = 0; i < times; ++i) {
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m) != 1)
            std::abort();
        m->kind = MSG_INITIALIZE;
        m->source = static_cast<uint16_t>(this_unit_addr << 8 | SMON_ID);
        m->destination = static_cast<uint16_t>(this_unit_addr << 8 | task);
        m->length = 1;
        m->payload[0] = static_cast<uint8_t>(this_unit_addr);
        ajsend(task, 3, &m);
        Run_all_pending_tasks();
    }
}

void BM_controller_day(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Set_up();
        Task_system_init();
        Run_all_pending_tasks();
        task_table[RTIM_ID - 199].entry = Rtim_task;
        task_table[ALRM_ID - 199].entry = Alarm_task;
        task_table[HIST_ID - 199].entry = Hist_task;
        task_table[REFR_ID - 199].entry = Refr_task;
        // The start-up order of the system monitor: the clock, the alarm task (twice: its
        // timers run from the second wake), history; then the refrigeration task's start as the
        // monitor forwards it.
        Initialize(RTIM_ID, 2);
        Initialize(ALRM_ID, 2);
        Initialize(HIST_ID, 1);
        Initialize(REFR_ID, 1);
        state.ResumeTiming();

        for (uint32_t s = 0; s < DAY; ++s) {
            Model_second(s);
            Host_run_until(Host_tick_ms() + 1000);
        }

        state.PauseTiming();
        state.counters["defrosts"] = model.defrosts;
        state.counters["comp_starts"] = model.comp_starts;
        state.counters["alarm_entries"] = pv::mst_alog_ref_num();
        state.counters["hist_pages_archived"] = pv::hist_sram_next_pgnum() - HIST_ARC_FIRST;
        Host_kill_all_timers();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_controller_day)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_world::Remove_scratch_folder();
    return 0;
}
