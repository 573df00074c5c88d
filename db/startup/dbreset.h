// Resetting a parameter row to its defaults.  Every element of a definition row gets its
// default: the row's constant default, or the value its default rule computes for that element.
// Clears of the database and resets of single parameters are built on this.
#pragma once
#include <cstdint>

// How a reset counts and releases what it overwrites.
enum DB_RESET_MODE : int32_t {
    DB_RESET_UNTRACKED = 0,   // write the defaults and release the row's stored record
    DB_RESET_TRACKED = 1,     // as 0, and count a change in quik_prc when the row is stamped
    DB_RESET_PLAIN = 2,       // write the defaults only
};

// Sets every element of definition row `row` to its default, directly in the row's storage,
// under the database lock.  Without a default rule the element value is the constant default
// narrowed to the element (a text of a non-zero fill byte is that character ended with NUL; a
// record is filled with the low byte); a row whose element value is one repeated byte is filled
// at once.  With a rule, each element in index order (the last index fastest) is prepared in the
// same way, handed to the rule with its selection vector, and stored as the rule left it (a text
// ended with NUL).  In tracked mode, when the row's quik_prl entry is set and an element's value
// differed from its default, quik_prc of the row counts one change (up to 0xffff).
// A row outside the definition table is ignored.
//
// Modes 0 and 1 then release the row's stored record while the database is open and its layout
// is the build's: a flash row is marked absent, a per-element row gives back every element
// record, another heap row is detached through the heap-operation record.
void Db_set_row_default(int32_t row, int32_t mode);

// Clears the database: with a reason, the start-up message becomes it (the previous one kept);
// the header is re-initialised with an empty heap; every row is reset (a partial clear leaves
// runtime rows, and rows that survive a clear while the database is open); the flash-image file
// is deleted; the layout is rebuilt; a full clear refreshes the clock (through the start-up's
// services, db/startup/dbstartup_services.h), the daylight-saving flag and, on the controller, sets
// alms_db_cleared_flag.
void Db_clear(bool full, const char* reason);
