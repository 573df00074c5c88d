#include "http/webver.h"

#include "db/dbget.h"
#include "http/webstart.h"
#include "http/xmlnum.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "host/host_file.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int DATE_LAYOUT = 17;
const char WEB_VERSION_FILE[] = "webver.xml";

void Copy_text(char* out, const char* text)
{
    std::snprintf(out, WEB_VERSION_TEXT_SIZE, "%s", text ? text : "");
}
}

int32_t Read_web_version(char* version, char* date)
{
    version[0] = '\0';
    date[0] = '\0';
    char path[WEB_PATH_SIZE + sizeof WEB_VERSION_FILE + 8];
    std::snprintf(path, sizeof path, "%s/html/%s", web_root_dir, WEB_VERSION_FILE);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return 0;
    char text[WEB_VERSION_READ_MAX + 1];
    size_t n = 0;
    while (n < WEB_VERSION_READ_MAX) {
        const int64_t got = Host_file_read(fd, text + n, WEB_VERSION_READ_MAX - n);
        if (got <= 0)
            break;
        n += static_cast<size_t>(got);
    }
    Host_file_close(fd);
    // Read as a text file: carriage returns are dropped.
    size_t w = 0;
    for (size_t r = 0; r < n; ++r)
        if (text[r] != '\r')
            text[w++] = text[r];
    n = w;
    XML_DOC* doc = Xml_parse_text_n(text, n);
    if (!doc)
        return 0;
    int64_t epoch = 0;
    Copy_text(version, Xml_attr(&doc->root, "webversion"));
    // A malformed epoch counts as none: the time stamp's text stands instead.
    if (Xml_int_text("epoch", Xml_attr(&doc->root, "epoch"), int64_t{0}, int64_t{UINT32_MAX}, &epoch) == XML_NUM_OK) {
        DATE_TIME dt;
        Seconds_to_time(&dt, static_cast<uint32_t>(epoch));
        const int order = in_xml_request ? xml_date_format : Db_getval(syst_mmiunits_date);
        const int h24 = (in_xml_request ? xml_time_format : Db_getval(syst_mmiunits_time)) != 0;
        Format_date_time(date, WEB_VERSION_TEXT_SIZE, &dt, DATE_LAYOUT, order, h24);
    } else
        Copy_text(date, Xml_attr(&doc->root, "timestamp"));
    Xml_free(doc);
    return 1;
}

uint8_t Xml_read_webversion(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_load_args(root, args))
        return 0;
    char version[WEB_VERSION_TEXT_SIZE];
    char date[WEB_VERSION_TEXT_SIZE];
    if (Read_web_version(version, date))
        return Xml_add_value_elem(root, {Xml_item_text("operation", "Success"),
                                         Xml_item_text("version", version),
                                         Xml_item_text("timestamp", date)}) != nullptr;
    return Xml_add_value_elem(root, {Xml_item_text("operation", "Failed")}) != nullptr;
}
