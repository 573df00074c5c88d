// Window services that the firmware asks of the host.  The windowing half of the host installs
// the real actions; without it they do nothing.
#pragma once

// Restore and activate the main window and give it the keyboard focus.
void Restore_main_window();
void Host_set_restore_main_window(void (*fn)());
