// Initialisation downloads of RTC rooftop controllers, energy meters and JTC nodes against the
// simulated I/O network: each init message goes to the network task, which writes its items into
// the node's image file and answers; the real MMI reply handling calls the next step.  Started as
// the RTC, meter and case screens start them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "Mmi/fieldval.h"
#include "Mmi/mmireply.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "nodes/nodekind.h"
#include "nodes/nodereply.h"
#include "system/nodeinit.h"
#include "system/nodesteps.h"
#include "system/qzc59x_init.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"
#include "win/ioid.h"

namespace {

constexpr int UNIT = 3;
constexpr int NOW = 1800000000;

struct SENT {
    uint16_t code, destination;
    uint8_t sub_address;
    std::vector<uint8_t> payload;
    std::string line;   // the message line when it went
};
std::vector<SENT> sent;
int down_address = 0;   // a node whose messages are lost

// The network task as the program has it, with a note of each message it is given.
void Network(MSG_BUF* m)
{
    if (m->kind == MSG_DATA) {
        sent.push_back({m->code, m->destination, m->sub_address,
                        std::vector<uint8_t>(m->payload, m->payload + m->length), msg_line.text});
        if ((m->destination & 0xFF) == down_address) {
            Release_buffer(m, IOID_ID);
            return;
        }
    }
    Ioid_task(m);
}

void Mmi_task(MSG_BUF* m)
{
    Mmi_reply(m);
    Release_buffer(m, MMIT_ID);
}

class NodeInit : public QzDbTest {
protected:
    std::filesystem::path dir, old_dir;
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
        s.octl_store_reply = Octl_store_reply;
        Mmi_set_services(s);
        task_table[IOID_ID - 199].entry = Network;
        task_table[MMIT_ID - 199].entry = Mmi_task;
        sent.clear();
        down_address = 0;
        pv::syst_current_tot_sec() = NOW;
        old_dir = std::filesystem::current_path();
        char tmpl[] = "/tmp/qz_nodeinit_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        this_unit_addr = 0;
        this_81_addr = 0;
        QzDbTest::TearDown();
    }
    // HVAC unit `unit` served by the RTC at node position `point`, network address `address`,
    // reporting software version `version`.
    static void Rtc(int unit, int point, int address, int version, bool online = true)
    {
        pv::hvac_num_of_ahu() = static_cast<uint8_t>(unit > pv::hvac_num_of_ahu() ? unit : pv::hvac_num_of_ahu());
        Plant_set_address(BDPT_KIND_RT, point, address);
        Plant_store(rtc_addr, point, unit);
        Plant_store(octl_rtc_ah_num, unit, point);
        const uint16_t v = static_cast<uint16_t>(version);
        std::memcpy(pv::octl_rtc_current_value2(point - 1) + 10, &v, sizeof v);
        pv::dbsy_node_status(BDPT_KIND_RT, address - 1) = online ? 1 : 0;
    }
    // The network and the MMI until nothing is left to do.
    static void Run() { Run_all_pending_tasks(); }
    static std::vector<uint8_t> Image(int kind, int address)
    {
        std::vector<uint8_t> image(IOID_IMAGE_MAX);
        image.resize(static_cast<size_t>(Ioid_read_image(kind, address, image.data())));
        return image;
    }
    // A slot's value of `bytes` bytes, as the network carries it (most significant byte first).
    static int32_t Slot(const std::vector<uint8_t>& image, int index, int bytes)
    {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | image[static_cast<size_t>(index * IOID_SLOT_BYTES + i)];
        return bytes == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v);
    }
    static std::string Line() { return msg_line.text; }
};

