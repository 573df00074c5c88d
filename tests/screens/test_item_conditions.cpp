// The item conditions of the web pages (screens/<feature>/*.items.cond.txt and their hand
// bodies): the rows a tab of the real catalogue lays out for the object the page selects, the
// tab conditions, the cases of the condenser, HVAC, lighting, meter, alarm, history, leak and
// rail members, their agreement with the LCD members that make the same test on cur_dim, and a
// census over random plants.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "Mmi/fieldval.h"
#include "mmi_gen/mmi_ids.h"
#include "alarm/alarmdef.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/cond_members.h"
#include "screens_gen/item_members.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ROW_KEY = std::pair<int32_t, int32_t>;   // parameter and index 2 of a laid-out row

// Tests set up a plant with Plant_store and then ask one of two questions: which rows a whole tab
// lays out for a selection (Rows, Of, Placeholder), or what one condition answers for a single row
// (Row). The page's selection travels in a vector of its own, apart from the keypad's cur_dim.
class ItemConditions : public ScreensTest {
protected:
    // The asserts matter because the tests use web_catalogue without checking it; a fatal failure
    // in SetUp keeps the test body from running. The service flag is a global that some tests
    // switch on, so it is put back to 0 before each test.
    void SetUp() override
    {
        ScreensTest::SetUp();
        ASSERT_NE(web_catalogue, nullptr);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        back_door_open = 0;
    }
    // The rows a tab lays out for the selection, as (parameter, index 2) in order.
    static std::vector<ROW_KEY> Rows(const TAB_DEF* tab, DIMS_VECTOR sel)
    {
        // The layout is given the address of this static copy, not of the parameter, so a pointer
        // to the selection that is kept beyond the call still points at live storage. The next
        // call overwrites it.
        static DIMS_VECTOR kept;
        kept = sel;
        const int32_t n = Tab_items_to_rows(tab, &kept, web_rows, 0, 0);
        // The result is copied out of the shared web_rows table, so two layouts can be compared
        // although the second overwrites the first. The count returned by the layout bounds the
        // read.
        std::vector<ROW_KEY> out;
        for (int32_t k = 0; k < n; ++k)
            out.emplace_back(web_rows[k].pnum, web_rows[k].index2);
        return out;
    }
    // The index-2 values of the rows of one parameter.
    static std::vector<int32_t> Of(const std::vector<ROW_KEY>& rows, int32_t pnum)
    {
        // The order of the rows and any duplicates are kept, so a comparison with Upto(n) also
        // proves that no index appears twice and that the rows come in rising order.
        std::vector<int32_t> out;
        for (const auto& [p, i2] : rows)
            if (p == pnum)
                out.push_back(i2);
        return out;
    }
    // Holds only for a layout of exactly one row with parameter 0 and the no-data text. Rows must
    // run first, since the label is read from web_rows, where that layout left it; an empty layout
    // gives false.
    static bool Placeholder(const TAB_DEF* tab, DIMS_VECTOR sel)
    {
        const auto rows = Rows(tab, sel);
        return rows.size() == 1 && rows[0].first == 0 &&
               std::strstr(web_rows[0].label_text, "No data (or not authorized)") != nullptr;
    }
    // A null page gives a null tab, which the callers can assert on. The slot is not checked
    // against the page's tabs; the callers pass 0 for a status tab and 1 for a settings tab.
    static const TAB_DEF* Tab(const PAGE_DEF* page, int slot) { return page ? page->tabs[slot] : nullptr; }
    // Every kind but the given one stays 0, which means nothing selected. A page that needs two
    // kinds, such as group and circuit, fills its vector by hand.
    static DIMS_VECTOR Sel(int kind, int32_t value)
    {
        DIMS_VECTOR v{};
        v[kind] = value;
        return v;
    }
    // A row of a page: its selection, parameter and indexes, as the row builder gives them.
    FIELD_CTX ctx{};
    DIMS_VECTOR vec{};
    // Fills the fixture's one ctx and vec and returns a pointer to them, so the result is good
    // until the next call, and a second Row wipes kinds set by hand after the first. Index 2 comes
    // before index 1 in the arguments; both, and the parameter, are cut to 16 bits.
    FIELD_CTX* Row(int kind, int32_t object, int32_t i2 = 0, int32_t i1 = 0, int32_t pnum = 0)
    {
        vec = DIMS_VECTOR{};
        vec[kind] = object;
        ctx = FIELD_CTX{};
        ctx.selection = &vec;
        ctx.index1 = static_cast<uint16_t>(i1);
        ctx.index2 = static_cast<uint16_t>(i2);
        ctx.pnum = static_cast<uint16_t>(pnum);
        return &ctx;
    }
    // An air-cooled rack with single-speed fans staged by cut-in and cut-out.
    static void Air_rack(int32_t rk, int32_t fans, int32_t paired, int32_t sensor)
    {
        Plant_store(refr_rack_exists, 1, rk);
        Plant_store(rfcd_cond_style, 1, rk);
        Plant_store(rfcd_fan_style, 1, rk);
        Plant_store(rfcd_num_of_fans, fans, rk);
        Plant_store(rfcd_air_paired_fans, paired, rk);
        Plant_store(rfcd_cntl_mthd, 1, rk);
        Plant_store(rfcd_cntl_sensor_type, sensor, rk);
    }
    // A water-cooled rack, made so by the put a user makes (which takes away the air-cooled
    // condenser's fans).
    static void Water_rack(int32_t rk)
    {
        Plant_store(refr_rack_exists, 1, rk);
        // Db_putval takes the value before the parameter, while Plant_store takes the parameter
        // first. The read-back proves that the put was accepted, as a refused one would leave the
        // old style in force.
        Db_putval(3, rfcd_cond_style, rk);
        ASSERT_EQ(Db_getval(rfcd_cond_style, rk), 3);
    }
};

// Gives 1 to n in order, the index-2 values of a full family of n rows; n of 0 gives an empty
// list.
std::vector<int32_t> Upto(int32_t n)
{
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= n; ++k)
        out.push_back(k);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Row sets through the real arrays

TEST_F(ItemConditions, AirCooledSettingsShowTheFanRowsOfTheRack)
{
    const TAB_DEF* settings = Tab(web_catalogue->air_condenser[0], 1);
    ASSERT_NE(settings, nullptr);
    // Pins the length of the real item array. Adding or removing a row of this tab means changing
    // the number here, after checking the expectations below.
    ASSERT_EQ(settings->count, 242);
    Air_rack(1, 6, 0, 1);
    auto rows = Rows(settings, Sel(DK_RK, 1));
    // Six unpaired fans give rows 1 to 6 for cut-in and cut-out alike. Sensor type 1 is a
    // pressure, so the drop-leg variants of both rows stay away.
    EXPECT_EQ(Of(rows, rfcd_fan_ci_sp), Upto(6));
    EXPECT_EQ(Of(rows, rfcd_fan_co_sp), Upto(6));
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp_dleg).empty());
    EXPECT_TRUE(Of(rows, rfcd_fan_co_sp_dleg).empty());
    EXPECT_TRUE(Of(rows, rfcd_wcc_ctrl_snsr_type).empty());
    EXPECT_EQ(Of(rows, rfcd_cond_style).size(), 1u);
    // Paired fans switch two at a time: 5 paired fans are stages 1 and 2.
    Plant_store(rfcd_air_paired_fans, 1, 1);
    // Only whole pairs make a stage: 5 / 2 = 2, and the fifth fan adds no row.
    Plant_store(rfcd_num_of_fans, 5, 1);
    rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfcd_fan_ci_sp), Upto(2));
    EXPECT_EQ(Of(rows, rfcd_fan_co_sp), Upto(2));
    // A water-cooled rack: its water rows, no fan rows.
    Water_rack(1);
    // The layout is run again because rows still holds the result for the air-cooled rack. Both
    // directions are checked: the water rows appear, and the fan rows, cut-in and style alike, are
    // gone.
    rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfcd_wcc_ctrl_snsr_type).size(), 1u);
    EXPECT_FALSE(Of(rows, rfcd_wcc_mntr_water_in_temp).empty());
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp).empty());
    EXPECT_TRUE(Of(rows, rfcd_fan_style).empty());
}

// The same six-fan rack as in the layout test, but asked for through a whole web request: the XML
// is parsed, the group in arg1 is turned into its rack, and the rows are counted in the reply
// text.
TEST_F(ItemConditions, ReadListOfTheCondenserPageLaysOutTheRackRows)
{
    // The keyword table and the request state are set up before get_xml_data parses anything.
    Xml_keywords_init();
    Xml_request_reset();
    Air_rack(1, 6, 0, 1);
    Plant_store(refr_num_of_racks, 1);
    // Suction group 1 is rack 1's first group: the request names the rack by its group.
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 1);
    Plant_store(refr_sctn_grp_index, 1, 1, 1);
    // The string is a named local because the connection is given just a pointer and a length; it
    // has to outlive get_xml_data. The tab is named by its page's handle and an index, here 1 for
    // the settings tab.
    const std::string xml = "<cmd action=\"read_list\" tableaddress=\"" +
                            std::to_string(Page_handle(web_catalogue->air_condenser[0])) +
                            "\" combo=\"1\" nodetype=\"255\" arg1=\"1\" isconfigure=\"0\" index=\"1\" compress=\"0\"/>";
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    // The reply is copied before the connection is released, since the checks below still read it.
    // A null output is replaced by an empty literal because a std::string must not be built from a
    // null pointer.
    const std::string reply(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    // Checked first, because a placeholder reply holds none of the rows and would satisfy the two
    // checks for 0 further down.
    ASSERT_EQ(reply.find("No data (or not authorized)"), std::string::npos) << reply.substr(0, 600);
    // Counts the rows of one parameter in the reply. The closing quote is part of the key, so
    // parameter 12 does not match 123; the search goes on one character past each hit until none
    // is left.
    auto count = [&](int32_t pnum) {
        const std::string key = "pnum=\"" + std::to_string(pnum) + "\"";
        int n = 0;
        for (size_t at = reply.find(key); at != std::string::npos; at = reply.find(key, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(rfcd_fan_ci_sp), 6) << reply.substr(0, 1500);
    EXPECT_EQ(count(rfcd_fan_co_sp), 6);
    EXPECT_EQ(count(rfcd_fan_ci_sp_dleg), 0);
    EXPECT_EQ(count(rfcd_wcc_ctrl_snsr_type), 0);
}

// With fan style 0 there is one cut-in row for the rack, not one per fan: four fans still give a
// single row. The sensor type picks which: type 0 gives the drop-leg row, types 1 and 4 the
// pressure row.
TEST_F(ItemConditions, FanStyleZeroShowsTheDropLegOrThePressureRowsNeverBoth)
{
    const TAB_DEF* settings = Tab(web_catalogue->air_condenser[0], 1);
    Air_rack(1, 4, 0, 0);
    Plant_store(rfcd_fan_style, 0, 1);
    auto rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfcd_fan_ci_sp_dleg).size(), 1u);
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp).empty());
    for (int32_t sensor : {1, 4}) {
        Plant_store(rfcd_cntl_sensor_type, sensor, 1);
        rows = Rows(settings, Sel(DK_RK, 1));
        EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp_dleg).empty()) << sensor;
        EXPECT_EQ(Of(rows, rfcd_fan_ci_sp).size(), 1u) << sensor;
    }
}

TEST_F(ItemConditions, ThePageRackIsNotTheKeypadRack)
{
    Air_rack(1, 6, 0, 1);
    Water_rack(2);
    // The keypad stands on the air-cooled rack 1 while the page asks for the water-cooled rack 2,
    // so a condition that read cur_dim would show fan rows here.
    cur_dim[DK_RK] = 1;
    const auto rows = Rows(Tab(web_catalogue->air_condenser[0], 1), Sel(DK_RK, 2));
    EXPECT_EQ(Of(rows, rfcd_wcc_ctrl_snsr_type).size(), 1u);
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp).empty());
    // The layout must not move the keypad's selection either, since the LCD members go on reading
    // it.
    EXPECT_EQ(cur_dim[DK_RK], 1);
    // The tab condition answers for the page's rack too.
    Plant_store(rfcd_cond_style, 0, 2);
    // Rack 2 has lost its style and rack 1 still has one, so the two answers differ only if the
    // tab condition looks at the selected rack.
    EXPECT_TRUE(Placeholder(Tab(web_catalogue->air_condenser[0], 1), Sel(DK_RK, 2)));
    EXPECT_FALSE(Placeholder(Tab(web_catalogue->air_condenser[0], 1), Sel(DK_RK, 1)));
}

TEST_F(ItemConditions, EvaporativeDumpValveSchedulesFollowTheCountWhileScheduled)
{
    const TAB_DEF* settings = Tab(web_catalogue->evap_condenser[0], 1);
    ASSERT_NE(settings, nullptr);
    Plant_store(refr_rack_exists, 1, 1);
    Plant_store(rfcd_cond_style, 2, 1);
    Plant_store(rfcd_evap_dump_vlv_enabl, 1, 1);
    // The count of 3 is stored while the schedule switch is off, so the empty lists that follow
    // come from the switch and not from a missing count.
    Plant_store(rfcd_evap_dump_vlv_num_scheds, 3, 1);
    Plant_store(rfcd_evap_dump_vlv_sched_enabl, 0, 1);
    auto rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_TRUE(Of(rows, rfcd_evap_dump_vlv_sched_start).empty());
    EXPECT_TRUE(Of(rows, rfcd_evap_dump_vlv_sched_stop).empty());
    Plant_store(rfcd_evap_dump_vlv_sched_enabl, 1, 1);
    rows = Rows(settings, Sel(DK_RK, 1));
    // With the switch on, the start, stop and days rows come in step, one of each per schedule: 1,
    // 2 and 3.
    EXPECT_EQ(Of(rows, rfcd_evap_dump_vlv_sched_start), Upto(3));
    EXPECT_EQ(Of(rows, rfcd_evap_dump_vlv_sched_stop), Upto(3));
    EXPECT_EQ(Of(rows, rfcd_evap_dump_vlv_sched_days), Upto(3));
}

TEST_F(ItemConditions, LightingZoneRelayAndScheduleRows)
{
    const TAB_DEF* settings = Tab(web_catalogue->lighting_zone_page, 1);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->count, 108);
    Plant_store(lite_photo_type, 1, 1);
    Plant_store(lite_num_of_relays, 2, 1);
    Plant_store(lite_num_of_scheds, 2, 1);
    // After the value come the indexes: zone 1, schedule 1 has type 11 and schedule 2 has type 10,
    // so each of the two pairs of time rows is used once.
    Plant_store(lite_sched_type, 11, 1, 1);
    Plant_store(lite_sched_type, 10, 1, 2);
    const auto rows = Rows(settings, Sel(DK_LZ, 1));
    EXPECT_EQ(Of(rows, lite_photo_trip_lvl), Upto(2));
    // One pair of time rows per schedule, none beyond the count.
    EXPECT_EQ(Of(rows, lite_sched_ontime), Upto(2));
    // The array holds two sets of time rows under the same parameter numbers. If both conditions
    // held for one schedule, its index would come twice and the list would not equal 1, 2.
    EXPECT_EQ(Of(rows, lite_sched_offtime), Upto(2));
    EXPECT_EQ(Of(rows, lite_sched_type), Upto(2));
    // Which pair: type 11 takes one, any other type the other.
    EXPECT_EQ(Item_lite_sched_type_11(Row(DK_LZ, 1, 1)), 1);
    EXPECT_EQ(Item_lite_sched_type_not_11(Row(DK_LZ, 1, 1)), 0);
    EXPECT_EQ(Item_lite_sched_type_11(Row(DK_LZ, 1, 2)), 0);
    EXPECT_EQ(Item_lite_sched_type_not_11(Row(DK_LZ, 1, 2)), 1);
    // Schedule 3 is beyond the count of 2, so the second condition is false there too: it is not
    // the plain opposite of the first.
    EXPECT_EQ(Item_lite_sched_type_not_11(Row(DK_LZ, 1, 3)), 0);
}

TEST_F(ItemConditions, TabConditionsGiveThePlaceholderOnlyWithoutTheirObjects)
{
    // A rack without a condenser style.
    Air_rack(1, 6, 0, 1);
    Plant_store(rfcd_cond_style, 0, 1);
    // Style 0 means no condenser of any kind, so the pages of the three kinds all give the
    // placeholder for the same rack.
    for (const PAGE_DEF* page : {web_catalogue->air_condenser[0], web_catalogue->evap_condenser[0],
                                 web_catalogue->water_condenser[0]})
        EXPECT_TRUE(Placeholder(Tab(page, 1), Sel(DK_RK, 1)));
    Plant_store(rfcd_cond_style, 1, 1);
    // A loose lower bound: it shows that real rows came back, not just the one placeholder row,
    // without tying the test to their exact number.
    EXPECT_GT(Rows(Tab(web_catalogue->air_condenser[0], 1), Sel(DK_RK, 1)).size(), 10u);
    // A plant without leak detectors.
    Plant_store(glob_leak_number_of_detectors, 0);
    EXPECT_TRUE(Placeholder(Tab(web_catalogue->leak[0], 1), Sel(DK_LEAK, 1)));
    Plant_store(glob_leak_number_of_detectors, 2);
    EXPECT_FALSE(Placeholder(Tab(web_catalogue->leak[0], 1), Sel(DK_LEAK, 1)));
    // No circuit in any group of racks 1-5.
    Plant_store(refr_num_of_racks, 1);
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 1);
    Plant_store(refr_sctn_grp_index, 1, 1, 1);
    // The five groups are emptied one by one, because the tab condition looks for a circuit
    // anywhere in the plant and not just in the selected group.
    for (int32_t sg = 1; sg <= 5; ++sg)
        Plant_store(rfct_num_of_circuits, 0, sg);
    DIMS_VECTOR circuit{};
    circuit[DK_SG] = 1;
    circuit[DK_CT] = 1;
    EXPECT_TRUE(Placeholder(Tab(web_catalogue->circuit[0], 1), circuit));
    Plant_store(rfct_num_of_circuits, 3, 1);
    // Three circuits in group 1, which rack 1 holds in its first place, are enough to bring the
    // rows back.
    EXPECT_FALSE(Placeholder(Tab(web_catalogue->circuit[0], 1), circuit));
}

