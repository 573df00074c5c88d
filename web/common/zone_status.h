// What a state worked out by a control task shows until the task has worked it out (since the
// start, or since the object was added): the stored value is then a default or an old one, not the
// object's state.  The LCD shows the same.
#pragma once

// A lighting zone's status before the lighting task's first pass over the zone.
inline constexpr char ZONE_STATUS_NOT_WORKED_OUT[] = "----";
// An HVAC unit's status before the HVAC task's first pass over the unit (a new unit's stored
// status is 0, "Down - Fire", without any fire input).
inline constexpr const char* HVAC_STATUS_NOT_WORKED_OUT = ZONE_STATUS_NOT_WORKED_OUT;