TEST_F(NodeInit, RtcDownloadsFollowTheVersionAndEndWithTheClearItem)
{
    struct Case {
        int version;
        size_t messages;
    } cases[] = {{118, 36}, {117, 31}, {116, 29}, {112, 27}, {110, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        sent.clear();
        Rtc(1, 2, 17, c.version);
        Db_putfval(74.5, hvcl_target, 1, 1);
        Db_putval(1, rtc_temp_cntl);
        Db_puts("Sales floor", hvac_unit_name, 1);
        pv::octl_init_status(1) = 0;
        Node_init_step(NK_RT, 1);
        Run();
        ASSERT_EQ(sent.size(), c.messages);
        EXPECT_NE(sent[0].line.find("Wait...writing to RTC @ Addr 17 (1)"), std::string::npos) << sent[0].line;
        EXPECT_NE(sent[1].line.find("RTC @ Addr 17 (2)"), std::string::npos) << sent[1].line;
        for (const SENT& m : sent) {
            EXPECT_EQ(m.code, 254);
            EXPECT_EQ(m.destination, UNIT << 8 | 17);
            EXPECT_LE(m.payload.size(), 22u);
        }
        EXPECT_EQ(sent[0].payload[0], 46);   // the first schedule, the plan's first item
        EXPECT_EQ(sent.back().payload, std::vector<uint8_t>({163, 0, 0}));
        // Every plan row fits its message: no item was refused.
        EXPECT_EQ(Console().find("Append_octl() ERROR"), std::string::npos);
        EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
        EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
        EXPECT_EQ(pv::octl_init_status(1), 1);
        EXPECT_EQ(pv::octl_init_time(1), NOW);
        const std::vector<uint8_t> image = Image(NK_RT, 17);
        ASSERT_EQ(image.size(), 8400u);
        EXPECT_EQ(Slot(image, 147, 2), 745);   // the first cooling target, in tenths
        // Item 349 is in the last plan row, sent only to the newest software.
        EXPECT_EQ(Slot(image, 349, 1), c.version >= 118 ? 1 : 0);
        std::filesystem::remove("OCTL-RT.17");
    }
}

TEST_F(NodeInit, TheConsoleTracesEachInitMessageWhenAsked)
{
    Rtc(1, 2, 17, 112);
    mon_octl = 1;
    mon_writes = 1;
    Node_init_step(NK_RT, 1);
    Run();
    mon_octl = 0;
    const std::string out = Console();
    EXPECT_NE(out.find("*** RT Init Msg 0: ***"), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("*** RT Init Msg 26: ***"), std::string::npos);
    EXPECT_EQ(out.find("*** RT Init Msg 27: ***"), std::string::npos);
}

TEST_F(NodeInit, AnOldRtcThatDrivesVariableOutputsIsRefused)
{
    Rtc(1, 2, 17, 105);
    pv::hvfn_fan_type(0) = 2;
    Node_init_step(NK_RT, 1);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_STREQ(messagebox_text, "This RTC does not have\nvariable outputs.");
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(1), 0);
    EXPECT_EQ(pv::octl_init_time(1), NOW);

    // In an all-units run the refused unit is passed over and the run ends as usual.
    Rtc(2, 3, 18, 118);
    Db_putval(1, octl_init_start);
    Db_putval(2, octl_init_stop);
    Node_init_step(NK_RT, NODE_STEP_FIRST);
    Run();
    EXPECT_EQ(sent.size(), 36u);
    EXPECT_EQ(pv::octl_init_status(2), 1);
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

TEST_F(NodeInit, AllUnitsSkipAnOfflineUnitUntilItAnswersAndStopAtTheRange)
{
    for (int u = 1; u <= 4; ++u)
        Rtc(u, u, 20 + u, 112, u != 2);
    Db_putval(1, octl_init_start);
    Db_putval(3, octl_init_stop);
    Node_init_step(NK_RT, NODE_STEP_FIRST);
    Run();
    EXPECT_EQ(sent.size(), 2 * 27u);
    for (const SENT& m : sent)
        EXPECT_TRUE(m.destination == (UNIT << 8 | 21) || m.destination == (UNIT << 8 | 23)) << m.destination;
    EXPECT_EQ(pv::octl_init_status(0), 1);
    EXPECT_EQ(pv::octl_init_status(1), 0);   // offline: stamped failed, nothing sent
    EXPECT_EQ(pv::octl_init_time(1), NOW);
    EXPECT_EQ(pv::octl_init_status(2), 1);
    EXPECT_EQ(pv::octl_init_time(3), 0);     // past the range
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    // The unit answers again: the next run reaches it.
    sent.clear();
    pv::dbsy_node_status(BDPT_KIND_RT, 21) = 1;
    Node_init_step(NK_RT, NODE_STEP_FIRST);
    Run();
    EXPECT_EQ(sent.size(), 3 * 27u);
    EXPECT_EQ(pv::octl_init_status(1), 1);

    // Nothing online in the range: the run ends without sending.
    sent.clear();
    for (int a = 21; a <= 23; ++a)
        pv::dbsy_node_status(BDPT_KIND_RT, a - 1) = 0;
    Node_init_step(NK_RT, NODE_STEP_FIRST);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

TEST_F(NodeInit, NextUnitAndTheRangeRules)
{
    for (int u = 1; u <= 3; ++u)
        Rtc(u, u, 20 + u, 118, u == 3);
    Db_putval(2, octl_init_stop);
    EXPECT_EQ(Node_next_init_unit(3), 3);                // above the stop: the start itself
    EXPECT_EQ(Node_next_init_unit(1), NODE_UNIT_NONE);   // unit 3 lies beyond the stop
    Db_putval(3, octl_init_stop);
    EXPECT_EQ(Node_next_init_unit(1), 3);
}

TEST_F(NodeInit, EnergyMeterSendsOneMessageAndKeepsItsMeter)
{
    constexpr int METER = 1, POINT = 4, ADDRESS = 30;
    Plant_set_address(BDPT_KIND_EM, POINT, ADDRESS);
    Plant_store(emon_addr, POINT, METER);
    pv::dbsy_node_status(BDPT_KIND_EM, ADDRESS - 1) = 1;
    Db_putval(2, emon_num_of_ct_sets, METER);
    Db_putval(5, emon_ct_current, METER);
    Db_putval(1, emon_voltage, METER);
    cur_dim[DK_EM] = 2;   // the user has moved on when the reply comes
    Node_init_step(NK_EM, METER);
    Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].line.find("Wait...writing to Utility Meter"), std::string::npos) << sent[0].line;
    EXPECT_EQ(sent[0].code, 849);
    EXPECT_EQ(sent[0].payload, std::vector<uint8_t>({0, 2, 1, 5, 2, 1}));
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(POINT - 1), 1);
    EXPECT_EQ(pv::octl_init_time(POINT - 1), NOW);
    const std::vector<uint8_t> image = Image(NK_EM, ADDRESS);
    EXPECT_EQ(Slot(image, 1, 1), 5);
}

