// Every structure built through its counts, types and options and taken down again by writing
// them back leaves the point tables as they were: each point the actions allocated they also
// freed.
// The tables compared: the seventeen address tables (65500 in every entry never used), the
// kinds of the slots of each value class, and the owners of the analogue points, the digital
// points and the field nodes.
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "db/changes/chg_refr.h"
#include "db_gen/plant_sizes.h"
#include "tests/db/refr_support.h"

namespace {
constexpr int32_t RACKS = 5;
static_assert(RACKS == DIM_SIZE_RK, "the fixture pins the plant's racks");


// The writes of a structure, each with the value it replaced: taking the structure down writes
// them back in the reverse order.
struct WRITE {
    // count tells how many entries of idx are in use; the rest are zero.
    int32_t pnum, value, count, idx[3];
};
std::vector<WRITE> writes;

// Put and expect it accepted; the write is remembered with the value it replaces.
template <class... A>
void Put(int32_t value, int32_t pnum, A... idx)
{
    // The old value is read before the put, which replaces it. Rows that the change action alters
    // by itself are not recorded: putting those back is the work of the actions when the write is
    // undone.
    WRITE w{pnum, Db_getval(pnum, idx...), static_cast<int32_t>(sizeof...(idx)), {static_cast<int32_t>(idx)...}};
    EXPECT_EQ(Db_putval(value, pnum, idx...), DB_AOK) << pnum << " = " << value;
    writes.push_back(w);
}

// The structure taken down through its counts alone: every rack to no groups (the groups take
// their compressors and circuits with them, the rack its condenser), the exhaust fans off.
void Take_down()
{
    // All racks are visited, including those the structure never used, where writing 0 again must
    // also be accepted.
    for (int32_t r = 1; r <= RACKS; ++r)
        EXPECT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, r), DB_AOK);
    EXPECT_EQ(Db_putval(0, rffn_exhaust_fan_enabl), DB_AOK);
    // The recorded writes are dropped, or the next Undo would replay values of a structure that is
    // already gone.
    writes.clear();
}

// Every write of the structure undone, the last first.
void Undo()
{
    // Going backwards, the settings of a circuit are restored while the circuit still exists, and
    // the counts that created it come later. After 1 group and then 40 circuits, the circuits
    // return to 0 first and the group after them. A row written twice ends at its earliest value.
    for (auto w = writes.rbegin(); w != writes.rend(); ++w) {
        int32_t st = DB_AOK;
        // Db_putval takes its indices as separate arguments, so the stored count selects the call.
        switch (w->count) {
        case 0: st = Db_putval(w->value, w->pnum); break;
        case 1: st = Db_putval(w->value, w->pnum, w->idx[0]); break;
        case 2: st = Db_putval(w->value, w->pnum, w->idx[0], w->idx[1]); break;
        default: st = Db_putval(w->value, w->pnum, w->idx[0], w->idx[1], w->idx[2]); break;
        }
        EXPECT_EQ(st, DB_AOK) << w->pnum << " back to " << w->value;
    }
    writes.clear();
}

// Fills group 1 with 40 circuits of one type, the highest count the limits accept. Types 2, 4 and
// 5 ask for 15 devices per circuit, 600 in all, and type 6 for 3 per circuit, 120 in all.
void Circuits_of_type(int32_t type)
{
    Put(1, refr_num_of_sctn_grps_per_rack, 1);
    Put(40, rfct_num_of_circuits, 1);
    for (int32_t c = 1; c <= 40; ++c) {
        // The type goes first, so the actions of the settings below find the circuit already of
        // that type.
        Put(type, rfct_type, 1, c);
        switch (type) {
        case 0:
            Put(15, rfct_num_of_sensors_per_circ, 1, c);
            Put(1, rfct_box_door_enable, 1, c);
            Put(1, rfct_monitor_door_position, 1, c);
            Put(4, rfct_defr_type, 1, c);
            Put(0, rfct_defr_term_type, 1, c);
            Put(1, rfct_term_input_each_case, 1, c);
            Put(1, rfct_term_output_each_case, 1, c);
            Put(1, rfct_fan_control_enable, 1, c);
            break;
        case 2:
            Put(15, rf59_num_of_qzc594s_in_circ, 1, c);
            Put(1, rfct_monitor_door_position, 1, c);
            break;
        case 4: Put(15, rfdm_num_of_dm_in_circ, 1, c); break;
        case 5: Put(15, rfdc_num_of_dc_in_circ, 1, c); break;
        case 6: Put(3, rfgn_num_of_gn_in_circ, 1, c); break;
        // Type 3 comes here: the circuit gets no settings beyond its type.
        default: break;
        }
    }
}

