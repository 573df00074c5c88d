// The button and list rows of the web pages through the request cycle and the real catalogue:
// the relay output's alarm settings edited from the browser while an LCD user works on another
// relay, node downloads with the busy check, a node's alarm list and the rows of the alarm
// configuration list.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "alarm/alarmcfg.h"
#include "flash/dirent.h"
#include "db/changes/chg_uconn.h"
#include "system/devlib.h"
#include "Mmi/mmisvc.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "screens/access/webputs.h"
#include "screens/alarms/alarmrows.h"
#include "screens/alarms/webputs.h"
#include "screens/common/webputs.h"
#include "screens/hvac/webputs.h"
#include "screens/nodes/webputs.h"
#include "screens/points/webputs.h"
#include "screens/refr/webputs.h"
#include "system/nodesteps.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page_requests.h"
#include "web/common/gn_alarm_list.h"
#include "format/point_formats.h"

#include <gtest/gtest.h>

#include "tests/support/web_test.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <regex>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr int32_t KRCFG_MISC_POINT = 6, NTYPE_RELAY = Bdpt_kind_number(BDPT_KIND_RO);
constexpr int32_t RELAY_LEVEL_OFFSET = 6;
constexpr int32_t GN_POS = 7, GN_ADDR = 21;
// The configure type of the I/O address page that lists every node.
constexpr int32_t CFGTYPE_ALL_NODES = 14;

class WebButtons : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_NE(web_catalogue, nullptr);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        // A row-1 user: account 3, code 12345.
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);
        node_req.busy = NODE_REQ_IDLE;
    }
    static std::string Ask(const std::string& xml) { return Request_xml(xml); }
    static std::string Row(const std::string& body, const std::string& name)
    {
        const size_t at = body.find("name=\"" + name + "\"");
        if (at == std::string::npos)
            return "";
        const size_t start = body.rfind("<listitem", at);
        return body.substr(start, body.find("</listitem>", at) - start);
    }
    static std::string Enterfunc(const std::string& row)
    {
        std::smatch m;
        return std::regex_search(row, m, std::regex("enterfunc=\"([0-9]+)\"")) ? m[1].str() : "";
    }
    // Where the page of the selection `where` shows the row of that put and index 2: the first
    // tab of the catalogue's pages (and their sub-pages) that lists it, as the request attributes
    // the browser sends back ("tableaddress", "index", the row's "pnum" and "bnum"); "" for none.
    static std::string Shown_at(const std::string& where, ITEM_PUT_FN put, int32_t over)
    {
        const std::regex item("<listitem [^>]*enterfunc=\"" + std::to_string(Put_handle(put)) + "\"[^>]*>");
        const std::regex attr("(pnum|bnum|over)=\"([0-9]+)\"");
        std::vector<const PAGE_DEF*> pages(web_catalogue->pages, web_catalogue->pages + web_catalogue->page_count);
        for (size_t n = 0; n < pages.size(); ++n) {
            const PAGE_DEF* page = pages[n];
            for (int32_t s = 0; page && s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                if (page->subpages[s])
                    pages.push_back(page->subpages[s]);
                if (!page->tabs[s])
                    continue;
                const std::string at =
                    "tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" + std::to_string(s) + "\"";
                const std::string body = Ask("<cmd action=\"read_list\" compress=\"0\" " + at + " " + where + "/>");
                for (auto i = std::sregex_iterator(body.begin(), body.end(), item); i != std::sregex_iterator(); ++i) {
                    const std::string text = i->str();
                    std::map<std::string, std::string> a;
                    for (auto m = std::sregex_iterator(text.begin(), text.end(), attr); m != std::sregex_iterator(); ++m)
                        a[(*m)[1].str()] = (*m)[2].str();
                    if (a["over"] == std::to_string(over))
                        return at + " pnum=\"" + a["pnum"] + "\" bnum=\"" + a["bnum"] + "\"";
                }
            }
        }
        return "";
    }
    // A write_list of one row by the row-1 user, on the page and tab that show it (`shown`, from
    // Shown_at), or with the parameter given where no page shows it.
    static std::string Write(const std::string& where, ITEM_PUT_FN put, int32_t pnum, int32_t over, int32_t ival,
                             int32_t token = DKIND_INTEGER, const std::string& shown = "")
    {
        const std::string row = shown.empty() ? "pnum=\"" + std::to_string(pnum) + "\"" : shown;
        return Ask("<cmd action=\"write_list\" " + where + " " + row + " acct=\"3\" auth=\"12345\" enterfunc=\"" +
                   std::to_string(Put_handle(put)) + "\" over=\"" + std::to_string(over) + "\" token=\"" +
                   std::to_string(token) + "\" type=\"256\" ival=\"" + std::to_string(ival) + "\" value=\"" +
                   std::to_string(ival) + "\"/>");
    }
    // The list the LCD's alarm set-up screen of relay `relay` works on, built as its screen builds
    // it from the MMI selection.
    static void Lcd_relay_list(int32_t relay)
    {
        cur_dim[DK_MISRO] = relay;
        DIMS_VECTOR v = cur_dim;
        v[DK_KRCFG] = KRCFG_MISC_POINT;
        v[DK_NTYPE] = NTYPE_RELAY;
        Refresh_alarm_cfg_list(&v);
    }
    static int32_t Relay(int32_t n)
    {
        const int32_t p = Plant_point(mis_ro, n);
        Db_putval(1, digi_alarm_count, DB_IDX_POINT, p);
        return p;
    }
};
}  // namespace

