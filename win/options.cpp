/*
 * Keeps the colour and icon choices of the options pages apart from the live settings until they
 * are applied. Options_begin copies the live values into options_work, the pages change that copy
 * through Options_working_colour or the two default functions, and Options_apply carries it to the
 * globals and the settings file and repaints. A chosen font skips the working copy:
 * Lcd_font_chosen puts it into effect and saves it at once.
 */
#include "win/options.h"

#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/mainmenu.h"

#include <cstdio>
#include <cstring>

// When 0, Options_page_count leaves the icon page out.
uint8_t bColorIconsOK = 1;
// When not 0, Lcd_font_chosen replaces any chosen weight by the normal one.
uint8_t bNoBold = 0;
OPTIONS_WORK options_work{};

// One row per trace. The fifth trace runs between 11 and 25, the others between 0 and 15.
const int32_t graph_sample_values[GRAPH_TRACES][GRAPH_SAMPLE_POINTS] = {
    {5, 10, 5, 2, 0, 10, 5, 5, 10, 5, 2, 0, 10, 5, 5},
    {0, 5, 15, 12, 10, 10, 15, 5, 5, 15, 12, 10, 10, 15, 5},
    {5, 7, 5, 2, 0, 2, 5, 5, 4, 5, 2, 0, 2, 5, 5},
    {0, 1, 3, 2, 1, 3, 2, 4, 0, 5, 2, 5, 3, 2, 4},
    {21, 24, 25, 22, 17, 11, 22, 19, 24, 22, 23, 24, 20, 21, 22},
};

