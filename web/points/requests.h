// The I/O points from the browser: the configured on/off inputs, relay outputs, sensor inputs
// and variable outputs listed by kind, the values of the points a request names, the alarm
// relays, and the calibration offset of a sensor input.
#pragma once
#include <cstdint>

#include "db/pointkind.h"
#include "http/xmlkey.h"

// Every configured point of the request code's kind (157 OI, 159 RO, 161 SI, 164 VO).
uint8_t Xml_read_points(XML_NODE* root, XML_ARG* args, int32_t code);
// The values of the points the root's children of the kind name (156, 158, 160, 163), each
// answered in place.
uint8_t Xml_read_point(XML_NODE* root, XML_ARG* args, int32_t code);
// One point's value text and name (XML_TEXT_SIZE bytes each) for a child element, whose
// attributes parval, units and units_index (and offset for a sensor input) it sets; false when
// the element does not name a point of the kind.
bool Xml_point_value(XML_NODE* element, const XML_ARG* args, char* value_text, char* name, BDPT_KIND kind,
                     bool num_only, bool valid_only);

uint8_t Xml_read_inputs(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_relays(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_sensors(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_var_outs(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_input(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_relay(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_sensor(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_var_out(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_alarm_relays(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_offset(XML_NODE* root, XML_ARG* args);
