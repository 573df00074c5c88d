/*
 * Fetches logged samples and statistics by request and reply and turns them into the numbers the
 * screens show. The retrieve functions derive a time window, decode what a kept page still covers
 * and mark the rest for a request; the reply functions match each answer to its pen before using
 * it. A pen's progress lives in the status of a header stored in the same memory as its data, so
 * the order of header writes, fills and sends matters. Graph and statistics share the sample
 * buffer, so either retrieve overwrites values the other left there.
 */
#include "Mmi/histgraph.h"

#include <cstring>

#include "Mmi/mmitask.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_hist.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db/pointkind.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"

uint8_t hist_pen_seq[HIST_PENS];

namespace {

HIST_DECODE_FN decode_fn = nullptr;

constexpr int32_t BUFFER_WAIT_TICKS = 5;   // 500 ms between tries for a buffer
constexpr int32_t SAMPLES_MIN = 5;
constexpr int32_t TENTHS = 10;
constexpr int32_t RTC_CO2_FIELD = 10;      // the rooftop value shown in tenths on the graph
constexpr int32_t VIEWS = 2;

void Histgraph_reset_all()
{
    // A reset also drops the installed decoder, so it has to be installed again before pages can
    // be decoded.
    decode_fn = nullptr;
    std::memset(hist_pen_seq, 0, sizeof hist_pen_seq);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/histgraph", Histgraph_reset_all};

bool Screen_is(uint16_t number)
{
    const SCREEN_DEF* s = Shown_screen();
    return s && s->group == HIST_SCREEN_GROUP && s->number == number;
}

// The window: its sample count n, interval d, start S, end E and "now".
struct WINDOW {
    int32_t n = 0;
    uint32_t d = 0;
    int64_t now = 0;
    int64_t start = 0;
    int64_t end = 0;
    bool future = false;   // the window lies after now
};

int32_t Graph_samples()
{
    if (Hist_short_graph_shown())
        return HIST_SHORT_GRAPH_SAMPLES;
    const int32_t n = pv::hist_disp_graph_num_of_samples();
    // The upper limit is what keeps a window inside the 60-sample pen buffers and the local array
    // in Decode_window: a setting of 90 gives 60, and a setting of 3 gives 5.
    return n < SAMPLES_MIN ? SAMPLES_MIN : n > HIST_PEN_SAMPLES ? HIST_PEN_SAMPLES : n;
}

// Signed 64-bit, so that the window arithmetic can go below zero or past 32 bits without wrapping.
int64_t Now() { return static_cast<int64_t>(Time_to_seconds()) - HIST_NOW_LAG; }

uint32_t Display_rate_seconds() { return Hist_rate_seconds(pv::hist_disp_display_rate()); }

WINDOW Window()
{
    WINDOW w;
    w.n = Graph_samples();
    w.d = Display_rate_seconds();
    w.now = Now();
    // With no display rate the start and end stay 0 and future stays false, and the division by d
    // below is avoided; the graph functions test d themselves.
    if (w.d == 0)
        return w;
    // A stored start of 0 means "not chosen": the start is then set so that the last sample falls
    // on now, and it is read back from the database below.
    if (pv::hist_disp_start_time() == 0)
        Gl_putval(static_cast<int32_t>(w.now - static_cast<int64_t>(w.n - 1) * w.d), hist_disp_start_time);
    w.start = static_cast<uint32_t>(pv::hist_disp_start_time());
    w.future = w.now < w.start;
    // The last time at or before now on the start's grid.
    const int64_t latest = w.future ? w.start : w.now - (w.now - w.start) % w.d;
    const int64_t last = w.start + static_cast<int64_t>(w.n - 1) * w.d;
    // The end is the last sample time that has already passed. With start 6700, d 300, n 12 and
    // now 7450, latest is 7450 - 150 = 7300 and last is 10000, so the end is 7300.
    w.end = last < latest ? last : latest;
    return w;
}

int32_t View() { return pv::hist_disp_auto_view() ? 1 : 0; }

int32_t Pen_ldp(int32_t pen) { return pv::hist_disp_dp(pen, View() < VIEWS ? View() : 0); }

// LDP numbers count from 1 while the database arrays count from 0. The range test must come first
// because it guards the index, and a creation time of 0 marks an entry that is not in use.
bool Ldp_usable(int32_t ldp) { return ldp >= 1 && ldp <= HIST_LDP_MAX && pv::hist_ldp_create_time(ldp - 1) != 0; }

uint32_t Ldp_stamp(int32_t ldp) { return static_cast<uint32_t>(pv::hist_ldp_create_time(ldp - 1)); }

uint8_t* Page(int32_t pen) { return pv::ptr::hist_disp_page_buf() + static_cast<size_t>(pen) * HIST_PAGE_SIZE; }

HIST_REQUEST Header(int32_t pen)
{
    HIST_REQUEST h;
    std::memcpy(&h, Page(pen) + HIST_PAGE_DATA, sizeof h);
    return h;
}
// Overwrites the header inside the kept page, so the page's own begin, end and rate are lost once
// a new request is prepared; its samples can then no longer be placed in time.
void Set_header(int32_t pen, const HIST_REQUEST& h) { std::memcpy(Page(pen) + HIST_PAGE_DATA, &h, sizeof h); }
void Set_state(int32_t pen, uint8_t state)
{
    HIST_REQUEST h = Header(pen);
    h.status = state;
    Set_header(pen, h);
}

// The statistics header in samples 3 to 6.
HIST_REQUEST Stats_header(int32_t pen)
{
    HIST_REQUEST h;
    std::memcpy(&h, &pv::hist_disp_sample_buf(pen, HIST_STATS_HEADER_SAMPLE), sizeof h);
    return h;
}
void Set_stats_header(int32_t pen, const HIST_REQUEST& h)
{
    std::memcpy(&pv::hist_disp_sample_buf(pen, HIST_STATS_HEADER_SAMPLE), &h, sizeof h);
}

void Fill(int32_t pen, int32_t from, int32_t to, int32_t value)
{
    // The range is half open and is cut off at the end of the pen's buffer.
    for (int32_t k = from; k < to && k < HIST_PEN_SAMPLES; ++k)
        pv::hist_disp_sample_buf(pen, k) = value;
}

bool Any_pending()
{
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        const uint8_t s = Header(p).status;
        if (s == HIST_PEN_TO_SEND || s == HIST_PEN_SENT)
            return true;
    }
    return false;
}

// Numbers the graph shows in tenths of what the history logs.
int32_t Graph_scale(int32_t ldp)
{
    if (Hist_sensor_scale(ldp) != 1)
        return Hist_sensor_scale(ldp);
    if (!Hist_short_graph_shown() && pv::hist_ldp_param_num(ldp - 1) == octl_rtc_current_value &&
        pv::hist_ldp_param_args(ldp - 1, 1) == RTC_CO2_FIELD)
        return TENTHS;
    return 1;
}

// Decodes the pen's page into its window; true when the page does not cover the window and the
// pen needs a request.
bool Decode_window(int32_t pen, int32_t ldp, const WINDOW& w, uint8_t rate)
{
    const HIST_REQUEST h = Header(pen);
    const int64_t begin = h.begin;
    // A page holds nothing later than the moment it was asked for, even when its end lies further
    // on.
    const int64_t buffer_end = h.end < h.request_time ? h.end : h.request_time;
    bool needs = false;
    // Example: samples at 1000, 1060, 1120, 1180 and 1240, a page from 1060 to 1130 and a window
    // end of 1180. Sample 0 lies before the page, samples 1 and 2 are decoded, sample 3 is still
    // to come and makes the pen need a request, and sample 4 lies after the window's end and gets
    // no data.
    int32_t k = 0;
    // Samples before the page: more to come when older pages exist, else no data.
    for (; k < w.n && w.start + static_cast<int64_t>(k) * w.d < begin; ++k) {
        pv::hist_disp_sample_buf(pen, k) = h.status == HIST_STATUS_OLDER ? HIST_NO_SAMPLE : HIST_NO_DATA;
        needs = needs || h.status == HIST_STATUS_OLDER;
    }
    // Samples up to the window's end that the page covers.
    int32_t last = k;
    while (last < w.n && w.start + static_cast<int64_t>(last) * w.d <= w.end &&
           w.start + static_cast<int64_t>(last) * w.d <= buffer_end)
        ++last;
    if (last > k) {
        int32_t decoded[HIST_PEN_SAMPLES];
        if (decode_fn)
            decode_fn(Page(pen), rate, pv::hist_ldp_data_type(ldp - 1),
                      static_cast<uint32_t>(w.start + static_cast<int64_t>(k) * w.d), w.d, last - k, decoded);
        else
            for (int32_t j = 0; j < last - k; ++j)
                decoded[j] = HIST_NO_DATA;
        const int64_t scale = Graph_scale(ldp);
        for (int32_t j = 0; j < last - k; ++j) {
            const int64_t v = decoded[j];
            // Values below HIST_MARK_LIMIT are marks, not measurements, so they are not scaled.
            // The product is taken in 64 bits and cut to INT32_MAX: 250,000,000 at scale 10 would
            // not fit 32 bits. Whatever ends below the limit is stored as HIST_NOT_AVAIL.
            const int64_t shown = v >= HIST_MARK_LIMIT ? v * scale : v;
            pv::hist_disp_sample_buf(pen, k + j) =
                static_cast<int32_t>(shown > INT32_MAX ? INT32_MAX : shown < HIST_MARK_LIMIT ? HIST_NOT_AVAIL : shown);
        }
    }
    // Samples the page ends before are still to come; those after the window's end have none.
    for (k = last; k < w.n; ++k) {
        const bool within = w.start + static_cast<int64_t>(k) * w.d <= w.end;
        pv::hist_disp_sample_buf(pen, k) = within ? HIST_NO_SAMPLE : HIST_NO_DATA;
        needs = needs || within;
    }
    return needs;
}

// Whether the pen's page buffer holds an answer the window can use.
bool Usable_answer(int32_t pen, int32_t ldp)
{
    const HIST_REQUEST h = Header(pen);
    const int32_t display_rate = pv::hist_disp_display_rate();
    // A page requested before the LDP was created belongs to an earlier use of the same number. A
    // page whose rate index is above the display rate is accepted only when that is the LDP's own
    // sampling rate.
    return h.status != HIST_PEN_IDLE && h.ldp == ldp && h.request_time >= Ldp_stamp(ldp) && h.rate != 0 &&
           !(h.rate > display_rate && h.rate != pv::hist_ldp_samp_rate(ldp - 1));
}

void Prepare_request(int32_t pen, int32_t ldp, const WINDOW& w)
{
    Set_header(pen, HIST_REQUEST{static_cast<uint32_t>(w.now), static_cast<uint32_t>(w.start),
                                 static_cast<uint32_t>(w.end), static_cast<uint16_t>(ldp),
                                 pv::hist_disp_display_rate(), HIST_PEN_TO_SEND});
}

// Sends one request of the pen: the header and the LDP's creation stamp, tagged with the pen and
// its next sequence number.  False when no buffer was free within the tries.
bool Send_request(int32_t pen, uint16_t code, const HIST_REQUEST& h)
{
    MSG_BUF* m = nullptr;
    // Blocks the calling task while it waits: 20 tries with 19 waits between them, about 9.5
    // seconds before it gives up.
    for (int32_t tries = 1; !Get_buffer(POOL_TASK, &m); ++tries) {
        if (tries >= HIST_BUFFER_TRIES)
            return false;
        Task_delay(0, 0, BUFFER_WAIT_TICKS);
    }
    // Stepped only once a buffer is in hand, so a failed try leaves the number of the last request
    // sent unchanged. After 9 comes 0.
    hist_pen_seq[pen] = static_cast<uint8_t>((hist_pen_seq[pen] + 1) % HIST_PEN_SEQUENCES);
    uint8_t payload[HIST_REQUEST_LENGTH];
    std::memcpy(payload, &h, sizeof h);
    const uint32_t stamp = Ldp_usable(h.ldp) ? Ldp_stamp(h.ldp) : 0;
    std::memcpy(payload + sizeof h, &stamp, sizeof stamp);
    // The tag packs pen and sequence number: pen 3 with sequence 7 gives 37, which the reply
    // functions split again by division and remainder. The 16-bit addresses carry the unit in the
    // high byte and the task in the low byte.
    Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | DBIF_ID), payload, HIST_REQUEST_LENGTH,
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), code, 0,
                  static_cast<uint8_t>(pen * HIST_PEN_SEQUENCES + hist_pen_seq[pen]), CMD_READ, HIST_REQUEST_MODE);
    Send_task_msg(m);
    return true;
}

