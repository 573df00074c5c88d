// XML alarm records against real TCP receivers on the loopback address, each record parsed by a
// strict XML reader: escaping, acknowledgements (whole, split, wrong, malformed), retries and
// giving up, a changed port, changes reported after sending, servers that never connect or never
// answer, and records too long for their buffer.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "alarm/alarmchan.h"
#include "alarm/alarmdetail.h"
#include "alarm/alarmout.h"
#include "alarm/alarmxml.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "host/host_pump.h"
#include "kernel/datetime.h"
#include "tests/alarm/alarm_test.h"
#include "tests/alarm/xml_receiver.h"
#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"

namespace {

// Each test points a link at one or more receivers, trips an alarm to get a log entry, and then
// sends it, either directly with Alarm_xml_channel_send or by advancing the clock so that the
// dispatcher does it. The outcome is read from three places: the records the receiver parsed, the
// link's state in alarm_xml_links, and the entry's dial status. Settings, links and the list of
// polled receivers are global, so the fixture clears them around each test. Aim comes before Trip,
// so the channel is configured when the alarm appears. Two tests skip the network and feed reply
// bytes straight to the link.
constexpr int32_t NET_1 = 3;   // network channel 1
// Links are numbered apart from channels: here channel index 3 goes with link index 0, which also
// selects the acfg_xmlrcv settings.
constexpr int32_t LINK_1 = 0;
// Counted from 1: acfg_bpindex takes the 7 as it is, while the anlg arrays are indexed with POINT
// - 1.
constexpr int32_t POINT = 7;

class AlarmXml : public AlarmTaskTest {
protected:
    void SetUp() override
    {
        AlarmTaskTest::SetUp();
        Polled_receivers().clear();
        // The sender and the receivers share the test's thread. Polling the receivers whenever the
        // sender waits lets a record be accepted, parsed and answered inside a single send call.
        Host_set_wait_hook(Poll_receivers);
        pv::syst_current_bit_day() = 0x7F;
    }
    void TearDown() override
    {
        Alarm_xml_reset();
        Polled_receivers().clear();
        AlarmTaskTest::TearDown();
    }

    // Fills a fixed-size database field: the rest is zeroed, and a text as long as the field or
    // longer is cut at its size, leaving no terminating zero. The long-record test relies on such
    // completely full fields.
    static void Text(char* element, size_t size, const char* text)
    {
        std::memset(element, 0, size);
        std::memcpy(element, text, std::strlen(text) < size ? std::strlen(text) : size);
    }
    // Network channel 1 sends XML records to the receiver; the link is set up.
    static void Aim(XML_RECEIVER& r, int32_t retry_dly = 10, int32_t retry_count = ALARM_XML_RETRY_FOREVER)
    {
        // The list keeps a plain pointer, so the receiver must live for as long as it is polled.
        Polled_receivers().push_back(&r);
        pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + NET_1, 0) = 1;
        pv::acfg_action_dly(ALARM_OUT_FIRST_CHANNEL + NET_1) = 0;
        pv::comm_phone_sched_type(NET_1, 0) = 1;
        pv::comm_ethernet_type(NET_1) = 2;
        Text(pv::raw::comm_phone_number(NET_1), sizeof pv::raw::comm_phone_number(NET_1), "127.0.0.1");
        pv::comm_net_port(NET_1) = r.port;
        pv::acfg_xmlrcv_retry_dly(LINK_1) = retry_dly;
        pv::acfg_xmlrcv_retry_count(LINK_1) = retry_count;
        // Must come last, because the link is set up from the settings written above.
        Alarm_xml_link_check();
    }
    // A trip of suction group g's high pressure (slot g), on analogue point 7.
    static int32_t Trip(int32_t g = 1)
    {
        // The definition and its three indexes identify an alarm, so Trip(1) and Trip(2) give two
        // separate entries.
        Alarm_test_slot({.slot = g, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = g, .i2 = 0, .i3 = 0, .level = 2,
                         .setpoint = 200});
        pv::raw::acfg_bpindex(g) = POINT;
        pv::raw::acfg_node_type(g) = BDPT_KIND_SI;
        Alarm_check(ALARM_DEF_HI_SUCTION_PSI, g, 0, 0, 25.0);
        Run_all_pending_tasks();
        // The entry is looked up only after the pending tasks have run. The result counts from 0,
        // so database puts by record number need e + 1.
        return Alarm_test_entry(ALARM_DEF_HI_SUCTION_PSI, g, 0, 0);
    }
    // The reference numbers of the records received, in order.
    static std::vector<std::string> Refs(const XML_RECEIVER& r)
    {
        std::vector<std::string> refs;
        for (const XML_ELEMENT& rec : r.records)
            refs.push_back(rec.Text("ref"));
        return refs;
    }
    static std::string Ref(int32_t e) { return std::to_string(pv::web_alog_ref_num(e)); }
    // A view of the live link, not a copy: each use shows its present state. Tests that change the
    // link write to alarm_xml_links directly.
    static const ALARM_XML_LINK& Link() { return alarm_xml_links[LINK_1]; }
    static std::vector<int32_t> Xmit_numbers(const XML_RECEIVER& r)
    {
        std::vector<int32_t> n;
        for (const XML_ELEMENT& rec : r.records)
            n.push_back(std::stoi(rec.Text("xmitNum")));
        return n;
    }
};

