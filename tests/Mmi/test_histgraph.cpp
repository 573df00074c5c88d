// The trend graph and statistics screens' side of the history requests: windows, requests,
// replies taken, dropped or failed, the real-time check and the statistics' digital forms.  DBIF
// is a recorder here; replies are made by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/histgraph.h"
#include "db/histcommon.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "kernel/datetime.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/tasks.h"

namespace {

std::vector<MSG_BUF> requests;   // what DBIF received

void Dbif_recorder(MSG_BUF* m)
{
    requests.push_back(*m);
    Release_buffer(m, DBIF_ID);
}

constexpr int32_t STAMP = 1000;
constexpr uint8_t RATE_5S = 1;
constexpr uint8_t RATE_60S = 3;

class HistGraph : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        requests.clear();
        Install_task(DBIF_ID, Dbif_recorder);
        Hist_graph_set_decoder(Hist_decode_samples);
        now = Time_to_seconds() - HIST_NOW_LAG;
        Show(HIST_SCREEN_GRAPH);
    }

    static void Show(uint16_t number)
    {
        Screen_show(Screen_id(HIST_SCREEN_GROUP, number));
        Run_all_pending_tasks();
    }
    // LDP l of pen p: byte values every 5 s.
    static void Pen(int32_t p, int32_t ldp, BDPT_KIND kind = BDPT_KIND_SI)
    {
        pv::raw::hist_ldp_create_time(ldp - 1) = STAMP;
        pv::raw::hist_ldp_samp_rate(ldp - 1) = RATE_5S;
        pv::raw::hist_ldp_data_type(ldp - 1) = HIST_TYPE_BYTE;
        pv::raw::hist_ldp_node_type(ldp - 1) = kind;
        pv::hist_disp_dp(p, 0) = static_cast<uint16_t>(ldp);
    }
    static void Start(int64_t s) { pv::hist_disp_start_time() = static_cast<int32_t>(s); }
    // The window of the latest 30 samples a minute apart: its start put, the graph filled and its
    // requests sent (and recorded).  Returns the start.
    int64_t Request_latest_window(size_t requests_wanted)
    {
        const int64_t s = now - 29 * 60 - (now - 29 * 60) % 60;
        Start(s);
        Hist_graph_retrieve();
        Run_all_pending_tasks();
        EXPECT_EQ(requests.size(), requests_wanted);
        return s;
    }
    static int32_t Sample(int32_t p, int32_t k) { return pv::hist_disp_sample_buf(p, k); }
    static HIST_REQUEST Sent_header(const MSG_BUF& m)
    {
        HIST_REQUEST h;
        std::memcpy(&h, m.payload, sizeof h);
        return h;
    }
    // A page reply to request m: the value `value` on every 5 s from begin to end.
    static MSG_BUF Page_reply(const MSG_BUF& m, uint32_t begin, uint32_t end, uint8_t value, uint8_t status)
    {
        MSG_BUF r = m;
        std::memset(r.payload, 0, sizeof r.payload);
        r.command = CMD_WRITE;
        r.length = HIST_PAGE_SIZE;
        r.payload[0] = value;
        r.payload[1] = HC_RUN16;
        const uint32_t repeats = (end - begin) / 5;
        r.payload[2] = static_cast<uint8_t>(repeats >> 8);
        r.payload[3] = static_cast<uint8_t>(repeats);
        const HIST_REQUEST sent = Sent_header(m);
        const HIST_REQUEST h{sent.request_time, begin, end, sent.ldp, RATE_5S, status};
        std::memcpy(r.payload + HIST_PAGE_DATA, &h, sizeof h);
        return r;
    }
    // The message line without the blanks that fill it.
    static std::string Message()
    {
        std::string t = msg_line.text;
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    int64_t now = 0;
};

TEST_F(HistGraph, AWindowInTheFutureShowsNoDataAndAsksNothing)
{
    Pen(0, 7);
    Start(now + 3600);
    Hist_graph_retrieve();
    Run_all_pending_tasks();
    EXPECT_TRUE(requests.empty());
    for (int32_t k = 0; k < 30; ++k)
        EXPECT_EQ(Sample(0, k), HIST_NO_DATA) << k;
}

