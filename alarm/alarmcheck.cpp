#include "alarm/alarmcheck.h"

#include <cmath>

#include "db/dbget.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

namespace {

constexpr int32_t ACFG_SLOTS = 500;

constexpr ALARM_DEF_USE ALARM_DEF_USES[] = {
    {ALARM_PHASE_LOSS, almr_phase_loss, ALARM_KIND_NONE},
    {ALARM_HI_DESUPERHEAT, almr_hi_desuperheat, ALARM_KIND_HIGH},
    {ALARM_HI_SUCTION_PSI, almr_hi_suction_psi, ALARM_KIND_HIGH},
    {ALARM_LO_SUCTION_PSI, almr_lo_suction_psi, ALARM_KIND_LOW},
    {ALARM_HI_SUCTION_TEMP, almr_hi_suction_temp, ALARM_KIND_HIGH},
    {ALARM_LO_SUCTION_TEMP, almr_lo_suction_temp, ALARM_KIND_LOW},
    {ALARM_COMP_FAIL, almr_comp_fail, ALARM_KIND_FAIL_0},
    {ALARM_COMP_SHORT_CYCLE, almr_comp_short_cycle, ALARM_KIND_COUNT},
    {ALARM_COMP_HI_RESETS, almr_comp_hi_resets, ALARM_KIND_COUNT},
    {ALARM_COMP_INV_FAIL, almr_comp_inv_fail, ALARM_KIND_TRIP_1},
    {ALARM_COMP_OIL_FAIL, almr_comp_oil_fail, ALARM_KIND_LOW},
    {ALARM_HI_OIL_PSI, almr_hi_oil_psi, ALARM_KIND_HIGH},
    {ALARM_LO_OIL_PSI, almr_lo_oil_psi, ALARM_KIND_LOW},
    {ALARM_HI_OIL_RESETS, almr_hi_oil_resets, ALARM_KIND_COUNT},
    {ALARM_HI_OIL_TEMP, almr_hi_oil_temp, ALARM_KIND_HIGH},
    {ALARM_LO_OIL_TEMP, almr_lo_oil_temp, ALARM_KIND_LOW},
    {ALARM_HI_OIL_SUMP_TEMP, almr_hi_oil_sump_temp, ALARM_KIND_HIGH},
    {ALARM_LO_OIL_SUMP_TEMP, almr_lo_oil_sump_temp, ALARM_KIND_LOW},
    {ALARM_HI_DSCH_TEMP, almr_hi_dsch_temp, ALARM_KIND_HIGH},
    {ALARM_HI_DSCH_PSI, almr_hi_dsch_psi, ALARM_KIND_HIGH},
    {ALARM_HI_CASE_TEMP, almr_hi_case_temp, ALARM_KIND_HIGH},
    {ALARM_LO_CASE_TEMP, almr_lo_case_temp, ALARM_KIND_LOW},
    {ALARM_HI_SUBCOOL_TEMP, almr_hi_subcool_temp, ALARM_KIND_HIGH},
    {ALARM_FAN_FAIL, almr_fan_fail, ALARM_KIND_FAIL_0},
    {ALARM_HI_DROPLEG_TEMP, almr_hi_dropleg_temp, ALARM_KIND_HIGH},
    {ALARM_COND_HI_RESETS, almr_cond_hi_resets, ALARM_KIND_COUNT},
    {ALARM_COND_INV_FAIL, almr_cond_inv_fail, ALARM_KIND_TRIP_1},
    {ALARM_WATER_PUMP_FAIL, almr_water_pump_fail, ALARM_KIND_FAIL_0},
    {ALARM_NO_WATER_FLOW, almr_no_water_flow, ALARM_KIND_FAIL_0},
    {ALARM_LO_LIQUID_LEVEL, almr_lo_liquid_level, ALARM_KIND_LOW},
    {ALARM_LO_LIQUID_SWITCH, almr_lo_liquid_level, ALARM_KIND_NONE},
    {ALARM_LO_WATER_TEMP, almr_lo_water_temp, ALARM_KIND_LOW},
    {ALARM_OIL_SWITCH, almr_comp_oil_fail, ALARM_KIND_NONE},
    {ALARM_LO_CASE_DUAL, almr_lo_case_dual, ALARM_KIND_LOW},
    {ALARM_HI_CASE_DUAL, almr_hi_case_dual, ALARM_KIND_HIGH},
    {ALARM_LOW_SUBCOOLING, almr_low_subcooling, ALARM_KIND_LOW},
    {ALARM_COPE_LOCKOUT, almr_comp_oil_fail, ALARM_KIND_TRIP_1},
    {ALARM_BOX_DOOR_OPEN, almr_box_door_open, ALARM_KIND_NONE},
    {ALARM_BOX_DOOR_POSITION, almr_box_door_position, ALARM_KIND_NONE},
    {ALARM_LOW_DISCH_FAIL, almr_low_disch_fail, ALARM_KIND_TRIP_1},
    {ALARM_ALMS_SUSPEND, almr_alms_suspend, ALARM_KIND_FAIL_0},
    {ALARM_LO_SUPERHEAT, almr_lo_superheat, ALARM_KIND_LOW},
    {ALARM_HI_SUPERHEAT, almr_hi_superheat, ALARM_KIND_HIGH},
    {ALARM_LO_DSCH_PSI, almr_lo_dsch_psi, ALARM_KIND_LOW},
    {ALARM_WCC_CT_FAN_FAIL, almr_wcc_ct_fan_fail, ALARM_KIND_FAIL_0},
    {ALARM_WCC_CT_SPRAY_FAIL, almr_wcc_ct_spray_fail, ALARM_KIND_FAIL_0},
    {ALARM_EXHFAN_FAIL, almr_exhfan_fail, ALARM_KIND_FAIL_0},
    {ALARM_EXHA_HI_RESETS, almr_exha_hi_resets, ALARM_KIND_COUNT},
    {ALARM_EXHA_INV_FAIL, almr_exha_inv_fail, ALARM_KIND_TRIP_1},
};

ALARM_RECORD records[ALARM_RECORDS_MAX];
int32_t record_count = 0;

ALARM_RECORD* Find_record(int32_t def, int32_t i1, int32_t i2, int32_t i3)
{
    for (int32_t i = 0; i < record_count; ++i) {
        ALARM_RECORD& r = records[i];
        if (r.def == def && r.index[0] == i1 && r.index[1] == i2 && r.index[2] == i3)
            return &r;
    }
    return nullptr;
}

// The slot (0-based acfg record) the definition's slot parameter holds at the indexes, or -1 when
// it cannot be read or holds none.
int32_t Slot_of(const ALARM_DEF_USE& use, int32_t i1, int32_t i2, int32_t i3)
{
    uint16_t slot = ALARM_NO_SLOT;
    if (Db_getw(&slot, use.slot_pnum, i1, i2, i3) != 0 || slot == ALARM_NO_SLOT)
        return -1;
    return slot;
}

bool Judge(const ALARM_DEF_USE& use, int32_t slot, double value)
{
    switch (use.kind) {
    case ALARM_KIND_HIGH:
    case ALARM_KIND_LOW: {
        // Set points are kept in tenths; the value is compared in tenths rounded half away
        // from zero, so a value exactly at the set point never alarms.
        const double tenths = std::round(value * 10);
        const int32_t setpoint = pv::acfg_setpoint(slot);
        return use.kind == ALARM_KIND_HIGH ? tenths > setpoint : tenths < setpoint;
    }
    case ALARM_KIND_FAIL_0:
        return value == 0;
    case ALARM_KIND_TRIP_1:
        return value != 0;
    case ALARM_KIND_COUNT:
        return value > Db_getval(acfg_cycles, slot + 1);
    default:
        return false;
    }
}

}  // namespace

