// What the database's start-up, clears, fix-up and finishing steps need from the folders above
// it: the LCD's message boxes and progress line, the database-file load, the audit trail, the
// formula check, the history and the device list.  A record of its own below the modules that
// call it, so those modules need not include the start-up (db/startup/dbstartup.h), which runs them all.
#pragma once
#include <cstdint>

struct VERSION_REC;

// What the start-up needs from the parts above the database.  The program installs them; any
// left null does nothing (a message box then neither waits for the MMI nor for a key).
struct DB_STARTUP_SERVICES {
    // The MMI is ready for message boxes.
    bool (*mmi_ready)();
    // Shows a message box on the LCD (kind 0 erases it); key_cb receives the keys while it waits.
    void (*messagebox_show)(int32_t kind, int32_t (*key_cb)(int32_t key), const char* text);
    // A message box is drawn; clears that mark.
    bool (*messagebox_drawn)();
    void (*messagebox_done)();
    // Clears the screen under a box (the LCD is flushed through the host, host/host_lcd.h).
    void (*clear_screen)();
    // Offers a box that waits for a key the host's way as well (a dialog with a button for the
    // key; a script or standard error without a display): true only when it was answered with
    // that key, which takes the box down; false (closed any other way) leaves the box on the
    // LCD, where, as for any other key, only the awaited key takes it down.
    bool (*answer_box)(const char* text, int32_t key);
    // The start-up progress line (an empty text clears it).
    void (*progress)(const char* text);
    // The start-up progress line: the text of an MMI phrase with a number put in its "%d".
    void (*progress_phrase)(int32_t phrase_id, int32_t number);
    // Loads a database file (load type 2 for the start-up database).
    bool (*load_database_file)(const char* name, unsigned char* header, VERSION_REC* version, int32_t load_type);
    // Writes an audit-trail entry of the phrase named (its symbol without the prefix, as
    // "Database_Loaded"), in the languages of the trail.
    void (*audit_entry)(const char* phrase_name);
    // Checks a calculated point's formula (1-96).
    void (*cal_formula_check)(int32_t point);
    // Re-creates logged data point n in place: 1, or 0 when it cannot.
    int32_t (*hist_ldp_create)(int32_t pnum, int32_t kind, int32_t rate, int32_t idx1, int32_t idx2, int32_t idx3,
                               int32_t stamp, int32_t ldp);
    void (*hist_delete_point)(int32_t ldp);
    // The history's part of the start-up, run once the parameters are in place.
    void (*history_restore)();
    // The build time of the running software (local time, seconds since 1970).
    uint32_t (*software_time)();
    // Refreshes the clock globals once the database is open, and after a full clear
    // (db/startup/dbreset.h).
    void (*clock_refresh)();
    // The post-load fix-up's blocking message box (kind -1) with the key awaited, a phrase name
    // and two numbers for the phrase's conversions (db/startup/dbfixup.h).
    void (*fixup_message_box)(int32_t key, const char* phrase, int32_t arg1, int32_t arg2);
    // The alarm class (0 and up) of the alarm definition an acfg_lookup value names, -1 for none
    // (the fix-up's conversion of old alarm routings).
    int32_t (*alarm_class_of)(int32_t lookup);
    // Reads the device list into the database and loads the device slots the nodes use (the
    // device library, system/devlib.h).
    void (*dev_build_device_list)();
};
extern DB_STARTUP_SERVICES db_startup_services;
