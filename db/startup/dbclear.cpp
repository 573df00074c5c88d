/*
 * Resets definition rows to their defaults through Db_set_row_default, with DB_RESET_TRACKED in
 * each case.
 */
#include "db/startup/dbclear.h"

#include <cstring>

#include "db/startup/dbreset.h"
#include "db/parmdef.h"

void Db_reset_parm(int32_t pnum)
{
    const int32_t row = Db_parm_index(pnum);
    if (row >= 0)
        Db_set_row_default(row, DB_RESET_TRACKED);
}

void Db_reset_by_name_prefix(const char* prefix)
{
    if (!prefix)
        return;
    // An empty prefix gives n = 0 and so matches each named row not skipped for MEMC_H.
    const size_t n = std::strlen(prefix);
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        if (parm_def[row].mem_class & MEMC_H)
            continue;
        const char* name = Db_parm_name(row);
        if (name && std::strncmp(name, prefix, n) == 0)
            Db_set_row_default(row, DB_RESET_TRACKED);
    }
}
