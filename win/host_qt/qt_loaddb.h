// The Load Database wizard's dialog 102 and the Load Files file-open dialog on Qt.
#pragma once

// Installs both as the dialogs the File menu's Load Database and Load Files show.
void Qt_load_db_install();
