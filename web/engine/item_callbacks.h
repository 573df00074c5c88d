// The generic screen-item callbacks of the web pages (reads, the default put, the label that
// formats its phrase with the row number), the default value formatter of a row, and the builder
// of a page's choice lists.  Specific callbacks (screens/) follow the same contract and usually
// end by calling one of these.
#pragma once
#include <cstdint>

#include "db/dbargs.h"
#include "web/engine/dynamic_screens.h"
#include "web/engine/page.h"

// The database arguments of a row's default get and put: the page's selection vector, with the
// row's index 1 first when it has one, and its index 2 as the instance of the parameter's last
// dimension (a rack as the plant's n-th rack, a suction group as its rack's n-th).  A row shown
// on an object's page whose last dimension is that object's own leaves index 2 at 0.
DB_ARGS Item_selection_args(const FIELD_CTX* f);

// Put callbacks.
// The message kind (item_put_msg_kind) of a put whose message (item_put_msg) is shown as a plain
// line beside its row; 0 is no message.
constexpr int32_t MSG_KIND_PLAIN = 1;
int32_t Put_field_value(FIELD_CTX* f);
int32_t Put_field_value_plain(FIELD_CTX* f);
int32_t Put_field_value_plain2(FIELD_CTX* f);
int32_t Noop_field_cb(FIELD_CTX* f);
void Noop_list_cb(FIELD_CTX* f, OPTION_LIST* list);
// The entries of the row's list (its domain) that its parameter takes, from the parameter's
// minimum to its maximum: the display units' rows offer psi and bar, or degrees F and C, not the
// whole unit list (whose blank code 0 the parameter refuses); blank entries at the list's end
// (a value that stands for no choice) are not offered.
void Build_list_within_limits(FIELD_CTX* f, OPTION_LIST* list);
// Get callbacks.
// A row with nothing to show: an empty text that the formatter leaves alone, not editable.
void Row_show_nothing(FIELD_CTX* f);
void Get_field_value(FIELD_CTX* f);
void Get_field_value_plain(FIELD_CTX* f);
void Get_field_value_units(FIELD_CTX* f);
void Get_field_value_plain_units(FIELD_CTX* f);
void Get_field_value_max_width(FIELD_CTX* f);
void Get_field_value_no_row(FIELD_CTX* f);
void Get_field_value_units_no_row(FIELD_CTX* f);
void Get_phrase_by_parm(FIELD_CTX* f);
void Get_mac_address_text(FIELD_CTX* f);
// Gets of a row whose shown value is not its parameter's plain value: a digital point's state
// (its manual states while overridden), minute counts as hours or as "hh:mm".
void Get_digi_state(FIELD_CTX* f);
void Get_hours_from_minutes(FIELD_CTX* f);
void Get_hhmm_from_minutes(FIELD_CTX* f);
// Label callbacks.
void Label_phrase_row(FIELD_CTX* f);
// A row repeated over the days of the week (index 2: 1 Monday to 7 Sunday): the day's name, then
// the row's label phrase ("Monday Open").
void Label_weekday_row(FIELD_CTX* f);
// A row repeated over a suction group's compressors: "Compressor <n> " and the row's label
// phrase, n being index 1 when the row has one, else index 2.
void Label_compressor_number_row(FIELD_CTX* f);
// Rows repeated over numbered objects (index 2): the object, its number and the row's label phrase
// ("Stage 2 Pre delay", "Schedule 1 Start", "Component 3", "Leak Detector 4 Type").
void Label_stage_row(FIELD_CTX* f);
void Label_schedule_row(FIELD_CTX* f);
void Label_component_row(FIELD_CTX* f);
void Label_leak_detector_row(FIELD_CTX* f);
// A damper's schedule row ("Damper Schedule 1 Start"), a damper row ("Damper Pre delay"), a
// lockout row ("Dewpoint Lockout") and a night set-back row ("Setback Dewpoint"): the rows that a
// tab shows beside rows of the same label for another part of the unit.
void Label_damper_schedule_row(FIELD_CTX* f);
void Label_damper_row(FIELD_CTX* f);
void Label_lockout_row(FIELD_CTX* f);
void Label_setback_row(FIELD_CTX* f);
// The row's label phrase and its index 2 ("Phone 2").
void Label_numbered_phrase_row(FIELD_CTX* f);
// A row repeated over the hours of a day (index 2: 1 for the hour from 00:00): the row's label
// phrase and the hour ("Maximum kW by hour 13:00").
void Label_hour_row(FIELD_CTX* f);
// A row repeated over the racks (index 2: 1 for rack A): "Rack A " and the row's label phrase; a
// row of one of the rack's suction groups (its width the group's place) also names the group.
void Label_rack_row(FIELD_CTX* f);
// The name of the point that the row's point parameter (index1) designates at the page's
// selection (element index2 when the row has one): its analog or digital point's name, or the
// row's label phrase for a point without one.
void Label_point_name(FIELD_CTX* f);
// A row of one of several points under one heading: that point's name, then the row's label
// phrase ("Refrig Relay Today"); the label phrase alone for a point without a name.
void Label_point_phrase_row(FIELD_CTX* f);
// The point-kind code of an output kind 0-3 (12, 14, 15, 17; 28 higher on a device slot that
// holds a DT0012xx device); 0 for any other kind.
int32_t Output_kind_code(int32_t kind, int32_t slot);
// The reads that the gets above stand on.
void Get_array_field_value(FIELD_CTX* f);
void Get_float_field_value(FIELD_CTX* f, const struct DB_ARGS& args);
// The row's limits (min and max, tenths of the stored unit) in the unit and scale of unit row
// `row` (0: as stored), as its value is shown: FIELD_CTX shown_min, shown_max, shown_limits.
void Set_shown_limits(FIELD_CTX* f, int32_t row);
// The unit text of the row's unit code (nothing for code 0).
void Field_unit_text(FIELD_CTX* f);
// The decimals a real row's value kind asks for (1 to 4), and the real value kind of a count of
// decimals.
int32_t Float_decimals(uint16_t value_kind);
uint16_t Float_kind_of_decimals(int32_t decimals);
// A real row whose get converted its value (stored `stored`) by unit row `row` is shown with the
// decimals that let the value as shown, typed back, store the value unchanged: never fewer than
// its value kind asks for.
void Show_converted_decimals(FIELD_CTX* f, double stored, int32_t row);

