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

#include "Mmi/audit.h"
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
#include "system/ct_init.h"
#include "system/recinit.h"
#include "system/nodeinit.h"
#include "system/nodesteps.h"
#include "system/qzc59x_init.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"
#include "tests/support/tasks.h"
#include "win/ioid.h"

namespace {

constexpr int UNIT = 3;
constexpr int NOW = 1800000000;

struct SENT {
    uint16_t code, destination;
    uint8_t sub_address;
    uint8_t command;
    std::vector<uint8_t> payload;
    std::string line;   // the message line when it went
};
std::vector<SENT> sent;
int down_address = 0;   // a node whose messages are lost

// The network task as the program has it, with a note of each message it is given.
void Network(MSG_BUF* m)
{
    if (m->kind == MSG_DATA) {
        sent.push_back({m->code, m->destination, m->sub_address, m->command,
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
        Install_task(IOID_ID, Network);
        Install_task(MMIT_ID, Mmi_task);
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
    static std::vector<uint8_t> Image(BDPT_KIND kind, int address)
    {
        std::vector<uint8_t> image(IOID_IMAGE_MAX);
        image.resize(static_cast<size_t>(Ioid_read_image(kind, address, image.data())));
        return image;
    }
    // A slot's value of `bytes` bytes, as the node keeps it (in the host's order, least
    // significant byte first).
    static int32_t Slot(const std::vector<uint8_t>& image, int index, int bytes)
    {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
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
        Node_init_step(BDPT_KIND_RT, 1);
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
        const std::vector<uint8_t> image = Image(BDPT_KIND_RT, 17);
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
    Node_init_step(BDPT_KIND_RT, 1);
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
    Node_init_step(BDPT_KIND_RT, 1);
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
    Node_init_step(BDPT_KIND_RT, NODE_STEP_FIRST);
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
    Node_init_step(BDPT_KIND_RT, NODE_STEP_FIRST);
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
    Node_init_step(BDPT_KIND_RT, NODE_STEP_FIRST);
    Run();
    EXPECT_EQ(sent.size(), 3 * 27u);
    EXPECT_EQ(pv::octl_init_status(1), 1);

    // Nothing online in the range: the run ends without sending.
    sent.clear();
    for (int a = 21; a <= 23; ++a)
        pv::dbsy_node_status(BDPT_KIND_RT, a - 1) = 0;
    Node_init_step(BDPT_KIND_RT, NODE_STEP_FIRST);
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
    Node_init_step(BDPT_KIND_EM, METER);
    Run();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].line.find("Wait...writing to Utility Meter"), std::string::npos) << sent[0].line;
    EXPECT_EQ(sent[0].code, 849);
    EXPECT_EQ(sent[0].payload, std::vector<uint8_t>({0, 2, 1, 5, 2, 1}));
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(POINT - 1), 1);
    EXPECT_EQ(pv::octl_init_time(POINT - 1), NOW);
    const std::vector<uint8_t> image = Image(BDPT_KIND_EM, ADDRESS);
    EXPECT_EQ(Slot(image, 1, 1), 5);
}

TEST_F(NodeInit, NodesWithoutAnAddressAndStartsWhileARequestWaitsSendNothing)
{
    Rtc(1, 2, 17, 118);
    // A node position whose address was taken away.
    Db_putval(0, POINT_KIND_DEF[BDPT_KIND_RT].addr_pnum, DB_IDX_POINT, 2);
    Node_init_step(BDPT_KIND_RT, 1);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_time(1), NOW);

    Rtc(1, 2, 17, 118);
    node_req.busy = NODE_REQ_WAITING;
    Node_init_step(BDPT_KIND_RT, 1);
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
    Node_init_step(BDPT_KIND_JT, 0);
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
    Node_init_step(BDPT_KIND_59X, 0);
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
    const std::vector<uint8_t> image = Image(BDPT_KIND_59X, 5);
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
    Node_init_step(BDPT_KIND_59X, 0);
    Run();
    ASSERT_EQ(sent.size(), 14u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[7 + i].destination, UNIT << 8 | (5 + i));
        EXPECT_EQ(sent[7 + i].sub_address, 0);
    }
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    for (int ca = 1; ca <= 3; ++ca) {
        EXPECT_EQ(pv::octl_init_status(ca - 1), 1) << ca;
        const std::vector<uint8_t> image = Image(BDPT_KIND_59X, 4 + ca);
        EXPECT_FLOAT_EQ(Float_slot(image, 36), 36.5f) << ca;
        EXPECT_EQ(Slot(image, 177, 2), SG * 256 + UNIT) << ca;
    }
}

