// Backup and recovery of the current pages: the backup into heap 1, flushes to flash heaps, the
// journal, the rebuild at start-up, compaction and merging, and what a power loss at any step of
// them leaves.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histwrite.h"
#include "host/host_assert.h"
#include "tests/flash/test_hist_fixture.h"

namespace {
constexpr uint32_t T0 = 1772366400;
constexpr uint8_t RATE_5S = 1;

// Power-loss probe: counts the steps and takes the state at step `kill_at`.
int probe_steps = 0;
int kill_at = 0;
HistTest::SNAPSHOT* killed_state = nullptr;
void Probe_take_state();

class HistHeap : public HistTest {
protected:
    void TearDown() override
    {
        hist_step_probe = nullptr;
        HistTest::TearDown();
    }

    // LDPs 1 to n logging words every 5 seconds.
    static void Define_words(int32_t n)
    {
        for (int32_t ldp = 1; ldp <= n; ++ldp)
            Define_ldp(ldp, 255, hist_state, RATE_5S, HIST_TYPE_WORD);
        Collect();
    }
    // `slots` sampling slots of every LDP in use from *t on: most LDPs jump (3 bytes a sample),
    // every fifth holds still (a repeat count rewritten in place), every seventh creeps (deltas).
    static void Sample(int32_t slots, uint32_t* t)
    {
        for (int32_t k = 0; k < slots; ++k) {
            *t += 5;
            for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
                if (!Hist_ldp_in_use(ldp))
                    continue;
                int32_t v;
                if (ldp % 5 == 0)
                    v = 1234;
                else if (ldp % 7 == 0)
                    v = static_cast<int32_t>(*t / 5 % 100);
                else
                    v = static_cast<int32_t>((ldp * 7919u + *t / 5 * 104729u) % 60000u);
                Hist_store_sample(ldp - 1, *t, v, RATE_5S, HIST_TYPE_WORD, 0);
            }
            Hist_start_new_pages();
        }
    }
    static int32_t Flash_heaps()
    {
        int32_t n = 0;
        for (int32_t h = 2; h <= HIST_HEAP_COUNT; ++h)
            n += Hist_heap_info(h)->data_gap != 0 ? 1 : 0;
        return n;
    }
    static int32_t Chained_flash_heaps()
    {
        int32_t n = 0;
        for (int32_t h = Hist_heap_info(1)->prev; h >= 2 && h <= HIST_HEAP_COUNT && n < HIST_HEAP_COUNT;
             h = Hist_heap_info(h)->prev)
            ++n;
        return n;
    }
    static int32_t Heap1_used()
    {
        const uint32_t dg = Hist_heap_info(1)->data_gap;
        const int32_t data = static_cast<int32_t>(dg >> 16), gap = static_cast<int32_t>(dg & 0xFFFF);
        return ((gap - data) % HIST_HEAP_RING + HIST_HEAP_RING) % HIST_HEAP_RING;
    }

    // Runs `step` once to count its power-loss steps, then for every step: the state before,
    // `step` with a power loss at that step, a restart.  `check` looks at the rebuilt pages.
    void Kill_at_every_step(const SNAPSHOT& world, const std::function<void()>& step,
                            const std::function<void(int, const PAGES&)>& check)
    {
        Put_snapshot(world);
        probe_steps = 0;
        kill_at = -1;
        hist_step_probe = Probe_take_state;
        step();
        hist_step_probe = nullptr;
        const int steps = probe_steps;
        ASSERT_GT(steps, 10);
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE("power loss at step " + std::to_string(k) + " of " + std::to_string(steps));
            Put_snapshot(world);
            SNAPSHOT at_loss;
            probe_steps = 0;
            kill_at = k;
            killed_state = &at_loss;
            hist_step_probe = Probe_take_state;
            step();
            hist_step_probe = nullptr;
            ASSERT_FALSE(at_loss.rows.empty());
            Put_snapshot(at_loss);
            Power_loss_restart();
            const PAGES rebuilt = Current_pages();
            check(k, rebuilt);
            Power_loss_restart();
            EXPECT_TRUE(Current_pages() == rebuilt) << "a second restart before any backup changed "
                                                    << Describe_difference(rebuilt, Current_pages());
            if (HasFailure())
                return;
        }
    }
};

