// Put callbacks of the web rows of the network pages that ask a node rather than write a
// setting (the contract of web/engine/item_callbacks.h).
#pragma once
#include "web/engine/page.h"

// item_put_status while the one pending node request is taken: nothing is armed or sent.
constexpr int32_t PUT_NODE_REQ_BUSY = 100;
constexpr int32_t PUT_MSG_BUSY = 6;
// The rescan from the web waits for a message buffer at most RESCAN_BUFFER_WAIT_MS; when none
// comes nothing is sent and the put reports PUT_RESCAN_NOT_SENT.
constexpr int32_t RESCAN_BUFFER_WAIT_MS = 10000;
constexpr int32_t PUT_RESCAN_NOT_SENT = 101;

// Asks the controller to change the slave baud-rate setting: arms the pending node request and
// sends the request; the setting itself changes when the controller answers.
int32_t Put_node_baud_rate(FIELD_CTX* f);
// The complete rescan of the field network over the selected channels: refused (6) when no
// channel is selected.
int32_t Put_rescan_network(FIELD_CTX* f);

// Generic nodes.  The single-node download and upload (index2 = node 1-120): while the pending
// node request waits the put reports PUT_NODE_REQ_BUSY with the busy message and arms nothing; an
// offline node is stamped failed and reports PUT_NODE_REQ_BUSY.  The all-nodes starts run over
// the download and upload lists.
int32_t Start_gn_node_init(FIELD_CTX* f);
int32_t Start_gn_node_upload(FIELD_CTX* f);
int32_t Start_gn_node_init_all(FIELD_CTX* f);
int32_t Start_gn_node_upload_all(FIELD_CTX* f);
// The download and upload lists: toggle position index2 + 1 to the row's node (index1), or fill
// them with every node in use (index2 0) or clear them (index2 non-zero).
int32_t Put_node_init_list_entry(FIELD_CTX* f);
int32_t Put_node_upload_list_entry(FIELD_CTX* f);
int32_t Fill_node_init_list(FIELD_CTX* f);
int32_t Fill_node_upload_list(FIELD_CTX* f);
int32_t Put_gn_overview_value(FIELD_CTX* f);
// The device list: every entry shown, only the entries of the devices in use, or one entry's
// flag (hiding a device that a node uses is refused).
int32_t Show_all_gn_devices(FIELD_CTX* f);
int32_t Show_used_gn_devices(FIELD_CTX* f);
int32_t Put_gn_devlist_show(FIELD_CTX* f);
// Requests that ask a node to identify itself (the service pin): the busy check as above; the
// message says where to press the pin.
int32_t Request_node_conv_factor(FIELD_CTX* f);
int32_t Request_node_conv_factors(FIELD_CTX* f);
int32_t Request_hvac_node_setting(FIELD_CTX* f);
// Tab set-ups that fill octl_generic_param_list and its count for the node's tabs.
void Refresh_gn_read_params(DIMS_VECTOR* selection);
void Refresh_gn_unit_params(DIMS_VECTOR* selection);
void Refresh_gn_list1_params(DIMS_VECTOR* selection);
void Refresh_gn_list2_params(DIMS_VECTOR* selection);
// The generic node's point set-up (row index2 = point 1-16 of the node): the device parameter
// of a point is entry ival (1 to the count) of octl_generic_param_list, 0 none; the value types
// and names of its analog and digital points.
int32_t Put_gn_point_param(FIELD_CTX* f);
int32_t Put_gn_anlg_value_type(FIELD_CTX* f);
int32_t Put_gn_digi_value_type(FIELD_CTX* f);
int32_t Put_gn_anlg_name(FIELD_CTX* f);
int32_t Put_gn_digi_name(FIELD_CTX* f);
// Device-type choices of a drive (index2, group in width), a pack (group index2), a pack circuit
// (index2 of group width), an HVAC unit and a meter (index2): the selectable types of the
// category listed, the node's mismatch cleared and the chosen type bound to the node; the result
// is reported with item_put_msg_kind 5 (2: file not processed, 3: no slot left, other: unknown).
int32_t Put_gn_device_drive(FIELD_CTX* f);
int32_t Put_gn_device_pack(FIELD_CTX* f);
int32_t Fill_gn_device_list_evap(FIELD_CTX* f);
int32_t Fill_gn_device_list_hvac(FIELD_CTX* f);
int32_t Put_gn_device_meter(FIELD_CTX* f);
// The selected node's user file (entry ival of this connection's listing, 0 "None"); the device
// defaults (the user file's while user files are on and one is chosen) into the node's writable
// and logged parameters; a generic meter's setting (index1 = device parameter 1-300) written
// through the web's checked parameter write (refused with its reason for a read-only parameter).
int32_t Put_gn_userfile_select(FIELD_CTX* f);
int32_t Put_gn_load_defaults(FIELD_CTX* f);
int32_t Get_gn_addr_param_value(FIELD_CTX* f);
// A generic node's device parameter row (index1 = parameter index 0-299, the node by the row's
// address parameter at its selection): the value written through the web's checked write; a
// parameter the device gives as read only is refused with its reason and nothing is stored.
int32_t Put_gn_addr_param_value(FIELD_CTX* f);
// The description line (index2, 1-4) of generic node index1 (1-120), a text row.
int32_t Put_gn_node_description(FIELD_CTX* f);
// The copy screens of generic nodes: the page object's configuration (the copy kind in pnum) to
// the targets selected on the screen; target index2 (1-based) toggled; every target selected
// (index2 1) or none (0).
int32_t Put_gn_copy_to_selection(FIELD_CTX* f);
int32_t Toggle_gn_copy_target(FIELD_CTX* f);
int32_t Set_all_gn_copy_targets(FIELD_CTX* f);
// The copy row of a rack, group, circuit, HVAC unit, meter or node page: the page object's
// configuration (the copy kind in pnum, the selection's suction group, circuit, case, unit and
// node) to every marked row of the copy list; a kind outside the copy kinds stores nothing (6).
int32_t Put_copy_object_config(FIELD_CTX* f);

// Label of the meter rows of the control configuration: the name (octl_name) of the meter's node.
void Label_meter_node_name(FIELD_CTX* f);
