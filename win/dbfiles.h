// Database files (".S81") and the RAM image ("WIN81.RAM").
//
// A database file is a description (0 to 30 characters and a NUL), the database's block stream
// in blocks of 1000 bytes written back to back, and for the front end's cached copies of a unit's
// database a 16-byte unit trailer (the unit's identity when the file was written).  The RAM image
// is the same layout, without trailer, under the fixed name "WIN81.RAM"; the controller restores
// it at start.  Every file lives in szDbPath.  All operations run on the main thread.
#pragma once
#include <cstddef>
#include <cstdint>

struct VERSION_REC;

// Name of the RAM image in szDbPath.
constexpr const char* RAM_IMAGE_NAME = "WIN81.RAM";
// A database file name: 8 characters, ".S81" and the NUL.
constexpr size_t DB_FILE_NAME_SIZE = 13;
// Bytes of the unit trailer at the end of a cached copy.
constexpr int32_t DB_FILE_TRAILER_LEN = 16;
// Bytes a reader looks at for the end of the description.
constexpr int32_t DB_FILE_DESC_SCAN = 31;

// The file chosen in the Save Database dialog and the load wizard.
struct DB_FILE_CHOICE {
    char name[9];          // upper case, no extension
    char description[31];
    char version[8];       // the version text shown in the list
    char date_saved[18];   // the date text shown in the list
};
extern DB_FILE_CHOICE db_file_choice;
// The last file saved or loaded in this run (no extension, a file choice's name); empty at start.
extern char last_db_file[sizeof DB_FILE_CHOICE::name];
// 1 when the last load could not open its file.
extern uint8_t db_file_missing;
// Version text of the database file loaded at start-up.
extern char db_file_version[12];

// The file-name rule: out (at least 13 bytes) gets the upper-cased name of 1 to 8 characters
// found in text (after leading blanks and the last "\" or "/"), with ".S81" when add_extension is
// set; empty when the text holds no valid name (9 characters or more, another extension).
void Make_db_file_name(char* out, const char* text, bool add_extension);

// Saves the whole database (every parameter present) to szDbPath + name: the description (cut to
// 30 characters), the stream and, with_trailer set, the unit trailer.  True when the whole file
// was written; every failure shows a message box, and the file is closed and the database lock
// given back on every path.
bool Save_database_file(const char* name, const char* description, bool with_trailer);

// Loads szDbPath + name with a load type (2 the start-up database, 3 a unit's cached copy, 5 the
// RAM image, read in two passes).  header (16 bytes) gets the stream's first bytes, version the
// file's version record (load type 2); either may be null.  True when the database was loaded;
// failures show a message box, except that a start-up database written by a newer version is
// refused silently.  A file that is shorter than its stream, lacks a NUL within its first 31
// bytes or holds a damaged stream is refused; nothing past the file is read.
bool Load_database_file(const char* name, unsigned char* header, VERSION_REC* version, int32_t load_type);

// Reads the database file szDbPath + name through as a start-up load would, without touching
// the database: true when the start-up can load it.  Otherwise the load's message box is shown
// (a file that cannot be opened, that is not a database file) and why (at least 80 bytes) gets
// the reason, to follow the file's name: "not found", "is not a database file" or "was written
// by version ..., which this program does not load".
bool Check_database_file(const char* name, char* why, size_t size);

// Records name (file-name rule, no extension) as the last file, in the settings file too, and in
// the controller the window titles.
void Remember_db_file(const char* name);

// The front end's cached copy of the connected unit's database.  found, name and fallback are
// 9-byte buffers: found gets the copy whose trailer matches the unit and its database, name the
// file to use (in: the name from quik_s81_fname8), fallback an older copy of the same unit.
// Returns the revision level the found copy holds, 0 when none matched.
uint16_t Find_unit_db_file(char* found, char* name, char* fallback);

// The front end's upload: the cached copy of the controller's database found by
// Find_unit_db_file (into quik_s81_fname8 entries 1 to 3) and loaded; its record level, 0 when
// none was loaded.  After the upload, Cached_db_save writes the database under the name found
// (with the unit trailer) and deletes the obsolete copy.
uint16_t Cached_db_load();
void Cached_db_save();

// Saves the database to the RAM image with the unit title as description.  The history kept
// beside an older image is removed: the image holds every sample now.  A run that logs into its
// own history files (its history started afresh beside an image) hands them to the image it
// writes: they replace the folder's once the image is on disk, a move that HISTORY_MOVE_NAME
// records until it is done, so that a run ended in between (a kill, a power loss) leaves the
// next start an image and history files that belong together.  False, with the save's message,
// when the image is not written (the old image and its history files then stay as they were).
constexpr const char* HISTORY_MOVE_NAME = "WIN81.HMV";
bool Save_ram_image();
// Whether a RAM image (restored or not, even a damaged one) lies in the database folder: the
// folder's history files are then its, and a history that starts afresh logs into files of its
// own (flash/histfiles).
bool Ram_image_in_folder();
// At start, before the RAM image is restored: finishes a move of history files that a SAVERAM
// ended in the middle of left (the image was written: the files become the folder's; it was not:
// they are dropped), and removes the history files of a run that started afresh, which belong to
// no image.  True when the folder's history files and the image belong together.
bool Settle_history_files();

// The history samples taken after the RAM image was written are kept beside it, so that a start
// from the image keeps every sample taken before the exit, as the controller's battery-backed
// memory does.  At the controller's exit (after the exit's history backup), when the run
// continues the image on disk (it started from it or wrote it), the battery-backed part of the
// history goes to KEPT_HISTORY_NAME; true when written.  A start that restored the image puts it
// back when it was kept with that same image and history (before the database start-up rebuilds
// the current pages); true when put back.  A file of another image, or a damaged one, changes
// nothing and is reported.  KILLRAM removes it with the image.
constexpr const char* KEPT_HISTORY_NAME = "WIN81.HST";
bool Keep_history_at_exit();
bool Restore_kept_history();
// A start that loads a database file over the restored image no longer continues the image: its
// history begins afresh, and its exit leaves the history kept beside the image as it was.
void Leave_ram_image();
// After the start-up: false, and said on the console, when the start-up could not continue the
// history of the image it started from (an image another program wrote, whose history this
// program cannot continue, starts its history afresh at every start); the exit then keeps
// nothing beside it, since no start from that image could take it back.  True otherwise.  The
// exit likewise keeps nothing of a history cleared after the image was written, and says so
// where samples were being taken.
bool Image_history_continued();
// Removes from szDbPath the temporary files of saves that a process ended in the middle of (a
// kill, a power loss).  Returns how many were removed (-1: the folder cannot be read).
int Remove_unfinished_saves();
// Deletes the RAM image; true when a file was deleted ("%s deleted" is printed).
bool Kill_ram_image();
// Restores the RAM image at start when the file exists; prints an error line when it exists but
// cannot be restored.  True when restored.
bool Restore_ram_image();
// After the start chose its database: when the RAM image lay there but could not be restored,
// says what the run does instead (it runs cleared, or from the database file loaded at start) and
// that SAVERAM would replace the damaged image.  True when it said so.
bool Report_damaged_ram_image(const char* loaded_file);

// Everything of this module back to its start-up state.
void Db_files_reset();
