// The point value requests read_val and write_val: many values of generic field nodes per
// request, each a "val" child naming the node and the parameter by its identity (vid, cid) or its
// XML tag; each is answered in place (its text, or error="2").
#pragma once
#include <cstdint>

#include "http/xmlkey.h"

// The longest tag and set value a val element may carry.
constexpr int32_t XML_VAL_TEXT_MAX = 20;

uint8_t Xml_read_val(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_val(XML_NODE* root, XML_ARG* args);

// The readers and writers of one val element (text: 200 bytes).
bool Xml_val_read_by_id(XML_NODE* val, char* text, XML_ARG* args, bool num_only, bool valid_only);
bool Xml_val_read_by_id_field(XML_NODE* val, char* text, XML_ARG* args, int32_t field, bool num_only);
bool Xml_val_read_by_tag(XML_NODE* val, char* text, XML_ARG* args, bool num_only, bool valid_only);
bool Xml_val_read_by_tag_field(XML_NODE* val, char* text, XML_ARG* args, int32_t field, bool num_only);
bool Xml_val_write_by_id(XML_NODE* val, char* text, XML_ARG* args);
bool Xml_val_write_by_tag(XML_NODE* val, char* text, XML_ARG* args);
