#include "host/host_reset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
