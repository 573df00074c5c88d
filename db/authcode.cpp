/*
 * Finds a user's row and place in the authorization table, reading the database on each call. Both
 * lookups rest on Auth_code_row_level, which tests a single row, while Auth_rows_listing goes by
 * account alone and yields a set that Auth_code_lookup_rows accepts.
 */
#include "db/authcode.h"

#include "db/dbget.h"

uint16_t Auth_code_lookup(int32_t code, int32_t account) { return Auth_code_lookup_rows(code, account, AUTH_ROWS_ALL); }

uint16_t Auth_code_lookup_rows(int32_t code, int32_t account, uint32_t rows)
{
    if (code == 0 || account == 0)
        return 0;
    // Rows count from 1, so a found level is never 0: row 2, place 3 gives 512 | 3 = 515.
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        if ((rows & Auth_row_bit(row)) != 0)
            if (const uint16_t level = Auth_code_row_level(row, code, account))
                return level;
    return 0;
}

uint32_t Auth_rows_listing(int32_t account)
{
    uint32_t rows = 0;
    if (account == 0)
        return rows;
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        for (int32_t place = 1; place <= AUTH_ACCOUNT_PLACES; ++place)
            if (Db_getval(syst_acct_codes, row, place) == account) {
                rows |= Auth_row_bit(row);
                break;
            }
    return rows;
}

uint16_t Auth_code_row_level(int32_t row, int32_t code, int32_t account)
{
    if (code == 0 || account == 0 || row < 1 || row > AUTH_ROWS || Db_getval(syst_auth_codes, row) != code)
        return 0;
    for (int32_t place = 1; place <= AUTH_ACCOUNT_PLACES; ++place)
        if (Db_getval(syst_acct_codes, row, place) == account)
            return static_cast<uint16_t>(row << AUTH_ROW_SHIFT | place);
    return 0;
}
