// The user table: seven authorization rows, each with an access code (`syst_auth_codes`, 1 to
// 99999) and 66 places of account numbers (`syst_acct_codes`, 1 to 99; 0 an empty place).  A user
// is an (access code, account) pair; the row whose code it gives and whose places list its account
// says what the user may do.
#pragma once
#include <cstdint>

constexpr int32_t AUTH_ROWS = 7;            // authorization rows 1 to 7, 1 the highest authority
constexpr int32_t AUTH_ACCOUNT_PLACES = 66;  // account places 1 to 66 of a row
constexpr int32_t AUTH_ROW_SHIFT = 8;       // a user's level word: row << 8 | place

// The user's level word: (row << 8) | place, both counted from 1, for the first row (1 to 7 in
// order) whose access code equals `code` and whose places list `account` (the first such place).
// A row whose code matches but whose places do not hold the account does not end the search.
// 0 when either argument is 0 or nothing matches.  Both are compared as whole numbers, so an
// account of 256 or more never matches.
uint16_t Auth_code_lookup(int32_t code, int32_t account);
// A set of rows: bit `row` for each row 1 to AUTH_ROWS.
constexpr uint32_t AUTH_ROWS_ALL = ((1u << AUTH_ROWS) - 1) << 1;
constexpr uint32_t Auth_row_bit(int32_t row) { return 1u << row; }
// The lookup over the rows of the set `rows` only (the others are passed over).
uint16_t Auth_code_lookup_rows(int32_t code, int32_t account, uint32_t rows);
// The set of rows whose places list `account` (none for 0).
uint32_t Auth_rows_listing(int32_t account);
// The user's level word at one row (1 to AUTH_ROWS): (row << 8) | place when that row's access
// code equals `code` and its places list `account` (the first such place), else 0.  A log-in
// session holds the row it logged in at: another row that holds the same code (a cleared
// database holds the factory code in every row) is no longer its user.
uint16_t Auth_code_row_level(int32_t row, int32_t code, int32_t account);
