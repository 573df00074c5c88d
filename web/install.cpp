// The wiring of this folder, installed into the dispatcher of http/ at start (one row of the
// install table): the table of the request handlers of the feature folders, and the page
// engine's own requests with its part in the server's start and in each request's cycle.
#include "host/host_console.h"
#include "host/host_install.h"
#include "http/pagesvc.h"
#include "http/xmlkey.h"
#include "web/engine/client.h"
#include "web/engine/lcd_state.h"
#include "web/engine/object_pages.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"
#include "web/engine/selection.h"
#include "web/engine/write_list.h"
#include "web/alarms/requests.h"
#include "web/refr/circuit_form.h"
#include "web/alarms/device_panels.h"
#include "web/nodes/device_requests.h"
#include "web/system/store_tree.h"
#include "web/nodes/device_type_requests.h"
#include "web/system/file_requests.h"
#include "web/history/meter_requests.h"
#include "web/alarms/monitor_requests.h"
#include "web/points/service_requests.h"
#include "web/history/requests.h"
#include "web/hvac/requests.h"
#include "web/system/info_requests.h"
#include "web/points/requests.h"
#include "web/system/report_requests.h"
#include "web/refr/forms.h"
#include "web/refr/condenser_form.h"
#include "web/hvac/schedule_requests.h"
#include "web/refr/suction_group_form.h"
#include "web/system/unit_requests.h"
#include "web/common/user_checks.h"
#include "web/nodes/value_requests.h"

