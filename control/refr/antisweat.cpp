#include "control/refr/antisweat.h"

#include <cstring>

#include "control/refr/circuit.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/countdown.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"

uint32_t antisweat_rest[REFR_SCTN_GRPS][REFR_CIRCUITS];

namespace {
// A stopped anti-sweat countdown starts with this many seconds before the first evaluation.
constexpr uint16_t ANTISWEAT_FIRST_SECONDS = 60;
constexpr uint16_t COUNTDOWN_MAX = 0xFFFE;   // 0xFFFF reads as stopped
constexpr float FULL_PERCENT = 100.0f;

// Methods that pick one reading of several sensors (rfct_humi_calc_method,
// rfct_dept_sensor_to_use); 3 and up name sensor method - 2.
enum SENSOR_METHOD : int32_t { SM_LOWEST = 0, SM_HIGHEST = 1, SM_AVERAGE = 2, SM_SINGLE = 3 };
constexpr float LOWEST_START = 800.0f;
constexpr float HIGHEST_START = -800.0f;

// The suction dew-point broadcast.
constexpr uint16_t DEWPOINT_MSG_CODE = 874;
constexpr uint8_t DEWPOINT_MSG_TAG = 13;
constexpr uint8_t DEWPOINT_MSG_COMMAND = 4;
constexpr uint8_t DEWPOINT_MSG_FLAGS = 0x03;
constexpr uint8_t DEWPOINT_MSG_ITEM = 7;
constexpr int32_t DEWPOINT_SUBNET = 14;   // the node index entry of subnet 14, node 1
constexpr int32_t DEWPOINT_NODE = 1;

void Antisweat_reset() { std::memset(antisweat_rest, 0, sizeof antisweat_rest); }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/antisweat", Antisweat_reset};

// Loads the countdown with a phase of any length: what does not fit waits in the rest.
void Load_phase(SW_TIMER16* t, uint32_t* rest, uint32_t phase)
{
    const uint32_t now = phase > COUNTDOWN_MAX ? COUNTDOWN_MAX : phase;
    *t = static_cast<uint16_t>(now);
    *rest = phase - now;
}

void Relay_direct(int32_t p, int32_t on)
{
    if (Point_assigned(BDPT_KIND_RO, p) && Digi_override(p) == 0)
        Digi_output_direct(on, p);
}

void Analog_direct(int32_t p, float percent)
{
    if (Point_assigned(BDPT_KIND_VO, p) && Anlg_override(p) == 0)
        Anlg_output_direct(percent, p);
}

void Put_state(int32_t state)
{
    if (pv::rfct_antisweat_state(Sg(), Ct()) != state)
        Db_putval(state, rfct_antisweat_state, suction_group, circuit);
}

// The relay held off through a defrost.
[[gnu::noinline]] void Relay_defrost()
{
    const int32_t relay = pv::rfct_antisweat(Sg(), Ct());
    SW_TIMER16* t = Circuit_countdown(CTT_ANTISWEAT);
    uint32_t* rest = &antisweat_rest[Sg()][Ct()];
    *t = 0;   // expired, so the cycle starts afresh when the defrost is over
    *rest = 0;
    Put_state(AS_OFF);
    Relay_direct(relay, 0);
}

// The relay's phase is over: the next one.  Out of line, as the defrost above: a circuit's
// relay is asked every second and has almost always nothing to do.
[[gnu::noinline]] void Relay_next_phase()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t relay = pv::rfct_antisweat(sg, ct);
    SW_TIMER16* t = Circuit_countdown(CTT_ANTISWEAT);
    uint32_t* rest = &antisweat_rest[sg][ct];
    if (*rest > 0) {
        Load_phase(t, rest, *rest);
        return;
    }
    Timer16_stop(t);
    const int32_t period = static_cast<int32_t>(pv::rfct_antisweat_cycle(sg)) * 60;
    int32_t state = pv::rfct_antisweat_state(sg, ct);
    int32_t phase = period;
    if (state == AS_OFF || state == AS_FULL_ON) {
        const int32_t d = pv::glob_calculated_dewpoint();
        const int32_t lo = pv::rfct_low_as_setting(sg, ct);
        int32_t hi = pv::rfct_high_as_setting(sg, ct);
        if (hi <= lo)
            hi = lo + 1;
        if (d <= lo) {
            state = AS_OFF;
        } else if (d >= hi) {
            state = AS_FULL_ON;
        } else {
            state = AS_PROPORTIONING;
            phase = static_cast<int32_t>(static_cast<int64_t>(d - lo) * period / (hi - lo));
        }
    } else {
        const int32_t on = pv::rfct_antisweat_cycle_counter(sg, ct);
        phase = on < period ? period - on : period;
        state = AS_OFF;
    }
    Load_phase(t, rest, static_cast<uint32_t>(phase));
    if (pv::rfct_antisweat_cycle_counter(sg, ct) != phase)
        Db_putval(phase, rfct_antisweat_cycle_counter, suction_group, circuit);
    Put_state(state);
    Relay_direct(relay, state == AS_OFF ? 0 : 1);
}

void Antisweat_relay()
{
    const int32_t sg = Sg(), ct = Ct();
    if (Circuit_status_in_defrost(pv::rfct_algo_status(sg, ct)) && !pv::rfct_antisw_cntl_during_defr(sg, ct))
        Relay_defrost();
    else if (Timer16_start_expired(Circuit_countdown(CTT_ANTISWEAT), ANTISWEAT_FIRST_SECONDS))
        Relay_next_phase();
}

