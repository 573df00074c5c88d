// The database memory: one block of DB_MEMORY_SIZE bytes holding the stored image header `sram`
// at offset 0, the static parameter rows behind it and the database heap at its end.  It is what
// the RAM image saves and restores.
//
// Addresses that the stored image holds are 32-bit virtual addresses: offset o of the memory has
// the address DB_VIRTUAL_BASE + o.  Pointers and addresses are converted only through the checked
// helpers below, which refuse anything outside the memory, so the image never holds a host
// pointer and two runs that do the same work write the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db_gen/parm_table.h"

// Signatures of the stored image header.
constexpr uint32_t DB_SIG_VALID = 0x569fe5e;
constexpr uint32_t DB_SIG_STAGED = 0x569fe58;
constexpr uint32_t DB_SIG_CLEARING = 0x569fe56;
constexpr uint32_t DB_SIG_UPGRADING = 0x569fe5a;
constexpr uint32_t DB_SIG_LOADING = 0x569fe5c;

// The pending heap operation, kept in the header so that it survives a restart.
struct __attribute__((packed)) DB_HEAP_OP {
    uint8_t u;               // operation: 0 none, 1 attach/detach, 2 move bytes, 3 move a block
    uint8_t s;               // step (0 not begun)
    int16_t p;               // stored row
    int16_t r;               // record index of a per-element row
    uint16_t sizes[3];       // the row's new dimension sizes
    uint32_t a;              // new address of the row or record; 0 detaches
    uint32_t dest;           // next byte to write
    uint32_t src;            // next byte to read
    uint16_t run_len;        // bytes per run
    uint16_t outer_count;
    uint16_t middle_count;
    uint16_t middle_gap;
    uint16_t outer_gap;
    uint8_t reserved1[6];
    uint32_t next_dest;
    uint32_t next_src;
    uint16_t outer_ctr;
    uint16_t middle_ctr;
    uint16_t run_ctr;
    uint16_t next_ctr;
    uint8_t reserved2[4];
};
static_assert(sizeof(DB_HEAP_OP) == 60);

// The stored image header.
struct __attribute__((packed)) SRAM_HDR {
    uint32_t signature;
    int32_t version;
    uint16_t parm_pidx;       // row of parm_number in the stored layout
    uint8_t language;
    uint8_t db_scheme;
    uint32_t hdr_size;        // 256
    uint32_t ver_ext;
    uint32_t unused;
    char ldfname[9];
    char ldfdesc[31];
    uint32_t size;            // bytes of the database memory, this header included
    uint32_t flash_db;        // address of the flash-class rows
    uint32_t dbheap;          // address of the database heap
    DB_HEAP_OP atomic;
    uint8_t skip_key;         // 0xAA: the next start-up message box does not wait for its key
    uint8_t reserved[6];
    char text40[41];
    char bootup_msg[36];
    char prev_bootup_msg[36];
};
static_assert(sizeof(SRAM_HDR) == 256);
static_assert(offsetof(SRAM_HDR, signature) == 0);
static_assert(offsetof(SRAM_HDR, version) == 4);
static_assert(offsetof(SRAM_HDR, parm_pidx) == 8);
static_assert(offsetof(SRAM_HDR, language) == 10);
static_assert(offsetof(SRAM_HDR, db_scheme) == 11);
static_assert(offsetof(SRAM_HDR, hdr_size) == 12);
static_assert(offsetof(SRAM_HDR, ver_ext) == 16);
static_assert(offsetof(SRAM_HDR, unused) == 20);
static_assert(offsetof(SRAM_HDR, ldfname) == 24);
static_assert(offsetof(SRAM_HDR, ldfdesc) == 33);
static_assert(offsetof(SRAM_HDR, size) == 64);
static_assert(offsetof(SRAM_HDR, flash_db) == 68);
static_assert(offsetof(SRAM_HDR, dbheap) == 72);
static_assert(offsetof(SRAM_HDR, atomic) == 76);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, p) == 78);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, r) == 80);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, sizes) == 82);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, a) == 88);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, dest) == 92);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, src) == 96);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, run_len) == 100);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, outer_count) == 102);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, middle_count) == 104);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, middle_gap) == 106);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, outer_gap) == 108);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, reserved1) == 110);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, next_dest) == 116);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, next_src) == 120);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, outer_ctr) == 124);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, middle_ctr) == 126);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, run_ctr) == 128);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, next_ctr) == 130);
static_assert(offsetof(SRAM_HDR, atomic) + offsetof(DB_HEAP_OP, reserved2) == 132);
static_assert(offsetof(SRAM_HDR, skip_key) == 136);
static_assert(offsetof(SRAM_HDR, reserved) == 137);
static_assert(offsetof(SRAM_HDR, text40) == 143);
static_assert(offsetof(SRAM_HDR, bootup_msg) == 184);
static_assert(offsetof(SRAM_HDR, prev_bootup_msg) == 220);
static_assert(DB_HEADER_SIZE == sizeof(SRAM_HDR));

// The memory: the header, then the static rows and the heap.  Parameter storage lives in body
// at the offsets the table generator assigned (offset in body = offset in memory - 256).
struct alignas(16) DB_MEMORY {
    SRAM_HDR sram;
    unsigned char body[DB_MEMORY_SIZE - sizeof(SRAM_HDR)];
};
static_assert(sizeof(DB_MEMORY) == DB_MEMORY_SIZE);

extern DB_MEMORY db_memory;
extern SRAM_HDR& sram;   // db_memory.sram
// Working storage of the rows that the stored image does not hold as static rows (runtime rows
// and rows whose stored copy lives in the heap).
extern unsigned char db_work[];

// First byte of the memory (the header).
inline unsigned char* Db_mem_base() { return reinterpret_cast<unsigned char*>(&db_memory); }

// Virtual address range of the memory: [DB_VADDR_FIRST, DB_VADDR_END).
constexpr uint32_t DB_VADDR_FIRST = DB_VIRTUAL_BASE;
constexpr uint32_t DB_VADDR_END = DB_VIRTUAL_BASE + DB_MEMORY_SIZE;
// Address of the first static row (the database base) and of the heap.
constexpr uint32_t DB_VADDR_DATABASE = DB_VIRTUAL_BASE + DB_HEADER_SIZE;
constexpr uint32_t DB_VADDR_HEAP = DB_VIRTUAL_BASE + DB_HEAP_START;

// The virtual address of p, which must lie inside the memory or at its end; 0 otherwise (0 is
// never a valid address).
uint32_t Db_vaddr(const void* p);
// The pointer to len bytes at virtual address va; null unless all of them lie inside the memory.
// len 0 accepts the end address itself.
void* Db_vptr(uint32_t va, uint32_t len = 1);
// Offset o of the memory as a virtual address; 0 when o lies beyond the end.
uint32_t Db_vaddr_of_offset(uint32_t offset);
