// The stored layout: the check of a stored image and its finding texts, the row search of a
// stored layout, and the version records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "tests/db/store_support.h"

namespace {
class Layout : public StoreTest {};

// In this build's own image a definition's index is also its stored row, so the tests use the
// result for both parm_def and the stored tables.
int32_t R(int32_t pnum) { return Db_parm_index(pnum); }

// An empty text means the check found nothing. The check works on whatever image is stored at the
// time, so a test changes the image first.
std::string Check()
{
    Db_check_stored_layout();
    return dbparm.err;
}

// The build's layout record again (the check leaves the stored one).
void Rebuild() { Db_layout_build(); }

// Removes stored row r from every table of the description, as an older build without it.
void Remove_row(int32_t r)
{
    // The table addresses and the row count used below come from dbparm, which an earlier check
    // may have left describing a stored layout.
    Rebuild();
    const int32_t n = dbparm.cnt;
    auto shift = [&](uint32_t tab, uint32_t width) {
        auto* p = static_cast<uint8_t*>(Db_vptr(tab, n * width));
        // Closes the gap by moving the rows behind r down by one: with n = 10 and r = 3, rows 4 to
        // 9 go to 3 to 8. The old last entry stays in place and is cut off by the lower count at
        // the end.
        std::memmove(p + r * width, p + (r + 1) * width, (n - r - 1) * width);
    };
    // The widths are bytes per row in each table and must match the stored types. All tables have
    // to shift together, since a row is the same index in each.
    shift(dbparm.addr_tab, 4);
    shift(dbparm.number_tab, 2);
    for (uint32_t t : dbparm.dim_tab)
        shift(t, 2);
    shift(dbparm.is_tab, 1);
    shift(dbparm.esize_tab, 1);
    pv::parm_count() = static_cast<uint16_t>(n - 1);
}

// The first static row after `from` that its alignment placed behind a gap.
int32_t Padded_static_row(int32_t from)
{
    Rebuild();
    uint32_t prev_end = 0;
    for (int32_t r = from; r < dbparm.cnt; ++r) {
        const uint8_t is = Lay_is(r);
        if (is & (MC_HEAP | MC_FLASH | MC_RUNTIME))
            continue;
        // Zero means no static row has been seen yet, so the first one only sets the end and is
        // never returned itself. Skipped classes leave prev_end alone.
        if (prev_end && Lay_addr(r) > prev_end)
            return r;
        prev_end = Lay_addr(r) + dbparm.full_size[r];
    }
    return -1;
}

// The end of the static row before r.
uint32_t Previous_static_end(int32_t r)
{
    // Skips the same classes as Padded_static_row, so for a row found there it gives the end that
    // the gap was measured from.
    for (int32_t k = r - 1; k >= 0; --k)
        if (!(Lay_is(k) & (MC_HEAP | MC_FLASH | MC_RUNTIME)))
            return Lay_addr(k) + dbparm.full_size[k];
    return 0;
}

std::string F(const char* fmt, long a, long b = 0, long c = 0)
{
    // Every conversion in fmt must be a %ld, because all arguments are passed as long. Unused ones
    // are ignored, and a text over 95 characters would be cut.
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}
}  // namespace

TEST_F(Layout, ThisBuildsImageHasNoFinding)
{
    EXPECT_EQ(Check(), "");
    EXPECT_EQ(dbparm.cnt, PARM_DEF_COUNT);
    EXPECT_EQ(dbparm.bNewDB, 0);
    // The same with heap rows present and a per-element record.
    Rebuild();
    ASSERT_EQ(Db_putval(12, rfct_target_temp, 2, 3), 0);
    ASSERT_EQ(Db_putval(8, octl_generic_value, DB_IDX_POINT, 4, 2), 0);
    EXPECT_EQ(Check(), "");
    // A stored row is found by its number in a stored layout; a missing number gives minus one
    // minus the row where it would go (1020 lies between 1019 and 1021).
    EXPECT_EQ(Db_stored_row_of(1019), R(1019));
    // The extra minus one keeps "missing" negative even when the insertion row is 0, so it can't
    // be mistaken for a found row.
    EXPECT_EQ(Db_stored_row_of(1020), -1 - R(1021));
}