TEST_F(WebButtons, RelaySettingsTabEditsRelay3WhileTheLcdKeepsRelay5)
{
    Db_putval(5, mis_ro_count);
    Relay(1);
    Relay(2);
    const int32_t p3 = Relay(3);
    Relay(4);
    const int32_t p5 = Relay(5);
    ASSERT_NE(p3, 0);
    ASSERT_NE(p5, 0);
    // The LCD user is on relay 5's alarm set-up.
    Lcd_relay_list(5);
    ASSERT_EQ(Db_getval(list_bpindex, 1), p5);
    ASSERT_GE(Db_getval(list_count), 1);
    const DIMS_VECTOR lcd_dim = cur_dim;

    const std::string where = "tableaddress=\"" + std::to_string(Page_handle(web_catalogue->point_pages[1])) +
                              "\" index=\"1\" useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                              "\" parentbnum=\"3\"";
    const std::string tab = Ask("<cmd action=\"read_list\" " + where + "/>");
    const std::string alarm1 = Row(tab, "Alarm 1");
    ASSERT_FALSE(alarm1.empty()) << tab.substr(0, 3000);
    EXPECT_EQ(Enterfunc(alarm1), std::to_string(Put_handle(Put_list_cfg_field)));
    // Alarm 1 on, its type and its delay, from the browser.
    struct EDIT {
        ITEM_PUT_FN put;
        int32_t pnum;
        int32_t value;
    };
    for (const EDIT& e : {EDIT{Put_list_cfg_field, list_enable, 1}, EDIT{Put_list_level, list_level, 1},
                          EDIT{Put_list_cfg_field, list_time_count, 15}}) {
        const int32_t pnum = e.pnum;
        const std::string r = Write(where, e.put, pnum, 1, e.value);
        EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << pnum << "\n" << r;
        // Every request leaves the LCD's list and selection as they were.
        EXPECT_EQ(Db_getval(list_bpindex, 1), p5) << pnum;
        EXPECT_EQ(std::memcmp(&cur_dim, &lcd_dim, sizeof cur_dim), 0) << pnum;
    }
    // Relay 3's own alarm set-up screen shows what the browser wrote.
    Lcd_relay_list(3);
    ASSERT_EQ(Db_getval(list_bpindex, 1), p3);
    EXPECT_EQ(Db_getval(list_enable, 1), 1);
    EXPECT_EQ(Db_getval(list_level, 1), 1 + RELAY_LEVEL_OFFSET);
    EXPECT_EQ(Db_getval(list_time_count, 1), 15);
    // An LCD edit on relay 5's screen changes relay 5, not relay 3.
    Lcd_relay_list(5);
    Gl_putval(1, list_enable, 1);
    Gl_putval(40, list_time_count, 1);
    ASSERT_EQ(Alarm_cfg_item_apply(0, Db_getval(list_bpindex, 1), 0, &cur_dim), 1);
    Lcd_relay_list(3);
    EXPECT_EQ(Db_getval(list_time_count, 1), 15);
    Lcd_relay_list(5);
    EXPECT_EQ(Db_getval(list_time_count, 1), 40);
}

