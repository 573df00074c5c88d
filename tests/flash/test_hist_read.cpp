// Reading the history back: headers and pages of an LDP, the page finder, and the page and
// statistics requests.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "flash/histread.h"
#include "flash/histwrite.h"
#include "kernel/msgbuf.h"
#include "tests/flash/test_hist_fixture.h"

namespace {
// Sample k of a test is stored at T0 + 5 * k, so the expected value for a time t is found again
// from k = (t - T0) / 5. Sample 19, for example, lies at T0 + 95.
constexpr uint32_t T0 = 1772366400;
// These are rate codes, not seconds. The loops step the time by a literal 5, which has to stay in
// line with RATE_5S.
constexpr uint8_t RATE_5S = 1, RATE_30S = 2;
// A request has to carry the stamp of the LDP it asks about; with STAMP + 1 the same request is
// refused.
constexpr uint32_t STAMP = 1000;

// The tests write a history through the store functions and read it back, either straight from the
// page finder or through Ask as a complete request. Replies to page requests are unpacked by
// Decode and compared with the formula that produced the samples, so nothing depends on where a
// page happens to break.
class HistRead : public HistTest {
protected:
    // `n` samples of LDP 1 from T0 on; value k jumps so that every sample takes 3 bytes.
    static int32_t Jumping(int32_t k) { return (k % 2) ? 40000 + k : k; }
    // LDP 1 has index 0 in Hist_store_sample and Hist_dram_page, while page headers and requests
    // carry the number 1. Hist_start_new_pages runs after each sample so that a full page can be
    // changed before the next one is stored.
    static void Fill_jumping(int32_t n)
    {
        Define_ldp(1, 255, hist_state, RATE_5S, HIST_TYPE_WORD);
        for (int32_t k = 0; k < n; ++k) {
            Hist_store_sample(0, T0 + 5 * k, Jumping(k), RATE_5S, HIST_TYPE_WORD, 0);
            Hist_start_new_pages();
        }
    }
    // A request as the unit link hands it over; the reply comes back in the same message.
    struct REPLY {
        // Which fields are filled depends on the request: samples for a page request, values for a
        // statistics request. The others stay empty or zero.
        HIST_REQUEST hdr;
        std::vector<uint8_t> samples;
        int32_t values[3];
        uint16_t length;
    };
    // The defaults form a valid request for LDP 1. A test changes one argument at a time to
    // provoke a refusal.
    static REPLY Ask(uint16_t code, uint32_t begin, uint32_t end, uint8_t rate, uint32_t stamp = STAMP,
                     uint16_t ldp = 1, int32_t max_samples = HIST_SAMPLES_WEB)
    {
        MSG_BUF* m = nullptr;
        EXPECT_EQ(Get_buffer(POOL_TASK, &m), 1);
        const HIST_REQUEST r{77, begin, end, ldp, rate, 1};
        std::memcpy(m->payload, &r, sizeof r);
        // The stamp follows directly after the 16 bytes of the request header.
        std::memcpy(m->payload + 16, &stamp, 4);
        m->code = code;
        m->length = HIST_REQUEST_LENGTH;
        if (code == HIST_PAGE_REQUEST)
            Hist_page_fetch(m, max_samples);
        else
            Hist_stats_fetch(m);
        REPLY out{};
        out.length = m->length;
        if (code == HIST_PAGE_REQUEST) {
            // A page reply has the 512 sample bytes first and the header behind them; a statistics
            // reply has the header first and its three values from byte 16.
            std::memcpy(&out.hdr, m->payload + 512, 16);
            out.samples.assign(m->payload, m->payload + 512);
        } else {
            std::memcpy(&out.hdr, m->payload, 16);
            std::memcpy(out.values, m->payload + 16, 12);
        }
        // All that the tests look at has been copied out by now, so the reply outlives the message
        // buffer.
        Release_buffer(m, 0);
        return out;
    }
    // The rate and type must be those the reply is coded in. A raw page comes at the LDP's own
    // rate, a recoded one at the rate asked for.
    static int32_t Decode(const REPLY& r, uint32_t t, uint8_t rate, uint8_t type)
    {
        // The cursor expects a page header, so one is built from the reply with the reply's begin
        // as the page start.
        HIST_PAGE_HDR h{0, r.hdr.begin, r.hdr.end, r.hdr.ldp, 0};
        HIST_CURSOR c;
        Hist_cursor_init(&c, &h, r.samples.data(), rate, type);
        Hist_cursor_seek(t, &c);
        return c.value;
    }
};

TEST_F(HistRead, FinderWalksBackThroughTheArchive)
{
    Fill_jumping(400);   // about 170 samples a page: two archived pages and the current one
    const HIST_PAGE* cur = Hist_dram_page(0);
    ASSERT_EQ(cur->hdr.prev, 2002);
    HIST_PAGE buf{};
    // The result is the number of the page found: 1 for the current page of LDP 1, 2001 and up for
    // archived pages, 0 for none. At about 170 samples a page, sample 399 is in the current page,
    // sample 200 in 2002 and sample 0 in 2001.
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 1, 0, T0 + 5 * 399), 1);
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 1, 0, T0 + 5 * 200), 2002);
    EXPECT_LE(buf.hdr.start, T0 + 5 * 200);
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 1, 0, T0), 2001);
    EXPECT_EQ(+buf.hdr.start, T0);
    // A result of 0 does not mean an untouched buffer: the last page the walk reached is still in
    // it.
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 1, 0, T0 - 5), 0) << "before all data";
    EXPECT_EQ(+buf.hdr.start, T0) << "the oldest page reachable";
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 1, T0 + 5 * 500, T0 + 5 * 600), 0)
        << "nothing newer than the current page";
    // Refusals: an LDP without stamp, page numbers outside the archive.
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 2, 0, T0), 0);
    EXPECT_EQ(+buf.hdr.ldp, 0);
    EXPECT_EQ(Hist_page_find(&buf, 2000, 1, 0, T0), 0);
    EXPECT_EQ(Hist_page_find(&buf, HIST_ARC_BASE + max_flash_hist_pages + 1, 1, 0, T0), 0);
    EXPECT_EQ(+buf.hdr.ldp, 0);

    // The older page overwritten by another LDP: the walk ends at the last good page.
    HIST_PAGE other{};
    // Page 2002 still links back to 2001, which now belongs to LDP 9.
    other.hdr = HIST_PAGE_HDR{5, T0, T0 + 5, 9, 0};
    ASSERT_EQ(Hist_arcpage_put(&other, 2001), HIST_PAGE_SIZE);
    EXPECT_EQ(Hist_page_find(&buf, HIST_PAGE_OF_REQUEST, 1, 0, T0), 0);
    EXPECT_EQ(+buf.hdr.ldp, 1);
    EXPECT_GT(buf.hdr.start, T0);
    HIST_PAGE_HDR h;
    Hist_header_get(&h, 2001, 1);
    EXPECT_EQ(+h.ldp, 0) << "a foreign header reads as zeros";
    // Unlike the header read, the page read fills in the LDP asked for and its stamp, so an end of
    // 0 is what shows that the page is empty.
    Hist_page_get(&buf, 2001, 1);
    EXPECT_EQ(+buf.hdr.ldp, 1);
    EXPECT_EQ(+buf.hdr.end, 0u) << "an empty page of the LDP";
    EXPECT_EQ(+buf.hdr.create_time, STAMP);
}

