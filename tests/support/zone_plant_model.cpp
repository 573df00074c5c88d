/*
 * Simulates a conditioned zone that closes the loop around the HVAC controller through the point
 * arrays in pv. Zone_init comes first, then Zone_configure and the optional heat, drive, condenser
 * and damper set-ups, which have points assigned in the database and keep their slots in z->io.
 * Each call of Zone_second then reads the relays, moves the physics on and writes sensors, proofs
 * and clock. Slots count from 1 and 0 means not wired: such a relay reads as off and such an input
 * is not written, so one step serves units with different equipment.
 */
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

// Sensors hold tenths in 16 bits: 72.36 is stored as 724, and values must stay within about 3276
// either way.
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

float Analog(int p) { return p > 0 ? static_cast<float>(pv::anlg_current_value(p - 1)) / 10.0f : 0.0f; }

constexpr float FULL_SPEED = 100.0f;
constexpr float STILL_AIR = 10.0f;   // below this speed no air moves through the unit

// Acts on changes only, so a steady relay leaves the log alone. From an empty log, on at 100, off
// at 160 and on again at 400 gives a shortest run of 60, a shortest stop of 240 and 2 starts; the
// time before the first start is not a stop.
void Log_change(ZONE_STAGE_LOG& l, int32_t now, bool on)
{
    if (on == (l.running != 0))
        return;
    const int32_t length = now - l.changed_at;
    if (on) {
        if (l.starts > 0 && length < l.shortest_stop)
            l.shortest_stop = length;
        // Later starts are still counted but their times are not kept, so starts can exceed the
        // entries in start_at.
        if (l.starts < ZONE_STARTS_KEPT)
            l.start_at[l.starts] = now;
        ++l.starts;
    } else if (length < l.shortest_run) {
        l.shortest_run = length;
    }
    l.running = on ? 1 : 0;
    l.changed_at = now;
}

void Log_stage(ZONE_PLANT* z, int s, bool on) { Log_change(z->log[s], z->now, on); }

void Init_log(ZONE_STAGE_LOG& l)
{
    l.shortest_run = NEVER;
    l.shortest_stop = NEVER;
}
}  // namespace

void Zone_init(ZONE_PLANT* z, int unit, int32_t day_sec)
{
    // Rates not set below, such as heat_gain and stage_cooling, stay 0 until the test sets them.
    std::memset(z, 0, sizeof *z);
    z->unit = static_cast<uint8_t>(unit);
    z->zone_temp = 75.0f;
    z->outdoor_temp = 85.0f;
    z->envelope = 0.001f;
    z->humidity = 45.0f;
    z->coil_floor = 30.0f;
    z->coil_per_load = 200.0f;
    z->coil_lag = 0.05f;
    // Coils start at the zone's temperature and liquid lines at the outdoor one, their targets
    // with nothing running, so the start itself causes no drift.
    for (float& c : z->coil_temp)
        c = z->zone_temp;
    for (ZONE_STAGE_LOG& l : z->log)
        Init_log(l);
    for (ZONE_STAGE_LOG& l : z->heat_log)
        Init_log(l);
    for (ZONE_STAGE_LOG& l : z->fan_log)
        Init_log(l);
    z->liquid_lag = 0.02f;
    z->liquid_temp[0] = z->liquid_temp[1] = z->outdoor_temp;
    z->day_sec = day_sec % DAY_SECONDS;
}

