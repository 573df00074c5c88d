/*
 * Steps a simulated refrigeration plant in one-second moves against the controller's own point
 * tables. Plant_init clears the model, so it comes before the Plant_add functions, which mark
 * groups and racks as present by storing their number. Plant_second then takes relay and speed
 * outputs through Digital and Comp_share, turns them into capacity, moves the pressures, and
 * writes inputs back through Set_digital and Set_analog. Point slots count from 1, with 0 meaning
 * no point, and analog values are held in tenths. The log functions at the end read only what
 * Log_compressor recorded.
 */
#include "tests/support/refr_plant_model.h"

#include <cmath>
#include <cstring>

#include "control/common/refrigerant.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"

namespace {

// Start value for the shortest lengths, large enough that the first measured length replaces it.
constexpr int32_t NO_LENGTH = 0x7FFFFFFF;
constexpr float AMBIENT_TEMP = 70.0f;          // a stopped compressor's discharge line
constexpr float OIL_SWITCH_NET_PSI = 5.0f;     // an oil switch opens below this net pressure
constexpr int32_t DAY_SECONDS = 86400;

float Tenths(int32_t raw) { return static_cast<float>(raw) / 10.0f; }

// Rounds to the nearest tenth and clamps to the 16-bit range instead of wrapping: 70.0 is stored
// as 700, while 4000.0 would be 40000 and is held at 32767.
int16_t To_tenths(float v)
{
    const long t = std::lround(v * 10.0f);
    return static_cast<int16_t>(t > 32767 ? 32767 : (t < -32768 ? -32768 : t));
}

// An unassigned slot reads as off and, in the setters below, swallows the write, so callers need
// not check which points are wired.
bool Digital(int slot) { return slot > 0 && pv::digi_current_value(slot - 1) != 0; }
void Set_digital(int slot, bool on)
{
    if (slot > 0)
        pv::digi_current_value(slot - 1) = on ? 1 : 0;
}
void Set_analog(int slot, float v)
{
    if (slot > 0)
        pv::anlg_current_value(slot - 1) = To_tenths(v);
}

bool Comp_relay_on(int g, int c) { return Digital(pv::rfcp_outp(g, c)); }

// The share of its rated capacity a running compressor pumps: its own part plus its loaded
// unloaders, at the speed its inverter or drive runs it.
float Comp_share(int g, int c)
{
    const int unloaders = pv::rfcp_num_of_unld(g, c);
    float share = 1.0f;
    for (int u = 0; u < unloaders && u < REFR_UNLOADERS; ++u) {
        const float part = static_cast<float>(pv::rfcp_unld_pct(g, c, u)) / 100.0f;
        // A relay that is off takes its part away. With two unloaders of 25 percent and one relay
        // on, the share is 0.75.
        if (!Digital(pv::rfcp_unld(g, c, u)))
            share -= part;
    }
    switch (pv::rfcp_inv_cntl_type(g, c)) {
    case INV_VO: {
        if (Digital(pv::rfcp_inv_bypass(g, c)))
            return share;   // across the line
        // The speed output holds tenths of a percent: 600 is 60 percent, so a share of 0.75
        // becomes 0.45. Without a speed output the compressor pumps nothing, even with its relay
        // on.
        const int out = pv::rfcp_inv_speed(g, c);
        return out > 0 ? share * Tenths(pv::anlg_current_value(out - 1)) / 100.0f : 0.0f;
    }
    case INV_RXT: {
        if (Digital(pv::rfcp_inv_bypass(g, c)))
            return share;
        // A drive node that is not commanded to run stops the pumping. With no node assigned, the
        // run check is skipped and the percentage alone decides.
        const int node = pv::rfcp_rxt_comp(g, c);
        if (node > 0 && pv::octl_rxt_run(node - 1) == 0)
            return 0.0f;
        return share * Tenths(pv::rfcp_algo_inv_pct(g, c)) / 100.0f;
    }
    default:
        return share;
    }
}

float Capacity_at(int g, float psi, float rated_psi)
{
    // Ratio of absolute pressures, hence the atmosphere added to both gauge values. Rated at 20
    // psi and running at 10 psi, it is 24.7 / 34.7, about 0.71 of the rated capacity.
    const float density = (psi + PLANT_ATMOSPHERE_PSI) / (rated_psi + PLANT_ATMOSPHERE_PSI);
    float sum = 0.0f;
    const int n = pv::rfcp_num_of_comp(g);
    for (int c = 0; c < n && c < REFR_COMPS; ++c)
        if (Comp_relay_on(g, c))
            sum += Tenths(pv::rfcp_btus(g, c)) * Comp_share(g, c);
    return sum * (density > 0.0f ? density : 0.0f);
}

// Must be called once per simulated second, because run_seconds counts calls, while the other
// lengths come from the change times. Starts at 10 and 100 with stops at 70 and 190 give runs of
// 60 and 90, a stop of 30 and a cycle of 30 + 90 = 120.
void Log_compressor(PLANT_COMP* c, bool on, int32_t now)
{
    if (on)
        ++c->run_seconds;
    if (on == (c->running != 0))
        return;
    const int32_t length = now - c->changed_at;
    if (on) {
        // The idle time before the first start is not a stop between two runs, so it is left out.
        if (c->starts > 0) {
            c->shortest_stop = length < c->shortest_stop ? length : c->shortest_stop;
            c->last_stop_length = length;
        }
        // Once the array is full, starts still counts up but the times are no longer stored, so
        // readers must limit their index to PLANT_STARTS_KEPT.
        if (c->starts < PLANT_STARTS_KEPT)
            c->start_at[c->starts] = now;
        ++c->starts;
    } else {
        c->shortest_run = length < c->shortest_run ? length : c->shortest_run;
        if (c->starts > 1) {
            const int32_t cycle = c->last_stop_length + length;
            c->shortest_cycle = cycle < c->shortest_cycle ? cycle : c->shortest_cycle;
        }
    }
    c->running = on ? 1 : 0;
    c->changed_at = now;
}

// The inputs of one compressor: proof, oil, discharge temperature, inverter and drive.
void Write_comp_inputs(const PLANT_GROUP& grp, int g, int c)
{
    const PLANT_COMP& pc = grp.comp[c];
    const bool on = Comp_relay_on(g, c);
    Set_digital(pv::rfcp_inp(g, c), on && !pc.proof_stuck_off);
    // Oil pressure is written as a gauge value on top of suction, so a stopped compressor shows
    // plain suction pressure and a net of zero.
    Set_analog(pv::rfcp_oil_psi(g, c), grp.psi + (on ? pc.oil_net_psi : 0.0f));
    Set_analog(pv::rfcp_dsch_temp(g, c), on ? pc.discharge_temp : AMBIENT_TEMP);
    // The group's setting chooses what the one oil input means: low net oil pressure, or trouble
    // from the protection module. Other settings leave the input untouched.
    switch (pv::rfcp_oil_mntr_digi_inp_enabl(g)) {
    case 1:
        Set_digital(pv::rfcp_oil_mntr(g, c), on && pc.oil_net_psi < OIL_SWITCH_NET_PSI);
        break;
    case 2:
        Set_digital(pv::rfcp_oil_mntr(g, c), on && pc.cope_trouble);
        break;
    default:
        break;
    }
    Set_digital(pv::rfcp_inv_fault(g, c), pc.inverter_fault != 0);
    Set_digital(pv::rfcp_inv_proof(g, c), on && !pc.inverter_fault);
    const int node = pv::rfcp_rxt_comp(g, c);
    if (node > 0)
        pv::octl_rxt_drv_status_in(node - 1) = static_cast<uint16_t>(
            (pc.inverter_fault ? 0x0001 : 0) | (pv::octl_rxt_run(node - 1) && !pc.inverter_fault ? 0x0004 : 0));
}

}  // namespace

