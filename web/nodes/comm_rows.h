// The node and communication screens: every field node and I/O module with its communication
// state, the lists from which nodes are picked to download to or upload from, nodes that share an
// address, the generic devices found on the network, the I/O modules and their sub-modules, and
// the communication-failure alarm settings of nodes and modules.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_NODE_COMM_LIST = 526;
constexpr int32_t DYN_NODE_UPLOAD_LIST = 527;
constexpr int32_t DYN_NODE_INIT_LIST = 528;
constexpr int32_t DYN_NODE_ALL_LIST = 529;
constexpr int32_t DYN_DUPLICATE_NODE_LIST = 530;
constexpr int32_t DYN_NETWORK_DEVICE_LIST = 531;
constexpr int32_t DYN_IO_MODULE_DETAIL = 532;
constexpr int32_t DYN_IO_MODULE_GRID = 533;
constexpr int32_t DYN_CAL_COMM_ALARMS = 607;
constexpr int32_t DYN_MODULE_COMM_ALARMS = 608;
constexpr int32_t DYN_GN_COMM_ALARMS = 609;
constexpr int32_t DYN_VO_EM_COMM_ALARMS = 610;

// The put callbacks of the node rows, owned by the network and device screens and installed at
// start (one row of the install table); while none is installed the rows have no put.
struct WEB_NODE_ROW_CALLBACKS {
    ITEM_PUT_FN upload_all;          // upload from / download to every node of the list
    ITEM_PUT_FN init_all;
    ITEM_PUT_FN fill_upload_list;    // index2 0: every node, 1: none
    ITEM_PUT_FN fill_init_list;
    ITEM_PUT_FN upload_list_entry;   // toggles entry index2 + 1 to node index1
    ITEM_PUT_FN init_list_entry;
    ITEM_PUT_FN node_init;           // a single generic node (index2)
    ITEM_PUT_FN node_upload;
    ITEM_PUT_FN lp_locate;           // service-pin requests: lighting panel index1, meter index1
    ITEM_PUT_FN em_locate;
    ITEM_PUT_FN hvac_locate;         // the node setting of an HVAC unit's generic node (index2)
    ITEM_PUT_FN device_type_evap;    // the device-type choices of circuits and HVAC units
    ITEM_PUT_FN device_type_hvac;
    ITEM_TEXT_FN circuit_name;       // a circuit's name, marked when its node does not match
    ITEM_TEXT_FN hvac_unit_name;
};
extern WEB_NODE_ROW_CALLBACKS web_node_row_callbacks;
void Web_set_node_row_callbacks(const WEB_NODE_ROW_CALLBACKS& callbacks);
// The meter screens' put of the meter nodes' rows: the totals of meter index2 reset.
struct WEB_METER_ROW_CALLBACKS {
    ITEM_PUT_FN reset_totals;
};
extern WEB_METER_ROW_CALLBACKS web_meter_row_callbacks;
void Web_set_meter_row_callbacks(const WEB_METER_ROW_CALLBACKS& callbacks);

// The entries a node list holds at most, and the sub-modules of an I/O module.
constexpr int32_t NODE_LIST_MAX = 255;
constexpr int32_t MODULE_SUBMODULES = 9;

// Type 526: every node and module (syst_init_stat_display := 0).
int32_t Dyn_node_comm_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
// Types 527 (upload, mode 3), 528 (download, mode 1), 529 (every node, mode 2).
int32_t Dyn_node_upload_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                             int32_t extra_b);
int32_t Dyn_node_init_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
int32_t Dyn_node_all_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);
// Type 530: nodes that share an address; 531: the generic devices of subnet 18 by address.
int32_t Dyn_duplicate_node_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);
int32_t Dyn_network_device_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);
// Type 532: the module of the selection (dimension kind ADRS) and its sub-modules; 533 every
// module with the state of each sub-module.  At most MODULE_SUBMODULES sub-modules are shown,
// whatever count the module reports.
int32_t Dyn_io_module_detail(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                             int32_t extra_b);
int32_t Dyn_io_module_grid(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
// Types 607 to 610: the communication alarm of each calculation node, I/O sub-module, generic
// node, and VO then EM node (an action row under each alarm above "Log Only").
int32_t Dyn_cal_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
int32_t Dyn_module_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                               int32_t extra_b);
int32_t Dyn_gn_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);
int32_t Dyn_vo_em_comm_alarms(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW COMM_DYN_ROWS[] = {
    {DYN_NODE_COMM_LIST, DYN_NODE_COMM_LIST, Dyn_node_comm_list},
    {DYN_NODE_UPLOAD_LIST, DYN_NODE_UPLOAD_LIST, Dyn_node_upload_list},
    {DYN_NODE_INIT_LIST, DYN_NODE_INIT_LIST, Dyn_node_init_list},
    {DYN_NODE_ALL_LIST, DYN_NODE_ALL_LIST, Dyn_node_all_list},
    {DYN_DUPLICATE_NODE_LIST, DYN_DUPLICATE_NODE_LIST, Dyn_duplicate_node_list},
    {DYN_NETWORK_DEVICE_LIST, DYN_NETWORK_DEVICE_LIST, Dyn_network_device_list},
    {DYN_IO_MODULE_DETAIL, DYN_IO_MODULE_DETAIL, Dyn_io_module_detail},
    {DYN_IO_MODULE_GRID, DYN_IO_MODULE_GRID, Dyn_io_module_grid},
    {DYN_CAL_COMM_ALARMS, DYN_CAL_COMM_ALARMS, Dyn_cal_comm_alarms},
    {DYN_MODULE_COMM_ALARMS, DYN_MODULE_COMM_ALARMS, Dyn_module_comm_alarms},
    {DYN_GN_COMM_ALARMS, DYN_GN_COMM_ALARMS, Dyn_gn_comm_alarms},
    {DYN_VO_EM_COMM_ALARMS, DYN_VO_EM_COMM_ALARMS, Dyn_vo_em_comm_alarms},
};
