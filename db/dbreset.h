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
// Releasing the row's heap or flash record (modes 0 and 1) belongs to the database heap and is
// not done here yet: every mode writes the values only.
void Db_set_row_default(int32_t row, int32_t mode);
