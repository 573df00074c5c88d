// The parameter groups of a generic node on the page requests: the world's node (a device of two
// groups, the second kept out of the view) behind a generic circuit.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
const TAB_DEF status_tab = {507, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
const TAB_DEF copy_tab = {538, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
const PAGE_DEF circuit_page = {2, {&status_tab, &copy_tab}, {}, {FPH_Status, FPH_Copy}, {0, 4}};
const PAGE_DEF* const pages[] = {&circuit_page};
const TAB_DEF* const needbpidx[] = {&copy_tab};
WEB_CATALOGUE catalogue;

class WebPageGroups : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.circuit[0] = catalogue.circuit[1] = &circuit_page;
        catalogue.generic_circuit[0] = catalogue.generic_circuit[1] = &circuit_page;
        catalogue.needbpidx_tabs = needbpidx;
        catalogue.needbpidx_count = 1;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(6, rfct_type, 1, 1);
        pv::raw::rfgn_addr(0, 0, 0) = NODE_POSITION;   // the node the circuit's controller is, by position
    }
    void TearDown() override { Web_set_catalogue(nullptr); }
    // The request's attributes into the argument slots, as a request loads them.
    static void Args(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        std::memset(xml_args, 0, sizeof xml_args);
        for (const auto& [name, value] : pairs) {
            const int32_t code = Xml_keyword_code(name);
            ASSERT_GE(code, 0) << name;
            std::snprintf(xml_args[code].text, sizeof xml_args[code].text, "%s", value);
            xml_args[code].set = 1;
        }
    }
};
}  // namespace

TEST_F(WebPageGroups, AGenericCircuitListsItsVisibleGroups)
{
    Plant_objects(1, 1);
    const std::string body = Ask("<cmd action=\"read_list\" tableaddress=\"1\" combo=\"5\" nodetype=\"255\" "
                                 "arg1=\"1\" arg2=\"1\" arg3=\"1\" index=\"0\" compress=\"0\"/>");
    EXPECT_NE(body.find("groupcount=\"2\""), std::string::npos) << body;
    EXPECT_NE(body.find("<groupnames><groupname>Summary</groupname><groupname>Temperatures</groupname></groupnames>"),
              std::string::npos)
        << body;
    // The copy tab shows no groups, and its rows ask for the point index.
    const std::string copy = Ask("<cmd action=\"read_list\" tableaddress=\"1\" combo=\"5\" nodetype=\"255\" "
                                 "arg1=\"1\" arg2=\"1\" arg3=\"1\" index=\"1\" compress=\"0\"/>");
    EXPECT_NE(copy.find("groupcount=\"0\""), std::string::npos) << copy;
    EXPECT_NE(copy.find("<listitem toggle=\"0\" needbpidx=\"1\" "), std::string::npos) << copy;
}

TEST_F(WebPageGroups, GroupsOutsideTheCountSelectTheFirst)
{
    const std::pair<const char*, int32_t> cases[] = {{"0", 0}, {"1", 1}, {"2", 0}, {"5", 0}, {"-1", 0}};
    for (const auto& [group, want] : cases) {
        Args({{"combo", "5"}, {"nodetype", "255"}, {"arg1", "1"}, {"arg2", "1"}, {"arg3", "1"}, {"group", group}});
        Xml_kr_select_object(xml_args, &circuit_page);
        EXPECT_EQ(web_group_count, 2) << group;
        EXPECT_EQ(web_group, want) << group;
        // Group 1 of the view is the device's first group; the summary (0) selects none.
        EXPECT_EQ(web_page_dim[DK_GROUP], want == 1 ? 1 : 0) << group;
        Xml_kr_clear_request_state();
    }
    char name[GROUP_NAME_SIZE];
    Xml_kr_group_name(name, sizeof name, rfgn_addr, &web_page_dim, 1, 0, 1);
    EXPECT_STREQ(name, "Temperatures");
    pv::raw::rfgn_addr(0, 0, 0) = 0;
    Xml_kr_group_name(name, sizeof name, rfgn_addr, &web_page_dim, 1, 0, 1);
    EXPECT_STREQ(name, "err2");
    // A device that names no groups counts as sixteen.
    EXPECT_EQ(Xml_kr_visible_group(9, 16, 1), 16);
    EXPECT_EQ(Xml_kr_visible_group(9, 17, 1), 0);
    EXPECT_EQ(Xml_kr_visible_group(9, 0, 1), 0);
}
