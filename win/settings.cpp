/*
 * Moves the shell's settings between the INI file and global variables, mostly through the table
 * ini_settings, which ties a key to the variable that holds it. Load_shell_settings is the main
 * path: it builds the window class names and geometry keys for the current mode, reads the rows,
 * then the colours, the font and the database path. unit_type and g_i46iteration choose key names,
 * so both must be set before it runs. Values shared with the MMI travel through the pointers in
 * shell_mmi, so an MMI must bind its variables before the load to receive them.
 * Write_view_settings saves the view choices that changed, and Shell_settings_reset puts the start
 * values back.
 */
#include "win/settings.h"

#include "db/dbmem.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "win/console.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "win/startup.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

int32_t mon_46_load = 0;
int32_t ini_language = 0;
uint8_t bDoSim2VIP = 0;

char szLcdClass[12] = "LCD81";
char szSessionClass[12] = "SESSION81";
// Both key arrays stay empty until Make_names fills them, so the geometry can be read only after
// that call.
char lcd_geometry_key[GEO_COUNT][24];
char session_geometry_key[GEO_COUNT][24];
// The index order is x, y, width, height, as the key formats in MODE_NAMES show.
int32_t lcd_geometry[GEO_COUNT] = {GEOMETRY_NOT_SET, GEOMETRY_NOT_SET, GEOMETRY_NOT_SET,
                                   GEOMETRY_NOT_SET};
int32_t session_geometry[GEO_COUNT] = {GEOMETRY_NOT_SET, SESSION_Y_BOTTOM, GEOMETRY_NOT_SET,
                                       GEOMETRY_NOT_SET};

// crFg and crBg have no key of their own: Load_display_options copies them from crFgMmi and
// crBgMmi.
COLORREF crFg, crBg, crFgMmi, crBgMmi, crFgAlt, crBgAlt, crGraph;
COLORREF crLine1, crLine2, crLine3, crLine4, crLine5;
COLORREF custom_colours[16];
int32_t clrIcons = 1;
LOGFONT lcd_logfont;

