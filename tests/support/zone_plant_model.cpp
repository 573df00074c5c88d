#include "tests/support/zone_plant_model.h"

#include <cmath>
#include <cstring>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/refr_plant_model.h"

namespace {
constexpr int32_t DAY_SECONDS = 86400;
constexpr int32_t NEVER = 0x7FFFFFFF;
constexpr int32_t SENSOR_METHOD_HIGHEST = 1;

bool Relay(int p) { return p > 0 && pv::digi_current_value(p - 1) != 0; }

void Set_input(int p, bool on)
{
    if (p > 0)
        pv::digi_current_value(p - 1) = on ? 1 : 0;
}

void Set_sensor(int p, float v)
{
    if (p > 0)
        pv::anlg_current_value(p - 1) = static_cast<int16_t>(std::lround(v * 10.0f));
}

// A point of the unit's zone sensors (allocated by the sensor count's change action), addressed.
int Addressed(int32_t assign_pnum, int slot)
{
    if (slot > 0)
        Plant_address_point(assign_pnum, slot);
    return slot;
}

void Log_stage(ZONE_PLANT* z, int s, bool on)
{
    ZONE_STAGE_LOG& l = z->log[s];
    if (on == (l.running != 0))
        return;
    const int32_t length = z->now - l.changed_at;
    if (on) {
        if (l.starts > 0 && length < l.shortest_stop)
            l.shortest_stop = length;
        if (l.starts < ZONE_STARTS_KEPT)
            l.start_at[l.starts] = z->now;
        ++l.starts;
    } else if (length < l.shortest_run) {
        l.shortest_run = length;
    }
    l.running = on ? 1 : 0;
    l.changed_at = z->now;
}
}  // namespace

void Zone_init(ZONE_PLANT* z, int unit, int32_t day_sec)
{
    std::memset(z, 0, sizeof *z);
    z->unit = static_cast<uint8_t>(unit);
    z->zone_temp = 75.0f;
    z->outdoor_temp = 85.0f;
    z->envelope = 0.001f;
    z->humidity = 45.0f;
    z->coil_floor = 30.0f;
    z->coil_per_load = 200.0f;
    z->coil_lag = 0.05f;
    for (float& c : z->coil_temp)
        c = z->zone_temp;
    for (ZONE_STAGE_LOG& l : z->log) {
        l.shortest_run = NEVER;
        l.shortest_stop = NEVER;
    }
    z->day_sec = day_sec % DAY_SECONDS;
}

void Zone_configure(ZONE_PLANT* z, int stages, bool two_speed)
{
    const int u = z->unit;
    if (Db_getval(hvac_num_of_ahu) < u)
        Db_putval(u, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, u);
    Db_putval(HVAC_AHU, hvac_cntl_mthd, u);
    Db_putval(stages, hvcl_num_of_cool_stages, u);
    z->stages = stages;

    Db_putval(2, hvac_num_zone_sensors, u);
    Db_putval(SENSOR_METHOD_HIGHEST, hvac_cool_cntl_method, u);
    Db_putval(SENSOR_METHOD_HIGHEST, hvac_heat_cntl_method, u);
    z->io.zone_sensor[0] = Addressed(hvac_zone_temp, Db_getval(hvac_zone_temp, u, 1));
    z->io.zone_sensor[1] = Addressed(hvac_zone_temp, Db_getval(hvac_zone_temp, u, 2));
    Db_putval(1, hvac_num_retn_sensors, u);
    z->io.return_sensor = Addressed(hvac_return_air_snsr, Db_getval(hvac_return_air_snsr, u, 1));
    Db_putval(1, hvac_num_supp_sensors, u);
    z->io.supply_sensor = Addressed(hvac_supply_air_snsr, Db_getval(hvac_supply_air_snsr, u, 1));
    if (Db_getval(hvac_num_humi_sensors) < 1)
        Db_putval(1, hvac_num_humi_sensors);
    z->io.humidity_sensor = Addressed(glob_inside_humidity, Db_getval(glob_inside_humidity, 1));
    if (Db_getval(glob_outside_air_temp) == 0)
        Plant_wire(glob_outside_air_temp);
    z->io.outdoor_sensor = Db_getval(glob_outside_air_temp);

    for (int s = 1; s <= stages; ++s) {
        z->io.stage_relay[s - 1] = Plant_wire(hvcl_cool_stages_outp, u, s);
        z->io.stage_proof[s - 1] = Plant_wire(hvcl_cool_stages_inp, u, s);
        z->io.coil_sensor[s - 1] = Plant_wire(hvcl_coil_temp, u, s);
    }
    if (two_speed) {
        Db_putval(FAN_TWO_SPEED, hvfn_fan_type, u);
        z->io.lo_relay = Plant_wire(hvfn_lo_speed, u);
        z->io.hi_relay = Plant_wire(hvfn_hi_speed, u);
        z->io.lo_proof = Plant_wire(hvfn_lo_speed_inp, u);
        z->io.hi_proof = Plant_wire(hvfn_hi_speed_inp, u);
    } else {
        Db_putval(FAN_ONE_SPEED, hvfn_fan_type, u);
        z->io.fan_relay = Plant_wire(hvfn_outp, u);
        z->io.fan_proof = Plant_wire(hvfn_inp, u);
    }
    Zone_second(z);
}

