// A refrigeration plant for closed-loop tests of the refrigeration task.  It is wired to the
// controller the way a real plant is: through the points the controller's database assigns.
// Once a simulated second it reads the controller's outputs (compressor and unloader relays,
// inverter speeds and relays), moves its physics on by one second and writes the inputs (suction
// and discharge pressures, proofs, oil pressures, discharge temperatures, inverter proofs and
// faults) and the controller's clock.
//
// Physics, per suction group: the suction side is one vapour volume.  Its pressure P moves by
// (load(P) - capacity(P)) / volume psi per second, with
//   capacity(P) = sum over running compressors of rated x share x speed x (P + 14.7) / (Pr + 14.7)
//                 (the compressors pump more mass at a higher suction pressure; Pr is the rating
//                 pressure, share the part of a compressor its loaded unloaders give),
//   load(P)     = load x (1 - load_slope x (P - Pr))
//                 (warmer evaporators take in less heat), plus, for the high side of a two-stage
//                 rack, the running capacity of its low side times (1 + heat of compression),
// so each set of running compressors has one pressure at which the plant settles.  Per rack, the
// discharge pressure follows ambient_psi + psi_per_capacity x (running capacity of the rack) with
// a first-order lag of `lag_seconds`.
//
// A rack can instead have a condenser (Plant_add_condenser): the condensing temperature settles
// where the heat the rack rejects leaves through the coil,
//   Tc = outdoor + heat / (ua_coil + ua_per_fan x running fans),
// running fans counting each fan of a stage whose relay is on, the fans of one running stage at
// the inverter's speed when the condenser has an analog-output inverter that is not bypassed;
// the discharge pressure follows the saturation pressure of Tc for the rack's refrigerant with
// the lag, and the drop leg leaves `subcool` below Tc.  Heat reclaim stage 1 takes `reclaim_heat`
// of the heat while its relay is on and warms a water tank, which the store's use cools.
//
// The model also keeps what an engineer reads from a plant log: each compressor's and each
// condenser fan stage's starts and the lengths of its runs and stops.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"
#include "control/refr/refr_task.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "system/smon.h"

constexpr float PLANT_ATMOSPHERE_PSI = 14.7f;
constexpr int32_t PLANT_STARTS_KEPT = 512;   // start times kept per compressor

struct PLANT_COMP {
    // What the plant does.
    float oil_net_psi;        // oil pressure above suction while it runs
    float discharge_temp;     // discharge temperature while it runs (F)
    uint8_t proof_stuck_off;  // its proof input never shows it running
    uint8_t inverter_fault;   // its inverter reports a fault
    uint8_t cope_trouble;     // its oil protection module reports trouble
    // The log.
    uint8_t running;          // relay on at the last second
    int32_t changed_at;       // second of the last start or stop
    int32_t starts;
    int32_t start_at[PLANT_STARTS_KEPT];
    int32_t shortest_run;     // seconds, 0x7FFFFFFF before the first complete run
    int32_t shortest_stop;    // seconds between a stop and the next start
    int32_t shortest_cycle;   // a stop and the run after it together
    int32_t last_stop_length; // length of the stop before the current run
    int32_t run_seconds;      // total running time
};

struct PLANT_GROUP {
    uint8_t sg;               // suction group 1-5 (0: not in the plant)
    float load;               // heat load at the rating pressure, in capacity units
    float load_slope;         // share of the load lost per psi above the rating pressure
    float rated_psi;          // Pr
    float volume;             // capacity units x seconds per psi
    float psi;                // the suction pressure now
    uint8_t high_side;        // two-stage: the suction group this group's compressors discharge into
    float heat_of_compression;
    PLANT_COMP comp[REFR_COMPS];
};