TEST_F(HistRead, PageRequestWithinTheCurrentPageGetsTheRawPage)
{
    Fill_jumping(20);
    // Neither the requested span nor rate 3 shapes the reply: all 20 samples come back, ending at
    // 19 * 5 = 95 seconds.
    const REPLY r = Ask(HIST_PAGE_REQUEST, T0 + 20, T0 + 60, 3);
    EXPECT_EQ(r.length, HIST_PAGE_SIZE);
    EXPECT_EQ(r.hdr.request_time, 77u);
    EXPECT_EQ(r.hdr.begin, T0) << "the page's start";
    EXPECT_EQ(r.hdr.end, T0 + 95);
    EXPECT_EQ(r.hdr.rate, RATE_5S) << "the LDP's own rate";
    EXPECT_EQ(r.hdr.status, HIST_STATUS_OLDEST);
    EXPECT_EQ(std::memcmp(r.samples.data(), Hist_dram_page(0)->samples, 512), 0);

    // The pairs are a wrong stamp, two LDP numbers out of range, and LDP 2, which has no stamp.
    // The last is refused although the request's stamp is 0 as well.
    for (const auto& bad : {std::pair<uint32_t, uint16_t>{STAMP + 1, 1}, {STAMP, 0}, {STAMP, 601}, {0, 2}}) {
        const REPLY x = Ask(HIST_PAGE_REQUEST, T0, T0 + 60, 3, bad.first, bad.second);
        EXPECT_EQ(x.hdr.status, HIST_STATUS_REFUSED);
        EXPECT_EQ(x.hdr.begin, T0) << "the request's header comes back";
        EXPECT_EQ(x.hdr.rate, 3);
    }
}

