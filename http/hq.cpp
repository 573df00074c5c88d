#include "http/hq.h"
#include "kernel/kernel.h"
#include "host/host_reset.h"

int32_t hq_sghq_sem = 0;
int32_t hq_rhqb_sem = 0;

namespace {
bool hq_ready = false;

// Not set up: the next Hq_init creates the semaphores again.
void Hq_reset()
{
    hq_sghq_sem = 0;
    hq_rhqb_sem = 0;
    hq_ready = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/hq", Hq_reset};
}

int32_t Hq_init()
{
    if (hq_ready)
        return 0;
    if (Sem_create(&hq_sghq_sem, "SGHQ", 0) != 0 || Sem_create(&hq_rhqb_sem, "RHQB", -1) != 0)
        return 0;
    hq_ready = true;
    return 1;
}
