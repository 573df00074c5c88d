// Screen records.  Every LCD screen and dialog of the MMI is one constant SCREEN_DEF reached by
// its screen id (6632-7374).  A record holds two packed lists, the fixed texts and the fields of
// the screen, and the MMI ids of its functions; showing a screen expands both lists into arrays
// of fixed-size records (SCREEN_TEXT, SCREEN_FIELD), with an open dialog's lists behind them.
//
// Packed encoding: each entry is stored as the difference to the entry before it (the first to a
// fixed template).  A text entry is a flag byte whose clear bits 0-5 mark the bytes that follow
// (row, column, width, justify, attribute, reserved) and whose clear bit 6 marks a phrase id.  A
// field entry is three flag bytes (24 bits, first byte most significant): clear bits 0-5 mark
// the bytes row, column, width, justify, attribute and type; clear bits 6 and 7 invert the
// editable and selectable flags; clear bits 8-11 mark parameter, first index, row ordinal and
// state flags; clear bits 12-15 the four neighbour bytes; clear bits 16-21 the ids of condition,
// phrase or icon, get, put, set and target; set bit 22 makes all neighbours 255; set bit 23 adds
// 1 to the row ordinal.  Two-byte members use a variable code: a first byte below 0xF6 starts a
// big-endian 16-bit value, a first byte from 0xF6 to 0xFF is the value 0xFF - byte (0 to 9).
//
// Every record also carries the byte length of each packed list, and the decoders stop at it:
// a list that ends before its count of entries is refused rather than read past its end.
#pragma once
#include <cstddef>
#include <cstdint>

using MMI_ID = uint16_t;

// Screen groups (the first part of a screen's key group x 10000 + number).
constexpr uint8_t SCREEN_GROUP_MAIN = 0;
constexpr uint8_t SCREEN_GROUP_DIALOG = 99;

// Access levels of a screen.
constexpr uint8_t SCREEN_ACCESS_OPEN = 0;       // "G"
constexpr uint8_t SCREEN_ACCESS_SETTINGS = 1;   // "S"
constexpr uint8_t SCREEN_ACCESS_CONFIG = 2;     // "C"

// Field types (FIELD_TYPE).
enum FIELD_TYPE : uint8_t {
    FT_ST = 0,   // text
    FT_FX = 1,
    FT_IC = 2,   // icon
    FT_ME = 3,   // menu entry
    FT_LI = 4,   // list
    FT_DY = 5,   // dynamic list
    FT_IN = 6,   // integer
    FT_FL = 7,   // float
    FT_BD = 8,   // board point
    FT_TI = 9,   // time
    FT_DU = 10,  // duration
    FT_ON = 11,  // on/off mask
    FT_STAR = 12,
    FIELD_TYPE_COUNT = 13,
};

// Justify codes (JUSTIFY_CODE).
constexpr uint8_t JUSTIFY_BOX = 3;     // "B": centred in a box
constexpr uint8_t JUSTIFY_FRAME = 4;   // "O": centred in a frame

constexpr uint8_t NO_NEIGHBOUR = 255;
constexpr int NEIGHBOUR_COUNT = 4;     // left, up, right, down

// One screen or dialog.  Records are held in screen-id order, which is also ascending order of
// group x 10000 + number.
struct SCREEN_DEF {
    const uint8_t* texts;     // packed fixed-text list; null when the text count is 0
    const uint8_t* fields;    // packed field list; null when the field count is 0
    uint16_t text_bytes;      // bytes of the packed fixed-text list
    uint16_t field_bytes;     // bytes of the packed field list
    uint8_t start;            // the field focused on entry
    uint8_t group;
    uint16_t number;
    uint8_t text_count;
    uint8_t field_count;
    uint8_t update;           // 1: fields redrawn on every periodic refresh
    uint8_t access;           // SCREEN_ACCESS_*
    const char* title;        // developer title
    MMI_ID next_page;         // continuation page; 0 none
    MMI_ID enter_fn;          // init function id
    MMI_ID key_fn;            // key function id
    MMI_ID exit_fn;           // button function id
};

