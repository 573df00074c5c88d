/*
 * Stores history pages and heap blocks in three files under szDbPath. Writes go through handles
 * that stay open between calls, while a read opens and closes its own handle. An archive page is
 * split: its sample bytes go to one file and a direct-mapped cache, its header to a second file
 * and a memory copy that answers header reads. Hist_files_init must come first, since it builds
 * the names, and Hist_archive_limit_set next, since page numbers are checked against the limit it
 * computes. Hist_restore then settles at start-up whether the stored history is kept, converted or
 * cleared.
 */
#include "flash/histfiles.h"

#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histdefs.h"
#include "flash/histheap.h"
#include "host/host_paths.h"
#include "flash/nand.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/util.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

char current_file_name[HIST_FILE_NAME_SIZE];
char arcdata_file_name[HIST_FILE_NAME_SIZE];
char archead_file_name[HIST_FILE_NAME_SIZE];
char backup_file_name[HIST_FILE_NAME_SIZE];
char staging_file_name[HIST_FILE_NAME_SIZE];
char params_file_name[HIST_FILE_NAME_SIZE];

const char* const hist_folder_file_names[HIST_FILE_COUNT] = {"current.hst", "arcdata.hst", "archead.hst"};
const char* const hist_run_file_names[HIST_FILE_COUNT] = {"current.new", "arcdata.new", "archead.new"};
HIST_FILE_SET hist_file_set = HIST_FILES_FOLDER;

FILE_HANDLE fdw_curhist = FILE_NO_HANDLE;
FILE_HANDLE fdw_arcdata = FILE_NO_HANDLE;
FILE_HANDLE fdw_archead = FILE_NO_HANDLE;
uint8_t hist_storage_present = 0;
uint32_t OsSecCount = 0;
int32_t max_flash_hist_pages = 0;
HIST_FILE_SERVICES hist_file_services{};

