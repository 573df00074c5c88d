// write_list: one edited row of a table or list page, stored through the row's put callback as
// the keypad would store it, with the callback's outcome in the reply and an audit entry when the
// client asks for one.
#pragma once
#include <cstdint>

#include "http/xmldoc.h"
#include "http/xmlkey.h"

// 1 when the request was answered (a refused put answers "Failed"), 0 with resp_error set.
uint8_t Xml_write_list(XML_NODE* root, XML_ARG* args);
