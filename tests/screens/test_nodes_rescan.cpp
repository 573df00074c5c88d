// The field network's rescan and node selection through their members: the complete rescan
// asked of the system monitor (refused without a channel), the channel selection with its Modbus
// questions, the SNMP sort both ways, the SNMP selection compared as sets, the gateways chosen,
// the lost-packet statistics, the QZ2 module resets, and the locate rows of the RXT drives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_syst.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "host/host_clock.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "nodes/gnmsg.h"
#include "screens/refr/locate.h"
#include "screens/nodes/rescan.h"
#include "screens/nodes/webputs.h"
#include "screens/refr/casenodes.h"
#include "screens/system/netset.h"
#include "tests/screens/panel_test.h"
#include "web/engine/item_callbacks.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

std::vector<MSG_BUF> sent;
void Capture(MSG_BUF* m)
{
    sent.push_back(*m);
    Release_buffer(m, static_cast<TASK_ID>(m->destination & 0xFF));
}

class NodesRescan : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        sent.clear();
        for (TASK_ID id : {SMON_ID, IOID_ID})
            Install_task(id, Capture);
        for (int32_t r = 0; r < RESCAN_CHANNELS; ++r)
            pv::rscn_channel_select(r) = 0;
    }
    static std::vector<MSG_BUF> Sent()
    {
        Run_all_pending_tasks();
        std::vector<MSG_BUF> m;
        m.swap(sent);
        return m;
    }
    static bool Box_says(const char* text) { return std::string(messagebox_text).find(text) != std::string::npos; }
    static std::string Message()
    {
        std::string s = msg_line.text;
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

TEST_F(NodesRescan, ACompleteRescanNeedsAChannelAndAnAnswer)
{
    Put(PUF_Rescan_network);
    EXPECT_TRUE(Box_says("No channel selected!")) << messagebox_text;
    EXPECT_TRUE(Sent().empty());
    Messagebox_show(0, nullptr, "", "");

    pv::rscn_channel_select(RESCAN_CHANNEL_LON - 1) = 1;
    struct CASE {
        int32_t key;
        bool sends;
    } cases[] = {{'2', false}, {'1', true}};
    for (const CASE& c : cases) {
        popup_pending_screen = 0;
        const int32_t audit_before = Audit_newest_entry();
        Put(PUF_Rescan_network);
        ASSERT_TRUE(Messagebox_waits_for_key());
        Key('7');   // not an answer
        EXPECT_TRUE(Messagebox_waits_for_key());
        Key(c.key);
        EXPECT_FALSE(Messagebox_waits_for_key());
        const std::vector<MSG_BUF> m = Sent();
        if (!c.sends) {
            EXPECT_TRUE(m.empty());
            EXPECT_EQ(Audit_newest_entry(), audit_before);
            continue;
        }
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, 861);
        EXPECT_EQ(m[0].destination, (this_81_addr << 8 | SMON_ID));
        EXPECT_EQ(m[0].source, (this_unit_addr << 8 | MMIT_ID));
        EXPECT_EQ(m[0].tag, 78);
        EXPECT_EQ(m[0].command, 2);
        ASSERT_EQ(m[0].length, 1);
        EXPECT_EQ(m[0].payload[0], 1);
        EXPECT_EQ(pending_dialog_snum, 990207);
        EXPECT_EQ(Message(), Phrase_text(FPH_Rescan_message_sent___));
        EXPECT_NE(Audit_newest_entry(), audit_before);
    }
}

TEST_F(NodesRescan, TheStatusDialogOpensWhenItsCodeIsWrittenWhileTheDisplayWaitsForIt)
{
    // As the program installs it.
    syst_services.pending_dialog = Rescan_pending_dialog;
    const struct {
        int32_t waiting, written;
        MMI_ID opens;
    } cases[] = {{990207, 990207, SCN_99_0207}, {0, 990207, 0}, {990208, 990208, 0}, {990207, 990208, 0}};
    for (const auto& c : cases) {
        pending_dialog_snum = c.waiting;
        popup_pending_screen = 0;
        ASSERT_EQ(Gl_putval(0, syst_pending_dialog_snum), DB_AOK);
        ASSERT_EQ(Gl_putval(c.written, syst_pending_dialog_snum), DB_AOK);
        EXPECT_EQ(popup_pending_screen, c.opens) << c.waiting << " " << c.written;
        EXPECT_EQ(pending_dialog_snum, c.opens ? 0 : c.waiting) << "the wait ends once the dialog opens";
    }
    syst_services.pending_dialog = nullptr;
}

