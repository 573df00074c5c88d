#include "control/refr/refr_state.h"

#include <cstring>
#include <initializer_list>

#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

uint32_t rail_heat_time = 0;
uint8_t last_key_state[REFR_SCTN_GRPS][REFR_CIRCUITS] = {};
REFR_COUNTDOWNS refr_countdowns;

NZ_CTL cond_nz[REFR_RACKS];
NZ_CTL exhaust_nz;
MOD_CTL float_ctl[REFR_SCTN_GRPS];

// Scratch countdowns handed out for a position outside its range; never ticked.
SW_TIMER16 refr_countdown_detail::scratch16 = SW_TIMER16_STOPPED;

namespace {
using refr_countdown_detail::scratch16;
SW_TIMER32 scratch32 = SW_TIMER32_STOPPED;

bool In(int v, int hi) { return v >= 1 && v <= hi; }

// A running countdown (neither stopped nor run out) loses one second.  Written without branches
// so the loops over the circuits' thousands of countdowns vectorise: 1 and up are the running
// values of a 32-bit countdown.  The 16-bit tick is built twice, for processors with 256-bit
// vectors (twice the countdowns a step) and for the others; the loader picks the one that runs.
[[gnu::target_clones("avx2", "default")]] void Tick16(SW_TIMER16* t, int n) { Timer16_tick_each(t, n); }

// Ranges of 16-bit countdowns ticked as one range when each starts where the one before ended:
// the blocks of the racks and of their suction groups, visited in rack order, usually lie end to
// end (a suction group with every circuit configured is followed by the next group's block), and
// one long run costs less than many short ones.
struct TICK_RUN {
    SW_TIMER16* start = nullptr;
    int n = 0;
};

void Tick_run_flush(TICK_RUN* r)
{
    if (r->n > 0)
        Tick16(r->start, r->n);
    r->n = 0;
}

void Tick_run_add(TICK_RUN* r, SW_TIMER16* t, int n)
{
    if (n <= 0)
        return;
    if (r->n > 0 && r->start + r->n == t) {
        r->n += n;
        return;
    }
    Tick_run_flush(r);
    *r = TICK_RUN{t, n};
}

void Tick32(SW_TIMER32* t, int n)
{
    static_assert(SW_TIMER32_STOPPED < 0);
    for (int i = 0; i < n; ++i)
        t[i] -= t[i] > 0 ? 1 : 0;
}

// The circuits whose case holds may run, a bit per circuit (bit Ct()) of each suction group: set
// whenever a hold of the circuit is handed out to be loaded or stopped, cleared by the tick once
// all of the circuit's holds are stopped.  The tick counts down the holds of these circuits only;
// the others are all stopped, so the tick would leave them as they are.  A hold runs only while
// its case's alarm override does, so the pass usually has none to count down.
static_assert(REFR_CIRCUITS <= 64, "a bit per circuit");
uint64_t case_holds_live[REFR_SCTN_GRPS] = {};

SW_TIMER32* Case_hold_slot(int slot)
{
    if (!In(suction_group, REFR_SCTN_GRPS) || !In(circuit, REFR_CIRCUITS) || !In(slot, REFR_CASES))
        return &scratch32;
    return &refr_countdowns.case_hold[Sg()][Ct()][slot - 1];
}

// The live holds of the first `circuits` circuits of suction group index s lose a second each.
void Tick_case_holds(int s, int circuits)
{
    uint64_t live = case_holds_live[s];
    if (circuits < REFR_CIRCUITS)
        live &= (uint64_t{1} << circuits) - 1;
    while (live != 0) {
        const int ct = __builtin_ctzll(live);
        live &= live - 1;
        SW_TIMER32* holds = refr_countdowns.case_hold[s][ct];
        Tick32(holds, REFR_CASES);
        bool stopped = true;
        for (int k = 0; k < REFR_CASES; ++k)
            stopped = stopped && holds[k] == SW_TIMER32_STOPPED;
        if (stopped)
            case_holds_live[s] &= ~(uint64_t{1} << ct);
    }
}

}  // namespace

SW_TIMER16* Rack_countdown(int which)
{
    if (!In(rack, REFR_RACKS) || which < 0 || which >= RKT_TIMER_COUNT)
        return &scratch16;
    return &refr_countdowns.rack[Rk()][which];
}

SW_TIMER16* Sg_countdown(int which)
{
    if (!In(suction_group, REFR_SCTN_GRPS) || which < 0 || which >= SGT_TIMER_COUNT)
        return &scratch16;
    return &refr_countdowns.sg[Sg()][which];
}

SW_TIMER16* Comp_countdown(int which)
{
    if (!In(suction_group, REFR_SCTN_GRPS) || !In(compressor, REFR_COMPS) || which < 0 ||
        which >= CPT_TIMER_COUNT)
        return &scratch16;
    return &refr_countdowns.comp[Sg()][Cp()][which];
}

