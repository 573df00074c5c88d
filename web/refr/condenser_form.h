// The condenser form of the web client: read_condenser answers a rack's live condensing value and
// its condenser's set-up (type, fans, control sensor and method, the fan stages' cut-in and
// cut-out points or the target, the condensing temperature limits, the high and low discharge
// pressure alarms); set_condenser stores any of them, each item on its own, the fan stages as
// lists numbered by fan.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

uint8_t Xml_read_condenser(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_condenser(XML_NODE* root, XML_ARG* args);
