/*
 * Gives the history tests a database and storage files that start clean, and ways to save, put
 * back and restart that state. The state lives in globals: the storage of each parameter row, the
 * files under szDbPath, and the history modules' own memory. Snapshots copy the rows and files;
 * the restarts then rebuild the modules from what was kept. Each restart resets the file module
 * first, brings the rows to their state next, and starts the history modules last, because the
 * restore step works from those rows.
 */
#include "tests/flash/test_hist_fixture.h"

#include "db/startup/dbbind.h"
#include "db/startup/dbfixval.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/startup/dbstartup.h"
#include "db/dbver.h"
#include "db/dbheap.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstream.h"
#include "db/startup/dbwrap.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histread.h"
#include "flash/histtask.h"
#include "flash/histwrite.h"
#include "host/host_paths.h"
#include "tests/flash/hist_trend.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Picks rows by name prefix alone: "hist_state" passes, "history" does not. Snapshots, power
// losses and Fresh reach only rows that pass here.
bool Is_history_row(int32_t row)
{
    return std::strncmp(Db_parm_name(row), "hist_", 5) == 0;
}

bool Is_volatile(int32_t row) { return (parm_def[row].mem_class & MEMC_R) != 0; }

// Element size times element count: a row of 600 four-byte elements takes 2400 bytes.
size_t Row_bytes(int32_t row) { return static_cast<size_t>(parm_def[row].elem_size) * Db_parm_elements(row); }

const char* const STORAGE_FILES[] = {"current.hst", "arcdata.hst", "archead.hst"};

// The database as the program keeps it across a restart: the stream of every stored row that the
// RAM image holds, the database modules back at their start (a new process's memory, all zero),
// then the image loaded in its two passes.  Nothing that is not stored survives.
void Through_the_ram_image()
{
    static DB_STREAM stream;
    static unsigned char block[DB_FILE_BLOCK + 16];
    std::vector<unsigned char> image;
    ASSERT_EQ(Db_prepare_to_save(&stream, block, DB_FILE_BLOCK, DB_SAVE_ALL, nullptr), DB_AOK);
    for (;;) {
        const int32_t r = Db_save(&stream);
        ASSERT_TRUE(r == DB_STREAM_MORE || r == DB_STREAM_DONE) << r;
        // Full blocks add DB_FILE_BLOCK bytes and the final one only last_len, so the image holds
        // no padding and the load below can cut it at the same places.
        image.insert(image.end(), block, block + (r == DB_STREAM_MORE ? DB_FILE_BLOCK : stream.last_len));
        if (r == DB_STREAM_DONE)
            break;
    }
    // Only the database's reset entries run here; the history modules are reset later, in
    // Restart_history.
    for (int32_t i = 0; i < Reset_count(); ++i)
        if (const RESET_ENTRY* e = Reset_entry(i); e->rank == RESET_RANK_DB)
            e->fn();
    // What the program sets before it restores the image.
    sram.size = DB_MEMORY_SIZE;
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    // The first pass gets a null marker, the second the address of this variable. Both read the
    // same image from its first byte.
    int32_t second_pass = 1;
    for (void* marker : {static_cast<void*>(nullptr), static_cast<void*>(&second_pass)}) {
        ASSERT_EQ(Db_prepare_to_load(&stream, block, DB_FILE_BLOCK, DB_LOAD_IMAGE, marker), DB_AOK);
        size_t at = 0;
        int32_t r = DB_STREAM_MORE;
        while (r == DB_STREAM_MORE) {
            // The final read may be short: an image of two blocks and 100 bytes is fed as two full
            // blocks, then 100 bytes.
            const size_t n = std::min<size_t>(DB_FILE_BLOCK, image.size() - at);
            std::memcpy(block, image.data() + at, n);
            at += n;
            stream.data_len = Db_file_block_len(block, static_cast<int32_t>(n));
            r = Db_load(&stream);
        }
        ASSERT_EQ(r, DB_STREAM_DONE);
    }
}

// The start-up of a kept database: the layout checked and built, the working copies of the heap
// rows filled from the heap, every runtime row at its default.
void Start_kept_database()
{
    Db_check_stored_layout();
    ASSERT_NE(dbparm.cnt, 0) << dbparm.err;
    Db_layout_build();
    Db_fix_values(nullptr);
    Db_bind_kernel_vars();
}

// Clears the modules' working state before Hist_restore fills it again. Both kinds of restart end
// here, so they differ only in how the rows got their values.
void Restart_history()
{
    Hist_task_reset();
    Hist_heap_reset();
    Hist_files_init();
    Hist_restore();
}
}

