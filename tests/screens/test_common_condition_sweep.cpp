// The hostile sweep of the condition members: every member under selections of no instance, the
// last instances and instances beyond every kind's count, every row a page can hold, several
// pages, no rows per page and the most, and no field at all, over the database at its defaults,
// over stored counts, indexes and log positions beyond anything the set-up screens write (as a
// loaded image may hold them), and over an alarm log and a full MMI list of such values.  Under the sanitizers nothing may crash, and no member may read
// through an index outside its dimension (pv::index_faults stays 0).
#include <gtest/gtest.h>

#include <climits>

#include "db/dbdevslot.h"
#include "db_gen/pv.h"
#include "db/changes/chg_uconn.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/common/pointlist.h"
#include "screens_gen/cond_rows.h"
#include "screens_gen/item_members.h"
#include "web/engine/page.h"
#include "tests/screens/screens_test.h"

namespace {

enum SELECTION { NO_INSTANCE, LAST_INSTANCE, BEYOND_COUNT, NEGATIVE, SELECTION_COUNT };

void Select(SELECTION s)
{
    for (int k = 0; k < DIM_KIND_COUNT; ++k) {
        const int32_t count = dim_kind[k].count;
        cur_dim[k] = s == NO_INSTANCE ? 0 : s == LAST_INSTANCE ? count : s == BEYOND_COUNT ? count + 1 : -1;
    }
}

// Counts and indexes at the top of their storage: every loop bound, group number, point-list
// entry and log position a member could take from the database is out of range.
void Load_hostile_counts()
{
    pv::refr_num_of_racks() = 255;
    pv::refr_num_of_sctn_groups() = 255;
    pv::hvac_num_of_ahu() = 255;
    pv::lite_num_of_zones() = 255;
    pv::glob_leak_number_of_detectors() = 255;
    pv::alog_network_index() = 255;
    pv::alog_network_count() = 255;
    pv::syst_num_of_qzc81s() = 255;
    pv::mis_conv_count() = 255;
    pv::movr_number_of_overrides() = 255;
    for (int32_t r = 0; r < dim_kind[DK_RK].count; ++r) {
        pv::refr_two_stage_cntl_enabl(r) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r) = 255;
        pv::rfcd_num_of_fans(r) = 255;
        pv::rfhr_num_of_stages(r) = 255;
        pv::rfhr_cntl_enabl(r) = 1;
        for (int32_t s = 0; s < dim_kind[DK_SG].count; ++s)
            pv::refr_sctn_grp_index(r, s) = 255;
    }
    for (int32_t g = 0; g < dim_kind[DK_SG].count; ++g) {
        pv::rfcp_num_of_comp(g) = 255;
        pv::rfct_num_of_circuits(g) = 255;
        pv::rfcp_proof_type(g) = 3;
    }
    for (int32_t u = 0; u < dim_kind[DK_AH].count; ++u) {
        pv::hvac_cntl_mthd(u) = Param_value_none<HVAC_CNTL_MTHD>;
        pv::hvdh_type(u) = 3;
        pv::hvdh_num_of_dh_stages(u) = 255;
    }
    bdpt_list_len = 255;
    for (BDPT_LIST_ENTRY& e : bdpt_list) {
        e.kind = BDPT_KIND_INVALID;
        e.index[0] = e.index[1] = e.index[2] = 255;
    }
    numDupes = 255;
    evap_num = INT32_MAX;
}

