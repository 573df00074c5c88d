// Every row of the real catalogue's item arrays carries its label: read_list over every tab of
// every page that shows an item array, and over the HVAC units' method tabs with each control
// method in turn, with every item condition and tab condition holding so that each array row is
// shown, over the seeded plant of the content tests.  A row that shows a parameter and answers
// an empty name is listed with its page, tab, row and parameter.
#include "tests/screens/screens_test.h"
#include "tests/screens/open_catalogue.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "Mmi/phrases.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "screens/common/pages.h"
#include "tests/Mmi/content_seed.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include "tests/support/web_test.h"

#include <string>
#include <vector>

namespace {
constexpr int32_t WEATHER_ENTRIES = 25;   // the entries of the weather report (wthr_text)
constexpr int32_t WEATHER_BLANK_ROW = 6;  // its row that is a blank line

class WebRowLabels : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_NE(web_catalogue, nullptr);
        real = web_catalogue;
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Content_seed_plant();
        // A weather report has come in: its rows are labelled by its lines.
        Db_putval(1, wthr_time);
        for (int32_t k = 1; k <= WEATHER_ENTRIES; ++k)
            Db_puts("Clear", wthr_text, k);
    }
    void TearDown() override
    {
        Web_set_catalogue(real);
        ScreensTest::TearDown();
    }
    const WEB_CATALOGUE* real = nullptr;
};

// One pass over the tabs of every page (or only the HVAC method tabs): each setting row (one that
// shows a parameter) that answers an empty name is listed with its page, tab, row and parameter.
struct Walk {
    std::vector<std::string> unlabelled;
    int32_t tabs = 0, setting_rows = 0;
};

bool Is_method_tab(const TAB_DEF* tab)
{
    return !tab->items && tab->count >= HVAC_METHOD_TYPE_FIRST && tab->count <= HVAC_METHOD_TYPE_LAST;
}

void Walk_tabs(const WEB_CATALOGUE& catalogue, bool method_tabs_only, const std::string& note, Walk& walk)
{
    for (int32_t p = 0; p < catalogue.page_count; ++p) {
        const PAGE_DEF* page = catalogue.pages[p];
        for (int32_t s = 0; s < PAGE_TAB_SLOTS; ++s) {
            const TAB_DEF* tab = page->tabs[s];
            // The rows of the item arrays, and of the method sets the method tabs show; the other
            // dynamic tabs build their rows from the plant's objects and name them by their names.
            if (!tab || (method_tabs_only ? !Is_method_tab(tab) : !tab->items))
                continue;
            const std::string body = Request_xml("<cmd action=\"read_list\" tableaddress=\"" +
                                                 std::to_string(p + 1) + "\" index=\"" + std::to_string(s) + "\"/>");
            ++walk.tabs;
            int32_t k = 0;
            for (const LISTITEM& row : Listitems_of(body)) {
                ++k;
                if (!row.count("pnum") || row.at("pnum") == "0")
                    continue;
                ++walk.setting_rows;
                if (row.count("name") && row.at("name").find_first_not_of(' ') != std::string::npos)
                    continue;
                const int32_t pnum = std::stoi(row.at("pnum"));
                // The weather report keeps one blank line between today's weather and the forecast.
                if (pnum == wthr_text && row.count("over") && std::stoi(row.at("over")) == WEATHER_BLANK_ROW)
                    continue;
                const int32_t def = Db_parm_index(pnum);
                walk.unlabelled.push_back("page " + std::to_string(p + 1) + " tab " + Phrase_text(page->tab_labels[s]) +
                                          note + " row " + std::to_string(k) + ": " + std::to_string(pnum) + " " +
                                          (def >= 0 ? Db_parm_name(def) : "?"));
            }
        }
    }
}
}  // namespace

TEST_F(WebRowLabels, EverySettingRowOfEveryTabHasItsLabel)
{
    OpenCatalogue open(*real);
    Web_set_catalogue(&open.catalogue);
    Walk walk;
    Walk_tabs(open.catalogue, false, "", walk);
    // The method tabs of an HVAC unit's page show the set of the unit's control method: each
    // method's set is read again through the selected unit run by that method.
    constexpr int32_t UNIT = 1;
    const int32_t seeded = Db_getval(hvac_cntl_mthd, UNIT);
    for (int32_t m = 0; m < HVAC_METHOD_COUNT; ++m) {
        Db_putval(m, hvac_cntl_mthd, UNIT);
        Walk_tabs(open.catalogue, true, " (method " + std::to_string(m) + ")", walk);
    }
    Db_putval(seeded, hvac_cntl_mthd, UNIT);
    std::string list;
    for (const std::string& u : walk.unlabelled)
        list += u + "\n";
    EXPECT_GT(walk.setting_rows, 0);
    EXPECT_TRUE(walk.unlabelled.empty()) << walk.unlabelled.size() << " of " << walk.setting_rows << " setting rows in "
                                         << walk.tabs << " tabs have no label:\n"
                                         << list;
}
