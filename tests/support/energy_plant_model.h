// A store's electrical load for closed-loop tests of the energy meters and the demand limit: a
// base load (which a test steps) plus lighting relays of a set power each, read from the relays'
// points.  Once a simulated second it counts the energy into a 16-bit pulse counter (with its
// 32-bit backup) at the meter's watt-hours per pulse, carrying the part of a pulse over, and
// writes the load in kW to a kW input.
#pragma once
#include <cstdint>

constexpr int32_t ENERGY_PLANT_RELAYS = 36;

struct ENERGY_PLANT {
    int pulse_point;          // analog input counting pulses (0 none)
    int kw_point;             // analog input of the load in kW (0 none)
    double base_kw;
    double wh_per_pulse;
    double relay_kw;          // power of one lighting relay on
    int relays;
    int relay_point[ENERGY_PLANT_RELAYS];
    double carry_wh;          // energy not yet counted as a pulse
    uint32_t pulses;          // pulses counted since the start
    double kwh;               // energy since the start
};

void Energy_plant_init(ENERGY_PLANT* p, double base_kw, double wh_per_pulse);
// The load now: the base load and the relays that are on.
double Energy_plant_kw(const ENERGY_PLANT* p);
// One simulated second, or `seconds` of them at the present load.
void Energy_plant_second(ENERGY_PLANT* p);
void Energy_plant_run(ENERGY_PLANT* p, int seconds);
