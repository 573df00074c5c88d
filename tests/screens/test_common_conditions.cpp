// The condition members of the rack, condenser, circuit, HVAC, lighting and list screens, called
// by id as the engine calls them: one case table per family with a seeded database and the
// selection set as the set functions set it, the rows built soundly where the written test
// would read past its data, and the check that none of these members is left on the inert body.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "Mmi/condfn.h"
#include "control/refr/cond_io.h"
#include "control/refr/refr_task.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/countdown.h"
#include "kernel/ktimer.h"
#include "screens/hvac/lighting_cond.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens_gen/cond_members.h"
#include "screens_gen/cond_rows.h"
#include "system/smon.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/tasks.h"
#include "tests/screens/conditions_test.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Racks, suction groups and compressors.

TEST_F(Conditions, LowStageIsFalseOnlyForTheLowSideOfATwoStageRack)
{
    // Set takes the value first, then the parameter, then 1-based indices; the pv:: accessors used
    // further down index from 0. Groups 3 and 4 fill the rack's slots 1 and 2, so a slot number
    // can't pass for a group number here.
    Rack(1, {3, 4});
    cur_dim[DK_RK] = 1;
    const struct {
        int32_t two_stage, first_low, sg;
        uint8_t shown;
    } cases[] = {
        {0, 1, 3, 1}, {0, 1, 4, 1},   // single stage: every group
        {1, 1, 3, 0}, {1, 1, 4, 1},   // the first group is the low side
        {1, 0, 3, 1}, {1, 0, 4, 0},   // else the second
    };
    // For {1, 1, 4, 1} the rack has two stages and group 3 is flagged low, so group 4 is the high
    // side and shows. For {1, 0, 4, 0} group 3 is not flagged, so the low side falls to group 4
    // and the answer is 0.
    for (const auto& c : cases) {
        Set(c.two_stage, refr_two_stage_cntl_enabl, 1);
        // The flag is written for group 3 only. The answer for group 4 must therefore come from
        // the flag of the rack's first group, not from one of its own.
        Set(c.first_low, rfsg_low_side, 3);
        cur_dim[DK_SG] = c.sg;
        EXPECT_EQ(Cond(VIF_Low_stage), c.shown) << c.two_stage << c.first_low << c.sg;
    }
    // A first slot naming no suction group is no low side: the second slot's group is.
    Set(1, refr_two_stage_cntl_enabl, 1);
    // Slot 1 of rack 1 now holds 0, which names no group. Group 4 still sits in slot 2 and must
    // still be found as the low side.
    Set(0, refr_sctn_grp_index, 1, 1);
    cur_dim[DK_SG] = 4;
    EXPECT_EQ(Cond(VIF_Low_stage), 0);
}

// An entry is (page - 1) * 5 + row here, whatever rows per page the field carries. With three
// racks, page 1 row 3 shows and row 4 does not; page 2 row 1 is entry 6 and ends the list.
TEST_F(Conditions, RackListShowsFiveRacksAPageWhateverTheRowsPerPage)
{
    Set(3, refr_num_of_racks);
    const struct {
        int32_t page, fpp;
        uint16_t row;
        uint8_t shown;
    } cases[] = {
        {1, 5, 1, 1}, {1, 5, 3, 1}, {1, 5, 4, 0}, {1, 3, 3, 1}, {1, 3, 4, 0}, {1, 12, 4, 0},
        {2, 3, 1, 0},   // page 2 starts at rack 6
    };
    for (const auto& c : cases) {
        Page(c.page, c.fpp);
        Row(c.row);
        // Paging is switched on again for each case because a false answer ends it, and an ended
        // state left by one case would be read as the result of the next.
        Paging_on();
        EXPECT_EQ(Cond(VIF_Number_of_racks), c.shown) << c.page << "/" << c.fpp << "/" << c.row;
        EXPECT_EQ(Paging_ended(), c.shown == 0) << c.page << "/" << c.fpp << "/" << c.row;
    }
}

TEST_F(Conditions, ScrewCompressorOnRackLooksAtEveryGroupOfTheRack)
{
    // DK_SG is not set in this test: the member answers for the whole rack and has to find the
    // groups through the rack's slots.
    Rack(1, {2, 5});
    cur_dim[DK_RK] = 1;
    Paging_on();
    EXPECT_EQ(Cond(VIF_Screw_compressor_on_rack), 0);   // all reciprocating
    EXPECT_TRUE(Paging_ended());
    // The screw type goes on group 5, in the rack's second slot, while group 2 keeps the default.
    // A member that stopped after the first slot would still answer 0.
    Set(1, rfcp_type, 5);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Screw_compressor_on_rack), 1);
    EXPECT_FALSE(Paging_ended());
    // A group of another rack does not count.
    Set(0, rfcp_type, 5);
    // Group 1 is in neither slot of rack 1, so its screw type must not make the rack answer true
    // once group 5 is back to type 0.
    Set(1, rfcp_type, 1);
    EXPECT_EQ(Cond(VIF_Screw_compressor_on_rack), 0);
}

TEST_F(Conditions, ARackWithoutGroupsDoesNotAskForItsCircuits)
{
    // Number_of_circuits ends paging on its last page; the short cut keeps it from running.
    Rack(1, {});
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    Page(1, 5);
    Row(1);
    Paging_on();
    // The answer is 0 both with and without groups, so only the paging flag shows which operand
    // decided. Without groups the circuit member is not called and paging stays on; once group 1
    // is in the rack it is called, finds no circuits and ends paging.
    EXPECT_EQ(Cond(VIF_Number_of_scn_grps_in_rack_n_cases), 0);
    EXPECT_FALSE(Paging_ended());
    Rack(1, {1});
    EXPECT_EQ(Cond(VIF_Number_of_scn_grps_in_rack_n_cases), 0);   // group 1 has no circuits
    EXPECT_TRUE(Paging_ended());
}

