// The memory the watch views may read: the two peek regions, the pseudo addresses of the program
// variables, and the registry with its address and name orders.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mmi/watch.h"
#include "Mmi/watchreg.h"
#include "db/dbmem.h"
#include "host/host_reset.h"
#include "kernel/text.h"

// Gives program variables pseudo addresses, reads memory back through those addresses, and keeps a
// registry of variables linked in address and name order. The first use lays the variables out one
// after another; host pointers are then translated through an index sorted by host address, and
// pseudo addresses through the layout itself. Database memory keeps its own virtual range, whose
// limit is taken anew from the header on each check. The registry is built once on top of the
// layout, and selecting a record from it sets up view 0. A reset drops both, and the next use
// builds them again.
WATCH_REGION peek_static{};
WATCH_REGION peek_dynamic{};
// A record with address 0 ends the list, so no usable record may have that address.
VAR_ENTRY var_registry[VAR_REGISTRY_RECORDS];
// -1 means the registry has not been built; Watch_registry_init does nothing for any other value.
int32_t bo_index = -1;
// Also serves as the "no neighbour" mark in the four link arrays, so it must be final before
// records are linked.
uint16_t bo_len = 0;
// For each record, the index at which each of its dimensions starts when the record is selected;
// set to 1 at first.
uint16_t bo_dimstart[VAR_REGISTRY_MAX][3];
uint16_t bo_prevname[VAR_REGISTRY_MAX], bo_nextname[VAR_REGISTRY_MAX];
uint16_t bo_prevaddr[VAR_REGISTRY_MAX], bo_nextaddr[VAR_REGISTRY_MAX];
uint16_t bo_firstname = 0, bo_finalname = 0, bo_firstaddr = 0, bo_finaladdr = 0;
char bo_shown_name[48];

namespace {

// One block of program memory at its pseudo address.
struct CHUNK {
    const uint8_t* host;
    uint32_t bytes;
    uint32_t addr;
};
// One more than the registry's records, for the view table that is laid out ahead of the sources.
constexpr int32_t CHUNK_MAX = VAR_REGISTRY_RECORDS + 1;
CHUNK chunks[CHUNK_MAX];            // in pseudo-address order
int32_t chunk_by_host[CHUNK_MAX];   // chunk indexes in host-address order
int32_t chunk_count = 0;
bool laid_out = false;

// The two region records at the end of the registry.
constexpr uint16_t DYN_RECORD_DIMS[3] = {32, 1024, 256};
constexpr uint16_t STATIC_RECORD_DIMS[3] = {1024, 256, 1};
constexpr char DYN_RECORD_NAME[] = "(Dynamic RAM)";
constexpr char STATIC_RECORD_NAME[] = "(Static RAM)";

bool In_db_memory(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    const uint8_t* base = Db_mem_base();
    return b >= base && b < base + DB_MEMORY_SIZE;
}

// Lays every variable that is not in the database memory out from DYN_RAM_BASE, one after
// another; the view table opens the region.
void Lay_out()
{
    if (laid_out)
        return;
    laid_out = true;
    chunk_count = 0;
    uint32_t addr = DYN_RAM_BASE;
    // Variables in database memory are left out because they already have virtual addresses there;
    // null and empty ones have nothing to show.
    const auto add = [&](const void* host, uint32_t bytes) {
        if (!host || bytes == 0 || In_db_memory(host) || chunk_count >= CHUNK_MAX)
            return;
        // The second test catches a sum that wraps past 32 bits. A block that does not fit is
        // skipped, and a smaller one after it may still be placed.
        if (addr + bytes >= DB_VIRTUAL_BASE || addr + bytes < addr)
            return;   // the dynamic region never reaches the static one
        chunks[chunk_count++] = CHUNK{static_cast<const uint8_t*>(host), bytes, addr};
        addr += bytes;
    };
    add(watch_views, sizeof watch_views);
    for (int32_t i = 0; i < var_source_count; ++i)
        add(var_sources[i].host, var_sources[i].bytes);
    peek_dynamic = WATCH_REGION{DYN_RAM_BASE, addr - 1};
    for (int32_t i = 0; i < chunk_count; ++i)
        chunk_by_host[i] = i;
    // Only the indexes are sorted. The chunks stay in pseudo-address order, which the search in
    // Chunk_at depends on.
    std::sort(chunk_by_host, chunk_by_host + chunk_count,
              [](int32_t a, int32_t b) { return chunks[a].host < chunks[b].host; });
}

// The static region follows the database header's recorded size.
void Update_static_region()
{
    uint32_t size = sram.size;
    if (size > DB_MEMORY_SIZE)
        size = DB_MEMORY_SIZE;
    // With size 0 the last address falls one below the first, which In treats as an empty region.
    peek_static = WATCH_REGION{DB_VIRTUAL_BASE, DB_VIRTUAL_BASE + size - 1};
}

bool In(const WATCH_REGION& r, uint32_t first, uint32_t last)
{
    return r.last >= r.first && first >= r.first && last <= r.last && first <= last;
}

// The chunk that holds pseudo address a, or null.
const CHUNK* Chunk_at(uint32_t a)
{
    int32_t lo = 0, hi = chunk_count - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const CHUNK& c = chunks[mid];
        // Comparing the distance from the chunk's start, once a is known not to lie below it,
        // avoids an end address that could overflow.
        if (a < c.addr)
            hi = mid - 1;
        else if (a - c.addr >= c.bytes)
            lo = mid + 1;
        else
            return &c;
    }
    return nullptr;
}

