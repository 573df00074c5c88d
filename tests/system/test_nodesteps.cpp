// The generic-node sequences driven by the real MMI reply handling: the initialisation download
// of a node with a main switch, the upload, the all-nodes run over a list with an offline node,
// the part counts, the 120th list entry and the refusals while a request waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/mmireply.h"
#include "Mmi/mmisvc.h"
#include "Mmi/fieldval.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/nodecmds.h"
#include "nodes/nodereply.h"
#include "system/nodesteps.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"

namespace {

constexpr int UNIT = 3;
constexpr int POSITION = 7, ADDRESS = 21;

class NodeSteps : public QzDbTest {
protected:
    std::vector<NODE_MSG> sent;   // every node message, in order
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Qz_install_phrases();
        this_unit_addr = UNIT;
        this_81_addr = UNIT;
        MMI_SERVICES s{};
        s.node_init_step = Node_init_step;
        s.gn_init_step = Gn_init_step;
        s.gn_upload_step = Gn_upload_step;
        s.ct_init_step = Ct_init_step;
        s.gn_case_quick_setup = Gn_case_quick_setup;
        s.octl_store_reply = Octl_store_reply;
        Mmi_set_services(s);
        Plant_capture_node_msgs();
        pv::syst_current_tot_sec() = 1800000000;
    }
    void TearDown() override
    {
        this_unit_addr = 0;
        this_81_addr = 0;
        QzDbTest::TearDown();
    }
    // Device slot 1: `count` writable parameters numbered 100 + i; parameter 1 the main switch when
    // asked.
    static void Device(int count, bool main_switch)
    {
        DEVICE_SLOT& d = *Dev_slot_define(1, "QZ2-TEST", 1, 0);
        for (int p = 1; p <= count; ++p) {
            Dev_parm_define(1, p, 'I', 0, 0, 0, "p");
            d.parm[p - 1].pnum = static_cast<uint16_t>(100 + p);
        }
        d.function[DEVF_MAIN_SWITCH] = main_switch ? 1 : 0;
    }
    static void Node(int position, int address, bool online)
    {
        Plant_node(BDPT_KIND_GN, position, address, 1, 1);
        pv::raw::octl_generic_file_idx(position - 1) = 1;
        pv::dbsy_node_status(BDPT_KIND_GN, address - 1) = online ? 1 : 0;
    }
    // Answers every waiting generic request as the simulated network does (an empty reply to
    // commands 1, 3 and 5) through the MMI's reply handling, until nothing more is sent.
    void Run_network()
    {
        for (int guard = 0; guard < 100; ++guard) {
            std::vector<NODE_MSG> m = Plant_take_node_msgs();
            if (m.empty())
                return;
            for (const NODE_MSG& x : m) {
                sent.push_back(x);
                MSG_BUF r;
                if (Plant_generic_empty_reply(x, &r))
                    Mmi_reply(&r);
            }
        }
        FAIL() << "the sequence does not end";
    }
    static std::string Line() { return msg_line.text; }
};

TEST_F(NodeSteps, AnInitWithAMainSwitchSendsItOffTheListAndItBack)
{
    Device(16, true);
    Node(POSITION, ADDRESS, true);
    pv::raw::octl_generic_value(POSITION - 1, 0) = 1;   // the stored main switch
    ASSERT_EQ(Gn_init_start(POSITION), NODE_CMD_SENT);
    EXPECT_NE(Line().find("Wait...writing to Generic 21 (1)"), std::string::npos) << Line();
    Run_network();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].payload, std::vector<uint8_t>({5, 1, 0, 101, 0, 0, 0, 'I', 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent[0].flags & 3, 2);
    EXPECT_EQ(sent[1].payload[0], 3);
    EXPECT_EQ(sent[1].payload[1], 10);
    EXPECT_EQ(sent[1].payload[3], 2);   // the main switch is not in the list
    EXPECT_EQ(sent[1].flags & 3, 0);
    EXPECT_EQ(sent[2].payload[1], 5);
    EXPECT_EQ(sent[2].payload[11], 16);
    EXPECT_EQ(sent[3].payload, std::vector<uint8_t>({5, 1, 0, 101, 0, 0, 0, 'I', 0, 0, 0, 0, 1}));
    for (const NODE_MSG& m : sent)
        EXPECT_EQ(m.destination, UNIT << 8 | ADDRESS);
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(POSITION - 1), 1);
    EXPECT_EQ(pv::octl_init_time(POSITION - 1), 1800000000);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
}

