// The members of the point screens (assignment, lists, adjust screens, calculated points,
// overrides, communication-alarm lists, refrigeration puts) all have their bodies.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/screens/screens_test.h"

namespace {

// Groups member ids under a label, and the test at the end looks each id up in the set of members
// reported as inert. The label plays no part in the check; it only tells in a failure message
// which family the bare id number belongs to.
struct MEMBER_GROUP {
    const char* family;
    std::vector<MMI_ID> ids;
};

// Only ids listed here are checked, so a point member added to the program is not covered until it
// gets an entry. The grouping is free: an id in the wrong group is still checked, but a failure
// would name the wrong family. An id listed twice is merely looked up twice. The PUF_ ids are puts
// that act on an entered field value, the ENF_ ids run when a screen is entered, and the EXF_ ids
// run on leaving it, so a screen may need entries of several kinds.
const MEMBER_GROUP member_groups[] = {
    {"point assignment",
     {PUF_Put_bp_fld, PUF_Put_bp_fld2, PUF_Put_VO_bp_fld, PUF_Put_VO_range_fld, PUF_Put_bdpt_name,
      PUF_Put_octl_addr_via_bdpt_list, PUF_Put_octl_addr_via_list_mmi_bp, PUF_Put_octl_addr_via_cur_dim,
      PUF_Put_octl_addr_via_index, PUF_Set_mmi_cell_to_board_num, PUF_Set_point_list_type}},
    {"point lists",
     {ENF_Init_refr_bdpt_OI, ENF_Init_refr_bdpt_RO, ENF_Init_refr_bdpt_SI, ENF_Init_refr_bdpt_VO,
      ENF_Init_refr_bdpt_OI_case_lights, ENF_Init_refr_bdpt_CM_12, ENF_Init_refr_bdpt_CM_16,
      ENF_Init_refr_bdpt_RX_12, ENF_Init_hvac_bdpt_RX_12, ENF_Init_hvac_bdpt_OI, ENF_Init_hvac_bdpt_RO,
      ENF_Init_hvac_bdpt_SI, ENF_Init_hvac_bdpt_VO, ENF_Init_dem_bdpt_OI, ENF_Init_emon_bdpt_SI,
      ENF_Init_lite_bdpt_OI, ENF_Init_lite_bdpt_RO, ENF_Init_lite_bdpt_SI, ENF_Init_lite_bdpt_VO,
      ENF_Init_ovr_bdpt_OI, ENF_Init_leak_bdpt_SI, ENF_Init_leak_bdpt_OI, ENF_Init_leak_bdpt_RO,
      ENF_Init_bdpt_OI, ENF_Init_bdpt_RO, ENF_Init_bdpt_SI, ENF_Init_bdpt_VO, ENF_Init_bdpt_59,
      ENF_Init_bdpt_RTC, ENF_Init_bdpt_EM, ENF_Init_bdpt_CM, ENF_Init_bdpt_RX, ENF_Init_bdpt_DM,
      ENF_Init_bdpt_DC, ENF_Init_bdpt_CT, ENF_Init_bdpt_CR, ENF_Init_bdpt_LP, ENF_Init_misc_points,
      ENF_Init_invalid_points, ENF_Init_IO_Duplicates}},
    {"adjust screens",
     {ENF_Init_refr_SI_adj, ENF_Init_refr_suct_SI_adj, ENF_Init_refr_cond_SI_adj, ENF_Init_refr_circ_SI_adj,
      ENF_Init_refr_htrm_SI_adj, ENF_Init_refr_rcvr_SI_adj, ENF_Init_refr_subcool_SI_adj,
      ENF_Init_refr_suct_RO_adj, ENF_Init_refr_suct_OI_adj, ENF_Init_refr_cond_RO_adj,
      ENF_Init_refr_cond_OI_adj, ENF_Init_refr_htrm_RO_adj, ENF_Init_refr_htrm_OI_adj,
      ENF_Init_refr_rcvr_RO_adj, ENF_Init_refr_rcvr_OI_adj, ENF_Init_refr_evap_RO_adj,
      ENF_Init_refr_evap_OI_adj, ENF_Init_refr_subcool_RO_adj, ENF_Init_hvac_SI_adj, ENF_Init_hvac_RO_adj,
      ENF_Init_hvac_OI_adj, ENF_Init_lite_SI_adj, ENF_Init_lite_RO_adj, ENF_Init_lite_OI_adj}},
    {"calculated points",
     {ENF_Init_calpt_main, ENF_Init_calpt_detail, ENF_Init_conv_factors, PUF_Put_calpt_val,
      PUF_Put_calpt_cell, PUF_Put_units_index}},
    {"overrides and point settings",
     {PUF_Put_analog_val, PUF_Put_analog_offset, PUF_Put_analog_man, PUF_Put_digital_auto_man,
      PUF_Put_digital_auto_man_no_bdpt, PUF_Reset_digital_auto_man, PUF_Set_eepr_auto_man_state,
      PUF_Set_WCC_VO_auto_man_state, PUF_Set_gas_valve_auto_man_state, PUF_Set_list_mmi_bp_dim,
      PUF_Save_anlg_step_parms, PUF_Save_anlg_AO_predef_parms, PUF_Set_monitor_bdpt,
      PUF_Set_monitor_gparm_point, PUF_Put_si_import_point_name, PUF_Put_oi_import_point_name,
      ENF_InitStepFlags, ENF_Init_Step_AoPredef_Flags, EXF_ChkForStepParmChng, EXF_ChkForAoPredefParmChng,
      EXF_ChkForParmChng}},
    {"communication-alarm lists",
     {ENF_Init_RO_comm_status, ENF_Init_SI_comm_status, ENF_Init_OI_comm_status, ENF_Init_RCO_comm_status,
      ENF_Init_cal_comm_status, ENF_Init_VO_comm_status, ENF_Init_receive_point_comm_status,
      ENF_Init_59_comm_status, ENF_Init_RX_comm_status, ENF_Init_RT_comm_status, ENF_Init_CT_comm_status,
      ENF_Init_DM_comm_status, ENF_Init_EM_comm_status, ENF_Init_CM_comm_status, ENF_Init_SQD_comm_status,
      ENF_Init_DC_comm_status, ENF_Init_CR_comm_status, ENF_Init_GN_comm_status, ENF_Init_JT_comm_status}},
    {"refrigeration point puts",
     {PUF_Put_leak_setpoint, PUF_Clear_oil_failure, PUF_Put_fan_monitoring, PUF_Put_single_comp_fld,
      PUF_Set_single_comp_num, ENF_Init_single_comp_config, ENF_Set_oil_focus}},
};

using PointMembers = ScreensTest;

// Passing means only that no listed id is in the inert set. What a member does when it runs is not
// exercised here, so a member with a wrong body would still pass.
TEST_F(PointMembers, EveryMemberHasItsBody)
{
    const std::set<int32_t> inert = Inert_members();
    // This has to be a fatal check ahead of the loop. If the list could not be read, an empty set
    // would give a count of 0 for each id, and the loop would pass without having compared
    // anything.
    ASSERT_TRUE(Inert_list_readable());
    for (const MEMBER_GROUP& g : member_groups)
        for (MMI_ID id : g.ids)
            EXPECT_EQ(inert.count(id), 0u) << g.family << ": " << id;
}

}  // namespace