TEST_F(Qzc59xInit, AMixedCircuitSendsTheFirstMessageToEachNodeAndTwelveDefrostsBecomeEight)
{
    Case(1, 0);
    Case(2, 4);
    Circuit(1);
    Node_init_step(BDPT_KIND_59X, 0);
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
    Node_init_step(BDPT_KIND_59X, 0);
    Run();
    EXPECT_STREQ(messagebox_text, Phrase_text(MPH_Twelve_defrost_warning));   // only this box
    EXPECT_EQ(Db_getval(rf59_defr_num_per_day_sp, SG, CT), 8);
    EXPECT_EQ(Slot(Image(BDPT_KIND_59X, 5), 63, 2), 8);
}

TEST_F(Qzc59xInit, A594CircuitAntiSweatMinutesAndTheCaseAlarms)
{
    Case(1, 4);
    Circuit(0);
    struct Row { int seconds, minutes; } rows[] = {{1500, 25}, {600, 20}};
    for (const Row& r : rows) {
        sent.clear();
        Plant_store(rf59_antisw_cyc_time_sp, r.seconds, SG, CT);
        Node_init_step(BDPT_KIND_59X, 0);
        Run();
        ASSERT_EQ(sent.size(), 12u);
        EXPECT_EQ(sent[0].payload.size(), 2u);   // the single item 49
        EXPECT_EQ(sent[0].payload[0], 49);
        EXPECT_EQ(Slot(Image(BDPT_KIND_59X, 5), 84, 2), r.minutes) << r.seconds;
        // No alarm slots: message 11 is the alarm thermostat off alone.
        EXPECT_EQ(sent[11].payload[0], 39);
        EXPECT_EQ(Slot(Image(BDPT_KIND_59X, 5), 39, Octl_param_size(Bdpt_kind_number(BDPT_KIND_59X), 39)), 0);
    }
    // A high-alarm slot with a delay of 2 hours.
    constexpr int SLOT = 3;
    Plant_store(alma_hi_case_temp, SLOT, 1);
    Plant_store(alma_lo_case_temp, 0xFFFF, 1);
    Db_putfval(45.0, acfg_setpoint, SLOT);
    Db_putval(2, acfg_time_unit, SLOT);
    Db_putval(2, acfg_time_count, SLOT);
    sent.clear();
    Node_init_step(BDPT_KIND_59X, 0);
    Run();
    const std::vector<uint8_t> image = Image(BDPT_KIND_59X, 5);
    EXPECT_EQ(Slot(image, 43, Octl_param_size(Bdpt_kind_number(BDPT_KIND_59X), 43)), 120);
    EXPECT_EQ(Slot(image, 39, Octl_param_size(Bdpt_kind_number(BDPT_KIND_59X), 39)), 1);
}

TEST_F(Qzc59xInit, ANodeThatDoesNotAnswerFailsTheCircuitUntilItAnswersAgain)
{
    Case(1, 4);
    Case(2, 4);
    Circuit(1);
    Node_init_step(BDPT_KIND_59X, 0);
    Run();
    ASSERT_EQ(pv::octl_init_status(1), 1);
    // Node 2 is down: its message 7 gets no reply and the download times out.
    sent.clear();
    down_address = 6;
    Node_init_step(BDPT_KIND_59X, 0);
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
    Node_init_step(BDPT_KIND_59X, 0);
    Run();
    EXPECT_EQ(sent.size(), 13u);
    EXPECT_EQ(pv::octl_init_status(0), 1);
    EXPECT_EQ(pv::octl_init_status(1), 1);
}

