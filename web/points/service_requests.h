// Equipment operated from the browser: the six service commands of a generic case controller
// (defrost, case light, main switch, cleaning, shutdown, night set-back), the manual override of a
// lighting zone or of one of its relays, the manual operation of on/off inputs and relays, and
// the schedules that drive a generic node.  Every change is checked against the web user and
// audited as a web change.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

uint8_t Xml_set_defrost(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_light(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_main_switch(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_cleaning(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_shutdown(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_night_setback(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_zone_override(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_digi_op(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_device_schedules(XML_NODE* root, XML_ARG* args);

// One audit entry of a web change to a generic node (position 1-120): the node's name, a blank
// and the object text, then "Web set to " and the state text; the entry names the web user of
// row and place.  Texts in the code page.
void Xml_dev_audit(const char* state, const char* object, int32_t node, int32_t row, int32_t place);