TEST_F(HistGraph, OneRequestPerPenWithItsHeaderStampAndTag)
{
    Pen(0, 7);
    Pen(2, 9);
    const int64_t s = Request_latest_window(2);
    ASSERT_EQ(requests.size(), 2u);
    const MSG_BUF& m = requests[0];
    EXPECT_EQ(m.code, HIST_PAGE_REQUEST);
    EXPECT_EQ(m.source, (this_unit_addr << 8) | MMIT_ID);
    EXPECT_EQ(m.destination, (this_81_addr << 8) | DBIF_ID);
    EXPECT_EQ(m.command, CMD_READ);
    EXPECT_EQ(Msg_mode(&m), HIST_REQUEST_MODE);
    EXPECT_EQ(m.length, HIST_REQUEST_LENGTH);
    EXPECT_EQ(m.tag, 0 * 10 + 1);
    EXPECT_EQ(requests[1].tag, 2 * 10 + 1);
    const HIST_REQUEST h = Sent_header(m);
    EXPECT_EQ(h.request_time, static_cast<uint32_t>(now));
    EXPECT_EQ(h.begin, static_cast<uint32_t>(s));
    EXPECT_EQ(h.end, static_cast<uint32_t>(s + 29 * 60));
    EXPECT_EQ(h.ldp, 7);
    EXPECT_EQ(h.rate, RATE_60S);
    EXPECT_EQ(h.status, HIST_PEN_TO_SEND);
    uint32_t stamp;
    std::memcpy(&stamp, m.payload + sizeof h, sizeof stamp);
    EXPECT_EQ(stamp, static_cast<uint32_t>(STAMP));
    EXPECT_EQ(Sample(0, 0), HIST_NO_SAMPLE);
    EXPECT_EQ(Sample(1, 0), HIST_NO_DATA) << "a pen without LDP shows no data";
    EXPECT_EQ(Message(), Phrase_text(PHRASE_ID_Reading_history_data3DOT));
}

TEST_F(HistGraph, RepliesAreTakenOnlyWhenTheyAnswerTheNewestRequest)
{
    Pen(0, 7);
    const int64_t s = Request_latest_window(1);
    ASSERT_EQ(requests.size(), 1u);
    const MSG_BUF req = requests[0];
    // A stale sequence, then a stale request time: dropped, the pen still waits.
    MSG_BUF r = Page_reply(req, static_cast<uint32_t>(s - 600), static_cast<uint32_t>(now), 42, HIST_STATUS_OLDEST);
    r.tag = static_cast<uint8_t>(req.tag + 1);
    EXPECT_EQ(Hist_graph_page_reply(&r), 0);
    r = Page_reply(req, static_cast<uint32_t>(s - 600), static_cast<uint32_t>(now), 42, HIST_STATUS_OLDEST);
    r.payload[HIST_PAGE_DATA] ^= 1;
    EXPECT_EQ(Hist_graph_page_reply(&r), 0);
    EXPECT_EQ(Sample(0, 0), HIST_NO_SAMPLE);
    // The answer itself fills the window and asks for the redraw.
    r = Page_reply(req, static_cast<uint32_t>(s - 600), static_cast<uint32_t>(now), 42, HIST_STATUS_OLDEST);
    EXPECT_EQ(Hist_graph_page_reply(&r), REFRESH_ALL_VALUES);
    for (int32_t k = 0; k < 30; ++k)
        EXPECT_EQ(Sample(0, k), 42) << k;
    EXPECT_EQ(Message(), "");
}

TEST_F(HistGraph, AForeignReplyFailsThePendingPens)
{
    Pen(0, 7);
    Pen(1, 8);
    Request_latest_window(2);
    ASSERT_EQ(requests.size(), 2u);
    MSG_BUF r = requests[0];
    r.tag = 5 * 10 + 1;   // pen 5 does not exist
    r.length = HIST_PAGE_SIZE;
    EXPECT_EQ(Hist_graph_page_reply(&r), REFRESH_ALL_VALUES);
    EXPECT_EQ(Sample(0, 59), HIST_NOT_AVAIL);
    EXPECT_EQ(Sample(1, 0), HIST_NOT_AVAIL);
    EXPECT_EQ(Message(), Phrase_text(PHRASE_ID_Operation_Failed));
    // A reply of another length fails them too.
    Hist_graph_retrieve();
    Run_all_pending_tasks();
    r = requests.back();
    r.length = 100;
    EXPECT_EQ(Hist_graph_page_reply(&r), REFRESH_ALL_VALUES);
    EXPECT_EQ(Sample(1, 3), HIST_NOT_AVAIL);
}

TEST_F(HistGraph, AnAnswerWithOlderPagesBeginningLateKeepsThoseSamplesPendingAndAsksAgain)
{
    Pen(0, 7);
    const int64_t s = Request_latest_window(1);
    ASSERT_EQ(requests.size(), 1u);
    // The page begins 10 minutes into the window and older pages exist.
    MSG_BUF r = Page_reply(requests[0], static_cast<uint32_t>(s + 600), static_cast<uint32_t>(now), 17,
                           HIST_STATUS_OLDER);
    EXPECT_EQ(Hist_graph_page_reply(&r), 0);
    for (int32_t k = 0; k < 10; ++k)
        EXPECT_EQ(Sample(0, k), HIST_NO_SAMPLE) << k;
    EXPECT_EQ(Sample(0, 10), 17);
    EXPECT_EQ(Sample(0, 29), 17);
    // The history timer sends the new request.
    Advance(1100);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].tag, 0 * 10 + 2);
    // Refused: not available.
    r = Page_reply(requests[1], 0, 0, 0, HIST_STATUS_REFUSED);
    EXPECT_EQ(Hist_graph_page_reply(&r), REFRESH_ALL_VALUES);
    EXPECT_EQ(Sample(0, 10), HIST_NOT_AVAIL);
}

