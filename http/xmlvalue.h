// Reply value builders: rows of value elements or value attributes hung on a reply document in
// one call, each value formatted by its kind, and small value functions several handlers share.
//
// Each item carries its kind together with a value of the matching type: the item makers below
// take exactly that type, so a kind can never be read from an argument of another type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "http/xmldoc.h"

enum XML_VALUE_KIND : uint8_t {
    XV_INT = 0,      // "%d"
    XV_DOUBLE = 1,   // "%.2f"
    XV_TEXT = 2,     // the text itself
    XV_NONE = 3,     // no text (element only)
    XV_YESNO = 4,    // "yes" when non-zero, else "no"
    XV_U32 = 5,      // "%lu"
    XV_F1 = 6,       // "%.1f"
    XV_F2 = 7,       // "%.2f"
    XV_F3 = 8,       // "%.3f"
    XV_F4 = 9,       // "%.4f"
};

struct XML_ITEM {
    const char* name;
    XML_VALUE_KIND kind;
    int32_t i;
    uint32_t u;
    double d;
    const char* text;
};

inline XML_ITEM Xml_item_int(const char* name, int32_t v) { return {name, XV_INT, v, 0, 0, nullptr}; }
inline XML_ITEM Xml_item_double(const char* name, double v) { return {name, XV_DOUBLE, 0, 0, v, nullptr}; }
inline XML_ITEM Xml_item_text(const char* name, const char* v) { return {name, XV_TEXT, 0, 0, 0, v}; }
inline XML_ITEM Xml_item_none(const char* name) { return {name, XV_NONE, 0, 0, 0, nullptr}; }
inline XML_ITEM Xml_item_yesno(const char* name, int32_t v) { return {name, XV_YESNO, v, 0, 0, nullptr}; }
inline XML_ITEM Xml_item_u32(const char* name, uint32_t v) { return {name, XV_U32, 0, v, 0, nullptr}; }
inline XML_ITEM Xml_item_f1(const char* name, double v) { return {name, XV_F1, 0, 0, v, nullptr}; }
inline XML_ITEM Xml_item_f2(const char* name, double v) { return {name, XV_F2, 0, 0, v, nullptr}; }
inline XML_ITEM Xml_item_f3(const char* name, double v) { return {name, XV_F3, 0, 0, v, nullptr}; }
inline XML_ITEM Xml_item_f4(const char* name, double v) { return {name, XV_F4, 0, 0, v, nullptr}; }

// Appends one child element per item to parent, in order, each at offset 1 of the parent's
// text, named by a copy of its name and holding its value text.  Returns the last element added,
// or none when parent is none, the list is empty or memory runs out (elements added before stay).
XML_NODE* Xml_add_value_elem(XML_NODE* parent, const XML_ITEM* items, size_t count);
inline XML_NODE* Xml_add_value_elem(XML_NODE* parent, std::initializer_list<XML_ITEM> items)
{
    return Xml_add_value_elem(parent, items.begin(), items.size());
}
// Sets one attribute per item (replacing one of the same name).  False when the element is none
// or has no name, when an item has kind XV_NONE, or when memory runs out.
bool Xml_set_value_attr(XML_NODE* x, const XML_ITEM* items, size_t count);
inline bool Xml_set_value_attr(XML_NODE* x, std::initializer_list<XML_ITEM> items)
{
    return Xml_set_value_attr(x, items.begin(), items.size());
}
// Appends ` name="value"` per item to a writer's buffer (see Xml_write_attr): the text Xml_write
// gives for the items set by Xml_set_value_attr on an element without them, their names all
// different.  False when an item has kind XV_NONE or memory runs out.
bool Xml_write_value_attrs(const XML_ITEM* items, size_t count, char** dst, size_t* dlen, size_t* max);
inline bool Xml_write_value_attrs(std::initializer_list<XML_ITEM> items, char** dst, size_t* dlen, size_t* max)
{
    return Xml_write_value_attrs(items.begin(), items.size(), dst, dlen, max);
}

// Children called name, counted along the same-name chain; 0 when there is none.
int32_t Xml_count_children(XML_NODE* x, const char* name);
// Binary search in an ascending array: the 1-based position of key, or -1.
int32_t Find_u32_sorted(const uint32_t* values, int32_t count, uint32_t key);
// Replaces every blank by "0"; returns the text's length.
int32_t Blanks_to_zeros(char* text);
// The indentation flag of an information-page line: 1 when it begins with a blank, else 0.
int32_t Count_words_before_gap(const char* text);
// Alarms active on a point: kinds 0 and 1 digi_alarm_count, 2 and 3 anlg_alarm_count, 4 the sum
// of octl_alarm_count and octl_alarm_count2, by point number; other kinds 0.
int32_t Xml_point_alarm_count(int32_t kind, int32_t point);

// ---- Miscellaneous I/O points ----------------------------------------------------------------
//
// The relay outputs, on/off inputs, sensor inputs and variable outputs of the miscellaneous
// points, each addressed by its number through its assignment parameter (mis_ro, mis_oi, mis_si,
// mis_vo).  Names and values are read in the code page, their texts in the MMI's language; the
// pair operations convert both to UTF-8 (buffers of 200 bytes).  A relay or input reads
// "On (Man)" while overridden; a sensor input "38.5°F (Man)"; a variable output never marks it.
char* Xml_mis_ro_name(char* text, int32_t number);
char* Xml_mis_ro_value(char* text, int32_t number);
void Xml_mis_ro_texts(int32_t number, char* name, char* value);
char* Xml_mis_oi_name(char* text, int32_t number);
char* Xml_mis_oi_value(char* text, int32_t number);
void Xml_mis_oi_texts(int32_t number, char* name, char* value);
char* Xml_mis_si_name(char* text, int32_t number);
char* Xml_mis_si_value(char* text, int32_t number);
void Xml_mis_si_texts(int32_t number, char* name, char* value);
char* Xml_mis_vo_name(char* text, int32_t number);
char* Xml_mis_vo_value(char* text, int32_t number);
void Xml_mis_vo_texts(int32_t number, char* name, char* value);
// A variable output's value in the request's units, and its unit code.
float Xml_mis_vo_float(uint8_t* unit, int32_t number);
// A sensor input's value (addressed by its own number) in the units the controller shows, with
// its unit; the unit text (at most 199 bytes) also goes to unit_text.  Returns text.
char* Xml_si_value_text(char* text, int32_t number, char* unit_text);