TEST_F(AlarmXml, NamesWithMarkupCharactersComeBackUnchanged)
{
    XML_RECEIVER r;
    Aim(r);
    // Holds all five characters that XML reserves; one left unescaped or escaped twice would make
    // the parsed name differ.
    const char* special = "A&B <C> \"D\" 'E'";
    Text(pv::syst_store_name(), sizeof pv::syst_store_name(), special);
    Text(pv::raw::anlg_name(POINT - 1), sizeof pv::raw::anlg_name(POINT - 1), "P&<>\"'");
    const int32_t e = Trip();
    Alarm_xml_channel_send(NET_1, e);
    // The messages index errors[0] and raw[0], which is evaluated only when the assertion fails,
    // so an empty error list is never indexed.
    ASSERT_TRUE(r.errors.empty()) << r.errors[0] << "\n" << r.raw[0];
    ASSERT_EQ(r.records.size(), 1u);
    const XML_ELEMENT& rec = r.records[0];
    EXPECT_EQ(rec.name, "alarm");
    EXPECT_EQ(rec.Text("storeName"), special);
    // Searches rather than compares, so the device name may carry other text around the point
    // name.
    EXPECT_NE(rec.Text("deviceName").find("P&<>\"'"), std::string::npos) << rec.Text("deviceName");
    EXPECT_EQ(rec.Text("ref"), std::to_string(pv::web_alog_ref_num(e)));
    EXPECT_EQ(rec.Text("xmitNum"), "1");
    EXPECT_EQ(rec.Text("status"), "active");
    EXPECT_EQ(rec.Text("lookup_id"), std::to_string(Alarm_def_number(ALARM_DEF_HI_SUCTION_PSI)));
    EXPECT_EQ(rec.Text("epoch"), std::to_string(pv::alog_secs_tripped(e)));
    ASSERT_NE(rec.Child("value"), nullptr);
    EXPECT_TRUE(rec.Child("value")->attrs.count("parval"));
    EXPECT_TRUE(rec.Child("current_value")->attrs.count("units_index"));
    // The record was acknowledged within the read: delivered, nothing pending.
    EXPECT_EQ(Link().pending, 0);
    // A completed delivery closes the connection; an unanswered one stays connected so that a late
    // reply can still be read.
    EXPECT_EQ(Link().state, ALARM_XML_CLOSED);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 1);
    EXPECT_EQ(pv::alog_dial_flags(e, NET_1), 0);
}

