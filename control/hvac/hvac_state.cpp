#include "control/hvac/hvac_state.h"

#include <algorithm>
#include <cstring>

#include "control/common/task_states.h"
#include "control/hvac/hvac_io.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

uint32_t hvac_tick_count = 0;
uint8_t hvac_pass_count = 0;
uint8_t hvac_cur_unit = 1;
DIMS_VECTOR hvac_dims{};
float hvac_outside_db = 0.0f;
float hvac_zone_db = 0.0f;
uint8_t hvac_occupied = 0;

uint8_t hvac_fan_type = 0;
float hvac_cool_offset = 0.0f;
float hvac_heat_offset = 0.0f;
float hvac_dehum_offset = 0.0f;
uint8_t hvac_dehum_active = 0;
uint8_t hvac_hi_supply_lock = 0;

HVAC_UNIT hvac_units[HVAC_UNITS];
HVAC_COUNTDOWNS hvac_countdowns;

namespace hvac_countdown_detail {
SW_TIMER16 scratch16 = SW_TIMER16_STOPPED;
HVAC_TIMER32 scratch32 = HVAC_TIMER32_STOPPED;
uint32_t clock = 0;
uint32_t unit_clock[HVAC_UNITS] = {};
uint8_t unit_busy[HVAC_UNITS] = {};
}  // namespace hvac_countdown_detail

namespace {
using hvac_countdown_detail::scratch16;
using hvac_countdown_detail::scratch32;
using hvac_countdown_detail::unit_clock;
using hvac_countdown_detail::unit_busy;
uint32_t& countdown_clock = hvac_countdown_detail::clock;

bool In_range(int32_t v, int32_t count) { return v >= 1 && v <= count; }

// Each row of the countdowns of `units` neighbouring units from index ix on, handed to row16 or
// row32 (first countdown, number of countdowns).
template <typename ROW16, typename ROW32>
void For_rows(int32_t ix, int32_t units, ROW16 row16, ROW32 row32)
{
    HVAC_COUNTDOWNS& c = hvac_countdowns;
    row16(c.unit[ix], units * HUT_COUNT);
    row16(c.cool[ix][0], units * HVAC_COOL_STAGES * HCT_COUNT);
    row16(c.reclaim[ix][0], units * HVAC_RECLAIM_STAGES * HHT_COUNT);
    row16(c.aux[ix][0], units * HVAC_AUX_STAGES * HHT_COUNT);
    row16(c.cond_fan[ix], units * HVAC_COND_FANS);
    row32(c.setback[ix], units * HSB_COUNT);
}

// A row of countdowns loses a second each, and tells whether one of them still runs after it
// (it ran with 2 seconds or more: 2 to 0xFFFE).  Loops without branches (the kernel's tick for
// the 16-bit ones; 1 to 0xFFFFFFFE are the running values of a 32-bit one), which the compiler
// makes vector loops; the test is made on the value before the tick and gathered as a maximum,
// the forms the compiler keeps in the same vector loop.  Each is built twice, for processors with
// 256-bit vectors (twice the countdowns a step) and for the others; the loader picks the one that
// runs.
[[gnu::target_clones("avx2", "default")]] bool Tick_row16(SW_TIMER16* t, int32_t n)
{
    uint16_t running = 0;
    for (int32_t i = 0; i < n; ++i) {
        running = std::max<uint16_t>(running, static_cast<uint16_t>(t[i] - 2u) < SW_TIMER16_STOPPED - 2u ? 1 : 0);
        Timer16_tick_each(t + i, 1);
    }
    return running != 0;
}

[[gnu::target_clones("avx2", "default")]] bool Tick_row32(HVAC_TIMER32* t, int32_t n)
{
    uint32_t running = 0;
    for (int32_t i = 0; i < n; ++i) {
        running = std::max<uint32_t>(running, t[i] - 2u < HVAC_TIMER32_STOPPED - 2u ? 1u : 0u);
        t[i] -= t[i] - 1u < HVAC_TIMER32_STOPPED - 1u ? 1u : 0u;
    }
    return running != 0;
}

// The countdowns of `units` neighbouring units from index ix on lose a second each.  When none
// of them runs afterwards, the units are idle: a tick changes nothing of theirs until one of their
// countdowns is handed out again.
void Units_tick(int32_t ix, int32_t units)
{
    bool running = false;
    For_rows(
        ix, units, [&running](SW_TIMER16* t, int32_t n) { running = Tick_row16(t, n) || running; },
        [&running](HVAC_TIMER32* t, int32_t n) { running = Tick_row32(t, n) || running; });
    if (!running)
        for (int32_t k = ix; k < ix + units; ++k)
            unit_busy[k] = 0;
}

// The countdowns of the unit at index ix, which stood still since unit_clock[ix], lose the
// ticks they missed, as if each tick had counted them down.
void Catch_up(int32_t ix, uint32_t clock)
{
    const uint32_t missed = clock - unit_clock[ix];
    unit_clock[ix] = clock;
    const uint16_t missed16 = missed < SW_TIMER16_STOPPED ? static_cast<uint16_t>(missed) : SW_TIMER16_STOPPED;
    For_rows(
        ix, 1,
        [missed16](SW_TIMER16* t, int32_t n) {
            for (int32_t i = 0; i < n; ++i)
                Timer16_decrement(&t[i], missed16);
        },
        [missed](HVAC_TIMER32* t, int32_t n) {
            for (int32_t i = 0; i < n; ++i)
                if (t[i] != HVAC_TIMER32_STOPPED)
                    t[i] = missed >= t[i] ? 0 : t[i] - missed;
        });
}

// The unit's countdowns as they stand at the clock.
void Bring_to(int32_t ix, uint32_t clock)
{
    if (unit_clock[ix] != clock)
        Catch_up(ix, clock);
}
}  // namespace

