// The whole controller over a virtual day (controller_day.h).
//
// The plant of bench_circuits: 5 racks with one suction group each, 9 compressors and 40 own-I/O
// circuits per suction group, each circuit with a case sensor, a termination sensor, a solenoid,
// a defrost relay, fans, anti-sweat heaters, high and low case temperature alarms and four
// scheduled defrosts a day; the I/O points hold 255 of each class, so the circuits of equal number
// in the five suction groups share their points.  The suction groups have rotation and their
// pressure alarms; the first circuit of each its door alarm.  The sub-pass intervals are the
// product's (algorithm 5 s, circuits 15 s, condensers 1 s, broadcast 10 s).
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
// its pages, archives and backups, and the refrigeration task REFR.  The counts show the day was
// the plant at work: defrosts, compressor starts, alarm log entries, archived history pages.
#include "bench/controller_day.h"

#include "bench/bench_plant.h"
#include "bench/bench_world.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmlog.h"
#include "control/sched/bool_task.h"
#include "control/energy/deml_task.h"
#include "control/hvac/hvac_task.h"
#include "control/lite/lite_task.h"
#include "control/refr/refr_task.h"
#include "control/common/task_states.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/pointkind.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "flash/histtask.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/round.h"
#include "system/rtim.h"
#include "tests/support/tasks.h"

namespace controller_day {
namespace {
constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772341200;   // 2026-03-01 00:00 on the controller's clock (zone -5:00), a Sunday
using namespace bench_plant;

// The figures each day ends on: the checksums of the whole days, which `make bench` checks, and
// of the short days, which the control suite checks on every `make test` (ControllerDay).  A
// change that alters the day on purpose records its new figures here, with the reason beside
// them.  Each day that ends otherwise prints its row as it stands here, ready to take in; the
// release build's run of the four days:
//   for s in 7200 86400; do
//     QZ_BENCH_DAY_SECONDS=$s build/bench/bench_controller_day --benchmark_filter='day(_all)?/'; done
// (the sanitizer build's control suite prints the short days' rows alike, and both builds end on
// the same figures).
constexpr DAY_FIGURES RECORDED_DAYS[] = {
    // The low battery alarm's action defaults to 1 (it was 0): the database memory moved; the
    // working memory, the control work of the day, is as before.
    {DAY_REFRIGERATION, DAY, 0x411f3f9fu, 0xf8c987fdu},
    {DAY_ALL, DAY, 0x0b5ae7afu, 0x19e4a35bu},
    {DAY_REFRIGERATION, SHORT_DAY, 0xdc2771b0u, 0xe29440b8u},
    {DAY_ALL, SHORT_DAY, 0xd2f31828u, 0xe584d8fdu},
};

uint32_t Checksum(const unsigned char* bytes, size_t size)
{
    constexpr uint32_t FNV_OFFSET = 2166136261u, FNV_PRIME = 16777619u;
    uint32_t h = FNV_OFFSET;
    // Megabytes a day: unrolled, the loop's own counting is an eighth of what it was.
#pragma GCC unroll 8
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * FNV_PRIME;
    return h;
}

// The figures a day is checked against: false when none applies (a part of a day without figures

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
void Alarm_slot(int n, ALARM_DEF_NUM def, int level, int setpoint, int delay, int i1, int i2)
{
    pv::raw::acfg_enable(n) = 2;
    pv::raw::acfg_action(n) = 1;
    pv::raw::acfg_lookup(n) = def;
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
            Alarm_slot(case_slot, ALARM_DEF_HI_CASE_TEMP, 2, 450, 600, sg, c);
            Alarm_slot(case_slot + 1, ALARM_DEF_LO_CASE_TEMP, 1, 200, 600, sg, c);
            if (ct == 0) {
                pv::raw::almr_box_door_open(s, ct, 0) = static_cast<uint16_t>(DOOR_SLOTS + s);
                Alarm_slot(DOOR_SLOTS + s, ALARM_DEF_BOX_DOOR_OPEN, 9, 0, 120, sg, 1);
            }
        }
        pv::almr_hi_suction_psi(s) = static_cast<uint16_t>(SUCTION_SLOTS + s * 2);
        pv::almr_lo_suction_psi(s) = static_cast<uint16_t>(SUCTION_SLOTS + s * 2 + 1);
        Alarm_slot(SUCTION_SLOTS + s * 2, ALARM_DEF_HI_SUCTION_PSI, 2, 300, 300, sg, 0);
        Alarm_slot(SUCTION_SLOTS + s * 2 + 1, ALARM_DEF_LO_SUCTION_PSI, 1, 100, 300, sg, 0);
    }
}

