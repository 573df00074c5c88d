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
// The clients waiting their turn, longest waiting first, and when each last asked.
struct HQ_WAITER {
    char client[WEB_CLIENT_TEXT_SIZE];
    uint32_t asked;
};
HQ_WAITER waiters[HQ_WAITERS_MAX];
int32_t waiter_count = 0;
// The clients whose last query was weighed, the one weighed longest ago first: collected or not.
struct HQ_LAST_QUERY {
    char client[WEB_CLIENT_TEXT_SIZE];
    bool collected;
};
HQ_LAST_QUERY last_queries[HQ_LAST_QUERIES_MAX];
int32_t last_query_count = 0;

// Not set up: the next Hq_init creates the semaphores again and clears the state.
void Hq_reset()
{
    hq_sghq_sem = 0;
    hq_rhqb_sem = 0;
    hq_ready = false;
    hq_file_mode = false;
    hq_next_query_id = 1;
    hq_state = HQ_STATE{};
    waiter_count = 0;
    last_query_count = 0;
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

namespace {
void Drop_waiter(int32_t at)
{
    for (int32_t k = at; k + 1 < waiter_count; ++k)
        waiters[k] = waiters[k + 1];
    --waiter_count;
}

// The waiters that stopped asking leave the line; the others keep their order.
void Drop_stale_waiters(uint32_t now)
{
    int32_t kept = 0;
    for (int32_t k = 0; k < waiter_count; ++k)
        if (now - waiters[k].asked < HQ_TURN_SECONDS)
            waiters[kept++] = waiters[k];
    waiter_count = kept;
}

// The place of `client` in the line, -1 when it does not wait.
int32_t Waiter_of(const char* client)
{
    for (int32_t k = 0; k < waiter_count; ++k)
        if (std::strcmp(waiters[k].client, client) == 0)
            return k;
    return -1;
}

// `client` at the end of the line; a full line first gives up the waiter that asked least recently.
void Add_waiter(const char* client, uint32_t now)
{
    if (waiter_count == HQ_WAITERS_MAX) {
        int32_t quietest = 0;
        for (int32_t k = 1; k < waiter_count; ++k)
            if (now - waiters[k].asked > now - waiters[quietest].asked)
                quietest = k;
        Drop_waiter(quietest);
    }
    HQ_WAITER& w = waiters[waiter_count++];
    std::snprintf(w.client, sizeof w.client, "%s", client);
    w.asked = now;
}
}  // namespace

namespace {
int32_t Last_query_of(const char* client)
{
    for (int32_t k = 0; k < last_query_count; ++k)
        if (std::strcmp(last_queries[k].client, client) == 0)
            return k;
    return -1;
}

// The client's last query was collected, or not.
void Note_last_query(const char* client, bool collected)
{
    if (!client[0])
        return;
    int32_t at = Last_query_of(client);
    if (at < 0 && last_query_count == HQ_LAST_QUERIES_MAX)
        at = 0;   // the one weighed longest ago is forgotten
    if (at >= 0) {
        for (int32_t k = at; k + 1 < last_query_count; ++k)
            last_queries[k] = last_queries[k + 1];
        --last_query_count;
    }
    HQ_LAST_QUERY& q = last_queries[last_query_count++];
    std::snprintf(q.client, sizeof q.client, "%s", client);
    q.collected = collected;
}

// The engine goes to a new query: the last one's client collected it, or did not.
void Weigh_last_query()
{
    const bool finished = hq_state.status == HQ_MORE || hq_state.status == HQ_COMPLETE;
    if (finished || hq_state.status == HQ_RUNNING || hq_state.status == HQ_ABORTING)
        Note_last_query(hq_state.client, finished && hq_state.taken);
}

// The place in line whose turn it is: the first whose last query was collected, else the first
// that has had none, else the first.
int32_t Turn_of_line()
{
    int32_t unknown = -1;
    for (int32_t k = 0; k < waiter_count; ++k) {
        const int32_t q = Last_query_of(waiters[k].client);
        if (q >= 0 && last_queries[q].collected)
            return k;
        if (q < 0 && unknown < 0)
            unknown = k;
    }
    return unknown >= 0 ? unknown : 0;
}
}  // namespace

bool Hq_may_start(const char* client)
{
    const uint32_t now = Now();
    Drop_stale_waiters(now);
    int32_t place = Waiter_of(client);
    if (place >= 0)
        waiters[place].asked = now;
    const bool free = !Hq_busy();
    int32_t turn = Turn_of_line();
    if (free) {
        // The one whose turn it is gives way when it does not claim it.
        while (waiter_count > 0 && place != turn && now - waiters[turn].asked >= HQ_CLAIM_SECONDS) {
            Drop_waiter(turn);
            if (place > turn)
                --place;
            turn = Turn_of_line();
        }
    }
    if (free && (waiter_count == 0 || place == turn)) {
        if (place >= 0)
            Drop_waiter(place);   // its turn has come
        Weigh_last_query();
        return true;
    }
    if (place < 0)
        Add_waiter(client, now);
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
