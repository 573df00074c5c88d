// Point lists by kind and owner: which points a list holds, the next page it offers, the cursor
// that follows its point when the list is rebuilt, the light-panel and miscellaneous lists and the
// gas-detector note.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "screens/points/bdptlists.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

class BdptLists : public ScreensTest {
protected:
    // A point of kind with the tag and name given.
    static int32_t Point(BDPT_KIND kind, const char* tag, const char* name)
    {
        const int32_t p = Plant_free_point(kind);
        Db_puts(tag, POINT_KIND_DEF[kind].tag_pnum, DB_IDX_POINT, p);
        Db_puts(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, p);
        return p;
    }
    static std::vector<int32_t> Listed()
    {
        std::vector<int32_t> v;
        for (int32_t i = 1; i <= pv::list_mmi_bp(0); ++i)
            v.push_back(pv::list_mmi_bp(i));
        return v;
    }
    static std::string Name_of(BDPT_KIND kind, int32_t p)
    {
        char name[32] = {};
        Db_gets(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, p);
        return name;
    }
    // The focused field's row ordinal.
    static int32_t Focused_row() { return screen_fields[current_location].ordinal; }
    // The point in the focused row of the shown list page.
    static int32_t Focused_point()
    {
        return pv::list_mmi_bp((page_num - 1) * flds_per_page + Focused_row());
    }
    // The focus on list row `row` of the shown page (the name column).
    static void Focus_row(int32_t row)
    {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].ordinal == row && screen_fields[i].col == 1) {
                Focus_set_location(static_cast<uint8_t>(i));
                return;
            }
        FAIL() << "no row " << row;
    }
    // Redraws the shown screen as a put's redraw request does: the init runs again.
    static void Redraw()
    {
        Refresh_request(REFRESH_REDRAW);
        Mmi_refresh_screen();
    }
};

TEST_F(BdptLists, ARackListShowsTheSharedPointsAndNoFurtherPageAtItsEnd)
{
    const int32_t shared = Point(BDPT_KIND_SI, "RK00", "Outside");
    const int32_t other = Point(BDPT_KIND_SI, "RK02SG01", "Suction 2");
    Point(BDPT_KIND_OI, "RK01", "Door");
    cur_dim[DK_RK] = 1;
    page_num = 1;
    cur_screen_def.next_page = 6772;
    Init(ENF_Init_refr_bdpt_SI);
    EXPECT_EQ(Listed(), std::vector<int32_t>{shared});
    EXPECT_EQ(bdpt_list_len, 1);
    EXPECT_EQ(flds_per_page, 8);
    EXPECT_EQ(cur_screen_def.next_page, 0);
    cur_dim[DK_RK] = 2;
    cur_screen_def.next_page = 6772;
    Init(ENF_Init_refr_bdpt_SI);
    EXPECT_EQ(Listed().size(), 2u);
    // The exhaust-fan screens list the exhaust-fan points only.
    const int32_t fan = Point(BDPT_KIND_SI, "EF03", "Room");
    screen_stack[0].screen = 6869;
    scr_depth = 1;
    Init(ENF_Init_refr_bdpt_SI);
    EXPECT_EQ(Listed(), std::vector<int32_t>{fan});
    (void)other;
}

TEST_F(BdptLists, NodeListsKeepTheScreensOwnNextPage)
{
    Plant_set_address(BDPT_KIND_RT, 4, 12);
    cur_screen_def.next_page = 7158;
    page_num = 1;
    Init(ENF_Init_bdpt_RTC);
    EXPECT_EQ(Listed(), std::vector<int32_t>{4});
    EXPECT_EQ(cur_screen_def.next_page, 7158);
    EXPECT_EQ(pv::list_nodetype(1), BDPT_KIND_RT);
    EXPECT_EQ(flds_per_page, 12);
}

