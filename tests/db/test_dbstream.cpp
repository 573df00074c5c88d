// The block stream's codec: the bytes the writer gives for the cases that define the format, and
// the reader's decoding of them, including its long-form rule and block boundaries.
#include <gtest/gtest.h>

#include <cstring>

#include "db/dblayout.h"
#include "db/startup/dbstream.h"
#include "db_gen/pv.h"
#include "tests/db/store_support.h"

namespace {
using Bytes = std::vector<uint8_t>;

class Stream : public StoreTest {};

// The bytes behind the 13-byte header.
Bytes Body(const Bytes& s) { return Bytes(s.begin() + DB_STREAM_HEADER_LEN, s.end()); }

STREAM_REC Numbers(uint16_t pnum, uint8_t vtype, std::vector<uint16_t> dims, std::vector<int32_t> nums)
{
    STREAM_REC r{};
    r.pnum = pnum;
    r.vtype = vtype;
    r.dims = std::move(dims);
    r.nums = std::move(nums);
    return r;
}

STREAM_REC Texts(uint16_t pnum, uint8_t esize, std::vector<uint16_t> dims, std::vector<std::string> texts)
{
    STREAM_REC r{};
    r.pnum = pnum;
    r.vtype = DB_STRING;
    r.esize = esize;
    r.dims = std::move(dims);
    r.texts = std::move(texts);
    return r;
}
}  // namespace

TEST_F(Stream, WorkedExampleByteForByte)
{
    const Bytes s = Write_records({Numbers(1004, DB_BYTE, {}, {3}), Numbers(1005, DB_WORD, {5}, {10, 10, 10, 12, 0})});
    EXPECT_EQ(Body(s), (Bytes{0x00, 0x05, 0x03, 0x51, 0x05, 0x0A, 0x7D, 0x02, 0x02, 0xF4, 0x00, 0x00}));
    int32_t status = 0;
    const std::vector<STREAM_REC> back = Read_records(s, 1000, &status);
    EXPECT_EQ(status, DB_STREAM_DONE);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].pnum, 1004);
    EXPECT_EQ(back[0].nums, (std::vector<int32_t>{3}));
    EXPECT_EQ(back[1].pnum, 1005);
    EXPECT_EQ(back[1].dims, (std::vector<uint16_t>{5}));
    EXPECT_EQ(back[1].nums, (std::vector<int32_t>{10, 10, 10, 12, 0}));
}

