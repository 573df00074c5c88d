// HVAC units and lighting zones from the web: the summary and detail of the units with their
// stages, night set-backs and dehumidification, their service view of relays, inputs and
// sensors with the overrides, the writes of stage settings and set-back schedules, and the page
// of one lighting zone with its schedules and relays.
//
// Units are numbered 1 to `hvac_num_of_ahu` (at most 45), zones 1 to `lite_num_of_zones` (at most
// 30), set-back and lighting schedules 1 to 8.  Temperatures travel in the request's units and
// are stored in degrees F.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db_gen/plant_sizes.h"
#include "http/xmlkey.h"

constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t LIGHTING_ZONES = DIM_SIZE_LZ;
constexpr int32_t SETBACK_SCHEDULES = 8;

// The summary (detail false) or the whole detail of unit u under element: false, with the
// reply error set, when the unit does not exist or an element could not be added.
bool Hvac_unit_elems(XML_NODE* element, int32_t u, bool detail);
// Forces or releases one relay ("RO"), input ("OI") or sensor ("SI") point: 0 done, 2 refused,
// 11 bad kind, 39 point without an address.  A sensor's value is in the request's units.
int32_t Hvac_set_point(const char* kind, int32_t point, int32_t status, double value);

uint8_t Xml_read_hvacs(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_hvac_unit(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_hvac_service(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_hvac_service(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_hvac_unit(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_hvac_setback(XML_NODE* root, XML_ARG* args);
// One "val" element of write_hvac_unit, and the set-back of the request: the result codes.
int32_t Xml_hvac_unit_write(XML_NODE* val, XML_ARG* args, int32_t u);
int32_t Xml_hvac_setback_write(XML_NODE* root, XML_ARG* args, int32_t u);

// The relay status text of relay r (1-6) of zone z, and its name ("" when not configured).
void Lite_relay_status(char* status, size_t size, char* name, size_t name_size, int32_t z, int32_t r);
// The text of the schedule of zone z in force now (or the last one today).
void Lite_active_schedule_text(char* text, size_t size, int32_t z);
uint8_t Xml_read_lighting_zone(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_lighting_zone(XML_NODE* root, XML_ARG* args);
