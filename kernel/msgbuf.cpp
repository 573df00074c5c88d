// Message buffers, their pools and the buffer and task statistics.
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstring>

// Passed to Os_buffer_alloc, which ignores them: all five pools draw on the same arena and differ
// only in their statistics.
int32_t pool_handle[5] = {10001, 10002, 10003, 10004, 10005};

MSG_STATS msg_stats_plain;
int32_t dbg_buff_get_buffer_ok = 0;
int32_t dbg_buff_get_buffer_bad = 0;
int32_t dbg_buff_ajbfre_new_ok = 0;
int32_t dbg_buff_ajbfre_new_bad = 0;

int32_t os_buffer_limit = OS_BUFFER_BLOCKS;
int32_t os_buffers_out = 0;

namespace {
// Guards the row functions below, which index from id 200 without a check. MAST (199) and ids
// above 237 get no task statistics.
bool Task_in_range(TASK_ID id) { return id >= TASK_ID_FIRST && id <= TASK_ID_LAST_SENDABLE; }

// The statistics rows that a call updates now: the parameters once the database is accessible,
// else the plain copies.
int32_t* Pool_row(int pool)
{
    return (ok_to_access_db ? kp.info_pool_buffers : msg_stats_plain.pool) + pool * 4;
}
int32_t* Task_row(TASK_ID id)
{
    return (ok_to_access_db ? kp.info_task_task_buffers : msg_stats_plain.task) + (id - 200) * 5;
}
int32_t* Timer_row(TASK_ID id)
{
    return (ok_to_access_db ? kp.info_task_timer_buffers : msg_stats_plain.timer) + (id - 200) * 3;
}
int32_t* Exec_row(TASK_ID id)
{
    return (ok_to_access_db ? kp.info_task_execute_time : msg_stats_plain.exec) + (id - 200) * 2;
}

// Stops at zero, because a message may be given back whose arrival was not counted, for instance
// when statistics were switched on in between.
void Lower(int32_t& v)
{
    if (v > 0)
        --v;
}

// Pool whose statistics a message kind belongs to.
int Pool_of_kind(int kind)
{
    // A buffer does not record the pool it came from, so its release is booked by message kind.
    // Kinds without a case of their own count as task messages.
    switch (kind) {
    case MSG_ALARM: return POOL_ALARM;
    case MSG_TIMER: return POOL_TIMER;
    case MSG_KEYBOARD: return POOL_KEYB;
    case 6: return POOL_NODE;
    default: return POOL_TASK;
    }
}

bool Counted_as_task_msg(int kind) { return kind == 0 || kind == 4 || kind == 5 || kind == 7; }

// The keyboard pool has no limit and yields a null pointer, which the caller must test.
int32_t* Fail_limit(int pool)
{
    switch (pool) {
    case POOL_TASK: return kp.syst_max_buff_fail_task;
    case POOL_TIMER: return kp.syst_max_buff_fail_timer;
    case POOL_NODE: return kp.syst_max_buff_fail_lon;
    case POOL_ALARM: return kp.syst_max_buff_fail_alarm;
    default: return nullptr;
    }
}

int Reset_cause(int pool)
{
    switch (pool) {
    case POOL_TASK: return 6;
    case POOL_TIMER: return 7;
    case POOL_NODE: return 8;
    default: return 0;
    }
}
}

namespace {
// Buffers come from one fixed arena with a free list: a task that looks at a message it has
// already given back (the scheduler's dumps do) reads pool memory, never freed heap, and a
// buffer given back twice or never taken is refused instead of corrupting the list.
MSG_BUF os_buffer_arena[OS_BUFFER_BLOCKS];
uint16_t os_free_list[OS_BUFFER_BLOCKS];
uint8_t os_in_use[OS_BUFFER_BLOCKS];
int32_t os_free_count = -1;   // -1: the free list is not built yet

void Os_buffer_init()
{
    for (int i = 0; i < OS_BUFFER_BLOCKS; ++i) {
        // Filled in reverse because blocks are taken from the end: the last entry holds 0, so
        // block 0 goes out first.
        os_free_list[i] = static_cast<uint16_t>(OS_BUFFER_BLOCKS - 1 - i);
        os_in_use[i] = 0;
    }
    os_free_count = OS_BUFFER_BLOCKS;
    os_buffers_out = 0;
}
}

