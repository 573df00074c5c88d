// Conditions on the selected lighting zone (`cur_dim` LZ).
#pragma once
#include <cstdint>

uint8_t Dimmer_use_NSB();
uint8_t Photocell_used();
uint8_t Lite_zone_has_ctrl_pt();
uint8_t Photocell_used_or_ctrl_pt();
// The zone needs a schedule of some type: fail-safe, dimmer night set-back or schedules.
uint8_t Lite_need_any_sched_type();
