// Logged-point configuration: creating, updating and deleting LDPs, the automatic configuration,
// clearing the history, display conversion and the allocated-point list.
#include <cstring>

#include "db/changes/chg_services.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histwrite.h"
#include "tests/flash/test_hist_fixture.h"

namespace {
// Checks how logged points are set up, changed and removed in the parameter database, and how
// allocated points feed them. A test typically presets database values or allocates a point, calls
// a configuration function, then reads back the LDP arrays, the LDP count and the history state.
// LDP numbers passed to calls start at 1 while the arrays start at 0, so LDP 4 is index 3.
// Define_ldp can set up slots that Hist_ldp_create refuses, such as a generic node with no device
// slot. The last test sends the same work through the command channel, which needs its services
// installed first.
constexpr uint8_t RATE_5S = 1, RATE_1MIN = 3;
constexpr int32_t STAMP = 1772366400;

// The helpers deal with the allocated-point list because a kind-255 LDP is created from a position
// in that list, not from a parameter number.
class HistCfg : public HistTest {
protected:
    // Allocates element (i1, i2, i3) of a parameter as a loggable point.
    static int32_t Allocate(int32_t pnum, int32_t i1, int32_t i2 = 0, int32_t i3 = 0)
    {
        // Trailing zero indexes are left out, so Odp_list_update gets as many indexes as the
        // parameter was given. A zero i2 is still passed when i3 is set.
        return i3 ? Odp_list_update(ODP_ADD, pnum, i1, i2, i3)
                  : i2 ? Odp_list_update(ODP_ADD, pnum, i1, i2) : Odp_list_update(ODP_ADD, pnum, i1);
    }
    static std::vector<std::string> Odp_list()
    {
        // Renders entries in list order as "param:a,b,c", so a single vector comparison checks
        // contents, order and count together.
        std::vector<std::string> v;
        for (int32_t k = 0; k < pv::odp_num_of_allocated_odps(); ++k)
            v.push_back(std::to_string(pv::odp_param_num(k)) + ":" + std::to_string(pv::odp_param_args(k, 0)) +
                        "," + std::to_string(pv::odp_param_args(k, 1)) + "," +
                        std::to_string(pv::odp_param_args(k, 2)));
        return v;
    }
};

TEST_F(HistCfg, CreatingTakesTheFirstFreeSlotAndMovesTheState)
{
    // Starting from CLEARED lets the test see the first create move the state to CONFIGURED.
    pv::hist_state() = HIST_STATE_CLEARED;
    ASSERT_EQ(Allocate(rfct_mlc_target, 2, 3, 1), 0);
    // With kind 255 the first argument is a 1-based position in the allocated-point list, so 1
    // stands for the point (2, 3, 1) added above. The final 0 asks for the first free slot, which
    // is LDP 1, index 0. The list entry's parameter and indexes are copied into the LDP.
    EXPECT_EQ(Hist_ldp_create(1, 255, RATE_1MIN, 0, 0, 0, STAMP, 0), 1);
    EXPECT_EQ(pv::hist_num_of_ldps(), 1);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_CONFIGURED);
    EXPECT_EQ(pv::hist_ldp_create_time(0), STAMP);
    EXPECT_EQ(pv::hist_ldp_param_num(0), rfct_mlc_target);
    EXPECT_EQ(pv::hist_ldp_param_args(0, 0), 2);
    EXPECT_EQ(pv::hist_ldp_param_args(0, 1), 3);
    EXPECT_EQ(pv::hist_ldp_param_args(0, 2), 1);
    EXPECT_EQ(pv::hist_ldp_data_type(0), HIST_TYPE_TENTHS16);
    EXPECT_EQ(pv::hist_ldp_samp_rate(0), RATE_1MIN);
    EXPECT_GT(pv::hist_samp_rate_1st_ldp(0), HIST_LDP_MAX) << "lists marked for rebuilding";