struct PLANT_RACK {
    uint8_t rack;             // 1-5 (0: no discharge side modelled)
    float ambient_psi;        // discharge pressure with every compressor off
    float psi_per_capacity;   // rise per running capacity unit
    float lag_seconds;
    float psi;                // the discharge pressure now
    // The condenser model (condenser != 0).
    uint8_t condenser;
    float outdoor_temp;       // F, also written to glob_outside_air_temp when it is wired
    float heat;               // heat to reject
    float ua_coil;            // heat per F through the coil with every fan off
    float ua_per_fan;         // added by each running fan at full speed
    float subcool;            // F the drop leg runs below the condensing temperature
    float reclaim_heat;       // heat the reclaim coil takes while stage 1 runs
    float water_temp;         // F of the reclaim tank, written to rfhr_water_temp of stage 1
    float water_gain;         // F per second while reclaim runs
    float water_loss;         // F per second the store draws
    float condensing_temp;    // Tc now
    uint16_t fan_proof_stuck_off;     // bit s - 1: stage s's proof never shows it running
    PLANT_COMP fan[REFR_COND_FANS];   // the log of each fan stage relay
};

struct PLANT_MODEL {
    PLANT_GROUP group[REFR_SCTN_GRPS];   // indexed suction group - 1
    PLANT_RACK rack[REFR_RACKS];         // indexed rack - 1
    int32_t now;                         // seconds since the model started
    int32_t day_sec;                     // the controller's second of the day
};

// An empty plant at second 0 of the given second of the day.
void Plant_init(PLANT_MODEL* m, int32_t day_sec);
// A suction group with its rating pressure, load and volume; every compressor gets a healthy oil
// pressure and discharge temperature.
void Plant_add_group(PLANT_MODEL* m, int sg, float rated_psi, float load, float volume, float start_psi);
void Plant_add_rack(PLANT_MODEL* m, int rack, float ambient_psi, float psi_per_capacity,
                    float lag_seconds);
// A rack whose discharge side is its condenser, starting settled at condensing temperature tc.
void Plant_add_condenser(PLANT_MODEL* m, int rack, float outdoor_temp, float heat, float ua_coil,
                         float ua_per_fan, float lag_seconds, float tc);
// Running fans of the rack's condenser now (fractions for an inverter's speed).
float Plant_running_fans(const PLANT_MODEL* m, int rack);
// One second: outputs read, physics, inputs and clock written, the log kept.
void Plant_second(PLANT_MODEL* m);
// The running capacity of a suction group at its present pressure, and of a rack.
float Plant_group_capacity(const PLANT_MODEL* m, int sg);
float Plant_rack_capacity(const PLANT_MODEL* m, int rack);
// Forgets the shortest runs, stops and cycles seen so far (a new part of a run begins: what a
// protection forced before it is not judged with it); starts are kept.
void Plant_log_restart(PLANT_MODEL* m);
// Starts of a compressor in the seconds [from, to).
int32_t Plant_starts_between(const PLANT_COMP* c, int32_t from, int32_t to);
// The most starts of a compressor in any hour that begins at a start at or after `from`.
int32_t Plant_most_starts_per_hour(const PLANT_COMP* c, int32_t from);

// Starts the control tasks as the system monitor does at start-up (its tasks installed in the task
// table by the caller): true once the refrigeration task runs.
inline bool Plant_start_control()
{
    MSG_BUF* m = nullptr;
    if (Get_buffer(POOL_TASK, &m) != 1)
        return false;
    m->code = SMON_START_CONTROL;
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | SMON_ID);
    ajsend(SMON_ID, 3, &m);
    Run_all_pending_tasks();
    return init_message_count == REFR_RUNNING;
}

// Gives the point in `slot` of the assignment parameter's point kind an address of an I/O board,
// so that it counts as configured.
void Plant_address_point(int32_t assign_pnum, int slot);

// A point of the controller for an assignment parameter at the indexes, allocated through the
// database the way the set-up screens do and given an address; returns its slot (0 when the
// database refused).
template <class... A>
int Plant_wire(int32_t assign_pnum, A... idx)
{
    if (Db_putval(DB_POINT_ALLOCATE, assign_pnum, idx...) != DB_AOK)
        return 0;
    const int slot = Db_getval(assign_pnum, idx...);
    if (slot > 0)
        Plant_address_point(assign_pnum, slot);
    return slot;
}
