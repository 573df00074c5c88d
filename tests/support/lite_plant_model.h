// A store's lighting for closed-loop tests of the lighting task, wired to the controller through
// the points the database assigns to the lighting zones.  Once a simulated second it moves the
// clock on, reads the zones' relays and dimmer outputs, and writes the photocells.
//
// Light, in the photocells' units:
//   daylight   = peak x sin(pi x (t - sunrise) / (sunset - sunrise)) between sunrise and sunset,
//                0 at night, less a passing cloud: clouds come and go by a fixed pseudo-random
//                sequence (one every cloud_period seconds on average, each lasting cloud_length
//                seconds and taking cloud_depth of the daylight away);
//   outside    = daylight;  skylight = skylight_gain x daylight;
//   zone level = window x daylight + relay_light x relays on + dimmer_gain x dimmer output (%).
// The inside photocell of a zone reads its zone level; shared photocell i reads the level of
// zone shared_zone[i] (zone 1 unless set).
//
// The plant also keeps what an engineer reads from a log: each relay's switchings and its shortest
// run and stop.
#pragma once
#include <cstdint>

constexpr int32_t LITE_PLANT_ZONES = 30;
constexpr int32_t LITE_PLANT_RELAYS = 6;
constexpr int32_t LITE_PLANT_SHARED = 8;

struct LITE_RELAY_LOG {
    uint8_t on;
    int32_t changed_at;       // second of the last switching; -1 before the first
    int32_t switchings;
    int32_t shortest_on;      // seconds; 0x7FFFFFFF before the first complete run
    int32_t shortest_off;
};

struct LITE_PLANT_ZONE {
    int relay[LITE_PLANT_RELAYS];   // relay points (0 none)
    int inside_photo;
    int dimmer;                     // dimmer output point
    int feedback;                   // dimmer feedback point
    float window;                   // share of the daylight reaching the zone
    float relay_light;              // light of one relay on
    float dimmer_gain;              // light per percent of dimmer output
    float level;                    // the zone's light at the last second
    LITE_RELAY_LOG log[LITE_PLANT_RELAYS];
};

struct LITE_PLANT {
    int32_t now;                    // seconds since the plant started
    int32_t day_sec;                // seconds since midnight
    int32_t sunrise, sunset;        // seconds since midnight
    float peak;                     // daylight at noon without clouds
    float skylight_gain;
    int32_t cloud_period, cloud_length;
    float cloud_depth;
    uint32_t cloud_seed;
    int32_t cloud_left;             // seconds left of the passing cloud (0 none)
    float daylight;
    int zones;
    int outside_photo, skylight_photo;
    int shared[LITE_PLANT_SHARED];
    int shared_zone[LITE_PLANT_SHARED];
    LITE_PLANT_ZONE zone[LITE_PLANT_ZONES];
};

// A plant at `day_sec` with a clear day from 06:00 to 20:00 peaking at 100 units, no clouds.
void Lite_plant_init(LITE_PLANT* p, int32_t day_sec);
// Reads the points the database assigned to zones 1..zones and to the shared, outside and
// skylight photocells, and gives each an address so that it counts as configured.
void Lite_plant_wire(LITE_PLANT* p, int zones);
// One simulated second: the clock, the light, the photocells, the relay logs.
void Lite_plant_second(LITE_PLANT* p);
// The daylight at a second of the day without clouds.
float Lite_plant_clear_daylight(const LITE_PLANT* p, int32_t day_sec);
// Writes the controller's clock fields from the plant's time of day.
void Lite_plant_clock(const LITE_PLANT* p);
