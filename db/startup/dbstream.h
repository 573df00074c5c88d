// The database block stream: the one serialised form of the database, produced and consumed in
// fixed-size blocks.  Database files, the RAM image, unit-link transfers, the start-up backup and
// staging files and memory images all carry it.
//
// Format (big-endian): a 13-byte header (scheme byte, save type, 16-bit record count, 32-bit
// version word, month, day, year of the century, hour, minute), one record per parameter, then
// the end marker 00 00.  A record is a header byte (bits 6-7 the number step code, bits 4-5 the
// value class, bits 0-3 the shape code), the step byte or 16-bit number, the dimension sizes
// (last first) unless a recent shape is named, for texts and arrays their element size, then the
// elements as items: absolute values (bytes, sizes, characters) and differences (numbers), with
// width codes 0x79-0x7B, repeat counts 0x7C-0x7E and the escape 0x7F.
//
// The writer is Db_prepare_to_save followed by one Db_save per block; the reader is
// Db_prepare_to_load followed by one Db_load per block.  Both keep their whole position in the
// caller's DB_STREAM.  A reader can be chained to a type-5 writer through a DB_CHAIN_REC to
// re-encode one stream into another.
//
// Unlike the controller's own code, the writer never writes outside its block buffer (bytes that
// run past the block wait in the context until the next call) and the reader needs no writable
// bytes in front of its buffer (the unread tail of a block waits in the context).  Callers may
// still give the customary margins.  The writer also never writes a 16-bit repeat count of
// 0x7C00 nor a 16-bit unchanged count of 0x7900, which a reader would take for the long form:
// such a run is written as two counts.
#pragma once
#include <cstdint>

#include "db/startup/dbstreamrec.h"

// Prepares a writer of `save_type` on a block buffer; `arg` by type: 0 a DB_SAVE_VERSION, 3 a
// pointer to the 16-bit change level, 4 the 16-bit list (count, then ascending numbers), 5 the
// chain record; 1 and 2 none.
int32_t Db_prepare_to_save(DB_STREAM* s, unsigned char* buf, int32_t blen, int32_t save_type, const void* arg);
// Writes the next block: 0 a full block is ready, 1 the last block is ready (s->last_len bytes),
// 99 after a chained step.
int32_t Db_save(DB_STREAM* s);
// Prepares a reader; `arg` is for load type 5 the image target (null in the first pass), for the
// others the chain record or null.
int32_t Db_prepare_to_load(DB_STREAM* s, unsigned char* buf, int32_t blen, int32_t load_type, void* arg);
// Reads the block in the buffer: 0 consumed (give the next block), 1 finished, 99 after a chained
// step, LDFMT for a refused header or a stream that ends inside a short last block.
int32_t Db_load(DB_STREAM* s);
