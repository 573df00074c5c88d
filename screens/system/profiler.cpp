/*
 * Fills the current screen field with one timing figure, read at the priority in focus. A focus or
 * row outside its range blanks the cell, so no read goes past the parameter's dimensions.
 */
#include "screens/system/profiler.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/cells.h"

namespace {

constexpr int32_t DISTRIBUTION_CLASSES = 8;   // classes of the delta distribution

int32_t Priorities() { return dim_kind[DK_PROF].count; }

}  // namespace

void Get_prof_of_focused_priority()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t p = pv::prof_focused_priority();
    if (p < 1 || p > Priorities()) {
        Fv_text("");
        return;
    }
    if (f->pnum == prof_delta_distribution) {
        const int32_t c = f->ordinal;
        // Classes count from 1, so rows 0 and 9 both show blank.
        if (c < 1 || c > DISTRIBUTION_CLASSES) {
            Fv_text("");
            return;
        }
        Fv_int(Db_getval(prof_delta_distribution, p, c), FV_MIN_NONE);
        return;
    }
    Fv_int(Db_getval(f->pnum, p), FV_MIN_NONE);
}