TEST_F(NodesRescan, ChannelsToggleWithTheirAuditAndModbusAlwaysAsks)
{
    // LON on and off by the channel rows; a row outside 1-4 stores nothing.
    for (int32_t expected : {1, 0}) {
        Focus(rscn_channel_select, 0, RESCAN_CHANNEL_LON);
        const int32_t before = Audit_newest_entry();
        Put(PUF_Set_rscn_chan_select);
        EXPECT_EQ(pv::rscn_channel_select(0), expected);
        EXPECT_NE(Audit_newest_entry(), before);
    }
    Focus(rscn_channel_select, 0, 5);
    Put(PUF_Set_rscn_chan_select);
    for (int32_t r = 0; r < RESCAN_CHANNELS; ++r)
        EXPECT_EQ(pv::rscn_channel_select(r), 0) << r;

    // Disabling Modbus is stored at once.
    pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1) = 1;
    Focus(rscn_channel_select, 0, RESCAN_CHANNEL_MODBUS);
    Put(PUF_Set_rscn_chan_select);
    EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1), 0);
    EXPECT_FALSE(draw_messagebox);

    // Enabling it asks: over an Ethernet host link it is refused, else '1' enables it.
    pv::ethe_rs485_or_eth485() = 1;
    Put(PUF_Set_rscn_chan_select);
    EXPECT_TRUE(Box_says("If you select I/O channel to")) << messagebox_text;
    Key('1');
    EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1), 0);
    pv::ethe_rs485_or_eth485() = 0;
    Focus(rscn_channel_select, 0, RESCAN_CHANNEL_MODBUS);
    Put(PUF_Set_rscn_chan_select);
    EXPECT_TRUE(Box_says("WARNING:")) << messagebox_text;
    EXPECT_TRUE(Box_says("Press key 2 to CANCEL")) << messagebox_text;
    EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1), 0);
    Key('1');
    EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1), 1);
}

TEST_F(NodesRescan, TheSnmpTableSortsByIpThenByLonAndNotDuringARescan)
{
    constexpr int32_t N = 5;
    const uint32_t ips[N] = {50, 40, 30, 20, 10};
    const uint16_t lons[N] = {3, 1, 5, 2, 4};
    pv::smgt_rscn_tot_nodes(0) = N;
    for (int32_t i = 0; i < N; ++i) {
        pv::smgt_jtc_detected_ip(i, 0) = static_cast<int32_t>(ips[i]);
        pv::smgt_jtc_detected_ip(i, 1) = i;
        pv::smgt_jtc_lon_address(i) = lons[i];
        pv::smgt_jtc_select_node(i) = static_cast<uint8_t>(i);
    }
    pv::syst_io_network_status() = 3;   // a rescan runs
    Put(PUF_Sort_snmp_node);
    EXPECT_EQ(pv::smgt_jtc_detected_ip(0, 0), 50);

    pv::syst_io_network_status() = 255;
    Put(PUF_Sort_snmp_node);
    EXPECT_EQ(Message(), "Sort through IP address.");
    for (int32_t i = 0; i < N; ++i) {
        EXPECT_EQ(pv::smgt_jtc_detected_ip(i, 0), 10 * (i + 1)) << i;
        // Each entry's other values moved with it.
        EXPECT_EQ(pv::smgt_jtc_detected_ip(i, 1), N - 1 - i) << i;
        EXPECT_EQ(pv::smgt_jtc_select_node(i), N - 1 - i) << i;
    }
    Put(PUF_Sort_snmp_node);
    EXPECT_EQ(Message(), "Sort through LON address.");
    for (int32_t i = 0; i < N; ++i)
        EXPECT_EQ(pv::smgt_jtc_lon_address(i), i + 1) << i;
    EXPECT_EQ(pv::smgt_jtc_detected_ip(0, 0), 40);
}