namespace {
// Each row ties one request key to the function that answers it. Rows may share a function:
// XK_CLEAR_ALARMS and XK_WRITE_ALARM_CLEAR both reach Xml_clear_alarms, and the five
// XK_READ_DEVICE_TYPE_ keys reach Xml_read_device_type. The nine keys for code update, database
// save and load, reset, directory, upload and update status, history writing and FTP status go to
// Xml_refused_request, so they are known keys with a handler of their own. To turn one of them
// into a working request, change the function in its row and leave the key.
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
    {XK_ALARM_SUMMARY, Xml_alarm_summary},
    {XK_ALARM_DETAIL, Xml_alarm_detail},
    {XK_ALARM_DETAIL_GROUP, Xml_alarm_detail_group},
    {XK_WRITE_ALARM_ACK, Xml_write_alarm_ack},
    {XK_CLEAR_ALARMS, Xml_clear_alarms},
    {XK_WRITE_ALARM_CLEAR, Xml_clear_alarms},
    {XK_READ_GENERIC_ALARMS, Xml_read_generic_alarms},
    {XK_READ_INPUTS, Xml_read_inputs},
    {XK_READ_RELAYS, Xml_read_relays},
    {XK_READ_SENSORS, Xml_read_sensors},
    {XK_READ_VAR_OUTS, Xml_read_var_outs},
    {XK_READ_INPUT, Xml_read_input},
    {XK_READ_RELAY, Xml_read_relay},
    {XK_READ_SENSOR, Xml_read_sensor},
    {XK_READ_VAR_OUT, Xml_read_var_out},
    {XK_READ_ALARM_RELAYS, Xml_read_alarm_relays},
    {XK_SET_OFFSET, Xml_set_offset},
    {XK_READ_HISTORY, Xml_read_history},
    {XK_READ_HISTORY_CFG, Xml_read_history_cfg},
    {XK_START_HISTORY_QUERY, Xml_start_history_query},
    {XK_READ_QUERY_STATUS, Xml_read_query_status},
    {XK_READ_QUERY_DATA, Xml_read_query_data},
    {XK_READ_MONITOR_HISTORY_CFG, Xml_read_monitor_history_cfg},
    {XK_READ_MONITOR, Xml_read_monitor},
    {XK_READ_MONITOR_SUMMARY, Xml_read_monitor_summary},
    {XK_READ_MONITOR_DETAIL, Xml_read_monitor_detail},
    {XK_SET_MONITOR_POINT, Xml_set_monitor_point},
    {XK_READ_REPORT, Xml_read_report},
    {XK_GET_USERS, Xml_get_users},
    {XK_WRITE_SYS_NOTES, Xml_write_sys_notes},
    {XK_READ_SYS_NOTES, Xml_read_sys_notes},
    {XK_WRITE_LANGUAGE, Xml_write_language},
    {XK_SET_DIN_LANG, Xml_set_din_lang},
    {XK_READ_SOFTWARE, Xml_read_software},
    {XK_CLEAR_PROF_STATS, Xml_clear_prof_stats},
    {XK_READ_STORE_SCHEDULE, Xml_read_store_schedule},
    {XK_WRITE_STORE_SCHEDULE, Xml_write_store_schedule},
    {XK_SET_STORE_TIME, Xml_set_store_time},
    {XK_SCHEDULE_SUMMARY, Xml_schedule_summary},
    {XK_SCHEDULE_DETAIL, Xml_schedule_detail},
    {XK_WRITE_SCHEDULE_TIMES, Xml_write_schedule_times},
    {XK_READ_HOLIDAYS, Xml_read_holidays},
    {XK_WRITE_HOLIDAY_SCH, Xml_write_holiday_sch},
    {XK_READ_HVACS, Xml_read_hvacs},
    {XK_READ_HVAC_UNIT, Xml_read_hvac_unit},
    {XK_READ_HVAC_SERVICE, Xml_read_hvac_service},
    {XK_SET_HVAC_SERVICE, Xml_set_hvac_service},
    {XK_WRITE_HVAC_UNIT, Xml_write_hvac_unit},
    {XK_WRITE_HVAC_SETBACK, Xml_write_hvac_setback},
    {XK_READ_LIGHTING_ZONE, Xml_read_lighting_zone},
    {XK_WRITE_LIGHTING_ZONE, Xml_write_lighting_zone},
    {XK_UPDATE_CODE, Xml_refused_request},
    {XK_SAVE_DATABASE, Xml_refused_request},
    {XK_LOAD_DATABASE, Xml_refused_request},
    {XK_FORCE_RESET, Xml_refused_request},
    {XK_READ_DIRECTORY, Xml_refused_request},
    {XK_CHECK_DB_UPLOAD_STATUS, Xml_refused_request},
    {XK_CHECK_UPDATE_STATUS, Xml_refused_request},
    {XK_WRITE_HISTORY, Xml_refused_request},
    {XK_READ_FTP_STATUS, Xml_refused_request},
    {XK_READ_DEVICE, Xml_read_device},
    {XK_READ_DEVICE_PARAMS, Xml_read_device_params},
    {XK_READ_DEVICE_VALUE, Xml_read_device_value},
    {XK_READ_DEVICE_GROUP, Xml_read_device_group},
    {XK_SET_INHIBIT, Xml_set_inhibit},
    {XK_READ_METERS, Xml_read_meters},
    {XK_READ_METER, Xml_read_meter},
    {XK_SET_DEFROST, Xml_set_defrost},
    {XK_SET_LIGHT, Xml_set_light},
    {XK_SET_MAIN_SWITCH, Xml_set_main_switch},
    {XK_SET_CLEANING, Xml_set_cleaning},
    {XK_SET_SHUTDOWN, Xml_set_shutdown},
    {XK_SET_NIGHT_SETBACK, Xml_set_night_setback},
    {XK_SET_ZONE_OVERRIDE, Xml_set_zone_override},
    {XK_WRITE_DIGI_OP, Xml_write_digi_op},
    {XK_READ_DEVICE_SCHEDULES, Xml_read_device_schedules},
    {XK_READ_DEVICES, Xml_read_devices},
    {XK_READ_GENERIC, Xml_read_generic},
    {XK_READ_LIGHTING, Xml_read_lighting},
    {XK_READ_HVAC, Xml_read_hvac},
    {XK_READ_MISC, Xml_read_misc},
    {XK_READ_OTHERS, Xml_read_others},
    {XK_READ_SCHEDULE, Xml_read_schedule},
    {XK_READ_POINTS_OI, Xml_read_points_oi},
    {XK_READ_POINTS_RO, Xml_read_points_ro},
    {XK_READ_POINTS_SI, Xml_read_points_si},
    {XK_READ_POINTS_VO, Xml_read_points_vo},
    {XK_READ_DEVICE_ALARMS, Xml_read_device_alarms},
    {XK_READ_DEVICE_HISTORY_CFG, Xml_read_device_history_cfg},
    {XK_READ_DEVICE_TYPE_EVAP, Xml_read_device_type},
    {XK_READ_DEVICE_TYPE_RACK, Xml_read_device_type},
    {XK_READ_DEVICE_TYPE_HVAC, Xml_read_device_type},
    {XK_READ_DEVICE_TYPE_METER, Xml_read_device_type},
    {XK_READ_DEVICE_TYPE_DRIVE, Xml_read_device_type},
    {XK_SET_DIALOGBOX, Xml_set_dialogbox},
    {XK_READ_INFO, Xml_read_info},
    {XK_READ_CIRCUIT, Xml_read_circuit},
    {XK_SET_CIRCUIT, Xml_set_circuit},
    {XK_READ_SUCTION_GROUP, Xml_read_suction_group},
    {XK_SET_SUCTION_GROUP, Xml_set_suction_group},
    {XK_READ_CONDENSER, Xml_read_condenser},
    {XK_SET_CONDENSER, Xml_set_condenser},
};
}  // namespace

