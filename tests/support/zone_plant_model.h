// A conditioned zone for closed-loop tests of the HVAC task, wired to the controller through the
// points the controller's database assigns to one HVAC unit.  Once a simulated second it reads
// the unit's relays, moves its physics on by one second and writes the sensors, the proofs and
// the controller's clock.
//
// Physics, per second:
//   zone temperature  += heat_gain + envelope x (outdoor - zone) - stage_cooling x running stages
//                        (so each number of running stages has its equilibrium,
//                        outdoor + (heat_gain - k x stage_cooling) / envelope);
//   supply air         = zone - supply_drop x running stages;
//   relative humidity += latent_gain - stage_drying x running stages (never below 0 or above 100);
//   coil temperature of a running stage moves by coil_lag of the way towards
//                        coil_floor + coil_per_load x (sensible load per running stage), so a coil
//                        sinks towards freezing at low load; a stopped coil towards the zone.
// Running stages are the stages whose relay is on.  Each proof follows its relay unless the plant
// is told that it fails (stuck off).
//
// The plant also keeps what an engineer reads from a log: each stage's starts and its shortest run
// and stop.
#pragma once
#include <cstdint>

#include "control/hvac_task.h"

constexpr int32_t ZONE_STARTS_KEPT = 1024;

struct ZONE_STAGE_LOG {
    uint8_t running;          // relay on at the last second
    int32_t changed_at;       // second of the last start or stop
    int32_t starts;
    int32_t shortest_run;     // seconds; 0x7FFFFFFF before the first complete run
    int32_t shortest_stop;    // seconds between a stop and the next start
    int32_t start_at[ZONE_STARTS_KEPT];
};

// The points of the unit the plant uses (slots; 0 where the unit has none).
struct ZONE_WIRING {
    int zone_sensor[2];
    int return_sensor;
    int supply_sensor;
    int humidity_sensor;
    int outdoor_sensor;
    int stage_relay[HVAC_COOL_STAGES];
    int stage_proof[HVAC_COOL_STAGES];
    int coil_sensor[HVAC_COOL_STAGES];
    int fan_relay;            // one-speed fan
    int fan_proof;
    int lo_relay;             // two-speed fan
    int hi_relay;
    int lo_proof;
    int hi_proof;
};

struct ZONE_PLANT {
    uint8_t unit;             // 1 to 45
    int32_t stages;           // cooling stages wired
    ZONE_WIRING io;
    // Physics.
    float zone_temp;          // F
    float outdoor_temp;       // F
    float heat_gain;          // F per second
    float envelope;           // share of (outdoor - zone) gained per second
    float stage_cooling;      // F per second taken by each running stage
    float supply_drop;        // F the supply air lies below the zone per running stage
    float humidity;           // % relative humidity
    float latent_gain;        // % per second
    float stage_drying;       // % per second taken by each running stage
    float coil_floor;         // F of a running coil at no load
    float coil_per_load;      // F above the floor per F/s of sensible load on each running stage
    float coil_lag;           // share of the way the coil moves each second
    float coil_temp[HVAC_COOL_STAGES];
    // Faults.
    uint8_t fan_proof_fails;        // the fan proofs never show the fan running
    uint8_t stage_proof_stuck_off;  // bit s - 1: stage s's proof never shows it running
    // The log and the clock.
    ZONE_STAGE_LOG log[HVAC_COOL_STAGES];
    int32_t now;              // seconds since the plant started
    int32_t day_sec;          // the controller's second of the day
};

// A plant of unit `unit` at rest at the given second of the day: nothing wired, mild weather.
void Zone_init(ZONE_PLANT* z, int unit, int32_t day_sec);
// Sets up the unit in the database as a method-0 unit with `stages` cooling stages, each with a
// relay, a proof input and a coil sensor, two zone sensors (highest of them in control), a return
// and a supply sensor, humidity sensor 1, the outside sensor, and a one-speed fan with its relay
// and proof (two_speed: a two-speed fan with both relays and proofs).  Every point is allocated
// through the database and given an address.
void Zone_configure(ZONE_PLANT* z, int stages, bool two_speed);
// One second: relays read, physics, sensors, proofs and clock written, the log kept.
void Zone_second(ZONE_PLANT* z);
// Running stages now (relays on).
int32_t Zone_running(const ZONE_PLANT* z);
// The temperature at which the zone settles with k stages running.
float Zone_equilibrium(const ZONE_PLANT* z, int32_t k);
// Forgets the shortest runs and stops seen so far (starts are kept).
void Zone_log_restart(ZONE_PLANT* z);
