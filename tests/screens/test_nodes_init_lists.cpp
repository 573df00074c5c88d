// The node initialisation and upload lists driven by keys from the main menu: the rack's generic
// and 59x nodes from the rack service menu, each row starting the download of its node; the mark
// lists of the generic nodes under Communications → Field Nodes, marking rows and "All", starting
// the download or upload of the marked nodes through the real MMI reply handling, an offline node
// stamped failed; the refusal while a request waits; the unknown nodes.
#include <string>
#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/mmireply.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/nodereply.h"
#include "screens/nodes/nodelists.h"
#include "control/refr/refr_plant.h"
#include "system/nodeinit.h"
#include "system/nodesteps.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, GROUP = 1;
constexpr int32_t CIRCUIT_GN = 1, CIRCUIT_59 = 2;
constexpr int32_t TYPE_59X = 2, TYPE_GENERIC = 6;
// Generic nodes: positions and addresses; the third has no device file and is never offered.
constexpr int32_t GN_A = 7, GN_A_ADDR = 21, GN_B = 8, GN_B_ADDR = 22, GN_NOFILE = 9, GN_NOFILE_ADDR = 23;
constexpr int32_t QZ59_FIRST = 4, QZ59_FIRST_ADDR = 31;
constexpr int64_t NOW = 1800000000;
// Rows of the mark lists: the start row, the "All" header, the first node.
constexpr int32_t START_ROW = 4, HEADER_ROW = 6, FIRST_NODE_ROW = 7;
constexpr int32_t MARK_COL = 1, NAME_COL = 5, TIME_COL = 22;

class NodeInitLists : public PanelTest {
protected:
    std::vector<NODE_MSG> sent;
    void SetUp() override
    {
        PanelTest::SetUp();
        MMI_SERVICES s = mmi_services;
        s.node_init_step = Node_init_step;
        s.gn_init_step = Gn_init_step;
        s.gn_upload_step = Gn_upload_step;
        s.octl_store_reply = Octl_store_reply;
        Mmi_set_services(s);
        Plant_capture_node_msgs();
        pv::syst_current_tot_sec() = NOW;
        node_req.busy = NODE_REQ_IDLE;
        // Device slot 1: twelve writable parameters, no main switch.
        DEVICE_SLOT& d = *Dev_slot_define(1, "QZ2-TEST", 1, 0);
        for (int32_t p = 1; p <= 12; ++p) {
            Dev_parm_define(1, p, 'I', 0, 0, 0, "p");
            d.parm[p - 1].pnum = static_cast<uint16_t>(100 + p);
        }
        // Rack A: one suction group with a generic circuit of two nodes and a 59x circuit of three.
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, GROUP), DB_AOK);
        ASSERT_EQ(Db_putval(TYPE_GENERIC, rfct_type, GROUP, CIRCUIT_GN), DB_AOK);
        ASSERT_EQ(Db_putval(TYPE_59X, rfct_type, GROUP, CIRCUIT_59), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfgn_num_of_gn_in_circ, GROUP, CIRCUIT_GN), DB_AOK);
        ASSERT_EQ(Db_putval(3, rf59_num_of_qzc594s_in_circ, GROUP, CIRCUIT_59), DB_AOK);
        Gn(GN_A, GN_A_ADDR, "Case A", true);
        Gn(GN_B, GN_B_ADDR, "Case B", true);
        Gn(GN_NOFILE, GN_NOFILE_ADDR, "No file", true);
        pv::raw::octl_generic_file_idx(GN_NOFILE - 1) = 0;
        Plant_store(rfgn_addr, GN_A, GROUP, CIRCUIT_GN, 1);
        Plant_store(rfgn_addr, GN_B, GROUP, CIRCUIT_GN, 2);
        for (int32_t k = 0; k < 3; ++k) {
            Plant_node(BDPT_KIND_59X, QZ59_FIRST + k, QZ59_FIRST_ADDR + k, GROUP, CIRCUIT_59);
            Plant_store(rf59_addr, QZ59_FIRST + k, GROUP, CIRCUIT_59, k + 1);
        }
        ASSERT_TRUE(Mmi_cell_set(1, RACK));
    }
    static void Gn(int32_t position, int32_t address, const char* name, bool online)
    {
        Plant_node(BDPT_KIND_GN, position, address, GROUP, CIRCUIT_GN);
        ASSERT_EQ(Db_puts(name, octl_name, DB_IDX_POINT, position), DB_AOK);
        pv::raw::octl_generic_file_idx(position - 1) = 1;
        pv::dbsy_node_status(BDPT_KIND_GN, address - 1) = online ? 1 : 0;
    }
    // Answers every generic request (commands 1, 3 and 5) with the empty reply through the MMI's
    // reply handling, as the simulated network does, until nothing more is sent.
    void Run_network()
    {
        for (int32_t guard = 0; guard < 200; ++guard) {
            std::vector<NODE_MSG> m = Plant_take_node_msgs();
            if (m.empty())
                return;
            for (const NODE_MSG& x : m) {
                sent.push_back(x);
                MSG_BUF r;
                if (Plant_generic_empty_reply(x, &r))
                    Mmi_reply(&r);
            }
            Run_all_pending_tasks();
        }
        FAIL() << "the sequence does not end";
    }
    std::vector<int32_t> Destinations(uint16_t code) const
    {
        std::vector<int32_t> d;
        for (const NODE_MSG& m : sent)
            if (m.code == code && (d.empty() || d.back() != m.destination))
                d.push_back(m.destination);
        return d;
    }
    static void Refresh() { Mmi_refresh_screen(); }
    static std::string Mark(int32_t row) { return Row(row).substr(MARK_COL, 1); }
    static void To_rack_service()
    {
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        Open(SCN_01_0901);
    }
    static void To_field_nodes()
    {
        Open(SCN_08_0001);
        Open(SCN_08_0102);
    }
    static void Down(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Key(KEY_DOWN);
    }
};

