// Compiled by two tests: with 15 index arguments a call compiles; with QZ_TOO_MANY (16) it must
// be refused.
#include "db/dbget.h"

int32_t Many_indexes()
{
#ifdef QZ_TOO_MANY
    return Db_getval(1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
#else
    return Db_getval(1000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#endif
}
