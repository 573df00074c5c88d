// Window services that the firmware and the start-up ask of the host.  The windowing half of the
// host installs the real actions; without it they do nothing.
#pragma once
#include <cstdint>

// What the windowing half does with the main window.  Any entry may be null.
struct HOST_WINDOW_SERVICES {
    // Restore the main window from minimised or hidden, activate it and give it the keyboard
    // focus; with move_pointer, first put the mouse pointer on the top edge of its client area,
    // half the window's width from the client's left edge.
    void (*restore)(bool move_pointer);
    // Show the main window without activating it.
    void (*show_inactive)();
    // Destroy the main window (its menu bar with it).
    void (*destroy)();
};
void Host_set_window_services(const HOST_WINDOW_SERVICES& services);

// Key of the settings file's section INI_SECTION_SHELL that asks for the pointer move on restore.
constexpr const char* INI_KEY_MOUSE_POS = "MousePos";

// Restores, activates and focuses the main window; the pointer moves onto it when the settings
// file's "MousePos" (section "Zuv 81", default 0) is not 0.
void Restore_main_window();
// Shows the main window without activating it.
void Show_main_window_inactive();
// Destroys the main window.
void Destroy_main_window();
