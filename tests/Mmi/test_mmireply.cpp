// Replies to node requests and remote messages: the time-out, the no-receiver answer, matching
// and refused replies, the node steps they drive, the service-pin outcome, and the other data
// messages of the MMI task.
#include <string>
#include <vector>

#include "Mmi/altview.h"
#include "Mmi/mmireply.h"
#include "Mmi/mmisvc.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "kernel/nodereq.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/tasks.h"

namespace {

// The node steps as the MMI calls them.
struct STEP {
    // Label given by the recording service, not a function looked up anywhere.
    std::string fn;
    // For node_init this is the node kind and b the code; the other services have one argument,
    // kept here, and leave b at 0.
    int32_t a;
    int32_t b;
};
// The recorders capture nothing, so they leave their results in these three lists. SetUp empties
// them, because tests check sizes and positions from 0.
std::vector<STEP> steps;
std::vector<MSG_BUF> ioid_messages;
std::vector<int32_t> stored_kinds;

// Stands in for a node step that finishes at once. Turning STEPPING into IDLE tells the caller
// that this node has nothing more to do, so a running network initialisation goes on to the next
// code within the same call.
void Record(const char* fn, int32_t a, int32_t b)
{
    steps.push_back(STEP{fn, a, b});
    if (node_req.busy == NODE_REQ_STEPPING)
        node_req.busy = NODE_REQ_IDLE;
}

// Copies the message before giving the buffer back, since the buffer may be reused after its
// release.
void Ioid_recorder(MSG_BUF* m)
{
    ioid_messages.push_back(*m);
    Release_buffer(m, IOID_ID);
}

constexpr int32_t NODE = 7;
constexpr int32_t EM_CODE = 849, EM_PIN_CODE = 855, RT_CODE = 254, CODE_59X = 255;

class MmiReplyTest : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        steps.clear();
        ioid_messages.clear();
        stored_kinds.clear();
        Install_task(IOID_ID, Ioid_recorder);
        // Value-initialised, so services not assigned below stay empty.
        MMI_SERVICES s{};
        s.node_init_step = [](BDPT_KIND k, int32_t c) { Record("node_init", Bdpt_kind_number(k), c); };
        s.gn_init_step = [](int32_t c) { Record("gn_init", c, 0); };
        s.gn_upload_step = [](int32_t c) { Record("gn_upload", c, 0); };
        s.ct_init_step = [](int32_t f) { Record("ct_init", f, 0); };
        // Does not go through Record, so it leaves node_req.busy alone. State 180 clears the check
        // flag, which is how the last test sees that the setup was given up.
        s.gn_case_quick_setup = [](int32_t st) {
            steps.push_back(STEP{"quick", st, 0});
            if (st == 180)
                Db_putval(0, refr_quick_setup_check_flag);
        };
        s.octl_store_reply = [](uint8_t kind, const MSG_BUF*) { stored_kinds.push_back(kind); };
        Mmi_set_services(s);
        // Reading the console also empties it; this drops the start-up output so that a test finds
        // only its own.
        Console();
    }

    // A request as the node screens arm it.
    static void Arm(int32_t code, uint8_t purpose, BDPT_KIND kind, uint16_t refresh_delay = 0)
    {
        // A fresh number for each request; Reply sends it back as the tag, which is what ties an
        // answer to its request.
        node_req.seq = Next_msg_seq_num();
        node_req.timeout_phrase = PHRASE_TIMEOUT;
        node_req.refused_phrase = PHRASE_INPUT_DENIED;
        node_req.success_phrase = PHRASE_OPERATION_SUCCESSFUL;
        node_req.code = static_cast<uint16_t>(code);
        // Addresses hold the unit in the high byte and the task or node in the low byte: unit 3
        // with node 7 is 0x0307.
        node_req.source = static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID);
        node_req.destination = static_cast<uint16_t>(this_81_addr << 8 | NODE);
        node_req.timeout = NODE_REQ_TIMEOUT_TICKS;
        node_req.purpose = purpose;
        node_req.refresh_delay = refresh_delay;
        node_req.busy = NODE_REQ_WAITING;
        node_req.node_kind = Bdpt_kind_number(kind);
        node_req_countdown = refresh_delay;
    }

    // A message to the MMI task.
    static void Deliver(uint16_t code, uint16_t source, uint16_t destination, uint8_t tag, uint8_t rc,
                        const std::string& payload)
    {
        MSG_BUF* m = nullptr;
        // A failed assertion here returns from Deliver only; the calling test carries on.
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        *m = MSG_BUF{};
        m->kind = MSG_DATA;
        m->code = code;
        m->source = source;
        m->destination = destination;
        m->tag = tag;
        // The result code travels in the command field: 0 is a good reply, other values are
        // failures.
        m->command = rc;
        // The length excludes any terminator, and the payload may contain zero bytes, so the
        // receiver has to go by this count.
        m->length = static_cast<uint16_t>(payload.size());
        payload.copy(reinterpret_cast<char*>(m->payload), payload.size());
        ajsend(MMIT_ID, 3, &m);
        // Runs the MMI task until nothing is pending, so callers can check the effects as soon as
        // Deliver returns.
        Run_all_pending_tasks();
    }
    // The reply the node sends to the armed request.
    static void Reply(uint8_t rc, const std::string& payload = "", int32_t tag = -1)
    {
        // Source and destination are those of the request, swapped. A negative tag means the
        // request's own number; a test passes another one to make a reply that does not match.
        Deliver(node_req.code, node_req.destination, node_req.source,
                static_cast<uint8_t>(tag < 0 ? node_req.seq : tag), rc, payload);
    }
    static std::string Message_line() { return Row(MSG_LINE_ROW); }
};

}  // namespace

