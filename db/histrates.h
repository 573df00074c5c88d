// The sample rates of the history log: seconds per sample by rate index.  Logged data points use
// the indexes 1 to 7, the history displays also 8 to 11; index 0 is no rate.  They live here,
// below the history, its displays and the change actions of the display settings, which all
// count in them.
#pragma once
#include <cstdint>

constexpr int32_t HIST_RATE_COUNT = 12;
constexpr int32_t HIST_LDP_RATE_MAX = 7;
constexpr int32_t HIST_DISPLAY_RATE_MAX = 11;
extern const uint32_t sample_rates[HIST_RATE_COUNT];

// Seconds per sample of a display rate index 1 to 11; 0 for any other index.
inline uint32_t Hist_rate_seconds(int32_t rate)
{
    return rate >= 1 && rate <= HIST_DISPLAY_RATE_MAX ? sample_rates[rate] : 0;
}
