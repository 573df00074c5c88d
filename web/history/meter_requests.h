// The energy meters from the browser: every configured meter with all its values (read_meters),
// and chosen meters with a chosen amount of detail (read_meter).
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"
#include "http/xmlkey.h"

// The most meters a controller has.
constexpr int32_t XML_METERS_MAX = DIM_SIZE_EM;

uint8_t Xml_read_meters(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_meter(XML_NODE* root, XML_ARG* args);
