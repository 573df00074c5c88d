// Change actions of the system-wide settings (`syst_`): daylight saving and time zone, building
// hours and holidays, display units and languages, the navigation keys, the names and identifiers
// of the store and the units, the I/O network status and the CO2 display; and the plain link
// notification that many settings of the alarm, system and communication families share.
//
// Unless noted, an action does nothing when the element was written unchanged (written 0); a
// forced write counts as a change.  Link notification: on the controller the written value goes
// to the front ends (Notify_link_of_put).  The refusals (DB_VAL, the database puts the old value
// back): an opening time at or after the same day's closing time (a closing time of 0 means
// none); enabling a fifth language besides language 0; disabling language 0, a language an alarm
// channel speaks, or a language the audit trail records in.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "kernel/msgbuf.h"

// What these actions need of the folders above the database; the program installs it at start.
// An entry left empty does nothing.
struct SYST_SERVICES {
    // The main window's title, after a change of the store's or the unit's name.
    void (*set_window_title)();
    // Writes a navigation setting ("ArrowNav" or "EnterNav") into the settings file.
    void (*write_nav_setting)(const char* key, int32_t value);
    // Shows the reminder that each holiday must be configured, until a digit key is pressed.
    void (*holiday_reminder)();
    // Opens the dialog whose screen code (group x 10000 + number) was written, when it is the
    // dialog the display keeps waiting.
    void (*pending_dialog)(int32_t screen_code);
    // Refreshes the text-update file information of this connection's values.
    void (*text_update_fileinfo)();
    // Sends a command to task dest_task of a front end (unit, link port).
    void (*send_unit_cmd)(uint16_t code, const uint8_t* data, uint16_t peer_unit, uint8_t tag, uint8_t port,
                          TASK_ID source_task, TASK_ID dest_task);
};
extern SYST_SERVICES syst_services;

// The command that tells a front end that a parameter changed (payload: the parameter number).
constexpr uint16_t SYST_CMD_PARM_CHANGED = 0x8009;
// The name-change marker of alms_db_cleared_flag: the alarm check clears the database-cleared
// alarm on its next pass.
constexpr int32_t SYST_DB_CLEARED_MARK = 2;

// The plain link notification of a written value (and nothing else).
DB_STATUS Chg_notify_link(PARM_CB_ARGS* args);

DB_STATUS Chg_syst_dst_rule(PARM_CB_ARGS* args);          // syst_dst_sf_*, syst_dst_fb_*
DB_STATUS Chg_syst_building_hours_open(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_building_hours_closed(PARM_CB_ARGS* args);

// Whether a day's opening and closing times stand together: a closing time of 0 means none, any
// other must come after the opening time.  The two actions above refuse a time that breaks it.
constexpr bool Building_hours_in_order(int32_t open, int32_t close) { return close == 0 || open < close; }
// Why a time that breaks that order is refused, by the time that was changed.
constexpr const char* BUILDING_OPEN_RULE_TEXT = "The store must open before it closes";
constexpr const char* BUILDING_CLOSE_RULE_TEXT = "The store must close after it opens";
// A holiday's period: its first and last day (month 1-12 and day), both included.  A period whose
// start month comes after its end month runs over New Year, on its days in both years.
struct HOLIDAY_PERIOD {
    int32_t start_day, start_month, end_day, end_month;
};
// Why a period would not stand, null when it stands: a month the year does not have, a day its
// month does not have (February has 29, for the leap years), or an end before its start within
// one month (read over New Year it would last all the year but those days).
const char* Holiday_period_refusal(const HOLIDAY_PERIOD& period);
constexpr const char* HOLIDAY_START_MONTH_TEXT = "The holiday's start month must be 1 to 12";
constexpr const char* HOLIDAY_END_MONTH_TEXT = "The holiday's end month must be 1 to 12";
constexpr const char* HOLIDAY_START_DAY_TEXT = "The holiday's start month has no such day";
constexpr const char* HOLIDAY_END_DAY_TEXT = "The holiday's end month has no such day";
constexpr const char* HOLIDAY_ORDER_TEXT = "The holiday must end after it starts";
// The period holiday h (1-8) has stored.
HOLIDAY_PERIOD Holiday_period_stored(int32_t h);
// Why one of holiday h's dates (pnum: syst_hol_start_day, _start_month, _end_day or _end_month)
// written alone as `value` would leave a period that does not stand: the period's rule the value
// breaks, null when it stands (a web page's date row is weighed so).  A period that does not stand
// as stored takes every change, so that it can be mended a field at a time.  The parameters' own
// change action takes every date: a period typed a field at a time passes through periods that do
// not stand.
const char* Holiday_change_refusal(int32_t pnum, int32_t h, int32_t value);
DB_STATUS Chg_syst_hol_config(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_nav(PARM_CB_ARGS* args);               // syst_arrow_nav, syst_enter_nav
DB_STATUS Chg_syst_lang_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_pending_dialog_snum(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_uconn_vals(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_software_time(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_allow_co2_display(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_store_name(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_qzc81_name(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_store_id(PARM_CB_ARGS* args);          // syst_store_id1, syst_store_id2
DB_STATUS Chg_syst_io_network_status(PARM_CB_ARGS* args);