    // Collecting stays collecting; a sensor input by its point.
    pv::hist_state() = HIST_STATE_COLLECTING;
    // Other kinds name the parameter directly and give the point as the first index. Slot 0 is
    // taken, so this becomes LDP 2, index 1.
    EXPECT_EQ(Hist_ldp_create(anlg_current_value, 2, RATE_5S, 7, 0, 0, STAMP, 0), 1);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_COLLECTING);
    EXPECT_EQ(pv::hist_ldp_node_type(1), BDPT_KIND_SI);
    EXPECT_EQ(pv::hist_ldp_param_args(1, 0), 7);

    // Refusals change nothing.
    const struct {
        const char* what;
        int32_t pnum, kind, rate, idx1, stamp, ldp;
    } refused[] = {
        {"allocated point index beyond the list", 2, 255, RATE_5S, 0, STAMP, 0},
        {"no stamp", anlg_current_value, 2, RATE_5S, 7, 0, 0},
        {"rate 0", anlg_current_value, 2, 0, 7, STAMP, 0},
        {"rate 8", anlg_current_value, 2, 8, 7, STAMP, 0},
        {"kind 17", anlg_current_value, 17, RATE_5S, 7, STAMP, 0},
        {"index 256", anlg_current_value, 2, RATE_5S, 256, STAMP, 0},
        {"undefined parameter", 999, 2, RATE_5S, 7, STAMP, 0},
        {"LDP 601", anlg_current_value, 2, RATE_5S, 7, STAMP, 601},
        {"a generic node without a device", octl_generic_value, 16, RATE_5S, 7, STAMP, 0},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(Hist_ldp_create(r.pnum, r.kind, r.rate, r.idx1, 0, 0, r.stamp, r.ldp), 0) << r.what;
        // Two LDPs exist at this point, so a count of 2 shows that a refused call took no slot.
        EXPECT_EQ(pv::hist_num_of_ldps(), 2) << r.what;
    }
    // LDPs 1 and 2 are already in use, so filling 3 to 600 leaves no free slot for the create
    // below, whose arguments are otherwise valid.
    for (int32_t ldp = 3; ldp <= HIST_LDP_MAX; ++ldp)
        Define_ldp(ldp, 255, hist_state, RATE_5S, HIST_TYPE_BYTE);
    EXPECT_EQ(Hist_ldp_create(anlg_current_value, 2, RATE_5S, 8, 0, 0, STAMP, 0), 0) << "600 in use";
}

TEST_F(HistCfg, UpdateModeFixesTypesOfAMatchingLdp)
{
    // This create gives LDP 1 its correct types. The raw writes that follow spoil them so that a
    // repair can be seen.
    ASSERT_EQ(Hist_ldp_create(anlg_current_value, 2, RATE_5S, 7, 0, 0, STAMP, 0), 1);
    pv::raw::hist_ldp_data_type(0) = HIST_TYPE_INT;
    pv::raw::hist_ldp_param_type(0) = 99;
    // A nonzero last argument selects update mode for that LDP. The point given must match the
    // stored one: index 8 against the stored 7 is refused and the wrong type stays, while index 7
    // below restores it.
    EXPECT_EQ(Hist_ldp_create(anlg_current_value, 2, RATE_5S, 8, 0, 0, STAMP, 1), 0) << "another point";
    EXPECT_EQ(pv::hist_ldp_data_type(0), HIST_TYPE_INT);
    EXPECT_EQ(Hist_ldp_create(anlg_current_value, 2, RATE_5S, 7, 0, 0, STAMP, 1), 1);
    EXPECT_EQ(pv::hist_ldp_data_type(0), HIST_TYPE_TENTHS16);
    EXPECT_NE(pv::hist_ldp_param_type(0), 99);
    EXPECT_EQ(pv::hist_num_of_ldps(), 1);
}

