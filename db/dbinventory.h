// The I/O point inventory: which boards, modules and nodes exist, how many points each carries
// and which point sits at a given position, all recomputed from the address tables of the 17
// point kinds (dbsy_digi_oi_bdpt_num ... dbsy_octl_gn_bdpt_num).
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"
#include "db/pointkind.h"

// I/O types: the kind a point's address resolves to, 0 to 16 the point kinds, then the module
// kinds and the calculated point.  Tables indexed by I/O type hold IOTYP_COUNT entries.
constexpr BDPT_KIND IOTYP_RCO = BDPT_KIND_RCO;   // remote I/O module point
constexpr BDPT_KIND IOTYP_CTL = BDPT_KIND_CTL;   // controller module point
constexpr BDPT_KIND IOTYP_CAL = BDPT_KIND_CAL;   // calculated point
constexpr BDPT_KIND IOTYP_LAST = IOTYP_CAL;      // a kind above it has no row
constexpr int32_t IOTYP_COUNT = 23;
static_assert(DIM_SIZE_IOTYP == IOTYP_COUNT);
// A table of IOTYP_COUNT rows has one for IOTYP_LAST and none beyond: "iotyp <= IOTYP_LAST" is
// the extent check of such a table.
static_assert(BDPT_KIND_TABLE<uint8_t, IOTYP_COUNT>::Has(IOTYP_LAST) &&
              !BDPT_KIND_TABLE<uint8_t, IOTYP_COUNT - 1>::Has(IOTYP_LAST));
constexpr BDPT_KIND IOTYP_NONE = BDPT_KIND_INVALID;

// Capacities of the inventory lists.
constexpr int32_t DBSY_MODULE_LIST_MAX = 226;
constexpr int32_t DBSY_POINT_LIST_MAX = 726;
constexpr int32_t DBSY_CAL_POINTS = DIM_SIZE_CALPT;

// The broadcast setting of a point that receives its value by broadcast.
constexpr uint8_t BCAST_RECEIVED = 2;
// Extra byte of a point record that drives a misc relay or variable output: base + output number.
constexpr uint8_t POINT_EXTRA_MISC_RO = 96;
constexpr uint8_t POINT_EXTRA_MISC_VO = 160;

// One point record of dbsy_point_list and dbsy_point_info (8 bytes).
struct DBSY_POINT_REC {
    BDPT_KIND kind;   // point kind 0-16
    BDPT_KIND iotyp;  // I/O type, IOTYP_NONE when the point has no address
    uint8_t point;    // point number
    uint8_t bcast;    // broadcast setting (2: received by broadcast)
    uint8_t addr;     // node address
    uint8_t board;    // board or module
    uint8_t pt;       // point on the board
    uint8_t extra;    // misc output (96 + relay, 160 + variable) or the calculated point
};
static_assert(sizeof(DBSY_POINT_REC) == 8);

// One entry of dbsy_module_list (3 bytes).
struct DBSY_MODULE_REC {
    BDPT_KIND iotyp;
    uint8_t addr;
    uint8_t board;
};
static_assert(sizeof(DBSY_MODULE_REC) == 3);

// The point kind a units code or formula operator code names (0 "OI", 1 "RO", 2 "SI", 3 "VO"),
// 255 for a code that names no point kind.
BDPT_KIND Cal_op_point_kind(int32_t code);

// Recomputes every inventory table from the address tables.  Does nothing unless the layout in
// use is the build's.  Runs under the database lock.  The module list keeps its first 226
// entries and the point list its first 726 records; what does not fit is dropped.
void Db_rebuild_node_points();

// The point record of (value class, point 1-255) in dbsy_point_info; a zero record outside.
DBSY_POINT_REC Db_point_info(int32_t value_class, int32_t point);