// An alarm log and an MMI list as no task writes them: counts, cursors and positions at the top of
// their bytes, definitions and slots beyond their tables, every list entry in use (600) naming
// points, nodes, alarms and kinds beyond anything, history slots, meter types, controller nodes
// and panel kinds out of range.
void Load_hostile_log_and_list()
{
    pv::alog_count() = 255;
    pv::alog_cursor() = 255;
    pv::alog_alarm_detail() = 255;
    for (int32_t q = 0; q < dim_kind[DK_ALRMS].count; ++q) {
        pv::raw::ptr::alog_lookup()[q] = static_cast<uint8_t>(q % 2 == 0 ? 255 : 246);
        pv::raw::alog_arg1(q) = 255;
        pv::raw::alog_arg2(q) = 255;
        pv::raw::alog_config_index(q) = static_cast<uint16_t>(q % 3 == 0 ? 65535 : 499 + q);
        pv::raw::alog_acknowledge(q) = static_cast<uint16_t>(q % 2);
        pv::raw::alog_secs_cleared(q) = q % 3;
        pv::raw::alog_secs_man_cleared(q) = q % 5;
    }
    pv::list_count() = 65535;
    pv::list_dim1() = 254;
    for (int32_t e = 0; e < dim_kind[DK_CLIST].count; ++e) {
        pv::raw::list_enable(e) = 255;
        pv::raw::list_lkup(e) = 255;
        pv::raw::list_bpindex(e) = 255;
        pv::raw::list_arg2(e) = 255;
        pv::raw::list_nodetype(e) = Bdpt_kind_from_number(e % 5 == 4 ? 255 : e % 5);
        pv::raw::list_type(e) = 1;
    }
    pv::almi_count() = 65535;
    pv::comi_count(0) = pv::comi_count(1) = 65535;
    pv::hist_disp_auto_view() = 255;
    for (int32_t k = 0; k < dim_kind[DK_HDISP].count; ++k)
        pv::hist_disp_dp(k, 0) = pv::hist_disp_dp(k, 1) = 65535;
    for (int32_t n = 0; n < dim_kind[DK_OCTL].count; ++n)
        pv::raw::boot_octl_dim1(n) = pv::raw::boot_octl_dim2(n) = 255;
    for (int32_t m = 0; m < dim_kind[DK_EM].count; ++m)
        pv::emon_is_an_emon(m) = Param_value_none<EMON_IS_AN_EMON>;
    pv::lite_num_of_panels() = pv::lite_num_of_cutlers() = 255;
    pv::dlim_use_emon() = 255;
    pv::audt_view_bnum() = 65535;
}

class ConditionSweep : public ScreensTest {
protected:
    // Every member of the rows at every row of a page, then every condition id at the page's edges.
    void Sweep(const char* what)
    {
        for (int s = 0; s < SELECTION_COUNT; ++s) {
            Select(static_cast<SELECTION>(s));
            const struct {
                int32_t page, fpp;
            } pages[] = {{1, 5}, {2, 0}, {3, 255}, {255, 255}, {0, 5}};
            for (const auto& p : pages) {
                page_num = p.page;
                page_offset = 0;
                flds_per_page = p.fpp;
                for (const COND_ROW& r : cond_rows) {
                    for (int32_t row = 0; row <= 255; ++row) {
                        Focus(0, 0, static_cast<uint16_t>(row));
                        Call_condition_fn(r.id);
                    }
                    global_v_fld = nullptr;
                    Call_condition_fn(r.id);
                }
                for (MMI_ID id = MMI_COND_FIRST; id <= MMI_COND_LAST; ++id)
                    for (uint16_t row : {0, 1, 255}) {
                        Focus(0, 0, row);
                        Call_condition_fn(id);
                    }
            }
            ASSERT_EQ(pv::index_faults, 0u) << what << ", selection " << s;
        }
    }
};

// Every item condition of the web pages over page vectors of no instance, the last instances,
// instances beyond every kind's count and negative ones, with the row's indexes and parameter
// anywhere in their range, and without a vector.
void Sweep_item_conditions(const char* what)
{
    const int32_t indexes[] = {0, 1, 2, 12, 13, 255, 65535};
    const int32_t pnums[] = {0, 1, emon_addr, emgn_addr, hvac_return_air_snsr, octl_emon_last_peak_kw_time, 65535};
    for (int s = 0; s < SELECTION_COUNT; ++s) {
        DIMS_VECTOR sel{};
        for (int k = 0; k < DIM_KIND_COUNT; ++k) {
            const int32_t count = dim_kind[k].count;
            sel[k] = s == NO_INSTANCE ? 0 : s == LAST_INSTANCE ? count : s == BEYOND_COUNT ? count + 1 : -1;
        }
        for (const ITEM_COND_ROW& r : item_cond_rows)
            for (int32_t i1 : pnums)
                for (int32_t i2 : indexes)
                    for (int32_t pnum : {0, static_cast<int32_t>(octl_emon_last_peak_kw_time), 65535}) {
                        FIELD_CTX f{};
                        f.selection = &sel;
                        f.index1 = static_cast<uint16_t>(i1);
                        f.index2 = static_cast<uint16_t>(i2);
                        f.pnum = static_cast<uint16_t>(pnum);
                        r.fn(&f);
                        f.selection = nullptr;
                        r.fn(&f);
                    }
        ASSERT_EQ(pv::index_faults, 0u) << what << ", selection " << s;
    }
}

