// Transfers from the controller to a front end: the state of the one transfer that may run, its
// queue of blocks (one block in flight, resent by the scheduler until acknowledged) and the
// global-put messages held back while it runs.
//
// The upload that follows an accepted connect carries the identity block (block 1: unit
// identity, the controller's file name, CPU type, the front end's connection slot and the
// controller's time), then the database block stream of the rows changed since the record level
// the front end acknowledges block 1 with (0: every row), 528 bytes a block, the last one
// shorter; block 2 carries the number of the final block in its byte 1.  The front end loads the
// stream into its database and saves it as its cached copy, whose record level makes the next
// upload a quick one.
//
// LOCAL_TO_46 (831) gives a front-end task the controller's values of a list of parameters in
// the same kind of blocks (832); the front end acknowledges each one (833) and tells the task
// the result (833 with command/return code 32, or 33 and a text).
//
// Both transfers are limited to the XFER_MBOX_SIZE blocks the block queue holds: a longer stream
// is refused before its first block leaves.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "kernel/kernel.h"

// Bytes of the identity block.
constexpr uint16_t XFER_IDENTITY_LEN = 39;
constexpr uint8_t XFER_NO_BLOCK = 0xFF;
// Resends of an unacknowledged block before the transfer is given up.
constexpr int XFER_RESENDS = 3;
constexpr int XFER_MBOX_SIZE = 250;

extern int32_t xfer_slot;       // connection slot of the running transfer, 0 none
extern int32_t xfer_code;       // 821 upload, 831 LOCAL_TO_46
extern uint16_t xfer_retries;
extern uint8_t xfer_tag;        // tag of the last accepted connect request
extern uint8_t next_block;      // the block number the next acknowledgement must carry
extern uint8_t final_block;
extern MAILBOX block_mbox;
extern MAILBOX glput_mbox;
// Front end.
extern uint8_t last_block;      // the last block acknowledged
extern uint8_t ctl_cpu_type;    // the controller's CPU type from block 1
extern uint8_t reack_error;     // a LOCAL_TO_46 reception failed: blocks are acknowledged 254
// The first block number of a transfer stream (block 1 of an upload is the identity block).
constexpr uint8_t XFER_FIRST_STREAM_BLOCK = 2;
constexpr uint8_t XFER_ERROR_BLOCK = 254;   // a LOCAL_TO_46 error text, and its acknowledgement
// Payload byte of the first stream block that carries the final block's number.
constexpr int XFER_FINAL_AT = 1;
// Longest list of parameters a transfer or a parameter file takes: every definition row.
constexpr int XFER_LIST_MAX = PARM_DEF_COUNT;

// Creates the two mailboxes (at DBIF's start).
void Xfer_init();
bool Xfer_running();

// Controller: starts the upload to the front end `unit` on `port`, now registered in `slot`.
// `request` (the connect request, turned round) becomes block 1.
void Xfer_upload_start(MSG_BUF* request, int slot, int unit, int port);
// Controller: an upload acknowledgement (823) from the front end in `slot`.
void Xfer_upload_ack(const MSG_BUF* msg, int slot);
// Controller: scheduler slot 2 while a transfer runs.
void Xfer_timeout();
// Ends the running transfer: the held global puts leave in order.
void Xfer_end();
// Controller: a global-put message while a transfer runs is held here (ownership passes).
void Xfer_hold_glput(MSG_BUF* msg);

// Front end: an upload block (822); the message is used for the answers.
void Xfer_upload_receive(MSG_BUF* msg);

// Controller: a LOCAL_TO_46 request (831) from the front end in `slot`, turned round; the
// message is kept (answered or queued as block 1).
void Xfer_local_request(MSG_BUF* msg, int slot);
// Controller: a LOCAL_TO_46 acknowledgement (833) from the front end in `slot`; true when the
// message was kept.
bool Xfer_local_ack(MSG_BUF* msg, int slot);
// Front end: a LOCAL_TO_46 block (832), turned round; the message is kept (the acknowledgement).
void Xfer_local_receive(MSG_BUF* msg);
// Front end: a local 831 resets the reception, so a new LOCAL_TO_46 starts at block 1.
void Xfer_local_reset();

// The definition rows of a list of parameter numbers (`count` numbers from `words`; 99 between
// two numbers selects the defined rows from the first to the second), ascending and without
// duplicates, written to `out` as parameter numbers; `take` (null: every row) chooses the rows
// kept.  Returns how many.
int Xfer_param_list(const uint16_t* words, int count, uint16_t* out, int out_max,
                    bool (*take)(int32_t row));
// The 16-bit words of a request's list (an odd last byte ignored): a list from another unit
// travels high byte first, one from this unit in its own order.  `out` holds MSG_PAYLOAD_MAX / 2
// words.  Returns how many.
int Xfer_list_words(const MSG_BUF* msg, bool remote, uint16_t* out);
// Whether a row travels in a LOCAL_TO_46 transfer: transferable and local or independent.
bool Xfer_local_row(int32_t row);