// Builds one rack with a condenser of the given style. The paired argument has no effect for style
// 3, which gets no fan settings; extras adds the sensor settings common to the styles and then
// those of the style itself.
void Condenser(int32_t style, bool paired, bool extras)
{
    Put(1, refr_num_of_sctn_grps_per_rack, 1);
    Put(style, rfcd_cond_style, 1);
    if (style != 3) {
        Put(0, rfcd_air_monitor_fans, 1);
        // Twelve is the highest fan count used here; whether the fans are paired is written after
        // it, with the fans already counted.
        Put(12, rfcd_num_of_fans, 1);
        Put(paired ? 1 : 0, rfcd_air_paired_fans, 1);
        Put(1, rfcd_cntl_mthd, 1);
    }
    if (!extras)
        return;
    Put(3, rfcd_cntl_sensor_type, 1);
    Put(8, rfcd_avg_cond_num, 1);
    Put(1, rfcd_avg_cond_type, 1, 5);
    Put(1, rfcd_avg_cond_compare, 1);
    Put(1, rfcd_use_unique_outside_temp, 1);
    if (style == 1) {
        Put(1, rfcd_inv_cntl_type, 1);
        Put(1, rfcd_air_split_valve_enabl, 1);
        Put(3, rfcd_split_method, 1);
        Put(1, rfcd_monitor_inlet_temp_enable, 1);
        Put(1, rfcd_enable_frostwarden, 1);
        Put(1, rfcd_spr_sensor_type, 1);
        Put(1, rfcd_enable_bleed, 1);
        Put(1, rfcd_mntr_dleg_temp_sp, 1);
    }
    if (style == 2) {
        Put(1, rfcd_evap_dump_vlv_enabl, 1);
        Put(1, rfcd_evap_fill_vlv_enabl, 1);
        Put(1, rfcd_evap_water_flow_mntr, 1);
    }
    if (style == 3) {
        Put(1, rfcd_wcc_ctrl_water_supply, 1);
        Put(1, rfcd_wcc_use_alt_pumps, 1);
        Put(1, rfcd_wcc_mntr_water_in_temp, 1);
        Put(1, rfcd_wcc_mntr_water_flow, 1);
        Put(1, rfcd_wcc_ctrl_cooling_tower, 1);
        Put(1, rfcd_wcc_ctrl_tower_spray, 1);
        Put(2, rfcd_wcc_tower_fan_control, 1);
        Put(1, rfcd_wcc_ctrl_snsr_type, 1);
    }
}

// A named recipe. The test runs build twice, once for each way of taking the structure down, so it
// must start from the defaults and make its writes through Put, or Undo would not know of them.
struct STRUCTURE {
    const char* what;
    std::function<void()> build;
    bool counts = true;   // taken down through the counts too (not a setting of the unit)
};