void Probe_take_state()
{
    if (++probe_steps == kill_at && killed_state)
        *killed_state = HistTest::Take_snapshot();
}

TEST_F(HistHeap, BackupAndRestartGiveBackThePages)
{
    Define_words(12);
    uint32_t t = T0;
    Sample(100, &t);
    Hist_backup_now();
    EXPECT_EQ(pv::hist_dram_dirty_idx(0), Hist_dram_info(0)->length);
    Sample(90, &t);   // pages fill up, go to the archive and start again
    Hist_backup_now();
    const PAGES before = Current_pages();
    Sample(3, &t);    // not backed up: lost in the power loss
    Restart();
    EXPECT_TRUE(Current_pages() == before) << Describe_difference(Current_pages(), before);
    EXPECT_EQ(Console(), "");
    // Sampling goes on where the rebuilt page ends.
    Sample(1, &t);
    EXPECT_EQ(Hist_dram_page(1)->hdr.end, t);
    EXPECT_EQ(Trend(2).at(t), static_cast<int32_t>((2 * 7919u + t / 5 * 104729u) % 60000u));
}

// The journal's invariant holds after every committed operation of a backup with a flush; an
// operation left pending, heap 1's offsets outside its ring or a chain that loops on itself is
// caught, at the latest when the next operation is committed.
TEST_F(HistHeap, CorruptJournalStateIsCaughtAtTheNextCommit)
{
    Define_words(80);
    uint32_t t = T0;
    Sample(150, &t);
    Hist_backup_now();
    Sample(120, &t);
    Hist_backup_now();
    ASSERT_GT(Flash_heaps(), 0);
    ASSERT_TRUE(Hist_journal_sane());
    const SNAPSHOT world = Take_snapshot(true);
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"operation left pending", [] { pv::hist_sram_atomic(0) = HJ_INFO_SET; }},
        {"heap 1 data beyond its ring", [] { Hist_heap_info(1)->data_gap = static_cast<uint32_t>(HIST_HEAP_RING) << 16; }},
        {"heap 1 gap beyond its ring", [] { Hist_heap_info(1)->data_gap = 0xFFFF; }},
        {"a heap its own predecessor", [] { Hist_heap_info(3)->prev = 3; }},
        {"a predecessor past the last heap", [] { Hist_heap_info(2)->prev = HIST_HEAP_COUNT + 1; }},
    };
    for (const CASE& c : cases) {
        c.corrupt();
        EXPECT_FALSE(Hist_journal_sane()) << c.what;
        Put_snapshot(world);
        EXPECT_TRUE(Hist_journal_sane()) << c.what;
    }
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH((Hist_heap_info(3)->prev = 3, Hist_journal_info_clear(1)),
                 "QZ_ASSERT failed: Hist_journal_sane\\(\\)");
#endif
}

TEST_F(HistHeap, AJournalEntryLeftUnrunIsFinishedAtStart)
{
    // The last commit of a backup and of a flush, each taken at the moment its operation byte is
    // written and before it runs.
    Define_words(80);
    uint32_t t = T0;
    Sample(150, &t);
    Hist_backup_now();
    Sample(120, &t);
    const SNAPSHOT world = Take_snapshot(true);
    Hist_backup_now();
    const PAGES after = Current_pages();
    ASSERT_GT(Flash_heaps(), 0) << "the backup flushed heap 1";
    for (uint8_t op : {HJ_BACKUP, HJ_HEAP_FLUSHED}) {
        // Find the last step at which this operation is written and not yet run.
        Put_snapshot(world);
        static uint8_t wanted, seen;
        static int last_step, step;
        wanted = op;
        seen = HJ_NONE;
        last_step = step = 0;
        // The step at which the operation byte has just been written.
        hist_step_probe = [] {
            ++step;
            const uint8_t now = pv::hist_sram_atomic(0);
            if (now == wanted && seen != wanted)
                last_step = step;
            seen = now;
        };
        Hist_backup_now();
        hist_step_probe = nullptr;
        ASSERT_GT(last_step, 0);
        Put_snapshot(world);
        SNAPSHOT at_loss;
        probe_steps = 0;
        kill_at = last_step;
        killed_state = &at_loss;
        hist_step_probe = Probe_take_state;
        Hist_backup_now();
        hist_step_probe = nullptr;
        Put_snapshot(at_loss);
        ASSERT_EQ(pv::hist_sram_atomic(0), op);
        Restart();
        EXPECT_EQ(pv::hist_sram_atomic(0), HJ_NONE);
        EXPECT_EQ(Console(), "");
        if (op == HJ_BACKUP)
            EXPECT_TRUE(Current_pages() == after) << Describe_difference(Current_pages(), after);
        else
            EXPECT_EQ(Flash_heaps(), 1) << "the flushed block is linked";
        EXPECT_EQ(pv::hist_sram_heap_count(0), Flash_heaps()) << "counted once";
    }
}