// Status of a put whose value kind is none of text, integer and float: nothing is stored.
constexpr int32_t PUT_KIND_REFUSED = 5;
// item_put_status of a value a put member refuses (outside its range or its object's).
constexpr int32_t PUT_VALUE_REFUSED = 6;
// Puts of the setting members: record the outcome in item_put_status and return it.
int32_t Web_put_outcome(int32_t status);
int32_t Web_put_refused();
// The row's current instance of dimension kind `kind`; 0 when the row carries no selection.
int32_t Field_selection_dim(const FIELD_CTX* f, int32_t kind);
// item_put_status of a point number that another point uses.
constexpr int32_t PUT_POINT_IN_USE = 355;
constexpr int32_t PUT_MSG_POINT_IN_USE = 4;
// The message kind of a text longer than its parameter holds.
constexpr int32_t PUT_MSG_TEXT_TOO_LONG = 1;
// Largest record an array row reads.
constexpr int32_t ARRAY_RECORD_SIZE = 128;

// The value text of a row from its numbers, by display kind (a get that left the text empty).
void Format_field_value(FIELD_CTX* f);
// Builds the choice lists of rows 0 to rows - 1 into web_option_lists (at most OPTION_LISTS);
// returns their count.
int32_t Build_row_option_lists(FIELD_CTX* rows, int32_t count, OPTION_LIST* lists);
// The option-list builders of device types and parameter names (choices filled by callback).
void Build_device_type_options(FIELD_CTX* f, OPTION_LIST* list);
void Build_gn_param_name_options(FIELD_CTX* f, OPTION_LIST* list);
void Build_gn_param_name_options2(FIELD_CTX* f, OPTION_LIST* list);