TEST_F(NodeInit, NodesWithoutAnAddressAndStartsWhileARequestWaitsSendNothing)
{
    Rtc(1, 2, 17, 118);
    // A node position whose address was taken away.
    Db_putval(0, POINT_KIND_DEF[BDPT_KIND_RT].addr_pnum, DB_IDX_POINT, 2);
    Node_init_step(NK_RT, 1);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_time(1), NOW);

    Rtc(1, 2, 17, 118);
    node_req.busy = NODE_REQ_WAITING;
    Node_init_step(NK_RT, 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    node_req.busy = NODE_REQ_IDLE;
}

TEST_F(NodeInit, JtcDownloadIsOneMessageThatWaitsSixtyTicks)
{
    constexpr int POINT = 2, ADDRESS = 40;
    Plant_set_address(BDPT_KIND_JT, POINT, ADDRESS);
    pv::raw::rfjt_addr(0, 0, 0) = POINT;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    cur_dim[DK_CA] = 1;
    Node_init_step(NK_JT, 0);
    Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 848);
    EXPECT_TRUE(sent[0].payload.empty());
    for (int t = 1; t < JTC_INIT_TIMEOUT_TICKS; ++t)
        Node_req_tick();
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    Node_req_tick();
    EXPECT_NE(Line().find("Operation Failed. Time out."), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
}

// ---- 59X circuits ----

constexpr int SG = 1, CT = 2, GROUP = 9;

