// The hand-written condition members of the rack, suction-group, compressor and oil screens: the
// rows of screens/refr/racks.cond.txt marked hand.
#include <algorithm>

#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t PROOF_BITZER = 3;        // rfcp_proof_type: the compressors report to a Bitzer module
constexpr int64_t BITZER_ROWS_PER_PAGE = 12;
constexpr int32_t SLOT_FIRST = 1, SLOT_SECOND = 2;
constexpr int64_t OIL_PAGE_FAN_OR_HEATER = 1, OIL_PAGE_HEATER = 2;

// A stored rack setting at the current rack; the default without one.
int64_t Rack_stored(int32_t pnum, uint8_t& (*element)(int32_t))
{
    const int32_t rk = Cf_cur(DK_RK);
    return Cf_in(rk, Cf_count(DK_RK)) ? element(rk - 1) : Cf_stored_default(pnum);
}

// The suction group (stored) in a slot of the current rack.
int64_t Rack_group(int32_t slot)
{
    const int32_t rk = Cf_cur(DK_RK);
    return Cf_in(rk, Cf_count(DK_RK)) ? pv::refr_sctn_grp_index(rk - 1, slot - 1)
                                      : Cf_stored_default(refr_sctn_grp_index);
}

}  // namespace

uint8_t Low_stage()
{
    if (Rack_stored(refr_two_stage_cntl_enabl, pv::refr_two_stage_cntl_enabl) == 0)
        return 1;
    // The rack's low side: its first group when that group says so, else its second.  A slot
    // naming no suction group is no low side.
    const int64_t first = Rack_group(SLOT_FIRST);
    const bool first_low = Cf_in(first, Cf_count(DK_SG)) && pv::rfsg_low_side(first - 1) != 0;
    const int64_t low = first_low ? first : Rack_group(SLOT_SECOND);
    return Cf_cur(DK_SG) != low ? 1 : 0;
}

uint8_t Screw_oil_control()
{
    return Rack_stored(rfcp_oil_pump_cntl_enabl, pv::rfcp_oil_pump_cntl_enabl) != 0 ||
                   Rack_stored(rfcp_oil_fan_cntl_enabl, pv::rfcp_oil_fan_cntl_enabl) != 0 ||
                   Rack_stored(rfcp_oil_htr_cntl_enabl, pv::rfcp_oil_htr_cntl_enabl) != 0
               ? 1
               : 0;
}

uint8_t Number_of_bitzers()
{
    // The Bitzer units: every compressor of the configured suction groups whose compressors are
    // proved by a Bitzer module.
    const int32_t groups = std::min<int32_t>(pv::refr_num_of_sctn_groups(), Cf_count(DK_SG));
    int64_t units = 0;
    for (int32_t sg = 0; sg < groups; ++sg)
        if (pv::rfcp_proof_type(sg) == PROOF_BITZER)
            units += std::min<int32_t>(pv::rfcp_num_of_comp(sg), Cf_count(DK_CP));
    return Cf_row() + (Cf_page() - 1) * BITZER_ROWS_PER_PAGE <= units ? 1 : 0;
}

uint8_t Anymore_oil_pages()
{
    bool more = false;
    if (Cf_page() == OIL_PAGE_FAN_OR_HEATER)
        more = Oil_fan_control() || Oil_separator_heater_ctrl();
    else if (Cf_page() == OIL_PAGE_HEATER)
        more = Oil_separator_heater_ctrl() != 0;
    if (!more)
        Cond_end_paging();
    return more ? 1 : 0;
}