namespace {
// A step of a read or write that did not run.
constexpr int32_t STEP_NOT_RUN = -2;
// An older archive of this many pages or fewer is moved without a counter.
constexpr int32_t UPGRADE_QUIET_PAGES = 100;
constexpr int32_t UPGRADE_COUNT_EVERY = 100;

const int32_t OPEN_READ = FILE_RDONLY | FILE_BINARY;
const int32_t OPEN_WRITE = FILE_WRONLY | FILE_BINARY;

void Status_text(const char* text)
{
    if (hist_file_services.boot_status)
        hist_file_services.boot_status(text);
}

// Tag 0 marks an empty slot; it can't match a page, since archive numbers start at 2001.
uint16_t& Cache_tag(int32_t slot) { return pv::hist_arcdata_pgnum(slot); }
uint8_t* Cache_bytes(int32_t slot) { return pv::ptr::hist_arcdata_cache() + slot * HIST_PAGE_DATA; }
uint8_t* Archead_at(int32_t page)
{
    return pv::ptr::hist_archead() + (page - HIST_ARC_FIRST) * HIST_PAGE_HDR_SIZE;
}

bool Archive_page_valid(int32_t page)
{
    // While max_flash_hist_pages is 0 the range 2001 to 2000 is empty, so page gets and puts fail
    // until the limit is set.
    return page >= HIST_ARC_FIRST && page <= HIST_ARC_BASE + max_flash_hist_pages;
}

// Opens the handle variable for writing (creating a missing file) unless it is open.
bool Open_for_write(FILE_HANDLE* h, const char* path)
{
    if (*h == FILE_NO_HANDLE)
        *h = File_create(path, OPEN_WRITE);
    return *h != FILE_NO_HANDLE;
}

// Reads `length` bytes at `position` of a file opened for this read only.  The handle, the seek
// result and the read count of the steps that ran come back for the messages.
struct READ_STEPS {
    // A step left at this value can't equal a requested length or position, so a caller that
    // compares the count alone notices a failure in an earlier step too.
    int32_t handle = STEP_NOT_RUN;
    int32_t seek = STEP_NOT_RUN;
    int32_t count = STEP_NOT_RUN;
};
READ_STEPS Read_at(const char* path, int32_t position, void* out, int32_t length)
{
    READ_STEPS r;
    r.handle = File_open(path, OPEN_READ, 0);
    if (r.handle == FILE_NO_HANDLE)
        return r;
    r.seek = File_seek(r.handle, position, FILE_SEEK_SET);
    // Reading from a wrong position would return another page's bytes as if they were right, so a
    // seek that lands elsewhere leaves the count at STEP_NOT_RUN.
    if (r.seek == position)
        r.count = File_read(r.handle, out, length);
    File_close(r.handle);
    return r;
}

struct WRITE_STEPS {
    int32_t handle = STEP_NOT_RUN;
    int32_t seek = STEP_NOT_RUN;
    int32_t count = STEP_NOT_RUN;
};
WRITE_STEPS Write_at(FILE_HANDLE* h, const char* path, int32_t position, const void* data,
                     int32_t length)
{
    WRITE_STEPS w;
    if (!Open_for_write(h, path)) {
        w.handle = FILE_NO_HANDLE;
        return w;
    }
    w.handle = *h;
    // The extending seek lets a block or page be written past the present end of the file, as when
    // page 2005 is stored before 2004.
    w.seek = File_seek_extend(*h, position);
    if (w.seek == position)
        w.count = File_write(*h, data, length);
    return w;
}

void Step()
{
    if (hist_step_probe)
        hist_step_probe();
}

void Delete_file(const char* path) { File_unlink(path); }

void Close_and_delete(FILE_HANDLE* h, const char* path)
{
    if (*h != FILE_NO_HANDLE) {
        File_close_ref(h);
        Delete_file(path);
    }
}

// Moves an older single-file archive into arcdata.hst and archead.hst.
void Move_old_archive(FILE_HANDLE* old, const char* old_path)
{
    // The new files are opened in the shared write handles, so that Hist_arcpage_put below finds
    // them open and writes into them.
    fdw_arcdata = File_create_trunc(arcdata_file_name, OPEN_WRITE);
    fdw_archead = File_create_trunc(archead_file_name, OPEN_WRITE);
    if (fdw_arcdata != FILE_NO_HANDLE && fdw_archead != FILE_NO_HANDLE) {
        const int32_t size = File_seek(*old, 0, FILE_SEEK_END);
        File_seek(*old, 0, FILE_SEEK_SET);
        // A size of 132,000 bytes gives 250 pages of 528; a partial page at the end is not
        // counted.
        int32_t count = size > 0 ? size / HIST_PAGE_SIZE : 0;
        char line[80];
        if (count <= UPGRADE_QUIET_PAGES) {
            Status_text("Upgrading History");
            count = -1;
        } else if (count > max_flash_hist_pages) {
            count = max_flash_hist_pages;
        }
        HIST_PAGE page;
        for (int32_t p = HIST_ARC_FIRST; p <= HIST_ARC_BASE + max_flash_hist_pages; ++p) {
            // The count runs down: with 250 pages the text shows 200 after 50 moved pages and 100
            // after 150. The quiet case starts at -1 and stays negative.
            if (count >= 0 && count % UPGRADE_COUNT_EVERY == 0) {
                std::snprintf(line, sizeof line, "Upgrading History: %d", count);
                Status_text(line);
            }
            // The old file holds the samples and then the header of a page, back to back; a short
            // read of either ends the move.
            if (File_read(*old, page.samples, HIST_PAGE_DATA) != HIST_PAGE_DATA ||
                File_read(*old, &page.hdr, HIST_PAGE_HDR_SIZE) != HIST_PAGE_HDR_SIZE)
                break;
            Hist_arcpage_put(&page, p);
            --count;
        }
        Status_text("Upgrading History (saving)");
    }
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    File_close_ref(old);
    Delete_file(old_path);
}

// The module at program start: no names, no open handle, no display services.
void Hist_files_module_reset()
{
    Hist_files_reset();
    hist_file_services = HIST_FILE_SERVICES{};
    OsSecCount = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "flash/histfiles", Hist_files_module_reset};

// Loads the header copy when both archive files exist; a lone one is deleted.
void Load_archive_headers()
{
    FILE_HANDLE data = File_open(arcdata_file_name, OPEN_READ, 0);
    FILE_HANDLE head = File_open(archead_file_name, OPEN_READ, 0);
    // Samples without headers have no owner or time, and headers without samples have nothing to
    // decode, so the pair counts only when both files open.
    if (data != FILE_NO_HANDLE && head != FILE_NO_HANDLE) {
        Status_text("Initialize History");
        File_read(head, pv::ptr::hist_archead(), max_flash_hist_pages * HIST_PAGE_HDR_SIZE);
        File_close(data);
        File_close(head);
        return;
    }
    if (data != FILE_NO_HANDLE) {
        File_close(data);
        Delete_file(arcdata_file_name);
    }
    if (head != FILE_NO_HANDLE) {
        File_close(head);
        Delete_file(archead_file_name);
    }
}
}