TEST_F(NodesRescan, TheSnmpSelectionIsComparedAsASet)
{
    for (int32_t i = 0; i < SNMP_CONFIGURED_MAX; ++i) {
        pv::raw::smgt_cfged_node_addr(i) = 255;
        cfg_snmps[i] = 255;
    }
    pv::raw::smgt_cfged_node_addr(0) = 7;
    pv::raw::smgt_cfged_node_addr(5) = 9;
    cfg_snmps[2] = 9;
    cfg_snmps[40] = 7;   // the same set, not packed
    send_rescan_msg = 0;
    Button(EXF_Snmp_select_exit);
    EXPECT_EQ(send_rescan_msg, 0);
    cfg_snmps[40] = 8;   // a changed entry past the first two
    Button(EXF_Snmp_select_exit);
    EXPECT_EQ(send_rescan_msg, 1);
}

TEST_F(NodesRescan, FiveGatewaysSelectedStoreTheFirstFourInListOrder)
{
    for (int32_t g = 1; g <= 6; ++g) {
        for (int32_t b = 1; b <= 6; ++b)
            pv::rscn_ip_gw_list_neuron_id(g - 1, b - 1) = static_cast<uint8_t>(g * 10 + b);
        pv::rscn_ip_gw_ndb_ip_addr(g - 1) = 1000 + g;
    }
    for (int32_t b = 0; b < 6; ++b)
        pv::rscn_ip_gw_list_neuron_id(6, b) = 0;   // the list ends
    refresh_mode = 5;
    Init(ENF_Init_ng640_select_node);
    ASSERT_EQ(pv::list_count(), 6);
    for (int32_t row : {1, 3, 4, 5, 6}) {
        Focus(0, 0, static_cast<uint16_t>(row));
        Put(PUF_Set_NG640_rscn_chan_select);
    }
    Button(EXF_NG640_select_exit);
    const int32_t expected[] = {1, 3, 4, 5};
    for (int32_t s = 0; s < 4; ++s) {
        EXPECT_EQ(pv::rscn_ip_gw_addr(s), 1000 + expected[s]) << s;
        EXPECT_EQ(pv::rscn_ip_neuron_id(s, 0), expected[s] * 10 + 1) << s;
    }
    // Drawn in full again, the list marks the four selected.
    refresh_mode = 5;
    Init(ENF_Init_ng640_select_node);
    EXPECT_EQ(pv::list_arg2(5), 0);
    EXPECT_EQ(pv::list_arg2(4), 1);
}

TEST_F(NodesRescan, TheLostPacketCountersOfEveryAddressAreCleared)
{
    for (int32_t a : {0, 100, 198})
        for (int32_t k : {0, 1})
            pv::raw::rscn_ip_udp_lost(a, k) = 5;
    Put(PUF_Clear_PI_device_lost_stats);
    for (int32_t a : {0, 100, 198})
        for (int32_t k : {0, 1})
            EXPECT_EQ(pv::rscn_ip_udp_lost(a, k), 0) << a << " " << k;
}

TEST_F(NodesRescan, Qz2ResetsGoToTheModuleAndTheColdOneAsksFirst)
{
    pv::list_dim1() = 12;
    Put(PUF_Request_QZ2_Warm_Reset);
    std::vector<MSG_BUF> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, QZ2_MSG_CODE);
    const uint8_t warm = m[0].payload[0];

    Put(PUF_Request_QZ2_Cold_Reset);
    EXPECT_TRUE(Box_says("WARNING")) << messagebox_text;
    EXPECT_TRUE(Sent().empty());
    Key('2');
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_TRUE(Sent().empty());
    Put(PUF_Request_QZ2_Cold_Reset);
    Key('1');
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].payload[0], warm);
}

