/*
 * Decides whether an HVAC unit must shut down, whether one of its schedules is active, and how a
 * message to its node is addressed. The safety check walks fire, smoke, shut-down input, phase
 * loss and demand limit in turn, writing the unit status as it goes and collecting one result. The
 * fire flag is shared by the units, so Hvac_safeties_new_pass has to run before the first unit of
 * a pass, or the fire alarm is not checked again. The schedule test reads parameter storage
 * through SCHED_ROW and compares minutes of the day.
 */
#include "control/hvac/hvac_nodes.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/common/calendar.h"
#include "control/hvac/hvac_io.h"
#include "db/dbcall.h"
#include "db/dbpoint.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/plant_sizes.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

namespace {
// Demand limit: the unit's group (10 none) and the emergency bit of the group's shed step.
constexpr int32_t DEMAND_GROUP_NONE = 10;
constexpr int32_t DEMAND_STEP_EMERGENCY = 0x80;

// Schedule types and the day's minutes.
constexpr int32_t SCHED_TYPE_RELATIVE = 11;
constexpr int32_t LAST_DAY_MINUTE = 1439;

// Node-table positions and network addresses of field nodes.
constexpr int32_t NODE_TABLE_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t NODE_ADDRESS_LAST = 199;

// The fire alarm is one for the controller: it is checked by the first safety check of a pass.
uint8_t fire_checked = 0;

void Hvac_nodes_reset() { fire_checked = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/hvac/hvac_nodes", Hvac_nodes_reset};

// A shut-down input of the unit: its alarm is checked with the input's value; with the shut-down
// enabled a value of 1 sets the input's status, otherwise that status goes back to "satisfied".
struct SAFETY_INPUT {
    ALARM_DEF_NUM alarm_def;
    uint8_t status;
};

// The alarm is checked before the enable flag is looked at, so an input that may not shut the unit
// down is still alarm-checked. True only when the shut-down holds.
bool Safety_input(const HVAC_UNIT& unit, int32_t point, const SAFETY_INPUT& in, uint8_t enabled)
{
    int32_t v = 0;
    if (!Hvac_oi_assigned(point, &v))
        return false;
    Alarm_check_int(in.alarm_def, unit.no, 0, 0, v);
    if (enabled != 0 && v == 1) {
        Hvac_set_status(unit, in.status);
        return true;
    }
    // Only this input's own status is cleared; one written for another condition stays.
    if (Hvac_status(unit) == in.status)
        Hvac_set_status(unit, HST_SATISFIED);
    return false;
}

int32_t Clamp_day_minute(int32_t m) { return m < 0 ? 0 : m > LAST_DAY_MINUTE ? LAST_DAY_MINUTE : m; }

// The elements of one schedule parameter of a unit (indexed unit, schedule), read straight
// from storage; a parameter of another shape reads as 0.
struct SCHED_ROW {
    const uint8_t* unit_base = nullptr;   // the unit's first element
    int32_t count = 0;                    // schedules per unit
    uint8_t size = 0;
    uint8_t type = 0;

    SCHED_ROW(const HVAC_UNIT& unit, int32_t pnum)
    {
        const int32_t di = Db_parm_index(pnum);
        if (di < 0)
            return;
        const PARM_DEF& d = parm_def[di];
        // Anything but an array by unit of one or two dimensions, with elements of 1 or 2 bytes,
        // leaves unit_base null, which reads as 0. The unit range is checked here because the
        // reads check only the schedule number.
        if (!d.storage || d.num_dims < 1 || d.num_dims > 2 || d.dim_kind[0] != DK_AH || d.elem_type > DB_INT ||
            (d.elem_size != 1 && d.elem_size != 2) || unit.no < 1 || unit.no > HVAC_UNITS)
            return;
        count = d.num_dims == 2 ? Db_dim_count(d, 1) : 1;
        size = d.elem_size;
        type = d.elem_type;
        // The rows lie one unit after another: ix 2 with 8 schedules of 2 bytes starts at byte 32.
        unit_base = static_cast<const uint8_t*>(d.storage) + static_cast<size_t>(unit.ix) * count * size;
    }
    // Schedule i (1-based; 1 for a parameter of the unit alone).
    int32_t operator()(int32_t i) const
    {
        if (!unit_base || i < 1 || i > count)
            return 0;
        const uint8_t* e = unit_base + static_cast<size_t>(i - 1) * size;
        if (size == 1)
            return e[0];
        uint16_t w = 0;
        std::memcpy(&w, e, sizeof w);
        // Signed elements must keep their sign: a stored time of -130 has to come back as -130,
        // not as 65406.
        return type == DB_WORD ? static_cast<int32_t>(w) : static_cast<int32_t>(static_cast<int16_t>(w));
    }
};
}  // namespace

void Hvac_safeties_new_pass() { fire_checked = 0; }

int32_t Hvac_hhmm_minutes(int32_t hhmm) { return Hhmm_signed_minutes(hhmm); }

bool Hvac_demand_shed(int32_t unit)
{
    if (unit < 1 || unit > HVAC_UNITS)
        return false;
    const int32_t u0 = unit - 1;
    const int32_t group = pv::hvac_demand_limit_unit(u0);
    if (group >= DEMAND_GROUP_NONE)
        return false;
    int32_t step = pv::dlim_current_step(group);
    int32_t level = pv::hvac_demand_limit_level(u0);
    // The emergency bit is taken off before the comparison and brings in the unit's emergency
    // level: step 0x83 becomes 3, which sheds a unit whose emergency level is 3 but not one at 4.
    if (step & DEMAND_STEP_EMERGENCY) {
        step &= ~DEMAND_STEP_EMERGENCY;
        level = pv::hvac_demand_limit_emer_level(u0);
    }
    return step >= level;
}

bool Hvac_node_of(int32_t addr_pnum, int32_t unit, HVAC_NODE* node)
{
    *node = {0, 0};
    BDPT_REC rec{};
    if (unit < 1 || unit > HVAC_UNITS || Db_getbp(&rec, addr_pnum, unit) != DB_AOK)
        return false;
    if (rec.point < 1 || rec.point > NODE_TABLE_SLOTS || rec.addr < 1 || rec.addr > NODE_ADDRESS_LAST)
        return false;
    *node = {rec.point, rec.addr};
    return true;
}

uint16_t Hvac_node_destination(int32_t address)
{
    // The controller's address goes above the node's low byte: 2 and 17 give 0x0211.
    return static_cast<uint16_t>((this_81_addr << 8) | (address & 0xFF));
}

uint16_t Hvac_task_source() { return static_cast<uint16_t>((this_unit_addr << 8) | HVAC_ID); }

uint8_t Hvac_check_safeties(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    uint8_t result = 0;

    int32_t fire = 0;
    if (Hvac_oi_assigned(pv::hvac_mntr_fire(), &fire)) {
        // The first unit to get here checks the alarm for the whole controller; the shut-down
        // below is still decided unit by unit.
        if (!fire_checked) {
            fire_checked = 1;
            Alarm_check_int(ALARM_DEF_HVAC_FIRE, 1, 0, 0, fire);
        }
        if (pv::hvfn_shtdwn_on_fire_alarm(u0) != 0 && fire == 1) {
            Hvac_set_status(unit, HST_DOWN_FIRE);
            result = 1;
        } else if (pv::hvac_status(u0) == HST_DOWN_FIRE) {
            Hvac_set_status(unit, HST_SATISFIED);
        }
    }
    // A condition that holds does not end the check, so the later alarms are still looked at. When
    // several hold, the later one makes the last status write, for example phase loss after fire.
    if (Safety_input(unit, pv::hvac_mntr_smoke(u0), {ALARM_DEF_HVAC_SMOKE, HST_DOWN_SMOKE},
                     pv::hvfn_shtdwn_on_smoke_detect(u0)))
        result = 1;
    if (Safety_input(unit, pv::hvac_mntr_digi_input(u0), {ALARM_DEF_HVAC_SHUTDOWN_INPUT, HST_SHUTDOWN_INPUT},
                     pv::hvfn_shtdwn_on_digi_input(u0)))
        result = 1;
    if (Safety_input(unit, pv::hvac_mntr_phloss(u0), {ALARM_DEF_HVAC_PHASE_LOSS, HST_DOWN_PHASE_LOSS},
                     pv::hvac_shtdwn_phloss_enabl(u0)))
        result = 1;

    if (pv::hvac_demand_limit_unit(u0) < DEMAND_GROUP_NONE) {
        if (Hvac_demand_shed(unit.no)) {
            Hvac_set_status(unit, HST_DOWN_DEM_LIMIT);
            result = 1;
        } else if (pv::hvac_status(u0) == HST_DOWN_DEM_LIMIT) {
            Hvac_set_status(unit, HST_SATISFIED);
        }
    }

    // These two faults are only alarm-checked; they change neither the status nor the result.
    int32_t v = 0;
    if (Hvac_oi_assigned(pv::hvdh_desiccant_fault(u0), &v))
        Alarm_check_int(ALARM_DEF_DESICCANT_FAULT, unit.no, 0, 0, v);
    if (Hvac_oi_assigned(pv::hvdh_compressor_fault(u0), &v))
        Alarm_check_int(ALARM_DEF_HVAC_COMP_FAULT, unit.no, 0, 0, v);
    return result;
}

uint8_t Hvac_sched_active(const HVAC_UNIT& unit, int32_t type_pnum, int32_t count_pnum, int32_t on_pnum,
                          int32_t off_pnum, int32_t days_pnum, int32_t hdays_pnum)
{
    const SCHED_ROW count(unit, count_pnum);
    int32_t n = count(1);
    if (n > HVAC_SCHEDULES)
        n = HVAC_SCHEDULES;
    if (n <= 0)
        return 0;
    const SCHED_ROW type(unit, type_pnum), on_time(unit, on_pnum), off_time(unit, off_pnum), days(unit, days_pnum),
        hdays(unit, hdays_pnum);
    // The low byte holds the day bits and the high byte the holiday bits; a match in either mask
    // makes a schedule apply.
    const uint16_t bits = pv::syst_current_bit_day();
    const int32_t today = bits & 0xFF;
    const int32_t holidays = bits >> 8;
    const int32_t now = pv::syst_current_day_min();
    bool hours_known = false;
    int32_t open = 0, close = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if ((today & days(i)) == 0 && (holidays & hdays(i)) == 0)
            continue;
        int32_t on = Hhmm_signed_minutes(on_time(i));
        int32_t off = Hhmm_signed_minutes(off_time(i));
        if (type(i) == SCHED_TYPE_RELATIVE) {
            // The opening hours are fetched at most once per call, and only when a relative
            // schedule applies today.
            if (!hours_known) {
                Building_hours_today(&open, &close);
                hours_known = true;
            }
            // An on time of -130 is -90 minutes: with opening at minute 480 it gives 390, with
            // opening at minute 60 it gives -30, clamped to 0.
            on = Clamp_day_minute(on + open);
            off = Clamp_day_minute(off + close);
        }
        // An on time later than the off time runs over midnight: on 1320 and off 360 is active at
        // 1380 and at 300. Equal times are active all day.
        const bool active = on < off ? (now >= on && now < off) : (now >= on || now < off);
        if (active)
            return static_cast<uint8_t>(i);
    }
    return 0;
}
