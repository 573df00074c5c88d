// The history log on disk: the storage file names, the archive page store (arcdata.hst for the
// sample bytes, archead.hst for the headers, a 32-slot cache and a memory copy of every archive
// header), the block store current.hst that holds the flash heaps, the archive size, and the
// start-up step that replays the history journal, takes over an older single-file archive and
// decides whether the history can be kept.
//
// Files (offsets in bytes, no file header; gaps read back as zero bytes):
//   arcdata.hst  the 512 sample bytes of archive page p at (p - 2001) x 512
//   archead.hst  the 16-byte header of archive page p at (p - 2001) x 16
//   current.hst  block b (2 to 50) at (b - 2) x 16384
//   archive.hst  older archive, only read at start-up: consecutive 528-byte pages from 2001
//
// Every failing get or put prints one "Bad ..." line on the console and returns 0.
#pragma once
#include <cstdint>

#include "flash/fileio.h"

constexpr int32_t HIST_FILE_NAME_SIZE = 260;

// Storage file names in szDbPath, built by Hist_files_init.
extern char current_file_name[HIST_FILE_NAME_SIZE];   // "current.hst"
extern char arcdata_file_name[HIST_FILE_NAME_SIZE];   // "arcdata.hst"
extern char archead_file_name[HIST_FILE_NAME_SIZE];   // "archead.hst"
extern char backup_file_name[HIST_FILE_NAME_SIZE];    // "latest.b81"
extern char staging_file_name[HIST_FILE_NAME_SIZE];   // "latest.l81"
extern char params_file_name[HIST_FILE_NAME_SIZE];    // "params.p81"

// Write handles kept open between writes; FILE_NO_HANDLE while closed.
extern FILE_HANDLE fdw_curhist;
extern FILE_HANDLE fdw_arcdata;
extern FILE_HANDLE fdw_archead;

// Set by Hist_files_init: the history task, the backup and the start-up touch history data only
// while it is set.
extern uint8_t hist_storage_present;
// Seconds since 1970 when the storage was set up.
extern uint32_t OsSecCount;
// Archive pages: 2001 to 2000 + max_flash_hist_pages.
extern int32_t max_flash_hist_pages;

// Blocks of current.hst.
constexpr int32_t HIST_BLOCK_FIRST = 2;
constexpr int32_t HIST_BLOCK_LAST = 50;
constexpr int32_t HIST_BLOCK_SIZE = 16384;
// Archive cache slots (page p lives in slot p & 31).
constexpr int32_t HIST_CACHE_SLOTS = 32;

// What the history files ask of the program: the start-up progress text, and whether the
// folder's history files belong to a saved image that a history started afresh must leave as
// they are.  The program installs them at start; nothing is shown and no file is kept while none
// is installed.
struct HIST_FILE_SERVICES {
    void (*boot_status)(const char* text);
    bool (*folder_files_kept)();
};
extern HIST_FILE_SERVICES hist_file_services;

// The two sets of the three history files (current.hst, arcdata.hst, archead.hst order).  The
// folder's set belongs to the saved image (or to no one); a run whose history started afresh
// while an image owns the folder's set logs into the run's own set, which SAVERAM makes the
// folder's when the image it writes takes over that history.
enum HIST_FILE_SET : uint8_t { HIST_FILES_FOLDER, HIST_FILES_RUN };
constexpr int32_t HIST_FILE_COUNT = 3;
extern const char* const hist_folder_file_names[HIST_FILE_COUNT];
extern const char* const hist_run_file_names[HIST_FILE_COUNT];
// The set the history writes now.
extern HIST_FILE_SET hist_file_set;
// Closes the three write handles and points the names at the set (the names keep szDbPath).
void Hist_files_select(HIST_FILE_SET set);
// Before a history starts afresh (its files are deleted and made again): the run's own set when
// the folder's set is kept for an image, else the set in use.
void Hist_files_for_fresh_history();

// Builds the storage file names, clears the storage state and marks the storage present.
void Hist_files_init();
// 1 when the caller may touch the flash or the history files.  This kernel grants every
// semaphore at once, so the flash lock never refuses.
int32_t Flash_lock();
void Flash_unlock();
// Closes the handle held in the variable unless it is closed, and marks it closed.
void File_close_ref(FILE_HANDLE* handle);

// `length` bytes of block 2-50 of current.hst from `offset`: the length, or 0.
int32_t Hist_curblock_get(void* out, int32_t block, int32_t offset, int32_t length);
// The same for writing (through fdw_curhist, which stays open): the length, or 0.
int32_t Hist_curblock_put(const void* data, int32_t block, int32_t offset, int32_t length);

// The 16-byte header of an archive page from the memory copy: 16, or 0.
int32_t Hist_archead_get(void* out, int32_t page);
// A 528-byte page: sample bytes from the cache or arcdata.hst, header from the memory copy: 528,
// or 0 (a page beyond the end of the file gives 0 without a message).
int32_t Hist_arcpage_get(void* out, int32_t page);
// Stores a 528-byte page as archive page `page`: 528, or 0.
int32_t Hist_arcpage_put(const void* page528, int32_t page);

// Recomputes the archive size from the header copy's size and wraps hist_sram_next_pgnum.
void Hist_archive_limit_set();
// The same, for the unit link after it replaced the parameter store.
void Hist_archive_limit_refresh();

// The history part of the database start-up.
void Hist_restore();

// Back to the state before Hist_files_init (program start and tests): handles closed, cache
// empty, storage not present.
void Hist_files_reset();
