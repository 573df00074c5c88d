// Display names: the short human-readable name of one element of a parameter, shown wherever the
// element (or the I/O point or node assigned to it) has no name of its own.  A name is a prefix,
// mostly the phrase that says what the element is, followed by a numbering that says which plant
// object it belongs to ("Defrost AB12": rack A, suction group B, circuit 12).
//
// Every parameter with a display name has a builder of its own (Dn_<parameter>, named in its
// definition row), generated from db/params/display_names.txt by tools/gen_display_names.py: the
// builder passes its row, which gives the numbering form, the phrase and the rule that picks a
// phrase per element, to Display_name_compose.  Phrases and list entries are read in the
// builder's language through the text services of db/dbphrase.h.
//
// Builders never fail: a phrase or list value outside the tables reads as "?" and still gets its
// numbering, and they never write more than the record's text_len characters and a terminator,
// except the consumption names, which are 25 characters long whatever the caller asked (every
// caller supplies at least NAME_BUFFER_MIN bytes).
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// Numbering forms.
enum DISPLAY_NAME_FORM : uint8_t {
    DN_FORM_CIRCUIT,            // " %c%c%d" rack letter, group letter, circuit
    DN_FORM_CIRCUIT_CASE,       // and the case letter when the circuit has cases
    DN_FORM_COMPRESSOR,         // " %c%c%d" rack letter, group letter, compressor
    DN_FORM_UNLOADER,           // and the unloader letter when the compressor has unloaders
    DN_FORM_SUBCOOLER,          // " %c%c%d" rack, group (of the subcooler's circuit), subcooler
    DN_FORM_SUBCOOLER_VALVE,    // and the valve letter when the subcooler has valves
    DN_FORM_GROUP,              // " %c%c" rack letter, group letter
    DN_FORM_RACK,               // " %c" rack letter
    DN_FORM_RACK_INDEX,         // " %c%d" rack letter, second index
    DN_FORM_RACK_PUMP,          // " %c%d" or " %c"
    DN_FORM_COND_FAN,           // " %c%s" rack letter, fan part
    DN_FORM_DRIVE,              // " P%d-%02d" group, drive
    DN_FORM_UNIT,               // " %d" unit
    DN_FORM_UNIT_FAN,           // " %s %d" control method, unit
    DN_FORM_UNIT_FAN_SPEED,     // the unit form for control method 3, else the unit fan form
    DN_FORM_UNIT_STAGE,         // " %d-%d" unit, second index
    DN_FORM_COOLING_STAGE,      // " %d%c", " %d" for pre-conditioning coils, else " %d-%d"
    DN_FORM_UNIT_PADDED,        // the phrase cut to 12 bytes, " %2d" unit
    DN_FORM_UNIT_STAGE_SP,      // " %d-%d" unit, stage
    DN_FORM_PLAIN,              // the phrase alone
    DN_FORM_INDEX,              // " %d" first index
    DN_FORM_EXHAUST_FAN,        // " %s": the fan number when there are fans, else empty
    DN_FORM_EXHAUST_FAN_ALWAYS, // " %d" fan
    DN_FORM_PHOTOCELL,          // "#%d" shared photocell
    DN_FORM_LIGHTING_ZONE,      // the zone name in 11 columns, then the phrase
    DN_FORM_ZONE_RELAYS,        // the zone name, with zone and relay letter when it has relays
    DN_FORM_CONSUMPTION,        // the pulse input's name, ": %s %s" phrase and unit text
    DN_FORM_FIXED,              // fixed names (DN_FIXED_*)
    DN_FORM_GENERIC_POINT,      // a generic node point: address text and device parameter name
    DN_FORM_COUNT,
};

// How the phrase is chosen per element.
enum DISPLAY_NAME_PICK : uint8_t {
    DN_PICK_NONE,
    DN_PICK_FIXTURE,        // the circuit's fixture kind (list 7512); User Def. its edited name
    DN_PICK_DEFROST,        // by circuit type and defrost type
    DN_PICK_DEFR_TERM,      // alt when rfct_defr_term_type is not 0
    DN_PICK_HEAT_RECLAIM,   // alt when rfhr_type is 5
    DN_PICK_COND_STYLE,     // alt when the rack's condenser is water-cooled (style 3)
    DN_PICK_PRECOND,        // alt when the stage is a pre-conditioning coil
    DN_PICK_FAN_STYLE,      // alt when the rack's condenser fans are two-speed (style 2)
    DN_PICK_EDITED_GROUP,   // the group's rfsg_edited_name
};

