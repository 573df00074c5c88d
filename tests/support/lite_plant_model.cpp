/*
 * Works out the light of each zone from daylight, relays and dimmer, and writes it to the
 * photocell points. Init clears the whole plant, so it comes before wiring and before a test's own
 * settings. Wiring copies the point numbers out of the database once; points assigned later need
 * another wiring. Point numbers count from 1, with 0 for none, while the database arrays count
 * from 0.
 */
#include "tests/support/lite_plant_model.h"

#include <cmath>
#include <cstring>

#include "db/dbget.h"
#include "db_gen/pv.h"
#include "tests/support/refr_plant_model.h"

namespace {
constexpr int32_t DAY_SECONDS = 86400;
constexpr int32_t NEVER = 0x7FFFFFFF;
constexpr float PI = 3.14159265f;
constexpr float TENTHS = 10.0f;
constexpr int16_t TENTHS_MAX = 32767;

float Relay_light(const LITE_PLANT_ZONE& z)
{
    float light = 0.0f;
    for (int r = 0; r < LITE_PLANT_RELAYS; ++r)
        if (z.relay[r] > 0 && pv::digi_current_value(z.relay[r] - 1) != 0)
            light += z.relay_light;
    // The dimmer output is held in tenths of a percent: 500 is 50 %, which at a gain of 0.5 adds
    // 25 units.
    if (z.dimmer > 0)
        light += z.dimmer_gain * static_cast<float>(pv::anlg_current_value(z.dimmer - 1)) / TENTHS;
    return light;
}

// Stores a value in tenths, rounded to the nearest: 12.34 becomes 123. Anything above 3276.7 is
// held at 32767 so that it cannot wrap in the 16-bit point.
void Write(int point, float value)
{
    if (point <= 0)
        return;
    long t = std::lround(value * TENTHS);
    t = t > TENTHS_MAX ? TENTHS_MAX : t;
    pv::anlg_current_value(point - 1) = static_cast<int16_t>(t);
}

void Log(LITE_PLANT* p, LITE_RELAY_LOG& l, bool on)
{
    if (on == (l.on != 0))
        return;
    // The first switching has no known start, so it gives no duration. After that l.on still holds
    // the state just ended: on at second 10 and off at 25 makes a run of 15.
    if (l.changed_at >= 0) {
        const int32_t lasted = p->now - l.changed_at;
        int32_t& shortest = l.on != 0 ? l.shortest_on : l.shortest_off;
        shortest = lasted < shortest ? lasted : shortest;
    }
    l.on = on ? 1 : 0;
    l.changed_at = p->now;
    ++l.switchings;
}

uint32_t Next_random(uint32_t* seed)
{
    *seed = *seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, and the caller takes a
    // remainder, so they are dropped.
    return *seed >> 8;
}

int Assigned(int32_t pnum, int point)
{
    if (point > 0)
        Plant_address_point(pnum, point);
    return point;
}
}  // namespace

void Lite_plant_init(LITE_PLANT* p, int32_t day_sec)
{
    std::memset(p, 0, sizeof *p);
    // The second remainder brings a negative time into the day: -3600 becomes 82800, which is
    // 23:00.
    p->day_sec = ((day_sec % DAY_SECONDS) + DAY_SECONDS) % DAY_SECONDS;
    p->sunrise = 6 * 3600;
    p->sunset = 20 * 3600;
    p->peak = 100.0f;
    p->skylight_gain = 10.0f;
    p->cloud_seed = 12345u;
    for (LITE_PLANT_ZONE& z : p->zone) {
        z.window = 0.5f;
        z.relay_light = 10.0f;
        z.dimmer_gain = 0.5f;
        for (LITE_RELAY_LOG& l : z.log) {
            l.changed_at = -1;
            l.shortest_on = NEVER;
            l.shortest_off = NEVER;
        }
    }
    for (int& s : p->shared_zone)
        s = 1;
}