// Rack Service → Generic Node Init lists the generic circuit's two nodes by address; Enter on the
// second downloads that node alone, with its progress on the message line, until the node's
// status and time are stamped.
TEST_F(NodeInitLists, RackServiceGenericInitDownloadsTheChosenNode)
{
    To_rack_service();
    Open(SCN_01_1064);
    Refresh();
    EXPECT_NE(Row(6).find(std::to_string(GN_A_ADDR)), std::string::npos) << Row(6);
    EXPECT_NE(Row(7).find(std::to_string(GN_B_ADDR)), std::string::npos) << Row(7);
    EXPECT_NE(Row(7).find("Init"), std::string::npos) << Row(7);
    EXPECT_EQ(Row(8).find("Init"), std::string::npos) << "no third node: " << Row(8);
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    EXPECT_NE(std::string(msg_line.text).find("Wait...writing to Generic 22 (1)"), std::string::npos) << msg_line.text;
    Run_network();
    EXPECT_EQ(Destinations(GN_MSG_CODE), std::vector<int32_t>({GN_B_ADDR}));
    EXPECT_NE(std::string(msg_line.text).find("Operation Successful"), std::string::npos) << msg_line.text;
    EXPECT_EQ(pv::octl_init_status(GN_B - 1), 1);
    EXPECT_EQ(pv::octl_init_time(GN_B - 1), NOW);
    EXPECT_EQ(pv::octl_init_time(GN_A - 1), 0) << "the other node is untouched";
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

// Rack Service → QZC 59x Init lists the 59x circuit's three controllers; Enter on the second starts
// the download of that row's circuit and case, whatever was selected before.
TEST_F(NodeInitLists, RackService59xInitStartsTheCircuitDownload)
{
    To_rack_service();
    Open(SCN_01_0919);
    Refresh();
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_NE(Row(6 + k).find(std::to_string(QZ59_FIRST_ADDR + k)), std::string::npos) << Row(6 + k);
    EXPECT_EQ(Row(9).find("Init"), std::string::npos) << Row(9);
    cur_dim[DK_CT] = CIRCUIT_GN;   // the selection before: another circuit
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    EXPECT_EQ(current_evaporator, 1);
    std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_FALSE(m.empty()) << "the download sends its first message";
    EXPECT_EQ(m[0].code, 255);
    EXPECT_EQ(cur_dim[DK_CT], CIRCUIT_59) << "the row's circuit";
    EXPECT_EQ(cur_dim[DK_CA], 2) << "the row's case";
    EXPECT_NE(node_req.busy, NODE_REQ_IDLE);
}

// Field Nodes → Initialize Generic Nodes offers the nodes with an address and a device file; Enter
// marks a row, "All" marks every row and a second time clears them; Start downloads the marked
// nodes one after the other, the offline one stamped failed without a message, and the status
// list of the generic nodes follows.
TEST_F(NodeInitLists, MarkListDownloadsTheMarkedNodesSkippingAnOfflineOne)
{
    To_field_nodes();
    Open(SCN_01_1205);
    Refresh();
    EXPECT_NE(Row(FIRST_NODE_ROW).find("Case A"), std::string::npos) << Row(FIRST_NODE_ROW);
    EXPECT_NE(Row(FIRST_NODE_ROW + 1).find("Case B"), std::string::npos) << Row(FIRST_NODE_ROW + 1);
    EXPECT_FALSE(Screen_shows("No file")) << "a node without a device file is not offered";
    EXPECT_NE(Row(FIRST_NODE_ROW).substr(TIME_COL).find("Unknown"), std::string::npos) << Row(FIRST_NODE_ROW);
    EXPECT_EQ(pv::list_count(), 2);

    // "All" twice leaves no row marked; then row 2 alone.
    Key(KEY_ENTER);
    Refresh();
    EXPECT_EQ(Mark(HEADER_ROW), "X");
    EXPECT_EQ(Mark(FIRST_NODE_ROW), "X");
    EXPECT_EQ(Mark(FIRST_NODE_ROW + 1), "X");
    Key(KEY_ENTER);
    Refresh();
    EXPECT_EQ(Mark(FIRST_NODE_ROW), " ");
    EXPECT_EQ(Mark(FIRST_NODE_ROW + 1), " ");
    EXPECT_EQ(pv::octl_init_list(0) + pv::octl_init_list(1), 0);
    Down(2);
    Key(KEY_ENTER);
    Refresh();
    EXPECT_EQ(Mark(FIRST_NODE_ROW), " ");
    EXPECT_EQ(Mark(FIRST_NODE_ROW + 1), "X");
    EXPECT_EQ(pv::octl_init_list(1), GN_B);

    // Both marked, node A offline: only B is sent to, A is stamped failed.
    Key(KEY_UP);
    Key(KEY_ENTER);
    pv::dbsy_node_status(BDPT_KIND_GN, GN_A_ADDR - 1) = 0;
    Key(KEY_UP);
    Key(KEY_UP);
    ASSERT_EQ(screen_fields[current_location].row, START_ROW);
    Key(KEY_ENTER);
    EXPECT_EQ(current_screen_moi, SCN_01_1205) << "the run goes on while the list stays";
    EXPECT_EQ(Db_getval(syst_node_stat_display), 22);
    EXPECT_EQ(Db_getval(syst_init_stat_display), 1);
    Run_network();
    EXPECT_EQ(Destinations(GN_MSG_CODE), std::vector<int32_t>({GN_B_ADDR}));
    EXPECT_EQ(pv::octl_init_status(GN_A - 1), 0);
    EXPECT_EQ(pv::octl_init_time(GN_A - 1), NOW);
    EXPECT_EQ(pv::octl_init_status(GN_B - 1), 1);
    EXPECT_EQ(pv::octl_init_time(GN_B - 1), NOW);
    EXPECT_EQ(octl_init_seq_flag, NODE_STEP_SELECTED);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    // The list, drawn again, shows A as "Fail", B with its time.
    Refresh_request(REFRESH_REDRAW);
    Refresh();
    EXPECT_NE(Row(FIRST_NODE_ROW).substr(TIME_COL).find("Fail"), std::string::npos) << Row(FIRST_NODE_ROW);
    EXPECT_EQ(Row(FIRST_NODE_ROW + 1).substr(TIME_COL).find("Unknown"), std::string::npos) << Row(FIRST_NODE_ROW + 1);
}

// Upload Generic Nodes: the marked node's settings are read back (command 1) and its upload is
// stamped; the start while a request waits only says "Operation Failed" and sends nothing.
TEST_F(NodeInitLists, UploadListReadsBackTheMarkedNodeAndIsRefusedWhileBusy)
{
    To_field_nodes();
    Open(SCN_01_1206);
    Refresh();
    Down(1);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::octl_upload_list(0), GN_A);
    node_req.busy = NODE_REQ_WAITING;
    Upload_GN_parameters_alt();
    EXPECT_NE(std::string(msg_line.text).find("Operation Failed"), std::string::npos) << msg_line.text;
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    node_req.busy = NODE_REQ_IDLE;
    Keys({KEY_UP, KEY_UP});
    ASSERT_EQ(screen_fields[current_location].row, START_ROW);
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(syst_init_stat_display), 3);
    Run_network();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].destination, GN_A_ADDR);
    EXPECT_EQ(sent[0].payload[0], 1);
    EXPECT_EQ(pv::octl_upload_status(GN_A - 1), 1);
    EXPECT_EQ(pv::octl_upload_time(GN_A - 1), NOW);
    EXPECT_EQ(pv::octl_upload_time(GN_B - 1), 0);
    Refresh_request(REFRESH_REDRAW);
    Refresh();
    EXPECT_EQ(Row(FIRST_NODE_ROW).substr(TIME_COL).find("Unknown"), std::string::npos) << Row(FIRST_NODE_ROW);
}