TEST_F(ConditionSweep, EveryItemConditionOverHostileSelectionsRowsAndCounts)
{
    Sweep_item_conditions("defaults");
    Load_hostile_counts();
    Load_hostile_log_and_list();
    Sweep_item_conditions("hostile");
}

TEST_F(ConditionSweep, EveryMemberOverTheDefaultDatabase)
{
    ASSERT_EQ(pv::index_faults, 0u);
    Sweep("defaults");
}

TEST_F(ConditionSweep, EveryMemberOverStoredValuesBeyondTheirRanges)
{
    Load_hostile_counts();
    ASSERT_EQ(pv::index_faults, 0u);
    Sweep("hostile");
}

TEST_F(ConditionSweep, EveryMemberOverAHostileAlarmLogAndAFullList)
{
    Load_hostile_counts();
    Load_hostile_log_and_list();
    ASSERT_EQ(pv::index_faults, 0u);
    Sweep("hostile log and list");
}

TEST_F(ConditionSweep, EveryMemberOnTheScreensTheMembersAskFor)
{
    // The screens whose members read other values, one of them with the exhaust-fan status screen
    // below it, and the three network-alarm lists.
    Load_hostile_counts();
    Load_hostile_log_and_list();
    const MMI_ID screens[] = {SCN_01_0301, SCN_01_0307, SCN_01_0312, SCN_01_1200, SCN_01_1301,
                              SCN_01_1303, SCN_02_0101, SCN_02_0703, SCN_02_1008, SCN_03_0102,
                              SCN_03_0305, SCN_06_0503, SCN_01_1050, SCN_02_1060, SCN_02_1220,
                              SCN_04_1108, SCN_12_0502, SCN_12_0506, SCN_12_0512};
    const MMI_ID below[] = {SCN_01_1308, SCN_01_0284, SCN_10_0001};
    for (int with_stack = 0; with_stack < 2; ++with_stack)
        for (MMI_ID screen : screens) {
            Screen_stack_reset();
            if (with_stack)
                for (MMI_ID b : below) {
                    Show(b);
                    Screen_push(PUSH_NORMAL);
                }
            Show(screen);
            for (uint16_t number : {402, 403, 404}) {
                cur_screen_def.number = number;
                for (int s = 0; s < SELECTION_COUNT; ++s) {
                    Select(static_cast<SELECTION>(s));
                    for (const COND_ROW& r : cond_rows)
                        for (uint16_t row : {0, 1, 5, 255}) {
                            Focus(0, 0, row)->phrase_id = FPH_PG_UP;
                            Call_condition_fn(r.id);
                        }
                }
            }
        }
    EXPECT_EQ(pv::index_faults, 0u);
}

}  // namespace