// Marks every pen that is not idle as failed.  True when one was.
bool Fail_pending_pens(bool stats)
{
    bool touched = false;
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        // For the statistics every pen is marked, whatever its state, and the result is true. Only
        // the value samples are filled, as the header starts right behind them.
        if (stats) {
            HIST_REQUEST h = Stats_header(p);
            touched = true;
            Fill(p, 0, HIST_STATS_VALUES, HIST_NOT_AVAIL);
            h.status = HIST_PEN_IDLE;
            // Idle makes Hist_stats_reply drop answers that arrive for these pens later.
            Set_stats_header(p, h);
        } else if (Header(p).status != HIST_PEN_IDLE) {
            touched = true;
            Set_state(p, HIST_PEN_IDLE);
            Fill(p, 0, HIST_PEN_SAMPLES, HIST_NOT_AVAIL);
        }
    }
    return touched;
}

int32_t Stats_pen_value(const MSG_BUF* msg, int32_t k)
{
    int32_t v;
    std::memcpy(&v, msg->payload + sizeof(HIST_REQUEST) + static_cast<size_t>(k) * sizeof v, sizeof v);
    return v;
}

// The statistics screen's value fields in their digital forms.
void Digital_stats_fields()
{
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        uint8_t& t = screen_fields[i].type;
        // Types 18 to 21 become 13 to 16. The new types lie outside the tested range, so a second
        // call changes nothing.
        if (t >= HIST_STATS_FIELD_ANALOG_FIRST && t <= HIST_STATS_FIELD_ANALOG_LAST)
            t = static_cast<uint8_t>(t - HIST_STATS_FIELD_ANALOG_FIRST + HIST_STATS_FIELD_DIGITAL_FIRST);
    }
}

}  // namespace

