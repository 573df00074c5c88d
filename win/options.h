// The Options dialog's toolkit-free half: the working copies of the LCD colours, graph colours
// and icon style that the dialog edits, its pages, the placement of its sample and buttons, what
// Apply and the two Default buttons do, and what a new LCD font sets off.  The windowing layer
// draws the dialog and runs the colour and font dialogs.
#pragma once
#include <cstdint>

#include "win/settings.h"

// Identifiers of the dialog's controls (each is the phrase id of its text).
enum OPTIONS_CONTROL : uint32_t {
    IDC_Apply = 4164,
    IDC_C_Background = 4165,
    IDC_G_Background = 4166,
    IDC_Cancel = 4168,
    IDC_I_Color = 4169,
    IDC_C_Default = 4171,
    IDC_G_Default = 4172,
    IDC_I_Monochrome = 4178,
    IDD_Options = 4181,
    IDC_C_Text = 4188,
    IDC_G_Trace_1 = 4190,
    IDC_G_Trace_5 = 4194,
};
constexpr int32_t GRAPH_TRACES = 5;

// Display capabilities read at start: colour icons need 8 bits per pixel; bold may be refused.
extern uint8_t bColorIconsOK;
extern uint8_t bNoBold;

// The copies the open dialog edits; the real variables change only on Apply.
struct OPTIONS_WORK {
    COLORREF text;
    COLORREF background;
    COLORREF graph;
    COLORREF line[GRAPH_TRACES];
    int32_t icons;   // 1 colour, 0 monochrome
};
extern OPTIONS_WORK options_work;

// The dialog's pages, in list order.
enum OPTIONS_PAGE : int32_t { OPT_PAGE_COLOR, OPT_PAGE_GRAPH, OPT_PAGE_ICONS, OPT_PAGE_COUNT };
// Pages in the list: Icons only on a display that shows colour icons.
int32_t Options_page_count();
// The list entry's phrase and the page title's phrase (0 for an entry outside the pages).
uint32_t Options_page_phrase(int32_t page);
uint32_t Options_page_title(int32_t page);
// The page title text: the title phrase, or "Option #%d selected" (static buffer).
const char* Options_title_text(int32_t page);
// The buttons a page places, in order; returns their count.
int32_t Options_page_buttons(int32_t page, uint32_t* ids, int32_t max);

// Where the sample and the page's buttons go inside the sample area (X, Y, W, H).
struct OPTIONS_LAYOUT {
    int32_t sample_x, sample_y, sample_width, sample_height;
    int32_t button_x, button_y, button_width, button_height, button_step;
};
OPTIONS_LAYOUT Options_layout(int32_t x, int32_t y, int32_t width, int32_t height);
// Sample values of the graph page's five traces (15 points each).
constexpr int32_t GRAPH_SAMPLE_POINTS = 15;
extern const int32_t graph_sample_values[GRAPH_TRACES][GRAPH_SAMPLE_POINTS];

// The dialog opens: working copies from the variables.
void Options_begin();
// The working colour that a colour button edits (null for other ids).
COLORREF* Options_working_colour(uint32_t button);
// Default (page Color): the product mode's default pair (mode 46 gives the alternate background).
void Options_default_colours();
// Default (page Graph): black graph and the five default traces.
void Options_default_graph();
// Apply: the working copies become the variables and are written; the LCD shows the MMI pair and
// the main and Session windows are drawn again.
void Options_apply();

// The font dialog's OK: the chosen face and weight become the LCD font's (400 while bold is
// refused), the size table is rebuilt for it, the window re-fitted and everything redrawn.
void Lcd_font_chosen(const char* face, int32_t weight);
// Writes lfWeight alone (at start, when bold is refused).
void Save_lcd_font_weight();

// What the windowing layer does after Apply and a new font besides the main window's own full
// redraw; the entry may be null.
struct OPTIONS_SERVICES {
    void (*repaint_session)();   // the Session window's colours
};
void Options_set_services(const OPTIONS_SERVICES& services);