// Variants: the each-case flag of the case letter of Def_Term (circuit case form), which fan
// parameters a pairing applies to (condenser fan form), the kind of fixed name.
enum DISPLAY_NAME_VARIANT : uint8_t {
    DN_VARIANT_NONE = 0,
    DN_CASES_INPUT = 1,     // rfct_term_input_each_case
    DN_CASES_OUTPUT = 2,    // rfct_term_output_each_case
    DN_PAIR_OUT = 1,        // fan outputs: paired with the air-cooled paired fans
    DN_PAIR_IN = 2,         // fan inputs: also only while the fans are monitored
    DN_PAIR_SP = 3,         // setpoints: never with two-speed fans
    DN_FIXED_PHRASE = 1,    // the phrase alone
    DN_FIXED_TEXT = 2,      // the row's text with the unit
    DN_FIXED_LEAK = 3,      // "%s %d %s": HGM, leak detector, phrase
    DN_FIXED_SHUNT = 4,     // phrase " %d-%d" detector, shunt
    DN_FIXED_ENABLE = 5,    // phrase " #%d" relay
    DN_FIXED_ALARM_RELAY = 6,   // the relay's action text, else phrase " %d" relay
    DN_FIXED_NAME = 7,      // the text of the row's source parameter
};

// One parameter's display name.
struct DISPLAY_NAME_ROW {
    uint16_t pnum;
    uint8_t form;       // DISPLAY_NAME_FORM
    uint8_t pick;       // DISPLAY_NAME_PICK
    uint16_t phrase;    // phrase id; 0 where the rule supplies the prefix
    uint16_t alt;       // the pick's second phrase
    uint8_t limit;      // characters of the name in place of the caller's; 0 the caller's
    uint8_t variant;    // DISPLAY_NAME_VARIANT of the form
    const char* text;   // fixed text (one "%d": the unit)
    uint16_t src;       // fixed name: the text parameter that is the name
};

// The generated rows, one per parameter with a display name.
extern const DISPLAY_NAME_ROW display_name_rows[];

// Characters of the longest name, and the least buffer a caller of a builder supplies.
constexpr int32_t NAME_TEXT_MAX = 25;
constexpr int32_t NAME_BUFFER_MIN = NAME_TEXT_MAX + 1;

// Lists the names read (their ids are the MMI's).
constexpr uint32_t LIST_SUCTION_ID = 7394;
constexpr uint32_t LIST_LIGHTING_ZONE = 7406;
constexpr uint32_t LIST_CASE_FIXTURE_NAME = 7512;
constexpr uint32_t LIST_HVAC_CONTROL_METHOD = 7539;
constexpr uint32_t LIST_CONSUMPTION_UNITS = 7662;

// Writes the name of the element the record names (pnum, dims, text_len, lang) into the buffer
// new_value points to.  May write the derived rack, group and circuit into the record's vector.
void Display_name_compose(PARM_CB_ARGS* args, const DISPLAY_NAME_ROW& row);

// The generic node point's columns: the address text in a 6-character column (a shorter one
// padded with blanks and followed by at most 14 characters of the name, a longer one cut to 6
// and followed by a blank and at most 13), the whole cut to len characters.  out holds
// NAME_BUFFER_MIN bytes; len is at most NAME_TEXT_MAX.
char* Display_name_generic_columns(char* out, int32_t len, const char* address, const char* name);

// Builds the display name of one element through its definition row's builder, as the callers
// outside the database build it: the element's indexes (1-based, one per dimension of the row,
// at most 3) in the selection vector of the row's dimension kinds.  out holds NAME_BUFFER_MIN
// bytes at least.  False, with out untouched, when the row has no builder.
bool Display_name_of(char* out, int32_t def_index, const int32_t* index, int32_t count, int32_t text_len,
                     uint8_t lang);

// The letter that names rack rk (1-based) in the names of its objects: the first character of
// its id, or, for a rack without one, the letter of its place ('A' for rack 1), so that the
// objects of two racks never share a name; a blank for a number outside the racks.
char Rack_name_letter(int32_t rk);

// The existing rack other than `rack` whose id, as every page, menu and alarm shows it (its stored
// id, or its letter by place while it has none: Rack_name_letter), is `id`'s first character
// after any blanks (the character the rack's objects are named by); 0 when no other rack shows it.  Two racks of one id would give two objects each name
// ("Suction CA" twice), so no route stores an id another rack shows.
int32_t Rack_showing_id(int32_t rack, const char* id);

// The row of a parameter with a display name; null for any other.
const DISPLAY_NAME_ROW* Display_name_row(int32_t pnum);