void Zone_configure(ZONE_PLANT* z, int stages, bool two_speed)
{
    const int u = z->unit;
    // Only raised, so configuring unit 2 after unit 5 does not drop unit 5 from the count.
    if (Db_getval(hvac_num_of_ahu) < u)
        Db_putval(u, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, u);
    Db_putval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_AHU, u);
    // The plant dehumidifies on its humidity reading (a new unit starts on the calculated dew point).
    Db_putval(0, hvdh_cntl_mthd, u);
    Db_putval(stages, hvcl_num_of_cool_stages, u);
    z->stages = stages;

    // The count goes in before the slots are read, because its change action allocates the points.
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
    // The first unit brings the outside air point; it is wired here whoever allocated it.
    z->io.outdoor_sensor = Plant_wire(glob_outside_air_temp);

    // The fan type first: a fixed-speed fan's action gives the coil sensors back, and the plant has
    // them whatever the fan.
    if (two_speed)
        Db_putval(FAN_TWO_SPEED, hvfn_fan_type, u);
    for (int s = 1; s <= stages; ++s) {
        z->io.stage_relay[s - 1] = Plant_wire(hvcl_cool_stages_outp, u, s);
        z->io.stage_proof[s - 1] = Plant_wire(hvcl_cool_stages_inp, u, s);
        z->io.coil_sensor[s - 1] = Plant_wire(hvcl_coil_temp, u, s);
    }
    if (two_speed) {
        z->io.lo_relay = Plant_wire(hvfn_lo_speed, u);
        z->io.hi_relay = Plant_wire(hvfn_hi_speed, u);
        z->io.lo_proof = Plant_wire(hvfn_lo_speed_inp, u);
        z->io.hi_proof = Plant_wire(hvfn_hi_speed_inp, u);
    } else {
        Db_putval(FAN_ONE_SPEED, hvfn_fan_type, u);
        z->io.fan_relay = Plant_wire(hvfn_outp, u);
        z->io.fan_proof = Plant_wire(hvfn_inp, u);
    }
    // Gives the controller plant readings before its first pass. It is a full step, so after
    // Zone_init and this call z->now is 1 and the clock has moved on a second.
    Zone_second(z);
}

int32_t Zone_running(const ZONE_PLANT* z)
{
    int32_t k = 0;
    for (int s = 0; s < z->stages; ++s)
        k += Relay(z->io.stage_relay[s]) ? 1 : 0;
    return k;
}

// Solves the zone's balance for no change in temperature, with heating left out; envelope must not
// be 0. With outdoor 85, heat_gain 0.01, stage_cooling 0.02 and envelope 0.001, no stage gives 95
// and one stage gives 75.
float Zone_equilibrium(const ZONE_PLANT* z, int32_t k)
{
    return z->outdoor_temp + (z->heat_gain - static_cast<float>(k) * z->stage_cooling) / z->envelope;
}

