// The alarm set-up lists as a technician meets them, by keys from the main menu on a fresh
// controller: every row of a built list shows, with its own alarm's kind, and every row is
// reachable by paging.  Each case is a fault found when the panel was tried by hand.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "alarm/alarmcfg.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, GROUP = 1, CIRCUIT = 1;
// The list class of a rack with all of its objects.
constexpr int32_t RACK_CLASS = 10;
constexpr int32_t TITLE_WIDTH = 24;
constexpr int32_t MAX_PAGES = 20;

class AlarmPanelFaults : public PanelTest {
protected:
    // The alarm kinds of the built list, as the list's first column names them: whole.
    static std::multiset<std::string> Listed_kinds()
    {
        std::multiset<std::string> kinds;
        for (int32_t i = 0; i < pv::list_count(); ++i) {
            char t[80] = {};
            Alarm_type_full_name(t, sizeof t, Alarm_list_def(i), -1, mmi_lang);
            kinds.insert(Trim(t));
        }
        return kinds;
    }
    static std::string Trim(std::string s)
    {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    // The kinds the shown list's rows name, over all of its pages (Page Down until the screen
    // leaves or stays); each page's rows start every `stride` text rows from row 2.
    static std::multiset<std::string> Shown_kinds(int32_t stride)
    {
        std::multiset<std::string> kinds;
        const MMI_ID list = current_screen_moi;
        for (int32_t page = 0; page < MAX_PAGES; ++page) {
            EXPECT_EQ(Screen_text().find("bpidx"), std::string::npos) << Screen_text();
            for (int32_t r = 2; r < 22; r += stride) {
                const std::string kind = Trim(Row(r).substr(0, TITLE_WIDTH));
                if (!kind.empty())
                    kinds.insert(kind);
            }
            const int32_t before = Mmi_page_index();
            Key(KEY_PGDN);
            if (current_screen_moi != list || Mmi_page_index() == before)
                break;
        }
        return kinds;
    }
    static std::string Screen_text()
    {
        std::string all;
        for (int32_t r = 0; r < 24; ++r)
            all += Row(r) + "\n";
        return all;
    }
};

}  // namespace

// The system list of a fresh controller: eight rows a page on a screen of four had hidden File
// Error, Host count error, Alarm send failed and No dial tone; the rows tested the number of
// enabled slots of the whole controller (none on a fresh one), and the rows that showed named
// "Error bpidx:1" and a limit with a unit for alarms that have none.
TEST_F(AlarmPanelFaults, TheSystemListShowsEveryRowWithoutPointOrLimit)
{
    Open(SCN_09_0001);
    Open(SCN_04_0002);
    Open(SCN_04_1100);
    const std::multiset<std::string> listed = Listed_kinds();
    ASSERT_GE(listed.size(), 8u);
    for (int32_t i = 0; i < pv::list_count(); ++i)
        EXPECT_TRUE(Alarm_cfg_row_is_status(i)) << i;
    // No limit column: rows 3, 8, 13, 18 from column 18 on are blank.
    for (int32_t r = 3; r < 22; r += 5)
        EXPECT_EQ(Trim(Row(r).substr(18)), "") << Row(r);
    EXPECT_EQ(Shown_kinds(5), listed);
}

// A case's alarms: the evaporator list tested a count only another list writes and showed no
// row; the case's list showed two of its five rows a page, so that its dual-temperature and
// door alarms were never reached.
TEST_F(AlarmPanelFaults, AnEvaporatorsAlarmsAreAllReachable)
{
    ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, GROUP), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_num_of_sensors_per_circ, GROUP, CIRCUIT), DB_AOK);
    const int32_t sensor = Plant_point(rfct_case_temp, GROUP, CIRCUIT, 1);
    ASSERT_GT(sensor, 0);
    ASSERT_EQ(Db_puts("Dairy case", anlg_name, DB_IDX_POINT, sensor), DB_AOK);
    ASSERT_EQ(Db_putval(1, rfct_dual_temp_enable, GROUP, CIRCUIT), DB_AOK);

    // From the alarm menu no rack is selected: the list holds the evaporators of every rack.
    cur_dim[DK_RK] = 0;
    Open(SCN_09_0001);
    Open(SCN_04_0002);
    Open(SCN_04_1103);
    ASSERT_EQ(pv::list_count(), 1);
    EXPECT_NE(Row(5).find("Dairy case"), std::string::npos) << Screen_text();
    Open(SCN_04_1105);
    const std::multiset<std::string> listed = Listed_kinds();
    ASSERT_GT(listed.size(), 2u);
    EXPECT_EQ(Shown_kinds(5), listed);
}

// A rack's own list (Refrigeration, Rack) gathers its suction groups', compressors' and
// condenser's alarms: the compressors and the condenser both watch the rack's discharge pressure,
// and the high discharge pressure alarm was listed twice, one slot shown and edited on two rows.
// Each alarm of the rack is one row.
TEST_F(AlarmPanelFaults, ARacksListShowsEachAlarmOnce)
{
    ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
    const int32_t groups[] = {Db_getval(refr_sctn_grp_index, RACK, 1), Db_getval(refr_sctn_grp_index, RACK, 2)};
    for (const int32_t g : groups) {
        ASSERT_GT(g, 0);
        ASSERT_EQ(Db_putval(2, rfcp_num_of_comp, g), DB_AOK);
        ASSERT_GT(Plant_point(rfsg_sctn_psi, g), 0);
    }
    ASSERT_GT(Plant_point(rfcd_dsch_psi, RACK), 0);

    // A controller of one rack goes straight from Refrigeration to that rack's alarm classes.
    ASSERT_EQ(Db_getval(refr_num_of_racks), 1);
    Open(SCN_09_0001);
    Open(SCN_04_0002);
    Open(SCN_01_0914);
    ASSERT_EQ(cur_dim[DK_RK], RACK);
    Open(SCN_04_1100);   // the first entry: the rack itself
    ASSERT_EQ(pv::list_class(), RACK_CLASS);
    ASSERT_EQ(pv::list_dim1(), RACK);
    const std::multiset<std::string> listed = Listed_kinds();
    ASSERT_GT(listed.size(), 4u);
    // Its name is shared with the suction groups' high pressure: count the rows of the alarm.
    int32_t high_discharge_rows = 0;
    for (int32_t i = 0; i < pv::list_count(); ++i)
        high_discharge_rows += Alarm_list_def(i) == ALARM_DEF_HI_DSCH_PSI ? 1 : 0;
    EXPECT_EQ(high_discharge_rows, 1);
    // No two rows name the same alarm of the same point.
    std::set<std::string> entries;
    for (int32_t i = 0; i < pv::list_count(); ++i) {
        const std::string key = std::to_string(pv::list_lkup(i)) + "/" + std::to_string(pv::list_bpindex(i)) + "/" +
                                std::to_string(pv::list_arg1(i)) + "/" + std::to_string(pv::list_arg2(i)) + "/" +
                                std::to_string(pv::list_arg3(i));
        EXPECT_TRUE(entries.insert(key).second) << "row " << i << " repeats " << key;
    }
    EXPECT_EQ(Shown_kinds(5), listed);
}