// Field Nodes → Unknown Nodes shows the nodes of an unknown board type by their identity, one a
// page.
TEST_F(NodeInitLists, UnknownNodesShowsTheUnknownBoardsIdentity)
{
    constexpr int32_t UNKNOWN_BOARD = 255;
    pv::ndb_no_nodes() = 2;
    ASSERT_EQ(Db_putval(3, ndb_board_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(UNKNOWN_BOARD, ndb_board_type, 2), DB_AOK);
    for (int32_t k = 1; k <= 8; ++k)
        ASSERT_EQ(Db_putval(k, ndb_id_string, 2, k), DB_AOK);
    To_field_nodes();
    Open(SCN_08_0305);
    Refresh();
    EXPECT_EQ(pv::list_count(), 1);
    EXPECT_TRUE(Screen_shows("0x0102030405060708 hex")) << Row(5);
}

}  // namespace

namespace {
// Rack B (the second rack) holds one suction group with a DERU circuit of two controllers, a RUZ
// circuit of one and a JTC circuit of one.
constexpr int32_t CASE_RACK = 1, CASE_GROUP = 1;
constexpr int32_t CT_DERU = 1, CT_RUZ = 2, CT_JTC = 3;
constexpr int32_t DERU_POS = 3, DERU_ADDR = 41, RUZ_POS = 5, RUZ_ADDR = 51, JTC_POS = 6, JTC_ADDR = 61;
constexpr uint8_t EMPTY_REPLY = 32;

class CaseControllerInit : public PanelTest {
protected:
    std::vector<NODE_MSG> sent;
    void SetUp() override
    {
        PanelTest::SetUp();
        MMI_SERVICES s = mmi_services;
        s.node_init_step = Node_init_step;
        s.octl_store_reply = Octl_store_reply;
        Mmi_set_services(s);
        Plant_capture_node_msgs();
        pv::syst_current_tot_sec() = NOW;
        node_req.busy = NODE_REQ_IDLE;
        ASSERT_EQ(Db_puts("A", refr_racks_id, CASE_RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, CASE_RACK), DB_AOK);
        ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, CASE_GROUP), DB_AOK);
        ASSERT_EQ(Db_putval_of<rfct_type>(RFCT_TYPE_DERU, CASE_GROUP, CT_DERU), DB_AOK);
        ASSERT_EQ(Db_putval_of<rfct_type>(RFCT_TYPE_RUZ, CASE_GROUP, CT_RUZ), DB_AOK);
        ASSERT_EQ(Db_putval_of<rfct_type>(RFCT_TYPE_NOT_AVAILABLE, CASE_GROUP, CT_JTC), DB_AOK);
        ASSERT_EQ(Db_putval(2, rfdm_num_of_dm_in_circ, CASE_GROUP, CT_DERU), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfdc_num_of_dc_in_circ, CASE_GROUP, CT_RUZ), DB_AOK);
        for (int32_t k = 0; k < 2; ++k) {
            Plant_node(BDPT_KIND_DM, DERU_POS + k, DERU_ADDR + k, CASE_GROUP, CT_DERU);
            Plant_store(rfdm_addr, DERU_POS + k, CASE_GROUP, CT_DERU, k + 1);
        }
        Plant_node(BDPT_KIND_DC, RUZ_POS, RUZ_ADDR, CASE_GROUP, CT_RUZ);
        Plant_store(rfdc_addr, RUZ_POS, CASE_GROUP, CT_RUZ, 1);
        Plant_node(BDPT_KIND_JT, JTC_POS, JTC_ADDR, CASE_GROUP, CT_JTC);
        Plant_store(rfjt_addr, JTC_POS, CASE_GROUP, CT_JTC, 1);
        ASSERT_TRUE(Mmi_cell_set(1, CASE_RACK));
    }
    // Main menu → Refrigeration → the rack → Rack Service → Case Controller Init → `list`.
    static void To_list(MMI_ID list)
    {
        Open(SCN_01_0001);
        Open(SCN_01_0002);
        Open(SCN_01_0901);
        Open(SCN_01_0913);
        Open(list);
        Mmi_refresh_screen();
    }
    // Answers each message to `address` with the empty reply through the MMI's reply handling, as
    // a node that stores its settings does, until nothing more is sent; other nodes stay silent.
    void Answer(int32_t address)
    {
        for (int32_t guard = 0; guard < 50; ++guard) {
            std::vector<NODE_MSG> m = Plant_take_node_msgs();
            if (m.empty())
                return;
            for (const NODE_MSG& x : m) {
                sent.push_back(x);
                if ((x.destination & 0xFF) != address)
                    continue;
                MSG_BUF r{};
                r.kind = MSG_DATA;
                r.code = x.code;
                r.source = x.destination;
                r.destination = x.source;
                r.tag = x.tag;
                r.command = EMPTY_REPLY;
                Mmi_reply(&r);
            }
            Run_all_pending_tasks();
        }
        FAIL() << "the download does not end";
    }
    static void Time_out()
    {
        for (int32_t t = 0; t <= NODE_REQ_TIMEOUT_TICKS && node_req.busy != NODE_REQ_IDLE; ++t)
            Node_req_tick();
    }
    static std::string Line() { return msg_line.text; }
    std::vector<int32_t> Records_to(int32_t address) const
    {
        std::vector<int32_t> r;
        for (const NODE_MSG& m : sent)
            if ((m.destination & 0xFF) == address && m.payload.size() >= 2)
                r.push_back(m.payload[0] << 8 | m.payload[1]);
        return r;
    }
};
}  // namespace

