// Line formatters of the field-node screens and web pages: the module lines of QZ2 I/O nodes, the
// nodes found at one address, the communication and version lines of nodes and points, the online
// state of a point's node, a generic node's device, and the units and value texts of history
// points; with the generic-node helpers the grids share.  Each writes into the caller's buffer
// (out, size bytes, always terminated, never cut inside a character); none touches the field
// value area unless it says so.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/histcommon.h"
#include "db/parmdef.h"
#include "nodes/duplist.h"
#include "format/bdpt_entry.h"

// One sub-module line of QZ2 node n (1-99), sub-module m (1-9), c sub-modules configured; the wide
// form spaces the columns for the web page.
char* Format_qz2_module_info(char* out, size_t size, int32_t node, int32_t module, int32_t configured, bool wide);
// The line of item `index` of a duplicate list (count items): model, name or subnet, address,
// when it was last heard of, and '*' for the node the address table names.
char* Format_duplicate_node_line(char* out, size_t size, int32_t index, const DUP_NODE_ITEM* list, int32_t count);
// The name of a listed point: class 1 a circuit's monitoring point (its first case sensor, else
// its first assigned monitoring input, else the circuit's own name), other classes the node name
// of pnum's point kind.
char* Format_list_point_name(char* out, size_t size, int32_t cls, int32_t number, int32_t pnum, int32_t sg, int32_t ct);
// The monitoring point of circuit (sg, ct): the name of case sensor `sensor` when assigned, else
// of the first assigned of its defrost, clean and digital monitoring inputs; "" without one.
char* Monitoring_point_name(char* out, size_t size, int32_t sg, int32_t ct, int32_t sensor);
// The phrase of value v of list (7375-7702) into out: 1, or 0 (out unchanged) when the list or the
// value lies outside.
int32_t Copy_list_item_phrase(char* out, size_t size, int32_t value, int32_t list);
// The online text of the node of point `point` of kind 0-16 (with its broadcast role); returns the
// node's state (0 offline, 1 online, 2 starting up, others error; 0 for an unassigned point).
int32_t Format_point_online_status(char* out, size_t size, BDPT_KIND kind, int32_t point);
// The device of the generic node of the selected object: kind 0 evaporator (SG, CT, CA), 1 HVAC
// unit, 2 pack, 3 circuit, 4 meter, 5 drive; any other kind gives "None".  *position receives the device's place in the offered device list (0 none).
char* Format_node_device_name(char* out, size_t size, int32_t kind, const DIMS_VECTOR& sel, int32_t* position);
// The unit label of logged history point a (1-600); out unchanged for a point not in use.
char* Format_hist_dp_units(char* out, size_t size, int32_t a);
// The version at the end of a version text as "v" and the version ("v?.??" when none is found),
// in place (text holds size bytes).
char* Format_version_suffix(char* text, size_t size);
// A line of the node and point communication lists: the heading (row 0) or entry `entry` of the
// list (count entries), in the view syst_init_stat_display chooses.
char* Format_point_list_line(char* out, size_t size, const BDPT_LIST_ENTRY* list, int32_t count, bool full,
                             bool brief, int32_t width, int32_t row, int32_t entry, bool web);
// The position in drop list `list` (0-based) of slot (0-9) whose value has the low byte of node's
// (0-119) value of device parameter parm (0-299); GN_NO_DROP_ENTRY when none has.
constexpr int32_t GN_NO_DROP_ENTRY = 0x7fff;
int32_t Gn_drop_list_index(int32_t slot, int32_t list, int32_t parm, int32_t node);
// 1 when the generic node of address parameter a (rfgn_addr, rfgn_drive, rfgn_pack) is in alarm
// or offline: at the indexes (position 0), or the first element that names node `position`.
int32_t Gn_node_alarm_or_offline(int32_t a, int32_t i1, int32_t i2, int32_t i3, int32_t position);
// 1 when column c of the generic-node detail grid is left out under the node's (1-120) modes.
int32_t Gn_column_skipped_by_mode(int32_t c, int32_t node);
// A history sample of point a as text ("%5.3f" of thousandths or "%5.1f" of tenths); its value.
double Format_hist_sample_value(char* out, size_t size, int32_t a, int32_t raw);
// The text of a history sample mark (values below -2,000,000,000).
char* Format_hist_sentinel_text(char* out, size_t size, int32_t code);

// History sample marks (values below HIST_MARK_LIMIT, db/histcommon.h).
constexpr int32_t HIST_MARK_SUSPENDED = static_cast<int32_t>(0x88ca6bfb);
constexpr int32_t HIST_MARK_OFFLINE = static_cast<int32_t>(0x88ca6bfc);
constexpr int32_t HIST_MARK_OVERFLOW = static_cast<int32_t>(0x88ca6bfd);
constexpr int32_t HIST_MARK_NO_DATA = static_cast<int32_t>(0x88ca6bfe);
constexpr int32_t HIST_MARK_EMPTY = static_cast<int32_t>(0x88ca6bff);