// A generic node's value is typed by its device description, which the device library above this
// layer describes (here none is installed): a new point of a node whose description defines no
// such parameter is refused, while one already logging keeps its definition (a start whose
// description could not be read loses no history); a node without a device slot keeps nothing.
TEST_F(HistCfg, GenericNodeValuesWithoutADescriptionAreRefusedButKept)
{
    constexpr int32_t NODE = 7, BARE = 8, PARM = 3;
    // A nonzero file index gives NODE a device slot, and 0 leaves BARE without one. That is the
    // difference between the two updates further down.
    pv::raw::octl_generic_file_idx(NODE - 1) = 2;
    pv::raw::octl_generic_file_idx(BARE - 1) = 0;
    EXPECT_EQ(Hist_ldp_create(octl_generic_value, 16, RATE_5S, NODE, 0, PARM, STAMP, 0), 0);
    EXPECT_EQ(pv::hist_num_of_ldps(), 0);
    Define_ldp(4, 16, octl_generic_value, RATE_5S, HIST_TYPE_TENTHS32, NODE, 0, PARM);
    // A recognisable unit type is stored so that the test can tell a kept definition from one that
    // was derived again.
    pv::raw::hist_ldp_param_type(3) = DBT_F2DEGF;
    Define_ldp(5, 16, octl_generic_value, RATE_5S, HIST_TYPE_WORD, BARE, 0, PARM);
    // An update accepts rate 0, which a create refuses. The stamp just has to be nonzero, and PARM
    // serves for that.
    EXPECT_EQ(Hist_ldp_create(octl_generic_value, 16, 0, NODE, 0, PARM, PARM, 4), 1);
    EXPECT_EQ(pv::hist_ldp_data_type(3), HIST_TYPE_TENTHS32);
    EXPECT_EQ(pv::hist_ldp_param_type(3), DBT_F2DEGF);
    EXPECT_EQ(Hist_ldp_create(octl_generic_value, 16, 0, BARE, 0, PARM, PARM, 5), 0);
    // The automatic configuration logs nothing of either.
    EXPECT_EQ(Hist_kind_autoconfig(BDPT_KIND_GN, RATE_5S, STAMP), 1);
    // The two are LDPs 4 and 5, so the refused update did not remove LDP 5.
    EXPECT_EQ(pv::hist_num_of_ldps(), 2);
}

TEST_F(HistCfg, DeletingClearsTheLdpAndDeletingTheLastIsAFullClear)
{
    Define_ldp(4, 255, hist_state, RATE_5S, HIST_TYPE_BYTE);
    Define_ldp(9, 255, hist_state, RATE_5S, HIST_TYPE_BYTE);
    Collect();
    // Samples are stored by 0-based index, so 3 and 8 are LDPs 4 and 9. Both get data so that the
    // delete has pages to clear.
    Hist_store_sample(3, 1000, 7, RATE_5S, HIST_TYPE_BYTE, 0);
    Hist_store_sample(8, 1000, 7, RATE_5S, HIST_TYPE_BYTE, 0);
    Hist_backup_now();
    // A display pen holds an LDP number, with 0 for none. One pen shows LDP 4 and another LDP 9,
    // to prove that only the matching pen is freed.
    pv::hist_disp_dp(2, 1) = 4;
    pv::hist_disp_dp(3, 0) = 9;
    Hist_delete_point(4);
    EXPECT_EQ(pv::hist_num_of_ldps(), 1);
    EXPECT_EQ(pv::hist_ldp_create_time(3), 0);
    // An empty slot is not all zeros: its node type is BDPT_KIND_INVALID and its data type is 255,
    // while the create time and parameter number are 0.
    EXPECT_EQ(pv::hist_ldp_node_type(3), BDPT_KIND_INVALID);
    EXPECT_EQ(pv::hist_ldp_data_type(3), 255);
    EXPECT_EQ(pv::hist_ldp_param_num(3), 0);
    EXPECT_EQ(pv::hist_disp_dp(2, 1), 0) << "the pen showing it is freed";
    EXPECT_EQ(pv::hist_disp_dp(3, 0), 9);
    EXPECT_EQ(+Hist_dram_page(3)->hdr.ldp, 0);
    EXPECT_EQ(+Hist_sram_info(3)->length, 0);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_COLLECTING);
    // Numbers on either side of 1 to 600 are ignored, and the count stays at 1.
    Hist_delete_point(0);
    Hist_delete_point(601);
    EXPECT_EQ(pv::hist_num_of_ldps(), 1);

    HIST_PAGE page{};
    // Puts something in the archive, and the next page number and backup interval below are moved
    // off their defaults. Without this the full clear would have nothing visible to reset.
    Hist_arcpage_put(&page, 2001);
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    pv::hist_sram_next_pgnum() = 2002;
    pv::hist_backup_interval() = 9;
    // LDP 9 is the last one in use, so this delete takes the full-clear path and also resets
    // settings that do not belong to the point.
    Hist_delete_point(9);
    EXPECT_EQ(pv::hist_num_of_ldps(), 0);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_CLEARED);
    EXPECT_EQ(pv::hist_backup_interval(), 5) << "every history parameter back to its default";
    EXPECT_EQ(pv::hist_sram_next_pgnum(), 2001);
    EXPECT_EQ(pv::hist_disp_dp(3, 0), 0);
    EXPECT_EQ(pv::hist_clear_time(), static_cast<int32_t>(Now()));
    // A full clear leaves the three storage files in place with zero length; it does not delete
    // them.
    for (const char* f : {"current.hst", "arcdata.hst", "archead.hst"}) {
        EXPECT_TRUE(File_exists(Path(f))) << f;
        EXPECT_EQ(File_bytes(Path(f)), "") << f;
    }
}