int Os_buffer_alloc(int32_t, MSG_BUF** out)
{
    *out = nullptr;
    // The list is built on first use, so a buffer can be taken before any reset has run.
    if (os_free_count < 0)
        Os_buffer_init();
    // Two separate bounds: os_buffer_limit can be set below the arena size to provoke exhaustion,
    // while the free count protects the list itself.
    if (os_buffers_out >= os_buffer_limit || os_free_count == 0)
        return 8;
    const uint16_t i = os_free_list[--os_free_count];
    os_in_use[i] = 1;
    ++os_buffers_out;
    // Zero-filled, so header fields a sender leaves alone never carry old contents.
    std::memset(&os_buffer_arena[i], 0, sizeof(MSG_BUF));
    *out = &os_buffer_arena[i];
    return 0;
}

int Os_buffer_free(MSG_BUF* buf)
{
    if (!buf)
        return KERR_NO_BUFFER;
    if (os_free_count < 0)
        Os_buffer_init();
    const uintptr_t base = reinterpret_cast<uintptr_t>(os_buffer_arena);
    const uintptr_t p = reinterpret_cast<uintptr_t>(buf);
    // The remainder test refuses pointers into the middle of a block, such as one to its payload,
    // 16 bytes in.
    if (p < base || p >= base + sizeof os_buffer_arena || (p - base) % sizeof(MSG_BUF) != 0)
        return OS_BUFFER_BAD_FREE;
    const size_t i = (p - base) / sizeof(MSG_BUF);
    // A block that is already free must not enter the list again, or two later takes would receive
    // the same memory.
    if (!os_in_use[i])
        return OS_BUFFER_BAD_FREE;
    os_in_use[i] = 0;
    os_free_list[os_free_count++] = static_cast<uint16_t>(i);
    --os_buffers_out;
    return 0;
}

void Os_buffer_reset() { Os_buffer_init(); }

// Returns 1 for success and 0 for failure, the reverse of Os_buffer_alloc. On failure the caller's
// pointer is null.
int Get_buffer(int pool, MSG_BUF** out)
{
    MSG_BUF* b = nullptr;
    if (out)
        *out = nullptr;
    if (pool < 0 || pool > 4 || !out) {
        ++dbg_buff_get_buffer_bad;
        return 0;
    }
    const bool ok = Os_buffer_alloc(pool_handle[pool], &b) == 0;
    if (ok)
        ++dbg_buff_get_buffer_ok;
    else
        ++dbg_buff_get_buffer_bad;
    // Keyboard buffers stay out of the pool statistics; Release_buffer skips them too, so gets and
    // frees remain comparable.
    if (pool != POOL_KEYB) {
        if (Msg_stats_on())
            ++Pool_row(pool)[ok ? POOL_GETS : POOL_FAILURES];
        if (!ok && ok_to_access_db) {
            int32_t* row = kp.info_pool_buffers + pool * 4;
            const int32_t* limit = Fail_limit(pool);
            // With the default limit of 5000, failure 5001 prints the error, sets the count back
            // to 0 and adds one failure alarm, so the next alarm needs another 5001 failures.
            if (limit && row[POOL_FAILURES] > *limit) {
                PcPrintf("ERROR: %d Get_buffer(%d) failures!\n", row[POOL_FAILURES], pool);
                row[POOL_FAILURES] = 0;
                ++row[POOL_FAIL_ALARMS];
                // Reset_cause has no code for the alarm pool and would return 0, wiping out a
                // cause stored earlier by another pool.
                if (pool != POOL_ALARM)
                    *kp.rese_last_reset_cause = Reset_cause(pool);
            }
        }
    }
    *out = b;
    return ok ? 1 : 0;
}

// Books the give-back under the consuming task and then frees the block. The header has to be read
// before the free, since afterwards the block may be handed out again.
int32_t Release_buffer(MSG_BUF* buf, TASK_ID id)
{
    if (!Msg_stats_on()) {
        int32_t r = Os_buffer_free(buf);
        ++(r == 0 ? dbg_buff_ajbfre_new_ok : dbg_buff_ajbfre_new_bad);
        return r;
    }
    if (!buf) {
        ++dbg_buff_ajbfre_new_bad;
        if (ok_to_access_db) {
            ++kp.info_trashed_message[2];
            kp.info_trashed_message[3] = static_cast<uint8_t>(id);
        }
        return KERR_NO_BUFFER;
    }
    const int kind = buf->kind;
    // No message kind lies above 7, so the header is not believed and no pool or task row is
    // touched. The block is still freed below.
    if (kind > 7) {
        if (ok_to_access_db) {
            ++kp.info_trashed_message[4];
            kp.info_trashed_message[5] = static_cast<uint8_t>(id);
            // The first 28 bytes are kept as evidence; from offset 100 they exactly fill the
            // 128-byte record.
            std::memcpy(kp.info_trashed_message + 100, buf, 28);
        }
    } else if (kind != MSG_KEYBOARD) {
        // Alarm messages and kind 6 change no task row; they show up only in their pool's frees.
        if (Task_in_range(id)) {
            if (Counted_as_task_msg(kind)) {
                int32_t* row = Task_row(id);
                Lower(row[TSK_OUTSTANDING]);
                ++row[TSK_GIVEN_BACK];
            } else if (kind == MSG_TIMER) {
                int32_t* row = Timer_row(id);
                Lower(row[TMR_OUTSTANDING]);
                ++row[TMR_GIVEN_BACK];
            }
        }
        ++Pool_row(Pool_of_kind(kind))[POOL_FREES];
    }
    int32_t r = Os_buffer_free(buf);
    ++(r == 0 ? dbg_buff_ajbfre_new_ok : dbg_buff_ajbfre_new_bad);
    if (r != 0 && ok_to_access_db)
        ++*kp.info_buffer_free_error;
    return r;
}