// The order matters: relays are read first, the physics moves on, and the inputs are written from
// the new state. The clock moves last, so the log is stamped with the second in which a change was
// seen.
void Zone_second(ZONE_PLANT* z)
{
    // The relays as the controller left them.
    const int32_t k = Zone_running(z);
    for (int s = 0; s < z->stages; ++s)
        Log_stage(z, s, Relay(z->io.stage_relay[s]));
    for (int s = 0; s < HVAC_RECLAIM_STAGES; ++s)
        Log_change(z->heat_log[s], z->now, Relay(z->io.reclaim_relay[s]));
    for (int f = 0; f < z->cond_fans; ++f)
        Log_change(z->fan_log[f], z->now, Relay(z->io.cond_fan[f]));
    const float heat = z->reclaim_heat * static_cast<float>(Zone_heat_running(z)) +
                       z->aux_heat * static_cast<float>(Zone_aux_running(z)) + z->burner_heat * Zone_burner(z) / 100.0f;
    const float speed = Zone_fan_speed(z);
    if (Relay(z->io.inv_reset) && z->drive_fault_clears)
        z->drive_fault = 0;

    // Physics.
    z->zone_temp += z->heat_gain + z->envelope * (z->outdoor_temp - z->zone_temp) -
                    z->stage_cooling * static_cast<float>(k) + heat;
    z->humidity += z->latent_gain - z->stage_drying * static_cast<float>(k);
    z->humidity = z->humidity < 0.0f ? 0.0f : z->humidity > 100.0f ? 100.0f : z->humidity;
    const float load = z->heat_gain + z->envelope * (z->outdoor_temp - z->zone_temp);
    const float bypass = Analog(z->io.bypass_damper);
    for (int s = 0; s < z->stages; ++s) {
        // Running stages share the load, and a negative load counts as 0. With coil_floor 30,
        // coil_per_load 200, load 0.05 and two stages the target is 30 + 200 x 0.05 / 2 = 35; a
        // bypass damper half open with bypass_cooling 10 lowers it to 30.
        const float target = Relay(z->io.stage_relay[s])
                                 ? z->coil_floor + z->coil_per_load * (load > 0.0f ? load : 0.0f) /
                                                       static_cast<float>(k > 0 ? k : 1) -
                                       z->bypass_cooling * bypass / 100.0f
                                 : z->zone_temp;
        // Closes a fixed share of the gap: at a lag of 0.05 a coil at 75 heading for 35 falls by 2
        // to 73.
        z->coil_temp[s] += z->coil_lag * (target - z->coil_temp[s]);
    }
    // Six fans split into indexes 0-2 and 3-5, eight into 0-3 and 4-7; with none wired both ranges
    // are empty.
    const int32_t half = z->cond_fans / 2;
    for (int c = 0; c < 2; ++c) {
        int32_t ks = 0, kf = 0;
        for (int s = 2 * c; s < 2 * c + 2 && s < z->stages; ++s)
            ks += Relay(z->io.stage_relay[s]) ? 1 : 0;
        for (int f = c * half; f < (c + 1) * half; ++f)
            kf += Relay(z->io.cond_fan[f]) ? 1 : 0;
        const float target = z->outdoor_temp + z->liquid_per_stage * static_cast<float>(ks) -
                             z->liquid_per_fan * static_cast<float>(kf);
        z->liquid_temp[c] += z->liquid_lag * (target - z->liquid_temp[c]);
    }

    // Inputs.
    Set_sensor(z->io.zone_sensor[0], z->zone_temp);
    Set_sensor(z->io.zone_sensor[1], z->zone_temp);
    Set_sensor(z->io.return_sensor, z->zone_temp + 1.0f);
    // Less air is cooled further: supply_drop 10 with two stages at 50 percent speed gives 40.
    // Below STILL_AIR the drop is 0, which also avoids dividing by the speed of a stopped fan.
    const float drop = speed < STILL_AIR ? 0.0f : z->supply_drop * static_cast<float>(k) * FULL_SPEED / speed;
    Set_sensor(z->io.supply_sensor, z->zone_temp - drop + z->heat_rise * heat);
    Set_sensor(z->io.humidity_sensor, z->humidity);
    Set_sensor(z->io.outdoor_sensor, z->outdoor_temp);
    for (int s = 0; s < z->stages; ++s) {
        Set_sensor(z->io.coil_sensor[s], z->coil_temp[s]);
        // Bit s here is stage s + 1, so a mask of 2 withholds the proof of stage 2 alone.
        Set_input(z->io.stage_proof[s],
                  Relay(z->io.stage_relay[s]) && !((z->stage_proof_stuck_off >> s) & 1));
    }
    for (int s = 0; s < HVAC_RECLAIM_STAGES; ++s)
        Set_input(z->io.reclaim_proof[s], Relay(z->io.reclaim_relay[s]));
    for (int c = 0; c < 2; ++c) {
        Set_sensor(z->io.liquid_sensor[2 * c], z->liquid_temp[c]);
        Set_sensor(z->io.liquid_sensor[2 * c + 1], z->liquid_temp[c] - 0.5f);
    }
    Set_input(z->io.damper_proof, Relay(z->io.damper_relay));
    Set_input(z->io.inv_fault, z->drive_fault != 0);
    // A fault reset earlier in this step is already gone here, so the proof can return in the same
    // second.
    Set_input(z->io.inv_proof, Relay(z->io.inv_run) && !z->drive_fault && !z->drive_proof_fails);
    Set_input(z->io.fan_proof, Relay(z->io.fan_relay) && !z->fan_proof_fails && speed >= STILL_AIR);
    Set_input(z->io.lo_proof, Relay(z->io.lo_relay) && !z->fan_proof_fails);
    Set_input(z->io.hi_proof, Relay(z->io.hi_relay) && !z->fan_proof_fails);

    // The clock.
    ++z->now;
    z->day_sec = (z->day_sec + 1) % DAY_SECONDS;
    pv::syst_current_on_sec() += 1;
    pv::syst_current_day_sec() = z->day_sec;
    pv::syst_current_day_min() = static_cast<uint16_t>(z->day_sec / 60);
    // Hours x 100 + minutes: second 52200 gives 1400 + 30 = 1430.
    pv::syst_current_time() = static_cast<uint16_t>(z->day_sec / 3600 * 100 + z->day_sec / 60 % 60);
}

