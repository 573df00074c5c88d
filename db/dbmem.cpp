/*
 * Holds the database memory block, converts between host pointers, offsets and 32-bit virtual
 * addresses with range checks that answer 0 or null on refusal, and registers a reset that zeroes
 * the block and the working storage together.
 */
#include "db/dbmem.h"
#include "host/host_reset.h"

#include <cstring>

DB_MEMORY db_memory;
SRAM_HDR& sram = db_memory.sram;

namespace {
// The memory and the working storage all zero, as at program start: no rows, no heap.
void Db_memory_reset()
{
    Reset_zero(&db_memory, sizeof db_memory);
    Reset_zero(db_work, DB_WORK_SIZE);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbmem", Db_memory_reset};
}

uint32_t Db_vaddr(const void* p)
{
    const auto addr = reinterpret_cast<uintptr_t>(p);
    const auto base = reinterpret_cast<uintptr_t>(Db_mem_base());
    if (p == nullptr || addr < base || addr - base > DB_MEMORY_SIZE)
        return 0;
    return DB_VIRTUAL_BASE + static_cast<uint32_t>(addr - base);
}

void* Db_vptr(uint32_t va, uint32_t len)
{
    if (va < DB_VADDR_FIRST || va > DB_VADDR_END)
        return nullptr;
    const uint32_t offset = va - DB_VADDR_FIRST;
    // The range check above keeps offset at or below DB_MEMORY_SIZE, so this subtraction cannot
    // wrap.
    if (len > DB_MEMORY_SIZE - offset)
        return nullptr;
    if (len == 0 && offset > DB_MEMORY_SIZE)
        return nullptr;
    return Db_mem_base() + offset;
}

uint32_t Db_vaddr_of_offset(uint32_t offset)
{
    return offset > DB_MEMORY_SIZE ? 0 : DB_VIRTUAL_BASE + offset;
}