TEST_F(WebButtons, NodeDownloadStartsOnlyWhenTheChannelIsFreeAndTheNodeOnline)
{
    Plant_capture_node_msgs();
    Dev_slot_define(1, "QZ2-TEST", 1, 0);
    for (int32_t p = 1; p <= 4; ++p)
        Dev_parm_define(1, p, 'I', 0, 0, 0, "p");
    Plant_node(BDPT_KIND_GN, GN_POS, GN_ADDR, 1, 1);
    pv::raw::octl_generic_file_idx(GN_POS - 1) = 1;
    // The I/O address page of every node lists each node's download and upload rows.
    const std::string where = "configuretype=\"" + std::to_string(CFGTYPE_ALL_NODES) + "\"";
    auto start = [&](ITEM_PUT_FN put) {
        const std::string shown = Shown_at(where, put, GN_POS);
        EXPECT_NE(shown, "") << "a page shows the node's button";
        return Write(where, put, 0, GN_POS, 1, DKIND_INTEGER, shown);
    };

    // Busy: the request in flight stays as it was.
    node_req.busy = NODE_REQ_WAITING;
    node_req.seq = 9;
    std::string r = start(Start_gn_node_init);
    EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << r;
    EXPECT_NE(r.find("Unit Busy, Please Try Again Later</message>"), std::string::npos) << r;
    EXPECT_EQ(node_req.seq, 9);
    EXPECT_TRUE(Plant_take_node_msgs().empty());

    // Offline: refused, nothing asked.
    node_req.busy = NODE_REQ_IDLE;
    pv::dbsy_node_status(BDPT_KIND_GN, GN_ADDR - 1) = 0;
    r = start(Start_gn_node_upload);
    EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << r;
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    // Online: the download of that node starts and the page is refreshed.
    pv::dbsy_node_status(BDPT_KIND_GN, GN_ADDR - 1) = 1;
    r = start(Start_gn_node_init);
    EXPECT_NE(r.find("refresh=\"1\""), std::string::npos) << r;
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_EQ(gn_node_rec.point, GN_POS);
    EXPECT_NE(node_req.busy, NODE_REQ_IDLE);
    const auto sent = Plant_take_node_msgs();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().destination & 0xff, GN_ADDR);

    // Node numbers outside 1-120 are refused before anything is read.
    node_req.busy = NODE_REQ_IDLE;
    for (const int32_t bad : {0, 121, 65535}) {
        r = Write(where, Start_gn_node_init, 0, bad, 1, DKIND_INTEGER, Shown_at(where, Start_gn_node_init, GN_POS));
        EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << bad;
    }
}

TEST_F(WebButtons, NodeAlarmListTogglesFillsHolesAndRefusesWhenFull)
{
    const std::string where = "nodetype=\"255\" combo=\"11\" arg1=\"" + std::to_string(GN_POS) + "\"";
    FIELD_CTX f{};
    DIMS_VECTOR sel{};
    sel[DK_OCTL] = GN_POS;
    f.selection = &sel;
    auto toggle = [&](int32_t parm) {
        f.index2 = static_cast<uint16_t>(parm);
        item_put_status = 0;
        item_put_msg[0] = '\0';
        return Put_gn_alrm_list_entry(&f);
    };
    Plant_node(BDPT_KIND_GN, GN_POS, GN_ADDR, 1, 1);
    auto slot = [](int32_t s) { return Db_getval(octl_generic_alarm_list, DB_IDX_POINT, GN_POS, s); };
    EXPECT_EQ(toggle(10), 0);
    EXPECT_EQ(toggle(11), 0);
    EXPECT_EQ(toggle(12), 0);
    EXPECT_EQ(slot(1), 10);
    EXPECT_EQ(slot(2), 11);
    // A second put removes the entry and leaves a hole; the next add fills it.
    Db_putval(2, almg_generic_qz2, DB_IDX_POINT, GN_POS, 2);
    EXPECT_EQ(toggle(11), 0);
    EXPECT_EQ(slot(2), 0);
    EXPECT_EQ(Db_getval(almg_generic_qz2, DB_IDX_POINT, GN_POS, 2), 0);
    EXPECT_EQ(slot(3), 12);
    EXPECT_EQ(toggle(40), 0);
    EXPECT_EQ(slot(2), 40);
    // Full: a new parameter is refused with the message, nothing is stored.
    f.index2 = 0;
    EXPECT_EQ(Fill_gn_alrm_list(&f), 0);
    EXPECT_EQ(slot(150), 150);
    EXPECT_EQ(toggle(299), PUT_VALUE_REFUSED);
    EXPECT_STREQ(item_put_msg, "Error: Max device alarms reached");
    EXPECT_EQ(Gn_alrm_list_find(299, GN_POS - 1), -1);
    // Out of range parameters and nodes store nothing.
    EXPECT_EQ(toggle(0), PUT_VALUE_REFUSED);
    EXPECT_EQ(toggle(301), PUT_VALUE_REFUSED);
    sel[DK_OCTL] = 121;
    EXPECT_EQ(toggle(5), PUT_VALUE_REFUSED);
    // Through write_list: the add answers without an alert.  The node's page lists its
    // device's alarms to pick from once the device has more than the list holds.
    sel[DK_OCTL] = GN_POS;
    Clear_gn_alrm_list(&f);
    constexpr int32_t DEVICE_ALARMS = 151;   // more than the 150 of the node's alarm list
    Dev_slot_define(1, "QZ2-TEST", 1, 0);
    pv::raw::octl_generic_file_idx(GN_POS - 1) = 1;
    device_slot_alarms[0].alarm_count = DEVICE_ALARMS;
    Db_putval(DEVICE_ALARMS, list_count);
    constexpr int32_t ENTRY = 33;
    const std::string shown = Shown_at(where, Put_gn_alrm_list_entry, ENTRY);
    ASSERT_NE(shown, "") << "a page shows the node's parameter row";
    const std::string r = Write(where, Put_gn_alrm_list_entry, 0, ENTRY, 1, DKIND_INTEGER, shown);
    EXPECT_NE(r.find("noalert=\"1\""), std::string::npos) << r;
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_EQ(slot(1), 33);
}

