/*
 * Spreads the start times of defrost schedules over the day and keeps the nodes' schedule links in
 * step with each schedule's usage. Changes of count, usage, stagger settings or slot number lead
 * to Gsp_stagger_defrost, which works out the times afresh from stored settings, so a new value
 * must be stored before its action runs. The puts made on the way may run other actions that ask
 * for the same pass; stagger_running makes such a nested call return at once.
 */
#include "db/changes/chg_gsp.h"

#include "db/changes/chg_common.h"
#include "db/changes/chg_refr.h"
#include "db/changes/chg_services.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

namespace {
constexpr int32_t SCHEDULES = DIM_SIZE_GSP;
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t MINUTES_PER_HOUR = 60;
constexpr int32_t HHMM_HOURS = 100;
constexpr int32_t REFRESH_RELOAD = 5;   // a full redraw with the screen record read again
// Usages (`gsp_usage`).
constexpr int32_t USAGE_CASE_LIGHTING = 1, USAGE_NIGHT_SETBACK = 2, USAGE_SHUTDOWN = 3, USAGE_DEFROST = 4,
                  USAGE_COORD_DEFROST = 5;

bool stagger_running = false;

bool Is_defrost(int32_t usage) { return usage == USAGE_DEFROST || usage == USAGE_COORD_DEFROST; }

int32_t Count()
{
    const int32_t n = pv::gsp_count();
    // Limits the loop to the table's size even if the stored count is larger.
    return n < SCHEDULES ? n : SCHEDULES;
}

// The node links by usage.
constexpr int32_t LINKS[] = {octl_gsp_defrost, octl_gsp_case_lites, octl_gsp_nite_setbk, octl_gsp_start_stop};

// Returns the one link parameter that serves a usage, or 0 when the usage has none.
int32_t Link_for_usage(int32_t usage)
{
    switch (usage) {
    case USAGE_CASE_LIGHTING: return octl_gsp_case_lites;
    case USAGE_NIGHT_SETBACK: return octl_gsp_nite_setbk;
    case USAGE_SHUTDOWN: return octl_gsp_start_stop;
    case USAGE_DEFROST:
    case USAGE_COORD_DEFROST: return octl_gsp_defrost;
    default: return 0;
    }
}

// Takes a node index from 0, and a pnum out of LINKS: anything unlisted is read as
// octl_gsp_start_stop.
int32_t Link_value(int32_t pnum, int32_t n0)
{
    switch (pnum) {
    case octl_gsp_defrost: return pv::octl_gsp_defrost(n0);
    case octl_gsp_case_lites: return pv::octl_gsp_case_lites(n0);
    case octl_gsp_nite_setbk: return pv::octl_gsp_nite_setbk(n0);
    default: return pv::octl_gsp_start_stop(n0);
    }
}
}  // namespace

void Gsp_stagger_defrost()
{
    if (stagger_running)
        return;
    stagger_running = true;
    bDefrostChanged = 1;
    int32_t start = 0;
    const int32_t n = Count();
    for (int32_t g = 1; g <= n; ++g) {
        const int32_t g0 = g - 1;
        const int32_t c = pv::gsp_sched_num(g0);
        // Skipping c == 0 also keeps the division by c below valid.
        if (pv::gsp_def_auto_stagger(g0) == 0 || !Is_defrost(pv::gsp_usage(g0)) || c == 0)
            continue;
        const int32_t t = pv::gsp_def_stagger_interval(g0);
        int32_t gap = 0, span = 0;
        if (c == 1) {
            span = start + t;
        } else {
            // Four slots of 30 minutes give a gap of (1440 - 120) / 4 = 330, so from start 0 they
            // begin at 0, 360, 720 and 1080, and span is 1110, the end of the last slot.
            gap = (MINUTES_PER_DAY - c * t) / c;
            span = start + c * (t + gap) - gap;
        }
        // If the last slot would end after midnight, this schedule starts at 0 again; in the
        // example that happens for a start above 330.
        if (span > MINUTES_PER_DAY)
            start = 0;
        int32_t m = start;
        for (int32_t j = 1; j <= c; ++j) {
            // Interval and count limits allow spans past the day: the time stays a time of day.
            const int32_t day_m = (m % MINUTES_PER_DAY + MINUTES_PER_DAY) % MINUTES_PER_DAY;
            // Stored as HHMM: minute 750 becomes 12 * 100 + 30 = 1230.
            Db_putval(day_m / MINUTES_PER_HOUR * HHMM_HOURS + day_m % MINUTES_PER_HOUR, gsp_sched_ontime, g, j);
            // Moves the start once per schedule, so the next one begins when this one's first slot
            // ends. The current slots are unaffected, as m was taken earlier.
            if (j == 1) {
                start += t;
                if (start > MINUTES_PER_DAY - 1)
                    start = 0;
            }
            m += t + gap;
        }
    }
    stagger_running = false;
}

