/*
 * Regulates a circuit's evaporator pressure valve from the error between control value and target;
 * a positive error (too warm) opens it further. Eepr_valve_step is the entry for one pass: it
 * either resets the loop state, and may drive the valve fully open or closed, or calls Regulate.
 * The state lives in eepr_loop between passes. A reset arms pull-down, so the next regulating pass
 * either holds the valve open or starts the integral from the learned output.
 */
#include "control/refr/eepr.h"

#include <cmath>
#include <cstring>

#include "control/refr/circuit.h"
#include "control/common/outputs.h"
#include "control/common/pointio.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

// Shared with control/refr/defrost.cpp, which uses cooling_mark; Eepr_reset leaves that field
// alone.
EEPR_LOOP eepr_loop[REFR_SCTN_GRPS][REFR_CIRCUITS];

namespace {
constexpr float VALVE_OPEN = 100.0f;
constexpr float VALVE_CLOSED = 0.0f;
// Pull-down starts at this error and holds the valve open until the error is down to the exit.
constexpr float PULLDOWN_START = 8.0f;
constexpr float PULLDOWN_EXIT = 0.8f;
// The error at which the loop counts as warm; the integral gain is raised there and on the cold
// side.
constexpr float WARM_ERROR = 2.5f;
constexpr float WARM_INTEGRAL_MULT = 1.4f;
constexpr float COLD_ERROR = -0.7f;
constexpr float COLD_INTEGRAL_MULT = 1.8f;
// Dead band of the proportional part and its gain steps.
constexpr float P_DEAD_BAND = 0.1f;
constexpr float P_DOUBLE_ERROR = 2.0f;
constexpr float P_HALF_MORE_ERROR = 1.0f;
// Zero-crossing window and the weight the integral gets in the learned value.
constexpr float CROSSING_BAND = 0.1f;
constexpr float PULL_TOWARD_LEARNED = 0.3f;
// The derivative is limited to this.
constexpr float D_MAX = 5.0f;
// Passes of a steady rise or fall before it counts.
constexpr uint16_t TREND_PASSES = 2;
// Override status of a valve held by hand.
constexpr int32_t VALVE_MANUAL = 2;

float Round_tenths(float v) { return std::round(v * 10.0f) / 10.0f; }

int32_t Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// With an override in force nothing is written, though the loop state still moves on.
void Write_valve(int32_t p, float percent)
{
    if (Anlg_override(p) == 0)
        Anlg_output_direct(Round_tenths(percent), p);
}

void Eepr_loop_reset()
{
    std::memset(eepr_loop, 0, sizeof eepr_loop);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/eepr", Eepr_loop_reset};

// One regulating pass on the valve point p.
void Regulate(EEPR_LOOP& L, int32_t p)
{
    const float t = Round_tenths(Circuit_control_value());
    const float e = t - Circuit_target_temp();
    const float change = t - L.last_temp;

    // An unchanged reading leaves both counts alone. A newly established trend arms learn for one
    // zero crossing.
    if (change > 0.0f && !L.rising) {
        if (++L.rise_count >= TREND_PASSES) {
            L.rising = L.learn = 1;
            L.fall_count = 0;
            L.falling = 0;
        }
    } else if (change < 0.0f && !L.falling) {
        if (++L.fall_count >= TREND_PASSES) {
            L.falling = L.learn = 1;
            L.rise_count = 0;
            L.rising = 0;
        }
    }

    if (!L.pulldown && e >= PULLDOWN_START)
        L.pulldown = 1;
    if (L.pulldown) {
        if (e > PULLDOWN_EXIT) {
            Write_valve(p, VALVE_OPEN);
            return;
        }
        // The integral stood still while the valve was held open. Eepr_reset relies on this load
        // and does not set the integral itself.
        L.integral = L.learned;
        L.pulldown = 0;
    }
    if (e >= WARM_ERROR)
        L.warm = 1;

    if (L.learn) {
        const bool falling_cross = L.falling && e >= 0.0f && e <= CROSSING_BAND;
        const bool rising_cross = L.rising && e >= -CROSSING_BAND && e <= 0.0f;
        if (falling_cross || rising_cross) {
            // After a warm spell only 30 percent of the integral's excess is kept before
            // averaging: learned 40 and integral 60 give 46, and the learned value becomes 30 +
            // 11.5 = 41.5.
            if (falling_cross && L.warm && L.integral > L.learned)
                L.integral = L.learned + (L.integral - L.learned) * PULL_TOWARD_LEARNED;
            L.learned = L.learned * 0.75f + L.integral / 4.0f;
            L.learn = 0;
            if (!L.warm) {
                if (pv::rfct_eepr_reset_integral() &&
                    ((falling_cross && L.integral > L.learned) || (rising_cross && L.integral < L.learned)))
                    L.integral = L.learned;
            } else {
                L.warm = 0;
            }
            L.rising = L.falling = 0;
            L.rise_count = L.fall_count = 0;
        }
    }

    const float gain = static_cast<float>(pv::rfct_eepr_p_gain()) / 10.0f;
    float P = 0.0f;
    // The band is subtracted, so P starts from zero at its edge. With a gain of 2.0 an error of
    // 1.5 gives 1.4 * 2.0 = 2.8, then 4.2 after the 1.5 step.
    if (e > P_DEAD_BAND)
        P = (e - P_DEAD_BAND) * gain;
    else if (e < -P_DEAD_BAND)
        P = (e + P_DEAD_BAND) * gain;
    const float ae = std::fabs(e);
    if (ae >= P_DOUBLE_ERROR)
        P *= 2.0f;
    else if (ae >= P_HALF_MORE_ERROR)
        P *= 1.5f;

    float D = static_cast<float>(pv::rfct_eepr_d_gain()) / 10.0f * change;
    if (D > D_MAX)
        D = D_MAX;
    // Keeps the peak: a first, reversed or larger D replaces the held one, otherwise it decays
    // towards zero by a fixed amount per pass. With a persist setting of 5, a hold of 3.0 goes to
    // 2.5, then 2.0.
    if ((D != 0.0f && L.d_hold == 0.0f) || Sign(D) * Sign(L.d_hold) < 0 ||
        (Sign(D) == Sign(L.d_hold) && std::fabs(D) > std::fabs(L.d_hold))) {
        L.d_hold = D;
    } else {
        const float decay = static_cast<float>(pv::rfct_eepr_d_persist()) / 10.0f;
        if (std::fabs(L.d_hold) <= decay)
            L.d_hold = 0.0f;
        else
            L.d_hold -= L.d_hold > 0.0f ? decay : -decay;
    }
    L.last_temp = t;

    float I = e * gain;
    if (e >= WARM_ERROR)
        I *= WARM_INTEGRAL_MULT;
    else if (e <= COLD_ERROR)
        I *= COLD_INTEGRAL_MULT;
    float integral = L.integral;
    const int32_t period = pv::rfct_eepr_intgr_period();
    // The held derivative is not added to the output; it only blocks the integral while the
    // temperature is already moving the right way. A period of 0 freezes the integral and avoids
    // the division.
    if (period > 0 && (L.d_hold == 0.0f || Sign(L.d_hold) == Sign(I)))
        integral += I / static_cast<float>(period);

    float out = P + integral;
    // At fully open the new integral is dropped and the old one kept, so it cannot wind up; at
    // closed it restarts from 0.
    if (out <= VALVE_CLOSED) {
        out = VALVE_CLOSED;
        L.integral = 0.0f;
    } else if (out >= VALVE_OPEN) {
        out = VALVE_OPEN;
    } else {
        L.integral = integral;
    }
    Write_valve(p, out);
}
}   // namespace

// With learned 0 the learned output survives, and the next pull-down ends on it.
void Eepr_reset(EEPR_LOOP* L, int32_t learned)
{
    L->last_temp = 0.0f;
    L->d_hold = 0.0f;
    L->pulldown = 1;
    L->warm = 1;
    L->rise_count = L->fall_count = 0;
    L->rising = L->falling = 0;
    if (learned)
        L->learned = EEPR_LEARNED_START;
}

// Circuit_control_value and Circuit_target_temp take no indices, so sg and ct must name the
// circuit those two read.
void Eepr_valve_step(int32_t sg, int32_t ct, int32_t mode)
{
    if (sg < 0 || sg >= REFR_SCTN_GRPS || ct < 0 || ct >= REFR_CIRCUITS)
        return;
    EEPR_LOOP& L = eepr_loop[sg][ct];
    const int32_t p = pv::rfct_temp_cntl_vo(sg, ct);
    const bool assigned = Point_assigned(BDPT_KIND_VO, p);
    if (assigned && Anlg_override(p) == VALVE_MANUAL) {
        const int32_t percent = pvn::anlg_override_value(p);
        // The stored value is in tenths: an override of 45 is compared with 450, and only a
        // difference is written.
        if (pvn::anlg_current_value(p) != percent * 10)
            Db_putfval(percent, anlg_current_value, DB_IDX_POINT, p);
    }
    if (mode != EEPR_REGULATE || !assigned) {
        // Without a valve point the learned output is discarded too, and the return below comes
        // before any write to p.
        Eepr_reset(&L, !assigned || mode == EEPR_RESET_LEARNED);
        if (!assigned)
            return;
        if (mode == EEPR_RESET_CLOSE)
            Write_valve(p, VALVE_CLOSED);
        else if (mode == EEPR_RESET_OPEN)
            Write_valve(p, VALVE_OPEN);
        return;
    }
    Regulate(L, p);
}