TEST_F(ItemConditions, HeatReclaimTabFollowsStagesTypesAndLockouts)
{
    // The tab whose array starts with the reclaim switch.
    const TAB_DEF* reclaim = nullptr;
    // The tab is found by its first item, so the test does not depend on the page it sits on. Null
    // tabs and empty arrays are skipped before items[0] is read. The outer loop stops after the
    // first page with a match; within that page the last matching tab would win.
    for (int32_t p = 0; p < web_catalogue->page_count && !reclaim; ++p)
        for (const TAB_DEF* t : web_catalogue->pages[p]->tabs)
            if (t && t->items && t->count > 0 && t->items[0].pnum == rfhr_cntl_enabl)
                reclaim = t;
    ASSERT_NE(reclaim, nullptr);
    Plant_store(rfhr_cntl_enabl, 0, 1);
    auto rows = Rows(reclaim, Sel(DK_RK, 1));
    // With reclaim off the switch row itself has to stay, or reclaim could not be turned on from
    // this tab.
    EXPECT_EQ(Of(rows, rfhr_cntl_enabl).size(), 1u);
    EXPECT_TRUE(Of(rows, rfhr_num_of_stages).empty());
    EXPECT_TRUE(Of(rows, rfhr_type).empty());
    Plant_store(rfhr_cntl_enabl, 1, 1);
    Plant_store(rfhr_num_of_stages, 2, 1);
    Plant_store(rfhr_type, 5, 1, 1);
    // Stage 1 has type 5 and stage 2 gets type 4 with the status option on, so each stage shows a
    // different set of rows.
    Plant_store(rfhr_type, 4, 1, 2);
    Plant_store(rfhr_use_htrm_status, 1, 1, 2);
    Plant_store(rfhr_shut_lo_dsch_psi_enabl, 1, 1);
    Plant_store(rfhr_shut_low_liq_lvl_enabl, 0, 1);
    rows = Rows(reclaim, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfhr_type), Upto(2));
    // The cut-in row belongs to stage 1 alone and the status rows to stage 2 alone; a condition
    // that ignored the row's index would show them for both stages.
    EXPECT_EQ(Of(rows, rfhr_ci_sp), std::vector<int32_t>{1});
    EXPECT_EQ(Of(rows, rfhr_use_htrm_status), std::vector<int32_t>{2});
    EXPECT_EQ(Of(rows, rfhr_use_htrm_status_addr), std::vector<int32_t>{2});
    // The low-pressure lock-out is on and the liquid-level one off: the first brings its set point
    // and the shared minimum-off row, while the second's row stays away.
    EXPECT_EQ(Of(rows, rfhr_shut_psi_sp).size(), 1u);
    EXPECT_EQ(Of(rows, rfhr_min_off_time).size(), 1u);
    EXPECT_TRUE(Of(rows, rfhr_liq_lvl_sp).empty());
    EXPECT_TRUE(Of(rows, rfhr_shut_hi_psi_sp_cutout).empty());
}

TEST_F(ItemConditions, MeterStatusShowsTheResetTimesOfItsNodeOnly)
{
    const TAB_DEF* status = Tab(web_catalogue->energy_meter_page, 0);
    ASSERT_NE(status, nullptr);
    // The meter is reached in two steps: emon_addr gives the node of meter 1, here 5, and the octl
    // values are then read at that node, not at the meter's number.
    Plant_store(emon_is_an_emon, 2, 1);
    Plant_store(emon_addr, 5, 1);
    Plant_store(octl_emon_last_peak_kw_time, 0, 5);
    auto rows = Rows(status, Sel(DK_EM, 1));
    EXPECT_TRUE(Of(rows, octl_emon_last_peak_kw_time).empty());
    // The energy total has no test on the time and shows although the node holds a time of 0, so
    // the empty list above is not due to a tab without rows.
    EXPECT_EQ(Of(rows, octl_emon_acc_kwh).size(), 1u);
    Plant_store(octl_emon_last_peak_kw_time, 86400, 5);
    rows = Rows(status, Sel(DK_EM, 1));
    EXPECT_EQ(Of(rows, octl_emon_last_peak_kw_time).size(), 1u);
    // Another meter's node holds the time: not this meter's row.
    Plant_store(emon_addr, 6, 1);
    rows = Rows(status, Sel(DK_EM, 1));
    // Node 5 still holds 86400, but meter 1 now reads node 6, where nothing was stored.
    EXPECT_TRUE(Of(rows, octl_emon_last_peak_kw_time).empty());
}

// ---------------------------------------------------------------------------------------------
// Cases of the members

TEST_F(ItemConditions, CondenserStyleFansAndSensors)
{
    Plant_store(refr_rack_exists, 1, 1);
    // Style 0 is no condenser, 1 air-cooled, 2 evaporative and 3 water-cooled, so the condition
    // holds for the middle two.
    for (auto [style, not_wc] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 0}}) {
        Plant_store(rfcd_cond_style, style, 1);
        EXPECT_EQ(Item_condenser_but_not_wc(Row(DK_RK, 1)), not_wc) << style;
    }
    Plant_store(rfcd_cond_style, 1, 1);
    // The condition needs a count that is even and not 0, and fan style 1: 0 fans fail although 0
    // is divisible by 2, and 4 fans fail with style 2.
    struct FANS { int32_t n, style, even; };
    for (auto c : {FANS{2, 1, 1}, {4, 1, 1}, {6, 1, 1}, {3, 1, 0}, {0, 1, 0}, {4, 2, 0}}) {
        Plant_store(rfcd_num_of_fans, c.n, 1);
        Plant_store(rfcd_fan_style, c.style, 1);
        EXPECT_EQ(Item_even_fans(Row(DK_RK, 1)), c.even) << c.n << " " << c.style;
    }
    // Rotation needs two stages to rotate between. Unpaired, that is 2 fans; paired, 3 fans make 3
    // / 2 = 1 stage and fail, while 4 make 2 and pass.
    struct ROT { int32_t n, paired, ok; };
    for (auto c : {ROT{1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {4, 1, 1}}) {
        Plant_store(rfcd_num_of_fans, c.n, 1);
        Plant_store(rfcd_air_paired_fans, c.paired, 1);
        EXPECT_EQ(Item_auto_rotate_fans_ok(Row(DK_RK, 1)), c.ok) << c.n << " " << c.paired;
    }
    // Sensor type 4 counts as pressure for the target and offset rows.
    Plant_store(rfcd_cntl_mthd, 2, 1);
    Plant_store(rfcd_enable_hotgas_target, 1, 1);
    Plant_store(rfcd_enable_htrclm_target, 1, 1);
    // Both target switches and control method 2 are set above, so the sensor type alone decides.
    // The hot gas rows for pressure and temperature are exact opposites (1 - psi), so one of the
    // two shows for each type. Type 5 counts as pressure here too.
    for (auto [type, psi] : {std::pair{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}) {
        Plant_store(rfcd_cntl_sensor_type, type, 1);
        EXPECT_EQ(Item_config_condenser_hot_gas_target_psi(Row(DK_RK, 1)), psi) << type;
        EXPECT_EQ(Item_config_condenser_hot_gas_target_tmp(Row(DK_RK, 1)), 1 - psi) << type;
        EXPECT_EQ(Item_config_condenser_hr_target_psi(Row(DK_RK, 1)), psi) << type;
        // The plain sensor condition is checked for types 0 to 4; type 5 is left to the target
        // rows above.
        if (type <= 4) {
            EXPECT_EQ(Item_target_sensor_psi(Row(DK_RK, 1)), type == 1 || type == 4 ? 1 : 0) << type;
        }
    }
}

TEST_F(ItemConditions, SplitEvaporativeAveragingAndTheSecondSeries)
{
    Plant_store(rfcd_cond_style, 1, 1);
    Plant_store(rfcd_air_split_valve_enabl, 1, 1);
    Plant_store(rfcd_split_sensor, 0, 1);
    // Method 0 is a single valve and has no level rows; method 1 gives levels 1 and 2, and method
    // 2 gives levels 1 to 3, so a method m above 0 has m + 1 levels. The split sensor is ambient
    // throughout, so the pressure level stays false.
    for (int32_t method : {0, 1, 2}) {
        Plant_store(rfcd_split_method, method, 1);
        std::vector<int32_t> levels;
        for (int32_t i2 = 1; i2 <= 3; ++i2)
            if (Item_split_level_amb(Row(DK_RK, 1, i2)))
                levels.push_back(i2);
        EXPECT_EQ(levels, method ? Upto(method + 1) : std::vector<int32_t>{}) << method;
        EXPECT_EQ(Item_split_condenser_1_valve_amb(Row(DK_RK, 1)), method == 0 ? 1 : 0);
        EXPECT_EQ(Item_split_level_psi(Row(DK_RK, 1, 1)), 0);
    }
    // Averaging exclusion only in service mode.
    Plant_store(rfcd_cntl_sensor_type, 3, 1);
    EXPECT_EQ(Item_cond_avg_exclusion(Row(DK_RK, 1)), 0);
    // The flag is the only thing changed between the two checks, so it alone makes the row appear.
    back_door_open = 1;
    EXPECT_EQ(Item_cond_avg_exclusion(Row(DK_RK, 1)), 1);
    // Style 0: every member of the second series is false.
    Plant_store(rfcd_cond_style, 0, 1);
    // These settings are given values above 0 before the loop, so that a false answer comes from
    // the missing style and not from an empty plant.
    Plant_store(rfcd_cntl_mthd, 2, 1);
    Plant_store(rfcd_inv_cntl_type, 1, 1);
    Plant_store(rfcd_fan_style, 2, 1);
    for (auto fn : {Item_evap_ctrl_method_target, Item_air_rxt_fan_control, Item_air_ctrl_method_target_not_nz,
                    Item_air_two_speed_fan, Item_evap_two_speed_fan, Item_air_show_2_speed_diff,
                    Item_evap_show_2_speed_diff, Item_evap_show_cico_psi, Item_evap_show_cico_dropleg,
                    Item_air_show_cico_style_0_dropleg, Item_air_show_cico_style_0_psi,
                    Item_air_show_2_speed_cico_dropleg, Item_evap_show_2_speed_cico_dropleg,
                    Item_air_show_2_speed_cico_psi, Item_evap_show_2_speed_cico_psi, Item_evap_target_and_inverter})
        EXPECT_EQ(fn(Row(DK_RK, 1)), 0);
}

TEST_F(ItemConditions, WaterCooledHeatReclaimAndStatusRows)
{
    // Water supply control is cleared on the five racks first, because the condition looks at
    // other racks as well as the selected one. With no rack in charge it is true for either rack;
    // once rack 2 takes over, rack 1 turns false.
    for (int32_t rk = 1; rk <= 5; ++rk)
        Plant_store(rfcd_wcc_ctrl_water_supply, 0, rk);
    Water_rack(1);
    Water_rack(2);
    EXPECT_EQ(Item_wcc_this_rk_ctrls_wtr_or_none(Row(DK_RK, 1)), 1);
    EXPECT_EQ(Item_wcc_this_rk_ctrls_wtr_or_none(Row(DK_RK, 2)), 1);
    Plant_store(rfcd_wcc_ctrl_water_supply, 1, 2);
    EXPECT_EQ(Item_wcc_this_rk_ctrls_wtr_or_none(Row(DK_RK, 1)), 0);
    EXPECT_EQ(Item_wcc_this_rk_ctrls_wtr_or_none(Row(DK_RK, 2)), 1);
    // Reclaim stage rows: stage 3 at 3 or 4 stages.
    Plant_store(rfhr_cntl_enabl, 1, 1);
    for (auto [stages, shown] : {std::pair{2, 0}, {3, 1}, {4, 1}}) {
        // The row's index is fixed at 3 while the count varies, so 2 stages hide the row and 3 or
        // 4 show it.
        Plant_store(rfhr_num_of_stages, stages, 1);
        EXPECT_EQ(Item_number_of_heat_reclaim_stages(Row(DK_RK, 1, 3)), shown) << stages;
    }
    // The minimum-off row with any lockout.
    EXPECT_EQ(Item_lockouts_and_reclaim_on(Row(DK_RK, 1)), 0);
    for (int32_t p : {rfhr_shut_lo_dsch_psi_enabl, rfhr_shut_hi_dsch_psi_enabl, rfhr_shut_low_liq_lvl_enabl}) {
        // Each lock-out is switched on by itself and off again afterwards, so any one of the three
        // is shown to be enough. The check before the loop gives the answer without them: 0.
        Plant_store(p, 1, 1);
        EXPECT_EQ(Item_lockouts_and_reclaim_on(Row(DK_RK, 1)), 1) << p;
        Plant_store(p, 0, 1);
    }
    // 7 paired fans: status rows 1-3.
    Plant_store(rfcd_num_of_fans, 7, 1);
    Plant_store(rfcd_air_paired_fans, 1, 1);
    std::vector<int32_t> stages;
    // Indexes up to 12 are tried, well past the expected end, to catch a condition that forgets
    // the halving or rounds up: 7 fans in pairs are 7 / 2 = 3 stages, not 4 and not 7.
    for (int32_t i2 = 1; i2 <= 12; ++i2)
        if (Item_cond_fan_stages(Row(DK_RK, 1, i2)))
            stages.push_back(i2);
    EXPECT_EQ(stages, Upto(3));
    // An excluded sensor beyond the averaged count is not shown as excluded.
    Plant_store(rfcd_avg_cond_num, 2, 1);
    Plant_store(rfcd_avg_cond_exclude, 1, 1, 2);
    Plant_store(rfcd_avg_cond_exclude, 1, 1, 3);
    // Sensors 2 and 3 are both marked excluded, but the averaged count is 2, so the mark on sensor
    // 3 is ignored.
    EXPECT_EQ(Item_cond_avg_sensor_excluded(Row(DK_RK, 1, 2)), 1);
    EXPECT_EQ(Item_cond_avg_sensor_excluded(Row(DK_RK, 1, 3)), 0);
}

TEST_F(ItemConditions, HvacCoolingHeatingAndDehumidification)
{
    Plant_store(hvac_num_of_ahu, 2);
    // Method 3 runs the fixed 4 stages once any is configured.
    Plant_store(hvac_cntl_mthd, 3, 1);
    Plant_store(hvcl_num_of_cool_stages, 1, 1);
    std::vector<int32_t> rows;
    // Rows up to 6 are asked for so that a fifth or sixth stage would show. The stored count is 1,
    // yet method 3 gives rows 1 to 4.
    for (int32_t i2 = 1; i2 <= 6; ++i2)
        if (Item_number_of_cooling_stages(Row(DK_AH, 1, i2)))
            rows.push_back(i2);
    EXPECT_EQ(rows, Upto(4));
    Plant_store(hvcl_num_of_cool_stages, 0, 1);
    // The count still works as a switch for method 3: at 0 the fixed four stages go as well.
    EXPECT_EQ(Item_number_of_cooling_stages(Row(DK_AH, 1, 1)), 0);
    // After the coils: 3 stages and 2 coils leave row 1; more coils than stages none.
    Plant_store(hvcl_num_of_cool_stages, 3, 1);
    Plant_store(hvcl_num_precond_coils, 2, 1);
    // A row shows while its index is no greater than stages minus coils: 3 - 2 = 1 lets row 1
    // through and stops row 2.
    EXPECT_EQ(Item_number_of_cool_stages_less_oa(Row(DK_AH, 1, 1)), 1);
    EXPECT_EQ(Item_number_of_cool_stages_less_oa(Row(DK_AH, 1, 2)), 0);
    // 3 - 4 is below 0; the comparison has to treat it as signed, or it would wrap to a large
    // number and show the row.
    Plant_store(hvcl_num_precond_coils, 4, 1);
    EXPECT_EQ(Item_number_of_cool_stages_less_oa(Row(DK_AH, 1, 1)), 0);
    // The whole plant, not the page's unit.
    Plant_store(hvac_cntl_mthd, 0, 1);
    Plant_store(hvac_cntl_mthd, 2, 2);
    // The page stands on unit 1 with method 0 and the answer is still 1, because unit 2 has method
    // 2. Even a selection of 0 gives 1, as the page's unit is not looked at.
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 0)), 1);
    Plant_store(hvac_cntl_mthd, 0, 2);
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 1)), 0);
    // Heating: methods 4 and 5 none, method 7 no auxiliary heat, method 3 needs stages.
    Plant_store(hvht_aux_type, 1, 1);
    Plant_store(hvht_num_of_aux_heat_stages, 0, 1);
    Plant_store(hvht_num_of_htrm_stages, 0, 1);
    // Both stage counts are 0 here. Method 0 still reports heating, while method 3 wants stages
    // and finds none.
    for (auto [method, any] : {std::pair{0, 1}, {3, 0}, {4, 0}, {5, 0}}) {
        Plant_store(hvac_cntl_mthd, method, 1);
        EXPECT_EQ(Item_have_any_heating(Row(DK_AH, 1)), any) << method;
    }
    // Two auxiliary stages are added before method 4 is tried again, to show that its 0 does not
    // come from the missing stages.
    Plant_store(hvht_num_of_aux_heat_stages, 2, 1);
    Plant_store(hvac_cntl_mthd, 4, 1);
    EXPECT_EQ(Item_have_any_heating(Row(DK_AH, 1)), 0);
    Plant_store(hvac_cntl_mthd, 7, 1);
    EXPECT_EQ(Item_have_aux_heating(Row(DK_AH, 1)), 0);
    // Gas staging: the range row needs a second stage.
    Plant_store(hvht_aux_type, 3, 1);
    Plant_store(hvht_num_of_aux_heat_stages, 1, 1);
    EXPECT_EQ(Item_aux_heat_show_range(Row(DK_AH, 1)), 0);
    Plant_store(hvht_num_of_aux_heat_stages, 2, 1);
    EXPECT_EQ(Item_aux_heat_show_range(Row(DK_AH, 1)), 1);
    // Method 2 shows only the first per-stage dehumidification target.
    Plant_store(hvac_cntl_mthd, 2, 1);
    Plant_store(hvdh_type, 1, 1);
    Plant_store(hvdh_cntl_mthd, 1, 1);
    Plant_store(hvcl_num_of_cool_stages, 3, 1);
    // Three cooling stages are configured, so row 2 is hidden by method 2 and not by the stage
    // count.
    EXPECT_EQ(Item_dehum_stage_dewpoint(Row(DK_AH, 1, 1)), 1);
    EXPECT_EQ(Item_dehum_stage_dewpoint(Row(DK_AH, 1, 2)), 0);
    // Outside monitor rows: method 3 against 4.
    Plant_store(hvac_cntl_mthd, 0, 1);
    Plant_store(hvdh_cntl_mthd, 3, 1);
    // The two rows exclude each other: dehumidification method 3 shows the dew point and method 4
    // the humidity. The unit's own method was set back to 0 first, since 2 was still in force from
    // the checks above.
    EXPECT_EQ(Item_dehum_outside_humidity(Row(DK_AH, 1)), 0);
    EXPECT_EQ(Item_dehum_outside_dewpoint(Row(DK_AH, 1)), 1);
    Plant_store(hvdh_cntl_mthd, 4, 1);
    EXPECT_EQ(Item_dehum_outside_humidity(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_dehum_outside_dewpoint(Row(DK_AH, 1)), 0);
}

