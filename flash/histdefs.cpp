#include "flash/histdefs.h"

#include "db_gen/pv.h"

HIST_PAGE* Hist_dram_page(int32_t i)
{
    return reinterpret_cast<HIST_PAGE*>(pv::ptr::hist_dram_page() + i * HIST_PAGE_SIZE);
}

HIST_LDP_INFO* Hist_dram_info(int32_t i)
{
    return reinterpret_cast<HIST_LDP_INFO*>(pv::ptr::hist_dram_info()[i]);
}

HIST_LDP_INFO* Hist_sram_info(int32_t i)
{
    return reinterpret_cast<HIST_LDP_INFO*>(pv::ptr::hist_sram_info()[i]);
}

bool Hist_ldp_in_use(int32_t ldp) { return Hist_ldp_valid(ldp) && pv::hist_ldp_create_time(ldp - 1) != 0; }

uint32_t Hist_ldp_stamp(int32_t ldp)
{
    return Hist_ldp_valid(ldp) ? static_cast<uint32_t>(pv::hist_ldp_create_time(ldp - 1)) : 0;
}

uint32_t Hist_ldp_interval(int32_t ldp)
{
    if (!Hist_ldp_valid(ldp))
        return 0;
    const uint8_t rate = pv::hist_ldp_samp_rate(ldp - 1);
    return rate >= 1 && rate <= HIST_LDP_RATE_MAX ? sample_rates[rate] : 0;
}