void Hist_files_init()
{
    OsSecCount = Time_to_seconds();
    Flash_ram_init();
    // The reset empties the names and the storage flag, so it has to run before the names are
    // built; it also zeroes the archive limit, which Hist_restore computes again.
    Hist_files_reset();
    const struct {
        char* out;
        const char* name;
    } files[] = {
        {backup_file_name, "latest.b81"},
        {staging_file_name, "latest.l81"},
        {params_file_name, "params.p81"},
    };
    for (const auto& f : files)
        std::snprintf(f.out, HIST_FILE_NAME_SIZE, "%s%s", szDbPath, f.name);
    Hist_files_select(HIST_FILES_FOLDER);
    // Set last, after the names are in place, because other code touches history data on the
    // strength of this flag.
    hist_storage_present = 1;
}

void Hist_files_select(HIST_FILE_SET set)
{
    // Open_for_write ignores the path of an open handle, so a handle left open here would go on
    // writing into the previous set.
    File_close_ref(&fdw_curhist);
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    const char* const* names = set == HIST_FILES_RUN ? hist_run_file_names : hist_folder_file_names;
    char* const out[HIST_FILE_COUNT] = {current_file_name, arcdata_file_name, archead_file_name};
    for (int32_t k = 0; k < HIST_FILE_COUNT; ++k)
        std::snprintf(out[k], HIST_FILE_NAME_SIZE, "%s%s", szDbPath, names[k]);
    hist_file_set = set;
}

void Hist_files_for_fresh_history()
{
    if (hist_file_set == HIST_FILES_FOLDER && hist_file_services.folder_files_kept &&
        hist_file_services.folder_files_kept())
        Hist_files_select(HIST_FILES_RUN);
}

void Hist_files_reset()
{
    File_close_ref(&fdw_curhist);
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    for (char* name : {current_file_name, arcdata_file_name, archead_file_name, backup_file_name,
                       staging_file_name, params_file_name})
        name[0] = '\0';
    hist_file_set = HIST_FILES_FOLDER;
    hist_storage_present = 0;
    max_flash_hist_pages = 0;
}

int32_t Flash_lock() { return 1; }

void Flash_unlock() {}

void File_close_ref(FILE_HANDLE* handle)
{
    if (*handle != FILE_NO_HANDLE)
        File_close(*handle);
    *handle = FILE_NO_HANDLE;
}

int32_t Hist_curblock_get(void* out, int32_t block, int32_t offset, int32_t length)
{
    if (block < HIST_BLOCK_FIRST || block > HIST_BLOCK_LAST) {
        Debug_print("Bad curhist get 1: %d,%d,%d\n", block, offset, length);
        return 0;
    }
    if (offset < 0 || length < 0 || offset + length > HIST_BLOCK_SIZE) {
        Debug_print("Bad curhist get 2: %d,%d,%d\n", block, offset, length);
        return 0;
    }
    // Block 3 at offset 100 lies at 1 x 16384 + 100 = 16484.
    const int32_t position = (block - HIST_BLOCK_FIRST) * HIST_BLOCK_SIZE + offset;
    const READ_STEPS r = Read_at(current_file_name, position, out, length);
    if (r.count != length) {
        Debug_print("Bad curhist get 3: %d,%d,%d(%d,%d,%d)\n", block, offset, length, r.handle,
                    r.seek, r.count);
        return 0;
    }
    return length;
}

