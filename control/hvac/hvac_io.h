// Reads and writes of the HVAC steps.
//
// A unit names its sensors, inputs and relays by point number (the elements of its point
// parameters, read straight from storage; 0 none).  The reads below answer as the database's
// point gets would: "configured" reads need a point with an address in its kind's table,
// "assigned" reads a point that holds a slot; an analog sensor is valid when it is configured and
// its `anlg_value_error` is 0.  Analog values are kept in tenths.
//
// Writes go through the global put family, and only when the value differs from what is stored:
// a put of the stored value changes nothing, and leaving it out keeps the pass over 45 units
// short.  An output held by hand or forced (override status 2, 4 or 5) keeps its state whatever
// the steps write.
#pragma once
#include <cstdint>

#include "control/common/pointio.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/round.h"

// The reads are inline: the units make a few million of them a day.
//
// On/off points: the value of a configured input (OI) or relay (RO); false (and *v = 0) when the
// point is not configured.
inline bool Hvac_oi(int32_t p, int32_t* v) { return Digi_read(BDPT_KIND_OI, p, v); }
inline bool Hvac_ro(int32_t p, int32_t* v) { return Digi_read(BDPT_KIND_RO, p, v); }
// The value of an assigned input (it holds a slot, with or without an address).
inline bool Hvac_oi_assigned(int32_t p, int32_t* v)
{
    *v = 0;
    if (!Point_assigned(BDPT_KIND_OI, p))
        return false;
    *v = pvn::digi_current_value(p);
    return true;
}
// A valid analog sensor (SI) in tenths; false (and *tenths = 0) when it is not.
inline bool Hvac_si(int32_t p, int32_t* tenths)
{
    if (!Anlg_read_tenths(BDPT_KIND_SI, p, tenths) || pvn::anlg_value_error(p) != 0) {
        *tenths = 0;
        return false;
    }
    return true;
}
// The tenths of a configured analog point of kind SI or VO, valid or not.
inline bool Hvac_anlg_configured(BDPT_KIND kind, int32_t p, int32_t* tenths) { return Anlg_read_tenths(kind, p, tenths); }
// Whether relay p is assigned, and its override status (0 for no point).
inline bool Hvac_ro_assigned(int32_t p) { return Point_assigned(BDPT_KIND_RO, p); }
inline int32_t Hvac_ro_override(int32_t p) { return Hvac_ro_assigned(p) ? Digi_override(p) : 0; }

// Writes of a relay's value (0 or 1) and of an analog output; nothing for a point that is not
// assigned or is held.  A relay that already stands at the value is left at once, inline: the
// write would change nothing, and the units ask for each of their relays on every pass (those of
// stages they do not have too, which name no point).
void Hvac_relay_write(int32_t value, int32_t p);
inline void Hvac_relay(int32_t value, int32_t p)
{
    if (p < 1 || p > IO_POINT_MAX || pvn::digi_current_value(p) == (value ? 1 : 0))
        return;
    Hvac_relay_write(value, p);
}
void Hvac_analog_out(float value, int32_t p);

// Tenths of a float, halves away from zero, as the put family stores them.  Inline: every
// combined reading and stored value of every unit is compared in tenths on every pass.
inline int32_t Hvac_tenths(float value)
{
    return static_cast<int32_t>(Tenths_half_away(value));
}
inline float Hvac_from_tenths(int32_t tenths) { return static_cast<float>(tenths) / 10.0f; }

// A parameter element written when it differs from its stored value (`stored` is the element's
// storage, read through its accessor).
template <class T, class... A>
inline void Hvac_put(const T& stored, int32_t value, int32_t pnum, A... idx)
{
    if (static_cast<int32_t>(stored) != value)
        Gl_putval(value, pnum, idx...);
}
// The same for a float kept in tenths.
template <class... A>
inline void Hvac_putf(const int16_t& stored, float value, int32_t pnum, A... idx)
{
    if (stored != Hvac_tenths(value))
        Gl_putfval(value, pnum, idx...);
}
