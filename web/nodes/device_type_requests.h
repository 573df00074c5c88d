// The web client's choice lists of device models by category, and its answer to the question
// whether a generic node's device description may be refreshed.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

// States of a node's refresh question (octl_generic_ask_refresh_web) that an answer writes, by
// its "value" (1: refresh) and "set" (1: keep the answer).
constexpr int32_t REFRESH_NO_KEPT = 0;
constexpr int32_t REFRESH_NO = 1;
constexpr int32_t REFRESH_YES = 2;
constexpr int32_t REFRESH_YES_KEPT = 3;

// read_device_type_evap, _rack, _hvac, _meter and _drive (the "action" selects the list).
uint8_t Xml_read_device_type(XML_NODE* root, XML_ARG* args);
// set_dialogbox: the answer for the node of the request's selection.
uint8_t Xml_set_dialogbox(XML_NODE* root, XML_ARG* args);
