/*
 * Holds the table behind Hist_rate_seconds, whose range check never returns entry 0.
 */
#include "db/histrates.h"

const uint32_t sample_rates[HIST_RATE_COUNT] = {
    0xFFFFFFFFu, 5, 30, 60, 120, 600, 1800, 3600, 10800, 21600, 43200, 86400,
};
