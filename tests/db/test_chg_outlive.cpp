// Points and settings belong to their object and go with it: a rack, suction group or circuit
// that is removed frees every point it held and forgets its options, so the object created again
// at that place starts clean; an option for an object that does not exist, or that its style or
// type does not use, takes no point; the address tables take the "not allocated" mark only from
// the database's own allocation and free; a point-assignment element names only a point it owns;
// and the allocated-points list loses an entry with what it described.
//
// Every case counts the allocated points before the plant grows, after it grows and after it
// shrinks back (Qz_point_census).
#include <initializer_list>

#include "db/changes/chg_refr.h"
#include "tests/db/refr_support.h"

namespace {
constexpr int32_t CT_OWN_IO = 0, CT_59X = 2, CT_DM = 4;
constexpr int32_t DM_DEFR_HOT_GAS = 2;
constexpr int32_t SHUTDOWN_CIRCUIT = 1;
constexpr int32_t RACK_TYPE_SINGLE = 1, RACK_TYPE_PACK = 2;
constexpr int32_t STYLE_NONE = 0, STYLE_AIR = 1;
constexpr int32_t METHOD_TARGET = 2;
constexpr int32_t SENSOR_DSCH = 1, SENSOR_AVERAGE = 3;
// The relative selector of an address table: followed by a point assignment and its indexes, it
// names the address of the point the assignment holds.
constexpr int32_t BP_NUM = 0;

class Outlive : public RefrTest {
protected:
    // The kind's address of point p.
    static int32_t Address(int32_t assign_pnum, int32_t p)
    {
        const PARM_DEF& d = parm_def[Db_parm_index(assign_pnum)];
        return Db_getval(POINT_KIND_DEF[d.point_kind].addr_pnum, DB_IDX_POINT, p);
    }
    // Any element of the allocated-points list from this parameter.
    static bool Any_listed(int32_t pnum)
    {
        for (const ODP_ENTRY& e : odp_entries)
            if (e.pnum == pnum)
                return true;
        return false;
    }
};
}  // namespace

// ---- Removal takes the object's points and options with it -------------------------------------

TEST_F(Outlive, ARemovedRackGroupOrCircuitFreesItsOptionPointsAndIsRecreatedClean)
{
    struct CASE {
        const char* what;
        int32_t setting, value, point;
        std::initializer_list<int32_t> idx;   // the object's indexes: rack, group, or group and circuit
        void (*remove)();
    };
    const CASE cases[] = {
        {"rack shutdown input", refr_shut_on_digital, 1, rfrk_digi_shutdown, {1},
         [] { EXPECT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK); }},
        {"group night set-back input", rfsg_night_setbk_digi_enabl, 1, rfsg_digi_night_setbk, {2},
         [] { EXPECT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK); }},
        {"circuit shutdown input", rfct_shutdown_oi_type, SHUTDOWN_CIRCUIT, rfct_shutdown_circ, {1, 3},
         [] { EXPECT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK); }},
        {"circuit shutdown input, group removed", rfct_shutdown_oi_type, SHUTDOWN_CIRCUIT, rfct_shutdown_circ, {2, 1},
         [] { EXPECT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK); }},
        {"valve circuit refrigeration valve", rfdm_ro_for_refrig_valve, 1, rfdm_refrig_valve, {1, 3},
         [] { EXPECT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK); }},
        {"valve circuit hot-gas defrost", rfdm_defr_type, DM_DEFR_HOT_GAS, rfct_defr, {1, 3},
         [] { EXPECT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK); }},
        {"valve circuit hot-gas defrost, rack removed", rfdm_defr_type, DM_DEFR_HOT_GAS, rfct_defr, {1, 3},
         [] { EXPECT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK); }},
    };
    // Rack 1 of two groups of three circuits each, circuit 3 of group 1 a valve circuit.
    auto build = [] {
        ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        for (int32_t g : {1, 2})
            ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, g), DB_AOK);
        ASSERT_EQ(Db_putval(CT_DM, rfct_type, 1, 3), DB_AOK);
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Qz_db_plain_defaults();
        const POINT_CENSUS empty = Qz_point_census();
        build();
        const POINT_CENSUS grown = Qz_point_census();
        const int32_t* i = c.idx.begin();
        const int32_t n = static_cast<int32_t>(c.idx.size());
        auto put = [&](int32_t v, int32_t pnum) { return n == 1 ? Db_putval(v, pnum, i[0]) : Db_putval(v, pnum, i[0], i[1]); };
        auto get = [&](int32_t pnum) { return n == 1 ? Db_getval(pnum, i[0]) : Db_getval(pnum, i[0], i[1]); };
        ASSERT_EQ(put(c.value, c.setting), DB_AOK);
        const int32_t p = get(c.point);
        ASSERT_NE(p, 0);
        ASSERT_TRUE(Allocated(c.point, p));
        if (c.setting == rfdm_defr_type) {
            EXPECT_TRUE(Has(rfct_defr_mast_hot_gas_vlv, 1));
        }
        EXPECT_NE(Qz_point_census(), grown);

        c.remove();
        EXPECT_EQ(get(c.setting), 0);
        EXPECT_EQ(get(c.point), 0);
        EXPECT_FALSE(Allocated(c.point, p));
        EXPECT_FALSE(Has(rfct_defr_mast_hot_gas_vlv, 1));

        build();
        EXPECT_EQ(get(c.setting), 0);
        EXPECT_EQ(get(c.point), 0);
        EXPECT_EQ(Qz_point_census(), grown) << Qz_point_owners();

        ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
        EXPECT_EQ(Qz_point_census(), empty) << Qz_point_owners();
    }
}