void Plant_init(PLANT_MODEL* m, int32_t day_sec)
{
    // Zero in sg and rack means not in the plant, so everything is absent until it is added. A
    // zero high_side likewise matches no group.
    std::memset(m, 0, sizeof *m);
    m->day_sec = day_sec;
}

void Plant_add_group(PLANT_MODEL* m, int sg, float rated_psi, float load, float volume, float start_psi)
{
    PLANT_GROUP& g = m->group[sg - 1];
    g.sg = static_cast<uint8_t>(sg);
    g.rated_psi = rated_psi;
    g.load = load;
    // Each psi above the rating pressure takes 2 percent off the load: 10 psi above leaves 80
    // percent.
    g.load_slope = 0.02f;
    g.volume = volume;
    g.psi = start_psi;
    g.heat_of_compression = 0.3f;
    for (PLANT_COMP& c : g.comp) {
        c.oil_net_psi = 40.0f;
        c.discharge_temp = 180.0f;
        c.shortest_run = c.shortest_stop = c.shortest_cycle = NO_LENGTH;
    }
}

void Plant_add_condenser(PLANT_MODEL* m, int rack, float outdoor_temp, float heat, float ua_coil,
                         float ua_per_fan, float lag_seconds, float tc)
{
    PLANT_RACK& r = m->rack[rack - 1];
    r.rack = static_cast<uint8_t>(rack);
    r.condenser = 1;
    r.outdoor_temp = outdoor_temp;
    r.heat = heat;
    r.ua_coil = ua_coil;
    r.ua_per_fan = ua_per_fan;
    r.lag_seconds = lag_seconds;
    r.subcool = 5.0f;
    r.water_temp = 130.0f;
    r.condensing_temp = tc;
    // Uses the refrigerant set in the database, so that must be in place before the condenser is
    // added.
    r.psi = Refr_temp_to_psig(pv::refr_refrigerant(rack - 1), tc);
    for (PLANT_COMP& f : r.fan)
        f.shortest_run = f.shortest_stop = f.shortest_cycle = NO_LENGTH;
}