TEST_F(NodesRescan, GenericGridSortsTheNetworksNodesByAddressTiesInTableOrder)
{
    struct NODE {
        int32_t subnet, addr;
    } nodes[] = {{18, 30}, {17, 5}, {18, 10}, {18, 30}, {18, 2}};
    pv::ndb_no_nodes() = 5;
    for (int32_t i = 0; i < 5; ++i) {
        pv::raw::ndb_subnet(i) = static_cast<uint8_t>(nodes[i].subnet);
        pv::raw::ndb_addr(i) = static_cast<uint8_t>(nodes[i].addr);
    }
    Init(ENF_Init_GN_Grid);
    ASSERT_EQ(pv::list_count(), 4);
    // Entry 0 the number of lines, then the nodes counted from 0.
    EXPECT_EQ(pv::list_arg1(0), 4);
    const int32_t expected[] = {5, 3, 1, 4};   // addresses 2, 10, 30, 30
    for (int32_t l = 0; l < 4; ++l)
        EXPECT_EQ(pv::list_arg1(l + 1), expected[l] - 1) << l;
}

// With the legacy processor selector 0 the QZ2 grid lists the modules with points and leaves
// the node table as it was.
TEST_F(NodesRescan, Qz2GridListsModulesWithPointsAndLeavesTheNodeTable)
{
    pv::ecio_legacy_iotype() = 0;
    for (int32_t a = 0; a < 99; ++a)
        pv::raw::ndb_node_to_idx(17, a) = 255;
    pv::dbsy_point_count(0, BDPT_KIND_RCO, 6) = 4;                 // module 7 has points
    pv::raw::ndb_node_to_idx(17, 11) = 3;               // module 12 has a node index
    Init(ENF_Init_QZ2_Grid);
    ASSERT_EQ(pv::list_count(), 1);
    EXPECT_EQ(pv::list_arg1(0), 1);   // entry 0: the number of lines
    EXPECT_EQ(pv::list_arg1(1), 7);
    EXPECT_EQ(pv::ndb_node_to_idx(17, 11), 3);
    pv::ecio_legacy_iotype() = 1;
    Init(ENF_Init_QZ2_Grid);
    ASSERT_EQ(pv::list_count(), 2);
    EXPECT_EQ(pv::list_arg1(2), 12);
}

TEST_F(NodesRescan, RuzServiceCodes)
{
    struct CASE {
        int32_t service;
        uint8_t code;
    } cases[] = {{1, 228}, {2, 128}, {0, 0}, {3, 0}, {-1, 0}};
    for (const CASE& c : cases)
        EXPECT_EQ(Ruz_service_code(c.service), c.code) << c.service;
}

// Compressor 9 of group 2 is drive 18: its name is that of rfcp_rxt_comp of group 2, compressor 9
// (not compressor 0 of group 3).
TEST_F(NodesRescan, TheRxtLocateNamesTheDriveOfItsOwnGroup)
{
    // The drive of group 2, compressor 9 at node address 41, the next group's first at 42.
    ASSERT_EQ(Db_putval(0xffff, rfcp_rxt_comp, 2, 9), DB_AOK);
    const int32_t p = Db_getval(rfcp_rxt_comp, 2, 9);
    ASSERT_GT(p, 0);
    Plant_set_address(BDPT_KIND_RX, p, 41);
    ASSERT_EQ(Db_putval(0xffff, rfcp_rxt_comp, 3, 1), DB_AOK);
    Plant_set_address(BDPT_KIND_RX, Db_getval(rfcp_rxt_comp, 3, 1), 42);
    std::memcpy(pv::raw::octl_name(Db_getval(rfcp_rxt_comp, 3, 1) - 1), "wrong drive", 11);
    BDPT_REC rec{};
    ASSERT_EQ(Db_getbp(&rec, rfcp_rxt_comp, 2, 9), DB_AOK);
    ASSERT_NE(rec.node, 0);
    std::memcpy(pv::raw::octl_name(rec.point - 1), "RXT drive 18", 12);
    cur_dim[DK_SG] = 2;
    cur_dim[DK_CP] = 9;
    EXPECT_EQ(Rxt_drive_number(), 18);
    node_req = NODE_REQ{};
    Put(PUF_Show_pin_msg_rxt);
    EXPECT_TRUE(Box_says("Press the service pin")) << messagebox_text;
    EXPECT_TRUE(Box_says("RXT drive 18")) << messagebox_text;
    EXPECT_EQ(node_req.timeout, 601);
    std::vector<MSG_BUF> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].tag, node_req.seq);
    EXPECT_EQ(m[0].code, 856);

    // A drive whose point names no node: nothing sent, no box.
    Messagebox_show(0, nullptr, "", "");
    messagebox_text[0] = '\0';
    node_req = NODE_REQ{};
    cur_dim[DK_CP] = 8;
    Put(PUF_Show_pin_msg_rxt);
    EXPECT_FALSE(Box_says("Press the service pin")) << messagebox_text;
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_TRUE(Sent().empty());
}

