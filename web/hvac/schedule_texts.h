// The texts of the general-purpose schedules that the schedule requests answer with: a schedule's
// state and its detail elements (name, usage, default start, stagger and each timed event).
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmldoc.h"

// The state text of a general-purpose schedule 0-99.
void Xml_schedule_state_text(char* text, size_t size, int32_t schedule);
// The detail elements of schedule 0-99 under element; false when an element could not be added.
bool Xml_schedule_detail_elems(XML_NODE* element, int32_t schedule);
