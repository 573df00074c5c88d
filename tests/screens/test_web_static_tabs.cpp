// The static tabs of the real catalogue through the request cycle: every tab, with every row's
// condition holding, answers read_list with exactly its array's rows in order; the HVAC unit's
// method tabs answer with the tab set of the unit's control method.
#include "tests/screens/screens_test.h"
#include "tests/screens/open_catalogue.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/pages.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include "tests/support/web_test.h"


#include <algorithm>
#include <deque>
#include <regex>
#include <string>
#include <vector>

namespace {
class WebStaticTabs : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_NE(web_catalogue, nullptr);
        real = web_catalogue;
        ASSERT_TRUE(Xml_kr_alloc_buffers());
    }
    void TearDown() override
    {
        Web_set_catalogue(real);
        ScreensTest::TearDown();
    }
    static std::string Ask(const std::string& xml) { return Request_xml(xml); }
    // The parameter numbers of the rows of a read_list reply, in order.
    static std::vector<int> Pnums(const std::string& body)
    {
        std::vector<int> out;
        static const std::regex row("<listitem[^>]*? pnum=\"(-?[0-9]+)\"");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it)
            out.push_back(std::stoi((*it)[1].str()));
        return out;
    }
    static std::vector<int> Pnums(const TAB_DEF* tab)
    {
        std::vector<int> out;
        for (int32_t k = 0; k < tab->count; ++k)
            out.push_back(tab->items[k].pnum);
        return out;
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    std::string List(const PAGE_DEF* page, int32_t slot, const std::string& extra = "")
    {
        return Ask("<cmd action=\"read_list\" tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" +
                   std::to_string(slot) + "\"" + extra + "/>");
    }
    const WEB_CATALOGUE* real = nullptr;
};
}  // namespace

TEST_F(WebStaticTabs, EveryStaticTabAnswersWithItsArrayWhenEveryConditionHolds)
{
    OpenCatalogue open(*real);
    Web_set_catalogue(&open.catalogue);
    int32_t tabs = 0, rows = 0;
    std::vector<const TAB_DEF*> seen;
    for (int32_t p = 0; p < open.catalogue.page_count; ++p) {
        const PAGE_DEF* page = open.catalogue.pages[p];
        for (int32_t s = 0; s < PAGE_TAB_SLOTS; ++s) {
            const TAB_DEF* tab = page->tabs[s];
            if (!tab || !tab->items)
                continue;
            const std::string body = List(page, s);
            // The blank lines that end a tab (headings without a parameter) are not sent.
            std::vector<int> sent = Pnums(body), items = Pnums(tab);
            while (!items.empty() && items.back() == 0 && (sent.size() < items.size()))
                items.pop_back();
            EXPECT_EQ(sent, items) << "page " << p << " slot " << s << "\n" << body.substr(0, 3000);
            ++tabs;
            rows += tab->count;
        }
    }
    // Every static tab of the catalogue was asked for, shared tabs on each page that shows them.
    EXPECT_GE(tabs, 72);
    EXPECT_GE(rows, 3118);
}

TEST_F(WebStaticTabs, TabSharedByTwoPagesShowsTheSameRows)
{
    // The relay output page's "Settings" tab stands again on the point set-up page as "Relays".
    const PAGE_DEF* relay = real->point_pages[1];
    ASSERT_NE(relay, nullptr);
    const PAGE_DEF* setup = nullptr;
    for (int32_t p = 0; p < real->page_count; ++p)
        if (real->pages[p] != relay && real->pages[p]->tabs[0] && real->pages[p]->tabs[0]->items == relay->tabs[1]->items)
            setup = real->pages[p];
    ASSERT_NE(setup, nullptr);
    Db_putval(1, mis_ro_count);
    const std::string own = List(relay, 1, " useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                                               "\" parentbnum=\"1\"");
    const std::string shared = List(setup, 0, " useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                                                  "\" parentbnum=\"1\"");
    EXPECT_FALSE(Pnums(own).empty());
    EXPECT_EQ(Pnums(own), Pnums(shared));
    // It begins with the rows given in full: Name, Bd-Pt, Type, Control Input, Minimum OFF.
    const std::vector<int> first = {digi_name, dbsy_digi_ro_bdpt_num, digi_value_type, mis_ro_oi_control_point,
                                    mis_ro_min_offtime};
    const std::vector<int> got = Pnums(own);
    ASSERT_GE(got.size(), first.size());
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 5), first);
    EXPECT_NE(own.find("name=\"Minimum OFF\""), std::string::npos);
    EXPECT_NE(own.find("units=\"min\""), std::string::npos);
}