TEST_F(MmiReplyTest, AServicePinRequestWithoutReplyTimesOutShowsTheBoxAndClearsTheAddress)
{
    cur_dim[DK_EM] = 2;
    // Storing DB_POINT_ALLOCATE makes the database pick a node number, which is read back on the
    // next line because the test cannot know it beforehand.
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, emon_addr, 2), DB_AOK);
    const int32_t node = Db_getval(emon_addr, 2);
    ASSERT_NE(node, 0);
    Arm(EM_PIN_CODE, NODE_REQ_READ, BDPT_KIND_EM);
    // The time-out falls at 35 s: after 34 s the request must still be waiting, and one second
    // later it must have ended.
    Advance(34000);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(Message_line().find("Time out"), std::string::npos);
    Advance(1000);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_NE(Message_line().find("Operation Failed. Time out."), std::string::npos);
    ASSERT_EQ(draw_messagebox, 1);
    EXPECT_STREQ(messagebox_text, Phrase_text(4071));
    // The 0 stored for the failure is refused: the meter keeps its node, which would otherwise
    // stay allocated to nobody's knowledge.
    EXPECT_EQ(Db_getval(emon_addr, 2), node);
    EXPECT_EQ(mmi_comm_fld_char, '*');
    Key('x');   // only a digit closes it
    EXPECT_EQ(draw_messagebox, 1);
    Key('4');
    EXPECT_EQ(draw_messagebox, 0);
}

TEST_F(MmiReplyTest, AnEnergyMeterReplyStoresItsThreeBytesAndResetsTheCounters)
{
    // The meter's node is its own (the stored node number is refused for any other node).
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, emon_addr, 3), DB_AOK);
    const int32_t node = Db_getval(emon_addr, 3);
    ASSERT_NE(node, 0);
    // The same request is answered in full and one byte short. Three bytes give 2 CT sets, voltage
    // 0x78 (120) and current 0x32 (50); two bytes store no CT set count, so the 7 put in
    // beforehand stays. The counters are reset in both passes.
    for (int32_t bytes : {3, 2}) {
        SCOPED_TRACE(bytes);
        cur_dim[DK_EM] = 3;
        Gl_putval(7, emon_num_of_ct_sets, 3);
        // A non-zero reading, so that the 0 expected afterwards can only come from the reset.
        const float acc = 42.5f;
        Gl_putf(&acc, octl_emon_acc_kwh, DB_IDX_POINT, node);
        Arm(EM_PIN_CODE, NODE_REQ_READ, BDPT_KIND_EM);
        Reply(0, std::string("\x02\x78\x32", static_cast<size_t>(bytes)));
        EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
        EXPECT_STREQ(messagebox_text, Phrase_text(4112));
        EXPECT_EQ(Db_getval(emon_addr, 3), node);
        EXPECT_EQ(Db_getval(emon_num_of_ct_sets, 3), bytes == 3 ? 2 : 7);
        if (bytes == 3) {
            EXPECT_EQ(Db_getval(emon_voltage, 3), 0x78);
            EXPECT_EQ(Db_getval(emon_ct_current, 3), 0x32);
        }
        EXPECT_FLOAT_EQ(Db_getfval(emon_wnp_kwh_offset, 3), -1.0f);
        EXPECT_FLOAT_EQ(Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, node), 0.0f);
        EXPECT_NE(Db_getval(octl_emon_last_acc_kwh_reset, DB_IDX_POINT, node), 0);
        // Closes the box, so the next pass starts without one.
        Key('1');
    }
}

