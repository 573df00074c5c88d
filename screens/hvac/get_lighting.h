// Get members of the lighting, holiday and language screens: the zones with their state and the
// relays, dimmers and breaker-panel circuits that serve them, the holiday numbers, the enabled
// languages and a date kept as yymmdd; and the zone-name rule the lighting screens share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "format/hvac_formats.h"

void Get_lighting_zone_number();
void Get_lighting_zone_name_and_status();
void Get_lighting_zone_list_info();
void Get_light_sched_number();
void Get_lite_zone_dly_str();
void Get_lite_zone_status();
void Get_number_of_holidays();
void Get_holiday_number();
void Get_language();
void Get_lang_title_or_err();
void Get_last_cleared_date();


// The last seen answers of the zone conditions Get_lite_zone_status watches.
extern uint8_t lite_dimmer_nsb_seen;
extern uint8_t lite_delay_seen;
extern uint8_t lite_timed_ovrd_seen;
void Get_lighting_reset();