int32_t Hist_curblock_put(const void* data, int32_t block, int32_t offset, int32_t length)
{
    if (block < HIST_BLOCK_FIRST || block > HIST_BLOCK_LAST) {
        Debug_print("Bad curhist put 1: %d,%d,%d\n", block, offset, length);
        return 0;
    }
    if (offset < 0 || length < 0 || offset + length > HIST_BLOCK_SIZE) {
        Debug_print("Bad curhist put 2: %d,%d,%d\n", block, offset, length);
        return 0;
    }
    const int32_t position = (block - HIST_BLOCK_FIRST) * HIST_BLOCK_SIZE + offset;
    Step();
    const WRITE_STEPS w = Write_at(&fdw_curhist, current_file_name, position, data, length);
    Step();
    if (w.count != length) {
        Debug_print("Bad curhist put 3: %d,%d,%d(%d,%d,%d)\n", block, offset, length, w.handle,
                    w.seek, w.count);
        return 0;
    }
    return length;
}

int32_t Hist_archead_get(void* out, int32_t page)
{
    if (!Archive_page_valid(page)) {
        Debug_print("Bad archead get: %d\n", page);
        return 0;
    }
    std::memcpy(out, Archead_at(page), HIST_PAGE_HDR_SIZE);
    return HIST_PAGE_HDR_SIZE;
}

int32_t Hist_arcpage_get(void* out, int32_t page)
{
    if (!Archive_page_valid(page)) {
        Debug_print("Bad arcpage get 1: %d\n", page);
        return 0;
    }
    // Direct mapping by the low five bits: 2001 and 2033 both give slot 17, so loading one
    // displaces the other. The mask works because the slot count is a power of two.
    const int32_t slot = page & (HIST_CACHE_SLOTS - 1);
    if (Cache_tag(slot) != page) {
        // The tag is dropped before the read, which may overwrite part of the slot and then fail;
        // the old page must not be found there afterwards.
        Cache_tag(slot) = 0;
        const READ_STEPS r = Read_at(arcdata_file_name, (page - HIST_ARC_FIRST) * HIST_PAGE_DATA,
                                     Cache_bytes(slot), HIST_PAGE_DATA);
        if (r.handle == FILE_NO_HANDLE || r.seek != (page - HIST_ARC_FIRST) * HIST_PAGE_DATA) {
            Debug_print("Bad arcpage get 2: %d(%d,%d,%d)\n", page, r.handle, r.seek, HIST_PAGE_DATA);
            return 0;
        }
        if (r.count != HIST_PAGE_DATA)
            return 0;   // beyond the end of the file: never written
        Cache_tag(slot) = static_cast<uint16_t>(page);
    }
    uint8_t* dst = static_cast<uint8_t*>(out);
    std::memcpy(dst, Cache_bytes(slot), HIST_PAGE_DATA);
    // The header is not cached with the samples; it comes from the memory copy and goes to byte
    // 512 of the output.
    std::memcpy(dst + HIST_PAGE_DATA, Archead_at(page), HIST_PAGE_HDR_SIZE);
    return HIST_PAGE_SIZE;
}

int32_t Hist_arcpage_put(const void* page528, int32_t page)
{
    if (!Archive_page_valid(page)) {
        Debug_print("Bad arcpage put 1: %d\n", page);
        return 0;
    }
    const uint8_t* src = static_cast<const uint8_t*>(page528);
    const int32_t slot = page & (HIST_CACHE_SLOTS - 1);
    // Cleared before the write, so that a failed write leaves no cached bytes that may differ from
    // the file.
    Cache_tag(slot) = 0;
    Step();
    const WRITE_STEPS d = Write_at(&fdw_arcdata, arcdata_file_name,
                                   (page - HIST_ARC_FIRST) * HIST_PAGE_DATA, src, HIST_PAGE_DATA);
    if (d.count != HIST_PAGE_DATA) {
        Debug_print("Bad arcpage put 2: %d(%d,%d,%d)\n", page, d.handle, d.seek, d.count);
        return 0;
    }
    std::memcpy(Cache_bytes(slot), src, HIST_PAGE_DATA);
    Cache_tag(slot) = static_cast<uint16_t>(page);
    const WRITE_STEPS h =
        Write_at(&fdw_archead, archead_file_name, (page - HIST_ARC_FIRST) * HIST_PAGE_HDR_SIZE,
                 src + HIST_PAGE_DATA, HIST_PAGE_HDR_SIZE);
    Step();
    if (h.count != HIST_PAGE_HDR_SIZE) {
        Debug_print("Bad arcpage put 3: %d(%d,%d,%d)\n", page, h.handle, h.seek, h.count);
        return 0;
    }
    // The memory copy changes last: after a failed header write it still shows the header that was
    // there before, and the caller gets 0.
    std::memcpy(Archead_at(page), src + HIST_PAGE_DATA, HIST_PAGE_HDR_SIZE);
    return HIST_PAGE_SIZE;
}

