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
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"
#include "screens_gen/item_members.h"
#include "web/page.h"
#include "web/pagereq.h"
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

class ItemConditions : public ScreensTest {
protected:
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
        static DIMS_VECTOR kept;
        kept = sel;
        const int32_t n = Tab_items_to_rows(tab, &kept, web_rows, 0, 0);
        std::vector<ROW_KEY> out;
        for (int32_t k = 0; k < n; ++k)
            out.emplace_back(web_rows[k].pnum, web_rows[k].index2);
        return out;
    }
    // The index-2 values of the rows of one parameter.
    static std::vector<int32_t> Of(const std::vector<ROW_KEY>& rows, int32_t pnum)
    {
        std::vector<int32_t> out;
        for (const auto& [p, i2] : rows)
            if (p == pnum)
                out.push_back(i2);
        return out;
    }
    static bool Placeholder(const TAB_DEF* tab, DIMS_VECTOR sel)
    {
        const auto rows = Rows(tab, sel);
        return rows.size() == 1 && rows[0].first == 0 &&
               std::strstr(web_rows[0].label_text, "No data (or not authorized)") != nullptr;
    }
    static const TAB_DEF* Tab(const PAGE_DEF* page, int slot) { return page ? page->tabs[slot] : nullptr; }
    static DIMS_VECTOR Sel(int kind, int32_t value)
    {
        DIMS_VECTOR v{};
        v[kind] = value;
        return v;
    }
    // A row of a page: its selection, parameter and indexes, as the row builder gives them.
    FIELD_CTX ctx{};
    DIMS_VECTOR vec{};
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
        Db_putval(3, rfcd_cond_style, rk);
        ASSERT_EQ(Db_getval(rfcd_cond_style, rk), 3);
    }
};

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
    ASSERT_EQ(settings->count, 242);
    Air_rack(1, 6, 0, 1);
    auto rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfcd_fan_ci_sp), Upto(6));
    EXPECT_EQ(Of(rows, rfcd_fan_co_sp), Upto(6));
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp_dleg).empty());
    EXPECT_TRUE(Of(rows, rfcd_fan_co_sp_dleg).empty());
    EXPECT_TRUE(Of(rows, rfcd_wcc_ctrl_snsr_type).empty());
    EXPECT_EQ(Of(rows, rfcd_cond_style).size(), 1u);
    // Paired fans switch two at a time: 5 paired fans are stages 1 and 2.
    Plant_store(rfcd_air_paired_fans, 1, 1);
    Plant_store(rfcd_num_of_fans, 5, 1);
    rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfcd_fan_ci_sp), Upto(2));
    EXPECT_EQ(Of(rows, rfcd_fan_co_sp), Upto(2));
    // A water-cooled rack: its water rows, no fan rows.
    Water_rack(1);
    rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfcd_wcc_ctrl_snsr_type).size(), 1u);
    EXPECT_FALSE(Of(rows, rfcd_wcc_mntr_water_in_temp).empty());
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp).empty());
    EXPECT_TRUE(Of(rows, rfcd_fan_style).empty());
}

