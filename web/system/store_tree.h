// The list requests of the web client's store tree and object lists: the racks, condensers,
// suction groups, compressors and evaporators (read_devices), the objects that generic field nodes
// run (read_generic), the lighting tree, the HVAC units, the miscellaneous objects, drives and
// calculation points, the schedules, and the lists of all I/O points of one kind.
//
// Every reply starts with unit_name (and store_name for the two refrigeration lists), holds one
// "device" element per row in display order and ends with "total".  The requests take no
// attributes of their own, change nothing and write no audit entry.  A row that cannot be added
// fails the request with error 10, except inside the two lists of read_others, where it ends that
// list only.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

uint8_t Xml_read_devices(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_generic(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_lighting(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_hvac(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_misc(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_others(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_schedule(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_points_oi(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_points_ro(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_points_si(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_points_vo(XML_NODE* root, XML_ARG* args);