// A countdown of the unit at index ix handed out while the unit stands behind the clock: first
// the unit is brought to the clock (out of line, so handing out a current countdown stays a few
// instructions).
SW_TIMER16* hvac_countdown_detail::Caught_up(int32_t ix, SW_TIMER16* countdown)
{
    Catch_up(ix, countdown_clock);
    return countdown;
}

HVAC_TIMER32* hvac_countdown_detail::Caught_up(int32_t ix, HVAC_TIMER32* countdown)
{
    Catch_up(ix, countdown_clock);
    return countdown;
}

// ------------------------------------------------------------------------------------------------
// The units.

void Hvac_unit_forget(HVAC_UNIT& unit)
{
    unit.fan_failed = 0;
    unit.inv_state = 0;
    unit.inv_running = 0;
    unit.fan_speed = 0;
    unit.fan_hi_on = 0;
    unit.fan_lo_on = 0;
    unit.last_fan_speed = 0;
    unit.fan_pct = 0;
    unit.bypass_pos = 0.0f;
}

bool Hvac_status_known(int32_t no) { return In_range(no, HVAC_UNITS) && Hvac_unit(no).status_worked_out != 0; }

uint8_t Hvac_status(const HVAC_UNIT& unit) { return pv::hvac_status(unit.ix); }

void Hvac_set_status(const HVAC_UNIT& unit, int32_t status)
{
    Hvac_put(pv::hvac_status(unit.ix), status, hvac_status, unit.no);
}

namespace {
bool Flag(uint8_t v) { return v <= 1; }
// A selection-vector element: 0 (none selected) or one of `count`.
bool Selection(int32_t v, int32_t count) { return v >= 0 && v <= count; }
static_assert(HVAC_AUX_STAGES >= HVAC_RECLAIM_STAGES, "a heat stage selection is bounded by the auxiliary stages");
}  // namespace

bool Hvac_unit_sane(const HVAC_UNIT& unit)
{
    const std::ptrdiff_t place = &unit - hvac_units;
    if (place < 0 || place >= HVAC_UNITS || unit.ix != place || unit.no != unit.ix + 1)
        return false;
    if (!Flag(unit.fan_failed) || !Flag(unit.inv_running) || !Flag(unit.fan_hi_on) || !Flag(unit.fan_lo_on) ||
        !Flag(unit.status_worked_out))
        return false;
    return unit.inv_state <= INV_BYPASSED && !(unit.fan_hi_on && unit.fan_lo_on);
}