TEST_F(HistGraph, RequestsAreNotSentWithoutABufferAndTheTimerTriesAgain)
{
    Pen(0, 7);
    Start(now - 29 * 60 - (now - 29 * 60) % 60);
    std::vector<MSG_BUF*> held;
    for (MSG_BUF* m = nullptr; Get_buffer(POOL_TASK, &m);)
        held.push_back(m);
    Hist_graph_retrieve();
    Run_all_pending_tasks();
    EXPECT_TRUE(requests.empty());
    for (MSG_BUF* m : held)
        Release_buffer(m, MMIT_ID);
    Advance(1100);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(HistGraph, TheRealTimeCheckMovesTheGraphToTheLatestWindow)
{
    Pen(0, 7);
    pv::hist_disp_sampling_realtime() = 1;
    Start(now - 3 * 3600);
    Retrieve_history_samples();
    Run_all_pending_tasks();
    EXPECT_EQ(refresh_hook, &Hist_graph_refresh_check);
    refresh_mode = REFRESH_NONE;
    Hist_graph_refresh_check();
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    EXPECT_EQ(pv::hist_disp_start_time(), 0);
    // Retrieving again starts the window at the latest samples, which the check then keeps.
    Hist_graph_retrieve();
    const int64_t start = now - 29 * 60;
    EXPECT_EQ(pv::hist_disp_start_time(), start - start % 60);
    refresh_mode = REFRESH_NONE;
    Hist_graph_refresh_check();
    EXPECT_EQ(refresh_mode, REFRESH_NONE);
}

TEST_F(HistGraph, StatisticsAndTheirDigitalForms)
{
    Show(HIST_SCREEN_STATS);
    Pen(0, 7, Bdpt_kind_from_number(1));
    Pen(3, 8, Bdpt_kind_from_number(0));
    Start(now - 86400);
    // The statistics screen's value fields in their analog forms.
    cur_screen_def.field_count = 3;
    screen_fields[0].type = 18;
    screen_fields[1].type = 21;
    screen_fields[2].type = FT_IN;
    Hist_stats_retrieve();
    Run_all_pending_tasks();
    EXPECT_EQ(screen_fields[0].type, 13);
    EXPECT_EQ(screen_fields[1].type, 16);
    EXPECT_EQ(screen_fields[2].type, FT_IN);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].code, HIST_STATS_REQUEST);
    const HIST_REQUEST h = Sent_header(requests[0]);
    EXPECT_EQ(h.end - h.begin, HIST_STATS_SPAN);
    EXPECT_EQ(Sample(1, 0), HIST_NO_DATA);
    // The answer's three values; a second answer to the same request is dropped.
    MSG_BUF r = requests[0];
    r.command = CMD_WRITE;
    r.length = HIST_STATS_LENGTH;
    const int32_t values[3] = {12, 500, 3};
    std::memcpy(r.payload + sizeof h, values, sizeof values);
    Hist_stats_reply(&r);
    EXPECT_EQ(Sample(0, 0), 12);
    EXPECT_EQ(Sample(0, 1), 500);
    EXPECT_EQ(Sample(0, 2), 3);
    r.payload[sizeof h] = 99;
    Hist_stats_reply(&r);
    EXPECT_EQ(Sample(0, 0), 12);
    // A foreign reply fails every pen.
    r.tag = 7 * 10;
    Hist_stats_reply(&r);
    EXPECT_EQ(Sample(3, 1), HIST_NOT_AVAIL);
    EXPECT_EQ(Message(), Phrase_text(PHRASE_ID_Operation_Failed));
}

TEST_F(HistGraph, TheMmiTaskHandsRepliesToTheGraph)
{
    Pen(0, 7);
    const int64_t s = Request_latest_window(1);
    ASSERT_EQ(requests.size(), 1u);
    MSG_BUF* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
    *m = Page_reply(requests[0], static_cast<uint32_t>(s), static_cast<uint32_t>(now), 9, HIST_STATUS_OLDEST);
    m->destination = requests[0].source;
    m->source = requests[0].destination;
    Send_task_msg(m);
    Run_all_pending_tasks();
    EXPECT_EQ(Sample(0, 5), 9);
}

}  // namespace