TEST_F(WebStaticTabs, RelayAlarmRowsCarryTheirColumnsAndIndexes)
{
    // The alarm groups of the relay output's array: "Alarm 1" to "Alarm 3" with index 2 = 1 to 3,
    // the level row on the relay's level list, the time and day rows with their widths.
    const TAB_DEF* tab = real->point_pages[1]->tabs[1];
    ASSERT_NE(tab, nullptr);
    int32_t alarms = 0;
    for (int32_t k = 0; k < tab->count; ++k) {
        const SCREEN_ITEM& i = tab->items[k];
        if (i.pnum == list_enable) {
            ++alarms;
            EXPECT_EQ(i.index2, alarms);
            EXPECT_EQ(i.label_phrase, FPH_Alarm_PCTd);
            EXPECT_EQ(i.display_kind, DKIND_LIST);
            EXPECT_EQ(i.domain, LIS_ALARM_ACTION);
            EXPECT_EQ(i.indent, 0);
        } else if (i.pnum == list_level) {
            EXPECT_EQ(i.domain, LIS_ALARM_LEVEL_DIGI_KR);
            EXPECT_EQ(i.indent, 1);
            EXPECT_EQ(i.index2, alarms);
        } else if (i.pnum == list_sched_on) {
            EXPECT_EQ(i.display_kind, DKIND_TIME);
            EXPECT_EQ(i.width, 8);
        } else if (i.pnum == list_sched_days) {
            EXPECT_EQ(i.display_kind, DKIND_DAYS);
            EXPECT_EQ(i.width, 7);
        }
    }
    EXPECT_EQ(alarms, 3);
}

TEST_F(WebStaticTabs, HvacMethodTabsFollowTheUnitsControlMethod)
{
    // The HVAC configuration page: "Configure HVAC", then the four method tabs.
    const PAGE_DEF* unit_page = real->hvac[1];
    ASSERT_NE(unit_page, nullptr);
    OpenCatalogue open(*real);
    Web_set_catalogue(&open.catalogue);
    const PAGE_DEF* page = open.Of(*real, unit_page);
    ASSERT_NE(page, nullptr);
    Db_putval(2, hvac_num_of_ahu);
    Db_puts("Sales floor", hvac_unit_name, 2);
    // The request selects unit 2 (combo 6) on its configuration page.
    const std::string unit2 = " nodetype=\"255\" combo=\"6\" arg1=\"2\" isconfigure=\"1\"";
    // Slots 1 to 4: the Fan, Cooling, Heating and Dehumidify tabs (types 614 to 617).
    struct CASE { int32_t method; const char* set; };
    for (const CASE c : {CASE{0, "0_1"}, CASE{1, "0_1"}, CASE{2, "2"}, CASE{3, "3"}, CASE{6, "6"}}) {
        Db_putval(c.method, hvac_cntl_mthd, 2);
        const PAGE_DEF* set = open.catalogue.hvac_method_pages[c.method];
        ASSERT_NE(set, nullptr);
        for (int32_t t = 0; t < HVAC_METHOD_TABS; ++t) {
            const std::string body = List(page, 1 + t, unit2);
            EXPECT_EQ(Pnums(body), Pnums(set->tabs[t])) << "method " << c.method << " tab " << t << "\n"
                                                        << body.substr(0, 2000);
            EXPECT_NE(body.find("Sales floor"), std::string::npos) << c.method << " " << t;
        }
    }
    // Methods 3 to 6: the name and the number of zone sensors on every tab.
    Db_putval(4, hvac_cntl_mthd, 2);
    EXPECT_EQ(Pnums(List(page, 3, unit2)), (std::vector<int>{hvac_unit_name, hvac_num_zone_sensors}));
    // A unit run by a generic device (method 7), or a unit outside the table, gets no method
    // rows: the tab shows the placeholder row.
    DIMS_VECTOR sel{};
    sel[DK_AH] = 2;
    static FIELD_CTX rows[ROW_LIMIT];
    Db_putval(7, hvac_cntl_mthd, 2);
    EXPECT_EQ(Dyn_hvac_method_tab(page->tabs[1], &sel, rows, -1, -1), 0);
    EXPECT_EQ(Tab_items_to_rows(page->tabs[1], &sel, rows, -1, -1), 1);
    EXPECT_EQ(rows[0].pnum, 0);
    Db_putval(2, hvac_cntl_mthd, 2);
    sel[DK_AH] = 0;
    EXPECT_EQ(Dyn_hvac_method_tab(page->tabs[1], &sel, rows, -1, -1), 0);
    sel[DK_AH] = 1000;
    EXPECT_EQ(Dyn_hvac_method_tab(page->tabs[1], &sel, rows, -1, -1), 0);
    // Through the real catalogue, with the real conditions, method 5's tabs still name the unit.
    Web_set_catalogue(real);
    Db_putval(5, hvac_cntl_mthd, 2);
    EXPECT_NE(List(unit_page, 2, unit2).find("Sales floor"), std::string::npos);
    // Method 0 with two cooling stages: the stage targets of stages 1 and 2 only, by the condition
    // the rows take from the screen field that edits them.
    Db_putval(0, hvac_cntl_mthd, 2);
    Db_putval(2, hvcl_num_of_cool_stages, 2);
    const std::vector<int> cooling = Pnums(List(unit_page, 2, unit2));
    EXPECT_EQ(std::count(cooling.begin(), cooling.end(), static_cast<int>(hvcl_target)), 2);
    Db_putval(5, hvcl_num_of_cool_stages, 2);
    const std::vector<int> five = Pnums(List(unit_page, 2, unit2));
    EXPECT_EQ(std::count(five.begin(), five.end(), static_cast<int>(hvcl_target)), 5);
}