// A reply counts only if its tag and its sender both fit the waiting request. Anything else is
// logged as ignored and leaves the request waiting, so the right reply can still arrive and be
// stored once.
TEST_F(MmiReplyTest, RepliesThatDoNotMatchLeaveTheRequestPending)
{
    Arm(CODE_59X, NODE_REQ_READ, BDPT_KIND_59X);
    Reply(0, "", node_req.seq + 1);   // another tag
    EXPECT_NE(Console().find("MMI ignore: fc=255"), std::string::npos);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    Deliver(CODE_59X, static_cast<uint16_t>(NODE + 1), node_req.source, node_req.seq, 0, "");   // another node
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    Reply(0);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_NE(Message_line().find("Operation Successful"), std::string::npos);
    ASSERT_EQ(stored_kinds.size(), 1u);
    EXPECT_EQ(stored_kinds[0], Bdpt_kind_number(BDPT_KIND_59X));
    // A reply after the request ended is another message.
    Reply(0);
    EXPECT_NE(Console().find("MMI ignore"), std::string::npos);
    EXPECT_EQ(stored_kinds.size(), 1u);
}

TEST_F(MmiReplyTest, NoReceiverAndRefusedRepliesShowWhatWentWrong)
{
    Arm(EM_CODE, NODE_REQ_READ, BDPT_KIND_EM);
    Reply(CMD_NO_RECEIVER);
    EXPECT_NE(Message_line().find("Operation Failed Utility Meter not found"), std::string::npos);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);

    Arm(RT_CODE, NODE_REQ_READ, BDPT_KIND_RT);
    // For a refused reply the payload text selects the phrase: "timed out" gives the time-out
    // phrase, other text the refused phrase that Arm has set.
    Reply('X', "Error: node 7 timed out");
    EXPECT_NE(Console().find("MMI Bad In: fc=254 #=" + std::to_string(node_req.seq)), std::string::npos);
    EXPECT_NE(Message_line().find("Operation Failed. Time out."), std::string::npos);
    Arm(RT_CODE, NODE_REQ_READ, BDPT_KIND_RT);
    Reply('X', "Error: busy");
    EXPECT_NE(Message_line().find("Operation Failed. Input denied."), std::string::npos);
    // A payload that only claims a time-out beyond its length says nothing of it.
    Arm(RT_CODE, NODE_REQ_READ, BDPT_KIND_RT);
    Reply('X', "Error");
    EXPECT_NE(Message_line().find("Input denied"), std::string::npos);
    EXPECT_TRUE(stored_kinds.empty());
}

TEST_F(MmiReplyTest, AGoodReadRunsTheScreensInitAgainAfterTheRerunCount)
{
    // A screen whose enter function is a real init function.
    MMI_ID id = 0;
    // Takes the first screen outside group 99 whose enter function lies in the init range; the
    // loop ends as soon as id is set.
    for (MMI_ID s = 6632; s <= 7374 && !id; ++s)
        if (const SCREEN_DEF* d = Screen_record(s); d && d->enter_fn >= MMI_INIT_FIRST && d->enter_fn <= MMI_INIT_LAST && d->group != 99)
            id = s;
    ASSERT_NE(id, 0);
    Screen_show(id);
    // The screen has to be entered before the reply arrives, as it is this screen's init that the
    // countdown runs again.
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Arm(RT_CODE, NODE_REQ_READ, BDPT_KIND_RT, 3);
    Reply(0);
    EXPECT_EQ(node_req_countdown, 3);
    // Used as a probe: the init sets it back to 0. The countdown of 3 drops by one each second, so
    // the flag survives 2 s and is cleared at the third.
    first_entry_into_page = 1;
    Advance(2000);
    EXPECT_EQ(first_entry_into_page, 1);
    Advance(1000);
    EXPECT_EQ(first_entry_into_page, 0);   // the init ran
    EXPECT_EQ(node_req_countdown, 0);
    // With the status screens alternating their lists the next tick runs it.
    comm_toggle = 1;
    Arm(RT_CODE, NODE_REQ_READ, BDPT_KIND_RT, 3);
    first_entry_into_page = 1;
    Reply(0);
    Advance(1000);
    EXPECT_EQ(first_entry_into_page, 0);
}