TEST_F(Qzc59xInit, TheDownloadKeepsItsCircuitAndNeverSendsToAddressZero)
{
    Case(1, 4);
    Circuit(1);
    Node_init_step(BDPT_KIND_59X, 0);
    cur_dim[DK_CT] = CT + 1;   // the user moves to another circuit meanwhile
    Run();
    EXPECT_EQ(sent.size(), 12u);
    EXPECT_FLOAT_EQ(Float_slot(Image(BDPT_KIND_59X, 5), 36), 36.5f);

    // A case whose node lost its address: nothing is sent, the node is stamped failed.
    sent.clear();
    cur_dim[DK_CT] = CT;
    Db_putval(0, POINT_KIND_DEF[BDPT_KIND_59X].addr_pnum, DB_IDX_POINT, 1);
    Node_init_step(BDPT_KIND_59X, 0);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(0), 0);
}

// DM and DC case controllers: record downloads, one record per reply, answered by the network.
constexpr int DM_SG = 1, DM_CT = 3, DM_POS = 4, DM_ADDR = 21;
constexpr int UNITS_F = 3, UNITS_C = 4;

class RecordInit : public NodeInit {
protected:
    static void Dm_case(int kind_pnum, BDPT_KIND kind)
    {
        Plant_node(kind, DM_POS, DM_ADDR, DM_SG, DM_CT);
        Plant_store(kind_pnum, DM_POS, DM_SG, DM_CT, 1);
        Db_puts("Deli case", octl_name, DB_IDX_POINT, DM_POS);
        cur_dim[DK_SG] = DM_SG;
        cur_dim[DK_CT] = DM_CT;
        cur_dim[DK_CA] = 1;
    }
    // The record numbers sent, in order.
    static std::vector<int> Records(uint16_t code)
    {
        std::vector<int> out;
        for (const SENT& m : sent)
            if (m.code == code && m.payload.size() >= 2)
                out.push_back(m.payload[0] << 8 | m.payload[1]);
        return out;
    }
    static const SENT* Record(uint16_t code, int number)
    {
        for (const SENT& m : sent)
            if (m.code == code && m.payload.size() >= 2 && (m.payload[0] << 8 | m.payload[1]) == number)
                return &m;
        return nullptr;
    }
    static int Word(const SENT* m, int offset)
    {
        return static_cast<int16_t>(m->payload[static_cast<size_t>(offset)] << 8 | m->payload[static_cast<size_t>(offset + 1)]);
    }
};

// A DM download: ten records, 100 to 800, 820 and 900, one per reply, in their sizes; the target
// of 38 F goes as 333, a light schedule on days 0x41 fills weekdays 0 and 6 only, a sensor on
// channel 0 or 6 sets no type, no alarm configuration sends 0x7fff; success on the eleventh step.
TEST_F(RecordInit, DmSendsTenRecordsInOrderWithTheirConversions)
{
    Dm_case(rfdm_addr, BDPT_KIND_DM);
    Db_putfval(38.0f, rf59_temp_target_sp, DM_SG, DM_CT);
    Db_putfval(4.5f, rf59_temp_target_range_sp, DM_SG, DM_CT);   // a difference: 250
    Db_putval(1, rfdm_lite_num_of_scheds, DM_SG, DM_CT);
    Db_putval(0x41, rfdm_lite_sched_days, DM_SG, DM_CT, 1);
    Db_putval(630, rfdm_lite_sched_ontime, DM_SG, DM_CT, 1);    // 06:30
    Db_putval(2215, rfdm_lite_sched_offtime, DM_SG, DM_CT, 1);  // 22:15
    Db_putval(2, rfdm_sensor_channel, DM_SG, DM_CT, 1);
    Db_putval(7, rfdm_sensor_type, DM_SG, DM_CT, 1);
    Db_putval(0, rfdm_sensor_channel, DM_SG, DM_CT, 2);
    Db_putval(9, rfdm_sensor_type, DM_SG, DM_CT, 2);
    Db_putval(6, rfdm_sensor_channel, DM_SG, DM_CT, 3);
    Db_putval(9, rfdm_sensor_type, DM_SG, DM_CT, 3);
    Db_putfval(9.0f, rfdm_sensor_offset, DM_SG, DM_CT, 1);
    Node_init_step(BDPT_KIND_DM, 0);
    cur_dim[DK_CT] = DM_CT + 1;   // the user moves on: the download keeps its circuit
    Run();
    EXPECT_EQ(Records(847), std::vector<int>({100, 200, 300, 400, 500, 600, 700, 800, 820, 900}));
    static constexpr size_t SIZES[] = {16, 12, 12, 26, 12, 18, 30, 14, 12, 20};
    for (size_t i = 0; i < sent.size() && i < 10; ++i)
        EXPECT_EQ(sent[i].payload.size(), SIZES[i]) << "record " << i + 1;
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[0].destination & 0xFF, DM_ADDR);
    EXPECT_EQ(Word(Record(847, 100), 2), 333);
    EXPECT_EQ(Word(Record(847, 100), 4), 250);
    const SENT* lights = Record(847, 700);
    for (int d = 0; d < 7; ++d) {
        const bool set = d == 0 || d == 6;
        EXPECT_EQ(Word(lights, 2 + 2 * d), set ? 390 : 0) << "ON of weekday " << d;
        EXPECT_EQ(Word(lights, 16 + 2 * d), set ? 1335 : 0) << "OFF of weekday " << d;
    }
    const SENT* ch = Record(847, 800);
    EXPECT_EQ(ch->payload[2], 2);
    EXPECT_EQ(ch->payload[8 + 2], 7) << "the type of the sensor on channel 2";
    for (int c = 1; c <= 5; ++c)
        if (c != 2) {
            EXPECT_EQ(ch->payload[static_cast<size_t>(8 + c)], 0) << "channel " << c;
        }
    EXPECT_EQ(Word(Record(847, 820), 4), 500) << "offset 9 F of the sensor on channel 2";
    EXPECT_EQ(Word(Record(847, 600), 2), 0x7fff);
    EXPECT_EQ(Word(Record(847, 600), 8), 0x7fff);
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(DM_POS - 1), 1);
    EXPECT_EQ(pv::octl_init_time(DM_POS - 1), NOW);
    EXPECT_NE(sent[1].line.find("Rad Edediv 21 (2)"), std::string::npos) << sent[1].line;
}