void Hist_archive_limit_set()
{
    // The size is the element size times every dimension: 500 headers of 16 one-byte elements
    // would give 8000 bytes and so 500 pages, 2001 to 2500.
    int32_t bytes = Db_parm_info(DBI_ELEM_SIZE, hist_archead);
    for (int32_t n = 1; n <= Db_parm_info(DBI_NUM_DIMS, hist_archead); ++n)
        bytes *= Db_parm_info(DBI_DIM_COUNT, hist_archead, n);
    max_flash_hist_pages = bytes / HIST_PAGE_HDR_SIZE;
    // With a limit of 500 pages, a next page of 2502 starts again at 2001.
    if (pv::hist_sram_next_pgnum() > HIST_ARC_BASE + max_flash_hist_pages)
        pv::hist_sram_next_pgnum() = HIST_ARC_FIRST;
}

void Hist_archive_limit_refresh() { Hist_archive_limit_set(); }

void Hist_restore()
{
    Hist_archive_limit_set();
    if (!hist_storage_present)
        return;
    char old_path[HIST_FILE_NAME_SIZE + sizeof "archive.hst"];
    std::snprintf(old_path, sizeof old_path, "%sarchive.hst", szDbPath);
    // Opened before the decision, because an old archive that exists is either deleted or moved on
    // each path below.
    FILE_HANDLE old = File_open(old_path, OPEN_READ, 0);

    const uint8_t state = pv::hist_state();
    if (state == HIST_STATE_NONE || (state == HIST_STATE_CLEARED && pv::hist_num_of_ldps() > 0)) {
        Close_and_delete(&old, old_path);
        Hist_clear(1);
        return;
    }
    int32_t in_use = 0;
    for (int32_t ldp = 1; ldp <= HIST_LDP_MAX; ++ldp)
        in_use += Hist_ldp_in_use(ldp) ? 1 : 0;
    if (in_use != pv::hist_num_of_ldps()) {
        Debug_print("Fixed bad hist_num_of_ldps (%d=>%d)\n", pv::hist_num_of_ldps(), in_use);
        Db_putval(in_use, hist_num_of_ldps);
    }
    if (pv::hist_clear_time() == 0) {
        Close_and_delete(&old, old_path);
        Hist_clear(0);
        return;
    }
    // An operation cut short by the last stop is finished first, because the rebuild below follows
    // the links and offsets it was changing.
    Hist_journal_run();
    // Both are closed because the files are now deleted, or opened again into the same variables,
    // which would lose an open handle.
    File_close_ref(&fdw_arcdata);
    File_close_ref(&fdw_archead);
    // The comparison relies on the numeric order of the states: up to HIST_STATE_CONFIGURED,
    // archive files are discarded and the heaps are not read.
    if (state <= HIST_STATE_CONFIGURED) {
        Close_and_delete(&old, old_path);
        Delete_file(arcdata_file_name);
        Delete_file(archead_file_name);
        return;
    }
    if (old != FILE_NO_HANDLE)
        Move_old_archive(&old, old_path);
    else
        Load_archive_headers();
    // The rebuild refills the current pages from the heaps; a negative result means the stored
    // records can't be followed, and then the history is cleared.
    if (Hist_heaps_rebuild(true) < 0)
        Hist_clear(0);
}