namespace {
// Values of the rows that no other variable holds.
int32_t mon_gl_put = 0, arrow_nav = 1, enter_nav = 1, misc = 0, mon_lcd = 0, tend_right = 0,
        tend_bottom = 0, w320 = 0, h320 = 10, w640 = 0, h640 = 20, lcd_style_row = 0,
        browse_param = 0, watch_param = 0, browse_screen = 0, watch_option = -1;

// The MMI's values until it binds its own.
int32_t own_browse_pnum = 0, own_watch_pnum = 0, own_browse_snum = 0, own_watch_option = 0;
uint8_t own_key_seq_alt_shortcut = 0, own_lcd_style = 0, own_mem_par_len = 0;

// Every data pointer has a target from the start, so the loaders can dereference them before an
// MMI is bound. Only Find_screen begins as null and has to be tested before a call.
constexpr SHELL_MMI_LINK SHELL_MMI_START{&own_browse_pnum,  &own_watch_pnum,
                                         &own_browse_snum,  &own_watch_option,
                                         &own_key_seq_alt_shortcut, &own_lcd_style,
                                         &own_mem_par_len,  nullptr};

// The value pointer lets the constant table update ordinary variables; def is used by the reset,
// not by Ini_read_setting.
constexpr INI_SETTING Row(const char* key, int32_t* value, int32_t def)
{
    return INI_SETTING{INI_FILE_NAME, INI_SECTION_SHELL, key, value, def};
}

// Window class names and geometry key formats of one product mode.
struct MODE_NAMES {
    // The class names are copied as they are, while the geometry entries are printf formats that
    // take one int. An entry with another conversion would break Make_names.
    const char* lcd_class;
    const char* session_class;
    const char* lcd_key[GEO_COUNT];
    const char* session_key[GEO_COUNT];
    const char* db_path_key;
};
constexpr MODE_NAMES MODE_81{"LCD81", "SESSION81",
                             {"xLCD81%d", "yLCD81%d", "wLCD81%d", "hLCD81%d"},
                             {"SessionX81%d", "SessionY81%d", "SessionW81%d", "SessionH81%d"},
                             "SimDbPath"};
constexpr MODE_NAMES MODE_46{"LCD46", "SESSION46",
                             {"xLCD%d", "yLCD%d", "wLCD%d", "hLCD%d"},
                             {"SessionX%d", "SessionY%d", "SessionW%d", "SessionH%d"},
                             "DbPath"};
constexpr int32_t LCD_GEOMETRY_START[GEO_COUNT] = {GEOMETRY_NOT_SET, GEOMETRY_NOT_SET,
                                                   GEOMETRY_NOT_SET, GEOMETRY_NOT_SET};
constexpr int32_t SESSION_GEOMETRY_START[GEO_COUNT] = {GEOMETRY_NOT_SET, SESSION_Y_BOTTOM,
                                                       GEOMETRY_NOT_SET, GEOMETRY_NOT_SET};

// Chosen anew on each call, so a change of unit_type takes effect at the next load; any unit type
// other than the front end gets the 81 names.
const MODE_NAMES& Mode_names() { return unit_type == UNIT_TYPE_FRONT_END ? MODE_46 : MODE_81; }

// The colours of section "81 Options": key in model 46, key in model 81, defaults of both.
struct COLOUR_KEY {
    const char* key46;
    const char* key81;
    COLORREF* colour;
    COLORREF def46;
    COLORREF def81;
};
constexpr COLOUR_KEY COLOUR_KEYS[] = {
    {"crMmiText", "crMmiText81", &crFgMmi, 0xC00000, 0x800000},
    {"crMmiBk", "crMmiBk81", &crBgMmi, 0xFFFFFF, 0xC0C0C0},
    {"crAltText", "crAltText81", &crFgAlt, 0xFF0000, 0xFF0000},
    {"crAltBk", "crAltBk81", &crBgAlt, 0xC8E0C0, 0xFFFF00},
    {"crGraph", "crGraph", &crGraph, 0x000000, 0x000000},
    {"crLine1", "crLine1", &crLine1, 0x0000FF, 0x0000FF},
    {"crLine2", "crLine2", &crLine2, 0x00FFFF, 0x00FFFF},
    {"crLine3", "crLine3", &crLine3, 0xFF0000, 0xFF0000},
    {"crLine4", "crLine4", &crLine4, 0x00FF00, 0x00FF00},
    {"crLine5", "crLine5", &crLine5, 0xFFFF00, 0xFFFF00},
};
constexpr int SCHEME_COLOURS = 4;   // the first rows: read before crFg and crBg are set
constexpr const char* FONT_FACE_START = "Courier";
constexpr COLORREF COLOUR_MASK = 0xFFFFFFu;
constexpr int32_t FONT_WEIGHT_NORMAL = 400, FONT_WEIGHT_MIN = 0, FONT_WEIGHT_MAX = 1000;

// A display format key, its valid range and the value that replaces anything else.
struct FORMAT_KEY {
    const char* key;
    int32_t low;
    int32_t high;
    int32_t fallback;
    // A function that returns a reference to the target byte, so the loader can assign straight to
    // its result.
    uint8_t& (*storage)();
};
constexpr FORMAT_KEY FORMAT_KEYS[] = {
    {"PresFormat", 1, 2, 1, pv::syst_mmiunits_pres},
    {"TempFormat", 3, 4, 3, pv::syst_mmiunits_temp},
    {"DateFormat", 0, 3, 0, pv::syst_mmiunits_date},
    {"TimeFormat", 0, 1, 0, pv::syst_mmiunits_time},
};

int32_t Read_shell_int(const char* key, int32_t def)
{
    return Ini_read_int(INI_SECTION_SHELL, key, def, INI_FILE_NAME);
}

// Both ends are included, and the rows are read in table order.
void Read_rows(int first, int last)
{
    for (int i = first; i <= last; ++i)
        Ini_read_setting(ini_settings[i]);
}

void Make_names()
{
    const MODE_NAMES& m = Mode_names();
    std::snprintf(szLcdClass, sizeof szLcdClass, "%s", m.lcd_class);
    std::snprintf(szSessionClass, sizeof szSessionClass, "%s", m.session_class);
    for (int i = 0; i < GEO_COUNT; ++i) {
        // With iteration 2 the x key becomes "xLCD2" in mode 46 and "xLCD812" in mode 81. The
        // longest format, "SessionX81%d", needs at most 22 bytes with any 32-bit number and the
        // terminator, so 24 are enough.
        std::snprintf(lcd_geometry_key[i], sizeof lcd_geometry_key[i], m.lcd_key[i],
                      static_cast<int>(g_i46iteration));
        std::snprintf(session_geometry_key[i], sizeof session_geometry_key[i], m.session_key[i],
                      static_cast<int>(g_i46iteration));
    }
}

// A service view's parameter: a fixed memory parameter number or a defined parameter goes to the
// view; 0 in the row takes the view's number instead; anything else stays in the row only.
void Take_view_param(INI_ROW row, int32_t* view)
{
    const int32_t v = Ini_read_setting(ini_settings[row]);
    // mem_par_len is 0 until an MMI supplies it, which leaves the range 1 to mem_par_len empty;
    // then only a parameter known to Db_parm_index can reach the view.
    if ((v >= 1 && v <= *shell_mmi.mem_par_len) || Db_parm_index(v) >= 0)
        *view = v;
    else if (v == 0)
        *ini_settings[row].value = *view;
}

// The database path: the key's text with "\" turned into "/"; a text that names no directory, is
// longer than DB_PATH_MAX or leaves no room for the closing "/" in szDbPath is reported and
// replaced by the current directory; the path always ends with "/".
void Load_db_path()
{
    // One character more than allowed is read, so that a longer text is refused, not cut.
    char read[DB_PATH_MAX + 2];
    Ini_read_text(INI_SECTION_PATHS, Mode_names().db_path_key, ".\\", read, sizeof read);
    char path[DB_PATH_MAX + 2];
    std::snprintf(path, sizeof path, "%s", read);
    for (char* p = path; *p; ++p)
        if (*p == '\\')
            *p = '/';
    size_t len = std::strlen(path);
    // The length test comes first because an empty text has no last character to look at.
    const bool needs_sep = len == 0 || path[len - 1] != '/';
    struct stat st {};
    // The strict comparison keeps one byte for the terminator. For "C:\db" the length is 5, the
    // separator makes 6, so szDbPath must hold at least 7 bytes.
    const bool fits = len <= DB_PATH_MAX && len + (needs_sep ? 1 : 0) < sizeof szDbPath;
    // The length is tested before stat, so a text that is too long is refused without touching the
    // file system. An empty text fails in stat and also ends up as "./".
    if (!fits || ::stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The message shows the text as read, with its backslashes, not the converted path.
        Sim_message_box(0, MB_ICONSTOP, "Invalid Database Path: %s", read);
        std::snprintf(path, sizeof path, "./");
        len = 2;
    }
    // len + the separator + the terminator fit: checked above.
    std::memcpy(szDbPath, path, len);
    // len is at least 1 here, since an empty path was replaced above. memcpy brought no
    // terminator, so it is added after the optional separator.
    if (path[len - 1] != '/')
        szDbPath[len++] = '/';
    szDbPath[len] = '\0';
}
}

