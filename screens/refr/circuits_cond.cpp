// The hand-written condition members of the circuit and case-controller screens: the rows of
// screens/refr/circuits.cond.txt marked hand.
#include <algorithm>

#include "Mmi/condfn.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t ALGO_DEFROST = 3, ALGO_DRIP = 4;   // rfct_algo_status: defrosting, draining
constexpr int32_t TERMINATE_BY_INPUT = 2;            // rf59_defr_terminate_type

// A paged list of a suction group's circuits or drives: row n of a page shows entry
// n + (page - 1) x rows per page; the list ends paging on the page that reaches its last entry,
// except on the pack configuration screen, which always pages on.  The page is the list's own
// (the page index: the pages of a chain before the list's first page are not counted, as where
// the suction group's pages lead on to its circuits).
uint8_t Circuit_list_row(int32_t count_pnum)
{
    const int64_t n = Cf_sel(count_pnum);
    const int64_t page = Cf_pidx() + 1;
    if (!Cf_screen(SCN_01_1200) && page * Cf_fpp() > n - 1)
        Cond_end_paging();
    // The page indicator's count ("PG DN for more 1/3"): at least the page shown.
    const int64_t fpp = Cf_fpp();
    if (fpp > 0)
        total_pages = static_cast<int32_t>(std::max<int64_t>(1, n / fpp + (n % fpp != 0 ? 1 : 0)));
    return Cf_row() + (page - 1) * Cf_fpp() <= n ? 1 : 0;
}

}  // namespace

uint8_t Number_of_circuits() { return Circuit_list_row(rfct_num_of_circuits); }

uint8_t Number_of_pack_drives() { return Circuit_list_row(rfct_num_of_drives); }

uint8_t Have_evaps_on_rack()
{
    const int32_t rk = Cf_cur(DK_RK);
    if (!Cf_in(rk, Cf_count(DK_RK)))
        return 0;
    // The rack's slots name its suction groups; a slot naming none adds nothing.
    const int32_t slots = std::min<int32_t>(pv::refr_num_of_sctn_grps_per_rack(rk - 1), Cf_count(DK_SG));
    int64_t circuits = 0;
    for (int32_t slot = 0; slot < slots; ++slot) {
        const int32_t sg = pv::refr_sctn_grp_index(rk - 1, slot);
        if (Cf_in(sg, Cf_count(DK_SG)))
            circuits += pv::rfct_num_of_circuits(sg - 1);
    }
    return circuits != 0 ? 1 : 0;
}

uint8_t Antisweat_control_enabled()
{
    if (Db_getval_of<rfct_type>(DB_IDX_VECTOR, cur_dim) != RFCT_TYPE_OWN_SENSORS)
        return Cf_low(Cf_sel(rf59_antisw_cntl)) ? 1 : 0;
    return Cf_low(Cf_sel(rfct_antisweat_enable)) ? 1 : 0;
}

uint8_t Defrost_Terminated()
{
    if (Cf_sel(rfct_term_output_each_case) == 0)
        return 1;
    if (!Cf_one_of(Cf_sel(rfct_algo_status), {ALGO_DEFROST, ALGO_DRIP}))
        return 1;
    // The case's termination input decides; a number naming no input is no terminated defrost.
    const int64_t input = Cf_sel(rfct_defr_term);
    if (!Cf_in(input, Cf_count(DK_DIGI)))
        return 0;
    return Db_getval(digi_current_value, DB_IDX_POINT, static_cast<int32_t>(input)) != 0 ? 1 : 0;
}

uint8_t Defrost_none_or_not_term_defr_596()
{
    if (!Case_controller_596())
        return 0;
    const int32_t terminate = Cf_sel_word(rf59_defr_terminate_type);
    return !Defrost_ctrl() || terminate != TERMINATE_BY_INPUT ? 1 : 0;
}

uint8_t Use_defrost_termination1()
{
    // The controller type is asked again for the second operand.
    return (Case_controller_596() && Is_QZV()) || (Case_controller_596() && Is_Solenoid()) ? 1 : 0;
}