void Hist_graph_set_decoder(HIST_DECODE_FN decode) { decode_fn = decode; }

bool Hist_graph_shown() { return Screen_is(HIST_SCREEN_GRAPH) || Screen_is(HIST_SCREEN_SHORT_GRAPH); }
bool Hist_short_graph_shown() { return Screen_is(HIST_SCREEN_SHORT_GRAPH); }

void Hist_graph_retrieve()
{
    if (refresh_mode != REFRESH_ENTER)
        Set_message_timeout(0);
    const WINDOW w = Window();
    if (w.d == 0 || w.future) {
        for (int32_t p = 0; p < HIST_PENS; ++p)
            Fill(p, 0, w.n, HIST_NO_DATA);
        return;
    }
    // Has to be read before the loop below, which sets waiting pens to idle and would hide that
    // requests are under way.
    const bool pending = Any_pending();
    Hist_timer_stop();
    // Only finished replies keep their status. An answer to a request dropped here no longer finds
    // its pen in the sent state, or fails the sequence or time check if the pen has asked again.
    for (int32_t p = 0; p < HIST_PENS; ++p)
        if (Header(p).status < HIST_STATUS_OLDEST)
            Set_state(p, HIST_PEN_IDLE);
    bool any = false;
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        const int32_t ldp = Pen_ldp(p);
        if (!Ldp_usable(ldp)) {
            Fill(p, 0, w.n, HIST_NO_DATA);
            continue;
        }
        // A usable page fills what it can at once and a request is made only for a gap; without
        // one the whole window waits for the reply.
        bool needs = true;
        if (Usable_answer(p, ldp))
            needs = Decode_window(p, ldp, w, Header(p).rate);
        else
            Fill(p, 0, w.n, HIST_NO_SAMPLE);
        if (needs) {
            Prepare_request(p, ldp, w);
            any = true;
        }
    }
    if (!any)
        return;
    Show_message_phrase(PHRASE_ID_Reading_history_data3DOT);
    if (pending)
        Hist_timer_start();   // the answers under way come first
    else
        Hist_graph_request();
}

