/*
 * Answers numbered questions about parameter definitions, call codes and status codes, returning
 * numbers directly and passing texts and addresses through the caller's buffer. Db_parm_info
 * settles the code questions first, then turns the parameter number into a definition row and
 * reads the field from it. The list-id lookup works on the same rows, but for a one-list row it
 * also searches the table that Db_bind_list_tables stores, the one piece of state kept here, which
 * the registered reset clears.
 */
#include "db/dbinfo.h"

#include <cstring>
#include <ctime>

#include "db/dbtypes.h"
#include "host/host_clock.h"
#include "host/host_reset.h"

namespace {

// Data-type rows whose parameters take their value texts from screen lists.
constexpr uint8_t TYPE_ROW_BLIST = 4;    // one list for the whole parameter
constexpr uint8_t TYPE_ROW_BLISTS = 5;   // one list per element

// Borrowed, not copied: the bound array must stay valid until the next bind or reset.
const void* const* list_tables = nullptr;
// Zero whenever list_tables is null, so the search loop needs no null test of its own.
int32_t list_table_count = 0;

void Db_info_reset()
{
    list_tables = nullptr;
    list_table_count = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbinfo", Db_info_reset};

// Plain bounded copy: at most size - 1 bytes and a terminator; nothing when there is no room.
void Copy_text(void* out, size_t size, const char* text)
{
    if (out == nullptr || size == 0)
        return;
    char* dst = static_cast<char*>(out);
    size_t len = strnlen(text, size - 1);
    memcpy(dst, text, len);
    dst[len] = '\0';
}

// Answers a text question: copies `text` and answers `result`, or answers -1 without a buffer.
int32_t Text_answer(void* out, size_t size, const char* text, int32_t result)
{
    if (out == nullptr || size == 0)
        return -1;
    Copy_text(out, size, text);
    return result;
}

// Answers a pointer question: stores `value` and answers `result`, or answers -1 when the out
// cannot hold a pointer.
int32_t Pointer_answer(void* out, size_t size, const void* value, int32_t result)
{
    if (out == nullptr || size < sizeof(const void*))
        return -1;
    // Copied as bytes, so `out` need not be aligned for a pointer.
    memcpy(out, &value, sizeof value);
    return result;
}

// The dimension kind row of dimension n (1 to 3) of a definition, null for any other n.
const DIM_KIND* Kind_of_dim(const PARM_DEF& def, int32_t n)
{
    if (n < 1 || n > 3)
        return nullptr;
    uint8_t kind = def.dim_kind[n - 1];
    // A kind number without a row in dim_kind gives null, so the dimension questions answer -1
    // instead of reading past the table.
    return kind < DIM_KIND_COUNT ? &dim_kind[kind] : nullptr;
}

}  // namespace

char Db_memory_letter(const PARM_DEF& def)
{
    uint8_t m = def.mem_class;
    // The first set bit in this order decides: a row with both MEMC_R and MEMC_P answers 'R'.
    if (m & MEMC_R) return 'R';
    if (m & MEMC_V) return 'V';
    if (m & MEMC_H) return 'H';
    if (m & MEMC_C) return 'C';
    if (m & MEMC_P) return 'P';
    return 'K';
}

char Db_storage_letter(const PARM_DEF& def)
{
    uint8_t m = def.mem_class;
    uint8_t s = def.store_class;
    // MEMC_LOCAL outranks every other bit. STORC_HEAP is tested last, so a row with both
    // STORC_EACH and STORC_HEAP answers 'E', not 'm'.
    if (m & MEMC_LOCAL) return (s & STORC_HEAP) ? 'l' : 'L';
    if (m & MEMC_I) return 'I';
    if (m & MEMC_B) return 'B';
    if (s & STORC_EACH) return 'E';
    if (s & STORC_FLASH) return 'F';
    if (s & STORC_S) return 'S';
    if (s & STORC_HEAP) return 'm';
    return ' ';
}

int32_t Db_parm_info(int32_t question, int32_t pnum, int32_t n, void* out, size_t out_size)
{
    // DBI_MIN is question code 1, so it doubles as the lower bound of the range.
    if (question < DBI_MIN || question > DBI_STATUS_NAME)
        return -1;

    // In these three questions pnum is a code, so they must be answered before Db_parm_index takes
    // it for a parameter number.
    switch (question) {
    case DBI_CALL_NAME:
        if (pnum < 0 || pnum >= DB_CALL_COUNT)
            return Text_answer(out, out_size, "Db_????", -1);
        return Text_answer(out, out_size, DB_CALL_NAME[pnum].name, 0);
    case DBI_CALL_TRACE:
        if (pnum < 0 || pnum >= DB_CALL_COUNT)
            return Text_answer(out, out_size, "????", -1);
        return Text_answer(out, out_size, DB_CALL_NAME[pnum].trace, 0);
    case DBI_STATUS_NAME:
        if (pnum < 0 || pnum >= DB_STATUS_COUNT)
            return Text_answer(out, out_size, "??????", -1);
        return Text_answer(out, out_size, Db_status_name(pnum), 0);
    default:
        break;
    }

    // Questions about a parameter.
    int32_t row = Db_parm_index(pnum);
    if (row < 0) {
        switch (question) {
        case DBI_NAME:
        case DBI_DIM_NAME:
            return Text_answer(out, out_size, "?????", -1);
        case DBI_STORAGE:
        case DBI_EXT:
            Pointer_answer(out, out_size, nullptr, -1);
            return -1;
        default:
            return -1;
        }
    }
    const PARM_DEF& def = parm_def[row];
    switch (question) {
    case DBI_MIN: return def.min_value;
    case DBI_MAX: return def.max_value;
    case DBI_DEFAULT: return def.default_value;
    case DBI_MEM_LETTER: return Db_memory_letter(def);
    case DBI_STORE_LETTER: return Db_storage_letter(def);
    case DBI_TYPE_ROW: return def.type_row;
    case DBI_ELEM_TYPE: return def.elem_type;
    case DBI_POINT_ROLE: return def.point_role;
    case DBI_POINT_KIND: return Bdpt_kind_number(def.point_kind);
    case DBI_ELEM_SIZE: return def.elem_size;
    case DBI_NUM_DIMS: return def.num_dims;
    case DBI_DIM_COUNT: {
        const DIM_KIND* kind = Kind_of_dim(def, n);
        return kind ? kind->count : -1;
    }
    case DBI_DIM_KIND:
        return Kind_of_dim(def, n) ? def.dim_kind[n - 1] : -1;
    case DBI_NAME:
        return Text_answer(out, out_size, Db_parm_name(row), 0);
    case DBI_STORAGE:
        return Pointer_answer(out, out_size, def.storage, 0);
    case DBI_EXT:
        // A null stored with answer 0 means the parameter exists but has no ext; null with -1
        // means the number is undefined.
        return Pointer_answer(out, out_size, def.ext, 0);
    case DBI_DIM_NAME: {
        const DIM_KIND* kind = Kind_of_dim(def, n);
        return kind ? Text_answer(out, out_size, kind->name, 0)
                    : Text_answer(out, out_size, "?????", -1);
    }
    default:
        return -1;
    }
}

void Db_bind_list_tables(const void* const* tables, int32_t count)
{
    if (tables == nullptr || count <= 0) {
        list_tables = nullptr;
        list_table_count = 0;
        return;
    }
    list_tables = tables;
    // The cap is 7702 - 7375 + 1 = 328 entries, so the highest id the search can form is 7375 +
    // 327 = 7702.
    list_table_count = count < DB_LIST_ID_COUNT ? count : DB_LIST_ID_COUNT;
}

uint16_t Db_list_id_of_def(const PARM_DEF& def, int32_t n)
{
    if (def.ext == nullptr)
        return 0;
    if (def.type_row == TYPE_ROW_BLIST) {
        // Searching downward makes the highest id win when one table is entered under several. A
        // match at i = 5 gives 7380. Null entries cannot match, since ext is not null here.
        for (int32_t i = list_table_count - 1; i >= 0; --i) {
            if (list_tables[i] == def.ext)
                return static_cast<uint16_t>(DB_LIST_ID_FIRST + i);
        }
        return 0;
    }
    if (def.type_row == TYPE_ROW_BLISTS) {
        const auto* ids = static_cast<const uint16_t*>(def.ext);
        if (ids[0] == 0)
            return 0;
        if (n < 1)
            n = 1;
        // Walk to the n-th id, stopping at the last one before the terminating 0.
        uint16_t id = ids[0];
        // With the row 7400, 7410, 0: n = 1 skips the loop and gives 7400, n = 2 gives 7410, and n
        // = 5 stops at the 0 and still gives 7410, so nothing behind the terminator is read.
        for (int32_t i = 1; i < n && ids[i] != 0; ++i)
            id = ids[i];
        return id;
    }
    return 0;
}

uint16_t Db_list_id_of(int32_t pnum, int32_t n)
{
    int32_t row = Db_parm_index(pnum);
    if (row < 0)
        return 0;
    return Db_list_id_of_def(parm_def[row], n);
}

const char* Unit_code_text(int32_t code)
{
    if (code < 0 || code >= UNIT_CLASS_COUNT)
        code = UNIT_NONE;
    return unit_class_text[code];
}

int32_t Db_today_number()
{
    struct tm now {};
    Host_local_time(&now);
    // tm_mon counts from 0 and tm_year from 1900, so December 2026 arrives as 11 and 126. Months
    // before October give five digits: 5 March 2026 is 30526.
    return (now.tm_mon + 1) * 10000 + now.tm_mday * 100 + now.tm_year % 100;
}
