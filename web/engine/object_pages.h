// Page requests that start from an object rather than a table: read_status answers the tab strip
// of the page that shows a status type, read_kr_device_value the summary line of the selected
// object (name, status, set point, value, alarm) that the client shows above its page.
#pragma once
#include <cstdint>

#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "web/engine/page.h"

// The page of a status type ("stype"): nodetype matters for HVAC units, isconfigure and the leak
// type of the selected detector for leak detectors.  Null for a type without a page.
const PAGE_DEF* Xml_kr_status_page(int32_t stype, BDPT_KIND nodetype, int32_t isconfigure);
uint8_t Xml_read_status(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_kr_device_value(XML_NODE* root, XML_ARG* args);
