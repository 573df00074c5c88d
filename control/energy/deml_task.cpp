/*
 * Turns demand samples into the shed step of this unit. A one-second timer message runs the mode
 * check, which derives the mode from two switches and, when it changes, loads the soft-start step
 * and restarts the sampling. Data messages bring the samples: after a restart they first prime the
 * ring, then each one leads to an evaluation of window, limit and step. The mode and the sampling
 * progress live in dlim_state, the samples and the step in parameters. Samples are ignored until
 * the first mode check has run.
 */
#include "control/energy/deml_task.h"

#include "control/common/pointio.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_assert.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/ktimer.h"

DLIM_STATE dlim_state{DLIM_NO_MODE, DLIM_IDLE, 0, 0, 0};

namespace {
constexpr int32_t TICK_MS = 1000;
constexpr int32_t NO_TIMER = -1;
constexpr uint8_t MODE_COUPLED = 1, MODE_EMERGENCY = 2;
constexpr int32_t HOURS = 24;
constexpr int32_t HHMM_HOURS = 100;
constexpr int32_t PERCENT = 100;
constexpr int32_t TENTHS = 10;
constexpr int32_t METERS = DIM_SIZE_EM;
constexpr int32_t UNITS = 10;
// The window lengths of dlim_window_size 0-2; sizes beyond have none and use the shortest.
constexpr int32_t WINDOW_SAMPLES[] = {15, 20, 30};

int32_t deml_timer_id = NO_TIMER;

void Restart_timer()
{
    if (deml_timer_id >= 0)
        Timer_start(deml_timer_id, Ms_to_ticks(TICK_MS));
}

// This controller's element of dlim_current_step (1-based).
int32_t Unit() { return this_81_addr + 1; }

// Only units 1 to 10 have a step element; a unit beyond reads 0, and Put_step writes nothing for
// it.
uint8_t Step() { return Unit() <= UNITS ? pvn::dlim_current_step(Unit()) : 0; }

void Put_step(uint8_t step)
{
    if (Unit() <= UNITS && pvn::dlim_current_step(Unit()) != step)
        Gl_putval(step, dlim_current_step, Unit());
}

// Walks back from the newest sample at dlim_state.index, wrapping from 0 to 29, so the caller must
// store a sample before the call and advance the index after it. pv:: counts elements from 0,
// Gl_putval and pvn:: from 1.
void Evaluate()
{
    const int32_t size = pv::dlim_window_size();
    const int32_t n = size >= 0 && size < 3 ? WINDOW_SAMPLES[size] : WINDOW_SAMPLES[0];
    int64_t sum = 0;
    int32_t at = dlim_state.index;
    for (int32_t i = 0; i < n; ++i) {
        sum += pv::dlim_sample_array(at);
        at = at == 0 ? DLIM_RING - 1 : at - 1;
    }
    int32_t meter = pv::dlim_use_emon();
    meter = meter < 1 || meter > METERS ? 1 : meter;
    // For an E-MON meter 15 samples add up to the demand, so longer windows are scaled by 15/20 or
    // 15/30: 20 samples of 40 sum to 800 and give 600. For other meters the demand is the mean.
    int64_t demand = 0;
    // An E-MON meter sends its demand per 15 samples.
    if (pvn::emon_is_an_emon(meter) == EMON_IS_AN_EMON_E_MON)
        demand = size == 1 ? sum * 3 / 4 : size == 2 ? sum / 2 : sum;
    else
        demand = sum / n;
    int64_t average = demand / TENTHS;
    if (average < 0)
        average = 0;   // a negative demand sheds nothing
    Gl_putval(static_cast<int32_t>(average), dlim_average);

    const int32_t hour = pv::syst_current_time() / HHMM_HOURS;
    const int64_t hourly = pv::dlim_max_normal_load(hour >= 0 && hour < HOURS ? hour : 0);
    int64_t limit = 0;
    uint8_t top = 0;
    // Coupling halves the limit, and the default case is mode 3, both switches on. In the
    // emergency modes top carries the emergency bit just as the step does, so 3 steps give 0x83
    // and the two compare directly.
    switch (dlim_state.mode) {
    case 0: limit = hourly; top = pv::dlim_normal_num_of_steps(); break;
    case MODE_COUPLED: limit = hourly / 2; top = pv::dlim_normal_num_of_steps(); break;
    case MODE_EMERGENCY:
        limit = pv::dlim_max_emergency_load();
        top = static_cast<uint8_t>(pv::dlim_emergency_num_of_steps() | DLIM_EMERGENCY_BIT);
        break;
    default:
        limit = pv::dlim_max_emergency_load() / 2;
        top = static_cast<uint8_t>(pv::dlim_emergency_num_of_steps() | DLIM_EMERGENCY_BIT);
        break;
    }
    if (limit < 0)
        limit = 0;
    int64_t pct = limit == 0 ? PERCENT : average * PERCENT / limit;
    pct = pct > 255 ? 255 : pct;
    Gl_putval(static_cast<int32_t>(pct), dlim_pct_of_load);
    uint8_t step = Step();
    // Both sides stay multiplied by 100, so no division rounds the thresholds. With a limit of
    // 200, shedding over 90 and restoring under 80 percent, the step rises above 180, falls below
    // 160 and holds in between, moving by one per evaluation.
    if (average * PERCENT > limit * pv::dlim_shed_over_pct()) {
        if (step < top)
            ++step;
    } else if (average * PERCENT < limit * pv::dlim_restart_under_pct()) {
        // The mask leaves out the emergency bit, so in an emergency the step stops at 0x80 and
        // never borrows from the bit.
        if ((step & DLIM_STEP_MASK) != 0)
            --step;
    }
    Put_step(step);
}

void Timer_tick()
{
    Deml_mode_check();
    Restart_timer();
}
}  // namespace

