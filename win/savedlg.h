// The database file dialog: in save mode the File menu's Save Database dialog, in load mode the
// first step of the load wizard.  This part holds what the dialog decides (its list of existing
// files, the lines it selects, its checks of the name and the description); the windowing layer
// shows it through a hook.
#pragma once
#include <cstdint>

#include "host/host_timer.h"

// Dialog modes: the menu command that opens it.
constexpr uint32_t DB_DIALOG_SAVE = 4157;
constexpr uint32_t DB_DIALOG_LOAD = 4141;

// The limits of the two edits in save mode.
constexpr int32_t DB_DIALOG_NAME_MAX = 8;
constexpr int32_t DB_DIALOG_DESC_MAX = 30;

// The list of existing files, sorted; each line "name\tversion\tdate time\tdescription".
constexpr int32_t DB_DIALOG_LINE_MAX = 96;
constexpr int32_t DB_DIALOG_FILES_MAX = 512;
struct DB_DIALOG_LIST {
    int32_t count;
    char lines[DB_DIALOG_FILES_MAX][DB_DIALOG_LINE_MAX];
};

// The open dialog (0 when none).
extern HOST_WINDOW hwnd_db_dialog;

// What the dialog shows when it opens: caption, list heading and the database directory.
struct DB_DIALOG_TEXTS {
    char caption[128];
    char heading[128];
    char directory[260];
};
void Db_dialog_texts(uint32_t mode, DB_DIALOG_TEXTS* out);

// Empties the choice and fills the list from the database files in szDbPath: a file that cannot
// be read, or whose description is longer than 30 characters, is left out; in load mode so is a
// file of a newer version.  In save mode the last file saved or loaded fills the choice when it
// is listed.  No field is marked.  Returns the number of lines.
int32_t Db_dialog_fill_list(uint32_t mode, DB_DIALOG_LIST* list);
// The line that begins with the name (any case) and a tab; -1 when none.
int32_t Db_dialog_find_line(const DB_DIALOG_LIST* list, const char* name);
// An edit changed: the line of that name when its description is exactly the description, else -1.
int32_t Db_dialog_match(const DB_DIALOG_LIST* list, const char* name, const char* description);
// A line of the list chosen: its fields go to the choice.
void Db_dialog_take_line(const char* line);

// OK pressed.  The results say what the dialog does next.
enum DB_DIALOG_OK : int32_t {
    DBOK_BAD_NAME,          // the name was refused (a message box said so): focus the name
    DBOK_TO_DESCRIPTION,    // Enter in the name edit: focus the description
    DBOK_BAD_DESCRIPTION,   // the description was refused: focus the description
    DBOK_STAY,              // the user did not want to overwrite the file
    DBOK_DONE,              // end the dialog with 1
};
DB_DIALOG_OK Db_dialog_ok(uint32_t mode, const char* name_text, const char* description_text,
                          bool name_has_focus);

// The edit a refusal marks, so that the form shows which field to mend: OK sets it (the name or
// the description it refused; none once both passed) and an edit of the marked field clears it.
enum DB_DIALOG_FIELD : int32_t { DBF_NONE, DBF_NAME, DBF_DESCRIPTION };
extern DB_DIALOG_FIELD db_dialog_mark;
void Db_dialog_edited(DB_DIALOG_FIELD field);

// Shows the dialog in a mode; 1 when it ended with OK, 0 when cancelled.
using DB_DIALOG_UI = int (*)(uint32_t mode);
void Db_dialog_set_ui(DB_DIALOG_UI ui);
// Shows the dialog in a mode through the installed UI: 1 for OK, 0 when cancelled or no UI.
int Db_dialog_show(uint32_t mode);

// The Save Database dialog: on OK the database is saved to the chosen name with ".S81" and the
// name is remembered (whatever the save gave).  Returns 1.
int Save_database_dialog(HOST_WINDOW owner);
