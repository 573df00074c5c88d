/*
 * Turns an LDP number into its sampling interval, giving 0 for an unusable number or rate.
 */
#include "flash/histdefs.h"

#include "db_gen/pv.h"

uint32_t Hist_ldp_interval(int32_t ldp)
{
    if (!Hist_ldp_valid(ldp))
        return 0;
    const uint8_t rate = pv::hist_ldp_samp_rate(ldp - 1);
    return rate >= 1 && rate <= HIST_LDP_RATE_MAX ? sample_rates[rate] : 0;
}
