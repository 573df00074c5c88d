// The alarm logs from the screens: the unit request of a front end, the views, acknowledging and
// clearing, the module log's rows, the network log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmlog.h"
#include "db/changes/chg_cmd.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "link/linkmsg.h"
#include "screens/alarms/alarmlogs.h"
#include "screens/alarms/alarmprint.h"
#include "nodes/nodekind.h"
#include "screens/common/unitreq.h"
#include "tests/screens/alarm_screens_test.h"

namespace {

constexpr int32_t CONN = 1;

class AlarmLogs : public AlarmScreensTest {
protected:
    // Log entries 0 to n - 1 of definition 38 at (1, 1, k), active, none acknowledged.
    static void Log(int32_t n)
    {
        for (int32_t e = 0; e < n; ++e) {
            pv::raw::alog_lookup(e) = ALARM_DEF_HI_CASE_TEMP;
            pv::raw::alog_arg1(e) = 1;
            pv::raw::alog_arg2(e) = 1;
            pv::raw::alog_arg3(e) = static_cast<uint8_t>(e + 1);
            pv::raw::alog_status(e) = 1;
        }
        pv::alog_count() = static_cast<uint8_t>(n);
        pv::alog_cursor() = static_cast<uint8_t>(n);
    }
    static void User(int32_t level, int32_t account)
    {
        pv::syst_auth_level(CONN - 1) = static_cast<uint8_t>(level);
        pv::syst_auth_acct_level(CONN - 1) = static_cast<uint16_t>(account);
    }
    static int32_t Audit_newest_number() { return Audit_record_number(Audit_newest_entry()); }
    // The message line (padded to its width) starts with the text.
    static bool Message_is(const char* text) { return std::string(msg_line.text).rfind(text, 0) == 0; }
};

TEST_F(AlarmLogs, UnitRequestArmsThePendingRequestAndSendsTheList)
{
    Capture_task(DBIF_ID);
    const uint16_t pnums[] = {0x1234, 0x0102};
    node_req.node_kind = Bdpt_kind_number(BDPT_KIND_59X);   // left by an earlier request to a 59x controller
    ASSERT_EQ(Unit_param_request(pnums, sizeof pnums, this_81_addr, 180), 1);
    EXPECT_NE(node_req.node_kind, Bdpt_kind_number(BDPT_KIND_59X)) << "a unit's failure must not name the earlier node kind";
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.purpose, NODE_REQ_READ);
    EXPECT_EQ(node_req.code, 833);
    EXPECT_EQ(node_req.timeout, 180);
    EXPECT_EQ(node_req.source, this_unit_addr << 8 | MMIT_ID);
    EXPECT_EQ(node_req.destination, this_81_addr << 8 | DBIF_ID);
    EXPECT_EQ(node_req.success_phrase, FPH_Operation_Successful);
    EXPECT_EQ(node_req.timeout_phrase, FPH_Operation_Failed_QZ2_SC817_time_out);
    EXPECT_EQ(node_req.refused_phrase, FPH_Operation_Failed_QZ817_input_denied);
    const auto msgs = Sent();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, UMSG_REQUEST_81);
    EXPECT_EQ(msgs[0].tag, node_req.seq);
    EXPECT_EQ(Payload(msgs[0]), (std::vector<uint8_t>{0x34, 0x12, 0x02, 0x01}));
    EXPECT_TRUE(Message_is(Phrase_text(FPH_Wait___reading_data_from_QZ2_SC817)));

    // While that request waits nothing is armed again or sent.
    const uint8_t seq = node_req.seq;
    EXPECT_EQ(Unit_param_request(pnums, sizeof pnums, this_81_addr, 60), 0);
    EXPECT_EQ(node_req.seq, seq);
    EXPECT_EQ(node_req.timeout, 180);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AlarmLogs, UnitRequestWithoutABufferLeavesNothingWaiting)
{
    Capture_task(DBIF_ID);
    const int32_t saved_limit = os_buffer_limit;
    os_buffer_limit = os_buffers_out;
    const uint16_t pnums[] = {7};
    EXPECT_EQ(Unit_param_request(pnums, sizeof pnums, this_81_addr, 180), 0);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    os_buffer_limit = saved_limit;
    EXPECT_TRUE(Sent().empty());
}