void Lite_plant_wire(LITE_PLANT* p, int zones)
{
    const int wired = zones < LITE_PLANT_ZONES ? zones : LITE_PLANT_ZONES;
    p->zones = wired;
    for (int z = 1; z <= wired; ++z) {
        LITE_PLANT_ZONE& pz = p->zone[z - 1];
        for (int r = 1; r <= LITE_PLANT_RELAYS; ++r)
            pz.relay[r - 1] = Assigned(lite_zone_relays, pv::lite_zone_relays(z - 1, r - 1));
        pz.inside_photo = Assigned(lite_inside_photo, pv::lite_inside_photo(z - 1));
        pz.dimmer = Assigned(lite_dimmer, pv::lite_dimmer(z - 1));
        pz.feedback = Assigned(lite_dimmer_feedbk, pv::lite_dimmer_feedbk(z - 1));
    }
    p->outside_photo = Assigned(lite_outside_photo, pv::lite_outside_photo());
    p->skylight_photo = Assigned(lite_skylight_photo, pv::lite_skylight_photo());
    for (int i = 0; i < LITE_PLANT_SHARED; ++i)
        p->shared[i] = Assigned(lite_shared_photo, pv::lite_shared_photo(i));
    // The logs start from the relays' present states, so a relay already on is not counted as a
    // switching in the first second.
    for (int z = 1; z <= wired; ++z)
        for (int r = 0; r < LITE_PLANT_RELAYS; ++r)
            if (p->zone[z - 1].relay[r] > 0)
                p->zone[z - 1].log[r].on = pv::digi_current_value(p->zone[z - 1].relay[r] - 1) != 0 ? 1 : 0;
}

float Lite_plant_clear_daylight(const LITE_PLANT* p, int32_t day_sec)
{
    if (day_sec <= p->sunrise || day_sec >= p->sunset)
        return 0.0f;
    // The fraction of the day gone: with the default times 13:00 gives 0.5, where the sine is 1
    // and the daylight equals the peak.
    const float x = static_cast<float>(day_sec - p->sunrise) / static_cast<float>(p->sunset - p->sunrise);
    return p->peak * std::sin(PI * x);
}

void Lite_plant_clock(const LITE_PLANT* p)
{
    pv::syst_current_day_sec() = p->day_sec;
    pv::syst_current_day_min() = static_cast<uint16_t>(p->day_sec / 60);
    // The time is written as hours times 100 plus minutes: 49500 seconds is 13:45 and gives 1345.
    pv::syst_current_time() = static_cast<uint16_t>(p->day_sec / 3600 * 100 + p->day_sec / 60 % 60);
}

void Lite_plant_second(LITE_PLANT* p)
{
    ++p->now;
    p->day_sec = (p->day_sec + 1) % DAY_SECONDS;
    pv::syst_current_on_sec() += 1;
    pv::syst_current_tot_sec() += 1;
    Lite_plant_clock(p);

    // A cloud of length 3 covers the second it is drawn in and the next two. No draw is made in
    // the second the count reaches 0, and a period of 0 draws no clouds.
    if (p->cloud_left > 0)
        --p->cloud_left;
    else if (p->cloud_period > 0 && Next_random(&p->cloud_seed) % static_cast<uint32_t>(p->cloud_period) == 0)
        p->cloud_left = p->cloud_length;
    const float clear = Lite_plant_clear_daylight(p, p->day_sec);
    p->daylight = p->cloud_left > 0 ? clear * (1.0f - p->cloud_depth) : clear;

    Write(p->outside_photo, p->daylight);
    Write(p->skylight_photo, p->daylight * p->skylight_gain);
    for (int z = 1; z <= p->zones; ++z) {
        LITE_PLANT_ZONE& pz = p->zone[z - 1];
        pz.level = pz.window * p->daylight + Relay_light(pz);
        Write(pz.inside_photo, pz.level);
        for (int r = 0; r < LITE_PLANT_RELAYS; ++r)
            if (pz.relay[r] > 0)
                Log(p, pz.log[r], pv::digi_current_value(pz.relay[r] - 1) != 0);
    }
    // The shared photocells follow the zone loop so that they read this second's levels, not the
    // last one's.
    for (int i = 0; i < LITE_PLANT_SHARED; ++i) {
        const int zone = p->shared_zone[i];
        if (p->shared[i] > 0 && zone >= 1 && zone <= p->zones)
            Write(p->shared[i], p->zone[zone - 1].level);
    }
}
