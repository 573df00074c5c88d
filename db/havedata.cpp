/*
 * Holds the arrival flags at zero from the start and registers a reset entry that clears all
 * seven, so readers again wait for fresh records.
 */
#include "db/havedata.h"

#include "host/host_reset.h"

uint8_t have_ct_status = 0;
uint8_t have_ct_temps = 0;
uint8_t have_ct_channels = 0;
uint8_t have_ruz_status = 0;
uint8_t have_ruz_sys_temps = 0;
uint8_t have_ruz_val1 = 0;
uint8_t have_ruz_val2 = 0;

namespace {
void Have_data_reset()
{
    have_ct_status = have_ct_temps = have_ct_channels = 0;
    have_ruz_status = have_ruz_sys_temps = have_ruz_val1 = have_ruz_val2 = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/havedata", Have_data_reset};
}  // namespace
