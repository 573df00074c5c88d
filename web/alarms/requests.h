// The alarm log from the browser: the summary of the log's references by state, the detail of one
// entry (by position, by reference, or as the nearest neighbour in a state), acknowledging and
// clearing entries as the request's web user, the alarm texts of a generic device, and the
// details of many entries in one request.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

// The most "alm" children an alarm_detail_group request may hold.
constexpr int32_t XML_ALARM_GROUP_MAX = 79;

// The detail record of log entry 0 to 249 appended to element in the layout of a version (1; 2
// and 3 the expanded one with the routing rows; others 1 without the clear times), in the
// request's language, formats and units.  False for no element, entry -1 or a failed add.
bool Xml_add_alarm_elems(XML_NODE* element, int32_t entry, int32_t version);
// Acknowledges entry 0 to 249 with a level word (row << 8 | place) as the keypad does, through
// the global puts whose change action tells the alarm task; appends "alarm" ("success", or
// "acknowledged" for an entry acknowledged before) with its ref.  False when the element cannot be
// added.
bool Xml_ack_alarm_entry(XML_NODE* element, int32_t entry, int32_t code);
// Clears entry 0 to 249 by hand through the alarm command channel and audits it, the entry's text
// in `lang`; appends "alarm" ("success", or "cleared" for an entry cleared by hand before) with
// its ref.  False when the element cannot be added.
bool Xml_clear_alarm_entry(XML_NODE* element, int32_t entry, int32_t lang);

uint8_t Xml_alarm_summary(XML_NODE* root, XML_ARG* args);
uint8_t Xml_alarm_detail(XML_NODE* element, XML_ARG* args);
uint8_t Xml_alarm_detail_group(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_alarm_ack(XML_NODE* root, XML_ARG* args);
uint8_t Xml_clear_alarms(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_generic_alarms(XML_NODE* root, XML_ARG* args);