TEST_F(MmiReplyTest, InitialisationStepsMoveOnAfterGoodAndFailedReplies)
{
    octl_init_seq_flag = OCTL_SEQ_RUNNING;
    Arm(RT_CODE, NODE_REQ_INIT, BDPT_KIND_RT);
    Reply(0);
    // One reply leads to two steps: the same code 254 again, which Record ends at once, and then
    // 252 as the next code in the sequence.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].fn, "node_init");
    EXPECT_EQ(steps[0].a, Bdpt_kind_number(BDPT_KIND_RT));
    EXPECT_EQ(steps[0].b, 254);
    EXPECT_EQ(steps[1].b, 252);   // the step ended the node: the next one

    // The RT node at network address NODE sits in slot 3; slot NODE is another node, which an
    // earlier download initialised.
    constexpr int32_t SLOT = 3;
    const POINT_KIND_REC& rt = POINT_KIND_DEF[BDPT_KIND_RT];
    ASSERT_EQ(Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_RT, SLOT), DB_AOK);
    ASSERT_EQ(Db_putval(NODE, rt.addr_pnum, DB_IDX_POINT, SLOT), DB_AOK);
    // The index table goes from network address to slot and starts at address 1, so address 7 is
    // entry 6, which here holds slot 3.
    static_cast<uint8_t*>(parm_def[Db_parm_index(rt.index_pnum)].storage)[NODE - 1] = SLOT;
    // Both slots start as initialised, so the checks below can tell which one the failure has
    // marked.
    ASSERT_EQ(Db_putval(1, octl_init_status, DB_IDX_POINT, SLOT), DB_AOK);
    ASSERT_EQ(Db_putval(1, octl_init_status, DB_IDX_POINT, NODE), DB_AOK);
    steps.clear();
    Arm(RT_CODE, NODE_REQ_INIT, BDPT_KIND_RT);
    Advance(35000);   // no answer
    // A silent node gets no further step of its own: the sequence goes straight from 254 to 252.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].fn, "node_init");
    EXPECT_EQ(steps[0].b, 252);
    EXPECT_NE(Db_getval(octl_init_time, DB_IDX_POINT, SLOT), 0);
    EXPECT_EQ(Db_getval(octl_init_status, DB_IDX_POINT, SLOT), 0) << "the silent node is stamped failed";
    EXPECT_EQ(Db_getval(octl_init_status, DB_IDX_POINT, NODE), 1) << "the node in the slot numbered as the address is not";

    // Without the whole network the failure only resets the node screens' state.
    steps.clear();
    octl_init_seq_flag = OCTL_SEQ_IDLE;
    Arm(RT_CODE, NODE_REQ_INIT, BDPT_KIND_RT);
    Reply(CMD_NO_RECEIVER);
    EXPECT_TRUE(steps.empty());
    EXPECT_NE(Message_line().find("Operation Failed RTC not found"), std::string::npos);

    // The other codes of an initialisation.
    const struct { int32_t code; const char* fn; int32_t a; int32_t b; } cases[] = {
        {849, "node_init", Bdpt_kind_number(BDPT_KIND_EM), 1}, {847, "node_init", 11, 0}, {255, "node_init", Bdpt_kind_number(BDPT_KIND_59X), 0},
        {848, "node_init", 10, 0},      {870, "ct_init", 0, 0},    {872, "node_init", 13, 0},
        {890, "gn_init", 254, 0},
    };
    cur_dim[DK_EM] = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        steps.clear();
        // Every case is armed with kind 16, yet the expected kinds differ (847 gives 11, 872 gives
        // 13), so the step must be chosen by the request's code. The whole-network sequence is
        // idle here, so one good reply gives exactly one step.
        Arm(c.code, NODE_REQ_INIT, Bdpt_kind_from_number(16));
        Reply(0);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].fn, c.fn);
        EXPECT_EQ(steps[0].a, c.a);
        EXPECT_EQ(steps[0].b, c.b);
        EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    }
}