TEST_F(BdptLists, LightPanelsListTheirChannelsAfterThePanels)
{
    Plant_set_address(BDPT_KIND_LP, 2, 30);
    Plant_set_address(BDPT_KIND_CH, 5, 31);
    Plant_set_address(BDPT_KIND_CH, 6, 32);
    Qz_point_owner(lite_ch_addr, 6, {3});
    ASSERT_EQ(Gl_putval(6, lite_ch_addr, 3), DB_AOK);
    Init(ENF_Init_bdpt_LP);
    ASSERT_EQ(Listed(), (std::vector<int32_t>{2, 5, 6}));
    EXPECT_EQ(pv::list_nodetype(1), BDPT_KIND_LP);
    EXPECT_EQ(pv::list_arg1(1), 1);
    EXPECT_EQ(pv::list_nodetype(2), BDPT_KIND_CH);
    EXPECT_EQ(pv::list_arg1(2), 6);   // no panel holds channel node 5
    EXPECT_EQ(pv::list_arg1(3), 3);
}

TEST_F(BdptLists, TheGasDetectorNoteIsShownOnce)
{
    Point(BDPT_KIND_SI, "LK01", "Leak 1");
    Gl_putval(2, glob_leak_number_of_detectors);
    page_num = 1;
    Init(ENF_Init_leak_bdpt_SI);
    EXPECT_EQ(yoko_msg, 0);
    EXPECT_EQ(draw_messagebox, 0);
    pv::glob_leak_yoko_zone(1) = 3;
    Init(ENF_Init_leak_bdpt_SI);
    EXPECT_EQ(yoko_msg, 1);
    EXPECT_NE(draw_messagebox, 0);
    EXPECT_NE(std::string(messagebox_text).find("Press any digit key to continue."), std::string::npos);
    draw_messagebox = 0;
    Init(ENF_Init_leak_bdpt_SI);
    EXPECT_EQ(draw_messagebox, 0);
}

class ListFocus : public BdptLists {
protected:
    std::vector<int32_t> points;   // named P01 ... P30
    void SetUp() override
    {
        BdptLists::SetUp();
        Gl_putval(0, dbsy_bp_sort);   // lists sorted by tag and name, not by address
        for (int32_t i = 1; i <= 30; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "P%02d", i);
            points.push_back(Point(BDPT_KIND_SI, "MS", name));
        }
        Open_screen(8, 104);   // "List SI points", twelve a page
        ASSERT_EQ(current_screen_moi, SCN_08_0104);
        ASSERT_EQ(pv::list_mmi_bp(0), 30);
        Key(KEY_PGDN);
        ASSERT_EQ(page_num, 2);
        Focus_row(3);
        ASSERT_EQ(Name_of(BDPT_KIND_SI, Focused_point()), "P15");
        // Leaving the page (a screen opened from the row) remembers the row's point.
        ASSERT_NE(leave_hook, nullptr);
        leave_hook();
    }
};

