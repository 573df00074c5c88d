// Units of methods 4 and 5: the VuzorEZEZ node of the unit gets the group temperatures it asked
// for and, once a day, the two schedule periods of the day.
#include <cstring>

#include "control/hvac/hvac_nodes.h"
#include "control/hvac/hvac_state.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"

namespace {

// The group-temperature message: routed to the I/O network task, which passes it on.
constexpr uint16_t GROUP_TEMPS_CODE = 874;
constexpr uint8_t GROUP_TEMPS_TAG = 12;
constexpr uint8_t GROUP_TEMPS_COMMAND = 4;
constexpr uint8_t GROUP_TEMPS_FLAGS = 3;          // mode 3, no port bits
constexpr uint16_t GROUP_TEMPS_LENGTH = 34;
constexpr int32_t NODE_TABLE_SUBNET_CT = 13;       // the I/O network's node-table row of these nodes
constexpr int32_t NVOTEMPS_VALID = 18;             // byte of `hvac_ct_nvotemps` set when valid
constexpr uint16_t TEMP_NOT_VALID = 0x7fff;
constexpr int32_t GROUP_TEMP_WORDS = 4;            // the 16-bit values at bytes 2, 4, 6 and 8

// The schedule message, one per period.
constexpr uint16_t SCHEDULE_CODE = 870;
constexpr int32_t SCHEDULE_BYTES = 30;
constexpr uint8_t SCHEDULE_KIND = 2;
constexpr uint8_t PERIOD_ID[2] = {188, 198};
constexpr int32_t SCHEDULE_PERIODS = 2;
constexpr int32_t DAYS = 7;
constexpr uint8_t SCHED_TYPE_RELATIVE = 11;
constexpr int32_t LAST_DAY_MINUTE = 1439;

bool Running_controller() { return unit_type == UNIT_TYPE_CONTROLLER && pv::syst_81_cpu_type() != 0; }

void Put_le16(uint8_t* at, uint16_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

// The holiday of today from the high byte of `syst_current_bit_day`: one bit k gives k + 1; no
// bit or several give 0 (the ordinary-day rows).
int32_t Holiday_of_today()
{
    const uint32_t bits = pv::syst_current_bit_day() >> 8;
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return 0;
    int32_t k = 0;
    while (((bits >> k) & 1u) == 0)
        ++k;
    return k + 1;
}

// A schedule time as the node takes it: minutes after midnight; a time that is no minute of the
// day (a relative time pushed past midnight or below zero) goes out as 0.
uint16_t Day_minute(int32_t minutes) { return minutes < 0 || minutes > LAST_DAY_MINUTE ? 0 : static_cast<uint16_t>(minutes); }

int16_t Period_time(int32_t period, bool on, int32_t u0, int32_t r0, int32_t d0)
{
    if (period == 1)
        return on ? pv::hvac_ct_schedule1_on_times(u0, r0, d0) : pv::hvac_ct_schedule1_off_times(u0, r0, d0);
    return on ? pv::hvac_ct_schedule2_on_times(u0, r0, d0) : pv::hvac_ct_schedule2_off_times(u0, r0, d0);
}

}  // namespace

void Devuz_send_group_temps(int32_t u)
{
    if (!Running_controller())
        return;
    HVAC_NODE node{};
    if (!Hvac_node_of(hvac_ct_addr, u, &node) || pvn::hvac_ct_group_temp_update(u) == 0)
        return;
    const uint8_t* rec = pvn::hvac_ct_nvotemps(node.index);
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return;   // the request stays flagged: the next pass tries again
    uint8_t payload[GROUP_TEMPS_LENGTH] = {};
    payload[0] = pv::ndb_node_to_idx(NODE_TABLE_SUBNET_CT, node.address - 1);
    std::memcpy(payload + 2, rec + 2, 10);
    const uint8_t valid = rec[NVOTEMPS_VALID];
    if (valid == 0)
        for (int32_t w = 0; w < GROUP_TEMP_WORDS; ++w)
            Put_le16(payload + 2 + 2 * w, TEMP_NOT_VALID);
    Put_le16(payload + 12, pv::syst_current_day_min());
    payload[14] = static_cast<uint8_t>(pv::syst_current_dow() % DAYS);
    payload[15] = valid;
    Fill_data_msg(m, static_cast<uint16_t>((this_81_addr << 8) | IOID_ID), payload, GROUP_TEMPS_LENGTH,
                  static_cast<uint16_t>((this_81_addr << 8) | HVAC_ID), GROUP_TEMPS_CODE, 0, GROUP_TEMPS_TAG,
                  GROUP_TEMPS_COMMAND, 3);
    m->flags = GROUP_TEMPS_FLAGS;
    Gl_putval(0, hvac_ct_group_temp_update, u);
    Send_task_msg(m);
}

void Devuz_send_schedules(int32_t u, int32_t address)
{
    if (!Running_controller() || u < 1 || u > HVAC_UNITS || address < 1 || address > 199)
        return;
    const int32_t u0 = u - 1;
    const int32_t year = pv::syst_current_year(), month = pv::syst_current_month(), day = pv::syst_current_day();
    if (pv::hvac_ct_year(u0) == year && pv::hvac_ct_month(u0) == month && pv::hvac_ct_day(u0) == day)
        return;
    const int32_t h = Holiday_of_today();
    const int32_t r0 = h;   // row 1 ordinary days, rows 2 to 9 holidays 1 to 8
    int32_t sent = 0;
    for (int32_t p = 1; p <= SCHEDULE_PERIODS; ++p) {
        const bool relative = pv::hvac_ct_sched_type(u0, r0, p - 1) == SCHED_TYPE_RELATIVE;
        uint8_t payload[SCHEDULE_BYTES] = {};
        payload[0] = SCHEDULE_KIND;
        payload[1] = PERIOD_ID[p - 1];
        for (int32_t d = 0; d < DAYS; ++d) {
            int32_t on = Hvac_hhmm_minutes(Period_time(p, true, u0, r0, d));
            int32_t off = Hvac_hhmm_minutes(Period_time(p, false, u0, r0, d));
            if (relative) {
                on += Hvac_hhmm_minutes(h != 0 ? pvn::syst_hol_open_time(h) : pv::syst_building_hours_open(d));
                off += Hvac_hhmm_minutes(h != 0 ? pvn::syst_hol_close_time(h) : pv::syst_building_hours_closed(d));
            }
            Put_le16(payload + 2 + 4 * d, Day_minute(on));
            Put_le16(payload + 4 + 4 * d, Day_minute(off));
        }
        sent += Send_data_msg(Hvac_node_destination(address), payload, SCHEDULE_BYTES, Hvac_task_source(),
                              SCHEDULE_CODE, 0, 0);
    }
    // The date is kept only when both periods went: otherwise the next pass sends both again.
    if (sent == SCHEDULE_PERIODS) {
        pv::hvac_ct_year(u0) = static_cast<uint16_t>(year);
        pv::hvac_ct_month(u0) = static_cast<uint8_t>(month);
        pv::hvac_ct_day(u0) = static_cast<uint8_t>(day);
    }
}