void Hist_graph_request()
{
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        const HIST_REQUEST h = Header(p);
        // A pen that was given another LDP since its request was prepared is skipped.
        if (h.status != HIST_PEN_TO_SEND || h.ldp != Pen_ldp(p))
            continue;
        HIST_REQUEST sent = h;
        sent.status = HIST_PEN_SENT;
        // The sent state is stored before the send because a reply counts only for a pen in that
        // state. The message itself carries the header as it was prepared.
        Set_header(p, sent);
        if (!Send_request(p, HIST_PAGE_REQUEST, h)) {
            // No buffer came: the pen keeps waiting and the history timer asks again.
            Set_header(p, h);
            Hist_timer_start();
            // The pens not yet reached also keep their state, so the next call picks them up.
            return;
        }
    }
}

int32_t Hist_graph_page_reply(const MSG_BUF* msg)
{
    const int32_t pen = msg->tag / HIST_PEN_SEQUENCES;
    const int32_t seq = msg->tag % HIST_PEN_SEQUENCES;
    if (pen >= HIST_PENS || msg->length != HIST_PAGE_SIZE) {
        if (Fail_pending_pens(false) && Hist_graph_shown())
            Show_message_phrase(PHRASE_ID_Operation_Failed);
        return REFRESH_ALL_VALUES;
    }
    HIST_REQUEST reply;
    std::memcpy(&reply, msg->payload + HIST_PAGE_DATA, sizeof reply);
    const HIST_REQUEST mine = Header(pen);
    const int32_t ldp = Pen_ldp(pen);
    // The pen's range was checked above, so it can index here. A second copy of an accepted answer
    // fails as well, because the first one replaced the sent state with its own status. The rate
    // is checked because it is handed to the decoder.
    if (seq != hist_pen_seq[pen] || reply.request_time != mine.request_time || mine.status != HIST_PEN_SENT ||
        reply.rate < 1 || reply.rate > HIST_DISPLAY_RATE_MAX || reply.ldp != ldp || !Ldp_usable(ldp))
        return 0;   // a stale or foreign answer
    // This also replaces the request header, which is what ends the pen's pending state for
    // Any_pending. The page is kept even when no graph is shown, so a later retrieve can use it.
    std::memcpy(Page(pen), msg->payload, HIST_PAGE_SIZE);
    if (!Hist_graph_shown())
        return 0;
    if (!Any_pending())
        Set_message_timeout(0);
    const WINDOW w = Window();
    if (reply.status == HIST_STATUS_REFUSED) {
        Fill(pen, 0, w.n, HIST_NOT_AVAIL);
    } else if (w.d != 0 && !w.future && Decode_window(pen, ldp, w, reply.rate)) {
        // Part of the window is still to come: ask again when the timer next runs.
        Prepare_request(pen, ldp, w);
        Hist_timer_start();
    }
    // A pen prepared again just above counts as pending, so the redraw waits until the last pen is
    // complete.
    return Any_pending() ? 0 : REFRESH_ALL_VALUES;
}