// The rescan asked from the web: with no message buffer it gives up after its time-out, sends
// nothing, awaits no dialog and writes no audit entry; with one it is sent at once.
TEST_F(NodesRescan, TheWebRescanWaitsForABufferTenSecondsAtMost)
{
    ASSERT_EQ(Db_putval(1, rscn_channel_select, RESCAN_CHANNEL_LON), DB_AOK);
    pending_dialog_snum = 0;
    const int32_t audit_before = Audit_newest_entry();
    const int32_t limit = os_buffer_limit;
    os_buffer_limit = os_buffers_out;
    const uint32_t start = Host_tick_ms();
    FIELD_CTX f{};
    EXPECT_EQ(Put_rescan_network(&f), PUT_RESCAN_NOT_SENT);
    const uint32_t waited = Host_tick_ms() - start;
    os_buffer_limit = limit;
    EXPECT_EQ(item_put_status, PUT_RESCAN_NOT_SENT);
    EXPECT_GE(waited, static_cast<uint32_t>(RESCAN_BUFFER_WAIT_MS));
    EXPECT_LT(waited, static_cast<uint32_t>(RESCAN_BUFFER_WAIT_MS + 1000));
    EXPECT_EQ(pending_dialog_snum, 0);
    EXPECT_EQ(Audit_newest_entry(), audit_before);
    EXPECT_TRUE(Sent().empty());

    EXPECT_EQ(Put_rescan_network(&f), 0);
    std::vector<MSG_BUF> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 861);
    EXPECT_EQ(pending_dialog_snum, 990207);
    EXPECT_NE(Audit_newest_entry(), audit_before);
}

class RescanByKeys : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        sent.clear();
        Install_task(SMON_ID, Capture);
        for (int32_t r = 0; r < RESCAN_CHANNELS; ++r)
            pv::rscn_channel_select(r) = 0;
    }
};

// Communications Menu, Rescan Network: LON switched on by Enter on its row, then the complete
// rescan confirmed with '1': one message to the system monitor and the status dialog.
TEST_F(RescanByKeys, LonSelectedThenACompleteRescanFromTheCommunicationsMenu)
{
    Open(SCN_08_0001);
    Open(SCN_08_0509);
    ASSERT_EQ(current_screen_moi, SCN_08_0509);
    EXPECT_TRUE(Screen_shows("Channel LONWORKS"));
    Key(KEY_ENTER);
    EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_LON - 1), 1);
    Mmi_refresh_screen();
    EXPECT_NE(Row(5).find("On"), std::string::npos) << Row(5);
    for (int32_t i = 0; i < 4; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_TRUE(Messagebox_waits_for_key());
    Key('1');
    Run_all_pending_tasks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 861);
    Mmi_refresh_screen();
    EXPECT_EQ(dialog_screen, SCN_99_0207);
}

