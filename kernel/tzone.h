// Time zone and daylight saving.  The unit keeps the local time of its site: a standard-time
// offset and a daylight-saving rule of its own (parameters `syst_utc_time_zone_offset` and
// `syst_dst_*`, through the `tp` binding of kernel/datetime.h).  The host's own zone comes from
// host.
//
// The rule: daylight saving starts in the spring month on the given week (1-4, 5 the last) and
// weekday (1 Monday to 7 Sunday) at the spring time (standard time, hhmm) and ends in the fall
// month on its week and weekday at the fall time (daylight time).  A spring month below the fall
// month is a northern rule, otherwise a southern one.
#pragma once
#include <cstdint>

#include "kernel/datetime.h"

// 1 when the rule puts a moment (seconds in the unit's local time, 0 for the current time) in
// daylight saving, else 0.  Does not look at `syst_dst_enable`.
int Is_dst_active(uint32_t local_seconds);
// The same for a moment given in UTC, which tells the two passes of the repeated hour after the
// fall-back apart: the first is daylight time, the second standard time.  0 for 0.
int Is_dst_active_utc(uint32_t utc_seconds);
// The unit's standard-time offset from UTC in seconds (`syst_utc_time_zone_offset`).
int32_t Unit_zone_seconds();
// The moment the controller's clock shows, in UTC (the host's UTC less the clock offset); 0
// outside the valid range.
uint32_t Unit_clock_utc();
// Controller only: `syst_dst_active` := whether the rule puts the moment the clock shows in
// daylight saving, evaluated from UTC.  While `syst_dst_enable` is set the clock then carries
// the daylight hour the flag says, so a rule, zone-start or database change is followed by the
// clock too; with it clear the clock is not moved.
void Update_dst_flag();
// 1 in the 60 minutes before the fall-back instant, else 0 (and always 0 while
// `syst_dst_enable` is 0).  Writes the weekday computed from the date into the record.
int Is_dst_switch_time(DATE_TIME* dt);

// The unit's zone and rule; 0 maps to 0.
uint32_t Unit_local_to_utc(uint32_t local_seconds);
uint32_t Utc_to_unit_local(uint32_t utc_seconds);

// The host's standard-time offset in seconds east of UTC, re-read on every call.
int32_t Pc_zone_offset();
// 0 or 3600: the host's daylight saving at a moment given in host local time.
int32_t Pc_dst_offset(uint32_t local_seconds);
uint32_t Local_to_utc_pc(uint32_t local_seconds);
uint32_t Utc_to_local_pc(uint32_t utc_seconds);

// The switch job (every fifth second from the system monitor): at the spring and fall instants
// sends the clock task the time an hour later or earlier (code 790).
void Dst_switch_job();