// The 600 logged points: every sensor, relay and input of the plant, the circuits', compressors'
// and suction groups' states and the control values of rack 1's circuits, on rates 1 to 7.
void Define(int32_t ldp, BDPT_KIND kind, int32_t pnum, uint8_t type, int32_t i1, int32_t i2, int32_t i3)
{
    bench_world::Define_logged_point(ldp, kind, pnum, static_cast<uint8_t>(1 + (ldp * 3) % 7), type, i1, i2, i3);
}

int History_configuration()
{
    constexpr BDPT_KIND KIND_PARM = BDPT_KIND_INVALID;
    int32_t ldp = 1;
    for (int p = 1; p <= AI_SUCTION + RACKS; ++p)
        Define(ldp++, BDPT_KIND_SI, anlg_current_value, HIST_TYPE_TENTHS16, p, 0, 0);
    for (int p = 1; p <= DO_COMP + RACKS * COMPS; ++p)
        Define(ldp++, p > 160 && p <= 200 ? BDPT_KIND_OI : BDPT_KIND_RO, digi_current_value, HIST_TYPE_BYTE, p, 0, 0);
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
void Set_analog(int p, float v) { pv::anlg_current_value(p - 1) = static_cast<int16_t>(Round_half_away(v * 10.0f)); }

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
            if (on)   // capacity starts at +0 and only grows: adding nothing is the same sum
                capacity += COMP_CAPACITY * per;
            model.comp_starts += on && !model.comp_was[k] ? 1 : 0;
            model.comp_was[k] = on;
        }
        const float evaporators = std::fmin(1.0f, std::fmax(0.0f, (40.0f - model.psi[sg]) / 20.0f));
        const float load = BASE_LOAD + CIRCUIT_LOAD * static_cast<float>(fed) * evaporators;
        model.psi[sg] = std::fmax(0.0f, model.psi[sg] + (load - capacity) * HEADER_PSI_RATE);
        Set_analog(AI_SUCTION + sg, model.psi[sg]);
    }
}

// The refrigeration plant's world, its tasks not yet started.
void World()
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

// ---- The whole day: every control task ---------------------------------------------------------
//
// Beside refrigeration, alarms and history: 45 HVAC units of 6 cooling stages (a two-speed fan
// each, 4 zone, 2 return and 2 supply sensors, the 4 humidity sensors), 30 lighting zones on a
// schedule of their own (on 06:00-22:00, a minute apart), 20 general-purpose schedules of 4 slots,
// 10 pulse meters of 10 Wh a pulse with their daily history (meter 1 the demand-limit meter) and
// the demand-limit task.  Their points come after the refrigeration plant's: the units share
// analog inputs 86-98 and relays 246-253, the zones relays 254 and 255, the meters the pulse
// counters of analog points 99-108.  A second model moves them: the zone air swings around
// 75.0 F over the day (the units stage up in the afternoon and down at night) and each meter
// counts a base load that follows the time of day plus 5 kW for each lighting relay on.
//
// The pass intervals are the product's (HVAC every 3 s, lighting every 3 s, BOOL's algorithm every
// 15 s).  Each task's entry is timed (its own time, the tasks it runs inside excluded), so the
// benchmark can say where the day's time goes.
constexpr int HVAC_STAGES = 6, HVAC_ZONE_SENSORS = 4, HVAC_HUMIDITY_SENSORS = 4;
constexpr int LITE_ZONES = DIM_SIZE_LZ, GSP_SCHEDULES = 20, GSP_SLOTS = 4, METERS = 10;
// Analog points: 86-89 zone, 90-91 return, 92-93 supply, 94-97 humidity, 98 outside air, 99-108
// the meters' pulse counters.  Digital points: 246-251 the stage relays, 252-253 the fan's speed
// relays, 254-255 the lighting relays.
constexpr int AI_HVAC_ZONE = 86, AI_HVAC_RETURN = 90, AI_HVAC_SUPPLY = 92, AI_HVAC_HUMIDITY = 94,
              AI_HVAC_OUTSIDE = 98, AI_METER = 99;
