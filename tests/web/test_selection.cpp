// The selection of a page request as one value: what a request selects is a sound selection (its
// group one of the groups it counts, an object missing only of a known kind), the page request
// state is that value, and a selection no request can make is refused by the check.
#include "tests/web/web_world.h"

#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/object_kinds.h"
#include "web/engine/page.h"
#include "web/engine/selection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// A generic circuit (circuit 1 of group 1) run by the world's node, whose device shows two
// groups: the page lists the summary and one group.
class WebSelection : public WebWorld {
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
        pv::raw::rfgn_addr(0, 0, 0) = NODE_POSITION;
        Plant_objects(1, 1);
    }
    void TearDown() override { Web_set_catalogue(nullptr); }

    // The selection of a request of these attributes on the circuit page, as the request handlers
    // select it (the page request state cleared first).
    static WEB_SELECTION Select(std::initializer_list<std::pair<int32_t, const char*>> attrs)
    {
        XML_ARG args[XML_ARG_SLOTS]{};
        for (const auto& [code, value] : attrs) {
            args[code].set = 1;
            std::snprintf(args[code].text, sizeof args[code].text, "%s", value);
        }
        Xml_kr_clear_request_state();
        Xml_kr_clear_context();
        WEB_SELECTION s{};
        EXPECT_TRUE(Web_select(args, &circuit_page, &s));
        return s;
    }
};
}  // namespace

TEST_F(WebSelection, EveryRequestSelectsASaneSelectionAndTheStateIsIt)
{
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
        const WEB_SELECTION s = Select({{XK_COMBO, c.combo},
                                        {XK_NODETYPE, "255"},
                                        {XK_ARG1, "1"},
                                        {XK_ARG2, c.circuit},
                                        {XK_ARG3, "1"},
                                        {XK_GROUP, c.group},
                                        {XK_INDEX, c.tab}});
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

TEST_F(WebSelection, ASelectionNoRequestCanMakeIsRefused)
{
    const WEB_SELECTION sound = Select({{XK_COMBO, "5"},
                                        {XK_NODETYPE, "255"},
                                        {XK_ARG1, "1"},
                                        {XK_ARG2, "1"},
                                        {XK_ARG3, "1"},
                                        {XK_GROUP, "1"},
                                        {XK_INDEX, "0"}});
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
    };
    for (const CASE& c : cases) {
        WEB_SELECTION s = sound;
        c.spoil(&s);
        EXPECT_FALSE(Web_selection_sane(s)) << c.what;
    }
}