TEST_F(Conditions, BitzerRowsCountTheCompressorsOfBitzerGroups)
{
    constexpr int32_t PROOF_BITZER = 3;
    // Groups 1 and 3 add up to 9 + 4 = 13. The 9 units of group 2 and the 9 of group 4 are there
    // to be left out: counting either would give 22, and row 2 of page 2 would wrongly show.
    Set(3, refr_num_of_sctn_groups);
    Set(PROOF_BITZER, rfcp_proof_type, 1);
    Set(9, rfcp_num_of_comp, 1);
    Set(1, rfcp_proof_type, 2);             // proved otherwise: not counted
    Set(9, rfcp_num_of_comp, 2);
    Set(PROOF_BITZER, rfcp_proof_type, 3);
    Set(4, rfcp_num_of_comp, 3);
    Set(PROOF_BITZER, rfcp_proof_type, 4);  // beyond the configured groups: not counted
    Set(9, rfcp_num_of_comp, 4);
    // 13 units at twelve rows a page: page 2 shows one.
    const struct {
        int32_t page;
        uint16_t row;
        uint8_t shown;
    } cases[] = {{1, 1, 1}, {1, 12, 1}, {2, 1, 1}, {2, 2, 0}, {3, 1, 0}};
    for (const auto& c : cases) {
        // Rows per page is passed as 0, so the twelve rows a page come from the member itself.
        // Page 2 row 1 is entry 12 + 1 = 13, the last unit; row 2 is entry 14 and false.
        Page(c.page, 0);
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Number_of_bitzers), c.shown) << c.page << "/" << c.row;
    }
}

TEST_F(Conditions, AdaptiveSuctionControlIsFalseAndCountsNoDatabaseError)
{
    // The error count is compared before and after, because a member that got its 0 from a
    // rejected database read would give the same answer and only the count would tell.
    const int32_t errors = Db_getval(erro_bad_pnum_count);
    EXPECT_EQ(Cond(VIF_Adaptive_suction_control), 0);
    EXPECT_EQ(Db_getval(erro_bad_pnum_count), errors);
}

TEST_F(Conditions, CompressorAndOilRows)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 2;
    Set(3, rfcp_num_of_comp, 2);
    // The indices are group 2, compressor 1, matching the selection in cur_dim; the unloader rows
    // are counted per compressor, the compressor rows per group.
    Set(2, rfcp_num_of_unld, 2, 1);
    cur_dim[DK_CP] = 1;
    const struct {
        MMI_ID id;
        uint16_t row;
        uint8_t shown;
    } rows[] = {
        {VIF_Number_of_compressors, 3, 1}, {VIF_Number_of_compressors, 4, 0},
        {VIF_Number_of_unloaders, 2, 1},   {VIF_Number_of_unloaders, 3, 0},
    };
    for (const auto& c : rows) {
        Row(c.row);
        EXPECT_EQ(Cond(c.id), c.shown) << c.id << "/" << c.row;
    }
    // An inverter on compressor 3 of the group: only the compressors counted are looked at.
    EXPECT_EQ(Cond(VIF_Suction_inverter_ctrl_this_SG), 0);
    // With three compressors in the group, compressor 3 is inside the walk and its inverter
    // counts. The Not member must give the opposite answer for the same data.
    Set(1, rfcp_inv_cntl_type, 2, 3);
    EXPECT_EQ(Cond(VIF_Suction_inverter_ctrl_this_SG), 1);
    EXPECT_EQ(Cond(VIF_Suction_inverter_ctrl_not_this_SG), 0);
    // The inverter setting of compressor 3 stays stored, but with two compressors counted the walk
    // ends before it, so the answer goes back to 0.
    Set(2, rfcp_num_of_comp, 2);
    EXPECT_EQ(Cond(VIF_Suction_inverter_ctrl_this_SG), 0);
    // Oil pages: fan or heater on page 1, the heater on page 2, nothing after.
    Set(1, rfcp_oil_fan_cntl_enabl, 1);
    // Only the fan is enabled. That is enough for page 1, while page 2 asks for the heater alone
    // and is false, which also ends paging.
    const struct {
        int32_t page;
        uint8_t shown;
    } oil[] = {{1, 1}, {2, 0}, {3, 0}};
    for (const auto& c : oil) {
        Page(c.page, 0);
        Paging_on();
        EXPECT_EQ(Cond(VIF_Anymore_oil_pages), c.shown) << c.page;
        EXPECT_EQ(Paging_ended(), c.shown == 0) << c.page;
    }
    EXPECT_EQ(Cond(VIF_Screw_oil_control), 1);
}

// ---------------------------------------------------------------------------------------------
// Condensers, fans and heat reclaim.

TEST_F(Conditions, CondenserRowsFollowTheFansOfTheScreenShown)
{
    cur_dim[DK_RK] = 1;
    cur_dim[DK_AH] = 1;
    // The two fan counts differ, 7 for the condenser and 2 for the exhaust fans, so the last row
    // shown tells which one the member read.
    Set(7, rfcd_num_of_fans, 1);
    Set(2, rffn_num_of_fans);
    const struct {
        MMI_ID screen;
        MMI_ID stacked;
        int32_t paired, hvac_fans;
        uint16_t last_row;   // the last row shown
    } cases[] = {
        {SCN_01_0301, 0, 1, 0, 3}, {SCN_01_0301, 0, 0, 0, 7},
        {SCN_02_0703, 0, 0, 2, 8}, {SCN_02_0704, 0, 0, 1, 6}, {SCN_02_0703, 0, 0, 0, 0},
        {SCN_01_1301, 0, 0, 0, 2}, {SCN_01_0312, 0, 0, 0, 7}, {SCN_01_0312, SCN_01_1308, 0, 0, 2},
    };
    // Seven paired fans give 7 / 2 = 3 rows, the odd fan dropped. HVAC settings 2 and 1 stand for
    // eight and six fans. Screen 01_0312 is shared: alone it shows the 7 condenser fans, but with
    // 01_1308 beneath it on the stack it shows the 2 exhaust fans.
    for (const auto& c : cases) {
        Set(c.paired, rfcd_air_paired_fans, 1);
        Set(c.hvac_fans, hvac_num_cond_fans, 1);
        Screen_stack_reset();
        if (c.stacked) {
            // The push names no screen, so the lower screen has to be shown before it and the
            // case's own screen after it. Reversing the order would put the wrong screen on the
            // stack.
            Show(c.stacked);
            Screen_push(PUSH_NORMAL);
        }
        Show(c.screen);
        // Each case checks both sides of the limit, the last row shown and the one after. A
        // last_row of 0 means no rows at all, so only row 1 is asked and must be false.
        if (c.last_row > 0) {
            Row(c.last_row);
            EXPECT_EQ(Cond(VIF_Number_of_condensers), 1) << c.screen << "/" << c.paired;
        }
        Row(static_cast<uint16_t>(c.last_row + 1));
        EXPECT_EQ(Cond(VIF_Number_of_condensers), 0) << c.screen << "/" << c.paired;
    }
    // An HVAC fan count of neither six nor eight fans shows none, however it was loaded.
    Screen_stack_reset();
    Show(SCN_02_0703);
    // The value is written straight into the stored data instead of going through Set, as a loaded
    // configuration could hold it. Index 0 is unit 1, the one selected.
    pv::hvac_num_cond_fans(0) = 3;
    Row(1);
    EXPECT_EQ(Cond(VIF_Number_of_condensers), 0);
}