constexpr int DO_HVAC_STAGE = 246, DO_HVAC_FAN_LO = 252, DO_HVAC_FAN_HI = 253, DO_LIGHTS = 254;
constexpr float ZONE_MEAN_F = 75.0f, ZONE_SWING_F = 4.0f;
constexpr int LIGHTS_ON = 600, LIGHTS_OFF = 2200;
constexpr int WH_PER_PULSE = 10;
constexpr double METER_BASE_KW = 80.0, METER_SWING_KW = 30.0, LIGHTS_KW = 5.0;
constexpr double WH_PER_KW_SECOND = 1000.0 / 3600.0;
constexpr int DEMAND_LIMIT_KW = 110, DEMAND_STEPS = 6;   // the afternoon peak sheds
constexpr int SCHED_TYPE_ABSOLUTE = 10;

// The first `units` of the HVAC units configured (the others left at their defaults).
void Hvac_configuration(int units)
{
    for (int p = 0; p < HVAC_ZONE_SENSORS; ++p)
        Analog_point(AI_HVAC_ZONE + p, ZONE_MEAN_F);
    for (int p = 0; p < 2; ++p) {
        Analog_point(AI_HVAC_RETURN + p, 76.0f);
        Analog_point(AI_HVAC_SUPPLY + p, 58.0f);
    }
    for (int p = 0; p < HVAC_HUMIDITY_SENSORS; ++p) {
        Analog_point(AI_HVAC_HUMIDITY + p, 45.0f);
        pv::glob_inside_humidity(p) = static_cast<uint8_t>(AI_HVAC_HUMIDITY + p);
    }
    pv::hvac_num_humi_sensors() = HVAC_HUMIDITY_SENSORS;
    Analog_point(AI_HVAC_OUTSIDE, 85.0f);
    pv::glob_outside_air_temp() = AI_HVAC_OUTSIDE;
    for (int p = DO_HVAC_STAGE; p <= DO_HVAC_FAN_HI; ++p)
        Digital_point(p, true);
    // The settings are stored as they stand: the units share their points, so the change actions
    // that give each unit points of its own are not run.
    pv::hvac_num_of_ahu() = static_cast<uint8_t>(units);
    for (int u = 1; u <= units; ++u) {
        const int u0 = u - 1;
        pv::hvac_ahu_exists(u0) = 1;
        Chg_store_direct_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_AHU, u);
        Chg_store_direct(hvcl_num_of_cool_stages, HVAC_STAGES, u);
        Chg_store_direct(hvfn_fan_type, 1, u);          // two speeds
        Chg_store_direct(hvac_cool_cntl_method, 2, u);  // average
        Chg_store_direct(hvac_heat_cntl_method, 1, u);  // highest
        pv::hvac_num_zone_sensors(u0) = HVAC_ZONE_SENSORS;
        pv::hvac_num_retn_sensors(u0) = 2;
        pv::hvac_num_supp_sensors(u0) = 2;
        for (int p = 0; p < HVAC_ZONE_SENSORS; ++p)
            pv::raw::hvac_zone_temp(u0, p) = static_cast<uint8_t>(AI_HVAC_ZONE + p);
        for (int p = 0; p < 2; ++p) {
            pv::raw::hvac_return_air_snsr(u0, p) = static_cast<uint8_t>(AI_HVAC_RETURN + p);
            pv::raw::hvac_supply_air_snsr(u0, p) = static_cast<uint8_t>(AI_HVAC_SUPPLY + p);
        }
        for (int st = 1; st <= HVAC_STAGES; ++st) {
            Db_putfval(70.0 + 2.0 * st, hvcl_target, u, st);   // 72 to 82 F
            pv::raw::hvcl_cool_stages_outp(u0, st - 1) = static_cast<uint8_t>(DO_HVAC_STAGE + st - 1);
        }
        pv::hvfn_lo_speed(u0) = DO_HVAC_FAN_LO;
        pv::hvfn_hi_speed(u0) = DO_HVAC_FAN_HI;
    }
}