float Plant_running_fans(const PLANT_MODEL* m, int rack)
{
    const int rk = rack - 1;
    (void)m;
    // The setting counts the extra fans per stage: with 1, eight fans form four stages of two.
    const int per_stage = pv::rfcd_air_paired_fans(rk) + 1;
    int stages = pv::rfcd_num_of_fans(rk) / per_stage;
    stages = stages > REFR_COND_FANS ? REFR_COND_FANS : stages;
    int running = 0;
    for (int s = 0; s < stages; ++s)
        running += Digital(pv::rfcd_fan_outp(rk, s)) ? 1 : 0;
    float fans = static_cast<float>(running * per_stage);
    if (running > 0 && pv::rfcd_inv_cntl_type(rk) == INV_VO && !Digital(pv::rfcd_inv_bypass(rk))) {
        const int out = pv::rfcd_inv(rk);
        const float speed = out > 0 ? Tenths(pv::anlg_current_value(out - 1)) / 100.0f : 0.0f;
        // Only one stage runs at inverter speed. Three stages of two fans at 50 percent give 6 - 2
        // x 0.5 = 5 fans.
        fans -= static_cast<float>(per_stage) * (1.0f - speed);
    }
    return fans;
}

void Plant_add_rack(PLANT_MODEL* m, int rack, float ambient_psi, float psi_per_capacity, float lag_seconds)
{
    PLANT_RACK& r = m->rack[rack - 1];
    r.rack = static_cast<uint8_t>(rack);
    r.ambient_psi = ambient_psi;
    r.psi_per_capacity = psi_per_capacity;
    r.lag_seconds = lag_seconds;
    r.psi = ambient_psi;
}

float Plant_group_capacity(const PLANT_MODEL* m, int sg)
{
    const PLANT_GROUP& g = m->group[sg - 1];
    return g.sg ? Capacity_at(sg - 1, g.psi, g.rated_psi) : 0.0f;
}

