// What the program installs into the firmware folders below it at start, as this module's row of
// the install table (host/host_install.h): the database start-up's services (with the post-load
// fix-up's message box and alarm classes, and the clock refresh), the system settings' services,
// the unit link's services with the history's answers, and the start-up progress lines of the
// history files and the ZIP extraction.  The MMI's services are win/mmiservices's row.
#pragma once
#include <cstdint>

// The row: every installation above, in that order (C linkage: win/CMakeLists.txt keeps the row
// linked by its name).
extern "C" void Program_services_install();

// The host's way of answering a start-up box that waits for a keypad key (the database start-up
// and the fix-up): a box with a button for the key and a Cancel button.  True only when the key
// was chosen there; any other way of closing it leaves the box on the LCD, where only the key
// takes it down.
bool Answer_startup_box(const char* text, int32_t key);

// The post-load fix-up's message box: the phrase of that name in the current language, its first
// two "%d" taking arg1 and arg2, shown as the start-up's blocking box that awaits `key`.
void Fixup_message_box(int32_t key, const char* phrase, int32_t arg1, int32_t arg2);