// Inserts record i into a doubly linked order after walking from its first entry.
template <class LESS>
void Insert_ordered(int32_t i, uint16_t* prev, uint16_t* next, uint16_t* first, uint16_t* final,
                    bool* empty, LESS less)
{
    const uint16_t none = bo_len;
    if (*empty) {
        prev[i] = next[i] = none;
        *first = *final = static_cast<uint16_t>(i);
        *empty = false;
        return;
    }
    // Stops at the first entry that i sorts before, so equal names keep record order. Records 0,
    // 1, 2 at addresses 30, 10, 20 end up linked as 1, 2, 0.
    uint16_t at = *first;
    while (at != none && !less(i, at))
        at = next[at];
    if (at == none) {
        prev[i] = *final;
        next[i] = none;
        next[*final] = static_cast<uint16_t>(i);
        *final = static_cast<uint16_t>(i);
    } else {
        prev[i] = prev[at];
        next[i] = at;
        if (prev[at] == none)
            *first = static_cast<uint16_t>(i);
        else
            next[prev[at]] = static_cast<uint16_t>(i);
        prev[at] = static_cast<uint16_t>(i);
    }
}

}  // namespace

uint32_t Watch_pseudo_addr(const void* p)
{
    // 0 is the answer for null and for pointers outside all known blocks; Watch_registry_init
    // skips sources that get it.
    if (!p)
        return 0;
    if (In_db_memory(p))
        return Db_vaddr(p);
    Lay_out();
    const auto* b = static_cast<const uint8_t*>(p);
    int32_t lo = 0, hi = chunk_count - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const CHUNK& c = chunks[chunk_by_host[mid]];
        if (b < c.host)
            hi = mid - 1;
        else if (static_cast<size_t>(b - c.host) >= c.bytes)
            lo = mid + 1;
        else
            return c.addr + static_cast<uint32_t>(b - c.host);
    }
    return 0;
}

bool Watch_in_region(uint32_t addr, uint32_t len)
{
    // Refuses an empty range and one that wraps: address 0xFFFFFFFE with length 4 would end at 1.
    if (len == 0 || addr + len - 1 < addr)
        return false;
    // Both regions must be set before the test, as the dynamic one is empty until the layout has
    // run.
    Lay_out();
    Update_static_region();
    const uint32_t last = addr + len - 1;
    return In(peek_static, addr, last) || In(peek_dynamic, addr, last);
}