TEST_F(ItemConditions, ReadListOfTheCondenserPageLaysOutTheRackRows)
{
    Xml_keywords_init();
    Xml_request_reset();
    Air_rack(1, 6, 0, 1);
    // Suction group 1 is rack 1's first group: the request names the rack by its group.
    Plant_store(refr_num_of_sctn_grps_per_rack, 1, 1);
    Plant_store(refr_sctn_grp_index, 1, 1, 1);
    const std::string xml = "<cmd action=\"read_list\" tableaddress=\"" +
                            std::to_string(Page_handle(web_catalogue->air_condenser[0])) +
                            "\" combo=\"1\" nodetype=\"255\" arg1=\"1\" isconfigure=\"0\" index=\"1\" compress=\"0\"/>";
    WEB_CONN conn{};
    conn.xml = xml.data();
    conn.xml_len = xml.size();
    get_xml_data(&conn);
    const std::string reply(conn.out ? conn.out : "", conn.out_len);
    Web_conn_release(&conn);
    ASSERT_EQ(reply.find("No data (or not authorized)"), std::string::npos) << reply.substr(0, 600);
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
    cur_dim[DK_RK] = 1;
    const auto rows = Rows(Tab(web_catalogue->air_condenser[0], 1), Sel(DK_RK, 2));
    EXPECT_EQ(Of(rows, rfcd_wcc_ctrl_snsr_type).size(), 1u);
    EXPECT_TRUE(Of(rows, rfcd_fan_ci_sp).empty());
    EXPECT_EQ(cur_dim[DK_RK], 1);
    // The tab condition answers for the page's rack too.
    Plant_store(rfcd_cond_style, 0, 2);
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
    Plant_store(rfcd_evap_dump_vlv_num_scheds, 3, 1);
    Plant_store(rfcd_evap_dump_vlv_sched_enabl, 0, 1);
    auto rows = Rows(settings, Sel(DK_RK, 1));
    EXPECT_TRUE(Of(rows, rfcd_evap_dump_vlv_sched_start).empty());
    EXPECT_TRUE(Of(rows, rfcd_evap_dump_vlv_sched_stop).empty());
    Plant_store(rfcd_evap_dump_vlv_sched_enabl, 1, 1);
    rows = Rows(settings, Sel(DK_RK, 1));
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
    Plant_store(lite_sched_type, 11, 1, 1);
    Plant_store(lite_sched_type, 10, 1, 2);
    const auto rows = Rows(settings, Sel(DK_LZ, 1));
    EXPECT_EQ(Of(rows, lite_photo_trip_lvl), Upto(2));
    // One pair of time rows per schedule, none beyond the count.
    EXPECT_EQ(Of(rows, lite_sched_ontime), Upto(2));
    EXPECT_EQ(Of(rows, lite_sched_offtime), Upto(2));
    EXPECT_EQ(Of(rows, lite_sched_type), Upto(2));
    // Which pair: type 11 takes one, any other type the other.
    EXPECT_EQ(Item_lite_sched_type_11(Row(DK_LZ, 1, 1)), 1);
    EXPECT_EQ(Item_lite_sched_type_not_11(Row(DK_LZ, 1, 1)), 0);
    EXPECT_EQ(Item_lite_sched_type_11(Row(DK_LZ, 1, 2)), 0);
    EXPECT_EQ(Item_lite_sched_type_not_11(Row(DK_LZ, 1, 2)), 1);
    EXPECT_EQ(Item_lite_sched_type_not_11(Row(DK_LZ, 1, 3)), 0);
}

TEST_F(ItemConditions, TabConditionsGiveThePlaceholderOnlyWithoutTheirObjects)
{
    // A rack without a condenser style.
    Air_rack(1, 6, 0, 1);
    Plant_store(rfcd_cond_style, 0, 1);
    for (const PAGE_DEF* page : {web_catalogue->air_condenser[0], web_catalogue->evap_condenser[0],
                                 web_catalogue->water_condenser[0]})
        EXPECT_TRUE(Placeholder(Tab(page, 1), Sel(DK_RK, 1)));
    Plant_store(rfcd_cond_style, 1, 1);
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
    for (int32_t sg = 1; sg <= 5; ++sg)
        Plant_store(rfct_num_of_circuits, 0, sg);
    DIMS_VECTOR circuit{};
    circuit[DK_SG] = 1;
    circuit[DK_CT] = 1;
    EXPECT_TRUE(Placeholder(Tab(web_catalogue->circuit[0], 1), circuit));
    Plant_store(rfct_num_of_circuits, 3, 1);
    EXPECT_FALSE(Placeholder(Tab(web_catalogue->circuit[0], 1), circuit));
}

