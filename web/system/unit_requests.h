// The requests with which a web client learns what it talks to: the clock, the unit's identity,
// names and neighbours (and the change of its names), the device descriptions loaded into the
// device slots, and a raw read of database parameters by number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmlkey.h"

// What read_units reports of the program's database files; the program installs it at start.
// While none is installed both texts are empty.
struct XML_HOST_SERVICES {
    // The database file named at start ("" when the last open failed), and the version text of
    // the database file loaded at start.
    void (*database_path)(char* out, size_t size);
    void (*database_version)(char* out, size_t size);
};
void Xml_set_host_services(const XML_HOST_SERVICES* services);

uint8_t Xml_read_date_time(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_units(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_unit(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_parm_versions(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_parm_info(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_dyn_list_info(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_menu_groups(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_database_parms(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_device_summary(XML_NODE* root, XML_ARG* args);