// The order must match INI_ROW: the loaders index this table with its enumerators and read whole
// ranges between two of them. A row moved or inserted in only one of the two places would tie
// settings to the wrong keys.
const INI_SETTING ini_settings[INI_SETTING_COUNT] = {
    Row("MonOCTL", &mon_octl, 0),
    Row("MonReads", &mon_reads, 1),
    Row("MonWrites", &mon_writes, 1),
    Row("Mon46Load", &mon_46_load, 0),
    Row("MonGlPut", &mon_gl_put, 0),
    Row("PcPrintfScrn", &pcprintf_to_screen, 1),
    Row("PcPrintfFile", &pcprintf_to_file, 0),
    Row("Language", &ini_language, 0),
    Row("ArrowNav", &arrow_nav, 1),
    Row("EnterNav", &enter_nav, 1),
    Row("Misc", &misc, 0),
    Row("MonLcd", &mon_lcd, 0),
    Row("TendRight", &tend_right, 0),
    Row("TendBottom", &tend_bottom, 0),
    Row("w320", &w320, 0),
    Row("h320", &h320, 10),
    Row("w640", &w640, 0),
    Row("h640", &h640, 20),
    Row("LCDstyle", &lcd_style_row, 0),
    Row("BrowseParam", &browse_param, 0),
    Row("WatchParam", &watch_param, 0),
    Row("BrowseScreen", &browse_screen, 0),
    Row("WatchOption", &watch_option, -1),
};

SHELL_MMI_LINK shell_mmi = SHELL_MMI_START;

// The variable's current value is passed as the default, not row.def. With h320 at 10, a file
// without that key leaves 10, and a second load keeps what the first one found.
int32_t Ini_read_setting(const INI_SETTING& row)
{
    *row.value = Ini_read_int(row.section, row.key, *row.value, row.file);
    return *row.value;
}

int Ini_write_setting(const INI_SETTING& row)
{
    return Ini_write_int(row.section, row.key, *row.value, row.file);
}

// Looks the key up without regard to case, reads it afresh from the file and stores it in the
// row's variable too. A null or unknown key gives 0, which a caller cannot tell from a stored 0.
int32_t Ini_read_setting_value(const char* key)
{
    for (const INI_SETTING& row : ini_settings)
        if (key && strcasecmp(row.key, key) == 0)
            return Ini_read_setting(row);
    return 0;
}