void Hist_graph_refresh_check()
{
    if (!pv::hist_disp_sampling_realtime() || !Hist_graph_shown())
        return;
    const uint32_t d = Display_rate_seconds();
    if (d == 0)
        return;
    const int64_t align = d < HIST_START_ALIGN_MAX ? d : HIST_START_ALIGN_MAX;
    int64_t start = Now() - static_cast<int64_t>(Graph_samples() - 1) * d;
    // Rounds the start down to a multiple of align, also below zero: -7 with align 5 has remainder
    // 3 and becomes -10. The start therefore moves only when a whole step has passed, not on each
    // check.
    start -= ((start % align) + align) % align;
    if (static_cast<uint32_t>(start) != static_cast<uint32_t>(pv::hist_disp_start_time())) {
        // Storing 0 makes the next Window call work out a fresh start.
        Gl_putval(0, hist_disp_start_time);
        Refresh_request(REFRESH_REDRAW);
    }
}

void Hist_stats_retrieve()
{
    if (refresh_mode != REFRESH_ENTER)
        Set_message_timeout(0);
    const WINDOW w = Window();
    // Pens without a usable LDP have no say in all_digital, which stays true when there are none
    // at all; that is why it is used only together with any.
    bool all_digital = true, any = false;
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        const int32_t ldp = Pen_ldp(p);
        if (!Ldp_usable(ldp)) {
            Set_stats_header(p, HIST_REQUEST{0, 0, 0, 0, 0, HIST_PEN_IDLE});
            Fill(p, 0, HIST_STATS_VALUES, HIST_NO_DATA);
            continue;
        }
        any = true;
        all_digital = all_digital && pv::hist_ldp_node_type(ldp - 1) <= BDPT_KIND_DIGITAL_LAST;
        // The request time, begin, end and LDP kept here are what Hist_stats_reply compares the
        // answer with. The fill below stops short of the header samples.
        Set_stats_header(p, HIST_REQUEST{static_cast<uint32_t>(w.now), static_cast<uint32_t>(w.start),
                                         static_cast<uint32_t>(w.start + HIST_STATS_SPAN),
                                         static_cast<uint16_t>(ldp), 0, HIST_PEN_SENT});
        Fill(p, 0, HIST_STATS_VALUES, HIST_NO_SAMPLE);
    }
    if (any && all_digital)
        Digital_stats_fields();
    if (!any)
        return;
    Show_message_phrase(PHRASE_ID_Reading_history_data3DOT);
    // Sending starts only after all headers are in place, and a pen that finds no buffer does not
    // stop the others.
    for (int32_t p = 0; p < HIST_PENS; ++p) {
        const HIST_REQUEST h = Stats_header(p);
        if (h.status == HIST_PEN_SENT && !Send_request(p, HIST_STATS_REQUEST, h)) {
            // No buffer: the value stays unknown until the screen asks again.
            HIST_REQUEST idle = h;
            idle.status = HIST_PEN_IDLE;
            Set_stats_header(p, idle);
        }
    }
}

