// The web client's information dialog: the lines of the information page, the audit trail or
// the calculated points.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

// read_info: info_index 1 the audit trail, 2 the calculated points, anything else the
// information page.
uint8_t Xml_read_info(XML_NODE* root, XML_ARG* args);