// Sets the font fields that have no INI key; height, width, weight and face name are left to the
// caller.
void Reset_logfont(LOGFONT* font)
{
    font->lfEscapement = 0;
    font->lfOrientation = 0;
    font->lfItalic = 0;
    font->lfUnderline = 0;
    font->lfStrikeOut = 0;
    font->lfCharSet = 0;
    font->lfOutPrecision = 3;
    font->lfClipPrecision = 2;
    font->lfQuality = 2;
    font->lfPitchAndFamily = 1;
}

void Load_display_options()
{
    const bool m46 = unit_type == UNIT_TYPE_FRONT_END;
    const char* s = INI_SECTION_OPTIONS;
    clrIcons = Ini_read_int(s, "ColorIcons", 1, INI_FILE_NAME);
    int i = 0;
    for (const COLOUR_KEY& c : COLOUR_KEYS) {
        // i is 4 on reaching crGraph, when the four text and background colours have just been
        // read, so the copies take loaded values. Reordering the first rows of COLOUR_KEYS would
        // break this.
        if (i++ == SCHEME_COLOURS) {
            crBg = crBgMmi;
            crFg = crFgMmi;
        }
        // The default goes with the mode, as the key does: a missing background key gives 0xFFFFFF
        // in mode 46 and 0xC0C0C0 in mode 81.
        const COLORREF def = m46 ? c.def46 : c.def81;
        // A colour is its low 24 bits, whatever else the file holds.
        *c.colour = static_cast<COLORREF>(Ini_read_int(s, m46 ? c.key46 : c.key81,
                                                       static_cast<int32_t>(def), INI_FILE_NAME)) &
                    COLOUR_MASK;
    }
    for (int n = 0; n < 16; ++n) {
        char key[8];
        // The keys count from 1, so index 0 reads "cr01" and index 15 reads "cr16".
        std::snprintf(key, sizeof key, "cr%02d", n + 1);
        custom_colours[n] = static_cast<COLORREF>(Ini_read_int(s, key, 0, INI_FILE_NAME)) & COLOUR_MASK;
    }
    Reset_logfont(&lcd_logfont);
    Ini_read_text(s, "lfFaceName", FONT_FACE_START, lcd_logfont.lfFaceName,
                  sizeof lcd_logfont.lfFaceName, INI_FILE_NAME);
    lcd_logfont.lfHeight = Ini_read_int(s, "lfHeight", 16, INI_FILE_NAME);
    lcd_logfont.lfWidth = Ini_read_int(s, "lfWidth", 0, INI_FILE_NAME);
    lcd_logfont.lfWeight = Ini_read_int(s, "lfWeight", FONT_WEIGHT_NORMAL, INI_FILE_NAME);
    // Both limits are valid: 0 and 1000 are kept, while 1200 or -1 becomes 400.
    if (lcd_logfont.lfWeight < FONT_WEIGHT_MIN || lcd_logfont.lfWeight > FONT_WEIGHT_MAX)
        lcd_logfont.lfWeight = FONT_WEIGHT_NORMAL;
}

void Load_shell_settings()
{
    // Must come before the geometry loop below, which reads by the keys made here.
    Make_names();

    // These two settings are not in the table and have a fixed default, so a missing key sets them
    // to 0 even if an earlier load found something else.
    bDoSim2VIP = static_cast<uint8_t>(Read_shell_int("SIMVIP", 0));
    useSession = Read_shell_int("SessionWin", 0);

    Read_rows(INI_MonOCTL, INI_Language);
    // The checked index, not the raw number from the file, goes to the MMI, to sram and back into
    // the row, so all three agree.
    const uint8_t lang = Check_lang_index(ini_language);
    mmi_lang = lang;
    sram.language = lang;
    ini_language = lang;

    // ArrowNav and EnterNav lie between the two ranges and are not read by this load;
    // Ini_read_setting_value can fetch them by key.
    Read_rows(INI_Misc, INI_h640);
    // Any nonzero number counts as set, so -3 becomes 1.
    if (tend_right != 0)
        tend_right = 1;
    if (tend_bottom != 0)
        tend_bottom = 1;

    const int32_t style = Ini_read_setting(ini_settings[INI_LCDstyle]);
    *shell_mmi.lcd_style = static_cast<uint8_t>(style);
    bAmxStyle = style != 0 ? 1 : 0;

    Take_view_param(INI_BrowseParam, shell_mmi.alt_browse_pnum);
    Take_view_param(INI_WatchParam, shell_mmi.alt_watch_pnum);

    const int32_t screen = Ini_read_setting(ini_settings[INI_BrowseScreen]);
    // The screen number reaches the view only if the MMI has supplied Find_screen and it knows the
    // number. Otherwise 0 takes over the view's number in memory, and any other number stays in
    // the row alone.
    if (shell_mmi.Find_screen && shell_mmi.Find_screen(screen) >= 0)
        *shell_mmi.alt_browse_snum = screen;
    else if (screen == 0)
        browse_screen = *shell_mmi.alt_browse_snum;

    *shell_mmi.alt_watch_option = Ini_read_setting(ini_settings[INI_WatchOption]);

    *shell_mmi.key_seq_alt_shortcut = static_cast<uint8_t>(Read_shell_int("ShortAltSeq", 0));
    for (int i = 0; i < GEO_COUNT; ++i) {
        // A missing key falls back to the start geometry, not to the value of an earlier load.
        lcd_geometry[i] = Read_shell_int(lcd_geometry_key[i], LCD_GEOMETRY_START[i]);
        session_geometry[i] = Read_shell_int(session_geometry_key[i], SESSION_GEOMETRY_START[i]);
    }

    Load_display_options();
    Load_db_path();
}

