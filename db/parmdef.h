// The parameter definition table and the vocabulary every database call shares: definition rows,
// dimension kinds, element types, status codes, class bits, point roles and the point-kind table,
// index markers and relative selectors, the call-name table and the database lock.
//
// The table itself (parm_def, PNUM_MAP, the name lists, dim_kind) is generated at build time from
// db/params/ by tools/gen_params.py; its counts and the enum of parameter numbers come from
// db_gen/parm_table.h.
#pragma once
#include <cstdint>

#include "db_gen/parm_table.h"
#include "db/pointkind.h"

using PARM_NUM = uint16_t;

// Status of every database call.  The codes carry a DB_ prefix: plain FILE would collide with
// the C library's FILE.  A change action may return any non-zero value to refuse.
enum DB_STATUS : int32_t {
    DB_AOK = 0, DB_AOKDON = 1, DB_PNUM = 2, DB_DIM = 3, DB_OFFS = 4, DB_TYPE = 5, DB_VAL = 6,
    DB_BYTES = 7, DB_BPCNFG = 8, DB_BPALLO = 9, DB_BPPNUM = 10, DB_GLPUT = 11, DB_BUFLEN = 12,
    DB_LSTLEN = 13, DB_LSTORD = 14, DB_FILE = 15, DB_LDFMT = 16, DB_CRITER = 17, DB_DB = 18,
};
constexpr int DB_STATUS_COUNT = 19;
// The status's name ("AOK", "PNUM", ...); "?" for a code outside the list.
const char* Db_status_name(int32_t code);

// Stored element types; the letters b, w, f, t, i, s, a of the call names.
enum DB_ELEM_TYPE : uint8_t {
    DB_BYTE = 0, DB_WORD = 1, DB_FLOAT = 2, DB_SWORD = 3, DB_INT = 4, DB_STRING = 5, DB_ARRAY = 6,
};

// Class bits of mem_class.
constexpr uint8_t MEMC_R = 0x01;      // not stored: runtime value
constexpr uint8_t MEMC_V = 0x02;
constexpr uint8_t MEMC_H = 0x04;      // survives a clear while the database runs
constexpr uint8_t MEMC_C = 0x08;
constexpr uint8_t MEMC_P = 0x10;
constexpr uint8_t MEMC_LOCAL = 0x20;  // global puts are not queued for other units
constexpr uint8_t MEMC_I = 0x40;
constexpr uint8_t MEMC_B = 0x80;
// Class bits of store_class.
constexpr uint8_t STORC_EACH = 0x01;         // one heap record per element of dimension 1
constexpr uint8_t STORC_FLASH = 0x02;        // flash-image row (no row has it)
constexpr uint8_t STORC_TRANSFER = 0x04;     // transferable over the unit link
constexpr uint8_t STORC_S = 0x08;
constexpr uint8_t STORC_HEAP = 0x10;         // stored copy in the database heap
constexpr uint8_t STORC_FILE_LOAD = 0x20;    // loadable from a database file
constexpr uint8_t STORC_SAVED = 0x40;        // saved with the database
constexpr uint8_t STORC_STAMPED = 0x80;      // changes stamped with a change level

// Point roles.
constexpr uint8_t POINT_ROLE_ASSIGN = 0;       // elements hold point numbers of a value class
constexpr uint8_t POINT_ROLE_INDEX_TABLE = 1;  // a point kind's index table
constexpr uint8_t POINT_ROLE_INDEXED = 2;      // first dimension runs over point numbers
constexpr uint8_t POINT_ROLE_NONE = 255;
constexpr BDPT_KIND POINT_KIND_NONE = BDPT_KIND_INVALID;   // any or none
constexpr uint8_t VALUE_CLASS_ANALOG = 0;
constexpr uint8_t VALUE_CLASS_DIGITAL = 1;
constexpr uint8_t VALUE_CLASS_NODE = 2;
constexpr uint8_t VALUE_CLASS_NONE = 255;

// Address of a released point in its kind's address table.
constexpr uint16_t DB_POINT_FREED_ADDR = 0xffdc;

// Index markers among the index arguments of a call.
constexpr uint32_t DB_IDX_ALL = 0xffff;         // every element of this dimension
constexpr uint32_t DB_IDX_RANGE = 0xfffe;       // then first, last (1-based, inclusive)
constexpr uint32_t DB_IDX_VECTOR = 0xfff9;      // then a DIMS_VECTOR
constexpr uint32_t DB_IDX_VECTOR_NTH = 0xfff8;  // then a DIMS_VECTOR and n
constexpr uint32_t DB_IDX_POINT = 0xfffc;       // point-indexed: points chosen by number
constexpr uint32_t DB_IDX_POINT_BYTES = 0xfffb; // then a byte list: count, point numbers
constexpr uint32_t DB_IDX_POINT_LIST = 0xfffa;  // then count and that many point numbers

// Selection vector: the current 1-based instance of every dimension kind (0 none), indexed by
// kind number.
struct DIMS_VECTOR {
    int32_t v[DIM_KIND_COUNT];
    int32_t& operator[](int kind) { return v[kind]; }
    const int32_t& operator[](int kind) const { return v[kind]; }
};

