// Change actions of the history state and of the trend graph's display settings.  The history
// state keeps the case-controller history requests in step; the graph's settings keep its window
// consistent: the window keeps its end when its rate or width changes, its start falls on a whole
// multiple of its interval (at most an hour), the scroll rate stays above the display rate and
// the value range stays at least 10 wide.  Settings the actions adjust are stored directly (no
// further action runs); the start time moved for a new rate is written through the put family so
// that its own action aligns it.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

DB_STATUS Chg_hist_state(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_ldp_param_num(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_disp_start_time(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_disp_scroll_rate(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_disp_display_rate(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_disp_graph_min(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_disp_graph_max(PARM_CB_ARGS* args);
DB_STATUS Chg_hist_disp_graph_num_of_samples(PARM_CB_ARGS* args);

// Values of the settings.
constexpr uint8_t HIST_STATE_SUSPENDED = 4;
constexpr uint8_t HIST_SCROLL_WHOLE_SCREEN = 14;   // the scroll rate a display rate pushes it to
constexpr int32_t HIST_GRAPH_RANGE_MIN = 10;       // least width of the value range
constexpr int32_t HIST_SHORT_GRAPH_SPAN = 11;      // intervals of the short graph's window
constexpr uint32_t HIST_START_ALIGN_MAX = 3600;    // the start is aligned to at most an hour

// Whether the MMI shows the short graph screen now, installed by the MMI (whose screens decide
// the window's width); none installed: it is not shown.
void Chg_hist_set_short_graph_shown(bool (*shown)());

// True for the five case-controller history values (octl_hist_liq_temp and its siblings).
bool Hist_is_case_controller_value(int32_t pnum);
