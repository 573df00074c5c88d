/*
 * Decides whether a field shows by running its condition with global_v_fld pointing at it; the row
 * tests read that pointer, so it must be set before they run.
 */
#include "Mmi/condfn.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"

int32_t total_pages = 0;

bool Condition_true(int32_t location)
{
    if (location < 0 || location >= cur_screen_def.field_count)
        return false;
    // Put back afterwards, so a caller that is itself deciding another field keeps its own field.
    SCREEN_FIELD* keep = global_v_fld;
    global_v_fld = &screen_fields[location];
    const bool ok = Call_condition_fn(screen_fields[location].cond_id) != 0;
    global_v_fld = keep;
    return ok;
}

void Cond_end_paging() { cur_screen_def.next_page = 0; }

uint8_t Cond_row_count(int32_t count)
{
    return global_v_fld && global_v_fld->ordinal <= count ? 1 : 0;
}

uint8_t Cond_paged_row_count(int32_t count)
{
    const int32_t page = page_num < 1 ? 1 : page_num;
    // With 10 rows per page and 25 entries, page 3 reaches 30 and ends paging; row 5 is then the
    // last shown.
    if (page * flds_per_page >= count)
        Cond_end_paging();
    if (!global_v_fld)
        return 0;
    return global_v_fld->ordinal + (page - 1) * flds_per_page <= count ? 1 : 0;
}

uint8_t Number_of_leak_detectors()
{
    return Cond_paged_row_count(Db_getval(glob_leak_number_of_detectors));
}

void Condfn_reset() { total_pages = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/condfn", Condfn_reset};
}