// The record every per-parameter callback receives.
struct PARM_CB_ARGS {
    int32_t pnum;
    int32_t def_index;
    DIMS_VECTOR* dims;       // the element's selection vector; entry 0 holds a put's call code
    int32_t written;         // change actions: 0 unchanged, 1 changed, 2 forced
    int32_t text_len;        // display names: most characters to write
    uint8_t lang;
    intptr_t new_value;      // a number as stored, or the address of a text or record (wide
                             // enough for a host pointer)
    uint8_t old_value[64];   // the old number in its first 32 bits, or the old text or record
    uint8_t new_bytes[72];   // the new text or record
};

using PARM_CHANGE_FN = DB_STATUS (*)(PARM_CB_ARGS* args);
using PARM_GET_HOOK_FN = DB_STATUS (*)(PARM_CB_ARGS* args);
using PARM_DISPLAY_FN = void (*)(PARM_CB_ARGS* args);
using PARM_DEFAULT_FN = void (*)(PARM_CB_ARGS* args);

// Field layout of an array parameter: its field descriptors and their count.
struct ARRAY_FIELD;
struct ARRAY_LAYOUT {
    const ARRAY_FIELD* fields;
    uint32_t count;
};

// Value list of a list-valued byte parameter: a count, then one phrase id per value.
template <int N>
struct PARM_VALUE_LIST {
    uint32_t count;
    uint16_t phrase[N];
};

// Dimensions a parameter has at most.
constexpr int DB_DIMS_MAX = 3;

// One definition row.
struct PARM_DEF {
    uint16_t pnum;
    uint16_t name_off;         // offset of the name in its packed name list
    void* storage;             // element 0 of the value storage
    PARM_CHANGE_FN change_action;
    PARM_GET_HOOK_FN get_hook;
    PARM_DISPLAY_FN display_name;
    PARM_DEFAULT_FN default_rule;
    const void* ext;           // value list, array layout or address mask text
    int32_t min_value;         // tenths for floats
    int32_t max_value;
    int32_t default_value;     // the fill byte for texts and records
    uint8_t mem_class;
    uint8_t store_class;
    uint8_t type_row;          // row of the data types
    uint8_t elem_type;         // DB_ELEM_TYPE
    uint8_t point_role;
    BDPT_KIND point_kind;
    uint8_t value_class;
    uint8_t elem_size;
    uint8_t num_dims;          // 0 to DB_DIMS_MAX
    uint8_t dim_kind[3];       // entries beyond num_dims are 0
};

// One dimension kind.
struct DIM_KIND {
    uint16_t count;    // element count (1 for NONE)
    char code[3];      // address code, "" when the kind is no object
    char name[7];
};

extern const PARM_DEF parm_def[PARM_DEF_COUNT];
extern const int16_t PNUM_MAP[PNUM_MAP_LAST - PNUM_MAP_FIRST + 1];
extern const char parm_names1[];   // names of rows 0 to PARM_NAME_SPLIT_ROW - 1
extern const char parm_names2[];   // names of the rows from PARM_NAME_SPLIT_ROW on
extern const DIM_KIND dim_kind[DIM_KIND_COUNT];

// Definition index of a parameter number: -1 below 1000, the map entry for 1000 to 9899 (the
// one's complement of the insertion point when undefined), the one's complement of the row
// count above.  Negative means "not defined".
int32_t Db_parm_index(int32_t pnum);
// The name of a definition row (not checked).
const char* Db_parm_name(int32_t def_index);
// Element count of a row: the product of its dimension counts.
uint32_t Db_parm_elements(int32_t def_index);
// Counts a use of the parameter in quik_prc when its quik_prl entry is set (controller only).
void Db_count_parm_use(int32_t pnum);
// The array layout of an array parameter, else null.
const ARRAY_LAYOUT* Db_array_layout(int32_t pnum);

// Point kinds and their table.
constexpr int POINT_KIND_COUNT = 23;
struct POINT_KIND_REC {
    char code[4];
    uint8_t* index_table;   // storage of the kind's point index table, null when undefined
    uint16_t addr_pnum;     // 0 where the kind has none
    uint16_t tag_pnum;
    uint16_t value_pnum;
    uint16_t name_pnum;
    uint16_t index_pnum;
    uint8_t value_class;
    uint8_t count;
    uint32_t flags;
};
extern const BDPT_KIND_TABLE<POINT_KIND_REC, POINT_KIND_COUNT> POINT_KIND_DEF;

// Relative selectors 0 to 4 name the address table, tag table, current value, name and point
// index table of a point kind, taken from the call's first index argument (a kind 0 to 16, or a
// parameter number whose point kind is below 17).  Returns the parameter number to use: the
// named one, or pnum unchanged when it is no selector or the selector cannot be resolved.
int32_t Db_resolve_selector(int32_t pnum, int32_t first_index);
// The last relative selector; parameter numbers 0 to this one are selectors.
constexpr int32_t DB_RELATIVE_SELECTOR_LAST = 4;

