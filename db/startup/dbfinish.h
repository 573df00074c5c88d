// The closing work of every database start-up: formula renumbering, calculation order, the
// calculated points' values into the I/O points they address, alarm relay states, the node count,
// the device list, the history and its logged points.
#pragma once
#include <cstdint>

// Logged data points.
constexpr int32_t HIST_LDP_COUNT = 600;
// Alarm relays.
constexpr int32_t ALARM_RELAY_COUNT = 10;
// Tasks with execution statistics.
constexpr int32_t TASK_STATS_COUNT = 63;

// Runs the finishing steps, in order, with the database lock held by the caller.
void Db_startup_finish();
// Writes each calculated point's value into the digital or analog point it addresses, unless
// that point is overridden.
void Cal_points_to_bdpts();
// Re-creates every configured logged data point whose parameter still fits its node type and
// deletes the others.
void Hist_points_revalidate();