void Lighting_configuration()
{
    Digital_point(DO_LIGHTS, true);
    Digital_point(DO_LIGHTS + 1, true);
    Chg_store_direct(lite_num_of_zones, LITE_ZONES);
    for (int z = 1; z <= LITE_ZONES; ++z) {
        Chg_store_direct(lite_zone_type, 1, z);
        Chg_store_direct(lite_num_of_relays, 1, z);
        Chg_store_direct(lite_zone_relays, DO_LIGHTS + z % 2, z, 1);
        Chg_store_direct(lite_num_of_scheds, 1, z);
        Chg_store_direct(lite_sched_type, SCHED_TYPE_ABSOLUTE, z, 1);
        Chg_store_direct(lite_sched_ontime, LIGHTS_ON + z, z, 1);
        Chg_store_direct(lite_sched_offtime, LIGHTS_OFF + z, z, 1);
    }
}

// Schedules of no node usage on the time of day, each slot half an hour long, spread over the day.
void Schedule_configuration()
{
    Chg_store_direct(gsp_count, GSP_SCHEDULES);
    for (int g = 1; g <= GSP_SCHEDULES; ++g) {
        Chg_store_direct(gsp_usage, 0, g);
        Chg_store_direct(gsp_sched_ctrl, 0, g);
        Chg_store_direct(gsp_confirmed, 1, g);
        Chg_store_direct(gsp_sched_num, GSP_SLOTS, g);
        for (int j = 1; j <= GSP_SLOTS; ++j) {
            const int on = (g + 5 * j) % 24 * 100;
            Chg_store_direct(gsp_sched_type, SCHED_TYPE_ABSOLUTE, g, j);
            Chg_store_direct(gsp_sched_ontime, on, g, j);
            Chg_store_direct(gsp_sched_offtime, on + 30, g, j);
        }
    }
}

void Meter_configuration()
{
    Chg_store_direct(emon_num_of_meters, METERS);
    for (int m = 1; m <= METERS; ++m) {
        Analog_point(AI_METER + m - 1, 0.0f);
        Chg_store_direct_of<emon_is_an_emon>(EMON_IS_AN_EMON_PULSE, m);   // pulse counter
        Chg_store_direct(emon_addr, m, m);
        Chg_store_direct(emon_pulse_input, AI_METER + m - 1, m);
        Chg_store_direct(emon_watt_hours_per_pulse, WH_PER_PULSE, m);
        Chg_store_direct(emon_sample_window_time, 15, m);
        Chg_store_direct(emon_hist_enable, 1, m);
    }
    Chg_store_direct(dlim_use_emon, 1);
    for (int h = 1; h <= 24; ++h)
        Chg_store_direct(dlim_max_normal_load, DEMAND_LIMIT_KW, h);
    Chg_store_direct(dlim_normal_num_of_steps, DEMAND_STEPS);
}

// The second model's state.
struct MODEL_ALL {
    double carry_wh[METERS];
    uint32_t pulses[METERS];
    double kwh_meter1;
    int stage_starts;
    int light_switchings;
    int demand_steps;
    bool stage_was[HVAC_STAGES];
    bool lights_was[2];
    int last_step;
};
MODEL_ALL model_all;

void Model_all_start() { model_all = MODEL_ALL{}; }

