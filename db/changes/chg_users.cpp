/*
 * Fills rows that a raised count brings into use and cleans up after a lowered level count. Only
 * rows between the old and new count are rewritten, so entries already in use keep their contents.
 */
#include "db/changes/chg_users.h"

#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"

namespace {
// A row of the level table back to its defaults.
void Level_row_default(int32_t row)
{
    Db_putval(CHG_LEVEL_BITS_DEFAULT, syst_auth_kr_level_bits, row);
    Db_puts(Db_phrase_text(PHR_Custom, mmi_lang), syst_auth_kr_level_name, row);
}
}  // namespace

DB_STATUS Chg_syst_auth_kr_count(PARM_CB_ARGS* args)
{
    const int32_t old = Chg_old_num(args) & 0xFF, now = Chg_new_num(args);
    if (args->written == 0 || now <= old)
        return DB_AOK;
    const int32_t accounts = dim_kind[DK_CAUTH].count;
    // Raising the count from 3 to 5 initialises accounts 4 and 5; the second bound stops at the
    // table's end.
    for (int32_t a = old + 1; a <= now && a <= accounts; ++a) {
        Db_putval(CHG_ACCOUNT_LEVEL_DEFAULT, syst_auth_kr_level, a);
        Db_puts(Db_phrase_text(PHR_Name, mmi_lang), syst_auth_kr_name, a);
    }
    return DB_AOK;
}

DB_STATUS Chg_syst_auth_kr_level_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args) & 0xFF, now = Chg_new_num(args);
    const int32_t rows = dim_kind[DK_CAUTT].count;
    if (now > old) {
        for (int32_t r = old + 1; r <= now && r <= rows; ++r)
            Level_row_default(r);
        return DB_AOK;
    }
    const int32_t accounts = dim_kind[DK_CAUTH].count;
    // Lowering from 6 to 4 moves accounts whose level is 4 or more, then resets rows 5 and 6. A
    // forced write of the same count rechecks the accounts but resets no row.
    for (int32_t a = 1; a <= accounts; ++a)
        if (Db_getval(syst_auth_kr_level, a) >= now)
            Db_putval(CHG_ACCOUNT_LEVEL_DEFAULT, syst_auth_kr_level, a);
    for (int32_t r = now + 1; r <= old && r <= rows; ++r)
        Level_row_default(r);
    return DB_AOK;
}