TEST_F(HistCfg, DataClearKeepsTheConfiguration)
{
    Define_ldp(4, 255, hist_state, RATE_5S, HIST_TYPE_BYTE);
    Collect();
    Hist_store_sample(3, 1000, 7, RATE_5S, HIST_TYPE_BYTE, 0);
    HIST_PAGE page{};
    // The header gets a nonzero LDP so that the 0 read back after the clear is a real change.
    page.hdr.ldp = 4;
    Hist_arcpage_put(&page, 2003);
    // Argument 0 clears the data only. Argument 1, used in the command test below, removes the
    // configuration as well.
    EXPECT_EQ(Hist_clear(0), 1);
    EXPECT_EQ(pv::hist_num_of_ldps(), 1);
    // 1000 is the create time that Define_ldp gives, so the slot was kept and not built again.
    EXPECT_EQ(pv::hist_ldp_create_time(3), 1000);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_COLLECTING);
    EXPECT_EQ(+Hist_dram_page(3)->hdr.ldp, 0);
    HIST_PAGE_HDR h;
    // The header read still returns 16 after the clear because it is served from the copy in
    // memory, not from the emptied file. The page read below goes to the file and returns 0.
    ASSERT_EQ(Hist_archead_get(&h, 2003), 16);
    EXPECT_EQ(+h.ldp, 0) << "the header copy is cleared";
    uint8_t out[HIST_PAGE_SIZE];
    EXPECT_EQ(Hist_arcpage_get(out, 2003), 0) << "the archive file is empty again";
}