const std::vector<STRUCTURE>& Structures()
{
    // Built on the first call and kept; the lambdas capture nothing and act when the test calls
    // them.
    static const std::vector<STRUCTURE> all = {
        {"five racks of one group", [] { for (int32_t r = 1; r <= RACKS; ++r) Put(1, refr_num_of_sctn_grps_per_rack, r); }},
        {"one rack of five groups, two-stage", [] {
             // Five groups is the limit: the refusal test shows that 6 is not accepted.
             Put(5, refr_num_of_sctn_grps_per_rack, 1);
             Put(1, refr_two_stage_cntl_enabl, 1);
             Put(1, rfcp_shut_lo_on_sctn_psi_enabl, 1);
             Put(1, rfcp_shut_lo_on_sctn_tmp_enabl, 1);
         }},
        {"rack type Rack", [] { Put(3, refr_num_of_sctn_grps_per_rack, 1); Put(0, refr_type_of_rack, 1); }},
        {"rack type Single", [] { Put(3, refr_num_of_sctn_grps_per_rack, 1); Put(1, refr_type_of_rack, 1); }},
        {"rack type Pack", [] { Put(3, refr_num_of_sctn_grps_per_rack, 1); Put(2, refr_type_of_rack, 1); }},
        {"nine compressors of each proof", [] {
             Put(4, refr_num_of_sctn_grps_per_rack, 1);
             for (int32_t g = 1; g <= 4; ++g) {
                 Put(1, rfcp_reset_bitz_enabl, g);
                 // Groups 1 to 4 get proof types 0 to 3. The type is written before the compressor
                 // count, so the count's action already sees it.
                 Put(g - 1, rfcp_proof_type, g);
                 Put(9, rfcp_num_of_comp, g);
                 Put(1, rfcp_mntr_indv_dsch_temp, g);
                 // Four groups of nine compressors with four unloaders each ask for 144 unloaders.
                 for (int32_t c = 1; c <= 9; ++c)
                     Put(4, rfcp_num_of_unld, g, c);
             }
         }},
        {"oil monitoring of each kind, drives", [] {
             Put(3, refr_num_of_sctn_grps_per_rack, 1);
             for (int32_t p : {rfcp_oil_pump_cntl_enabl, rfcp_oil_fan_cntl_enabl, rfcp_oil_htr_cntl_enabl})
                 Put(1, p, 1);
             for (int32_t g = 1; g <= 3; ++g) {
                 Put(9, rfcp_num_of_comp, g);
                 Put(1, rfcp_type, g);
                 // Groups 1 to 3 get the values 0, 1 and 2, so each setting of this row is built
                 // once.
                 Put(g - 1, rfcp_oil_mntr_digi_inp_enabl, g);
                 Put(1, rfcp_oil_mntr_enabl, g);
                 Put(1, rfcp_lockout_on_oil_fail_enabl, g);
                 // The drive setting goes to compressor 2 of each group: 1 in groups 1 and 2, and
                 // 2 in group 3.
                 Put(g == 3 ? 2 : 1, rfcp_inv_cntl_type, g, 2);
             }
             Put(1, rfcp_dsch_psi_sfty_enabl, 1);
         }},
        {"own-I/O circuits", [] { Circuits_of_type(0); }},
        {"59x circuits", [] { Circuits_of_type(2); }},
        {"circuits without points", [] { Circuits_of_type(3); }},
        {"Ruredi-Devida circuits", [] { Circuits_of_type(4); }},
        {"RUZ circuits", [] { Circuits_of_type(5); }},
        {"generic-node circuits", [] { Circuits_of_type(6); }},
        {"own-I/O circuits over five groups, past the last free point", [] {
             Put(5, refr_num_of_sctn_grps_per_rack, 1);
             // Five groups of 40 circuits with 3 sensors each ask for 600 sensors, more than there
             // are free points.
             for (int32_t g = 1; g <= 5; ++g) {
                 Put(40, rfct_num_of_circuits, g);
                 for (int32_t c = 1; c <= 40; ++c)
                     Put(3, rfct_num_of_sensors_per_circ, g, c);
             }
             // Running out of points shows in this error value while the puts are still accepted.
             // Taking the structure down must therefore cope with assignments that never got a
             // point.
             EXPECT_NE(pv::erro_bp_alloc(), 0);
         }},
        {"circuit options", [] {
             Put(1, refr_num_of_sctn_grps_per_rack, 1);
             Put(4, rfct_num_of_circuits, 1);
             Put(3, rfct_num_of_drives, 1);
             // The same options go to four circuits, so the points of one circuit have to be kept
             // apart from those of its neighbours.
             for (int32_t c = 1; c <= 4; ++c) {
                 Put(1, rfct_defr_type, 1, c);
                 Put(4, rfct_defr_term_type, 1, c);
                 Put(1, rfct_advanced_defrost, 1, c);
                 Put(1, rfct_pump_out_enabl, 1, c);
                 Put(1, rfct_equalize_enabl, 1, c);
                 Put(2, rfct_temp_cntl_enabl, 1, c);
                 Put(1, rfct_generate_circuit_relay, 1, c);
                 Put(1, rfct_antisweat_enable, 1, c);
                 Put(1, rfct_dual_temp_enable, 1, c);
                 Put(1, rfct_dual_temp_ro_needed, 1, c);
                 Put(1, rfct_mon_defr_oi_enab, 1, c);
                 Put(1, rfct_clean_oi_enab, 1, c);
                 Put(1, rfct_digital_oi_enab, 1, c);
                 Put(1, rfct_leak_monitor, 1, c);
                 Put(1, rfct_leak_horn_enable, 1, c);
                 Put(1, rfct_leak_strobe_enable, 1, c);
             }
         }},
        {"five subcoolers", [] {
             Put(1, refr_num_of_sctn_grps_per_rack, 1);
             Put(5, rfct_num_of_circuits, 1);
             // Each circuit made type 1 brings a subcooler. Its valve count is indexed by the
             // subcooler's number alone, and here circuits 1 to 5 match subcoolers 1 to 5.
             for (int32_t c = 1; c <= 5; ++c) {
                 Put(1, rfct_type, 1, c);
                 Put(2, rfsc_num_of_valves, c);
             }
         }},
        {"air-cooled, twelve single fans", [] { Condenser(1, false, false); }},
        {"air-cooled, twelve paired fans, drive, splits, averaging", [] { Condenser(1, true, true); }},
        {"evaporative with its pumps and valves", [] { Condenser(2, false, true); }},
        {"water-cooled with its tower", [] { Condenser(3, false, true); }},
        {"receiver", [] {
             Put(1, refr_num_of_sctn_grps_per_rack, 1);
             Put(1, rfsu_receiver_enabl, 1);
             Put(1, rfsu_cntl_enabl, 1);
             Put(0, rfsu_mntr_liq_lvl_type, 1);
         }},
        {"twelve exhaust fans with sensors", [] {
             // The fans belong to no rack, which is why Take_down switches them off separately.
             Put(1, rffn_exhaust_fan_enabl);
             Put(1, rffn_air_monitor_fans);
             Put(12, rffn_num_of_fans);
             Put(10, rffn_exh_rm_sensors);
             Put(1, rffn_inv_cntl_type);
         }},
        {"four heat-reclaim stages and the auxiliaries", [] {
             Put(2, refr_num_of_sctn_grps_per_rack, 1);
             Put(1, rfhr_cntl_enabl, 1);
             // Four stages is the highest count accepted; the next line gives stage 2 a type of
             // its own.
             Put(4, rfhr_num_of_stages, 1);
             Put(4, rfhr_type, 1, 2);
             Put(1, refr_phloss_by_suction, 1);
             // The loop covers both groups created above, so the settings of a group are also
             // tested beyond the first.
             for (int32_t g = 1; g <= 2; ++g) {
                 Put(1, rfsg_control_despht, g);
                 Put(1, rfsg_mntr_sctn_temp_enabl, g);
             }
         }},
        {"case-light switches", [] { Put(4, refr_case_lights_ovr_switch); }, false},
        {"options of a rack, a group and circuits", [] {
             Put(2, refr_num_of_sctn_grps_per_rack, 1);
             Put(1, refr_shut_on_digital, 1);
             Put(1, rfsg_night_setbk_digi_enabl, 2);
             // Each of the three circuits gets a different option: a shutdown input on 1, type 4
             // on 2 and leak monitoring on 3.
             Put(3, rfct_num_of_circuits, 1);
             Put(1, rfct_shutdown_oi_type, 1, 1);
             Put(4, rfct_type, 1, 2);
             Put(1, rfdm_ro_for_refrig_valve, 1, 2);
             Put(2, rfdm_defr_type, 1, 2);
             Put(1, rfct_leak_monitor, 1, 3);
             Put(1, rfct_leak_horn_enable, 1, 3);
             Put(1, rfct_leak_strobe_enable, 1, 3);
         }},
        {"a rack of three groups with circuits made Single", [] {
             // The type is changed last, when three groups already hold circuits with points. The
             // plain rack-type structures change it without circuits, so this one tests what the
             // change does to existing assignments.
             Put(3, refr_num_of_sctn_grps_per_rack, 1);
             for (int32_t g = 1; g <= 3; ++g) {
                 Put(2, rfct_num_of_circuits, g);
                 Put(1, rfct_antisweat_enable, g, 2);
             }
             Put(1, refr_type_of_rack, 1);
         }},
        {"pack control", [] {
             // Two racks, so that pack control is switched on for the second while the first
             // already has it.
             Put(1, refr_num_of_sctn_grps_per_rack, 1);
             Put(1, refr_num_of_sctn_grps_per_rack, 2);
             Put(1, refr_pack_enable, 1);
             Put(1, refr_pack_enable, 2);
         }},
    };
    return all;
}

