// A step of the selection that the selection refuses (an amendment that would name an object past
// its kind's count) refuses the request it serves, with error 65 and its reason, and stores
// nothing: a page whose link row is refused, a write whose tab's set-up is.  The same tab without
// the refused step answers, so that the refusal is the step's alone.  (A page whose tab's set-up
// is refused shows its rows on the selection the request made: WebDynLists.LeakDetectorStatus.)
#include "tests/web/web_world.h"

#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A set-up that names a rack past the plant's count of racks.
void Setup_rack_past_count(DIMS_VECTOR* selection) { (*selection)[DK_RK] = dim_kind[DK_RK].count + 1; }

// One setting the browser edits; and a link row of the alarm routing list's outputs on the tab's
// first row, whose output (row 0's) is none of the outputs.
const SCREEN_ITEM setting_item[] = {{FPH_Name, 0, DKIND_FLOAT, 0, 0, rfct_mlc_kp, 0, 0, nullptr, nullptr,
                                     Get_field_value, Put_field_value, nullptr, 0, 1, 0, 0}};
const SCREEN_ITEM output_link_item[] = {
    {FPH_Name, 0, DKIND_TEXT, 0, 0, acfg_action_use, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0}};
// Slot 0 the setting with no set-up, slot 1 with the refused set-up, slot 2 the link row.
const TAB_DEF setting_tab = {1, 0, 1, 0, setting_item, nullptr, 0, nullptr, nullptr, 0, 40};
const TAB_DEF refused_setup_tab = {1, 0, 1, 0, setting_item, nullptr, 0, Setup_rack_past_count, nullptr, 0, 40};
const TAB_DEF refused_link_tab = {1, 0, 0, 0, output_link_item, nullptr, 0, nullptr, nullptr, 0, 40};
constexpr int32_t PLAIN_SLOT = 0, SETUP_SLOT = 1, LINK_SLOT = 2;
const PAGE_DEF page = {3, {&setting_tab, &refused_setup_tab, &refused_link_tab}, {}, {FPH_Name, FPH_Name, FPH_Name}, {}};
const PAGE_DEF* const pages[] = {&page};
const ITEM_PUT_FN puts[] = {Put_field_value};
WEB_CATALOGUE catalogue;
const std::string USER = " acct=\"3\" auth=\"12345\"";
const std::string REFUSED = "<resp error=\"65\">The object is no longer in the plant</resp>";

class WebSelectionRefusals : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        catalogue.put_count = 1;
        Web_set_catalogue(&catalogue);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
    }
    void TearDown() override { Web_set_catalogue(nullptr); }

    static std::string Read(int32_t slot)
    {
        return Ask("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"1\" index=\"" + std::to_string(slot) +
                   "\"/>");
    }
    static std::string Write(int32_t slot, const char* value)
    {
        return Send("<cmd action=\"write_list\" tableaddress=\"1\" index=\"" + std::to_string(slot) +
                    "\" enterfunc=\"1\" pnum=\"" + std::to_string(rfct_mlc_kp) + "\" token=\"7\" type=\"513\" fval=\"" +
                    value + "\" value=\"" + value + "\"" + USER + "/>");
    }
};
}  // namespace

TEST_F(WebSelectionRefusals, ARefusedStepRefusesItsRequestAndStoresNothing)
{
    // The tab without the refused step is read and written.
    ASSERT_NE(Read(PLAIN_SLOT).find("error=\"0\""), std::string::npos) << Read(PLAIN_SLOT);
    ASSERT_NE(Write(PLAIN_SLOT, "3.5").find("<operation>Success</operation>"), std::string::npos);
    const std::string shown = Read(PLAIN_SLOT);
    ASSERT_NE(shown.find("3.5"), std::string::npos) << shown;
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"a page whose link row is refused", Read(LINK_SLOT)},
        {"a write whose tab's set-up is refused", Write(SETUP_SLOT, "7.5")},
    };
    for (const auto& c : cases)
        EXPECT_NE(c.reply.find(REFUSED), std::string::npos) << c.what << ": " << c.reply;
    // The refused write stored nothing.
    EXPECT_EQ(Read(PLAIN_SLOT), shown);
}
