// Transfers from the controller to a front end: the state of the one transfer that may run, its
// queue of blocks (one block in flight, resent by the scheduler until acknowledged) and the
// global-put messages held back while it runs.
//
// The upload that follows an accepted connect carries the identity block (block 1: unit
// identity, the controller's file name, CPU type, the front end's connection slot and the
// controller's time).  The database stream that follows it in a full upload is not sent: the
// identity block is the final block, and the front end completes its connection after it.
#pragma once
#include <cstdint>

#include "kernel/kernel.h"

// Bytes of the identity block.
constexpr uint16_t XFER_IDENTITY_LEN = 39;
constexpr uint8_t XFER_NO_BLOCK = 0xFF;
// Resends of an unacknowledged block before the transfer is given up.
constexpr int XFER_RESENDS = 3;
constexpr int XFER_MBOX_SIZE = 250;

extern int32_t xfer_slot;       // connection slot of the running transfer, 0 none
extern int32_t xfer_code;       // 821 upload
extern uint16_t xfer_retries;
extern uint8_t xfer_tag;        // tag of the last accepted connect request
extern uint8_t next_block;      // the block number the next acknowledgement must carry
extern uint8_t final_block;
extern MAILBOX block_mbox;
extern MAILBOX glput_mbox;
// Front end.
extern uint8_t last_block;      // the last block acknowledged
extern uint8_t ctl_cpu_type;    // the controller's CPU type from block 1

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