// Entries acknowledged before are written 65535, which the log refuses after it has run the
// acknowledgement again and stamped its time: they keep the account that acknowledged them.
TEST_F(AlarmLogs, AcknowledgeAllMarksEveryEntryWithOneAuditEntry)
{
    constexpr int32_t OLD_ACK_TIME = 1;
    Capture_task(ALRM_ID);
    Log(10);
    for (int32_t e : {2, 5, 7}) {
        pv::raw::alog_acknowledge(e) = 44;
        pv::raw::alog_secs_acked(e) = OLD_ACK_TIME;
    }
    User(0, 12);
    const int32_t before = Audit_newest_number();
    Put(PUF_Set_all_alarm_acknowledge);
    ASSERT_TRUE(draw_messagebox);
    EXPECT_STREQ(messagebox_caption, Phrase_text(FPH_Confirm_Operation));
    messagebox_key_cb('1');
    for (int32_t e = 0; e < 10; ++e)
        EXPECT_EQ(pv::alog_acknowledge(e), (e == 2 || e == 5 || e == 7) ? 44 : 12) << e;
    for (int32_t e : {2, 5, 7})
        EXPECT_NE(pv::alog_secs_acked(e), OLD_ACK_TIME) << e;
    EXPECT_EQ(Audit_newest_number(), before + 1);
    EXPECT_EQ(Sent().size(), 7u);
}

TEST_F(AlarmLogs, OnlyASupervisorAcknowledgesOrClearsAll)
{
    Log(3);
    User(3, 12);
    for (MMI_ID put : {PUF_Set_all_alarm_acknowledge, PUF_Set_all_ackd_alarms_to_cleared}) {
        draw_messagebox = 0;
        Put(put);
        EXPECT_FALSE(draw_messagebox);
        EXPECT_TRUE(Message_is(Phrase_text(MPH_Access_Denied_Improper_auth)));
    }
    for (int32_t e = 0; e < 3; ++e)
        EXPECT_EQ(pv::alog_acknowledge(e), 0);
}

TEST_F(AlarmLogs, ClearAllSkipsOnlyEntriesClearedByHand)
{
    Alarm_chg_services_install();
    Log(4);
    pv::raw::alog_secs_man_cleared(1) = 1000;
    pv::raw::alog_acknowledge(2) = 5;
    User(0, 12);
    Put(PUF_Set_all_ackd_alarms_to_cleared);
    messagebox_key_cb('1');
    for (int32_t e : {0, 2, 3})
        EXPECT_NE(pv::alog_secs_man_cleared(e), 0) << e;
    EXPECT_EQ(pv::alog_secs_man_cleared(1), 1000);
}

TEST_F(AlarmLogs, AcknowledgeSendsTheNineByteRecord)
{
    Capture_task(ALRM_ID);
    Log(3);
    User(3, 0x0102);
    pv::raw::alog_secs_cleared(1) = 99;
    Db_putval(1, alog_alarm_detail);
    Db_putval(1, alog_alarm_warning);
    const int32_t before = Audit_newest_number();
    Put(PUF_Set_alarm_acknowledge);
    EXPECT_EQ(pv::alog_acknowledge(1), 0x0102);
    EXPECT_EQ(pv::alog_alarm_warning(), 0);
    EXPECT_EQ(Audit_newest_number(), before + 1);
    const auto msgs = Sent();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, 805);
    EXPECT_EQ(msgs[0].destination, this_unit_addr << 8 | ALRM_ID);
    EXPECT_EQ(msgs[0].command, 2);
    EXPECT_EQ(msgs[0].flags & 0x3F, 3);
    EXPECT_EQ(Payload(msgs[0]), (std::vector<uint8_t>{0, 38, 0, 1 | 2 | 8, 1, 1, 2, 0x01, 0x02}));
}

TEST_F(AlarmLogs, ClearPostsTheClearAndTheEntryGetsItsTime)
{
    Alarm_chg_services_install();
    Log(2);
    User(3, 0x0102);
    Db_putval(1, alog_alarm_detail);
    const int32_t before = Audit_newest_number();
    Put(PUF_Clear_alarm);
    EXPECT_NE(pv::alog_secs_man_cleared(1), 0);
    EXPECT_EQ(pv::alog_secs_man_cleared(0), 0);
    EXPECT_EQ(Audit_newest_number(), before + 1);
    char rows[8][AUDIT_LINE_SIZE] = {};
    ASSERT_GE(Audit_entry_rows(Audit_newest_entry(), 0, rows, 8), 1);
    EXPECT_STREQ(rows[0], "Alarm cleared");
}

TEST_F(AlarmLogs, ViewOnlyCannotAcknowledge)
{
    Capture_task(ALRM_ID);
    Log(1);
    User(7, 12);
    Db_putval(0, alog_alarm_detail);
    Put(PUF_Set_alarm_acknowledge);
    EXPECT_EQ(pv::alog_acknowledge(0), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Message_is(Phrase_text(MPH_Access_Denied_Improper_auth)));
}