TEST_F(Conditions, EvenFansNeedsAnAirCooledCondenserAnEvenCountAndNoFanStyleTwo)
{
    cur_dim[DK_RK] = 1;
    const struct {
        int32_t style, fans, fan_style;
        uint8_t even;
    } cases[] = {{1, 4, 0, 1}, {1, 3, 0, 0}, {1, 0, 0, 0}, {1, 4, 2, 0}, {1, 6, 1, 1}, {2, 4, 0, 0}};
    // Zero fans is an even number but still answers 0, as {1, 0, 0, 0} shows. Four fans fail with
    // fan style 2 or condenser style 2, while {1, 6, 1, 1} passes since fan style 1 is allowed.
    for (const auto& c : cases) {
        // The fan style first: choosing a fan style sets the fan count of that style.
        Set(c.style, rfcd_cond_style, 1);
        Set(c.fan_style, rfcd_fan_style, 1);
        // The count is written last so that it replaces the one set by the fan style; in the other
        // order the case would be tested with a count it does not name.
        Set(c.fans, rfcd_num_of_fans, 1);
        EXPECT_EQ(Cond(VIF_Even_fans), c.even) << c.style << "/" << c.fans << "/" << c.fan_style;
    }
}

TEST_F(Conditions, HeatReclaimStagesBeyondTheLastReadNothing)
{
    cur_dim[DK_RK] = 1;
    Set(1, rfhr_cntl_enabl, 1);
    Set(4, rfhr_num_of_stages, 1);
    // All four stages get the same type and status use, so a 0 for rows 0, 5 and 255 can only come
    // from the check of the row against the stages, not from the data of a stage.
    for (int32_t stage = 1; stage <= 4; ++stage) {
        Set(4, rfhr_type, 1, stage);
        Set(1, rfhr_use_htrm_status, 1, stage);
    }
    // Reads with an index outside a parameter's range are counted here. An unchanged count at the
    // end shows that the false rows were refused before the read, not answered from a stray one.
    const uint32_t faults = pv::index_faults;
    for (uint16_t row : {1, 4}) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Heat_reclaim_type_HVAC), 1) << row;
        EXPECT_EQ(Cond(VIF_Heat_reclaim_type_HVAC_and_network), 1) << row;
    }
    for (uint16_t row : {0, 5, 255}) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Heat_reclaim_type_HVAC), 0) << row;
        EXPECT_EQ(Cond(VIF_Heat_reclaim_type_HVAC_and_network), 0) << row;
        EXPECT_EQ(Cond(VIF_Heat_reclaim_type_hotwater), 0) << row;
    }
    // Hot water on stage 2: the second stage asks for two stages.
    Set(5, rfhr_type, 1, 2);
    Row(2);
    EXPECT_EQ(Cond(VIF_Heat_reclaim_type_hotwater), 1);
    // Stage 2 keeps its hot water type but is no longer among the stages in use, so the same row
    // turns false.
    Set(1, rfhr_num_of_stages, 1);
    EXPECT_EQ(Cond(VIF_Heat_reclaim_type_hotwater), 0);
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(Conditions, ExhaustFanScreensReadTheExhaustFanInverter)
{
    cur_dim[DK_RK] = 1;
    // The two inverter settings are given opposite values, so the answer itself shows which of
    // them was read for the screen.
    Set(1, rffn_inv_cntl_type);
    Set(0, rfcd_inv_cntl_type, 1);
    Show(SCN_01_1301);
    EXPECT_EQ(Cond(VIF_Condenser_inverter_ctrl), 1);
    Show(SCN_01_0301);
    EXPECT_EQ(Cond(VIF_Condenser_inverter_ctrl), 0);
}

TEST_F(Conditions, HeatReclaimMinimumOffFollowsTheRunningRefrigerationTask)
{
    constexpr int32_t MIN_OFF_SECONDS = 10;
    // Rack 1: heat reclaim with one stage, locked out below 100 psi of head pressure until it is
    // back above 150 psi and the minimum off time has run.
    Rack(1, {});
    Set(1, rfhr_cntl_enabl, 1);
    Set(1, rfhr_num_of_stages, 1);
    // The output and the pressure sensor must be wired before the tasks start. Plant_wire returns
    // the point number, and without a positive one the rest of the test would have nothing to
    // control or read.
    ASSERT_GT(Plant_wire(rfhr_outp, 1, 1), 0);
    const int32_t head = Plant_wire(rfcd_dsch_psi, 1);
    ASSERT_GT(head, 0);
    Set(1, rfhr_shut_lo_dsch_psi_enabl, 1);
    ASSERT_EQ(Db_putfval(100.0f, rfhr_shut_psi_sp, 1), DB_AOK);
    ASSERT_EQ(Db_putfval(150.0f, rfhr_shut_psi_sp_cutin, 1), DB_AOK);
    Set(MIN_OFF_SECONDS, rfhr_min_off_time, 1);
    Set(1, syst_refr_algo_interval);   // the algorithm pass every second
    // Point numbers start at 1 and the stored values at 0, hence head - 1. The 90 psi are in place
    // before control starts, so the first passes already see a pressure below the 100 psi limit
    // and lock the stage out.
    pv::anlg_current_value(head - 1) = To_tenths(90.0f);
    Install_task(REFR_ID, Refr_task);
    Install_task(SMON_ID, Smon_task);
    ASSERT_TRUE(Plant_start_control());

    cur_dim[DK_RK] = 1;
    Advance(3000);
    EXPECT_EQ(Cond(VIF_Heat_reclaim_in_min_off), 1);   // locked out: the countdown runs
    // 160 psi is above the 150 psi cut-in, so from here on only the minimum off time can hold the
    // stage.
    pv::anlg_current_value(head - 1) = To_tenths(160.0f);   // released
    int32_t seconds = 0;
    // The limit of 3 * 10 = 30 seconds makes a countdown that never ends fail the checks below
    // instead of hanging the test.
    while (Cond(VIF_Heat_reclaim_in_min_off) && seconds < 3 * MIN_OFF_SECONDS) {
        Advance(1000);
        ++seconds;
    }
    // Some of the off time may already have run during the three seconds before the release, and
    // the loop counts in whole seconds. The measured rest is therefore accepted from 6 to 10
    // seconds.
    EXPECT_GE(seconds, MIN_OFF_SECONDS - 4);
    EXPECT_LE(seconds, MIN_OFF_SECONDS);
    Advance(3000);
    EXPECT_EQ(Cond(VIF_Heat_reclaim_in_min_off), 0);
    // Another rack's countdown is not this one's; no rack selected, none.
    cur_dim[DK_RK] = 2;
    EXPECT_EQ(Cond(VIF_Heat_reclaim_in_min_off), 0);
    cur_dim[DK_RK] = 0;
    EXPECT_EQ(Cond(VIF_Heat_reclaim_in_min_off), 0);
    // The running task leaves a timer behind, and a negative id means there is none. It is deleted
    // so that it doesn't fire into a later test of the same process.
    if (refr_timer_id >= 0)
        Timer_delete(refr_timer_id);
}