TEST_F(WebStaticTabs, HistorySelectionPageHasItsSelectedTab)
{
    const PAGE_DEF* page = real->history_select_page;
    ASSERT_NE(page, nullptr);
    const TAB_DEF* tab = page->tabs[0];
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->items, nullptr);
    ASSERT_EQ(tab->count, 8);
    EXPECT_EQ(tab->items[2].pnum, hist_disp_start_time);
    for (int32_t k = 3; k < 8; ++k) {
        EXPECT_EQ(tab->items[k].pnum, hist_disp_dp);
        EXPECT_EQ(tab->items[k].index2, k - 2);
        EXPECT_EQ(tab->items[k].editable, 0);
    }
    const std::string body = List(page, 0);
    EXPECT_EQ(Pnums(body), Pnums(tab)) << body.substr(0, 2000);
    EXPECT_NE(body.find("name=\"DP1\""), std::string::npos);
    EXPECT_NE(body.find("name=\"DP5\""), std::string::npos);
}

TEST_F(WebStaticTabs, AlarmConnectionRowsReadTheirOwnConnection)
{
    // Phones are connections 1 to 3, the two network connections 4 and 5, the printer 8.
    OpenCatalogue open(*real);
    Web_set_catalogue(&open.catalogue);
    const PAGE_DEF* page = nullptr;
    int32_t slot = -1;
    for (int32_t p = 0; p < open.catalogue.page_count && !page; ++p)
        for (int32_t s = 0; s < PAGE_TAB_SLOTS; ++s) {
            const TAB_DEF* tab = open.catalogue.pages[p]->tabs[s];
            if (tab && tab->items && tab->count == 141) {
                page = open.catalogue.pages[p];
                slot = s;
                break;
            }
        }
    ASSERT_NE(page, nullptr);
    Db_puts("Phone one", comm_phone_name, 1);
    Db_puts("Net four", comm_phone_name, 4);
    Db_puts("Net five", comm_phone_name, 5);
    Db_putval(4, comm_phone_baud, 8);
    const std::string body = List(page, slot);
    EXPECT_EQ(Count(body, "Phone one"), 1) << body.substr(0, 3000);
    EXPECT_EQ(Count(body, "Net four"), 1);
    EXPECT_EQ(Count(body, "Net five"), 1);
}
