// Rounding of a float to the nearest whole number, halves away from zero, as std::lround gives
// it, without the library call: the control steps and the plant model round readings to tenths
// many thousands of times a second, and the library's lroundf is not inlined.
#pragma once
#include <cmath>

// std::lround(x) for every float x.  Truncation, then one step away from zero when the part cut
// off is at least one half.  The part cut off, x - trunc(x), is exact: t = trunc(x) has x's sign
// and 0 < |t| <= |x| < 2|t| (or t = 0 and the part is x itself), so the subtraction loses nothing
// and 0.49999997f stays below the half (adding 0.5f first would round it up to 1).  A value that
// a long cannot hold, or not a number, goes to the library, whose answer it then is.
inline long Round_half_away(float x)
{
    constexpr float LONG_RANGE = 0x1p63f;   // the first float beyond a long
    if (!(x > -LONG_RANGE && x < LONG_RANGE))
        return std::lround(x);
    long t = static_cast<long>(x);
    const float cut = x - static_cast<float>(t);
    if (cut >= 0.5f)
        ++t;
    else if (cut <= -0.5f)
        --t;
    return t;
}