// ---------------------------------------------------------------------------------------------
// Circuits, case controllers and defrost.

TEST_F(Conditions, CircuitListOfSevenAtFiveRowsAPage)
{
    cur_dim[DK_SG] = 1;
    Set(7, rfct_num_of_circuits, 1);
    const struct {
        MMI_ID screen;
        int32_t page;
        uint16_t last_row;
        bool ends;
    } cases[] = {{SCN_01_0301, 1, 5, false}, {SCN_01_0301, 2, 2, true},
                 {SCN_01_1200, 1, 5, false}, {SCN_01_1200, 2, 2, false}};
    // Seven circuits fill page 1 and leave rows 1 and 2 on page 2. Both screens show the same
    // rows; they differ only in paging, which 01_0301 ends on the last page and 01_1200 leaves
    // alone.
    for (const auto& c : cases) {
        Show(c.screen);
        Page(c.page, 5);
        for (uint16_t row = 1; row <= 5; ++row) {
            Row(row);
            // On the last page paging ends for shown rows too, not only for empty ones, so it has
            // to be switched on before each row for the check to speak of that row.
            Paging_on();
            EXPECT_EQ(Cond(VIF_Number_of_circuits), row <= c.last_row ? 1 : 0) << c.page << "/" << row;
            EXPECT_EQ(Paging_ended(), c.ends) << c.screen << "/" << c.page << "/" << row;
        }
    }
}

TEST_F(Conditions, DefrostTerminatedAsksTheCaseInputOnlyDuringItsDefrost)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 2;
    cur_dim[DK_CA] = 3;
    // The case's termination input, allocated as the set-up screens allocate it.
    Set(DB_POINT_ALLOCATE, rfct_defr_term, 1, 2, 3);
    const int32_t input = Db_getval(rfct_defr_term, 1, 2, 3);
    ASSERT_GT(input, 0);
    const struct {
        int32_t per_case, status, input_on;
        uint8_t terminated;
    } cases[] = {
        {0, 3, 0, 1}, {1, 1, 0, 1}, {1, 5, 0, 1},   // no own outputs, or not defrosting
        {1, 3, 1, 1}, {1, 4, 1, 1}, {1, 3, 0, 0}, {1, 4, 0, 0},
    };
    // The input decides only when the circuit has an output for each case and its status is 3 or
    // 4. With status 1 or 5, or without outputs of their own, the answer is 1 although the input
    // is off.
    for (const auto& c : cases) {
        Set(c.per_case, rfct_term_output_each_case, 1, 2);
        Set(c.status, rfct_algo_status, 1, 2);
        Set(c.input_on, digi_current_value, DB_IDX_POINT, input);
        EXPECT_EQ(Cond(VIF_Defrost_Terminated), c.terminated) << c.per_case << c.status << c.input_on;
        EXPECT_EQ(Cond(VIF_Defrost_Terminated_Not), c.terminated ? 0 : 1);
    }
    // A case without a termination input is not terminated by one.
    Set(1, digi_current_value, DB_IDX_POINT, input);
    // The last case left per-case outputs on and status 4, the state in which the input decides.
    // The input was on when it was freed, so a 0 shows that the old point is no longer read.
    Set(DB_POINT_FREE, rfct_defr_term, 1, 2, 3);
    EXPECT_EQ(Cond(VIF_Defrost_Terminated), 0);
}

TEST_F(Conditions, CaseControllerTerminationsByControllerAndValve)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    const struct {
        int32_t controller, valve;   // rf59_type 0: 594, 1: 596; rf59_valve_type
        uint8_t first, second;
    } cases[] = {{1, 1, 1, 0}, {1, 0, 1, 0}, {1, 2, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 2, 0, 0}};
    // Termination 1 needs controller type 1 with valve type 0 or 1. Termination 2 takes type 1
    // with valve 2, or type 0 with valve 0 or 1. No pair gives both, and type 0 with valve 2 gives
    // neither.
    for (const auto& c : cases) {
        Set(c.controller, rf59_type, 1, 1);
        Set(c.valve, rf59_valve_type, 1, 1);
        EXPECT_EQ(Cond(VIF_Use_defrost_termination1), c.first) << c.controller << c.valve;
        EXPECT_EQ(Cond(VIF_Use_defrost_termination2), c.second) << c.controller << c.valve;
    }
}

// ---------------------------------------------------------------------------------------------
// HVAC units.

