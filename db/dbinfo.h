// Questions about a parameter's definition for code outside the get and put engines (screens, web
// pages, the Session console, history, field nodes, the call trace), and three small services kept
// with them: the list id of a list-valued parameter, the text of a unit code and today's date as a
// number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"

// Question codes of Db_parm_info.  Codes 1 to 17 take a parameter number, 18 and 19 a call code,
// 20 a DB_STATUS.
enum DB_INFO_QUESTION : int32_t {
    DBI_MIN = 1,            // min_value
    DBI_MAX = 2,            // max_value
    DBI_DEFAULT = 3,        // default_value
    DBI_MEM_LETTER = 4,     // memory letter R V H C P K (a character code)
    DBI_STORE_LETTER = 5,   // storage letter L l I B E F S m or a blank (a character code)
    DBI_TYPE_ROW = 6,       // type_row
    DBI_ELEM_TYPE = 7,      // elem_type
    DBI_POINT_ROLE = 8,     // point_role
    DBI_POINT_KIND = 9,     // point_kind
    DBI_ELEM_SIZE = 10,     // elem_size
    DBI_NUM_DIMS = 11,      // num_dims
    DBI_DIM_COUNT = 12,     // n: element count of dimension n's kind
    DBI_DIM_KIND = 13,      // n: kind number of dimension n
    DBI_NAME = 14,          // text out: the parameter's name
    DBI_STORAGE = 15,       // pointer out: address of element 0 of the storage
    DBI_EXT = 16,           // pointer out: the extra description (value list, layout, mask)
    DBI_DIM_NAME = 17,      // n, text out: name of dimension n's kind
    DBI_CALL_NAME = 18,     // text out: name of a call code
    DBI_CALL_TRACE = 19,    // text out: four-letter trace code of a call code
    DBI_STATUS_NAME = 20,   // text out: name of a DB_STATUS
};

// Answers question `question` about `pnum` (a parameter number for questions 1 to 17, a call code
// for 18 and 19, a status code for 20).
//  - 1 to 13: the field asked for; -1 when the number is not defined.  12 and 13 take the
//    dimension number n (1 to 3) in `n`; any other n answers -1.
//  - 14, 17 to 20: copy a text into `out` (`out_size` bytes, always terminated, cut when it does
//    not fit) and answer 0; an undefined number or code copies "?????" (17, 14), "Db_????" (18),
//    "????" (19) or "??????" (20) and answers -1.  17 takes n like 13.
//  - 15, 16: `out` points to a `void*` (15) or `const void*` (16) and `out_size` is at least the
//    size of a pointer; stores the storage or ext address and answers 0; an undefined number
//    stores null and answers -1.
// A question that writes into `out` answers -1 and writes nothing when `out` is null or too
// small.  A question outside 1 to 20 answers -1.
int32_t Db_parm_info(int32_t question, int32_t pnum, int32_t n = 0, void* out = nullptr,
                     size_t out_size = 0);

// The memory and storage letters of a definition row (questions 4 and 5).
char Db_memory_letter(const PARM_DEF& def);
char Db_storage_letter(const PARM_DEF& def);

// Screen-list ids of list-valued parameters.
constexpr uint16_t DB_LIST_ID_FIRST = 7375;
constexpr uint16_t DB_LIST_ID_LAST = 7702;
constexpr int32_t DB_LIST_ID_COUNT = DB_LIST_ID_LAST - DB_LIST_ID_FIRST + 1;

// Binds the MMI's table of list tables: entry i is the list table of id DB_LIST_ID_FIRST + i
// (null where that id has none), `count` entries (at most DB_LIST_ID_COUNT are read).  Until the
// MMI binds it (or after it binds null), no one-list parameter has a list id.
void Db_bind_list_tables(const void* const* tables, int32_t count);

// The screen-list id that holds the value texts of element n of a list-valued parameter, 0 when
// there is none:
//  - data-type row 4 (BLIST): ext is a list table; the id whose entry in the MMI's table of list
//    tables is that table, searched from the last id down;
//  - data-type row 5 (BLISTS): ext is a 0-ended row of list ids; the n-th (n below 1 counts as 1,
//    an n beyond the row gives its last id);
//  - any other row, or no ext: 0.
uint16_t Db_list_id_of(int32_t pnum, int32_t n);
// The same for a definition row.
uint16_t Db_list_id_of_def(const PARM_DEF& def, int32_t n);

// The text of a unit code ("psi", "degf", ...); codes outside 0 to 24 give the text of code 0,
// which is empty.
const char* Unit_code_text(int32_t code);

// Today's local date as month * 10000 + day * 100 + year in the century (9 December 2026 is
// 120926), the form of the date-valued parameters.
int32_t Db_today_number();
