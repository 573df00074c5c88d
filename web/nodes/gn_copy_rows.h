// The screens of generic field nodes: the copy of a node's configuration to other objects, the
// mapping of its device parameters onto its 16 analog or 16 digital input points, and the device
// list whose entries the user shows or hides.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_GN_NODE_TABS_FIRST = 535;
constexpr int32_t DYN_GN_NODE_TABS_LAST = 552;
constexpr int32_t DYN_GN_DEVICE_LIST = 591;

// The put callbacks of these rows that the screens own (installed at start, one row of the
// install table); while none is installed the rows have no put.
struct WEB_GN_NODE_CALLBACKS {
    ITEM_PUT_FN copy_config;        // the page object's configuration to the selected targets
    ITEM_PUT_FN set_all_targets;    // every target selected (index2 1) or none (0)
    ITEM_PUT_FN toggle_target;      // the row's target
    ITEM_PUT_FN meter_point_param;  // a meter's input mapped to a device parameter
    ITEM_PUT_FN point_param;        // another node's input mapped to a device parameter
    ITEM_PUT_FN anlg_name, anlg_type, digi_name, digi_type;   // the mapped input point
    ITEM_PUT_FN clear_file_error;
    ITEM_PUT_FN show_all_devices, show_used_devices, devlist_show;
};
extern WEB_GN_NODE_CALLBACKS web_gn_node_callbacks;
void Web_set_gn_node_callbacks(const WEB_GN_NODE_CALLBACKS& callbacks);

// The targets a copy list holds (its entries 1 to 599).
constexpr int32_t COPY_TARGETS_MAX = 599;
// The inputs of a generic node, and the access word of the device list.
constexpr int32_t GN_MAPPED_INPUTS = 16;
constexpr uint32_t GN_DEVLIST_ACCESS = 1;

// The copy source the screen showed last: the object parameter, the node and the pair (suction
// group or unit, circuit); -1 before any.  Kept for the program's life: the targets' selection
// survives a refresh of the same source and is cleared when another source is shown.
struct GN_COPY_SOURCE {
    int32_t pnum;
    int32_t node;
    int32_t group;
    int32_t circuit;
};
extern GN_COPY_SOURCE gn_copy_source;
// The targets of that source the user selected (entry 1 to its count, 1 selected): kept here,
// since a request hands the MMI's list back to the LCD when it ends.
extern uint8_t gn_copy_marks[COPY_TARGETS_MAX + 1];
extern int32_t gn_copy_count;

// Builds the copy list of the source that the selection and the object parameter name (cleared
// when it is another source than the last one) with the remembered selection marked in it; the
// target count, 0 for an object parameter of no generic node.
int32_t Gn_copy_list_prepare(DIMS_VECTOR* selection, int32_t addr_pnum);
// Target `entry` (1 to the count) toggled; every target selected (1) or none (0).  False for an
// entry or value outside.
bool Gn_copy_mark_toggle(int32_t entry);
bool Gn_copy_mark_all(int32_t value);
// The object parameter of a copy kind (the copy row's parameter), 0 for none.
int32_t Gn_copy_addr_of_kind(int32_t kind);

// Types 535-542: the copy screen of the node of `addr_pnum` (the OC entry): the copy, select-all
// and deselect-all commands, a blank row, then each target with its selection.
int32_t Dyn_gn_copy_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum);
// Types 543-552: the 16 analog (digital false) or digital inputs of the OC entry's node, each with
// the device parameter it takes, and for a mapped input its point's name and type.
int32_t Dyn_gn_point_map(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum,
                         bool digital);
// Type 591: the device list (the parser-error command, show all, show used, then each entry).
int32_t Dyn_gn_device_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
// The builder of types 535-552 (types 537, 539, 541 and 548 have no rows).
int32_t Dyn_gn_node_tab(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                        int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW GN_COPY_DYN_ROWS[] = {
    {DYN_GN_NODE_TABS_FIRST, DYN_GN_NODE_TABS_LAST, Dyn_gn_node_tab},
    {DYN_GN_DEVICE_LIST, DYN_GN_DEVICE_LIST, Dyn_gn_device_list},
};
