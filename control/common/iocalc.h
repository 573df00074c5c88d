// The computed I/O points: calculated points 1 to 96 (a formula of up to 13 lines over other
// points), relay outputs 97 to 160 that follow another point with delays, analog outputs 161 to
// 208 that scale another point's value into 0 to 1000 per mille.  With them the two periodic jobs
// of the I/O network task: the recalculation of the points whose inputs changed and the
// communication watchdog that takes silent nodes and points offline.
#pragma once
#include <cstdint>

#include "db/changes/chg_cal.h"

constexpr int32_t IO_CALC_POINT_FIRST = 1;
constexpr int32_t IO_CALC_POINT_LAST = 208;
constexpr int32_t IO_CALC_RO_BASE = 96;    // relay output i is point 96 + i
constexpr int32_t IO_CALC_VO_BASE = 160;   // analog output j is point 160 + j

// Statuses of a point and of a formula line.
constexpr uint8_t IO_STATUS_OFFLINE = 0;
constexpr uint8_t IO_STATUS_GOOD = 1;
constexpr uint8_t IO_STATUS_STARTUP = 2;
constexpr uint8_t IO_STATUS_ERROR = 3;
constexpr uint8_t IO_STATUS_NOT_TAKEN = 4;   // added to the status of a result line not taken
constexpr uint8_t IO_STATUS_CLEARED = 5;

// On/off values in tenths.
constexpr int16_t IO_VALUE_ON = 10;
constexpr int16_t IO_VALUE_OFF = 0;

// Computes point `point` (1 to 208) and stores its result into the shared point values; numbers
// outside 1 to 208 do nothing.  The screens that edit a point call it before they redraw.
void Calc_io_point(int32_t point);

// Evaluates the expression of line n (1-13) of `lines` into values[n - 1] and statuses[n - 1];
// returns 1 when the result is an on/off value, else 0.  Line references reach lines 1 to 9 only,
// and only lines whose status is below 3.
int32_t Calc_eval_expression(int16_t* values, uint8_t* statuses, const CAL_TOKEN* lines, int32_t n);

// 10 when the time window of schedule line s and the line after it (t) is active now, else 0.
int32_t Io_time_window_active(const CAL_TOKEN* s, const CAL_TOKEN* t);

// One run of the recalculation: relay outputs whose delay has come and, once a minute, the
// points recalculated every minute are marked; then every pending point is computed in the
// calculation order, and the pending marks of points 1 to 96 are cleared.
void Recalc_dirty_points();

// One run of the communication watchdog (only while the I/O network runs): nodes, modules and
// received points silent longer than their time-out go offline, and the communication alarm of
// the calculated points follows their status.
void Check_io_point_timeouts();