// Compares each row with the view's present value and writes only the rows that differ, so
// unchanged settings cause no file access.
void Write_view_settings()
{
    struct VIEW_ROW {
        INI_ROW row;
        const int32_t* view;
    };
    const VIEW_ROW numbers[] = {
        {INI_BrowseParam, shell_mmi.alt_browse_pnum},
        {INI_WatchParam, shell_mmi.alt_watch_pnum},
        {INI_BrowseScreen, shell_mmi.alt_browse_snum},
    };
    for (const VIEW_ROW& v : numbers) {
        const INI_SETTING& row = ini_settings[v.row];
        // A row still at 0 is left alone, whatever the view shows. A row of 7 with the view at 12
        // becomes 12 and is written.
        if (*row.value != 0 && *row.value != *v.view) {
            *row.value = *v.view;
            Ini_write_setting(row);
        }
    }
    const INI_SETTING& option = ini_settings[INI_WatchOption];
    // Here 0 is an ordinary value and gets no exception: any difference is saved.
    if (*option.value != *shell_mmi.alt_watch_option) {
        *option.value = *shell_mmi.alt_watch_option;
        Ini_write_setting(option);
    }
}

void Load_display_formats()
{
    for (const FORMAT_KEY& f : FORMAT_KEYS) {
        // The default 0 is below the range of PresFormat and TempFormat, so a missing key ends in
        // their fallbacks, 1 and 3. For the date and time formats 0 is valid and is also the
        // fallback.
        const int32_t v = Read_shell_int(f.key, 0);
        f.storage() = static_cast<uint8_t>((v >= f.low && v <= f.high) ? v : f.fallback);
    }
}

// Brings the variables back to their start values without reading or writing the INI file. The
// class names return to mode 81 whatever unit_type is, and the geometry keys are emptied until the
// next Make_names.
void Shell_settings_reset()
{
    for (const INI_SETTING& row : ini_settings)
        *row.value = row.def;
    bDoSim2VIP = 0;
    bAmxStyle = 0;
    std::snprintf(szLcdClass, sizeof szLcdClass, "%s", MODE_81.lcd_class);
    std::snprintf(szSessionClass, sizeof szSessionClass, "%s", MODE_81.session_class);
    for (int i = 0; i < GEO_COUNT; ++i) {
        lcd_geometry_key[i][0] = '\0';
        session_geometry_key[i][0] = '\0';
        lcd_geometry[i] = LCD_GEOMETRY_START[i];
        session_geometry[i] = SESSION_GEOMETRY_START[i];
    }
    std::snprintf(szDbPath, sizeof szDbPath, "./");
    own_browse_pnum = own_watch_pnum = own_browse_snum = own_watch_option = 0;
    own_key_seq_alt_shortcut = own_lcd_style = own_mem_par_len = 0;
    // Drops the MMI's pointers and Find_screen, so an MMI has to bind again before the next load;
    // until then loaded values go to the local variables cleared above.
    shell_mmi = SHELL_MMI_START;
    crFg = crBg = crFgMmi = crBgMmi = crFgAlt = crBgAlt = crGraph = 0;
    crLine1 = crLine2 = crLine3 = crLine4 = crLine5 = 0;
    std::memset(custom_colours, 0, sizeof custom_colours);
    clrIcons = 1;
    lcd_logfont = LOGFONT{};
}

namespace {
// Nothing here calls Shell_settings_reset directly; this object hands it over together with its
// rank and name.
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/settings", Shell_settings_reset};
}
