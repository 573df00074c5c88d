// Database start-up.  Decides from the stored image header and the stored layout whether the
// stored database is kept, converted to this build's layout through the backup file, loaded from
// the staging file or a start-up database file, restored from the backup file, or cleared; tells
// the user on the LCD and leaves the outcome in the header's bootup_msg.  Then the finishing
// steps run and the database is opened for the tasks.
#pragma once
#include <cstdint>

#include "db/startup/dbstartup_services.h"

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
