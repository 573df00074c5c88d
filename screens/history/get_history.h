// Get members of the history screens: the logged data points of the configuration lists, the five
// display slots of the graph and tables, the time axis, the history table and graphs, and the
// statistics rows (minimum, maximum and average of analog points; on time, on percentage and on
// cycles of digital points).
#pragma once
#include <cstdint>

void Get_hist_datapoint_name();
void Get_hist_datapoint_type();
void Get_hist_datapoint_units_label();
void Get_hist_select_status();
void Get_hist_display_datapoint_name();
void Get_hist_display_datapoint_type();
void Get_hist_display_dp_sample_rate();
void Get_hist_display_dp_units_label();
void Get_hist_display_sample_time();
void Get_hist_display_end_time();
void Get_history_data();
void Get_history_graph_anlg();
void Get_history_graph_digi();
void Get_hist_stats_min();
void Get_hist_stats_max();
void Get_hist_stats_avg();
void Get_hist_stats_analog_dpnum();
void Get_hist_stats_digital_dpnum();
void Get_hist_stats_on_time();
void Get_hist_stats_on_cycles();
void Get_hist_stats_on_percentage();
void Get_hist_stats_sample_rate();

// The statistic that stands for a slot that is not there.
constexpr int32_t HIST_STAT_MISSING = -2000000002;