TEST_F(ItemConditions, HeatReclaimTabFollowsStagesTypesAndLockouts)
{
    // The tab whose array starts with the reclaim switch.
    const TAB_DEF* reclaim = nullptr;
    for (int32_t p = 0; p < web_catalogue->page_count && !reclaim; ++p)
        for (const TAB_DEF* t : web_catalogue->pages[p]->tabs)
            if (t && t->items && t->count > 0 && t->items[0].pnum == rfhr_cntl_enabl)
                reclaim = t;
    ASSERT_NE(reclaim, nullptr);
    Plant_store(rfhr_cntl_enabl, 0, 1);
    auto rows = Rows(reclaim, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfhr_cntl_enabl).size(), 1u);
    EXPECT_TRUE(Of(rows, rfhr_num_of_stages).empty());
    EXPECT_TRUE(Of(rows, rfhr_type).empty());
    Plant_store(rfhr_cntl_enabl, 1, 1);
    Plant_store(rfhr_num_of_stages, 2, 1);
    Plant_store(rfhr_type, 5, 1, 1);
    Plant_store(rfhr_type, 4, 1, 2);
    Plant_store(rfhr_use_htrm_status, 1, 1, 2);
    Plant_store(rfhr_shut_lo_dsch_psi_enabl, 1, 1);
    Plant_store(rfhr_shut_low_liq_lvl_enabl, 0, 1);
    rows = Rows(reclaim, Sel(DK_RK, 1));
    EXPECT_EQ(Of(rows, rfhr_type), Upto(2));
    EXPECT_EQ(Of(rows, rfhr_ci_sp), std::vector<int32_t>{1});
    EXPECT_EQ(Of(rows, rfhr_use_htrm_status), std::vector<int32_t>{2});
    EXPECT_EQ(Of(rows, rfhr_use_htrm_status_addr), std::vector<int32_t>{2});
    EXPECT_EQ(Of(rows, rfhr_shut_psi_sp).size(), 1u);
    EXPECT_EQ(Of(rows, rfhr_min_off_time).size(), 1u);
    EXPECT_TRUE(Of(rows, rfhr_liq_lvl_sp).empty());
    EXPECT_TRUE(Of(rows, rfhr_shut_hi_psi_sp_cutout).empty());
}

TEST_F(ItemConditions, MeterStatusShowsTheResetTimesOfItsNodeOnly)
{
    const TAB_DEF* status = Tab(web_catalogue->energy_meter_page, 0);
    ASSERT_NE(status, nullptr);
    Plant_store(emon_is_an_emon, 2, 1);
    Plant_store(emon_addr, 5, 1);
    Plant_store(octl_emon_last_peak_kw_time, 0, 5);
    auto rows = Rows(status, Sel(DK_EM, 1));
    EXPECT_TRUE(Of(rows, octl_emon_last_peak_kw_time).empty());
    EXPECT_EQ(Of(rows, octl_emon_acc_kwh).size(), 1u);
    Plant_store(octl_emon_last_peak_kw_time, 86400, 5);
    rows = Rows(status, Sel(DK_EM, 1));
    EXPECT_EQ(Of(rows, octl_emon_last_peak_kw_time).size(), 1u);
    // Another meter's node holds the time: not this meter's row.
    Plant_store(emon_addr, 6, 1);
    rows = Rows(status, Sel(DK_EM, 1));
    EXPECT_TRUE(Of(rows, octl_emon_last_peak_kw_time).empty());
}

// ---------------------------------------------------------------------------------------------
// Cases of the members

TEST_F(ItemConditions, CondenserStyleFansAndSensors)
{
    Plant_store(refr_rack_exists, 1, 1);
    for (auto [style, not_wc] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 0}}) {
        Plant_store(rfcd_cond_style, style, 1);
        EXPECT_EQ(Item_condenser_but_not_wc(Row(DK_RK, 1)), not_wc) << style;
    }
    Plant_store(rfcd_cond_style, 1, 1);
    struct FANS { int32_t n, style, even; };
    for (auto c : {FANS{2, 1, 1}, {4, 1, 1}, {6, 1, 1}, {3, 1, 0}, {0, 1, 0}, {4, 2, 0}}) {
        Plant_store(rfcd_num_of_fans, c.n, 1);
        Plant_store(rfcd_fan_style, c.style, 1);
        EXPECT_EQ(Item_even_fans(Row(DK_RK, 1)), c.even) << c.n << " " << c.style;
    }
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
    for (auto [type, psi] : {std::pair{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}) {
        Plant_store(rfcd_cntl_sensor_type, type, 1);
        EXPECT_EQ(Item_config_condenser_hot_gas_target_psi(Row(DK_RK, 1)), psi) << type;
        EXPECT_EQ(Item_config_condenser_hot_gas_target_tmp(Row(DK_RK, 1)), 1 - psi) << type;
        EXPECT_EQ(Item_config_condenser_hr_target_psi(Row(DK_RK, 1)), psi) << type;
        if (type <= 4)
            EXPECT_EQ(Item_target_sensor_psi(Row(DK_RK, 1)), type == 1 || type == 4 ? 1 : 0) << type;
    }
}

