// The suction group form of the web client: read_suction_group answers a group's live suction
// pressure and its settings (target, cut-out, suction control and its floating values, the
// defrost schedule switch, the high and low suction pressure alarms); set_suction_group stores any
// of them, each item on its own.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

uint8_t Xml_read_suction_group(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_suction_group(XML_NODE* root, XML_ARG* args);