// Rescan Channel Selection, SNMP Controllers: Sort twice (by IP, then by LON); leaving with a
// selection other than the configured one makes the channel screen ask for the rescan (7360),
// whose Complete rescan sends it to the system monitor and opens the status dialog.
TEST_F(RescanByKeys, TheSnmpControllersSortAndAChangedSelectionAsksForARescan)
{
    constexpr int32_t N = 3;
    const uint32_t ips[N] = {0x0a000003, 0x0a000002, 0x0a000001};
    const uint16_t lons[N] = {12, 30, 21};
    pv::smgt_rscn_tot_nodes(0) = N;
    for (int32_t i = 0; i < N; ++i) {
        pv::smgt_jtc_detected_ip(i, 0) = static_cast<int32_t>(ips[i]);
        pv::smgt_jtc_lon_address(i) = lons[i];
    }
    pv::syst_io_network_status() = 255;
    for (int32_t i = 0; i < SNMP_CONFIGURED_MAX; ++i) {
        pv::raw::smgt_cfged_node_addr(i) = 255;
        cfg_snmps[i] = 255;
    }
    pv::raw::smgt_cfged_node_addr(3) = 7;   // one controller configured: the screen copies it
    Open(SCN_08_0001);
    Open(SCN_08_0509);
    Open(SCN_08_0508);
    EXPECT_TRUE(Screen_shows("10.0.0.3"));
    for (int32_t i = 0; i < 10; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Sort through IP address."));
    EXPECT_NE(Row(5).find("10.0.0.1"), std::string::npos) << Row(5);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Sort through LON address."));
    EXPECT_NE(Row(5).find("12"), std::string::npos) << Row(5);

    // Unchanged: back on the channel screen nothing is asked.
    Key(KEY_ESC);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0509);
    EXPECT_EQ(dialog_screen, 0);

    // A changed selection: leaving asks for the rescan.
    Open(SCN_08_0508);
    EXPECT_EQ(cfg_snmps[3], 7);
    cfg_snmps[3] = 21;
    Key(KEY_ESC);
    Mmi_refresh_screen();
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0509);
    ASSERT_EQ(dialog_screen, SCN_99_0206);
    EXPECT_TRUE(Screen_shows("SNMP selection changed"));
    Key(KEY_ENTER);
    Run_all_pending_tasks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 861);
    EXPECT_EQ(sent[0].tag, 78);
    Mmi_refresh_screen();
    EXPECT_EQ(dialog_screen, SCN_99_0207);
}

// Rescan Channel Selection, IP Gateways: each found gateway with its address; Enter marks it, and
// leaving stores the marked ones.
TEST_F(RescanByKeys, GatewaysAreListedMarkedAndStoredOnLeaving)
{
    for (int32_t g = 1; g <= 3; ++g) {
        for (int32_t b = 1; b <= 6; ++b)
            pv::rscn_ip_gw_list_neuron_id(g - 1, b - 1) = static_cast<uint8_t>(g * 10 + b);
        pv::rscn_ip_gw_ndb_ip_addr(g - 1) = static_cast<int32_t>(0xc0a80000u + static_cast<uint32_t>(g));
    }
    for (int32_t b = 0; b < 6; ++b)
        pv::rscn_ip_gw_list_neuron_id(3, b) = 0;   // the list ends
    Open(SCN_08_0001);
    Open(SCN_08_0509);
    Open(SCN_08_0512);
    Mmi_refresh_screen();
    EXPECT_EQ(pv::list_count(), 3);
    EXPECT_NE(Row(5).find("192.168.0.1"), std::string::npos) << Row(5);
    EXPECT_NE(Row(7).find("192.168.0.3"), std::string::npos) << Row(7);
    EXPECT_EQ(Row(8).find("192.168"), std::string::npos) << Row(8);
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    Key(KEY_ESC);
    EXPECT_EQ(pv::rscn_ip_gw_addr(0), static_cast<int32_t>(0xc0a80002u));
    EXPECT_EQ(pv::rscn_ip_neuron_id(0, 0), 21);
    EXPECT_EQ(pv::rscn_ip_gw_addr(1), 0);
}

// Node Lists, I/O Modules: the modules with points are listed; a line opens the module's details,
// which ask the module (request 3); warm reset sends 1, cold reset asks first and '1' sends 2.
TEST_F(RescanByKeys, Qz2ModulesAreListedAndALineOpensTheDetailsWithTheResets)
{
    Install_task(IOID_ID, Capture);
    pv::ecio_legacy_iotype() = 1;
    for (int32_t a = 0; a < 99; ++a)
        pv::raw::ndb_node_to_idx(17, a) = 255;
    pv::dbsy_point_count(0, BDPT_KIND_RCO, 3) = 2;   // module 4
    pv::dbsy_point_count(0, BDPT_KIND_RCO, 8) = 5;   // module 9
    Open(SCN_08_0001);
    Open(SCN_08_0102);
    Open(SCN_08_0302);
    Mmi_refresh_screen();
    EXPECT_EQ(pv::list_count(), 2);
    EXPECT_NE(Row(4).find("  4"), std::string::npos) << Row(4);
    EXPECT_NE(Row(5).find("  9"), std::string::npos) << Row(5);
    EXPECT_EQ(Row(6).find_first_not_of(' '), std::string::npos) << Row(6);
    sent.clear();
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0303);
    EXPECT_EQ(pv::list_dim1(), 9);
    Run_all_pending_tasks();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload[0], 3);
    sent.clear();
    // Warm reset (the field focused on entry), then cold reset with its question.
    Key(KEY_ENTER);
    Run_all_pending_tasks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload[0], 1);
    sent.clear();
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_TRUE(Messagebox_waits_for_key());
    Run_all_pending_tasks();
    EXPECT_TRUE(sent.empty());
    Key('1');
    Run_all_pending_tasks();
    // The cold reset; the redrawn details may ask the module again.
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload[0], 2);
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].payload[0], 3) << i;
}