// Whether a field waits depends on the code of the pending request: 6000 waits under code 255 but
// not under 833, while 999 waits under both. Id 6254 still waits and 6255 no longer does, which
// pins the end of a range.
TEST_F(MmiReplyTest, FieldsWaitForNodeDataByTheTableOfRequests)
{
    Arm(CODE_59X, NODE_REQ_READ, BDPT_KIND_59X);
    EXPECT_EQ(Field_node_data_pending(6000), 1);
    EXPECT_EQ(Field_node_data_pending(6254), 1);
    EXPECT_EQ(Field_node_data_pending(2300), 0);
    EXPECT_EQ(Field_node_data_pending(6255), 0);
    EXPECT_EQ(Field_node_data_pending(0), 0);
    EXPECT_EQ(Field_node_data_pending(999), 1);
    node_req.code = 833;
    EXPECT_EQ(Field_node_data_pending(6000), 0);
    EXPECT_EQ(Field_node_data_pending(999), 1);
    // A Carrier value waits while its unit's time stamp is more than a minute old.
    node_req.code = RT_CODE;
    cur_dim[DK_AH] = 2;
    const int32_t now = Db_getval(syst_current_tot_sec);
    // The stamp belongs to unit 2, the one selected in cur_dim. An age of 30 s is recent enough;
    // 61 s is just past the minute.
    Gl_putval(now - 30, hvcr_param_timestamp, 2, 5);
    EXPECT_EQ(Field_node_data_pending(hvcr_nvospacetemp), 0);
    Gl_putval(now - 61, hvcr_param_timestamp, 2, 5);
    EXPECT_EQ(Field_node_data_pending(hvcr_nvospacetemp), 1);
    EXPECT_EQ(Field_node_data_pending(2400), 1);   // the pending request's own range
}