void Model_all_second(uint32_t second)
{
    constexpr double DAY_RADIANS = 2.0 * 3.14159265358979 / DAY;
    // Warmest at 15:00, coolest at 03:00.
    const double phase = (static_cast<double>(second) - 9.0 * 3600.0) * DAY_RADIANS;
    const float zone = ZONE_MEAN_F + ZONE_SWING_F * static_cast<float>(std::sin(phase));
    for (int p = 0; p < HVAC_ZONE_SENSORS; ++p)
        Set_analog(AI_HVAC_ZONE + p, zone);
    for (int st = 0; st < HVAC_STAGES; ++st) {
        const bool on = Digi(DO_HVAC_STAGE + st);
        model_all.stage_starts += on && !model_all.stage_was[st] ? 1 : 0;
        model_all.stage_was[st] = on;
    }
    int lights_on = 0;
    for (int r = 0; r < 2; ++r) {
        const bool on = Digi(DO_LIGHTS + r);
        model_all.light_switchings += on != model_all.lights_was[r] ? 1 : 0;
        model_all.lights_was[r] = on;
        lights_on += on ? 1 : 0;
    }
    const double kw = METER_BASE_KW + METER_SWING_KW * std::sin(phase) + LIGHTS_KW * lights_on;
    for (int m = 0; m < METERS; ++m) {
        const double meter_kw = kw * (1.0 - 0.05 * m);
        model_all.carry_wh[m] += meter_kw * WH_PER_KW_SECOND;
        const double n = std::floor(model_all.carry_wh[m] / WH_PER_PULSE);
        model_all.carry_wh[m] -= n * WH_PER_PULSE;
        model_all.pulses[m] += static_cast<uint32_t>(n);
        pv::raw::anlg_count(AI_METER + m - 1) = static_cast<uint16_t>(model_all.pulses[m]);
        pv::raw::anlg_count_backup(AI_METER + m - 1) = static_cast<int32_t>(model_all.pulses[m]);
        if (m == 0)
            model_all.kwh_meter1 += meter_kw / 3600.0;
    }
    const int step = pv::dlim_current_step(0);
    model_all.demand_steps += step != model_all.last_step ? 1 : 0;
    model_all.last_step = step;
}

// Each task's own time: a task that runs inside another (a more urgent one woken by its message)
// is counted once, in its own row.
struct TASK_CLOCK {
    const char* name;
    TASK_ID id;
    void (*entry)(MSG_BUF*);
    double seconds;
};
TASK_CLOCK task_clocks[] = {
    {"refr", REFR_ID, Refr_task, 0}, {"hvac", HVAC_ID, Hvac_task, 0}, {"lite", LITE_ID, Lite_task, 0},
    {"bool", BOOL_ID, Bool_task, 0}, {"deml", DEML_ID, Deml_task, 0}, {"alrm", ALRM_ID, Alarm_task, 0},
    {"hist", HIST_ID, Hist_task, 0}, {"rtim", RTIM_ID, Rtim_task, 0},
};
constexpr int TASKS = static_cast<int>(sizeof task_clocks / sizeof task_clocks[0]);
double nested_seconds = 0;

template <int K>
void Timed_task(MSG_BUF* m)
{
    const double outer = nested_seconds;
    nested_seconds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    task_clocks[K].entry(m);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    task_clocks[K].seconds += spent - nested_seconds;
    nested_seconds = outer + spent;
}

template <int... K>
void Install_timed_tasks(std::integer_sequence<int, K...>)
{
    (Install_task(task_clocks[K].id, Timed_task<K>), ...);
}

// INITIALIZE messages until the task's start state says it runs (at most three).
void Start_control_task(TASK_ID task, const uint8_t* state)
{
    for (int i = 0; i < 3 && *state != CTL_RUNNING; ++i)
        Initialize(task, 1);
}

}  // namespace

void Set_up_day()
{
    World();
    Task_system_init();
    Run_all_pending_tasks();
    Install_task(RTIM_ID, Rtim_task);
    Install_task(ALRM_ID, Alarm_task);
    Install_task(HIST_ID, Hist_task);
    Install_task(REFR_ID, Refr_task);
    // The start-up order of the system monitor: the clock, the alarm task (twice: its timers run
    // from the second wake), history; then the refrigeration task's start as the monitor forwards
    // it.
    Initialize(RTIM_ID, 2);
    Initialize(ALRM_ID, 2);
    Initialize(HIST_ID, 1);
    Initialize(REFR_ID, 1);
}