TEST_F(HistRead, PageRequestAcrossPagesIsRecodedAtTheDisplayRate)
{
    Fill_jumping(400);
    // 30-second display rate over samples 100 to 340: 41 samples, from three pages.
    const uint32_t begin = T0 + 5 * 100, end = T0 + 5 * 340;
    const REPLY r = Ask(HIST_PAGE_REQUEST, begin, end, RATE_30S);
    // Sample 100 lies in the oldest page, yet the status is OLDER, because samples 0 to 99 come
    // before the span.
    EXPECT_EQ(r.hdr.status, HIST_STATUS_OLDER);
    EXPECT_EQ(r.hdr.rate, RATE_30S);
    EXPECT_EQ(r.hdr.begin, begin);
    EXPECT_EQ(r.hdr.end, end);
    // Each 30-second step skips six stored samples: begin + 30 must give sample 106.
    for (uint32_t t = begin; t <= end; t += 30)
        EXPECT_EQ(Decode(r, t, RATE_30S, HIST_TYPE_WORD), Jumping(static_cast<int32_t>((t - T0) / 5))) << t;

    // Reaching before the first sample: the samples that exist, and the walk ran out.
    const REPLY o = Ask(HIST_PAGE_REQUEST, T0 - 300, T0 + 5 * 200, RATE_30S);
    EXPECT_EQ(o.hdr.status, HIST_STATUS_OLDEST);
    EXPECT_EQ(o.hdr.end, T0 + 5 * 200);
    EXPECT_EQ(Decode(o, T0 + 5 * 200, RATE_30S, HIST_TYPE_WORD), Jumping(200));
    // The span of 1300 seconds is no multiple of 30, so the first sample need not fall on T0.
    // Counting back from the end, 33 steps lead to T0 + 10; the test accepts any start within the
    // first step.
    EXPECT_GE(o.hdr.begin, T0) << "the page holds the samples that exist";
    EXPECT_LT(o.hdr.begin, T0 + 30);
    EXPECT_EQ(Decode(o, o.hdr.begin, RATE_30S, HIST_TYPE_WORD), Jumping(static_cast<int32_t>((o.hdr.begin - T0) / 5)));
}

