// Rounding of a float to the nearest whole number, halves away from zero, as std::lround gives
// it, without the library call: the control steps and the plant model round readings to tenths
// many thousands of times a second, and the library's lroundf is not inlined.
#pragma once
#include <cmath>

// std::lround(x) for every float x.  Within a long's range the float is widened and half added
// away from zero, then cut: below 2^52 the sum is exact in a double (a float's 24 bits and the
// half fit in its 53), so 0.49999997f stays below one (adding 0.5f in float would round it up to
// 1); from 2^52 on every float is an even whole number, which the sum rounds back to.  A value
// that a long cannot hold, or not a number, goes to the library, whose answer it then is.
inline long Round_half_away(float x)
{
    constexpr float LONG_RANGE = 0x1p63f;   // the first float beyond a long
    if (!(x > -LONG_RANGE && x < LONG_RANGE))
        return std::lround(x);
    const double d = x;
    return static_cast<long>(x < 0.0f ? d - 0.5 : d + 0.5);
}

// A real value in tenths, rounded half away from zero, before the cut to a whole number: the
// whole part of (v + 0.05) x 10 (of (v - 0.05) x 10 below zero), worked in double precision as
// the database's put stores a real in tenths.  A step that writes only on a change compares the
// stored tenths with this, so that it never takes a value the put would store as a changed one
// for unchanged.
inline double Tenths_half_away(double v) { return v >= 0 ? (v + 0.05) * 10.0 : (v - 0.05) * 10.0; }