TEST_F(HistHeap, PowerLossAtEveryStepOfABackupKeepsEveryBackedUpByte)
{
    Define_words(80);
    uint32_t t = T0;
    Sample(150, &t);
    Hist_backup_now();
    Sample(100, &t);
    Hist_backup_now();
    Hist_delete_point(8);
    Sample(60, &t);
    const SNAPSHOT world = Take_snapshot(true);
    const SNAPSHOT persistent = Take_snapshot();
    Hist_backup_now();
    const PAGES after = Current_pages();
    Restart();
    ASSERT_TRUE(Current_pages() == after) << Describe_difference(Current_pages(), after);
    Put_snapshot(persistent);
    Restart();
    const PAGES before = Current_pages();
    ASSERT_FALSE(before == after);
    Put_snapshot(world);
    const int32_t flash_before = Flash_heaps();
    Hist_backup_now();
    ASSERT_GT(Flash_heaps(), flash_before) << "the backup flushes heap 1 on its way";

    Kill_at_every_step(world, [] { Hist_backup_now(); }, [&](int, const PAGES& rebuilt) {
        ASSERT_EQ(rebuilt.page.size(), after.page.size());
        for (size_t k = 0; k < rebuilt.page.size(); ++k) {
            const bool as_before = std::memcmp(&rebuilt.page[k], &before.page[k], sizeof(HIST_PAGE)) == 0 &&
                                   std::memcmp(&rebuilt.info[k], &before.info[k], sizeof(HIST_LDP_INFO)) == 0;
            const bool as_after = std::memcmp(&rebuilt.page[k], &after.page[k], sizeof(HIST_PAGE)) == 0 &&
                                  std::memcmp(&rebuilt.info[k], &after.info[k], sizeof(HIST_LDP_INFO)) == 0;
            EXPECT_TRUE(as_before || as_after) << "page #" << k << " of LDP " << after.page[k].hdr.ldp;
        }
        EXPECT_EQ(Console(), "");
    });
}

TEST_F(HistHeap, PowerLossAtEveryStepOfACompactionLosesNothing)
{
    Define_words(80);
    uint32_t t = T0;
    for (int k = 0; k < 20; ++k) {
        Sample(60, &t);
        Hist_backup_now();
    }
    ASSERT_GT(pv::hist_sram_heap_count(0) - pv::hist_sram_heap_count(1), 4);
    const SNAPSHOT world = Take_snapshot(true);
    const PAGES pages = Current_pages();
    Hist_compact_check();
    EXPECT_LT(Flash_heaps(), pv::hist_sram_heap_count(2)) << "heaps were merged or freed";
    EXPECT_EQ(pv::hist_sram_heap_count(1), pv::hist_sram_heap_count(0));
    Restart();
    ASSERT_TRUE(Current_pages() == pages) << Describe_difference(Current_pages(), pages);

    Kill_at_every_step(world, [] { Hist_compact_check(); }, [&](int, const PAGES& rebuilt) {
        EXPECT_TRUE(rebuilt == pages) << Describe_difference(rebuilt, pages);
        EXPECT_EQ(Chained_flash_heaps(), Flash_heaps()) << "no flash heap is left out of the chain";
        EXPECT_EQ(pv::hist_sram_heap_count(0), Flash_heaps());
    });
}

