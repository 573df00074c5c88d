// Converters between a parameter's stored element type and the data type a caller of the get and
// put families names. The engines resolve the parameter and its elements and call one converter
// per element, chosen from the get matrix by (stored type, caller type) or from the put matrix
// by (caller type, stored type), with a converter record describing the element.
//
// A get converter widens or narrows the stored value into the caller's slot and falls back to
// the parameter's default when the value does not fit. A put converter brings the caller's value
// to the stored scale, checks it against the limits, stores it, hands it to the store hook,
// reports whether it changed, runs the change action and puts the old value back when the
// action refuses.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

struct DB_CONV_ARGS;

// Heap store hook: keeps the stored copy of a changed element current; `hook_value` points to
// the value being stored.
using DB_STORE_HOOK = void (*)(DB_CONV_ARGS* ca);

// Converter record, filled by the engine for each element.
struct DB_CONV_ARGS {
    void* storage;             // element 0 of the parameter's value storage
    void* buffer;              // the caller's destination (get) or source (put)
    int32_t elem_index;        // flat index of this element in the storage, from 0
    int32_t caller_index;      // position k of this element in the caller's buffer
    int32_t def_index;         // row of the parameter in the definition table
    const int32_t* loc;        // the element's three indexes, from 0
    int32_t default_value;     // tenths for floats, the fill byte for texts and records
    int32_t min_value;         // put only
    int32_t max_value;         // put only
    PARM_CB_ARGS* cb;          // the record handed to the parameter's callbacks
    int32_t compare;           // put: old and new value must be compared
    int32_t changed;           // put, written by the converter: the element changed
    DB_STORE_HOOK store_hook;  // put: the heap store hook, or null
    const void* hook_value;    // put, written before each call of the store hook
    uint8_t global;            // put: 1 for the global put calls
    uint8_t has_change_action; // put: 1 when the definition has a change action
    uint8_t has_get_hook;      // get: 0
    uint8_t call_code;         // the call's row in the call-name table
    uint8_t lang;              // language of texts and generated names
    // The definition row itself (the row at `def_index`): element size, data-type row,
    // dimensions and callbacks. Set by the engine with the rest of the record.
    const PARM_DEF* def;
};

// A converter returns 0 AOK, 5 TYPE, 6 VAL or the non-zero result of the change action.
using DB_CONV_FN = DB_STATUS (*)(DB_CONV_ARGS* ca);

constexpr int DB_ELEM_TYPES = 7;
using DB_CONV_MATRIX = DB_CONV_FN[DB_ELEM_TYPES * DB_ELEM_TYPES];

// Get matrix: index stored type * 7 + caller type. Put matrix: index caller type * 7 + stored type.
extern const DB_CONV_MATRIX db_get_matrix;
extern const DB_CONV_MATRIX db_put_matrix;

// A get of one numeric element in a numeric caller type with no get hook (the engine's direct
// path): the get converter's conversion, without a converter record.
struct DB_PLAIN_GET {
    const PARM_DEF* def;   // the definition row: storage, element size, default
    void* dest;            // the caller's one value
    uint32_t elem_index;   // flat index of the element in the storage
};
using DB_PLAIN_GET_FN = DB_STATUS (*)(const DB_PLAIN_GET& g);

// A put of one number into one numeric element that needs nothing but the store: no change
// action, no store hook, no default rule (the engine's direct path, for the common write of a
// control step).  The plain put converters do what the put converters do for such an element,
// through the same steps, without a converter record.
struct DB_PLAIN_PUT {
    const PARM_DEF* def;   // the definition row: storage, element size, limits, default
    const void* src;       // the caller's one value
    uint32_t elem_index;   // flat index of the element in the storage
    bool compare;          // old and new value must be compared
    bool changed;          // written when compared: the element changed
    int32_t now;           // written when compared: the element as stored now
};
using DB_PLAIN_PUT_FN = DB_STATUS (*)(DB_PLAIN_PUT* pp);

// The numeric types byte, word, float, signed word and int are the first five element types.
constexpr int DB_NUMERIC_TYPES = 5;
static_assert(DB_BYTE == 0 && DB_INT == DB_NUMERIC_TYPES - 1, "numeric types come first");

// Index caller type * 5 + stored type.  A plain put converter answers 0 AOK, 5 TYPE or 6 VAL,
// as the put converter does, and, like it, stores nothing when it refuses.
extern const DB_PLAIN_PUT_FN db_plain_put_matrix[DB_NUMERIC_TYPES * DB_NUMERIC_TYPES];
// Index stored type * 5 + caller type.  A plain get converter answers as the get converter does:
// 0 AOK, or 5 TYPE with the default (or 0) written when the value does not fit the caller's type.
extern const DB_PLAIN_GET_FN db_plain_get_matrix[DB_NUMERIC_TYPES * DB_NUMERIC_TYPES];

// The largest string or array element the converters handle: the callback record keeps the old
// element in 64 bytes.
constexpr int DB_MAX_TEXT_ELEM = 64;

// What a point's or node's name (`name_pnum` of point `point`) reads as when nothing names it:
// its kind and printed address into out (cap bytes); false when the point has no address.
// Installed by the point tables at start; while none is, such a name reads "?".
using DB_ADDRESS_NAME_FN = bool (*)(int32_t name_pnum, int32_t point, char* out, int cap);
extern DB_ADDRESS_NAME_FN db_address_name;
