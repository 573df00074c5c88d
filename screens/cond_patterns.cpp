/*
 * Turns one stored flag into two opposite answers; exactly one holds.
 */
#include "screens/cond_patterns.h"

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"

uint8_t Manual_patterns() { return Db_getval(refr_manual_patterns, cur_dim[DK_SG]) != 0; }
uint8_t Show_auto_patterns() { return !Manual_patterns(); }