// The owners of the points still taken: what a structure left behind.
std::string Points_left()
{
    // Lists leftovers as the parameter name with its three indices, such as name(1,2,0), taken
    // from the owner tables of the analogue points, the digital points and the field nodes.
    std::string out;
    // Each row holds the table of owning parameters followed by the three tables of its indices,
    // all addressed by the same point number.
    const int32_t owners[3][4] = {{boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3},
                                  {boot_digi_pnum, boot_digi_dim1, boot_digi_dim2, boot_digi_dim3},
                                  {boot_octl_pnum, boot_octl_dim1, boot_octl_dim2, boot_octl_dim3}};
    for (const auto& o : owners)
        for (int32_t p = 1; p <= dim_kind[parm_def[Db_parm_index(o[0])].dim_kind[0]].count; ++p) {
            // An owner of 0 means that nobody holds the point.
            const int32_t pnum = Db_getval(o[0], DB_IDX_POINT, p);
            if (pnum == 0)
                continue;
            out += std::string(Db_parm_name(Db_parm_index(pnum))) + "(" + std::to_string(Db_getval(o[1], DB_IDX_POINT, p)) +
                   "," + std::to_string(Db_getval(o[2], DB_IDX_POINT, p)) + "," +
                   std::to_string(Db_getval(o[3], DB_IDX_POINT, p)) + ") ";
        }
    return out;
}