class Qzc59xInit : public NodeInit {
protected:
    // Case `ca` of the circuit on node position `ca`, address 4 + ca, software version `version`.
    static void Case(int ca, int version)
    {
        const int address = 4 + ca;
        Plant_node(BDPT_KIND_59X, ca, address, SG, CT);
        pv::raw::dbsy_octl_59_bdpt_num(ca - 1) = static_cast<uint16_t>(address);
        Plant_store(rf59_addr, ca, SG, CT, ca);
        Plant_store(octl_group_id, GROUP, ca);
        Plant_store(octl_qzc596_ver, version, ca);
    }
    static void Circuit(int type)
    {
        Plant_store(rf59_type, type, SG, CT);
        Db_putfval(36.5, rf59_temp_target_sp, SG, CT);
        Db_putval(2, rf59_lite_num_of_scheds, SG, CT);
        Db_putval(600, rf59_lite_sched_ontime, SG, CT, 1);
        Db_putval(90, rf59_lite_sched_duration, SG, CT, 1);
        Db_putval(0x7f, rf59_lite_sched_days, SG, CT, 1);
        cur_dim[DK_SG] = SG;
        cur_dim[DK_CT] = CT;
        cur_dim[DK_CA] = 1;
    }
    static float Float_slot(const std::vector<uint8_t>& image, int index)
    {
        const int32_t bits = Slot(image, index, 4);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // The message numbers the console trace names, in order.
    static std::vector<int> Traced()
    {
        std::vector<int> out;
        const std::string text = Console();
        const std::string mark = "*** 59X Init Msg ";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            out.push_back(std::stoi(text.substr(at + mark.size())));
        return out;
    }
};

TEST_F(Qzc59xInit, A596CircuitOfOneNodeGetsTwelveMessagesAndItsImageTheSettings)
{
    Case(1, 4);
    Circuit(1);
    mon_octl = mon_writes = 1;
    Node_init_step(NK_59X, 0);
    Run();
    mon_octl = 0;
    EXPECT_EQ(Traced(), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_EQ(sent.size(), 12u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].code, 255);
        EXPECT_EQ(sent[i].sub_address, i == 7 ? 0 : GROUP) << i;
        EXPECT_LE(sent[i].payload.size(), 22u) << i;
        EXPECT_NE(sent[i].line.find("(" + std::to_string(i + 1) + ")"), std::string::npos) << sent[i].line;
    }
    EXPECT_EQ(sent[0].payload[0], 214);   // row 10: a node of version 4
    EXPECT_EQ(sent[7].payload[0], 177);   // row 11
    EXPECT_EQ(sent[7].destination, UNIT << 8 | 5);
    EXPECT_EQ(Console().find("Append_octl() ERROR"), std::string::npos);
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(0), 1);
    EXPECT_EQ(pv::octl_init_time(0), NOW);
    const std::vector<uint8_t> image = Image(NK_59X, 5);
    ASSERT_EQ(image.size(), 6120u);
    EXPECT_FLOAT_EQ(Float_slot(image, 36), 36.5f);
    EXPECT_EQ(Slot(image, 177, 2), SG * 256 + UNIT);
    // Light schedules 1 and 2 as kept; 3 is zeros.  The six bytes go as they are stored.
    EXPECT_EQ(Slot(image, 72, 2), 600);
    EXPECT_EQ(image[72 * IOID_SLOT_BYTES + 4], 0x7f);
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(image[74 * IOID_SLOT_BYTES + b], 0) << b;
}

TEST_F(Qzc59xInit, MessageSevenGoesToEachNodeAfterTheLastOnesReplyAndEveryImageGetsTheGroup)
{
    for (int ca = 1; ca <= 3; ++ca)
        Case(ca, 4);
    Circuit(1);
    Node_init_step(NK_59X, 0);
    Run();
    ASSERT_EQ(sent.size(), 14u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[7 + i].destination, UNIT << 8 | (5 + i));
        EXPECT_EQ(sent[7 + i].sub_address, 0);
    }
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    for (int ca = 1; ca <= 3; ++ca) {
        EXPECT_EQ(pv::octl_init_status(ca - 1), 1) << ca;
        const std::vector<uint8_t> image = Image(NK_59X, 4 + ca);
        EXPECT_FLOAT_EQ(Float_slot(image, 36), 36.5f) << ca;
        EXPECT_EQ(Slot(image, 177, 2), SG * 256 + UNIT) << ca;
    }
}

TEST_F(Qzc59xInit, AMixedCircuitSendsTheFirstMessageToEachNodeAndTwelveDefrostsBecomeEight)
{
    Case(1, 0);
    Case(2, 4);
    Circuit(1);
    Node_init_step(NK_59X, 0);
    Run();
    EXPECT_STREQ(messagebox_text, Phrase_text(MPH_Circuit_contains_mixed));
    ASSERT_EQ(sent.size(), 2u + 6u + 2u + 4u);
    EXPECT_EQ(sent[0].destination, UNIT << 8 | 5);
    EXPECT_EQ(sent[0].payload.size(), 2u + 2u + 3u + 3u + 3u + 2u);   // row 9
    EXPECT_EQ(sent[1].destination, UNIT << 8 | 6);
    EXPECT_EQ(sent[1].payload[0], 214);   // row 10
    EXPECT_EQ(sent[2].sub_address, GROUP);
    EXPECT_EQ(sent[2].payload[0], 35);    // message 1
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();

    sent.clear();
    Db_putval(12, rf59_defr_num_per_day_sp, SG, CT);
    messagebox_text[0] = 0;
    Node_init_step(NK_59X, 0);
    Run();
    EXPECT_STREQ(messagebox_text, Phrase_text(MPH_Twelve_defrost_warning));   // only this box
    EXPECT_EQ(Db_getval(rf59_defr_num_per_day_sp, SG, CT), 8);
    EXPECT_EQ(Slot(Image(NK_59X, 5), 63, 2), 8);
}

