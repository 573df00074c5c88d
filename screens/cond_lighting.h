// Conditions on the selected lighting zone (`cur_dim` LZ).
#pragma once
#include <cstdint>

uint8_t Dimmer_use_NSB();
uint8_t Photocell_used();
uint8_t Lite_zone_has_ctrl_pt();
uint8_t Photocell_used_or_ctrl_pt();
// The zone needs a schedule of some type: fail-safe, dimmer night set-back or schedules.
uint8_t Lite_need_any_sched_type();
// The zone's dimmer output is in night set-back (lite_dimmer_in_nsb), the zone waits out a delay
// (lite_delay_time_left), the zone is in a timed override (lite_zone_status 4 or 9).
uint8_t Dimmer_out_in_NSB();
uint8_t Lite_zone_in_delay();
uint8_t Lite_zone_in_timed_ovrd();
