// What a lighting zone's status shows until the lighting task has worked it out (since the start,
// or since the zone was added): the stored value is then a default or an old one, not the zone's
// state.  The LCD shows the same.
#pragma once

inline constexpr char ZONE_STATUS_NOT_WORKED_OUT[] = "----";
