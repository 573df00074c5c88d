// HVAC units on outside controllers, and the two operations every unit method shares: the unit
// safety check (fire, smoke, shut-down input, phase loss, demand limit) and the schedule test.
//
// The node drivers live beside this file: control/hvac/hvac_rtc.cpp (RTC status, safeties and
// forwarded values), control/hvac/hvac_devuz.cpp (VuzorEZEZ group temperatures and schedules) and
// control/hvac/hvac_carrier.cpp (Carrier values and occupancy, the Carrier UPC occupancy write).
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// 1 when a shut-down condition holds for the unit this pass; writes its `hvac_status` and checks
// the safety alarms.
uint8_t Hvac_check_safeties(const HVAC_UNIT& unit);
// The number (1 to 8) of the first of the unit's schedules that is active now, 0 when none: the
// six parameter numbers give the schedule type (10 times of day, 11 times relative to the opening
// hours), the count, on and off times (signed hhmm), day mask and holiday mask, all indexed by
// unit and schedule.
uint8_t Hvac_sched_active(const HVAC_UNIT& unit, int32_t type_pnum, int32_t count_pnum, int32_t on_pnum,
                          int32_t off_pnum, int32_t days_pnum, int32_t hdays_pnum);

// The node a unit's node-address parameter names (`rtc_addr`, `hvac_ct_addr`, `hvcr_addr`,
// `hvgn_addr`): its node-table index (1 to 120) and network address (1 to 199).  False, with
// both 0, when the address does not decode, names no node or lies outside those ranges.
struct HVAC_NODE {
    int32_t index;
    int32_t address;
};
bool Hvac_node_of(int32_t addr_pnum, int32_t unit, HVAC_NODE* node);
// The words of a message of the HVAC task to node `address` of this controller.
uint16_t Hvac_node_destination(int32_t address);
uint16_t Hvac_task_source();
// Minutes of a signed hhmm value, on its magnitude with the sign kept (-130 is -90).
int32_t Hvac_hhmm_minutes(int32_t hhmm);
// Whether the demand-limit group of the unit (1-based) sheds down to the unit's level.
bool Hvac_demand_shed(int32_t unit);

// Method 2 (RTC nodes).  The status read-back into `hvac_status`, `hvac_damper_status` and
// `hvac_calc_cool_temp`; the safety items, once every `rtc_safeties_update_interval` passes.
void Rtc_read_unit_status(int32_t unit);
void Rtc_send_safeties(int32_t unit);
// A parameter write (code 254) of at most 22 payload bytes to the unit's RTC; 1 when handed over,
// 0 while the I/O network is not running, without a node or a buffer, or for a bad length.
int Rtc_send_node_msg(int32_t unit, const uint8_t* payload, int32_t length);
// Every tick, after the unit pass.
void Rtc_send_global_update();
// Methods 4 and 5 (VuzorEZEZ nodes).
void Devuz_send_group_temps(int32_t unit);
void Devuz_send_schedules(int32_t unit, int32_t node);
// Method 6 (Carrier nodes).
void Carrier_update_unit(int32_t unit, int32_t node, uint32_t tick_count);
// Method 7 on a Carrier UPC device (slot 0-9): the occupancy write, skipped while a node request
// is pending.
void Gn_carrier_send_occupancy(int32_t unit, int32_t slot);

// Forgets that the fire alarm was checked: the next safety check of a pass checks it.
void Hvac_safeties_new_pass();