namespace {
OPTIONS_SERVICES services{};

// Phrases of the pages: list entries and titles.
constexpr uint32_t PH_Color = 716, PH_Graph = 1599, PH_Icons = 1753;
constexpr uint32_t PH_Select_main_window_colors = 4033, PH_Select_graph_colors = 4031,
                   PH_Select_icon_style = 4032;

// The Default button's pairs (mode 46 takes the alternate background, not the file's default).
constexpr COLORREF DEFAULT_TEXT_46 = 0xC00000, DEFAULT_BK_46 = 0xC8E0C0;
constexpr COLORREF DEFAULT_TEXT_81 = 0x800000, DEFAULT_BK_81 = 0xC0C0C0;
constexpr COLORREF DEFAULT_GRAPH = 0x000000;
// A COLORREF holds red in its low byte, so these are red, yellow, blue, green and cyan.
constexpr COLORREF DEFAULT_TRACES[GRAPH_TRACES] = {0x0000FF, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFFFF00};

// Sample and button placement: a button is W / 3.9 wide and 1 / 3.5 of that high; buttons stand
// 1.5 button heights apart.
constexpr double BUTTON_WIDTH_DIVISOR = 3.9, BUTTON_HEIGHT_DIVISOR = 3.5, BUTTON_STEP = 1.5;
constexpr int32_t SAMPLE_MARGIN_DIVISOR = 8;

constexpr int32_t FONT_WEIGHT_NORMAL = 400;

// Same order as LINE_KEYS and options_work.line: one index picks a trace's live colour, its key
// and its working copy.
COLORREF* const REAL_LINES[GRAPH_TRACES] = {&crLine1, &crLine2, &crLine3, &crLine4, &crLine5};
constexpr const char* LINE_KEYS[GRAPH_TRACES] = {"crLine1", "crLine2", "crLine3", "crLine4", "crLine5"};

char title_buf[64];

// Leaves the live colours, the icon style and the font alone; only this module's own state returns
// to its initial values.
void Options_reset()
{
    bColorIconsOK = 1;
    bNoBold = 0;
    options_work = OPTIONS_WORK{};
    services = OPTIONS_SERVICES{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/options", Options_reset};

bool Model_46() { return unit_type == UNIT_TYPE_FRONT_END; }

// The mask keeps the 24 colour bits, so the stored integer is never negative.
void Write_colour(const char* key, COLORREF c)
{
    Ini_write_int(INI_SECTION_OPTIONS, key, static_cast<int32_t>(c & 0xFFFFFFu), INI_FILE_NAME);
}

void Repaint_all()
{
    Main_send_private(MAIN_MSG_FULL_REDRAW);
    if (services.repaint_session)
        services.repaint_session();
}
}

void Options_set_services(const OPTIONS_SERVICES& s) { services = s; }

// Using the icon page's number as the count holds only while pages count from 0 and that page
// comes last.
int32_t Options_page_count() { return bColorIconsOK ? OPT_PAGE_COUNT : OPT_PAGE_ICONS; }

uint32_t Options_page_phrase(int32_t page)
{
    switch (page) {
    case OPT_PAGE_COLOR: return PH_Color;
    case OPT_PAGE_GRAPH: return PH_Graph;
    case OPT_PAGE_ICONS: return PH_Icons;
    default: return 0;
    }
}

uint32_t Options_page_title(int32_t page)
{
    switch (page) {
    case OPT_PAGE_COLOR: return PH_Select_main_window_colors;
    case OPT_PAGE_GRAPH: return PH_Select_graph_colors;
    case OPT_PAGE_ICONS: return PH_Select_icon_style;
    default: return 0;
    }
}

// The text stays valid until the next call, which overwrites the same buffer. A page without a
// title phrase is named by its number from 1: page 7 gives "Option #8 selected".
const char* Options_title_text(int32_t page)
{
    const uint32_t phrase = Options_page_title(page);
    if (phrase)
        std::snprintf(title_buf, sizeof title_buf, "%s", Sim_text(phrase));
    else
        std::snprintf(title_buf, sizeof title_buf, "Option #%d selected", page + 1);
    return title_buf;
}

int32_t Options_page_buttons(int32_t page, uint32_t* ids, int32_t max)
{
    static constexpr uint32_t COLOR_BUTTONS[] = {IDC_C_Text, IDC_C_Background, IDC_C_Default};
    static constexpr uint32_t GRAPH_BUTTONS[] = {IDC_G_Background, IDC_G_Trace_1,     IDC_G_Trace_1 + 1,
                                                 IDC_G_Trace_1 + 2, IDC_G_Trace_1 + 3, IDC_G_Trace_5,
                                                 IDC_G_Default};
    static constexpr uint32_t ICON_BUTTONS[] = {IDC_I_Color, IDC_I_Monochrome};
    const uint32_t* from = nullptr;
    int32_t n = 0;
    switch (page) {
    case OPT_PAGE_COLOR: from = COLOR_BUTTONS; n = 3; break;
    case OPT_PAGE_GRAPH: from = GRAPH_BUTTONS; n = 7; break;
    case OPT_PAGE_ICONS: from = ICON_BUTTONS; n = 2; break;
    default: return 0;
    }
    // A short buffer gets the first ids only, and the result does not tell that the list was cut.
    if (n > max)
        n = max;
    for (int32_t i = 0; i < n; ++i)
        ids[i] = from[i];
    return n;
}

// Fractions are cut off at each step. With x = 0 and width 400, the button is 102 wide and 29 high
// with a step of 43, and the sample starts at 134 and is 248 wide.
OPTIONS_LAYOUT Options_layout(int32_t x, int32_t y, int32_t width, int32_t height)
{
    OPTIONS_LAYOUT l{};
    const int32_t b = width / SAMPLE_MARGIN_DIVISOR;
    const int32_t e = static_cast<int32_t>(width / BUTTON_WIDTH_DIVISOR);
    const int32_t f = static_cast<int32_t>(e / BUTTON_HEIGHT_DIVISOR);
    l.sample_x = x + e + 2 * (b / 3);
    l.sample_y = y + f / 2;
    l.sample_width = width - e - b;
    l.sample_height = height - f;
    l.button_x = x + b / 3;
    l.button_y = y + f / 2;
    l.button_width = e;
    l.button_height = f;
    l.button_step = static_cast<int32_t>(BUTTON_STEP * f);
    return l;
}

// Must run before the pages edit anything: Options_apply writes back every field, so values left
// from earlier would replace the live ones.
void Options_begin()
{
    options_work.text = crFgMmi;
    options_work.background = crBgMmi;
    options_work.graph = crGraph;
    for (int i = 0; i < GRAPH_TRACES; ++i)
        options_work.line[i] = *REAL_LINES[i];
    options_work.icons = clrIcons;
}

COLORREF* Options_working_colour(uint32_t button)
{
    switch (button) {
    case IDC_C_Text: return &options_work.text;
    case IDC_C_Background: return &options_work.background;
    case IDC_G_Background: return &options_work.graph;
    default:
        // Relies on the trace buttons having consecutive ids: IDC_G_Trace_1 + 2 gives line[2].
        // Buttons without a colour of their own, such as Default, give null.
        if (button >= IDC_G_Trace_1 && button <= IDC_G_Trace_5)
            return &options_work.line[button - IDC_G_Trace_1];
        return nullptr;
    }
}

void Options_default_colours()
{
    options_work.text = Model_46() ? DEFAULT_TEXT_46 : DEFAULT_TEXT_81;
    options_work.background = Model_46() ? DEFAULT_BK_46 : DEFAULT_BK_81;
}

void Options_default_graph()
{
    options_work.graph = DEFAULT_GRAPH;
    for (int i = 0; i < GRAPH_TRACES; ++i)
        options_work.line[i] = DEFAULT_TRACES[i];
}

void Options_apply()
{
    const bool m46 = Model_46();
    clrIcons = options_work.icons ? 1 : 0;
    Ini_write_int(INI_SECTION_OPTIONS, "ColorIcons", clrIcons, INI_FILE_NAME);
    crFgMmi = options_work.text & 0xFFFFFFu;
    crBgMmi = options_work.background & 0xFFFFFFu;
    // Each product mode has its own pair of keys, so applying colours in one leaves the other's
    // saved pair unchanged.
    Write_colour(m46 ? "crMmiText" : "crMmiText81", crFgMmi);
    Write_colour(m46 ? "crMmiBk" : "crMmiBk81", crBgMmi);
    // Apply always shows the MMI pair, also over the service view's alternate colours.
    crFg = crFgMmi;
    crBg = crBgMmi;
    crGraph = options_work.graph & 0xFFFFFFu;
    Write_colour("crGraph", crGraph);
    for (int i = 0; i < GRAPH_TRACES; ++i) {
        *REAL_LINES[i] = options_work.line[i] & 0xFFFFFFu;
        Write_colour(LINE_KEYS[i], *REAL_LINES[i]);
    }
    Repaint_all();
}

void Save_lcd_font_weight()
{
    Ini_write_int(INI_SECTION_OPTIONS, "lfWeight", lcd_logfont.lfWeight, INI_FILE_NAME);
}

void Lcd_font_chosen(const char* face, int32_t weight)
{
    // A null or empty face keeps the current one, so the weight can be changed alone.
    if (face && face[0]) {
        std::snprintf(lcd_logfont.lfFaceName, sizeof lcd_logfont.lfFaceName, "%s", face);
    }
    lcd_logfont.lfWeight = weight;
    Reset_logfont(&lcd_logfont);
    // Weights 0 to 1000 pass unless bNoBold is set: 700 stays, 1200 becomes 400.
    if (bNoBold || lcd_logfont.lfWeight < 0 || lcd_logfont.lfWeight > 1000)
        lcd_logfont.lfWeight = FONT_WEIGHT_NORMAL;
    // Sent only after the weight is settled, because the size table is rebuilt from the new font
    // before the call returns.
    Main_send_private(MAIN_MSG_FIT_FONT);
    Save_lcd_font();
    Repaint_all();
}
