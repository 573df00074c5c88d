// The database flash image and its change journal: records merged into fills and steps, the end
// mark behind the last record, replay, dirty sectors, and posting into an in-memory copy or the
// flash-image file, also when it fails or a change arrives while it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "db/dbheap.h"
#include "db/startup/dbimage.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db_gen/pv.h"
#include "tests/db/store_support.h"

namespace {
using Bytes = std::vector<uint8_t>;

constexpr uint32_t REGION = 8 * DB_FLASH_SECTOR;

class Flash : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A flash region of 8 sectors inside the heap, and a copy of it behind.
        dbparm.fmem_db = DB_VADDR_HEAP + 0x10000;
        dbparm.fm_db_size = REGION;
        dbparm.f_sect_cnt = 8;
        sram.flash_db = 0;
        std::snprintf(path, sizeof path, "/tmp/qz_fmem_%d.img", static_cast<int>(getpid()));
        std::remove(path);
        std::snprintf(fmem_path, sizeof fmem_path, "%s", path);
    }
    void TearDown() override
    {
        std::remove(path);
        StoreTest::TearDown();
    }
    char path[64];
};

uint8_t* Region(uint32_t offset = 0) { return static_cast<uint8_t*>(Db_vptr(dbparm.fmem_db + offset, 1)); }

uint32_t Word(uint32_t at) { return Lay_word(at); }

void Add16(uint32_t offset, uint16_t v) { Fmem_journal_add(&v, offset, 2, 0); }

Bytes File_bytes(const char* path)
{
    Bytes out;
    if (FILE* f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return out;
}

bool Any_dirty()
{
    for (uint32_t m : fmem_dirty)
        if (m)
            return true;
    return false;
}
}  // namespace

TEST_F(Flash, ChangesMergeIntoStepsAndFills)
{
    const uint32_t start = dbfcache.addr;
    Add16(0, 10);
    Add16(2, 11);
    Add16(4, 12);
    // One step record: header (offset 0, size 2, kind 2), the first element, the count 3.
    EXPECT_EQ(Word(start), (2u << 24) | (2u << 30));
    EXPECT_EQ(Word(start + 4) & 0xffff, 10u);
    EXPECT_EQ(Word(start + 6), 3u);
    Add16(100, 5);
    Add16(102, 5);
    Add16(104, 5);
    EXPECT_EQ(Word(start + 10), 100u | (2u << 24) | (1u << 30));
    EXPECT_EQ(Word(start + 16), 3u);
    // A change that continues neither becomes a record of its own; the journal ends with a 0.
    Add16(106, 9);
    EXPECT_EQ(Word(start + 20), 106u | (2u << 24));
    EXPECT_EQ(dbfcache.next, start + 26);
    EXPECT_EQ(Word(dbfcache.next), 0u);

    // Replay onto a cleared region writes the three records and marks their sector.
    std::memset(Region(), 0, REGION);
    Fmem_dirty_reset();
    Fmem_journal_replay(1);
    const uint16_t want[] = {10, 11, 12};
    EXPECT_EQ(std::memcmp(Region(), want, sizeof want), 0);
    const uint16_t fives[] = {5, 5, 5, 9};
    EXPECT_EQ(std::memcmp(Region(100), fives, sizeof fives), 0);
    EXPECT_NE(fmem_dirty[0], 0u);
    EXPECT_EQ(fmem_dirty[1], 0u);
}

TEST_F(Flash, TheEndMarkKeepsOlderBytesFromBeingReplayed)
{
    // Bytes of older records behind the fill position: a restart's scan stops at the end mark.
    uint8_t* area = static_cast<uint8_t*>(Db_vptr(dbfcache.addr, DB_FCACHE_SIZE));
    std::memset(area, 0x41, 200);
    Fmem_journal_reset();
    Add16(0, 1);
    Add16(10, 7);
    const uint32_t next = dbfcache.next;
    Dbfcache_scan(true);
    EXPECT_EQ(dbfcache.next, next);
    EXPECT_EQ(dbfcache.prev, next - 6);
}

