// The node and communication lists, the field nodes of a group and the device-type choices:
// read_list and write_list through the web server on the loopback, rows compared field by field.
#include "tests/web/web_world.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_test.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/history/webputs.h"
#include "screens/nodes/webputs.h"
#include "nodes/duplist.h"
#include "format/bdpt_entry.h"
#include "web/nodes/comm_rows.h"
#include "web/nodes/node_rows.h"
#include "web/engine/device_types.h"
#include "web/points/config_rows.h"
#include "web/engine/item_callbacks.h"
#include "format/line_formats.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// A tab's place in this array is the index that Read sends, and the TAB_ constants below are those
// places, so the two lists must stay in step: TAB_GROUP_NODES is 9 because 562 stands tenth.
constexpr uint16_t TAB_TYPES[] = {526, 527, 612, 531, 532, 533, 534, 608, 610, 562};
constexpr int TAB_COMM = 0, TAB_UPLOAD = 1, TAB_CIRCUIT_TYPES = 2, TAB_DEVICES = 3, TAB_DETAIL = 4, TAB_GRID = 5,
              TAB_OTHER = 6, TAB_MODULE_ALARMS = 7, TAB_KIND_ALARMS = 8, TAB_GROUP_NODES = 9;

// The pages hold pointers to these tabs and the catalogue holds a pointer to the pages, so they
// live at file scope and SetUp assigns them again for each test.
TAB_DEF tabs[10];
// A second page: the HVAC units' device types, every node, the calculation and generic nodes'
// alarms and the duplicate addresses.
TAB_DEF hvac_types_tab, all_nodes_tab, cal_alarms_tab, gn_alarms_tab, duplicates_tab;
PAGE_DEF page, hvac_page;
// Requests count pages from 1: a tableaddress of 1 means pages[0], and 2 means pages[1], the HVAC
// page.
const PAGE_DEF* pages[2];
// The put functions given to the catalogue. The rows under test carry pointers to them, and a
// write names one by its Put_handle value in enterfunc.
const ITEM_PUT_FN row_puts[] = {Put_field_value_plain,    Put_node_upload_list_entry, Fill_node_upload_list,
                                Start_gn_node_upload_all, Request_node_conv_factor,  Request_node_conv_factors,
                                Reset_emon_totals2,       Start_gn_node_init,        Start_gn_node_upload,
                                Fill_gn_device_list_evap, Fill_gn_device_list_hvac, Request_hvac_node_setting};
WEB_CATALOGUE catalogue;

// Expected texts come from the phrase table instead of literals, so a reworded phrase does not
// break the comparisons.
std::string Ph(MMI_ID id) { return Phrase_text(id); }

// One expected list line. The kind is the external number that Bdpt_kind_from_number turns into a
// BDPT_KIND, and for a module the board is the sub-module: {20, 4, 3, 0} is sub-module 3 of module
// 4.
struct ENTRY {
    int kind, node, board, point;
};

