// The board simulator windows on Qt Widgets: VU8 (on/off inputs) and RE8 (relay outputs) with a
// read-only state field per row that a click or an arrow key switches, and RA8 (sensor inputs)
// with a scroll bar and a value label per row; each with its board and module fields, a refresh
// once a second, and "Bold font" in its own context menu.  The rules are win/boardwin.h's.
#pragma once
#include <cstdint>

class QWidget;

// Installs the window layer's hooks into win/boardwin (the main window's creation calls it).
void Qt_board_windows_install();
// The window while it is open, else null (tests, the benchmark).
QWidget* Qt_board_window(int32_t which);
// One refresh of the window from the database, as its timer does.
void Qt_board_refresh(int32_t which);