TEST_F(Layout, FindingsOfAStoredImage)
{
    struct CASE {
        const char* what;
        std::function<void()> change;
        std::function<std::string()> finding;
    };
    const int32_t heap_row = R(rfct_target_temp);
    const int32_t static_row = R(refr_num_of_racks);
    const std::vector<CASE> cases = {
        {"signature clearing", [] { sram.signature = DB_SIG_CLEARING; },
         [] { return F("bad sram.signature: %ld", DB_SIG_CLEARING); }},
        {"version", [] { sram.version = 100000; }, [] { return std::string("bad version: 100000"); }},
        {"row of parm_number", [] { sram.parm_pidx = 1; }, [] { return std::string("bad parm_pidx: 1"); }},
        {"header size", [] { sram.hdr_size = 255; }, [] { return std::string("bad hdr_size: 255"); }},
        {"first address", [] { pv::parm_addr(0) += 4; }, [] { return F("bad p1000 addr: %ld", DB_VADDR_DATABASE + 4); }},
        {"row count", [] { pv::parm_count() = 3601; }, [] { return std::string("bad parm_count: 3601"); }},
        {"older offset format", [] { sram.version = 2000; },
         [] { return F("bad p1000 offset: %ld", DB_VADDR_DATABASE); }},
        {"number", [static_row] { pv::parm_number(static_row) = 999; },
         [static_row] { return F("bad pnum[%ld]: 999", static_row); }},
        {"class byte", [static_row] { pv::parm_is(static_row) = MC_ABSENT; },
         [] { return F("bad is: p%ld = %ld", refr_num_of_racks, MC_ABSENT); }},
        {"element size", [static_row] { pv::parm_esize(static_row) = 2; },
         [] { return F("bad esize: p%ld = %ld", refr_num_of_racks, 2); }},
        {"dimension", [static_row] { pv::parm_dim2(static_row) = 0; },
         [] { return F("bad dim: p%ld = %ld,%ld", refr_num_of_racks, 1, 0) + ",1"; }},
        {"heap row outside the heap",
         [heap_row] {
             // The row must count as present for its address to matter. The static area's start
             // lies below the heap, which gives the finding.
             pv::parm_is(heap_row) &= static_cast<uint8_t>(~MC_ABSENT);
             pv::parm_addr(heap_row) = static_cast<int32_t>(DB_VADDR_DATABASE);
         },
         [] { return F("M%ld loc<%ld: %ld", rfct_target_temp, DB_VADDR_HEAP, DB_VADDR_DATABASE); }},
        {"heap row larger than the build's",
         [heap_row] {
             pv::parm_is(heap_row) &= static_cast<uint8_t>(~MC_ABSENT);
             // The heap's start is a valid place, so the location passes and the first dimension,
             // 6 against the build's 5, is what gets reported.
             pv::parm_addr(heap_row) = static_cast<int32_t>(DB_VADDR_HEAP);
             pv::parm_dim1(heap_row) = 6;
         },
         [] { return F("p%ld dim1 6=>5", rfct_target_temp); }},
        {"static row moved by more than 3 bytes", [static_row] { pv::parm_addr(static_row) += 8; },
         [static_row] {
             // A static row may start up to 3 bytes behind the previous end, the room alignment
             // can take. With an end at 100, starts up to 103 pass, and a shift by 8 always lands
             // beyond that.
             const uint32_t prev = Previous_static_end(static_row);
             return F("S%ld loc>%ld: %ld", refr_num_of_racks, prev + 3, Lay_addr(static_row) + 8);
         }},
        {"element type", [static_row] { pv::parm_is(static_row) = DB_ARRAY; },
         [] { return F("p%ld dtype 6=>0", refr_num_of_racks); }},
    };
    for (const CASE& c : cases) {
        // Each case damages the image and the check replaces the layout record, so nothing may
        // carry over from the case before.
        SetUp();
        // The expected text is made before the change because some findings read the undamaged
        // address and add the shift themselves.
        const std::string want = c.finding();
        c.change();
        Db_check_stored_layout();
        EXPECT_EQ(std::string(dbparm.err), want) << c.what;
        TearDown();
    }
}