TEST_F(Conditions, CoolingStageRowsOfTheControlMethods)
{
    cur_dim[DK_AH] = 1;
    const struct {
        int32_t method, stages;
        uint16_t last_row;
    } cases[] = {{3, 1, 4}, {3, 0, 0}, {0, 2, 2}, {0, 6, 6}};
    // In method 0 the rows equal the stages, so 2 stages end at row 2. In method 3 a single stage
    // already gives four rows, and no stages give none.
    for (const auto& c : cases) {
        Set(c.method, hvac_cntl_mthd, 1);
        Set(c.stages, hvcl_num_of_cool_stages, 1);
        if (c.last_row > 0) {
            Row(c.last_row);
            EXPECT_EQ(Cond(VIF_Number_of_cooling_stages), 1) << c.method << "/" << c.stages;
        }
        Row(static_cast<uint16_t>(c.last_row + 1));
        EXPECT_EQ(Cond(VIF_Number_of_cooling_stages), 0) << c.method << "/" << c.stages;
    }
}

TEST_F(Conditions, DehumidificationEndsPagingWheneverItIsFalse)
{
    cur_dim[DK_AH] = 1;
    Set(3, hvac_cntl_mthd, 1);
    Set(2, hvdh_num_stages, 1);
    Set(0, hvdh_type, 1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Use_dehumidification), 1);   // stages of method 3, whatever the type
    EXPECT_FALSE(Paging_ended());
    // With type 0 and no stages left nothing makes the member true. Paging is still on from the
    // check above, so its end belongs to this call.
    Set(0, hvdh_num_stages, 1);
    EXPECT_EQ(Cond(VIF_Use_dehumidification), 0);
    EXPECT_TRUE(Paging_ended());
    // Reached through another member that asks it.
    Set(1, hvdh_nsetbk_enable, 1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Night_setback_4_dehum), 0);
    EXPECT_TRUE(Paging_ended());
    // Not asked when the member's first operand is false.
    Set(0, hvdh_nsetbk_enable, 1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Night_setback_4_dehum), 0);
    EXPECT_FALSE(Paging_ended());
    // The stage count is still 0 and the method still 3, so the answer turns true through the type
    // alone.
    Set(2, hvdh_type, 1);
    Set(1, hvdh_nsetbk_enable, 1);
    EXPECT_EQ(Cond(VIF_Night_setback_4_dehum), 1);
}

TEST_F(Conditions, DamperLockoutMaskBitsNeedTheDamper)
{
    cur_dim[DK_AH] = 1;
    // 5 is binary 101: two bits are set, so exactly two of the four lockouts answer true. With the
    // damper disabled the mask keeps its 5 and all four must still be false.
    Set(5, hvdm_amb_lockout_enable, 1);
    const MMI_ID ids[] = {VIF_Rtc_damper_temp_lockout_enab, VIF_Rtc_damper_dewpt_lockout_enab,
                          VIF_Rtc_damper_humid_lockout_enab, VIF_Rtc_damper_co2_temp_lockout_enab};
    const struct {
        int32_t damper;
        uint8_t shown[4];
    } cases[] = {{1, {1, 1, 0, 0}}, {0, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        Set(c.damper, hvdm_damper_enabled, 1);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Cond(ids[k]), c.shown[k]) << c.damper << "/" << ids[k];
    }
}

TEST_F(Conditions, HeatingOfTheControlMethods)
{
    cur_dim[DK_AH] = 1;
    Set(1, hvht_aux_type, 1);
    const struct {
        HVAC_CNTL_MTHD method;
        int32_t aux_stages;
        uint8_t any, aux;
    } cases[] = {{HVAC_CNTL_MTHD_CT_DASH_65, 2, 0, 1},   {HVAC_CNTL_MTHD_CT_DASH_1024, 2, 0, 1},
                 {HVAC_CNTL_MTHD_RI4, 0, 0, 0},          {HVAC_CNTL_MTHD_RI4, 2, 1, 1},
                 {HVAC_CNTL_MTHD_AHU, 0, 1, 1},          {HVAC_CNTL_MTHD_GENERIC, 2, 1, 0}};
    // The two answers are independent. The CT methods give auxiliary heating without any heating,
    // GENERIC gives the reverse, and RI4 follows its stage count for both: 0 stages give 0 and 0,
    // 2 stages give 1 and 1.
    for (const auto& c : cases) {
        // The configuration as it stands (a method's set-up action would reset the heating).
        pv::hvac_cntl_mthd(0) = c.method;
        Set(c.aux_stages, hvht_num_of_aux_heat_stages, 1);
        EXPECT_EQ(Cond(VIF_Have_any_heating), c.any) << Param_value_name(c.method);
        EXPECT_EQ(Cond(VIF_Have_aux_heating), c.aux) << Param_value_name(c.method);
    }
}

TEST_F(Conditions, RooftopUnitsAreLookedForAmongTheUnitsInUse)
{
    Set(2, hvac_num_of_ahu);
    Set(2, hvac_cntl_mthd, 3);   // a rooftop unit beyond the units in use
    EXPECT_EQ(Cond(VIF_Have_any_rtcs), 0);
    Set(2, hvac_cntl_mthd, 2);
    EXPECT_EQ(Cond(VIF_Have_any_rtcs), 1);
    // A loaded count beyond the units: the walk stops at the last unit.
    Set(0, hvac_cntl_mthd, 2);
    Set(2, hvac_cntl_mthd, 45);
    const uint32_t faults = pv::index_faults;
    pv::hvac_num_of_ahu() = 255;
    EXPECT_EQ(Cond(VIF_Have_any_rtcs), 1);
    EXPECT_EQ(pv::index_faults, faults);
}

// ---------------------------------------------------------------------------------------------
// Lighting, overrides and holidays.

TEST_F(Conditions, ZoneTypeRelabelsTheFieldOnTwoScreensForControlPointZones)
{
    cur_dim[DK_LZ] = 1;
    // Panel zones need panels of their make.
    Set(1, lite_num_of_panels);
    Set(1, lite_num_of_cutlers);
    // The starting label differs from both replacement phrases, so a field that was left alone can
    // be told from one that was relabelled.
    constexpr MMI_ID LABEL = FPH_Close;
    const struct {
        MMI_ID screen;
        int32_t type;
        MMI_ID label;
    } cases[] = {
        {SCN_03_0305, 2, FPH_Num_of_control_points____}, {SCN_03_0102, 0, FPH_Control_Points},
        {SCN_03_0305, 1, LABEL}, {SCN_03_0102, 1, LABEL}, {SCN_01_0301, 2, LABEL},
    };
    for (const auto& c : cases) {
        Set(c.type, lite_zone_type, 1);
        Show(c.screen);
        // The member may overwrite the label, so it is set anew for each case. Its answer is 1 in
        // all of them; the work it does is the change to the field.
        Row(1)->phrase_id = LABEL;
        EXPECT_EQ(Cond(VIF_Lite_zone_type), 1);
        EXPECT_EQ(field.phrase_id, c.label) << c.screen << "/" << c.type;
    }
    // Called by name outside a draw there is no field to relabel.
    global_v_fld = nullptr;
    // The member must test the field pointer before writing the label, and it still answers 1 when
    // there is none.
    EXPECT_EQ(Lite_zone_type(), 1);
}