TEST_F(HistRead, RecodedSpansAreCappedByTheDataTypesWidth)
{
    Define_ldp(1, 255, hist_state, RATE_5S, HIST_TYPE_INT);
    for (int32_t k = 0; k < 400; ++k) {
        // The jump of a million between neighbours keeps the samples from being stored as small
        // differences, so the pages fill quickly.
        Hist_store_sample(0, T0 + 5 * k, 1000000 * (k % 2) + k, RATE_5S, HIST_TYPE_INT, 0);
        Hist_start_new_pages();
    }
    const uint32_t end = T0 + 5 * 399;
    // Sample 298 must lie before the current page. Otherwise the spans below would come back raw
    // and the cap would not be tested.
    ASSERT_GT(Hist_dram_page(0)->hdr.start, end - 5 * 101);
    // 103 samples of a four-byte point reach into the older page: refused.
    EXPECT_EQ(Ask(HIST_PAGE_REQUEST, end - 5 * 102, end, RATE_5S).hdr.status, HIST_STATUS_REFUSED);
    // 102 fit.
    const REPLY ok = Ask(HIST_PAGE_REQUEST, end - 5 * 101, end, RATE_5S);
    EXPECT_EQ(ok.hdr.status, HIST_STATUS_OLDER);
    EXPECT_EQ(Decode(ok, end - 5 * 101, RATE_5S, HIST_TYPE_INT), 1000000 * (298 % 2) + 298);
    // The unit link asks for at most 60.
    const uint32_t start = Hist_dram_page(0)->hdr.start;
    // Starting 50 seconds before the current page forces recoding. 60 steps make 61 samples, one
    // too many; 59 steps make 60.
    EXPECT_EQ(Ask(HIST_PAGE_REQUEST, start - 50, start - 50 + 5 * 60, RATE_5S, STAMP, 1, HIST_SAMPLES_LINK).hdr.status,
              HIST_STATUS_REFUSED);
    EXPECT_EQ(Ask(HIST_PAGE_REQUEST, start - 50, start - 50 + 5 * 59, RATE_5S, STAMP, 1, HIST_SAMPLES_LINK).hdr.status,
              HIST_STATUS_OLDER);
    // A span inside the current page comes back raw, whatever its length.
    EXPECT_EQ(Ask(HIST_PAGE_REQUEST, start, end, RATE_5S).hdr.status, HIST_STATUS_OLDER);
    EXPECT_EQ(Ask(HIST_PAGE_REQUEST, start, end, RATE_5S).hdr.rate, RATE_5S);
}

TEST_F(HistRead, RecodedFirstValueThatReadsAsACodeIsPrefixed)
{
    // Marks and small values, then 130 for a while, then marks and values again: the steady
    // stretch lies in an archived page.
    auto v = [](int32_t k) { return k >= 500 && k < 700 ? 130 : (k % 2 ? HIST_OFFLINE : 20 + k % 100); };
    Define_ldp(1, 255, hist_state, RATE_5S, HIST_TYPE_BYTE);
    // Examples: sample 600 is 130, 701 is an offline mark and 702 is 20 + 2 = 22.
    for (int32_t k = 0; k < 1400; ++k) {
        Hist_store_sample(0, T0 + 5 * k, v(k), RATE_5S, HIST_TYPE_BYTE, 0);
        Hist_start_new_pages();
    }
    const uint32_t start = Hist_dram_page(0)->hdr.start;
    // The steady stretch has to be over before the current page starts, so that a span from sample
    // 600 crosses a page border and is recoded.
    ASSERT_GT(start, T0 + 5 * 700);
    const REPLY r = Ask(HIST_PAGE_REQUEST, start - 5 * 3, start + 5 * 10, RATE_5S);
    ASSERT_EQ(r.hdr.status, HIST_STATUS_OLDER);
    for (uint32_t t = start - 15; t <= start + 50; t += 5)
        EXPECT_EQ(Decode(r, t, RATE_5S, HIST_TYPE_BYTE), v(static_cast<int32_t>((t - T0) / 5))) << t;

    const REPLY s = Ask(HIST_PAGE_REQUEST, T0 + 5 * 600, start + 5 * 10, RATE_30S);
    ASSERT_EQ(s.hdr.status, HIST_STATUS_OLDER);
    // Sample 600 becomes the first value of a new page, with nothing before it to build on, so it
    // is written in full behind the prefix byte.
    EXPECT_EQ(s.samples[0], 0x80) << "130 would read as the offline mark";
    EXPECT_EQ(s.samples[1], 130);
    EXPECT_EQ(Decode(s, s.hdr.begin, RATE_30S, HIST_TYPE_BYTE), 130);
    for (uint32_t t = s.hdr.begin; t <= s.hdr.end; t += 30)
        EXPECT_EQ(Decode(s, t, RATE_30S, HIST_TYPE_BYTE), v(static_cast<int32_t>((t - T0) / 5))) << t;
}

