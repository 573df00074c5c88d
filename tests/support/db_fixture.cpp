#include "tests/support/db_fixture.h"

#include "db/dbmem.h"
#include "db/dbreset.h"
#include "db/parmdef.h"

#include <cstring>

void Qz_db_plain_defaults()
{
    // Every row as a clear leaves it: its constant default, or what its default rule gives.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
}
