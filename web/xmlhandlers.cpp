// The request handlers of this folder, installed into the dispatcher of http/ at start.
#include "host/host_install.h"
#include "http/xmlkey.h"
#include "web/xmlunit.h"
#include "web/xmlusers.h"
#include "web/xmlval.h"

namespace {
// Each row pairs a request key with the function that answers it, so a new request type of this
// folder needs a row here.
const XML_HANDLER_ROW web_handler_rows[] = {
    {XK_GETAUTH, Xml_getauth},
    {XK_READ_VAL, Xml_read_val},
    {XK_READ_DEVICE_SUMMARY, Xml_read_device_summary},
    {XK_READ_UNITS, Xml_read_units},
    {XK_READ_DATE_TIME, Xml_read_date_time},
    {XK_READ_PARM_VERSIONS, Xml_read_parm_versions},
    {XK_READ_PARM_INFO, Xml_read_parm_info},
    {XK_READ_DYN_LIST_INFO, Xml_read_dyn_list_info},
    {XK_READ_MENU_GROUPS, Xml_read_menu_groups},
    {XK_WRITE_VAL, Xml_write_val},
    {XK_WRITE_UNIT, Xml_write_unit},
    {XK_READ_DATABASE_PARMS, Xml_read_database_parms},
};
}  // namespace

extern "C" void Web_request_handlers_install()
{
    // The row count is computed from the array, so a row added above is installed without a second
    // edit.
    Xml_install_handlers(web_handler_rows, static_cast<int32_t>(sizeof web_handler_rows / sizeof web_handler_rows[0]));
}

namespace {
// Hands the install function to the start-up sequence with its rank and a label.
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "web/xmlhandlers", Web_request_handlers_install};
}