TEST_F(Layout, ConsistentImagesThatDiffer)
{
    // A static row at another place within its alignment gap: a layout difference.
    const int32_t r = Padded_static_row(R(refr_num_of_racks));
    ASSERT_GE(r, 0);
    const uint32_t was = Lay_addr(r);
    const uint32_t prev = Previous_static_end(r);
    // Directly behind the previous row is still within the 3 bytes allowed, so this is reported as
    // a difference, stored place first and the build's second, and the row count is kept.
    pv::parm_addr(r) = static_cast<int32_t>(prev);
    EXPECT_EQ(Check(), F("S%ld loc %ld=>%ld", parm_def[r].pnum, prev, was));
    EXPECT_NE(dbparm.cnt, 0);

    // A heap row smaller than the build's is accepted.
    SetUp();
    ASSERT_EQ(Db_putval(12, rfct_target_temp, 2, 3), 0);
    // Posting gives the row a block only as large as its use, here 2 x 3, which is smaller than
    // the definition.
    Db_heap_post(R(rfct_target_temp));
    EXPECT_EQ(Check(), "");

    // An image without a heap row the build adds: no finding.
    SetUp();
    int32_t m = R(parm_dbfcache) + 1;
    // Per-element rows are passed over; the search relies on a plain heap row existing behind
    // parm_dbfcache.
    while (!(Lay_is(m) & MC_HEAP) || (Lay_is(m) & MC_EACH))
        ++m;
    Remove_row(m);
    EXPECT_EQ(Check(), "");
}

TEST_F(Layout, VersionRecords)
{
    struct CASE {
        int32_t number, ext;
        int32_t want_number;
        char letter;
        uint8_t release;
        const char* text;
    };
    // The last five digits are the version and the digit before them picks the letter: 402155
    // gives 2155 and M, 202155 gives S, 702155 gives R. When both numbers are given, the second
    // one decides the letter, as in the last case.
    const CASE cases[] = {
        {2155, VERSION_NONE, 2155, 'R', 1, "R02.155"},
        {VERSION_NONE, 402155, 2155, 'M', 0, "M02.155"},
        {650, VERSION_NONE, 650, 'R', 0, "R00.650"},
        {VERSION_NONE, 635, 635, 'S', 0, "000.635"},
        {702155, VERSION_NONE, 2155, 'R', 1, "R02.155"},
        {VERSION_NONE, 2155, 2155, 'R', 1, "R02.155"},
        {2155, 202155, 2155, 'S', 0, "S02.155"},
    };
    for (const CASE& c : cases) {
        VERSION_REC v{};
        Version_rec_build(&v, c.number, c.ext);
        EXPECT_EQ(v.number, c.want_number) << c.number << "/" << c.ext;
        EXPECT_EQ(v.letter, c.letter) << c.number << "/" << c.ext;
        EXPECT_EQ(v.release, c.release) << c.number << "/" << c.ext;
        EXPECT_STREQ(v.text, c.text) << c.number << "/" << c.ext;
    }
}

TEST_F(Layout, HeapAddressesTranslateIntoWorkingStorage)
{
    const int32_t row = R(rfct_target_temp);
    ASSERT_EQ(Db_putval(12, rfct_target_temp, 2, 3), 0);
    Db_heap_post(row);   // a 2 x 3 block
    // Read only after the post, which is what gives the row its block.
    const uint32_t block = Lay_addr(row);
    // Elements take 2 bytes and a stored row holds 3 of them, so element 5 is 1 * 3 + 2, index (1,
    // 2). The split must use the stored width, as the working array is wider.
    EXPECT_EQ(Db_heap_to_ram_addr(row, 0, block + 2 * 5), &pv::rfct_target_temp(1, 2));
    EXPECT_EQ(Db_heap_to_ram_addr(row, 0, block + 2 * 3), &pv::rfct_target_temp(1, 0));
    EXPECT_EQ(Db_heap_to_ram_addr(row, 0, block + 1), nullptr);       // inside an element
    EXPECT_EQ(Db_heap_to_ram_addr(row, 0, block + 12), nullptr);      // behind the block
    const int32_t each = R(octl_generic_value);
    ASSERT_EQ(Db_putval(8, octl_generic_value, DB_IDX_POINT, 4, 2), 0);
    // A per-element row starts with a table of 4-byte record addresses, one per point. Point 4 is
    // entry 3, and its second value lies 4 bytes into the record.
    const uint32_t rec = Lay_word(Lay_addr(each) + 4 * 3);
    EXPECT_EQ(Db_heap_to_ram_addr(each, 3, rec + 4), &pv::octl_generic_value(3, 1));
    // The same address is refused for entry 2: an address counts only within the record of the
    // element asked for.
    EXPECT_EQ(Db_heap_to_ram_addr(each, 2, rec + 4), nullptr);        // no record
    // Translation works only while the layout is the build's own; otherwise even the start of a
    // block gives null.
    dbparm.bNewDB = 0;
    EXPECT_EQ(Db_heap_to_ram_addr(row, 0, block), nullptr);
}