TEST_F(AlarmLogs, LoggerNotRoutedChangesTheLocalEntryOnly)
{
    Capture_task(ALRM_ID);
    Log(1);
    User(3, 12);
    Db_putval(1, acfg_logger);
    Db_putval(0, alog_alarm_detail);
    Put(PUF_Set_alarm_acknowledge);
    EXPECT_EQ(pv::alog_acknowledge(0), 12);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AlarmLogs, DetailIndexCountsTheEntriesOfTheView)
{
    Log(5);
    pv::raw::alog_acknowledge(3) = 9;   // newest first: 4, 3, 2, 1, 0; 3 is acknowledged
    page_num = 1;
    flds_per_page = 4;
    Focus(0, 0, 2);
    Db_putval(0, list_dim1);
    Put(PUF_Set_alarm_detail_index);
    EXPECT_EQ(pv::alog_alarm_detail(), 2);
    Put(PUF_Set_ackd_alarms);
    Focus(0, 0, 1);
    Put(PUF_Set_alarm_detail_index);
    EXPECT_EQ(pv::alog_alarm_detail(), 3);
}

// The module alarm log lists the alarms of the case's generic node only, newest first; Enter on
// its n-th row opens the n-th of them, wherever they lie among the other alarms of the log.
TEST_F(AlarmLogs, ModuleLogRowOpensThatRowsEntry)
{
    constexpr ALARM_DEF_NUM DEF_CASE_TEMP = ALARM_DEF_HI_CASE_TEMP, DEF_GENERIC_NODE = ALARM_DEF_GENERIC;
    for (int32_t kind : {DK_SG, DK_CT, DK_CA})
        cur_dim[kind] = 1;
    ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, rfgn_addr, 1, 1, 1), DB_AOK);
    const int32_t node = Db_getval(rfgn_addr, 1, 1, 1);
    ASSERT_GT(node, 0);
    // Positions 0 to 5, newest last: the node's alarms at 1 and 4, the others a case's.
    Log(6);
    for (int32_t q : {1, 4}) {
        pv::raw::alog_lookup(q) = DEF_GENERIC_NODE;
        pv::raw::alog_arg1(q) = static_cast<uint8_t>(node);
    }
    ASSERT_EQ(pv::alog_lookup(0), DEF_CASE_TEMP);
    Open_screen(4, 1003);
    ASSERT_EQ(current_screen_moi, SCN_04_1003);
    int32_t shown = 0;
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        shown += screen_fields[i].put_id == PUF_Set_alarm_detail_index && Condition_true(i) ? 1 : 0;
    EXPECT_EQ(shown, 2) << "one row for each of the node's alarms";
    const struct {
        int32_t downs;
        int32_t position;
    } rows[] = {{0, 4}, {1, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.position);
        Open_screen(4, 1003);
        for (int32_t k = 0; k < r.downs; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        EXPECT_EQ(current_screen_moi, SCN_04_1004);
        EXPECT_EQ(pv::alog_alarm_detail(), r.position);
    }
}

TEST_F(AlarmLogs, NetworkRecordIsAcknowledgedAtItsUnit)
{
    Capture_task(ALRM_ID);
    uint8_t rec[125] = {};
    rec[0] = 5;
    rec[1] = 38;
    rec[3] = 1;
    rec[4] = 1;
    rec[5] = 2;
    rec[6] = 3;
    Db_putb(rec, alog_network_data, 1, DB_IDX_ALL);
    pv::alog_network_count() = 1;
    pv::alog_network_index() = 1;
    User(3, 0x0203);
    rs485_or_eth485 = 0;
    Show(SCN_04_0402);
    flds_per_page = 4;
    Focus(0, 0, 1);
    Capture_task(ETHL_ID);   // unit 5 is reached over the unit network
    Put(PUF_Alarm_acknowledge);
    EXPECT_EQ(pv::alog_network_data(0, 3), 1 | 2);
    const auto msgs = Sent();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, 802);
    EXPECT_EQ(msgs[0].destination, 5 << 8 | ALRM_ID);
    EXPECT_EQ(Payload(msgs[0]), (std::vector<uint8_t>{38, 0, 1, 2, 3, 0x02, 0x03}));

    // Acknowledged already: nothing is sent again.
    Put(PUF_Alarm_acknowledge);
    EXPECT_TRUE(Sent().empty());
}

