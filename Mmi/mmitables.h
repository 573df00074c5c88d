// The MMI id space and the constant tables behind it.  Every object a screen refers to is named by
// one 16-bit MMI id; the ranges are fixed.  The tables are generated at build time from the
// content sources in Mmi/content/ (tools/gen_mmi.py): one function table per range of
// screen-logic functions, the packed name list of every range, the screen records, the list
// tables and the icon records.  Entry k of a range's table belongs to id first + k; every entry is
// filled.
//
// Function tables.  Most screen-logic functions (the members) live in the screen members' folder,
// which ranks above the engine and reads every subsystem below it.  The engine's own tables hold
// the few bodies of Mmi/ and, for every other member, the inert body of its range, which does
// what an id without a function does; so the engine links and runs alone.  At start the members'
// folder installs its tables (generated the same way from its headers and the engine's), and the
// dispatchers call through whatever is installed.
#pragma once
#include <cstdint>

#include "Mmi/lcd/lcd.h"
#include "Mmi/screenrec.h"

// Id ranges, inclusive.
constexpr MMI_ID MMI_PHRASE_FIRST = 1;       // phrases, first list (FPH_)
constexpr MMI_ID MMI_PHRASE_LAST = 3909;
constexpr MMI_ID MMI_MESSAGE_FIRST = 3910;   // phrases, second list (MPH_)
constexpr MMI_ID MMI_MESSAGE_LAST = 4229;
constexpr MMI_ID MMI_COND_FIRST = 4230;      // condition functions (VIF_)
constexpr MMI_ID MMI_COND_LAST = 5479;
constexpr MMI_ID MMI_GET_FIRST = 5480;       // get functions (GEF_)
constexpr MMI_ID MMI_GET_LAST = 6070;
constexpr MMI_ID MMI_PUT_FIRST = 6071;       // put functions (PUF_)
constexpr MMI_ID MMI_PUT_LAST = 6529;
constexpr MMI_ID MMI_ICON_FIRST = 6530;      // icons (ICO_)
constexpr MMI_ID MMI_ICON_LAST = 6631;
constexpr MMI_ID MMI_SCREEN_FIRST = 6632;    // screens (SCN_)
constexpr MMI_ID MMI_SCREEN_LAST = 7374;
constexpr MMI_ID MMI_LIST_FIRST = 7375;      // list tables (LIS_)
constexpr MMI_ID MMI_LIST_LAST = 7702;
constexpr MMI_ID MMI_SET_FIRST = 7703;       // set functions (ARF_)
constexpr MMI_ID MMI_SET_LAST = 7853;
constexpr MMI_ID MMI_INIT_FIRST = 7854;      // init functions (ENF_)
constexpr MMI_ID MMI_INIT_LAST = 8176;
constexpr MMI_ID MMI_KEY_FIRST = 8177;       // key functions (KEF_)
constexpr MMI_ID MMI_KEY_LAST = 8225;
constexpr MMI_ID MMI_BUTTON_FIRST = 8226;    // button functions (EXF_)
constexpr MMI_ID MMI_BUTTON_LAST = 8249;
constexpr MMI_ID MMI_ID_LAST = 8249;         // ids above name nothing
constexpr int MMI_ID_COUNT = MMI_ID_LAST + 1;

constexpr int MMI_PHRASE_COUNT = MMI_MESSAGE_LAST + 1;   // phrase ids 0-4229
constexpr int MMI_COND_COUNT = MMI_COND_LAST - MMI_COND_FIRST + 1;
constexpr int MMI_GET_COUNT = MMI_GET_LAST - MMI_GET_FIRST + 1;
constexpr int MMI_PUT_COUNT = MMI_PUT_LAST - MMI_PUT_FIRST + 1;
constexpr int MMI_ICON_COUNT = MMI_ICON_LAST - MMI_ICON_FIRST + 1;
constexpr int MMI_SCREEN_COUNT = MMI_SCREEN_LAST - MMI_SCREEN_FIRST + 1;
constexpr int MMI_LIST_COUNT = MMI_LIST_LAST - MMI_LIST_FIRST + 1;
constexpr int MMI_SET_COUNT = MMI_SET_LAST - MMI_SET_FIRST + 1;
constexpr int MMI_INIT_COUNT = MMI_INIT_LAST - MMI_INIT_FIRST + 1;
constexpr int MMI_KEY_COUNT = MMI_KEY_LAST - MMI_KEY_FIRST + 1;
constexpr int MMI_BUTTON_COUNT = MMI_BUTTON_LAST - MMI_BUTTON_FIRST + 1;

// Screen-logic functions.  Conditions and key functions answer in one byte (non-zero: true, or
// the key was handled); the others' results are ignored.
using MMI_COND_FN = uint8_t (*)();
using MMI_VOID_FN = void (*)();
using MMI_KEY_FN = uint8_t (*)(int32_t key);

// A list table: the phrase of each value first, first + 1, ..., first + count - 1.
struct LIST_TABLE {
    uint16_t count;
    uint16_t first;
    const uint16_t* phrase;   // count phrase ids
};

// The icon record ICON_DEF is the LCD layer's (Mmi/lcd/lcd.h).

// The inert bodies: a condition holds, a key is not handled, the others do nothing.
uint8_t Mmi_inert_cond();
void Mmi_inert_void();
uint8_t Mmi_inert_key(int32_t key);

// One table per function range, each of its range's count of entries.
struct MMI_FUNCTION_TABLES {
    const MMI_COND_FN* cond;
    const MMI_VOID_FN* get;
    const MMI_VOID_FN* put;
    const MMI_VOID_FN* set;
    const MMI_VOID_FN* init;
    const MMI_KEY_FN* key;
    const MMI_VOID_FN* button;
};
// The tables the dispatchers call: the engine's own until others are installed.
extern MMI_FUNCTION_TABLES mmi_fn;
// Installs the members' tables; a null entry keeps the engine's own table of that range.
void Mmi_install_function_tables(const MMI_FUNCTION_TABLES& tables);

// The generated tables (the engine's own function tables).
extern const MMI_COND_FN mmi_cond_table[MMI_COND_COUNT];
extern const MMI_VOID_FN mmi_get_table[MMI_GET_COUNT];
extern const MMI_VOID_FN mmi_put_table[MMI_PUT_COUNT];
extern const MMI_VOID_FN mmi_set_table[MMI_SET_COUNT];
extern const MMI_VOID_FN mmi_init_table[MMI_INIT_COUNT];
extern const MMI_KEY_FN mmi_key_table[MMI_KEY_COUNT];
extern const MMI_VOID_FN mmi_button_table[MMI_BUTTON_COUNT];
extern const SCREEN_DEF mmi_screen_table[MMI_SCREEN_COUNT];
extern const LIST_TABLE mmi_list_table[MMI_LIST_COUNT];
extern const ICON_DEF mmi_icon_table[MMI_ICON_COUNT];

// Packed name lists, each name ended by a NUL, in id order (the phrase list starts with id 0).
extern const char mmi_phrase_names[];
extern const char mmi_message_names[];
extern const char mmi_cond_names[];
extern const char mmi_get_names[];
extern const char mmi_put_names[];
extern const char mmi_icon_names[];
extern const char mmi_list_names[];
extern const char mmi_set_names[];
extern const char mmi_init_names[];
extern const char mmi_key_names[];
extern const char mmi_button_names[];
// Their sizes in bytes: the names and their NULs (the array's own terminator not counted).
extern const int32_t mmi_name_list_size[11];