// The alarm temperatures come from the first node's alarm configurations; a slot from 500 up names
// none.  A value beyond the field is clamped, never wrapped.  With both traces on, the console
// shows each record and field.
TEST_F(RecordInit, DmAlarmsClampingAndTheConsoleTrace)
{
    Dm_case(rfdm_addr, BDPT_KIND_DM);
    Db_putval(3, almd_case_hi_temp, DB_IDX_POINT, DM_POS);
    Db_putfval(50.0f, acfg_setpoint, 3);
    Db_putval(500, almd_case_lo_temp, DB_IDX_POINT, DM_POS);
    Db_putfval(1000.0f, rf59_temp_target_sp, DM_SG, DM_CT);   // 537.77 C: beyond 16 bits
    Db_putfval(38.0f, rfdm_superheat, DM_SG, DM_CT);
    mon_octl = 1;
    mon_writes = 1;
    Node_init_step(BDPT_KIND_DM, 0);
    Run();
    mon_octl = 0;
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(Word(Record(847, 600), 2), 1000) << "50 F as hundredths of a degree C";
    EXPECT_EQ(Word(Record(847, 600), 4), 0x7fff);
    EXPECT_EQ(Word(Record(847, 100), 2), 0x7fff) << "clamped";
    const std::string out = Console();
    EXPECT_NE(out.find("*** DM Init Msg 100 ***"), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("*** DM Init Msg 820 ***"), std::string::npos);
    EXPECT_NE(out.find("WR-DM(21) Superheat      : 2111"), std::string::npos) << out.substr(0, 600);
}