void HistTest::SetUp()
{
    QzDbTest::SetUp();
    // A stored database of this build (its layout described, the heap empty), open for use.
    sram.size = DB_MEMORY_SIZE;
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    Sram_hdr_init(nullptr, true);
    Db_layout_build();
    ok_to_access_db = 1;
    File_io_reset();
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/qz_hist_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // Must come before the path is overwritten, since TearDown puts this copy back. It copies the
    // full size of saved_db_path, so szDbPath must be at least that long.
    std::memcpy(saved_db_path, szDbPath, sizeof saved_db_path);
    // The trailing slash is needed: file names are appended to szDbPath without a separator.
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    hist_step_probe = nullptr;
    hist_file_services = HIST_FILE_SERVICES{};
    Hist_task_reset();
    Hist_heap_reset();
    Hist_files_init();
    Hist_archive_limit_set();
}

void HistTest::TearDown()
{
    // Cleared first, so a probe left by a test that ended early cannot run during the tear-down.
    hist_step_probe = nullptr;
    Hist_files_reset();
    // With an error code remove_all does not throw; a directory that cannot be removed does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::memcpy(szDbPath, saved_db_path, sizeof saved_db_path);
    QzDbTest::TearDown();
}

// LDP numbers count from 1 and the row elements from 0, so LDP 7 fills element 6. The stamp must
// not be 0, because a zero create time marks the slot as free.
void HistTest::Define_ldp(int32_t ldp, uint8_t kind, int32_t pnum, uint8_t rate, uint8_t data_type,
                          int32_t idx1, int32_t idx2, int32_t idx3, int32_t stamp)
{
    const int32_t i = ldp - 1;
    // Tested before the new stamp is stored: redefining an LDP must not count it twice.
    if (pv::hist_ldp_create_time(i) == 0)
        ++pv::hist_num_of_ldps();
    pv::set::hist_ldp_create_time(i, stamp);
    pv::set::hist_ldp_samp_rate(i, rate);
    pv::set::hist_ldp_node_type(i, Bdpt_kind_from_number(kind));
    pv::set::hist_ldp_data_type(i, data_type);
    pv::set::hist_ldp_param_type(i, 0);
    // The indexes are kept as single bytes, so 300 would be stored as 44.
    pv::set::hist_ldp_param_args(i, 0, static_cast<uint8_t>(idx1));
    pv::set::hist_ldp_param_args(i, 1, static_cast<uint8_t>(idx2));
    pv::set::hist_ldp_param_args(i, 2, static_cast<uint8_t>(idx3));
    pv::set::hist_ldp_param_num(i, static_cast<uint16_t>(pnum));
    pv::hist_samp_rate_1st_ldp(0) = 0xFFFF;
}

void HistTest::Collect()
{
    pv::hist_state() = 5;
    pv::hist_clear_time() = static_cast<int32_t>(Now());
}

// The length comes from the info record, not from the page; a length of 0 gives an empty vector.
std::vector<uint8_t> HistTest::Page_bytes(int32_t ldp)
{
    const HIST_PAGE* p = Hist_dram_page(ldp - 1);
    const int32_t n = Hist_dram_info(ldp - 1)->length;
    return std::vector<uint8_t>(p->samples, p->samples + n);
}

std::vector<uint8_t> HistTest::Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

// Compares raw bytes, so sample bytes past the used length count too. The size test comes first to
// keep memcmp inside both vectors; info needs none, as Current_pages grows both vectors together.
bool HistTest::PAGES::operator==(const PAGES& o) const
{
    return page.size() == o.page.size() &&
           std::memcmp(page.data(), o.page.data(), page.size() * sizeof(HIST_PAGE)) == 0 &&
           std::memcmp(info.data(), o.info.data(), info.size() * sizeof(HIST_LDP_INFO)) == 0;
}

// Free LDPs are skipped, so a position is not an LDP number: with LDPs 2 and 5 in use they sit at
// 0 and 1. The entries are copies, which later sampling leaves unchanged.
HistTest::PAGES HistTest::Current_pages()
{
    PAGES p;
    p.page.reserve(pv::hist_num_of_ldps());
    p.info.reserve(pv::hist_num_of_ldps());
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp) {
        if (!Hist_ldp_in_use(ldp))
            continue;
        p.page.push_back(*Hist_dram_page(ldp - 1));
        p.info.push_back(*Hist_dram_info(ldp - 1));
    }
    return p;
}

