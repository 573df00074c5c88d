// Put callbacks of the web rows of the history set-up (the contract of web/engine/item_callbacks.h): the rows
// work on the entries of the alarm-configuration list that the history tabs build, and post
// their changes as history commands so the history keeps its own checks.
#pragma once
#include "web/engine/page.h"

// The logging interval of entry index2 (ival = sample-rate index, 0 = not logged).
int32_t Put_hist_point_logging(FIELD_CTX* f);
// Auto-configure (1), clear the configuration (2) or the log (3), start (4), suspend (5),
// resume (6) by index2.
int32_t Put_hist_command(FIELD_CTX* f);
// Shows (1) or hides (0) entry index2's logged point in the current history view.
int32_t Put_hist_display_point(FIELD_CTX* f);
int32_t Clear_hist_display(FIELD_CTX* f);
// The list of the logged data points in use for the node type of the selection (NTYPE).
void Refresh_hist_logged_list(DIMS_VECTOR* selection);
// The points that can be logged for the node type of the selection (NTYPE): the on/off inputs,
// relays, sensors and outputs by name (0-3), a meter node's values (6: 13 for a three-phase
// meter of kind 3, else 4), a drive node's values (8), the allocated points
// (255), each with the logged data point that already records it.
void Refresh_hist_point_list(DIMS_VECTOR* selection);
// Resets of meter EM: the totals and the peak (in the controller's counters for pulse and ECI
// meters, else by a command to the meter, refused with 100 and the busy message while a node
// request waits), and the command registers 26-28 of a generic meter node (buttons 1-3).
int32_t Reset_emon_totals(FIELD_CTX* f);
int32_t Reset_emon_totals2(FIELD_CTX* f);
int32_t Reset_emon_peak(FIELD_CTX* f);
int32_t Send_emgn_reset(FIELD_CTX* f);
// The name of the logged point that the history view in use shows in slot index2 (1-5);
// "Not configured" for an empty slot or a point no longer logged.
void Get_hist_view_point_name(FIELD_CTX* f);