// A DC download: eleven records, 100 to 1100; a cut-in of 380 goes as 33 with the display in C
// and as 380 in F; record 1100 says which.  The node's name goes in record 300.
TEST_F(RecordInit, DcSendsElevenRecordsInTheDisplayUnit)
{
    Dm_case(rfdc_addr, BDPT_KIND_DC);
    Db_putfval(380.0f, rfdc_cutin, DM_SG, DM_CT);
    Db_putval(2, rfdm_num_of_defr, DM_SG, DM_CT);
    Db_putval(130, rfdc_start_time, DM_SG, DM_CT, 1);
    Db_putval(1400, rfdc_start_time, DM_SG, DM_CT, 2);
    Db_putval(1500, rfdc_start_time, DM_SG, DM_CT, 3);
    Db_putval(1, rfdc_is_control, DM_SG, DM_CT, 2);
    for (int units : {UNITS_C, UNITS_F}) {
        sent.clear();
        pv::syst_mmiunits_temp() = static_cast<uint8_t>(units);
        Node_init_step(BDPT_KIND_DC, 0);
        Run();
        EXPECT_EQ(Records(872), std::vector<int>({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}));
        ASSERT_EQ(sent.size(), 11u);
        EXPECT_EQ(Word(Record(872, 100), 2), units == UNITS_C ? 33 : 380);
        EXPECT_EQ(Record(872, 1100)->payload[8], units == UNITS_C ? 1 : 0);
        EXPECT_EQ(Record(872, 200)->payload[12], DM_SG);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(872, 300)->payload.data() + 2), 9), "Deli case");
        EXPECT_EQ(Word(Record(872, 400), 4), 90);
        EXPECT_EQ(Word(Record(872, 400), 6), 840);
        EXPECT_EQ(Word(Record(872, 400), 8), 0) << "beyond the defrost count";
        EXPECT_EQ(Record(872, 800)->payload[20], 0x02);
        EXPECT_EQ(pv::octl_init_status(DM_POS - 1), 1);
        EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    }
}

// A node that is down at first: its first record times out and the node is stamped failed; once
// it answers, the next download sends every record and succeeds.  A node without an address gets
// nothing and fails at once.
TEST_F(RecordInit, ANodeDownAtFirstFailsThenTheRetryCompletes)
{
    Dm_case(rfdm_addr, BDPT_KIND_DM);
    down_address = DM_ADDR;
    Node_init_step(BDPT_KIND_DM, 0);
    Run();
    ASSERT_EQ(sent.size(), 1u);
    for (int t = 0; t < NODE_REQ_TIMEOUT_TICKS; ++t)
        Node_req_tick();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(DM_POS - 1), 0);
    down_address = 0;
    sent.clear();
    Node_init_step(BDPT_KIND_DM, 0);
    Run();
    EXPECT_EQ(sent.size(), 10u);
    EXPECT_EQ(pv::octl_init_status(DM_POS - 1), 1);

    sent.clear();
    Db_putval(0, POINT_KIND_DEF[BDPT_KIND_DM].addr_pnum, DB_IDX_POINT, DM_POS);
    Node_init_step(BDPT_KIND_DM, 0);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(DM_POS - 1), 0);
}

// CT rooftop units: thirteen records per HVAC unit.
constexpr int CT_UNIT = 2, CT_POS = 9, CT_ADDR = 61;

class CtInit : public RecordInit {
protected:
    void SetUp() override
    {
        RecordInit::SetUp();
        pv::hvac_num_of_ahu() = CT_UNIT;
        Plant_set_address(BDPT_KIND_CT, CT_POS, CT_ADDR);
        Plant_store(hvac_ct_addr, CT_POS, CT_UNIT);
        Db_puts("Roof 2", hvac_unit_name, CT_UNIT);
        Db_putval(5, hvac_cntl_mthd, CT_UNIT);
        cur_dim[DK_AH] = CT_UNIT;
    }
    static void Schedule(int type, int on_time)
    {
        Db_putval(type, hvac_ct_sched_type, CT_UNIT, 1, 1);
        for (int d = 1; d <= 7; ++d) {
            Db_putval(on_time, hvac_ct_schedule1_on_times, CT_UNIT, 1, d);
            Db_putval(700, syst_building_hours_open, d);
        }
    }
};

