// Turning an MMI id into the object it names: one lookup per kind of record and one dispatcher
// per kind of screen-logic function.  The dispatchers fix the calling convention of their kind:
// what is reset or set up around the call, and what an id outside the kind's range does.  An id
// outside the range asked for is never an error: conditions count as true, lookups give null,
// "?" or -1, and the other dispatchers call nothing and return 0.
#pragma once
#include <cstdint>

#include "Mmi/mmitables.h"
#include "db_gen/param_values.h"

// Lookups; none has side effects.
const ICON_DEF* Icon_record(MMI_ID id);
const SCREEN_DEF* Screen_record(MMI_ID id);
const LIST_TABLE* List_table(MMI_ID id);
// The phrase id of value in the list; 0 when the list id is out of range or the value outside
// [first, first + count).
MMI_ID List_entry_value(MMI_ID list, int32_t value);
// Phrase_text of that phrase ("?" out of range); the same in language lang (0-7).
const char* List_entry_text(MMI_ID list, int32_t value);
const char* List_entry_text_lang(MMI_ID list, int32_t value, int32_t lang);
// List_entry_text of a parameter's named value (db_gen/param_values.h): the entry of its number.
template <Param_value E>
const char* List_entry_text(MMI_ID list, E value)
{
    return List_entry_text(list, Param_value_number(value));
}
// first + position of the first entry equal to phrase; -1 when the list id is out of range,
// phrase is 0 or above 4229, or the phrase is not in the list.
int32_t List_find_value(MMI_ID list, MMI_ID phrase);
// Copies the list text of the field value's integer into the field value's text: 1, or 0 when
// the list id is out of range or the value outside the list.
int32_t List_text_to_field(MMI_ID list);
// The screen whose group x 10000 + number equals key; when none has it, the complement
// (-1 - id) of the first screen with a larger key, or of 7375 when there is none.
int32_t Find_screen(int32_t key);
// The key of a screen record.
inline int32_t Screen_key(const SCREEN_DEF& s) { return s.group * 10000 + s.number; }

// Dispatchers.
uint8_t Call_condition_fn(MMI_ID id);
uint8_t Call_get_fn(MMI_ID id);
uint8_t Call_put_fn(MMI_ID id);
uint8_t Call_set_fn(MMI_ID id);
uint8_t Call_init_fn(MMI_ID id);
uint8_t Call_key_fn(MMI_ID id, int32_t key);
uint8_t Call_button_fn(MMI_ID id);

// Globals the dispatchers touch.
extern SCREEN_FIELD* global_v_fld;      // the field the called function works on
extern uint8_t audit_mode;              // AUDIT_* below
extern uint8_t reget_audit_val;         // 1: the audit writer reads the new value afresh
extern uint8_t first_entry_into_page;   // 1 from a button dispatch until the next init function
using DYNLIST_CB = void (*)(int32_t command);
extern DYNLIST_CB dynlist_cb;           // list source of a dynamic-list field
extern int32_t dynlist_tkn;             // its token kind
extern uint8_t special_push_stack;      // the screen-stack special for the coming focus
// text_artwork, the graphic drawn over the field being drawn, is read by the LCD layer
// (Mmi/lcd/lcd.h).

// Audit modes.
constexpr uint8_t AUDIT_NONE = 0;
constexpr uint8_t AUDIT_CHANGE = 1;
constexpr uint8_t AUDIT_FORCED = 2;
constexpr uint8_t AUDIT_PREPARED = 3;

// The token kind every set dispatch starts from.
constexpr int32_t DYNLIST_TKN_DEFAULT = 5;

// Field types that draw or fill their own output (icon and menu entry).
extern const uint8_t is_tkn_icon[FIELD_TYPE_COUNT];

// The shown screen and the open dialog, as the dispatchers need them.
extern const SCREEN_DEF* current_screen;
extern MMI_ID dialog_screen;            // the open dialog; 0 none

// Grid-edit dialogs (their puts capture the audit label from the dialog).
constexpr MMI_ID GRID_EDIT_DIALOG_FIRST = 7366;
constexpr MMI_ID GRID_EDIT_DIALOG_LAST = 7374;

// Board-point allocation errors left by a put function (parameter erro_bp_alloc):
// kind x 10000 + detail.
constexpr int32_t BP_ALLOC_KIND_DIVISOR = 10000;
constexpr MMI_ID PHRASE_SYSTEM_LIMIT_ANALOG = 4101;
constexpr MMI_ID PHRASE_SYSTEM_LIMIT_DIGITAL = 4102;
constexpr MMI_ID PHRASE_SYSTEM_LIMIT_EXTERNAL = 4103;
constexpr int32_t KEY_DIGIT_5 = 53;
// The system-limit box's key handler: key 5 asks for the box to be erased; every key is used up.
int32_t System_limit_box_key(int32_t key);

// Resets the dispatchers' globals (program start and tests).
void Mmi_id_reset();