void Zone_configure_heat(ZONE_PLANT* z, int reclaim, int aux_type, int aux)
{
    const int u = z->unit;
    Db_putval(reclaim, hvht_num_of_htrm_stages, u);
    for (int s = 1; s <= reclaim && s <= HVAC_RECLAIM_STAGES; ++s) {
        z->io.reclaim_relay[s - 1] = Plant_wire(hvht_htrm_stages, u, s);
        z->io.reclaim_proof[s - 1] = Plant_wire(hvht_htrm_inp, u, s);
    }
    Db_putval(aux_type, hvht_aux_type, u);
    Db_putval(aux, hvht_num_of_aux_heat_stages, u);
    const bool gas = aux_type == AUX_GAS_VALVE || aux_type == AUX_GAS_STAGING;
    if (gas) {
        z->io.gas_relay = Plant_wire(hvht_gas_valve, u);
        z->io.gas_valve = Plant_wire(hvht_gas_valve_vo, u);
    }
    if (aux_type == AUX_STAGING || aux_type == AUX_GAS_STAGING)
        for (int s = gas ? 2 : 1; s <= aux && s <= HVAC_AUX_STAGES; ++s)
            z->io.aux_relay[s - 1] = Plant_wire(hvht_aux_heat_stages, u, s);
}

void Zone_configure_drive(ZONE_PLANT* z)
{
    const int u = z->unit;
    Db_putval(FAN_VARIABLE_VO, hvfn_fan_type, u);
    z->io.inv_fault = Plant_wire(hvfn_inv_fault, u);
    z->io.inv_proof = Plant_wire(hvfn_inv_proof, u);
    z->io.inv_reset = Plant_wire(hvfn_inv_reset, u);
    z->io.inv_run = Plant_wire(hvfn_inv_run, u);
    z->io.inv_bypass = Plant_wire(hvfn_inv_bypass, u);
    z->io.inv_speed = Plant_wire(hvfn_inv_speed, u);
}

void Zone_configure_condenser(ZONE_PLANT* z, int fans)
{
    const int u = z->unit;
    // Six fans are stored as 1 and any other number as 2, so pass 6 or 8; cond_fans also bounds
    // the loops over the fan arrays.
    Db_putval(fans == 6 ? 1 : 2, hvac_num_cond_fans, u);
    z->cond_fans = fans;
    for (int k = 1; k <= 4; ++k)
        z->io.liquid_sensor[k - 1] = Plant_wire(hvcl_liq_temp, u, k);
    for (int f = 1; f <= fans && f <= HVAC_COND_FANS; ++f)
        z->io.cond_fan[f - 1] = Plant_wire(hvac_cond_out, u, f);
}

void Zone_configure_damper(ZONE_PLANT* z)
{
    const int u = z->unit;
    Db_putval(1, hvdm_damper_enabled, u);
    z->io.damper_relay = Plant_wire(hvdm_outside_damper, u);
    z->io.damper_proof = Plant_wire(hvdm_outside_damper_proof, u);
}

int32_t Zone_heat_running(const ZONE_PLANT* z)
{
    int32_t k = 0;
    // Goes over the whole array without a stage count, as unwired entries are 0 and read as off.
    for (int p : z->io.reclaim_relay)
        k += Relay(p) ? 1 : 0;
    return k;
}

int32_t Zone_aux_running(const ZONE_PLANT* z)
{
    int32_t k = 0;
    for (int p : z->io.aux_relay)
        k += Relay(p) ? 1 : 0;
    return k;
}

int32_t Zone_fans_running(const ZONE_PLANT* z)
{
    int32_t k = 0;
    for (int f = 0; f < z->cond_fans; ++f)
        k += Relay(z->io.cond_fan[f]) ? 1 : 0;
    return k;
}

float Zone_burner(const ZONE_PLANT* z) { return Relay(z->io.gas_relay) ? Analog(z->io.gas_valve) : 0.0f; }

float Zone_fan_speed(const ZONE_PLANT* z)
{
    // An unwired run relay means no drive, and the speed is then full whatever the fan relays do.
    // The bypass is tested next because it overrides both a fault and a stopped drive.
    if (z->io.inv_run == 0)
        return FULL_SPEED;
    if (Relay(z->io.inv_bypass))
        return FULL_SPEED;
    return Relay(z->io.inv_run) && !z->drive_fault ? Analog(z->io.inv_speed) : 0.0f;
}

void Zone_log_restart(ZONE_PLANT* z)
{
    // Only the two minima are reset; running and changed_at stay, so a run in progress is later
    // measured from its real start, even one before the restart.
    for (ZONE_STAGE_LOG& l : z->log)
        Init_log(l);
    for (ZONE_STAGE_LOG& l : z->heat_log)
        Init_log(l);
    for (ZONE_STAGE_LOG& l : z->fan_log)
        Init_log(l);
}
