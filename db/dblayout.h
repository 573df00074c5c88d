// The stored layout: how the stored database describes itself and the run-time description of the
// layout in use (`dbparm`).  Its build from the running build and the check of a stored image
// that fills it are in db/startup/dblaybuild.h, above the heap and the flash image they use.
//
// The stored image describes itself in ordinary parameters: parm_addr (one address per stored
// row), parm_count, parm_number, parm_dim1 to parm_dim3, parm_is, parm_esize, parm_eachaddr and
// parm_dbfcache.  `dbparm` locates these tables in the database memory (the build's own, or those
// a stored image names) and keeps, per stored row, its size in its store, its full size and the
// build's default.  Every table is read and written through the accessors below, which check the
// row against the row count and the table against the memory, so a damaged image can make a row
// read 0 but never reach outside the memory.
#pragma once
#include <cstdint>

#include "db/dbmem.h"

// parm_is bits (MEMORY_CLASS).
constexpr uint8_t MC_TYPE_MASK = 0x07;   // element type; 7 is invalid
constexpr uint8_t MC_EACH = 0x08;        // E: one heap record per element of dimension 1
constexpr uint8_t MC_HEAP = 0x10;        // M: held as a record in the database heap
constexpr uint8_t MC_FLASH = 0x20;       // F: lives in the database flash image
constexpr uint8_t MC_RUNTIME = 0x40;     // not stored: the value lives in the definition only
constexpr uint8_t MC_ABSENT = 0x80;      // with M or F: holds its default, has no record

// Rows the per-row tables of the layout record can describe.
constexpr int DB_LAYOUT_ROWS = 3600;
// Bytes of the flash-cache record area in a freshly built layout.
constexpr uint32_t DB_FCACHE_SIZE = 6000;
// The flash image begins where the heap does: this build has no flash rows.
constexpr uint32_t DB_VADDR_FLASH = DB_VADDR_HEAP;
// Longest finding text of the check.
constexpr int DB_LAYOUT_ERR_LEN = 80;

struct DB_PARM_LAYOUT {
    uint32_t smem_db;          // address of the described database (the parm_addr storage)
    uint32_t fmem_db;          // start of the flash part, or the build's flash-image base
    uint32_t addr_tab;         // the tables in use, by address: parm_addr (4 bytes per row),
    uint16_t cnt;              //   the row count (0: the stored image is unusable),
    uint32_t number_tab;       //   parm_number (2 bytes),
    uint32_t dim_tab[3];       //   parm_dim1 to parm_dim3 (2 bytes),
    uint32_t is_tab;           //   parm_is (1 byte),
    uint32_t esize_tab;        //   parm_esize (1 byte),
    uint32_t each_tab;         //   parm_eachaddr (4 bytes per entry)
    uint32_t each_count;       //   and its entries
    uint32_t fm_db_size;       // bytes of the flash part, rounded up to 4
    uint32_t f_sect_cnt;       // its 1 KB sectors
    uint32_t heap_end;         // first address behind the heap
    uint32_t row_size[DB_LAYOUT_ROWS];    // bytes of the row in its store (see Db_layout_build)
    uint32_t full_size[DB_LAYOUT_ROWS];   // element size x the three dimensions
    int32_t def_value[DB_LAYOUT_ROWS];    // the build's default of the row's parameter
    char err[DB_LAYOUT_ERR_LEN];          // the finding text; empty when nothing was found
    uint8_t bNewDB;            // 1: the layout is the running build's
    uint32_t free_addr;        // first free heap address behind the highest block in use
    int32_t free_size;         // heap_end - free_addr, never below 0
    int32_t free_tot;          // every free heap byte, holes included
    // An image of the older offset format is read through scratch copies of its addresses and
    // class bytes; the image itself is left as it was.
    uint8_t offset_format;
    uint32_t old_addr[DB_LAYOUT_ROWS];
    uint8_t old_is[DB_LAYOUT_ROWS];
};
extern DB_PARM_LAYOUT dbparm;

// The flash-cache record area (the change journal of the flash image), by address.
struct DB_FCACHE {
    uint32_t addr;   // start of the record area
    uint32_t prev;   // last record (0 none)
    uint32_t next;   // first free byte
    uint32_t post;   // one third into the area, rounded down to 4 bytes
    uint32_t end;    // end of the area
};
extern DB_FCACHE dbfcache;

// ---- Table access (row counted from 0; outside the table reads give 0, writes are dropped).
// Entry `row` of a table of `width`-byte numbers (1, 2 or 4) at virtual address `tab`: 0 for a
// row outside the layout or an entry outside the memory.
uint32_t Lay_table_entry(uint32_t tab, int32_t row, uint32_t width);
uint32_t Lay_addr(int32_t row);
void Lay_set_addr(int32_t row, uint32_t address);
uint16_t Lay_pnum(int32_t row);
uint16_t Lay_dim(int32_t row, int k);           // k 0 to 2
void Lay_set_dim(int32_t row, int k, uint16_t n);
uint8_t Lay_is(int32_t row);
void Lay_set_is(int32_t row, uint8_t is);
uint8_t Lay_esize(int32_t row);
// The 32-bit word at an address of the memory (a heap-record address entry); 0 outside it.
uint32_t Lay_word(uint32_t address);
void Lay_set_word(uint32_t address, uint32_t value);

// ---- The stored image header.
// The address behind the heap: the database base - 256 + the header's size (the memory's size
// when the header's is 0 or larger than the memory).
uint32_t Db_heap_end_addr();

// ---- The layout record.
// The stored row of a parameter number: with the build's layout its definition row; otherwise
// the row in the stored number table, or minus one minus the row where it would be inserted.
int32_t Db_stored_row_of(int32_t pnum);

// Puts the layout record and the journal bounds back to their start-up state (nothing describes
// the memory until the next build or check).
void Db_layout_reset();