TEST_F(MmiReplyTest, KeyboardLockHoldsItsBoxUntilTheUnlockAndTheResetGoesHome)
{
    std::string payload(8, '\0');
    const int32_t kind = -1;
    // The text starts at byte 8; bytes 4 to 7 hold a 32-bit number, here -1, in the machine's own
    // byte order.
    payload.replace(4, 4, reinterpret_cast<const char*>(&kind), 4);
    payload += "Please wait";
    Deliver(256, 0, MMIT_ID, 0, 0, payload);
    EXPECT_EQ(keyboard_disabled, 1);
    ASSERT_EQ(draw_messagebox, 1);
    EXPECT_STREQ(messagebox_text, "Please wait");
    // Neither a key nor 30 s of waiting may close this box; only message 257 does.
    Key(KEY_DOWN);
    Advance(30000);
    EXPECT_EQ(draw_messagebox, 1);
    Deliver(257, 0, MMIT_ID, 0, 0, "");
    EXPECT_EQ(keyboard_disabled, 0);
    EXPECT_EQ(draw_messagebox, 0);

    // A text without its terminator is read only within the message.
    std::string open(8, '\0');
    open.replace(4, 4, reinterpret_cast<const char*>(&kind), 4);
    open += "ABC";
    Deliver(256, 0, MMIT_ID, 0, 0, open);
    // The box held the longer "Please wait" before, so this also shows that nothing of the old
    // text is left behind.
    EXPECT_STREQ(messagebox_text, "ABC");
    Deliver(257, 0, MMIT_ID, 0, 0, "");

    // Leaves the normal view first, so that the reset has both a view and a screen to bring back.
    Svc_view_toggle();
    ASSERT_EQ(lcd.view, 1u);
    Deliver(258, 0, MMIT_ID, 0, 0, "");
    EXPECT_EQ(lcd.view, 0u);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(MmiReplyTest, TheProgramIdQuestionTakesOneOrTwo)
{
    // The payload is 17 bytes: 8 received, 8 expected and a count. The count of 20 exceeds the 8
    // bytes of each id, so just 8 are shown. The byte 7 replaces 'C' and cannot be printed: it
    // appears as 7 among the numbers and as a blank in "AB DEFGH".
    std::string p;
    for (int i = 0; i < 8; ++i)
        p.push_back(static_cast<char>('a' + i));   // received
    for (int i = 0; i < 8; ++i)
        p.push_back(static_cast<char>(i == 2 ? 7 : 'A' + i));   // expected
    p.push_back(static_cast<char>(20));   // more than 8 characters asked for
    Arm(890, NODE_REQ_READ, Bdpt_kind_from_number(16));
    Deliver(893, NODE, MMIT_ID, 9, 0, p);
    ASSERT_EQ(draw_messagebox, 1);
    const std::string text = messagebox_text;
    EXPECT_NE(text.find("65 66 7 68 69 70 71 72"), std::string::npos);
    EXPECT_NE(text.find("AB DEFGH"), std::string::npos);
    EXPECT_NE(text.find("97 98 99 100 101 102 103 104"), std::string::npos);
    EXPECT_NE(text.find("abcdefgh"), std::string::npos);
    // Only 1 and 2 are answers; other keys leave the question open.
    Key('3');
    EXPECT_EQ(draw_messagebox, 1);
    Key('2');
    EXPECT_EQ(draw_messagebox, 0);
    ASSERT_EQ(ioid_messages.size(), 1u);
    // Answer 2 sends code 891 to the IOID task with the tag of the question, and ends the waiting
    // request.
    EXPECT_EQ(ioid_messages[0].code, 891);
    EXPECT_EQ(ioid_messages[0].tag, 9);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    Deliver(893, NODE, MMIT_ID, 9, 0, p.substr(0, 5));   // a short payload reads as zeros
    ASSERT_EQ(draw_messagebox, 1);
    Key('1');
    EXPECT_EQ(draw_messagebox, 0);
    // Answer 1 closes the box without sending anything, so the count stays at the one message from
    // before.
    EXPECT_EQ(ioid_messages.size(), 1u);
}

TEST_F(MmiReplyTest, RemoteResultsAndTheRefusedAuthorization)
{
    // The sender's high byte names the unit: 3 is not this unit, so a heading line comes first.
    // The second result comes from this unit and gets no heading, and its empty payload is
    // replaced by a fixed text.
    Deliver(902, static_cast<uint16_t>(3 << 8 | DBIF_ID), MMIT_ID, 0, 0, "done");
    std::string out = Console();
    EXPECT_NE(out.find("On remote unit 3:\n"), std::string::npos);
    EXPECT_NE(out.find("done\n"), std::string::npos);
    Deliver(903, static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID), MMIT_ID, 0, 0, "");
    out = Console();
    EXPECT_EQ(out.find("On remote unit"), std::string::npos);
    EXPECT_NE(out.find("(no result message)\n"), std::string::npos);

    unit_type = UNIT_TYPE_FRONT_END;
    // The parameter number sits at byte 4 of the echoed request; the remaining bytes stay zero.
    std::string put(14, '\0');
    const int32_t pnum = syst_auth_acct_level;
    put.replace(4, 4, reinterpret_cast<const char*>(&pnum), 4);
    Dialog_open(SCREEN_AUTH_DIALOG, 0);
    Deliver(828, 0, MMIT_ID, 0, 0, put);   // accepted
    EXPECT_EQ(Message_line().find("Access Denied"), std::string::npos);
    // The same message with result 1 instead of 0; only this one brings up the refusal.
    Deliver(828, 0, MMIT_ID, 0, 1, put);
    EXPECT_NE(Message_line().find("Access Denied! Other user authorized."), std::string::npos);
    Deliver(4321, 0, MMIT_ID, 4, 0, "");
    EXPECT_NE(Console().find("MMI ignore: fc=4321 #=4 s=0 rc=0, l=0"), std::string::npos);
}

// Each request is left to time out, which counts as one failed attempt. The first five call the
// setup with 1 to 5; the sixth calls it with 180, on which the recorder in SetUp clears the flag
// checked at the end.
TEST_F(MmiReplyTest, AQuickSetupGivesUpAfterSixFailedAttempts)
{
    Db_putval(1, refr_quick_setup_check_flag);
    for (int i = 0; i < 6; ++i) {
        Arm(890, NODE_REQ_READ, Bdpt_kind_from_number(16));
        Advance(35000);
    }
    ASSERT_EQ(steps.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(steps[i].a, i + 1);
    EXPECT_EQ(steps[5].a, 180);
    EXPECT_EQ(Db_getval(refr_quick_setup_check_flag), 0);
}
