// Generic value entry: the put functions that store the focused field's value by its kind into the
// field's parameter, the variants that add a redraw, a warning or a precondition, the list-row
// puts of list screens (the row's element of the screen list says where the value goes) and the
// float puts whose unit is held elsewhere.  `Put_mmi_fld`, the default put of editable fields, is
// the engine's (Mmi/fieldval.h); `Gl_putfval_display` too.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

// Stores the field value by its kind with the local conversions of the list puts (text through
// the text put, an integer through the integer put, a float without unit conversion).  Other
// kinds store nothing and give DB_TYPE.
int32_t Store_field_value(int32_t pnum, const DB_ARGS& args);

// The file name the file screens act on (`Put_mmi_filepath`).
constexpr int MMI_FILEPATH_SIZE = 260;
extern char mmi_filepath[MMI_FILEPATH_SIZE];

// Put members (ids 6071-6529).
void Put_mmi_fld_without_audit();
void Put_mmi_arr_fld();
void Put_int_to_float();
void Save_and_force();
void Save_and_force_config();
void Save_and_force_config_master();
void Save_and_force_ignoring_override();
void Put_sort();
void Put_mmi_fld_ignoring_override();
void Save_index();
void Save_user_index();
void Put_list_fld();
void Put_list_bp_fld();
void Put_list_bp_fld_direct();
void Put_list_bp_fld_and_refresh();
void Put_list_bp_fld_direct_and_refresh();
void Put_list_fld_via_args();
void Put_CT_sets();
void Put_and_warn();
void Put_float_based_on_units_index();
void Put_float_based_on_refnum();
void Put_action_items_or_uses();
void Put_no_float_max();
void Put_mmi_filepath();
void Put_when_back_door_open();
void check_all();
void un_check_all();
// Step requests of the editing history of the calculated-point detail screen (its set-up carries
// them out): one step back, back to the oldest state, one step forward.
void Undo();
void Undo_all();
void Redo();

void Valentry_reset();
