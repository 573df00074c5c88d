// The database flash image and its change journal.
//
// Stored rows of the flash class live in the flash region of the stored image (dbparm.fmem_db,
// dbparm.fm_db_size bytes).  The region is mirrored in a flash-image file (fmem_path) or, when
// the header names one (sram.flash_db), in an in-memory copy.  Changes are recorded in a small
// journal kept in the stored image (the parm_dbfcache area) and the region is written out
// ("posted") in 1 KB sectors, only those marked dirty.  At start-up the region is read back from
// the image and the journal replayed on top of it.  While the region's size is 0 (this build has
// no flash rows) every operation returns at once.
//
// Journal record (FMEM_JOURNAL), unaligned, host byte order: a 32-bit header (bits 0-23 the
// offset in the region, bits 24-29 the element size s, bits 30-31 the kind), s data bytes, and for
// kinds 1 and 2 a 32-bit count n.  Kind 0 writes the s bytes; kind 1 writes the element n times;
// kind 2 writes n elements of width s (1, 2 or else 4) counting up by 1 from the first.  A header
// of 0 ends the journal: one is written behind the last record whenever 4 bytes remain.
#pragma once
#include <cstdint>

constexpr uint32_t DB_FLASH_SECTOR = 1024;
constexpr int DB_FLASH_SECTORS_MAX = 128;
constexpr uint32_t FMEM_KIND_BYTES = 0;
constexpr uint32_t FMEM_KIND_FILL = 1;
constexpr uint32_t FMEM_KIND_STEPS = 2;
// Message code that asks the history task to post the flash image.
constexpr uint16_t FMEM_POST_CODE = 910;

// Path of the flash-image file (built by the host in the database path; empty: no file).
extern char fmem_path[260];
// Dirty marks, one per sector: 0 clean, else the dirty level at which it was marked.
extern uint32_t fmem_dirty[DB_FLASH_SECTORS_MAX];
extern uint32_t fmem_dirt_level;
extern uint8_t fmem_post_pending;
extern uint32_t fmem_post_generation;

// Bytes of a journal record with this header (header, data, count).
uint32_t Fmem_record_length(uint32_t header);

// Reads length bytes at an offset of the mirror: bytes read, 0 on failure (see dbimage.cpp).
int32_t Fmem_get(void* dst, uint32_t offset, uint32_t length);
// Writes length bytes at an offset of the mirror: bytes written, 0 on failure.
int32_t Fmem_put(const void* src, uint32_t offset, uint32_t length);
// All sectors clean, dirty level 1.
void Fmem_dirty_reset();
// Marks the sectors a flash row's bytes touch.
void Fmem_mark_param_dirty(int32_t row);
// Records that a flash row's bytes are to be cleared (one fill record of zeros).
void Fmem_param_journal(int32_t row, int post_flag);
// Records a change of s bytes at an offset of the region, merging it into the last record as a
// fill or a step where it continues one.  A record that does not fit posts instead; a journal
// grown past one third of its area posts with `post_flag`.
void Fmem_journal_add(const void* data, uint32_t offset, uint32_t s, int post_flag);
// Walks the journal: marks the sectors each record touches and, with `apply`, writes the record
// into the region.  A record reaching past the region is skipped.
void Fmem_journal_replay(int apply);
// Empties the journal (a 0 header at its start).
void Fmem_journal_reset();
// Writes the dirty sectors to the mirror.  With from_task set and a mirror file, a task other
// than the history task hands the work to the history task (message code 910) instead.
void Fmem_post(int from_task);

// Test hook: called after each sector a post has written to the file, while the post runs
// without the database lock (as a task would find it).  None by default.
extern void (*fmem_post_sector_hook)(uint32_t sector);

// Everything of this module back to its start-up state.
void Fmem_reset();