const ALARM_DEF_USE* Alarm_def_use(int32_t def)
{
    for (const ALARM_DEF_USE& use : ALARM_DEF_USES)
        if (use.def == def)
            return &use;
    return nullptr;
}

int32_t Alarm_check(int32_t def, int32_t i1, int32_t i2, int32_t i3, double value)
{
    const ALARM_DEF_USE* use = Alarm_def_use(def);
    if (!use)
        return 0;
    const int32_t slot = Slot_of(*use, i1, i2, i3);
    if (slot < 0 || slot >= ACFG_SLOTS)
        return 0;
    ALARM_RECORD* r = Find_record(def, i1, i2, i3);
    if (!r) {
        if (record_count >= ALARM_RECORDS_MAX)
            return 0;
        r = &records[record_count++];
        *r = ALARM_RECORD{def, {i1, i2, i3}, 0.0, 0, 0, 0};
    }
    const bool alarm = Judge(*use, slot, value);
    if (alarm && !r->in_alarm)
        ++r->raises;
    r->in_alarm = alarm ? 1 : 0;
    r->value = value;
    ++r->calls;
    return r->in_alarm;
}

int32_t Alarm_check(int32_t def, int32_t i1, int32_t i2, int32_t i3, int32_t value)
{
    return Alarm_check(def, i1, i2, i3, static_cast<double>(value));
}

const ALARM_RECORD* Alarm_record(int32_t def, int32_t i1, int32_t i2, int32_t i3)
{
    return Find_record(def, i1, i2, i3);
}

void Alarm_records_clear()
{
    for (int32_t i = 0; i < record_count; ++i)
        records[i] = ALARM_RECORD{};
    record_count = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmcheck", Alarm_records_clear};
}

int32_t Alarm_repeat_count(int32_t slot, int32_t count, uint8_t* position, int32_t* ring,
                           int32_t ring_len)
{
    if (!position || !ring || ring_len < 1)
        return 0;
    const int32_t lookup = Db_getval(acfg_lookup, slot + 1);
    int32_t size = (lookup == 81 || lookup == 84) ? 9 : ALARM_RING_MAX;
    if (size > ring_len)
        size = ring_len;
    int32_t pos = *position < size ? *position : 0;

    int32_t now = Db_getval(syst_current_day_sec);
    ring[pos] = now;
    if (count < 0)
        count = 0;
    if (count < size)
        ++count;
    const int32_t unit = Db_getval(acfg_time_unit, slot + 1);
    const int32_t window =
        Db_getval(acfg_time_count, slot + 1) * (unit == 0 ? 1 : unit == 2 ? 3600 : 60);

    // The trips recorded before this one, newest first.
    const int32_t earlier = count - 1;
    bool wrapped_day = false;
    int32_t k = pos;
    for (int32_t i = 0; i < earlier; ++i) {
        k = k == 0 ? size - 1 : k - 1;
        if (now < ring[k] && !wrapped_day) {
            now += 86400;   // the trip was on the day before
            wrapped_day = true;
        }
        if (now - ring[k] > window)
            --count;
    }
    *position = static_cast<uint8_t>(pos + 1 >= size ? 0 : pos + 1);
    return count < 0 ? 0 : count;
}