void Set_up_day_all(int units)
{
    World();
    Hvac_configuration(units);
    Lighting_configuration();
    Schedule_configuration();
    Meter_configuration();
    Model_all_start();
    for (TASK_CLOCK& c : task_clocks)
        c.seconds = 0;
    nested_seconds = 0;
    Task_system_init();
    Run_all_pending_tasks();
    Install_timed_tasks(std::make_integer_sequence<int, TASKS>{});
    Initialize(RTIM_ID, 2);
    Initialize(ALRM_ID, 2);
    Initialize(HIST_ID, 1);
    Initialize(DEML_ID, 1);
    Initialize(REFR_ID, 1);
    Start_control_task(HVAC_ID, &HVAC_init_message_count);
    Start_control_task(LITE_ID, &light_init_message_count);
    Start_control_task(BOOL_ID, &bool_init_message_count);
}

void Run_day(uint32_t seconds)
{
    for (uint32_t s = 0; s < seconds; ++s) {
        Model_second(s);
        Host_run_until(Host_tick_ms() + 1000);
    }
}

double Run_day_all(uint32_t seconds)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (uint32_t s = 0; s < seconds; ++s) {
        Model_second(s);
        Model_all_second(s);
        Host_run_until(Host_tick_ms() + 1000);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void End() { Host_kill_all_timers(); }

DAY_COUNTS Counts()
{
    DAY_COUNTS c{};
    c.defrosts = model.defrosts;
    c.comp_starts = model.comp_starts;
    c.alarm_entries = static_cast<int>(pv::mst_alog_ref_num());
    c.hist_pages_archived = static_cast<int>(pv::hist_sram_next_pgnum()) - HIST_ARC_FIRST;
    c.hvac_stage_starts = model_all.stage_starts;
    c.light_switchings = model_all.light_switchings;
    c.demand_step_changes = model_all.demand_steps;
    c.meter1_kwh_model = model_all.kwh_meter1;
    c.meter1_kwh_counted = pv::emon_total_consumption(0, 0) + pv::emon_total_consumption(0, 1) / 1000.0;
    return c;
}

int Task_clocks() { return TASKS; }
const char* Task_clock_name(int k) { return task_clocks[k].name; }
double Task_clock_seconds(int k) { return task_clocks[k].seconds; }

double Task_seconds(TASK_ID id)
{
    for (const TASK_CLOCK& c : task_clocks)
        if (c.id == id)
            return c.seconds;
    return 0.0;
}

DAY_SUMS Checksums()
{
    return {Checksum(reinterpret_cast<const unsigned char*>(&db_memory), sizeof db_memory),
            Checksum(db_work, DB_WORK_SIZE)};
}

const DAY_FIGURES* Recorded(DAY_KIND kind, uint32_t seconds)
{
    for (const DAY_FIGURES& f : RECORDED_DAYS)
        if (f.kind == kind && f.seconds == seconds)
            return &f;
    return nullptr;
}

const char* Name(DAY_KIND kind) { return kind == DAY_ALL ? "BM_controller_day_all" : "BM_controller_day"; }

bool Differs(const DAY_SUMS& got, const DAY_FIGURES& want, bool check_work, char* why, size_t size)
{
    why[0] = '\0';
    if (got.database != want.database)
        std::snprintf(why, size, "the database memory differs from the day's figure: db=%08x, recorded %08x",
                      got.database, want.database);
    else if (check_work && got.work != want.work)
        std::snprintf(why, size, "the working memory differs from the day's figure: work=%08x, recorded %08x",
                      got.work, want.work);
    return why[0] != '\0';
}

void Figures_row(DAY_KIND kind, uint32_t seconds, const DAY_SUMS& got, char* text, size_t size)
{
    const char* day = kind == DAY_ALL ? "DAY_ALL" : "DAY_REFRIGERATION";
    if (seconds == DAY || seconds == SHORT_DAY)
        std::snprintf(text, size, "{%s, %s, 0x%08xu, 0x%08xu},", day, seconds == DAY ? "DAY" : "SHORT_DAY",
                      got.database, got.work);
    else
        std::snprintf(text, size, "{%s, %u, 0x%08xu, 0x%08xu},", day, seconds, got.database, got.work);
}

}  // namespace controller_day