[[gnu::noinline]] void Antisweat_analog()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t out = pv::rfct_anlg_antisweat(sg, ct);
    if (Circuit_status_in_defrost(pv::rfct_algo_status(sg, ct)) && !pv::rfct_antisw_cntl_during_defr(sg, ct)) {
        Put_state(AS_OFF);
        Analog_direct(out, 0.0f);
        return;
    }
    const int32_t d = pv::glob_calculated_dewpoint();
    const int32_t lo = pv::rfct_low_as_setting_anlg(sg, ct);
    int32_t hi = pv::rfct_high_as_setting_anlg(sg, ct);
    if (hi <= lo)
        hi = lo + 1;
    const int32_t state = d <= lo ? AS_OFF : (d >= hi ? AS_FULL_ON : AS_PROPORTIONING);
    // The output follows the state of the previous pass.
    float percent = 0.0f;
    switch (pv::rfct_antisweat_state(sg, ct)) {
    case AS_FULL_ON:
        percent = FULL_PERCENT;
        break;
    case AS_PROPORTIONING:
        percent = static_cast<float>(100 * (d - lo)) / static_cast<float>(hi - lo);
        break;
    default:
        break;
    }
    const float minimum = static_cast<float>(pv::rfct_min_antisweat_percent(sg, ct)) / 10.0f;
    if (static_cast<float>(static_cast<int32_t>(minimum)) > percent)
        percent = minimum;
    // In the pass in which the dew point leaves the band upwards the proportional rule of the
    // previous state gives more than full output: the output is a percentage, never above 100.
    if (percent > FULL_PERCENT)
        percent = FULL_PERCENT;
    Put_state(state);
    Analog_direct(out, percent);
}

// One reading of several sensors by a method; the result is written to `result_pnum` as the
// method says, and read back from it.
bool Sensor_pick(int32_t count, int32_t method, int32_t assign_pnum, int32_t result_pnum, float* out)
{
    if (count == 1)
        method = SM_SINGLE;
    const int32_t n = count > dim_kind[DK_HS].count ? dim_kind[DK_HS].count : count;
    float lowest = LOWEST_START, highest = HIGHEST_START, sum = 0.0f;
    int32_t valid = 0;
    bool single_valid = false;
    float single = 0.0f;
    for (int32_t i = 1; i <= n; ++i) {
        float v = 0.0f;
        const int32_t p = Db_getval(assign_pnum, i);
        if (!Anlg_read_valid(BDPT_KIND_SI, p, &v))
            continue;
        ++valid;
        lowest = v < lowest ? v : lowest;
        highest = v > highest ? v : highest;
        sum += v;
        if (i == method - 2) {
            single = v;
            single_valid = true;
        }
    }
    bool ok = false;
    switch (method) {
    case SM_LOWEST:
        Db_putfval(lowest, result_pnum);
        ok = valid > 0;
        break;
    case SM_HIGHEST:
        Db_putfval(highest, result_pnum);
        ok = valid > 0;
        break;
    case SM_AVERAGE:
        ok = valid > 0;
        if (ok)
            Db_putfval(sum / static_cast<float>(valid), result_pnum);
        break;
    default:
        ok = single_valid;
        if (ok)
            Db_putfval(single, result_pnum);
        break;
    }
    if (ok)
        *out = Db_getfval(result_pnum);
    return ok;
}
}   // namespace

void Antisweat_step()
{
    const int32_t sg = Sg(), ct = Ct();
    if (sg < 0 || sg >= REFR_SCTN_GRPS || ct < 0 || ct >= REFR_CIRCUITS || !pv::rfct_antisweat_enable(sg, ct))
        return;
    if (pv::rfct_antisweat_digi_anlg(sg, ct) == 0)
        Antisweat_relay();
    else
        Antisweat_analog();
}

bool Inside_humidity_read(float* rh)
{
    return Sensor_pick(pv::hvac_num_humi_sensors(), pv::rfct_humi_calc_method(), glob_inside_humidity,
                       rfct_inside_humidity, rh);
}

bool Inside_dewpoint_read(float* degf)
{
    return Sensor_pick(pv::hvac_num_dept_sensors(), pv::rfct_dept_sensor_to_use(), glob_dewpoint_sensor,
                       rfct_inside_dewpoint, degf);
}

void Suction_dewpoint_broadcast()
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return;
    uint8_t payload[14];
    payload[0] = pvn::ndb_node_to_idx(DEWPOINT_SUBNET, DEWPOINT_NODE);
    payload[1] = DEWPOINT_MSG_ITEM;
    static_assert(sizeof(pv::refr_suct_dewpt()) == 12, "six 16-bit dew points");
    std::memcpy(payload + 2, pv::refr_suct_dewpt(), 12);
    const uint16_t unit = static_cast<uint16_t>(this_81_addr << 8);
    Fill_data_msg(m, static_cast<uint16_t>(unit | IOID_ID), payload, sizeof payload,
                  static_cast<uint16_t>(unit | REFR_ID), DEWPOINT_MSG_CODE, 0, DEWPOINT_MSG_TAG,
                  DEWPOINT_MSG_COMMAND, 3);
    m->aux = 0;
    m->flags = DEWPOINT_MSG_FLAGS;
    Send_task_msg(m);
}