// Hands over only the table of the feature folders. The page engine's five requests are in
// page_handler_rows and go in through Web_page_engine_install, so a caller that wants both sets
// uses Web_requests_install.
extern "C" void Web_request_handlers_install()
{
    // The row count is worked out from the array's size, so a row can be added or removed without
    // touching this call. That holds only while web_handler_rows is an array visible here; with a
    // pointer the division would give a wrong count.
    Xml_install_handlers(web_handler_rows, static_cast<int32_t>(sizeof web_handler_rows / sizeof web_handler_rows[0]));
}

namespace {

// Given to the page services as a callback. It returns nothing, so a failed write is reported on
// the console and the caller carries on without learning of it.
void Write_client(const char* folder)
{
    // Only a negative result counts as failure; zero and positive results pass silently.
    if (Web_client_write(folder) < 0)
        PcPrintf("ERROR: the web client could not be written into %s\n", folder);
}

// The page engine's own requests, kept apart from the feature handlers so that each table can be
// installed by its own function. A request of the engine belongs here, one of a feature folder in
// web_handler_rows.
const XML_HANDLER_ROW page_handler_rows[] = {
    {XK_READ_TABLE, Xml_read_table},
    {XK_READ_LIST, Xml_read_list},
    {XK_WRITE_LIST, Xml_write_list},
    {XK_READ_STATUS, Xml_read_status},
    {XK_READ_KR_DEVICE_VALUE, Xml_read_kr_device_value},
};
}  // namespace

namespace {
// The server's start: the work areas, and the site files named once.
bool Web_start_buffers()
{
    // Runs before the allocation, so the site files have been refreshed even when the buffers
    // cannot be had.
    Xml_viz_refresh_sites();
    // The allocation alone decides the result: false tells the caller of the start service that
    // the work areas are missing.
    return Xml_kr_alloc_buffers();
}
}  // namespace

// Nothing is started here. The function only leaves callbacks and handlers behind, which the
// server calls later.
extern "C" void Web_page_engine_install()
{
    // The callbacks are matched to the fields of the service structure by position: clear the
    // request state, clear the selection, start the buffers, write the client, save the LCD state,
    // restore it. Two callbacks of the same signature put in the wrong order would still compile,
    // so a change to the structure has to be followed here.
    Web_set_page_services({Xml_kr_clear_request_state, Web_selection_clear, Web_start_buffers, Write_client,
                           Web_lcd_state_save, Web_lcd_state_restore});
    // By now the page services are set, so no page request is registered ahead of the callbacks it
    // belongs with.
    Xml_install_handlers(page_handler_rows, static_cast<int32_t>(sizeof page_handler_rows / sizeof page_handler_rows[0]));
}

// The row of the install table: the page engine, then the handlers of the feature folders.
extern "C" void Web_requests_install()
{
    // The engine goes first, which puts its services in place before any handler of a feature
    // folder is registered.
    Web_page_engine_install();
    Web_request_handlers_install();
}

namespace {
// Constructing this object enters Web_requests_install under its rank and name; no code here calls
// the function directly. The rank gives the step its place among the other install steps.
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "web/install", Web_requests_install};
}  // namespace