TEST_F(Outlive, PackToSingleRemovesTheGroupsThatLeaveWithTheirCircuits)
{
    const POINT_CENSUS empty = Qz_point_census();
    ASSERT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(RACK_TYPE_PACK, refr_type_of_rack, 1), DB_AOK);
    for (int32_t g = 1; g <= 3; ++g) {
        ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, g), DB_AOK);
        ASSERT_EQ(Db_putval(3, rfct_num_of_sensors_per_circ, g, 2), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfct_antisweat_enable, g, 1), DB_AOK);
    }
    const int32_t kept_sensor = Pt(rfct_case_temp, 1, 2, 3);
    const int32_t gone_sensor = Pt(rfct_case_temp, 3, 2, 3);
    const int32_t gone_relay = Pt(rfct_antisweat, 2, 1);
    ASSERT_TRUE(Allocated(rfct_case_temp, gone_sensor));

    ASSERT_EQ(Db_putval(RACK_TYPE_SINGLE, refr_type_of_rack, 1), DB_AOK);
    EXPECT_EQ(pv::refr_type_of_rack(0), REFR_TYPE_OF_RACK_SINGLE);
    EXPECT_EQ(pv::refr_num_of_sctn_groups(), 1);
    EXPECT_EQ(pv::refr_sctn_grp_index(0, 0), 1);
    // The group that stays keeps its circuits; those that left took theirs with them.
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 2);
    EXPECT_EQ(Pt(rfct_case_temp, 1, 2, 3), kept_sensor);
    EXPECT_TRUE(Has(rfct_antisweat, 1, 1));
    for (int32_t g : {2, 3}) {
        EXPECT_EQ(pv::rfct_num_of_circuits(g - 1), 0) << g;
        EXPECT_EQ(Pt(rfct_case_temp, g, 2, 3), 0) << g;
        EXPECT_EQ(Pt(rfct_antisweat, g, 1), 0) << g;
    }
    EXPECT_FALSE(Allocated(rfct_case_temp, gone_sensor));
    EXPECT_FALSE(Allocated(rfct_antisweat, gone_relay));

    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(Qz_point_census(), empty) << Qz_point_owners();
}

