// The history requests of a front end: the logged data points related to a selected sensor and
// the samples of one logged data point over a time span.
#pragma once
#include <cstdint>

// The dimension indexes of the sensor last asked about by sub-code 22 (its boot_anlg_dim1-3);
// Ldp_related_to_selection compares LDPs with them.
extern int32_t vip_sel_dim1;
extern int32_t vip_sel_dim2;
extern int32_t vip_sel_dim3;

// 1 when LDP index (0-599) logs a parameter of the selected sensor's circuit (mode 1 or 2: the
// circuit's points, mode 2 with its subcooler's), of a 594-family (4), Dizavi Zerozo (11) or RUZ
// (13) node, at the selected dimensions; else 0.
int32_t Ldp_related_to_selection(int32_t index, int32_t mode);

// The samples of LDP index (0-599) as sub-code 24 asks for them in `frame` (rate code at byte 16,
// start and end times at 18 and 22), written from frame byte 16: the frame position after the
// last sample (500 at most), or 3 for a start after the present time, 5 for a span that is
// negative or needs more samples than the reply holds.
int32_t Vip_history_samples(uint8_t* frame, int32_t index);
