// Small helpers shared by the high-side steps (condensers, exhaust fans, receiver and heat
// reclaim): reads of the points that assignment parameters name, writes of live values only when
// they change (the suction and rack steps write theirs with them too), and the head-pressure and
// phase-loss inputs of the current rack.
//
// A write left out because the parameter holds the value already changes nothing only for a
// parameter without a change action (or one that acts on a change alone), as the steps' live
// values are: the put engine stores the same element, queues no global change and counts none.
#pragma once
#include <cstdint>

#include "control/common/pointio.h"
#include "control/refr/refr_plant.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "kernel/round.h"

// A stored float (tenths) in its units.
inline float Tenths_of(int32_t raw) { return static_cast<float>(raw) / 10.0f; }
// A value in stored tenths, rounded half away from zero.
inline int32_t To_tenths(float v)
{
    const float t = v * 10.0f;
    return static_cast<int32_t>(t + (t < 0.0f ? -0.5f : 0.5f));
}

// Configured reads: false (and 0) when the point is not assigned or has no address.
inline bool Sensor_read(int32_t p, float* v) { return Anlg_read(BDPT_KIND_SI, p, v); }
inline bool Input_read(int32_t p, int32_t* v) { return Digi_read(BDPT_KIND_OI, p, v); }
inline bool Relay_configured(int32_t p) { return Point_configured(BDPT_KIND_RO, p); }
inline bool Relay_on(int32_t p) { return Digi_value(p) != 0; }

// Writes a byte or word parameter with the put family, only when the stored value differs.
template <class T, class... A>
inline void Put_changed(const T& stored, int32_t value, int32_t pnum, A... idx)
{
    if (static_cast<int32_t>(stored) != value)
        Db_putval(value, pnum, idx...);
}
// The tenths the put family stores for a real value: rounded half away from zero in double
// precision, as its converter rounds (To_tenths, in single precision, differs from it on a few
// values just below a twentieth).  False when they would not fit a 16-bit element.
inline bool Put_tenths(float v, int32_t* tenths)
{
    const double r = Tenths_half_away(v);
    if (!(r > INT16_MIN - 1.0 && r < INT16_MAX + 1.0))
        return false;
    *tenths = static_cast<int32_t>(r);
    return true;
}
// The same for a float parameter kept in tenths.
template <class T, class... A>
inline void Putf_changed(const T& stored, float value, int32_t pnum, A... idx)
{
    int32_t tenths = 0;
    if (!Put_tenths(value, &tenths) || static_cast<int32_t>(stored) != tenths)
        Db_putfval(value, pnum, idx...);
}

// Seconds as a countdown value (0 to 0xFFFE).
inline uint16_t Count_seconds(int32_t s)
{
    return static_cast<uint16_t>(s < 0 ? 0 : (s > 0xFFFE ? 0xFFFE : s));
}

// The head pressure of the current rack: the drop-leg pressure with control sensor type 4, else
// the discharge pressure (configured read).
bool Cond_head_pressure(float* psi);
// The phase-loss shutdown of the current rack is called for (monitoring and shutdown enabled
// and the phase-loss input on).
bool Cond_phase_loss();
// Any compressor of the current rack's suction groups runs (status on or turning on).
bool Rack_compressor_running();
// Reports whether an assigned sensor input gives a reading, through its sensor failure alarm
// (a posted alarm of the point): raised while the point has no address or a value error (not
// while the rack's alarm suspension runs), cleared once it reads again; posted only when the
// state changes.  An unassigned sensor (0) names no point and reports nothing.  Returns true
// when the sensor reads, with the reading in *v (0.0 otherwise).
bool Cond_sensor_reported(int32_t p, float* v);
