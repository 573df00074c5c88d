// What loading a block stream does to the database: by load type, which parameters are taken,
// what is reset at the header, where each parameter's elements go (mapped onto the current
// definitions, converted and checked) and the work after the end marker.  The image load (type
// 5) writes the stored image itself, raw, in two passes.  The reader of dbstream.cpp calls the
// hooks below.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

struct DB_STREAM;

// Where a parameter's elements go.
enum DB_LOAD_TARGET : uint8_t {
    DB_TARGET_DROP = 0,     // decoded and dropped
    DB_TARGET_CHAIN = 1,    // into the chain record
    DB_TARGET_DEF = 2,      // into the definition's working storage, converted and checked
    DB_TARGET_IMAGE = 3,    // raw into a stored row (image load)
};

// One byte per definition: 1 when the last load reset, reshaped, retyped or repaired the
// parameter (type 4: delivered it), so it needs the end-of-load work.
extern uint8_t db_load_mark[PARM_DEF_COUNT];

// Work of other parts of the database that a load runs when it is installed (db/dbfixup's row of
// the install table installs it; nothing runs while none is).
struct DB_LOAD_SERVICES {
    // The remapping of the per-row values of the self-description (class letters left alone,
    // skip the "parm_" rows), run at the end of a load.
    void (*resync_self_description)(const char* letters, int skip_parm);
    // The post-load fix-up, which reads the load type, chain and version of the stream just
    // loaded.
    void (*post_load_fixup)(const DB_STREAM* s);
    // The renumbering of old calculation formulas, which the fix-up runs once the point
    // references are rebuilt.
    void (*formula_upgrade)();
};
extern DB_LOAD_SERVICES db_load_services;

// Reader hooks.
int32_t Db_load_prepare(DB_STREAM* s);             // at the stream header
int32_t Db_load_begin(DB_STREAM* s);               // after a parameter's header and sizes
void Db_load_element(DB_STREAM* s, int32_t value); // one element (texts and records in s->elem)
void Db_load_end_param(DB_STREAM* s);              // after a parameter's elements
int32_t Db_load_end(DB_STREAM* s);                 // at the end marker: the load's result

// The working copy of a heap-class definition from stored row `row`: defaults first, then the
// elements the stored row holds, index by index.
void Db_carry_over_row(int32_t def_index, int32_t row);

// The start-up state of everything the stored database's modules own: the layout record, the
// heap's test hooks, the flash image's marks and file name, the load marks.
void Db_store_reset();