void Deml_mode_check()
{
    const bool emergency = pv::dlim_use_emon() != 0 && Digi_value(pv::dlim_emergency_switch()) != 0;
    const bool coupled = pv::dlim_coupling_switch_enable() != 0 && Digi_value(pv::dlim_coupling_switch()) != 0;
    const uint8_t mode = static_cast<uint8_t>((emergency ? MODE_EMERGENCY : 0) | (coupled ? MODE_COUPLED : 0));
    // DLIM_NO_MODE differs from the computed values 0 to 3, so the first check always goes on to
    // load a step and start the sampling.
    if (mode == dlim_state.mode)
        return;
    uint8_t step = pv::dlim_soft_start_step(mode);
    if (mode & MODE_EMERGENCY)
        step |= DLIM_EMERGENCY_BIT;
    dlim_state.mode = mode;
    Put_step(step);
    Gl_putval(0, dlim_average);
    Gl_putval(0, dlim_pct_of_load);
    dlim_state.sampling = DLIM_RESTART;
    QZ_ASSERT(Deml_sane());
}

void Deml_sample(int16_t s)
{
    switch (dlim_state.sampling) {
    case DLIM_RESTART:
        dlim_state.prime_sum = 0;
        dlim_state.prime_count = 0;
        dlim_state.sampling = DLIM_PRIMING;
        break;
    case DLIM_PRIMING:
        if (dlim_state.prime_count < DLIM_PRIME_SAMPLES) {
            dlim_state.prime_sum += s;
            ++dlim_state.prime_count;
            break;
        }
        // The mean of the four primed samples fills the whole ring, so every window length has
        // data at once: 100, 110, 120 and 130 give 30 elements of 115.
        for (int32_t i = 1; i <= DLIM_RING; ++i)
            Gl_putval(dlim_state.prime_sum / DLIM_PRIME_SAMPLES, dlim_sample_array, i);
        dlim_state.index = 0;
        Evaluate();
        dlim_state.index = 1;
        dlim_state.sampling = DLIM_RUNNING;
        break;
    case DLIM_RUNNING:
        Gl_putval(s, dlim_sample_array, dlim_state.index + 1);
        Evaluate();
        dlim_state.index = dlim_state.index + 1 >= DLIM_RING ? 0 : dlim_state.index + 1;
        break;
    default:
        break;
    }
    QZ_ASSERT(Deml_sane());
}

void Deml_task(MSG_BUF* msg)
{
    Note_task_run(DEML_ID);
    if (!msg)
        return;
    switch (msg->kind) {
    case MSG_INITIALIZE:
        // The timer is created once; a repeated INITIALIZE only starts it again.
        if (deml_timer_id < 0)
            Timer_create(&deml_timer_id, 0, Deml_timer_callback);
        Restart_timer();
        break;
    case MSG_TIMER:
        if (msg->code == static_cast<uint16_t>(deml_timer_id))
            Timer_tick();
        break;
    case MSG_DATA:
        // The sample is signed with its high byte first: 0x04 0xD2 is 1234, or 123.4 kW. A shorter
        // message is dropped, but its buffer is still released below.
        if (msg->length >= 2)
            Deml_sample(static_cast<int16_t>(msg->payload[0] << 8 | msg->payload[1]));
        break;
    default:
        break;
    }
    Release_buffer(msg, DEML_ID);
    QZ_ASSERT(Deml_sane());
}

void Deml_timer_callback(int32_t id) { Send_timer_msg(DEML_ID, id); }

void Deml_task_install() { Task_install(DEML_ID, Deml_task); }

bool Deml_sane()
{
    const DLIM_STATE& s = dlim_state;
    if (s.mode > (MODE_EMERGENCY | MODE_COUPLED) && s.mode != DLIM_NO_MODE)
        return false;
    if (s.sampling > DLIM_RUNNING || (s.mode == DLIM_NO_MODE) != (s.sampling == DLIM_IDLE))
        return false;
    if (s.prime_count < 0 || s.prime_count > DLIM_PRIME_SAMPLES)
        return false;
    // Each primed sample is a signed 16-bit number.
    const int64_t most = static_cast<int64_t>(s.prime_count) * -static_cast<int64_t>(INT16_MIN);
    if (s.prime_sum > most || s.prime_sum < -most)
        return false;
    return s.index >= 0 && s.index < DLIM_RING;
}

void Deml_reset()
{
    dlim_state = DLIM_STATE{DLIM_NO_MODE, DLIM_IDLE, 0, 0, 0};
    // Forgetting the id makes the next INITIALIZE create a new timer.
    deml_timer_id = NO_TIMER;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/energy/deml_task", Deml_reset};
}
