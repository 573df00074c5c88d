// The field editor: turns the keys meant for the focused editable field into a new value and
// stores it through the field's put function.  The value being built is `edit_value`, a working
// copy of the field value area that the drawing of the focused field fills; its text is what the
// field shows while `edit_mode` is set.  Enter stores the edit (`Field_store_edit`), Esc, focus
// moves and screen changes drop it (`Field_edit_end`).
//
// `Field_edit_key` chooses the entry by the field type, then by the value kind:
//
//   LI list, DY dynamic list, ON on/off mask                   (listedit.h)
//   BD board point                                              (bdptedit.h)
//   TI time and date, DU duration                               (timeedit.h)
//   kind 0x1xx integer                                          (below)
//   kind 0x200 one decimal in a 16-bit scaled range             (below)
//   kinds 0x201-0x2FF, and 0x200 on screen 7323, 32-bit fixed   (below)
//   any other kind: text, digit string (1), hex string (2)      (textedit.h)
//
// A key that the entry refuses changes nothing: an edit in progress stays open.  The host's
// error beep sounds once for a refused key that nothing else will take (the keys the key
// dispatch handles after the editor, such as moves, pages and Enter, never beep here, and
// outside an edit neither does a key that the screen's key function may still take).
//
// Entry points for the screen actions: Enter on a field whose put function is 6078, 6079 or 6080
// runs that put function without an edit; a field of type "**" whose value kind is an integer is
// a masked integer entry (one '*' per character of the value).
#pragma once
#include <cstdint>

#include "Mmi/fieldval.h"

constexpr int32_t EDIT_NONE = 0;
constexpr int32_t EDIT_RUNNING = 1;
constexpr int32_t EDIT_STORING = 255;   // while the put function of a stored edit runs

extern int32_t edit_mode;
extern FIELD_VALUE edit_value;
extern uint16_t edit_result;    // the last Field_edit_key result
extern uint8_t bDbDirty;        // 1 once the database changed since it was last saved
// The character of the last wide-character key (code 160), written by the host's key mapping.
extern uint16_t mmicode_key;

// Put functions the editor knows by id.
constexpr MMI_ID PUT_RUN_ALWAYS_HIST_SNAPSHOT = 6078;
constexpr MMI_ID PUT_RUN_ALWAYS_SCROLL_AUDIT = 6079;
constexpr MMI_ID PUT_RUN_ALWAYS_SET_CALPT = 6080;
constexpr MMI_ID PUT_SET_SYSTEM_TIME = 6086;
// The screen whose one-decimal fields take the 32-bit fixed-point entry.
constexpr MMI_ID SCREEN_EMON_METER_SETUP_2 = 7323;
// The list whose entry explains itself on the message line.
constexpr MMI_ID LIST_DASH_X_D_N = 7515;

// Hands a key to the editor of the focused field: 0, or a screen id to open.
uint16_t Field_edit_key(int32_t key);
// Ends the edit and stores edit_value through the focused field's put function.
void Field_store_edit();
// Leaves edit mode without storing.
void Field_edit_end();
// The drawing of the focused field copied its value: outside an edit it becomes edit_value.
void Field_edit_take_value();

// The numeric entries' helpers: the keys they take, and the range that p positions can show
// (the tighter of that and base).
bool Edit_key_is_numeric(int32_t key);
int32_t Edit_width_min(int32_t positions, int32_t base);
int32_t Edit_width_max(int32_t positions, int32_t base);

// The entries; each returns true when it took the key.
bool Field_edit_int(int32_t key);
bool Field_edit_fixed16(int32_t key);
bool Field_edit_fixed32(int32_t key);
bool Field_edit_list(int32_t key);
bool Field_edit_dynlist(int32_t key);
bool Field_edit_mask(int32_t key);
bool Field_edit_bdpt(int32_t key);

// The focused field, or null.
SCREEN_FIELD* Edit_field();

// Values a screen holds as typed until they are complete, and stores only then (the holiday
// screen's dates, whose period is weighed whole when the focus leaves the holiday).  The screens
// install how they are weighed at start; the program's saves, its exit and LOGOFF, and the
// keypad's time-out weigh them first (Mmi_settle_held_entries), so that a value typed is stored or
// refused with its reason, never lost unweighed or left out of a save.
constexpr int32_t HELD_NONE = 0;       // nothing was held, or nothing it changes
constexpr int32_t HELD_STORED = 1;     // what was held is stored
constexpr int32_t HELD_REFUSED = 2;    // what was held is dropped; the message line says why
struct MMI_HELD_ENTRY_SERVICES {
    // Weighs what is held: HELD_NONE, HELD_STORED, or HELD_REFUSED with *reason set to a line that
    // says what was not stored and why.
    int32_t (*settle)(const char** reason);
};
void Mmi_held_entries_install(const MMI_HELD_ENTRY_SERVICES& services);
// Weighs what the screens hold: a value stored counts as a change of the database (bDbDirty), a
// refusal's reason is also printed on the console.  HELD_NONE when nothing is installed.
int32_t Mmi_settle_held_entries();

void Fieldedit_reset();