TEST_F(Outlive, ARackRebuiltAsSingleKeepsItsOwnGroupNumberAndCircuits)
{
    // Rack 1 holds groups 1 and 2, rack 2 group 3; rack 1 goes, so 1 and 2 are free when rack 2
    // is rebuilt.
    const POINT_CENSUS empty = Qz_point_census();
    Racks({2, 1});
    ASSERT_EQ(pv::refr_sctn_grp_index(1, 0), 3);
    ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 3), DB_AOK);
    const int32_t sensor = Pt(rfct_case_temp, 3, 2, 1);
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);

    ASSERT_EQ(Db_putval(RACK_TYPE_SINGLE, refr_type_of_rack, 2), DB_AOK);
    EXPECT_EQ(pv::refr_sctn_grp_index(1, 0), 3);
    EXPECT_EQ(pv::rfct_num_of_circuits(2), 2);
    EXPECT_EQ(Pt(rfct_case_temp, 3, 2, 1), sensor);
    EXPECT_TRUE(Allocated(rfct_case_temp, sensor));

    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    EXPECT_EQ(Qz_point_census(), empty) << Qz_point_owners();
}

// ---- Options that do not apply -----------------------------------------------------------------

TEST_F(Outlive, OptionsThatDoNotApplyToTheObjectAllocateNothing)
{
    const POINT_CENSUS empty = Qz_point_census();
    Racks({1});
    ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK);
    ASSERT_EQ(pv::rfcd_cond_style(0), RFCD_COND_STYLE_NONE);
    const POINT_CENSUS grown = Qz_point_census();
    struct CASE {
        const char* what;
        int32_t pnum, value;
        std::initializer_list<int32_t> idx;
    };
    auto put = [](const CASE& c) {
        const int32_t* i = c.idx.begin();
        return c.idx.size() == 1 ? Db_putval(c.value, c.pnum, i[0]) : Db_putval(c.value, c.pnum, i[0], i[1]);
    };
    auto get = [](const CASE& c) {
        const int32_t* i = c.idx.begin();
        return c.idx.size() == 1 ? Db_getval(c.pnum, i[0]) : Db_getval(c.pnum, i[0], i[1]);
    };
    // Taken, but served by no point: the object's style or type does not use them.
    const CASE unused[] = {
        {"averaging sensors without a condenser", rfcd_avg_cond_num, 7, {1}},
        {"condenser fans without a condenser", rfcd_num_of_fans, 3, {1}},
        {"averaging sensor type without a condenser", rfcd_avg_cond_type, 1, {1, 3}},
        {"59x controllers on an own-I/O circuit", rf59_num_of_qzc594s_in_circ, 2, {1, 1}},
        {"Ruredi-Devida controllers on an own-I/O circuit", rfdm_num_of_dm_in_circ, 2, {1, 1}},
        {"RUZ controllers on an own-I/O circuit", rfdc_num_of_dc_in_circ, 2, {1, 1}},
        {"generic nodes on an own-I/O circuit", rfgn_num_of_gn_in_circ, 2, {1, 1}},
        {"refrigeration valve on an own-I/O circuit", rfdm_ro_for_refrig_valve, 1, {1, 2}},
    };
    for (const CASE& c : unused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(put(c), DB_AOK);
        EXPECT_EQ(Qz_point_census(), grown) << Qz_point_owners();
    }
    // Refused: leak relays without leak monitoring, a type for a rack that is not there.
    const CASE refused[] = {
        {"leak horn without leak monitoring", rfct_leak_horn_enable, 1, {1, 1}},
        {"leak strobe without leak monitoring", rfct_leak_strobe_enable, 1, {1, 1}},
        {"rack type of a rack that does not exist", refr_type_of_rack, RACK_TYPE_SINGLE, {3}},
    };
    for (const CASE& c : refused) {
        SCOPED_TRACE(c.what);
        const int32_t before = get(c);
        EXPECT_EQ(put(c), DB_VAL);
        EXPECT_EQ(get(c), before);
        EXPECT_EQ(Qz_point_census(), grown) << Qz_point_owners();
    }
    EXPECT_EQ(pv::refr_num_of_racks(), 1);

    // Options of racks, groups and circuits that do not exist take no point, and the object made
    // there later starts without them.
    const CASE absent[] = {
        {"condenser option of a rack that does not exist", rfcd_use_unique_outside_temp, 1, {3}},
        {"condenser style of a rack that does not exist", rfcd_cond_style, STYLE_AIR, {3}},
        {"shutdown input of a rack that does not exist", refr_shut_on_digital, 1, {2}},
        {"receiver control of a rack that does not exist", rfsu_cntl_enabl, 1, {3}},
        {"night set-back of a group that does not exist", rfsg_night_setbk_digi_enabl, 1, {2}},
        {"circuit count of a group that does not exist", rfct_num_of_circuits, 3, {3}},
        {"circuit option of a group that does not exist", rfct_shutdown_oi_type, SHUTDOWN_CIRCUIT, {2, 1}},
        {"circuit option beyond the group's circuits", rfct_shutdown_oi_type, SHUTDOWN_CIRCUIT, {1, 5}},
        {"circuit option beyond the group's circuits", rfdm_ro_for_refrig_valve, 1, {1, 5}},
        {"circuit type beyond the group's circuits", rfct_type, CT_DM, {1, 5}},
    };
    for (const CASE& c : absent) {
        SCOPED_TRACE(c.what);
        put(c);
        EXPECT_EQ(Qz_point_census(), grown) << Qz_point_owners();
    }
    // Options whose defaults or forced writes would allocate take no point there either.
    EXPECT_EQ(Db_putval(1, rfct_dual_temp_ro_needed, 1, 5), DB_AOK);
    EXPECT_EQ(Db_putdefault(refr_mntr_phloss_enabl, 3), DB_AOK);
    EXPECT_EQ(Db_forceval(1, refr_mntr_phloss_enabl, 3), DB_AOK);
    EXPECT_EQ(Qz_point_census(), grown) << Qz_point_owners();

    // The objects made now start clean: racks 2 and 3, group 2 in rack 1, circuit 5 of group 1.
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 3), DB_AOK);
    ASSERT_EQ(Db_putval(5, rfct_num_of_circuits, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 2), DB_AOK);
    for (const CASE& c : absent) {
        SCOPED_TRACE(c.what);
        if (c.pnum == rfct_num_of_circuits)
            EXPECT_EQ(get(c), 0);
        else if (c.pnum == rfct_type)
            EXPECT_EQ(get(c), CT_OWN_IO);
        else
            EXPECT_EQ(get(c), 0);
    }
    EXPECT_EQ(Pt(rfcd_unique_outside_temp, 3), 0);
    EXPECT_EQ(Pt(rfrk_digi_shutdown, 2), 0);
    EXPECT_EQ(Pt(rfsg_digi_night_setbk, 2), 0);
    EXPECT_EQ(Pt(rfct_shutdown_circ, 1, 5), 0);
    EXPECT_EQ(Pt(rfdm_refrig_valve, 1, 5), 0);
    EXPECT_EQ(Pt(rfsu_outp, 3), 0);

    // Writing the options at objects that use them still works.
    ASSERT_EQ(Db_putval(1, rfct_leak_monitor, 1, 1), DB_AOK);
    EXPECT_EQ(Db_putval(1, rfct_leak_horn_enable, 1, 1), DB_AOK);
    EXPECT_TRUE(Has(rfct_leak_horn_relay, 1, 1));
    EXPECT_EQ(Db_putval(CT_59X, rfct_type, 1, 2), DB_AOK);
    EXPECT_EQ(Db_putval(2, rf59_num_of_qzc594s_in_circ, 1, 2), DB_AOK);
    EXPECT_TRUE(Has(rf59_addr, 1, 2, 2));
    EXPECT_EQ(Db_putval(STYLE_AIR, rfcd_cond_style, 1), DB_AOK);
    EXPECT_EQ(pv::rfcd_avg_cond_num(0), 0);   // the condenser's style starts it afresh
    EXPECT_EQ(Db_putval(2, rfcd_avg_cond_num, 1), DB_AOK);
    EXPECT_TRUE(Has(rfcd_avg_cond_pres, 1, 2));
    EXPECT_EQ(Db_putval(1, rfcd_avg_cond_type, 1, 2), DB_AOK);
    EXPECT_TRUE(Has(rfcd_avg_cond_temp, 1, 2));
    EXPECT_EQ(Db_putval(1, rfcd_avg_cond_type, 1, 3), DB_AOK);   // beyond the count
    EXPECT_EQ(Pt(rfcd_avg_cond_temp, 1, 3), 0);
    EXPECT_EQ(Pt(rfcd_avg_cond_pres, 1, 3), 0);
    EXPECT_EQ(Db_putval(0, rfct_leak_monitor, 1, 1), DB_AOK);
    EXPECT_EQ(Pt(rfct_leak_horn_relay, 1, 1), 0);

    for (int32_t r = 1; r <= 3; ++r)
        ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, r), DB_AOK);
    EXPECT_EQ(Qz_point_census(), empty) << Qz_point_owners();
}