using Balance = RefrTest;
}  // namespace

TEST_F(Balance, EveryStructureTakenDownLeavesThePointTablesAsTheyWere)
{
    // Taken once from the untouched defaults; all structures are compared with this same image, in
    // both ways of taking them down.
    const std::vector<uint8_t> before = Qz_point_tables();
    for (const STRUCTURE& s : Structures())
        for (const bool counts : {false, true}) {
        // The case-light switches are a setting of the unit that no count in Take_down resets, so
        // they are tested through Undo alone.
        if (counts && !s.counts)
            continue;
        SCOPED_TRACE(s.what);
        SCOPED_TRACE(counts ? "through the counts" : "every write undone");
        s.build();
        // Without this check a build that allocated nothing would pass the comparison below.
        EXPECT_NE(Qz_point_tables(), before);
        if (counts)
            Take_down();
        else
            Undo();
        EXPECT_EQ(pv::refr_num_of_racks(), 0);
        EXPECT_EQ(pv::refr_num_of_sctn_groups(), 0);
        EXPECT_EQ(pv::rfsc_num_of_subc(), 0);
        // Compared inside EXPECT_TRUE so that a failure prints the owners left behind instead of
        // two long byte vectors; the text is put together only when the check fails.
        EXPECT_TRUE(Qz_point_tables() == before) << Points_left();
        // The next structure starts from the defaults, whatever this one left.
        Qz_db_plain_defaults();
        // Counts accesses with an index outside a table; it is checked after each structure, so a
        // fault is reported near its cause.
        EXPECT_EQ(pv::index_faults, 0u);
    }
}

