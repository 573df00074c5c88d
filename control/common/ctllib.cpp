/*
 * Holds the arithmetic of four controllers (neutral-zone, stage, modulating and PID), the
 * limiting, smoothing and PI blocks under them, and the dew point and wet bulb calculations. Each
 * controller keeps its state in a record passed in by the caller: an init call fills in defaults,
 * and each step call reads the inputs from the record and leaves the results there. The stage and
 * modulating controllers share one state machine, one gain adaptation and one PI block. The
 * neutral-zone capacity modes use a second PI block that integrates after limiting the output.
 */
#include "control/common/ctllib.h"

#include <cmath>

#include "db_gen/pv.h"
#include "kernel/units.h"
#include "kernel/util.h"

namespace {

// Stage and modulating controller inputs outside this range are faults (the stage controller's
// load input is replaced instead).
constexpr float STAGE_INPUT_LOW = -50.0f;
constexpr float STAGE_INPUT_HIGH = 120.0f;
constexpr float STAGE_LOAD_SUBSTITUTE = 10.0f;
constexpr float STAGE_ERROR_LIMIT = 20.0f;

// Smallest output and capacity the neutral-zone capacity modes work with.
constexpr float NZ_MIN_OUTPUT = 0.01f;
// At or below this capacity the shared-output mode turns every stage off.
constexpr float NZ_ZERO_CAPACITY = 0.02f;

// Highest derivative the PID controller holds.
constexpr float PID_D_MAX = 5.0f;
// Band around zero in which a pending learning pass takes the integral.
constexpr float PID_LEARN_BAND = 0.1f;
// Timed steps in one direction that count as rising or falling.
constexpr int32_t PID_TREND_STEPS = 2;

// Psychrometric constants (Magnus form over water).
constexpr float MAGNUS_A = 17.27f;
constexpr float MAGNUS_B = 237.3f;
constexpr float SAT_PRESSURE_0C_HPA = 6.1078f;
constexpr float STANDARD_PRESSURE_HPA = 1013.0f;
constexpr float PSYCHRO_COEFF = 0.00066f;
constexpr float PSYCHRO_TEMP_COEFF = 0.00115f;
constexpr float WET_BULB_TOLERANCE_HPA = 0.01f;
// Halvings after which the wet-bulb search stops even without meeting the tolerance: the float
// interval has collapsed long before, and an input that is not a number never meets it.
constexpr int32_t WET_BULB_MAX_HALVINGS = 200;
constexpr float RH_MIN = 0.1f;
constexpr float WET_BULB_T_LOW = -50.0f;
constexpr float WET_BULB_T_HIGH = 150.0f;

// Stages of a neutral-zone controller as a count that stages_on (8-bit signed) can reach.
constexpr int32_t NZ_MAX_STAGES = 127;

// A product of a delay and a multiplier, truncated toward zero into a 16-bit delay.  Values
// outside 0..65535 (or not a number) are limited instead of overflowing the conversion.
uint16_t Truncate_delay(float value)
{
    // The comparison is negated so that not a number, which fails every ordered comparison, also
    // ends here.
    if (!(value > 0.0f))
        return 0;
    if (value >= 65535.0f)
        return 65535;
    return static_cast<uint16_t>(value);
}

// ceil of a float as a 32-bit count, limited to the int32 range (0 for not a number).
int32_t Ceil_count(float value)
{
    float c = std::ceil(value);
    // Only not a number differs from itself.
    if (!(c == c))
        return 0;
    // This is the largest float below 2 to the power 31, so anything that could overflow the cast
    // is caught here.
    if (c >= 2147483520.0f)
        return INT32_MAX;
    if (c <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(c);
}

// a / b, or 0 when b is 0: the gain adaptation then takes the output ratio as zero instead of
// letting a not-a-number gain stick in the record.
float Ratio_or_zero(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// Idle, running and fault-hold transitions shared by the stage and modulating controllers.
uint8_t Next_state(uint8_t state, int32_t hold, uint8_t faults)
{
    uint8_t next;
    switch (state) {
    case CTL_STATE_IDLE:
        next = hold == 0 ? CTL_STATE_RUNNING : CTL_STATE_IDLE;
        break;
    case CTL_STATE_RUNNING:
        next = faults != 0 ? CTL_STATE_FAULT_HOLD : CTL_STATE_RUNNING;
        break;
    case CTL_STATE_FAULT_HOLD:
        // A cleared fault leads back through idle, where the controllers zero their output and
        // integral; running resumes one step later.
        next = faults == 0 ? CTL_STATE_IDLE : CTL_STATE_FAULT_HOLD;
        break;
    default:
        next = CTL_STATE_IDLE;
        break;
    }
    // Tested last, so a hold overrides whatever the switch chose, fault hold included.
    if (hold != 0)
        next = CTL_STATE_IDLE;
    return next;
}

// The adapted gain and integral time: the gain grows with the error and the output share, the
// integral time shrinks with the error; the gain is smoothed with weight 0.9 on the new value.
void Adapt_gain(float error, float kp_base, float tn_base, float output_share, float* kp,
                float* tn)
{
    // With no error and no output share the new gain is 0.7 x 0.5 = 0.35 of kp_base; with a large
    // error and a full share it nears 1.55 times kp_base. The integral time falls from tn_base at
    // no error toward 0.3 of it.
    float e2 = error * error;
    *kp = (kp_base * (e2 / (e2 + 5.0f) / 3.0f + 0.7f) * (output_share + 0.5f) * 9.0f + *kp) / 10.0f;
    *tn = tn_base * (0.7f / (e2 / 6.0f + 1.0f) + 0.3f);
}

// ---- Neutral-zone controller ----

void Nz_classify(NZ_CTL* c)
{
    // With the init defaults and a target of 70, half is 2, a is 2 and b is 2.8: zone 2 starts at
    // 74, zone 1 at 72, zone 0 lies above 68, zone -1 above 65.2, and the rest is zone -2. The
    // error is limited to 4 and -4.8 in the outer zones, where the default delays of 60 and 120
    // become 18 and 36.
    float w = c->nz_width;
    float a = w * c->plus_mult;
    float b = w * c->minus_mult;
    float half = w / 2.0f;
    c->error = c->input - c->target;
    if (c->input >= c->target + half + a) {
        c->zone = 2;
        c->cur_delay = Truncate_delay(static_cast<float>(c->up_delay) * c->plus_secs_mult);
        c->error = half + a;
    } else if (c->input >= c->target + half) {
        c->zone = 1;
        c->cur_delay = c->up_delay;
    } else if (c->input >= c->target) {
        c->zone = 0;
        c->cur_delay = c->up_delay;
    } else if (c->input > c->target - half) {
        c->zone = 0;
        c->cur_delay = c->down_delay;
    } else if (c->input > c->target - half - b) {
        c->zone = -1;
        c->cur_delay = c->down_delay;
    } else {
        c->zone = -2;
        c->cur_delay = Truncate_delay(static_cast<float>(c->down_delay) * c->minus_secs_mult);
        c->error = -half - b;
    }
}

// Both timers restart, so the next change in either direction has to wait out its delay from here.
// The caller checks the stage limit first.
void Nz_step_up(NZ_CTL* c)
{
    ++c->stages_on;
    c->up_timer = 0;
    c->down_timer = 0;
}

// The caller makes sure that a stage is on; otherwise the count would go negative.
void Nz_step_down(NZ_CTL* c)
{
    --c->stages_on;
    c->up_timer = 0;
    c->down_timer = 0;
}

// Counts the up timer while the input rises, else the down timer.
void Nz_count_by_slope(NZ_CTL* c)
{
    if (c->slope_sign > 0)
        Counter_add_capped(&c->up_timer, c->tick);
    else
        Counter_add_capped(&c->down_timer, c->tick);
}

int32_t Nz_stages(const NZ_CTL* c)
{
    return c->stages < NZ_MAX_STAGES ? c->stages : NZ_MAX_STAGES;
}

// Adds or drops one stage when a timer reaches its delay. In the outer zones the timer counts
// whatever the slope; in the inner ones the slope picks the timer, so an input in zone 1 that is
// already falling does not bring the next stage closer. Zone 0 changes no stage, but the time
// counted there still stands when the input leaves it.
void Nz_mode_timed(NZ_CTL* c)
{
    uint16_t fast_up = Truncate_delay(static_cast<float>(c->up_delay) * c->plus_secs_mult);
    uint16_t fast_down = Truncate_delay(static_cast<float>(c->down_delay) * c->minus_secs_mult);
    // The old slope weighs 4 to 1: a jump of 5 from slope 0 gives 1, then 0.8 and 0.64 while the
    // input stands still. A steady input thus keeps the sign of its last movement for a while; a
    // slope of exactly 0 counts as falling.
    c->slope = (4.0f * c->slope + (c->input - c->prev_input)) / 5.0f;
    c->prev_input = c->input;
    c->slope_sign = c->slope > 0.0f ? 1 : -1;
    int32_t stages = Nz_stages(c);
    switch (c->zone) {
    case 2:
        Counter_add_capped(&c->up_timer, c->tick);
        if (c->up_timer >= fast_up && c->stages_on < stages)
            Nz_step_up(c);
        break;
    case 1:
        Nz_count_by_slope(c);
        if (c->up_timer >= c->up_delay && c->stages_on < stages)
            Nz_step_up(c);
        break;
    case 0:
        Nz_count_by_slope(c);
        break;
    case -1:
        Nz_count_by_slope(c);
        if (c->stages_on > 0 && c->down_timer >= c->down_delay)
            Nz_step_down(c);
        break;
    default:
        Counter_add_capped(&c->down_timer, c->tick);
        if (c->stages_on > 0 && c->down_timer >= fast_down)
            Nz_step_down(c);
        break;
    }
}

// One more stage, at most n.
void Nz_add_stage(NZ_CTL* c, int32_t n)
{
    int32_t s = c->stages_on + 1;
    c->stages_on = static_cast<int8_t>(s < n ? s : n);
}

// Raises out_min to the smallest output and returns the capacity at which the output equals
// out_min.
float Nz_min_capacity(NZ_CTL* c)
{
    // A stage's output is out_max x (capacity / out_max) to the power out_exp, and this is solved
    // for the capacity. With limits 10 and 100 and exponent 2 the result is 100 x the square root
    // of 0.1, about 31.6. The raised out_min stays in the record.
    if (c->out_min < NZ_MIN_OUTPUT)
        c->out_min = NZ_MIN_OUTPUT;
    return c->out_max * std::pow(c->out_min / c->out_max, 1.0f / c->out_exp);
}

// Keeps the capacity inside a band that belongs to the present stage count and changes the count
// when the capacity reaches an edge. With 4 stages, 2 of them on and a c0 of 31.6, the band runs
// from 31.6 / 5 = 6.3 to 3 x 31.6 / 5 = 19.
void Nz_mode_full_stages(NZ_CTL* c)
{
    int32_t s = c->stages_on;
    int32_t n = Nz_stages(c);
    float c0 = Nz_min_capacity(c);
    float low = static_cast<float>(s - 1) * c0 / static_cast<float>(n + 1);
    if (low < NZ_MIN_OUTPUT)
        low = NZ_MIN_OUTPUT;
    float high;
    if (s < n) {
        high = static_cast<float>(s + 1) * c0 / static_cast<float>(n + 1);
        if (high > c0)
            high = c0;
    } else {
        high = c->out_max;
    }
    // These tests use the capacity of the previous step. The PI block below limits the new one to
    // the same band, so a capacity pinned at an edge moves the count on the next step and then
    // lies inside the new band.
    if (c->capacity >= high)
        Nz_add_stage(c, n);
    if (c->capacity <= low && c->stages_on > 0)
        --c->stages_on;
    Pi_block_lagged(c->error, c->kp, 0.0f, c->tick, c->cur_delay, low, high, &c->capacity,
                    &c->integral);
    if (c->stages_on == 0) {
        c->output = 0.0f;
        return;
    }
    // The output follows the capacity only with all stages on. With fewer it keeps its last value,
    // and the clamp below lifts a 0 to out_min.
    if (c->stages_on == n) {
        if (c->capacity < NZ_MIN_OUTPUT)
            c->capacity = NZ_MIN_OUTPUT;
        c->output = c->out_max * std::pow(c->capacity / c->out_max, c->out_exp);
    }
    c->output = Clamp_float(c->output, c->out_min, c->out_max);
}

// The shared output of `on` stages running at `capacity`.
float Nz_shared_output(const NZ_CTL* c, int32_t n, int32_t on)
{
    // With 4 stages, a capacity of 25, an out_max of 100 and exponent 2, one running stage gives
    // 100 and two give 25. The count of running stages must not be 0, as it divides.
    return c->out_max * std::pow(static_cast<float>(n) * c->capacity /
                                     (static_cast<float>(on) * c->out_max),
                                 c->out_exp);
}

// Runs the PI block over the full capacity range first, then fits the number of stages to the
// result and spreads the capacity evenly over them.
void Nz_mode_shared(NZ_CTL* c)
{
    int32_t s = c->stages_on;
    int32_t n = Nz_stages(c);
    float c0 = Nz_min_capacity(c);
    Pi_block_lagged(c->error, c->kp, 0.0f, c->tick, c->cur_delay, 0.0f, c->out_max, &c->capacity,
                    &c->integral);
    if (n <= 0) {
        // No stages configured: nothing runs (and nothing is divided by the stage count).
        c->stages_on = 0;
        c->output = 0.0f;
        return;
    }
    float per_stage = c->out_max / static_cast<float>(n);
    if (s <= 0) {
        c->output = 0.0f;
        // At c0 / n a single stage would deliver just out_min. With the default limits and 4
        // stages that is 31.6 / 4 = 7.9. The final clamp gives the newly started stage out_min in
        // this same step.
        if (c->capacity > c0 / static_cast<float>(n))
            c->stages_on = 1;
    } else {
        bool full = false;
        // The running stages are at full output here: with 4 stages and an out_max of 100, one
        // stage is full at 25. The full flag keeps the stage just added from being dropped again
        // in the same step.
        if (c->capacity >= static_cast<float>(s) * per_stage) {
            c->capacity = static_cast<float>(s) * per_stage;
            Nz_add_stage(c, n);
            full = true;
        }
        if (c->capacity < NZ_MIN_OUTPUT)
            c->capacity = NZ_MIN_OUTPUT;
        c->output = Nz_shared_output(c, n, c->stages_on);
        // The count drops well below the point where it rose: of 4 stages sharing 100, the fourth
        // comes on at 75 and goes off at 50. A shared output under out_min also drops a stage, so
        // that fewer run harder.
        if (!full && (static_cast<float>(c->stages_on - 2) * per_stage >= c->capacity ||
                      c->output < c->out_min)) {
            if (c->stages_on == 1) {
                c->output = 0.0f;
                c->stages_on = 0;
                // Cancels the proportional part, so with an unchanged error the next capacity
                // starts from 0.
                c->integral = -c->kp * c->error;
            } else {
                --c->stages_on;
                c->output = Nz_shared_output(c, n, c->stages_on);
            }
        }
        if (c->capacity <= NZ_ZERO_CAPACITY)
            c->stages_on = 0;
    }
    if (c->stages_on > 0)
        c->output = Clamp_float(c->output, c->out_min, c->out_max);
}

}  // namespace

// ---- Small helpers and PI blocks ----

float Clamp_float(float value, float low, float high)
{
    // Not a number fails both tests and is returned unchanged.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

void Smooth_value(float* value, float new_value, int32_t n)
{
    // A count of 0 leaves the value alone instead of dividing by zero, and 1 takes the new value
    // outright. With n = 4, a value of 10 and a new value of 18 give 12.
    if (n == 0)
        return;
    float nf = static_cast<float>(n);
    *value = ((nf - 1.0f) * *value + new_value) / nf;
}

void Counter_add_capped(uint16_t* counter, uint8_t amount)
{
    // The sum is formed in 32 bits and capped before it is narrowed, so a counter stops at the cap
    // instead of wrapping to 0.
    uint32_t sum = static_cast<uint32_t>(*counter) + amount;
    *counter = static_cast<uint16_t>(sum > CTL_COUNTER_CAP ? CTL_COUNTER_CAP : sum);
}

void Pi_block(float error, float gain, float offset, float sample_time, float integral_time,
              float low, float high, float* output, float* integral)
{
    // The integral is worked back from the limited output, so it cannot wind up. With p = 20 and
    // an integral of 86 after integration, 106 is limited to 100 and the integral becomes 80; as
    // soon as the error shrinks, the output leaves the limit.
    float p = gain * error;
    if (integral_time != 0.0f)
        *integral += p * sample_time / integral_time;
    *output = Clamp_float(p + *integral - offset, low, high);
    *integral = offset + *output - p;
}

void Pi_block_lagged(float error, float gain, float offset, float sample_time, float integral_time,
                     float low, float high, float* output, float* integral)
{
    // The step's integration comes after the integral is worked back, so it shows in the output
    // one step later. The neutral-zone modes pass cur_delay as the integral time, which makes the
    // zone set the speed; a delay of 0 stops the integration.
    float p = gain * error;
    *output = Clamp_float(p + *integral - offset, low, high);
    *integral = offset + *output - p;
    if (integral_time != 0.0f)
        *integral += p * sample_time / integral_time;
}

// ---- Neutral-zone controller ----

void Nz_ctl_init(NZ_CTL* ctl)
{
    *ctl = NZ_CTL{};
    ctl->tick = 1;
    ctl->out_min = 10.0f;
    ctl->out_max = 100.0f;
    ctl->stages = 4;
    ctl->nz_width = 4.0f;
    ctl->plus_mult = 0.5f;
    ctl->minus_mult = 0.7f;
    ctl->up_delay = 60;
    ctl->down_delay = 120;
    ctl->plus_secs_mult = 0.3f;
    ctl->minus_secs_mult = 0.3f;
    ctl->mode = 3;
    ctl->kp = 10.0f;
    ctl->out_exp = 2.0f;
    ctl->cur_delay = ctl->down_delay;
    ctl->prev_input = 0.1f;
    ctl->slope_sign = 1;
}

void Nz_ctl_step(NZ_CTL* ctl)
{
    // Every value of enable other than 1 means off. Clearing on each such step lets the controller
    // start again with no stages, timers at 0 and no stored integral.
    if (ctl->enable != 1) {
        ctl->capacity = 0.0f;
        ctl->integral = 0.0f;
        ctl->output = 0.0f;
        ctl->stages_on = 0;
        ctl->up_timer = 0;
        ctl->down_timer = 0;
        return;
    }
    // Must run before the mode, which relies on the error, zone and delay set here.
    Nz_classify(ctl);
    switch (ctl->mode) {
    case 2:
        Nz_mode_full_stages(ctl);
        break;
    case 3:
        Nz_mode_shared(ctl);
        break;
    // Any mode other than 2 and 3 is timed; it changes only the stage count and leaves capacity
    // and output as they were.
    default:
        Nz_mode_timed(ctl);
        break;
    }
}

// ---- Stage controller ----

void Stage_ctl_init(STAGE_CTL* ctl)
{
    *ctl = STAGE_CTL{};
    ctl->kp_base = 5.0f;
    ctl->tn_base = 240.0f;
    ctl->out_max = 100.0f;
    ctl->out_min = 50.0f;
    ctl->band = 2.0f;
    ctl->stages = 1;
    ctl->range = 40.0f;
    ctl->load_from_first = 1;
    ctl->kp = 1.0f;
    ctl->tn = 300.0f;
}

void Stage_ctl_step(STAGE_CTL* ctl)
{
    // A load reading out of range is overwritten in the record and its fault bit cleared, so it
    // does not cause a fault hold. A control input out of range does.
    if (ctl->load_input < STAGE_INPUT_LOW || ctl->load_input > STAGE_INPUT_HIGH)
        ctl->load_input = STAGE_LOAD_SUBSTITUTE;
    ctl->faults &= static_cast<uint8_t>(~CTL_FAULT_LOAD_INPUT);
    if (ctl->control_input < STAGE_INPUT_LOW || ctl->control_input > STAGE_INPUT_HIGH)
        ctl->faults |= CTL_FAULT_CONTROL_INPUT;
    else
        ctl->faults &= static_cast<uint8_t>(~CTL_FAULT_CONTROL_INPUT);

    // The output rises as the input falls below the target only when pi_only is set and
    // pi_only_direct is 0. Otherwise it rises with the input.
    if (ctl->pi_only != 0 && ctl->pi_only_direct == 0)
        ctl->error = ctl->target - ctl->control_input;
    else
        ctl->error = ctl->control_input - ctl->target;
    ctl->error = Clamp_float(ctl->error, -STAGE_ERROR_LIMIT, STAGE_ERROR_LIMIT);

    ctl->state = Next_state(ctl->state, ctl->hold, ctl->faults);
    if (ctl->state == CTL_STATE_IDLE) {
        ctl->pi_output = 0.0f;
        ctl->stages_out = 0;
        ctl->integral = 0.0f;
        return;
    }
    // Output and stage count stay as they were during the fault; only the integral is dropped.
    if (ctl->state == CTL_STATE_FAULT_HOLD) {
        ctl->integral = 0.0f;
        return;
    }

    Adapt_gain(ctl->error, ctl->kp_base, ctl->tn_base, Ratio_or_zero(ctl->pi_output, ctl->out_max),
               &ctl->kp, &ctl->tn);
    Pi_block(ctl->error, ctl->kp, 0.0f, ctl->sample_time, ctl->tn, ctl->out_min, ctl->out_max,
             &ctl->pi_output, &ctl->integral);
    if (ctl->pi_only != 0)
        return;

    // Load estimate: how far the load sits into the range, in stages, with one unit of
    // hysteresis either way.
    float range = ctl->range;
    float d = ctl->load_from_first != 0 ? ctl->target - ctl->load_input
                                        : range - (ctl->control_input - ctl->target);
    // Keeps one unit free at both ends for the hysteresis: with a range of 40, d stays within 1 to
    // 39, so a shift of one unit still leaves the load share between 0 and 1.
    if (d < 1.0f)
        d = 1.0f;
    if (d > range - 1.0f)
        d = range - 1.0f;
    if (range != 0.0f) {
        float stages = static_cast<float>(ctl->stages);
        int32_t t = Ceil_count((range - d) / range * stages);
        // The new count must hold even with the load one unit less favourable. With range 40, 4
        // stages and an estimate of 1, d = 29.5 gives 1.05, rounded up to 2, but the retest gives
        // 0.95 and the estimate stays 1; d = 28 gives 1.2 and 1.1 and moves it to 2.
        if (t > ctl->estimate)
            t = Ceil_count((range - d - 1.0f) / range * stages);
        if (t < ctl->estimate)
            t = Ceil_count((range - d + 1.0f) / range * stages);
        // A change in the estimate rescales the integral, down for more stages and up for fewer.
        // The factors nearly cancel (0.7 x 1.4 = 0.98), so going up and back leaves it almost the
        // same.
        if (t > ctl->estimate)
            ctl->integral *= 0.7f;
        if (t < ctl->estimate)
            ctl->integral *= 1.4f;
        ctl->estimate = t;
    }

    // Both flags latch: each is set with the output within 1 of its limit and the input beyond the
    // band, and cleared only when the input crosses the target or the estimate is at its end. With
    // a target of 40 and a band of 2, a drop is set below 38 and cleared above 40.
    if (ctl->pi_output < ctl->out_min + 1.0f && ctl->control_input < ctl->target - ctl->band)
        ctl->drop_flag = 1;
    if (ctl->control_input > ctl->target)
        ctl->drop_flag = 0;
    if (ctl->pi_output > ctl->out_max - 1.0f && ctl->control_input > ctl->target + ctl->band)
        ctl->add_flag = 1;
    if (ctl->control_input < ctl->target)
        ctl->add_flag = 0;

    ctl->hold_step = 0;
    if (ctl->drop_flag != 0 && ctl->stages_out == ctl->estimate - 1) {
        ctl->hold_step = 1;
        return;
    }
    // With the estimate already at either end the flag is cleared, so the sum below does not go
    // past it.
    if (ctl->estimate >= ctl->stages)
        ctl->add_flag = 0;
    if (ctl->estimate <= 0)
        ctl->drop_flag = 0;
    ctl->stages_out = ctl->estimate + ctl->add_flag - ctl->drop_flag;
}

// ---- Modulating controller ----

void Modulating_ctl_init(MOD_CTL* ctl, uint8_t reverse, float valid_max, float valid_min)
{
    *ctl = MOD_CTL{};
    ctl->reverse = reverse;
    ctl->valid_max = valid_max;
    ctl->valid_min = valid_min;
    ctl->kp_base = 1.0f;
    ctl->tn_base = 60.0f;
    ctl->out_max = 100.0f;
    ctl->kp = 1.0f;
    ctl->tn = 60.0f;
    ctl->start_time = static_cast<uint32_t>(pv::syst_current_on_sec());
}

void Modulating_ctl_step(MOD_CTL* ctl)
{
    if (ctl->input < ctl->valid_min || ctl->input > ctl->valid_max)
        ctl->faults |= CTL_FAULT_CONTROL_INPUT;
    else
        ctl->faults &= static_cast<uint8_t>(~CTL_FAULT_CONTROL_INPUT);

    ctl->error = ctl->reverse != 0 ? ctl->target - ctl->input : ctl->input - ctl->target;
    // Limiting the error to out_max either way also bounds the proportional part.
    ctl->error = Clamp_float(ctl->error, -ctl->out_max, ctl->out_max);

    ctl->state = Next_state(ctl->state, ctl->hold, ctl->faults);
    if (ctl->state == CTL_STATE_IDLE) {
        ctl->output = 0.0f;
        ctl->integral = 0.0f;
        return;
    }
    // The output holds its last value through the fault, and only the integral is cleared.
    if (ctl->state == CTL_STATE_FAULT_HOLD) {
        ctl->integral = 0.0f;
        return;
    }
    Adapt_gain(ctl->error, ctl->kp_base, ctl->tn_base,
               Ratio_or_zero(ctl->output, ctl->out_max - ctl->out_min), &ctl->kp, &ctl->tn);
    Pi_block(ctl->error, ctl->kp, 0.0f, ctl->sample_time, ctl->tn, ctl->out_min, ctl->out_max,
             &ctl->output, &ctl->integral);
}

// ---- PID controller ----

void Pid_ctl_init(PID_CTL* ctl, float initial_output)
{
    *ctl = PID_CTL{};
    ctl->dead_band = 0.1f;
    // Starting the integral at the initial output makes the first output equal to it, within the
    // output limits, while the error is inside the dead band.
    ctl->integral = initial_output;
    ctl->learned_integral = initial_output;
    ctl->d_decay = 0.5f;
}

void Pid_ctl_step(PID_CTL* ctl, int32_t reverse)
{
    ctl->error = reverse != 0 ? ctl->target - ctl->input : ctl->input - ctl->target;
    float error = ctl->error;

    // Trend and derivative only on a new second, never on the first step.
    float change = 0.0f;
    uint32_t now = static_cast<uint32_t>(pv::syst_current_on_sec());
    if (ctl->last_step_time != 0 && ctl->last_step_time != now) {
        change = error - ctl->prev_error;
        if (change > 0.0f && ctl->rising == 0) {
            // The steps need not follow each other directly: a single change the other way does
            // not clear this count, only an established opposite trend or a completed learning
            // pass does.
            if (++ctl->rise_count >= PID_TREND_STEPS) {
                ctl->rising = 1;
                ctl->learn = 1;
                ctl->fall_count = 0;
                ctl->falling = 0;
            }
        } else if (change < 0.0f && ctl->falling == 0) {
            if (++ctl->fall_count >= PID_TREND_STEPS) {
                ctl->falling = 1;
                ctl->learn = 1;
                ctl->rise_count = 0;
                ctl->rising = 0;
            }
        }
        ctl->prev_error = error;
    }

    // Learning: when the error comes back to zero, remember the integral that held it there and
    // cut an integral that overshot it.
    if (ctl->learn != 0) {
        bool back_from_above = ctl->falling != 0 && error >= 0.0f && error <= PID_LEARN_BAND;
        bool back_from_below = ctl->rising != 0 && error >= -PID_LEARN_BAND && error <= 0.0f;
        if (back_from_above || back_from_below) {
            // A learned integral of 0 stands for nothing learned yet, so the present one is taken
            // whole instead of averaged.
            if (ctl->learned_integral == 0.0f)
                ctl->learned_integral = ctl->integral;
            else
                ctl->learned_integral = Filter_average(ctl->learned_integral, ctl->integral, 4.0f);
            // Learning stays off until two more timed steps establish a trend again, so one
            // crossing is learned only once.
            ctl->learn = 0;
            if ((ctl->falling != 0 && ctl->integral > ctl->learned_integral) ||
                (ctl->rising != 0 && ctl->integral < ctl->learned_integral))
                ctl->integral = ctl->learned_integral;
            ctl->rising = 0;
            ctl->falling = 0;
            ctl->rise_count = 0;
            ctl->fall_count = 0;
        }
    }

    float p = 0.0f;
    // The band edge is subtracted so that p grows from 0 there without a jump: error 0.3, dead
    // band 0.1 and kp 10 give 2.
    if (error > ctl->dead_band)
        p = (error - ctl->dead_band) * ctl->kp;
    else if (error < -ctl->dead_band)
        p = (error + ctl->dead_band) * ctl->kp;

    float d = change * ctl->kd;
    if (d > PID_D_MAX)
        d = PID_D_MAX;

    bool same_sign = (d > 0.0f && ctl->d_hold > 0.0f) || (d < 0.0f && ctl->d_hold < 0.0f);
    bool opposite = (d > 0.0f && ctl->d_hold < 0.0f) || (d < 0.0f && ctl->d_hold > 0.0f);
    // The held derivative takes a new one that is larger or of opposite sign, or any when nothing
    // is held; otherwise it fades by d_decay a step. With the default 0.5, a held 2 goes to 1.5,
    // 1, 0.5 and 0.
    if ((d != 0.0f && ctl->d_hold == 0.0f) || opposite ||
        (same_sign && std::fabs(d) > std::fabs(ctl->d_hold))) {
        ctl->d_hold = d;
    } else if (std::fabs(ctl->d_hold) <= ctl->d_decay) {
        ctl->d_hold = 0.0f;
    } else if (ctl->d_hold > 0.0f) {
        ctl->d_hold -= ctl->d_decay;
    } else {
        ctl->d_hold += ctl->d_decay;
    }

    // The derivative only gates the integration; it never enters the output.  A zero ti leaves
    // the integral as it is instead of dividing by zero.
    float integral = ctl->integral;
    // Integration pauses while the held derivative points against p, which means the error is
    // already shrinking and more integral would add to the overshoot.
    bool gate_open = ctl->d_hold == 0.0f || (p > 0.0f && ctl->d_hold > 0.0f) ||
                     (p < 0.0f && ctl->d_hold < 0.0f);
    if (gate_open && ctl->ti != 0.0f)
        integral += p / ctl->ti;

    float out = p + integral;
    // The new integral is stored only when the output is within its limits. With a limit of 100, p
    // = 20 and a new integral of 85, the output is 100 and the old integral remains, so it does
    // not wind up.
    if (out < ctl->out_min) {
        ctl->output = ctl->out_min;
    } else if (out > ctl->out_max) {
        ctl->output = ctl->out_max;
    } else {
        ctl->output = out;
        ctl->integral = integral;
    }
}

// ---- Psychrometrics ----

float Dew_point_degf(float degf, float rh)
{
    // The logarithm below needs a humidity above 0.
    if (rh < RH_MIN)
        rh = RH_MIN;
    float tc = F_to_c(degf);
    // At 100 percent the logarithm is 0 and the result works back to the dry temperature itself.
    float a = (MAGNUS_A * tc / (MAGNUS_B + tc) + std::log(rh / 100.0f)) / MAGNUS_A;
    if (a == 1.0f)
        return 0.0f;
    return C_to_f(MAGNUS_B * a / (1.0f - a));
}

float Sat_vapour_pressure_hpa(float degc)
{
    return SAT_PRESSURE_0C_HPA * std::exp(MAGNUS_A * degc / (degc + MAGNUS_B));
}

float Wet_bulb_bisect_c(float dry_c, float dew_c, float hpa)
{
    if (hpa == 0.0f)
        hpa = STANDARD_PRESSURE_HPA;
    // The wet bulb lies between dew point and dry bulb, so these two bracket the search; they are
    // sorted in case the dew point comes out higher.
    float lo = dry_c < dew_c ? dry_c : dew_c;
    float hi = dry_c < dew_c ? dew_c : dry_c;
    float e = Sat_vapour_pressure_hpa(dew_c);
    float tw = (lo + hi) / 2.0f;
    for (int32_t i = 0; i < WET_BULB_MAX_HALVINGS; ++i) {
        tw = (lo + hi) / 2.0f;
        // The balance falls as tw rises: at the dew point it is positive, at the dry bulb
        // negative. A negative value therefore means tw is too high, and the upper end moves down.
        float f = PSYCHRO_COEFF * (1.0f + PSYCHRO_TEMP_COEFF * tw) * hpa * (dry_c - tw) -
                  Sat_vapour_pressure_hpa(tw) + e;
        if (std::fabs(f) < WET_BULB_TOLERANCE_HPA)
            break;
        if (f < 0.0f)
            hi = tw;
        else
            lo = tw;
    }
    return tw;
}

float Wet_bulb_degf(float degf, float rh)
{
    // Both inputs are limited before the dew point is taken, so the dew point and the search work
    // from the same temperature. The 0 passed as pressure selects the standard pressure.
    rh = Clamp_float(rh, 0.0f, 100.0f);
    degf = Clamp_float(degf, WET_BULB_T_LOW, WET_BULB_T_HIGH);
    float dew_f = Dew_point_degf(degf, rh);
    return C_to_f(Wet_bulb_bisect_c(F_to_c(degf), F_to_c(dew_f), 0.0f));
}
