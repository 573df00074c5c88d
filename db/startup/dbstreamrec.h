// The block stream's records: the save and load types, the call results and limits, the chain
// record and the stream's context (DB_STREAM), which the writer and reader of db/startup/dbstream.h keep
// their whole position in and the load of db/startup/dbload.h fills its targets from.  The format is
// described in db/startup/dbstream.h.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

enum DB_SAVE_TYPE : int32_t {
    DB_SAVE_STORED = 0,    // the stored rows of saved parameters, in stored-row order
    DB_SAVE_SAVED = 1,     // saved definitions with a present row
    DB_SAVE_ALL = 2,       // every definition with a present row
    DB_SAVE_CHANGED = 3,   // "I" definitions and stamped ones changed after a level
    DB_SAVE_LIST = 4,      // a caller's list of parameter numbers
    DB_SAVE_CHAINED = 5,   // what a chained reader delivers
};

enum DB_LOAD_TYPE : int32_t {
    DB_LOAD_SAVED = 0,     // saved definitions; header re-initialised
    DB_LOAD_FILE = 1,      // file-loadable definitions, "H" ones untouched
    DB_LOAD_ALL = 2,       // every definition but parm_addr and the self-description lists
    DB_LOAD_STAMPED = 3,   // change-stamped definitions
    DB_LOAD_TRANSFER = 4,  // transferable definitions
    DB_LOAD_IMAGE = 5,     // the stored image, in two passes
};

// Stream call results besides DB_STATUS codes.
constexpr int32_t DB_STREAM_MORE = 0;     // a block is ready (save) or consumed (load)
constexpr int32_t DB_STREAM_DONE = 1;     // the stream is complete
constexpr int32_t DB_STREAM_CHAINED = 99; // one chained step was made

constexpr int32_t DB_STREAM_HEADER_LEN = 13;
constexpr int32_t DB_STREAM_BLOCK_MIN = 55;
// Longest block the reader takes (its work area holds one block and the tail of the last).
constexpr int32_t DB_STREAM_READ_BLOCK_MAX = 4096;
// The reader works up to this many bytes short of the data it holds.
constexpr int32_t DB_STREAM_READ_MARGIN = 15;
constexpr int32_t DB_STREAM_PREV_LEN = 63;   // the previous text or array element
constexpr int32_t DB_STREAM_SHAPES = 12;
// Most elements one parameter of a stream may have; a header with more is refused (LDFMT).
constexpr uint32_t DB_STREAM_ELEMENTS_MAX = 1u << 20;
// Remaining-record count that keeps a chained writer going until told to end.
constexpr int32_t DB_STREAM_CHAIN_OPEN = 10000;

// Value types a stream record decodes to.
enum DB_STREAM_VTYPE : uint8_t {
    DB_SVT_BYTE = DB_BYTE, DB_SVT_INT = DB_INT, DB_SVT_FLOAT = DB_FLOAT, DB_SVT_TEXT = DB_STRING,
    DB_SVT_ARRAY = DB_ARRAY,
};

// One parameter in transit between a chained reader and writer.  For the stream header only
// `data` is used: it points to the 13 header bytes.
struct DB_CHAIN_REC {
    uint16_t pnum;
    uint16_t dims[3];       // significant sizes, last unused ones 1
    uint8_t value_type;     // DB_ELEM_TYPE of the decoded values
    uint8_t elem_size;
    uint8_t ndims;
    uint8_t* data;          // the elements: bytes, 32-bit numbers, or elements of elem_size
    uint32_t data_size;     // bytes data holds; a parameter that does not fit is refused
};

// Version record of a type-0 save: the version and the version word of the stored database.
struct DB_SAVE_VERSION {
    int32_t version;
    uint32_t ver_word;
};

// Why a load left a parameter of the stream aside.
enum DB_SKIP_KIND : uint8_t {
    DB_SKIP_LAYOUT,     // a row of the writer's own layout (its addresses and row lists): this
                        // program lays out its database itself
    DB_SKIP_UNKNOWN,    // a parameter number this version does not define
    DB_SKIP_NOT_TAKEN,  // a parameter the load type does not take
    DB_SKIP_KINDS,
};
// The parameter numbers of each kind a load keeps for its message; the count goes on past them.
constexpr int32_t DB_SKIP_LISTED = 12;
struct DB_SKIPPED {
    int32_t count[DB_SKIP_KINDS];
    uint16_t pnums[DB_SKIP_KINDS][DB_SKIP_LISTED];
};