TEST_F(ItemConditions, DamperLockoutsCo2AndSchedules)
{
    Plant_store(hvdm_damper_enabled, 1, 1);
    Plant_store(hvdm_amb_lockout_enable, 5, 1);
    // The mask comes back as it is stored, not reduced to 0 or 1. 5 is 1 + 4, bits 0 and 2, and of
    // the four lock-out conditions the temperature and dew-point ones answer 1.
    EXPECT_EQ(Item_damper_lockout_mask(Row(DK_AH, 1)), 5);
    EXPECT_EQ(Item_rtc_damper_temp_lockout_enab(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_rtc_damper_dewpt_lockout_enab(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_rtc_damper_humid_lockout_enab(Row(DK_AH, 1)), 0);
    EXPECT_EQ(Item_rtc_damper_co2_temp_lockout_enab(Row(DK_AH, 1)), 0);
    // The mask is still 5, but a disabled damper makes the four conditions false whatever its bits
    // say.
    Plant_store(hvdm_damper_enabled, 0, 1);
    for (auto fn : {Item_rtc_damper_temp_lockout_enab, Item_rtc_damper_dewpt_lockout_enab,
                    Item_rtc_damper_humid_lockout_enab, Item_rtc_damper_co2_temp_lockout_enab})
        EXPECT_EQ(fn(Row(DK_AH, 1)), 0);
    Plant_store(hvdm_damper_enabled, 1, 1);
    // CO2 control hides the override row and shows the CO2 targets; an override does too.
    Plant_store(hvdm_cntl_mthd, 3, 1);
    EXPECT_EQ(Item_rtc_co2_override_allowed(Row(DK_AH, 1)), 0);
    EXPECT_EQ(Item_rtc_co2_config_or_override(Row(DK_AH, 1)), 1);
    // With another method the override row is offered, and since the override is on, the targets
    // show as well. Both conditions are therefore true here, while under CO2 control just the
    // second was.
    Plant_store(hvdm_cntl_mthd, 1, 1);
    Plant_store(hvdm_co2_override, 1, 1);
    EXPECT_EQ(Item_rtc_co2_override_allowed(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_rtc_co2_config_or_override(Row(DK_AH, 1)), 1);
    // A scheduled damper without CO2 override needs 3 or more auxiliary stages.
    Plant_store(hvdm_co2_override, 0, 1);
    for (auto [aux, shown] : {std::pair{2, 0}, {3, 1}, {4, 1}}) {
        // Damper method 1 is still in force from above and the override is off, so the number of
        // auxiliary stages decides.
        Plant_store(hvht_num_of_aux_heat_stages, aux, 1);
        EXPECT_EQ(Item_damper_sched_no_co2(Row(DK_AH, 1)), shown) << aux;
    }
    // Unit schedules of type 11, none beyond the count.
    Plant_store(rtc_num_of_scheds, 2, 1);
    Plant_store(rtc_sched_type, 11, 1, 1);
    Plant_store(rtc_sched_type, 10, 1, 2);
    // Schedule 3 has the wanted type but lies beyond the count of 2, so it must answer 0; without
    // this store a missing count check could go unseen.
    Plant_store(rtc_sched_type, 11, 1, 3);
    EXPECT_EQ(Item_rtc_sched_type_11(Row(DK_AH, 1, 1)), 1);
    EXPECT_EQ(Item_rtc_sched_type_10(Row(DK_AH, 1, 1)), 0);
    EXPECT_EQ(Item_rtc_sched_type_11(Row(DK_AH, 1, 2)), 0);
    EXPECT_EQ(Item_rtc_sched_type_11(Row(DK_AH, 1, 3)), 0);
}

TEST_F(ItemConditions, LightingZoneNameDimmerAndTimeout)
{
    Plant_store(lite_zone_name_type, 1, 1);
    const bool user_def_first = Item_zone_name_is_user_defined(Row(DK_LZ, 1)) != 0;
    int32_t user_def = -1;
    // Looks for the list position that stands for a user-defined name instead of fixing it in the
    // test. Positions 0 to 63 are tried, the loop stops at the first hit, and finding none fails
    // the assert below.
    for (int32_t v = 0; v < 64 && user_def < 0; ++v) {
        Plant_store(lite_zone_name_type, v, 1);
        if (Item_zone_name_is_user_defined(Row(DK_LZ, 1)))
            user_def = v;
    }
    ASSERT_GE(user_def, 0);
    // One step past the hit must be false, so the condition tests for that one position and not
    // for it and everything above.
    Plant_store(lite_zone_name_type, user_def + 1, 1);
    EXPECT_EQ(Item_zone_name_is_user_defined(Row(DK_LZ, 1)), 0);
    (void)user_def_first;
    // Photocell type 3 shows the minimum and maximum dimmer targets.
    Plant_store(lite_dimmer_enable, 1, 1);
    Plant_store(lite_photo_type, 3, 1);
    EXPECT_EQ(Item_dimmer_sky(Row(DK_LZ, 1)), 1);
    EXPECT_EQ(Item_dimmer_not_sky(Row(DK_LZ, 1)), 0);
    Plant_store(lite_dimmer_enable, 0, 1);
    // With the dimmer off both conditions are false, so neither is simply the opposite of the
    // other.
    EXPECT_EQ(Item_dimmer_sky(Row(DK_LZ, 1)), 0);
    EXPECT_EQ(Item_dimmer_not_sky(Row(DK_LZ, 1)), 0);
    // Of the states 0 to 14 exactly 4 and 9 count; the loop also covers their neighbours, so a
    // range test in place of the two values would fail.
    for (int32_t state = 0; state <= 14; ++state) {
        Plant_store(lite_zone_status, state, 1);
        EXPECT_EQ(Item_lite_zone_in_timed_ovrd(Row(DK_LZ, 1)), state == 4 || state == 9 ? 1 : 0) << state;
    }
}

TEST_F(ItemConditions, MetersAlarmActionsHistoryAndLeaks)
{
    // A generic meter with no users shows the phase rows.
    Plant_store(emon_is_an_emon, 5, 1);
    Plant_store(emon_num_of_users, 0, 1);
    EXPECT_EQ(Item_generic_meter_no_users(Row(DK_EM, 1)), 1);
    EXPECT_EQ(Item_generic_meter_user_addr(Row(DK_EM, 1)), 1);
    Plant_store(emon_num_of_users, 2, 1);
    EXPECT_EQ(Item_generic_meter_no_users(Row(DK_EM, 1)), 0);
    // With two users the phase rows go and user rows come instead, as far as the count: row 2
    // shows and row 3 does not.
    EXPECT_EQ(Item_generic_meter_users(Row(DK_EM, 1, 2)), 1);
    EXPECT_EQ(Item_generic_meter_users(Row(DK_EM, 1, 3)), 0);
    // The demand-limit choice on every meter until one is chosen, then on that one only.
    Plant_store(dlim_use_emon, 0);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 1)), 1);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 2)), 1);
    EXPECT_EQ(Item_demand_limit_this_meter(Row(DK_EM, 1)), 0);
    Plant_store(dlim_use_emon, 2);
    // dlim_use_emon holds a meter number from 1, with 0 for none. Now that it names meter 2, meter
    // 1 loses the choice and meter 2 answers as the chosen one.
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 1)), 0);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 2)), 1);
    EXPECT_EQ(Item_demand_limit_this_meter(Row(DK_EM, 2)), 1);
    EXPECT_EQ(Item_demand_limit_this_meter(Row(DK_EM, 0)), 0);
    // The transformer meters by device slot: slots 1 to 10, the first 8 characters of the key.
    std::strcpy(device_slot[2].model_key, "EM24-AV5XYZ");
    std::strcpy(device_slot[3].model_key, "EM24-AV7");
    // Slot numbers count from 1 and the array from 0, so device_slot[2] is slot 3. The slot is
    // written after Row, which clears the vector. Slot 3 matches although its key goes on after
    // eight characters, slot 4 differs in the eighth, and slots 0 and 11 lie outside the table.
    auto ct_vt = [&](int32_t slot) {
        FIELD_CTX* f = Row(DK_EM, 1);
        vec[DK_DFILE] = slot;
        return Item_this_emon_is_generic_meter_ct_vt(f);
    };
    EXPECT_EQ(ct_vt(3), 1);
    EXPECT_EQ(ct_vt(4), 0);
    EXPECT_EQ(ct_vt(0), 0);
    EXPECT_EQ(ct_vt(11), 0);
    // Alarm actions 13-20 show the dial-cleared row; 19 also the action-use row.
    for (int32_t a = 1; a <= 21; ++a) {
        // Actions 1 to 21 run over both edges of each range, 12 and 13 as well as 20 and 21.
        // Action 19 is true for both conditions and 21 for neither.
        EXPECT_EQ(Item_action_is_13_to_20(Row(DK_AACMP, a)), a >= 13 && a <= 20 ? 1 : 0) << a;
        EXPECT_EQ(Item_action_is_first_12_or_19(Row(DK_AACMP, a)), a <= 12 || a == 19 ? 1 : 0) << a;
    }
    // History buttons by the state.
    Plant_store(hist_num_of_ldps, 0);
    Plant_store(hist_state, 1);
    // State 1 would allow a start, but with hist_num_of_ldps at 0 it is refused; the same state
    // passes below once the number is 3.
    EXPECT_EQ(Item_history_can_start(Row(DK_RK, 0)), 0);
    Plant_store(hist_num_of_ldps, 3);
    // The three buttons exclude each other: state 1 offers start, 4 resume and 5 suspend.
    struct HIST { int32_t state, start, suspend, resume; };
    for (auto c : {HIST{1, 1, 0, 0}, {4, 0, 0, 1}, {5, 0, 1, 0}}) {
        Plant_store(hist_state, c.state);
        EXPECT_EQ(Item_history_can_start(Row(DK_RK, 0)), c.start) << c.state;
        EXPECT_EQ(Item_history_can_suspend(Row(DK_RK, 0)), c.suspend) << c.state;
        EXPECT_EQ(Item_history_can_resume(Row(DK_RK, 0)), c.resume) << c.state;
    }
    // One shunt relay: the rows with index 2 of 0 only.
    Plant_store(glob_leak_num_of_shunt_relay, 1, 1);
    EXPECT_EQ(Item_leak_shunt_relay(Row(DK_LEAK, 1, 0)), 1);
    EXPECT_EQ(Item_leak_shunt_relay(Row(DK_LEAK, 1, 1)), 0);
    EXPECT_EQ(Item_no_func(Row(DK_RK, 1)), 0);
}

// ---------------------------------------------------------------------------------------------
// Bad input: a vector entry of 0 or beyond its kind's count, a row beyond its family, a corrupt
// stored count: false, with nothing read past a table.

TEST_F(ItemConditions, HostileSelectionsRowsAndCountsAreFalse)
{
    // Rack 1 is a good air-cooled rack, so a condition that fell back to it for a bad number would
    // answer 1 and be caught. The numbers tried are the ones just outside the five racks, 0 and 6,
    // and two large ones.
    Air_rack(1, 6, 0, 1);
    for (int32_t rk : {0, 6, 200, 65535}) {
        EXPECT_EQ(Item_condenser_air_cooled(Row(DK_RK, rk)), 0) << rk;
        EXPECT_EQ(Item_cond_not_multi_fan(Row(DK_RK, rk)), 0) << rk;
        EXPECT_EQ(Item_tab_rack_condenser(Row(DK_RK, rk)), 0) << rk;
        EXPECT_EQ(Item_cond_fan_cutin_rows(Row(DK_RK, rk, 1)), 0) << rk;
    }
    EXPECT_EQ(Item_cond_avg_sensor_excluded(Row(DK_RK, 1, 9)), 0);
    Plant_store(hvac_num_of_ahu, 200);
    Plant_store(hvac_cntl_mthd, 0, 45);
    // The stored count of 200 must not lead the walk past the unit table. Nothing here gives a
    // unit method 2, so a 1 would point to a value read from elsewhere.
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 1)), 0);
    // A group place holding 9 names no suction group and has no circuits.
    Plant_store(refr_num_of_racks, 1);
    Plant_store(refr_rack_exists, 1, 1);
    Plant_store(refr_num_of_sctn_grps_per_rack, 5, 1);
    // The five places of rack 1 are filled with 9 and the group count is raised to 5, so that each
    // place is within the count and has to be turned down for its contents.
    for (int32_t k = 1; k <= 5; ++k)
        Plant_store(refr_sctn_grp_index, 9, 1, k);
    EXPECT_EQ(Item_tab_any_circuits(Row(DK_RK, 0)), 0);
    // A meter without a node, or beyond the node count.
    Plant_store(emon_addr, 0, 1);
    // Index 1 carries the number of the parameter that holds the node address, and pnum the
    // parameter whose value is tested. Node numbers run from 1 to 120, so 0 and 121 both have to
    // stop the lookup.
    EXPECT_EQ(Item_meter_row_parm_positive(Row(DK_EM, 1, 0, emon_addr, octl_emon_last_peak_kw_time)), 0);
    Plant_store(emon_addr, 121, 1);
    EXPECT_EQ(Item_meter_row_parm_positive(Row(DK_EM, 1, 0, emon_addr, octl_emon_last_peak_kw_time)), 0);
    // A row without a vector selects nothing.
    FIELD_CTX bare{};
    // selection is null in a value-initialised context, so the conditions have to check it before
    // they read the vector.
    EXPECT_EQ(Item_condenser_air_cooled(&bare), 0);
    EXPECT_EQ(Item_sensor_configged(&bare), 0);
}

// ---------------------------------------------------------------------------------------------
// Twins: an LCD member and an item condition making the same test agree, with the selection
// equal to cur_dim.