// Node Lists, IP Gateways: with the service door open a gateway's line opens the devices behind
// it, by address, with their packet counts; Clear statistics zeroes the counters.
TEST_F(RescanByKeys, AGatewaysLineOpensItsDevicesWhoseStatisticsClear)
{
    struct NODE {
        const char* model;
        int32_t addr, gateway;
    } nodes[] = {{"QZD-9", 9, 255}, {"81037200", 40, 255}, {"QZD-1", 7, 1}, {"QZD-2", 3, 1}, {"QZD-3", 5, 0}};
    pv::ndb_no_nodes() = 5;
    cur_dim[DK_GW] = 0;
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(Db_puts(nodes[i].model, ndb_generic_model_id, i + 1), DB_AOK);
        pv::raw::ndb_addr(i) = static_cast<uint8_t>(nodes[i].addr);
        pv::raw::ndb_gateway(i) = static_cast<uint8_t>(nodes[i].gateway);
    }
    pv::raw::rscn_ip_udp_lost(6, 0) = 12;   // address 7: sent 12, received 10
    pv::raw::rscn_ip_udp_lost(6, 1) = 10;
    back_door_open = 1;
    Open(SCN_08_0001);
    Open(SCN_08_0102);
    Open(SCN_08_0306);
    Mmi_refresh_screen();
    EXPECT_EQ(pv::list_count(), 1);
    EXPECT_NE(Row(4).find(" 40"), std::string::npos) << Row(4);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    back_door_open = 0;
    ASSERT_EQ(current_screen_moi, SCN_08_0307);
    EXPECT_EQ(pv::list_count(), 2);
    EXPECT_NE(Row(4).find("  3"), std::string::npos) << Row(4);
    EXPECT_NE(Row(5).find("  7"), std::string::npos) << Row(5);
    EXPECT_NE(Row(5).find("12"), std::string::npos) << Row(5);
    EXPECT_EQ(Row(6).find_first_not_of(' '), std::string::npos) << Row(6);
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::rscn_ip_udp_lost(6, 0), 0);
    EXPECT_EQ(pv::rscn_ip_udp_lost(6, 1), 0);
}

// Node Lists, Light Panels: Right of a panel is its Locate; Enter asks the panel to identify
// itself and names it in the box.
TEST_F(RescanByKeys, ALightPanelIsLocatedFromItsLine)
{
    Plant_set_address(BDPT_KIND_LP, 2, 30);
    ASSERT_EQ(Db_putval(1, lite_num_of_panels), DB_AOK);
    Qz_point_owner(lite_panel_addr, 2, {1});
    ASSERT_EQ(Gl_putval(2, lite_panel_addr, 1), DB_AOK);
    BDPT_REC rec{};
    ASSERT_EQ(Db_getbp(&rec, lite_panel_addr, 1), DB_AOK);
    ASSERT_NE(rec.node, 0);
    std::memcpy(pv::raw::octl_name(rec.point - 1), "Panel East", 10);
    node_req = NODE_REQ{};
    Open(SCN_08_0001);
    Open(SCN_08_0102);
    Open(SCN_08_0112);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Locate"));
    Key(KEY_RIGHT);
    Key(KEY_ENTER);
    EXPECT_NE(std::string(messagebox_text).find("Press the service pin"), std::string::npos) << messagebox_text;
    EXPECT_NE(std::string(messagebox_text).find("Panel East"), std::string::npos) << messagebox_text;
    EXPECT_EQ(node_req.timeout, 601);
    EXPECT_EQ(current_screen_moi, SCN_08_0112);
}

}  // namespace