TEST_F(Conditions, RelayRowsRelabelOnlyTheRelayWording)
{
    cur_dim[DK_LZ] = 1;
    Set(1, lite_num_of_cutlers);
    Set(2, lite_zone_type, 1);
    Set(3, lite_num_of_relays, 1);
    const struct {
        MMI_ID id, label, becomes;
    } cases[] = {
        {VIF_Number_of_relays, FPH_Always_keep_1_relay_on___, FPH_Always_keep_1_point_on___},
        {VIF_Number_of_relays, FPH_Select_relay_to_keep_on__, FPH_Select_relay_to_keep_on__},
        {VIF_Lite_no_auto_rotate, FPH_Select_relay_to_keep_on__, FPH_Select_point_to_keep_on__},
        {VIF_Lite_no_auto_rotate, FPH_Always_keep_1_relay_on___, FPH_Always_keep_1_relay_on___},
    };
    // Each member replaces one phrase only: Number_of_relays the "always keep" wording,
    // Lite_no_auto_rotate the "select" wording. Given the other's phrase, each leaves it as it is.
    // The returned value is ignored because only the label is under test.
    for (const auto& c : cases) {
        Row(1)->phrase_id = c.label;
        Cond(c.id);
        EXPECT_EQ(field.phrase_id, c.becomes) << c.id << "/" << c.label;
    }
    // With zone type 1 the same member meets the phrase it replaced under type 2 and must leave
    // it.
    Set(1, lite_zone_type, 1);
    Row(1)->phrase_id = FPH_Always_keep_1_relay_on___;
    EXPECT_EQ(Cond(VIF_Number_of_relays), 1);
    EXPECT_EQ(field.phrase_id, FPH_Always_keep_1_relay_on___);
}

TEST_F(Conditions, ThirtyZonesEndOnRowTenOfTheThirdPage)
{
    Set(30, lite_num_of_zones);
    const struct {
        int32_t page;
        uint16_t row;
        uint8_t shown;
    } cases[] = {{1, 10, 1}, {3, 10, 1}, {4, 1, 0}, {5, 1, 0}};
    // Page 3 row 10 is zone 2 * 10 + 10 = 30, the last one; page 4 row 1 would be zone 31. Both
    // members must agree on each of these rows.
    for (const auto& c : cases) {
        Page(c.page, 10);
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Number_of_lighting_zones), c.shown) << c.page << "/" << c.row;
        EXPECT_EQ(Cond(VIF_Lighting_zones_in_next_page), c.shown) << c.page << "/" << c.row;
    }
}

TEST_F(Conditions, HolidayListEndsWithTheEighthHoliday)
{
    for (int32_t h = 1; h <= 8; ++h)
        Set(1, syst_hol_config, h);
    Page(4, 2);   // page index 3
    // Row 2 of this page is entry 3 * 2 + 2 = 8, and row 3 would be a ninth holiday, which does
    // not exist although all eight are configured.
    Row(2);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Holidays_in_next_page), 1);   // holiday 8
    EXPECT_FALSE(Paging_ended());
    EXPECT_EQ(Cond(VIF_Number_of_holidays), 1);
    Row(3);
    EXPECT_EQ(Cond(VIF_Holidays_in_next_page), 0);
    EXPECT_TRUE(Paging_ended());
    EXPECT_EQ(Cond(VIF_Number_of_holidays), 0);
    // A holiday not configured ends the list too.
    Set(0, syst_hol_config, 3);
    // Page 2 row 1 is entry 3, the holiday just switched off. The list ends there even though
    // holidays 4 to 8 are still configured.
    Page(2, 2);
    Row(1);
    Paging_on();
    EXPECT_EQ(Cond(VIF_Holidays_in_next_page), 0);
    EXPECT_TRUE(Paging_ended());
}

TEST_F(Conditions, FailSafeFlagAndSchedules)
{
    cur_dim[DK_LZ] = 2;
    Set(1, lite_failsafe_enable, 2);
    EXPECT_EQ(Lite_zone_failsafe(), 1);
    EXPECT_EQ(Cond(VIF_Lite_need_any_sched_type), 1);
    Page(1, 2);
    Row(1);
    EXPECT_EQ(Cond(VIF_Out_failsafe_and_no_more_scheds), 1);
    // With no schedules the zone has run out on page 1 row 1; with two there are schedules left to
    // show, and the fail-safe flag alone is no longer enough.
    Set(2, lite_num_of_scheds, 2);
    EXPECT_EQ(Cond(VIF_Out_failsafe_and_no_more_scheds), 0);
    cur_dim[DK_LZ] = 0;   // no zone: the stored flag's default
    EXPECT_EQ(Lite_zone_failsafe(), 0);
}

// ---------------------------------------------------------------------------------------------
// Lists, pages, leak detectors, alarms and communication.

TEST_F(Conditions, EvaporatorAndDuplicateListsCompareDifferently)
{
    // The evaporator list shows rows below its number and the duplicate list rows up to and
    // including it. With 3 in both, row 3 is where they part.
    evap_num = 3;
    numDupes = 3;
    const struct {
        uint16_t row;
        uint8_t evaporator, duplicate;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 0, 0}};
    Page(1, 0);
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Number_of_evaporators), c.evaporator) << c.row;
        EXPECT_EQ(Cond(VIF_Number_of_duplicates), c.duplicate) << c.row;
    }
    numDupes = 14;
    // No rows per page are given, so the member uses its own twelve: 12 + 2 = 14, equal to
    // numDupes and therefore still shown.
    Page(2, 0);
    Row(2);   // entry 14
    EXPECT_EQ(Cond(VIF_Number_of_duplicates), 1);
}