float Plant_rack_capacity(const PLANT_MODEL* m, int rack)
{
    float sum = 0.0f;
    const int slots = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
    for (int j = 0; j < slots && j < REFR_SLOTS_PER_RACK; ++j) {
        // Entries outside the valid group numbers are skipped, and a group that was not added
        // contributes zero.
        const int sg = pv::refr_sctn_grp_index(rack - 1, j);
        if (sg >= 1 && sg <= REFR_SCTN_GRPS)
            sum += Plant_group_capacity(m, sg);
    }
    return sum;
}

void Plant_second(PLANT_MODEL* m)
{
    // Physics of the second that passed, from the outputs as they stand.
    float capacity[REFR_SCTN_GRPS] = {};
    // All capacities are taken before any pressure moves, so a low side feeds its high side the
    // same amount whatever their order in the array.
    for (int g = 0; g < REFR_SCTN_GRPS; ++g)
        if (m->group[g].sg)
            capacity[g] = Plant_group_capacity(m, g + 1);
    for (int g = 0; g < REFR_SCTN_GRPS; ++g) {
        PLANT_GROUP& grp = m->group[g];
        if (!grp.sg)
            continue;
        float load = grp.load * (1.0f - grp.load_slope * (grp.psi - grp.rated_psi));
        if (load < 0.0f)
            load = 0.0f;
        for (int low = 0; low < REFR_SCTN_GRPS; ++low)
            if (m->group[low].sg && m->group[low].high_side == g + 1)
                load += capacity[low] * (1.0f + m->group[low].heat_of_compression);
        // With a load of 100, a capacity of 80 and a volume of 50, the pressure rises by 0.4 psi
        // in this second. The volume must not be zero.
        grp.psi += (load - capacity[g]) / grp.volume;
        if (grp.psi < -10.0f)
            grp.psi = -10.0f;
    }
    for (PLANT_RACK& r : m->rack) {
        if (!r.rack)
            continue;
        if (r.condenser) {
            const int rk = r.rack - 1;
            const bool reclaim = Digital(pv::rfhr_outp(rk, 0));
            const float heat = r.heat - (reclaim ? r.reclaim_heat : 0.0f);
            const float ua = r.ua_coil + r.ua_per_fan * Plant_running_fans(m, r.rack);
            // Reclaim cannot turn the heat negative, and the floor on ua avoids a division by
            // zero. Outdoors at 80 with heat 300 and ua 30, Tc settles at 90.
            const float tc = r.outdoor_temp + (heat > 0.0f ? heat : 0.0f) / (ua > 0.01f ? ua : 0.01f);
            // A lag below one second is treated as one, so a step reaches the target at most and
            // does not overshoot it.
            r.condensing_temp += (tc - r.condensing_temp) / (r.lag_seconds > 1.0f ? r.lag_seconds : 1.0f);
            r.psi = Refr_temp_to_psig(pv::refr_refrigerant(rk), r.condensing_temp);
            r.water_temp += (reclaim ? r.water_gain : 0.0f) - r.water_loss;
            Set_analog(pv::rfcd_dsch_psi(rk), r.psi);
            Set_analog(pv::rfcd_dleg_temp(rk), r.condensing_temp - r.subcool);
            // This point is shared by all racks, so with several condensers the last one in the
            // array sets it.
            Set_analog(pv::glob_outside_air_temp(), r.outdoor_temp);
            Set_analog(pv::rfhr_water_temp(rk, 0), r.water_temp);
            const int stages = pv::rfcd_num_of_fans(rk) / (pv::rfcd_air_paired_fans(rk) + 1);
            for (int s = 0; s < stages && s < REFR_COND_FANS; ++s) {
                const bool on = Digital(pv::rfcd_fan_outp(rk, s));
                Set_digital(pv::rfcd_fan_inp(rk, s), on && !((r.fan_proof_stuck_off >> s) & 1u));
                // The clock has not advanced yet; the + 1 gives fan stages the same second that
                // the compressors get below.
                Log_compressor(&r.fan[s], on, m->now + 1);
            }
            continue;
        }
        // The group pressures have already moved, so this capacity is at the new suction
        // pressures.
        const float target = r.ambient_psi + r.psi_per_capacity * Plant_rack_capacity(m, r.rack);
        r.psi += (target - r.psi) / (r.lag_seconds > 1.0f ? r.lag_seconds : 1.0f);
        Set_analog(pv::rfcd_dsch_psi(r.rack - 1), r.psi);
    }

    // The clock.
    ++m->now;
    m->day_sec = (m->day_sec + 1) % DAY_SECONDS;
    pv::syst_current_on_sec() += 1;
    pv::syst_current_day_sec() = m->day_sec;
    pv::syst_current_day_min() = static_cast<uint16_t>(m->day_sec / 60);
    // Clock time as hours x 100 + minutes: second 47130 is minute 785, which gives 1305.
    pv::syst_current_time() = static_cast<uint16_t>(m->day_sec / 3600 * 100 + m->day_sec / 60 % 60);

    // Inputs and the log.
    for (int g = 0; g < REFR_SCTN_GRPS; ++g) {
        PLANT_GROUP& grp = m->group[g];
        if (!grp.sg)
            continue;
        Set_analog(pv::rfsg_sctn_psi(g), grp.psi);
        const int n = pv::rfcp_num_of_comp(g);
        for (int c = 0; c < n && c < REFR_COMPS; ++c) {
            Write_comp_inputs(grp, g, c);
            Log_compressor(&grp.comp[c], Comp_relay_on(g, c), m->now);
        }
    }
}