namespace {

// Node tables, device slots, point lists and logs beyond anything the set-up screens write: node
// addresses beyond the node table, device slots beyond the ten, parameter lists naming device
// parameters beyond the 300, counts at the top of their storage.
void Load_hostile_nodes_and_lists()
{
    Load_hostile_counts();
    pv::raw::list_mmi_bp(0) = 255;
    for (int32_t e = 1; e < dim_kind[DK_CLIST].count; ++e) {
        pv::raw::list_mmi_bp(e) = 255;
        pv::raw::list_bpindex(e) = 255;
        pv::raw::list_enable(e) = 255;
    }
    pv::raw::list_bpindex(0) = 255;
    pv::list_dim1() = 255;
    pv::octl_generic_num_param_list() = 0xFFFF;
    for (int32_t k = 0; k < dim_kind[DK_GALMX].count; ++k)
        pv::octl_generic_param_list(k) = 0xFFFF;
    for (int32_t n = 0; n < dim_kind[DK_OCTL].count; ++n) {
        pv::raw::octl_generic_file_idx(n) = static_cast<uint8_t>(n % 12);
        for (int32_t i = 0; i < dim_kind[DK_GNSI].count; ++i)
            pv::raw::octl_generic_si_bdpt(n, i) = 255;
        for (int32_t i = 0; i < dim_kind[DK_GNOI].count; ++i)
            pv::raw::octl_generic_oi_bdpt(n, i) = 255;
    }
    for (int32_t u = 0; u < dim_kind[DK_AH].count; ++u) {
        pv::hvgn_addr(u) = 255;
        pv::rtc_addr(u) = 255;
        pv::rtc_target_adjust_pot(u) = 255;
    }
    for (int32_t m = 0; m < dim_kind[DK_EM].count; ++m)
        pv::emgn_addr(m) = 255;
    for (int32_t g = 0; g < dim_kind[DK_SG].count; ++g)
        for (int32_t c = 0; c < dim_kind[DK_CT].count; ++c) {
            pv::raw::rfct_type(g, c) = Param_value_member<RFCT_TYPE>(c % Param_value_count<RFCT_TYPE>);
            pv::raw::rfgn_addr(g, c, 0) = 255;
            pv::raw::rfgn_num_of_gn_in_circ(g, c) = 255;
        }
    for (int32_t r = 0; r < dim_kind[DK_RK].count; ++r) {
        pv::rfcd_avg_cond_num(r) = 255;
        pv::refr_rack_exists(r) = 1;
    }
    pv::rffn_exh_rm_sensors() = 255;
    pv::rail_relay_count() = 255;
    pv::emon_num_of_meters() = 255;
    pv::gsp_count() = 255;
    pv::ndb_no_nodes() = 255;
    pv::alog_alarm_detail() = 255;
    pv::octl_generic_devlist_num() = 0xFFFF;
    for (int32_t k = 0; k < dim_kind[DK_UCONN].count; ++k)
        pv::octl_dir_result_num(k) = 0xFFFF;
    for (int32_t p = 0; p < dim_kind[DK_ANLG].count; ++p)
        pv::raw::dbsy_anlg_si_bdpt_num(p) = static_cast<uint16_t>(21000 + p % 9 * 100 + p % 99 + 1);
    for (int32_t p = 0; p < dim_kind[DK_DIGI].count; ++p)
        pv::raw::dbsy_digi_oi_bdpt_num(p) = static_cast<uint16_t>(5000 + p % 9 * 100 + p % 99 + 1);
    for (int32_t i = 0; i < dim_kind[DK_MDIDX].count; ++i)
        pv::raw::ndb_rco_mdidx_type_string(i, 1) = pv::raw::ndb_rco_mdidx_type_string(i, 2) = '0';
    for (int32_t n = 0; n < dim_kind[DK_RCOND].count; ++n)
        for (int32_t b = 0; b < dim_kind[DK_RCOMD].count; ++b)
            pv::raw::ndb_rco_module_index(n, b) = 255;
    for (DEVICE_SLOT& s : device_slot) {
        s.parm_count = 0xFFFF;
        s.num_of_sections = 255;
        s.num_of_cases_idx = s.cool_stages = s.heat_stages = 0xFFFF;
        for (uint16_t& f : s.function)
            f = 0xFFFF;
    }
    for (DEVICE_SLOT_ALARMS& a : device_slot_alarms)
        a.subcategory = 0xFFFF;
    mmi_lang = 255;
    this_uconn = 255;
}

TEST_F(ConditionSweep, EveryMemberOverNodesSlotsAndListsBeyondTheirTables)
{
    Load_hostile_nodes_and_lists();
    ASSERT_EQ(pv::index_faults, 0u);
    // The screens whose members read other values: the condenser status pages, the HVAC chains,
    // the exhaust-fan pages, the generic objects' screens, the point list by number and the
    // directory listing; and the screen numbers of the board-point and stage rows.
    const MMI_ID screens[] = {SCN_01_0301, SCN_01_0307, SCN_01_0313, SCN_01_0314, SCN_01_0315,
                              SCN_01_0324, SCN_01_1200, SCN_01_1301, SCN_01_1304, SCN_02_0101,
                              SCN_02_0201, SCN_02_1060, SCN_11_0313, SCN_12_0502, SCN_09_0355};
    for (MMI_ID screen : screens) {
        Screen_stack_reset();
        Show(screen);
        for (uint16_t number : {802, 803, 1070})
            for (MMI_ID dialog : {MMI_ID{0}, SCN_99_0101}) {
                cur_screen_def.number = number;
                dialog_screen = dialog;
                for (int s = 0; s < SELECTION_COUNT; ++s) {
                    Select(static_cast<SELECTION>(s));
                    for (const COND_ROW& r : cond_rows)
                        for (uint16_t row : {0, 1, 17, 25, 255}) {
                            Focus(row % 2 ? 0 : 4814, 0, row);
                            Call_condition_fn(r.id);
                        }
                }
            }
    }
    dialog_screen = 0;
    EXPECT_EQ(pv::index_faults, 0u);
}

}  // namespace
