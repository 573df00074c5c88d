// The entries of the field editor that choose rather than type: list fields (LI, one value of a
// list table chosen in the pop-up list box), dynamic-list fields (DY, an entry of a list that a
// list callback builds at run time) and on/off mask fields (ON, one bit per position switched
// in place); the layout of the pop-up list box; and the list state that the list callbacks, the
// dynamic-list entry and the board-point entry share.
//
// The list callbacks (DYNLIST_CB, installed in `dynlist_cb` by set functions) follow one
// protocol: -2 builds the entries (count, current entry, entry width), -3 writes the visible
// lines of the list box and the field's value and text, -1 builds for the selection dialog, and
// any other value is a key the editor passes on ('0' and Del choose the entry that means nothing,
// '1' and Ins the insert entry; outside an edit the callback then sets `key_pressed` to Enter and
// the value is stored at once).
#pragma once
#include <cstdint>

#include "Mmi/msgbox.h"
#include "Mmi/screenrec.h"
#include "mmi_gen/mmi_ids.h"

constexpr int32_t CHOICE_MAX = 255;          // entries of a list, sub-lists too
constexpr int32_t MASK_BITS = 32;            // no mask takes bits past 31
constexpr int32_t MASK_DIGIT_LABELS = 8;     // positions that digit labels can name

// The lists with rules of their own.
constexpr MMI_ID LIST_ANALOG_SENSOR = LIS_ANALOG_SENSOR;
constexpr MMI_ID LIST_HELP_ANALOG_SENSOR = LIS_HELP_ANALOG_SENSOR;
constexpr MMI_ID LIST_ON_OFF_INPUT = LIS_ON_OFF_INPUT;
constexpr MMI_ID LIST_UNITS = LIS_UNITS;
// Sensor types of list 7450 below this value are the fixed ones; from it on the user conversions
// (value 64 is conversion 1).
constexpr int32_t SENSOR_CONVERSION_BASE = 63;

// The shared list state.
extern int32_t choice_count;                 // entries, at most CHOICE_MAX
extern int32_t choice_index;                 // the current entry; negative: build again
extern int32_t choice_width;                 // the entry width (the list box width)
extern int32_t choice_values[CHOICE_MAX];    // free for the callback
using ROW_ACTION = uint16_t (*)(int32_t line);
extern ROW_ACTION row_actions[LISTBOX_LINES];   // what Right on a marked line runs
extern int32_t row_args[LISTBOX_LINES];
// The sub-list of Sublist_fill, written by set functions.
extern int32_t sublist_len;
extern int32_t sublist_val[CHOICE_MAX];

// Clears the marks and line actions before a list is built.
void Choice_lines_clear();

// Lays the list box out around the field at (column, row): the current entry stays on the
// field's row (on the last row of entries for a field below it), the box keeps inside the screen
// above the message line, or inside the pop-up dialog.  Impossible geometry
// (column outside 0-39, row outside the usable rows, width outside 1-40, no entries, a current
// entry outside them) empties the box (kind 0).
void Listbox_setup(LIST_BOX* box, int32_t column, int32_t row, int32_t width, int32_t count,
                   int32_t current, LISTBOX_HELP_CB help);

// The editor's entries (their declarations stand with the editor's dispatch, fieldedit.h).
// The help callback of list 7450 (sensor types and user conversions).
void Sensor_list_help();

// The text of an on/off mask into the record's text: position j shows label j when bit j of the
// value is set, else '-'.  The labels are `labels` when it holds exactly `width` printable
// single-byte characters, else the digits 1 to 8 (a mask with digit labels has at most 8
// positions).  Positions past 32 are not shown.
struct FIELD_VALUE;
void Format_onoff_mask(FIELD_VALUE* value, int32_t width, const char* labels);

// The entry of a list table that means nothing (the first whose phrase is one of `_Delete_`,
// `_Clear_`, `BLANK`, `None`, `Not_Used`, `Not_configured`, `Not_applicable`, `N_A`, `Off`, `No`,
// `DASHDASH`), or the insert entry (`_Insert_`); -1 when there is none.  phrases has count ids.
int32_t Null_phrase_position(const uint16_t* phrases, int32_t count);
int32_t Insert_phrase_position(const uint16_t* phrases, int32_t count);
bool Is_null_phrase(MMI_ID phrase);
bool Is_insert_phrase(MMI_ID phrase);

// The phrases the choice entries, the list callbacks and the set functions use by name; their ids
// are looked up once per installation of the phrase tables.
enum CHOICE_PHRASE : int32_t {
    CP_Delete_, CP_Clear_, CP_BLANK, CP_None, CP_Not_Used, CP_Not_configured, CP_Not_applicable,
    CP_N_A, CP_Off, CP_No, CP_DASHDASH, CP_Insert_,
    CP_Action_effect_colon_PCTS, CP_Always_Off, CP_Always_On, CP_Day__store_open_,
    CP_Night__store_closed_, CP_Conversion_Factor, CP_fc, CP_Ca,
    CP_Default, CP_Monitoring, CP_No_Selection_List, CP_Circuit, CP_Global_Dewpoint,
    CP_Circuit_Dewpoint, CP_Error, CP_Main_Menu, CP_HVAC, CP_Lighting, CP_List_Points,
    CP_Evap_Overview, CP_Alarms, CP_User_Screen, CP_Min_Humidity, CP_Max_Humidity, CP_Average,
    CP_Min_Temp, CP_Max_Temp, CP_Min_dewpoint, CP_Max_dewpoint, CP_All, CP_Any, CP_One_to_one,
    CP_Min, CP_Max, CP_User_Def_, CP_Set_value_and_press_apply,
    CP_Download_settings_from_817_to_Dev, CP_Upload_settings_from_Device_to_817,
    CP_Copy_settings_into_817_database, CP_Import_parameter_data, CP_Configure_alarms,
    CP_Load_factory_settings, CP_Extended_Configuration, CP_Read_from_or_write_to_file, CP_Comp,
    CP_Unloaders, CP_Unloader, CP_Device, CP_Subcooler, CP_IO_help_Qzgate, CP_IO_help_ECI,
    CP_IO_help_ZIRUR, CP_Choose_with_plus_or_minus,
    CHOICE_PHRASE_COUNT
};
// The phrase's id (0 when the tables have no phrase of that name) and its text ("?" then).
MMI_ID Choice_phrase(CHOICE_PHRASE p);
const char* Choice_text(CHOICE_PHRASE p);

void Listedit_reset();