TEST_F(Flash, RowsMarkTheSectorsTheyTouch)
{
    const int32_t row = Db_parm_index(refr_num_of_racks);
    Lay_set_is(row, Lay_is(row) | MC_FLASH);
    Lay_set_addr(row, dbparm.fmem_db + DB_FLASH_SECTOR - 100);
    dbparm.row_size[row] = 2000;   // 100 bytes before the boundary, then 1024, then 876
    Fmem_mark_param_dirty(row);
    EXPECT_NE(fmem_dirty[0], 0u);
    EXPECT_NE(fmem_dirty[1], 0u);
    EXPECT_NE(fmem_dirty[2], 0u);
    EXPECT_EQ(fmem_dirty[3], 0u);
    // A row to be cleared is journalled as one fill of zeros.
    const uint32_t start = dbfcache.next;
    Fmem_param_journal(row, 0);
    EXPECT_EQ(Word(start), (DB_FLASH_SECTOR - 100) | (1u << 24) | (1u << 30));
    EXPECT_EQ(Word(start + 5), 2000u);
}

TEST_F(Flash, PostIntoTheCopyAndTheFile)
{
    // In-memory copy.
    sram.flash_db = dbparm.fmem_db + REGION;
    Region(2 * DB_FLASH_SECTOR)[5] = 0x5A;
    Add16(2 * DB_FLASH_SECTOR + 4, 0x5A00);
    Fmem_post(0);
    EXPECT_EQ(static_cast<uint8_t*>(Db_vptr(sram.flash_db + 2 * DB_FLASH_SECTOR + 5, 1))[0], 0x5A);
    EXPECT_FALSE(Any_dirty());
    EXPECT_EQ(dbfcache.next, dbfcache.addr);
    EXPECT_EQ(Word(dbfcache.addr), 0u);

    // The file: only the dirty sectors are written, at their offsets.
    sram.flash_db = 0;
    std::memset(Region(), 0x11, REGION);
    Add16(0, 0x1111);
    Add16(3 * DB_FLASH_SECTOR, 0x1111);
    Fmem_post(0);
    const Bytes file = File_bytes(path);
    ASSERT_EQ(file.size(), 4 * DB_FLASH_SECTOR);
    EXPECT_EQ(file[0], 0x11);
    EXPECT_EQ(file[DB_FLASH_SECTOR], 0x00);              // sector 1 was clean
    EXPECT_EQ(file[3 * DB_FLASH_SECTOR + 1023], 0x11);
    EXPECT_FALSE(Any_dirty());
    uint8_t back[4] = {};
    EXPECT_EQ(Fmem_get(back, 3 * DB_FLASH_SECTOR, 4), 4);
    EXPECT_EQ(back[3], 0x11);
}

TEST_F(Flash, FailedPostKeepsMarksAndJournal)
{
    Add16(0, 3);
    const uint32_t next = dbfcache.next;
    std::snprintf(fmem_path, sizeof fmem_path, "/nonexistent-dir/fmem.img");
    Console();
    Fmem_post(0);
    EXPECT_EQ(Console(), "Bad fmem post\n");
    EXPECT_NE(fmem_dirty[0], 0u);
    EXPECT_EQ(dbfcache.next, next);

    // A write that fails reports the sector's offset and length.
    std::snprintf(fmem_path, sizeof fmem_path, "/dev/full");
    Fmem_post(0);
    EXPECT_EQ(Console().rfind("Bad fmem post: 0,1024(", 0), 0u);
    EXPECT_NE(fmem_dirty[0], 0u);
    EXPECT_EQ(dbfcache.next, next);
}

