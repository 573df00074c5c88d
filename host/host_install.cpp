/*
 * Keeps install functions in a fixed array that is sorted at each insertion, so a run is a plain
 * walk from the front. Install_register fills it, Install_ranks calls the rows of a rank range,
 * and the lookups return pointers into the same array. A later registration can shift rows, so
 * such a pointer names a steady row only once registration has ended.
 */
#include "host/host_install.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Constant-initialised, so it is ready before the first registration, in whatever order the
// static objects of the program are constructed.  Kept sorted by rank, then name.
INSTALL_ENTRY install_table[INSTALL_TABLE_SIZE] = {};
int32_t install_count = 0;

bool Runs_before(const INSTALL_ENTRY& a, int32_t rank, const char* name)
{
    return a.rank != rank ? a.rank < rank : std::strcmp(a.name, name) < 0;
}

[[noreturn]] void Refuse(const char* why, const char* name)
{
    // The name can be null here, and %s needs a real string.
    std::fprintf(stderr, "install table: %s: %s\n", why, name ? name : "(no name)");
    std::abort();
}
}  // namespace

void Install_register(int32_t rank, const char* name, INSTALL_FN fn)
{
    if (!name || !fn)
        Refuse("entry without a name or function", name);
    if (rank < INSTALL_RANK_FIRST || rank > INSTALL_RANK_LAST)
        Refuse("rank outside the table", name);
    if (Install_find(name))
        Refuse("second entry of one name", name);
    if (install_count >= INSTALL_TABLE_SIZE)
        Refuse("table full", name);
    int32_t at = install_count;
    // Opens the gap from the end: with (1, "b") and (2, "a") stored, adding (1, "c") moves only
    // (2, "a") and lands at index 1.
    while (at > 0 && !Runs_before(install_table[at - 1], rank, name)) {
        install_table[at] = install_table[at - 1];
        --at;
    }
    // Only the name's pointer is kept, so its text must outlive the table.
    install_table[at] = INSTALL_ENTRY{rank, name, fn};
    ++install_count;
}

void Install_ranks(int32_t first, int32_t last)
{
    for (int32_t i = 0; i < install_count; ++i)
        if (install_table[i].rank >= first && install_table[i].rank <= last)
            install_table[i].fn();
}

void Install_all() { Install_ranks(INSTALL_RANK_FIRST, INSTALL_RANK_LAST); }

int32_t Install_count() { return install_count; }

const INSTALL_ENTRY* Install_entry(int32_t i)
{
    return i >= 0 && i < install_count ? &install_table[i] : nullptr;
}

const INSTALL_ENTRY* Install_find(const char* name)
{
    if (!name)
        return nullptr;
    for (int32_t i = 0; i < install_count; ++i)
        if (std::strcmp(install_table[i].name, name) == 0)
            return &install_table[i];
    return nullptr;
}
