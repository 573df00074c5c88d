// The stored layout record and the checked access to the tables it locates.
#include "db/dblayout.h"

#include <cstring>

#include "db/dbmem.h"
#include "db/parmdef.h"
#include "host/host_reset.h"

DB_PARM_LAYOUT dbparm;
DB_FCACHE dbfcache;

namespace {
// Nothing describes the memory at program start.
void Db_layout_module_reset()
{
    std::memset(&dbparm, 0, sizeof dbparm);
    dbfcache = DB_FCACHE{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dblayout", Db_layout_module_reset};
}  // namespace

namespace {
// Bytes of `size` at address va when all of them lie in the memory; null otherwise.
inline unsigned char* At(uint32_t va, uint32_t size) { return static_cast<unsigned char*>(Db_vptr(va, size)); }

inline bool Row_ok(int32_t row) { return row >= 0 && row < dbparm.cnt; }

// Entry `row` of a table of `width`-byte numbers (1, 2 or 4) at virtual address `tab`, 0 for a
// row outside the layout or an entry outside the memory.  The layout check and build read every
// table entry of every row, so this stays a single bounds test and a little-endian assembly.
uint32_t Read(uint32_t tab, int32_t row, uint32_t width)
{
    if (!Row_ok(row) || tab < DB_VADDR_FIRST)
        return 0;
    const uint64_t offset = static_cast<uint64_t>(tab - DB_VADDR_FIRST) + static_cast<uint64_t>(row) * width;
    if (offset + width > DB_MEMORY_SIZE)
        return 0;
    const unsigned char* p = Db_mem_base() + offset;
    switch (width) {
    case 1: return p[0];
    case 2: return static_cast<uint32_t>(p[0] | p[1] << 8);
    default: return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                    static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
}

void Write(uint32_t tab, int32_t row, uint32_t width, uint32_t v)
{
    if (!Row_ok(row) || tab == 0)
        return;
    if (unsigned char* p = At(tab + static_cast<uint32_t>(row) * width, width))
        std::memcpy(p, &v, width);
}

uint32_t Word_at(uint32_t va)
{
    const unsigned char* p = At(va, 4);
    uint32_t v = 0;
    if (p)
        std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

// ---- Table access.

uint32_t Lay_table_entry(uint32_t tab, int32_t row, uint32_t width) { return Read(tab, row, width); }
uint32_t Lay_addr(int32_t row)
{
    if (dbparm.offset_format)
        return Row_ok(row) ? dbparm.old_addr[row] : 0;
    return Read(dbparm.addr_tab, row, 4);
}
void Lay_set_addr(int32_t row, uint32_t address)
{
    if (dbparm.offset_format) {
        if (Row_ok(row))
            dbparm.old_addr[row] = address;
        return;
    }
    Write(dbparm.addr_tab, row, 4, address);
}
uint16_t Lay_pnum(int32_t row) { return static_cast<uint16_t>(Read(dbparm.number_tab, row, 2)); }
uint16_t Lay_dim(int32_t row, int k)
{
    return k >= 0 && k < 3 ? static_cast<uint16_t>(Read(dbparm.dim_tab[k], row, 2)) : 1;
}
void Lay_set_dim(int32_t row, int k, uint16_t n)
{
    if (k >= 0 && k < 3)
        Write(dbparm.dim_tab[k], row, 2, n);
}
uint8_t Lay_is(int32_t row)
{
    if (dbparm.offset_format)
        return Row_ok(row) ? dbparm.old_is[row] : 0;
    return static_cast<uint8_t>(Read(dbparm.is_tab, row, 1));
}
void Lay_set_is(int32_t row, uint8_t is)
{
    if (dbparm.offset_format) {
        if (Row_ok(row))
            dbparm.old_is[row] = is;
        return;
    }
    Write(dbparm.is_tab, row, 1, is);
}
uint8_t Lay_esize(int32_t row) { return static_cast<uint8_t>(Read(dbparm.esize_tab, row, 1)); }
uint32_t Lay_word(uint32_t address) { return Word_at(address); }
void Lay_set_word(uint32_t address, uint32_t value)
{
    if (unsigned char* p = At(address, 4))
        std::memcpy(p, &value, 4);
}

// ---- Header.

uint32_t Db_heap_end_addr()
{
    const uint32_t size = sram.size == 0 || sram.size > DB_MEMORY_SIZE ? DB_MEMORY_SIZE : sram.size;
    return DB_VADDR_DATABASE - DB_HEADER_SIZE + size;
}

int32_t Db_stored_row_of(int32_t pnum)
{
    if (dbparm.bNewDB)
        return Db_parm_index(pnum);
    int32_t r = 0;
    for (; r < dbparm.cnt; ++r) {
        const uint16_t p = Lay_pnum(r);
        if (p == pnum)
            return r;
        if (p > pnum)
            break;
    }
    return -1 - r;
}

void Db_layout_reset()
{
    std::memset(&dbparm, 0, sizeof dbparm);
    dbfcache = DB_FCACHE{};
}
