// The database file dialog on Qt (the Save Database dialog, and the first step of the load
// wizard): name and description edits, the list of existing files, OK and Cancel.
#pragma once
#include <cstdint>

class QDialog;

// Installs the dialog as the one the Save Database command shows (modal).
void Qt_db_dialog_install();
// Creates the dialog in a mode without showing it (tests drive it through its widgets: object
// names "name", "description", "files", "ok", "cancel").
QDialog* Qt_db_dialog_create(uint32_t mode);