TEST_F(Stream, ItemCodingCases)
{
    struct CASE {
        const char* what;
        std::vector<STREAM_REC> recs;
        Bytes body;
    };
    const CASE cases[] = {
        // Numbers 1000, 1001, 1005, 1300: step codes 1, 1, 0 with step 4, and 3 with the number.
        // (Each parameter's elements start from the last value 0.)
        {"step codes",
         {Numbers(1000, DB_BYTE, {}, {1}), Numbers(1001, DB_BYTE, {}, {1}), Numbers(1005, DB_BYTE, {}, {1}),
          Numbers(1300, DB_BYTE, {}, {1})},
         {0x40, 0x01, 0x40, 0x01, 0x00, 0x04, 0x01, 0xC0, 0x05, 0x14, 0x01, 0x00, 0x00}},
        // A scalar 0 is its header and one repetition of the last value 0.
        {"scalar zero", {Numbers(1004, DB_BYTE, {}, {0})}, {0x00, 0x05, 0x7E, 0x00, 0x00}},
        // All elements equal: one item and one repeat count.
        {"all equal", {Numbers(1004, DB_BYTE, {5}, {9, 9, 9, 9, 9})}, {0x01, 0x05, 0x05, 0x09, 0x7D, 0x04, 0x00, 0x00}},
        // 121 with width 1 current is escaped; after a 2-byte value it takes the width code.
        {"escape", {Numbers(1004, DB_BYTE, {}, {121})}, {0x00, 0x05, 0x7F, 0x79, 0x00, 0x00}},
        {"width code",
         {Numbers(1004, DB_WORD, {2}, {300, 421})},
         {0x11, 0x05, 0x02, 0x7A, 0x01, 0x2C, 0x7B, 0x79, 0x00, 0x00}},
        // A word 65535 after a word 0 is a difference of 65535, not -1.
        {"unsigned difference", {Numbers(1004, DB_WORD, {2}, {0, 65535})},
         {0x11, 0x05, 0x02, 0x7E, 0x79, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
        // Texts of size 20: 19 characters need no terminating 0, 3 characters do.
        {"text lengths",
         {Texts(1004, 20, {2}, {"ABCDEFGHIJKLMNOPQRS", "abc"})},
         {0x31, 0x05, 0x02, 0x14, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,
          0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00}},
    };
    for (const CASE& c : cases) {
        const Bytes s = Write_records(c.recs);
        EXPECT_EQ(Body(s), c.body) << c.what;
        int32_t status = 0;
        const std::vector<STREAM_REC> back = Read_records(s, 1000, &status);
        EXPECT_EQ(status, DB_STREAM_DONE) << c.what;
        // The reader delivers the records whose numbers this build defines.
        size_t k = 0;
        for (const STREAM_REC& w : c.recs) {
            if (Db_parm_index(w.pnum) < 0 || w.pnum == parm_addr)
                continue;
            ASSERT_LT(k, back.size()) << c.what;
            EXPECT_EQ(back[k].pnum, w.pnum) << c.what;
            if (w.vtype == DB_STRING)
                EXPECT_EQ(back[k].texts, w.texts) << c.what;
            else
                EXPECT_EQ(back[k].nums, w.nums) << c.what;
            ++k;
        }
        EXPECT_EQ(k, back.size()) << c.what;
    }
}

TEST_F(Stream, RecentShapes)
{
    // A second 5 x 9 parameter names its shape by code 4 (the most recent).
    const Bytes two = Write_records({Numbers(1004, DB_BYTE, {5, 9}, std::vector<int32_t>(45, 1)),
                                     Numbers(1005, DB_BYTE, {5, 9}, std::vector<int32_t>(45, 2))});
    const Bytes b = Body(two);
    ASSERT_GE(b.size(), 10u);
    EXPECT_EQ(b[0], 0x02);   // explicit 2-D shape
    // 02 05 09 05 01 7D 2C, then the second parameter's header.
    EXPECT_EQ(b[7], 0x44);
    // Thirteen distinct shapes push the first one out: a fourteenth parameter of the first shape
    // must write its sizes again, and the reader stays in step.
    std::vector<STREAM_REC> recs;
    for (uint16_t k = 0; k < 13; ++k)
        recs.push_back(Numbers(static_cast<uint16_t>(1100 + k), DB_BYTE, {static_cast<uint16_t>(2 + k)},
                               std::vector<int32_t>(2 + k, k)));
    recs.push_back(Numbers(1200, DB_BYTE, {2}, {7, 8}));
    recs.push_back(Numbers(1201, DB_BYTE, {14}, std::vector<int32_t>(14, 3)));
    const Bytes s = Write_records(recs);
    int32_t status = 0;
    const std::vector<STREAM_REC> back = Read_records(s, 1000, &status);
    EXPECT_EQ(status, DB_STREAM_DONE);
    size_t delivered = 0;
    for (const STREAM_REC& r : back)
        for (const STREAM_REC& w : recs)
            if (w.pnum == r.pnum) {
                EXPECT_EQ(r.dims, w.dims) << r.pnum;
                EXPECT_EQ(r.nums, w.nums) << r.pnum;
                ++delivered;
            }
    EXPECT_EQ(delivered, back.size());
    // The last parameter (size 14, the second most recent shape) names it: step code 1, code 5.
    const Bytes body = Body(s);
    EXPECT_EQ(body[body.size() - 2 - 4], 0x45);
}

TEST_F(Stream, LongCountsAndTheirSplit)
{
    // An unchanged text count of 70 000 in a parameter of more than 65 535 elements.
    std::vector<std::string> texts(70001, "A");
    texts.push_back("B");
    Bytes s = Write_records({Texts(1004, 2, {35001, 2}, texts)});
    Bytes body = Body(s);
    const Bytes want_tail = {0x79, 0x79, 0x00, 0x01, 0x11, 0x70, 0x42, 0x00, 0x00};
    ASSERT_GE(body.size(), want_tail.size());
    EXPECT_EQ(Bytes(body.end() - 9, body.end()), want_tail);
    std::vector<STREAM_REC> back = Read_records(s);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].texts, texts);

    // A run of exactly 0x7C00 repetitions is written as 0x7BFF and 1, which every reader takes
    // right whatever bytes follow; so is an unchanged run of 0x7900.
    std::vector<int32_t> nums(0x7C00 + 1 + 70001, 5);
    nums[0x7C00 + 1] = 0x7C;   // bytes after the run that would make a long count in range
    for (size_t k = 0x7C00 + 2; k < nums.size(); ++k)
        nums[k] = static_cast<int32_t>(k & 0xFF);
    s = Write_records({Numbers(1004, DB_BYTE, {static_cast<uint16_t>(nums.size() / 2), 2}, nums)});
    back = Read_records(s);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].nums, nums);
    body = Body(s);
    const Bytes split = {0x7C, 0x7B, 0xFF, 0x7E};
    EXPECT_NE(std::search(body.begin(), body.end(), split.begin(), split.end()), body.end());

    std::vector<std::string> same(0x7900 + 1, "Q");
    same.push_back("R");
    s = Write_records({Texts(1004, 2, {static_cast<uint16_t>(same.size())}, same)});
    back = Read_records(s);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].texts, same);
}