TEST_F(NodeSteps, PartCountsAndTheUpload)
{
    struct Case { int parms; size_t messages; } cases[] = {{10, 1}, {11, 2}, {20, 2}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parms);
        Device(c.parms, false);
        Node(POSITION, ADDRESS, true);
        sent.clear();
        ASSERT_EQ(Gn_upload_start(POSITION), NODE_CMD_SENT);
        Run_network();
        ASSERT_EQ(sent.size(), c.messages);
        EXPECT_EQ(sent[0].payload[0], 1);   // upload
        EXPECT_EQ(pv::octl_upload_status(POSITION - 1), c.parms > 0 ? 1 : 0);   // an empty list fails
        EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    }
}

TEST_F(NodeSteps, AnAllNodesRunSkipsAnOfflineNodeAndServesThe120th)
{
    Device(3, false);
    Node(POSITION, ADDRESS, true);
    Node(8, 22, false);
    pv::octl_init_list(0) = 8;
    pv::octl_init_list(119) = POSITION;   // the 120th entry
    Gn_init_step(NODE_STEP_FIRST);
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_RUNNING);
    EXPECT_EQ(gn_init_pos, 120);
    Run_network();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, UNIT << 8 | ADDRESS);
    EXPECT_EQ(pv::octl_init_status(POSITION - 1), 1);
    EXPECT_EQ(pv::octl_init_status(7), 0);   // node 8: failed, without a message
    EXPECT_EQ(pv::octl_init_time(7), 1800000000);
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    // Past the last listed node: the flag goes back, nothing waits.
    octl_init_seq_flag = OCTL_SEQ_RUNNING;
    node_req.busy = NODE_REQ_STEPPING;
    gn_init_pos = 120;
    Gn_init_step(NODE_STEP_NEXT);
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(Gn_next_init_node(121), GN_LIST_NONE);
}

TEST_F(NodeSteps, StartsAreRefusedWhileARequestWaits)
{
    Device(3, false);
    Node(POSITION, ADDRESS, true);
    node_req.busy = NODE_REQ_WAITING;
    EXPECT_EQ(Gn_init_start(POSITION), NODE_CMD_BUSY);
    EXPECT_EQ(Gn_upload_start(POSITION), NODE_CMD_BUSY);
    EXPECT_EQ(Line().rfind("Operation Failed", 0), 0u) << Line();
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    node_req.busy = NODE_REQ_IDLE;
    EXPECT_EQ(Gn_init_start(0), NODE_CMD_NO_NODE);
    EXPECT_EQ(Gn_init_start(121), NODE_CMD_NO_NODE);
}

class QuickSetup : public NodeSteps {
protected:
    void SetUp() override
    {
        NodeSteps::SetUp();
        Dev_slot_define(1, "QZ2CC-303US", 1, 0);
        for (int p = 1; p <= 30; ++p)
            Dev_parm_define(1, p, 'I', 0, 0, 0, "p");
        Node(POSITION, ADDRESS, true);
        pv::raw::rfgn_addr(0, 0, 0) = POSITION;
        cur_dim[DK_SG] = 1;
        cur_dim[DK_CT] = 1;
        cur_dim[DK_CA] = 1;
        Db_putval(1, refr_quick_setup_check_flag);
        saved_quick_setup_value = 4;
    }
    // The waiting upload of the set-up, answered with return code rc through the MMI.
    void Answer(uint8_t rc)
    {
        std::vector<NODE_MSG> m = Plant_take_node_msgs();
        ASSERT_FALSE(m.empty());
        const NODE_MSG& x = m.back();
        ASSERT_EQ(x.payload[0], 1);
        sent.insert(sent.end(), m.begin(), m.end());
        MSG_BUF r{};
        r.kind = MSG_DATA;
        r.code = x.code;
        r.source = x.destination;
        r.destination = x.source;
        r.tag = x.tag;
        r.command = rc;
        Mmi_reply(&r);
    }
};

