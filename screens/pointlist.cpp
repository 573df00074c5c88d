#include "screens/pointlist.h"

#include "host/host_reset.h"

BDPT_LIST_ENTRY bdpt_list[BDPT_LIST_SIZE];
uint8_t bdpt_list_len = 0;
uint8_t numDupes = 0;

const BDPT_LIST_ENTRY* Bdpt_list_entry(int64_t n)
{
    return n >= 1 && n <= bdpt_list_len && n <= BDPT_LIST_SIZE ? &bdpt_list[n - 1] : nullptr;
}

void Pointlist_reset()
{
    for (BDPT_LIST_ENTRY& e : bdpt_list)
        e = BDPT_LIST_ENTRY{};
    bdpt_list_len = 0;
    numDupes = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/pointlist", Pointlist_reset};
}