// Case Controller Init → DERU Init lists the DERU circuit's two controllers; Enter on the second
// downloads its circuit's ten records to it, whatever circuit was selected before, and the node
// is stamped.  The first, which does not answer, fails after the time-out, stamped failed, with
// the request free again.
TEST_F(CaseControllerInit, DeruInitDownloadsTheRowsController)
{
    To_list(SCN_01_0910);
    EXPECT_NE(Row(6).find(std::to_string(DERU_ADDR)), std::string::npos) << Row(6);
    EXPECT_NE(Row(7).find(std::to_string(DERU_ADDR + 1)), std::string::npos) << Row(7);
    EXPECT_EQ(Row(8).find("Init"), std::string::npos) << Row(8);
    cur_dim[DK_CT] = CT_RUZ;   // the selection before: another circuit
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    Answer(DERU_ADDR + 1);
    EXPECT_EQ(Records_to(DERU_ADDR + 1), std::vector<int32_t>({100, 200, 300, 400, 500, 600, 700, 800, 820, 900}));
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(DERU_POS + 1 - 1), 1);
    EXPECT_EQ(pv::octl_init_time(DERU_POS + 1 - 1), NOW);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    sent.clear();
    Key(KEY_UP);
    Key(KEY_ENTER);
    Answer(0);
    EXPECT_EQ(Records_to(DERU_ADDR), std::vector<int32_t>({100}));
    Time_out();
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(DERU_POS - 1), 0);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

