// The Open dialog of the Session commands on Qt.
#pragma once

// Installs the Qt Open dialog as the one Open_file_dialog runs.
void Qt_file_dialog_install();
