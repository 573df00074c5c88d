// The field-node screens: the choice of which alarms of a generic device its node reports.
#pragma once

#include "db/parmdef.h"
#include "web/engine/dynamic_screens.h"

#include <cstdint>

// Dynamic screen types of these builders.
constexpr int32_t DYN_GN_ALARM_SELECT = 503;
constexpr int32_t DYN_GROUP_NODE_LIST = 562;
constexpr int32_t DYN_CIRCUIT_DEVICE_TYPES = 612;
constexpr int32_t DYN_HVAC_DEVICE_TYPES = 613;

// Alarms a page of the alarm choice shows, and the device alarm count above which the choice is
// made on this screen (smaller devices list every alarm on the alarm set-up form).
constexpr int32_t GN_ALARMS_PER_PAGE = 100;
constexpr int32_t GN_ALARM_SELECT_MIN = 150;

// Type 503: for the generic device of the selected circuit, rack or HVAC unit (by list_class)
// and its node (the OC entry), the "Hide all" and "Default" commands on the first page, then one
// Show/Hide row per visible alarm below list_count and the device's alarm count, 100 alarms a
// page (g_iMultiPage set when the list pages; a page outside the list shows the first).
int32_t Dyn_gn_alarm_select(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t extra_b);

// Type 562: the field nodes of the selected group (I/O group selector): with the lighting
// selector every lighting panel (name, and an address row that asks the panel to identify
// itself) and channel module, with the meter selector the meter nodes (name, locate and
// initialise rows, or the address alone for meters that need no more), then for every selector
// the group's generic nodes (name, address, download and upload; with an HVAC unit run by a
// generic device the unit's name and a locate row).
int32_t Dyn_group_node_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
// Type 612: the circuits of the selected suction group with their controller kind or generic
// device type; 613: every HVAC unit with its type.  Both choose the type from the device-type
// options.
int32_t Dyn_circuit_device_types(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);
int32_t Dyn_hvac_device_types(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW NODE_DYN_ROWS[] = {
    {DYN_GN_ALARM_SELECT, DYN_GN_ALARM_SELECT, Dyn_gn_alarm_select},
    {DYN_GROUP_NODE_LIST, DYN_GROUP_NODE_LIST, Dyn_group_node_list},
    {DYN_CIRCUIT_DEVICE_TYPES, DYN_CIRCUIT_DEVICE_TYPES, Dyn_circuit_device_types},
    {DYN_HVAC_DEVICE_TYPES, DYN_HVAC_DEVICE_TYPES, Dyn_hvac_device_types},
};
