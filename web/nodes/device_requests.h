// Field devices from the browser: the description and present state of one I/O point or generic
// field node (read_device) and of up to 79 at once (read_device_group), the compact values of
// generic nodes (read_device_value), a device's parameter list (read_device_params), and the
// alarm inhibit of a monitoring point (set_inhibit).
//
// Numbers of the request name nothing when they do not fit a byte: a node or point above 255
// is refused (error 14), never cut to its low byte.  A row a device description or the database
// gives is used only within the slot's parameter count; outside it the value reads "Err" with no
// unit.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "http/xmlkey.h"

// The most "dev" children read_device_group and read_device_value take.
constexpr int32_t XML_DEVS_MAX = 79;

uint8_t Xml_read_device(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_device_params(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_device_value(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_device_group(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_inhibit(XML_NODE* root, XML_ARG* args);

// The state of the maker's drive behind a generic-node record, from the status word its device
// description names, in the request language (text: 200 bytes).  False (text untouched) for no
// node, no device slot, another model or a device without a status word.
bool Xml_drive_state_text(char* text, const BDPT_REC* rec);
