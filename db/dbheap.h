// The database heap: the region at the end of the database memory where parameters of the heap
// class keep their stored copy.  A heap row holds only the smallest leading block of its array
// that contains every element differing from the default; a row whose elements are all default
// takes no room and is marked absent.  The per-element row keeps one record per instance of its
// first dimension.
//
// Every change of a row's place or shape goes through the heap-operation record `atomic` in the
// stored image header, written before any byte moves and cleared when done, so an operation cut
// short by a restart is finished at the next start (Db_heap_run_op from the layout check).
#pragma once
#include <cstdint>

struct DB_CONV_ARGS;

// Operations of the heap-operation record.
constexpr uint8_t DB_HEAP_OP_NONE = 0;
constexpr uint8_t DB_HEAP_OP_ATTACH = 1;   // attach (a != 0) or detach (a == 0) a row
constexpr uint8_t DB_HEAP_OP_BYTES = 2;    // move run-length bytes
constexpr uint8_t DB_HEAP_OP_BLOCK = 3;    // move a block, gathering its runs

// Performs the operation held in the header's record under the database lock and clears it.
// An operation naming a row outside the layout or of the wrong kind, an address outside the
// memory or a block larger than the memory changes nothing but the operation code.
void Db_heap_run_op();
// Copies the working values of a heap-class definition into its heap row: detached when all
// default, rewritten in place when the kept extent is unchanged, else a new block (compacting
// the heap when the room at its end is too small).  Nothing without the heap class or while the
// layout is not the build's.  Prints "DB Heap FULL!  Could not post %d (size=%d)\n" when even a
// compacted heap has no room; the row then keeps its previous block.
void Db_heap_post(int32_t def_index);
// Moves every heap block down to close the holes; drops all-default records and blocks.
void Db_heap_compact();
// Does every examined element equal the row's default?  from_store 0 examines the definition's
// working storage, 1 the stored row.  For a plain row `extent` comes back as the smallest leading
// box (1-based sizes) holding every non-default element (1, 1, 1 when all are default).  For a
// per-element row extent[0] names a record: from_store 1 examines that record; from_store 0
// walks the records from it, dropping the heap records of all-default ones, and stops at the
// first record with a non-default element (false, extent[0] naming it).  False at once while the
// layout is not the build's.
bool Db_row_is_default(uint16_t extent[3], int from_store, int32_t row);
// Keeps free_addr, free_size, free_tot and the row size right when a heap row gets a block at
// `address` with `sizes` or loses its block (address 0); for a per-element row sizes[0] names
// the record.
void Db_heap_account(int32_t row, uint32_t address, const uint16_t sizes[3]);
// Fills len bytes with the stored row's default element.
void Db_fill_default(void* dst, int32_t row, uint32_t len);
// Copies element `element` of the plain stored row of a parameter into dst when the element
// size matches and the element lies in the row: returns the element's place in the stored image,
// or dst when nothing was copied.
const void* Db_stored_element(void* dst, int32_t pnum, uint32_t element, uint32_t elem_size);

// The heap store hook of the put converters: keeps the stored copy of the element the converter
// record names current (see dbheap.cpp).  Prints "DB Heap FULL!  Could not put %d (size=%d)\n"
// when the element needs a new block that even a compacted heap cannot give.
void Db_heap_store_hook(DB_CONV_ARGS* ca);
// The same for an element written into a heap row's working storage directly, outside the put
// engine: flat index `element` of definition `def_index`, its value taken from the storage.
void Db_heap_store_element(int32_t def_index, uint32_t element);

// The heap's state between operations: the operation record empty (unless the stop hook cut an
// operation short, which leaves it for the next start), and while the layout is the build's the
// free space behind the highest block inside the heap: free_addr at most heap_end, free_size
// heap_end - free_addr, the free total not negative.  Asserted (host/host_assert.h) when a post
// or a compaction ends.
bool Db_heap_sane();

// Test hooks: with db_heap_stop_after at n >= 0 the heap operations and the flash image's change
// journal stop, as a power loss would, once db_heap_steps (the writes to the record, the memory or
// the journal made since it was last set to 0) reaches n: exactly n writes are made, the record
// keeps the operation for the next start and every caller gives up.
extern int32_t db_heap_stop_after;
extern int32_t db_heap_steps;
// Counts one write that the change journal is about to make into the stored image: false, and
// the write must not be made, once the stop hook has cut the work short.
bool Db_image_write_step();
// True after the stop hook has cut an operation short (until the next reset).
bool Db_heap_power_lost();
void Db_heap_test_reset();