TEST_F(AlarmXml, AcknowledgementForms)
{
    ALARM_XML_LINK& l = alarm_xml_links[LINK_1];
    struct CASE {
        const char* reply;
        int32_t result;
    };
    // Results: 1 is an acknowledgement of the reference in flight, 0 an incomplete text that more
    // bytes could finish, -1 malformed, -2 well formed but for another reference. References
    // compare as numbers, so "041" matches 41. 4294967337 is 4294967296 + 41 and would pass for 41
    // if the parser let it wrap at 32 bits.
    const CASE cases[] = {
        {"<ack ref=\"41\"/>", 1},
        {"<ack ref=\"41\">", -1},
        {"<ack ref=\"42\"/>", -2},
        {"<ack ref=\"041\"/>", 1},
        {"<ack ref=\"41\"", 0},
        {"<ack ref=\"", 0},
        {"<ack ref=\"\"/>", -1},
        {"<ack ref=41/>", -1},
        {"<Ack ref=\"41\"/>", -1},
        {"<ack ref=\"4x1\"/>", -1},
        {"<ack ref=\"99999999999999999041\"/>", -2},   // too long for 32 bits: another reference
        {"<ack ref=\"4294967337\"/>", -2},            // 41 + 2^32
        {"", -1},
    };
    for (const CASE& k : cases) {
        l.ref_in_flight = 41;
        l.reply_count = static_cast<int32_t>(std::strlen(k.reply));
        // No terminating zero is copied and bytes of a longer earlier case may remain behind, so
        // reply_count alone marks the end of the text.
        std::memcpy(l.reply, k.reply, static_cast<size_t>(l.reply_count));
        EXPECT_EQ(Alarm_xml_ack_parse(LINK_1), k.result) << k.reply;
    }
}

TEST_F(AlarmXml, TheReplyBufferKeepsOnlyWhatCanStillBeAnAcknowledgement)
{
    ALARM_XML_LINK& l = alarm_xml_links[LINK_1];
    const std::string ack = "<ack ref=\"41\"/>";
    // Split at every byte: the first part is incomplete, the second completes it.
    for (size_t k = 1; k < ack.size(); ++k) {
        l = ALARM_XML_LINK{};
        // Zero would be a valid descriptor and a valid entry index, so "none" has to be -1 in both
        // fields.
        l.socket = -1;
        l.entry_in_flight = -1;
        l.ref_in_flight = 41;
        const std::string a = "noise" + ack.substr(0, k), b = ack.substr(k);
        EXPECT_EQ(Alarm_xml_reply_take(LINK_1, reinterpret_cast<const uint8_t*>(a.data()), static_cast<int32_t>(a.size())), 0) << k;
        EXPECT_EQ(l.pending, 1);
        EXPECT_EQ(Alarm_xml_reply_take(LINK_1, reinterpret_cast<const uint8_t*>(b.data()), static_cast<int32_t>(b.size())), 1) << k;
        EXPECT_EQ(l.pending, 0);
    }
    // Another reference or malformed bytes empty the buffer, and the link waits on.
    l.pending = 1;
    // The last pass of the loop left pending at 0, so it was set by hand to show that a wrong
    // reference does not clear it.
    const std::string wrong = "<ack ref=\"42\"/>";
    EXPECT_EQ(Alarm_xml_reply_take(LINK_1, reinterpret_cast<const uint8_t*>(wrong.data()), static_cast<int32_t>(wrong.size())), -2);
    EXPECT_EQ(l.reply_count, 0);
    EXPECT_EQ(l.pending, 1);
    // Bytes without "<" are dropped; 32 bytes that hold no complete acknowledgement are malformed.
    const std::string noise(40, 'x');
    EXPECT_EQ(Alarm_xml_reply_take(LINK_1, reinterpret_cast<const uint8_t*>(noise.data()), 40), -1);
    EXPECT_EQ(l.reply_count, 0);
    // 10 characters and 30 digits make 40 bytes. They begin like a real acknowledgement, so it is
    // the length limit that rejects them, not a missing "<".
    const std::string digits = "<ack ref=\"" + std::string(30, '4');
    EXPECT_EQ(Alarm_xml_reply_take(LINK_1, reinterpret_cast<const uint8_t*>(digits.data()), static_cast<int32_t>(digits.size())), -1);
    EXPECT_EQ(l.reply_count, 0);
}