TEST_F(Qzc59xInit, A594CircuitAntiSweatMinutesAndTheCaseAlarms)
{
    Case(1, 4);
    Circuit(0);
    struct Row { int seconds, minutes; } rows[] = {{1500, 25}, {600, 20}};
    for (const Row& r : rows) {
        sent.clear();
        Plant_store(rf59_antisw_cyc_time_sp, r.seconds, SG, CT);
        Node_init_step(NK_59X, 0);
        Run();
        ASSERT_EQ(sent.size(), 12u);
        EXPECT_EQ(sent[0].payload.size(), 2u);   // the single item 49
        EXPECT_EQ(sent[0].payload[0], 49);
        EXPECT_EQ(Slot(Image(NK_59X, 5), 84, 2), r.minutes) << r.seconds;
        // No alarm slots: message 11 is the alarm thermostat off alone.
        EXPECT_EQ(sent[11].payload[0], 39);
        EXPECT_EQ(Slot(Image(NK_59X, 5), 39, Octl_param_size(NK_59X, 39)), 0);
    }
    // A high-alarm slot with a delay of 2 hours.
    constexpr int SLOT = 3;
    Plant_store(alma_hi_case_temp, SLOT, 1);
    Plant_store(alma_lo_case_temp, 0xFFFF, 1);
    Db_putfval(45.0, acfg_setpoint, SLOT);
    Db_putval(2, acfg_time_unit, SLOT);
    Db_putval(2, acfg_time_count, SLOT);
    sent.clear();
    Node_init_step(NK_59X, 0);
    Run();
    const std::vector<uint8_t> image = Image(NK_59X, 5);
    EXPECT_EQ(Slot(image, 43, Octl_param_size(NK_59X, 43)), 120);
    EXPECT_EQ(Slot(image, 39, Octl_param_size(NK_59X, 39)), 1);
}

TEST_F(Qzc59xInit, ANodeThatDoesNotAnswerFailsTheCircuitUntilItAnswersAgain)
{
    Case(1, 4);
    Case(2, 4);
    Circuit(1);
    Node_init_step(NK_59X, 0);
    Run();
    ASSERT_EQ(pv::octl_init_status(1), 1);
    // Node 2 is down: its message 7 gets no reply and the download times out.
    sent.clear();
    down_address = 6;
    Node_init_step(NK_59X, 0);
    Run();
    ASSERT_EQ(sent.size(), 9u);
    for (int t = 0; t < NODE_REQ_TIMEOUT_TICKS; ++t)
        Node_req_tick();
    EXPECT_NE(Line().find("QZC 59x time out"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(0), 0);   // every node of the circuit, not only the silent one
    EXPECT_EQ(pv::octl_init_status(1), 0);
    // It answers again: the next download succeeds.
    down_address = 0;
    sent.clear();
    Node_init_step(NK_59X, 0);
    Run();
    EXPECT_EQ(sent.size(), 13u);
    EXPECT_EQ(pv::octl_init_status(0), 1);
    EXPECT_EQ(pv::octl_init_status(1), 1);
}

TEST_F(Qzc59xInit, TheDownloadKeepsItsCircuitAndNeverSendsToAddressZero)
{
    Case(1, 4);
    Circuit(1);
    Node_init_step(NK_59X, 0);
    cur_dim[DK_CT] = CT + 1;   // the user moves to another circuit meanwhile
    Run();
    EXPECT_EQ(sent.size(), 12u);
    EXPECT_FLOAT_EQ(Float_slot(Image(NK_59X, 5), 36), 36.5f);

    // A case whose node lost its address: nothing is sent, the node is stamped failed.
    sent.clear();
    cur_dim[DK_CT] = CT;
    Db_putval(0, POINT_KIND_DEF[BDPT_KIND_59X].addr_pnum, DB_IDX_POINT, 1);
    Node_init_step(NK_59X, 0);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(0), 0);
}

}  // namespace
