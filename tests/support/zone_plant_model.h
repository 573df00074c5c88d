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
//                        coil_floor + coil_per_load x (sensible load per running stage)
//                        - bypass_cooling x bypass damper position / 100, so a coil sinks towards
//                        freezing at low load and as more air bypasses it; a stopped coil towards
//                        the zone.
// Heat (grown for heating): each running heat-reclaim stage adds reclaim_heat, each running
// auxiliary relay stage aux_heat, and the burner burner_heat x valve opening / 100 while its
// relay is on (F per second, added to the zone temperature's change).
// Supply fan on a drive: the supply air lies below the zone by supply_drop x running stages x
// 100 / fan speed (the drive's speed output, or 100 % on its bypass), so it warms as the fan
// speeds up against the coil load; heating lifts it by heat_rise per F/s of heat.  The drive
// proves while its run relay is on and no fault holds; a fault (drive_fault) is cleared by a
// reset pulse when drive_fault_clears is set.
// Refrigerant circuits: circuit 1 carries cooling stages 1 and 2, circuit 2 stages 3 and 4; each
// liquid-line temperature moves by liquid_lag of the way towards outdoor + liquid_per_stage x
// the circuit's running stages - liquid_per_fan x the running condenser fans of its half.
// The outside damper's proof follows its relay.
// Running stages are the stages whose relay is on.  Each proof follows its relay unless the plant
// is told that it fails (stuck off).
//
// The plant also keeps what an engineer reads from a log: each stage's starts and its shortest run
// and stop.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_task.h"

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
    // Heating.
    int reclaim_relay[HVAC_RECLAIM_STAGES];
    int reclaim_proof[HVAC_RECLAIM_STAGES];
    int aux_relay[HVAC_AUX_STAGES];
    int gas_relay;
    int gas_valve;            // analog output, percent
    // Drive.
    int inv_fault;
    int inv_proof;
    int inv_reset;
    int inv_run;
    int inv_bypass;
    int inv_speed;            // analog output, percent
    // Condenser and damper.
    int liquid_sensor[4];
    int cond_fan[HVAC_COND_FANS];
    int damper_relay;
    int damper_proof;
    int bypass_damper;        // analog output, percent (RI4)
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
    float bypass_cooling;     // F a coil sinks with the bypass damper fully open
    float reclaim_heat;       // F per second of each running heat-reclaim stage
    float aux_heat;           // F per second of each running auxiliary relay stage
    float burner_heat;        // F per second of the burner fully open
    float heat_rise;          // F the supply air rises per F/s of heat
    float liquid_per_stage;   // F a circuit's liquid line rises per running stage
    float liquid_per_fan;     // F it falls per running condenser fan of its half
    float liquid_lag;
    float liquid_temp[2];
    int32_t cond_fans;        // condenser fans wired (0, 6 or 8)
    uint8_t drive_fault;      // the drive reports a fault
    uint8_t drive_fault_clears; // a reset pulse clears the fault
    uint8_t drive_proof_fails;  // the drive runs without its proof
    // Faults.
    uint8_t fan_proof_fails;        // the fan proofs never show the fan running
    uint8_t stage_proof_stuck_off;  // bit s - 1: stage s's proof never shows it running
    // The log and the clock.
    ZONE_STAGE_LOG log[HVAC_COOL_STAGES];
    ZONE_STAGE_LOG heat_log[HVAC_RECLAIM_STAGES];
    ZONE_STAGE_LOG fan_log[HVAC_COND_FANS];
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
// Heating of the unit: `reclaim` heat-reclaim stages with relays and proofs, and auxiliary heat of
// `aux_type` with `aux` relay stages (a gas valve, with its relay and output, for types 2 and 3).
void Zone_configure_heat(ZONE_PLANT* z, int reclaim, int aux_type, int aux);
// A variable-speed supply fan on a VO drive (fault, proof, reset, run and bypass relays and the
// speed output) in place of the one-speed fan's proof (its main relay stays).
void Zone_configure_drive(ZONE_PLANT* z);
// `fans` condenser fans (6 or 8) with four liquid-line sensors.
void Zone_configure_condenser(ZONE_PLANT* z, int fans);
// The outside damper with its relay and proof, enabled.
void Zone_configure_damper(ZONE_PLANT* z);
// Running heat-reclaim stages, auxiliary relay stages and condenser fans now.
int32_t Zone_heat_running(const ZONE_PLANT* z);
int32_t Zone_aux_running(const ZONE_PLANT* z);
int32_t Zone_fans_running(const ZONE_PLANT* z);
// The valve opening (percent) while the burner's relay is on, else 0.
float Zone_burner(const ZONE_PLANT* z);
// The supply fan's speed in percent (100 without a drive or on its bypass, 0 when stopped).
float Zone_fan_speed(const ZONE_PLANT* z);

// One second: relays read, physics, sensors, proofs and clock written, the log kept.
void Zone_second(ZONE_PLANT* z);
// Running stages now (relays on).
int32_t Zone_running(const ZONE_PLANT* z);
// The temperature at which the zone settles with k stages running.
float Zone_equilibrium(const ZONE_PLANT* z, int32_t k);
// Forgets the shortest runs and stops seen so far (starts are kept).
void Zone_log_restart(ZONE_PLANT* z);