TEST_F(ListFocus, TheCursorFollowsARenamedPointAcrossPages)
{
    Db_puts("A15", anlg_name, DB_IDX_POINT, points[14]);
    Redraw();
    EXPECT_EQ(page_num, 1);
    EXPECT_EQ(Focused_row(), 1);
    EXPECT_EQ(Focused_point(), points[14]);
    // Forward again: renamed to the end of the list, page 3 row 6.
    Focus_row(1);
    leave_hook();
    Db_puts("Z15", anlg_name, DB_IDX_POINT, points[14]);
    Redraw();
    EXPECT_EQ(page_num, 3);
    EXPECT_EQ(Focused_row(), 6);
    EXPECT_EQ(Focused_point(), points[14]);
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(ListFocus, APointThatLeftTheListSendsTheCursorToTheFirstRow)
{
    // The point goes back to the free slots, as the database's free leaves it.
    ASSERT_EQ(Db_point_entry_put(DB_POINT_FREE, BDPT_KIND_SI, points[14]), DB_AOK);
    Redraw();
    EXPECT_EQ(page_num, 1);
    EXPECT_EQ(Focused_row(), 1);
}

TEST_F(ListFocus, AnUnchangedRowOrAReadScreenKeepsTheCursor)
{
    Redraw();
    EXPECT_EQ(page_num, 2);
    EXPECT_EQ(Focused_row(), 3);
    // The remembered point was taken: a later rename does not move the cursor.
    Db_puts("A15", anlg_name, DB_IDX_POINT, points[14]);
    Redraw();
    EXPECT_EQ(page_num, 2);
}

TEST_F(BdptLists, MiscellaneousListsTakeTheConfiguredItems)
{
    // Each item holds a relay of its own.
    const int32_t a = Plant_free_point(BDPT_KIND_RO);
    Gl_putval(2, mis_ro_count);
    Qz_point_owner(mis_ro, a, {1});
    ASSERT_EQ(Db_putval(a, mis_ro, 1), DB_AOK);
    const int32_t b = Plant_free_point(BDPT_KIND_RO);
    Qz_point_owner(mis_ro, b, {2});
    ASSERT_EQ(Db_putval(b, mis_ro, 2), DB_AOK);
    cur_screen_def.group = 11;
    cur_screen_def.number = 102;   // "Misc RO Config - Main"
    Init(ENF_Init_misc_points);
    EXPECT_EQ(pv::list_mmi_bp(0), 2);
    EXPECT_EQ(Db_getval(list_count), 2);
    EXPECT_EQ(pv::list_bpindex(0), a);
    EXPECT_EQ(pv::list_bpindex(1), b);
    EXPECT_EQ(pv::list_arg1(2), 2);
    // The detail screen lists the selected item alone.
    cur_dim[DK_MISRO] = 2;
    cur_screen_def.number = 107;   // "Misc RO Config - Detail"
    Init(ENF_Init_misc_points);
    EXPECT_EQ(pv::list_mmi_bp(0), 1);
    EXPECT_EQ(pv::list_arg1(1), 2);
}

TEST_F(BdptLists, NodesSharingAnAddressAreListedOnce)
{
    // Nodes 0, 2 and 4 share subnet 1, address 9; node 1 has address 9 on subnet 2.
    const uint8_t subnet[] = {1, 2, 1, 1, 1}, address[] = {9, 9, 9, 10, 9};
    pv::ndb_no_nodes() = 5;
    for (int32_t i = 0; i < 5; ++i) {
        pv::raw::ndb_subnet(i) = subnet[i];
        pv::raw::ndb_addr(i) = address[i];
    }
    // Three controllers over IP share node address 0x107, the first two at one IP address.
    pv::smgt_rscn_tot_nodes(0) = 3;
    for (int32_t k = 0; k < 3; ++k) {
        pv::smgt_jtc_lon_address(k) = 0x107;
        pv::smgt_jtc_detected_ip(k, 0) = k == 2 ? 0x0A000003 : 0x0A000001;
    }
    std::snprintf(pv::smgt_jtc_detected_mac(2), 18, "00:11:22:33:44:55");
    page_num = 1;
    cur_screen_def.next_page = 7164;
    Init(ENF_Init_IO_Duplicates);
    ASSERT_EQ(numDupes, 5);
    EXPECT_EQ(dup_node_list[0].position, 0);
    EXPECT_EQ(dup_node_list[1].position, 2);
    EXPECT_EQ(dup_node_list[2].position, 4);
    for (int32_t i = 3; i < 5; ++i) {
        EXPECT_EQ(dup_node_list[i].subnet, 18);
        EXPECT_EQ(dup_node_list[i].kind, '>');
        EXPECT_EQ(dup_node_list[i].address, 7);
    }
    EXPECT_STREQ(dup_node_list[4].text, "33:44:55");   // from the tenth character on
    EXPECT_EQ(flds_per_page, 12);
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

}  // namespace