TEST_F(QuickSetup, TheCheckValueReadBackOffersTheDownload)
{
    Gn_case_quick_setup(0);
    std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].payload[0], 6);                                   // 1 written to parameter 22
    EXPECT_EQ(m[0].payload[12], 1);
    EXPECT_EQ(m[1].payload, std::vector<uint8_t>({2, 1, 0, 22}));    // its read-back
    EXPECT_EQ(m[2].payload, std::vector<uint8_t>({1, 2, 0, 19, 0, 22}));   // the upload that waits
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    // The node reports the check value: the question comes up, and '1' starts the download.
    pv::raw::octl_generic_value(POSITION - 1, 21) = 1;
    MSG_BUF r{};
    r.kind = MSG_DATA;
    r.code = m[2].code;
    r.source = m[2].destination;
    r.destination = m[2].source;
    r.tag = m[2].tag;
    r.command = 32;
    Mmi_reply(&r);
    EXPECT_EQ(Db_getval(refr_quick_setup_check_flag), 0);
    EXPECT_NE(std::string(messagebox_text).find("Do you wish to download (Init)"), std::string::npos);
    ASSERT_EQ(messagebox_key_cb, Gn_quick_setup_confirm);
    EXPECT_EQ(Gn_quick_setup_confirm('7'), 0);   // another key keeps the box
    EXPECT_EQ(erase_messagebox, 0);
    Gn_quick_setup_confirm('1');
    EXPECT_EQ(erase_messagebox, 1);
    m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload[0], 3);   // the initialisation's first part
}

TEST_F(QuickSetup, SixFailuresRestoreTheSavedValue)
{
    Gn_case_quick_setup(0);
    for (int i = 0; i < 6; ++i)
        Answer(34);
    EXPECT_EQ(Db_getval(refr_quick_setup_check_flag), 0);
    EXPECT_EQ(pv::octl_generic_value(POSITION - 1, 22), 4);   // parameter 23 holds the saved value
    EXPECT_NE(std::string(messagebox_text).find("Quick setups failed!"), std::string::npos);
    EXPECT_TRUE(Plant_take_node_msgs().empty());
    // A device of the other model without its quick-set-up parameter ignores the set-up.
    Dev_slot_define(1, "ZA-ZO750", 1, 0);
    Dev_parm_define(1, 1, 'I', 0, 0, 0, "p");
    Db_putval(1, refr_quick_setup_check_flag);
    Gn_case_quick_setup(0);
    EXPECT_TRUE(Plant_take_node_msgs().empty());
}

TEST_F(NodeSteps, TheOtherDownloadsNoteTheirCallsAndEndTheSequence)
{
    // A kind without a download of its own (Cutler/Siemens lighting nodes).
    node_req.busy = NODE_REQ_STEPPING;
    Node_init_step(BDPT_KIND_CH, NODE_STEP_CONTINUE);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    ASSERT_EQ(Node_step_count(), 1);
    EXPECT_EQ(Node_step_at(0)->fn, NSF_NODE_INIT);
    EXPECT_EQ(Node_step_at(0)->arg1, Bdpt_kind_number(BDPT_KIND_CH));
    EXPECT_EQ(Node_step_at(0)->arg2, NODE_STEP_CONTINUE);
    EXPECT_EQ(Node_step_at(1), nullptr);
    for (int i = 0; i < NODE_STEP_LOG_SIZE; ++i)
        Node_init_step(BDPT_KIND_CH, i);
    EXPECT_EQ(Node_step_count(), 1 + NODE_STEP_LOG_SIZE);
    EXPECT_EQ(Node_step_at(0)->arg2, 0);   // the oldest kept
    EXPECT_EQ(Node_step_at(NODE_STEP_LOG_SIZE - 1)->arg2, NODE_STEP_LOG_SIZE - 1);
}

}  // namespace
