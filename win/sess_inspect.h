// Session commands that look into the parameter database and the MMI's developer views: "DBMEM"
// (memory budget by usage code, name prefix and dimension), "PVAL" (parameter pages to a file),
// "PMEM" (one line per definition to a file), "SEARCH" (names), "BROWSEPARAM", "LISTPARAM" and
// "LISTSCREEN" (service-view pages to the console), "VIEWNUM", "VIEWSTR" and "VIEW" (the service
// view's text log), "RGB" (the LCD colours), and the one-shot actions "GARBAGECOLLECT",
// "CANCELALTMODE" and "HISTAUTOCONFIG".
#pragma once
#include <cstdint>



// "DBMEM"'s three tables, printed with PcPrintf (the benchmark calls it directly).
void Print_db_memory_tables();

// Row limits of "DBMEM"'s first two tables: the last row collects every further key.
constexpr int32_t DBMEM_USAGE_ROWS = 20;
constexpr int32_t DBMEM_PREFIX_ROWS = 100;
constexpr int32_t DBMEM_PREFIX_LEN = 4;

// "PVAL"'s defaults and limits.
constexpr int32_t PVAL_HDR_COLS_DEFAULT = 40;
constexpr int32_t PVAL_PNUM_FIRST = 1000;
constexpr int32_t PVAL_PNUM_LAST = 9999;
constexpr int32_t PVAL_PNUMFILE_MARK = 99999;   // the range of the pnumfile form
