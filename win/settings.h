// The host's settings in "QZA46.INI": the table of integer settings, the start-up loader that
// reads them with the window geometry, the LCD colours and font and the database path, and the
// display formats that the start-up puts into the MMI unit parameters.
#pragma once
#include <cstdint>

#include "host/host_ini.h"
#include "host/host_lcd.h"   // bAmxStyle, 1 in a graphic LCD style

// Sections of the settings file (the host's own section INI_SECTION_SHELL is in host/host_ini.h).
constexpr const char* INI_SECTION_PATHS = "ZAR 46";
constexpr const char* INI_SECTION_OPTIONS = "81 Options";

// One integer setting: the file, section and key it lives in, and the variable that holds its
// value (the default until the setting is first read, the current value after that).
struct INI_SETTING {
    const char* file;
    const char* section;
    const char* key;
    int32_t* value;
    int32_t def;   // start value of *value
};

// Rows of ini_settings, all in section "Zuv 81".
enum INI_ROW : int32_t {
    INI_MonOCTL,        // mon_octl: trace node messages and node parameter access
    INI_MonReads,       // mon_reads: trace database reads
    INI_MonWrites,      // mon_writes: trace database writes
    INI_Mon46Load,      // mon_46_load: trace block transfers to the front end
    INI_MonGlPut,       // trace global puts received from the controller
    INI_PcPrintfScrn,   // pcprintf_to_screen
    INI_PcPrintfFile,   // pcprintf_to_file
    INI_Language,       // ini_language: MMI language at start, 0 to 7
    INI_ArrowNav,       // start value of syst_arrow_nav
    INI_EnterNav,       // start value of syst_enter_nav
    INI_Misc,           // read at start, not used
    INI_MonLcd,         // print a geometry line on every LCD size or font change
    INI_TendRight,      // text placement in the LCD cell, 0 or 1
    INI_TendBottom,     // text placement in the LCD cell, 0 or 1
    INI_w320,           // font width of the LCD size 320x240 (0: the font's own)
    INI_h320,           // font height of the LCD size 320x240
    INI_w640,           // font width of the LCD size 640x480 (0: the font's own)
    INI_h640,           // font height of the LCD size 640x480
    INI_LCDstyle,       // 0 text LCD, 1 graphic 320x240 mono, 2 graphic 320x240 colour, 4 640x480
    INI_BrowseParam,    // parameter number of the browse service view
    INI_WatchParam,     // parameter number of the watch service view
    INI_BrowseScreen,   // screen number of the browse service view
    INI_WatchOption,    // option of the watch service view
    INI_SETTING_COUNT
};
extern const INI_SETTING ini_settings[INI_SETTING_COUNT];

// Reads the row's key with the row's current value as the default, stores the result in the row
// and returns it.
int32_t Ini_read_setting(const INI_SETTING& row);
// Writes the row's value as decimal text: non-zero when written.
int Ini_write_setting(const INI_SETTING& row);
// Ini_read_setting on the row whose key is key (any case); 0 when no row has that key.
int32_t Ini_read_setting_value(const char* key);

// Settings whose variables live here.
extern int32_t mon_46_load;
extern int32_t ini_language;
extern uint8_t bDoSim2VIP;       // the DDE link talks to the VIP service

// Window class names and geometry keys of the product mode, and the geometry read (screen pixels;
// GEOMETRY_NOT_SET means the start-up derives the value).
constexpr int32_t GEOMETRY_NOT_SET = -99;
constexpr int32_t SESSION_Y_BOTTOM = 99999;   // the Session window's default y: screen bottom
enum GEOMETRY_FIELD : int32_t { GEO_X, GEO_Y, GEO_W, GEO_H, GEO_COUNT };
extern char szLcdClass[12];       // "LCD81" or "LCD46"
extern char szSessionClass[12];   // "SESSION81" or "SESSION46"
extern char lcd_geometry_key[GEO_COUNT][24];
extern char session_geometry_key[GEO_COUNT][24];
extern int32_t lcd_geometry[GEO_COUNT];
extern int32_t session_geometry[GEO_COUNT];

// The database path (szDbPath, host/host_paths.h): at most DB_PATH_MAX characters are
// read from the settings file.
constexpr int DB_PATH_MAX = 260;

// LCD colours (32-bit colour references 0x00BBGGRR) and icon style.
using COLORREF = uint32_t;
extern COLORREF crFg, crBg;           // the LCD's current text and background
extern COLORREF crFgMmi, crBgMmi;     // the MMI pair
extern COLORREF crFgAlt, crBgAlt;     // the service-view pair
extern COLORREF crGraph;              // graph background
extern COLORREF crLine1, crLine2, crLine3, crLine4, crLine5;   // graph traces
extern COLORREF custom_colours[16];   // the colour dialog's custom colours ("cr01" to "cr16")
extern int32_t clrIcons;              // 1 colour icons, 0 monochrome

// The LCD text font.
struct LOGFONT {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};
extern LOGFONT lcd_logfont;
// Everything but face, height, width and weight to the LCD font's fixed values (no slant or
// underline, fixed pitch).
void Reset_logfont(LOGFONT* font);
// Reads the colours, icon style and font from section "81 Options" (keys of the product mode).
void Load_display_options();

// What the loader reads and sets of the MMI: the service views' selections, the short key
// sequence switch, the display state's LCD style byte, the count of the fixed memory parameters
// and the screen table's look-up (key = group * 10000 + number; negative when unknown).  At start
// the fields point at storage of this file; the MMI and the database point them at their own.
struct SHELL_MMI_LINK {
    int32_t* alt_browse_pnum;
    int32_t* alt_watch_pnum;
    int32_t* alt_browse_snum;
    int32_t* alt_watch_option;
    uint8_t* key_seq_alt_shortcut;
    uint8_t* lcd_style;
    const uint8_t* mem_par_len;
    int32_t (*Find_screen)(int32_t key);   // null: no screen is known
};
extern SHELL_MMI_LINK shell_mmi;

// Start-up loader, called once the product mode is known: class and key names, the settings,
// window geometry, colours and font, and the database path.  An invalid database path is
// reported in a message box and replaced by the current directory.
void Load_shell_settings();

// At exit: the rows "BrowseParam", "WatchParam" and "BrowseScreen" take their service view's
// value and are written when they are not 0 and differ from it; "WatchOption" likewise whenever
// it differs.
void Write_view_settings();

// Display formats of section "Zuv 81" into the MMI unit parameters' storage: "PresFormat" 1 or 2
// (else 1), "TempFormat" 3 or 4 (else 3), "DateFormat" 0 to 3 (else 0), "TimeFormat" 0 or 1
// (else 0).
void Load_display_formats();

// Every setting, name, colour and link back to its start value (program start and test set-up).
void Shell_settings_reset();