// Change times and the last stop length are kept, so a run under way now is still measured from
// its real start when it ends.
void Plant_log_restart(PLANT_MODEL* m)
{
    for (PLANT_GROUP& g : m->group)
        for (PLANT_COMP& c : g.comp)
            c.shortest_run = c.shortest_stop = c.shortest_cycle = NO_LENGTH;
    for (PLANT_RACK& r : m->rack)
        for (PLANT_COMP& f : r.fan)
            f.shortest_run = f.shortest_stop = f.shortest_cycle = NO_LENGTH;
}

int32_t Plant_starts_between(const PLANT_COMP* c, int32_t from, int32_t to)
{
    int32_t n = 0;
    const int32_t kept = c->starts < PLANT_STARTS_KEPT ? c->starts : PLANT_STARTS_KEPT;
    for (int32_t i = 0; i < kept; ++i)
        if (c->start_at[i] >= from && c->start_at[i] < to)
            ++n;
    return n;
}

int32_t Plant_most_starts_per_hour(const PLANT_COMP* c, int32_t from)
{
    int32_t most = 0;
    const int32_t kept = c->starts < PLANT_STARTS_KEPT ? c->starts : PLANT_STARTS_KEPT;
    for (int32_t i = 0; i < kept; ++i) {
        if (c->start_at[i] < from)
            continue;
        // Trying only windows that open at a start is enough, since any other hour can be moved
        // forward to its first start without losing one. Starts at 0, 1200, 2400 and 3600 give 3,
        // as the window's end is excluded.
        const int32_t n = Plant_starts_between(c, c->start_at[i], c->start_at[i] + 3600);
        most = n > most ? n : most;
    }
    return most;
}

void Plant_address_point(int32_t assign_pnum, int slot)
{
    // Unknown parameters, slots below 1 and point kinds without an address parameter are left
    // alone without a report.
    const int32_t di = Db_parm_index(assign_pnum);
    if (di < 0 || slot < 1)
        return;
    const BDPT_KIND kind = parm_def[di].point_kind;
    if (!POINT_KIND_DEF.Has(kind) || POINT_KIND_DEF[kind].addr_pnum == 0)
        return;
    // Node addresses for the node kinds, board points (node 1-99, point 1-8) for the I/O kinds.
    const int address = kind > BDPT_KIND_VO ? slot : 200 + ((slot - 1) / 99 + 1) * 100 + (slot - 1) % 99 + 1;
    // Each slot gets its own address. For I/O kinds, slots 1 to 99 give 301 to 399 and slot 100
    // goes on at 401, skipping 400.
    Db_putval(address, POINT_KIND_DEF[kind].addr_pnum, DB_IDX_POINT, slot);
}