TEST_F(Flash, ChangeDuringAPostSurvivesIt)
{
    Add16(0, 3);
    fmem_post_sector_hook = [](uint32_t) {
        static bool once = false;
        if (once)
            return;
        once = true;
        const uint16_t v = 77;
        Fmem_journal_add(&v, 3 * DB_FLASH_SECTOR, 2, 0);
    };
    Fmem_post(0);
    EXPECT_EQ(fmem_dirty[0], 0u);
    EXPECT_NE(fmem_dirty[3], 0u);
    // The record made during the post is now the journal's first.
    EXPECT_EQ(Word(dbfcache.addr), (3u * DB_FLASH_SECTOR) | (2u << 24));
    EXPECT_EQ(dbfcache.next, dbfcache.addr + 6);
    EXPECT_EQ(Word(dbfcache.next), 0u);
}

TEST_F(Flash, NothingWithoutFlashRows)
{
    dbparm.fm_db_size = 0;
    const uint32_t next = dbfcache.next;
    Add16(0, 3);
    Fmem_post(0);
    EXPECT_EQ(dbfcache.next, next);
    EXPECT_FALSE(Any_dirty());
    EXPECT_TRUE(File_bytes(fmem_path).empty());
}

namespace {
// Changes that make new records, grow a step and a fill (each turning a plain record into one
// with a count), and continue neither.
struct CHANGE {
    uint32_t offset;
    uint16_t value;
};
constexpr CHANGE CHANGES[] = {
    {0, 10},   {2, 11},   {4, 12},   {6, 13},     // a record, then a step growing
    {100, 5},  {102, 5},  {104, 5},              // a fill
    {300, 9},  {2000, 7}, {2002, 1},             // plain records
    {40, 3},   {42, 4},   {4096, 6}, {4098, 6},  // a step and a fill of two
};
constexpr int32_t CHANGE_COUNT = sizeof CHANGES / sizeof CHANGES[0];

// The region as a restart rebuilds it: the flash image (nothing posted: all zero) with the
// journal found by the start-up's scan replayed onto it.
Bytes Replayed_region()
{
    Dbfcache_scan(true);
    std::memset(Region(), 0, REGION);
    Fmem_journal_replay(1);
    return Bytes(Region(), Region() + REGION);
}
}  // namespace

TEST_F(Flash, AJournalCutShortAtAnyWriteReplaysTheChangesBeforeTheCut)
{
    Fmem_journal_reset();
    std::memset(Region(), 0, REGION);
    const Bytes start = Memory_image();
    // The uninterrupted run: the region after each change.
    std::vector<Bytes> after{Bytes(REGION, 0)};
    Bytes region(REGION, 0);
    Db_heap_test_reset();
    for (const CHANGE& c : CHANGES) {
        Add16(c.offset, c.value);
        std::memcpy(&region[c.offset], &c.value, 2);
        after.push_back(region);
    }
    const int32_t writes = db_heap_steps;
    ASSERT_GT(writes, CHANGE_COUNT);
    EXPECT_EQ(Replayed_region(), after.back());

    // A power loss after every write: the restart replays every change made before the cut, and
    // the change that was cut either whole or not at all.  Changes go on after the restart.
    for (int32_t k = 0; k < writes; ++k) {
        std::memcpy(&db_memory, start.data(), start.size());
        Dbfcache_scan(true);
        Db_heap_test_reset();
        db_heap_stop_after = k;
        int32_t cut = 0;
        while (cut < CHANGE_COUNT) {
            Add16(CHANGES[cut].offset, CHANGES[cut].value);
            if (Db_heap_power_lost())
                break;
            ++cut;
        }
        ASSERT_LT(cut, CHANGE_COUNT) << "write " << k;
        Db_heap_test_reset();
        const Bytes replayed = Replayed_region();
        EXPECT_TRUE(replayed == after[cut] || replayed == after[cut + 1])
            << "cut at write " << k << " in change " << cut;
        const uint16_t more = 0x5A5A;
        Add16(3000, more);
        const Bytes again = Replayed_region();
        Bytes want = replayed;
        std::memcpy(&want[3000], &more, 2);
        EXPECT_TRUE(again == want) << "a change after the restart, cut at write " << k;
    }
}