// Mode 5: thirteen records to the unit's node, the audit entry once, success on the fourteenth
// step; control method 5 gives node type 2; the flush start 01:30 goes as 90; the display in C
// sets byte +20 of record 1200.  The unit chosen meanwhile does not change the download.
TEST_F(CtInit, ThirteenRecordsWithTheAuditEntryOnce)
{
    pv::syst_current_bit_day() = 1;   // a normal day
    Db_putval(130, hvac_ct_flush_start_time, CT_UNIT);
    pv::syst_mmiunits_temp() = UNITS_C;
    const int32_t before = Audit_newest_entry();
    Ct_init_step(CT_MODE_INIT_AUDIT);
    const int32_t after_first = Audit_newest_entry();
    cur_dim[DK_AH] = 1;
    Run();
    EXPECT_EQ(Records(870), std::vector<int>({100, 200, 300, 400, 500, 510, 600, 700, 710, 800, 900, 1000, 1200}));
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(sent[0].destination & 0xFF, CT_ADDR);
    EXPECT_EQ(sent[0].command, 0);
    EXPECT_EQ(Record(870, 100)->payload[2], 2);
    EXPECT_EQ(Word(Record(870, 800), 2), 90);
    EXPECT_EQ(Record(870, 1200)->payload[20], 1);
    EXPECT_NE(after_first, before) << "mode 5 writes the audit entry";
    EXPECT_EQ(Audit_newest_entry(), after_first) << "once";
    EXPECT_NE(Line().find("Operation Successful"), std::string::npos) << Line();
    EXPECT_EQ(pv::octl_init_status(CT_POS - 1), 1);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    // Mode 0 writes none; control method 2 gives node type 0, never a wrapped byte.
    sent.clear();
    cur_dim[DK_AH] = CT_UNIT;
    // Stored as it stands: a method changed through the put engine sets the unit up anew and
    // gives up its node, and this case is only about the node type the method gives.
    pv::hvac_cntl_mthd(CT_UNIT - 1) = HVAC_CNTL_MTHD_RTC;
    pv::syst_mmiunits_temp() = UNITS_F;
    Ct_init_step(CT_MODE_INIT);
    Run();
    ASSERT_EQ(sent.size(), 13u);
    EXPECT_EQ(Audit_newest_entry(), after_first);
    EXPECT_EQ(Record(870, 100)->payload[2], 0);
    EXPECT_EQ(Record(870, 1200)->payload[20], 0);
}

// The schedule records: type 11 adds the store's opening (07:00) to -01:30 (330), and a start
// beyond the day (20:00 + 07:00) goes as 0; type 10 sends 24:00 as 1440 and -01:00 as 0.
TEST_F(CtInit, ScheduleTimesRelativeAndAbsolute)
{
    pv::syst_current_bit_day() = 1;
    struct CASE {
        int type, on_time, sent;
    };
    static constexpr CASE CASES[] = {{11, -130, 330}, {11, 2000, 0}, {10, 2400, 1440}, {10, -100, 0}, {10, 630, 390}};
    for (const CASE& c : CASES) {
        Schedule(c.type, c.on_time);
        uint8_t buffer[REC_BUFFER_SIZE] = {};
        ASSERT_EQ(Ct_build_record(700, buffer, CT_UNIT, CT_ADDR), 30);
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(buffer[2 + 4 * d] << 8 | buffer[3 + 4 * d], c.sent)
                << "type " << c.type << " on " << c.on_time << " weekday " << d;
    }
    uint8_t buffer[REC_BUFFER_SIZE] = {};
    EXPECT_EQ(Ct_build_record(1100, buffer, CT_UNIT, CT_ADDR), 0) << "not a CT record";
}

// The upload asks for the same thirteen records with return code 1 and reads the progress as a
// read; a unit without a network address gets nothing and fails at once.
TEST_F(CtInit, UploadUsesReturnCodeOneAndAUnitWithoutAddressFails)
{
    Ct_init_step(CT_MODE_UPLOAD);
    EXPECT_NE(Line().find("reading"), std::string::npos) << Line();
    Run();
    // The network answers writes only: each record's answer is handed over as the MMI does.
    for (int i = 0; i < 20 && node_req.busy != NODE_REQ_IDLE; ++i) {
        node_req.busy = NODE_REQ_STEPPING;
        Ct_init_step(CT_MODE_UPLOAD);
        Run();
    }
    EXPECT_EQ(Records(870), std::vector<int>({100, 200, 300, 400, 500, 510, 600, 700, 710, 800, 900, 1000, 1200}));
    for (const SENT& m : sent)
        EXPECT_EQ(m.command, 1);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    sent.clear();
    Db_putval(0, POINT_KIND_DEF[BDPT_KIND_CT].addr_pnum, DB_IDX_POINT, CT_POS);
    Ct_init_step(CT_MODE_INIT);
    Run();
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(Line().find("Operation Failed"), std::string::npos) << Line();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(pv::octl_init_status(CT_POS - 1), 0);
}

}  // namespace
