// Global puts: every change made with the global put family is packed into a compact item in a
// 528-byte buffer, which is sent to the own DBIF (code 829) whenever it fills or the link's flush
// timer asks, for the other units of the installation.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr int GP_BUF_SIZE = 528;
extern uint8_t gp_buf[GP_BUF_SIZE];
extern uint16_t gp_buf_len;

// Item type codes (high four bits of an item's type byte).
constexpr uint8_t GP_BYTE = 0, GP_WORD = 1, GP_TENTHS2 = 2, GP_SWORD = 3, GP_INT = 4, GP_TEXT = 5,
                  GP_RECORD = 6, GP_TENTHS4 = 15;

// Queues one changed element: its value in the parameter's stored form, its definition row and
// up to four 16-bit index values.
void Global_put_queue(const void* value, int32_t def_index, int32_t index_count, uint16_t i1,
                      uint16_t i2, uint16_t i3, uint16_t i4);
// Sends the pending items to the own DBIF (or drops them while fewer than two units are
// connected).
void Global_put_flush();

// Installs Global_put_queue as the database's global-put sink (a row of the install table).
void Global_put_install();

// Code 824 received: stores every item with the local put of its stored type, so a received
// change is not sent on.  The walk ends at the end of the payload, at an item that does not fit
// wholly, at an unlisted type code and at an item with more than four indexes; items before it
// stay stored.  An array item whose length differs from the parameter's element size is skipped,
// and so is an item with an index marker instead of a plain index (items carry one element each).
void Glput_receive(const MSG_BUF* msg);
// A code-824 message of this unit's that a partner dropped on the way: every element it names is
// queued again with its present value (what it holds now, also when a later change overtook the
// dropped one) and the buffer is flushed.  Returns the elements queued.
int Glput_resend(const MSG_BUF* msg);
// Controller, with more than two units connected: a copy of a front end's code-824 message to
// every other registered front end.
void Glput_pass_on(const MSG_BUF* msg, int sender_slot);
// Code 829 at the own DBIF (the message passes to this call): on the controller a copy as code
// 824 to every registered front end, on the front end code 824 to its controller.
void Glput_send(MSG_BUF* msg);

// Code 828: byte 0 the element type of the value, bytes 2-3 the parameter number, bytes 4-11
// four 16-bit selectors (indexes or index markers), the value from byte 12.  Both answer in place
// with the database status in the command/return code.  A selection that does not fit the
// message is refused with DB_BUFLEN; markers that would take a pointer are refused with DB_DIM.
void Param_read_remote(MSG_BUF* msg);
// The write also flushes the global-put buffer, so the change leaves at once.
void Param_write_remote(MSG_BUF* msg);
