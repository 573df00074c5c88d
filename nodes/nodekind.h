// The node-kind table: for each of the node kinds 0 to 16 ("OI" to "GN") the list of the node
// parameters the controller knows for that kind, the message code with which the kind's
// parameters are written, and the block of database parameters that mirror them.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

constexpr int NODE_KIND_COUNT = Bdpt_kind_number(BDPT_KIND_LAST) + 1;

// Node kinds are the point kinds of db/pointkind.h (BDPT_KIND_OI to BDPT_KIND_GN).

// Data types of node parameters, as the node holds them.
enum NODE_DTYPE : uint8_t {
    ND_BYTE = 0,    // unsigned 8-bit
    ND_WORD = 1,    // unsigned 16-bit
    ND_FLOAT = 2,   // 32-bit float
    ND_SWORD = 3,   // signed 16-bit
    ND_INT = 4,     // signed 32-bit
    ND_TEXT = 5,    // zero-terminated text in the mirroring parameter's element size
    ND_ARRAY = 6,   // the mirroring parameter's own bytes (its element size)
};

// One node parameter of a kind.
struct NODE_PARM_MAP {
    uint16_t pnum;     // database parameter that mirrors it; 0: the kind's base + list index
    uint16_t remote;   // the number the node knows the parameter by
    uint16_t scale;    // values are multiplied by it before they are sent (1 or 10)
    uint8_t dtype;     // NODE_DTYPE
    uint8_t detail;    // element of the mirroring parameter (0: none)
};
static_assert(sizeof(NODE_PARM_MAP) == 8);

// Rows of a download plan: eight map indexes each; a row ends at the first index that is not
// below the kind's list length (unused places hold NODE_PLAN_END).
constexpr int32_t NODE_PLAN_ROW_ITEMS = 8;
constexpr uint16_t NODE_PLAN_END = 0xFFFF;
using NODE_PLAN_ROW = uint16_t[NODE_PLAN_ROW_ITEMS];

// One row of the node-kind table, its columns in order.
struct NODE_KIND_REC {
    uint16_t name_phrase;         // phrase naming the kind in messages (0: the name text only)
    const char* name;             // the kind's English name, as the phrase gives it
    const NODE_PARM_MAP* parms;   // null: the kind has no parameter list
    NODE_PLAN_ROW* plan;          // the init download's plan (59X, RT, EM; null for the others)
    uint16_t parm_count;          // entries of the list
    uint16_t plan_rows;           // 59X, RT, EM: the count the download's last part follows from;
                                  // DM, CT, DC: the part counter at which a record download is done
    uint16_t msg_code;            // message code of the kind's parameter messages
    uint16_t first_parm;          // parameter mirroring list entry 0 (0: none)
    uint16_t last_parm;           // last parameter of the mirrored block (0: none)
    uint16_t addr_parm;           // parameter holding an object's node address (0: none)
    uint16_t stamp_parm;          // time stamp of the node's values (0: none)
    const void* extra;            // generic and Carrier kinds: their value table (null: none)
    uint16_t extra_count;         // its entries
};
// Rows of the download plans.
constexpr int32_t QZC59X_PLAN_ROWS = 12;
constexpr int32_t RTC_PLAN_ROWS = 35;
constexpr int32_t EMON_PLAN_ROWS = 1;

extern const NODE_KIND_REC NODE_KIND_DEF[NODE_KIND_COUNT];

// The row of a node kind 4 ("59X") to 16 ("GN") as the node screens name and reach it; null for
// kinds 0 to 3 (boards, no node row) and outside.
using NODE_KIND_REF = NODE_KIND_REC;
const NODE_KIND_REF* Node_kind_ref(int32_t kind);

// The list entry `index` of `kind`; null for a kind outside 0 to 16, a kind without a list or an
// index outside the list.
const NODE_PARM_MAP* Node_parm_entry(int32_t kind, int32_t index);
// The database parameter that mirrors an entry: its own number, or the kind's base + index.
int32_t Node_parm_mirror(int32_t kind, int32_t index);

// Bytes of the value of list entry `index` of node kind `kind`: 1, 2, 4, 2, 4 for the data types
// byte to integer, the mirroring parameter's element size for texts and records; -1 for a kind
// outside 0 to 16, a kind without a list, an index outside the list, a data type above 6 or a
// text or record whose mirroring parameter is not defined.
int32_t Octl_param_size(int32_t kind, int32_t index);

// The download plans back to their start.
void Nodekind_reset();
