// Generic-node values from web requests: the value texts of a device parameter of a generic field
// node, the checked write of a value given as request text, and the attributes and elements the
// point-value requests hang on a "val" element for one parameter.
//
// A device parameter is addressed by the node's position (1 to 120), its device slot (0 to 9, the
// node's octl_generic_file_idx less one; counted only while loaded) and the parameter's row (0 to
// the slot's parameter count less one).  Value selectors: 0 the live value, 1 the minimum, 2 the
// maximum, 3 the default (the user default while octl_gn_user_enable is set), 4 all of them.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "http/xmldoc.h"
#include "nodes/devslot.h"

constexpr int32_t GN_SELECT_LIVE = 0, GN_SELECT_MIN = 1, GN_SELECT_MAX = 2, GN_SELECT_DEFAULT = 3,
                  GN_SELECT_ALL = 4;
// The answer of a drop-list search that found nothing.
constexpr int32_t DEV_DYNLIST_NONE = 0x7FFF;
// The texts of a refused write and of a bad parameter.
inline constexpr char XML_GN_WRITE_ERROR[] = "Data Access Err";
inline constexpr char XML_GN_READ_ERROR[] = "Err";

// The unit of device parameter `parm` (0-299) of slot 0-9 as the request shows it (0 for a bad
// slot or parameter, or a 'B' parameter), and that unit's text in the request language (UTF-8;
// empty for code 0 from a bad slot or a 'B' parameter).
uint8_t Xml_dev_unit_code(int32_t slot, int32_t parm);
void Xml_dev_unit_text(char* buffer, int32_t slot, int32_t parm);

// The value as display text with units applied (no unit text), in the code page, into text
// (200 bytes).  raw: a list value as its number.  check: a live temperature outside -50 to 248
// degrees F reads "NaN".  *fresh (may be null) receives 1, or for the live value whether the held
// value can be shown (the node is asked again when it is old).  False with "Err" for a bad
// address, "Data Type Error" for an unknown type letter.
bool Xml_gn_value_text(char* text, int32_t node, int32_t slot, int32_t parm, int32_t selector, uint8_t* fresh,
                       bool raw, bool check);
// The same value as a plain number ("%d", or "%3.1f"); empty for an implausible temperature.
bool Xml_gn_value_number(char* text, int32_t node, int32_t slot, int32_t parm, int32_t selector, bool check);
// The first entry (0-based) of drop list `list` (0-based) of slot 0-9 whose key has the key's low
// byte, or DEV_DYNLIST_NONE.
int32_t Dev_dynlist_find(int32_t slot, int32_t list, int32_t key);
// Binary search of an XML name table sorted by tag: the record's parameter row + 1, -1 when no
// record has the name; *index receives the record's place.
int32_t Dev_xml_name_find(const DEVICE_XMLNAME* table, int32_t count, const char* name, int32_t* index);
// Checks and writes a value given as request text (in the request's units): a number within the
// parameter's limits (a list key is taken as it stands), stored in octl_generic_value and sent to
// the node.  text receives the new value text, or XML_GN_WRITE_ERROR (false).
bool Xml_write_gn_parm(char* text, int32_t node, int32_t slot, int32_t parm, const char* value_text);
// The name of a generic circuit (rack unused): the node's description line for the case, else its
// name (or "no name") and a case letter, "?" without a device slot; "err" (text untouched) when
// the circuit is not generic.
const char* Xml_gn_circuit_name(char* text, int32_t rack, int32_t sg, int32_t ct, int32_t case_no, bool first_case);
// For "almstat1" to "almstat4": appends the node's alarm state 21 to 24 to value; false otherwise.
bool Xml_almstat_value(char* value, const char* name, const BDPT_REC* rec);

// One generic-node parameter read for a "val" element, by XML name or by identity
// (parameter number << 16 | remote number); text (200 bytes) receives the value text with its
// unit, in UTF-8.  False for a node without a loaded slot or a parameter it does not have.
bool Xml_read_gn_value(XML_NODE* element, char* text, const BDPT_REC* rec, const char* xml_name, int32_t selector,
                       bool raw, bool check);
bool Xml_read_gn_value_by_number(XML_NODE* element, char* text, int32_t node, uint32_t identity, int32_t selector,
                                 bool raw, bool check);
// One generic-node parameter written from a "val" element: checked, written, and audited.  False
// (nothing written) for a node without a loaded slot, a parameter it does not have or may not be
// written, and an offline node (online="False").  A refused value answers XML_GN_WRITE_ERROR.
bool Xml_write_gn_value(XML_NODE* element, char* text, const BDPT_REC* rec, const char* xml_name,
                        const char* new_text);
bool Xml_write_gn_value_by_number(XML_NODE* element, char* text, const BDPT_REC* rec, uint32_t identity,
                                  const char* new_text);
