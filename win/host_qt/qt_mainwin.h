// The simulator's main window on Qt: the LCD view, the menu bar, keyboard and mouse as the
// keypad, the window's sizes and its close box.
#pragma once
#include <cstdint>

class QMainWindow;
class QWidget;

// Creates the main window and installs the menu, geometry, key and command services it offers
// (the QApplication must exist).  The window starts hidden.
QMainWindow* Qt_create_main_window();
// The LCD view inside the main window (keys, mouse and painting go there); null without window.
QWidget* Qt_lcd_view();
// Builds the menus, measures the screen and the window frame, builds the LCD size table and
// places the window (the start-up calls it once the product mode and display style are known).
void Qt_main_window_start();
// Takes the window's current outer size as the wanted size and snaps it to the size table (the
// end of a resize by the user does this after a short pause).
void Qt_main_window_snap_now();
// After the firmware ran (the main loop calls it before it sleeps): a changed MMI language
// re-texts the menus, changed LCD cells repaint the view.
void Qt_main_window_poll();
// Writes the LCD as the window shows it to a PNG file: in the graphic style the firmware's frame
// scaled to the client area by nearest neighbour, in the text style the drawn backing image.
// False when there is no window or the file cannot be written.
bool Qt_lcd_screenshot(const char* path);
// The main window is gone (its menus with it).
void Qt_main_window_forget();