TEST_F(ItemConditions, TwinsAgreeOverATableOfPlants)
{
    // The LCD members take no argument and read cur_dim; the item conditions get the selection in
    // the row's context. A pair is compared by running both on the same plant with the same rack
    // in both places.
    struct TWIN { const char* name; uint8_t (*lcd)(); ITEM_COND_FN item; };
    // The name appears only in the failure message. A pair added here also needs its settings
    // drawn in the loop below, or it would be compared on unchanging values and prove little.
    const TWIN twins[] = {
        {"air", Condenser_air_cooled, Item_condenser_air_cooled},
        {"evap", Condenser_evaporative, Item_condenser_evaporative},
        {"water", Condenser_water_cooled, Item_condenser_water_cooled},
        {"not none", Condenser_not_none, Item_condenser_not_none},
        {"but not wc", Condenser_but_not_WC, Item_condenser_but_not_wc},
        {"sat", Cond_ctrl_sens_sat_cond, Item_cond_ctrl_sens_sat_cond},
        {"sat or avg", Cond_ctrl_sens_sat_cond_or_avg, Item_cond_ctrl_sens_sat_cond_or_avg},
        {"not dropleg", Control_sensor_not_dropleg, Item_control_sensor_not_dropleg},
        {"target", Ctrl_method_target, Item_ctrl_method_target},
        {"cico", Ctrl_method_cutin_cutout, Item_ctrl_method_cutin_cutout},
        {"target inverter", Ctrl_method_target_and_inverter, Item_ctrl_method_target_and_inverter},
        {"drop temp", Cond_ctrl_sens_drop_temp, Item_cond_ctrl_sens_drop_temp},
        {"drop leg psi", Drop_leg_pressure, Item_drop_leg_pressure},
        {"multi fan", Cond_multi_fan, Item_cond_multi_fan},
        {"not multi fan", Cond_not_multi_fan, Item_cond_not_multi_fan},
        {"pumps", Have_multiple_water_pumps, Item_have_multiple_water_pumps},
        {"split", Split_condenser, Item_split_condenser},
        {"split 1 valve", Split_condenser_1_valve, Item_split_condenser_1_valve},
        {"split multi", Split_condenser_multivalve, Item_split_condenser_multivalve},
        {"split override", Split_pressure_override, Item_split_pressure_override},
        {"nz", Condenser_NZ_control, Item_condenser_nz_control},
        {"reclaim", Heat_reclaim_enabled, Item_heat_reclaim_enabled},
        {"lockouts", Lockouts_for_heat_reclaim, Item_lockouts_for_heat_reclaim},
        {"hot gas target", Config_condenser_hot_gas_target, Item_config_condenser_hot_gas_target},
        {"hot gas tmp", Config_condenser_hot_gas_target_tmp, Item_config_condenser_hot_gas_target_tmp},
        {"hr target psi", Config_condenser_hr_target_psi, Item_config_condenser_hr_target_psi},
    };
    // The seed is fixed, so a failure comes back with the same plant number. The remainder is
    // taken by hand because std::mt19937 gives the same sequence with any standard library, which
    // the standard distributions do not promise. pick includes its limit: pick(3) is rng() % 4, a
    // value from 0 to 3.
    std::mt19937 rng(81);
    auto pick = [&](int32_t hi) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(hi + 1)); };
    for (int plant = 0; plant < 40; ++plant) {
        // Both racks get their own draws before either is compared, so a member that reads the
        // wrong rack is likely to disagree in some plant.
        for (int32_t rk = 1; rk <= 2; ++rk) {
            Plant_store(rfcd_cond_style, pick(3), rk);
            Plant_store(rfcd_cntl_sensor_type, pick(4), rk);
            Plant_store(rfcd_cntl_mthd, pick(2), rk);
            Plant_store(rfcd_inv_cntl_type, pick(2), rk);
            Plant_store(rfcd_fan_style, pick(2), rk);
            Plant_store(rfcd_target_mode, pick(2), rk);
            Plant_store(rfcd_evap_num_of_pumps, pick(3), rk);
            Plant_store(rfcd_air_split_valve_enabl, pick(1), rk);
            Plant_store(rfcd_split_method, pick(2), rk);
            Plant_store(rfcd_air_split_psi_ovrd_enabl, pick(1), rk);
            Plant_store(rfcd_enable_hotgas_target, pick(1), rk);
            Plant_store(rfcd_enable_htrclm_target, pick(1), rk);
            Plant_store(rfhr_cntl_enabl, pick(1), rk);
            Plant_store(rfhr_shut_lo_dsch_psi_enabl, pick(1), rk);
            Plant_store(rfhr_shut_low_liq_lvl_enabl, pick(1), rk);
        }
        for (int32_t rk = 1; rk <= 2; ++rk) {
            // The whole vector is cleared, so nothing left by an earlier pass can reach the LCD
            // member through another kind.
            cur_dim = DIMS_VECTOR{};
            cur_dim[DK_RK] = rk;
            // Both answers are taken as true or false, not as numbers. The item result is cut to
            // its low byte first, since the LCD members return a byte.
            for (const TWIN& t : twins)
                EXPECT_EQ(t.lcd() != 0, (t.item(Row(DK_RK, rk)) & 0xFF) != 0)
                    << t.name << " plant " << plant << " rack " << rk;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Census: over 200 random plants every item condition is true at least once and false at least
// once (Item_no_func is always false).  Each setting is drawn from its own limits (or left at
// its least value, so that walks over a table also meet empty ones), with the selection, i1/i2,
// the service flag and a device slot holding a meter model.

namespace {
// The order of this list is part of the test: the values come from one generator in list order, so
// inserting, removing or moving an entry shifts the draws after it and can leave some condition
// never true or never false.
const int32_t CENSUS_SETTINGS[] = {
    acfg_action_show_what, acfg_action_stop, acfg_suspend, acfg_test_select_rate, alml_zone, 
    alml_zone_dimr_flt, alms_test_alarm, dlim_coupling_switch_enable, dlim_use_emon, emgn_addr, 
    emon_addr, emon_is_an_emon, emon_num_of_users, emon_wnp_comm_type, glob_inside_humidity, 
    glob_leak_alarm_relay_enable, glob_leak_num_of_shunt_relay, glob_leak_number_of_detectors, 
    glob_leak_type, glob_outside_air_temp, hist_num_of_ldps, hist_state, hvac_bypass_damper, 
    hvac_cntl_mthd, hvac_fan_status, hvac_high_supply_lockout, hvac_mntr_phloss_enabl, 
    hvac_num_dept_sensors, hvac_num_humi_sensors, hvac_num_of_ahu, hvac_num_retn_sensors, 
    hvac_num_supp_sensors, hvac_num_zone_sensors, hvac_return_air_snsr, hvac_supply_air_snsr, 
    hvcl_amb_lockout_enable, hvcl_coil_temp, hvcl_frzprot_cntl_type, hvcl_max_suction_index, 
    hvcl_nsetbk_enable, hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_override_enable, hvcl_nsetbk_sched_type, 
    hvcl_num_of_cool_stages, hvcl_num_precond_coils, hvdh_cntl_mthd, hvdh_htrm_dur_dehum_enabl, 
    hvdh_mntr_outside_humidity, hvdh_nsetbk_enable, hvdh_nsetbk_num_of_scheds, 
    hvdh_nsetbk_override_enable, hvdh_nsetbk_sched_type, hvdh_num_stages, hvdh_type, 
    hvdm_amb_lockout_enable, hvdm_cntl_mthd, hvdm_co2_override, hvdm_damper_enabled, 
    hvdm_econ_cntl_mthd, hvdm_num_of_scheds, hvdm_sched_type, hvfn_cntl_during_off_hrs, 
    hvfn_cntl_during_store_hrs, hvfn_fan_type, hvfn_lockout_enable, hvht_aux_amb_lockout, 
    hvht_aux_type, hvht_ctrl_gas_from, hvht_nsetbk_enable, hvht_nsetbk_num_of_scheds, 
    hvht_nsetbk_override_enable, hvht_nsetbk_sched_type, hvht_num_of_aux_heat_stages, 
    hvht_num_of_htrm_stages, hvht_use_gas, lite_auto_rotate, lite_delay_time_left, lite_dimmer_enable, 
    lite_dimmer_use_nsb, lite_failsafe_enable, lite_keep_a_relay_on, lite_num_of_cutlers, 
    lite_num_of_panels, lite_num_of_relays, lite_num_of_scheds, lite_num_of_zones, 
    lite_override_burglar_enabl, lite_override_switch_enabl, lite_photo_type, lite_sched_type, 
    lite_share_photocells, lite_shutdown_input_enabl, lite_timed_shutdown_enable, lite_zone_name_type, 
    lite_zone_status, lite_zone_type, rail_dewpoint_method, rail_relay_count, rail_use_adaptive, 
    refr_num_of_racks, refr_num_of_sctn_groups, refr_num_of_sctn_grps_per_rack, refr_rack_exists, 
    refr_sctn_grp_index, refr_type_of_rack, rfcd_air_paired_fans, rfcd_air_split_psi_ovrd_enabl, 
    rfcd_air_split_valve_enabl, rfcd_avg_cond_compare, rfcd_avg_cond_exclude, rfcd_avg_cond_num, 
    rfcd_cntl_mthd, rfcd_cntl_sensor_type, rfcd_cond_style, rfcd_enable_bleed, rfcd_enable_frostwarden, 
    rfcd_enable_hotgas_target, rfcd_enable_htrclm_target, rfcd_evap_dump_frzprot_enabl, 
    rfcd_evap_dump_vlv_enabl, rfcd_evap_dump_vlv_num_scheds, rfcd_evap_dump_vlv_sched_enabl, 
    rfcd_evap_freeze_protect, rfcd_evap_louver_cntl_enabl, rfcd_evap_num_of_pumps, 
    rfcd_evap_sump_enable, rfcd_fan_style, rfcd_inv_cntl_type, rfcd_mntr_dleg_temp_sp, 
    rfcd_monitor_inlet_temp_enable, rfcd_num_of_fans, rfcd_split_method, rfcd_split_sensor, 
    rfcd_spr_sensor_type, rfcd_target_mode, rfcd_wcc_ctrl_cooling_tower, rfcd_wcc_ctrl_snsr_type, 
    rfcd_wcc_ctrl_tower_spray, rfcd_wcc_ctrl_water_supply, rfcd_wcc_mntr_water_flow, 
    rfcd_wcc_tower_fan_control, rfcd_wcc_use_alt_pumps, rfct_defr_mast_hot_gas_vlv, 
    rfct_num_of_circuits, rfhr_cntl_enabl, rfhr_flush_cyc_enabl, rfhr_num_of_stages, 
    rfhr_shut_hi_dsch_psi_enabl, rfhr_shut_lo_dsch_psi_enabl, rfhr_shut_low_liq_lvl_enabl, rfhr_type, 
    rfhr_use_htrm_status, rfsu_cntl_enabl, rfsu_mntr_liq_lvl_type, rfsu_receiver_enabl, 
    rtc_adjust_on_humidity, rtc_damper_ctrl_by, rtc_dmpr_night_mode_sched, 
    rtc_dmpr_night_mode_temp_ovrd, rtc_dmpr_use_night_mode, rtc_num_of_scheds, rtc_sched_type, 
    rtc_target_adjust_enable, wthr_time,
    octl_emon_last_peak_kw_time};
// The settings of the circuit, rack, group, system, schedule and point members, drawn with a
// generator of their own so that the draws above stay as they were.
const int32_t CENSUS_MORE_SETTINGS[] = {
    acfg_comm_num_nets, acfg_comm_num_phones, acfg_comm_use_printer, acfg_email_srv_byname,
    acfg_email_use_auth, acfg_enable, acfg_lookup, almm_anlg_alarm_index, almm_anlg_sensor_fail,
    almm_digi_alarm_index, anlg_alarm_count, anlg_ao_predef_type, anlg_override_status,
    anlg_value_type, comm_ethernet_type, comm_modem_brand, comm_modem_on_this_unit,
    comm_phone_sched_type, digi_alarm_count, emon_num_of_meters, ethe_enable_host_network,
    ethe_master, ethe_ntp, ethe_ntp_server_by_name, ethe_preferred_hostname,
    ethe_reset_on_dhcpfail, ethe_use_ext_internet, ethe_use_internet, ethe_using_dhcp,
    ethe_using_dns, ethe_using_dns_ornot_stack, glob_alarm_relay, gsp_def_auto_stagger,
    gsp_sched_ctrl, gsp_sched_num, gsp_usage, list_bpindex, mis_oi, mis_oi_count, mis_ro,
    mis_ro_count, mis_si, mis_si_count, mis_vo, mis_vo_count, mis_vo_digi_override_point,
    ndb_board_type, ndb_no_nodes, refr_manual_patterns, refr_mntr_phloss_enabl,
    refr_two_stage_cntl_enabl, rf59_antisw_cntl, rf59_temp_cntl_mthd, rf59_type, rf59_valve_type,
    rfcp_btus, rfcp_dsch_psi_sfty_enabl, rfcp_inv_cntl_type, rfcp_lockout_on_oil_fail_enabl,
    rfcp_mntr_indv_dsch_temp, rfcp_num_of_comp, rfcp_num_of_unld, rfcp_oil_mntr_digi_inp_enabl,
    rfcp_oil_mntr_enabl, rfcp_proof_type, rfcp_status, rfcp_stop_on_hi_dsch_tmp_enabl,
    rfcp_stop_on_lo_dsch, rfct_antisweat_digi_anlg, rfct_antisweat_enable, rfct_box_door_enable,
    rfct_defr_auto_sched_enable, rfct_defr_fan_delay_cntl, rfct_defr_fans_on_during_def,
    rfct_defr_num_per_day, rfct_defr_skip_enable, rfct_defr_skip_override,
    rfct_defr_stop_fan_ontemp, rfct_defr_strt_fan_ontime, rfct_defr_term_type, rfct_defr_type,
    rfct_dewpoint_method, rfct_dual_temp_enable, rfct_fan_control_enable, rfct_fixture_name_num,
    rfct_fixture_type_num, rfct_leak_horn_enable, rfct_leak_monitor, rfct_leak_shutdown,
    rfct_leak_strobe_enable, rfct_leak_zone_monitor, rfct_min_defr_enable,
    rfct_mlc_include_circuit, rfct_monitor_door_position, rfct_num_of_drives,
    rfct_num_of_sensors_per_circ, rfct_shut_num_of_scheds, rfct_temp_cntl_enabl,
    rfct_term_input_each_case, rfct_type, rfdc_control_type, rfsg_close_evaps_on_shutdown,
    rfsg_control_despht, rfsg_float_on_type, rfsg_low_side, rfsg_mntr_sctn_temp_enabl,
    rfsg_monitor_despht_temp, rfsg_night_setbk_digi_enabl, rfsg_night_setbk_enabl,
    rfsg_superheat_display, rfsg_use_neutral_zone, rscn_channel_select, syst_dst_enable,
    syst_hol_config, syst_io_network_status};
// Point settings: assigned points (with addresses) kept for the census's instances 1 and 2, or
// none.
const int32_t CENSUS_POINTS[] = {hvac_return_air_snsr, hvac_supply_air_snsr, hvac_zone_temp, glob_inside_humidity,
                                 glob_outside_air_temp, hvcl_coil_temp, rfct_defr_mast_hot_gas_vlv,
                                 rfct_shutdown_circ, hvdh_outside_humidity};
// Must stay equal to the position of rfct_shutdown_circ in CENSUS_POINTS, counted from 0: seven
// entries stand before it. Points below this position draw from the first generator, the others
// from the second.
constexpr size_t CENSUS_FIRST_POINTS = 7;   // the points before rfct_shutdown_circ
constexpr int CENSUS_PLANTS = 200;
// With 200 plants this gives 200 * 12 = 2400 calls of each condition. A condition true for rare
// combinations depends on that number, so lowering it can make the census fail.
constexpr int ROWS_PER_PLANT = 12;
constexpr int CENSUS_OBJECTS = 2;   // instances 1 and 2 of every kind
// An offset from a setting's minimum, not a count: a minimum of 0 gives 0 to 15, sixteen values.
constexpr int64_t SMALL_VALUES = 15;
constexpr int64_t LIGHTING_ZONE_NAMES = 35;   // entries of the zone name list

// Multiplies the sizes of the setting's dimensions; a setting without indexes has 1 element. A
// table over 5 groups of 40 circuits has 5 * 40 = 200. The result bounds the flat element numbers
// that may be passed to Store_raw.
int64_t Element_count(int32_t row)
{
    int64_t n = 1;
    for (int k = 0; k < parm_def[row].num_dims; ++k)
        n *= Cf_count(parm_def[row].dim_kind[k]);
    return n;
}

// Writes into the setting's storage directly, with no limits checked and no put involved, so a
// plant can hold combinations a user could not enter. The element is a flat number from 0 that the
// caller keeps below Element_count; an element size other than 1 or 2 is written as 4 bytes.
void Store_raw(int32_t row, int64_t element, int64_t value)
{
    uint8_t* at = static_cast<uint8_t*>(parm_def[row].storage) + element * parm_def[row].elem_size;
    if (parm_def[row].elem_size == 1) {
        *at = static_cast<uint8_t>(value);
    } else if (parm_def[row].elem_size == 2) {
        // Copied with memcpy because the address is computed as a plain byte pointer and is not
        // known to be aligned for a 16-bit write.
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, sizeof v);
    } else {
        const auto v = static_cast<int32_t>(value);
        std::memcpy(at, &v, sizeof v);
    }
}
}  // namespace

// Draws random plants, asks each condition about random rows of each, and notes whether it has
// ever been true and ever been false. A condition stuck on one answer either no longer tests
// anything or depends on a setting the lists do not draw.
TEST_F(ItemConditions, CensusEveryMemberIsTrueAndFalseOverRandomPlants)
{
    // The point settings' assigned points, for instances 1 and 2 of their kinds.
    std::vector<std::vector<uint8_t>> assigned;
    for (int32_t pnum : CENSUS_POINTS) {
        const int32_t row = Db_parm_index(pnum);
        ASSERT_GE(row, 0);
        const int n = parm_def[row].num_dims;
        // A setting without an index gets one point, with one index two, and with two indexes 2 *
        // 2 = 4. Each must really be assigned (not 0), or the plants that are meant to have points
        // would have none.
        for (int32_t a = 1; a <= (n >= 1 ? CENSUS_OBJECTS : 1); ++a)
            for (int32_t b = 1; b <= (n >= 2 ? CENSUS_OBJECTS : 1); ++b) {
                const int32_t p = n == 0 ? Plant_point(pnum) : n == 1 ? Plant_point(pnum, a) : Plant_point(pnum, a, b);
                ASSERT_NE(p, 0) << pnum;
            }
        // The whole table is kept as bytes once the points are in it, so the plant loop can put it
        // back with one copy. assigned follows the order of CENSUS_POINTS: entry k belongs to
        // point setting k.
        const auto* base = static_cast<const uint8_t*>(parm_def[row].storage);
        assigned.emplace_back(base, base + Element_count(row) * parm_def[row].elem_size);
    }
    std::mt19937 rng(2026), rng_more(83);
    // Both ends are included: uniform(0, 3) is one of 0, 1, 2 and 3, so comparing it with 0 holds
    // about one time in four. hi must not be below lo.
    auto uniform = [&](int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
    };
    // The same draw from the second generator. Taking a draw from the wrong one would shift the
    // sequence that the older settings rely on.
    auto uniform_more = [&](int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(rng_more() % static_cast<uint64_t>(hi - lo + 1));
    };
    const int32_t kinds[] = {DK_RK, DK_SG, DK_CT, DK_AH, DK_HS, DK_CLS, DK_LZ, DK_EM, DK_LEAK, DK_AACMP, DK_DFILE};
    const int32_t more_kinds[] = {DK_CP, DK_NTYPE, DK_MISOI, DK_MISRO, DK_MISSI, DK_MISVO, DK_GSP, DK_MB, DK_OCTL, DK_BPIDX};
    // Index 1 is a small number for some conditions and the number of a parameter for others, such
    // as the one holding a meter's node address, so both sorts are offered.
    const int32_t i1_choices[] = {0, 1, 2, 3, emon_addr, hvac_return_air_snsr, hvac_zone_temp};
    const int32_t pnum_choices[] = {0, octl_emon_last_peak_kw_time};
    const char* const keys[] = {"EM24-AV5", "EM24-AV6x", "EM24-AV7", ""};
    const size_t members = std::size(item_cond_rows);
    std::vector<uint8_t> seen_true(members), seen_false(members);
    for (int plant = 0; plant < CENSUS_PLANTS; ++plant) {
        for (int32_t pnum : CENSUS_SETTINGS) {
            const int32_t row = Db_parm_index(pnum);
            // A setting the table does not know, or one without storage, stops the test before its
            // row is used as an index or its storage is written.
            ASSERT_GE(row, 0) << pnum;
            ASSERT_NE(parm_def[row].storage, nullptr) << pnum;
            // Settings whose limits are those of their storage mostly take the small values
            // their roles have (modes, kinds, counts), now and then any value they can hold; a
            // zone name takes the positions of its list.
            int64_t lo = parm_def[row].min_value, hi = std::max<int64_t>(lo, parm_def[row].max_value);
            if (pnum == lite_zone_name_type)
                hi = LIGHTING_ZONE_NAMES - 1;
            // Drawn once per setting: in about a quarter of the plants the whole table holds its
            // minimum, which turns a count with a minimum of 0 into an empty walk.
            const bool least = uniform(0, 3) == 0;
            for (int64_t e = 0; e < Element_count(row); ++e) {
                // Drawn anew for each element. With limits 0 to 200 an element is mostly drawn
                // from 0 to 15, and about one time in four from the full 0 to 200. This draw is
                // made even when the table takes its minimum.
                const int64_t top = uniform(0, 3) == 0 ? hi : std::min(hi, lo + SMALL_VALUES);
                Store_raw(row, e, least ? lo : uniform(lo, top));
            }
        }
        for (int32_t pnum : CENSUS_MORE_SETTINGS) {
            const int32_t row = Db_parm_index(pnum);
            ASSERT_GE(row, 0) << pnum;
            ASSERT_NE(parm_def[row].storage, nullptr) << pnum;
            // A maximum below the minimum is raised to it, since the draw divides by hi - lo + 1,
            // which must not come to 0.
            const int64_t lo = parm_def[row].min_value, hi = std::max<int64_t>(lo, parm_def[row].max_value);
            const bool least = uniform_more(0, 3) == 0;
            for (int64_t e = 0; e < Element_count(row); ++e) {
                const int64_t top = uniform_more(0, 3) == 0 ? hi : std::min(hi, lo + SMALL_VALUES);
                Store_raw(row, e, least ? lo : uniform_more(lo, top));
            }
        }
        // A whole table is switched at a time, to the kept assignments or to zeros, which stand
        // for no point. This loop has to come after the settings, because some of these parameters
        // are in the first list as well and its random values would otherwise replace the points.
        for (size_t k = 0; k < std::size(CENSUS_POINTS); ++k) {
            const int32_t row = Db_parm_index(CENSUS_POINTS[k]);
            auto* base = static_cast<uint8_t*>(parm_def[row].storage);
            // The points of the first census are drawn as they were, those added later apart.
            if (k < CENSUS_FIRST_POINTS ? uniform(0, 1) : uniform_more(0, 1))
                std::memcpy(base, assigned[k].data(), assigned[k].size());
            else
                std::memset(base, 0, assigned[k].size());
        }
        for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
            std::strcpy(device_slot[slot].model_key, keys[uniform(0, 3)]);
        back_door_open = static_cast<uint8_t>(uniform(0, 1));
        for (int r = 0; r < ROWS_PER_PLANT; ++r) {
            DIMS_VECTOR sel{};
            // About one time in ten the kind is 0, nothing selected; otherwise it is instance 1 or
            // 2, the ones that have points assigned.
            for (int32_t kind : kinds)
                sel[kind] = static_cast<int32_t>(uniform(0, 9) == 0 ? 0 : uniform(1, CENSUS_OBJECTS));
            // These two replace the draws made in the loop above, because two instances would be
            // too few: the alarm action runs over its whole count, and the device slot from 0 to
            // one past the last, so that both ends fall outside the table.
            sel[DK_AACMP] = static_cast<int32_t>(uniform(1, Cf_count(DK_AACMP)));
            sel[DK_DFILE] = static_cast<int32_t>(uniform(0, DEVICE_SLOT_COUNT + 1));
            for (int32_t kind : more_kinds)
                sel[kind] = static_cast<int32_t>(uniform_more(0, 9) == 0 ? 0 : uniform_more(1, CENSUS_OBJECTS));
            FIELD_CTX f{};
            f.selection = &sel;
            f.index1 = static_cast<uint16_t>(i1_choices[uniform(0, std::size(i1_choices) - 1)]);
            // 0 to 13 covers rows without an index, rows within a count and rows beyond it.
            f.index2 = static_cast<uint16_t>(uniform(0, 13));
            f.pnum = static_cast<uint16_t>(pnum_choices[uniform(0, 1)]);
            // The kind byte carries a suction group or a place in a rack, which run from 1 to 5; 0
            // and 6 are just outside.
            f.width = static_cast<uint8_t>(uniform_more(0, 6));
            // The network connections 4 and 5 of the alarm-routing rows now and then.
            if (uniform_more(0, 3) == 0)
                f.index1 = static_cast<uint16_t>(uniform_more(4, 5));
            // The row is drawn once, outside this loop, and nothing is drawn inside it, so adding
            // a condition to the table does not change what the others are asked.
            for (size_t m = 0; m < members; ++m) {
                // Some members write the page's vector for the rows after them: each gets its own.
                DIMS_VECTOR sel_copy = sel;
                FIELD_CTX copy = f;
                copy.selection = &sel_copy;
                if (item_cond_rows[m].fn(&copy) & 0xFF)
                    seen_true[m] = 1;
                else
                    seen_false[m] = 1;
            }
        }
    }
    // Members whose true side needs a device description, an RCO module or a network status in
    // one narrow band: their own tests make them true.
    const std::set<std::string> own_tests = {
        "Item_no_func", "Item_support_main_switch", "Item_support_defrost_off", "Item_support_defrost",
        "Item_support_cleaning", "Item_support_light", "Item_support_nightsb", "Item_support_shutdown",
        "Item_gn_is_distech_dt000axx", "Item_gn_output_parm_scaled", "Item_ao_failsafe_setup", "Item_ao_failsafe_value",
        "Item_io_network_status_1000", "Item_io_network_status_is_ff", "Item_unknown_nodes",
        "Item_ao_is_type_94", "Item_point_alarm_cycles", "Item_bp_alarm_cycles"};
    // The false side is demanded of each condition but Item_yes_func, including those in
    // own_tests; that set excuses a name from the true side only. The names must match the table
    // exactly, or they excuse nothing.
    for (size_t m = 0; m < members; ++m) {
        const std::string name = item_cond_rows[m].name;
        if (name != "Item_yes_func") {
            EXPECT_TRUE(seen_false[m]) << name << " never false";
        }
        if (!own_tests.count(name)) {
            EXPECT_TRUE(seen_true[m]) << name << " never true";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Circuits, racks, plant counts, network, alarm routing, schedules, suction groups, compressors,
// I/O points and generic nodes.

namespace {
// A row of a circuit page: suction group, circuit and the row's index 2.
FIELD_CTX* Circuit_row(FIELD_CTX& f, DIMS_VECTOR& v, int32_t sg, int32_t ct, int32_t i2 = 0)
{
    // Both objects belong to the caller and are cleared first, so the row holds just the kinds
    // given here. Other kinds, such as the leak detector, are set in v after the call, and the
    // next call wipes them.
    v = DIMS_VECTOR{};
    v[DK_SG] = sg;
    v[DK_CT] = ct;
    f = FIELD_CTX{};
    f.selection = &v;
    f.index2 = static_cast<uint16_t>(i2);
    return &f;
}
// A row with the first kind byte (a suction group's place in its rack, or a group).
FIELD_CTX* Place_row(FIELD_CTX& f, DIMS_VECTOR& v, int32_t i2, int32_t place)
{
    // Unlike Circuit_row this leaves the vector as the caller has it, which lets a test leave
    // another rack in it and check that the row ignores it. The place goes into width, the row's
    // kind byte.
    f = FIELD_CTX{};
    f.selection = &v;
    f.index2 = static_cast<uint16_t>(i2);
    f.width = static_cast<uint8_t>(place);
    return &f;
}
}  // namespace

// The defrost type decides first and the daily count second. Group 2, circuit 3 is used so that
// the two indexes differ; swapped, they would read circuit 2 of group 3, where nothing was stored.
TEST_F(ItemConditions, CircuitDefrostRowsFollowTheTypeAndTheDailyCount)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    Plant_store(rfct_defr_type, 0, 2, 3);
    Plant_store(rfct_defr_num_per_day, 4, 2, 3);
    // No defrost: neither the count rows nor any start row.
    for (int32_t i2 = 0; i2 <= 12; ++i2)
        EXPECT_EQ(Item_number_of_defrosts(Circuit_row(f, v, 2, 3, i2)), 0) << i2;
    EXPECT_EQ(Item_defrost_type(Circuit_row(f, v, 2, 3)), 0);
    EXPECT_EQ(Item_term_on_temperature(Circuit_row(f, v, 2, 3)), 0);
    // Hot gas, four a day: the count rows (i2 0) and start rows 1 to 4.
    Plant_store(rfct_defr_type, 1, 2, 3);
    // Index 0 stands for the rows that are not repeated and passes whatever the count, so 4 a day
    // gives true for 0 to 4 and false for 5 to 12.
    for (int32_t i2 = 0; i2 <= 12; ++i2)
        EXPECT_EQ(Item_number_of_defrosts(Circuit_row(f, v, 2, 3, i2)), i2 <= 4 ? 1 : 0) << i2;
    EXPECT_EQ(Item_hot_gas_defrost(Circuit_row(f, v, 2, 3)), 1);
    // None a day: the count rows stay, every start row goes.
    Plant_store(rfct_defr_num_per_day, 0, 2, 3);
    EXPECT_EQ(Item_number_of_defrosts(Circuit_row(f, v, 2, 3, 0)), 1);
    EXPECT_EQ(Item_number_of_defrosts(Circuit_row(f, v, 2, 3, 1)), 0);
    // Terminations: 0 sensor, 1 discharge air, 2 input, 3 none, 4 hot gas return.
    Plant_store(rfct_num_of_sensors_per_circ, 2, 2, 3);
    // One column per condition, one line per termination type. Types 0, 1 and 4 end on a
    // temperature, type 3 has no true column, and type 4 is the one with the gas column set. The
    // last column is true for types 0 and 2, on a circuit with two sensors.
    struct TERM { int32_t type; uint8_t on_temp, sensor, input, gas, any_but_gas, oi_multi; };
    const TERM terms[] = {{0, 1, 1, 0, 0, 1, 1}, {1, 1, 0, 0, 0, 1, 0}, {2, 0, 0, 1, 0, 1, 1},
                          {3, 0, 0, 0, 0, 0, 0}, {4, 1, 0, 0, 1, 0, 0}};
    for (const TERM& t : terms) {
        Plant_store(rfct_defr_term_type, t.type, 2, 3);
        EXPECT_EQ(Item_term_on_temperature(Circuit_row(f, v, 2, 3)), t.on_temp) << t.type;
        EXPECT_EQ(Item_defrost_term_sensor(Circuit_row(f, v, 2, 3)), t.sensor) << t.type;
        EXPECT_EQ(Item_defrost_term_input(Circuit_row(f, v, 2, 3)), t.input) << t.type;
        EXPECT_EQ(Item_term_on_hot_gas_return(Circuit_row(f, v, 2, 3)), t.gas) << t.type;
        EXPECT_EQ(Item_term_any_but_hot_gas(Circuit_row(f, v, 2, 3)), t.any_but_gas) << t.type;
        EXPECT_EQ(Item_term_on_defrost_or_OI_multi(Circuit_row(f, v, 2, 3)), t.oi_multi) << t.type;
    }
}

TEST_F(ItemConditions, CircuitTemperatureControlAntisweatAndLeaks)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    // A circuit run by the controller: its own enable decides.
    Plant_store(rfct_type, 0, 1, 1);
    Plant_store(rfct_temp_cntl_enabl, 0, 1, 1);
    EXPECT_EQ(Item_temp_control(Circuit_row(f, v, 1, 1)), 0);
    EXPECT_EQ(Item_temp_method_not_none(Circuit_row(f, v, 1, 1)), 0);
    Plant_store(rfct_temp_cntl_enabl, 2, 1, 1);
    // Enable value 0 is no control, 1 a method that needs a range, and 2 the EEPR method, which
    // has no range row.
    EXPECT_EQ(Item_temp_method_EEPR(Circuit_row(f, v, 1, 1)), 1);
    EXPECT_EQ(Item_need_temp_range(Circuit_row(f, v, 1, 1)), 0);
    Plant_store(rfct_temp_cntl_enabl, 1, 1, 1);
    EXPECT_EQ(Item_need_temp_range(Circuit_row(f, v, 1, 1)), 1);
    EXPECT_EQ(Item_temp_method_not_EEPR(Circuit_row(f, v, 1, 1)), 1);
    // A case controller's circuit: its valve and method decide, not the enable.
    Plant_store(rfct_type, 2, 1, 1);
    // The circuit's own enable is set to 0, so a true answer below has to come from the case
    // controller's settings.
    Plant_store(rfct_temp_cntl_enabl, 0, 1, 1);
    Plant_store(rf59_valve_type, 1, 1, 1);
    Plant_store(rf59_temp_cntl_mthd, 2, 1, 1);
    EXPECT_EQ(Item_temp_method_target(Circuit_row(f, v, 1, 1)), 1);
    EXPECT_EQ(Item_temp_method_not_none(Circuit_row(f, v, 1, 1)), 1);
    // Valve type 2 alone is not enough: with it rf59_type decides, 0 giving no method and 1 giving
    // one.
    Plant_store(rf59_valve_type, 2, 1, 1);
    Plant_store(rf59_type, 0, 1, 1);
    EXPECT_EQ(Item_temp_method_not_none(Circuit_row(f, v, 1, 1)), 0);
    Plant_store(rf59_type, 1, 1, 1);
    EXPECT_EQ(Item_temp_method_not_none(Circuit_row(f, v, 1, 1)), 1);
    // Antisweat: the controller's own circuit by its enable, a case controller's by its own.
    Plant_store(rfct_antisweat_enable, 1, 1, 1);
    Plant_store(rf59_antisw_cntl, 0, 1, 1);
    // The circuit is still of type 2, so its own enable of 1 is passed over and the case
    // controller's 0 counts. Back at type 0 the same two settings turn antisweat control on.
    EXPECT_EQ(Item_antisweat_control(Circuit_row(f, v, 1, 1)), 0);
    Plant_store(rfct_type, 0, 1, 1);
    Plant_store(rfct_antisweat_digi_anlg, 1, 1, 1);
    EXPECT_EQ(Item_antisweat_analog(Circuit_row(f, v, 1, 1)), 1);
    EXPECT_EQ(Item_antisweat_digital(Circuit_row(f, v, 1, 1)), 0);
    // Leaks: without a detector selected only the circuit's monitor counts.
    Plant_store(rfct_leak_monitor, 1, 1, 1);
    Plant_store(rfct_leak_zone_monitor, 0, 1, 1);
    Plant_store(glob_leak_type, 1, 1);
    EXPECT_EQ(Item_leak_is_yokogawa(Circuit_row(f, v, 1, 1)), 0);
    EXPECT_EQ(Item_circuit_leak_monitor(Circuit_row(f, v, 1, 1)), 1);
    // The row is built first and the detector added afterwards, because Circuit_row clears the
    // vector.
    Circuit_row(f, v, 1, 1);
    v[DK_LEAK] = 1;
    EXPECT_EQ(Item_leak_is_yokogawa(&f), 1);
    // With a detector of type 1 selected the circuit's own monitor no longer counts, although it
    // is still on; the zone monitor decides, as the next store shows.
    EXPECT_EQ(Item_circuit_leak_monitor(&f), 0);
    Plant_store(rfct_leak_zone_monitor, 1, 1, 1);
    EXPECT_EQ(Item_circuit_leak_monitor(&f), 1);
    // The shutdown input row needs an input with an address.
    EXPECT_EQ(Item_have_circuit_shutdown_OI(Circuit_row(f, v, 1, 1)), 0);
    ASSERT_NE(Plant_point(rfct_shutdown_circ, 1, 1), 0);
    EXPECT_EQ(Item_have_circuit_shutdown_OI(Circuit_row(f, v, 1, 1)), 1);
    // Circuit 2 of the same group got no point, so the address must be looked up for the selected
    // circuit.
    EXPECT_EQ(Item_have_circuit_shutdown_OI(Circuit_row(f, v, 1, 2)), 0);
}

TEST_F(ItemConditions, RackRowsFollowTheRackCountAndTheRackTheyCarry)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    Plant_store(refr_num_of_racks, 2);
    // The five racks get the same settings and differ in existence alone, so the rows of racks 3
    // to 5 can be lost for no other reason.
    for (int32_t rk = 1; rk <= 5; ++rk) {
        Plant_store(refr_rack_exists, rk <= 2 ? 1 : 0, rk);
        Plant_store(refr_type_of_rack, 0, rk);
        Plant_store(refr_two_stage_cntl_enabl, 0, rk);
        Plant_store(refr_num_of_sctn_grps_per_rack, 2, rk);
    }
    // Places 3 to 5 lose every row whatever their settings, and whatever rack the vector holds.
    for (int32_t rk = 1; rk <= 5; ++rk) {
        v = DIMS_VECTOR{};
        // The vector names another rack than the row: 5 for rack 1, 4 for rack 2, 2 for rack 4 and
        // 1 for rack 5 (3 meets itself). A condition that took its rack from the vector would give
        // the opposite answer for those four.
        v[DK_RK] = 6 - rk;
        EXPECT_EQ(Item_rack_exists(Place_row(f, v, rk, 0)), rk <= 2 ? 1 : 0) << rk;
        EXPECT_EQ(Item_rack_is_rack_type(Place_row(f, v, rk, 0)), rk <= 2 ? 1 : 0) << rk;
        EXPECT_EQ(Item_rack_not_two_stage(Place_row(f, v, rk, 0)), rk <= 2 ? 1 : 0) << rk;
    }
    // Each row reads its own place's rack, not the rack an earlier row or request left.
    Plant_store(refr_two_stage_cntl_enabl, 1, 2);
    Plant_store(refr_mntr_phloss_enabl, 1, 1);
    Plant_store(refr_mntr_phloss_enabl, 0, 2);
    // Rack 2 is now two-stage without phase-loss monitoring and rack 1 the reverse, so the answers
    // for the two racks differ in both conditions. The numbers left in the vector are none, each
    // of the two racks, and one past the table.
    for (int32_t left : {0, 1, 2, 7}) {
        v = DIMS_VECTOR{};
        v[DK_RK] = left;
        EXPECT_EQ(Item_rack_not_two_stage(Place_row(f, v, 1, 0)), 1) << left;
        EXPECT_EQ(Item_rack_not_two_stage(Place_row(f, v, 2, 0)), 0) << left;
        EXPECT_EQ(Item_rack_phase_loss(Place_row(f, v, 1, 0)), 1) << left;
        EXPECT_EQ(Item_rack_phase_loss(Place_row(f, v, 2, 0)), 0) << left;
        // The conditions must also leave the vector alone, because the rows after them read it.
        EXPECT_EQ(v[DK_RK], left);
    }
    Plant_store(refr_two_stage_cntl_enabl, 0, 2);
    // Rack 2's groups: places 1 and 2 show.
    v = DIMS_VECTOR{};
    // Index 2 is the rack and the kind byte the place in it. Rack 2 has two groups, so place 2
    // shows and place 3 does not; rack 4 does not exist.
    EXPECT_EQ(Item_rack_suction_group(Place_row(f, v, 2, 2)), 1);
    EXPECT_EQ(Item_rack_suction_group(Place_row(f, v, 4, 3)), 0);
    EXPECT_EQ(Item_rack_suction_group(Place_row(f, v, 2, 3)), 0);
    // Automatic defrost of the group in rack 2's place 2.
    Plant_store(refr_sctn_grp_index, 3, 2, 2);
    Plant_store(rfct_defr_auto_sched_enable, 1, 3);
    // Read in two steps: place 2 of rack 2 holds group 3, and the automatic switch is then taken
    // from group 3. Place 3 is beyond the rack's two groups, and rack 0 is none at all.
    EXPECT_EQ(Item_rack_sg_auto_defrost(Place_row(f, v, 2, 2)), 1);
    EXPECT_EQ(Item_rack_sg_auto_defrost(Place_row(f, v, 2, 3)), 0);
    EXPECT_EQ(Item_rack_sg_auto_defrost(Place_row(f, v, 0, 2)), 0);
    // Rack 2 without groups between racks 1 and 3: rack 2's rows go, rack 3's rows are its own
    // (a row carries its rack's number, not its count among the racks that exist).
    Plant_store(refr_rack_exists, 0, 2);
    Plant_store(refr_rack_exists, 1, 3);
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 3);
    Plant_store(refr_sctn_grp_index, 5, 3, 1);
    Plant_store(rfct_defr_auto_sched_enable, 0, 5);
    Plant_store(refr_two_stage_cntl_enabl, 1, 3);
    EXPECT_EQ(Item_rack_exists(Place_row(f, v, 2, 0)), 0);
    EXPECT_EQ(Item_rack_suction_group(Place_row(f, v, 2, 1)), 0);
    // Rack 3 answers although the stored number of racks is still 2, so existence has to be read
    // from the rack's own flag.
    EXPECT_EQ(Item_rack_exists(Place_row(f, v, 3, 0)), 1);
    EXPECT_EQ(Item_rack_not_two_stage(Place_row(f, v, 3, 0)), 0);
    EXPECT_EQ(Item_rack_suction_group(Place_row(f, v, 3, 1)), 1);
    EXPECT_EQ(Item_rack_suction_group(Place_row(f, v, 3, 2)), 0);
    // Place 1 of rack 3 is group 5, whose switch is off. Group 3 still has its switch on, so
    // taking the rack's number for the group would give 1 here.
    EXPECT_EQ(Item_rack_sg_auto_defrost(Place_row(f, v, 3, 1)), 0);
    Plant_store(rfct_defr_auto_sched_enable, 1, 5);
    EXPECT_EQ(Item_rack_sg_auto_defrost(Place_row(f, v, 3, 1)), 1);
    // Racks 2 and 3 get back the existence they had at the start; the check on rack 2 below would
    // otherwise be 0 for the wrong reason.
    Plant_store(refr_rack_exists, 1, 2);
    Plant_store(refr_rack_exists, 0, 3);
    // A place naming a group past the table has no group.
    Plant_store(refr_sctn_grp_index, 9, 2, 2);
    EXPECT_EQ(Item_rack_sg_auto_defrost(Place_row(f, v, 2, 2)), 0);
    // Circuits and drives of the group the kind byte names.
    Plant_store(rfct_num_of_circuits, 3, 4);
    // Here the kind byte is the group and index 2 the circuit: group 4 has three circuits, so 3
    // shows and 4 does not. For the drives, group numbers 0 and 6 fall outside the five groups.
    EXPECT_EQ(Item_sg_circuit_exists(Place_row(f, v, 3, 4)), 1);
    EXPECT_EQ(Item_sg_circuit_exists(Place_row(f, v, 4, 4)), 0);
    Plant_store(rfct_num_of_drives, 2, 1);
    EXPECT_EQ(Item_number_of_pack_drives(Place_row(f, v, 2, 1)), 1);
    EXPECT_EQ(Item_number_of_pack_drives(Place_row(f, v, 3, 1)), 0);
    EXPECT_EQ(Item_number_of_pack_drives(Place_row(f, v, 1, 0)), 0);
    EXPECT_EQ(Item_number_of_pack_drives(Place_row(f, v, 1, 6)), 0);
}