// Must run before the receiver can release the buffer: Release_buffer lowers the outstanding
// count, and Lower would ignore a decrement that came first.
void Count_task_msg(const MSG_BUF* buf, TASK_ID id)
{
    if (!buf || !Msg_stats_on() || !Task_in_range(id))
        return;
    int32_t* row = Task_row(id);
    if (Counted_as_task_msg(buf->kind)) {
        ++row[TSK_OUTSTANDING];
        ++row[TSK_RECEIVED];
        row[TSK_SOURCE] = buf->source;
        row[TSK_CODE] = buf->code;
        if (ok_to_access_db && buf->command == CMD_NO_RECEIVER) {
            int32_t& e = kp.erro_no_receiver[id - 200];
            // Packs the source and a three-digit counter into one number: source 5 with 5007
            // stored becomes 5008, and after 5999 the counter wraps to 5000. A different source
            // takes over the running counter.
            e = buf->source * 1000 + (e + 1) % 1000;
        }
    } else {
        // Other kinds overwrite the last source and code with 0, which differs from the -1 that
        // Clear_msg_stats uses for "nothing noted".
        row[TSK_SOURCE] = 0;
        row[TSK_CODE] = 0;
    }
}

void Count_timer_msg(const MSG_BUF*, TASK_ID id)
{
    if (!Msg_stats_on() || !Task_in_range(id))
        return;
    int32_t* row = Timer_row(id);
    ++row[TMR_OUTSTANDING];
    ++row[TMR_RECEIVED];
}

// Books a complete take and give-back of a task buffer without touching the arena. The outstanding
// count is lowered even with statistics off, so it does not stay high for a finished message.
void Count_msg_done(TASK_ID id)
{
    ++dbg_buff_get_buffer_ok;
    ++dbg_buff_ajbfre_new_ok;
    const bool on = Msg_stats_on();
    if (on) {
        ++Pool_row(POOL_TASK)[POOL_GETS];
        ++Pool_row(POOL_TASK)[POOL_FREES];
    }
    if (Task_in_range(id)) {
        int32_t* row = Task_row(id);
        Lower(row[TSK_OUTSTANDING]);
        if (on)
            ++row[TSK_GIVEN_BACK];
    }
}

void Note_task_run(TASK_ID id)
{
    if (!Task_in_range(id) || !Msg_stats_on())
        return;
    DATE_TIME t;
    Get_time_of_day(&t);   // the controller's clock, not the host's zone
    int32_t* row = Exec_row(id);
    ++row[EXE_RUNS];
    // Packs day and time as decimal digits: day 17 at 09:05:30 gives 17090530. The largest value,
    // 31235959, fits the 32-bit field.
    row[EXE_STAMP] = t.day * 1000000 + t.hour * 10000 + t.minute * 100 + t.second;
}

// The -1 marks let Accumulate_msg_stats tell an unused entry from a real 0 and leave the
// parameter's older value alone.
void Clear_msg_stats()
{
    std::memset(&msg_stats_plain, 0, sizeof msg_stats_plain);
    for (int t = 0; t < KP_TASKS; ++t) {
        msg_stats_plain.task[t * 5 + TSK_SOURCE] = -1;
        msg_stats_plain.task[t * 5 + TSK_CODE] = -1;
        msg_stats_plain.exec[t * 2 + EXE_STAMP] = -1;
    }
}

