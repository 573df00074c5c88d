// The history query engine: one bulk history query at a time for the whole controller.  A query
// names one logged data point (LDP), a span, an interval and an optional averaging window; its
// result is kept in one fixed buffer until the client collects it.  This file holds the engine's
// state, its lock and the operations that report and end a query; the run that reads the history
// pages (Hq_start_query, Hq_run_query) belongs to the web request handlers above.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "http/webconn.h"
#include "kernel/datetime.h"

extern int32_t hq_sghq_sem;   // "SGHQ"
extern int32_t hq_rhqb_sem;   // "RHQB"

// Query states.
enum HQ_STATUS : uint8_t {
    HQ_IDLE = 0,
    HQ_RUNNING = 1,
    HQ_MORE = 2,       // the buffer filled before the span ended
    HQ_COMPLETE = 3,
    HQ_ABORTING = 4,   // abort requested: the run drops its result when it ends
};

// Engine results (reply error codes).
constexpr int32_t HQ_OK = 0;
constexpr int32_t HQ_NOT_READY = 25;
constexpr int32_t HQ_BUSY = 26;
constexpr int32_t HQ_BAD_ID = 32;
constexpr int32_t HQ_NO_DATA = 33;

// A running query that is not touched for this long no longer blocks a new one.
constexpr uint32_t HQ_STALE_SECONDS = 120;
// A finished query that its client has not collected blocks another client's new one for this
// long after it finished, however often its status is asked: the client collects its data at once,
// and a client that never does holds the engine for seconds, not for minutes.
constexpr uint32_t HQ_COLLECT_SECONDS = 5;
// Clients refused busy wait their turn in the order they were first refused: while a client waits,
// a new query goes to the client that has waited longest, so that a client which starts query after
// query and collects none, from one address or from many, cannot keep the engine from the others.
// A waiting client keeps its place while it asks again within HQ_TURN_SECONDS; one that stops
// asking loses it.  Once the engine is free, the first in line must claim its turn: one that has
// not asked in the last HQ_CLAIM_SECONDS gives way to the next (a client that asked once from an
// address it never uses again holds nobody back).
constexpr uint32_t HQ_TURN_SECONDS = 10;
constexpr uint32_t HQ_CLAIM_SECONDS = 3;
// The clients that can wait at once; past it, the one that has asked least recently gives way.
constexpr int32_t HQ_WAITERS_MAX = 256;
// A client whose last query went uncollected (it finished and was not collected before the engine
// went to the next, or it was left running) waits behind those that collect theirs: the turn goes
// to the first in line whose last query was collected, else to the first that has had none, and to
// the first in line only when all left theirs.  So a client that starts query after query from
// many addresses, each asking in line, holds the engine once between two queries of a client that
// collects.  The clients whose last query is so weighed, at most this many (past it, the one
// weighed longest ago is forgotten).
constexpr int32_t HQ_LAST_QUERIES_MAX = 256;
// The data buffer: the 4-byte query id, then the sample records.
constexpr int32_t HQ_BUFFER_SIZE = 32768;
constexpr int32_t HQ_ID_BYTES = 4;
constexpr int32_t HQ_RECORD_ROOM = HQ_BUFFER_SIZE - HQ_ID_BYTES;   // 32764
constexpr int32_t HQ_LDP_LIST_SIZE = 600;

// Compression wish of the data reply.
constexpr uint8_t HQ_COMPRESS_UNSET = 0, HQ_COMPRESS_FALSE = 1, HQ_COMPRESS_TRUE = 2;

struct HQ_REQUEST {
    int32_t ldp;                          // 0-based LDP index (0-599)
    int32_t ldp_list[HQ_LDP_LIST_SIZE];   // file mode: 1-based LDP numbers, ended by -1
    int32_t units;                        // 0 US, 1 SI, 2 display units
    uint32_t interval;                    // seconds between result samples
    uint32_t averaged_over;               // window in seconds, 0 none
    uint8_t compress;
    uint32_t start;
    uint32_t stop;
    DATE_TIME start_time;
    DATE_TIME stop_time;
    BDPT_REC point;
};

struct HQ_STATE {
    uint32_t query_id;
    uint8_t status;            // HQ_STATUS
    uint8_t taken;             // the status record of the finished query was handed out
    uint32_t touched;          // last start or touch, seconds since 1970
    uint32_t count;            // sample records in the data block
    uint8_t sample_size;       // bytes per record: element size + 1
    uint32_t total_points;     // progress counts, reported but not counted by this engine
    uint32_t points_collected;
    uint32_t period;           // the LDP's own logging period in seconds
    int32_t exp;               // decimal exponent of the values: -1, 0 or -3
    uint32_t data_type;        // the LDP's DB_TYPE_DEF row
    uint32_t unit;             // UNIT_CLASS code of the values
    uint8_t* data;             // the data block
    uint32_t length;           // 4 + count x sample_size
    uint32_t last_time;        // time of the last sample slot processed
    HQ_REQUEST request;
    uint32_t finished;         // when the run ended, seconds since 1970
    char client[WEB_CLIENT_TEXT_SIZE];   // the address of the client that started it
};

// What read_query_data sends.
struct HQ_STATUS_RECORD {
    uint8_t* data;
    uint32_t length;
    uint8_t compress;
};

// The engine's state and buffer.  Read and written only under the lock (Hq_lock).
extern HQ_STATE hq_state;
extern uint8_t hq_buffer[HQ_BUFFER_SIZE];
extern bool hq_ready;
extern bool hq_file_mode;
extern uint32_t hq_next_query_id;

// Once only: 1 the first time, 0 on later calls or when a semaphore cannot be made.
int32_t Hq_init();
// The engine's lock; the holder may take it again (every request runs on the main thread).
void Hq_lock();
void Hq_unlock();
// Whether a query blocks a new start: running and touched in the last 120 s, finished and not
// handed out and finished in the last HQ_COLLECT_SECONDS, or abort requested.  Called under the
// lock.
bool Hq_busy();
// Whether `client` may start a query now: not while one is busy (Hq_busy), nor while another client
// has its turn first (HQ_TURN_SECONDS, HQ_LAST_QUERIES_MAX).  A client refused joins the end of the waiting line (or keeps
// its place in it); the one granted leaves it.  Called under the lock.
bool Hq_may_start(const char* client);
// The finished query's data block (taken is set): 0, 25, 32 (other id) or 33 (not finished).
int32_t Hq_query_status(uint32_t query_id, HQ_STATUS_RECORD* out);
// A copy of the whole state, whatever the status: 0, 25 or 32.
int32_t Hq_copy_result(uint32_t query_id, HQ_STATE* out);
// Keeps the query alive (touched := now): 0, 25 or 32.
int32_t Hq_touch_query(uint32_t query_id);
// Running becomes abort requested, finished becomes idle: 0, 25 or 32.
int32_t Hq_abort_query(uint32_t query_id);