DB_STATUS Chg_gsp_count(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    // New schedules take their settings from the last old one: going from 3 to 5 copies schedule 3
    // into 4 and 5. An old count of 0 offers nothing to copy.
    if (old >= 1 && old <= SCHEDULES && now > old) {
        const int32_t o0 = old - 1;
        const int32_t last = now < SCHEDULES ? now : SCHEDULES;
        for (int32_t g = old + 1; g <= last; ++g) {
            // Usage goes first because Chg_gsp_sched_num checks the slot number against the stored
            // usage and would refuse a large defrost count under another usage.
            Db_putval(pv::gsp_usage(o0), gsp_usage, g);
            Db_putval(pv::gsp_confirmed(o0), gsp_confirmed, g);
            Db_putval(pv::gsp_def_auto_stagger(o0), gsp_def_auto_stagger, g);
            Db_putval(pv::gsp_sched_num(o0), gsp_sched_num, g);
        }
    }
    Gsp_stagger_defrost();
    return DB_AOK;
}

DB_STATUS Chg_gsp_usage(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_GSP);
    if (args->written == 0 || g < 1 || g > SCHEDULES)
        return DB_AOK;
    const int32_t usage = Chg_new_num(args);
    if (!Is_defrost(usage)) {
        Db_putval(0, gsp_def_auto_stagger, g);
        if (pv::gsp_sched_num(g - 1) > GSP_MAX_SLOTS_NOT_DEFROST)
            Db_putval(GSP_MAX_SLOTS_NOT_DEFROST, gsp_sched_num, g);
    }
    const int32_t target = Link_for_usage(usage);
    for (int32_t n = 1; n <= NODES; ++n) {
        bool held = false;
        for (int32_t link : LINKS) {
            if (Link_value(link, n - 1) != g)
                continue;
            Db_putval(0, link, DB_IDX_POINT, n);
            held = true;
        }
        // Set only after all four links were examined; inside the loop, a later turn could find
        // the new link and clear it. If schedule 3 turns from case lighting to defrost, a node lit
        // by 3 ends with lighting link 0 and defrost link 3.
        if (held && target != 0)
            Db_putval(g, target, DB_IDX_POINT, n);
    }
    Gsp_stagger_defrost();
    return DB_AOK;
}

DB_STATUS Chg_gsp_stagger(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Gsp_stagger_defrost();
    return DB_AOK;
}

DB_STATUS Chg_gsp_sched_num(PARM_CB_ARGS* args)
{
    const int32_t g = Chg_dim(args, DK_GSP);
    if (args->written == 0 || g < 1 || g > SCHEDULES)
        return DB_AOK;
    // A direct write above the limit is refused, whereas a change of usage cuts the stored number
    // down.
    if (!Is_defrost(pv::gsp_usage(g - 1)) && Chg_new_num(args) > GSP_MAX_SLOTS_NOT_DEFROST)
        return DB_VAL;
    Gsp_stagger_defrost();
    return DB_AOK;
}

DB_STATUS Chg_octl_gsp_defrost(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        bDefrostChanged = 1;
    return DB_AOK;
}

DB_STATUS Chg_ethe_ntp_server(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Db_putval(1, ethe_ntp_server_update);
    return DB_AOK;
}

DB_STATUS Chg_wk59_def_sched(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Chg_mmi_refresh(REFRESH_RELOAD);
    return DB_AOK;
}

// A flag left set by an interrupted pass would turn every later pass into an immediate return.
void Chg_gsp_reset() { stagger_running = false; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_gsp", Chg_gsp_reset};
}
