// History views from the screens: the display lists that choose the five pens (logged points of
// one kind, or of one object), the automatic view that steps through a kind five points at a
// time, the span shown by the table, graph and statistics views (scrolled by a step, positioned
// by an end time, kept when moving between the views), and the energy-history views of a meter
// (everything, this month, this week, today) with the deletion of its history.
#pragma once
#include <cstdint>

#include "Mmi/histgraph.h"   // HIST_PENS
#include "Mmi/screenrec.h"   // MMI_ID


constexpr int32_t HIST_PEN_MANUAL = 1, HIST_PEN_AUTO = 2;   // columns of hist_disp_dp

// The history view screens: statistics, table and graph of the pens, and the energy-history
// views of a meter.
constexpr MMI_ID HIST_VIEW_SCREEN_STATS = 7273;
constexpr MMI_ID HIST_VIEW_SCREEN_TABLE = 7274;
constexpr MMI_ID HIST_VIEW_SCREEN_GRAPH = 7275;
constexpr MMI_ID HIST_VIEW_SCREEN_EMON_TOTAL = 7328;
constexpr MMI_ID HIST_VIEW_SCREEN_EMON_MONTH = 7329;
constexpr MMI_ID HIST_VIEW_SCREEN_EMON_WEEK = 7330;
constexpr MMI_ID HIST_VIEW_SCREEN_EMON_DAY = 7331;

void Histviews_reset();

// The display list of screen group 9 number `number`: the logged points of the screen's kind
// (none for a number without a kind).
void Hist_display_list_build(int32_t number);

// Put members.
void Config_hist_display_datapoint();
void Clear_hist_display_datapoints();
void Set_hist_display_manual_view();
void Set_hist_display_auto_view();
void Set_hist_display_auto_next();
void Set_hist_display_auto_prev();
void Scroll_history();
void Put_hist_display_end_time();
void Do_emon_hist_clear();

// Init, key and button members.
void Init_hist_display_list();
void Init_case_history_cfg();
void Init_rack_history_cfg();
void Init_hvac_history_cfg();
void Init_lite_history_cfg();
void Init_generic_history_cfg();
uint8_t Keypress_history(int32_t key);
void Adjust_hist_start_secs();
void TotalEmonHist();
void MonthlyEmonHist();
void WeeklyEmonHist();
void DailyEmonHist();