TEST_F(HistCfg, AutomaticConfigurationTakesEveryKindInOrder)
{
    // Sensor inputs 1-3 (the third of a value type that is not logged), relays 20-21, one
    // allocated point.
    for (int32_t p = 1; p <= 3; ++p)
        pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = static_cast<uint16_t>(300 + p);
    pv::raw::anlg_value_type(2) = 16;
    // Arrays are 0-based, so index 19 is relay 20. A nonzero point number is what makes the relay
    // count as defined.
    pv::raw::dbsy_digi_ro_bdpt_num(19) = 320;
    pv::raw::dbsy_digi_ro_bdpt_num(20) = 321;
    ASSERT_EQ(Allocate(hist_backup_interval, 0), 0);
    pv::hist_state() = HIST_STATE_COLLECTING;
    EXPECT_EQ(Hist_autoconfig(RATE_1MIN, STAMP), 1);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_SUSPENDED) << "collecting stops until it is resumed";
    // Two of the three sensor inputs, two relays and one allocated point make 5.
    ASSERT_EQ(pv::hist_num_of_ldps(), 5);
    const struct {
        uint8_t kind;
        int32_t pnum;
        int32_t point;
    } expect[] = {
        {2, anlg_current_value, 1}, {2, anlg_current_value, 2}, {1, digi_current_value, 20},
        {1, digi_current_value, 21}, {255, hist_backup_interval, 0},
    };
    for (int32_t k = 0; k < 5; ++k) {
        // The stored node type is turned back into the kind number that Hist_ldp_create takes, so
        // the table can use 2, 1 and 255.
        EXPECT_EQ(Bdpt_kind_number(pv::hist_ldp_node_type(k)), expect[k].kind) << k;
        EXPECT_EQ(pv::hist_ldp_param_num(k), expect[k].pnum) << k;
        EXPECT_EQ(pv::hist_ldp_param_args(k, 0), expect[k].point) << k;
        EXPECT_EQ(pv::hist_ldp_samp_rate(k), RATE_1MIN);
        EXPECT_EQ(pv::hist_ldp_create_time(k), STAMP);
    }
    // The data type follows the parameter: analog values are kept in tenths in 16 bits, relay
    // states in a byte.
    EXPECT_EQ(pv::hist_ldp_data_type(0), HIST_TYPE_TENTHS16);
    EXPECT_EQ(pv::hist_ldp_data_type(2), HIST_TYPE_BYTE);
    EXPECT_EQ(pv::odp_num_of_allocated_odps(), 1) << "a clear keeps the allocated points";

    pv::hist_state() = HIST_STATE_CLEARED;
    // A second run replaces the first one's LDPs, so the count below is 5 and not 10. From CLEARED
    // it ends in CONFIGURED, not SUSPENDED.
    EXPECT_EQ(Hist_autoconfig(RATE_1MIN, STAMP), 1);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_CONFIGURED);
    EXPECT_EQ(Hist_kind_autoconfig(BDPT_KIND_LP, RATE_1MIN, STAMP), 0) << "lighting panels are not supported";
    EXPECT_EQ(Hist_kind_autoconfig(BDPT_KIND_JT, RATE_1MIN, STAMP), 0);
    EXPECT_EQ(Hist_kind_autoconfig(BDPT_KIND_CH, RATE_1MIN, STAMP), 0);
    EXPECT_EQ(pv::hist_num_of_ldps(), 5);
}

TEST_F(HistCfg, AutomaticConfigurationStopsWhenTheLdpsRunOut)
{
    // 99 case controllers of 4 values each, 99 sensor inputs, 99 relays and 99 inputs: 693.
    for (int32_t n = 1; n <= 99; ++n) {
        pv::raw::dbsy_octl_59_bdpt_num(n - 1) = static_cast<uint16_t>(n);
        pv::raw::dbsy_anlg_si_bdpt_num(n - 1) = static_cast<uint16_t>(300 + n);
        pv::raw::dbsy_digi_oi_bdpt_num(n - 1) = static_cast<uint16_t>(300 + n);
        // Relays 100 to 198 are used, at indexes 99 to 197.
        pv::raw::dbsy_digi_ro_bdpt_num(99 + n - 1) = static_cast<uint16_t>(400 + n % 100);
    }
    // 693 values do not fit in 600 LDPs, so the result is 0, yet the LDPs made before the space
    // ran out are kept.
    EXPECT_EQ(Hist_autoconfig(RATE_5S, STAMP), 0);
    EXPECT_EQ(pv::hist_num_of_ldps(), HIST_LDP_MAX);
    // The 99 sensor inputs fill indexes 0 to 98. Case controllers start at 99 and put the values
    // of one node next to each other, which is why 99, 100 and 101 hold three different
    // parameters.
    EXPECT_EQ(pv::hist_ldp_node_type(0), BDPT_KIND_SI) << "sensor inputs first";
    EXPECT_EQ(pv::hist_ldp_node_type(99), BDPT_KIND_59X) << "then the case controllers";
    EXPECT_EQ(pv::hist_ldp_param_num(99), octl_case_temp);
    EXPECT_EQ(pv::hist_ldp_param_num(100), octl_regulator_status);
    EXPECT_EQ(pv::hist_ldp_param_num(101), octl_valve_od);
}