TEST_F(WebButtons, ConfigurationListRows)
{
    // The remap of choices that skip stored codes.
    Db_putval(3, list_count);
    const int32_t choices[] = {0, 1, 2, 3, 12, 13}, stored[] = {0, 1, 3, 5, 14, 20};
    for (size_t k = 0; k < std::size(choices); ++k) {
        FIELD_CTX f{};
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        f.pnum = list_action;
        f.index1 = 0;
        f.value_kind = VK_INT;
        f.ival = choices[k];
        Put_list_item_remap(&f);
        EXPECT_EQ(f.ival, stored[k]) << choices[k];
    }
    // Level of an input entry: choice 1 gives level 10 and lookup 83.
    FIELD_CTX level{};
    level.index2 = 1;
    level.ival = 1;
    Db_putval(0, list_nodetype, 1);
    Put_list_level(&level);
    EXPECT_EQ(Db_getval(list_level, 1), 10);
    EXPECT_EQ(Db_getval(list_lkup, 1), 83);
    // All on over three entries writes entries 1-3 only.
    Db_putval(0, list_enable, 4);
    FIELD_CTX all{};
    all.index2 = 1;
    EXPECT_EQ(Set_all_list_enable(&all), 0);
    EXPECT_EQ(Db_getval(list_enable, 1), 1);
    EXPECT_EQ(Db_getval(list_enable, 3), 1);
    EXPECT_EQ(Db_getval(list_enable, 4), 0);
    // Entries outside 1 to list_count (0 is the header) store nothing.
    for (const int32_t e : {0, 4, 601}) {
        FIELD_CTX f{};
        f.index2 = static_cast<uint16_t>(e);
        f.ival = 2;
        f.value_kind = VK_INT;
        f.pnum = digi_alarm_count;
        item_put_status = 0;
        EXPECT_EQ(Put_list_point_field(&f), PUT_VALUE_REFUSED) << e;
        EXPECT_EQ(Put_list_indexed_field(&f), PUT_VALUE_REFUSED) << e;
        EXPECT_EQ(Put_list_cfg_field(&f), PUT_VALUE_REFUSED) << e;
    }
}

TEST_F(WebButtons, ValuesBeyondAnyChoiceOrCountAreRefusedBeforeTheirArithmetic)
{
    // A choice past any option list and a shown set count below 1 have no stored code; the
    // shifts and the minus one would overflow at the ends of the range.
    Db_putval(3, list_count);
    const int32_t action_before = Db_getval(list_action, 1);
    for (const int32_t v : {OPTION_CHOICES, INT32_MAX}) {
        FIELD_CTX f{};
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        f.pnum = list_action;
        f.index2 = 1;
        f.value_kind = VK_INT;
        f.ival = v;
        EXPECT_EQ(Put_list_item_remap(&f), PUT_VALUE_REFUSED) << v;
    }
    EXPECT_EQ(Db_getval(list_action, 1), action_before);
    const int32_t sets_before = Db_getval(emon_num_of_ct_sets, 1);
    for (const int32_t v : {0, -1, INT32_MIN}) {
        FIELD_CTX f{};
        f.min = FIELD_NO_MIN;
        f.max = FIELD_NO_MAX;
        f.pnum = emon_num_of_ct_sets;
        f.value_kind = VK_INT;
        f.ival = v;
        EXPECT_EQ(Put_ct_sets(&f), PUT_VALUE_REFUSED) << v;
    }
    EXPECT_EQ(Db_getval(emon_num_of_ct_sets, 1), sets_before);
}

