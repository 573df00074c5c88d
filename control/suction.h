// Suction pressure control of a suction group: the neutral-zone record (temperatures in kelvin)
// that steps the pattern index by the time the saturated suction temperature spends in zones
// around the reference.  The rack step resets a group's record while the group is shut down.
#pragma once
#include <cstdint>

#include "control/refr_task.h"

struct SUCTION_NZ {
    uint8_t tick;               // seconds per step
    float measured;             // saturation temperature of the suction pressure
    uint16_t current;           // current pattern index
    uint16_t up;                // the index one step up
    uint16_t down;              // the index one step down
    int16_t result;             // the index chosen by the last step that changed it
    uint8_t enable;             // 1 runs the record
    float reference;            // saturation temperature of the reference
    float nz_width;             // width of the neutral zone
    float plus_width;           // width of the + zone
    float minus_width;          // width of the - zone
    uint16_t plus_secs;         // seconds of rise in the + zone before a step up
    uint16_t minus_secs;        // seconds of fall in the - zone before a step down
    uint16_t plus_plus_secs;    // seconds in the ++ zone before a step up
    uint16_t minus_minus_secs;  // seconds in the -- zone before a step down
    float filtered;             // running mean of measured, weight 5
    uint16_t count_up;          // seconds counted towards a step up
    uint16_t count_down;        // seconds counted towards a step down
    int8_t slope;               // +1 when measured is above filtered, else -1
    int8_t zone;                // -2 to +2
};

// One record per suction group (suction group - 1).
extern SUCTION_NZ suction_nz[REFR_SCTN_GRPS];

// Writes the record's defaults.
void Suction_nz_init(SUCTION_NZ* nz);
