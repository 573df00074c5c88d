#include "control/refr/float_target.h"

#include <cmath>
#include <cstring>

#include "control/common/ctllib.h"
#include "control/refr/refr_state.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/countdown.h"

float float_samples[REFR_SCTN_GRPS][FLOAT_SAMPLES];
float float_last_error[REFR_SCTN_GRPS];
uint8_t float_error_known[REFR_SCTN_GRPS];

void Float_target_reset()
{
    std::memset(float_samples, 0, sizeof float_samples);
    std::memset(float_last_error, 0, sizeof float_last_error);
    std::memset(float_error_known, 0, sizeof float_error_known);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/float_target", Float_target_reset};

constexpr uint16_t NETWORK_UP = 0xFF;   // syst_io_network_status while the nodes run
// A circuit sensor's tag is its object address "RKnnSGnnCTnn": the circuit number stands at
// these two characters.
constexpr int TAG_CIRCUIT_POS = 10;
// 59x regulator statuses of a defrost.
constexpr uint8_t REG_DEFROST_A = 4;
constexpr uint8_t REG_DEFROST_B = 5;
// A PI record asks for a bumpless start with this state.
constexpr uint8_t FLOAT_PI_BUMPLESS = 3;

float Tenths(int32_t raw) { return static_cast<float>(raw) / 10.0f; }

// The circuit number written at the tag's circuit position, 0 when none is.
int Circuit_of_tag(const char* tag)
{
    const char a = tag[TAG_CIRCUIT_POS], b = tag[TAG_CIRCUIT_POS + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return 0;
    return (a - '0') * 10 + (b - '0');
}

// A defrost of the float circuit holds the float, and the post-defrost delay after it.
void Hold_after_defrost()
{
    Timer16_set(Sg_countdown(SGT_POST_DEFROST),
                static_cast<uint16_t>(pv::rfsg_post_defrost_delay(Sg()) * 60));
}

// The float temperature of the point the record names: the 59x node's case temperature, a
// calculated point's value, or the sensor's reading.
float Sample_of(const BDPT_REC& rec, bool node)
{
    if (node)
        return Tenths(pvn::octl_case_temp(rec.point));
    if (rec.kind == BDPT_KIND_CAL)
        return Tenths(pvn::cal_point_value(rec.channel));
    return Tenths(pvn::anlg_current_value(rec.point));
}

void Take_sample(float t)
{
    float* s = float_samples[Sg()];
    std::memmove(s + 1, s, sizeof(float) * (FLOAT_SAMPLES - 1));
    s[0] = t;
}

// The PI of the dynamic float on the most loaded case.
void Dynamic_float()
{
    const int sg = Sg();
    float measured = 0.0f;
    float target = Tenths(pv::rfsg_mlc_target_offst());
    if (pv::syst_io_network_status() != NETWORK_UP)
        return;   // without the node network the adjustment keeps its value
    const int ct = pv::rfct_mlc_circuit(sg), ca = pv::rfct_mlc_case(sg);
    if (ct >= 1 && ct <= REFR_CIRCUITS && ca >= 1 && ca <= REFR_CASES &&
        pv::rfct_mlc_status(sg, ct - 1, ca - 1) != 0) {
        measured = Tenths(pv::rfct_mlc_current(sg, ct - 1, ca - 1));
        target = Tenths(pv::rfct_mlc_target(sg, ct - 1, ca - 1)) + target;
    }
    MOD_CTL& f = float_ctl[sg];
    f.input = measured;
    f.target = target;
    f.kp = Tenths(pv::rfct_mlc_kp());
    f.tn = static_cast<float>(pv::rfct_mlc_tn());
    const uint32_t now = static_cast<uint32_t>(pv::syst_current_on_sec());
    f.sample_time = static_cast<float>(static_cast<int32_t>(now - f.start_time));
    f.start_time = now;
    if (f.state == FLOAT_PI_BUMPLESS) {
        f.integral = f.output - (target - measured) * f.kp;
        f.state = CTL_STATE_RUNNING;
    }
    const float limit = Tenths(pv::rfsg_max_psi_variance(sg));
    f.out_max = limit;
    f.out_min = pv::rfsg_allow_negative_float(sg) != 0 ? -limit : 0.0f;
    Pi_block(target - measured, f.kp, 0.0f, f.sample_time, f.tn, f.out_min, f.out_max, &f.output,
             &f.integral);
    Db_putfval(f.output, rfsg_algo_psi_adj, suction_group);
    Db_putfval(0.0, rfsg_algo_kelvin_adj, suction_group);
}

// One adjustment of the float from the mean case temperature.
void Sampled_float(int32_t vs)
{
    const int sg = Sg();
    float t = 0.0f;
    for (float s : float_samples[sg])
        t += s;
    t /= FLOAT_SAMPLES;
    Db_putfval(t, rfsg_target_case_temp_sp, suction_group);
    const float e = t - (Tenths(pv::rfsg_temp_target(sg)) + Night_setback_offset());
    float_last_error[sg] = e;
    float_error_known[sg] = 1;

    const float range = Tenths(pv::rfsg_temp_range(sg));
    const float limit = Tenths(pv::rfsg_max_psi_variance(sg));
    const float adj = Tenths(pv::rfsg_algo_psi_adj(sg));
    const float p = suction_psi;
    const float r = Tenths(pv::rfsg_algo_reference(sg));
    if (e > range) {
        // Too warm: a lower suction pressure, unless the speed already holds it below the
        // reference.
        if (vs && p <= r - FLOAT_STEP_PSI)
            return;
        if (adj - FLOAT_STEP_PSI >= -limit) {
            float next = adj - FLOAT_STEP_PSI;
            if (next < 0.0f && pv::rfsg_allow_negative_float(sg) == 0)
                next = 0.0f;
            Db_putfval(next, rfsg_algo_psi_adj, suction_group);
        }
    } else if (e < -range) {
        // Too cold: a higher suction pressure.
        if (vs && r < p)
            return;
        if (adj + FLOAT_STEP_PSI <= limit)
            Db_putfval(adj + FLOAT_STEP_PSI, rfsg_algo_psi_adj, suction_group);
    }
}

// An adjustment beyond the largest variance (the variance was lowered) goes to the limit on the
// side the last error calls for: too warm the lower limit, too cold the upper one, the upper one
// before any error was computed.  Without negative floats it never goes below 0.
void Limit_adjustment()
{
    const int sg = Sg();
    const float limit = Tenths(pv::rfsg_max_psi_variance(sg));
    const float adj = Tenths(pv::rfsg_algo_psi_adj(sg));
    if (!(std::fabs(adj) > limit))
        return;
    const bool too_warm = float_error_known[sg] && !(float_last_error[sg] < 0.0f);
    float next = too_warm ? -limit : limit;
    if (next < 0.0f && pv::rfsg_allow_negative_float(sg) == 0)
        next = 0.0f;
    Db_putfval(next, rfsg_algo_psi_adj, suction_group);
}

}  // namespace

int32_t Float_status()
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS)
        return FLOAT_OFF;
    const int sg = Sg();
    const int type = pv::rfsg_float_on_type(sg);
    const uint16_t address = pv::rfsg_float_on_bdpt(sg);
    BDPT_REC rec{};
    int32_t status = FLOAT_OFF;
    bool node = false;
    switch (type) {
    case FLOAT_CIRCUIT_SENSOR: {
        Bdpt_decode_addr(&rec, BDPT_KIND_SI, address);
        if (rec.point == 0 || rec.kind != BDPT_KIND_SI)
            break;
        const int ct = Circuit_of_tag(pvn::dbsy_anlg_si_bdpt_tag(rec.point));
        Refr_set_circuit(ct);
        if (ct < 1 || ct > REFR_CIRCUITS)
            break;
        status = FLOAT_ACTIVE;
        uint8_t defrost = 0;
        if (Db_cgetb(&defrost, digi_current_value, rfct_defr, suction_group, ct) != 0 && defrost) {
            status = FLOAT_HOLD;
            Hold_after_defrost();
        }
        break;
    }
    case FLOAT_59X: {
        Bdpt_decode_addr(&rec, BDPT_KIND_59X, address);
        if (rec.point == 0)
            break;
        node = true;
        const int ct = Circuit_of_tag(pvn::dbsy_octl_59_bdpt_tag(rec.point));
        Refr_set_circuit(ct);
        if (ct < 1 || ct > REFR_CIRCUITS)
            break;
        status = FLOAT_ACTIVE;
        const uint8_t reg = pvn::octl_regulator_status(rec.point);
        if (reg == REG_DEFROST_A || reg == REG_DEFROST_B) {
            status = FLOAT_HOLD;
            Hold_after_defrost();
        }
        break;
    }
    case FLOAT_SENSOR:
        Bdpt_decode_addr(&rec, BDPT_KIND_SI, address);
        if ((rec.point != 0 && rec.kind == BDPT_KIND_SI) ||
            (rec.kind == BDPT_KIND_CAL && rec.channel >= 1))
            status = FLOAT_ACTIVE;
        break;
    case FLOAT_DYNAMIC:
        return FLOAT_ACTIVE;   // nothing is sampled
    default:
        return FLOAT_OFF;
    }
    if (status == FLOAT_OFF)
        return FLOAT_OFF;

    SW_TIMER16* sample = Sg_countdown(SGT_FLOAT_SAMPLE);
    if (Timer16_start_expired(sample, FLOAT_SAMPLE_SECONDS)) {
        Take_sample(Sample_of(rec, node));
        Timer16_set(sample, FLOAT_SAMPLE_SECONDS);
    }
    if (Timer16_running(Sg_countdown(SGT_POST_DEFROST)))
        status = FLOAT_HOLD;
    return status;
}