TEST_F(WebButtons, CaseNodeMainSwitchFromTheBrowser)
{
    constexpr int32_t NODE_ADDR = 9, MAIN_SWITCH = 3;
    Plant_capture_node_msgs();
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    Db_putval(1, rfct_num_of_circuits, sg);
    Db_putval(6, rfct_type, sg, 1);
    const std::string where =
        "nodetype=\"255\" combo=\"4\" arg1=\"" + std::to_string(sg) + "\" arg2=\"1\" arg3=\"1\"";
    // No page shows the main switch buttons as rows: write_list refuses them, nothing sent.  The
    // button's put is called as write_list calls it, on the case's selection.
    ASSERT_NE(Put_handle(Gn_case_cmd_btn), 0u);
    const std::string refused = Write(where, Gn_case_cmd_btn, 0, 1, 1);
    EXPECT_NE(refused.find("<message>The page does not show this row</message><operation>Failed</operation>"),
              std::string::npos)
        << refused;
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    DIMS_VECTOR selection{};
    selection[DK_SG] = sg;
    selection[DK_CT] = selection[DK_CA] = 1;
    auto press = [&](int32_t button) {
        FIELD_CTX f{};
        f.selection = &selection;
        f.index2 = static_cast<uint16_t>(button);
        item_put_status = 0;
        item_put_msg_kind = 0;
        item_put_msg[0] = '\0';
        web_put_active = 1;
        Gn_case_cmd_btn(&f);
        web_put_active = 0;
        return std::string(item_put_msg) +
               (item_put_status == 0 ? "<operation>Success</operation>" : "<operation>Failed</operation>");
    };
    // The case's node has no device yet: nothing sent, "Error".
    std::string r = press(1);
    EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << r;
    EXPECT_NE(r.find("Error"), std::string::npos) << r;
    EXPECT_TRUE(Plant_take_node_msgs().empty());

    DEVICE_SLOT* d = Dev_slot_define(1, "QZ2-CASE", 1, 0);
    for (int32_t p = 1; p <= 4; ++p)
        Dev_parm_define(1, p, 'B', 0, 0, 0, "p");
    d->function[DEVF_MAIN_SWITCH] = MAIN_SWITCH;
    const int32_t node = Db_getval(rfgn_addr, sg, 1, 1);
    ASSERT_GT(node, 0);
    Plant_node(BDPT_KIND_GN, node, NODE_ADDR, sg, 1);
    pv::raw::octl_generic_file_idx(node - 1) = 1;
    pv::raw::octl_generic_value(node - 1, MAIN_SWITCH - 1) = 0;

    // On: the main switch is written to the case's node.
    r = press(1);
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    auto sent = Plant_take_node_msgs();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().destination & 0xff, NODE_ADDR);

    // A request in flight: refused, nothing sent, the request kept.
    pv::raw::octl_generic_value(node - 1, MAIN_SWITCH - 1) = 1;
    node_req.busy = NODE_REQ_WAITING;
    node_req.seq = 7;
    r = press(2);
    EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << r;
    EXPECT_EQ(node_req.seq, 7);
    EXPECT_TRUE(Plant_take_node_msgs().empty());

    // Buttons other than on and off store and send nothing.
    node_req.busy = NODE_REQ_IDLE;
    for (const int32_t bad : {0, 3, 65535}) {
        r = press(bad);
        EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << bad;
    }
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    // Off goes out once the channel is free.
    r = press(2);
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_FALSE(Plant_take_node_msgs().empty());
}

