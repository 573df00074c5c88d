// The file requests of the web client: delete_files removes files of the web folder (never the
// web client's own files, never through a symbolic link) and keeps the site list in step when a
// site's file goes; the other file keywords this system does not serve.  The reply of
// delete_files is the request with a "result" on each file element ("removed", "not found" or
// why it was refused); a request that removed nothing fails: error 15 when it named a file the
// user may not remove, else 10.
// The site list: five sites, each with an enable flag and a description; site 1's file is
// "site.viz", sites 2 to 5 are "site1.viz" to "site4.viz".
#include "web/system/file_requests.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_install.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "http/xmlvalue.h"
#include "kernel/wildcard.h"
#include "web/system/web_files.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
// The attribute of a reply's file element that says what became of the file.
constexpr const char* RESULT_ATTR = "result";
constexpr const char* RESULT_NO_NAME = "refused: no filename or directory";
constexpr int32_t LEVEL_ROW_SHIFT = 8;
constexpr int32_t DELETE_LOWEST_ROW = 1;
constexpr int32_t SITES = 5;
constexpr const char* SITE_ONE_FILE = "site.viz";
constexpr const char* SITE_FILE_PATTERN = "site?.viz";
constexpr const char* SITE_FILE_FORMAT = "site%1d.viz";
constexpr const char* SITE_FILE_TYPE = "edf";
constexpr size_t SITE_FILE_NAME_SIZE = 24;
constexpr size_t TYPE_SIZE = 16;
constexpr int TYPE_CHARS = static_cast<int>(TYPE_SIZE) - 1;

const uint16_t request_slots[] = {8, XK_ACCT, XK_AUTH, XK_USER, XK_PASSWORD, XK_FILENAME, XK_DESCRIPTION, XK_DIRECTORY,
                                  XK_TYPE};
const uint16_t file_slots[] = {9, XK_ACCT, XK_AUTH, XK_USER, XK_PASSWORD, XK_FILENAME, XK_DIRECTORY, XK_ARG1, XK_ARG2,
                               XK_ARG3};

uint8_t Fail(int32_t error)
{
    resp_error = error;
    return 0;
}
}  // namespace

int32_t Viz_site_of_file(const char* name)
{
    if (!name)
        return -1;
    if (std::strcmp(name, SITE_ONE_FILE) == 0)
        return 0;
    if (Wildcard_match(SITE_FILE_PATTERN, name) == WILD_MATCH && name[4] >= '1' && name[4] <= '4')
        return name[4] - '0';
    return -1;
}

void Viz_site_file_write(const char*, int32_t) {}

void Xml_viz_refresh_sites()
{
    int32_t enabled = 0;
    for (int32_t site = 1; site <= SITES; ++site)
        enabled += Db_getval(web_viz_file_enable, site) != 0;
    if (enabled == 0)
        return;
    for (int32_t site = 1; site <= SITES; ++site) {
        if (Db_getval(web_viz_file_enable, site) == 0)
            continue;
        char name[SITE_FILE_NAME_SIZE];
        if (site == 1)
            std::snprintf(name, sizeof name, "%s", SITE_ONE_FILE);
        else
            std::snprintf(name, sizeof name, SITE_FILE_FORMAT, (site - 1) % SITES);
        Viz_site_file_write(name, site - 1);
    }
}

uint8_t Xml_delete_files(XML_NODE* root, XML_ARG* args)
{
    XML_NODE* first = Xml_child(root, "file");
    const int32_t files = first ? Xml_count_children(root, "file") : 0;
    Xml_clear_args(args, request_slots);
    if (!Xml_load_args(root, args))
        return Fail(XE_DATA_ACCESS);
    const uint16_t level = Xml_check_user(args);
    if ((level >> LEVEL_ROW_SHIFT) > DELETE_LOWEST_ROW || level == 0)
        return Fail(XE_USER);
    if (files == 0)
        return Fail(XE_DATA_ACCESS);
    char type[TYPE_SIZE] = "";
    std::snprintf(type, sizeof type, "%.*s", TYPE_CHARS, args[XK_TYPE].set ? args[XK_TYPE].text : "");
    int32_t removed = 0;
    bool refused = false;   // a file the user may not remove was named
    for (int32_t k = 0; k < files; ++k) {
        XML_NODE* file = Xml_idx(first, k);
        Xml_clear_args(args, file_slots);
        if (!file || !Xml_load_args(file, args))
            continue;
        // An element without a type keeps the type last loaded.
        if (args[XK_TYPE].set)
            std::snprintf(type, sizeof type, "%.*s", TYPE_CHARS, args[XK_TYPE].text);
        // Each file element of the reply says what became of its file.
        const char* result = RESULT_NO_NAME;
        char path[WEB_FILE_PATH_MAX + 1];
        if (!args[XK_FILENAME].set || !args[XK_DIRECTORY].set) {
            refused = true;
        } else {
            const WEB_REMOVE outcome =
                Web_join_controller_path(path, sizeof path, args[XK_DIRECTORY].text, args[XK_FILENAME].text)
                    ? Web_delete_controller_file(path)
                    : WEB_REMOVE_OUTSIDE;
            result = Web_remove_text(outcome);
            refused = refused || outcome == WEB_REMOVE_OUTSIDE || outcome == WEB_REMOVE_SERVED ||
                      outcome == WEB_REMOVE_LINK;
            if (outcome == WEB_REMOVED) {
                ++removed;
                const int32_t site = Viz_site_of_file(args[XK_FILENAME].text);
                if (std::strcmp(type, SITE_FILE_TYPE) == 0 && site >= 0) {
                    Gl_putval(0, web_viz_file_enable, site + 1);
                    Gl_puts("", web_viz_file_desc, site + 1);
                    Xml_viz_refresh_sites();
                }
            }
        }
        if (!Xml_set_value_attr(file, {Xml_item_text(RESULT_ATTR, result)}))
            return Fail(XE_MEMORY);
    }
    // Nothing removed is a failure: the user may not remove what was named, or none of it was
    // there to remove.
    if (removed == 0)
        return Fail(refused ? XE_USER : XE_DATA_ACCESS);
    return 1;
}

namespace {
uint8_t Xml_rename_file(XML_NODE*, XML_ARG*) { return Fail(XE_DATA_ACCESS); }
uint8_t Xml_read_viz_value(XML_NODE*, XML_ARG*) { return Fail(XE_COMMAND); }
uint8_t Xml_read_viz_file(XML_NODE*, XML_ARG*) { return Fail(XE_COMMAND); }
uint8_t Xml_win_update_viz_status(XML_NODE*, XML_ARG*) { return Fail(XE_DATA_ACCESS); }

const XML_HANDLER_ROW file_handler_rows[] = {
    {XK_DELETE_FILES, Xml_delete_files},   {XK_RENAME_FILE, Xml_rename_file},
    {XK_READ_VIZ_VALUE, Xml_read_viz_value}, {XK_READ_VIZ_FILE, Xml_read_viz_file},
    {XK_WIN_UPDATE_VIZ_STATUS, Xml_win_update_viz_status},
};
}  // namespace

extern "C" void Web_file_requests_install()
{
    Xml_install_handlers(file_handler_rows, static_cast<int32_t>(sizeof file_handler_rows / sizeof file_handler_rows[0]));
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "web/system/file_requests", Web_file_requests_install};
}