void Accumulate_msg_stats()
{
    // The exact opposite of Msg_stats_on: with the database accessible and statistics disabled,
    // the plain copies are neither added nor cleared.
    if (!*kp.syst_bufstats_enable_pc && ok_to_access_db)
        return;
    MSG_STATS& p = msg_stats_plain;
    for (int i = 0; i < KP_POOLS * 4; ++i)
        kp.info_pool_buffers[i] += p.pool[i];
    for (int t = 0; t < KP_TASKS; ++t) {
        int32_t* task = kp.info_task_task_buffers + t * 5;
        const int32_t* ptask = p.task + t * 5;
        task[TSK_RECEIVED] += ptask[TSK_RECEIVED];
        task[TSK_GIVEN_BACK] += ptask[TSK_GIVEN_BACK];
        // Outstanding is a current level, not a running total, so it replaces the parameter's
        // value where the counters around it are added.
        task[TSK_OUTSTANDING] = ptask[TSK_OUTSTANDING];
        if (ptask[TSK_SOURCE] != -1)
            task[TSK_SOURCE] = ptask[TSK_SOURCE];
        if (ptask[TSK_CODE] != -1)
            task[TSK_CODE] = ptask[TSK_CODE];

        int32_t* timer = kp.info_task_timer_buffers + t * 3;
        const int32_t* ptimer = p.timer + t * 3;
        timer[TMR_RECEIVED] += ptimer[TMR_RECEIVED];
        timer[TMR_GIVEN_BACK] += ptimer[TMR_GIVEN_BACK];
        timer[TMR_OUTSTANDING] = ptimer[TMR_OUTSTANDING];

        int32_t* exec = kp.info_task_execute_time + t * 2;
        const int32_t* pexec = p.exec + t * 2;
        exec[EXE_RUNS] += pexec[EXE_RUNS];
        if (pexec[EXE_STAMP] != -1)
            exec[EXE_STAMP] = pexec[EXE_STAMP];
    }
    // The plain copies are added in once; what they held now lives in the parameters.
    Clear_msg_stats();
}

void Fill_data_msg(MSG_BUF* m, uint16_t destination, const void* data, uint16_t length,
                   uint16_t source, uint16_t code, uint8_t sub_address, uint8_t tag,
                   uint8_t command, uint8_t mode)
{
    // Longer data is cut to 528 bytes without notice, and the header then carries the shortened
    // length.
    if (length > MSG_PAYLOAD_MAX)
        length = MSG_PAYLOAD_MAX;
    m->kind = MSG_DATA;
    m->aux = 0;
    m->code = code;
    m->source = source;
    m->destination = destination;
    m->sub_address = sub_address;
    m->tag = tag;
    Msg_set_port_mode(m, this_81_connport, mode);
    m->command = command;
    m->length = length;
    // With a null data pointer the length still stands in the header and the payload keeps its
    // contents, which are zeros in a freshly taken buffer.
    if (data && length)
        std::memcpy(m->payload, data, length);
}

namespace {
// Common path of the four builders below. The 8-bit length limits them to 255 payload bytes, well
// under what Fill_data_msg accepts.
int Route_data_msg(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                   uint16_t code, uint8_t sub_address, uint8_t tag, uint8_t command, uint8_t mode)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return 0;
    Fill_data_msg(m, destination, data, length, source, code, sub_address, tag, command, mode);
    // The router has the message from here on, so the buffer must not be touched afterwards.
    Send_task_msg(m);
    return 1;
}
}

int Send_data_msg_mode(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                       uint16_t code, uint8_t tag, uint8_t command, uint8_t mode)
{
    return Route_data_msg(destination, data, length, source, code, 0, tag, command, mode);
}

int Send_data_msg(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                  uint16_t code, uint8_t tag, uint8_t command)
{
    return Route_data_msg(destination, data, length, source, code, 0, tag, command, 2);
}

int Send_data_msg_ch20(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                       uint16_t code, uint8_t tag)
{
    return Route_data_msg(destination, data, length, source, code, 0, tag, CMD_LONG_NODE, 2);
}

int Send_data_msg_ch2(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                      uint16_t code)
{
    // Sub-address 255 addresses all channels, where the other builders send 0; the tag is fixed at
    // 23.
    return Route_data_msg(destination, data, length, source, code, 255, 23, CMD_UNIT, 2);
}

void Send_key_msg(uint8_t key)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_KEYB, &m))
        return;
    m->kind = MSG_KEYBOARD;
    m->aux = key;
    ajsend(MMIT_ID, 2, &m);
}

namespace {
// Every buffer free, the full arena usable, statistics and counters cleared.
void Msgbuf_reset()
{
    // Buffers still held elsewhere become void here: giving one back is refused as long as its
    // block is free.
    Os_buffer_init();
    os_buffer_limit = OS_BUFFER_BLOCKS;
    // Clears only the plain copies and never reads `kp`, so this reset does not depend on running
    // before or after Kernel_vars_reset.
    Clear_msg_stats();
    dbg_buff_get_buffer_ok = 0;
    dbg_buff_get_buffer_bad = 0;
    dbg_buff_ajbfre_new_ok = 0;
    dbg_buff_ajbfre_new_bad = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/msgbuf", Msgbuf_reset};
}
