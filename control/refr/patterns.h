// Compressor step patterns.  Each compressor of a suction group and each of its unloaders owns one
// capacity bit (compressor 1's bit, then one bit per unloader of compressor 1, then compressor 2,
// ...); a pattern is a 16-bit mask of the bits that are on.  A suction group's patterns form an
// ordered list (at most 80, index 1 everything off, capacity rising with the index) from which the
// suction pressure control picks the current index and the rack step switches the outputs.
//
// The lists are database parameters: refr_rack_pattern1 with its count rfcp_max_pattern, the
// alternate list refr_rack_alt_pattern1 with refr_rack_alt_pattern1_max (used while a
// variable-speed first compressor is bypassed), or a manual list copied from refr_rack_pattern2.
#pragma once
#include <cstddef>
#include <cstdint>

#include "control/refr/refr_plant.h"

using COMP_PATTERN = uint16_t;

constexpr int PATTERN_LIST_MAX = 80;     // entries of a list
constexpr int PATTERN_BITS_MAX = 16;     // capacity bits a pattern can hold
constexpr int PATTERN_WORK_BITS = 32;    // capacity bits the build keeps (rfsg_point_capacity)
constexpr int PATTERN_SPEEDS_STORED = 16;   // speed pairs the database holds per suction group

// Per suction group (index suction group - 1): the alternate list is in use.
extern uint8_t alternate_pattern[REFR_SCTN_GRPS];

// Working state of one build (one build at a time), filled by Load_step_capacities.
struct PATTERN_BUILD {
    float capacity[PATTERN_WORK_BITS];    // capacity of each bit
    int32_t bits;                         // bit count n (counted beyond PATTERN_WORK_BITS too)
    uint8_t unloaders[REFR_COMPS];        // unloader count of each compressor
    uint8_t compressors;                  // compressors of the group
    uint8_t equal;                        // all bits have equal capacity
    COMP_PATTERN vs_mask;                 // bits of the variable-speed compressor (compressor 1)
    COMP_PATTERN fixed_mask;              // the other bits
};
extern PATTERN_BUILD pattern_build;

// Where the build takes its two buffers from: Malloc_32 unless a test puts a failing allocator
// here.  Blocks are given back with Free_32.
using PATTERN_ALLOC_FN = void* (*)(uint8_t tag, size_t size);
extern PATTERN_ALLOC_FN pattern_alloc;

// Builds (or copies the manual list of) suction groups 1 to 5 that have compressors; sets
// `suction_group` as it goes.
void Build_all_patterns();
// Bit capacities, rfsg_total_capacity, rfsg_point_capacity, the equal flag and the unloader
// counts of the current suction group.
void Load_step_capacities();
// Builds one list of the current suction group from the loaded capacities: vs makes compressor 1
// variable-speed (every pattern above index 1 keeps its bit on, speeds are computed); alt writes
// the alternate list.  A failed allocation leaves the list as it was; a group whose bits do not
// fit a pattern (more than 16) is refused with a console line and a list of pattern 1 only.
void Generate_pattern(int32_t vs, int32_t alt);

// Sum of the working capacities of the mask's bits.
float Pattern_capacity(COMP_PATTERN mask);
// Pattern count of the list in use of the current suction group.
int32_t Max_pattern_count();
// Pattern at the current index of the list in use; 0 when the index is 0 or above 80.
COMP_PATTERN Current_pattern_bits();
// Pattern n indexes above (at most the count) or below (at least 1) the current one; 0 when the
// current or the resulting index lies outside 1 to 80.
COMP_PATTERN Pattern_bits_up(int32_t n);
COMP_PATTERN Pattern_bits_down(int32_t n);
// Bit (u + unloader + compressor - 1) modulo 16 of the current pattern: 1 when on.
int32_t Pattern_bit_on(int32_t u);
// As Pattern_bit_on, for the compressor at pattern position `position` (rotation) instead of
// `compressor`.
int32_t Pattern_position_bit_on(int32_t position, int32_t u);
