#include "screens/system/profiler.h"

#include <initializer_list>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/cells.h"

namespace {

constexpr int32_t DISTRIBUTION_CLASSES = 8;   // classes of the delta and slip distributions
constexpr int32_t SLIP_FIGURES = 3;

int32_t Priorities() { return dim_kind[DK_PROF].count; }

// Every element of a parameter dimensioned by priority.
void Clear_by_priority(int32_t pnum)
{
    for (int32_t p = 1; p <= Priorities(); ++p)
        Gl_putval(0, pnum, p);
}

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
        if (c < 1 || c > DISTRIBUTION_CLASSES) {
            Fv_text("");
            return;
        }
        Fv_int(Db_getval(prof_delta_distribution, p, c), FV_MIN_NONE);
        return;
    }
    Fv_int(Db_getval(f->pnum, p), FV_MIN_NONE);
}

void Clear_profiler()
{
    for (int32_t pnum : {prof_current_samples, prof_average_samples, prof_maximum_samples})
        Clear_by_priority(pnum);
    for (int32_t p = 1; p <= Priorities(); ++p)
        for (int32_t c = 1; c <= DISTRIBUTION_CLASSES; ++c)
            Gl_putval(0, prof_delta_distribution, p, c);
    for (int32_t pnum : {prof_current_abs_delays, prof_average_abs_delays, prof_maximum_abs_delays})
        Clear_by_priority(pnum);
    Gl_putval(0, prof_number_readings);
    for (int32_t k = 1; k <= SLIP_FIGURES; ++k)
        Gl_putval(0, prof_slip, k);
    for (int32_t c = 1; c <= DISTRIBUTION_CLASSES; ++c)
        Gl_putval(0, prof_slip_distribution, c);
    Gl_putval(0, prof_num_slip_readings);
    Gl_putval(0, prof_reset_stats);
    Gl_putval(PROF_DELAY_MS_RESET, prof_delay_ms);
    Gl_putval(0, prof_focused_priority);
}
