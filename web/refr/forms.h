// What the refrigeration set-up forms of the web client share (the suction group, circuit and
// condenser forms): the ids that select the object, the user check of the set requests, how an
// item's value is parsed, converted to stored units, stored by a global put, audited and marked
// with its outcome, the alarm limit and delay elements, and the value elements of the read replies.
//
// A set request applies each item on its own: the element that carried the value gets the
// attribute "error" with one of the RF_ codes below, and the request itself fails only in the
// checks before its items (the user, the ids).
//
// Values a request gives are read in the request's own unit system (`xml_units`): stored units,
// SI units, or the units the controller shows.  Reads answer in the same system, so a form read
// and sent back stores what it showed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/dbargs.h"
#include "db_gen/param_values.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"

// Item outcomes, the "error" attribute of an item's element: XE_NONE stored and audited;
// XE_ATTRIBUTES the database refused the put (limits or change action), nothing audited;
// XE_ATTRIBUTE_VALUE no number, outside the item's choices, or the item does not apply now;
// XE_ALARM_REF the item's alarm is not configured; XE_NO_ID a list element without its required
// number; XE_BAD_ID a list element whose number names nothing.
constexpr int32_t RF_ITEM_SKIPPED = -1;   // the item's element is absent: nothing done

// Data-type rows of the quantities the forms show (the rows of Xml_convert_unit).
constexpr int32_t RF_ROW_PRESSURE = 17;
constexpr int32_t RF_ROW_TEMP = 18;
constexpr int32_t RF_ROW_TEMP_DIFF = 19;

// Alarm configuration slots: an object's alarm slot parameter holds 0-499, or none.
constexpr int32_t RF_ALARM_SLOTS = 500;
constexpr int32_t RF_NO_ALARM_SLOT = 0xffff;

// Room of an audit detail text.
constexpr size_t RF_AUDIT_SIZE = 8 * XML_TEXT_SIZE;

// The objects a form selects, 0-based (-1 where the form does not select it), and the text its
// audit entries name as their subject (the form sets it after the ids).
enum RF_LEVEL : uint8_t { RF_LEVEL_RACK = 0, RF_LEVEL_GROUP = 1, RF_LEVEL_CIRCUIT = 2 };
struct REFR_FORM {
    int32_t r = -1;   // rack position
    int32_t s = -1;   // the group's number within its rack
    int32_t g = -1;   // the group's number in the whole unit
    int32_t c = -1;   // circuit within the group
    char object[XML_TEXT_SIZE] = "";
    bool failed = false;   // an "error" attribute could not be added (memory): the request fails
};

// ---- Preamble -----------------------------------------------------------------------------------

// The user check of the set requests: a level of 0 (no user, "acct" or "auth" missing) or 0x700
// and above sets the request error 15 and answers false; otherwise the level is kept in xml_auth.
bool Refr_form_admit(XML_NODE* root, XML_ARG* args);
// Loads the root's attributes and resolves the ids down to `level` in the order rack, group,
// circuit: a missing id sets 38, one that names no object (or is no whole number) 39.  A rack
// is valid when its position exists, a group when its rack holds it and the rack's group slot
// names a group, a circuit when its group has it.  False when the request fails (no code set when
// the attributes could not be loaded: the dispatcher answers 10).
bool Refr_form_ids(XML_NODE* root, XML_ARG* args, RF_LEVEL level, REFR_FORM* form);

// ---- Values -------------------------------------------------------------------------------------

// A value entered in the request's units of data-type row `row` in stored units (psi, degrees F,
// degrees F difference).  Other rows are returned unchanged.
double Refr_form_to_stored(double entered, int32_t row);
// A stored value in the request's units.
float Refr_form_to_request(float stored, int32_t row);
// The unit code the request shows a row in; the temperature difference as 15 (F) or 16 (C).
int32_t Refr_form_unit_code(int32_t row);
// The audit unit texts: the `UNITS` list entry of a unit code in the MMI's own language, and the
// unit-class text of a code ("psi", "degfd", "defcd").
void Refr_form_units_list_text(int32_t code, char* out, size_t size);
void Refr_form_unit_class_text(int32_t code, char* out, size_t size);
// A phrase and a list entry in the MMI's own language (the language of audit texts).
void Refr_form_phrase(uint32_t phrase, char* out, size_t size);
void Refr_form_list_text(uint32_t list, int32_t value, char* out, size_t size);

