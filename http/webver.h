// The version file of the installed web pages, "webver.xml" in the web directory: its root
// element carries the attributes webversion, timestamp and epoch (seconds since 1970).  The file
// is read and parsed once and again only when it changes (another file, size, modification or
// status-change time); each use asks the file system only for its status.
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

constexpr int WEB_VERSION_TEXT_SIZE = 200;   // each result buffer of the caller
constexpr int WEB_VERSION_READ_MAX = 1024;   // bytes of the file taken

// 1 when the file gave a document: the version text and the date (the epoch written in date and
// time layout 17 in the request's formats during a request, else the controller's; without an
// epoch the timestamp text).  0 with both texts empty otherwise.
int32_t Read_web_version(char* version, char* date);
// How often the file was read from disk since the last reset.
uint32_t Web_version_file_reads();

// The handler of read_webversion: operation "Success", version and timestamp, or operation
// "Failed" when the file gives nothing.
uint8_t Xml_read_webversion(XML_NODE* root, XML_ARG* args);
