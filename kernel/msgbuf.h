// Message buffers: the 544-byte records in which tasks, timers, the host and the web front end
// tell each other things, taken from five pools and given back by whoever consumes them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/kvars.h"

using TASK_ID = int32_t;

constexpr size_t MSG_PAYLOAD_MAX = 528;

#pragma pack(push, 1)
struct MSG_BUF {
    uint16_t kind;          // MSG_KIND
    uint16_t aux;           // key code of a keyboard message, else 0
    uint16_t code;          // what the message asks or answers; a timer message's id
    uint16_t source;        // unit address << 8 | task id
    uint16_t destination;   // unit address << 8 | task id or field-node number
    uint8_t sub_address;    // node or channel detail, 255 = all
    uint8_t tag;            // sender's marker, echoed by replies
    uint8_t flags;          // bits 7-6 link port, bits 1-0 mode
    uint8_t command;        // command code
    uint16_t length;        // payload bytes, 0 to 528
    uint8_t payload[MSG_PAYLOAD_MAX];
};
#pragma pack(pop)
static_assert(sizeof(MSG_BUF) == 544);
static_assert(offsetof(MSG_BUF, code) == 4);
static_assert(offsetof(MSG_BUF, destination) == 8);
static_assert(offsetof(MSG_BUF, sub_address) == 10);
static_assert(offsetof(MSG_BUF, flags) == 12);
static_assert(offsetof(MSG_BUF, command) == 13);
static_assert(offsetof(MSG_BUF, length) == 14);
static_assert(offsetof(MSG_BUF, payload) == 16);

enum MSG_KIND : uint16_t {
    MSG_DATA = 0,
    MSG_ALARM = 1,
    MSG_TIMER = 2,
    MSG_KEYBOARD = 3,
    MSG_REFUSED_LENGTH = 5,
    MSG_INITIALIZE = 7,
};

// Command codes of the header.
constexpr uint8_t CMD_WRITE = 0;
constexpr uint8_t CMD_READ = 1;
constexpr uint8_t CMD_UNIT = 2;
constexpr uint8_t CMD_LONG_NODE = 20;
constexpr uint8_t CMD_REPLY = 32;
constexpr uint8_t CMD_NO_RECEIVER = 80;

inline int Msg_port(const MSG_BUF* m) { return m->flags >> 6; }
inline int Msg_mode(const MSG_BUF* m) { return m->flags & 3; }
inline void Msg_set_port_mode(MSG_BUF* m, int port, int mode)
{
    m->flags = static_cast<uint8_t>(((port & 3) << 6) | (mode & 3));
}

// Pools: 0 task and data messages, 1 timer, 2 keyboard, 3 node network, 4 alarm.
constexpr int POOL_TASK = 0, POOL_TIMER = 1, POOL_KEYB = 2, POOL_NODE = 3, POOL_ALARM = 4;
extern int32_t pool_handle[5];   // 10001 to 10005

// Fields of a pool's statistics row.
constexpr int POOL_GETS = 0, POOL_FREES = 1, POOL_FAILURES = 2, POOL_FAIL_ALARMS = 3;
// Fields of a task's task-message row and timer-message row.
constexpr int TSK_RECEIVED = 0, TSK_GIVEN_BACK = 1, TSK_OUTSTANDING = 2, TSK_SOURCE = 3, TSK_CODE = 4;
constexpr int TMR_RECEIVED = 0, TMR_GIVEN_BACK = 1, TMR_OUTSTANDING = 2;
constexpr int EXE_RUNS = 0, EXE_STAMP = 1;

// The plain copies of the statistics, used while the database is not accessible, and the four
// counters that count at all times.
struct MSG_STATS {
    int32_t pool[KP_POOLS * 4];
    int32_t task[KP_TASKS * 5];
    int32_t timer[KP_TASKS * 3];
    int32_t exec[KP_TASKS * 2];
};
extern MSG_STATS msg_stats_plain;
extern int32_t dbg_buff_get_buffer_ok;
extern int32_t dbg_buff_get_buffer_bad;
extern int32_t dbg_buff_ajbfre_new_ok;
extern int32_t dbg_buff_ajbfre_new_bad;

// The buffer memory: a fixed arena of blocks.  `os_buffer_limit` (at most the arena) caps the
// blocks out at once; past it a take fails as if memory were exhausted.
constexpr int OS_BUFFER_BLOCKS = 4096;
constexpr int OS_BUFFER_BAD_FREE = -1;   // a block given back twice, or not from the arena
extern int32_t os_buffer_limit;
extern int32_t os_buffers_out;

int Os_buffer_alloc(int32_t pool_handle, MSG_BUF** out);
// 0, -55 for no pointer, or -1 for a pointer that is not a block in use.
int Os_buffer_free(MSG_BUF* buf);
// Every block back to free (program start and test set-up).
void Os_buffer_reset();

int Get_buffer(int pool, MSG_BUF** out);
int32_t Release_buffer(MSG_BUF* buf, TASK_ID id);
void Count_task_msg(const MSG_BUF* buf, TASK_ID id);
void Count_timer_msg(const MSG_BUF* buf, TASK_ID id);
void Count_msg_done(TASK_ID id);
void Note_task_run(TASK_ID id);
void Clear_msg_stats();
void Accumulate_msg_stats();

// Fills a data message (kind 0) with its header, the link port of this program's connection and a
// copy of the payload (at most 528 bytes).
void Fill_data_msg(MSG_BUF* m, uint16_t destination, const void* data, uint16_t length,
                   uint16_t source, uint16_t code, uint8_t sub_address, uint8_t tag,
                   uint8_t command, uint8_t mode);

// Builders of data messages: take a pool-0 buffer and hand the message to the router.
// 1 when sent, 0 when no buffer was free.
int Send_data_msg_mode(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                       uint16_t code, uint8_t tag, uint8_t command, uint8_t mode);
int Send_data_msg(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                  uint16_t code, uint8_t tag, uint8_t command);
int Send_data_msg_ch20(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                       uint16_t code, uint8_t tag);
int Send_data_msg_ch2(uint16_t destination, const void* data, uint8_t length, uint16_t source,
                      uint16_t code);
// A key for the MMI task; lost when no keyboard buffer is free.
void Send_key_msg(uint8_t key);

// Whether the statistics are kept now, and which copy they go to.
inline bool Msg_stats_on() { return *kp.syst_bufstats_enable_pc || !ok_to_access_db; }
