#include "http/xmlvalue.h"

#include "db/dbget.h"
#include "kernel/util.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t VALUE_BUFFER_SIZE = 200;   // a formatted number
constexpr uint32_t VALUE_ELEM_OFFSET = 1;   // builders insert at this offset of the parent's text

// Point kinds of Xml_point_alarm_count.
constexpr int32_t PK_ON_OFF_INPUT = 0;
constexpr int32_t PK_RELAY = 1;
constexpr int32_t PK_SENSOR = 2;
constexpr int32_t PK_VARIABLE_OUTPUT = 3;
constexpr int32_t PK_CASE_CONTROLLER = 4;

char yes_text[] = "yes";
char no_text[] = "no";

char* Heap_copy(const char* s)
{
    const size_t n = std::strlen(s);
    auto* copy = static_cast<char*>(Malloc_32(XML_MEM_TAG, n + 1));
    if (copy)
        std::memcpy(copy, s, n + 1);
    return copy;
}

// The value text of an item (for XV_TEXT the text itself); false for XV_NONE.
bool Format(const XML_ITEM& item, char* buf, const char** text)
{
    std::memset(buf, 0, VALUE_BUFFER_SIZE);
    *text = buf;
    switch (item.kind) {
    case XV_INT: std::snprintf(buf, VALUE_BUFFER_SIZE, "%d", static_cast<int>(item.i)); break;
    case XV_DOUBLE:
    case XV_F2: std::snprintf(buf, VALUE_BUFFER_SIZE, "%.2f", item.d); break;
    case XV_TEXT: *text = item.text ? item.text : ""; break;
    case XV_YESNO: *text = item.i ? yes_text : no_text; break;
    case XV_U32:
        std::snprintf(buf, VALUE_BUFFER_SIZE, "%lu", static_cast<unsigned long>(item.u));
        break;
    case XV_F1: std::snprintf(buf, VALUE_BUFFER_SIZE, "%.1f", item.d); break;
    case XV_F3: std::snprintf(buf, VALUE_BUFFER_SIZE, "%.3f", item.d); break;
    case XV_F4: std::snprintf(buf, VALUE_BUFFER_SIZE, "%.4f", item.d); break;
    default: return false;
    }
    return true;
}
}

XML_NODE* Xml_add_value_elem(XML_NODE* parent, const XML_ITEM* items, size_t count)
{
    if (!parent || count == 0)
        return nullptr;
    XML_NODE* last = nullptr;
    char buf[VALUE_BUFFER_SIZE];
    for (size_t k = 0; k < count; ++k) {
        const XML_ITEM& item = items[k];
        // The element is linked under its own name, so Xml_child finds it.
        char* name = Heap_copy(item.name ? item.name : "");
        XML_NODE* x = name ? Xml_add_child(parent, name, VALUE_ELEM_OFFSET) : nullptr;
        if (!x) {
            Free_32(XML_MEM_TAG, name);
            return nullptr;
        }
        Xml_set_flag(x, XML_NAMEM);
        const char* text;
        if (Format(item, buf, &text)) {
            if (item.kind == XV_YESNO)
                Xml_set_txt(x, const_cast<char*>(text));
            else {
                char* copy = Heap_copy(text);
                if (!copy)
                    return nullptr;
                Xml_set_txt(x, copy);
                Xml_set_flag(x, XML_TXTM);
            }
        }
        last = x;
    }
    return last;
}

bool Xml_set_value_attr(XML_NODE* x, const XML_ITEM* items, size_t count)
{
    if (!x || !x->name)
        return false;
    char buf[VALUE_BUFFER_SIZE];
    for (size_t k = 0; k < count; ++k) {
        const char* text;
        if (!Format(items[k], buf, &text))
            return false;
        char* name = Heap_copy(items[k].name ? items[k].name : "");
        char* value = name ? Heap_copy(text) : nullptr;
        if (!value) {
            Free_32(XML_MEM_TAG, name);
            return false;
        }
        Xml_set_flag(x, XML_DUP);
        if (!Xml_set_attr(x, name, value)) {
            // The element took neither text.
            Free_32(XML_MEM_TAG, name);
            Free_32(XML_MEM_TAG, value);
            return false;
        }
    }
    return true;
}

int32_t Xml_count_children(XML_NODE* x, const char* name)
{
    int32_t n = 0;
    for (XML_NODE* c = Xml_child(x, name); c; c = c->next)
        ++n;
    return n;
}

int32_t Find_u32_sorted(const uint32_t* values, int32_t count, uint32_t key)
{
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (values && lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (values[mid] == key)
            return mid + 1;
        if (values[mid] < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int32_t Blanks_to_zeros(char* text)
{
    int32_t n = 0;
    for (; text[n]; ++n)
        if (text[n] == ' ')
            text[n] = '0';
    return n;
}

int32_t Count_words_before_gap(const char* text) { return text && text[0] == ' ' ? 1 : 0; }

int32_t Xml_point_alarm_count(int32_t kind, int32_t point)
{
    switch (kind) {
    case PK_ON_OFF_INPUT:
    case PK_RELAY: return Db_getval(digi_alarm_count, point);
    case PK_SENSOR:
    case PK_VARIABLE_OUTPUT: return Db_getval(anlg_alarm_count, point);
    case PK_CASE_CONTROLLER:
        return Db_getval(octl_alarm_count, point) + Db_getval(octl_alarm_count2, point);
    default: return 0;
    }
}
