// The I/O point screens of one group of equipment: the group's point list (by the selection's
// I/O group selector) and the configuration builders of relays, on/off inputs, sensors and
// variable outputs, one block of rows per point (name, address, type, ...).
#pragma once

#include "db/parmdef.h"
#include "db/pointkind.h"
#include "db_gen/plant_sizes.h"
#include "web/engine/dynamic_screens.h"

#include <cstdint>

// Dynamic screen types of these builders.
constexpr int32_t DYN_RO_POINT_CONFIG = 558;
constexpr int32_t DYN_SI_POINT_CONFIG = 559;
constexpr int32_t DYN_OI_POINT_CONFIG = 560;
constexpr int32_t DYN_VO_POINT_CONFIG = 561;

// A group point list: a count byte, then that many point numbers.
constexpr int32_t PTLIST_MAX = DIM_SIZE_BPIDX;
constexpr int32_t PTLIST_SIZE = PTLIST_MAX + 1;

// The group selector values with a meaning of their own.
constexpr int32_t IOGROUP_MISC = 6;
constexpr int32_t IOGROUP_LIGHTING = 7;
constexpr int32_t IOGROUP_METER = 9;

// Fills list (PTLIST_SIZE bytes) with the points of kind (0 OI, 1 RO, 2 SI, 3 VO, or a node kind
// up to 16; with the lighting selector every lighting panel and channel module) in the group
// that selection[DK_KRCFG] names, in ascending point numbers (for sensors of the lighting
// group: the zone's, then the "SF" sensors, two ascending runs, at most 255 in all).  The
// stored point-order setting is neither read nor written.  An unknown selector or a null
// selection gives an empty list.
void Dyn_point_list_by_group(uint8_t* list, BDPT_KIND kind, const DIMS_VECTOR* selection);

// The address text of a point ("00-0.0" for an unassigned one); for point 0 "  *" on node kinds
// and "**-*.*" on the others.  out holds at least 8 bytes.
void Point_address_or_star(char* out, BDPT_KIND kind, int32_t point);

// The message title of a point's rows: name, address and type text, two blanks between them.
// The address parameter names the kind (the four board-point address tables); any other gives
// "err nodetype".  Point 0 takes the point from the owner parameter at the selection.  out
// holds at least MSG_TITLE_SIZE bytes.
void Point_config_title(char* out, int32_t addr_pnum, int32_t owner_pnum, int32_t type_list, int32_t point,
                        DIMS_VECTOR* selection);

// The builders of types 558 (relays), 559 (sensors), 560 (on/off inputs), 561 (variable outputs).
int32_t Dyn_ro_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t extra_b);
int32_t Dyn_si_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t extra_b);
int32_t Dyn_oi_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t extra_b);
int32_t Dyn_vo_point_config(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW POINT_CONFIG_DYN_ROWS[] = {
    {DYN_RO_POINT_CONFIG, DYN_RO_POINT_CONFIG, Dyn_ro_point_config},
    {DYN_SI_POINT_CONFIG, DYN_SI_POINT_CONFIG, Dyn_si_point_config},
    {DYN_OI_POINT_CONFIG, DYN_OI_POINT_CONFIG, Dyn_oi_point_config},
    {DYN_VO_POINT_CONFIG, DYN_VO_POINT_CONFIG, Dyn_vo_point_config},
};