void Float_adjust(int32_t vs)
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS)
        return;
    const int sg = Sg();
    const int type = pv::rfsg_float_on_type(sg);
    SW_TIMER16* t = Sg_countdown(SGT_FLOAT_ADJUST);
    const uint16_t interval = pv::rfsg_temp_mod_interval(sg);
    if (Timer16_start_expired(t, interval)) {
        Timer16_set(t, interval);
        if (type == FLOAT_DYNAMIC)
            Dynamic_float();
        else
            Sampled_float(vs);
    }
    if (type != FLOAT_DYNAMIC)
        Limit_adjustment();
}

float Night_setback_offset()
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS)
        return 0.0f;
    const int sg = Sg();
    float offset = 0.0f;
    bool active = false;
    if (pv::rfsg_night_setbk_enabl(sg) != 0) {
        if (Schedule_window_active(rfsg_num_of_setbk_scheds, rfsg_sched_setbk_on_time,
                                   rfsg_sched_setbk_off_time, rfsg_sched_setbk_days,
                                   rfsg_sched_setbk_hdays) != 0) {
            offset = Tenths(pv::rfsg_sched_setbk_offset_sp(sg));
            active = true;
        } else if (pv::rfsg_night_setbk_digi_enabl(sg) != 0) {
            uint8_t input = 0;
            if (Db_cgetb(&input, digi_current_value, rfsg_digi_night_setbk, suction_group) != 0 &&
                input) {
                offset = Tenths(pv::rfsg_digi_setbk_offset_sp(sg));
                active = true;
            }
        }
    }
    // Also cleared when set-back is switched off, so the status never shows a stale set-back.
    if (pv::rfsg_night_setbk_active(sg) != (active ? 1 : 0))
        Db_putval(active ? 1 : 0, rfsg_night_setbk_active, suction_group);
    return offset;
}