bool Watch_peek(uint32_t addr, void* out, uint32_t len)
{
    auto* dst = static_cast<uint8_t*>(out);
    if (!dst)
        return false;
    // Cleared before any check, so a caller that ignores a false result sees zeros.
    std::memset(dst, 0, len);
    if (!Watch_in_region(addr, len))
        return false;
    if (In(peek_static, addr, addr + len - 1)) {
        const void* p = Db_vptr(addr, len);
        if (!p)
            return false;
        std::memcpy(dst, p, len);
        return true;
    }
    uint32_t done = 0;
    while (done < len) {
        const CHUNK* c = Chunk_at(addr + done);
        if (!c) {
            std::memset(dst, 0, len);
            return false;
        }
        const uint32_t off = addr + done - c->addr;
        // Blocks adjoin without gaps, so a read may span several: 6 bytes from offset 8 of a
        // 10-byte block take 2 here and 4 from the next.
        const uint32_t take = std::min(len - done, c->bytes - off);
        std::memcpy(dst + done, c->host + off, take);
        done += take;
    }
    return true;
}

void Watch_registry_init()
{
    if (bo_index != -1)
        return;
    Lay_out();
    Update_static_region();
    std::fill(alt_browse_dim, alt_browse_dim + WATCH_KIND_COUNT, 1);
    std::fill(alt_watch_dim, alt_watch_dim + WATCH_KIND_COUNT, 1);

    // The records: every source at its address, then the two regions, then the end record.
    int32_t n = 0;
    // Three records stay free for the two regions and the end record.
    for (int32_t i = 0; i < var_source_count && n < VAR_REGISTRY_RECORDS - 3; ++i) {
        const VAR_SOURCE& s = var_sources[i];
        // A source without a host pointer is a database variable, given by its offset in that
        // memory.
        const uint32_t a = s.host ? Watch_pseudo_addr(s.host) : DB_VIRTUAL_BASE + s.db_offset;
        if (a == 0)
            continue;
        VAR_ENTRY& e = var_registry[n++];
        e.address = a;
        e.name = s.name;
        for (int32_t k = 0; k < 3; ++k)
            e.dims[k] = static_cast<uint16_t>(s.dims[k] > VAR_DIM_MAX ? VAR_DIM_MAX : s.dims[k]);
        e.type = s.type;
        e.ndims = s.ndims;
    }
    var_registry[n++] = VAR_ENTRY{DYN_RAM_BASE, DYN_RECORD_NAME,
                                  {DYN_RECORD_DIMS[0], DYN_RECORD_DIMS[1], DYN_RECORD_DIMS[2]}, WT_POINTER, 3};
    var_registry[n++] = VAR_ENTRY{DB_VIRTUAL_BASE, STATIC_RECORD_NAME,
                                  {STATIC_RECORD_DIMS[0], STATIC_RECORD_DIMS[1], STATIC_RECORD_DIMS[2]}, WT_POINTER, 2};
    for (int32_t i = n; i < VAR_REGISTRY_RECORDS; ++i)
        var_registry[i] = VAR_ENTRY{};

    bo_len = 0;
    while (bo_len < VAR_REGISTRY_RECORDS && bo_len < VAR_REGISTRY_MAX && var_registry[bo_len].address != 0)
        ++bo_len;
    for (auto& d : bo_dimstart)
        d[0] = d[1] = d[2] = 1;

    // The address order, then the name order over the same records; a record at an address that
    // is already in the list stays out of both.
    bool in_list[VAR_REGISTRY_RECORDS] = {};
    bool empty = true;
    for (int32_t i = 0; i < bo_len; ++i) {
        bool duplicate = false;
        // The first record at an address wins, so a source at the very start of a region keeps
        // that region's own record out of the orders.
        for (int32_t j = 0; j < i && !duplicate; ++j)
            duplicate = in_list[j] && var_registry[j].address == var_registry[i].address;
        if (duplicate) {
            bo_prevaddr[i] = bo_nextaddr[i] = bo_prevname[i] = bo_nextname[i] = bo_len;
            continue;
        }
        in_list[i] = true;
        Insert_ordered(i, bo_prevaddr, bo_nextaddr, &bo_firstaddr, &bo_finaladdr, &empty,
                       [](int32_t a, int32_t b) { return var_registry[a].address < var_registry[b].address; });
    }
    // Starts the second list afresh; left false, the first name would be inserted into a list that
    // has no entries yet.
    empty = true;
    for (int32_t i = 0; i < bo_len; ++i)
        if (in_list[i])
            Insert_ordered(i, bo_prevname, bo_nextname, &bo_firstname, &bo_finalname, &empty,
                           [](int32_t a, int32_t b) { return Str_icmp(var_registry[a].name, var_registry[b].name) < 0; });
    bo_index = bo_firstname;
    Watch_select_variable(bo_firstname);
}

