// The audit trail ring in the database: 3000 blocks of 11 bytes in `audt_blocks` (indexes 1 to
// 3000), written one block after another; the block after the newest is always empty and marks
// the end of the trail.  An entry is a head block (first byte 0, bytes 1-2 its record number,
// high byte first) followed by the text blocks of its text (first byte not 0).  The change action
// of `audt_blocks` keeps the write position, the wrap flag and the newest record number in step
// with every block written.  The log-on's head block and the audit writer of the MMI build their
// head blocks with the helpers below.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

constexpr int32_t AUDIT_BLOCKS = 3000;     // ring indexes 1 to 3000
constexpr int32_t AUDIT_BLOCK_SIZE = 11;

// Head block layout.
constexpr int32_t AUDIT_HEAD_NUMBER = 1;   // bytes 1-2, high byte first
constexpr int32_t AUDIT_HEAD_YEAR = 3;     // year within the century
constexpr int32_t AUDIT_HEAD_MONTH = 4;
constexpr int32_t AUDIT_HEAD_DAY = 5;
constexpr int32_t AUDIT_HEAD_HOUR = 6;
constexpr int32_t AUDIT_HEAD_MINUTE = 7;
constexpr int32_t AUDIT_HEAD_LEVEL = 8;    // the user's authorization level
constexpr int32_t AUDIT_HEAD_ACCOUNT = 9;  // the user's account
constexpr int32_t AUDIT_HEAD_ORIGIN = 10;  // where the connection comes from (list ORIGIN)

// Block kinds: a head has first byte 0 and not all of its first four bytes 0; a text block has a
// first byte other than 0; an empty block (the end mark) has its first four bytes 0.
bool Audit_is_head(const uint8_t* block);
bool Audit_is_empty(const uint8_t* block);

// The record number that follows `last`: numbers run from 1 to 65535 and then start at 1 again.
// 0 is never used, so that a head block never reads as empty and every entry can be found by its
// number.
uint16_t Audit_next_record_number(uint16_t last);

// Fills a head block with the record number, the clock parameters (year within the century,
// month, day, hour, minute) and the user's level, account and origin.
void Audit_make_head(uint8_t block[AUDIT_BLOCK_SIZE], uint16_t number, uint8_t level,
                     uint8_t account, uint8_t origin);

// Change action of `audt_blocks` (every write of block b): the next block b + 1 (after 3000 block
// 1, which sets `audt_is_wrapped`) becomes `audt_next_bnum` and is cleared as the new end mark; a
// head block's record number becomes the first element of `audu_final_anum`; the audit screen's
// remembered entry (`audt_view_bnum`, `audt_view_top`) is forgotten when it was the written block
// or the new end mark; finally the display is told that the ring changed.
DB_STATUS Chg_audt_blocks(PARM_CB_ARGS* args);

// What the display does when the ring changed (it redraws the audit screen when that is shown);
// none installed: nothing.
void Chg_audit_set_ring_written(void (*ring_written)());
