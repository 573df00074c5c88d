// The defrost schedule map window on Qt: the map drawn into an off-screen image, the scroll bar,
// the rack and kind lists, the 200-ms timer that redraws on a new minute or changed defrost
// settings, pointer tracking with the information window, and the double click that opens a
// circuit's screen.
#pragma once
#include <cstdint>

#include "host/host_timer.h"
#include "win/defmap.h"

#include <QImage>

class QWidget;
struct MAIN_WINDOW_COMMANDS;

// The map's host window handle (its system menu texts and its destruction go by it).
constexpr HOST_WINDOW DEFROST_MAP_HANDLE = 106;
// Destroys the open map (the host's destroyer for its handle): false when none is open.
bool Qt_defrost_map_destroy();
// Gives a command of the open map's system menu its text: false when there is none.
bool Qt_defrost_map_system_text(uint32_t command, const char* text);
// Opens the map, or closes an open one (through Destroy_sim_window); returns the window while
// open, else null.
QWidget* Toggle_defrost_map();
// The open map window, or null.
QWidget* Defrost_map_window();
// Draws the whole map (rows collected anew) into an image of the layout's size, the rows from
// first_row on, the time line at minute.
void Defrost_map_draw(QImage& image, const DEFROST_MAP_LAYOUT& layout, int32_t first_row, int32_t minute);
// The layout for a client size in the map's 12-pixel font.
DEFROST_MAP_LAYOUT Defrost_map_layout_for(int32_t width, int32_t height);
// The language changed: the title and the lists take the new texts.
void Defrost_map_retext();
// One tick of the map's timer (tests call it instead of waiting).
void Defrost_map_tick();
// The information window while shown, else null.
QWidget* Defrost_map_info_window();
// Fills the Defrost Map entries of the main window's commands.
void Qt_defmap_commands(MAIN_WINDOW_COMMANDS& commands);