enum DB_STREAM_STATE : uint8_t {
    DBS_HEADER, DBS_PARM_HEADER, DBS_DIMS, DBS_ESIZE, DBS_ELEMENTS, DBS_END,
};

struct DB_STREAM {
    // Block.
    unsigned char* buf;            // the caller's block buffer
    int32_t blen;                  // block length
    int32_t pos;                   // position in the block
    int32_t last_len;              // length of the last block
    int32_t data_len;              // load: bytes of data in the block given (0: a full block)
    uint8_t state;
    // Kind.
    int32_t save_type;
    int32_t load_type;
    // Records.
    int32_t records;               // records written or applied
    DB_SKIPPED skipped;            // load: the records of the stream left aside, by kind
    int32_t remaining;             // records still to come (writer)
    uint16_t prev_pnum;
    int32_t def_index;             // current definition (-1 none)
    int32_t row;                   // current stored row
    int32_t cursor;                // writer: the next definition, stored row or list entry
    const uint16_t* list;          // type 4: count, then numbers
    uint16_t change_level;         // type 3
    // Header values.
    uint8_t scheme;
    int32_t version;
    uint32_t ver_word;
    unsigned char header[DB_STREAM_HEADER_LEN];
    // The parameter in progress.
    uint8_t value_class;           // 0 bytes, 1 integers, 2 tenths, 3 texts or arrays
    uint8_t vtype;                 // DB_ELEM_TYPE of the values
    uint8_t esize;
    uint8_t ndims;                 // significant dimensions
    uint8_t dim_k;                 // dimension sizes read or written so far
    uint16_t sdims[3];             // stream sizes, in storage order
    uint32_t to_come;              // elements still to come, the one in progress included
    const unsigned char* src;      // writer: element source
    uint32_t each_list;            // writer: per-element record list (address), 0 none
    uint32_t each_rec;             // writer: the record in progress
    uint32_t rec_left;             // writer: elements left in the record
    bool eachrow;
    // Item registers.
    int32_t last_value;
    uint8_t width;
    uint32_t repeat;
    uint32_t unchanged;
    // Text or array element in progress (reader).
    int32_t chars_to_come;
    int32_t char_pos;
    bool in_element;
    unsigned char elem[DB_STREAM_PREV_LEN + 1];
    unsigned char prev[DB_STREAM_PREV_LEN];
    const ARRAY_LAYOUT* layout;
    // Recent shapes.
    int32_t shape_count;
    uint16_t shapes[DB_STREAM_SHAPES][3];
    unsigned char scratch[64];     // a default element
    // Load target (dbload.cpp).
    uint8_t target;                // DB_TARGET_*
    bool shape_differs;
    uint16_t ddims[3];             // definition sizes, padded with 1
    uint16_t cover[3];             // sizes the walk covers
    uint16_t run[3];               // running position, from 0
    unsigned char* dest;           // next destination element
    uint32_t dest_left;            // elements the destination still takes
    int32_t reloc;                 // image load: relocation amount
    void* image_target;            // image load: null in the first pass
    DB_CHAIN_REC* chain;
    uint32_t chain_fill;           // bytes of the chain data written
    // Selection marks: 0 take, 1 keep, 2 skip, one per definition row.
    uint8_t mark[PARM_DEF_COUNT];
    // Writer: bytes written past the block, moved to its front at the next call.
    unsigned char over[512];
    // Reader: the unread tail of the last block followed by the current block.
    unsigned char work[DB_STREAM_READ_MARGIN + DB_STREAM_READ_BLOCK_MAX];
    int32_t work_len;
    bool final_block;              // the block in the work area is the stream's last
    bool resume;                   // the last call returned a chained step: go on in the block
    bool shape_explicit;           // the parameter's sizes are written out
};
