// The history storage files: names, the archive page store with its cache and header copy, the
// block store current.hst, and the start-up step of the history.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "host/host_paths.h"
#include "tests/flash/test_hist_fixture.h"

namespace {
// Checks how history is kept on disk: archive pages, the block store and the clean-up done at
// start. An archive page is split, with its 512 sample bytes in one file and its 16 header bytes
// in another, both placed by page number counted from 2001. Page reads go through a small cache
// and header reads through a copy in memory, so tests close the write handles and then read or
// edit the files directly to tell these sources apart. Restart runs the start-up step, whose
// result depends on the stored history state, the clear time and which files exist. Console
// appears to hand over the captured messages and empty itself, so a check sees just the messages
// since the last one.
class HistFiles : public HistTest {
protected:
    static HIST_PAGE Page(uint8_t fill, uint16_t ldp = 1, uint32_t start = 100)
    {
        HIST_PAGE p;
        std::memset(p.samples, fill, sizeof p.samples);
        p.hdr = HIST_PAGE_HDR{1000, start, start + 50, ldp, 0};
        return p;
    }
    static int32_t Last() { return HIST_ARC_BASE + max_flash_hist_pages; }
    static std::vector<std::string> status_lines;
    static void Status(const char* text) { status_lines.emplace_back(text); }
};
// Static, because the status hook has no object to write to. The lines therefore outlive a restart
// and must be cleared before a new run.
std::vector<std::string> HistFiles::status_lines;

TEST_F(HistFiles, NamesAreBuiltInTheDatabasePath)
{
    // The file names are character arrays, and comparing them with a std::string compares the
    // text, not the address.
    const std::string base = std::string(szDbPath);
    EXPECT_EQ(current_file_name, base + "current.hst");
    EXPECT_EQ(arcdata_file_name, base + "arcdata.hst");
    EXPECT_EQ(archead_file_name, base + "archead.hst");
    EXPECT_EQ(backup_file_name, base + "latest.b81");
    EXPECT_EQ(staging_file_name, base + "latest.l81");
    EXPECT_EQ(params_file_name, base + "params.p81");
    EXPECT_EQ(hist_storage_present, 1);
    EXPECT_EQ(max_flash_hist_pages, 16000) << "2 x 250 x 512 header bytes / 16";
}

TEST_F(HistFiles, ArchivePagesOutsideTheRangeAreRefused)
{
    HIST_PAGE p = Page(0x11);
    uint8_t out[HIST_PAGE_SIZE];
    // Valid numbers run from 2001 to Last(), which is 2000 + 16000 = 18000. The values tried are
    // zero, the numbers just outside both ends, and the largest 16-bit number.
    for (int32_t page : {0, 2000, Last() + 1, 65535}) {
        EXPECT_EQ(Hist_arcpage_put(&p, page), 0);
        EXPECT_EQ(Hist_arcpage_get(out, page), 0);
        EXPECT_EQ(Hist_archead_get(out, page), 0);
        const std::string n = std::to_string(page);
        EXPECT_EQ(Console(), "Bad arcpage put 1: " + n + "\nBad arcpage get 1: " + n +
                                 "\nBad archead get: " + n + "\n");
    }
    EXPECT_EQ(Hist_arcpage_put(&p, Last()), HIST_PAGE_SIZE);
    EXPECT_EQ(Hist_arcpage_get(out, Last()), HIST_PAGE_SIZE);
    EXPECT_EQ(std::memcmp(out, &p, sizeof p), 0);
    EXPECT_EQ(Console(), "");
    // The last page ends at 16000 x 512 = 8192000 bytes, so writing it alone stretches the file to
    // full size.
    EXPECT_EQ(File_bytes(arcdata_file_name).size(), static_cast<size_t>(max_flash_hist_pages) * 512);
}

TEST_F(HistFiles, PagesAreStoredSplitAndAnUnwrittenPageReadsAsNone)
{
    HIST_PAGE a = Page(0x22), b = Page(0x33, 2, 500);
    ASSERT_EQ(Hist_arcpage_put(&a, 2001), HIST_PAGE_SIZE);
    // Page 2002 is skipped on purpose to leave a gap between the two written pages.
    ASSERT_EQ(Hist_arcpage_put(&b, 2003), HIST_PAGE_SIZE);
    // The handles are closed before the files are read directly, so that the test sees what was
    // written.
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    const std::string data = File_bytes(arcdata_file_name);
    const std::string head = File_bytes(archead_file_name);
    ASSERT_EQ(data.size(), 3u * 512);
    ASSERT_EQ(head.size(), 3u * 16);
    EXPECT_EQ(data.substr(512, 512), std::string(512, '\0')) << "the gap reads as zeros";
    EXPECT_EQ(data.substr(1024, 512), std::string(512, '\x33'));
    // Page 2003 is the third page, so its header starts at 2 x 16 = 32 and its samples at 2 x 512
    // = 1024.
    EXPECT_EQ(std::memcmp(head.data() + 32, &b.hdr, 16), 0);

    uint8_t out[HIST_PAGE_SIZE];
    HIST_PAGE_HDR h;
    ASSERT_EQ(Hist_archead_get(&h, 2003), 16);
    EXPECT_EQ(+h.ldp, 2);
    // 2010 is a valid number that was never written. That returns 0 without a console message,
    // unlike a number out of range.
    EXPECT_EQ(Hist_arcpage_get(out, 2010), 0) << "beyond the end of the file";
    EXPECT_EQ(Console(), "");
}

TEST_F(HistFiles, PagesOfOneCacheSlotReplaceEachOther)
{
    HIST_PAGE a = Page(0x44), b = Page(0x55);
    ASSERT_EQ(Hist_arcpage_put(&a, 2001), HIST_PAGE_SIZE);
    // The two page numbers are 32 apart, which puts them in the same slot.
    ASSERT_EQ(Hist_arcpage_put(&b, 2033), HIST_PAGE_SIZE);   // slot 1 too: now holds 2033
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    // Change page 2001 on disk behind the cache's back.
    std::string data = File_bytes(arcdata_file_name);
    // Page 2001 is the first in the file, so its samples are the first 512 bytes.
    data.replace(0, 512, std::string(512, '\x66'));
    Put_file(arcdata_file_name, data);

    HIST_PAGE out;
    ASSERT_EQ(Hist_arcpage_get(&out, 2033), HIST_PAGE_SIZE);
    EXPECT_EQ(+out.samples[0], 0x55) << "2033 comes from the cache";
    ASSERT_EQ(Hist_arcpage_get(&out, 2001), HIST_PAGE_SIZE);
    EXPECT_EQ(+out.samples[0], 0x66) << "2001 was read from the file";
    data.replace(0, 512, std::string(512, '\x77'));
    Put_file(arcdata_file_name, data);
    // The file now holds 0x77, so getting 0x66 proves that this read did not touch the file.
    ASSERT_EQ(Hist_arcpage_get(&out, 2001), HIST_PAGE_SIZE);
    EXPECT_EQ(+out.samples[0], 0x66) << "2001 is cached now";
    // Reading 2033 pushes 2001 out of the shared slot, which forces the next read of 2001 back to
    // the file.
    ASSERT_EQ(Hist_arcpage_get(&out, 2033), HIST_PAGE_SIZE);
    ASSERT_EQ(Hist_arcpage_get(&out, 2001), HIST_PAGE_SIZE);
    EXPECT_EQ(+out.samples[0], 0x77) << "read a third time after 2033 took the slot";
}

TEST_F(HistFiles, AFailedPageWriteLeavesNoCachedCopy)
{
    HIST_PAGE a = Page(0x44), b = Page(0x99);
    ASSERT_EQ(Hist_arcpage_put(&a, 2002), HIST_PAGE_SIZE);
    // With the handle closed, the next write has to open the file by name, and the name is about
    // to point into a directory that does not exist.
    File_close_ref(&fdw_arcdata);
    const std::string good = arcdata_file_name;
    std::snprintf(arcdata_file_name, sizeof arcdata_file_name, "%s/missing/arcdata.hst", dir.c_str());
    EXPECT_EQ(Hist_arcpage_put(&b, 2002), 0);
    // Searching backwards from position 0 tests for a prefix. The rest of the message is not
    // compared.
    EXPECT_EQ(Console().rfind("Bad arcpage put 2: 2002(-1,", 0), 0u);
    std::snprintf(arcdata_file_name, sizeof arcdata_file_name, "%s", good.c_str());
    HIST_PAGE out;
    // 0x99 here would mean that the failed write had left its page in the cache.
    ASSERT_EQ(Hist_arcpage_get(&out, 2002), HIST_PAGE_SIZE);
    EXPECT_EQ(+out.samples[0], 0x44) << "the page as the file holds it";
}

TEST_F(HistFiles, BlocksAreRangeChecked)
{
    uint8_t buf[HIST_BLOCK_SIZE] = {};
    // A block is 16384 bytes, so 16380 + 4 just fits, while 5 bytes would end one past it.
    EXPECT_EQ(Hist_curblock_put(buf, 2, 16380, 4), 4);
    EXPECT_EQ(Hist_curblock_put(buf, 2, 16380, 5), 0);
    EXPECT_EQ(Hist_curblock_put(buf, 1, 0, 4), 0);
    EXPECT_EQ(Hist_curblock_put(buf, 51, 0, 4), 0);
    EXPECT_EQ(Hist_curblock_put(buf, 3, -4, 4), 0);
    EXPECT_EQ(Hist_curblock_get(buf, 2, 16381, 4), 0);
    EXPECT_EQ(Hist_curblock_get(buf, 0, 0, 4), 0);
    // The number in the message gives the cause: 1 for a bad block number, 2 for a bad offset or
    // length.
    EXPECT_EQ(Console(), "Bad curhist put 2: 2,16380,5\n"
                         "Bad curhist put 1: 1,0,4\n"
                         "Bad curhist put 1: 51,0,4\n"
                         "Bad curhist put 2: 3,-4,4\n"
                         "Bad curhist get 2: 2,16381,4\n"
                         "Bad curhist get 1: 0,0,4\n");
    const uint8_t data[3] = {7, 8, 9};
    EXPECT_EQ(Hist_curblock_put(data, 4, 100, 3), 3);
    File_close_ref(&fdw_curhist);
    // Block 2 is stored at offset 0, so block 4 starts at 2 x 16384, and three bytes at offset 100
    // end at 103 within it.
    EXPECT_EQ(File_bytes(current_file_name).size(), 2u * 16384 + 103);
    uint8_t back[3] = {};
    EXPECT_EQ(Hist_curblock_get(back, 4, 100, 3), 3);
    EXPECT_EQ(std::memcmp(back, data, 3), 0);
    // Block 9 passes the range checks but lies past the end of the file, so the read itself fails
    // and reports cause 3.
    EXPECT_EQ(Hist_curblock_get(back, 9, 0, 3), 0) << "a block beyond the file";
    EXPECT_EQ(Console().rfind("Bad curhist get 3: 9,0,3(", 0), 0u);
}

TEST_F(HistFiles, StartWithoutSetUpClearsEverything)
{
    // 528 bytes is one record of the older single-file archive: 512 of samples and 16 of header.
    Put_file(Path("archive.hst"), std::string(528, 'x'));
    Define_ldp(3, 255, hist_state, 1, 0);
    // State 0 stands for a history that was never set up. The start then clears the configuration
    // too, so LDP 3 is lost.
    pv::hist_state() = 0;
    Restart();
    EXPECT_EQ(pv::hist_state(), HIST_STATE_CLEARED);
    EXPECT_EQ(pv::hist_num_of_ldps(), 0);
    EXPECT_EQ(pv::hist_ldp_create_time(2), 0);
    EXPECT_FALSE(File_exists(Path("archive.hst")));
    EXPECT_TRUE(File_exists(current_file_name));
    EXPECT_EQ(File_bytes(current_file_name), "");
    EXPECT_NE(pv::hist_clear_time(), 0);
}

TEST_F(HistFiles, StartFixesTheLdpCountAndClearsDataNeverInitialised)
{
    Define_ldp(3, 255, hist_state, 1, 0);
    Define_ldp(9, 255, hist_state, 1, 0);
    // Two slots are in use but the stored count says 5. The start counts the slots again and
    // reports the correction.
    pv::hist_num_of_ldps() = 5;
    pv::hist_state() = HIST_STATE_COLLECTING;
    // A clear time of 0 marks data that was never initialised. It causes a data clear, which keeps
    // the LDPs and sets the time.
    pv::hist_clear_time() = 0;
    pv::hist_sram_next_pgnum() = 2500;
    Restart();
    EXPECT_EQ(Console(), "Fixed bad hist_num_of_ldps (5=>2)\n");
    EXPECT_EQ(pv::hist_num_of_ldps(), 2);
    EXPECT_EQ(pv::hist_sram_next_pgnum(), 2001) << "data cleared";
    EXPECT_EQ(pv::hist_ldp_create_time(8), 1000) << "configuration kept";
    EXPECT_NE(pv::hist_clear_time(), 0);
}

TEST_F(HistFiles, StartWhileNotCollectingDeletesTheArchive)
{
    Define_ldp(1, 255, hist_state, 1, 0);
    Collect();
    // Set after Collect, so that archive pages exist while the state says that nothing is being
    // collected.
    pv::hist_state() = HIST_STATE_CONFIGURED;
    HIST_PAGE a = Page(1);
    Hist_arcpage_put(&a, 2001);
    Put_file(Path("archive.hst"), std::string(528, 'x'));
    Restart();
    // Here the archive files are removed altogether, whereas a full clear leaves them empty.
    EXPECT_FALSE(File_exists(arcdata_file_name));
    EXPECT_FALSE(File_exists(archead_file_name));
    EXPECT_FALSE(File_exists(Path("archive.hst")));
    EXPECT_EQ(+Hist_dram_page(0)->hdr.ldp, 0) << "no page rebuilt";
}

TEST_F(HistFiles, StartLoadsTheHeaderCopyAndDropsALoneArchiveFile)
{
    Define_ldp(1, 255, hist_state, 1, 0);
    Collect();
    HIST_PAGE a = Page(1, 1, 777);
    Hist_arcpage_put(&a, 2005);
    Restart();
    HIST_PAGE_HDR h;
    // The start time 777 comes from the header file, which the restart loaded into memory.
    ASSERT_EQ(Hist_archead_get(&h, 2005), 16);
    EXPECT_EQ(+h.start, 777u);

    // Headers are of no use without their pages, so the start drops the header file and zeroes the
    // copy. The read below still returns 16, but with a start time of 0.
    std::filesystem::remove(arcdata_file_name);
    Restart();
    EXPECT_FALSE(File_exists(archead_file_name));
    ASSERT_EQ(Hist_archead_get(&h, 2005), 16);
    EXPECT_EQ(+h.start, 0u);
}

TEST_F(HistFiles, AnOlderArchiveIsMovedIntoTheTwoFiles)
{
    Define_ldp(1, 255, hist_state, 1, 0);
    Collect();
    hist_file_services.boot_status = Status;
    // Three records give one progress line without a number. 101 records are enough for numbered
    // lines, at 100 and 0.
    for (int records : {3, 101}) {
        std::string old;
        for (int k = 0; k < records; ++k) {
            // The fill and the start time both carry the record number, so a page moved to the
            // wrong place would show.
            HIST_PAGE p = Page(static_cast<uint8_t>(k), 1, 1000 + k);
            old.append(reinterpret_cast<const char*>(&p), sizeof p);
        }
        Put_file(Path("archive.hst"), old);
        status_lines.clear();
        Restart();
        EXPECT_FALSE(File_exists(Path("archive.hst")));
        HIST_PAGE out;
        // Record k becomes page 2001 + k. With 101 records the last one is page 2101, with samples
        // of 100 and a start time of 1100.
        ASSERT_EQ(Hist_arcpage_get(&out, 2000 + records), HIST_PAGE_SIZE);
        EXPECT_EQ(+out.samples[0], records - 1);
        EXPECT_EQ(+out.hdr.start, 1000u + records - 1);
        if (records == 3)
            EXPECT_EQ(status_lines, (std::vector<std::string>{"Upgrading History", "Upgrading History (saving)"}));
        else
            EXPECT_EQ(status_lines, (std::vector<std::string>{"Upgrading History: 100", "Upgrading History: 0",
                                                              "Upgrading History (saving)"}));
    }
}
}  // namespace