TEST_F(ItemConditions, SuctionGroupCompressorsInvertersAndUnloaders)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    // Rack 1 and group 1 are fixed. For the unloader rows index 1 is the compressor and index 2
    // the unloader, so row(2, 1) is unloader 1 of compressor 2. The vector is rebuilt on each
    // call.
    auto row = [&](int32_t i1 = 0, int32_t i2 = 0) {
        v = DIMS_VECTOR{};
        v[DK_RK] = 1;
        v[DK_SG] = 1;
        f = FIELD_CTX{};
        f.selection = &v;
        f.index1 = static_cast<uint16_t>(i1);
        f.index2 = static_cast<uint16_t>(i2);
        return &f;
    };
    // Sets the three properties the even-rack condition compares: size, unloaders and inverter,
    // for one compressor of group 1.
    auto compressor = [](int32_t c, int32_t tenths, int32_t unloaders, int32_t inverter) {
        Plant_store(rfcp_btus, tenths, 1, c);
        Plant_store(rfcp_num_of_unld, unloaders, 1, c);
        Plant_store(rfcp_inv_cntl_type, inverter, 1, c);
    };
    // One compressor is never even.
    Plant_store(rfcp_num_of_comp, 1, 1);
    compressor(1, 100, 1, 0);
    EXPECT_EQ(Item_even_rack(row()), 0);
    // Two of one size with unloaders and no inverter are.
    Plant_store(rfcp_num_of_comp, 2, 1);
    compressor(2, 100, 1, 0);
    EXPECT_EQ(Item_even_rack(row()), 1);
    // With two compressors, row 2 shows and row 3 does not; compressor 2 has one unloader, so its
    // row 1 shows and its row 2 does not.
    EXPECT_EQ(Item_number_of_compressors(row(0, 2)), 1);
    EXPECT_EQ(Item_number_of_compressors(row(0, 3)), 0);
    EXPECT_EQ(Item_number_of_unloaders(row(2, 1)), 1);
    EXPECT_EQ(Item_number_of_unloaders(row(2, 2)), 0);
    // Another size, or an inverter on the first: not even.
    compressor(2, 120, 1, 0);
    EXPECT_EQ(Item_even_rack(row()), 0);
    // Compressor 2 gets its old size back, so that the inverter on compressor 1 is the one
    // difference left.
    compressor(2, 100, 1, 0);
    compressor(1, 100, 1, 1);
    EXPECT_EQ(Item_even_rack(row()), 0);
    EXPECT_EQ(Item_inverter_control(row()), 1);
    Plant_store(rfsg_use_neutral_zone, 1, 1);
    // The neutral zone is on in both checks; the inverter on the first compressor hides the row,
    // and taking it away brings the row back.
    EXPECT_EQ(Item_neutral_zone_without_inverter(row()), 0);
    compressor(1, 100, 1, 0);
    EXPECT_EQ(Item_neutral_zone_without_inverter(row()), 1);
    // A corrupt count above the nine compressors is no even rack and reads no compressor past 9.
    Plant_store(rfcp_num_of_comp, 200, 1);
    EXPECT_EQ(Item_even_rack(row()), 0);
    // The unload-before-cutout row needs an unloader somewhere.
    Plant_store(rfcp_num_of_comp, 2, 1);
    Plant_store(rfcp_dsch_psi_sfty_enabl, 1, 1);
    Plant_store(refr_two_stage_cntl_enabl, 0, 1);
    // Both compressors still have an unloader here. Once the unloaders are gone the general safety
    // condition stays true and just the unloader row goes.
    EXPECT_EQ(Item_disch_safety_with_unloaders(row()), 1);
    compressor(1, 100, 0, 0);
    compressor(2, 100, 0, 0);
    EXPECT_EQ(Item_disch_pres_safety_and_monitor(row()), 1);
    EXPECT_EQ(Item_disch_safety_with_unloaders(row()), 0);
    // Compressor status 12 shows the oil reset only on the controller.
    Plant_store(rfcp_status, 12, 1, 1);
    row();
    // The compressor is added after row(), which clears the vector.
    v[DK_CP] = 1;
    EXPECT_EQ(Item_comp_status_12(&f), unit_type == UNIT_TYPE_CONTROLLER ? 1 : 0);
    // unit_type is a global, so its value is put back after the check with another type. That
    // check is an EXPECT, which does not leave the test before the value is restored.
    const int32_t kept = unit_type;
    unit_type = 46;
    EXPECT_EQ(Item_comp_status_12(&f), 0);
    unit_type = kept;
}