TEST_F(Stream, ReaderTakesTheLongFormOfA7C00CountWhenItFits)
{
    // Another writer's 16-bit count of 0x7C00 followed by bytes 01 86 A1: with more than 65 535
    // elements to come (the one being read included) the reader takes 00 01 86 A1 = 100 001.
    Bytes s = Stream_header(1);
    const Bytes body = {0xC2, 0x03, 0xEC,             // number 1004, bytes, two dimensions
                        0x7A, 0xC3, 0x51, 0x7B, 0x02, // sizes 50 001 and 2, the last first
                        0x05,                         // the first element (width 1 again)
                        0x7C, 0x7C, 0x00, 0x01, 0x86, 0xA1, 0x00, 0x00};
    s.insert(s.end(), body.begin(), body.end());
    int32_t status = 0;
    const std::vector<STREAM_REC> back = Read_records(s, 1000, &status);
    EXPECT_EQ(status, DB_STREAM_DONE);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].dims, (std::vector<uint16_t>{2, 50001}));
    EXPECT_EQ(back[0].nums, std::vector<int32_t>(100002, 5));
}

TEST_F(Stream, EndMarkerOnTheLastTwoBytesOfABlock)
{
    uint16_t list[31] = {30};
    for (int k = 0; k < 30; ++k)
        list[1 + k] = parm_def[10 + k].pnum;
    const Bytes whole = Save_stream(DB_SAVE_LIST, 4000, list);
    ASSERT_GE(whole.size(), 55u);
    static DB_STREAM w;
    const int32_t blen = static_cast<int32_t>(whole.size());
    std::vector<uint8_t> block(static_cast<size_t>(blen));
    ASSERT_EQ(Db_prepare_to_save(&w, block.data(), blen, DB_SAVE_LIST, list), DB_AOK);
    EXPECT_EQ(Db_save(&w), DB_STREAM_MORE);
    EXPECT_EQ(block, whole);
    EXPECT_EQ(Db_save(&w), DB_STREAM_DONE);
    EXPECT_EQ(w.last_len, 0);
}

TEST_F(Stream, PreparationRefusals)
{
    static DB_STREAM s;
    unsigned char buf[600];
    const uint16_t empty[] = {0};
    const uint16_t unsorted[] = {2, refr_rebuild_patterns, refr_num_of_racks};
    const uint16_t unknown[] = {1, 1020};
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 54, DB_SAVE_ALL, nullptr), DB_BUFLEN);
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 528, 6, nullptr), DB_CRITER);
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 528, DB_SAVE_LIST, empty), DB_LSTLEN);
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 528, DB_SAVE_LIST, unsorted), DB_LSTORD);
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 528, DB_SAVE_LIST, unknown), DB_PNUM);
    EXPECT_EQ(Db_prepare_to_load(&s, buf, 54, DB_LOAD_ALL, nullptr), DB_BUFLEN);
    EXPECT_EQ(Db_prepare_to_load(&s, buf, 528, 6, nullptr), DB_CRITER);
    dbparm.bNewDB = 0;
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 528, DB_SAVE_ALL, nullptr), DB_DB);
    EXPECT_EQ(Db_prepare_to_save(&s, buf, 528, DB_SAVE_STORED, nullptr), DB_AOK);
}

TEST_F(Stream, BadHeaderIsRefusedAndTouchesNothing)
{
    Bytes s = Write_records({Numbers(1004, DB_BYTE, {}, {3})});
    pv::refr_num_of_racks() = 3;
    const Bytes before = Memory_image();
    for (const auto& [at, value] : std::vector<std::pair<int, uint8_t>>{{1, 6}, {8, 0}, {8, 13}, {9, 32}, {10, 100}, {11, 24}, {12, 60}}) {
        Bytes bad = s;
        bad[static_cast<size_t>(at)] = value;
        EXPECT_EQ(Load_stream(bad, DB_LOAD_ALL), DB_LDFMT) << "byte " << at;
    }
    EXPECT_EQ(Memory_image(), before);
}

TEST_F(Stream, DamagedRecordsAreRefused)
{
    struct CASE {
        const char* what;
        Bytes body;
    };
    const CASE cases[] = {
        {"text element larger than the previous-element buffer", {0x30, 0x05, 0x40, 0x41, 0x00, 0x00, 0x00}},
        {"record element size 0", {0x30, 0x05, 0x7E, 0x7E, 0x00, 0x00}},
        {"recent shape never named", {0x04, 0x05, 0x01, 0x00, 0x00}},
        {"more elements than any parameter has", {0x03, 0x05, 0x7A, 0xFF, 0xFF, 0x7E, 0x7B, 0x11, 0x00, 0x00}},
        {"dimension size 0", {0x01, 0x05, 0x7E, 0x00, 0x00}},
    };
    for (const CASE& c : cases) {
        Bytes s = Stream_header(1);
        s.insert(s.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(Load_stream(s, DB_LOAD_ALL), DB_LDFMT) << c.what;
    }
}
