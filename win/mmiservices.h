// What the program installs into the MMI at start: the file interface, the history store, the
// alarm management and the field-node steps (the MMI's services record), the host display's
// part in switching to the alternative view, and where the settings loader finds the MMI's
// service-view selections.
#pragma once

void Install_mmi_services();
// Points the settings loader's link at the MMI's own storage of the service-view selections.
void Link_settings_to_mmi();
