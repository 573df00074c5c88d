// Board-point entry: a BD field holds a point address value (the 16-bit value that names an I/O
// point, db/dbpoint.h).  The user types the address as digits whose grouping follows the I/O
// type in use (`dbsy_bp_iotyp`: 20 the expansion modules, 21 the controller modules, 0 the
// boards; F2, F3 and F4 switch it), or, for the parameters that accept them, toggles with +/- to
// a list of the calculated points that may be chosen ("Ca-nn").  An address that does not decode
// leaves the value 0 (unassigned) and a text that shows what was typed.
//
// `Bdpt_edit_init` and `Bdpt_edit_choices` take their state as arguments, so that the web
// request that lists a point's choices can use them too.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "mmi_gen/mmi_ids.h"

constexpr int32_t BDPT_DIGITS_MAX = 6;
constexpr int32_t BDPT_CHOICES_MAX = DIM_SIZE_CALPT;   // one choice a calculated point
constexpr int32_t BDPT_TYPE_BOARD = 0;
constexpr int32_t BDPT_TYPE_RCO = 20;
constexpr int32_t BDPT_TYPE_CTL = 21;
constexpr MMI_ID SCREEN_CALPT_DETAIL = SCN_11_0502;

// Point classes of the parameters: the boards' I/O kind a parameter's point is of (VO for the
// other analog ones).
constexpr BDPT_KIND BDPT_CLASS_OI = BDPT_KIND_OI;
constexpr BDPT_KIND BDPT_CLASS_RO = BDPT_KIND_RO;
constexpr BDPT_KIND BDPT_CLASS_SI = BDPT_KIND_SI;
constexpr BDPT_KIND BDPT_CLASS_OTHER = BDPT_KIND_VO;

struct BDPT_EDIT {
    uint8_t digits[BDPT_DIGITS_MAX];   // as typed, '0'-'9'
    int32_t count;
    int32_t limit;                     // digits the type takes
    int32_t point_digits;              // 1, or 2
    int32_t ctl_point_digits;          // the controller modules' point digits (1 or 2)
    uint8_t choice_mode;               // the calculated-point list is shown
    uint8_t cal_allowed;
    uint8_t legacy;                    // the address was decoded as a legacy ECI address
    BDPT_KIND point_class;             // BDPT_CLASS_*
    int32_t row_point;                 // the point the row configures; 0 none
    int32_t cal_units;                 // units a calculated point needs to be offered
    int32_t current_cal;               // 0 none
    int32_t prev_key;
    int32_t node, board, point;
    int32_t iotype;                    // in-out: the type typed in
    int32_t value;                     // in-out: the address value
    uint8_t point_not_found;           // the typed digits name a point no module has
};

// Decodes value into the typed digits and sets the parameter's rules (point class, whether
// calculated points are allowed, the row's point, the units they need).  list_point is the
// point-list entry of the row (used when the field's index word is 0).  True when the I/O type
// changed.
bool Bdpt_edit_init(int32_t key, BDPT_REC* rec, const DIMS_VECTOR* dims, int32_t pnum,
                    int32_t index_pnum, int32_t row, int32_t list_point, BDPT_EDIT* state);
// The calculated points that may be chosen: their numbers into values (at most 96), their count,
// the list width and the selected position.  When none qualifies calculated points are not
// allowed and a chosen one is dropped (value 0).
void Bdpt_edit_choices(int32_t* count, int32_t* width_out, int32_t* selected, int32_t* values,
                       char* required_style, int32_t width, BDPT_EDIT* state);

// The list callbacks of the choice list and the I/O type help on the message line.
void Bdpt_iotype_help();
void Bdpt_choice_no_help();
uint16_t Cal_choice_open(int32_t line);

// The entry's state and last record, for tests and the web request's own use.
extern BDPT_EDIT bdpt_edit;
extern BDPT_REC bdpt_edit_rec;

// Enter on a typed address whose point no module has (point 9 of a module's eight, a module or
// node beyond the network's): the entry ends without storing anything, the message line says
// why, and true.  False for any other entry.
bool Bdpt_edit_refuses_store();

void Bdptedit_reset();