// ---- The address tables and the point-assignment elements --------------------------------------

TEST_F(Outlive, AddressTablesTakeTheNotAllocatedMarkOnlyFromTheDatabase)
{
    const POINT_CENSUS empty = Qz_point_census();
    Racks({1});
    const int32_t p = Pt(rfsg_sctn_psi, 1);
    ASSERT_NE(p, 0);
    const int32_t table = POINT_KIND_DEF[BDPT_KIND_SI].addr_pnum;
    const POINT_CENSUS grown = Qz_point_census();
    const std::vector<uint8_t> tables = Qz_point_tables();

    // The mark through the point-reference form ("PUTW BP_NUM 1803 1 = 65500"), by point number,
    // and forced; 0 into a free entry.
    const uint16_t mark = BDPT_SLOT_FREE;
    EXPECT_EQ(Db_putw(&mark, BP_NUM, rfsg_sctn_psi, 1), DB_VAL);
    EXPECT_EQ(Db_putval(BDPT_SLOT_FREE, table, DB_IDX_POINT, p), DB_VAL);
    EXPECT_EQ(Db_forceval(BDPT_SLOT_FREE, table, DB_IDX_POINT, p), DB_VAL);
    int32_t unused = 0;
    for (int32_t q = 255; q >= 1 && unused == 0; --q)
        if (Address(rfsg_sctn_psi, q) == BDPT_SLOT_FREE)
            unused = q;
    ASSERT_NE(unused, 0);
    EXPECT_EQ(Db_putval(BDPT_NOT_CONFIGURED, table, DB_IDX_POINT, unused), DB_BPALLO);
    EXPECT_EQ(Db_forceval(BDPT_NOT_CONFIGURED, table, DB_IDX_POINT, unused), DB_BPALLO);
    EXPECT_TRUE(Qz_point_tables() == tables);
    EXPECT_EQ(Qz_point_census(), grown);

    // The next allocation takes another point, and freeing it leaves the first one alone.
    ASSERT_EQ(Db_putval(1, rfsg_mntr_sctn_temp_enabl, 1), DB_AOK);
    const int32_t q = Pt(rfsg_current_sctn_temp, 1);
    EXPECT_NE(q, p);
    ASSERT_EQ(Db_putval(0, rfsg_mntr_sctn_temp_enabl, 1), DB_AOK);
    EXPECT_TRUE(Allocated(rfsg_sctn_psi, p));
    EXPECT_EQ(Pt(rfsg_sctn_psi, 1), p);
    // A real address is still taken, and 0 takes it back.
    EXPECT_EQ(Db_putval(Board(3, 2), table, DB_IDX_POINT, p), DB_AOK);
    EXPECT_EQ(Db_putval(BDPT_NOT_CONFIGURED, table, DB_IDX_POINT, p), DB_AOK);

    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(Qz_point_census(), empty) << Qz_point_owners();
}