// Adds to the condition fixture what the network alarm tests need: a writer for the status byte,
// the fourth of a log entry, and the status values the three conditions tell apart. Positions
// count from 0 as in the log's index, and the writer adds the 1 that Set expects.
class NetworkLog : public Conditions {
protected:
    // Log position p (0-based) with a status byte.
    static void Entry(int32_t p, int32_t status) { Set(status, alog_network_data, p + 1, 4); }
    static constexpr int32_t ACTIVE = 0, ACKED = 2, CLEARED = 14;
};

TEST_F(NetworkLog, TheWalkStartsBehindTheNextPositionAndWrapsToTheLast)
{
    // The index names the position written next, so the newest entry lies just before it. From 0
    // the walk wraps to 249 and, with a count of 3, goes on to 248 and 247. Position 0 is active
    // but not visited, so row 2 of the active list stays empty.
    Set(0, alog_network_index);
    Set(3, alog_network_count);
    Entry(249, ACKED);   // the newest
    Entry(248, ACTIVE);
    Entry(247, CLEARED);
    Entry(0, ACTIVE);    // not in use
    Page(1, 5);
    Row(1);
    EXPECT_EQ(Cond(VIF_Have_an_active_network_alarm), 1);
    EXPECT_EQ(Cond(VIF_Have_an_acknowleged_network_alarm), 1);
    EXPECT_EQ(Cond(VIF_Have_a_cleared_network_alarm), 1);
    Row(2);
    EXPECT_EQ(Cond(VIF_Have_an_active_network_alarm), 0);
    EXPECT_EQ(Cond(VIF_Have_an_acknowleged_network_alarm), 0);
    // Only the newest entry in use: the active one behind it is not visited.
    Set(1, alog_network_count);
    Row(1);
    EXPECT_EQ(Cond(VIF_Have_an_active_network_alarm), 0);
    EXPECT_EQ(Cond(VIF_Have_an_acknowleged_network_alarm), 1);
}

TEST_F(NetworkLog, LoadedPositionsOutsideTheLogAreWalkedWithinIt)
{
    // The log has 250 positions and all are active, so the number of true rows equals the number
    // of entries visited. A walk that trusted the count of 255 would make row 251 true as well.
    for (int32_t p = 0; p < 250; ++p)
        Entry(p, ACTIVE);
    const uint32_t faults = pv::index_faults;
    pv::alog_network_index() = 255;   // as a loaded image may hold them
    pv::alog_network_count() = 255;
    Page(1, 255);
    for (uint16_t row : {1, 250, 251, 255}) {
        Row(row);
        EXPECT_EQ(Cond(VIF_Have_an_active_network_alarm), row <= 250 ? 1 : 0) << row;
    }
    cur_screen_def.number = 402;
    // 250 entries at 100 a page need three pages, the last one half full.
    Page(1, 100);
    EXPECT_EQ(Cond(VIF_Have_more_network_alarm_pages), 1);
    EXPECT_EQ(total_pages, 3);
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(NetworkLog, MorePagesCountTheListOfTheShownScreen)
{
    Set(12, alog_network_count);
    for (int32_t p = 0; p < 12; ++p)
        Entry(p, p < 7 ? ACTIVE : p < 11 ? ACKED : CLEARED);
    const struct {
        uint16_t number;
        int32_t page;
        int32_t pages;
        uint8_t more;
    } cases[] = {{402, 1, 2, 1}, {402, 2, 2, 0}, {403, 1, 1, 0}, {404, 1, 1, 0}, {405, 1, 0, 0}};
    // The log holds 7 active, 4 acknowledged and 1 cleared entries, listed by screens 402, 403 and
    // 404. At five a page that is 2, 1 and 1 pages. Screen 405 has 0 pages, so it has no more
    // either and ends paging.
    for (const auto& c : cases) {
        cur_screen_def.number = c.number;
        Page(c.page, 5);
        // The preset of -1 can't be a page count, so a member that failed to write total_pages
        // would be noticed.
        total_pages = -1;
        Row(1);
        Paging_on();
        EXPECT_EQ(Cond(VIF_Have_more_network_alarm_pages), c.more) << c.number << "/" << c.page;
        EXPECT_EQ(total_pages, c.pages) << c.number << "/" << c.page;
        EXPECT_EQ(Paging_ended(), c.more == 0) << c.number << "/" << c.page;
    }
    // Off the three lists: the page-up field shows, and nothing is counted.
    cur_screen_def.number = 401;
    Row(1)->phrase_id = FPH_PG_UP;
    EXPECT_EQ(Cond(VIF_Have_more_network_alarm_pages), 1);
    // Without rows per page the page count stays.
    Page(1, 0);
    total_pages = 7;
    Cond(VIF_Have_more_network_alarm_pages);
    EXPECT_EQ(total_pages, 7);
}

TEST_F(Conditions, PointListRowsReadOnlyEntriesInUse)
{
    bdpt_list_len = 3;
    bdpt_list[0].kind = BDPT_KIND_RO;
    bdpt_list[1].kind = BDPT_KIND_OI;
    bdpt_list[2].kind = BDPT_KIND_RO;
    bdpt_list[3].kind = BDPT_KIND_RO;   // beyond the entries in use
    Page(1, 5);
    const struct {
        uint16_t row;
        uint8_t first_case;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {255, 0}};
    // Entry 4 has a matching kind but lies beyond the length, so row 4 must be false. Row 0 is
    // treated differently by the two members: it is no first case, yet VIF_Have_a_bdpt checks only
    // the upper end and answers 1.
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_First_case_on_circuit), c.first_case) << c.row;
        EXPECT_EQ(Cond(VIF_Have_a_bdpt), c.row <= 3 ? 1 : 0) << c.row;
    }
    Paging_on();
    EXPECT_EQ(Cond(VIF_Have_more_service_pages), 0);
    EXPECT_TRUE(Paging_ended());
}

