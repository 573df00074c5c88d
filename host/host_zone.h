// Host time zone: the standard-time offset of the host, whether its zone keeps daylight saving,
// the zone library's daylight-saving test and the host's local time.  Normally these come from
// the process's zone settings (TZ), re-read on every call; tests fix a virtual zone instead, so
// results do not depend on the machine.
#pragma once
#include <cstdint>
#include <ctime>

// The host's standard-time offset in seconds east of UTC.
int32_t Host_zone_offset();
// 1 when the host's zone keeps daylight saving at all, else 0.
int Host_zone_keeps_dst();
// The zone library's daylight-saving test for a local broken-down time (its tm_isdst is
// ignored): 1 when that local time lies in daylight saving, else 0.
int Host_zone_dst_test(const struct tm* local);
// The host's local broken-down time of the host clock (Host_unix_time).
void Host_zone_local_time(struct tm* out);

// Fix the zone: standard offset east_seconds east of UTC; with keeps_dst the virtual zone keeps
// the daylight saving of the North American rule in use since 2007 (second Sunday of March 02:00
// to first Sunday of November 02:00 local time), none before 2007.
void Host_zone_use_virtual(int32_t east_seconds, bool keeps_dst);
// Back to the process's zone settings.
void Host_zone_use_real();