// Call codes: the rows of the call-name table.  Every wrapper of the get and put families passes
// its own code; the unit link and the Session choose one at run time.  Codes up to DB_CALL_GETBP
// go to the get engine, the others to the put engine.
enum DB_CALL_CODE : int32_t {
    DB_CALL_GET = 0,
    DB_CALL_GETB, DB_CALL_GETW, DB_CALL_GETF, DB_CALL_GETT, DB_CALL_GETI, DB_CALL_GETS, DB_CALL_GETA,
    DB_CALL_GETS_IN_LANG,   // name and trace code only: its wrapper passes DB_CALL_GETS
    DB_CALL_AGETB, DB_CALL_AGETF, DB_CALL_AGETI,
    DB_CALL_CGETB, DB_CALL_CGETF, DB_CALL_CGETI,
    DB_CALL_GETVAL, DB_CALL_GETFVAL,
    DB_CALL_GETBP,          // name and trace code only: point decoding passes DB_CALL_GET
    DB_CALL_PUT,
    DB_CALL_PUTB, DB_CALL_PUTW, DB_CALL_PUTF, DB_CALL_PUTT, DB_CALL_PUTI, DB_CALL_PUTS, DB_CALL_PUTA,
    DB_CALL_PUTVAL, DB_CALL_PUTFVAL, DB_CALL_FORCEVAL, DB_CALL_PUTDEFAULT,
    DB_CALL_GL_HBPUT, DB_CALL_GL_PUT,
    DB_CALL_GL_PUTB, DB_CALL_GL_PUTW, DB_CALL_GL_PUTF, DB_CALL_GL_PUTT, DB_CALL_GL_PUTI,
    DB_CALL_GL_PUTS, DB_CALL_GL_PUTA,
    DB_CALL_GL_PUTVAL, DB_CALL_GL_PUTFVAL,
    DB_CALL_P81_PUT,
    DB_CALL_P81_PUTB, DB_CALL_P81_PUTW, DB_CALL_P81_PUTF, DB_CALL_P81_PUTT, DB_CALL_P81_PUTI,
    DB_CALL_P81_PUTS, DB_CALL_P81_PUTA,
    DB_CALL_P81_PUTVAL, DB_CALL_P81_PUTFVAL,
    DB_CALL_CODE_END,
};
constexpr int DB_CALL_COUNT = DB_CALL_CODE_END;

// Call-name table, one row per call code.  The flags steer the engines: a single-value get
// returns only its first element and a single-value put writes its one value everywhere; a
// global put queues accepted changes for the other units, a forced one even unchanged values;
// the assigned and configured checks fail gets of points without an address.
struct DB_CALL_NAME_REC {
    DB_CALL_CODE code;   // the row's own code (checked against its position at build time)
    const char* name;
    char trace[5];
    uint8_t get;
    uint8_t single;
    uint8_t global;
    uint8_t forced;
    uint8_t assigned_check;
    uint8_t configured_check;
};
extern const DB_CALL_NAME_REC DB_CALL_NAME[DB_CALL_COUNT];
// The call's name, "Db_????" for a code outside the table.
const char* Db_call_name(int32_t code);
// The row of a call code; `fallback`'s row for a code outside the table.
inline const DB_CALL_NAME_REC& Db_call_row(int32_t code, DB_CALL_CODE fallback)
{
    return DB_CALL_NAME[code >= 0 && code < DB_CALL_COUNT ? code : fallback];
}

// Index of the last dimension under marker 0xfff8.
int32_t Map_dim_index(int32_t kind, const DIMS_VECTOR* dims, int32_t n);
// Number 1-5 of the n-th existing rack, 0 when fewer exist or n is 0.
int32_t Nth_existing_rack(int32_t n);
// The rack 1-5 whose row of refr_sctn_grp_index holds suction group n, 0 when none does (or n is
// 0).
int32_t Node_type_group(int32_t n);
// The unit-wide suction group in slot 1-5 of the vector's rack.
int32_t Sctn_grp_of_rack_slot(const DIMS_VECTOR* dims, int32_t slot);
// Sets the vector's RK entry to the rack holding its SG entry (0 when none or SG is 0).
void Set_rack_from_sctn_grp(PARM_CB_ARGS* args);
// Sets CT, SG and RK of the vector from the first circuit that names its SC entry (all 0 when
// none does or SC is 0).
void Set_dims_from_subcooler(PARM_CB_ARGS* args);

// The "DB" semaphore guarding multi-step database work.
extern int32_t db_semaphore;   // 0 until created
bool Db_lock();
void Db_unlock();
bool Db_lock_all();
void Db_unlock_all();
// Holds the "DB" semaphore from its creation (when it could be taken) to the end of its scope or
// Release(), whichever comes first.
struct DB_LOCK {
    bool held = Db_lock();
    DB_LOCK() = default;
    DB_LOCK(const DB_LOCK&) = delete;
    DB_LOCK& operator=(const DB_LOCK&) = delete;
    ~DB_LOCK() { Release(); }
    void Release()
    {
        if (held)
            Db_unlock();
        held = false;
    }
};