int32_t Zone_running(const ZONE_PLANT* z)
{
    int32_t k = 0;
    for (int s = 0; s < z->stages; ++s)
        k += Relay(z->io.stage_relay[s]) ? 1 : 0;
    return k;
}

float Zone_equilibrium(const ZONE_PLANT* z, int32_t k)
{
    return z->outdoor_temp + (z->heat_gain - static_cast<float>(k) * z->stage_cooling) / z->envelope;
}

void Zone_second(ZONE_PLANT* z)
{
    // The relays as the controller left them.
    const int32_t k = Zone_running(z);
    for (int s = 0; s < z->stages; ++s)
        Log_stage(z, s, Relay(z->io.stage_relay[s]));

    // Physics.
    z->zone_temp += z->heat_gain + z->envelope * (z->outdoor_temp - z->zone_temp) -
                    z->stage_cooling * static_cast<float>(k);
    z->humidity += z->latent_gain - z->stage_drying * static_cast<float>(k);
    z->humidity = z->humidity < 0.0f ? 0.0f : z->humidity > 100.0f ? 100.0f : z->humidity;
    const float load = z->heat_gain + z->envelope * (z->outdoor_temp - z->zone_temp);
    for (int s = 0; s < z->stages; ++s) {
        const float target = Relay(z->io.stage_relay[s])
                                 ? z->coil_floor + z->coil_per_load * (load > 0.0f ? load : 0.0f) /
                                                       static_cast<float>(k > 0 ? k : 1)
                                 : z->zone_temp;
        z->coil_temp[s] += z->coil_lag * (target - z->coil_temp[s]);
    }

    // Inputs.
    Set_sensor(z->io.zone_sensor[0], z->zone_temp);
    Set_sensor(z->io.zone_sensor[1], z->zone_temp);
    Set_sensor(z->io.return_sensor, z->zone_temp + 1.0f);
    Set_sensor(z->io.supply_sensor, z->zone_temp - z->supply_drop * static_cast<float>(k));
    Set_sensor(z->io.humidity_sensor, z->humidity);
    Set_sensor(z->io.outdoor_sensor, z->outdoor_temp);
    for (int s = 0; s < z->stages; ++s) {
        Set_sensor(z->io.coil_sensor[s], z->coil_temp[s]);
        Set_input(z->io.stage_proof[s],
                  Relay(z->io.stage_relay[s]) && !((z->stage_proof_stuck_off >> s) & 1));
    }
    Set_input(z->io.fan_proof, Relay(z->io.fan_relay) && !z->fan_proof_fails);
    Set_input(z->io.lo_proof, Relay(z->io.lo_relay) && !z->fan_proof_fails);
    Set_input(z->io.hi_proof, Relay(z->io.hi_relay) && !z->fan_proof_fails);

    // The clock.
    ++z->now;
    z->day_sec = (z->day_sec + 1) % DAY_SECONDS;
    pv::syst_current_on_sec() += 1;
    pv::syst_current_day_sec() = z->day_sec;
    pv::syst_current_day_min() = static_cast<uint16_t>(z->day_sec / 60);
    pv::syst_current_time() = static_cast<uint16_t>(z->day_sec / 3600 * 100 + z->day_sec / 60 % 60);
}

void Zone_log_restart(ZONE_PLANT* z)
{
    for (ZONE_STAGE_LOG& l : z->log) {
        l.shortest_run = NEVER;
        l.shortest_stop = NEVER;
    }
}