TEST_F(AlarmXml, AnAcknowledgementSplitOverTwoReadsCompletesOnTheSecond)
{
    XML_RECEIVER r;
    // The reply stops right after the digits, where the number might still go on, so the link
    // cannot accept it yet. The leading "xx" has to be skipped as well.
    r.answer = [](const XML_ELEMENT& rec) { return "xx<ack ref=\"" + rec.Text("ref"); };
    Aim(r);
    const int32_t e = Trip();
    Alarm_xml_channel_send(NET_1, e);
    EXPECT_EQ(Link().pending, 1);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 0);
    r.Send_last("\"/>");
    // One turn of the five-second clock reads the remainder. The retry delay is 10 s, so the
    // record cannot have been sent again, as the count of one confirms.
    Advance(5000);
    EXPECT_EQ(Link().pending, 0);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 1);
    EXPECT_EQ(r.records.size(), 1u);
}

TEST_F(AlarmXml, AReceiverDownAtTheFirstAttemptGetsEachRecordOnceItComesUp)
{
    // The default retry count (for ever), a retry every 10 s.
    XML_RECEIVER r(8, false);
    // The port is copied into the settings here, so the receiver must know it even while it is
    // down.
    Aim(r, 10);
    const int32_t e = Trip();
    Advance(5000);
    EXPECT_EQ(Link().pending, 1) << "the first connection was refused";
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 0);
    Advance(15000);
    ASSERT_EQ(r.connections, 0);
    r.Up();   // 20 s after the first attempt
    Advance(20000);
    EXPECT_EQ(Refs(r), (std::vector<std::string>{Ref(e)}));
    // Still 1 after 20 s of refused connections: attempts that never got a record out do not raise
    // the transmission number.
    EXPECT_EQ(Xmit_numbers(r), (std::vector<int32_t>{1}));
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 1);
    EXPECT_EQ(Link().pending, 0);
    // The channel is free again: a later alarm goes out, and nothing goes twice.
    const int32_t e2 = Trip(2);
    Advance(30000);
    EXPECT_EQ(Refs(r), (std::vector<std::string>{Ref(e), Ref(e2)}));
    EXPECT_EQ(pv::alog_dial_status(e2, NET_1), 1);
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(AlarmXml, AFailedConnectionAfterADeliveryRetriesTheNewRecordNotTheOldOne)
{
    XML_RECEIVER r;
    Aim(r, 10);
    const int32_t e1 = Trip();
    Advance(10000);
    ASSERT_EQ(Refs(r), (std::vector<std::string>{Ref(e1)}));
    ASSERT_EQ(pv::alog_dial_status(e1, NET_1), 1);
    r.Down();
    const int32_t e2 = Trip(2);
    Advance(10000);
    EXPECT_EQ(Link().pending, 1);
    // A retry works from the entry in flight. If a failed connection left e1 here, the old record
    // would go out twice and e2 would be lost.
    EXPECT_EQ(Link().entry_in_flight, e2);
    EXPECT_EQ(Link().ref_in_flight, pv::web_alog_ref_num(e2));
    r.Up();
    Advance(30000);
    EXPECT_EQ(Refs(r), (std::vector<std::string>{Ref(e1), Ref(e2)}));
    EXPECT_EQ(pv::alog_dial_status(e2, NET_1), 1);
    EXPECT_EQ(Link().pending, 0);
}