// Reports at most three differing entries, to keep failure messages short; equal inputs give an
// empty string.
std::string HistTest::Describe_difference(const PAGES& a, const PAGES& b)
{
    std::ostringstream s;
    if (a.page.size() != b.page.size())
        return "different numbers of pages";
    int shown = 0;
    for (size_t k = 0; k < a.page.size() && shown < 3; ++k) {
        const bool differs = std::memcmp(&a.page[k], &b.page[k], sizeof(HIST_PAGE)) != 0 ||
                             std::memcmp(&a.info[k], &b.info[k], sizeof(HIST_LDP_INFO)) != 0;
        // An entry whose page and info both differ counts once toward the limit.
        shown += differs ? 1 : 0;
        const HIST_PAGE& x = a.page[k];
        const HIST_PAGE& y = b.page[k];
        if (std::memcmp(&x, &y, sizeof x) != 0)
            s << "page of LDP " << x.hdr.ldp << "/" << y.hdr.ldp << " differs: ends " << x.hdr.end << "/"
              << y.hdr.end << "; ";
        if (std::memcmp(&a.info[k], &b.info[k], sizeof(HIST_LDP_INFO)) != 0)
            s << "info #" << k << " differs: length " << a.info[k].length << "/" << b.info[k].length
              << " value " << a.info[k].value << "/" << b.info[k].value << "; ";
    }
    return s.str();
}

// Rows are stored in table order without their numbers, so Put_snapshot must walk the table with
// the same filter. A storage file that does not exist gets no map entry, which keeps it distinct
// from an empty one.
HistTest::SNAPSHOT HistTest::Take_snapshot(bool whole)
{
    SNAPSHOT s;
    s.whole = whole;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        if (!Is_history_row(row) || (Is_volatile(row) && !whole))
            continue;
        const uint8_t* p = static_cast<const uint8_t*>(parm_def[row].storage);
        s.rows.emplace_back(p, p + Row_bytes(row));
    }
    for (const char* name : STORAGE_FILES) {
        const std::string path = std::string(szDbPath) + name;
        if (File_exists(path))
            s.files[name] = File_bytes(path);
    }
    return s;
}

// Without `whole` the volatile rows keep their present values; Power_loss_restart then sets them
// to their defaults.
void HistTest::Put_snapshot(const SNAPSHOT& s)
{
    // Closed before the files are replaced or removed, so no handle stays on the old file.
    File_close_ref(&fdw_curhist);
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    // Counts saved rows, not table rows: if rows 10 and 12 were saved and 11 skipped, they are
    // entries 0 and 1.
    size_t k = 0;
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        if (!Is_history_row(row) || (Is_volatile(row) && !s.whole))
            continue;
        std::memcpy(parm_def[row].storage, s.rows[k].data(), s.rows[k].size());
        Db_heap_post(row);   // a heap row's stored copy holds what was put back
        ++k;
    }
    for (const char* name : STORAGE_FILES) {
        const std::string path = std::string(szDbPath) + name;
        auto f = s.files.find(name);
        // The file did not exist when the snapshot was taken, so one created since must go.
        // Removing a file that is already absent is no error.
        if (f == s.files.end())
            std::filesystem::remove(path);
        else if (!File_exists(path) || File_bytes(path) != f->second)
            Put_file(path, f->second);   // written only when it differs: the tests stay quick
    }
}

void HistTest::Restart()
{
    Hist_files_reset();
    Through_the_ram_image();
    Start_kept_database();
    Restart_history();
}

// Unlike Restart, the database is neither saved nor reloaded, so a half-finished operation in the
// stored rows is still there for Hist_restore to meet.
void HistTest::Power_loss_restart()
{
    Hist_files_reset();
    // The stored rows stay as the step left them; the history's runtime rows lose their values
    // (the configuration, in stored rows, is not touched by the steps under test).
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        if (Is_history_row(row) && Is_volatile(row))
            Db_set_row_default(row, DB_RESET_PLAIN);
    Restart_history();
}

// Also drops the LDP definitions, since stored rows are defaulted too. Nothing is restored
// afterwards, so a test can call it between cases and define its points anew.
void HistTest::Fresh()
{
    Hist_files_reset();
    for (const char* name : STORAGE_FILES)
        std::filesystem::remove(std::string(szDbPath) + name);
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        if (Is_history_row(row))
            Db_set_row_default(row, DB_RESET_PLAIN);
    Hist_task_reset();
    Hist_heap_reset();
    Hist_files_init();
    Hist_archive_limit_set();
}

std::map<uint32_t, int32_t> HistTest::Trend(int32_t ldp) { return Hist_trend_of(ldp); }

uint32_t HistTest::Now() { return Time_to_seconds(); }

// A missing file reads as an empty string; callers that must tell the two apart ask File_exists
// first.
std::string HistTest::File_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Truncates, so shorter contents leave no old tail. The stream closes on return, so the bytes are
// in the file for the next reader.
void HistTest::Put_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// A failed query counts as absent instead of throwing.
bool HistTest::File_exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}
