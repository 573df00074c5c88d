// Database start-up.  Decides from the stored image header and the stored layout whether the
// stored database is kept, converted to this build's layout through the backup file, loaded from
// the staging file or a start-up database file, restored from the backup file, or cleared; tells
// the user on the LCD and leaves the outcome in the header's bootup_msg.  Then the finishing
// steps run and the database is opened for the tasks.
#pragma once
#include <cstdint>

struct VERSION_REC;

// The outcome of Db_startup.
enum DB_STARTUP_MODE : int32_t {
    DB_MODE_KEPT = 0,
    DB_MODE_CONVERTED = 1,
    DB_MODE_CLEARED = 2,
    DB_MODE_LOADED = 3,
    DB_MODE_RESTORED = 4,
};

// The skip-key marker of the header: the next start-up message box does not wait for its key.
constexpr uint8_t DB_SKIP_KEY_MARK = 0xAA;
// Added to the header's version when a conversion at that version failed.
constexpr int32_t DB_VERSION_FAILED = 1000000;
// Characters of the start-up message (the header keeps 35 and a NUL).
constexpr int32_t DB_BOOT_MSG_LEN = 35;
// Block length of the backup and staging files.
constexpr int32_t DB_BACKUP_BLOCK = 528;
// The backup and staging files in the database path.
constexpr const char* DB_BACKUP_FILE = "latest.b81";
constexpr const char* DB_STAGING_FILE = "latest.l81";

// The database is initialised and open for the tasks.
extern uint8_t db_is_initialized;
// Remote connections that existed before the start (elements 1 to 3; 0xFF after a clear or an
// upgrade).
extern uint8_t startup_uconns[4];
// Start-up database file from the command line (an 8.3 name), cleared once used.
extern char load_fname12[13];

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
    // (db/dbreset.h).
    void (*clock_refresh)();
    // The post-load fix-up's blocking message box (kind -1) with the key awaited, a phrase name
    // and two numbers for the phrase's conversions (db/dbfixup.h).
    void (*fixup_message_box)(int32_t key, const char* phrase, int32_t arg1, int32_t arg2);
    // The alarm class (0 and up) of the alarm definition an acfg_lookup value names, -1 for none
    // (the fix-up's conversion of old alarm routings).
    int32_t (*alarm_class_of)(int32_t lookup);
    // Reads the device list into the database and loads the device slots the nodes use (the
    // device library, system/devlib.h).
    void (*dev_build_device_list)();
};
extern DB_STARTUP_SERVICES db_startup_services;

// The start-up: returns the mode (DB_STARTUP_MODE) as decided; a failure inside a mode may end
// in another outcome.  On the front end the database is cleared and 0 returned.
int32_t Db_startup();
// Marks the stored database to load the staging file at the next start.
void Db_mark_staged_load();

// The blocking start-up message: nothing once the database is initialised.  Waits for the MMI,
// shows the text and, when a key is awaited (key non-zero, no skip-key marker and time-outs
// allowed for a positive key), waits until that key takes the box down.  The program always has
// a display.
void Boot_message_box(int32_t kind, int32_t key, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The key callback of a waiting box: the awaited key takes the box down and is returned; any
// other key gives 0.
int32_t Boot_message_key(int32_t key);
