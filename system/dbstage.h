// Database staging and remote restarts, the bodies behind the unit link's DBIF.
//
// Controller: a connected front end announces a database load (834, the file's name and
// description), sends the image in numbered blocks of 528 bytes (836, the last one shorter,
// possibly empty), which collect in `dbtmp` and go whole to the staging file "latest.l81"
// (the description with its NUL, then the image), and finally asks for the restart into it (838).
// Any unit may ask the controller to restart (830) or to clear its database and restart (825);
// the controller tells its front ends to wait (259, 260) before it starts its database again.
//
// Front end: on 259 or 260 it shows a notice, starts its own database again and connects anew.
//
// The staging is taken only from the front end that announced it, and 838 only once that front
// end's staging file was written whole since its announcement; a restart ends any transfer, file
// operation or staging that is open, so the units that connect afterwards find the link free.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr int32_t STAGING_BLOCKS = 250;
constexpr int32_t STAGING_BLOCK_SIZE = MSG_PAYLOAD_MAX;   // 528
constexpr int32_t STAGING_AREA_SIZE = STAGING_BLOCKS * STAGING_BLOCK_SIZE;   // 132,000
// The load request's payload: the file name (8 characters and NUL), the description (30 and NUL).
constexpr int32_t STAGING_NAME_LEN = 9;
constexpr int32_t STAGING_DESC_LEN = 31;
constexpr int32_t STAGING_REQUEST_LEN = STAGING_NAME_LEN + STAGING_DESC_LEN;
// The reset causes the restarts leave in rese_last_reset_cause.
constexpr uint8_t RESET_CAUSE_FRONT_END = 2;
constexpr uint8_t RESET_CAUSE_STAGED_LOAD = 3;

extern int32_t staged_block;            // the last staged block, 0 = none
extern uint8_t dbtmp[STAGING_AREA_SIZE];
extern int32_t staging_owner;           // connection slot of the announcing front end, 0 none
extern int32_t staging_written;         // that slot once its staging file is whole, else 0

// Controller: 834, 836 or 838 (turned round) from the front end in connection slot `slot`
// (0: not a connected one).  1 when the message was used (answered or passed on), 0 when the
// caller gives it back.
int32_t Staging_request(MSG_BUF* msg, int slot);
// Controller: 830 (restart) or 825 (clear and restart) from unit `requester`; uses the message.
void Remote_reset(MSG_BUF* msg, int requester);
// Front end: 259 (its controller restarts) or 260 (its database is cleared); uses the message.
void Reset_notice(MSG_BUF* msg);
// Ends an open staging (at a restart).
void Staging_end();
void Staging_reset();