TEST_F(HistCfg, AllocatedPointsStaySortedAndUnique)
{
    EXPECT_EQ(Allocate(rfct_mlc_target, 2, 3, 1), 0);
    EXPECT_EQ(Allocate(hist_backup_interval, 0), 0);
    EXPECT_EQ(Allocate(rfct_mlc_target, 1, 5, 2), 0);
    // Adding a point that is already listed succeeds without a second entry.
    EXPECT_EQ(Allocate(rfct_mlc_target, 2, 3, 1), 0) << "the same point again";
    // DB_IDX_RANGE makes the next two numbers the bounds of one index, so this adds (2, 3, 1) and
    // (2, 4, 1). The first is already listed, which leaves four entries after five calls.
    EXPECT_EQ(Odp_list_update(ODP_ADD, rfct_mlc_target, 2, DB_IDX_RANGE, 3, 4, 1), 0);
    EXPECT_EQ(Odp_list(), (std::vector<std::string>{
                              std::to_string(rfct_mlc_target) + ":1,5,2",
                              std::to_string(rfct_mlc_target) + ":2,3,1",
                              std::to_string(rfct_mlc_target) + ":2,4,1",
                              std::to_string(hist_backup_interval) + ":0,0,0",
                          }));
    // The result tells the causes apart: 2 for an undefined parameter, 3 for an index out of
    // range, 6 for an unknown operation. None of them changes the list.
    EXPECT_EQ(Odp_list_update(ODP_ADD, 999, 1), 2);
    EXPECT_EQ(Odp_list_update(ODP_ADD, rfct_mlc_target, 9, 1, 1), 3);
    EXPECT_EQ(Odp_list_update(7, rfct_mlc_target, 1, 1, 1), 6);
    EXPECT_EQ(pv::odp_num_of_allocated_odps(), 4);

    // Removing the point deletes the kind-255 LDPs that log it, not others on the parameter.
    ASSERT_EQ(Hist_ldp_create(2, 255, RATE_5S, 0, 0, 0, STAMP, 0), 1);   // 2,3,1
    // Same parameter and indexes as LDP 1 but kind 4, so it must survive the removal.
    Define_ldp(5, 4, rfct_mlc_target, RATE_5S, HIST_TYPE_TENTHS16, 2, 3, 1);
    ASSERT_EQ(Hist_ldp_create(3, 255, RATE_5S, 0, 0, 0, STAMP, 0), 1);   // 2,4,1
    // Later entries move up, so (2, 4, 1) goes from position 3 to 2. LDP 2 is unaffected because
    // it holds its own copy of the parameter and indexes, not the position.
    EXPECT_EQ(Odp_list_update(ODP_REMOVE, rfct_mlc_target, 2, 3, 1), 0);
    EXPECT_EQ(pv::odp_num_of_allocated_odps(), 3);
    EXPECT_EQ(pv::odp_param_num(3), 0) << "the freed last entry is zeroed";
    EXPECT_EQ(pv::hist_ldp_create_time(0), 0) << "the LDP logging it is gone";
    EXPECT_EQ(pv::hist_ldp_create_time(4), 1000) << "another kind on the same parameter stays";
    EXPECT_EQ(pv::hist_ldp_create_time(1), STAMP);

    // A full list takes nothing more.
    for (int32_t k = pv::odp_num_of_allocated_odps(); k < ODP_MAX; ++k)
        ASSERT_EQ(Allocate(rtc_sched_ontime, 1 + k / 12, 1 + k % 12), 0);
    EXPECT_EQ(pv::odp_num_of_allocated_odps(), ODP_MAX);
    // A full list also returns 0, so the count is the only sign that nothing was added. The pair
    // (45, 12) belongs to k = 539, so it is new as long as ODP_MAX is at most 539.
    EXPECT_EQ(Allocate(rtc_sched_ontime, 45, 12), 0);
    EXPECT_EQ(pv::odp_num_of_allocated_odps(), ODP_MAX);
}

