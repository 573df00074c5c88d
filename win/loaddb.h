// The front end's Load Database wizard and Load Files command (File menu).
//
// Load Database replaces the whole database of the front end's unit (this_81_addr) with a
// database file of this PC in three steps, each a dialog 102: the opening screen, then (after
// the file is chosen in dialog 101) the transfer of the file's image to the unit's staging area
// in numbered blocks, then the reset of the unit into the staged database.  The unit's answers
// (835, 837, 839) come through the front end's DBIF to Forward_staging_reply, which hands them
// to the open dialog.
//
// Load Files sends the files the user picks one after the other to the unit through the unit
// link's file commands; each finished file starts the next one 5 seconds later.
//
// Every wait runs on host timers, so windows, keep-alives and Session commands go on meanwhile.
// The dialogs are shown through a seam (Load_db_set_ui, Load_files_set_ui): the Qt layer installs
// real dialogs, tests and the program's test hook QZ817_DIALOGS answer them from a script.
#pragma once
#include <cstdint>

#include "host/host_timer.h"
#include "kernel/msgbuf.h"

// Dialog 102 and its controls.
constexpr uint32_t LOAD_DB_DIALOG_ID = 102;
constexpr uint32_t IDC_OK = 4180;
constexpr uint32_t IDC_Cancel = 4168;
constexpr uint32_t IDC_LOAD_DB_TEXT = 115;
constexpr uint32_t IDC_LOAD_DB_QUESTION = 116;
// The window handle the wizard's dialogs record in hwnd_db_dialog.
constexpr HOST_WINDOW LOAD_DB_WINDOW = LOAD_DB_DIALOG_ID;
// The host timer of the staging transfer, on the dialog.
constexpr uint32_t STAGING_TIMER_ID = 789;
// The block's own wait before it leaves (the timer's procedure waits this long on a timer).
constexpr uint32_t STAGING_BLOCK_WAIT_MS = 500;
constexpr uint32_t STAGING_INTERVAL_DEFAULT_MS = 2000;   // INI "UPTIME"
constexpr uint32_t DEFINITION_FILE_WAIT_MS = 5000;

// Events of a dialog procedure.
enum LOAD_DB_EVENT : int32_t {
    LDB_INIT = 0,     // the dialog opens
    LDB_OK = 1,       // the OK button or Enter
    LDB_CANCEL = 2,   // Cancel, Escape or the close box
    LDB_REPLY = 3,    // WM_USER + 1: a staging answer of the unit
};

struct LOAD_DB_DIALOG;
using LOAD_DB_PROC = void (*)(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF* msg);

// An open dialog 102: what it shows and how it ended.
struct LOAD_DB_DIALOG {
    LOAD_DB_PROC proc;
    char caption[160];
    char text[2000];       // control 115
    char question[200];    // control 116
    bool ok_enabled;
    int32_t result;        // -1 while open, else what the dialog ended with (0 or 1)
};
extern LOAD_DB_DIALOG load_db_dialog;

// Staging transfer state.
extern uint8_t* staging_pos;
extern uint8_t* staging_end;
extern uint8_t staging_seq;

// The dialogs' seam.  The wizard opens one dialog 102 at a time and keeps the rest of the program
// running (windows, the unit link, timers and Session commands): the UI shows the dialog with its
// texts (LDB_UI_OPEN), shows them again when they change (LDB_UI_UPDATE) and takes it down
// (LDB_UI_CLOSE); it hands OK and Cancel to Load_db_dialog_event.  Without a UI a dialog ends
// with 0 as it opens.
enum LOAD_DB_UI_ACTION : int32_t { LDB_UI_OPEN = 0, LDB_UI_UPDATE = 1, LDB_UI_CLOSE = 2 };
using LOAD_DB_UI = void (*)(LOAD_DB_DIALOG* d, int32_t action);
void Load_db_set_ui(LOAD_DB_UI ui);
// Hands an event to the open dialog's procedure.
void Load_db_dialog_event(int32_t event, MSG_BUF* msg = nullptr);
// The wizard's step: 0 none, 1 opening screen, 2 choosing the file, 3 transfer, 4 reset.
extern int32_t load_db_step;
// Ends the open dialog with a result.
void Load_db_dialog_end(LOAD_DB_DIALOG* d, int32_t result);

// The wizard (model 46; model 81 opens nothing): opens its first dialog and returns 1; the next
// dialog opens when one ends with 1.
int Load_database_to_unit(HOST_WINDOW owner);
void Load_db_opening_proc(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF* msg);
void Load_db_transfer_proc(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF* msg);
void Load_db_reset_proc(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF* msg);
// The staging answers 835, 837 and 839 from DBIF; the buffer is given back here.
void Forward_staging_reply(MSG_BUF* msg);
// The transfer timer's procedure.
void Send_staging_block(HOST_WINDOW w, uint32_t id);

// Load Files: the queue of the files still to send.
constexpr int32_t DEFINITION_QUEUE_SLOTS = 100;
constexpr int32_t DEFINITION_PATH_SIZE = 261;
extern char definition_file_queue[DEFINITION_QUEUE_SLOTS][DEFINITION_PATH_SIZE];

// The file-open dialog: title, starting directory; fills `out` with the chosen files' full paths
// in the dialog's order and returns how many (0: cancelled).
using LOAD_FILES_UI = int32_t (*)(const char* title, const char* directory,
                                  char (*out)[DEFINITION_PATH_SIZE], int32_t max);
void Load_files_set_ui(LOAD_FILES_UI ui);
void Load_definition_files(HOST_WINDOW owner);
// The file commands finished sending a file: the next queued one follows 5 s later.
void Send_next_definition_file();

// Test hook: the dialogs are answered from a comma list, one answer per dialog: "ok" or
// "cancel" for a dialog 102, a file name for dialog 101 in load mode, and "a|b|c" (names in the
// database folder) for the file-open dialog; a missing answer cancels.
void Load_db_script_install(const char* answers);