TEST_F(HistHeap, HeapOneAlwaysKeepsRoomForAWholeRecord)
{
    // 31 full pages and one that fills heap 1 to its limit.
    const int32_t last = HIST_HEAP1_KEEP - 31 * (HIST_REC_HDR + HIST_PAGE_DATA) - HIST_REC_HDR;
    for (int32_t ldp = 1; ldp <= 32; ++ldp) {
        Define_ldp(ldp, 255, hist_state, RATE_5S, HIST_TYPE_BYTE);
        HIST_PAGE* p = Hist_dram_page(ldp - 1);
        const uint16_t length = static_cast<uint16_t>(ldp < 32 ? HIST_PAGE_DATA : last);
        std::memset(p->samples, 0x80 | ldp, length);
        p->hdr = HIST_PAGE_HDR{1000, T0, T0 + 5, static_cast<uint16_t>(ldp), 0};
        *Hist_dram_info(ldp - 1) = HIST_LDP_INFO{ldp, 0, length, T0, T0 + 5};
    }
    Collect();
    Hist_backup_now();
    ASSERT_EQ(Flash_heaps(), 0);
    ASSERT_EQ(Heap1_used(), HIST_HEAP1_KEEP);
    EXPECT_GE(HIST_HEAP_RING - Heap1_used(), HIST_REC_HDR + HIST_PAGE_DATA);
    // LDP 1's whole page is dirty again: its record is rewritten in full, at the gap, while the
    // old one is still committed.  No committed byte may change before the commit.
    Hist_dram_page(0)->samples[0] = 0xEE;
    pv::hist_dram_dirty_idx(0) = 0;
    static std::vector<uint8_t> committed;
    static uint32_t committed_at;
    static bool intact;
    committed.assign(Hist_heap1(), Hist_heap1() + HIST_HEAP_RING);
    committed_at = Hist_heap_info(1)->data_gap;
    intact = true;
    hist_step_probe = [] {
        const uint32_t dg = Hist_heap_info(1)->data_gap;
        if (dg != committed_at) {
            // A commit: what it covers is the new committed state.
            committed.assign(Hist_heap1(), Hist_heap1() + HIST_HEAP_RING);
            committed_at = dg;
            return;
        }
        const int32_t data = static_cast<int32_t>(dg >> 16), gap = static_cast<int32_t>(dg & 0xFFFF);
        for (int32_t k = data; k != gap; k = (k + 1) % HIST_HEAP_RING)
            intact = intact && Hist_heap1()[k] == committed[k];
    };
    Hist_backup_now();
    hist_step_probe = nullptr;
    EXPECT_TRUE(intact);
    EXPECT_EQ(Flash_heaps(), 0) << "the same size again fits without a flush";
    const PAGES pages = Current_pages();
    Restart();
    EXPECT_TRUE(Current_pages() == pages) << Describe_difference(Current_pages(), pages);
}

TEST_F(HistHeap, AnLdpNeverSampledHasNoPageAfterARestart)
{
    Define_words(2);
    uint32_t t = T0;
    Sample(3, &t);
    Hist_backup_now();
    Define_ldp(7, 255, hist_state, RATE_5S, HIST_TYPE_WORD);   // created, not yet sampled
    Restart();
    EXPECT_EQ(+Hist_dram_page(6)->hdr.ldp, 0);
    EXPECT_EQ(+Hist_dram_info(6)->length, 0);
    Hist_store_sample(6, t + 5, 42, RATE_5S, HIST_TYPE_WORD, 0);
    EXPECT_EQ(+Hist_dram_page(6)->hdr.start, t + 5) << "the first sample starts the page";
    EXPECT_EQ(Page_bytes(7), Bytes({0x00, 0x2A}));
}

