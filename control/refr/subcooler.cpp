/*
 * Stages a subcooler's one or two liquid valves from its temperature, one step per call for the
 * current circuit. The step reads the temperature, checks whether the suction group has a running
 * compressor, then asks the staging decision for each valve and writes the outputs that are
 * assigned and not overridden. Per-valve countdowns delay the switching, and the temperature kept
 * from the previous step tells rising from falling.
 */
#include "control/refr/subcooler.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "control/refr/staging.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/countdown.h"

int32_t subcooler_prev_temp[REFR_SUBCOOLERS];

namespace {
enum VALVE_TIMER : int { MIN_ON = 0, MIN_OFF = 1 };
constexpr int32_t STAGE_1 = 0, STAGE_2 = 1, STAGE_3 = 2;

// After a reset the previous temperature is 0, so a first reading above 0 counts as rising.
void Subcooler_reset() { std::memset(subcooler_prev_temp, 0, sizeof subcooler_prev_temp); }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/subcooler", Subcooler_reset};

// Clamping before the cast prevents a wrap: 1100 minutes give 66000 s, which becomes 65534 instead
// of 464.
uint16_t Seconds16(int32_t s) { return static_cast<uint16_t>(s < 0 ? 0 : (s > 0xFFFE ? 0xFFFE : s)); }

// The staging decision for valve v (1 or 2) from its state: the new wanted state.
int32_t Valve_wanted(int32_t sc, int32_t v, int32_t state, int32_t t, int32_t prev, int32_t valve2)
{
    const int32_t n = pv::rfsc_num_of_valves(sc);
    const int32_t ci1 = pv::rfsc_cutin_sp(sc, STAGE_1), ci2 = pv::rfsc_cutin_sp(sc, STAGE_2);
    const int32_t ci3 = pv::rfsc_cutin_sp(sc, STAGE_3);
    const int32_t co1 = pv::rfsc_cutout_sp(sc, STAGE_1), co2 = pv::rfsc_cutout_sp(sc, STAGE_2);
    const int32_t co3 = pv::rfsc_cutout_sp(sc, STAGE_3);
    if (v == 2) {
        // Between cut-out and cut-in the valve keeps its state: with 430 and 450 (tenths), a
        // reading of 440 changes nothing.
        if (!state && t >= ci2)
            return 1;
        if (state && t <= co2)
            return 0;
        return state;
    }
    // Two valves give three stages: valve 1, valve 2, then both. With cut-ins 400, 450 and 500 and
    // the timers expired, a rise to 410 opens valve 1; at 460 valve 2 opens and valve 1 closes; at
    // 510 valve 1 joins again.
    if (n == 2 && pv::rfsc_num_of_stages(sc) == 3) {
        // Staged against valve 2, as it stands after its own step of this pass.
        if (t == prev)
            return state;
        const bool rising = t > prev;
        if (!state) {
            if (rising)
                return (t >= ci1 && t <= ci2) || t >= ci3 ? 1 : 0;
            return valve2 ? 0 : 1;
        }
        if (rising)
            return valve2 && t <= ci3 ? 0 : 1;
        return t <= co1 || (valve2 && t <= co3) ? 0 : 1;
    }
    if (!state && t >= ci1)
        return 1;
    if (state && t <= co1)
        return 0;
    return state;
}
}   // namespace

bool Sctn_grp_compressor_running()
{
    const int32_t sg = Sg();
    const int32_t type = pv::rfcp_proof_type(sg);
    int32_t comps = pv::rfcp_num_of_comp(sg);
    comps = comps > REFR_COMPS ? REFR_COMPS : comps;
    for (int32_t c = 0; c < comps; ++c) {
        int32_t on = 0;
        float amps = 0.0f;
        switch (type) {
        case PROOF_DIGITAL:
            if (Digi_read(BDPT_KIND_OI, pv::rfcp_inp(sg, c), &on) && on)
                return true;
            break;
        case PROOF_CT:
            if (Anlg_read(BDPT_KIND_SI, pv::rfcp_ct(sg, c), &amps) &&
                amps > static_cast<float>(pv::syst_low_ct_trig_level()))
                return true;
            break;
        // Other proof types go by the commanded relay output, not by feedback. An unreadable point
        // counts as not running.
        default:
            if (Digi_read(BDPT_KIND_RO, pv::rfcp_outp(sg, c), &on) && on)
                return true;
            break;
        }
    }
    return false;
}

void Subcooler_step()
{
    const int32_t sc1 = pv::rfct_subc_index(Sg(), Ct());
    if (sc1 < 1 || sc1 > REFR_SUBCOOLERS)
        return;
    const int32_t sc = sc1 - 1;
    dims[DK_SC] = sc1;
    int32_t t = 0;
    const bool have_temp = Anlg_read_tenths(BDPT_KIND_SI, pv::rfsc_temp(sc), &t);
    const int32_t prev = subcooler_prev_temp[sc];
    const bool running = Sctn_grp_compressor_running();
    SW_TIMER16* proof = &refr_countdowns.subc[sc];

    int32_t n = pv::rfsc_num_of_valves(sc);
    n = n > REFR_SUBC_VALVES ? REFR_SUBC_VALVES : n;
    // Counts down because valve 1 is staged against the state valve 2 has just been given.
    for (int32_t v = n; v >= 1; --v) {
        const int32_t p = pv::rfsc_outp(sc, v - 1);
        const int32_t state = Digi_value(p);
        const int32_t valve2 = n >= 2 ? Digi_value(pv::rfsc_outp(sc, 1)) : 0;
        // Without a temperature each valve is asked to stay as it is.
        const int32_t w = have_temp ? Valve_wanted(sc, v, state, t, prev, valve2) : state;
        if (!Point_assigned(BDPT_KIND_RO, p) || Digi_override(p) != 0)
            continue;
        SW_TIMER16* min_on = &refr_countdowns.subc_valve[sc][v - 1][MIN_ON];
        SW_TIMER16* min_off = &refr_countdowns.subc_valve[sc][v - 1][MIN_OFF];
        if (running) {
            if (w) {
                if (!Timer16_running(min_off)) {
                    Digi_output_direct(1, p);
                    Timer16_stop(min_off);
                    if (!Timer16_running(min_on))
                        *min_on = Seconds16(pv::rfsc_min_on(sc) * 60);
                }
            } else if (!Timer16_running(min_on)) {
                Digi_output_direct(0, p);
                Timer16_stop(min_on);
                if (!Timer16_running(min_off))
                    *min_off = Seconds16(pv::rfsc_min_off(sc) * 60);
            }
            Timer16_stop(proof);
        } else if (Timer16_start_expired(proof, Seconds16(pv::rfsc_comp_proof_delay()))) {
            Digi_output_direct(0, p);
        }
    }
    if (have_temp && !Rack_alarms_suspended())
        Alarm_check(ALARM_DEF_HI_SUBCOOL_TEMP, sc1, 0, 0, t / 10.0);
    // Stored after the loop, as both valves need the earlier reading; a failed read keeps the last
    // good one.
    if (have_temp)
        subcooler_prev_temp[sc] = t;
}