// ---- Items of a set request ---------------------------------------------------------------------

// Sets the element's "error" to code (records a failure in the form when it cannot); returns code.
int32_t Refr_form_mark(REFR_FORM* form, XML_NODE* x, int32_t code);
// One audit entry of the form's object with the request user's row and place.
void Refr_form_audit(const REFR_FORM& form, const char* detail);

// The items below process the value element x (none: RF_ITEM_SKIPPED, nothing done), store into
// pnum at the indexes args by a global put, audit and mark x.  Each returns the mark it set.
//
// A float of data-type row `row`, entered in the request's units; audited as
// "label From old<unit> To entered<unit>" with the old value in the request's units.
int32_t Refr_form_put_float(REFR_FORM* form, XML_NODE* x, const char* label, int32_t row, const char* unit,
                            int32_t pnum, const DB_ARGS& args);
// An integer (the client's number minus `minus`, 1 for the 1-based indexes), kept within
// [lo, hi] when lo <= hi (else "11", nothing stored; lo > hi: no bound).  With a unit text
// audited "label From old<unit> To new<unit>", without one (null) "label From old To new".
int32_t Refr_form_put_int(REFR_FORM* form, XML_NODE* x, const char* label, const char* unit, int32_t pnum,
                          const DB_ARGS& args, int32_t minus = 0, int32_t lo = 1, int32_t hi = 0);
// A choice of list `list` within [lo, hi] (else "11"), audited "label From <old text> To <new text>".
int32_t Refr_form_put_choice(REFR_FORM* form, XML_NODE* x, const char* label, uint32_t list, int32_t lo,
                             int32_t hi, int32_t pnum, const DB_ARGS& args);

// The elements of one alarm (limit and delay) and its audit label and quantity.
struct RF_ALARM_NAMES {
    const char* limit;
    const char* delay;
};
constexpr RF_ALARM_NAMES RF_ALARM_HIGH{"almhi_limit", "almhi_dur"};
constexpr RF_ALARM_NAMES RF_ALARM_LOW{"almlo_limit", "almlo_dur"};
// The limit and delay elements of one alarm, children of parent, for alarm slot `slot`: with no
// slot (0xffff, or no slot number) a present element gets "12" and its children are not looked
// at; otherwise the limit's "value" (row's quantity, audited with unit), "routingAction" and
// "action_index" (1-based `ALARM_ACTION`) and the delay's "value" (count) and "units_index"
// (1-based `SEC_MIN_HOUR`) are stored and marked each on its own.
void Refr_form_set_alarm(REFR_FORM* form, XML_NODE* parent, const RF_ALARM_NAMES& names, int32_t slot,
                         const char* label, int32_t row, const char* unit);

// ---- Read replies -------------------------------------------------------------------------------
// Each adds to parent and answers the element added; none when memory ran out (the read fails).

// "%.1f" of a stored value of data-type row `row` in the request's units, then "units" (the
// unit-class text) and "units_index" (the unit code).
XML_NODE* Refr_form_add_float(XML_NODE* parent, const char* name, float stored, int32_t row);
// As above with the unit given (a row of no conversion, such as minutes).
XML_NODE* Refr_form_add_float_unit(XML_NODE* parent, const char* name, float value, int32_t unit_code);
// The text of entry `value` of list `list` in the request's language, with the attribute
// `attr` holding value (attr null: none).
XML_NODE* Refr_form_add_choice(XML_NODE* parent, const char* name, uint32_t list, int32_t value,
                               const char* attr);
// The same for a parameter's named value (db_gen/param_values.h): its number is the entry.
template <Param_value E>
XML_NODE* Refr_form_add_choice(XML_NODE* parent, const char* name, uint32_t list, E value, const char* attr)
{
    return Refr_form_add_choice(parent, name, list, Param_value_number(value), attr);
}
// An element without text holding the list entry's text in attribute `text_attr` and the value in
// `value_attr`.
XML_NODE* Refr_form_add_typed(XML_NODE* parent, const char* name, uint32_t list, int32_t value,
                              const char* text_attr, const char* value_attr);
// The limit and delay elements of a configured alarm slot (nothing for no slot): true unless
// memory ran out.  The limit's "action_index" is the stored action plus action_plus.
bool Refr_form_add_alarm(XML_NODE* parent, const RF_ALARM_NAMES& names, int32_t slot, int32_t row,
                         int32_t action_plus);
