// The parameter groups of a generic node on the page requests, and the selection they are part of:
// the world's node (a device of two groups, the second kept out of the view) behind a generic
// circuit.
#include "tests/web/web_world.h"
#include "tests/web/selection_steps.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/node_groups.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page_requests.h"
#include "web/engine/selection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace {
const TAB_DEF status_tab = {507, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
const TAB_DEF copy_tab = {538, 0, 0, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
const PAGE_DEF circuit_page = {2, {&status_tab, &copy_tab}, {}, {FPH_Status, FPH_Copy}, {0, 4}};
const PAGE_DEF* const pages[] = {&circuit_page};
const TAB_DEF* const needbpidx[] = {&copy_tab};
WEB_CATALOGUE catalogue;
// A number no object kind has.
constexpr int32_t UNKNOWN_COMBO = 99;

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
    // The selection of a request of these attributes on the circuit page, as the request handlers
    // select it (the page request state cleared first).
    static WEB_SELECTION Selected(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        Args(pairs);
        Xml_kr_clear_request_state();
        Web_selection_clear();
        WEB_SELECTION s{};
        EXPECT_TRUE(Web_select(xml_args, &circuit_page, &s));
        return s;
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
        Select_object_only(xml_args, &circuit_page);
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

// The selection of a request as one value: what a request selects is a sound selection, and the
// page request state the handlers read is that value.
TEST_F(WebPageGroups, EveryRequestSelectsASaneSelectionAndTheStateIsIt)
{
    Plant_objects(1, 1);
    struct CASE {
        const char* what;
        const char* combo;
        const char* circuit;
        const char* group;
        const char* tab;
        int32_t group_count;
        int32_t group_shown;
        bool missing;
    };
    const CASE cases[] = {
        {"the summary", "5", "1", "0", "0", 2, 0, false},
        {"the device's group", "5", "1", "1", "0", 2, 1, false},
        {"a group past the count", "5", "1", "5", "0", 2, 0, false},
        {"a group below the first", "5", "1", "-1", "0", 2, 0, false},
        {"the device's group on a tab of no groups", "5", "1", "1", "1", 0, 0, false},
        {"a circuit the group lacks", "5", "9", "1", "0", 0, 0, true},
        {"a kind the table lacks", "99", "1", "1", "0", 0, 0, false},
    };
    for (const CASE& c : cases) {
        const WEB_SELECTION s = Selected({{"combo", c.combo},
                                        {"nodetype", "255"},
                                        {"arg1", "1"},
                                        {"arg2", c.circuit},
                                        {"arg3", "1"},
                                        {"group", c.group},
                                        {"index", c.tab}});
        EXPECT_TRUE(Web_selection_sane(s)) << c.what;
        EXPECT_EQ(s.group_count, c.group_count) << c.what;
        EXPECT_EQ(s.group, c.group_shown) << c.what;
        EXPECT_EQ(s.missing, c.missing) << c.what;
        // The request handlers read the selection as it was computed, nothing else.
        EXPECT_EQ(web_group, s.group) << c.what;
        EXPECT_EQ(web_group_count, s.group_count) << c.what;
        EXPECT_EQ(web_object_missing != 0, s.missing) << c.what;
        EXPECT_EQ(web_object_combo, s.combo) << c.what;
        EXPECT_EQ(web_override_page, s.page) << c.what;
        EXPECT_EQ(std::memcmp(web_page_dim.v, s.dim.v, sizeof s.dim.v), 0) << c.what;
    }
}

// A selection no request can make is refused by the selection's check.
TEST_F(WebPageGroups, ASelectionNoRequestCanMakeIsRefused)
{
    Plant_objects(1, 1);
    const WEB_SELECTION sound = Selected({{"combo", "5"},
                                        {"nodetype", "255"},
                                        {"arg1", "1"},
                                        {"arg2", "1"},
                                        {"arg3", "1"},
                                        {"group", "1"},
                                        {"index", "0"}});
    ASSERT_TRUE(Web_selection_sane(sound));
    ASSERT_EQ(sound.group_count, 2);
    ASSERT_EQ(sound.group, 1);
    struct CASE {
        const char* what;
        void (*spoil)(WEB_SELECTION* s);
    };
    const CASE cases[] = {
        {"the group past the count", [](WEB_SELECTION* s) { s->group = s->group_count; }},
        {"a group below the first", [](WEB_SELECTION* s) { s->group = -1; }},
        {"a group without groups", [](WEB_SELECTION* s) { s->group_count = 0; }},
        {"more groups than a page names", [](WEB_SELECTION* s) { s->group_count = GROUP_NAMES + 1; }},
        {"fewer groups than none",
         [](WEB_SELECTION* s) {
             s->group = 0;
             s->group_count = -1;
         }},
        {"missing of a kind the table lacks",
         [](WEB_SELECTION* s) {
             s->combo = UNKNOWN_COMBO;
             s->missing = true;
         }},
        {"missing of no kind",
         [](WEB_SELECTION* s) {
             s->combo = COMBO_NONE;
             s->missing = true;
         }},
        {"a circuit past its kind's count", [](WEB_SELECTION* s) { s->dim[DK_CT] = dim_kind[DK_CT].count + 1; }},
        {"a rack below none", [](WEB_SELECTION* s) { s->dim[DK_RK] = -1; }},
        {"a calculated point past its kind's count",
         [](WEB_SELECTION* s) { s->dim[DK_CALPT] = dim_kind[DK_CALPT].count + 1; }},
    };
    for (const CASE& c : cases) {
        WEB_SELECTION s = sound;
        c.spoil(&s);
        EXPECT_FALSE(Web_selection_sane(s)) << c.what;
    }
    // The last object of a kind and none at all are object numbers; the configure type and the
    // node type are no object numbers.
    const std::pair<const char*, void (*)(WEB_SELECTION*)> kept[] = {
        {"the last circuit of the kind", [](WEB_SELECTION* s) { s->dim[DK_CT] = dim_kind[DK_CT].count; }},
        {"no rack", [](WEB_SELECTION* s) { s->dim[DK_RK] = 0; }},
        {"the configure type the request supplies", [](WEB_SELECTION* s) { s->dim[DK_KRCFG] = CFGTYPE_REQUEST; }},
        {"the other data points' node type", [](WEB_SELECTION* s) { s->dim[DK_NTYPE] = 255; }},
    };
    for (const auto& [what, change] : kept) {
        WEB_SELECTION s = sound;
        change(&s);
        EXPECT_TRUE(Web_selection_sane(s)) << what;
    }
}