TEST_F(HistHeap, BackupDropsTheRecordsOfDeletedLdps)
{
    Define_words(6);
    uint32_t t = T0;
    Sample(20, &t);
    Hist_backup_now();
    const int32_t with_all = Heap1_used();
    const int32_t record_of_3 = 6 + Hist_sram_info(2)->length;
    Hist_delete_point(3);
    Hist_backup_now();
    EXPECT_EQ(Heap1_used(), with_all - record_of_3);
    HIST_HEAP_REPORT r;
    char text[80];
    Hist_heap_scan(&r, 1, Hist_heap1(), text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(r.records, 5);
    EXPECT_EQ(r.record_at[2], 0) << "no record of LDP 3";
    EXPECT_EQ(r.first_ldp, 1);
    EXPECT_EQ(r.final_ldp, 6);

    for (int32_t ldp : {1, 2, 4, 5})
        Hist_delete_point(ldp);
    // The last one freed without the full clear that deleting it runs.
    pv::raw::hist_ldp_create_time(5) = 0;
    pv::hist_num_of_ldps() = 0;
    Hist_backup_now();
    EXPECT_EQ(Heap1_used(), 0) << "no LDP in use: every record is dropped";
}

TEST_F(HistHeap, APieceThatDoesNotFitFlushesOnceAndTheRestGoesIntoHeap1)
{
    Define_words(50);
    uint32_t t = T0;
    Sample(100, &t);
    Hist_backup_now();
    EXPECT_EQ(Flash_heaps(), 0);
    Sample(60, &t);
    Hist_backup_now();
    EXPECT_EQ(Flash_heaps(), 1);
    EXPECT_NE(Hist_heap_info(1)->prev, 0);
    EXPECT_EQ(pv::hist_sram_heap_count(0), 1);
    EXPECT_GT(Heap1_used(), 0) << "the rest of the pass went into the emptied heap 1";
    // Every LDP's bytes are in the chain: a restart gives the pages back.
    const PAGES pages = Current_pages();
    Restart();
    EXPECT_TRUE(Current_pages() == pages) << Describe_difference(Current_pages(), pages);
}

TEST_F(HistHeap, BackupStopsWhenNoFlashHeapIsFree)
{
    Define_words(50);
    uint32_t t = T0;
    Sample(100, &t);
    Hist_backup_now();
    for (int32_t h = 2; h <= HIST_HEAP_COUNT; ++h)
        Hist_heap_info(h)->data_gap = 5;   // taken
    Sample(60, &t);
    const uint32_t heap1_before = Hist_heap_info(1)->data_gap;
    Hist_backup_now();
    EXPECT_EQ(Hist_heap_info(1)->prev, 0) << "nothing flushed";
    EXPECT_NE(Hist_heap_info(1)->data_gap, heap1_before) << "the LDPs before the flush were saved";
    int32_t dirty = 0;
    for (int32_t i = 0; i < 50; ++i)
        dirty += pv::hist_dram_dirty_idx(i) < Hist_dram_info(i)->length ? 1 : 0;
    EXPECT_GT(dirty, 0) << "the rest stays dirty for the next backup";
}

TEST_F(HistHeap, AFailedBlockWriteKeepsHeap1)
{
    Define_words(50);
    uint32_t t = T0;
    Sample(100, &t);
    Hist_backup_now();
    Sample(60, &t);
    std::snprintf(current_file_name, sizeof current_file_name, "%s/missing/current.hst", dir.c_str());
    Hist_backup_now();
    EXPECT_EQ(Console().rfind("Bad curhist put 3: 2,0,", 0), 0u);
    EXPECT_EQ(Flash_heaps(), 0) << "the block was not linked";
    EXPECT_EQ(Hist_heap_info(1)->prev, 0);
    // What was backed up still rebuilds.
    std::snprintf(current_file_name, sizeof current_file_name, "%s/current.hst", dir.c_str());
    Restart();
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(pv::hist_num_of_ldps(), 50);
}

TEST_F(HistHeap, FlashHeapsAreMergedOnlyWhileTheyFitOneBlock)
{
    // Two flash heaps holding records of LDP 1 and 2, chained heap 1 -> a -> b.
    auto make_heap = [&](int32_t h, int32_t ldp, int32_t records, int32_t prev) {
        std::vector<uint8_t> block;
        for (int32_t k = 0; k < records; ++k) {
            const uint8_t rec[6] = {static_cast<uint8_t>(ldp + k), 0, 0, 0, 0, 2};
            block.insert(block.end(), rec, rec + 6);
            block.resize(block.size() + 512, static_cast<uint8_t>(k));
        }
        ASSERT_EQ(Hist_curblock_put(block.data(), h, 0, static_cast<int32_t>(block.size())),
                  static_cast<int32_t>(block.size()));
        File_close_ref(&fdw_curhist);
        *Hist_heap_info(h) = HIST_HEAP_INFO{static_cast<uint32_t>(block.size()), 1, static_cast<uint16_t>(prev)};
    };
    for (const auto& [records, merged] : {std::pair{17, false}, std::pair{15, true}}) {
        Fresh();
        // LDPs 1..records in use, each with a full page in one of two heaps.
        for (int32_t ldp = 1; ldp <= 2 * records; ++ldp) {
            Define_ldp(ldp, 255, hist_state, RATE_5S, HIST_TYPE_WORD);
            HIST_LDP_INFO info{0, 0, 512, T0, T0 + 5};
            std::memcpy(pv::hist_sram_info(ldp - 1), &info, sizeof info);
        }
        Collect();
        make_heap(2, 1, records, 3);
        make_heap(3, records + 1, records, 0);
        Hist_heap_info(1)->prev = 2;
        pv::hist_sram_heap_count(0) = 2;
        ASSERT_EQ(Hist_heaps_rebuild(false), 0);
        EXPECT_EQ(Flash_heaps(), merged ? 1 : 2) << records << " records a heap";
        if (merged) {
            const int32_t h = Hist_heap_info(1)->prev;
            EXPECT_EQ(Hist_heap_info(h)->prev, 0);
            EXPECT_EQ(static_cast<int32_t>(Hist_heap_info(h)->data_gap), 2 * records * 518);
            EXPECT_EQ(Hist_heap_info(2)->data_gap, 0u);
        }
        Restart();
        for (int32_t ldp = 1; ldp <= 2 * records; ++ldp)
            EXPECT_EQ(Hist_dram_page(ldp - 1)->samples[0], static_cast<uint8_t>((ldp - 1) % records)) << ldp;
    }
}

TEST_F(HistHeap, ALoopingChainClearsTheDataAndKeepsTheDefinitions)
{
    Define_words(80);
    uint32_t t = T0;
    Sample(150, &t);
    Hist_backup_now();
    Sample(60, &t);
    Hist_backup_now();
    ASSERT_EQ(Flash_heaps(), 1);
    const int32_t h = Hist_heap_info(1)->prev;
    Hist_heap_info(h)->prev = 1;   // back to heap 1
    Restart();
    EXPECT_EQ(Console(), "Bad back-link, heap " + std::to_string(h) + ": 1 (multi-linked)\n");
    EXPECT_EQ(pv::hist_num_of_ldps(), 80);
    EXPECT_EQ(pv::hist_ldp_create_time(79), 1000);
    EXPECT_EQ(Flash_heaps(), 0);
    EXPECT_EQ(Hist_heap_info(1)->data_gap, 0u);
    EXPECT_EQ(Hist_dram_info(0)->length, 0);
    EXPECT_NE(pv::hist_clear_time(), 0);
}

TEST_F(HistHeap, CorruptDescriptorsAreReportedBeforeTheStartUpJournalsOverThem)
{
    // The start-up starts the current pages (through the journal) before it walks the chain: a
    // descriptor linked to itself or past the heaps, even one the chain never reaches, or a
    // first heap whose data lies past the ring, must fail the rebuild, never the journal.
    Define_words(3);
    uint32_t t = T0;
    Sample(20, &t);
    Hist_backup_now();
    const struct {
        const char* what;
        int32_t heap;
        HIST_HEAP_INFO info;
        int32_t result;
        std::string message;
    } cases[] = {
        {"linked to itself", 5, HIST_HEAP_INFO{0, 0, 5}, HIST_BAD_CHAIN, "Bad back-link, heap 5: 5 (multi-linked)\n"},
        {"linked past the heaps", 7, HIST_HEAP_INFO{0, 0, HIST_HEAP_COUNT + 1}, HIST_BAD_CHAIN,
         "Bad back-link, heap 7: " + std::to_string(HIST_HEAP_COUNT + 1) + "\n"},
        {"first heap past the ring", 1, HIST_HEAP_INFO{0xFFFF0000u, 0, 0}, HIST_BAD_DATALOC,
         "Bad dataloc 65535 in heap 1\n"},
    };
    for (const auto& c : cases) {
        const HIST_HEAP_INFO kept = *Hist_heap_info(c.heap);
        *Hist_heap_info(c.heap) = c.info;
        Console();   // drop what the set-up printed
        EXPECT_EQ(Hist_heaps_rebuild(true), c.result) << c.what;
        EXPECT_EQ(Console(), c.message) << c.what;
        *Hist_heap_info(c.heap) = kept;
    }
}

TEST_F(HistHeap, ABackupOverCorruptDescriptorsIsRefused)
{
    // Heap 1's descriptor goes into every entry a backup commits: with its back-link, or any
    // other heap's, corrupt (found by fuzz_hist_heap after a rebuild that reported the chain),
    // the backup reports it and journals nothing; the samples stay to be backed up.
    Define_words(3);
    uint32_t t = T0;
    Sample(20, &t);
    const struct {
        const char* what;
        int32_t heap;
        uint16_t prev;
        std::string message;
    } cases[] = {
        {"heap 1 linked past the heaps", 1, 16640, "Bad back-link, heap 1: 16640\n"},
        {"heap 1 linked to itself", 1, 1, "Bad back-link, heap 1: 1 (multi-linked)\n"},
        {"a flash heap linked past the heaps", 22, 512, "Bad back-link, heap 22: 512\n"},
    };
    for (const auto& c : cases) {
        const HIST_HEAP_INFO kept = *Hist_heap_info(c.heap);
        Hist_heap_info(c.heap)->prev = c.prev;
        const HIST_HEAP_INFO heap1 = *Hist_heap_info(1);
        const uint16_t dirty = pv::hist_dram_dirty_idx(0);
        Console();
        Hist_backup_now();
        EXPECT_EQ(Console(), c.message) << c.what;
        EXPECT_EQ(std::memcmp(Hist_heap_info(1), &heap1, sizeof heap1), 0) << c.what;
        EXPECT_EQ(pv::hist_dram_dirty_idx(0), dirty) << c.what;
        *Hist_heap_info(c.heap) = kept;
    }
    Hist_backup_now();
    EXPECT_EQ(pv::hist_dram_dirty_idx(0), Hist_dram_info(0)->length);
    EXPECT_EQ(Console(), "");
}

TEST_F(HistHeap, RecordsThatLeaveAPageOrTheHeapAreBadData)
{
    Define_words(2);
    Collect();
    HIST_LDP_INFO info{0, 0, 100, T0, T0 + 5};
    std::memcpy(pv::hist_sram_info(0), &info, sizeof info);
    const struct {
        const char* what;
        std::vector<uint8_t> heap;   // heap 1's records from offset 0
        int32_t gap;
        int32_t result;
        const char* message;
    } cases[] = {
        {"index and length beyond the page", Bytes({1, 0, 0xF0, 1, 0x20, 0}), 6 + 0x20, HIST_BAD_DATA,
         "Bad data, heap 1: DP1 f100 i496 l32 b-1\n"},
        {"record running past the gap", Bytes({1, 0, 0, 0, 100, 0}), 50, HIST_BAD_DATA,
         "Bad data, heap 1: DP1 f100 i0 l100 b-1\n"},
        {"header cut by the gap", Bytes({1, 0, 0}), 3, HIST_BAD_DATA, "Bad data, heap 1: DP0 f0 i0 l0 b-1\n"},
        {"LDP outside 1-600", Bytes({0x59, 2, 0, 0, 1, 0}), 7, HIST_BAD_DATA,
         "Bad data, heap 1: DP601 f0 i0 l1 b-1\n"},
        {"shorter than the bytes still missing", Bytes({1, 0, 0, 0, 10, 0}), 16, HIST_BAD_DATA,
         "Bad data, heap 1: DP1 f100 i0 l10 b-1\n"},
        {"a good record", Bytes({1, 0, 0, 0, 100, 0}), 106, 0, ""},
    };
    for (const auto& c : cases) {
        std::memset(Hist_heap1(), 0, HIST_HEAP_RING);
        std::memcpy(Hist_heap1(), c.heap.data(), c.heap.size());
        *Hist_heap_info(1) = HIST_HEAP_INFO{static_cast<uint32_t>(c.gap), 0, 0};
        EXPECT_EQ(Hist_heaps_rebuild(true), c.result) << c.what;
        EXPECT_EQ(Console(), c.message) << c.what;
    }
    // A flash heap whose records do not start at its first byte.
    *Hist_heap_info(1) = HIST_HEAP_INFO{0, 0, 2};
    *Hist_heap_info(2) = HIST_HEAP_INFO{(4u << 16) | 10u, 0, 0};
    EXPECT_EQ(Hist_heaps_rebuild(false), HIST_BAD_DATALOC);
    EXPECT_EQ(Console(), "Bad dataloc 4 in heap 2\n");
}

TEST_F(HistHeap, TheStartUpNeverTakesTheRecordOfAnLdpNotInUse)
{
    // A saved record of a free LDP names a page of 29,535 bytes (a journal entry of it ran, or
    // the battery-backed memory holds it): the start-up keeps it out of every page.
    Define_words(3);
    uint32_t t = T0;
    Sample(20, &t);
    Hist_backup_now();
    const PAGES before = Current_pages();
    const HIST_LDP_INFO bad{7, 3, 29535, T0, T0 + 5};
    Hist_journal_info_set(500, 2001, &bad);
    for (bool through_start_up : {false, true}) {
        if (through_start_up)
            Restart();
        else
            EXPECT_EQ(Hist_heaps_rebuild(true), 0);
        for (int32_t i = 0; i < HIST_LDP_MAX; ++i)
            ASSERT_LE(Hist_dram_info(i)->length, HIST_PAGE_DATA) << "LDP " << i + 1;
        EXPECT_EQ(Hist_dram_info(499)->length, 0);
        EXPECT_TRUE(Current_pages() == before) << Describe_difference(Current_pages(), before);
    }
}

TEST_F(HistHeap, MergeChecksItsBuffersAndRecords)
{
    int32_t datas[3] = {0, 0, 0}, gaps[3] = {0, 0, 0};
    EXPECT_EQ(Hist_heap_merge(1, 1, datas, gaps), HIST_BAD_MERGE_BUF);
    EXPECT_EQ(Hist_heap_merge(0, 3, datas, gaps), HIST_BAD_MERGE_BUF);
    EXPECT_EQ(Console(), "Bad merge heap pbuf_i=1, sbuf_i=1\nBad merge heap pbuf_i=0, sbuf_i=3\n");
    // Primary (newer) bytes 4-9 of LDP 5, secondary bytes 0-5: one record 0-9, newer bytes win.
    const uint8_t p[] = {5, 0, 4, 0, 6, 0, 'n', 'n', 'n', 'n', 'n', 'n'};
    const uint8_t s[] = {2, 0, 0, 0, 1, 0, 'x', 5, 0, 0, 0, 6, 0, 'o', 'o', 'o', 'o', 'o', 'o'};
    std::memcpy(Hist_work_heap(0), p, sizeof p);
    std::memcpy(Hist_work_heap(2), s, sizeof s);
    gaps[0] = sizeof p;
    gaps[2] = sizeof s;
    ASSERT_EQ(Hist_heap_merge(0, 2, datas, gaps), 1);
    EXPECT_EQ(datas[1], 0);
    EXPECT_EQ(gaps[1], 7 + 16);
    const std::string merged(reinterpret_cast<const char*>(Hist_work_heap(1)), 23);
    EXPECT_EQ(merged, std::string("\x02\0\0\0\x01\0x\x05\0\0\0\x0A\0oooonnnnnn", 23));
    const uint8_t bad[] = {0x59, 2, 0, 0, 1, 0, 0};
    std::memcpy(Hist_work_heap(0), bad, sizeof bad);
    gaps[0] = sizeof bad;
    EXPECT_EQ(Hist_heap_merge(0, 2, datas, gaps), HIST_BAD_MERGE_LDP);
    EXPECT_EQ(Console(), "Bad merge heap ldp_i[0]=601\n");
}
}  // namespace
