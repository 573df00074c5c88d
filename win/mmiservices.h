// What the program installs into the MMI at start: the phrase archive's reader, the file
// interface, the history store, the alarm management and the field-node steps (the MMI's
// services record), the host display's part in switching to the alternative view, the audit's
// and the dynamic lists' look-ups in the field nodes, the graph's history values and page
// decoder; and where the settings loader finds the MMI's service-view selections.
#pragma once

// This module's row of the install table (host/host_install.h).
void Install_mmi_services();
// Points the settings loader's link at the MMI's own storage of the service-view selections.
void Link_settings_to_mmi();