TEST_F(HistRead, StatisticsOfARelay)
{
    // On for 30 of 60 five-second samples: 3 on-periods of 10.
    Define_ldp(1, 1, digi_current_value, RATE_5S, HIST_TYPE_BYTE, 1);
    // The relay is on for k = 10 to 19, 30 to 39 and 50 to 59.
    for (int32_t k = 0; k < 60; ++k) {
        Hist_store_sample(0, T0 + 5 * k, (k / 10) % 2, RATE_5S, HIST_TYPE_BYTE, 0);
        Hist_start_new_pages();
    }
    const REPLY r = Ask(HIST_STATS_REQUEST, T0, T0 + 5 * 59, RATE_5S);
    EXPECT_EQ(r.length, HIST_STATS_LENGTH);
    // 150 seconds are 2.5 minutes, and the fraction is dropped.
    EXPECT_EQ(r.values[0], 2) << "on-minutes: 30 x 5 s / 60";
    EXPECT_EQ(r.values[1], 500) << "on share in 1/1000";
    EXPECT_EQ(r.values[2], 3) << "switch-ons";
    EXPECT_EQ(Ask(HIST_STATS_REQUEST, T0, T0 + 5 * 59, RATE_5S, STAMP + 1).hdr.status, HIST_STATUS_REFUSED);
}

TEST_F(HistRead, StatisticsAcrossPagesSkipMarks)
{
    Fill_jumping(400);
    // A relay view of the same chain counts switch-ons across page borders too.
    int64_t sum = 0;
    int32_t lo = INT32_MAX, hi = INT32_MIN, n = 0;
    // Both ends count, which makes 301 samples: lowest 50, highest 40349, and an average of
    // 6060200 / 301, cut to 20133.
    for (int32_t k = 50; k <= 350; ++k) {
        sum += Jumping(k);
        lo = std::min(lo, Jumping(k));
        hi = std::max(hi, Jumping(k));
        ++n;
    }
    const REPLY r = Ask(HIST_STATS_REQUEST, T0 + 5 * 50, T0 + 5 * 350, RATE_5S);
    EXPECT_EQ(r.values[0], lo);
    EXPECT_EQ(r.values[1], hi);
    EXPECT_EQ(r.values[2], static_cast<int32_t>(sum / n));

    // Marks are not values.
    Fresh();
    Define_ldp(1, 255, hist_state, RATE_5S, HIST_TYPE_WORD);
    for (int32_t k = 0; k < 10; ++k) {
        Hist_store_sample(0, T0 + 5 * k, k < 5 ? HIST_OFFLINE : 100 * k, RATE_5S, HIST_TYPE_WORD, 0);
        Hist_start_new_pages();
    }
    const REPLY m = Ask(HIST_STATS_REQUEST, T0, T0 + 45, RATE_5S);
    // Only samples 5 to 9 are values, 500 to 900. Their average of 700 shows that the five marks
    // count neither in the sum nor in the divisor.
    EXPECT_EQ(m.values[0], 500);
    EXPECT_EQ(m.values[1], 900);
    EXPECT_EQ(m.values[2], 700);
    // A span after all data: no data.
    const REPLY none = Ask(HIST_STATS_REQUEST, T0 + 1000, T0 + 2000, RATE_5S);
    // The no-data code takes the place of the minimum, so a caller has to test the first value
    // before using it.
    EXPECT_EQ(none.values[0], HIST_NO_DATA);
}

TEST_F(HistRead, LeakDetectorValuesAreScaled)
{
    Define_ldp(1, 2, anlg_current_value, RATE_5S, HIST_TYPE_TENTHS16, 4);
    // Point 4 has index 3 here. The parameter is set before the first sample is stored.
    pv::raw::boot_anlg_pnum(3) = glob_leak_detect;
    for (int32_t k = 0; k < 4; ++k) {
        Hist_store_sample(0, T0 + 5 * k, 10 * (k + 1), RATE_5S, HIST_TYPE_TENTHS16, 5);
        Hist_start_new_pages();
    }
    const REPLY r = Ask(HIST_STATS_REQUEST, T0, T0 + 15, RATE_5S);
    // The stored values 10, 20, 30 and 40 come back ten times as large, the average of 25 as 250.
    EXPECT_EQ(r.values[0], 100);
    EXPECT_EQ(r.values[1], 400);
    EXPECT_EQ(r.values[2], 250);
}
}  // namespace