// Case Controller Init → RUZ Init: Enter on the controller's row downloads eleven records, then
// "Operation Successful"; a second run against the silent controller fails after the time-out.
TEST_F(CaseControllerInit, RuzInitDownloadsTheRowsController)
{
    To_list(SCN_01_0911);
    EXPECT_NE(Row(6).find(std::to_string(RUZ_ADDR)), std::string::npos) << Row(6);
    Key(KEY_ENTER);
    Answer(RUZ_ADDR);
    EXPECT_EQ(Records_to(RUZ_ADDR),
              std::vector<int32_t>({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}));
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(RUZ_POS - 1), 1);

    sent.clear();
    Key(KEY_ENTER);
    Answer(0);
    Time_out();
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(RUZ_POS - 1), 0) << "the silent controller is stamped failed";
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

// Case Controller Init → JTC Init: Enter sends the controller its one initialisation message; an
// answer ends it successful, and silence fails after the JTC's own 60-tick wait, not before.
TEST_F(CaseControllerInit, JtcInitSendsItsMessageAndWaitsSixtyTicks)
{
    To_list(SCN_01_0912);
    EXPECT_NE(Row(6).find(std::to_string(JTC_ADDR)), std::string::npos) << Row(6);
    Key(KEY_ENTER);
    Answer(JTC_ADDR);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination & 0xFF, JTC_ADDR);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();

    sent.clear();
    Key(KEY_ENTER);
    Answer(0);
    ASSERT_EQ(sent.size(), 1u);
    for (int32_t t = 0; t < JTC_INIT_TIMEOUT_TICKS - 1; ++t)
        Node_req_tick();
    EXPECT_NE(node_req.busy, NODE_REQ_IDLE) << "still waiting before its 60 ticks";
    Node_req_tick();
    Node_req_tick();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
}
