#include "host/host_reset.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// The bounds of the program's zero-initialised data, set by the linker.
extern "C" char __bss_start[];
extern "C" char _end[];

namespace {
// Constant-initialised, so it is ready before the first registration, in whatever order the
// static objects of the program are constructed.  Kept sorted by rank, then name.
RESET_ENTRY reset_table[RESET_TABLE_SIZE] = {};
int32_t reset_count = 0;

bool Runs_before(const RESET_ENTRY& a, int32_t rank, const char* name)
{
    return a.rank != rank ? a.rank < rank : std::strcmp(a.name, name) < 0;
}

[[noreturn]] void Refuse(const char* why, const char* name)
{
    std::fprintf(stderr, "reset table: %s: %s\n", why, name ? name : "(no name)");
    std::abort();
}
}

void Reset_register(int32_t rank, const char* name, RESET_FN fn)
{
    if (!name || !fn)
        Refuse("entry without a name or function", name);
    if (Reset_find(name))
        Refuse("second entry of one name", name);
    if (reset_count >= RESET_TABLE_SIZE)
        Refuse("table full", name);
    int32_t at = reset_count;
    while (at > 0 && !Runs_before(reset_table[at - 1], rank, name)) {
        reset_table[at] = reset_table[at - 1];
        --at;
    }
    reset_table[at] = RESET_ENTRY{rank, name, fn};
    ++reset_count;
}

void Reset_all()
{
    for (int32_t i = 0; i < reset_count; ++i)
        reset_table[i].fn();
}

namespace {
// Below this many whole pages a table is cleared by hand: handing pages back costs a system call.
constexpr size_t ZERO_PAGES_MIN = 4;

// The part of the zero-initialised data that is anonymous memory (pages with no file behind
// them, which the system gives again as zeros), read once from the process's memory map; the
// page that the data shares with the initialised data before it is left out.  Computed once per
// process run, the same for every run of the table.
struct ANON_RANGE {
    uintptr_t lo = 0;
    uintptr_t hi = 0;
};

ANON_RANGE Zero_data_pages()
{
    ANON_RANGE r;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t lo = (reinterpret_cast<uintptr_t>(__bss_start) + page - 1) & ~(page - 1);
    const uintptr_t hi = reinterpret_cast<uintptr_t>(_end) & ~(page - 1);
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps || lo >= hi) {
        if (maps)
            std::fclose(maps);
        return r;
    }
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        uintptr_t from = 0, to = 0;
        char perms[8] = "";
        unsigned long long inode = 0;
        // "from-to perms offset dev inode [path]": anonymous memory has inode 0 and no path.
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s %*s %*s %llu", &from, &to, perms, &inode) != 4)
            continue;
        const char* path = std::strchr(line, '/');
        if (inode != 0 || path || perms[0] != 'r' || perms[1] != 'w' || perms[3] != 'p')
            continue;
        if (from <= lo && lo < to) {
            r.lo = lo;
            r.hi = hi < to ? hi : to;
            break;
        }
    }
    std::fclose(maps);
    return r;
}
}

void Reset_zero(void* data, size_t size)
{
    static const ANON_RANGE anon = Zero_data_pages();
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t end = begin + size;
    // The whole pages of the table inside the anonymous zero-initialised data.
    uintptr_t lo = (begin + page - 1) & ~(page - 1);
    uintptr_t hi = end & ~(page - 1);
    if (lo < anon.lo)
        lo = anon.lo;
    if (hi > anon.hi)
        hi = anon.hi;
    if (hi <= lo || hi - lo < ZERO_PAGES_MIN * page ||
        ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED) != 0) {
        std::memset(data, 0, size);
        return;
    }
    std::memset(data, 0, lo - begin);
    std::memset(reinterpret_cast<void*>(hi), 0, end - hi);
}

int32_t Reset_count() { return reset_count; }

const RESET_ENTRY* Reset_entry(int32_t i)
{
    return i >= 0 && i < reset_count ? &reset_table[i] : nullptr;
}

const RESET_ENTRY* Reset_find(const char* name)
{
    if (!name)
        return nullptr;
    for (int32_t i = 0; i < reset_count; ++i)
        if (std::strcmp(reset_table[i].name, name) == 0)
            return &reset_table[i];
    return nullptr;
}