TEST_F(ItemConditions, SplitEvaporativeAveragingAndTheSecondSeries)
{
    Plant_store(rfcd_cond_style, 1, 1);
    Plant_store(rfcd_air_split_valve_enabl, 1, 1);
    Plant_store(rfcd_split_sensor, 0, 1);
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
    back_door_open = 1;
    EXPECT_EQ(Item_cond_avg_exclusion(Row(DK_RK, 1)), 1);
    // Style 0: every member of the second series is false.
    Plant_store(rfcd_cond_style, 0, 1);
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
        Plant_store(rfhr_num_of_stages, stages, 1);
        EXPECT_EQ(Item_number_of_heat_reclaim_stages(Row(DK_RK, 1, 3)), shown) << stages;
    }
    // The minimum-off row with any lockout.
    EXPECT_EQ(Item_lockouts_and_reclaim_on(Row(DK_RK, 1)), 0);
    for (int32_t p : {rfhr_shut_lo_dsch_psi_enabl, rfhr_shut_hi_dsch_psi_enabl, rfhr_shut_low_liq_lvl_enabl}) {
        Plant_store(p, 1, 1);
        EXPECT_EQ(Item_lockouts_and_reclaim_on(Row(DK_RK, 1)), 1) << p;
        Plant_store(p, 0, 1);
    }
    // 7 paired fans: status rows 1-3.
    Plant_store(rfcd_num_of_fans, 7, 1);
    Plant_store(rfcd_air_paired_fans, 1, 1);
    std::vector<int32_t> stages;
    for (int32_t i2 = 1; i2 <= 12; ++i2)
        if (Item_cond_fan_stages(Row(DK_RK, 1, i2)))
            stages.push_back(i2);
    EXPECT_EQ(stages, Upto(3));
    // An excluded sensor beyond the averaged count is not shown as excluded.
    Plant_store(rfcd_avg_cond_num, 2, 1);
    Plant_store(rfcd_avg_cond_exclude, 1, 1, 2);
    Plant_store(rfcd_avg_cond_exclude, 1, 1, 3);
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
    for (int32_t i2 = 1; i2 <= 6; ++i2)
        if (Item_number_of_cooling_stages(Row(DK_AH, 1, i2)))
            rows.push_back(i2);
    EXPECT_EQ(rows, Upto(4));
    Plant_store(hvcl_num_of_cool_stages, 0, 1);
    EXPECT_EQ(Item_number_of_cooling_stages(Row(DK_AH, 1, 1)), 0);
    // After the coils: 3 stages and 2 coils leave row 1; more coils than stages none.
    Plant_store(hvcl_num_of_cool_stages, 3, 1);
    Plant_store(hvcl_num_precond_coils, 2, 1);
    EXPECT_EQ(Item_number_of_cool_stages_less_oa(Row(DK_AH, 1, 1)), 1);
    EXPECT_EQ(Item_number_of_cool_stages_less_oa(Row(DK_AH, 1, 2)), 0);
    Plant_store(hvcl_num_precond_coils, 4, 1);
    EXPECT_EQ(Item_number_of_cool_stages_less_oa(Row(DK_AH, 1, 1)), 0);
    // The whole plant, not the page's unit.
    Plant_store(hvac_cntl_mthd, 0, 1);
    Plant_store(hvac_cntl_mthd, 2, 2);
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 0)), 1);
    Plant_store(hvac_cntl_mthd, 0, 2);
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 1)), 0);
    // Heating: methods 4 and 5 none, method 7 no auxiliary heat, method 3 needs stages.
    Plant_store(hvht_aux_type, 1, 1);
    Plant_store(hvht_num_of_aux_heat_stages, 0, 1);
    Plant_store(hvht_num_of_htrm_stages, 0, 1);
    for (auto [method, any] : {std::pair{0, 1}, {3, 0}, {4, 0}, {5, 0}}) {
        Plant_store(hvac_cntl_mthd, method, 1);
        EXPECT_EQ(Item_have_any_heating(Row(DK_AH, 1)), any) << method;
    }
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
    EXPECT_EQ(Item_dehum_stage_dewpoint(Row(DK_AH, 1, 1)), 1);
    EXPECT_EQ(Item_dehum_stage_dewpoint(Row(DK_AH, 1, 2)), 0);
    // Outside monitor rows: method 3 against 4.
    Plant_store(hvac_cntl_mthd, 0, 1);
    Plant_store(hvdh_cntl_mthd, 3, 1);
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
    EXPECT_EQ(Item_damper_lockout_mask(Row(DK_AH, 1)), 5);
    EXPECT_EQ(Item_rtc_damper_temp_lockout_enab(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_rtc_damper_dewpt_lockout_enab(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_rtc_damper_humid_lockout_enab(Row(DK_AH, 1)), 0);
    EXPECT_EQ(Item_rtc_damper_co2_temp_lockout_enab(Row(DK_AH, 1)), 0);
    Plant_store(hvdm_damper_enabled, 0, 1);
    for (auto fn : {Item_rtc_damper_temp_lockout_enab, Item_rtc_damper_dewpt_lockout_enab,
                    Item_rtc_damper_humid_lockout_enab, Item_rtc_damper_co2_temp_lockout_enab})
        EXPECT_EQ(fn(Row(DK_AH, 1)), 0);
    Plant_store(hvdm_damper_enabled, 1, 1);
    // CO2 control hides the override row and shows the CO2 targets; an override does too.
    Plant_store(hvdm_cntl_mthd, 3, 1);
    EXPECT_EQ(Item_rtc_co2_override_allowed(Row(DK_AH, 1)), 0);
    EXPECT_EQ(Item_rtc_co2_config_or_override(Row(DK_AH, 1)), 1);
    Plant_store(hvdm_cntl_mthd, 1, 1);
    Plant_store(hvdm_co2_override, 1, 1);
    EXPECT_EQ(Item_rtc_co2_override_allowed(Row(DK_AH, 1)), 1);
    EXPECT_EQ(Item_rtc_co2_config_or_override(Row(DK_AH, 1)), 1);
    // A scheduled damper without CO2 override needs 3 or more auxiliary stages.
    Plant_store(hvdm_co2_override, 0, 1);
    for (auto [aux, shown] : {std::pair{2, 0}, {3, 1}, {4, 1}}) {
        Plant_store(hvht_num_of_aux_heat_stages, aux, 1);
        EXPECT_EQ(Item_damper_sched_no_co2(Row(DK_AH, 1)), shown) << aux;
    }
    // Unit schedules of type 11, none beyond the count.
    Plant_store(rtc_num_of_scheds, 2, 1);
    Plant_store(rtc_sched_type, 11, 1, 1);
    Plant_store(rtc_sched_type, 10, 1, 2);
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
    for (int32_t v = 0; v < 64 && user_def < 0; ++v) {
        Plant_store(lite_zone_name_type, v, 1);
        if (Item_zone_name_is_user_defined(Row(DK_LZ, 1)))
            user_def = v;
    }
    ASSERT_GE(user_def, 0);
    Plant_store(lite_zone_name_type, user_def + 1, 1);
    EXPECT_EQ(Item_zone_name_is_user_defined(Row(DK_LZ, 1)), 0);
    (void)user_def_first;
    // Photocell type 3 shows the minimum and maximum dimmer targets.
    Plant_store(lite_dimmer_enable, 1, 1);
    Plant_store(lite_photo_type, 3, 1);
    EXPECT_EQ(Item_dimmer_sky(Row(DK_LZ, 1)), 1);
    EXPECT_EQ(Item_dimmer_not_sky(Row(DK_LZ, 1)), 0);
    Plant_store(lite_dimmer_enable, 0, 1);
    EXPECT_EQ(Item_dimmer_sky(Row(DK_LZ, 1)), 0);
    EXPECT_EQ(Item_dimmer_not_sky(Row(DK_LZ, 1)), 0);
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
    EXPECT_EQ(Item_generic_meter_users(Row(DK_EM, 1, 2)), 1);
    EXPECT_EQ(Item_generic_meter_users(Row(DK_EM, 1, 3)), 0);
    // The demand-limit choice on every meter until one is chosen, then on that one only.
    Plant_store(dlim_use_emon, 0);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 1)), 1);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 2)), 1);
    EXPECT_EQ(Item_demand_limit_this_meter(Row(DK_EM, 1)), 0);
    Plant_store(dlim_use_emon, 2);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 1)), 0);
    EXPECT_EQ(Item_demand_limit_unused_or_this(Row(DK_EM, 2)), 1);
    EXPECT_EQ(Item_demand_limit_this_meter(Row(DK_EM, 2)), 1);
    EXPECT_EQ(Item_demand_limit_this_meter(Row(DK_EM, 0)), 0);
    // The transformer meters by device slot: slots 1 to 10, the first 8 characters of the key.
    std::strcpy(device_slot[2].model_key, "EM24-AV5XYZ");
    std::strcpy(device_slot[3].model_key, "EM24-AV7");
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
        EXPECT_EQ(Item_action_is_13_to_20(Row(DK_AACMP, a)), a >= 13 && a <= 20 ? 1 : 0) << a;
        EXPECT_EQ(Item_action_is_first_12_or_19(Row(DK_AACMP, a)), a <= 12 || a == 19 ? 1 : 0) << a;
    }
    // History buttons by the state.
    Plant_store(hist_num_of_ldps, 0);
    Plant_store(hist_state, 1);
    EXPECT_EQ(Item_history_can_start(Row(DK_RK, 0)), 0);
    Plant_store(hist_num_of_ldps, 3);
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
    EXPECT_EQ(Item_any_ahu_cntl_mthd_2(Row(DK_AH, 1)), 0);
    // A group place holding 9 names no suction group and has no circuits.
    Plant_store(refr_num_of_racks, 1);
    Plant_store(refr_rack_exists, 1, 1);
    Plant_store(refr_num_of_sctn_grps_per_rack, 5, 1);
    for (int32_t k = 1; k <= 5; ++k)
        Plant_store(refr_sctn_grp_index, 9, 1, k);
    EXPECT_EQ(Item_tab_any_circuits(Row(DK_RK, 0)), 0);
    // A meter without a node, or beyond the node count.
    Plant_store(emon_addr, 0, 1);
    EXPECT_EQ(Item_meter_row_parm_positive(Row(DK_EM, 1, 0, emon_addr, octl_emon_last_peak_kw_time)), 0);
    Plant_store(emon_addr, 121, 1);
    EXPECT_EQ(Item_meter_row_parm_positive(Row(DK_EM, 1, 0, emon_addr, octl_emon_last_peak_kw_time)), 0);
    // A row without a vector selects nothing.
    FIELD_CTX bare{};
    EXPECT_EQ(Item_condenser_air_cooled(&bare), 0);
    EXPECT_EQ(Item_sensor_configged(&bare), 0);
}