TEST_F(ItemConditions, TheLowSideGroupOfATwoStageRackHidesItsDischargeSafety)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    auto group = [&](int32_t sg) {
        v = DIMS_VECTOR{};
        v[DK_RK] = 1;
        v[DK_SG] = sg;
        f = FIELD_CTX{};
        f.selection = &v;
        return &f;
    };
    Plant_store(refr_sctn_grp_index, 1, 1, 1);
    Plant_store(refr_sctn_grp_index, 2, 1, 2);
    Plant_store(refr_two_stage_cntl_enabl, 0, 1);
    // Without two-stage control there is no low side, so the condition is true for both groups.
    EXPECT_EQ(Item_not_low_side_sg(group(1)), 1);
    EXPECT_EQ(Item_not_low_side_sg(group(2)), 1);
    // Two-stage, the first group marked low side.
    Plant_store(refr_two_stage_cntl_enabl, 1, 1);
    Plant_store(rfsg_low_side, 1, 1);
    Plant_store(rfsg_low_side, 0, 2);
    // One mark is enough: group 1 is the low side and group 2 keeps its safety rows.
    EXPECT_EQ(Item_not_low_side_sg(group(1)), 0);
    EXPECT_EQ(Item_not_low_side_sg(group(2)), 1);
    // Neither marked: the second is taken as the low side.
    Plant_store(rfsg_low_side, 0, 1);
    EXPECT_EQ(Item_not_low_side_sg(group(1)), 1);
    EXPECT_EQ(Item_not_low_side_sg(group(2)), 0);
    // A first place naming no group (0, or past the table) is no low side; nothing is read for it.
    for (int32_t none : {0, 9}) {
        Plant_store(refr_sctn_grp_index, none, 1, 1);
        // Group 2 in the second place is then taken as the low side, as when neither group is
        // marked. Group 1 is no longer named by the first place and so is not the low side.
        EXPECT_EQ(Item_not_low_side_sg(group(2)), 0) << none;
        EXPECT_EQ(Item_not_low_side_sg(group(1)), 1) << none;
    }
}

TEST_F(ItemConditions, ElectronicValveCircuitsOfTheGroup)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    auto group = [&]() {
        v = DIMS_VECTOR{};
        v[DK_SG] = 1;
        f = FIELD_CTX{};
        f.selection = &v;
        return &f;
    };
    Plant_store(rfct_num_of_circuits, 0, 1);
    EXPECT_EQ(Item_is_59x_or_ruz_and_eev(group()), 0);
    Plant_store(rfct_num_of_circuits, 2, 1);
    // Circuit 1 has type 0 and does not count here, so the answer rests on circuit 2 and shows
    // that the search goes on past the first circuit.
    Plant_store(rfct_type, 0, 1, 1);
    Plant_store(rfct_type, 2, 1, 2);
    Plant_store(rf59_valve_type, 0, 1, 2);
    EXPECT_EQ(Item_is_59x_or_ruz_and_eev(group()), 0);
    // A circuit of type 2 counts when its valve type is 1; with valve type 0 it did not.
    Plant_store(rf59_valve_type, 1, 1, 2);
    EXPECT_EQ(Item_is_59x_or_ruz_and_eev(group()), 1);
    Plant_store(rfct_type, 5, 1, 2);
    // Type 5 is judged by rfdc_control_type instead, where 0 counts and 1 does not. The valve type
    // is still 1, so the final 0 also shows that it is not read for this type.
    Plant_store(rfdc_control_type, 0, 1, 2);
    EXPECT_EQ(Item_is_59x_or_ruz_and_eev(group()), 1);
    Plant_store(rfdc_control_type, 1, 1, 2);
    EXPECT_EQ(Item_is_59x_or_ruz_and_eev(group()), 0);
}

TEST_F(ItemConditions, PlantCountsModemAndIpRows)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    auto row = [&](int32_t i1, int32_t i2) {
        v = DIMS_VECTOR{};
        f = FIELD_CTX{};
        f.selection = &v;
        f.index1 = static_cast<uint16_t>(i1);
        f.index2 = static_cast<uint16_t>(i2);
        return &f;
    };
    Plant_store(hvac_num_of_ahu, 1);
    // Two forms of one test: the tab condition is asked without an index, the row condition for
    // unit 1.
    EXPECT_EQ(Item_hvac_units_tab(row(0, 0)), 1);
    EXPECT_EQ(Item_hvac_units(row(0, 1)), 1);
    Plant_store(hvac_num_of_ahu, 0);
    EXPECT_EQ(Item_hvac_units_tab(row(0, 0)), 0);
    EXPECT_EQ(Item_hvac_units(row(0, 1)), 0);
    // The modem row selects the brand for the initialisation string row after it.
    Plant_store(comm_modem_on_this_unit, 1);
    Plant_store(comm_modem_brand, 4);
    EXPECT_EQ(Item_modem_on_this_unit(row(0, 0)), 1);
    // The stored brand counts from 0 and the MB kind from 1, so brand 4 is written as 5.
    EXPECT_EQ(v[DK_MB], 5);
    // A stored brand past the twelve leaves MB alone.
    Plant_store(comm_modem_brand, 12);
    // MB is set by hand and the same row passed again; calling row() would clear the vector and
    // hide whether the condition wrote to it. Brands run from 0 to 11, so 12 is the first value
    // refused.
    v[DK_MB] = 3;
    EXPECT_EQ(Item_modem_on_this_unit(&f), 1);
    EXPECT_EQ(v[DK_MB], 3);
    Plant_store(comm_modem_brand, 255);
    EXPECT_EQ(Item_modem_on_this_unit(&f), 1);
    EXPECT_EQ(v[DK_MB], 3);
    Plant_store(comm_modem_on_this_unit, 0);
    EXPECT_EQ(Item_modem_on_this_unit(row(0, 0)), 0);
    // DHCP with the backup address: the backup heading even with IP off, the address rows not.
    Plant_store(ethe_use_internet, 0);
    Plant_store(ethe_using_dhcp, 1);
    Plant_store(ethe_reset_on_dhcpfail, 1);
    // DHCP and its fallback are on while IP itself is off. The heading depends on the first two,
    // the address rows on IP as well, so they appear when it is switched on below.
    EXPECT_EQ(Item_ip_dhcp_backup(row(0, 0)), 1);
    EXPECT_EQ(Item_ip_address_rows(row(0, 0)), 0);
    Plant_store(ethe_use_internet, 1);
    EXPECT_EQ(Item_ip_address_rows(row(0, 0)), 1);
    // The address rows show here for the fallback, not for a static address; with the fallback off
    // they go, as DHCP is still on.
    EXPECT_EQ(Item_ip_static(row(0, 0)), 0);
    Plant_store(ethe_reset_on_dhcpfail, 0);
    EXPECT_EQ(Item_ip_address_rows(row(0, 0)), 0);
    // Network connections 4 and 5 follow the network count, compared signed.
    for (int32_t nets = 0; nets <= 2; ++nets) {
        Plant_store(acfg_comm_num_nets, nets);
        // Connection 4 is the first network and 5 the second: one network shows 4, two show 4 and
        // 5. Connection 1 does not depend on the count.
        EXPECT_EQ(Item_network_connection(row(4, 0)), nets >= 1 ? 1 : 0) << nets;
        EXPECT_EQ(Item_network_connection(row(5, 0)), nets >= 2 ? 1 : 0) << nets;
        EXPECT_EQ(Item_network_connection(row(1, 0)), 1) << nets;
    }
    Plant_store(comm_ethernet_type, 0, 4);
    Plant_store(comm_ethernet_type, 2, 5);
    EXPECT_EQ(Item_email_connection(row(1, 0)), 1);
    EXPECT_EQ(Item_email_connection(row(2, 0)), 0);
    // Type 0 marks connection 4 as e-mail, while connection 5 has type 2, so just the second
    // passes the condition that leaves e-mail out.
    EXPECT_EQ(Item_network_connection_not_email(row(5, 0)), 1);
    EXPECT_EQ(Item_network_connection_not_email(row(4, 0)), 0);
    // An e-mail row past the connections reads nothing.
    EXPECT_EQ(Item_email_connection(row(6, 0)), 0);
    Plant_store(comm_phone_sched_type, 1, 2, 2);
    // Index 1 is the phone and index 2 its schedule; schedule 2 of phone 2 is active, schedule 1
    // is not, and a phone number of 9 is beyond the table.
    EXPECT_EQ(Item_phone_schedule_active(row(2, 2)), 1);
    EXPECT_EQ(Item_phone_schedule_active(row(2, 1)), 0);
    EXPECT_EQ(Item_phone_schedule_active(row(9, 1)), 0);
}

TEST_F(ItemConditions, ScheduleRowsByUsageAndControl)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    auto row = [&](int32_t gsp, int32_t i2) {
        v = DIMS_VECTOR{};
        v[DK_GSP] = gsp;
        f = FIELD_CTX{};
        f.selection = &v;
        f.index2 = static_cast<uint16_t>(i2);
        return &f;
    };
    Plant_store(gsp_usage, 0, 3);
    Plant_store(gsp_sched_num, 2, 3);
    Plant_store(gsp_sched_ctrl, 0, 3);
    // Control 0 shows the time rows as far as the count: 2 shows and 3 does not, and no digital
    // input is offered.
    EXPECT_EQ(Item_gsp_sched_rows(row(3, 2)), 1);
    EXPECT_EQ(Item_gsp_sched_rows(row(3, 3)), 0);
    EXPECT_EQ(Item_gsp_uses_digital(row(3, 0)), 0);
    // "Digital": only the digital input row.
    Plant_store(gsp_sched_ctrl, 1, 3);
    // The count of 2 and the usage are unchanged, so the time rows go because of the control
    // setting alone.
    EXPECT_EQ(Item_gsp_sched_rows(row(3, 1)), 0);
    EXPECT_EQ(Item_gsp_defrost_start(row(3, 1)), 0);
    EXPECT_EQ(Item_gsp_not_defrost_timed(row(3, 0)), 0);
    EXPECT_EQ(Item_gsp_uses_digital(row(3, 0)), 1);
    // A defrost schedule by time: its start rows.
    Plant_store(gsp_usage, 5, 3);
    Plant_store(gsp_sched_ctrl, 2, 3);
    // Usage 5 moves the same two entries from the general rows to the defrost rows: index 2 is
    // true for one condition and false for the other.
    EXPECT_EQ(Item_gsp_defrost_start(row(3, 2)), 1);
    EXPECT_EQ(Item_gsp_sched_rows(row(3, 2)), 0);
    EXPECT_EQ(Item_gsp_calc_stagger(row(3, 1)), 1);
    Plant_store(gsp_def_auto_stagger, 1, 3);
    EXPECT_EQ(Item_gsp_auto_stagger(row(3, 0)), 1);
    // Staggering is either automatic or calculated, so switching it to automatic hides the
    // calculated row.
    EXPECT_EQ(Item_gsp_calc_stagger(row(3, 1)), 0);
    // Outside the hundred schedules nothing is read.
    for (int32_t gsp : {0, 101, 65535})
        EXPECT_EQ(Item_gsp_uses_digital(row(gsp, 0)), 0) << gsp;
}

TEST_F(ItemConditions, PointAlarmRowsBySlotConfigurationAndAction)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    // Point numbers count from 1 and 0 means none. The raw tables below count from 0, hence p - 1
    // for the point and position 0 for slot 1.
    const int32_t p = Plant_point(mis_ro, 2);
    ASSERT_NE(p, 0);
    // NTYPE picks which of the four point lists is meant, and type 1 takes its entry from MISRO,
    // here the second relay. The kinds of the other lists stay 0.
    auto row = [&](int32_t ntype, int32_t i2, int32_t pnum = 0) {
        v = DIMS_VECTOR{};
        v[DK_NTYPE] = ntype;
        v[DK_MISRO] = 2;
        f = FIELD_CTX{};
        f.selection = &v;
        f.index2 = static_cast<uint16_t>(i2);
        f.pnum = static_cast<uint16_t>(pnum);
        return &f;
    };
    EXPECT_EQ(Item_misc_point_bdpt_index(row(1, 0)), p);
    // A relay with 2 alarms: Alarm_1 and Alarm_2, not Alarm_3.
    Db_putval(2, digi_alarm_count, DB_IDX_POINT, p);
    for (int32_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(Item_point_alarm_slot(row(1, slot)), slot <= 2 ? 1 : 0) << slot;
    // Slot 1 configured (index 7, enabled with actions 2), slot 2 without an alarm.
    pv::raw::almm_digi_alarm_index(p - 1, 0) = 7;
    pv::raw::almm_digi_alarm_index(p - 1, 1) = 0xFFFF;
    pv::raw::acfg_enable(7) = 2;
    // The path runs from point and slot to alarm index 7, then to configuration 7 and its enable
    // value. 2 shows both the level and the action row; 0xFFFF in slot 2 means no alarm and ends
    // the path.
    EXPECT_EQ(Item_point_alarm_configured(row(1, 1, list_level)), 1);
    EXPECT_EQ(Item_point_alarm_configured(row(1, 1, list_action)), 1);
    EXPECT_EQ(Item_point_alarm_configured(row(1, 2, list_level)), 0);
    // The cycles row only for an alarm that trips without delay.
    int32_t counting = -1, analog = -1;
    // Finds one alarm definition of each mode in the real table, so the test does not fix their
    // positions; entries with number 0 are passed over. The asserts below make sure that both were
    // found before they are used.
    for (int32_t d = 0; d < ALARM_DEF_COUNT; ++d) {
        if (alarm_def[d].number == 0)
            continue;
        if (counting < 0 && alarm_def[d].mode == ALARM_MODE_COUNTING)
            counting = d;
        if (analog < 0 && alarm_def[d].mode == ALARM_MODE_ANALOG)
            analog = d;
    }
    ASSERT_GE(counting, 0);
    ASSERT_GE(analog, 0);
    // Configuration 7 is pointed at the chosen definition, whose mode decides on the cycles row:
    // the counting one shows it, the analog one does not.
    pv::raw::ptr::acfg_lookup()[7] = static_cast<uint8_t>(counting);
    EXPECT_EQ(Item_point_alarm_cycles(row(1, 1, list_cycles)), 1);
    EXPECT_EQ(Item_point_alarm_cycles(row(1, 2, list_cycles)), 0);
    pv::raw::ptr::acfg_lookup()[7] = static_cast<uint8_t>(analog);
    EXPECT_EQ(Item_point_alarm_cycles(row(1, 1, list_cycles)), 0);
    // The counting definition goes back in, so that the later 0 for the cycles row comes from the
    // bad index and not from the mode.
    pv::raw::ptr::acfg_lookup()[7] = static_cast<uint8_t>(counting);
    // Enabled 1: every configuration row but the action row.
    pv::raw::acfg_enable(7) = 1;
    EXPECT_EQ(Item_point_alarm_configured(row(1, 1, list_level)), 1);
    EXPECT_EQ(Item_point_alarm_configured(row(1, 1, list_action)), 0);
    // An index at or past the 500 configurations is no alarm.
    pv::raw::almm_digi_alarm_index(p - 1, 0) = 500;
    // Valid indexes are 0 to 499, so 500 is the first one refused.
    EXPECT_EQ(Item_point_alarm_configured(row(1, 1, list_level)), 0);
    EXPECT_EQ(Item_point_alarm_cycles(row(1, 1, list_cycles)), 0);
    // NTYPE 4 and above has no alarm rows.
    pv::raw::almm_digi_alarm_index(p - 1, 0) = 7;
    // The good index 7 was stored again first, so the node type is the one reason left for a 0.
    for (int32_t ntype : {4, 16, 200}) {
        EXPECT_EQ(Item_misc_point_bdpt_index(row(ntype, 1)), 0) << ntype;
        EXPECT_EQ(Item_point_alarm_slot(row(ntype, 1)), 0) << ntype;
        EXPECT_EQ(Item_point_alarm_configured(row(ntype, 1)), 0) << ntype;
    }
    // The same point chosen by its board-point index.
    v = DIMS_VECTOR{};
    v[DK_NTYPE] = 1;
    // BPIDX holds the point number itself, so no entry of a list is needed; the answers must match
    // those found through MISRO.
    v[DK_BPIDX] = p;
    f = FIELD_CTX{};
    f.selection = &v;
    f.index2 = 1;
    f.pnum = list_level;
    EXPECT_EQ(Item_bp_alarm_slot(&f), 1);
    EXPECT_EQ(Item_bp_alarm_configured(&f), 1);
    // A variable output's point beyond the 48 of its table, or a sensor's beyond 64: none.
    v = DIMS_VECTOR{};
    v[DK_NTYPE] = 3;
    // 49 is one past the 48 variable outputs and, below, 65 one past the 64 sensors. The context
    // still points at v, so changing v is enough.
    v[DK_MISVO] = 49;
    EXPECT_EQ(Item_misc_point_bdpt_index(&f), 0);
    v[DK_NTYPE] = 2;
    v[DK_MISSI] = 65;
    EXPECT_EQ(Item_misc_point_bdpt_index(&f), 0);
    v[DK_MISSI] = 0;
    EXPECT_EQ(Item_misc_point_bdpt_index(&f), 0);
}

