// The alarm and history panels of one device of the web client's lists: the alarm-log entries of
// the device with the oldest and newest of them, and the logged data points that belong to it.
#pragma once
#include <cstdint>

#include "db/pointkind.h"
#include "http/xmlkey.h"

// Entries of the found-points list: logged data point numbers (1-based, 0 empty).
constexpr int32_t FOUND_POINTS_MAX = 20;
// A selection by history group stops at this many points.
constexpr int32_t FOUND_GROUP_MAX = 5;

// The found-points list filled by the last selection (one table shared by every request; the
// system serves one request at a time).
extern int32_t hist_found_points[FOUND_POINTS_MAX];

// The selections: each clears the list, fills it and returns how many entries it filled.
// By point: slots of node type `kind` whose first address byte is point + 1 (point 0-based).
int32_t Hist_find_by_point(BDPT_KIND kind, int32_t point);
// By owner: slots of node type `kind` that stand for parameter pnum at the indexes (as many as
// the parameter has); for node type 16 also holding device parameter `device_parm` (1-based).
int32_t Hist_find_by_owner(BDPT_KIND kind, int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t device_parm);

// The history group set-ups a selection by group may ask.
enum HIST_GROUP_SETUP : uint8_t { HGS_CASE, HGS_RACK, HGS_HVAC, HGS_LITE };
// By group: slots of node types 0-3 and 255 in the set-up's first list, then its second list,
// for the object whose instances are given by kind and value pairs of the selection vector.
int32_t Hist_find_by_group(HIST_GROUP_SETUP setup, int32_t category, const int32_t* dim_kinds, int32_t dim_count);

// The sample period of a sample-rate code: -1 for code 0 and codes outside the table.
int32_t Hist_sample_period(int32_t code);

// read_device_alarms and read_device_history_cfg.
uint8_t Xml_read_device_alarms(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_device_history_cfg(XML_NODE* root, XML_ARG* args);
