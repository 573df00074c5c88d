// The file requests of the web client and the site list (see file_requests.cpp).
#pragma once
#include <cstdint>

#include "http/xmldoc.h"
#include "http/xmlkey.h"

// delete_files: 1 when at least one file was removed (a user of authorization row 1 only); each
// file element of the reply gets a "result" attribute; 0 with error 15 (a file the user may not
// remove was named) or 10 (nothing named was there) when none was.
uint8_t Xml_delete_files(XML_NODE* root, XML_ARG* args);
// The site (0-4) whose file the name is, -1 for none.
int32_t Viz_site_of_file(const char* name);
// Names the file of every enabled site to the site-file writer (which writes nothing here).
void Xml_viz_refresh_sites();
void Viz_site_file_write(const char* name, int32_t site);
