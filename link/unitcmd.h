// Commands between units: the short messages that the database-interface task, the clock task and
// the program's exit send between the controller and its front ends (set time, peer connected and
// disconnected, connect requests, reset and database clear, error replies), and the look-up of
// the unit's links.
//
// Every message is built in a pool-0 buffer as a command between units (command code 2) and
// handed to the router.  These messages must not be lost: the builders wait for a buffer in task
// delays of 100 ms, except Send_unit_request_831, which gives up at once.
#pragma once
#include <cstdint>

#include "db/dbphrase.h"
#include "kernel/msgbuf.h"
#include "link/linkmsg.h"

// Selector of Broadcast_to_units: every connection.
constexpr uint16_t UNIT_ALL = 0xFFFF;

// 1 when the program runs as the controller.
int Unit_is_81();

// Controller only, with at least two units in the link: sends `code` to the peer of connection
// which + 1 (which 1 to 3), or of every connection 2 to 4 (UNIT_ALL) that has a peer.  Code 790
// carries the 12 bytes of `data` (nothing is sent without them); 814 and 820 carry nothing, and
// after each 814 the connection is freed (authority level 7, no peer) by global puts that are
// flushed at once; other codes carry data byte 0 when data is given.
void Broadcast_to_units(uint16_t code, const uint8_t* data, uint16_t which, TASK_ID source_task,
                        TASK_ID dest_task);

// Sends `code` to task dest_task of unit peer_unit over link port `port`.  0x8006 and 0x8007 flush
// the pending global puts first and leave as 259 and 260 with data byte 0; 0x8009 carries the
// 16-bit value at data; 0x800A carries the error number data[0] and the text of its phrase in the
// MMI's language, cut to fit the payload; other codes carry data byte 0 when data is given.
// Missing data reads as zeros.
void Send_unit_cmd(uint16_t code, const uint8_t* data, uint16_t peer_unit, uint8_t tag,
                   uint8_t port, TASK_ID source_task, TASK_ID dest_task);

// Front end only: sends `code` to task dest_task of its controller (`this_81_addr`) over
// `this_81_connport`.  790 carries the 12 bytes of data (nothing is sent without them); 814, 820,
// 825 and 830 carry nothing; 821 the version of the stored image header; 823 data bytes 0 to 2
// when data byte 0 is 1, else data byte 0; other codes data byte 0 when data is given.
void Send_gateway_msg(uint16_t code, const uint8_t* data, TASK_ID source_task, TASK_ID dest_task);

// Code 831 with `length` bytes of data (none without data) from `source` to `destination`, over
// `this_81_connport`.  1 when sent, 0 when no pool-0 buffer was free; it does not wait.
int Send_unit_request_831(uint16_t destination, const uint8_t* data, uint8_t length,
                          uint16_t source, uint8_t tag);

// The first connection 1 to 4 that has a peer and an authority level other than 7, else 0.
int First_linked_port();

// The text of an error number of 0x800A in the language (0 to 7), cut to `len` bytes (out holds
// len + 1), never between the two bytes of a character.  Returns the bytes written.
int32_t Unit_error_text(char* out, int32_t len, uint8_t error, uint8_t lang);
