// The circuit form of the web client: read_circuit answers with a circuit's name, state, case
// temperatures, temperature control, defrost set-up and schedule and the case temperature alarms
// of its sensors; set_circuit stores any subset of those settings, each item on its own, and
// marks each element with its outcome.  The form serves circuits on the controller's own inputs
// and outputs (rfct_type 0) only.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"
#include "web/refr/forms.h"   // the requests' codes

uint8_t Xml_read_circuit(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_circuit(XML_NODE* root, XML_ARG* args);
// The group (0-5) of a circuit set-up item 0-55, or with `last` the group's last item; -1 outside.
int32_t Circuit_setting_group(int32_t item, bool last);