void Hist_stats_reply(const MSG_BUF* msg)
{
    if (!Screen_is(HIST_SCREEN_STATS))
        return;
    const int32_t pen = msg->tag / HIST_PEN_SEQUENCES;
    const int32_t seq = msg->tag % HIST_PEN_SEQUENCES;
    if (pen >= HIST_PENS || msg->length != HIST_STATS_LENGTH) {
        Fail_pending_pens(true);
        Show_message_phrase(PHRASE_ID_Operation_Failed);
        return;
    }
    HIST_REQUEST reply;
    std::memcpy(&reply, msg->payload, sizeof reply);
    HIST_REQUEST mine = Stats_header(pen);
    // Each field must match, so an answer for another window or LDP is dropped without touching
    // the values shown.
    if (seq != hist_pen_seq[pen] || reply.request_time != mine.request_time || reply.begin != mine.begin ||
        reply.end != mine.end || reply.ldp != mine.ldp || mine.status != HIST_PEN_SENT)
        return;
    // Set to idle before the loop below, which would otherwise count this pen as still waiting and
    // leave the message up.
    mine.status = HIST_PEN_IDLE;
    Set_stats_header(pen, mine);
    bool pending = false;
    for (int32_t p = 0; p < HIST_PENS; ++p)
        pending = pending || Stats_header(p).status == HIST_PEN_SENT;
    if (!pending)
        Set_message_timeout(0);
    for (int32_t k = 0; k < HIST_STATS_VALUES; ++k)
        pv::hist_disp_sample_buf(pen, k) = reply.status == HIST_STATUS_REFUSED ? HIST_NOT_AVAIL : Stats_pen_value(msg, k);
}

void Retrieve_history_samples()
{
    // The hook may outlast the screen: the check returns at once when no graph is shown or
    // real-time sampling is off.
    refresh_hook = Hist_graph_refresh_check;
    Hist_graph_retrieve();
}

void Retrieve_history_stats() { Hist_stats_retrieve(); }

void Histgraph_reset() { Histgraph_reset_all(); }