TEST_F(WebButtons, FileDeletesListTheirOwnDirectoryAgain)
{
    mmi_services.file_unlink = [](const char* path) { return static_cast<int32_t>(std::remove(path) == 0 ? 0 : 2); };
    const std::string dir = testing::TempDir() + "qz_web_files_" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(dir);
    for (const char* name : {"a1.edf", "b2.edf", "notes.doc"})
        std::ofstream(dir + name) << "<REVISION>1.0</REVISION>\n";
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s", dir.c_str());
    this_uconn = 1;
    const PAGE_DEF* files = web_catalogue->by_name[5];
    ASSERT_NE(files, nullptr);
    const std::string where = "tableaddress=\"" + std::to_string(Page_handle(files)) + "\"";
    // The controller's listing as the browser reads it: the entry of b2.edf and its delete put.
    const std::string list = Ask("<cmd action=\"read_list\" " + where + " index=\"1\" compress=\"0\"/>");
    const size_t at = list.find("name=\"b2.edf");
    ASSERT_NE(at, std::string::npos) << list.substr(0, 2000);
    const std::string row = list.substr(list.rfind("<listitem", at), 600);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(row, m, std::regex("over=\"([0-9]+)\"")));
    const int32_t entry = std::stoi(m[1].str());
    EXPECT_EQ(Enterfunc(row), std::to_string(Put_handle(Delete_node_dir_file)));
    const int32_t count = Db_getval(octl_dir_result_num, this_uconn);

    // The web-file listing read since (it holds no names) does not stop the delete: the put reads
    // its own directory again and deletes the entry it names there.
    get_dir_info(this_uconn, 1, nullptr, nullptr);
    std::string r = Write(where + " index=\"1\"", Delete_node_dir_file, 0, entry, 1, DKIND_LIST);
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_FALSE(std::filesystem::exists(dir + "b2.edf"));
    EXPECT_TRUE(std::filesystem::exists(dir + "a1.edf"));
    EXPECT_TRUE(std::filesystem::exists(dir + "notes.doc"));

    // Entries outside the listing, and the button not pressed, delete nothing.
    for (const int32_t bad : {0, count, count + 1, 201, 65535}) {
        r = Write(where + " index=\"1\"", Delete_node_dir_file, 0, bad, 1, DKIND_LIST);
        EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << bad << "\n" << r;
    }
    r = Write(where + " index=\"1\"", Delete_node_dir_file, 0, 1, 0, DKIND_LIST);
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_TRUE(std::filesystem::exists(dir + "a1.edf"));
    EXPECT_TRUE(std::filesystem::exists(dir + "notes.doc"));

    // The user web files: the listing holds no names, so a delete names no file, whatever the
    // connection's results held before.
    get_dir_info(this_uconn, 0, device_file_dir, edf_zip_fpath);
    for (const int32_t k : {1, 2}) {
        r = Write(where + " index=\"0\"", Delete_user_html_file, 0, k, 1, DKIND_LIST);
        EXPECT_NE(r.find("<operation>Failed</operation>"), std::string::npos) << k << "\n" << r;
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "a1.edf"));
    std::filesystem::remove_all(dir);
}

TEST_F(WebButtons, ClearMessagesButtonEmptiesEveryServiceMessage)
{
    constexpr int32_t SERVICE_MESSAGES = 10;
    for (int32_t k = 1; k <= SERVICE_MESSAGES; ++k)
        Db_puts("Call service", comm_service_msg, k);
    const PAGE_DEF* messages = Xml_kr_table_by_name(Xml_keyword_code("messages"));
    ASSERT_NE(messages, nullptr);
    const std::string where = "tableaddress=\"" + std::to_string(Page_handle(messages)) + "\" index=\"0\"";
    const std::string tab = Ask("<cmd action=\"read_list\" " + where + "/>");
    const std::string button = Row(tab, Phrase_text(FPH_Clear_Messages));
    ASSERT_FALSE(button.empty()) << tab.substr(0, 3000);
    EXPECT_EQ(Enterfunc(button), std::to_string(Put_handle(Put_clear_service_messages)));

    // Without a user nothing is cleared.
    const std::string refused = Ask("<cmd action=\"write_list\" " + where + " enterfunc=\"" +
                                    std::to_string(Put_handle(Put_clear_service_messages)) +
                                    "\" pnum=\"0\" token=\"0\" type=\"0\" ival=\"1\" value=\"1\"/>");
    EXPECT_EQ(refused.find("<operation>Success</operation>"), std::string::npos) << refused;
    char text[64];
    Db_gets(text, comm_service_msg, 1);
    EXPECT_STREQ(text, "Call service");

    const std::string r = Write(where, Put_clear_service_messages, 0, 0, 1);
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    for (int32_t k = 1; k <= SERVICE_MESSAGES; ++k) {
        Db_gets(text, comm_service_msg, k);
        EXPECT_STREQ(text, "") << k;
    }
}