// The printing requests of the network log view (screen 04-401: field 3 "Print All Alarms",
// field 4 "Print New Alarms" below it). A request starts the alarm task's printer run through
// `comm_start_printing` (1 all, 2 the new records) and shows the box until Esc; with nothing to
// print it changes nothing.
TEST_F(AlarmLogs, PrintRequestsTable)
{
    constexpr int32_t PRINTED = 124;
    constexpr uint8_t FIELD_PRINT_ALL = 3, FIELD_PRINT_NEW = 4;
    struct Case {
        const char* name;
        int32_t index, count;        // the newest record is index - 1 (ring of 250)
        int32_t unprinted;           // record without its printed mark, -1 none
        MMI_ID put;
        uint8_t field;               // the focused field the put runs from
        int32_t start_printing;      // comm_start_printing after the put
        bool box;                    // the "Printing Alarms..." box opened
        bool no_new_message;         // "No new alarms to print..." on the message line
        uint8_t focus_after;
    };
    const Case cases[] = {
        {"all: empty log", 0, 0, -1, PUF_Print_all_alarms, FIELD_PRINT_ALL, 0, false, false, FIELD_PRINT_ALL},
        {"all: every record printed", 3, 3, -1, PUF_Print_all_alarms, FIELD_PRINT_ALL, 1, true, false,
         FIELD_PRINT_NEW},
        {"new: one record not printed", 3, 3, 1, PUF_Print_new_alarms, FIELD_PRINT_NEW, 2, true, false,
         FIELD_PRINT_NEW},
        {"new: the oldest across the ring wrap", 1, 3, 248, PUF_Print_new_alarms, FIELD_PRINT_NEW, 2, true,
         false, FIELD_PRINT_NEW},
        {"new: every record printed", 3, 3, -1, PUF_Print_new_alarms, FIELD_PRINT_NEW, 0, false, true,
         FIELD_PRINT_NEW},
        {"new: a record older than the count is not looked at", 3, 2, 0, PUF_Print_new_alarms,
         FIELD_PRINT_NEW, 0, false, true, FIELD_PRINT_NEW},
        {"new: empty log", 0, 0, 0, PUF_Print_new_alarms, FIELD_PRINT_NEW, 0, false, true, FIELD_PRINT_NEW},
    };
    Open_screen(4, 401);
    ASSERT_EQ(current_screen_moi, SCN_04_0401);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t r = 0; r < ALARM_NETWORK_LIST; ++r)
            pv::raw::alog_network_data(r, PRINTED) = r == c.unprinted ? 0 : 1;
        pv::alog_network_index() = static_cast<uint8_t>(c.index);
        pv::alog_network_count() = static_cast<uint8_t>(c.count);
        pv::comm_start_printing() = 0;
        printing_alarms = 0;
        draw_messagebox = 0;
        erase_messagebox = 0;
        Show_message_line("");
        Focus_set_location(c.field);
        Put(c.put);
        EXPECT_EQ(pv::comm_start_printing(), c.start_printing);
        EXPECT_EQ(printing_alarms, c.start_printing != 0 ? 1 : 0);
        EXPECT_EQ(draw_messagebox != 0, c.box);
        EXPECT_EQ(current_location, c.focus_after);
        EXPECT_EQ(Message_is("No new alarms to print..."), c.no_new_message);
        if (c.no_new_message) {
            EXPECT_EQ(msg_line.timeout, Db_getval(syst_current_on_sec) + 3);
        }
        if (!c.box)
            continue;
        EXPECT_STREQ(messagebox_text, Phrase_text(FPH_Printing_Alarms___));
        messagebox_key_cb('1');   // only Esc closes the box
        EXPECT_EQ(erase_messagebox, 0);
        messagebox_key_cb(KEY_ESC);
        EXPECT_EQ(erase_messagebox, 1);
        EXPECT_EQ(pv::comm_start_printing(), c.start_printing) << "closing the box does not stop the print";
    }
}

TEST_F(AlarmLogs, ServiceRowThreeOpensNoBox)
{
    for (int32_t row : {1, 2, 4, 5}) {
        draw_messagebox = 0;
        Focus(0, 0, static_cast<uint16_t>(row));
        Put(PUF_Clear_alarms);
        EXPECT_TRUE(draw_messagebox) << row;
        messagebox_key_cb('2');
    }
    draw_messagebox = 0;
    Focus(0, 0, 3);
    Put(PUF_Clear_alarms);
    EXPECT_FALSE(draw_messagebox);
}

}  // namespace

namespace {

// The printing box stays while the printing goes on behind it: every key passes on to the screen;
// Esc also erases the box.
TEST_F(AlarmLogs, ThePrintBoxPassesEveryKeyOnAndEscErasesIt)
{
    pv::alog_network_count() = 1;
    Put(PUF_Print_all_alarms);
    ASSERT_TRUE(Messagebox_waits_for_key());
    erase_messagebox = 0;
    for (int32_t key : {int32_t{'5'}, int32_t{KEY_DOWN}, int32_t{KEY_ENTER}}) {
        EXPECT_EQ(messagebox_key_cb(key), key);
        EXPECT_EQ(erase_messagebox, 0) << key;
    }
    EXPECT_EQ(messagebox_key_cb(KEY_ESC), KEY_ESC);
    EXPECT_EQ(erase_messagebox, 1);
}

}  // namespace