TEST_F(AlarmXml, TheTripValueNamesItsUnit)
{
    Qz_install_phrases();   // the unit texts
    // Analogue point 7 reads a pressure.
    int32_t pressure_type = 0;
    // Types count from 1 and the table from 0, hence t - 1. The search stops at the first type
    // measured in psi, and 0 means none was found.
    for (int32_t t = 1; t <= DBUNITS_PER_SITYP_COUNT && pressure_type == 0; ++t)
        if (dbunits_per_sityp[t - 1] == UNIT_PSI)
            pressure_type = t;
    ASSERT_NE(pressure_type, 0);
    pv::raw::anlg_value_type(POINT - 1) = static_cast<uint8_t>(pressure_type);
    XML_RECEIVER r;
    Aim(r);
    const int32_t e = Trip();
    // Trip values are stored in tenths, so 550 reads 55.0. Setting it after the trip makes the
    // expected text independent of the value that tripped the alarm.
    pv::raw::alog_trip_value(e) = 550;
    Alarm_xml_channel_send(NET_1, e);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].Text("value"), "55.0 psi");
    EXPECT_EQ(r.records[0].Child("value")->attrs.at("parval"), "55.0");

    // Pressures, temperatures and temperature differences of analogue points, case controllers and
    // rooftop units, in the stored units and in bar and degrees C (the unit texts of the code page).
    struct CASE {
        int32_t kind;
        ALARM_DEF_NUM def;
        int16_t tenths;
        uint8_t units;
        const char* text;
    };
    // 58.0 psi x 0.0689 gives 4.0 bar, and 50.0 F gives (50 - 32) x 5/9 = 10.0 C. The last case is
    // a difference, converted without the 32: 9.0 x 5/9 = 5.0. The degree sign stands in a literal
    // of its own because F and C are hexadecimal digits and would be read as part of the \xB0
    // escape.
    const CASE cases[] = {
        {2, ALARM_DEF_HI_SUCTION_PSI, 550, ALARM_DETAIL_UNITS_US, "55.0 psi"},
        {2, ALARM_DEF_HI_SUCTION_PSI, 580, ALARM_DETAIL_UNITS_SI, "4.0 Bar"},
        {4, ALARM_DEF_HI_SUCTION_PSI, 500, ALARM_DETAIL_UNITS_US, "50.0 \xB0" "F"},
        {4, ALARM_DEF_HI_SUCTION_PSI, 500, ALARM_DETAIL_UNITS_SI, "10.0 \xB0" "C"},
        {5, ALARM_DEF_RTC_ZONE_1_TEMP_FAIL, 770, ALARM_DETAIL_UNITS_US, "77.0 \xB0" "F"},
        {5, ALARM_DEF_RTC_COOLING_FAIL, 90, ALARM_DETAIL_UNITS_SI, "5.0 \xB0" "C"},
    };
    for (const CASE& c : cases) {
        // Slot 1 is the one Trip() used by default, so changing its node type and definition
        // changes how the existing entry e is read.
        pv::raw::acfg_node_type(1) = Bdpt_kind_from_number(c.kind);
        pv::raw::acfg_lookup(1) = c.def;
        pv::raw::alog_trip_value(e) = c.tenths;
        char text[64], number[32];
        Xml_alarm_value_text(text, sizeof text, e, number, sizeof number, c.units);
        EXPECT_STREQ(text, c.text) << c.kind << " " << c.def;
    }
}

TEST_F(AlarmXml, UnansweredRecordsAreRetriedThenGivenUp)
{
    XML_RECEIVER r;
    r.answer = [](const XML_ELEMENT&) { return std::string(); };
    // Two retries allow three transmissions, at 0, 15 and 30 s; the turn at 45 s sends nothing and
    // gives up.
    Aim(r, 10, 2);
    const int32_t e = Trip();
    Alarm_xml_channel_send(NET_1, e);
    EXPECT_EQ(Link().pending, 1);
    // Retries every 10 s on the five-second clock: the first after 15 s, then 15 s apart.
    Advance(10000);
    EXPECT_EQ(Xmit_numbers(r), (std::vector<int32_t>{1}));
    Advance(5000);
    EXPECT_EQ(Xmit_numbers(r), (std::vector<int32_t>{1, 2}));
    Advance(15000);
    EXPECT_EQ(Xmit_numbers(r), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 0);
    // Both retries failed: the next turn gives the entry up as delivered.
    Advance(15000);
    EXPECT_EQ(Xmit_numbers(r).size(), 3u);
    EXPECT_EQ(Link().pending, 0);
    // Status 1 therefore means that the channel is finished with the entry, not that a receiver
    // confirmed it.
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 1);
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(AlarmXml, RetryCountZeroGivesUpOneDelayAfterTheFirstFailure)
{
    XML_RECEIVER r;
    r.answer = [](const XML_ELEMENT&) { return std::string(); };
    Aim(r, 10, 0);
    const int32_t e = Trip();
    Alarm_xml_channel_send(NET_1, e);
    // Giving up falls on the turn where a first retry would have gone out, at 15 s, so at 10 s the
    // entry is still open.
    Advance(10000);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 0);
    Advance(5000);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 1);
    EXPECT_EQ(r.records.size(), 1u);
}