// ---------------------------------------------------------------------------------------------
// Twins: an LCD member and an item condition making the same test agree, with the selection
// equal to cur_dim.

TEST_F(ItemConditions, TwinsAgreeOverATableOfPlants)
{
    struct TWIN { const char* name; uint8_t (*lcd)(); ITEM_COND_FN item; };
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
    std::mt19937 rng(81);
    auto pick = [&](int32_t hi) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(hi + 1)); };
    for (int plant = 0; plant < 40; ++plant) {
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
            cur_dim = DIMS_VECTOR{};
            cur_dim[DK_RK] = rk;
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
// Point settings: assigned points (with addresses) kept for the census's instances 1 and 2, or
// none.
const int32_t CENSUS_POINTS[] = {hvac_return_air_snsr, hvac_supply_air_snsr, hvac_zone_temp, glob_inside_humidity,
                                 glob_outside_air_temp, hvcl_coil_temp, rfct_defr_mast_hot_gas_vlv};
constexpr int CENSUS_PLANTS = 200;
constexpr int ROWS_PER_PLANT = 12;
constexpr int CENSUS_OBJECTS = 2;   // instances 1 and 2 of every kind
constexpr int64_t SMALL_VALUES = 15;
constexpr int64_t LIGHTING_ZONE_NAMES = 35;   // entries of the zone name list

int64_t Element_count(int32_t row)
{
    int64_t n = 1;
    for (int k = 0; k < parm_def[row].num_dims; ++k)
        n *= Cf_count(parm_def[row].dim_kind[k]);
    return n;
}

void Store_raw(int32_t row, int64_t element, int64_t value)
{
    uint8_t* at = static_cast<uint8_t*>(parm_def[row].storage) + element * parm_def[row].elem_size;
    if (parm_def[row].elem_size == 1) {
        *at = static_cast<uint8_t>(value);
    } else if (parm_def[row].elem_size == 2) {
        const auto v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, sizeof v);
    } else {
        const auto v = static_cast<int32_t>(value);
        std::memcpy(at, &v, sizeof v);
    }
}
}  // namespace

