// Writers of control outputs that respect an operator's manual override.  Each takes the value,
// then the number of a point-assignment parameter and that parameter's index arguments in any form
// the get and put engines accept (explicit 1-based indexes, DB_IDX_VECTOR with a selection vector,
// or DB_IDX_POINT followed by a point number).  The writer reads the override status of the point
// the parameter names and, unless the status holds the point by hand, writes the value with the
// global put family, so the change is also queued for the other units.  Nothing is returned: the
// put's own checks (limits, unassigned point) decide silently.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

// Override statuses of an output point (digi_override_status, anlg_override_status).  0 leaves
// the point to control; the others are set by whoever takes it over: a control step locks an
// output (1: a compressor off on oil failure, an inverter's bypass relay on) or shuts it down (3),
// an operator holds it by hand (2) or forces it on or off (4, 5).
enum POINT_OVERRIDE : uint8_t {
    OVR_AUTO = 0, OVR_LOCKED = 1, OVR_MANUAL = 2, OVR_SHUTDOWN = 3, OVR_FORCED_ON = 4,
    OVR_FORCED_OFF = 5,
};

// Writes digi_current_value unless the point's digi_override_status is 2, 4 or 5.
void Put_digi_point_value_args(int32_t value, const DB_ARGS& args);
// Writes anlg_current_value unless the point's anlg_override_status is 2, 4 or 5.
void Put_anlg_point_value_args(float value, const DB_ARGS& args);
// Writes digi_override_status unless it is 4 or 5.
void Put_digi_override_status_args(int32_t status, const DB_ARGS& args);

// Why an operator's override of a digital point (automatic, manual on, manual off) is refused in
// the state control left the point in; OVERRIDE_FREE when it is taken.  Control locks an output
// (a compressor off on oil failure, an inverter's bypass relay on) or shuts it down, and that
// state ends only as control ends it or through its own clear (the oil failure's clear on the
// suction group's screen): an override would undo it and run what control stopped.  Every route
// that lets an operator set a digital override (the keypad's adjust and service screens, the web
// pages and requests, VIP) asks here first, and stores nothing when refused.
enum OVERRIDE_REFUSAL : uint8_t {
    OVERRIDE_FREE = 0, OVERRIDE_REFUSED_SHUT_DOWN, OVERRIDE_REFUSED_LOCKED, OVERRIDE_REFUSED_OIL_LOCK,
};
OVERRIDE_REFUSAL Digi_override_refusal(int32_t point);

// Whether a writer leaves a point alone at this override status.
bool Digi_value_held(int32_t override_status);
bool Anlg_value_held(int32_t override_status);
bool Digi_override_held(int32_t override_status);

template <class... A>
inline void Put_digi_point_value(int32_t value, int32_t pnum, A&&... idx)
{
    Put_digi_point_value_args(value, Db_args(pnum, static_cast<A&&>(idx)...));
}

template <class... A>
inline void Put_anlg_point_value(float value, int32_t pnum, A&&... idx)
{
    Put_anlg_point_value_args(value, Db_args(pnum, static_cast<A&&>(idx)...));
}

template <class... A>
inline void Put_digi_override_status(int32_t status, int32_t pnum, A&&... idx)
{
    Put_digi_override_status_args(status, Db_args(pnum, static_cast<A&&>(idx)...));
}
