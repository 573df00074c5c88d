// The clock task RTIM: ticks once a second and keeps the clock globals (the current date and time
// in the forms the rest of the system reads directly, the seconds of operation that ignore clock
// jumps, and the day-type bits of the schedules).  It notices jumps of the clock and shifts stored
// time stamps by the jump, applies requests to set the time (code 790) and passes them on to the
// other controllers, sends the time to the field nodes that keep a clock of their own, and rolls
// the run-time statistics of the points over at midnight and counts them once a minute.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// Message code of a time set.
constexpr uint16_t RTIM_SET_TIME = 790;
// Payload bytes of a time set: a DATE_TIME and 4 bytes that no receiver reads.
constexpr uint16_t RTIM_SET_TIME_LEN = 12;
// An hour byte of this or more marks a time set without re-evaluating daylight saving.
constexpr uint8_t RTIM_HOUR_NO_DST = 100;
// Destination of the clock tasks of all controllers.
constexpr uint16_t RTIM_ALL_CONTROLLERS = 0xC8CF;

// A job time (seconds of operation) that is not scheduled.
constexpr int32_t RTIM_NOT_SCHEDULED = 2147483646;

// Clock modes.
constexpr uint8_t RTIM_MODE_RUNNING = 0;
constexpr uint8_t RTIM_MODE_FIRST = 1;
constexpr uint8_t RTIM_MODE_CHECK_JUMP = 2;

struct RTIM_STATE {
    uint8_t mode;                 // RTIM_MODE_*
    uint8_t jump;                 // set on the first update and on every jump; taken by the task
    uint32_t last_tot_sec;        // seconds since 1970 at the last update
    uint32_t on_offset;           // syst_current_tot_sec - syst_current_on_sec (modulo 2^32)
    int32_t init_count;           // INITIALIZE messages received
    uint8_t unit_addr;            // unit address from the first INITIALIZE
    int32_t timer_id;             // the task's kernel timer
    int32_t next_minute_job;      // seconds of operation, or RTIM_NOT_SCHEDULED
    int32_t next_unit_time_job;
    int32_t next_case_node_job;
    int32_t next_rooftop_job;
};
extern RTIM_STATE rtim;

// Set to 1 after every time set.
extern uint8_t g_bTimeChanged;

// Node-parameter list indexes of the node jobs ("59X" and "RT" nodes).
constexpr int RTIM_WK59_OTHER_REAL_TIME_CLOCK = 165;
constexpr int RTIM_WKRT_OTHER_REAL_TIME_CLOCK = 165;
constexpr int RTIM_WKRT_STORE_HOURS = 243;
// Message code of "RT" node parameters.
constexpr uint16_t RTIM_RT_NODE_CODE = 254;

#pragma pack(push, 1)
// Node value of a node's clock: time hhmm and day code (0 Sunday to 6 Saturday, 6 + h on
// holiday h).
struct RTIM_NODE_CLOCK {
    uint16_t time;
    uint8_t day_code;
};
// Node value of a roof-top unit's store hours of today (hhmm) and the holiday number (0 none).
struct RTIM_STORE_HOURS {
    uint16_t open;
    uint16_t close;
    uint8_t holiday;
};
#pragma pack(pop)
static_assert(sizeof(RTIM_NODE_CLOCK) == 3);
static_assert(sizeof(RTIM_STORE_HOURS) == 5);

// The task entry.
void Rtim_task(MSG_BUF* msg);
// Refreshes the clock globals; `step` is the seconds of operation a first update or a jump counts.
void Update_clock_globals(int32_t step);
// Clears the node answer time stamps and, while the clock runs, checks for a jump at the next
// update.
void Clear_node_timestamps();

// Day-type bits for a date: bit 8 + (h - 1) for each holiday h in use whose period contains the
// date, else 1 << (weekday modulo 7) (weekday 1 Monday to 7 Sunday).
uint16_t Rtim_day_bits(int month, int day, int weekday);
// The holiday (1-8) when exactly one holiday bit of `bit_day` is set, else 0.
int Rtim_single_holiday(uint16_t bit_day);

// Back to the state before the first INITIALIZE (program start and test set-up).  The host timers
// are reset on their own.
void Rtim_reset();