TEST_F(ItemConditions, GenericNodeSlotsAndTheirButtons)
{
    // Nodes run from 1 to 120, so 0, 121 and a negative number are refused with -1.
    EXPECT_EQ(Generic_node_file_index(0), -1);
    EXPECT_EQ(Generic_node_file_index(121), -1);
    EXPECT_EQ(Generic_node_file_index(-5), -1);
    pv::raw::octl_generic_file_idx(6) = 0;
    EXPECT_EQ(Generic_node_file_index(7), -1);
    // The stored slot number counts from 1, with 0 for none, and the result from 0: 10 gives 9 and
    // 1 gives 0. Node 7 sits at position 6 of the raw table.
    pv::raw::octl_generic_file_idx(6) = 10;
    EXPECT_EQ(Generic_node_file_index(7), 9);
    pv::raw::octl_generic_file_idx(6) = 1;
    EXPECT_EQ(Generic_node_file_index(7), 0);
    // A stored number past the ten slots names no description.
    pv::raw::octl_generic_file_idx(6) = 11;
    EXPECT_EQ(Generic_node_file_index(7), -1);
    // The buttons a node's description supports.
    DEVICE_SLOT* d = Dev_slot_define(3, "CASE", 1, 1);
    ASSERT_NE(d, nullptr);
    // Two functions get a number above 0 and their buttons show; the night setback and light
    // entries are left alone, and theirs do not.
    d->function[DEVF_DEFROST] = 12;
    d->function[DEVF_MAIN_SWITCH] = 3;
    pv::raw::octl_generic_file_idx(6) = 3;
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    v[DK_OCTL] = 7;
    f.selection = &v;
    EXPECT_EQ(Item_support_defrost(&f), 1);
    EXPECT_EQ(Item_support_main_switch(&f), 1);
    EXPECT_EQ(Item_support_nightsb(&f), 0);
    EXPECT_EQ(Item_support_light(&f), 0);
    // Without a description no button shows.
    pv::raw::octl_generic_file_idx(6) = 0;
    EXPECT_EQ(Item_support_defrost(&f), 0);
    EXPECT_EQ(Item_support_main_switch(&f), 0);
    v[DK_OCTL] = 0;
    EXPECT_EQ(Item_support_defrost(&f), 0);
}

// Whether the parameter carrying an output of the row's kind (index 2: 0-3 give device parameters
// 12, 14, 15, 17, 28 higher on a DT0012xx device) is a scaled value the node takes converted,
// looked up by its name in the table the page engine is given.
TEST_F(ItemConditions, GenericNodeOutputParameterIsScaled)
{
    // The census excuses this condition from being true, so its true side is proved here. A
    // renamed condition fails the assert instead of being skipped.
    ITEM_COND_FN scaled = nullptr;
    for (const ITEM_COND_ROW& r : item_cond_rows)
        if (std::strcmp(r.name, "Item_gn_output_parm_scaled") == 0)
            scaled = r.fn;
    ASSERT_NE(scaled, nullptr);
    constexpr int32_t NODE = 7, NEIGHBOUR = 8;
    DEVICE_SLOT* d = Dev_slot_define(3, "QZ2-OUT", 1, 0);
    ASSERT_NE(d, nullptr);
    // Parameter numbers count from 1 and the parm array from 0, so parameter 14 is d->parm[13] and
    // parameter 12 is d->parm[11].
    Dev_parm_define(3, 12, 'F', 1, 0, 0, "relay");   // kind 0
    Dev_parm_define(3, 14, 'F', 1, 0, 0, "sensor");  // kind 1
    Dev_parm_define(3, 15, 'I', 0, 0, 0, "input");   // kind 2
    d->parm[13].flag4 = 1;                           // kind 1 takes its value unconverted
    pv::raw::octl_generic_file_idx(NODE - 1) = 3;
    pv::raw::octl_generic_file_idx(NEIGHBOUR - 1) = 0;
    DIMS_VECTOR v{};
    FIELD_CTX f{};
    f.selection = &v;
    // Changes the node and the output kind in one shared row, so nothing else differs between the
    // checks.
    auto shown = [&](int32_t node, int32_t kind) {
        v[DK_OCTL] = node;
        f.index2 = static_cast<uint16_t>(kind);
        return scaled(&f);
    };
    EXPECT_EQ(shown(NODE, 0), 1);
    EXPECT_EQ(shown(NODE, 1), 0) << "written unconverted";
    EXPECT_EQ(shown(NODE, 2), 0) << "not a scaled value";
    // Kind 3 maps to parameter 17, which was not defined for this device; kind 4 maps to nothing.
    EXPECT_EQ(shown(NODE, 3), 0) << "a parameter the device lacks";
    EXPECT_EQ(shown(NODE, 4), 0) << "no such output kind";
    EXPECT_EQ(shown(NEIGHBOUR, 0), 0) << "a node without a device";
    // The flag changed in the description: the row follows.
    d->parm[13].flag4 = 0;
    EXPECT_EQ(shown(NODE, 1), 1);
    // Parameter 12 loses its type F, and output kind 0 its row with it: the type is read from the
    // description at the time of the call.
    d->parm[11].type = 'W';
    EXPECT_EQ(shown(NODE, 0), 0);
    // A DT0012xx device keeps its outputs 28 parameters further on.
    DEVICE_SLOT* dt = Dev_slot_define(4, "DT0012XX_003x", 8, 0);
    ASSERT_NE(dt, nullptr);
    ASSERT_EQ(Dev_is_distech_dt0012xx(4), 1);
    // Parameter 12 is defined as well, as a decoy: on this device kind 0 must read 12 + 28 = 40.
    // The flag set later on parm[39], which is parameter 40, turns the answer to 0 and proves
    // which one was read.
    Dev_parm_define(4, 12, 'F', 1, 0, 0, "not this");
    Dev_parm_define(4, 40, 'F', 1, 0, 0, "relay");
    pv::raw::octl_generic_file_idx(NEIGHBOUR - 1) = 4;
    EXPECT_EQ(shown(NEIGHBOUR, 0), 1);
    dt->parm[39].flag4 = 1;
    EXPECT_EQ(shown(NEIGHBOUR, 0), 0);
    EXPECT_EQ(shown(NODE, 1), 1) << "the other node's device is its own";
}

// Twins of the circuit and suction-group members: the LCD member on cur_dim and the item
// condition on the page's vector agree over random plants, the vector equal to cur_dim.
TEST_F(ItemConditions, CircuitAndSuctionTwinsAgreeOverRandomPlants)
{
    // The same comparison as for the condenser, over members that depend on a group, a circuit or
    // a leak detector as well as on the rack.
    struct TWIN { const char* name; uint8_t (*lcd)(); ITEM_COND_FN item; };
    // The two names of a pair need not say the same: Low_stage stands next to
    // Item_not_low_side_sg, and the two are expected to give the same truth value.
    const TWIN twins[] = {
        {"closed", Is_back_door_closed, Item_back_door_closed},
        {"fixture", Fixture_name_is_user_defined, Item_fixture_name_user_defined},
        {"temp", Temperature_control, Item_temp_control},
        {"temp multi", Temperature_control_multi_sensor, Item_temp_control_multi_sensor},
        {"box", Box_circuit, Item_box_circuit},
        {"box door", Box_door_alarm_allowed, Item_box_door_alarm_allowed},
        {"rzv", Is_RZV, Item_valve_is_RZV},
        {"qzv", Is_QZV, Item_valve_is_QZV},
        {"solenoid", Is_Solenoid, Item_valve_is_solenoid},
        {"596", Case_controller_596, Item_case_controller_596},
        {"target", Temp_control_method_target, Item_temp_method_target},
        {"cico", Temp_control_method_cico, Item_temp_method_cico},
        {"not none", Temp_control_method_not_none, Item_temp_method_not_none},
        {"range", Need_temp_control_range, Item_need_temp_range},
        {"not eepr", Temp_control_method_not_EEPR, Item_temp_method_not_EEPR},
        {"eepr method", Temp_control_method_EEPR, Item_temp_method_EEPR},
        {"eepr", ChkIfEeprCtrl, Item_EEPR_control},
        {"eepr defrost", ChkIfEeprCtrlAndDefr, Item_EEPR_control_and_defrost},
        {"defrost no temp", Defrost_ctrl_but_NO_temp_ctrl, Item_defrost_but_no_temp_control},
        {"defrost", Defrost_type, Item_defrost_type},
        {"hot gas", Hot_gas_defrost, Item_hot_gas_defrost},
        {"not time off", Type_of_defrost_not_time_off, Item_defrost_not_time_off},
        {"any but gas", Term_any_but_hot_gas, Item_term_any_but_hot_gas},
        {"oi multi", Term_on_defrost_or_OI_multi, Item_term_on_defrost_or_OI_multi},
        {"need multi", Term_any_but_hot_gas_need_multi, Item_term_any_but_hot_gas_need_multi},
        {"term sensor", Defrost_not_SI_term, Item_defrost_term_sensor},
        {"term input", Defrost_not_OI_term, Item_defrost_term_input},
        {"term gas", Term_on_hot_gas_return, Item_term_on_hot_gas_return},
        {"term sensor or gas", Defrost_not_SI_or_gas_term, Item_defrost_term_sensor_or_gas},
        {"auto sched", Auto_scheduling, Item_auto_scheduling},
        {"skip", QZC81_defrost_skip, Item_defrost_skip},
        {"skip override", QZC81_defrost_skip_override, Item_defrost_skip_override},
        {"dual", Dual_temp_ctrl, Item_dual_temp_control},
        {"float all", Floating_suction_on_all_cases, Item_floating_suction_on_all_cases},
        {"no temp float", No_temp_cntl_and_float, Item_no_temp_control_and_float},
        {"no temp float multi", No_temp_cntl_and_float_multi_sensor, Item_no_temp_control_and_float_multi},
        {"sensors", Have_case_sensors, Item_have_case_sensors},
        {"door", Monitor_door_position, Item_monitor_door_position},
        {"shutdown oi", Have_circuit_shutdown_OI, Item_have_circuit_shutdown_OI},
        {"antisweat", Antisweat_control_enabled, Item_antisweat_control},
        {"antisweat analog", Antisweat_analog_control_enabled, Item_antisweat_analog},
        {"antisweat digital", Antisweat_digital_control_enabled, Item_antisweat_digital},
        {"defrost or door", Defrost_type_or_Box_door, Item_defrost_or_box_door},
        {"fans", Circuit_fan_control, Item_circuit_fan_control},
        {"fans on", Circuit_fans_on_during_defrost, Item_fans_on_during_defrost},
        {"fans off", Circuit_fans_off_during_defrost, Item_fans_off_during_defrost},
        {"stop fan", Circuit_stop_fan_on_hi_temp, Item_stop_fan_on_hi_temp},
        {"ask delay", Circuit_fan_ask_delay_control, Item_fan_ask_delay_control},
        {"delay", Circuit_fan_delay_control, Item_fan_delay_control},
        {"start time", Circuit_start_fan_on_time, Item_start_fan_on_time},
        {"start temp", Circuit_start_fan_on_temp, Item_start_fan_on_temp},
        {"yokogawa", Leak_is_Yokogawa, Item_leak_is_yokogawa},
        {"leak", Circuit_leak_monitor, Item_circuit_leak_monitor},
        {"leak shutdown", Circuit_leak_shutdown, Item_circuit_leak_shutdown},
        {"leak horn", Circuit_leak_horn, Item_circuit_leak_horn},
        {"leak strobe", Circuit_leak_strobe, Item_circuit_leak_strobe},
        {"no detectors", No_leak_detectors, Item_no_leak_detectors},
        {"phase loss", Monitor_phase_loss, Item_monitor_phase_loss},
        {"float not all", Floating_suction_but_not_all_cases, Item_floating_suction_but_not_all_cases},
        {"float", Floating_suction, Item_floating_suction},
        {"setback", Night_setback, Item_night_setback},
        {"digi setback", Digi_Night_setback, Item_digi_night_setback},
        {"float case", Floating_suction_with_case, Item_floating_suction_with_case},
        {"suction temp", Monitor_suction_temp, Item_monitor_suction_temp},
        {"one stage", Two_stage_control_disabled, Item_two_stage_control_disabled},
        {"oil", Oil_control, Item_oil_control},
        {"oil lock sens", Lock_comp_on_oil_and_oil_ctrl_sens, Item_lock_comp_on_oil_and_oil_ctrl_sens},
        {"oil not copeland", Oil_but_not_Copeland, Item_oil_but_not_copeland},
        {"oil lockout", Lockout_comp_on_oil_fail, Item_lockout_comp_on_oil_fail},
        {"dsch temp", Monitor_discharge_temp, Item_monitor_discharge_temp},
        {"dsch stop", Monitor_and_stop_discharge_temp, Item_monitor_and_stop_discharge_temp},
        {"dsch stop low", Monitor_and_stop_discharge_temp_low, Item_monitor_and_stop_discharge_temp_low},
        {"dsch psi", Discharge_pressure_safety, Item_discharge_pressure_safety},
        {"desuperheat", Desuperheat_control_or_monitor, Item_desuperheat_control_or_monitor},
        {"desuperheat ctrl", Desuperheat_control, Item_desuperheat_control},
        {"eev", Is_59x_Or_Ruz_And_Eev, Item_is_59x_or_ruz_and_eev},
        {"low stage", Low_stage, Item_not_low_side_sg},
        {"dsch psi monitor", Disch_pres_safety_and_monitor, Item_disch_pres_safety_and_monitor},
    };
    // Each setting over its whole table, drawn from 0 to the largest value its role has.
    const std::pair<int32_t, int32_t> settings[] = {
        {rfct_temp_cntl_enabl, 2}, {rfct_num_of_sensors_per_circ, 3}, {rfct_fixture_type_num, 2},
        {rfct_fixture_name_num, 40}, {rfct_box_door_enable, 2}, {rf59_valve_type, 2}, {rf59_type, 2},
        {rf59_temp_cntl_mthd, 2}, {rfct_type, 6}, {rfct_defr_type, 4}, {rfct_defr_term_type, 4},
        {rfct_term_input_each_case, 1}, {rfct_defr_auto_sched_enable, 1}, {rfct_defr_skip_enable, 1},
        {rfct_defr_skip_override, 1}, {rfct_dual_temp_enable, 1}, {rfsg_float_on_type, 4},
        {rfct_mlc_include_circuit, 2}, {rfct_monitor_door_position, 1}, {rfct_antisweat_enable, 1},
        {rf59_antisw_cntl, 1}, {rfct_antisweat_digi_anlg, 1}, {rfct_fan_control_enable, 1},
        {rfct_defr_fans_on_during_def, 1}, {rfct_defr_stop_fan_ontemp, 1}, {rfct_defr_fan_delay_cntl, 1},
        {rfct_defr_strt_fan_ontime, 1}, {glob_leak_type, 2}, {rfct_leak_monitor, 1},
        {rfct_leak_zone_monitor, 1}, {rfct_leak_shutdown, 1}, {rfct_leak_horn_enable, 1},
        {rfct_leak_strobe_enable, 1}, {glob_leak_number_of_detectors, 2}, {refr_mntr_phloss_enabl, 1},
        {rfsg_night_setbk_enabl, 1}, {rfsg_night_setbk_digi_enabl, 1}, {rfsg_mntr_sctn_temp_enabl, 1},
        {refr_two_stage_cntl_enabl, 1}, {rfcp_oil_mntr_enabl, 1}, {rfcp_oil_mntr_digi_inp_enabl, 2},
        {rfcp_lockout_on_oil_fail_enabl, 1}, {rfcp_mntr_indv_dsch_temp, 1},
        {rfcp_stop_on_hi_dsch_tmp_enabl, 1}, {rfcp_stop_on_lo_dsch, 1}, {rfcp_dsch_psi_sfty_enabl, 1},
        {rfsg_control_despht, 1}, {rfsg_monitor_despht_temp, 1}, {rfct_num_of_circuits, 3},
        {rfdc_control_type, 1}, {refr_sctn_grp_index, 3}, {rfsg_low_side, 1}};
    std::mt19937 rng(83);
    // The limit is included, so 1 draws a switch and 6 one of seven values.
    auto uniform = [&](int32_t hi) { return static_cast<int64_t>(rng() % static_cast<uint32_t>(hi + 1)); };
    for (int plant = 0; plant < 40; ++plant) {
        for (const auto& [pnum, hi] : settings) {
            const int32_t row = Db_parm_index(pnum);
            ASSERT_GE(row, 0) << pnum;
            // Whole tables are filled, not just the circuits compared, because some members walk
            // over a group's circuits or a rack's groups. The group index goes from 0 to 3, so
            // racks also hold places with no group and groups other than the two selected.
            for (int64_t e = 0; e < Element_count(row); ++e)
                Store_raw(row, e, uniform(hi));
        }
        back_door_open = static_cast<uint8_t>(uniform(1));
        // Two groups, two circuits and a detector or none make 8 selections for each of the 40
        // plants, 320 comparisons per pair.
        for (int32_t sg = 1; sg <= 2; ++sg)
            for (int32_t ct = 1; ct <= 2; ++ct)
                for (int32_t leak = 0; leak <= 1; ++leak) {
                    DIMS_VECTOR sel{};
                    sel[DK_RK] = 1;
                    sel[DK_SG] = sg;
                    sel[DK_CT] = ct;
                    sel[DK_LEAK] = leak;
                    // The keypad's vector is set to the page's, kind for kind, so a difference in
                    // the answers points to the members and not to what was selected.
                    cur_dim = sel;
                    FIELD_CTX f{};
                    f.selection = &sel;
                    for (const TWIN& t : twins)
                        EXPECT_EQ(t.lcd() != 0, (t.item(&f) & 0xFF) != 0)
                            << t.name << " plant " << plant << " sg " << sg << " ct " << ct << " leak " << leak;
                }
    }
}