void Watch_select_variable(int32_t i)
{
    if (i < 0 || i >= bo_len)
        return;
    const VAR_ENTRY& e = var_registry[i];
    bo_index = i;
    std::snprintf(bo_shown_name, sizeof bo_shown_name, "%s", e.name);
    WATCH_VIEW& v = watch_views[0];
    v.address = e.address;
    // A type outside the table is shown as bytes, so the lookups below stay in range.
    const uint8_t type = e.type < WATCH_TYPE_COUNT ? e.type : static_cast<uint8_t>(WT_BYTE);
    v.code = type;
    v.size = WATCH_TYPE[type].size;
    v.width = WATCH_TYPE[type].width;
    // The variable's dimensions onto the slots: which variable dimension each slot shows.
    int32_t kinds[3] = {0, 0, 0};
    int32_t dim_of_slot[3] = {-1, -1, -1};
    switch (e.ndims) {
    case 1: {
        // A single dimension of characters runs across the columns, so it reads as text; other
        // types run down the rows.
        const int32_t slot = type == WT_CHAR ? 2 : 1;
        kinds[slot] = type == WT_CHAR ? WK_PKCOL : WK_PKROW;
        dim_of_slot[slot] = 0;
        break;
    }
    case 2:
        kinds[1] = WK_PKROW;
        kinds[2] = WK_PKCOL;
        dim_of_slot[1] = 0;
        dim_of_slot[2] = 1;
        break;
    case 3:
        kinds[0] = WK_PKGRP;
        kinds[1] = WK_PKROW;
        kinds[2] = WK_PKCOL;
        dim_of_slot[0] = 0;
        dim_of_slot[1] = 1;
        dim_of_slot[2] = 2;
        break;
    default: break;
    }
    int32_t counts[3] = {1, 1, 1};
    for (int32_t k = 0; k < 3; ++k)
        if (dim_of_slot[k] >= 0)
            counts[k] = e.dims[dim_of_slot[k]];
    Watch_set_peek_counts(counts);
    for (int32_t k = 0; k < 3; ++k) {
        v.kinds[k] = static_cast<uint8_t>(kinds[k]);
        // A slot with a kind also has a dimension assigned above, so the index is not -1 here.
        // Browsing and watching start from the same position.
        if (kinds[k])
            alt_browse_dim[kinds[k]] = alt_watch_dim[kinds[k]] = bo_dimstart[i][dim_of_slot[k]];
    }
    v.listed = e.ndims;
}

void Watch_mem_reset()
{
    peek_static = peek_dynamic = WATCH_REGION{};
    std::memset(var_registry, 0, sizeof var_registry);
    bo_index = -1;
    bo_len = 0;
    std::memset(bo_dimstart, 0, sizeof bo_dimstart);
    std::memset(bo_prevname, 0, sizeof bo_prevname);
    std::memset(bo_nextname, 0, sizeof bo_nextname);
    std::memset(bo_prevaddr, 0, sizeof bo_prevaddr);
    std::memset(bo_nextaddr, 0, sizeof bo_nextaddr);
    bo_firstname = bo_finalname = bo_firstaddr = bo_finaladdr = 0;
    std::memset(bo_shown_name, 0, sizeof bo_shown_name);
    // Together with bo_index at -1 this makes the next use rebuild everything; the old chunks are
    // out of reach once their count is 0.
    laid_out = false;
    chunk_count = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/watchmem", Watch_mem_reset};
}
