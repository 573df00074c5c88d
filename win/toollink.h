// The field-reference tool link.  The tool is another program on this desktop that shows the
// MMI's screens, fields, phrases and symbolic names beside the simulator.  The program starts it,
// sends it the MMI's tables in one burst of copy-data messages when it asks for the link, keeps
// it told of the shown screen and of language and phrase changes, names the item under a
// Ctrl+click, and obeys its requests to show an item.  Messages travel through the host's
// copy-data transport (host/host_copydata.h): the tool's endpoint is "Field Reference Dialog",
// this program's is its main window class ("LCD81" or "LCD46").  Every send waits at most the
// transport's time-out; a time-out counts as the answer 0.  Without the tool every send is
// skipped.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/screenrec.h"

// The tool's window: a connection of the copy-data transport; 0 none.
using VARNEX_WINDOW = uint32_t;
constexpr const char* VARNEX_WINDOW_NAME = "Field Reference Dialog";

// Message codes (low 16 bits of a code; the high 16 bits carry a number).
enum VARNEX_CODE : uint16_t {
    VX_IDENTITY = 1, VX_REGIONS = 2, VX_PNUM_MAP = 21, VX_PARM_NAMES = 22, VX_ID_RANGES = 41,
    VX_LANGUAGES = 42, VX_NAME_LIST = 61, VX_CHAR_TABLE = 81, VX_LANGUAGE_TEXT = 82,
    VX_UPDATE_TEXT = 83, VX_PHRASE_TABLE = 84, VX_LIST = 101, VX_SCREEN = 102,
    VX_LANGUAGE_CHANGED = 121, VX_ITEM = 141,
};
// Requests of the tool.
enum VARNEX_REQUEST : uint16_t { VXR_LINK = 1, VXR_TRACKING = 21, VXR_GOTO = 41 };

// The bytes of messages 1, 2 and 102 (fixed parts).
constexpr uint32_t VARNEX_IDENTITY_SIZE = 56;
constexpr uint32_t VARNEX_REGION_COUNT = 9;
constexpr uint32_t VARNEX_REGION_SIZE = 12;
constexpr uint32_t VARNEX_SCREEN_RECORD_SIZE = 28;
constexpr uint32_t VARNEX_SCREEN_TITLE_SIZE = 35;
constexpr uint32_t VARNEX_SCREEN_FIXED = 64;   // record, title, a 0 byte
constexpr uint32_t VARNEX_FIELD_SIZE = 32;
constexpr uint32_t VARNEX_TEXT_SIZE = 8;
constexpr uint32_t VARNEX_ITEM_SIZE = 4;
constexpr uint32_t VARNEX_GOTO_SIZE = 4;
// Addresses in messages 2 and 84 are offsets in one address space of the text regions (English,
// the other seven languages, the text-update area, in that order) from this base; 0 is none.
constexpr uint32_t VARNEX_REGION_BASE = 0x10000;

// Live tracking: while set, every LCD refresh sends the shown screen and its focused field.
extern uint8_t bLiveTracking;

// The tool's window; 0 when the tool is not running.
VARNEX_WINDOW Find_varnex_window();
// Starts the tool (the Session window's Load Varnex item).
void Launch_varnex();
// The link burst (private message 5 of the main window).
void Init_varnex();
// Sends one message to the tool: its answer, 0 without the tool or after a time-out.
int32_t Varnex_send_data(uint16_t code, uint16_t high, uint32_t size, const void* bytes);
// Sends a screen item (code 141): with the shown screen (record == &cur_screen_def) its layout
// follows.  The tool's answer.
int32_t Varnex_send_screen(VARNEX_WINDOW window, MMI_ID screen, const SCREEN_DEF* record,
                           const SCREEN_FIELD* fields, const SCREEN_TEXT* texts, char kind,
                           uint8_t index);
// The text-update area and then the phrase table (after text-update files were loaded): the
// tool's answer, 0 without the tool or when the first was refused.
int32_t Varnex_send_phrases();
// Names the item under the clicked cell (key code 30 or 31, + 128 with Shift), or with code 0
// the current item: the symbol goes to the clipboard for a left click, the item to the tool.
void Varnex_send_item(int32_t key_code);

// A copy-data message that arrived at the main window.
struct VARNEX_COPYDATA {
    uint32_t code;
    uint32_t size;
    const uint8_t* data;
};
// The tool's requests: 1 for a malformed message, else 0.
int32_t Varnex_receive(void* ignored, const VARNEX_COPYDATA* message);

// The layout of a screen as messages 102 and 141 carry it, into out (capacity bytes): the bytes
// written, 0 when they do not fit.  Null lists travel as zeros.
uint32_t Varnex_screen_layout(uint8_t* out, uint32_t capacity, const SCREEN_DEF* record,
                              const SCREEN_FIELD* fields, const SCREEN_TEXT* texts);

// Step 31 of the start: the main window's endpoint opens, and a tool already listening gets the
// link burst.
void Varnex_at_start();
// Messages sent to the tool since the start (for the program's own checks and the tests).
extern uint32_t varnex_sent;
