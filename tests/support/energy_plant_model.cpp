/*
 * Turns the base load and the relays that are on into energy, pulses and point values. Each run
 * reads the load once, so a relay that switches partway through a longer run is not seen until the
 * next call.
 */
#include "tests/support/energy_plant_model.h"

#include <cmath>

#include "db_gen/pv.h"
#include "tests/support/circuit_plant.h"

namespace {
constexpr double WH_PER_KW_SECOND = 1000.0 / 3600.0;
constexpr uint32_t COUNTER_MASK = 0xFFFF;
}  // namespace

void Energy_plant_init(ENERGY_PLANT* p, double base_kw, double wh_per_pulse)
{
    *p = ENERGY_PLANT{};
    p->base_kw = base_kw;
    p->wh_per_pulse = wh_per_pulse;
}

double Energy_plant_kw(const ENERGY_PLANT* p)
{
    double kw = p->base_kw;
    for (int i = 0; i < p->relays && i < ENERGY_PLANT_RELAYS; ++i)
        if (p->relay_point[i] > 0 && pv::digi_current_value(p->relay_point[i] - 1) != 0)
            kw += p->relay_kw;
    return kw;
}

void Energy_plant_second(ENERGY_PLANT* p) { Energy_plant_run(p, 1); }

void Energy_plant_run(ENERGY_PLANT* p, int seconds)
{
    const double kw = Energy_plant_kw(p);
    p->kwh += kw * seconds / 3600.0;
    p->carry_wh += kw * WH_PER_KW_SECOND * seconds;
    if (p->wh_per_pulse > 0) {
        // Only whole pulses leave the carry: 36 kW for one second is 10 Wh, which at 4 Wh a pulse
        // counts 2 and carries 2 Wh over.
        const double n = std::floor(p->carry_wh / p->wh_per_pulse);
        p->carry_wh -= n * p->wh_per_pulse;
        p->pulses += static_cast<uint32_t>(n);
    }
    if (p->pulse_point > 0) {
        // The 16-bit counter wraps from 65535 to 0 while the backup keeps counting.
        pv::raw::anlg_count(p->pulse_point - 1) = static_cast<uint16_t>(p->pulses & COUNTER_MASK);
        pv::raw::anlg_count_backup(p->pulse_point - 1) = static_cast<int32_t>(p->pulses);
    }
    if (p->kw_point > 0)
        Plant_set_anlg(p->kw_point, static_cast<float>(kw));
}