TEST_F(AlarmXml, ANewPortRecreatesTheLinkAndTheEntryGoesAgain)
{
    XML_RECEIVER silent, other;
    silent.answer = [](const XML_ELEMENT&) { return std::string(); };
    // The test covers about 23 s, far below this 300 s delay, so a second transmission can only
    // come from the recreated link.
    Aim(silent, 300);
    // Aim registers only the receiver it is given; without this line nobody would accept the
    // connection on the new port.
    Polled_receivers().push_back(&other);
    const int32_t e = Trip();
    Advance(10000);   // the dispatcher sends it; nobody answers
    ASSERT_EQ(silent.records.size(), 1u);
    EXPECT_EQ(Link().pending, 1);
    // Put through the database by record number, which counts from 1, unlike the pv accessors.
    Gl_putval(other.port, comm_net_port, NET_1 + 1);
    Advance(5000 + 8000);   // the link check, then a round of the dispatcher
    EXPECT_EQ(other.records.size(), 1u);
    EXPECT_EQ(Link().server_port, other.port);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 1);
}

TEST_F(AlarmXml, AnEntryAcknowledgedAfterSendingGoesOnceMore)
{
    XML_RECEIVER r;
    Aim(r);
    const int32_t e = Trip();
    Advance(10000);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].Text("acked_state"), "0");
    // The high byte 1 and the low byte 2 come back in the record as the account "1-2".
    Gl_putval(0x0102, alog_acknowledge, e + 1);
    Run_all_pending_tasks();
    Advance(10000);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].Text("acked_state"), "1");
    EXPECT_EQ(r.records[1].Text("ackUserAcct"), "1-2");
    EXPECT_EQ(pv::alog_acked_sent(e, NET_1), 2);
    // Once the acknowledgement has been reported, further dispatcher rounds must not send the
    // entry again.
    Advance(20000);
    EXPECT_EQ(r.records.size(), 2u);
}