TEST_F(Conditions, CommunicationAlarmActionOfTheRowsPoint)
{
    // Row 2 shows entry 2: the node-kind byte and the node's address name the alarm.
    bdpt_list_len = 2;
    // Row 2 is list index 1. The indices 5 and 12 of the alarm parameter below are this entry's
    // kind and node address, so they must be kept in step with it.
    bdpt_list[1].kind = BDPT_KIND_59X;
    bdpt_list[1].index[0] = 12;
    Set(3, alms_io_comm_error, 5, 12);
    Set(1, acfg_use_s5_extra_action);
    Page(1, 5);
    Row(2);
    EXPECT_EQ(Get_alrm_io_comm_enab_raw(), 3);
    EXPECT_EQ(Cond(VIF_Have_a_bdpt_and_S5_action), 1);
    EXPECT_EQ(Cond(VIF_Have_a_bdpt_and_S5_action_not), 0);
    // The raw value is still read, but 1 does not count as the extra action, where 3 did.
    Set(1, alms_io_comm_error, 5, 12);
    EXPECT_EQ(Cond(VIF_Have_a_bdpt_and_S5_action), 0);
    // An entry whose bytes name no alarm reads nothing.
    bdpt_list[1].kind = Bdpt_kind_from_number(200);
    EXPECT_EQ(Get_alrm_io_comm_enab_raw(), 0);
    Row(3);
    EXPECT_EQ(Get_alrm_io_comm_enab_raw(), 0);
}

TEST_F(Conditions, CellsOutsideTheTableAreNeitherSetNorZero)
{
    Mmi_cell_set(4, 9);
    const struct {
        uint16_t row;
        uint8_t data, zero;
    } cases[] = {{4, 1, 0}, {5, 0, 1}, {0, 0, 1}, {255, 0, 1}, {256, 0, 0}, {65535, 0, 0}};
    // The two conditions are not opposites: rows 256 and 65535 are outside the table and answer 0
    // to both. The row must not be cut to eight bits, as 256 would then become cell 0 and be
    // reported as zero.
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Cell_has_data), c.data) << c.row;
        EXPECT_EQ(Cond(VIF_Cell_is_zero), c.zero) << c.row;
    }
}

TEST_F(Conditions, PhoneSchedulesBeyondTheThirdAreFalse)
{
    cur_dim[DK_PN] = 2;
    Set(1, comm_phone_sched_type, 2, 3);
    const uint32_t faults = pv::index_faults;
    const struct {
        uint16_t row;
        uint8_t active;
    } cases[] = {{2, 0}, {3, 1}, {4, 0}, {0, 0}};
    // Row 3 is the last schedule a phone has. Rows 4 and 0 must be refused before the read, which
    // the unchanged fault count confirms.
    for (const auto& c : cases) {
        Row(c.row);
        EXPECT_EQ(Cond(VIF_Is_phone_schedule_active), c.active) << c.row;
        EXPECT_EQ(Cond(VIF_Is_IP_schedule_active), c.active) << c.row;
    }
    EXPECT_EQ(pv::index_faults, faults);
}

TEST_F(Conditions, ControllerListPagesOnToTheControllerScreen)
{
    Set(7, syst_num_of_qzc81s);
    Page(1, 5);
    // Seven controllers leave two for page 2. A true answer also sets the next page of the current
    // screen, so asking this condition changes where paging leads.
    EXPECT_EQ(Cond(VIF_Have_more_qzc81s), 1);
    EXPECT_EQ(cur_screen_def.next_page, SCN_08_0101);
    Page(2, 5);
    EXPECT_EQ(Cond(VIF_Have_more_qzc81s), 0);
    EXPECT_TRUE(Paging_ended());
}

TEST_F(Conditions, LeakDetectorRowsBeyondTheirDimensionsAreFalse)
{
    Set(2, glob_leak_number_of_detectors);
    // The type is set on detector 2 and the zone on detector 1, so each member answers true for
    // its own row and detector only.
    Set(1, glob_leak_type, 2);
    Set(1, glob_leak_monitor_zone, 1, 16);
    Page(1, 5);
    Row(2);
    EXPECT_EQ(Cond(VIF_Yokogawa), 1);
    EXPECT_EQ(Cond(VIF_No_yokos_at_all), 0);
    cur_dim[DK_LEAK] = 0;
    EXPECT_EQ(Cond(VIF_Leak_is_Yokogawa), 0);
    cur_dim[DK_LEAK] = 1;
    Row(16);
    EXPECT_EQ(Cond(VIF_Yokogawa_zones), 1);
    // The count is taken before zone 17 and detector entry 51 are asked, so one comparison at the
    // end covers both rows.
    const uint32_t faults = pv::index_faults;
    Row(17);
    EXPECT_EQ(Cond(VIF_Yokogawa_zones), 0);
    Page(11, 5);   // entry 51
    Row(1);
    EXPECT_EQ(Cond(VIF_Yokogawa), 0);
    EXPECT_EQ(pv::index_faults, faults);
}

// ---------------------------------------------------------------------------------------------
// The table.

TEST_F(Conditions, NoRowIsLeftOnTheInertBody)
{
    const std::set<int32_t> inert = Inert_members();
    // An unreadable list would give an empty set, and the loop's first check would pass for each
    // row without proving anything. The second check asks the installed table, independently of
    // the list; its index starts at MMI_COND_FIRST.
    ASSERT_TRUE(Inert_list_readable()) << SCREENS_INERT_MEMBERS;   // the list of the other members is there
    for (const COND_ROW& r : cond_rows) {
        EXPECT_EQ(inert.count(r.id), 0u) << r.id << " " << r.name;
        EXPECT_NE(mmi_fn.cond[r.id - MMI_COND_FIRST], Mmi_inert_cond) << r.id << " " << r.name;
    }
}

TEST_F(Conditions, MembersCalledByNameActAsByIdAndNeedNoField)
{
    // The same member by name and by id, with and without a field being decided.
    cur_dim[DK_SG] = 1;
    Set(7, rfct_num_of_circuits, 1);
    Show(SCN_01_0301);
    Page(2, 5);
    // Page 2 row 2 is the seventh and last circuit, where the member both answers 1 and ends
    // paging, so the call by name can be compared on both effects.
    Row(2);
    Paging_on();
    const uint8_t by_id = Cond(VIF_Number_of_circuits);
    const bool ended = Paging_ended();
    // The call by id has ended paging; without switching it on again the second comparison would
    // see the old state.
    Paging_on();
    EXPECT_EQ(Number_of_circuits(), by_id);
    EXPECT_EQ(Paging_ended(), ended);
    // Without a field the row counts as 0. On page 2 that is entry 5 + 0, still within the seven
    // circuits, so the answer is 1.
    global_v_fld = nullptr;   // row 0
    EXPECT_EQ(Number_of_circuits(), 1);
    EXPECT_EQ(Number_of_unloaders(), 1);
}

}  // namespace