TEST_F(HistCfg, ValuesInTenthsAreShownInTheirUnit)
{
    Define_ldp(1, 2, anlg_current_value, RATE_5S, HIST_TYPE_TENTHS16, 1);
    pv::raw::hist_ldp_param_type(0) = DBT_F2DEGF;
    Define_ldp(2, 255, hist_state, RATE_5S, HIST_TYPE_WORD);
    pv::syst_mmiunits_temp() = 4;   // degrees C
    // The integer form takes and returns tenths, so 500 is 50.0 F. The float form below takes the
    // same 500 but returns whole units.
    EXPECT_EQ(Hist_value_int(500, 1), Units_to_display_tenths(500, DBT_F2DEGF));
    EXPECT_FLOAT_EQ(Hist_value_float(500, 1), Units_to_display(50.0f, DBT_F2DEGF));
    EXPECT_EQ(Hist_value_int(500, 1), 100) << "50 F is 10 C";
    EXPECT_EQ(Hist_value_int(500, 2), 500) << "not in tenths";
    EXPECT_EQ(Hist_value_int(500, 3), 500) << "not in use";
}
}  // namespace

TEST_F(HistCfg, CommandsRunThroughTheDatabaseCommandChannel)
{
    // Connects the history functions to the command channel. Without it a command returns 0, as
    // the end of this test shows.
    Hist_chg_services_install();
    pv::hist_state() = HIST_STATE_CLEARED;
    ASSERT_EQ(Allocate(rfct_mlc_target, 2, 3, 1), 0);
    EXPECT_EQ(Hist_cmd_set_point(1, 255, RATE_1MIN, 0, 0, 0, STAMP), DB_AOK);
    EXPECT_EQ(pv::hist_num_of_ldps(), 1);
    EXPECT_EQ(pv::hist_ldp_param_num(0), rfct_mlc_target);
    EXPECT_EQ(pv::hist_ldp_create_time(0), STAMP);
    int32_t rec[8];
    // The command record is copied out as eight 32-bit words so that its fields can be checked by
    // position.
    std::memcpy(rec, pv::dbsy_global_command(), sizeof rec);
    EXPECT_EQ(rec[0], -3);   // ran here
    EXPECT_EQ(rec[7], STAMP);

    // Deleting the last point clears everything; a data clear and an automatic configuration
    // report their results.
    EXPECT_EQ(Hist_cmd_delete_point(1), DB_AOK);
    EXPECT_EQ(pv::hist_num_of_ldps(), 0);
    EXPECT_EQ(pv::hist_state(), HIST_STATE_CLEARED);
    // The allocated point outlived the full clear above, so there is still something to configure.
    EXPECT_EQ(Hist_cmd_autoconfig(RATE_5S, STAMP), 1);
    EXPECT_EQ(pv::hist_ldp_create_time(0), STAMP);   // the allocated point is logged
    EXPECT_EQ(Hist_cmd_clear(0), 1);
    EXPECT_EQ(pv::hist_ldp_create_time(0), STAMP);   // data only
    EXPECT_EQ(Hist_cmd_clear(1), 1);
    EXPECT_EQ(pv::hist_ldp_create_time(0), 0);

    // Without the history installed the channel still runs the record, with no result.
    chg_services = CHG_SERVICES{};
    EXPECT_EQ(Hist_cmd_clear(1), 0);
}
