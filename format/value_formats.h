// Value formatters the suction-group float screens, the generic-node grids, the schedule lines and
// the history tables share with the web pages: the float state of a suction group and its rows,
// the rows of drive and pack grids, a generic node's value and unit, the current or next
// schedule of a lighting zone, one sample of the history table.  Texts go to the caller's buffer
// (out, size bytes, always terminated and never cut inside a character).
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/dynlist.h"

#include "db/parmdef.h"

// The float state of suction group g of rack r; *value (when given) receives the group's letter
// value when the text names a fixture.
char* Format_gte_name_and_status(char* out, size_t size, int32_t rack, int32_t g, int32_t* value);
// The name of a float list row (list_circ and list_case of the row, 1-based).
char* Format_circuit_or_case_name(char* out, size_t size, int32_t rack, int32_t g, int32_t row, int32_t* value);
// The row's share of the float period, "%3.1f%%", or "N/A".
char* Format_gte_value(char* out, size_t size, int32_t g, int32_t row);
// 1 when the row's bar is drawn; 0 with the text to show instead (or none).
int32_t Format_gte_bar(char* out, size_t size, int32_t rack, int32_t g, int32_t row);
// The name of circuit c, case k of group g on rack r as the float screens give it.
char* Format_float_case_name(char* out, size_t size, int32_t rack, int32_t g, int32_t c, int32_t k, int32_t* value);
// Fixture_name (the "Meat Box 1A3" name of a circuit) is the dynamic lists' (Mmi/dynlist.h).

// Grid row (0-based) of the drive or pack grids to the suction group (and drive 1-3) whose
// generic node has a device slot: in group order, or sorted by the nodes' addresses.  1 found.
int32_t Drive_grid_row_position(int32_t row, int32_t* sg, int32_t* drive, bool sorted);
int32_t Pack_grid_row_position(int32_t row, int32_t* sg, bool sorted);

// The unit text of device parameter parm (0-299) of slot (0-9); node (0-119, or -1 none) lets the
// special drive model show no unit for its off values.
char* Format_gn_param_units(char* out, size_t size, int32_t slot, int32_t parm, int32_t node = -1);
// The value of device parameter parm of node (0-119) with slot (0-9) in the field value area, with
// its display kind: 4 list, 6 integer, 7 real, 0 text.
void Format_gn_field_value(int32_t node, int32_t slot, int32_t parm, int32_t* display_kind);
constexpr int32_t DISPLAY_KIND_TEXT = 0, DISPLAY_KIND_LIST = 4, DISPLAY_KIND_INT = 6, DISPLAY_KIND_REAL = 7;

// The current (mode 1) or next (mode 3) schedule of the lighting zone the selection names.
constexpr int32_t SCHED_EVENT_CURRENT = 1, SCHED_EVENT_NEXT = 3;
char* Format_sched_event(char* out, size_t size, const DIMS_VECTOR& sel, int32_t mode);
// A schedule line: kind 0 previous, 2 current, 3 next; minutes of the day (marked "(T)" from 1440,
// "(Y)" below 0).  A schedule number below 1 leaves out untouched.
char* Format_sched_event_line(char* out, size_t size, int32_t kind, int32_t number, int32_t start, int32_t stop);

// Sample column j of display row i of the history table (narrow: at most five characters).
char* Format_hist_current_value(char* out, size_t size, int32_t row, int32_t column, bool narrow);
// The narrow forms of history values: a real shown rounded ("%5d") when its text is longer than
// five characters; an integer text longer than five characters as "99999" or "-9999".
char* Hist_narrow_int(char* out, size_t size, int64_t value);
char* Hist_narrow_real(char* out, size_t size, double value, const char* format);

// A time of day as a row shows it ("hh:mm", and on a 12-hour clock " AM" or " PM" after it, or
// the letter alone) read back as hour x 100 + minute.  With `second` given the minutes are
// followed by ":ss", read into *second.  The whole text must be one time in that form, blanks
// around it aside: false (*hhmm and *second untouched) for anything else.
bool Time_of_day_from_text(const char* text, bool h24, int32_t* hhmm, int32_t* second = nullptr);
// A date and time as a row of the given width shows it: the date in date order `order` (0 and
// 1 month first, 2 and 3 day first, "mm/dd/yy"), a blank, then the time as above, with seconds
// where the width shows them; read back as seconds since 1970.  The whole text must be one real
// date and time in that form (the years 70-99 are of the 20th century, the others of the 21st):
// false (*seconds untouched) for anything else, a width that shows no date included.  With `why`
// given (why_size bytes) a refusal says why: a text in no such form, or the date that does not
// exist ("February 2026 has 28 days").
bool Date_time_from_text(const char* text, int32_t width, int32_t order, bool h24, uint32_t* seconds,
                         char* why = nullptr, size_t why_size = 0);

// A number and the unit written straight after it parted by one blank, in place, within `size`
// bytes ("161.5psi" becomes "161.5 psi", "Output 0% at" "Output 0 % at"): the texts shared with
// the LCD glue them to fit its columns, a page shows them apart.  A unit is a text of the list of
// units (in the code page or made UTF-8), "%" or "R" (a resistance); a number starts the text or follows a blank or "(", and the
// unit ends at a character that is no letter or digit.  Where blanks follow the unit, one of them
// makes way, so that columns keep their place.
void Space_number_units(char* text, size_t size);
