// The web's own lists: the texts of coded settings that no MMI list names.  Their ids lie above
// the MMI's lists, and a row's domain names one as it names an MMI list.
#pragma once
#include <cstdint>

constexpr uint16_t WEB_LIST_FIRST = 7800;
// The text of value `value` of web list `id` (in the MMI's current language where the text is a
// phrase); null when the id names no web list or the value no entry of it.
const char* Web_list_text(int32_t id, int32_t value);
// The first value and the entry count of web list `id`; false when the id names none.
bool Web_list_range(int32_t id, int32_t* first, int32_t* count);