// Bad selections and corrupt counts: false or 0, with nothing read outside a table.
TEST_F(ItemConditions, CircuitGroupAndPointMembersRefuseSelectionsOutsideTheirTables)
{
    // Circuit 1 of group 1 is given settings that make several of these conditions true, so
    // falling back to it for a bad number would show up as a 1.
    Plant_store(rfct_defr_type, 1, 1, 1);
    Plant_store(rfct_temp_cntl_enabl, 1, 1, 1);
    Plant_store(rfct_fixture_type_num, 0, 1, 1);
    Plant_store(rfsg_night_setbk_enabl, 1, 1);
    // Groups end at 5 and circuits at 40: the list holds the values just outside on both sides,
    // each next to a good partner, and two pairs that are far out in both.
    const std::pair<int32_t, int32_t> bad[] = {{0, 1}, {6, 1}, {1, 0}, {1, 41}, {255, 255}, {65535, 65535}};
    for (const auto& [sg, ct] : bad) {
        DIMS_VECTOR v{};
        v[DK_SG] = sg;
        v[DK_CT] = ct;
        FIELD_CTX f{};
        f.selection = &v;
        f.index2 = 1;
        EXPECT_EQ(Item_defrost_type(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_temp_method_not_none(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_box_circuit(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_auto_scheduling(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_number_of_defrosts(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_fixture_name_user_defined(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_have_circuit_shutdown_OI(&f), 0) << sg << " " << ct;
        EXPECT_EQ(Item_number_of_unloaders(&f), 0) << sg << " " << ct;
        // Conditions that read the group alone may rightly answer for group 1, so they are checked
        // just where the group itself is bad.
        if (sg != 1) {
            EXPECT_EQ(Item_night_setback(&f), 0) << sg;
            EXPECT_EQ(Item_even_rack(&f), 0) << sg;
            EXPECT_EQ(Item_is_59x_or_ruz_and_eev(&f), 0) << sg;
            EXPECT_EQ(Item_disch_safety_with_unloaders(&f), 0) << sg;
        }
    }
    // A circuit count above the forty circuits reads none past the fortieth.
    Plant_store(rfct_num_of_circuits, 250, 1);
    DIMS_VECTOR v{};
    v[DK_SG] = 1;
    FIELD_CTX f{};
    f.selection = &v;
    // No circuit here was given an electronic valve, so no early hit ends the walk and it has to
    // stop at the table's end by itself.
    EXPECT_EQ(Item_is_59x_or_ruz_and_eev(&f), 0);
    // The rack members with a place past the five.
    f.index2 = 6;
    // The kind byte holds a good place, so the rack number 6 in index 2 is the reason for the 0.
    f.width = 1;
    EXPECT_EQ(Item_rack_suction_group(&f), 0);
    EXPECT_EQ(Item_rack_sg_auto_defrost(&f), 0);
    // A row without a vector selects nothing and is written to nowhere.
    FIELD_CTX bare{};
    bare.index2 = 1;
    bare.width = 1;
    EXPECT_EQ(Item_defrost_type(&bare), 0);
    EXPECT_EQ(Item_misc_point_bdpt_index(&bare), 0);
    Plant_store(comm_modem_on_this_unit, 1);
    // This condition normally writes the modem brand into the vector; with none to write to it
    // still has to answer 1.
    EXPECT_EQ(Item_modem_on_this_unit(&bare), 1);
    Plant_store(refr_num_of_racks, 1);
    Plant_store(refr_rack_exists, 1, 1);
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 1);
    // The rack and the place come from index 2 and the kind byte of the row, so this condition
    // works without a vector.
    EXPECT_EQ(Item_rack_suction_group(&bare), 1);
}

// The circuit Settings tab of the real catalogue, each row given the condition of its parameter,
// laid out by the row builder for the page's circuit.
namespace {
struct ROW_COND { int32_t pnum; ITEM_COND_FN cond; };
// Conditions are matched to rows by parameter number, so a parameter that occurs twice in the tab
// gets the same one both times. The target and method rows need a different one the second time,
// which the test sorts out while it applies this table.
const ROW_COND circuit_settings_conditions[] = {
    {rfct_edited_name, Item_fixture_name_user_defined},
    {rfct_temp_cntl_method, Item_temp_control_multi_sensor},
    {rfct_target_temp, Item_temp_control},
    {rfct_temp_range, Item_need_temp_range},
    {rfct_dual_temp_enable, Item_temp_control},
    {rfct_alt_target_temp, Item_dual_temp_control},
    {rfct_alt_temp_range, Item_dual_temp_control},
    {rfct_dual_temp_ro_needed, Item_dual_temp_control},
    {rfct_generate_circuit_relay, Item_defrost_but_no_temp_control},
    {rfct_defr_dripdown_interval, Item_defrost_type},
    {rfct_defr_term_type, Item_defrost_type},
    {rfct_defr_temp_term_sp, Item_term_on_temperature},
    {rfct_term_output_each_case, Item_term_any_but_hot_gas},
    {rfct_term_input_each_case, Item_term_on_defrost_or_OI_multi},
    {rfct_defr_term_method, Item_term_any_but_hot_gas_need_multi},
    {rfct_defr_auto_sched_on_circ, Item_auto_scheduling},
    {rfct_min_defr_enable, Item_defrost_type},
    {rfct_min_defr_time, Item_min_defrost_time},
    {rfct_eepr_in_defrost, Item_EEPR_control_and_defrost},
    {rfct_fan_control_enable, Item_defrost_or_box_door},
    {rfct_defr_fans_on_during_def, Item_circuit_fan_control},
    {rfct_defr_stop_fan_ontemp, Item_fans_on_during_defrost},
    {rfct_defr_fan_stop_temp_sp, Item_stop_fan_on_hi_temp},
    {rfct_defr_fan_delay_cntl, Item_fan_ask_delay_control},
    {rfct_defr_strt_fan_ontime, Item_fan_delay_control},
    {rfct_defr_fan_delay_time_sp, Item_start_fan_on_time},
    {rfct_defr_fan_start_temp_sp, Item_start_fan_on_temp},
    {rfct_defr_num_per_day, Item_number_of_defrosts},
    {rfct_defr_interval, Item_number_of_defrosts},
    {rfct_defr_start_time, Item_number_of_defrosts},
    {rfct_antisweat_digi_anlg, Item_antisweat_control},
    {rfct_antisw_cntl_during_defr, Item_antisweat_control},
    {rfct_low_as_setting_anlg, Item_antisweat_analog},
    {rfct_high_as_setting_anlg, Item_antisweat_analog},
    {rfct_min_antisweat_percent, Item_antisweat_analog},
    {rfct_high_as_setting, Item_antisweat_digital},
    {rfct_low_as_setting, Item_antisweat_digital},
    {rfct_antisweat_cycle, Item_antisweat_digital},
    {rfct_box_door_enable, Item_box_circuit},
    {rfct_box_door_shutdown, Item_box_door_alarm_allowed},
    {rfct_shut_on_time, Item_number_of_shutdown_scheds},
    {rfct_shut_off_time, Item_number_of_shutdown_scheds},
    {rfct_shut_days, Item_number_of_shutdown_scheds},
    {rfct_shut_hdays, Item_number_of_shutdown_scheds},
    {rfct_mlc_include_circuit, Item_floating_suction_on_all_cases},
    {rfct_leak_zone_monitor, Item_leak_is_yokogawa},
    {rfct_leak_shutdown, Item_circuit_leak_monitor},
    {rfct_leak_horn_enable, Item_circuit_leak_monitor},
    {rfct_leak_strobe_enable, Item_circuit_leak_monitor},
};
}  // namespace

TEST_F(ItemConditions, CircuitSettingsRowsFollowDefrostTemperatureControlAndCounts)
{
    ASSERT_NE(web_catalogue->circuit[0], nullptr);
    const TAB_DEF* real = Tab(web_catalogue->circuit[0], 1);
    ASSERT_NE(real, nullptr);
    ASSERT_NE(real->items, nullptr);
    // The items are copied because their conditions are about to be changed; the catalogue's own
    // array is shared with the other tests and stays as it is.
    std::vector<SCREEN_ITEM> items(real->items, real->items + real->count);
    // The second target and method rows belong to the suction float.
    bool after_float = false;
    for (SCREEN_ITEM& it : items) {
        // The loop depends on the order of the array: from the floating-suction row on, the flag
        // stays set, and later target and method rows get the float conditions. Those two tests
        // come after the table lookup so that they override what it gave.
        if (it.pnum == rfct_mlc_include_circuit)
            after_float = true;
        for (const ROW_COND& rc : circuit_settings_conditions)
            if (it.pnum == rc.pnum)
                it.condition = rc.cond;
        if (after_float && it.pnum == rfct_target_temp)
            it.condition = Item_no_temp_control_and_float;
        if (after_float && it.pnum == rfct_temp_cntl_method)
            it.condition = Item_no_temp_control_and_float_multi;
    }
    // The copy of the tab points into the items vector, which therefore has to stay alive and keep
    // its size. The tab's own condition is removed so that the row conditions alone decide what is
    // laid out.
    TAB_DEF tab = *real;
    tab.items = items.data();
    tab.condition = nullptr;
    // Lays the tab out afresh for circuit 2 of group 1. It is called again after each change,
    // since an earlier result does not follow the plant.
    auto rows = [&]() {
        DIMS_VECTOR sel{};
        sel[DK_SG] = 1;
        sel[DK_CT] = 2;
        return Rows(&tab, sel);
    };
    // Rack 1 holds suction group 1 with two circuits: the request names circuit 2.
    Plant_store(refr_num_of_racks, 1);
    Plant_store(refr_rack_exists, 1, 1);
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 1);
    Plant_store(refr_sctn_grp_index, 1, 1, 1);
    Plant_store(rfct_num_of_circuits, 2, 1);
    Plant_store(rfct_type, 0, 1, 2);
    // Type 0 makes this the controller's own circuit, where the enable decides on temperature
    // control. It starts at 0, to be switched on by the request further down.
    Plant_store(rfct_temp_cntl_enabl, 0, 1, 2);
    Plant_store(rfct_defr_type, 0, 1, 2);
    Plant_store(rfct_defr_num_per_day, 4, 1, 2);
    Plant_store(rfct_mlc_include_circuit, 0, 1, 2);
    // No defrost: no termination, count or start rows.
    auto r = rows();
    // Four defrosts a day are stored already, so the count and start rows are missing because the
    // type is 0. The type row itself stays, so that a defrost can be chosen.
    EXPECT_TRUE(Of(r, rfct_defr_term_type).empty());
    EXPECT_TRUE(Of(r, rfct_defr_num_per_day).empty());
    EXPECT_TRUE(Of(r, rfct_defr_start_time).empty());
    EXPECT_TRUE(Of(r, rfct_target_temp).empty());
    EXPECT_EQ(Of(r, rfct_defr_type).size(), 1u);
    // Electric defrost, four a day: the count and interval rows and start rows 1 to 4.
    Plant_store(rfct_defr_type, 4, 1, 2);
    r = rows();
    EXPECT_EQ(Of(r, rfct_defr_term_type).size(), 1u);
    EXPECT_EQ(Of(r, rfct_defr_num_per_day).size(), 1u);
    EXPECT_EQ(Of(r, rfct_defr_interval).size(), 1u);
    EXPECT_EQ(Of(r, rfct_defr_start_time), Upto(4));
    // The relay row belongs to a circuit with defrost but no temperature control, which is the
    // case until the request below.
    EXPECT_EQ(Of(r, rfct_generate_circuit_relay).size(), 1u);
    // None a day: the count rows stay, the start rows go.
    Plant_store(rfct_defr_num_per_day, 0, 1, 2);
    r = rows();
    // The count row has index 0 and passes even for a count of 0; start rows from 1 on do not.
    EXPECT_EQ(Of(r, rfct_defr_num_per_day).size(), 1u);
    EXPECT_TRUE(Of(r, rfct_defr_start_time).empty());
    // Temperature control switched on by a user's write_list on the circuit's Settings tab (group
    // 1, circuit 2): the target and range rows appear, the circuit relay row goes.
    const SCREEN_ITEM* enable = nullptr;
    // Takes the first row with this parameter. The request below copies its put function and
    // display kind, so the write is tied to the real row.
    for (const SCREEN_ITEM& it : items)
        if (it.pnum == rfct_temp_cntl_enabl && !enable)
            enable = &it;
    ASSERT_NE(enable, nullptr);
    Xml_keywords_init();
    Xml_request_reset();
    // The write is made as an authorised user: the code and account stored here are the ones the
    // request carries in auth and acct.
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    // enterfunc names the row's put function by its handle, arg1 and arg2 select group 1 and
    // circuit 2, and ival and value both carry 1, the new setting.
    const std::string xml =
        "<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(web_catalogue->circuit[0])) +
        "\" combo=\"4\" nodetype=\"255\" arg1=\"1\" arg2=\"2\" isconfigure=\"0\" index=\"1\" acct=\"3\" "
        "auth=\"12345\" enterfunc=\"" + std::to_string(Put_handle(enable->put)) + "\" pnum=\"" +
        std::to_string(rfct_temp_cntl_enabl) + "\" over=\"0\" token=\"" + std::to_string(enable->display_kind) +
        "\" type=\"256\" ival=\"1\" value=\"1\"/>";
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    const std::string reply(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    // The stored value is checked before the rows, so that a refused write stops the test here and
    // prints the reply, instead of showing up as a puzzling row count further on.
    ASSERT_EQ(Db_getval(rfct_temp_cntl_enabl, 1, 2), 1) << reply.substr(0, 800);
    r = rows();
    EXPECT_EQ(Of(r, rfct_target_temp).size(), 1u);
    EXPECT_EQ(Of(r, rfct_temp_range).size(), 1u);
    // One write adds two rows and takes one away: target and range come with temperature control,
    // while the relay row needs its absence.
    EXPECT_TRUE(Of(r, rfct_generate_circuit_relay).empty());
    // Another circuit of the group is not affected.
    Plant_store(rfct_defr_type, 0, 1, 3);
    DIMS_VECTOR other{};
    other[DK_SG] = 1;
    other[DK_CT] = 3;
    EXPECT_TRUE(Of(Rows(&tab, other), rfct_defr_term_type).empty());
}

TEST_F(ItemConditions, NetworkStatusUnknownNodesAndOutputValueType)
{
    FIELD_CTX f{};
    DIMS_VECTOR v{};
    f.selection = &v;
    struct STATUS { int32_t value; uint8_t node, thousand, ff; };
    // The edges of each range are listed: 0 to 119 is a node, 1000 to 1119 the same numbers plus
    // 1000, and 255 a case of its own. 120, 999 and 1120 lie just outside and set nothing.
    const STATUS statuses[] = {{0, 1, 0, 0},       {119, 1, 0, 0},      {120, 0, 0, 0},   {255, 0, 0, 1},
                               {999, 0, 0, 0},     {1000, 0, 1, 0},     {1119, 0, 1, 0},  {1120, 0, 0, 0}};
    for (const STATUS& s : statuses) {
        Plant_store(syst_io_network_status, s.value);
        EXPECT_EQ(Item_io_network_status_node(&f), s.node) << s.value;
        EXPECT_EQ(Item_io_network_status_1000(&f), s.thousand) << s.value;
        EXPECT_EQ(Item_io_network_status_is_ff(&f), s.ff) << s.value;
    }
    // Unknown nodes among the counted ones only; a count past the node table reads none past it.
    Plant_store(ndb_no_nodes, 3);
    // Node 4 holds the unknown type 255 but the count is 3, so it is not seen until the count is
    // raised to 4.
    Plant_store(ndb_board_type, 255, 4);
    EXPECT_EQ(Item_unknown_nodes(&f), 0);
    Plant_store(ndb_no_nodes, 4);
    EXPECT_EQ(Item_unknown_nodes(&f), 1);
    Plant_store(ndb_board_type, 1, 4);
    // Node 4 was made known again first, so the oversized count is the one thing that could still
    // turn the answer to 1.
    Plant_store(ndb_no_nodes, 255);
    EXPECT_EQ(Item_unknown_nodes(&f), 0);
    // The listed output's value type.
    const int32_t p = Plant_point(mis_vo, 1);
    ASSERT_NE(p, 0);
    // The list entry holds a point number from 1 in one byte, and the analog tables count from 0,
    // hence p - 1.
    pv::raw::list_bpindex(0) = static_cast<uint8_t>(p);
    pv::raw::anlg_value_type(p - 1) = 94;
    EXPECT_EQ(Item_ao_is_type_94(&f), 1);
    EXPECT_EQ(Item_ao_failsafe_setup(&f), 0);
    EXPECT_EQ(Item_ao_failsafe_value(&f), 0);
    pv::raw::anlg_value_type(p - 1) = 0;
    EXPECT_EQ(Item_ao_is_type_94(&f), 0);
    // A point on a board, not on an RCO module: no fail-safe rows.
    EXPECT_EQ(Item_ao_failsafe_setup(&f), 0);
    // Outputs of an RCO module: device points 25 to 28 have the fail-safe rows, 24 not.
    constexpr int32_t RCO_DEVPT_25 = 25105, RCO_DEVPT_24 = 24105;   // module 1 of node 5
    // The device point is put together from output, module and node: 25 * 1000 + 1 * 100 + 5 =
    // 25105.
    const int32_t rco = Plant_point_at(RCO_DEVPT_25, mis_vo, 2);
    ASSERT_NE(rco, 0);
    pv::raw::list_bpindex(0) = static_cast<uint8_t>(rco);
    pv::raw::anlg_value_type(rco - 1) = 0;
    // Predefined type 1 leaves the fail-safe value row hidden, and type 3 brings it in. Value type
    // 94 then takes both fail-safe rows away, although the output is still one of the four.
    pv::raw::anlg_ao_predef_type(rco - 1) = 1;
    EXPECT_EQ(Item_ao_failsafe_setup(&f), 1);
    EXPECT_EQ(Item_ao_failsafe_value(&f), 0);
    pv::raw::anlg_ao_predef_type(rco - 1) = 3;
    EXPECT_EQ(Item_ao_failsafe_value(&f), 1);
    pv::raw::anlg_value_type(rco - 1) = 94;
    EXPECT_EQ(Item_ao_failsafe_setup(&f), 0);
    EXPECT_EQ(Item_ao_failsafe_value(&f), 0);
    const int32_t rco24 = Plant_point_at(RCO_DEVPT_24, mis_vo, 3);
    ASSERT_NE(rco24, 0);
    pv::raw::list_bpindex(0) = static_cast<uint8_t>(rco24);
    // Output 24 is on the same module and node, so its number, one below the range, is what loses
    // it the row.
    EXPECT_EQ(Item_ao_failsafe_setup(&f), 0);
    pv::raw::list_bpindex(0) = 0;
    // An entry of 0 is no point, so the conditions have to stop before they use p - 1 as an index.
    EXPECT_EQ(Item_ao_is_type_94(&f), 0);
    EXPECT_EQ(Item_ao_failsafe_setup(&f), 0);
}