// An unpacked fixed text.
struct SCREEN_TEXT {
    uint8_t row;
    uint8_t col;
    uint8_t width;
    uint8_t justify;
    uint8_t attr;
    uint8_t reserved;
    MMI_ID phrase;
};

// Values of a field's editable flag.
constexpr uint8_t FIELD_READ_ONLY = 0;
constexpr uint8_t FIELD_EDITABLE = 1;
constexpr uint8_t FIELD_READ_ONLY_WHILE_SHOWN = 2;   // editable, but not while this value is shown

// An unpacked field.
struct SCREEN_FIELD {
    uint8_t row;
    uint8_t col;
    uint8_t width;
    uint8_t justify;
    uint8_t attr;
    uint8_t type;          // FIELD_TYPE
    uint8_t editable;
    uint8_t selectable;
    uint16_t pnum;         // parameter number, or another number for the get and put functions
    uint16_t bnum;         // first index; 0 none
    uint16_t ordinal;      // row ordinal on a list page
    uint16_t state;        // run-time flags; 0 in every record
    uint8_t nb[NEIGHBOUR_COUNT];   // left, up, right, down; NO_NEIGHBOUR none
    MMI_ID cond_id;
    MMI_ID phrase_id;      // phrase of an ST field, icon of an IC or ME field, list of an LI field
    MMI_ID get_id;
    MMI_ID put_id;
    MMI_ID set_id;
    MMI_ID target_id;      // screen that Enter opens; 0 none
};

// The templates that the first entry of each list is decoded from.
extern const SCREEN_TEXT screen_text_template;
extern const SCREEN_FIELD screen_field_template;

// Decodes one two-byte member: the value, or -1 when the data ends first.  *pos moves past it.
int32_t Packed_read_code(const uint8_t* data, size_t size, size_t* pos);

// Expands `count` entries of a packed list of `size` bytes into dst (room for `capacity`
// records).  Returns the number of entries expanded: `count` on success; fewer when the room or
// the data ran out (the entries expanded so far are valid and the rest of dst is untouched).
int32_t Unpack_texts(SCREEN_TEXT* dst, int32_t capacity, const uint8_t* data, size_t size,
                     int32_t count);
int32_t Unpack_fields(SCREEN_FIELD* dst, int32_t capacity, const uint8_t* data, size_t size,
                      int32_t count);

// The record's lists, as above; the result is the record's count when the whole list decoded.
int32_t Unpack_screen_texts(SCREEN_TEXT* dst, int32_t capacity, const SCREEN_DEF* record);
int32_t Unpack_screen_fields(SCREEN_FIELD* dst, int32_t capacity, const SCREEN_DEF* record);

// The working copy of the shown screen.
constexpr int SCREEN_TEXTS_MAX = 100;    // texts of a screen and its dialog together
constexpr int SCREEN_FIELDS_MAX = 250;   // fields of a screen and its dialog together

extern SCREEN_DEF cur_screen_def;
extern SCREEN_TEXT screen_texts[SCREEN_TEXTS_MAX];
extern SCREEN_FIELD screen_fields[SCREEN_FIELDS_MAX];
extern int32_t dlg_f_fld_offset;    // first text of the open dialog
extern int32_t dlg_v_fld_offset;    // first field of the open dialog

// Expands the screen into the working copy and, when a dialog is given, its lists behind the
// screen's (neighbours shifted, counts added, the dialog's access level and start location).
// Returns 1 when the dialog was appended, 0 when there was none or when screen and dialog
// together do not fit (more than 100 texts or 250 fields; the caller then dismisses the
// dialog), and -1 when a packed list of either record does not decode (the working copy then
// holds what decoded).
int32_t Screen_build_working_copy(const SCREEN_DEF* screen, const SCREEN_DEF* dialog);

// Clears the working copy (program start and tests).
void Screen_records_reset();
