// The tab strip and list attributes that depend on the page a tab sits on, through the web server
// on the loopback with the program's catalogue: the combo and configure type the client sends back
// when it opens a tab, and whether a tab tells the client to reload the device list.
#include "tests/web/selection_steps.h"
#include "tests/web/web_world.h"

#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {
// The attributes of tab `index` of a tab strip ("" when the strip has no such tab).
std::string Tabitem(const std::string& body, int32_t index)
{
    const std::regex item("<tabitem index=\"" + std::to_string(index) + "\"([^>]*)>");
    std::smatch m;
    return std::regex_search(body, m, item) ? m[1].str() : "";
}

std::string Attr(const std::string& attrs, const std::string& name)
{
    const std::regex value(" " + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(attrs, m, value) ? m[1].str() : "<none>";
}

// The attributes of the reply's root.
std::string Root_attrs(const std::string& body)
{
    static const std::regex root("<resp([^>]*)>");
    std::smatch m;
    return std::regex_search(body, m, root) ? m[1].str() : "";
}

std::string Address(const PAGE_DEF* page) { return std::to_string(Page_handle(page)); }

class TabRules : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_page_catalogue();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        const PAGE_DEF* configure = web_catalogue->by_name[4];
        ASSERT_NE(configure, nullptr);
        control_configuration = configure->subpages[CONTROL_SLOT];
        network_nodes = configure->subpages[NETWORK_NODES_SLOT];
        ASSERT_NE(control_configuration, nullptr);
        ASSERT_NE(network_nodes, nullptr);
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    static constexpr int32_t CONTROL_SLOT = 4, NETWORK_NODES_SLOT = 5;
    const PAGE_DEF* control_configuration = nullptr;
    const PAGE_DEF* network_nodes = nullptr;
};

TEST_F(TabRules, TabStripCombosFollowThePage)
{
    struct CASE {
        const char* what;
        const PAGE_DEF* page;
        const char* request;   // further attributes of read_table
        int32_t tab;
        const char* configuretype;
        const char* combo;
    };
    const WEB_CATALOGUE& c = *web_catalogue;
    const CASE cases[] = {
        // The Alarms tab the HVAC and leak-detector set-up pages share names the unit or detector.
        {"HVAC set-up Alarms", c.generic_hvac[1], "", 3, "5", "6"},
        {"leak set-up Alarms", c.leak_zone[1], "", 2, "12", "13"},
        // The same tab on other pages keeps its own combo.
        {"lighting set-up Alarms", c.lighting_setup_page, "", 2, "7", "0"},
        // The lighting set-up page's Addresses tab opens the I/O address page on the lighting points.
        {"lighting set-up Addresses", c.lighting_setup_page, "", 1, "7", "7"},
        // Other Addresses tabs pass the request's configure type on.
        {"HVAC set-up Addresses", c.generic_hvac[1], " old_cfgtype=\"5\"", 2, "255", "6"},
        // The I/O address page lists by rack what a rack's object, a schedule or a drive opens.
        {"I/O address from a drive", c.io_address_page, " old_cfgtype=\"18\"", 0, "255", "3"},
        {"I/O address from a circuit", c.io_address_page, " old_cfgtype=\"3\"", 1, "255", "3"},
        {"I/O address from a schedule", c.io_address_page, " old_cfgtype=\"8\"", 4, "255", "3"},
        {"I/O address from an HVAC unit", c.io_address_page, " old_cfgtype=\"5\"", 0, "255", "6"},
        {"I/O address from a leak detector", c.io_address_page, " old_cfgtype=\"12\"", 0, "255", "13"},
    };
    for (const CASE& k : cases) {
        ASSERT_NE(k.page, nullptr) << k.what;
        const std::string body =
            Ask("<cmd compress=\"0\" action=\"read_table\" tableaddress=\"" + Address(k.page) + "\"" + k.request + "/>");
        const std::string tab = Tabitem(body, k.tab);
        ASSERT_FALSE(tab.empty()) << k.what << "\n" << body;
        EXPECT_EQ(Attr(tab, "configuretype"), k.configuretype) << k.what << ": " << tab;
        EXPECT_EQ(Attr(tab, "combo"), k.combo) << k.what << ": " << tab;
    }
}

TEST_F(TabRules, IoAddressPageOfADriveListsTheRack)
{
    // Opened for a drive (configure type 18), the page selects the rack's points as it does for a
    // suction group.
    for (const char* cfgtype : {"2", "18"}) {
        ASSERT_TRUE(Leave_selection_element(DK_KRCFG, 0));
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"" + Address(web_catalogue->io_address_page) +
                                     "\" index=\"1\" configuretype=\"255\" old_cfgtype=\"" + cfgtype + "\"/>");
        EXPECT_NE(body.find("error=\"0\""), std::string::npos) << body;
        EXPECT_EQ(web_page_dim[DK_KRCFG], 2) << cfgtype;
    }
}

TEST_F(TabRules, DeviceListRefreshFollowsTheNetworkScan)
{
    struct CASE {
        int32_t status;
        const char* refresh;
    };
    // Scanning (0 to 119) and verifying (1000 to 1119) keep the list; any other state reloads it.
    const CASE cases[] = {{0, "0"},   {119, "0"},    {120, "1"},    {255, "1"},
                          {999, "1"}, {1000, "0"},   {1119, "0"},   {1120, "1"}};
    for (const CASE& k : cases) {
        Db_putval(k.status, syst_io_network_status);
        for (const PAGE_DEF* page : {control_configuration, network_nodes}) {
            const std::string body =
                Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"" + Address(page) + "\" index=\"0\"/>");
            EXPECT_EQ(Attr(Root_attrs(body), "refresh_device_list"), k.refresh) << k.status << "\n" << body;
        }
    }
    // Other tabs do not carry it.
    const std::string other =
        Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"" + Address(web_catalogue->by_name[4]) + "\" index=\"2\"/>");
    EXPECT_EQ(Attr(Root_attrs(other), "refresh_device_list"), "<none>") << other;
}
}  // namespace
