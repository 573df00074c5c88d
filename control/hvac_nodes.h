// HVAC units on outside controllers, and the two operations every unit method shares: the unit
// safety check (fire, smoke, shut-down input, phase loss, demand limit) and the schedule test.
//
// The node drivers (RTC status, safeties and forwarded values; VuzorEZEZ group temperatures and
// schedules; Carrier values and occupancy) keep their final signatures here; their bodies do not
// feed the nodes yet.
#pragma once
#include <cstdint>

// 1 when a shut-down condition holds for the unit in hand this pass; writes its `hvac_status`
// and checks the safety alarms.
uint8_t Hvac_check_safeties();
// The number (1 to 8) of the first of the unit in hand's schedules that is active now, 0 when
// none: the six parameter numbers give the schedule type (10 times of day, 11 times relative to
// the opening hours), the count, on and off times (signed hhmm), day mask and holiday mask, all
// indexed by unit and schedule.
uint8_t Hvac_sched_active(int32_t type_pnum, int32_t count_pnum, int32_t on_pnum, int32_t off_pnum,
                          int32_t days_pnum, int32_t hdays_pnum);

// Method 2 (RTC nodes).
void Rtc_read_unit_status(int32_t unit);
void Rtc_send_safeties(int32_t unit);
// Every tick, after the unit pass.
void Rtc_send_global_update();
// Methods 4 and 5 (VuzorEZEZ nodes).
void Devuz_send_group_temps(int32_t unit);
void Devuz_send_schedules(int32_t unit, int32_t node);
// Method 6 (Carrier nodes).
void Carrier_update_unit(int32_t unit, int32_t node, uint32_t tick_count);

// Forgets that the fire alarm was checked: the next safety check of a pass checks it.
void Hvac_safeties_new_pass();
