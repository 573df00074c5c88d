/*
 * Keeps the case-controller request flags and the trend graph's settings consistent when one of
 * them is written. Each action returns at once while args->written is 0. After that the range and
 * start actions treat the new value as already stored and correct it in place through pv
 * references, which runs no other action. The display rate action is the exception: it writes the
 * start through Db_putval, so Chg_hist_disp_start_time runs next and aligns it to the rate just
 * stored.
 */
#include "db/changes/chg_hist.h"

#include <cstring>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

namespace {
// Null until installed and again after a reset, so Window_intervals tests it before calling.
bool (*short_graph_shown)() = nullptr;

void Chg_hist_reset() { short_graph_shown = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_hist", Chg_hist_reset};

constexpr int32_t LDP_COUNT = 600;
constexpr int32_t RANGE_STEP = 10;   // the value range moves in steps of 10

// Copies the bytes, so old_value needs no int32_t alignment but must hold at least four bytes.
int32_t Old_num(const PARM_CB_ARGS* a)
{
    int32_t v;
    std::memcpy(&v, a->old_value, sizeof v);
    return v;
}

int32_t New_num(const PARM_CB_ARGS* a) { return static_cast<int32_t>(a->new_value); }

// Intervals of the window: the short graph's, else the graph's samples less one.
int32_t Window_intervals()
{
    if (short_graph_shown && short_graph_shown())
        return HIST_SHORT_GRAPH_SPAN;
    // Samples bound the intervals: 61 samples span 60.
    return pv::hist_disp_graph_num_of_samples() - 1;
}

void Request_node(int32_t node, int32_t flag)
{
    // An entry without a positive node number sets no flag.
    if (node > 0)
        Db_putval(flag, octl_hist_data_request_needed, DB_IDX_POINT, node);
}
}  // namespace

void Chg_hist_set_short_graph_shown(bool (*shown)()) { short_graph_shown = shown; }

bool Hist_is_case_controller_value(int32_t pnum)
{
    return pnum == octl_hist_liq_temp || pnum == octl_hist_gas_temp || pnum == octl_hist_defrost_temp ||
           pnum == octl_hist_super_heat || pnum == octl_hist_super_heat_ref;
}

DB_STATUS Chg_hist_state(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // A suspended collection asks every node afresh when it resumes.
    if (New_num(args) == HIST_STATE_SUSPENDED)
        Db_putdefault(octl_hist_data_received, DB_IDX_POINT, DB_IDX_ALL);
    return DB_AOK;
}

DB_STATUS Chg_hist_ldp_param_num(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    if (Hist_is_case_controller_value(Old_num(args) & 0xFFFF)) {
        // The nodes still logged are asked again; the one no longer logged is not.
        Db_putval(0, octl_hist_data_request_needed, DB_IDX_POINT, DB_IDX_ALL);
        for (int32_t l = 0; l < LDP_COUNT; ++l)
            if (Hist_is_case_controller_value(pv::hist_ldp_param_num(l)))
                Request_node(pv::hist_ldp_param_args(l, 0), 1);
    }
    // Comes after the clearing above, which would otherwise wipe this node's new request.
    if (Hist_is_case_controller_value(New_num(args)))
        Request_node(Db_getval(hist_ldp_param_args, (*args->dims)[DK_LDP], 1), 1);
    return DB_AOK;
}

DB_STATUS Chg_hist_disp_start_time(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    uint32_t r = Hist_rate_seconds(pv::hist_disp_display_rate());
    if (r > HIST_START_ALIGN_MAX)
        r = HIST_START_ALIGN_MAX;
    // A rate of 0 seconds has no grid, and the remainder below would divide by zero.
    if (r == 0)
        return DB_AOK;
    // The remainder is taken of the time as an unsigned number: the start moves down onto the grid.
    int32_t& start = pv::hist_disp_start_time();
    start = static_cast<int32_t>(static_cast<uint32_t>(start) - static_cast<uint32_t>(New_num(args)) % r);
    return DB_AOK;
}

DB_STATUS Chg_hist_disp_scroll_rate(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // An equal rate is refused too.
    return New_num(args) > pv::hist_disp_display_rate() ? DB_AOK : DB_VAL;
}

DB_STATUS Chg_hist_disp_display_rate(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t now = New_num(args);
    if (now >= pv::hist_disp_scroll_rate())
        pv::hist_disp_scroll_rate() = HIST_SCROLL_WHOLE_SCREEN;
    // The window keeps its end: the start moves by the width at the old rate less the new.
    const uint32_t n = static_cast<uint32_t>(Window_intervals());
    // With 60 intervals, going from 60 to 120 seconds adds 3600 and takes off 7200, so the start
    // moves an hour back. Unsigned wrap-around makes the negative net step come out right.
    const uint32_t start = static_cast<uint32_t>(pv::hist_disp_start_time()) +
                           n * Hist_rate_seconds(Old_num(args)) - n * Hist_rate_seconds(now);
    Db_putval(static_cast<int32_t>(start), hist_disp_start_time);
    return DB_AOK;
}

DB_STATUS Chg_hist_disp_graph_min(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    int32_t& min = pv::hist_disp_graph_min();
    int32_t& max = pv::hist_disp_graph_max();
    // The remainder keeps its sign, so values round towards zero: 37 becomes 30 and -37 becomes
    // -30. With max at 35, a min of 30 then pushes max to 40.
    min -= New_num(args) % RANGE_STEP;
    if (min > max - HIST_GRAPH_RANGE_MIN)
        max = min + HIST_GRAPH_RANGE_MIN;
    return DB_AOK;
}

DB_STATUS Chg_hist_disp_graph_max(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    int32_t& min = pv::hist_disp_graph_min();
    int32_t& max = pv::hist_disp_graph_max();
    // Mirrors the minimum's action, but here the minimum gives way: max 47 becomes 40, and a min
    // of 35 drops to 30.
    max -= New_num(args) % RANGE_STEP;
    if (max < min + HIST_GRAPH_RANGE_MIN)
        min = max - HIST_GRAPH_RANGE_MIN;
    return DB_AOK;
}

DB_STATUS Chg_hist_disp_graph_num_of_samples(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // From 61 to 121 samples at 60 seconds the step is 3600, so the start goes an hour back and
    // the end stays. Fewer samples wrap the difference, and subtracting it moves the start later.
    const uint32_t step = (static_cast<uint32_t>(New_num(args)) - static_cast<uint32_t>(Old_num(args))) *
                          Hist_rate_seconds(pv::hist_disp_display_rate());
    pv::hist_disp_start_time() = static_cast<int32_t>(static_cast<uint32_t>(pv::hist_disp_start_time()) - step);
    return DB_AOK;
}
