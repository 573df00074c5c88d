#include "control/hvac/hvac_state.h"

#include <cstddef>
#include <cstring>

#include "control/common/task_states.h"
#include "control/hvac/hvac_io.h"
#include "db_gen/pv.h"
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

namespace {
// Scratch countdowns for positions outside the block: never ticked.
SW_TIMER16 scratch16 = SW_TIMER16_STOPPED;
HVAC_TIMER32 scratch32 = HVAC_TIMER32_STOPPED;

bool In_range(int32_t v, int32_t count) { return v >= 1 && v <= count; }

static_assert(offsetof(HVAC_COUNTDOWNS, pass_interval) == 0 &&
                  offsetof(HVAC_COUNTDOWNS, setback) % sizeof(SW_TIMER16) == 0,
              "the 16-bit countdowns lie before the 32-bit ones, without padding");
}  // namespace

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
    if (!Flag(unit.fan_failed) || !Flag(unit.inv_running) || !Flag(unit.fan_hi_on) || !Flag(unit.fan_lo_on))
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

void Hvac_timer_set(SW_TIMER16* t, int32_t seconds) { Timer16_set(t, static_cast<uint16_t>(seconds)); }
void Hvac_timer_stop(SW_TIMER16* t) { Timer16_stop(t); }
int Hvac_timer_started(const SW_TIMER16* t) { return *t != SW_TIMER16_STOPPED ? 1 : 0; }
int Hvac_timer_start_expired(SW_TIMER16* t, int32_t seconds)
{
    return Timer16_start_expired(t, static_cast<uint16_t>(seconds));
}

void Hvac_timer_set(HVAC_TIMER32* t, int32_t seconds) { *t = static_cast<HVAC_TIMER32>(seconds); }
void Hvac_timer_stop(HVAC_TIMER32* t) { *t = HVAC_TIMER32_STOPPED; }
int Hvac_timer_started(const HVAC_TIMER32* t) { return *t != HVAC_TIMER32_STOPPED ? 1 : 0; }
int Hvac_timer_start_expired(HVAC_TIMER32* t, int32_t seconds)
{
    if (*t == HVAC_TIMER32_STOPPED)
        *t = static_cast<HVAC_TIMER32>(seconds);
    return *t == 0 ? 1 : 0;
}

SW_TIMER16* Hvac_unit_countdown(const HVAC_UNIT& unit, int which)
{
    if (!In_range(unit.no, HVAC_UNITS) || which < 0 || which >= HUT_COUNT)
        return &scratch16;
    return &hvac_countdowns.unit[unit.ix][which];
}

SW_TIMER16* Hvac_cool_countdown(const HVAC_UNIT& unit, int which)
{
    const int32_t s = hvac_dims[DK_CLS];
    if (!In_range(unit.no, HVAC_UNITS) || !In_range(s, HVAC_COOL_STAGES) || which < 0 || which >= HCT_COUNT)
        return &scratch16;
    return &hvac_countdowns.cool[unit.ix][s - 1][which];
}

SW_TIMER16* Hvac_reclaim_countdown(const HVAC_UNIT& unit, int which)
{
    const int32_t s = hvac_dims[DK_AHHRS];
    if (!In_range(unit.no, HVAC_UNITS) || !In_range(s, HVAC_RECLAIM_STAGES) || which < 0 || which >= HHT_COUNT)
        return &scratch16;
    return &hvac_countdowns.reclaim[unit.ix][s - 1][which];
}

SW_TIMER16* Hvac_aux_countdown(const HVAC_UNIT& unit, int which)
{
    const int32_t s = hvac_dims[DK_AUXHS];
    if (!In_range(unit.no, HVAC_UNITS) || !In_range(s, HVAC_AUX_STAGES) || which < 0 || which >= HHT_COUNT)
        return &scratch16;
    return &hvac_countdowns.aux[unit.ix][s - 1][which];
}

SW_TIMER16* Hvac_cond_fan_countdown(const HVAC_UNIT& unit)
{
    const int32_t f = hvac_dims[DK_SCCF];
    if (!In_range(unit.no, HVAC_UNITS) || !In_range(f, HVAC_COND_FANS))
        return &scratch16;
    return &hvac_countdowns.cond_fan[unit.ix][f - 1];
}

HVAC_TIMER32* Hvac_setback_countdown(const HVAC_UNIT& unit, int which)
{
    if (!In_range(unit.no, HVAC_UNITS) || which < 0 || which >= HSB_COUNT)
        return &scratch32;
    return &hvac_countdowns.setback[unit.ix][which];
}

void Hvac_stop_countdowns() { std::memset(&hvac_countdowns, 0xFF, sizeof hvac_countdowns); }

void Hvac_tick_countdowns()
{
    SW_TIMER16* t16 = &hvac_countdowns.pass_interval;
    const size_t n16 = offsetof(HVAC_COUNTDOWNS, setback) / sizeof(SW_TIMER16);
    for (size_t i = 0; i < n16; ++i)
        Timer16_decrement(&t16[i], 1);
    for (auto& unit : hvac_countdowns.setback)
        for (HVAC_TIMER32& t : unit)
            if (t != HVAC_TIMER32_STOPPED && t != 0)
                --t;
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
    Hvac_stop_countdowns();
    scratch16 = SW_TIMER16_STOPPED;
    scratch32 = HVAC_TIMER32_STOPPED;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/hvac/hvac_state", Hvac_state_reset};
}
