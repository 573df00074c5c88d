// The set functions through the set dispatch: every member (7819 has no row) on one fixture with
// what its row writes, the members whose targets follow the configuration, and the ids the
// members call by.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/calfill.h"
#include "Mmi/dynlist.h"
#include "Mmi/grid.h"
#include "Mmi/histsetup.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/listedit.h"
#include "Mmi/mminames.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/Mmi/mmi_test.h"

namespace {

// Every field starts with this target, so a check can tell apart three outcomes: a member that
// leaves the target alone (rows 7752 and 7807 still expect this value), one that clears it to 0,
// and one that picks a screen. Row 7789 also expects it in pending_screen_moi, while the field
// itself gets 6761.
constexpr MMI_ID OLD_TARGET = 7000;
// The position a member takes its index from. It is neither 0 nor one of the fixed values 1 and 2
// that rows 7730 to 7733 expect, so a 3 in cur_dim points to the ordinal as its source. Rows that
// need another position overwrite the field's ordinal in their prep: row 7727 uses 37 and expects
// the digits split, 3 in DK_AUTHC and 7 in DK_ACCTC.
constexpr uint16_t ORDINAL = 3;

// Gives each member the same small screen to act on: two fields, of which field 0 is the focused
// one. Members take no arguments but the id and answer through globals (cur_dim, the field's
// target, dynlist_cb, database parameters), so a test sets globals, calls Run and reads globals
// back.
class SetFnTest : public MmiTest {
protected:
    // The framework calls this once per test, and the table test calls it again before each row. A
    // global that a new row changes therefore has to be put back here or in the base class, or it
    // carries over into the rows behind it.
    void SetUp() override
    {
        // The base runs first so that the assignments below have the last word on the state both
        // of them touch.
        MmiTest::SetUp();
        Task_system_init();
        cur_screen_def = SCREEN_DEF{};
        // Field 0 is the focused field and field 1 a second one on the same screen. Rows 7729 to
        // 7736 and 7784 put a bnum into field 1 and run the member on field 0, to see it redirect
        // the other field.
        cur_screen_def.field_count = 2;
        cur_screen_def.access = SCREEN_ACCESS_CONFIG;
        for (int32_t i = 0; i < 2; ++i) {
            screen_fields[i] = SCREEN_FIELD{};
            // Both fields get the same ordinal, so a member that rewrites the ordinal of field 1
            // shows: rows 7730 and 7731 expect it to become 1 and 2 instead of 3.
            screen_fields[i].ordinal = ORDINAL;
            screen_fields[i].target_id = OLD_TARGET;
            screen_fields[i].width = 12;
            screen_fields[i].editable = 1;
        }
        current_location = 0;
        // First page with no fields per page, so paging adds nothing to the ordinal. Row 7788 sets
        // page 2 with 5 fields per page and expects 8, which is one full page of 5 plus ordinal 3.
        page_num = 1;
        flds_per_page = 0;
    }
    // Returns a reference into the live array, so a test that assigns through it changes what the
    // member sees. The table rows spell out screen_fields[0] instead, because their lambdas stand
    // outside the class and cannot reach a protected member.
    static SCREEN_FIELD& F() { return screen_fields[0]; }
    // Runs a member through the dispatch with the field focused.
    static void Run(MMI_ID id)
    {
        // Set anew on each run, so a member always starts from field 0, whatever an earlier call
        // left in the pointer.
        global_v_fld = &F();
        Call_set_fn(id);
    }
    static MMI_ID Target() { return F().target_id; }
};

// Prepares the list for row 7724. It is a function because the commas inside the braces of
// EVAP_ENTRY would split the argument of the ROW macro: the preprocessor shields commas in
// parentheses, not in braces.
void Evap_at_3()
{
    // The index matches ORDINAL, so the member lands on this entry. The 2, 5 and 4 all differ, and
    // row 7724 expects them in DK_SG, DK_CT and DK_CA in that order, so a mix-up between them
    // would fail.
    evaporator_list[3] = EVAP_ENTRY{RFCT_TYPE_OWN_SENSORS, 2, 5, 4, 0};
    // The end mark sits directly behind the filled entry, and evap_num is set to the same index,
    // 4, so the mark and the count agree on where the list stops.
    evaporator_list[4].type = EVAP_LIST_END;
    evap_num = 4;
}

// What a member writes, checked after it ran on the fixture.
struct MEMBER_ROW {
    MMI_ID id;
    // Plain function pointers, so only lambdas without captures fit: prep and check can share data
    // only through globals. prep runs after SetUp and may overrule anything SetUp chose.
    void (*prep)();
    void (*check)();
};

// Pastes prep and check as statement lists, so several statements joined by semicolons form one
// argument, and an empty prep leaves just an empty statement. A comma outside parentheses would
// start a new macro argument.
#define ROW(id, prep, check) {id, [] { prep; }, [] { check; }}
// The # operator takes the argument unexpanded, so a failure prints the slot's name, such as
// DK_SG, rather than its number.
#define DIM(kind, value) EXPECT_EQ(cur_dim[kind], value) << #kind
#define TARGET(value) EXPECT_EQ(screen_fields[0].target_id, value)
// The dispatch clears dynlist_cb before a member runs, so a match here means that this member
// installed the function and not an earlier row.
#define CB(fn) EXPECT_EQ(dynlist_cb, fn)
// Checks only that the member put some text on the message line, not which text.
#define MSG EXPECT_NE(msg_line.text[0], '\0')
// Reads the parameter at index 1. Rows that look at a parameter without an index, such as
// list_class or list_dim1, call Db_getval themselves.
#define PARM(pnum, value) EXPECT_EQ(Db_getval(pnum, 1), value) << #pnum

// Slots in cur_dim count from 1, while the pv accessors count from 0. In row 7706 racks exist at
// pv indexes 1, 3 and 4, which are racks 2, 4 and 5; ordinal 3 asks for the third existing rack,
// so DK_RK becomes 5. In row 7708 rack 1 is pv index 0 and ordinal 3 is pv index 2, whose stored
// group 5 ends up in DK_SG. Db_putval takes the value first and then the parameter and its
// indexes, which count from 1.
const MEMBER_ROW member_rows[] = {
    ROW(7703, , DIM(DK_11, 3)),
    ROW(7704, , DIM(DK_1440, 3)),
    ROW(7705, , DIM(DK_FN, 3); DIM(DK_11, 3)),
    ROW(7706, pv::refr_rack_exists(1) = 1; pv::refr_rack_exists(3) = 1; pv::refr_rack_exists(4) = 1, DIM(DK_RK, 5);
        EXPECT_EQ(Db_getval(list_dim1), 5)),
    ROW(7707, Mmi_cell_set(3, 2); pv::refr_sctn_grp_index(1, 0) = 4, DIM(DK_RK, 2); DIM(DK_SG, 4)),
    ROW(7708, cur_dim[DK_RK] = 1; pv::refr_sctn_grp_index(0, 2) = 5, DIM(DK_SG, 5)),
    ROW(7709, cur_dim[DK_RK] = 1; pv::refr_sctn_grp_index(0, 2) = 5; pending_screen_moi = 6700, DIM(DK_SG, 5);
        TARGET(6700)),
    ROW(7710, cur_dim[DK_RK] = 1; pv::rfcd_cond_style(0) = RFCD_COND_STYLE_EVAPORATIVE, TARGET(6754)),
    ROW(7711, cur_dim[DK_RK] = 1; pv::refr_num_of_sctn_grps_per_rack(0) = 1; pv::refr_sctn_grp_index(0, 0) = 2;
        pv::rfcd_cond_style(0) = RFCD_COND_STYLE_EVAPORATIVE; pv::rfcd_fan_style(0) = 1, DIM(DK_SG, 2); TARGET(6755)),
    ROW(7712, , DIM(DK_CP, 3); EXPECT_EQ(refresh_mode, REFRESH_REDRAW)),
    ROW(7713, cur_dim[DK_SG] = 1; Db_putval(0, rfct_type, 1, 3), DIM(DK_CT, 3); TARGET(6786)),
    ROW(7714, cur_dim[DK_SG] = 1, DIM(DK_RFDRV, 3); TARGET(0); DIM(DK_DFILE, 0)),
    ROW(7715, , DIM(DK_CT, 3)),
    ROW(7716, Db_putval(7, list_circ, 3); Db_putval(2, list_case, 3), DIM(DK_CT, 7); DIM(DK_CA, 2)),
    ROW(7717, , DIM(DK_LZ, 3)),
    ROW(7718, , DIM(DK_SICNV, 3)),
    ROW(7719, , DIM(DK_MISRO, 3)),
    ROW(7720, , DIM(DK_MISVO, 3)),
    ROW(7721, , DIM(DK_MOVR, 3)),
    ROW(7722, , DIM(DK_CT, 3); DIM(DK_CA, 1); EXPECT_EQ(current_evaporator, 3)),
    ROW(7723, , DIM(DK_AH, 3); EXPECT_EQ(Db_getval(list_dim1), 3)),
    ROW(7724, Evap_at_3(), EXPECT_EQ(current_evaporator, 3); DIM(DK_SG, 2);
        DIM(DK_CT, 5); DIM(DK_CA, 4)),
    ROW(7725, , DIM(DK_FN, 3)),
    ROW(7726, , DIM(DK_FN, 3); EXPECT_EQ(refresh_mode, REFRESH_REDRAW)),
    ROW(7727, screen_fields[0].ordinal = 37, DIM(DK_AUTHC, 3); DIM(DK_ACCTC, 7)),
    ROW(7728, , DIM(DK_AUTHC, 3)),
    ROW(7729, screen_fields[1].bnum = rfcd_fan_outp, DIM(DK_PP, 3);
        EXPECT_EQ(screen_fields[1].bnum, rfcd_evap_pump_outp)),
    ROW(7730, screen_fields[1].bnum = rfcd_fan_outp, DIM(DK_PP, 1);
        EXPECT_EQ(screen_fields[1].bnum, rfcd_evap_pump_outp); EXPECT_EQ(screen_fields[1].ordinal, 1)),
    ROW(7731, screen_fields[1].bnum = rfcd_fan_outp, DIM(DK_PP, 2); EXPECT_EQ(screen_fields[1].ordinal, 2)),
    ROW(7732, screen_fields[1].bnum = rfcd_evap_pump_outp, DIM(DK_FN, 1);
        EXPECT_EQ(screen_fields[1].bnum, rfcd_fan_outp)),
    ROW(7733, screen_fields[1].bnum = rfcd_evap_pump_outp, DIM(DK_FN, 2)),
    ROW(7734, cur_dim[DK_CP] = 2; screen_fields[1].bnum = 1900, DIM(DK_CP, 0);
        EXPECT_EQ(screen_fields[1].bnum, rfcp_oil_fan)),
    ROW(7735, screen_fields[1].bnum = 1900, EXPECT_EQ(screen_fields[1].bnum, rfcp_oil_pump)),
    ROW(7736, screen_fields[1].bnum = 1900, DIM(DK_CP, 3); EXPECT_EQ(screen_fields[1].bnum, rfcp_outp)),
    ROW(7737, cur_dim[DK_CP] = 4, DIM(DK_CP, 0)),
    ROW(7738, cur_dim[DK_SG] = 1; cur_dim[DK_CT] = 1; Db_putval(2, rfct_fixture_type_num, 1, 1),
        EXPECT_EQ(screen_fields[0].phrase_id, 7508)),
    ROW(7739, , DIM(DK_AH, 3); DIM(DK_RK, 3)),
    ROW(7740, cur_dim[DK_AH] = 1; Db_putval(2, hvac_cntl_mthd, 1), TARGET(6945);
        EXPECT_EQ(special_push_stack, 1)),
    ROW(7741, Db_putval(6, hvac_cntl_mthd, 3), DIM(DK_AH, 3); TARGET(6961); EXPECT_EQ(special_push_stack, 0)),
    ROW(7742, , DIM(DK_LEAK, 3)),
    ROW(7743, cur_dim[DK_LEAK] = 2; Db_putval(1, glob_leak_type, 2), TARGET(7135)),
    ROW(7744, Db_putval(2, glob_leak_type, 3), DIM(DK_LEAK, 3); TARGET(7136)),
    ROW(7745, Db_putval(4, list_count); Db_putval(17, list_arg1, 3), DIM(DK_OCTL, 17)),
    ROW(7746, screen_fields[0].pnum = 6, EXPECT_EQ(Db_getval(list_class), 6); EXPECT_EQ(Db_getval(list_dim1), 3)),
    ROW(7747, cur_dim[DK_AH] = 2, EXPECT_EQ(Db_getval(list_class), 11); EXPECT_EQ(Db_getval(list_dim1), 2)),
    ROW(7748, cur_dim[DK_RK] = 2, EXPECT_EQ(Db_getval(list_class), 10); EXPECT_EQ(Db_getval(list_dim1), 2)),
    ROW(7749, cur_dim[DK_RK] = 2, EXPECT_EQ(Db_getval(list_class), 3)),
    ROW(7750, cur_dim[DK_RK] = 2, EXPECT_EQ(Db_getval(list_class), 16)),
    ROW(7751, cur_dim[DK_RK] = 2, EXPECT_EQ(Db_getval(list_class), 4)),
    ROW(7752, , TARGET(OLD_TARGET); EXPECT_EQ(Db_getval(list_class), 0)),
    ROW(7753, cur_dim[DK_RK] = 2, EXPECT_EQ(Db_getval(list_class), 5)),
    ROW(7754, , EXPECT_EQ(Db_getval(list_class), 28)),
    ROW(7755, cur_dim[DK_RK] = 2, EXPECT_EQ(Db_getval(list_class), 8)),
    ROW(7756, , EXPECT_EQ(Db_getval(list_class), 12)),
    ROW(7757, , EXPECT_EQ(Db_getval(list_class), 13)),
    ROW(7758, , EXPECT_EQ(Db_getval(list_class), 27)),
    ROW(7759, , EXPECT_EQ(Db_getval(list_class), 14)),
    ROW(7760, pv::refr_num_of_racks() = 1; pv::refr_num_of_sctn_grps_per_rack(1) = 2,
        EXPECT_EQ(Db_getval(list_class), 10); TARGET(6770); DIM(DK_RK, 2); EXPECT_EQ(Db_getval(list_dim1), 2)),
    ROW(7761, Db_putval(4, hvac_cntl_mthd, 1); pv::hvac_num_of_ahu() = 1, EXPECT_EQ(Db_getval(list_class), 21);
        TARGET(7109); DIM(DK_AH, 1)),
    ROW(7762, Db_putval(9, list_mmi_bp, 4), EXPECT_EQ(Db_getval(list_count), 1); PARM(list_bpindex, 9)),
    ROW(7763, Db_putval(9, list_mmi_bp, 4), PARM(list_bpindex, 9); PARM(list_nodetype, 0);
        EXPECT_EQ(Db_getval(list_class), 13)),
    ROW(7764, , PARM(list_nodetype, 1)),
    ROW(7765, , PARM(list_nodetype, 2)),
    ROW(7766, , PARM(list_nodetype, 3)),
    ROW(7767, , PARM(list_nodetype, 4)),
    ROW(7768, Db_putval(6, emon_is_an_emon, 3); current_screen_moi = 7315, DIM(DK_EM, 3); TARGET(7316)),
    ROW(7769, Db_putval(7, list_nodetype, 4); Db_putval(4, list_arg1, 4), DIM(DK_LP, 4); PARM(list_arg2, 7);
        EXPECT_EQ(Db_getval(list_dim1), 7)),
    ROW(7770, Db_putval(12, list_mmi_bp, 4); screen_fields[0].phrase_id = 2020, DIM(DK_OCTL, 12);
        EXPECT_EQ(audit_mode, AUDIT_FORCED)),
    // The scroll rates above the display rate (default 3): the values 4 to 14 of the list.
    ROW(7771, , CB(Sublist_fill);
        EXPECT_EQ(sublist_len, List_table(7595)->count - Db_getval(hist_disp_display_rate));
        EXPECT_EQ(sublist_val[0], List_table(7595)->first + Db_getval(hist_disp_display_rate))),
    ROW(7772, , CB(Sublist_fill); EXPECT_EQ(sublist_len, 2)),
    ROW(7773, , CB(Sublist_fill); EXPECT_EQ(sublist_val[1], 2)),
    ROW(7774, , CB(Sublist_fill); EXPECT_EQ(sublist_val[0], 3)),
    ROW(7775, , CB(Sublist_fill); EXPECT_GT(sublist_len, 10)),
    ROW(7776, , CB(Sublist_fill); EXPECT_EQ(sublist_val[0], 8)),
    ROW(7777, , CB(Sublist_fill)),
    ROW(7778, cur_dim[DK_AH] = 2, EXPECT_EQ(Db_getval(list_class), 15); EXPECT_EQ(Db_getval(list_dim1), 2)),
    ROW(7779, cur_dim[DK_AH] = 2, EXPECT_EQ(Db_getval(list_class), 21)),
    ROW(7780, cur_dim[DK_AH] = 2, EXPECT_EQ(Db_getval(list_class), 25)),
    // The engine's own condition table holds every condition.
    ROW(7781, , TARGET(6729)),
    ROW(7782, , TARGET(6732)),
    ROW(7783, , TARGET(6724)),
    ROW(7784, screen_fields[1].bnum = rfcd_evap_pump_outp, DIM(DK_FN, 3);
        EXPECT_EQ(screen_fields[1].bnum, rfcd_fan_outp)),
    ROW(7785, Db_putval(4, hvac_cntl_mthd, 1); cur_dim[DK_AH] = 1, TARGET(0)),
    ROW(7786, cur_dim[DK_AH] = 1; Db_putval(7, hvac_cntl_mthd, 1), TARGET(6975)),
    ROW(7787, cur_dim[DK_AH] = 1; Db_putval(6, hvac_cntl_mthd, 1), TARGET(7013)),
    ROW(7788, page_num = 2; flds_per_page = 5, DIM(DK_LZ, 8)),
    ROW(7789, cur_dim[DK_RK] = 1; pv::refr_num_of_sctn_grps_per_rack(0) = 2, TARGET(6761);
        EXPECT_EQ(pending_screen_moi, OLD_TARGET)),
    ROW(7790, cur_dim[DK_RK] = 1, TARGET(0)),
    ROW(7791, cur_dim[DK_SG] = 1, TARGET(0)),
    ROW(7792, cur_dim[DK_RK] = 1, TARGET(0)),
    ROW(7793, Db_putval(5, list_mmi_bp, 1); Db_putval(44, list_mmi_bp, 4), DIM(DK_CALPT, 44)),
    ROW(7794, , EXPECT_EQ(audit_mode, AUDIT_NONE)),
    ROW(7795, , EXPECT_EQ(audit_mode, AUDIT_CHANGE)),
    ROW(7796, , EXPECT_EQ(audit_mode, AUDIT_FORCED)),
    ROW(7797, , EXPECT_EQ(audit_mode, AUDIT_PREPARED)),
    ROW(7798, , CB(Dynlist_bp_fill)),
    ROW(7799, , CB(Dynlist_despht_fill)),
    ROW(7800, , CB(Dynlist_sensor_fill)),
    ROW(7801, , CB(Dynlist_lite_fill)),
    ROW(7802, , CB(Dynlist_cal_fill)),
    ROW(7803, , CB(Dynlist_mis_ctrl_pt_fill)),
    ROW(7804, , CB(Dynlist_start_screen_fill)),
    ROW(7805, cur_dim[DK_SG] = 1, MSG),
    ROW(7806, , EXPECT_EQ(Db_getval(list_class), 23)),
    ROW(7807, , TARGET(OLD_TARGET)),
    ROW(7808, screen_fields[0].ordinal = 1, EXPECT_EQ(special_push_stack, 1)),
    ROW(7809, screen_fields[0].ordinal = 31, PARM(list_level, 31); EXPECT_EQ(special_push_stack, 1)),
    ROW(7810, screen_fields[0].ordinal = 41, PARM(list_level, 41)),
    ROW(7811, screen_fields[0].ordinal = 61, PARM(list_level, 61)),
    ROW(7812, screen_fields[0].ordinal = 71, PARM(list_level, 71)),
    ROW(7813, , EXPECT_EQ(special_push_stack, 1)),
    ROW(7814, Db_putval(33, list_level, 1), TARGET(7268)),
    ROW(7815, pv::glob_leak_number_of_detectors() = 1; Db_putval(1, glob_leak_type, 1), TARGET(7140)),
    ROW(7816, , CB(Dynlist_select_fill)),
    ROW(7817, Db_putval(21, list_arg1, 4), EXPECT_EQ(Db_getval(list_dim1), 21)),
    ROW(7818, , EXPECT_EQ(msg_line.text[0], '\0')),
    ROW(7820, , DIM(DK_CA, 3); CB(Dynlist_generic_device_fill)),
    ROW(7821, , CB(Dynlist_generic_plist_fill)),
    ROW(7822, , CB(Dynlist_dir_result_fill)),
    ROW(7823, test_keys[5] = 1, EXPECT_EQ(test_keys[5], 0)),
    ROW(7824, pv::syst_use_voz_screens() = 1, TARGET(6853); DIM(DK_CA, 3); DIM(DK_SECT, 1); DIM(DK_OCTL, 0)),
    ROW(7825, cur_dim[DK_OCTL] = 5, DIM(DK_OCTL, 0); DIM(DK_DFILE, 0)),
    ROW(7826, cur_dim[DK_EM] = 1; Db_putval(6, emon_is_an_emon, 1), TARGET(7325)),
    ROW(7827, update_qz2_now = 0, DIM(DK_SECT, 3); EXPECT_EQ(multi_evap_func, 0); EXPECT_EQ(update_qz2_now, 1)),
    ROW(7828, , EXPECT_EQ(multi_evap_func, 3); EXPECT_EQ(update_qz2_now, 1)),
    ROW(7829, , CB(Dynlist_evaps_fill)),
    ROW(7830, , DIM(DK_GSP, 3)),
    ROW(7831, , TARGET(7341)),
    ROW(7832, , TARGET(OLD_TARGET)),
    ROW(7833, , TARGET(OLD_TARGET)),
    ROW(7834, cur_dim[DK_OCTL] = 9; cur_dim[DK_SG] = 1, DIM(DK_OCTL, 0); DIM(DK_DFILE, 0)),
    ROW(7835, mmi_grids[0].selected = 5; mmi_grids[1].selected = 6, EXPECT_EQ(mmi_grids[0].selected, 0);
        EXPECT_EQ(mmi_grids[1].selected, 0)),
    ROW(7836, , DIM(DK_PP, 3); EXPECT_EQ(refresh_mode, REFRESH_REDRAW)),
    ROW(7837, Show_message_line("old"), EXPECT_EQ(msg_line.text[0], '\0')),
    ROW(7838, , MSG),
    ROW(7839, , MSG),
    ROW(7840, screen_fields[0].pnum = 4321, MSG; EXPECT_EQ(Mmi_cell(0), 4321)),
    ROW(7841, , CB(Dynlist_generic_bdpt_fill)),
    ROW(7842, , MSG),
    ROW(7843, , CB(Dynlist_humidity_fill)),
    ROW(7844, , MSG),
    ROW(7845, , MSG; EXPECT_EQ(audit_mode, AUDIT_FORCED)),
    ROW(7846, , MSG),
    ROW(7847, , MSG),
    ROW(7848, , CB(Dynlist_monitor_bdpt_fill)),
    ROW(7849, screen_fields[0].bnum = 6, DIM(DK_AACMP, 6); DIM(DK_AACT, 3)),
    ROW(7850, , DIM(DK_GW, 3)),
    ROW(7851, , TARGET(OLD_TARGET)),
    ROW(7852, , MSG),
    ROW(7853, cur_dim[DK_EM] = 2; Db_putval(6, emon_is_an_emon, 2), TARGET(7326)),
};

#undef ROW
#undef DIM
#undef TARGET
#undef CB
#undef MSG
#undef PARM

TEST_F(SetFnTest, EveryMemberWritesWhatItsRowSays)
{
    // Counts rows, not distinct ids, so each id should appear in the table once for the comparison
    // below the loop to mean that the range is covered.
    int32_t covered = 0;
    for (const MEMBER_ROW& row : member_rows) {
        // Adds the member's id and name to every failure in this pass; the checks sit in lambdas
        // of the table and would not say which member was running. The name is joined to a string,
        // so the id needs an entry in mo_id.
        SCOPED_TRACE(std::to_string(row.id) + " " + mo_id[row.id]);
        // Called by hand because the framework sets up only once for the whole test. Without it,
        // one row's slots, field changes and paging would be the next row's starting state.
        SetUp();
        row.prep();
        // Cleared after prep and right before the run, so the REFRESH_REDRAW expected by rows
        // 7712, 7726 and 7836 can come only from the member.
        refresh_mode = REFRESH_NONE;
        Run(row.id);
        // The checks use EXPECT and not ASSERT, so a failing row is reported and the loop goes on
        // to the remaining ones.
        row.check();
        ++covered;
    }
    // Every member of the range but the spare 7819 has a row.
    EXPECT_EQ(covered, MMI_SET_LAST - MMI_SET_FIRST);
    // The rows run from 7703 to 7853, which is 151 ids, or 150 without the spare. Last minus first
    // is one less than the inclusive count and so already leaves out one id; this line pins which
    // one that is.
    EXPECT_EQ(std::string(mo_id[7819]), "Spare_7819");
}

TEST_F(SetFnTest, TheDispatchClearsWhatTheLastMemberInstalled)
{
    // Values as a previous member could have left them, set beforehand so that the reset has
    // something to undo.
    dynlist_cb = Dynlist_bp_fill;
    dynlist_tkn = 8;
    special_push_stack = 1;
    Run(7752);   // does nothing itself
    EXPECT_EQ(dynlist_cb, nullptr);
    EXPECT_EQ(dynlist_tkn, DYNLIST_TKN_DEFAULT);
    EXPECT_EQ(special_push_stack, 0);
    Run(7700);   // outside the range: nothing runs, the same reset
    EXPECT_EQ(dynlist_cb, nullptr);
}

// Member 7713 picks the screen from the type stored for suction group 1 (from cur_dim) and circuit
// 3 (from the field's ordinal), which is why the types are written at indexes 1 and 3.
TEST_F(SetFnTest, CircuitTargetsByType)
{
    const struct {
        int32_t type;
        MMI_ID target;
    } cases[] = {{0, 6786}, {1, 6788}, {3, 0}, {4, 6829}, {5, 6836}};
    cur_dim[DK_SG] = 1;
    for (const auto& c : cases) {
        // Put back before each case, so the 0 expected for type 3 proves that the member wrote it,
        // and no case can pass on the target of the one before.
        F().target_id = OLD_TARGET;
        Db_putval(c.type, rfct_type, 1, 3);
        Run(7713);
        EXPECT_EQ(Target(), c.target) << c.type;
    }
    // Type 2 alone does not settle the screen: rf59_type at the same indexes decides further, with
    // 2 leading to 6779 and 0 to 6800.
    Db_putval(2, rfct_type, 1, 3);
    Db_putval(2, rf59_type, 1, 3);
    Run(7713);
    EXPECT_EQ(Target(), 6779);
    Db_putval(0, rf59_type, 1, 3);
    Run(7713);
    EXPECT_EQ(Target(), 6800);
    // A generic circuit on the grid selection screen: no device slot, no target.
    Db_putval(6, rfct_type, 1, 3);
    current_screen_moi = 6851;
    Run(7713);
    EXPECT_EQ(Target(), 0);
    EXPECT_EQ(cur_dim[DK_CA], 1);
    // The type is still 6 from above; only the current screen changes, so it alone accounts for
    // the target going from 0 to 6822.
    current_screen_moi = 6632;
    Run(7713);
    EXPECT_EQ(Target(), 6822);
}

TEST_F(SetFnTest, HvacConfigurationScreenByMethod)
{
    // Indexed by the control method, 0 to 7, so the order matters and the loop bound must match
    // the length. Methods 4 and 5 share screen 6993.
    const MMI_ID screens[] = {6921, 6941, 6945, 6986, 6993, 6993, 6961, 6967};
    cur_dim[DK_AH] = 1;
    for (int32_t method = 0; method < 8; ++method) {
        Db_putval(method, hvac_cntl_mthd, 1);
        // Member 7740 takes the unit from cur_dim, set to 1 above, so the method is stored at
        // index 1. Row 7741 covers the sibling that takes the unit from the ordinal and therefore
        // stores its method at index 3.
        Run(7740);
        EXPECT_EQ(Target(), screens[method]) << method;
        // The conditional binds more loosely than ||, so this reads as 1 for methods 0 to 3 and 7,
        // and 0 for methods 4 to 6.
        EXPECT_EQ(special_push_stack, method <= 3 || method == 7 ? 1 : 0) << method;
    }
}

// Ids are plain numbers in the code that calls them, so content whose numbering shifted would
// still compile and quietly reach another condition, list or screen. Pairing each number with its
// name makes such a shift fail here.
TEST_F(SetFnTest, ConditionsListsAndScreensAreCalledByTheirIds)
{
    // The ids the members and pickers name, against the content's names.
    const struct {
        MMI_ID id;
        const char* name;
    } ids[] = {
        {4323, "Ctrl_method_target"}, {4330, "Condenser_air_cooled"}, {4331, "Condenser_evaporative"},
        {4379, "Use_damper"},         {4397, "Night_setback_4_Cooling"}, {4401, "Night_setback_4_Heating"},
        {4408, "Night_setback_4_dehum"}, {4455, "Use_dehumidification"}, {4457, "Use_desiccant_wheel"},
        {4517, "Condenser_water_cooled"}, {4550, "Have_aux_heating"}, {4551, "Have_any_heating"},
        {4790, "RTC_config"},         {4838, "RTC_uses_anlg_temp_cntl"}, {5040, "Show_auto_patterns"},
        {5121, "Cond_multi_fan"},     {5310, "Munters_device"},     {5311, "CarrierUPC_device"},
        {5313, "Lennox_device"},      {5860, "Get_selpop_title"},   {7394, "SUCTION_ID"},
        {7406, "LIGHTING_ZONE"},      {7430, "REFRIGERANT"},        {7450, "ANALOG_SENSOR"},
        {7451, "HELP_ANALOG_SENSOR"}, {7452, "ON_OFF_INPUT"},       {7512, "CASE_FIXTURE_NAME"},
        {7515, "DASH_X_D_N"},         {7558, "UNITS"},              {7595, "SCROLL_RATE"},
        {7612, "NODE_TYPE_ABBREV"},   {6345, "Close_dialog"},
    };
    // A std::string cannot be built from a null pointer, so an id added to the list must be one
    // that has a name in mo_id.
    for (const auto& i : ids)
        EXPECT_EQ(std::string(mo_id[i.id]), i.name) << i.id;
}

// The keypad test screen's set function clears the display layer's key marks.
TEST_F(SetFnTest, KeypadTestScreensSetFunctionClearsTheMarks)
{
    constexpr MMI_ID CLEAR_TEST_KEYS = 7823;
    // Marks the keys through the display layer's own entry point, whereas row 7823 writes one
    // element of test_keys directly.
    for (int32_t key : {1, 13, 21, 53, 127})
        Keypad_test_key(key);
    Call_set_fn(CLEAR_TEST_KEYS);
    // Walks the whole array and not just the five keys pressed, so a mark left on any other key
    // fails as well.
    for (int32_t key = 0; key < TEST_KEY_COUNT; ++key)
        EXPECT_EQ(test_keys[key], 0) << key;
}

}  // namespace