TEST_F(Outlive, AssignmentsTakeOnlyTheMarksOrAPointTheyAlreadyOwn)
{
    const POINT_CENSUS empty = Qz_point_census();
    Racks({1});
    ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK);
    const int32_t own = Pt(rfct_case_temp, 1, 2, 1);
    const int32_t outside = Pt(glob_outside_air_temp);
    ASSERT_NE(own, 0);
    ASSERT_NE(outside, 0);
    int32_t unallocated = 0;
    for (int32_t q = 255; q >= 1 && unallocated == 0; --q)
        if (Address(rfct_case_temp, q) == BDPT_SLOT_FREE)
            unallocated = q;
    const POINT_CENSUS grown = Qz_point_census();
    const std::vector<uint8_t> tables = Qz_point_tables();
    const int32_t outside_type = pv::anlg_value_type(outside - 1);

    struct CASE {
        const char* what;
        int32_t value, status;
    };
    const CASE cases[] = {
        {"another function's point", outside, DB_VAL},
        {"a point nobody holds", unallocated, DB_BPALLO},
        {"0 over its own point", 0, DB_VAL},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Db_putval(c.value, rfct_case_temp, 1, 2, 1), c.status);
        EXPECT_EQ(Db_forceval(c.value, rfct_case_temp, 1, 2, 1), c.status);
        EXPECT_EQ(Pt(rfct_case_temp, 1, 2, 1), own);
        EXPECT_TRUE(Qz_point_tables() == tables);
    }
    EXPECT_EQ(pv::anlg_value_type(outside - 1), outside_type);
    // Its own point again is accepted (a forced write sets the value type again).
    EXPECT_EQ(Db_putval(own, rfct_case_temp, 1, 2, 1), DB_AOK);
    EXPECT_EQ(Db_forceval(own, rfct_case_temp, 1, 2, 1), DB_AOK);
    EXPECT_EQ(Qz_point_census(), grown);
    // The marks still allocate and free.
    EXPECT_EQ(Db_putval(DB_POINT_FREE, rfct_case_temp, 1, 2, 1), DB_AOK);
    EXPECT_FALSE(Allocated(rfct_case_temp, own));
    EXPECT_EQ(Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, 1, 2, 1), DB_AOK);
    EXPECT_NE(Pt(rfct_case_temp, 1, 2, 1), 0);

    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(Qz_point_census(), empty) << Qz_point_owners();
}

