// What the refrigeration control tells the node alarm handlers of the alarm subsystem: whether a
// rack's or a case's alarm hold countdown runs.
#pragma once

// Fills in the alarm sources' services record (alarm/alarmsrc.h); the refrigeration task's row of
// the install table runs it (Refr_services_install).
void Control_alarm_services_install();