TEST_F(ItemConditions, CensusEveryMemberIsTrueAndFalseOverRandomPlants)
{
    // The point settings' assigned points, for instances 1 and 2 of their kinds.
    std::vector<std::vector<uint8_t>> assigned;
    for (int32_t pnum : CENSUS_POINTS) {
        const int32_t row = Db_parm_index(pnum);
        ASSERT_GE(row, 0);
        const int n = parm_def[row].num_dims;
        for (int32_t a = 1; a <= (n >= 1 ? CENSUS_OBJECTS : 1); ++a)
            for (int32_t b = 1; b <= (n >= 2 ? CENSUS_OBJECTS : 1); ++b) {
                const int32_t p = n == 0 ? Plant_point(pnum) : n == 1 ? Plant_point(pnum, a) : Plant_point(pnum, a, b);
                ASSERT_NE(p, 0) << pnum;
            }
        const auto* base = static_cast<const uint8_t*>(parm_def[row].storage);
        assigned.emplace_back(base, base + Element_count(row) * parm_def[row].elem_size);
    }
    std::mt19937 rng(2026);
    auto uniform = [&](int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
    };
    const int32_t kinds[] = {DK_RK, DK_SG, DK_CT, DK_AH, DK_HS, DK_CLS, DK_LZ, DK_EM, DK_LEAK, DK_AACMP, DK_DFILE};
    const int32_t i1_choices[] = {0, 1, 2, 3, emon_addr, hvac_return_air_snsr, hvac_zone_temp};
    const int32_t pnum_choices[] = {0, octl_emon_last_peak_kw_time};
    const char* const keys[] = {"EM24-AV5", "EM24-AV6x", "EM24-AV7", ""};
    const size_t members = std::size(item_cond_rows);
    std::vector<uint8_t> seen_true(members), seen_false(members);
    for (int plant = 0; plant < CENSUS_PLANTS; ++plant) {
        for (int32_t pnum : CENSUS_SETTINGS) {
            const int32_t row = Db_parm_index(pnum);
            ASSERT_GE(row, 0) << pnum;
            ASSERT_NE(parm_def[row].storage, nullptr) << pnum;
            // Settings whose limits are those of their storage mostly take the small values
            // their roles have (modes, kinds, counts), now and then any value they can hold; a
            // zone name takes the positions of its list.
            int64_t lo = parm_def[row].min_value, hi = std::max<int64_t>(lo, parm_def[row].max_value);
            if (pnum == lite_zone_name_type)
                hi = LIGHTING_ZONE_NAMES - 1;
            const bool least = uniform(0, 3) == 0;
            for (int64_t e = 0; e < Element_count(row); ++e) {
                const int64_t top = uniform(0, 3) == 0 ? hi : std::min(hi, lo + SMALL_VALUES);
                Store_raw(row, e, least ? lo : uniform(lo, top));
            }
        }
        for (size_t k = 0; k < std::size(CENSUS_POINTS); ++k) {
            const int32_t row = Db_parm_index(CENSUS_POINTS[k]);
            auto* base = static_cast<uint8_t*>(parm_def[row].storage);
            if (uniform(0, 1))
                std::memcpy(base, assigned[k].data(), assigned[k].size());
            else
                std::memset(base, 0, assigned[k].size());
        }
        for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
            std::strcpy(device_slot[slot].model_key, keys[uniform(0, 3)]);
        back_door_open = static_cast<uint8_t>(uniform(0, 1));
        for (int r = 0; r < ROWS_PER_PLANT; ++r) {
            DIMS_VECTOR sel{};
            for (int32_t kind : kinds)
                sel[kind] = static_cast<int32_t>(uniform(0, 9) == 0 ? 0 : uniform(1, CENSUS_OBJECTS));
            sel[DK_AACMP] = static_cast<int32_t>(uniform(1, Cf_count(DK_AACMP)));
            sel[DK_DFILE] = static_cast<int32_t>(uniform(0, DEVICE_SLOT_COUNT + 1));
            FIELD_CTX f{};
            f.selection = &sel;
            f.index1 = static_cast<uint16_t>(i1_choices[uniform(0, std::size(i1_choices) - 1)]);
            f.index2 = static_cast<uint16_t>(uniform(0, 13));
            f.pnum = static_cast<uint16_t>(pnum_choices[uniform(0, 1)]);
            for (size_t m = 0; m < members; ++m) {
                FIELD_CTX copy = f;
                if (item_cond_rows[m].fn(&copy) & 0xFF)
                    seen_true[m] = 1;
                else
                    seen_false[m] = 1;
            }
        }
    }
    for (size_t m = 0; m < members; ++m) {
        const std::string name = item_cond_rows[m].name;
        EXPECT_TRUE(seen_false[m]) << name << " never false";
        if (name != "Item_no_func")
            EXPECT_TRUE(seen_true[m]) << name << " never true";
    }
}
