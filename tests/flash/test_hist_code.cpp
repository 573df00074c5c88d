// Sample coding of history pages: what the writer puts on a page for each kind of change, and
// what the cursor reads back from it.
#include <cstring>

#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histfiles.h"
#include "flash/histwrite.h"
#include "tests/flash/test_hist_fixture.h"

namespace {
constexpr uint32_t T0 = 1772366400;   // a slot time
constexpr uint8_t RATE_5S = 1;

class HistCode : public HistTest {
protected:
    // One sample of LDP 1, as a sampling pass stores it.
    static void Store(uint32_t t, int32_t v, uint8_t type, int32_t deadband = 0, uint8_t rate = RATE_5S)
    {
        Hist_store_sample(0, t, v, rate, type, deadband);
        Hist_start_new_pages();
    }
    static void Define(uint8_t type, uint8_t rate = RATE_5S) { Define_ldp(1, 255, hist_clear_time, rate, type); }
    // Decodes LDP 1's current page at t.
    static int32_t Value_at(uint32_t t)
    {
        HIST_PAGE* p = Hist_dram_page(0);
        HIST_CURSOR c;
        Hist_cursor_init(&c, &p->hdr, p->samples, pv::hist_ldp_samp_rate(0), pv::hist_ldp_data_type(0));
        Hist_cursor_seek(t, &c);
        return c.value;
    }
};

TEST_F(HistCode, WorkedExampleCodesAndDecodes)
{
    Define(HIST_TYPE_TENTHS16);
    const int32_t samples[] = {215, 215, 215, 215, 218, 300, 300};
    for (int k = 0; k < 7; ++k)
        Store(T0 + 5 * k, samples[k], HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);
    EXPECT_EQ(Page_bytes(1), Bytes({0x00, 0xD7, 0x7D, 0x04, 0x55, 0x00}));
    const HIST_PAGE* p = Hist_dram_page(0);
    EXPECT_EQ(+p->hdr.start, T0);
    EXPECT_EQ(+p->hdr.end, T0 + 30);
    EXPECT_EQ(+p->hdr.ldp, 1);
    EXPECT_EQ(+p->samples[6], 0) << "the byte after the last sample is 0";

    const int32_t expect[] = {215, 215, 215, 215, 215, 300, 300};
    // A forward pass with one cursor, and each time again with a cursor that must go back.
    HIST_CURSOR fwd;
    Hist_cursor_init(&fwd, &p->hdr, p->samples, RATE_5S, HIST_TYPE_TENTHS16);
    for (int k = 0; k < 7; ++k) {
        Hist_cursor_seek(T0 + 5 * k, &fwd);
        EXPECT_EQ(fwd.value, expect[k]) << "forward, sample " << k;
    }
    for (int k = 6; k >= 0; --k) {
        Hist_cursor_seek(T0 + 5 * k + 2, &fwd);
        EXPECT_EQ(fwd.value, expect[k]) << "backward, sample " << k;
    }
    EXPECT_EQ(Value_at(T0 + 35), HIST_NOT_AVAIL);
    EXPECT_EQ(Value_at(T0 + 3600), HIST_NOT_AVAIL);
    EXPECT_EQ(Value_at(T0 - 1), HIST_NO_DATA);
}

TEST_F(HistCode, SteadyValueBuildsOneRunThroughEachCountForm)
{
    Define(HIST_TYPE_BYTE);
    const struct {
        int samples;
        std::vector<uint8_t> tail;
    } steps[] = {
        {1, Bytes({0x07})},
        {2, Bytes({0x07, 0x00})},
        {3, Bytes({0x07, 0x7D, 0x02})},
        {4, Bytes({0x07, 0x7D, 0x03})},
        {256, Bytes({0x07, 0x7D, 0xFF})},
        {257, Bytes({0x07, 0x7E, 0x01, 0x00})},
        {301, Bytes({0x07, 0x7E, 0x01, 0x2C})},
    };
    int done = 0;
    for (const auto& s : steps) {
        for (; done < s.samples; ++done)
            Store(T0 + 5 * done, 7, HIST_TYPE_BYTE);
        EXPECT_EQ(Page_bytes(1), s.tail) << "after " << s.samples << " samples";
        EXPECT_EQ(+Hist_dram_info(0)->repeats, s.samples - 1);
    }
    for (int k = 0; k < 301; k += 37)
        EXPECT_EQ(Value_at(T0 + 5 * k), 7);
    EXPECT_EQ(Value_at(T0 + 5 * 301), HIST_NOT_AVAIL);
}

TEST_F(HistCode, DeadbandKeepsTheReferenceOfSmallChanges)
{
    Define(HIST_TYPE_TENTHS16);
    Store(T0, 700, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);
    Store(T0 + 5, 705, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);   // exactly the deadband: written
    Store(T0 + 10, 709, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);  // 4: a repeat of 705
    Store(T0 + 15, 710, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);  // 5 from 705: written
    Store(T0 + 20, 706, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);  // -4: a repeat
    EXPECT_EQ(Page_bytes(1), Bytes({0x02, 0xBC, 0x05, 0x00, 0x05, 0x00}));
    EXPECT_EQ(Value_at(T0 + 10), 705);
    EXPECT_EQ(Value_at(T0 + 20), 710);
    EXPECT_EQ(+Hist_dram_info(0)->value, 710);
}

TEST_F(HistCode, MissedSlotsAreANotAvailableRun)
{
    Define(HIST_TYPE_WORD);
    Store(T0, 1000, HIST_TYPE_WORD);
    Store(T0 + 15, 2000, HIST_TYPE_WORD);   // slots T0+5 and T0+10 were missed
    EXPECT_EQ(Page_bytes(1), Bytes({0x03, 0xE8, 0x81, 0x00, 0x80, 0x07, 0xD0}));
    EXPECT_EQ(Value_at(T0), 1000);
    EXPECT_EQ(Value_at(T0 + 5), HIST_NOT_AVAIL);
    EXPECT_EQ(Value_at(T0 + 10), HIST_NOT_AVAIL);
    EXPECT_EQ(Value_at(T0 + 15), 2000);

    // A long gap: one mark, then the rest as one run.
    Store(T0 + 15 + 5 * 1001, 2000, HIST_TYPE_WORD);
    EXPECT_EQ(Page_bytes(1), Bytes({0x03, 0xE8, 0x81, 0x00, 0x80, 0x07, 0xD0, 0x81, 0x7E, 0x03, 0xE7,
                                    0x80, 0x07, 0xD0}));
    EXPECT_EQ(Value_at(T0 + 15 + 5 * 1000), HIST_NOT_AVAIL);
    EXPECT_EQ(Value_at(T0 + 15 + 5 * 1001), 2000);
}

TEST_F(HistCode, FullPageGoesToTheArchiveAndTheNextStartsWithTheValue)
{
    Define(HIST_TYPE_WORD);
    // 2 bytes, then 169 absolute values of 3 bytes, then two deltas: 511 bytes in use.
    uint32_t t = T0;
    Store(t, 30000, HIST_TYPE_WORD);
    for (int k = 1; k <= 169; ++k)
        Store(t += 5, (k % 2) ? 0 : 30000, HIST_TYPE_WORD);
    Store(t += 5, 1, HIST_TYPE_WORD);
    Store(t += 5, 2, HIST_TYPE_WORD);
    ASSERT_EQ(+Hist_dram_info(0)->length, 511);
    const HIST_PAGE full = *Hist_dram_page(0);

    Store(t += 5, 40000, HIST_TYPE_WORD);   // 3 bytes needed, 1 free
    HIST_PAGE archived;
    ASSERT_EQ(Hist_arcpage_get(&archived, 2001), HIST_PAGE_SIZE);
    EXPECT_EQ(std::memcmp(&archived, &full, sizeof full), 0);
    EXPECT_EQ(pv::hist_sram_next_pgnum(), 2002);
    EXPECT_EQ(Page_bytes(1), Bytes({0x9C, 0x40}));
    const HIST_PAGE* now = Hist_dram_page(0);
    EXPECT_EQ(+now->hdr.start, t);
    EXPECT_EQ(+now->hdr.prev, 2001);
    EXPECT_EQ(pv::hist_sram_previous_page(0), 2001);
    EXPECT_EQ(Trend(1).size(), 173u) << "the chain gives back every sample";
}

TEST_F(HistCode, FirstValueThatReadsAsACodeTakesThePrefix)
{
    Define(HIST_TYPE_BYTE);
    for (int v : {124, 125, 126, 127, 128, 129, 130, 131, 132}) {
        Hist_page_start(0, v, HIST_TYPE_BYTE, T0, 0);
        const bool prefixed = v >= 125 && v <= 131;
        EXPECT_EQ(Page_bytes(1), prefixed ? Bytes({0x80, v}) : Bytes({v})) << v;
        EXPECT_EQ(Value_at(T0), v) << v;
    }
    // Signed 16-bit values whose first byte is 0x80-0x83 too.
    Define(HIST_TYPE_TENTHS16);
    Hist_page_start(0, -32000, HIST_TYPE_TENTHS16, T0, 0);
    EXPECT_EQ(Page_bytes(1), Bytes({0x80, 0x83, 0x00}));
    EXPECT_EQ(Value_at(T0), -32000);
}

TEST_F(HistCode, MarksAndValuesBelowTheLimitDecodeAsWritten)
{
    Define(HIST_TYPE_INT);
    Store(T0, 100, HIST_TYPE_INT);
    Store(T0 + 5, -2000000100, HIST_TYPE_INT);   // no named mark: stored as not available
    Store(T0 + 10, -1999999990, HIST_TYPE_INT);  // 13 above the mark that a reader sees
    Store(T0 + 15, HIST_OFFLINE, HIST_TYPE_INT);
    Store(T0 + 20, HIST_SUSPENDED, HIST_TYPE_INT);
    Store(T0 + 25, HIST_SUSPENDED, HIST_TYPE_INT);
    EXPECT_EQ(Page_bytes(1), Bytes({0x00, 0x00, 0x00, 0x64, 0x81, 0x0D, 0x82, 0x83, 0x00}));
    EXPECT_EQ(Value_at(T0 + 5), HIST_NOT_AVAIL);
    EXPECT_EQ(Value_at(T0 + 10), -1999999990);
    EXPECT_EQ(Value_at(T0 + 15), HIST_OFFLINE);
    EXPECT_EQ(Value_at(T0 + 25), HIST_SUSPENDED);

    // A first value that is a mark is one byte.
    Hist_page_start(0, -2100000000, HIST_TYPE_INT, T0, 0);
    EXPECT_EQ(Page_bytes(1), Bytes({0x81}));
}

TEST_F(HistCode, ValuesAreCodedAtTheirDataTypesWidth)
{
    // The reference is the value a reader gets back, so a value wider than its type cannot make
    // the next delta decode wrong.
    Define(HIST_TYPE_TENTHS16);
    Store(T0, 70000, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);   // reads back as 4464
    Store(T0 + 5, 4474, HIST_TYPE_TENTHS16, HIST_TENTHS_DEADBAND);
    EXPECT_EQ(Value_at(T0), 4464);
    EXPECT_EQ(Value_at(T0 + 5), 4474);
}

TEST_F(HistCode, ClockBackInsideThePageCutsItBeforeTheNewSample)
{
    Define(HIST_TYPE_BYTE);
    for (int k = 0; k < 6; ++k)
        Store(T0 + 5 * k, 9, HIST_TYPE_BYTE);   // 09 7D 05
    pv::hist_dram_dirty_idx(0) = 3;
    Store(T0 + 10, 20, HIST_TYPE_BYTE);         // the clock went back to T0+10
    EXPECT_EQ(Page_bytes(1), Bytes({0x09, 0x00, 0x0B}));
    EXPECT_EQ(+Hist_dram_page(0)->hdr.end, T0 + 10);
    EXPECT_EQ(pv::hist_dram_dirty_idx(0), 1) << "the rewritten run is saved again";
    EXPECT_EQ(+Hist_dram_page(0)->samples[3], 0);
    EXPECT_EQ(Value_at(T0 + 5), 9);
    EXPECT_EQ(Value_at(T0 + 10), 20);

    // Back before the page start: the page starts again.
    Store(T0 - 5, 3, HIST_TYPE_BYTE);
    EXPECT_EQ(Page_bytes(1), Bytes({0x03}));
    EXPECT_EQ(+Hist_dram_page(0)->hdr.start, T0 - 5);
}

TEST_F(HistCode, CursorNeverReadsOutsideThePage)
{
    HIST_PAGE_HDR h{1, T0, T0 + 5 * 600, 1, 0};
    uint8_t data[HIST_PAGE_DATA];
    const struct {
        const char* what;
        std::vector<uint8_t> tail;   // the last bytes of the page
        int32_t expect;              // value at the end time
    } cases[] = {
        {"absolute value cut by the end", Bytes({0x80, 0x01, 0x02, 0x03}), HIST_NO_DATA},
        {"one-byte run cut by the end", Bytes({0x7D}), HIST_NO_DATA},
        {"two-byte run cut by the end", Bytes({0x7E, 0x01}), HIST_NO_DATA},
        {"four-byte run cut by the end", Bytes({0x7F, 0x00, 0x00}), HIST_NO_DATA},
    };
    for (const auto& c : cases) {
        std::memset(data, 0x01, sizeof data);   // +1 deltas
        data[0] = 0x00;
        std::memcpy(data + HIST_PAGE_DATA - c.tail.size(), c.tail.data(), c.tail.size());
        HIST_CURSOR cur;
        Hist_cursor_init(&cur, &h, data, RATE_5S, HIST_TYPE_INT);
        Hist_cursor_seek(h.end, &cur);
        EXPECT_EQ(cur.value, c.expect) << c.what;
    }
    // The three run forms of one repeat read alike; a count of 0 stands for one sample.
    for (const auto& run : {Bytes({0x00}), Bytes({0x7D, 0x01}), Bytes({0x7E, 0x00, 0x01}),
                            Bytes({0x7F, 0x00, 0x00, 0x00, 0x01}), Bytes({0x7D, 0x00})}) {
        std::memset(data, 0, sizeof data);
        data[0] = 42;
        std::memcpy(data + 1, run.data(), run.size());
        data[1 + run.size()] = 0x01;
        HIST_PAGE_HDR hh{1, T0, T0 + 10, 1, 0};
        HIST_CURSOR cur;
        Hist_cursor_init(&cur, &hh, data, RATE_5S, HIST_TYPE_BYTE);
        Hist_cursor_seek(T0 + 5, &cur);
        EXPECT_EQ(cur.value, 42);
        Hist_cursor_seek(T0 + 10, &cur);
        EXPECT_EQ(cur.value, 43) << "run of " << run.size() << " bytes";
    }
    // A data type no page holds, and an empty page.
    HIST_CURSOR cur;
    Hist_cursor_init(&cur, &h, data, RATE_5S, 9);
    Hist_cursor_seek(T0, &cur);
    EXPECT_EQ(cur.value, HIST_NO_DATA);
    HIST_PAGE_HDR empty{1, T0, 0, 1, 0};
    Hist_cursor_init(&cur, &empty, data, RATE_5S, HIST_TYPE_BYTE);
    Hist_cursor_seek(T0, &cur);
    EXPECT_EQ(cur.value, HIST_NO_DATA);
}
}  // namespace