// ---- The allocated-points list ----------------------------------------------------------------

TEST_F(Outlive, TheAllocatedPointsListLosesAnEntryWithWhatItDescribed)
{
    const std::set<ODP_ENTRY> before = odp_entries;
    Racks({1});
    ASSERT_EQ(Db_putval(STYLE_AIR, rfcd_cond_style, 1), DB_AOK);
    ASSERT_EQ(Db_putval(METHOD_TARGET, rfcd_cntl_mthd, 1), DB_AOK);
    ASSERT_EQ(Db_putval(SENSOR_AVERAGE, rfcd_cntl_sensor_type, 1), DB_AOK);
    ASSERT_TRUE(Odp_listed(rfcd_sat_cond_temp, 1));
    // The sensor changed: the saturated temperature is no longer listed.
    ASSERT_EQ(Db_putval(SENSOR_DSCH, rfcd_cntl_sensor_type, 1), DB_AOK);
    EXPECT_FALSE(Odp_listed(rfcd_sat_cond_temp, 1));
    EXPECT_TRUE(Odp_listed(rfcd_target_dsch_psi_sp, 1));
    // The method changed back to fans, and then the condenser removed.
    ASSERT_EQ(Db_putval(SENSOR_AVERAGE, rfcd_cntl_sensor_type, 1), DB_AOK);
    ASSERT_TRUE(Odp_listed(rfcd_sat_cond_temp, 1));
    ASSERT_EQ(Db_putval(1, rfcd_cntl_mthd, 1), DB_AOK);
    EXPECT_FALSE(Odp_listed(rfcd_sat_cond_temp, 1));
    ASSERT_EQ(Db_putval(METHOD_TARGET, rfcd_cntl_mthd, 1), DB_AOK);
    ASSERT_TRUE(Odp_listed(rfcd_sat_cond_temp, 1));
    ASSERT_EQ(Db_putval(STYLE_NONE, rfcd_cond_style, 1), DB_AOK);
    for (int32_t p : {rfcd_sat_cond_temp, rfcd_target_temp, rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp, rfcd_fan_co_sp,
                      rfcd_fan_ci_sp_dleg, rfcd_fan_co_sp_dleg})
        EXPECT_FALSE(Any_listed(p)) << p;

    // The rack removed while its condenser runs.
    ASSERT_EQ(Db_putval(STYLE_AIR, rfcd_cond_style, 1), DB_AOK);
    ASSERT_EQ(Db_putval(SENSOR_AVERAGE, rfcd_cntl_sensor_type, 1), DB_AOK);
    ASSERT_TRUE(Odp_listed(rfcd_sat_cond_temp, 1));
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_FALSE(Odp_listed(rfcd_sat_cond_temp, 1));
    EXPECT_TRUE(odp_entries == before);
}