TEST_F(Balance, CountsAndCodesOutsideTheirLimitsAreRefusedBeforeAnyAction)
{
    // A small structure is built first, so that the refused writes address a rack, a group and
    // circuits in use and a wrongly run action would have something to change.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK);
    const std::vector<uint8_t> before = Qz_point_tables();
    // Each value is one above the highest that the structures above write successfully: 41
    // circuits against 40, 10 compressors against 9, type 7 against 6. An index of 0 stands for a
    // dimension the parameter lacks.
    struct Case {
        int32_t pnum, value, i1, i2;
    } cases[] = {
        {refr_num_of_sctn_grps_per_rack, 6, 2, 0}, {rfcp_num_of_comp, 10, 1, 0}, {rfct_num_of_circuits, 41, 1, 0},
        {rfct_type, 7, 1, 1},                      {rfct_num_of_sensors_per_circ, 16, 1, 1},
        {rfcd_cond_style, 4, 1, 0},                {rffn_num_of_fans, 13, 0, 0},
        {rfhr_num_of_stages, 5, 1, 0},             {rfsc_num_of_valves, 3, 1, 0},
        {rf59_num_of_qzc594s_in_circ, 16, 1, 1},   {refr_type_of_rack, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pnum);
        const int32_t dims = parm_def[Db_parm_index(c.pnum)].num_dims;
        const int32_t st = dims == 0   ? Db_putval(c.value, c.pnum)
                           : dims == 1 ? Db_putval(c.value, c.pnum, c.i1)
                                       : Db_putval(c.value, c.pnum, c.i1, c.i2);
        EXPECT_EQ(st, DB_VAL);
        // Equal tables show that the refusal came before the change action could allocate or free
        // a point.
        EXPECT_TRUE(Qz_point_tables() == before);
    }
    EXPECT_EQ(pv::refr_num_of_racks(), 1);
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 2);
}

// Writes of every refrigeration setting with an action, random values at random elements, and
// now and then a rack forced to another group count: nothing is read or written outside the
// tables, and the schedulers' guards and the rebuild flag are down afterwards.
TEST_F(Balance, RandomStructureWritesStayInsideTheTables)
{
    std::vector<int32_t> pnums;
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        // Rows are chosen by their definition, so a new numeric setting with an action in this
        // number range joins the test by itself. Texts and records are left out because Db_putval
        // takes an integer.
        const PARM_DEF& d = parm_def[i];
        if (d.change_action && d.pnum >= refr_num_of_sctn_groups && d.pnum <= rfdc_alarm_delay &&
            d.elem_type != DB_STRING && d.elem_type != DB_ARRAY)
            pnums.push_back(d.pnum);
    }
    // The fixed seed makes a failure repeatable on the same build.
    std::mt19937 rng(41);
    for (int n = 0; n < 5000; ++n) {
        const int32_t p = pnums[rng() % pnums.size()];
        const PARM_DEF& d = parm_def[Db_parm_index(p)];
        // Both limits are included: 1 to 10 gives a span of 10.
        const int32_t span = d.max_value - d.min_value + 1;
        // About one write in four draws from the full range of the row. The others use 0 to 7,
        // where counts and codes are likely to be accepted; values outside the limits occur too
        // and are refused.
        const int32_t v = rng() % 4 == 0 ? d.min_value + static_cast<int32_t>(rng() % static_cast<uint32_t>(span))
                                         : static_cast<int32_t>(rng() % 8);
        int32_t idx[3];
        // Drawn for three dimensions even if the row has fewer, so the dimension kind of an unused
        // place must have a count of at least 1, or the remainder would divide by zero.
        for (int k = 0; k < 3; ++k)
            idx[k] = 1 + static_cast<int32_t>(rng() % dim_kind[d.dim_kind[k]].count);
        // The results are ignored on purpose: a refused write is as welcome as an accepted one,
        // and what counts is the state after the loop.
        switch (d.num_dims) {
        case 0: Db_putval(v, p); break;
        case 1: Db_putval(v, p, idx[0]); break;
        case 2: Db_putval(v, p, idx[0], idx[1]); break;
        default: Db_putval(v, p, idx[0], idx[1], idx[2]); break;
        }
        // About 100 times in the 5000 rounds, one of racks 1 to 5 is forced to 0, 1 or 2 groups,
        // which removes or adds structure beneath settings already written.
        if (rng() % 50 == 0)
            Db_forceval(static_cast<int32_t>(rng() % 3), refr_num_of_sctn_grps_per_rack, 1 + static_cast<int32_t>(rng() % 5));
    }
    EXPECT_EQ(pv::index_faults, 0u);
    // These flags must be back at 0 however the actions ended; one left set by an early return
    // would show here.
    EXPECT_EQ(defrost_spread_busy, 0);
    EXPECT_EQ(defrost_schedule_busy, 0);
    EXPECT_EQ(rack_rebuild_keep_circuits, 0);
}
