// The field editor as far as the screen engine needs it: the edit state, the integer entry,
// storing an edit through the field's put function and ending an edit.  Keys of other entries
// (time, list, text) are refused for now.
#pragma once
#include <cstdint>

#include "Mmi/fieldval.h"

constexpr int32_t EDIT_NONE = 0;
constexpr int32_t EDIT_RUNNING = 1;
constexpr int32_t EDIT_STORING = 255;

extern int32_t edit_mode;
extern FIELD_VALUE edit_value;
extern char edit_text[FV_TEXT_SIZE];   // the entry as typed
extern uint8_t bDbDirty;

// Hands a key to the editor of the focused field: 0, or a screen id to open.
uint16_t Field_edit_key(int32_t key);
void Field_store_edit();
void Field_edit_end();
// The drawing of the focused field copied its value for editing.
void Field_edit_take_value();

// The screen came back from the stack onto the field it was left editing: a saved integer edit
// runs on with its value (the stack put it into edit_value).
void Field_edit_resume();

void Fieldedit_reset();