TEST_F(AlarmXml, AServerThatNeverConnectsFailsTheAttemptAfterTwoSeconds)
{
    // A listening socket whose queue is full: the handshake of a further connection never ends.
    XML_RECEIVER full(0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(full.port);
    // Connects without anyone accepting, and so takes up the place in the listening queue.
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    Aim(full);
    // Aim has just listed the receiver. If it were polled, it would accept the filler and make
    // room for the link's connection.
    Polled_receivers().clear();   // nobody accepts
    const int32_t e = Trip();
    const uint32_t t0 = Host_tick_ms();
    const auto real0 = std::chrono::steady_clock::now();
    Alarm_xml_channel_send(NET_1, e);
    const uint32_t waited = Host_tick_ms() - t0;
    EXPECT_GE(waited, static_cast<uint32_t>(ALARM_XML_CONNECT_TIMEOUT_MS));
    EXPECT_LE(waited, static_cast<uint32_t>(ALARM_XML_CONNECT_TIMEOUT_MS) + 200);
    // The timeout is measured in host ticks, which the test host moves on without really waiting;
    // the real clock must show less than the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - real0, std::chrono::seconds(2));
    EXPECT_EQ(Link().pending, 1);
    EXPECT_EQ(Link().state, ALARM_XML_CLOSED);
    EXPECT_EQ(pv::alog_dial_status(e, NET_1), 0);
    ::close(filler);
}

TEST_F(AlarmXml, AServerThatNeverAnswersLeavesTheRecordPending)
{
    XML_RECEIVER r;
    r.answer = [](const XML_ELEMENT&) { return std::string(); };
    Aim(r);
    const int32_t e = Trip();
    const auto real0 = std::chrono::steady_clock::now();
    Alarm_xml_channel_send(NET_1, e);
    EXPECT_LT(std::chrono::steady_clock::now() - real0, std::chrono::seconds(1));
    EXPECT_EQ(Link().pending, 1);
    // The connection stays open although the record is unanswered, so a late acknowledgement can
    // arrive on it.
    EXPECT_EQ(Link().state, ALARM_XML_CONNECTED);
    // Reads on the five-second clock return at once while nothing arrives.
    const auto real1 = std::chrono::steady_clock::now();
    Advance(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - real1, std::chrono::seconds(1));
    EXPECT_EQ(Link().pending, 1);
}

TEST_F(AlarmXml, ANumberThatIsNoAddressIsAFailedAttempt)
{
    XML_RECEIVER r;
    Aim(r);
    // In turn: no dots, too few parts, too many parts, a part above 255, and an empty text.
    for (const char* number : {"5551234", "127.0.0", "127.0.0.1.1", "999.0.0.1", ""}) {
        Text(pv::raw::comm_phone_number(NET_1), sizeof pv::raw::comm_phone_number(NET_1), number);
        Alarm_xml_link_check();
        // The previous pass left the link pending; without clearing it, the check below would hold
        // even if this attempt did nothing.
        alarm_xml_links[LINK_1].pending = 0;
        const int32_t e = Trip();
        Alarm_xml_channel_send(NET_1, e);
        EXPECT_EQ(Link().pending, 1) << number;
        EXPECT_EQ(r.connections, 0) << number;
    }
}

TEST_F(AlarmXml, ARecordTooLongForItsBufferShortensItsTexts)
{
    // Names of nothing but markup characters: every one takes five or six bytes escaped.
    // Records whose texts do not fit shorten them.
    std::string quotes(sizeof pv::syst_store_name(), '\'');
    Text(pv::syst_store_name(), sizeof pv::syst_store_name(), quotes.c_str());
    Text(pv::syst_qzc81_name(), sizeof pv::syst_qzc81_name(), quotes.c_str());
    Text(pv::raw::anlg_name(POINT - 1), sizeof pv::raw::anlg_name(POINT - 1), std::string(sizeof pv::raw::anlg_name(0), '"').c_str());
    const int32_t e = Trip();
    char record[ALARM_XML_RECORD_SIZE * 2];
    const int32_t n = Alarm_xml_record(e, LINK_1, record, sizeof record);
    ASSERT_GT(n, 0);
    // The buffer is twice the normal size so that n shows the full need: even these names fit the
    // normal record size.
    EXPECT_LT(n, ALARM_XML_RECORD_SIZE);
    std::string error;
    XML_ELEMENT whole;
    ASSERT_TRUE(STRICT_XML().Parse(record, &whole, &error)) << error << "\n" << record;
    // The same record with 100 bytes less room: texts shortened (whole characters and
    // references only), the document whole, the reference number intact.
    char small[ALARM_XML_RECORD_SIZE];
    // Taken from the measured length, so the shortening is forced whatever the other fields add up
    // to.
    const size_t room = static_cast<size_t>(n) - 100;
    const int32_t m = Alarm_xml_record(e, LINK_1, small, room);
    ASSERT_GT(m, 0);
    EXPECT_LT(static_cast<size_t>(m), room);
    XML_ELEMENT cut;
    ASSERT_TRUE(STRICT_XML().Parse(small, &cut, &error)) << error << "\n" << small;
    EXPECT_EQ(cut.Text("ref"), std::to_string(pv::web_alog_ref_num(e)));
    const std::string name = cut.Text("storeName");
    EXPECT_LT(name.size(), whole.Text("storeName").size());
    // The shortened name must be a plain prefix of the original. A cut inside a reference such as
    // &apos; would already have failed the strict parse.
    EXPECT_EQ(quotes.compare(0, name.size(), name), 0);
    // Plain names are written whole.
    Text(pv::syst_store_name(), sizeof pv::syst_store_name(), "Main Street");
    ASSERT_GT(Alarm_xml_record(e, LINK_1, record, sizeof record), 0);
    XML_ELEMENT plain;
    ASSERT_TRUE(STRICT_XML().Parse(record, &plain, &error)) << error;
    EXPECT_EQ(plain.Text("storeName"), "Main Street");
}

}  // namespace
