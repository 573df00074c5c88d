#include "alarm/alarmsrc.h"

#include "alarm/alarmcheck.h"
#include "db_gen/pv.h"

namespace {
constexpr int32_t DAYS_PER_WEEK = 7;
}  // namespace

bool Alarm_is_node_command(uint8_t command)
{
    switch (command) {
    case ALARM_NODE_CMD_1849: case ALARM_NODE_CMD_ROOFTOP: case ALARM_NODE_CMD_COMP_MODULE:
    case ALARM_NODE_CMD_DISPLAY_CASE: case ALARM_NODE_CMD_ROOFTOP_UNIT: case ALARM_NODE_CMD_CASE_2050:
    case ALARM_NODE_CMD_LIGHTING: case ALARM_NODE_CMD_CARRIER: case ALARM_NODE_CMD_GENERIC:
        return true;
    default:
        return false;
    }
}

void Alarm_node_command(const MSG_BUF*) {}

void Alarm_node_1849(int32_t, int32_t, int32_t) {}

void Alarm_node_generic(int32_t, int32_t, int32_t) {}

void Alarm_periodic_checks() {}

bool Alarm_slot_sched_active(int32_t slot)
{
    if (slot < 0 || slot >= ALARM_SLOTS)
        return false;
    const int32_t day_bit = 1 << (pv::syst_current_dow() % DAYS_PER_WEEK);
    if ((pv::acfg_sched_days(slot) & day_bit) == 0)
        return false;
    const int32_t on = pv::acfg_sched_on(slot);
    const int32_t off = pv::acfg_sched_off(slot);
    const int32_t now = pv::syst_current_time();
    if (on < off)
        return on <= now && now < off;
    return now >= on || now < off;
}