SW_TIMER32* Case_hold_countdown(int slot)
{
    SW_TIMER32* t = Case_hold_slot(slot);
    if (t != &scratch32)
        case_holds_live[Sg()] |= uint64_t{1} << Ct();
    return t;
}

bool Rack_alarms_suspended()
{
    return In(rack, REFR_RACKS) && Timer32_running(&refr_hold_timers[Rk()]);
}

bool Case_alarms_suspended(int slot)
{
    const SW_TIMER32* t = Case_hold_slot(slot);
    return t != &scratch32 && Timer32_running(t);
}

bool Circuit_case_holds_live()
{
    if (!In(suction_group, REFR_SCTN_GRPS) || !In(circuit, REFR_CIRCUITS))
        return false;
    return (case_holds_live[Sg()] >> Ct() & 1) != 0;
}

void Refr_tick_countdowns()
{
    REFR_COUNTDOWNS& c = refr_countdowns;
    Tick16(c.pass, PASS_TIMER_COUNT);
    Tick16(c.exh_inv, EXH_TIMER_COUNT);
    Tick32(&c.case_lights, 1);
    // Racks and what hangs on them; the loop leaves the position globals alone.
    TICK_RUN racks, groups, comps, circuits;
    const int wanted = pv::refr_num_of_racks();
    int visited = 0;
    for (int r = 1; r <= REFR_RACKS && visited < wanted; ++r) {
        if (!pvn::refr_rack_exists(r))
            continue;
        ++visited;
        const int rk = r - 1;
        Tick_run_add(&racks, c.rack[rk], RKT_TIMER_COUNT);
        Tick32(&c.hold[rk], 1);
        const int pairs = Clamp_count(
            pv::rfcd_num_of_fans(rk) / (pv::rfcd_air_paired_fans(rk) + 1), REFR_COND_FANS);
        Tick16(c.fan_on[rk], pairs);
        Tick16(c.fan_off[rk], pairs);
        Tick16(c.evap_pump[rk], Clamp_count(pv::rfcd_evap_num_of_pumps(rk), REFR_EVAP_PUMPS));
        const int slots = Clamp_count(pv::refr_num_of_sctn_grps_per_rack(rk), REFR_SLOTS_PER_RACK);
        for (int j = 0; j < slots; ++j) {
            const int sg = pv::refr_sctn_grp_index(rk, j);
            if (sg < 1 || sg > REFR_SCTN_GRPS)
                continue;
            Tick_run_add(&groups, c.sg[sg - 1], SGT_TIMER_COUNT);
            const int n_comps = Clamp_count(pvn::rfcp_num_of_comp(sg), REFR_COMPS);
            Tick_run_add(&comps, &c.comp[sg - 1][0][0], n_comps * CPT_TIMER_COUNT);
            const int n_circuits = Clamp_count(pvn::rfct_num_of_circuits(sg), REFR_CIRCUITS);
            Tick_run_add(&circuits, &c.circ[sg - 1][0][0], n_circuits * CTT_TIMER_COUNT);
            Tick_case_holds(sg - 1, n_circuits);
        }
    }
    for (TICK_RUN* r : {&racks, &groups, &comps, &circuits})
        Tick_run_flush(r);
    const int subcoolers = Clamp_count(pv::rfsc_num_of_subc(), REFR_SUBCOOLERS);
    for (int s = 0; s < subcoolers; ++s) {
        Tick16(&c.subc[s], 1);
        Tick16(&c.subc_valve[s][0][0],
               Clamp_count(pv::rfsc_num_of_valves(s), REFR_SUBC_VALVES) * 2);
        Tick16(c.subc_stage[s], Clamp_count(pv::rfsc_num_of_stages(s), REFR_SUBC_STAGES));
    }
    const int detectors = Clamp_count(pv::glob_leak_number_of_detectors(), REFR_LEAK_DETECTORS);
    Tick16(&c.leak[0][0], detectors * LKT_TIMER_COUNT);
}

void Refr_state_reset()
{
    rail_heat_time = 0;
    std::memset(last_key_state, 0, sizeof last_key_state);
    std::memset(&refr_countdowns, 0xFF, sizeof refr_countdowns);
    std::memset(case_holds_live, 0, sizeof case_holds_live);
    scratch16 = SW_TIMER16_STOPPED;
    scratch32 = SW_TIMER32_STOPPED;
    for (NZ_CTL& nz : cond_nz)
        nz = NZ_CTL{};
    exhaust_nz = NZ_CTL{};
    for (MOD_CTL& f : float_ctl)
        f = MOD_CTL{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/refr_state", Refr_state_reset};
}
