#include "http/hq.h"
#include "kernel/kernel.h"

int32_t hq_sghq_sem = 0;
int32_t hq_rhqb_sem = 0;

namespace {
bool hq_ready = false;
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