bool Hvac_sane()
{
    if (HVAC_init_message_count > CTL_STOPPED || !In_range(hvac_cur_unit, HVAC_UNITS))
        return false;
    if (hvac_dims[DK_AH] != 0 && hvac_dims[DK_AH] != hvac_cur_unit)
        return false;
    // The heat steps select a heat-reclaim and an auxiliary stage at once, so either element may
    // name an auxiliary stage.
    if (!Selection(hvac_dims[DK_CLS], HVAC_COOL_STAGES) || !Selection(hvac_dims[DK_AHHRS], HVAC_AUX_STAGES) ||
        !Selection(hvac_dims[DK_AUXHS], HVAC_AUX_STAGES) || !Selection(hvac_dims[DK_SCCF], HVAC_COND_FANS) ||
        !Selection(hvac_dims[DK_HS], HVAC_SENSORS))
        return false;
    for (const HVAC_UNIT& unit : hvac_units)
        if (!Hvac_unit_sane(unit))
            return false;
    return true;
}

// ------------------------------------------------------------------------------------------------
// Countdowns.

void Hvac_stop_countdowns()
{
    std::memset(&hvac_countdowns, 0xFF, sizeof hvac_countdowns);
    for (uint32_t& clock : unit_clock)
        clock = countdown_clock;
    // Stopped, nothing runs; the units are taken as busy all the same until a tick has seen it.
    for (uint8_t& busy : unit_busy)
        busy = 1;
}

void Hvac_tick_countdowns()
{
    const uint32_t before = countdown_clock++;
    Timer16_decrement(&hvac_countdowns.pass_interval, 1);
    Timer16_decrement(&hvac_countdowns.rtc_global_update, 1);
    // The unit count is read once: nothing in the tick changes it (Hvac_unit_in_pass of each).
    // The clock and the row of `hvac_ahu_exists` are taken once (n <= HVAC_UNITS keeps within
    // the row): the loops' stores would otherwise make the compiler read them again each time.
    const int32_t n = Hvac_unit_count();
    const uint32_t now = countdown_clock;
    const uint8_t* exists = &pv::hvac_ahu_exists(0);
    // The units of the pass stand at the clock; a unit back in the pass first loses the ticks it
    // stood still.
    bool any_busy = false;
    for (int32_t ix = 0; ix < n; ++ix) {
        if (exists[ix] == 0)
            continue;
        Bring_to(ix, before);
        unit_clock[ix] = now;
        any_busy = any_busy || unit_busy[ix] != 0;
    }
    // Their countdowns lose a second, by runs of busy neighbours.  An idle unit (none of its
    // countdowns runs, and none was handed out since a tick found so) is left as it stands: a
    // tick would change none of its countdowns.  Most ticks find every unit idle.
    if (!any_busy)
        return;
    int32_t first = -1;
    for (int32_t ix = 0; ix <= n; ++ix) {
        if (ix < n && exists[ix] != 0 && unit_busy[ix]) {
            if (first < 0)
                first = ix;
        } else if (first >= 0) {
            Units_tick(first, ix - first);
            first = -1;
        }
    }
}

int32_t Hvac_unit_count()
{
    const int32_t n = pv::hvac_num_of_ahu();
    return n < HVAC_UNITS ? n : HVAC_UNITS;
}

bool Hvac_unit_in_pass(int32_t no)
{
    return In_range(no, Hvac_unit_count()) && pvn::hvac_ahu_exists(no) != 0;
}

// ------------------------------------------------------------------------------------------------

void Hvac_state_reset()
{
    hvac_tick_count = 0;
    hvac_pass_count = 0;
    hvac_cur_unit = 1;
    std::memset(&hvac_dims, 0, sizeof hvac_dims);
    hvac_outside_db = hvac_zone_db = 0.0f;
    hvac_occupied = 0;
    hvac_fan_type = 0;
    hvac_cool_offset = hvac_heat_offset = hvac_dehum_offset = 0.0f;
    hvac_dehum_active = hvac_hi_supply_lock = 0;
    for (int32_t ix = 0; ix < HVAC_UNITS; ++ix) {
        hvac_units[ix] = HVAC_UNIT{};
        hvac_units[ix].no = ix + 1;
        hvac_units[ix].ix = ix;
    }
    countdown_clock = 0;
    Hvac_stop_countdowns();
    scratch16 = SW_TIMER16_STOPPED;
    scratch32 = HVAC_TIMER32_STOPPED;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/hvac/hvac_state", Hvac_state_reset};
}
