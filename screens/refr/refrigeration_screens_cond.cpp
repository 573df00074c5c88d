// The hand-written condition members of the suction-group, compressor and condenser screens: the
// rows of screens/refr/refrigeration_screens.cond.txt marked hand, and the functions the rows
// share (the capacity steps, the located drives).
#include "screens/refr/refrigeration_screens_cond.h"

#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/paging.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t INVERTER_ON_NETWORK = 2;   // rfcp_ and rfcd_inv_cntl_type: a drive on the field network
constexpr int32_t FAN_ON_NETWORK_DRIVE = 3;  // hvfn_fan_type
constexpr int32_t EVEN_RACK_COMPRESSORS = 2;

enum DRIVE_KIND : int32_t { DRIVE_COMPRESSOR = 0, DRIVE_CONDENSER = 1, DRIVE_HVAC_FAN = 2 };

// Step lines of the pattern screen: compressors first, seven lines a page, then the steps.
constexpr int64_t LINES_PER_PAGE = 7, PAGES_BEFORE_STEPS = 3, STEP_LINE_OFFSET = 3, NEXT_PAGE_FIRST = 8;

int64_t Compressors() { return Cf_in(Cf_cur(DK_SG), Cf_count(DK_SG)) ? pv::rfcp_num_of_comp(Cf_cur(DK_SG) - 1)
                                                                        : Cf_stored_default(rfcp_num_of_comp); }

// The step the field's line shows: 7 x (page - n - 3) + (line + 1) / 2 - 3.
int64_t Step_of_line()
{
    const int64_t line = global_v_fld ? global_v_fld->row : 0;
    return LINES_PER_PAGE * (Cf_page() - Compressors() - PAGES_BEFORE_STEPS) + (line + 1) / 2 - STEP_LINE_OFFSET;
}

// The step a line of the pattern pages shows: 7 x (r - 1) + (line + 1) / 2 - 2, r the page within
// the run of pattern pages.
constexpr int64_t PATTERN_LINE_OFFSET = 2;
int64_t Pattern_step_of_line()
{
    const int64_t line = global_v_fld ? global_v_fld->row : 0;
    return LINES_PER_PAGE * (Screen_run_page() - 1) + (line + 1) / 2 - PATTERN_LINE_OFFSET;
}

}  // namespace

int32_t Max_pattern_steps()
{
    const int32_t sg = Cf_cur(DK_SG);
    const bool automatic = Show_auto_patterns() != 0;
    if (!Cf_in(sg, Cf_count(DK_SG)))
        return Cf_stored_default(automatic ? rfcp_max_pattern : rfcp_max_pattern2);
    return automatic ? pv::rfcp_max_pattern(sg - 1) : pv::rfcp_max_pattern2(sg - 1);
}

bool Rxt_drive_located(int32_t k)
{
    switch (k) {
    case DRIVE_COMPRESSOR:
        return Cf_sel(rfcp_inv_cntl_type) == INVERTER_ON_NETWORK && Cf_point_node(rfcp_rxt_comp) != 0;
    case DRIVE_CONDENSER:
        return Cf_sel(rfcd_inv_cntl_type) == INVERTER_ON_NETWORK && Cf_point_node(rfcd_rxt_cond) != 0;
    case DRIVE_HVAC_FAN:
        return Cf_sel(hvfn_fan_type) == FAN_ON_NETWORK_DRIVE && Cf_point_node(hvfn_inv_rxt) != 0;
    default:
        return false;
    }
}

uint8_t Even_rack()
{
    // Two or more compressors, none on an inverter, all of the first one's capacity and
    // unloaders (the capacities compared as they are stored, as floating values).
    const int32_t sg = Cf_cur(DK_SG);
    const int32_t n = Cf_sel(rfcp_num_of_comp);
    if (n < EVEN_RACK_COMPRESSORS || n > Cf_count(DK_CP))
        return 0;
    for (int32_t i = 1; i <= n; ++i)
        if (Cf_at(rfcp_inv_cntl_type, sg, i) != 0)
            return 0;
    const double btus = Cf_at_float(rfcp_btus, sg, 1);
    const int32_t unloaders = Cf_at(rfcp_num_of_unld, sg, 1);
    for (int32_t i = 2; i <= n; ++i)
        if (Cf_at_float(rfcp_btus, sg, i) != btus || Cf_at(rfcp_num_of_unld, sg, i) != unloaders)
            return 0;
    return 1;
}

uint8_t Number_of_steps() { return Step_of_line() <= Max_pattern_steps() ? 1 : 0; }

uint8_t Number_of_compressors_and_steps()
{
    return Number_of_compressors() && Step_of_line() < Max_pattern_steps() ? 1 : 0;
}

uint8_t Number_of_compressors_and_steps2()
{
    return Number_of_compressors() && Step_of_line() - 1 < Max_pattern_steps() ? 1 : 0;
}

uint8_t Pattern_step_line()
{
    // The group's set-up goes on after its last pattern page with its circuits, as the pages of
    // a suction group end.
    if (LINES_PER_PAGE * Screen_run_page() >= Max_pattern_steps())
        Cf_next_page(SCN_01_1027);
    return Pattern_step_of_line() <= Max_pattern_steps() ? 1 : 0;
}

uint8_t Compressor_pattern_step_line() { return Number_of_compressors() && Pattern_step_line() ? 1 : 0; }

uint8_t No_pattern_steps() { return Max_pattern_steps() == 0 ? 1 : 0; }

uint8_t More_steps()
{
    if (LINES_PER_PAGE * (Cf_page() - Compressors() - PAGES_BEFORE_STEPS) + NEXT_PAGE_FIRST <= Max_pattern_steps())
        return 1;
    Cond_end_paging();
    return 0;
}

uint8_t RXT_fan_control()
{
    // On the air-cooled condenser's fan page the drive's page follows when there is one.
    if (Condenser_air_cooled() && Cf_screen(SCN_01_0307)) {
        if (Cf_sel(rfcd_inv_cntl_type) == INVERTER_ON_NETWORK)
            Cf_next_page(SCN_01_0324);
        else
            Cond_end_paging();
    }
    return Cf_sel(rfcd_inv_cntl_type) == INVERTER_ON_NETWORK ? 1 : 0;
}
