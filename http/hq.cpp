#include "http/hq.h"

#include "host/host_reset.h"
#include "kernel/kernel.h"

#include <cstdio>
#include <cstring>

int32_t hq_sghq_sem = 0;
int32_t hq_rhqb_sem = 0;
HQ_STATE hq_state;
uint8_t hq_buffer[HQ_BUFFER_SIZE];
bool hq_ready = false;
bool hq_file_mode = false;
uint32_t hq_next_query_id = 1;

namespace {
// The client waiting its turn ("" when none), and when it was last refused.
char waiting_client[WEB_CLIENT_TEXT_SIZE];
uint32_t waiting_since = 0;

// Not set up: the next Hq_init creates the semaphores again and clears the state.
void Hq_reset()
{
    hq_sghq_sem = 0;
    hq_rhqb_sem = 0;
    hq_ready = false;
    hq_file_mode = false;
    hq_next_query_id = 1;
    hq_state = HQ_STATE{};
    waiting_client[0] = '\0';
    waiting_since = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/hq", Hq_reset};

uint32_t Now() { return Time_to_seconds(); }

// Runs fn under the lock for the current query only: 25 before Hq_init, 32 for another id.
template <class F>
int32_t With_query(uint32_t query_id, F fn)
{
    if (!hq_ready)
        return HQ_NOT_READY;
    Hq_lock();
    int32_t result = HQ_BAD_ID;
    if (query_id == hq_state.query_id)
        result = fn();
    Hq_unlock();
    return result;
}
}  // namespace

int32_t Hq_init()
{
    if (hq_ready)
        return 0;
    if (Sem_create(&hq_sghq_sem, "SGHQ", 0) != 0) {
        hq_sghq_sem = 0;
        return 0;
    }
    if (Sem_create(&hq_rhqb_sem, "RHQB", -1) != 0) {
        hq_rhqb_sem = 0;
        return 0;
    }
    hq_state = HQ_STATE{};
    hq_ready = true;
    return 1;
}

void Hq_lock() { Sem_take(hq_rhqb_sem); }
void Hq_unlock() { Sem_give(hq_rhqb_sem); }

bool Hq_busy()
{
    // Unsigned differences: a time later than now counts as old.
    const uint32_t now = Now();
    switch (hq_state.status) {
    case HQ_RUNNING: return now - hq_state.touched < HQ_STALE_SECONDS;
    case HQ_MORE:
    case HQ_COMPLETE: return hq_state.taken == 0 && now - hq_state.finished < HQ_COLLECT_SECONDS;
    case HQ_ABORTING: return true;
    default: return false;
    }
}

bool Hq_may_start(const char* client)
{
    const uint32_t now = Now();
    const bool waits = waiting_client[0] && now - waiting_since < HQ_TURN_SECONDS;
    const bool is_waiting = waits && std::strcmp(client, waiting_client) == 0;
    const bool uncollected = (hq_state.status == HQ_MORE || hq_state.status == HQ_COMPLETE) && hq_state.taken == 0;
    if (!Hq_busy() && (!uncollected || !waits || is_waiting)) {
        if (is_waiting)
            waiting_client[0] = '\0';   // its turn has come
        return true;
    }
    if (std::strcmp(client, hq_state.client) != 0 && (!waits || is_waiting)) {
        std::snprintf(waiting_client, sizeof waiting_client, "%s", client);
        waiting_since = now;
    }
    return false;
}

int32_t Hq_query_status(uint32_t query_id, HQ_STATUS_RECORD* out)
{
    return With_query(query_id, [&] {
        if (hq_state.status != HQ_MORE && hq_state.status != HQ_COMPLETE)
            return HQ_NO_DATA;
        out->data = hq_state.data;
        out->length = hq_state.sample_size * hq_state.count + HQ_ID_BYTES;
        out->compress = hq_state.request.compress;
        hq_state.taken = 1;
        return HQ_OK;
    });
}

int32_t Hq_copy_result(uint32_t query_id, HQ_STATE* out)
{
    return With_query(query_id, [&] {
        *out = hq_state;
        return HQ_OK;
    });
}

int32_t Hq_touch_query(uint32_t query_id)
{
    return With_query(query_id, [&] {
        hq_state.touched = Now();
        return HQ_OK;
    });
}

int32_t Hq_abort_query(uint32_t query_id)
{
    return With_query(query_id, [&] {
        if (hq_state.status == HQ_RUNNING)
            hq_state.status = HQ_ABORTING;
        else if (hq_state.status == HQ_MORE || hq_state.status == HQ_COMPLETE)
            hq_state.status = HQ_IDLE;
        return HQ_OK;
    });
}