// Each case plants counts, names and states in the database, asks the loopback server for a tab
// with Read, and compares the resulting row structures field by field. Line gives the expected
// label texts by calling the shared formatter directly.
class NodeScreens : public WebWorld {
protected:
    // The base world comes up first. Then the tabs and pages are filled and handed over through
    // the catalogue, and last the node and point counts are cleared, so that a case sees only the
    // nodes it plants itself.
    void SetUp() override
    {
        WebWorld::SetUp();
        Plant_objects(1, 1);
        // The tabs differ only in their type number, which decides the list that is built.
        for (int i = 0; i < 10; ++i)
            tabs[i] = TAB_DEF{TAB_TYPES[i], 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        // The leading 10 is the number of tabs and must match the loop below, which fills that
        // many pointers and labels. The HVAC page further down gives 5 in the same way.
        page = PAGE_DEF{10, {}, {}, {}, {}};
        for (int i = 0; i < 10; ++i) {
            page.tabs[i] = &tabs[i];
            page.tab_labels[i] = FPH_Status;
        }
        hvac_types_tab = TAB_DEF{613, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        all_nodes_tab = TAB_DEF{529, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        cal_alarms_tab = TAB_DEF{607, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        gn_alarms_tab = TAB_DEF{609, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        duplicates_tab = TAB_DEF{530, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
        hvac_page = PAGE_DEF{5,
                             {&hvac_types_tab, &all_nodes_tab, &cal_alarms_tab, &gn_alarms_tab, &duplicates_tab},
                             {},
                             {FPH_Status, FPH_Status, FPH_Status, FPH_Status, FPH_Status},
                             {}};
        pages[0] = &page;
        pages[1] = &hvac_page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 2;
        catalogue.puts = row_puts;
        // The count is taken from the array itself, so a put function added to row_puts is counted
        // without a second edit.
        catalogue.put_count = static_cast<int32_t>(std::size(row_puts));
        Web_set_catalogue(&catalogue);
        // Without the buffers no list can be read, so this is a fatal check: when it fails in
        // SetUp, the test body does not run.
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        // No module is in the node database, and no node has points until a case gives it some.
        for (int32_t m = 1; m <= 99; ++m)
            Db_putval(255, ndb_node_to_idx, 16, m);
        // The byte count is two point sets times the I/O types times the node addresses times the
        // element size. The two middle factors come from the dimension table, so the clearing
        // follows a change there, while the 2 is fixed here.
        std::memset(&pv::dbsy_point_count(0, BDPT_KIND_OI, 0), 0,
                    2u * dim_kind[DK_IOTYP].count * dim_kind[DK_NADDR].count * sizeof pv::dbsy_point_count(0, BDPT_KIND_OI, 0));
        // The same clearing for the counts per sub-module, with the device modules as the middle
        // dimension. Leftover marks would show as extra sub-module lines.
        std::memset(&pv::dbsy_point_count_mod(0, 0, 0), 0,
                    2u * dim_kind[DK_DEVMD].count * dim_kind[DK_NADDR].count *
                        sizeof pv::dbsy_point_count_mod(0, 0, 0));
    }
    // The catalogue is withdrawn before the base class shuts its world down, the reverse of the
    // order in SetUp.
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    // Set and node count from 1 and are stored from 0, while the kind is used as it is: Points(2,
    // kind, 4) writes element (1, kind, 3). A count of 0 takes a planted node away again.
    static void Points(int set, BDPT_KIND kind, int node, int count = 1) { pv::dbsy_point_count(set - 1, kind, node - 1) = count; }
    // Marks one sub-module of a node as having a point. The node itself still needs its own count
    // from Points before it is listed.
    static void Module_points(int set, int board, int node) { pv::dbsy_point_count_mod(set - 1, board - 1, node - 1) = 1; }

    // Returns copies of the rows that the server built for the request. The reply text only tells
    // how many of web_rows belong to this answer; the fields are taken from the array itself.
    // Because they are copies, a later Read does not change rows that a case still holds.
    static std::vector<FIELD_CTX> Read(int tab, const std::string& attrs = "", int page_handle = 1)
    {
        // The reply is asked for uncompressed because the loop below searches it as plain text.
        // The extra attributes carry the selection that some tabs need, such as a group or a
        // configure type.
        const std::string body = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"" +
                                     std::to_string(page_handle) + "\" index=\"" +
                                     std::to_string(tab) + "\" " + attrs + "/>");
        int n = 0;
        for (size_t at = body.find("<listitem "); at != std::string::npos; at = body.find("<listitem ", at + 1))
            ++n;
        // This check does not stop the test. An answer without rows gives an empty vector, so a
        // case has to check the size before it indexes.
        EXPECT_GT(n, 0) << body.substr(0, 600);
        return std::vector<FIELD_CTX>(web_rows, web_rows + n);
    }
    // True only for a single row with the no-data phrase. A header without lines does not count as
    // the placeholder.
    static bool Placeholder(const std::vector<FIELD_CTX>& rows)
    {
        return rows.size() == 1 && std::string(rows[0].label_text) == Ph(FPH_No_data__or_not_authorized_);
    }
    // The lines the shared line formatter gives for these entries (row -1: the header).
    static std::string Line(const std::vector<ENTRY>& entries, int row, bool full)
    {
        std::vector<BDPT_LIST_ENTRY> list(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            list[i] = BDPT_LIST_ENTRY{};
            list[i].index[0] = static_cast<uint8_t>(entries[i].node);
            list[i].index[1] = static_cast<uint8_t>(entries[i].board);
            list[i].index[2] = static_cast<uint8_t>(entries[i].point);
            list[i].kind = Bdpt_kind_from_number(entries[i].kind);
        }
        char out[96];
        // A negative row also switches the argument before it from 1 to 0, so a header is asked
        // for with 0 and -1, and the third line with 1 and 2. The full flag is true for the node
        // lists and false for the alarm rows.
        Format_point_list_line(out, sizeof out, list.data(), static_cast<int32_t>(list.size()), full, false, 0,
                               row < 0 ? 0 : 1, row, true);
        return out;
    }
    // Strips blanks at the end only. Leading blanks stay because they are part of the column
    // layout, and a text of nothing but blanks becomes empty.
    static std::string Trimmed(std::string s)
    {
        while (!s.empty() && (s.back() == ' '))
            s.pop_back();
        return s;
    }
};
}  // namespace

TEST_F(NodeScreens, CommunicationListInCollectionOrder)
{
    // A module with sub-modules 1 and 3, a controller, a meter node and a generic node.
    Points(1, Bdpt_kind_from_number(20), 4);
    Module_points(1, 1, 4);
    Module_points(1, 3, 4);
    Points(1, Bdpt_kind_from_number(21), 7);
    Points(1, Bdpt_kind_from_number(16), 9);
    Points(1, Bdpt_kind_from_number(6), 2);
    // A value other than 0 is stored first, so that the 0 found after the read shows that the read
    // itself reset it.
    pv::syst_init_stat_display() = 3;
    // The order is neither the order of planting nor that of the kind or node numbers: the
    // module's sub-modules, the controller, the meter, then the generic node. Sub-module 2 has no
    // points and is left out, and the controller's line carries 10 as its board.
    const std::vector<ENTRY> want = {{20, 4, 1, 0}, {20, 4, 3, 0}, {21, 7, 10, 0}, {6, 2, 0, 0}, {16, 9, 0, 0}};
    const std::vector<FIELD_CTX> rows = Read(TAB_COMM);
    EXPECT_EQ(pv::syst_init_stat_display(), 0);
    // One row more than the entries, for the header in row 0. Entry m is therefore found in row m
    // + 1.
    ASSERT_EQ(rows.size(), want.size() + 1);
    EXPECT_EQ(rows[0].label_text, (Line(want, -1, true)));
    EXPECT_EQ(rows[0].pnum, 0);
    EXPECT_EQ(rows[0].access, 1u);
    for (size_t m = 0; m < want.size(); ++m) {
        SCOPED_TRACE(m);
        const FIELD_CTX& r = rows[m + 1];
        EXPECT_EQ(r.label_text, (Line(want, static_cast<int>(m), true)));
        EXPECT_EQ(r.pnum, dbsy_node_status);
        // The second index is the line's place in the list counted from 0, not the node number:
        // node 7 stands in the third line and has index 2.
        EXPECT_EQ(r.index2, m);
        EXPECT_EQ(r.refresh, 1);
        EXPECT_EQ(r.access, 1u);
        // Without a put function the row is for display only.
        EXPECT_EQ(r.put, nullptr);
    }
    // No node at all: the placeholder; 534 always.
    Points(1, Bdpt_kind_from_number(20), 4, 0);
    // The marks of sub-modules 1 and 3 stay set while the module's own count is back to 0. The
    // placeholder below therefore also shows that sub-module marks alone do not list a module.
    Points(1, Bdpt_kind_from_number(21), 7, 0);
    Points(1, Bdpt_kind_from_number(16), 9, 0);
    Points(1, Bdpt_kind_from_number(6), 2, 0);
    EXPECT_TRUE(Placeholder(Read(TAB_COMM)));
    EXPECT_TRUE(Placeholder(Read(TAB_OTHER)));
}

TEST_F(NodeScreens, UploadListSelectsNodes)
{
    Points(1, Bdpt_kind_from_number(16), 3);
    Points(1, Bdpt_kind_from_number(16), 8);
    Points(1, Bdpt_kind_from_number(6), 2);   // not a generic node: not offered
    // The upload list stores node numbers by place, not flags. Place 2 belongs to the second
    // generic node offered, so holding 8 there makes node 8 selected while node 3 is not.
    Db_putval(8, octl_upload_list, DB_IDX_POINT, 2);
    const std::vector<FIELD_CTX> rows = Read(TAB_UPLOAD);
    EXPECT_EQ(pv::syst_init_stat_display(), 3);
    const std::vector<ENTRY> want = {{16, 3, 0, 0}, {16, 8, 0, 0}};
    // Four rows come before the header, the first three of them the buttons compared below. The
    // header is then row 4 and the two nodes are rows 5 and 6.
    ASSERT_EQ(rows.size(), 4u + 1u + 2u);
    struct BUTTON {
        std::string label;
        ITEM_PUT_FN put;
        uint16_t index2;
        uint8_t indent;
    };
    // Selecting and deselecting share one put function, and only the second index tells them
    // apart: 0 selects and 1 deselects.
    const BUTTON buttons[] = {{Ph(FPH_Press_to_upload_from_selection), Start_gn_node_upload_all, 0, 0},
                              {"    " + Ph(FPH_Press_to_select_all), Fill_node_upload_list, 0, 2},
                              {"    " + Ph(FPH_Press_to_deselect_all), Fill_node_upload_list, 1, 2}};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(rows[b].label_text, buttons[b].label) << b;
        EXPECT_EQ(rows[b].put, buttons[b].put) << b;
        EXPECT_EQ(rows[b].index2, buttons[b].index2) << b;
        EXPECT_EQ(rows[b].indent, buttons[b].indent) << b;
        EXPECT_EQ(rows[b].refresh, 1) << b;
    }
    EXPECT_EQ(rows[4].value_text, Ph(FPH_Select));
    // The first ten characters of the formatted line are cut off here, both in the header and in
    // the node lines, because the selection stands in the value column instead.
    EXPECT_EQ(rows[4].label_text, (Line(want, -1, true).substr(10)));
    for (int m = 0; m < 2; ++m) {
        const FIELD_CTX& r = rows[5 + m];
        EXPECT_EQ(r.label_text, (Line(want, m, true).substr(10))) << m;
        EXPECT_EQ(r.value_text, Ph(m == 1 ? FPH_Selected : FPH_Not_Selected)) << m;
        EXPECT_EQ(r.put, Put_node_upload_list_entry);
        // The first index is the node number, which the write below sends back as bnum. The second
        // index is the place in the list from 0.
        EXPECT_EQ(r.index1, want[m].node);
        EXPECT_EQ(r.index2, m);
        EXPECT_EQ(r.pnum, dbsy_node_status);
    }
    // Selecting the first node from the browser marks its entry.
    const FIELD_CTX& first = rows[5];
    // The write repeats what the row carried: its put function as a handle, its parameter number
    // and its node number. The value is left empty, since pressing the row is itself the choice.
    const std::string reply = Send(
        "<cmd action=\"write_list\" tableaddress=\"1\" index=\"" + std::to_string(TAB_UPLOAD) + "\" enterfunc=\"" +
        std::to_string(Put_handle(first.put)) + "\" pnum=\"" + std::to_string(first.pnum) + "\" bnum=\"" +
        std::to_string(first.index1) + "\" over=\"0\" token=\"0\" type=\"0\" ival=\"0\" value=\"\" acct=\"3\" "
        "auth=\"12345\"/>");
    EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
    // Node 3 is the first node in the list, so it goes into place 1. Place 2 still holds node 8.
    EXPECT_EQ(Db_getval(octl_upload_list, DB_IDX_POINT, 1), 3);
    // A fresh read, since the rows copied earlier still show the state before the write.
    EXPECT_EQ(Read(TAB_UPLOAD)[5].value_text, Ph(FPH_Selected));
}

// Three devices are planted, but only the two on subnet 18 are expected, sorted by address: 3
// comes before 7 although it is planted last.
TEST_F(NodeScreens, NetworkDevicesByAddress)
{
    struct DEVICE {
        int subnet, address;
        const char* id;
        const char* version;
    };
    const DEVICE devices[] = {{18, 7, "CASECTL", "0102"}, {16, 2, "MODULE", "0100"}, {18, 3, "NOSUCH", "0300"}};
    pv::ndb_no_nodes() = 3;
    for (int i = 0; i < 3; ++i) {
        pv::set::ndb_subnet(i, static_cast<uint8_t>(devices[i].subnet));
        pv::set::ndb_addr(i, static_cast<uint8_t>(devices[i].address));
        // The model texts are addressed from 1, while the subnet and address accessors above count
        // from 0, hence i + 1 here and i there.
        Db_puts(devices[i].id, ndb_generic_model_id, i + 1);
        Db_puts(devices[i].version, ndb_generic_model_version, i + 1);
    }
    Db_putval(1, octl_generic_devlist_num);
    // A configured device is found by its model and version joined with an underscore: CASECTL and
    // 0102 give CASECTL_0102 and so the name Case Control. NOSUCH has no such entry and shows the
    // phrase for an unconfigured device.
    Db_puts("CASECTL_0102", octl_generic_devlist_id, 1);
    Db_puts("Case Control", octl_generic_devlist_name, 1);
    const std::vector<FIELD_CTX> rows = Read(TAB_DEVICES);
    ASSERT_EQ(rows.size(), 3u);
    char want[96];
    // The stored version 0300 is shown with a point after its second digit, as 03.00.
    std::snprintf(want, sizeof want, "%3d  %-8.8s  %-16.16s  %s", 3, "NOSUCH", Ph(FPH_Uncfg).c_str(), "03.00");
    EXPECT_EQ(rows[1].label_text, std::string(want));
    std::snprintf(want, sizeof want, "%3d  %-8.8s  %-16.16s  %s", 7, "CASECTL", "Case Control", "01.02");
    EXPECT_EQ(rows[2].label_text, std::string(want));
    pv::ndb_no_nodes() = 0;
    EXPECT_TRUE(Placeholder(Read(TAB_DEVICES)));
}

TEST_F(NodeScreens, ModuleGridAndDetailShowAtMostNineSubModules)
{
    // Module 4: sub-modules 1 and 2 configured, 3 installed, 1 and 3 answering; module 6 reports
    // 200 installed and does not answer.
    Points(2, Bdpt_kind_from_number(20), 4);
    // This case plants its counts in set 2, while the communication lists of the other cases are
    // fed from set 1.
    Module_points(2, 1, 4);
    Module_points(2, 2, 4);
    uint8_t status[12] = {0x05, 0, 0, 0, 0, 0, 4, 8, 0, 0, 3, 0};
    Db_puta(status, dbsy_qz2_status, 4);
    Points(2, Bdpt_kind_from_number(20), 6);
    uint8_t silent[12] = {0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 200, 255};
    Db_puta(silent, dbsy_qz2_status, 6);
    const std::vector<FIELD_CTX> grid = Read(TAB_GRID);
    ASSERT_EQ(grid.size(), 3u);
    const std::string ok = " " + Ph(FPH_OK), er = " " + Ph(FPH_Er);
    // The 2/3 is configured over installed. One column follows for each installed sub-module: 1
    // and 3 answer and read OK, and 2 does not and reads Er.
    EXPECT_EQ(grid[1].label_text, Trimmed("  4    2/3       " + ok + er + ok));
    EXPECT_EQ(grid[1].pnum, dbsy_qz2_status);
    EXPECT_EQ(grid[1].index1, 4);
    // Module 6 has no sub-module configured, which gives the 0. Its reported 200 is held to 9, and
    // since the module is silent each of the nine columns shows asterisks instead of a state.
    std::string nine = "  6    0/9       ";
    for (int q = 0; q < 9; ++q)
        nine += " **";
    EXPECT_EQ(grid[2].label_text, nine);

    // The detail of module 6: five heading rows and nine sub-module lines.
    // (The detail's module comes from the parent page's selection: built here for it.)
    DIMS_VECTOR s{};
    s[DK_ADRS] = 6;
    FIELD_CTX rows[ROW_LIMIT];
    // The rows are built by a direct call, without the server. The selection vector stands in for
    // the parent page and needs only the module's address.
    ASSERT_EQ(Build_dynamic_rows(&tabs[TAB_DETAIL], &s, rows, -1, -1), 5 + 9);
    char line[96];
    // Row 13 is the last one: five headings are rows 0 to 4, so sub-module 9 is row 5 + 9 - 1.
    Format_qz2_module_info(line, sizeof line, 6, 9, 9, true);
    EXPECT_EQ(rows[13].label_text, Trimmed(line));
    s[DK_ADRS] = 4;
    // The detail follows the installed number, not the configured one: module 4 has two configured
    // and three installed sub-modules and gets three lines.
    ASSERT_EQ(Build_dynamic_rows(&tabs[TAB_DETAIL], &s, rows, -1, -1), 5 + 3);
    EXPECT_NE(std::string(rows[1].label_text).find("  4   2   3"), std::string::npos) << rows[1].label_text;
}

TEST_F(NodeScreens, CommunicationAlarmRows)
{
    // Meters only: their part brings its own header; level 1 no action row, level 3 one.
    Points(1, Bdpt_kind_from_number(6), 2);
    Points(1, Bdpt_kind_from_number(6), 5);
    // The alarm tables are indexed by the kind number plus one and then by the node, so the meters
    // of kind 6 are found under 7.
    Db_putval(1, alms_io_comm_error, 7, 2);
    Db_putval(3, alms_io_comm_error, 7, 5);
    Db_putval(4, alms_io_comm_fail_action, 7, 5);
    std::vector<FIELD_CTX> rows = Read(TAB_KIND_ALARMS);
    EXPECT_EQ(pv::syst_init_stat_display(), 0);
    const std::vector<ENTRY> meters = {{6, 2, 0, 0}, {6, 5, 0, 0}};
    // One header, one row for the meter at level 1, and a level row plus an action row for the
    // meter at level 3.
    ASSERT_EQ(rows.size(), 4u);
    char header[96];
    std::snprintf(header, sizeof header, "   %-4.4s   %-7.7s %-21.21s %s", Ph(FPH_Type).c_str(),
                  Ph(FPH_Address).c_str(), Ph(FPH_Status).c_str(), Ph(FPH_Alarm).c_str());
    EXPECT_EQ(rows[0].label_text, std::string(header));
    struct ROW {
        std::string label, value;
        uint8_t kind;
        uint16_t pnum, index1, index2;
        int32_t ival, min, max;
        uint8_t indent;
    };
    // The level rows show a word but carry the stored number in ival, so level 3 reads Severe. The
    // action row belongs to the same meter, node 5, and allows 1 to 8.
    const ROW want[] = {
        {(Line(meters, 0, false)), "Log Only", DKIND_LIST, alms_io_comm_error, 7, 2, 1, 0, 255, 0},
        {(Line(meters, 1, false)), "Severe", DKIND_LIST, alms_io_comm_error, 7, 5, 3, 0, 255, 0},
        {"  " + std::string("    ") + Ph(FPH_Action), "4", DKIND_INTEGER, alms_io_comm_fail_action, 7, 5, 4, 1, 8, 1},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FIELD_CTX& r = rows[i + 1];
        EXPECT_EQ(r.label_text, want[i].label);
        EXPECT_EQ(r.value_text, want[i].value);
        EXPECT_EQ(r.put, Put_field_value_plain);
        EXPECT_EQ(r.display_kind, want[i].kind);
        EXPECT_EQ(r.pnum, want[i].pnum);
        EXPECT_EQ(r.index1, want[i].index1);
        EXPECT_EQ(r.index2, want[i].index2);
        EXPECT_EQ(r.ival, want[i].ival);
        EXPECT_EQ(r.min, want[i].min);
        EXPECT_EQ(r.max, want[i].max);
        EXPECT_EQ(r.indent, want[i].indent);
        EXPECT_EQ(r.editable, 1);
        EXPECT_EQ(r.access, 4096u);
    }
    // With a VO node the meters share its header.
    Points(1, Bdpt_kind_from_number(3), 1);
    rows = Read(TAB_KIND_ALARMS);
    // The VO node adds one row and no second header: the header, its own row, and the three meter
    // rows make five.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].label_text, std::string(header));
    EXPECT_EQ(rows[1].index1, 4);   // kind 3 + 1
    EXPECT_EQ(rows[2].index1, 7);

    // Sub-module alarms: node and sub-module as indexes.
    Points(1, Bdpt_kind_from_number(20), 4);
    Module_points(1, 2, 4);
    rows = Read(TAB_MODULE_ALARMS);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].pnum, alms_rco_comm_error);
    EXPECT_EQ(rows[1].index1, 4);
    EXPECT_EQ(rows[1].index2, 2);
}

TEST_F(NodeScreens, FieldNodesOfAGroup)
{
    // Plants a field node in a slot and gives it a name and a tag. Each point kind keeps its tag
    // in a parameter of its own, which is looked up in the kind's definition.
    const auto node = [](BDPT_KIND kind, int32_t slot, int32_t address, const char* tag, const char* name) {
        Plant_node(kind, slot, address, 1, 1);
        Db_puts(tag, POINT_KIND_DEF[kind].tag_pnum, DB_IDX_POINT, slot);
        Db_puts(name, octl_name, DB_IDX_POINT, slot);
    };
    // Lighting: panels 4 and 9 (the list's places 1 and 2) and a channel module.
    node(BDPT_KIND_LP, 4, 11, "LZ05", "Panel A");
    node(BDPT_KIND_LP, 9, 12, "", "Panel B");
    node(BDPT_KIND_CH, 2, 13, "", "Channels");
    // The two panels and the channel module have two rows each, a name and an address, which makes
    // six.
    std::vector<FIELD_CTX> rows = Read(TAB_GROUP_NODES, "configuretype=\"7\" nodetype=\"255\" combo=\"7\" arg1=\"1\"");
    ASSERT_EQ(rows.size(), 6u);
    struct PANEL {
        int slot;
        const char* name;
        int32_t address;
    };
    const PANEL panels[] = {{4, "Panel A", 11}, {9, "Panel B", 12}};
    for (int q = 0; q < 2; ++q) {
        const FIELD_CTX& name = rows[2 * q];
        const FIELD_CTX& address = rows[2 * q + 1];
        EXPECT_EQ(name.label_text, std::string(panels[q].name));
        EXPECT_EQ(name.put, Put_field_value_plain);
        EXPECT_EQ(name.pnum, octl_name);
        // An edit must reach the panel's own slot, 4 or 9, and not its place in the list. Slots
        // with a gap between them are planted so that a mix-up of the two would show.
        EXPECT_EQ(name.index2, panels[q].slot);
        EXPECT_EQ(name.refresh, 33);
        EXPECT_EQ(name.access, 16u);
        // The locate request names the panel itself.
        EXPECT_EQ(address.put, Request_node_conv_factor);
        EXPECT_EQ(address.index1, panels[q].slot);
        EXPECT_EQ(address.pnum, dbsy_octl_lp_bdpt_num);
        EXPECT_EQ(address.ival, Db_getval(dbsy_octl_lp_bdpt_num, DB_IDX_POINT, panels[q].slot));
        EXPECT_EQ(address.editable, 0);
        EXPECT_EQ(address.max, 65096);
    }
    EXPECT_EQ(rows[5].pnum, dbsy_octl_ch_bdpt_num);
    // Unlike a panel's address row, the channel module's row takes the plain put and names its
    // slot in the second index.
    EXPECT_EQ(rows[5].put, Put_field_value_plain);
    EXPECT_EQ(rows[5].index2, 2);

    // Meters: served elsewhere (no rows), on a link of their own (the address), unlocated (name
    // and "Device not located"), located (name, "Device found", "Press to initialize").
    struct METER {
        // The node's slot and the number of the meter it serves are different on purpose, so the
        // checks below can tell which of the two a row carries.
        int slot, meter, emon, comm;
        int32_t address;
        std::vector<std::string> values;
    };
    // The four meters give 0, 1, 2 and 3 rows, six in all: row 0 is meter 2, rows 1 and 2 are
    // meter 3, and rows 3 to 5 are meter 4.
    const std::vector<METER> meters = {
        {5, 1, 2, 0, 30, {}},
        {6, 2, 3, 1, 31, {"31"}},
        {7, 3, 0, 0, 0, {"M7", Ph(FPH_Device_not_located)}},
        {8, 4, 0, 0, 33, {"M8", Ph(FPH_Device_found), ""}},
    };
    std::vector<std::string> want;
    for (const METER& m : meters) {
        // A meter meant to be unlocated is first planted at address 40, and the line after this
        // one then overwrites its stored number with 0.
        node(BDPT_KIND_EM, m.slot, m.address ? m.address : 40, "EM00", ("M" + std::to_string(m.slot)).c_str());
        Db_putval(m.address, dbsy_octl_em_bdpt_num, DB_IDX_POINT, m.slot);
        Db_putval(m.emon, emon_is_an_emon, m.meter);
        Db_putval(m.comm, emon_wnp_comm_type, m.meter);
        // The meter the node serves (its boot record, as the meter's node assignment sets it).
        pv::set::boot_octl_dim1(m.slot - 1, static_cast<uint8_t>(m.meter));
        want.insert(want.end(), m.values.begin(), m.values.end());
    }
    rows = Read(TAB_GROUP_NODES, "configuretype=\"9\" nodetype=\"255\" combo=\"9\" arg1=\"1\"");
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(Trimmed(rows[i].value_text), want[i]) << i;
    EXPECT_EQ(rows[2].put, Request_node_conv_factors);
    // Both action rows name the meter and not the node's slot: meter 3 in the first index here,
    // and meter 4 in the second index of the initialize row.
    EXPECT_EQ(rows[2].index1, 3);
    EXPECT_EQ(rows[5].put, Reset_emon_totals2);
    EXPECT_EQ(rows[5].index2, 4);

    // Generic nodes of any other group: editable 4; never downloaded, upload failed; an unknown
    // device slot titles "not cfg".
    Db_putval(0, octl_init_time, DB_IDX_POINT, NODE_POSITION);
    // An upload time with a status of 0 reads as a failed upload, while the download time of 0 set
    // just before leaves the download row blank.
    Db_putval(12345, octl_upload_time, DB_IDX_POINT, NODE_POSITION);
    Db_putval(0, octl_upload_status, DB_IDX_POINT, NODE_POSITION);
    pv::set::octl_generic_file_idx(NODE_POSITION - 1, 11);   // past the slots: as stored by an older file
    rows = Read(TAB_GROUP_NODES, "configuretype=\"14\"");
    // The name, the address, the download row and the upload row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label_text, std::string("Case 5 not cfg"));
    EXPECT_EQ(rows[0].value_text, std::string("Case 5"));
    EXPECT_EQ(rows[0].editable, 4);
    EXPECT_EQ(rows[0].refresh, 129);
    EXPECT_EQ(rows[0].access, 32u);
    EXPECT_EQ(rows[1].pnum, dbsy_octl_gn_bdpt_num);
    EXPECT_EQ(rows[1].ival, NODE_ADDRESS);
    EXPECT_EQ(rows[1].access, 4u);
    EXPECT_EQ(Trimmed(rows[2].value_text), "");
    EXPECT_EQ(rows[2].put, Start_gn_node_init);
    EXPECT_EQ(rows[3].value_text, Ph(FPH_Fail));
    EXPECT_EQ(rows[3].put, Start_gn_node_upload);
    EXPECT_EQ(rows[3].index2, NODE_POSITION);
}

TEST_F(NodeScreens, CircuitDeviceTypes)
{
    EXPECT_TRUE(Placeholder(Read(TAB_CIRCUIT_TYPES)));
    Db_putval(2, rfct_num_of_circuits, 1);
    // One row is expected for each of the two circuits of group 1.
    const std::vector<FIELD_CTX> rows = Read(TAB_CIRCUIT_TYPES, "nodetype=\"255\" combo=\"4\" arg1=\"1\" arg2=\"1\" arg3=\"1\"");
    ASSERT_EQ(rows.size(), 2u);
    for (uint16_t c = 1; c <= 2; ++c) {
        const FIELD_CTX& r = rows[c - 1];
        EXPECT_EQ(r.display_kind, DKIND_LIST_CB);
        EXPECT_EQ(r.options, Build_device_type_options);
        EXPECT_EQ(r.put, Fill_gn_device_list_evap);
        // No parameter is named here: the choice goes through the put function, with the circuit
        // number in the second index.
        EXPECT_EQ(r.pnum, 0);
        EXPECT_EQ(r.index2, c);
        EXPECT_EQ(r.width, 1);
        EXPECT_EQ(r.refresh, 129);
        EXPECT_EQ(r.access, 4u);
    }
}

TEST_F(NodeScreens, HvacUnitsAndTheirGenericNodes)
{
    // Two units; unit 1 run by a generic device whose node is the world's, tagged for it.
    Db_putval(2, hvac_num_of_ahu);
    Db_puts("AHU One", hvac_unit_name, 1);
    // The accessor counts units from 0, so this is unit 1, the same unit that the tag AH01 names.
    pv::hvac_cntl_mthd(0) = HVAC_CNTL_MTHD_GENERIC;
    Db_puts("AH01", POINT_KIND_DEF[BDPT_KIND_GN].tag_pnum, DB_IDX_POINT, NODE_POSITION);
    // Page 2 with index 0 is the HVAC device-type tab.
    std::vector<FIELD_CTX> rows = Read(0, "", 2);
    ASSERT_EQ(rows.size(), 2u);
    for (uint16_t u = 1; u <= 2; ++u) {
        const FIELD_CTX& r = rows[u - 1];
        EXPECT_EQ(r.put, Fill_gn_device_list_hvac);
        EXPECT_EQ(r.options, Build_device_type_options);
        EXPECT_EQ(r.display_kind, DKIND_LIST_CB);
        EXPECT_EQ(r.pnum, 2);
        EXPECT_EQ(r.index2, u);
        EXPECT_EQ(r.refresh, 65);
        EXPECT_EQ(r.access, 4u);
    }
    EXPECT_EQ(rows[0].label_text, std::string("AHU One"));

    // The unit's field nodes: the unit names the node's rows, a located node has a locate row.
    rows = Read(TAB_GROUP_NODES, "configuretype=\"5\" nodetype=\"255\" combo=\"6\" arg1=\"1\"");
    // One row more than for the plain generic node in the field-node case: the locate row at index
    // 2 moves the download and upload rows to 3 and 4.
    ASSERT_EQ(rows.size(), 5u);
    char device[32] = "";
    Db_gets(device, octl_generic_device_name, NODE_SLOT);
    EXPECT_EQ(rows[0].label_text, "AHU One " + std::string(device));
    EXPECT_EQ(rows[0].value_text, std::string("AHU One"));
    // The name row points at the unit's name, so an edit there addresses unit 1 and not the node's
    // own name.
    EXPECT_EQ(rows[0].pnum, hvac_unit_name);
    EXPECT_EQ(rows[0].index1, 1);
    EXPECT_EQ(rows[0].refresh, 65);
    EXPECT_EQ(rows[1].access, 8u);
    EXPECT_EQ(rows[2].label_text, "  " + Ph(FPH_Locate));
    EXPECT_EQ(rows[2].put, Request_hvac_node_setting);
    EXPECT_EQ(rows[2].index2, NODE_POSITION);
    EXPECT_EQ(rows[4].access, 8u);
}

TEST_F(NodeScreens, EveryNodeAlarmsOfCalculationsAndGenericNodesAndDuplicates)
{
    // These are places in hvac_page, whose tab 0 holds the device types, and not the TAB_
    // constants of the first page.
    constexpr int PAGE2 = 2, ALL = 1, CAL = 2, GN = 3, DUPLICATES = 4;
    Points(1, Bdpt_kind_from_number(16), 9);
    Points(1, Bdpt_kind_from_number(2), 4);
    // Every node: no selection column and no put.
    std::vector<FIELD_CTX> rows = Read(ALL, "", PAGE2);
    EXPECT_EQ(pv::syst_init_stat_display(), 2);
    // The generic node is planted first, yet the node of kind 2 is listed first.
    const std::vector<ENTRY> nodes = {{2, 4, 0, 0}, {16, 9, 0, 0}};
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label_text, Line(nodes, -1, true));
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(rows[m + 1].label_text, Line(nodes, m, true)) << m;
        EXPECT_EQ(rows[m + 1].put, nullptr);
        // The upload list puts the node number here. This list offers no action and leaves it at
        // 0.
        EXPECT_EQ(rows[m + 1].index1, 0);
        EXPECT_EQ(rows[m + 1].index2, m);
    }
    // Generic nodes' alarms: kind 16 + 1 and the node as indexes.
    pv::syst_init_stat_display() = 3;
    rows = Read(GN, "", PAGE2);
    EXPECT_EQ(pv::syst_init_stat_display(), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].pnum, alms_io_comm_error);
    EXPECT_EQ(rows[1].index1, 17);
    EXPECT_EQ(rows[1].index2, 9);
    // Calculation nodes: the calculated point's number.
    EXPECT_TRUE(Placeholder(Read(CAL, "", PAGE2)));
    // Marks the 96 calculation entries as unused, so that only the one set next can give rows.
    for (int q = 0; q < 96; ++q)
        pv::dbsy_cal_node_type(q) = BDPT_KIND_INVALID;
    // Element 11, counted from 0, is calculated point 12, the number under which its alarm level
    // is stored and which the row carries.
    pv::dbsy_cal_node_type(11) = BDPT_KIND_SI;
    Db_putval(2, alms_cal_comm_error, 12);
    rows = Read(CAL, "", PAGE2);
    // A header, a level row and an action row, so level 2 already brings the action row that level
    // 1 does not.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].pnum, alms_cal_comm_error);
    EXPECT_EQ(rows[1].index1, 12);
    EXPECT_EQ(rows[2].pnum, alms_cal_comm_fail_action);
    // Two nodes at one address of one subnet: a header and their two lines.
    EXPECT_TRUE(Placeholder(Read(DUPLICATES, "", PAGE2)));
    pv::ndb_no_nodes() = 2;
    for (int i = 0; i < 2; ++i) {
        pv::set::ndb_subnet(i, 16);
        pv::set::ndb_addr(i, 5);
    }
    rows = Read(DUPLICATES, "", PAGE2);
    DUP_NODE_ITEM items[DUP_LIST_SIZE];
    int32_t count = 0;
    // The expected lines come from the same finder and formatter, called here directly on the
    // planted nodes.
    ASSERT_EQ(Find_duplicate_node_addrs(items, &count), 2);
    ASSERT_EQ(rows.size(), 3u);
    char line[96];
    for (int j = 0; j < 2; ++j) {
        Format_duplicate_node_line(line, sizeof line, j, items, count);
        // The row's label holds only the first 50 characters of the formatted line, so the
        // expected text is cut to that length.
        EXPECT_EQ(rows[j + 1].label_text, std::string(line).substr(0, 50)) << j;
        EXPECT_EQ(rows[j + 1].index2, j);
    }
}
