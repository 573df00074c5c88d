#include "http/xmlvalue.h"

#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbunits.h"
#include "db/pointkind.h"
#include "http/xmlkey.h"
#include "http/xmltext.h"
#include "kernel/kvars.h"
#include "kernel/rawmem.h"
#include "kernel/util.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t VALUE_BUFFER_SIZE = 200;   // a formatted number
constexpr uint32_t VALUE_ELEM_OFFSET = 1;   // builders insert at this offset of the parent's text

char yes_text[] = "yes";
char no_text[] = "no";

// A copy of the text kept by the document of x.
char* Doc_copy(XML_NODE* x, const char* s) { return Xml_doc_copy(x, s, std::strlen(s)); }

// Decimal digits of v at the end of buf (room VALUE_BUFFER_SIZE); returns their start.
char* Unsigned_text(char* buf, uint64_t v, bool negative)
{
    char* p = buf + VALUE_BUFFER_SIZE - 1;
    *p = '\0';
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--p = '-';
    return p;
}

// Fixed-point texts with 1 to 4 decimals, written without the formatted print where the answer
// is sure to be the one "%.Nf" gives.
constexpr int FIXED_DECIMALS_MAX = 4;
constexpr uint64_t FIXED_SCALE[FIXED_DECIMALS_MAX + 1] = {1, 10, 100, 1000, 10000};
// Scaled magnitudes up to this bound are whole numbers a double holds exactly.
constexpr double FIXED_SCALED_LIMIT = 1e15;
// Relative bound on the error of the scaled magnitude (a few units in the last place): a
// fraction nearer than this to one half might round the other way on the exact value.
constexpr double FIXED_TIE_MARGIN = 1e-15;

// The text of v with `decimals` decimals at the end of buf; none when the formatted print must
// decide (not finite, too large, or too near a rounding tie).
char* Fixed_text(char* buf, double v, int decimals)
{
    if (!std::isfinite(v) || decimals < 1 || decimals > FIXED_DECIMALS_MAX)
        return nullptr;
    const double scaled = std::fabs(v) * static_cast<double>(FIXED_SCALE[decimals]);
    if (scaled >= FIXED_SCALED_LIMIT)
        return nullptr;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * FIXED_TIE_MARGIN)
        return nullptr;
    uint64_t n = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    char* p = buf + VALUE_BUFFER_SIZE - 1;
    *p = '\0';
    for (int d = 0; d < decimals; ++d) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // The print keeps the sign of a negative value that rounds to zero ("-0.00").
    if (std::signbit(v))
        *--p = '-';
    return p;
}

// The fixed-point text of v, by the fast path or the formatted print, and its length.
const char* Fixed(char* buf, double v, int decimals, size_t* len)
{
    if (const char* fast = Fixed_text(buf, v, decimals)) {
        *len = static_cast<size_t>(buf + VALUE_BUFFER_SIZE - 1 - fast);
        return fast;
    }
    const int n = std::snprintf(buf, VALUE_BUFFER_SIZE, "%.*f", decimals, v);
    *len = n < 0 ? 0 : static_cast<size_t>(n) < VALUE_BUFFER_SIZE ? static_cast<size_t>(n) : VALUE_BUFFER_SIZE - 1;
    if (n < 0)
        buf[0] = '\0';
    return buf;
}

// The value text of an item (for XV_TEXT the text itself) and its length; false for XV_NONE.
bool Format(const XML_ITEM& item, char* buf, const char** text, size_t* len)
{
    buf[0] = '\0';
    *text = buf;
    *len = 0;
    const char* end = buf + VALUE_BUFFER_SIZE - 1;   // where the digit texts end
    switch (item.kind) {
    case XV_INT: {
        const int64_t v = item.i;
        *text = Unsigned_text(buf, static_cast<uint64_t>(v < 0 ? -v : v), v < 0);
        *len = static_cast<size_t>(end - *text);
        break;
    }
    case XV_DOUBLE:
    case XV_F2: *text = Fixed(buf, item.d, 2, len); break;
    case XV_TEXT:
        *text = item.text ? item.text : "";
        *len = std::strlen(*text);
        break;
    case XV_YESNO:
        *text = item.i ? yes_text : no_text;
        *len = std::strlen(*text);
        break;
    case XV_U32:
        *text = Unsigned_text(buf, item.u, false);
        *len = static_cast<size_t>(end - *text);
        break;
    case XV_F1: *text = Fixed(buf, item.d, 1, len); break;
    case XV_F3: *text = Fixed(buf, item.d, 3, len); break;
    case XV_F4: *text = Fixed(buf, item.d, 4, len); break;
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
        char* name = Doc_copy(parent, item.name ? item.name : "");
        XML_NODE* x = name ? Xml_add_child(parent, name, VALUE_ELEM_OFFSET) : nullptr;
        if (!x)
            return nullptr;
        const char* text;
        size_t length;
        if (Format(item, buf, &text, &length)) {
            if (item.kind == XV_YESNO)
                Xml_set_txt(x, const_cast<char*>(text));
            else {
                char* copy = Xml_doc_copy(x, text, length);
                if (!copy)
                    return nullptr;
                Xml_set_txt(x, copy);
            }
        }
        last = x;
    }
    return last;
}

namespace {
// Attributes a call adds that the element does not have yet, appended in one step.  Their names
// and values are gathered here and copied into one block of texts the element keeps.
// A call that sets a whole row of attributes flushes once.
constexpr size_t ATTR_BATCH_MAX = 32;
constexpr size_t ATTR_BATCH_TEXT = 4096;

struct ATTR_BATCH {
    size_t name_at[ATTR_BATCH_MAX];    // offsets in text
    size_t value_at[ATTR_BATCH_MAX];
    size_t count;
    size_t used;
    uint64_t seen;                      // Name_bit of every staged name
    char text[ATTR_BATCH_TEXT];
};

// One of 64 bits by a name's first and last character and length: names whose bits are not in
// the batch's set are surely not staged, so most names need no comparison.
uint64_t Name_bit(const char* name, size_t nlen)
{
    const auto first = static_cast<unsigned char>(name[0]);
    const auto last = static_cast<unsigned char>(nlen ? name[nlen - 1] : 0);
    return uint64_t{1} << ((first * 7u + last * 3u + nlen) & 63u);
}

bool In_batch(const ATTR_BATCH& b, const char* name, uint64_t bit)
{
    if (!(b.seen & bit))
        return false;
    for (size_t k = 0; k < b.count; ++k) {
        const char* staged = b.text + b.name_at[k];
        if (staged[0] == name[0] && std::strcmp(staged, name) == 0)
            return true;
    }
    return false;
}

// Hands the batch to the element.
bool Flush(XML_NODE* x, ATTR_BATCH* b)
{
    if (b->count == 0)
        return true;
    char* pairs[2 * ATTR_BATCH_MAX];
    char marks[ATTR_BATCH_MAX];
    char* block = Xml_node_texts(x, b->used);
    const size_t count = b->count;
    b->count = 0;
    b->seen = 0;
    if (!block)
        return false;
    std::memcpy(block, b->text, b->used);
    for (size_t k = 0; k < count; ++k) {
        pairs[2 * k] = block + b->name_at[k];
        pairs[2 * k + 1] = block + b->value_at[k];
        marks[k] = XML_OWN_NONE;
    }
    b->used = 0;
    // On failure the block stays with the element until it is released.
    return Xml_append_attrs(x, pairs, marks, count) != nullptr;
}

// Whether a pair of these lengths fits an empty batch.
bool Fits_batch(size_t nlen, size_t vlen) { return nlen + vlen + 2 <= ATTR_BATCH_TEXT; }

// Adds one pair to the batch (room checked beforehand).
void Stage(ATTR_BATCH* b, const char* name, size_t nlen, const char* value, size_t vlen, uint64_t bit)
{
    b->seen |= bit;
    b->name_at[b->count] = b->used;
    std::memcpy(b->text + b->used, name, nlen + 1);
    b->used += nlen + 1;
    b->value_at[b->count] = b->used;
    std::memcpy(b->text + b->used, value, vlen + 1);
    b->used += vlen + 1;
    ++b->count;
}

// Sets an attribute the element (or the batch) already has: separate copies, replacing it.
bool Replace(XML_NODE* x, const char* name_text, const char* text)
{
    char* name = Doc_copy(x, name_text);
    char* value = name ? Doc_copy(x, text) : nullptr;
    return value && Xml_set_attr(x, name, value);
}

// The items set in order, each pair appended unless the element or the batch has its name.
bool Set_items(XML_NODE* x, const XML_ITEM* items, size_t count)
{
    char buf[VALUE_BUFFER_SIZE];
    ATTR_BATCH batch;
    batch.count = 0;
    batch.used = 0;
    batch.seen = 0;
    for (size_t k = 0; k < count; ++k) {
        const char* text;
        size_t vlen;
        if (!Format(items[k], buf, &text, &vlen)) {
            Flush(x, &batch);   // the items before it stay set
            return false;
        }
        const char* name = items[k].name ? items[k].name : "";
        const size_t nlen = std::strlen(name);
        const uint64_t bit = Name_bit(name, nlen);
        if (Xml_own_attr(x, name) || In_batch(batch, name, bit) || !Fits_batch(nlen, vlen)) {
            // Items before this one are set first, so that it replaces them in order.
            if (!Flush(x, &batch) || !Replace(x, name, text))
                return false;
            continue;
        }
        if ((batch.count == ATTR_BATCH_MAX || batch.used + nlen + vlen + 2 > ATTR_BATCH_TEXT) && !Flush(x, &batch))
            return false;
        Stage(&batch, name, nlen, text, vlen, bit);
    }
    return Flush(x, &batch);
}
}  // namespace

bool Xml_set_value_attr(XML_NODE* x, const XML_ITEM* items, size_t count)
{
    if (!x || !x->name)
        return false;
    // The names this call adds are new to the element and to each other: an element whose names
    // were all different before keeps them so.
    const bool distinct = !x->attr[0] || (x->flags & XML_ATTR_DISTINCT);
    const bool ok = Set_items(x, items, count);
    if (distinct)
        x->flags |= XML_ATTR_DISTINCT;
    return ok;
}

bool Xml_write_value_attrs(const XML_ITEM* items, size_t count, char** dst, size_t* dlen, size_t* max)
{
    char buf[VALUE_BUFFER_SIZE];
    for (size_t k = 0; k < count; ++k) {
        const char* text;
        size_t vlen;
        if (!Format(items[k], buf, &text, &vlen) ||
            !Xml_write_attr(items[k].name ? items[k].name : "", text, dst, dlen, max))
            return false;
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
    case Bdpt_kind_number(BDPT_KIND_OI):
    case Bdpt_kind_number(BDPT_KIND_RO): return Db_getval(digi_alarm_count, point);
    case Bdpt_kind_number(BDPT_KIND_SI):
    case Bdpt_kind_number(BDPT_KIND_VO): return Db_getval(anlg_alarm_count, point);
    case Bdpt_kind_number(BDPT_KIND_59X):
        return Db_getval(octl_alarm_count, point) + Db_getval(octl_alarm_count2, point);
    default: return 0;
    }
}

// ---- Miscellaneous I/O points ----------------------------------------------------------------

namespace {
constexpr uint32_t LIST_OFF_ON = 7397;
constexpr uint8_t OVERRIDE_MANUAL = 2;          // override status of a point set by hand
constexpr int32_t LIGHT_TYPE_FIRST = 13, LIGHT_TYPE_LAST = 15;   // light-level sensor value types
constexpr size_t MIS_TEXT_SIZE = 200;
constexpr size_t MIS_NAME_SIZE = 17;

const char* Manual_text()
{
    const char* t = Db_phrase_text_of_name("Man", mmi_lang);
    return t ? t : "Man";
}

void Copy_text(char* out, const char* in)
{
    std::snprintf(out, MIS_TEXT_SIZE, "%s", in ? in : "");
}

char* Point_name(char* text, int32_t name_pnum, int32_t assignment, int32_t number)
{
    char name[MIS_NAME_SIZE] = {};
    Db_gets(name, name_pnum, assignment, number);
    name[MIS_NAME_SIZE - 1] = '\0';
    Copy_text(text, name);
    return text;
}

char* Digital_value(char* text, int32_t assignment, int32_t number)
{
    const int32_t v = Db_getval(digi_current_value, assignment, number);
    const char* state = Db_list_text_lang(LIST_OFF_ON, v, mmi_lang);
    if (Db_getval(digi_override_status, assignment, number) == OVERRIDE_MANUAL)
        std::snprintf(text, MIS_TEXT_SIZE, "%s (%s)", state, Manual_text());
    else
        Copy_text(text, state);
    return text;
}

// The value of an analog point in the request's units and its unit text.
float Analog_value(int32_t assignment, int32_t number, uint8_t* unit, const char** unit_text, bool sensor)
{
    uint8_t row = 0;
    const uint8_t code = Xml_parm_unit_index(&row, anlg_current_value, assignment, number);
    const float v = Xml_convert_unit(Db_getfval(anlg_current_value, assignment, number), row, xml_units);
    *unit = code;
    *unit_text = Db_list_text_lang(XML_LIST_UNITS, code, mmi_lang);
    const int32_t type = Db_getval(anlg_value_type, assignment, number);
    if (sensor && type >= LIGHT_TYPE_FIRST && type <= LIGHT_TYPE_LAST) {
        const char* fc = Db_phrase_text_of_name("fc", mmi_lang);
        *unit_text = Db_getval(lite_photo_display_type) ? (fc ? fc : "fc") : "%";
    }
    return v;
}

char* Analog_value_text(char* text, int32_t assignment, int32_t number, bool sensor)
{
    uint8_t unit = 0;
    const char* unit_text = "";
    const float v = Analog_value(assignment, number, &unit, &unit_text, sensor);
    if (sensor && Db_getval(anlg_override_status, assignment, number) == OVERRIDE_MANUAL)
        std::snprintf(text, MIS_TEXT_SIZE, "%0.1f%s (%s)", static_cast<double>(v), unit_text, Manual_text());
    else
        std::snprintf(text, MIS_TEXT_SIZE, "%0.1f%s", static_cast<double>(v), unit_text);
    return text;
}

void Both_to_utf8(char* name, char* value)
{
    Xml_text_to_utf8(name);
    Xml_text_to_utf8(value);
}
}  // namespace

char* Xml_mis_ro_name(char* text, int32_t number) { return Point_name(text, digi_name, mis_ro, number); }
char* Xml_mis_ro_value(char* text, int32_t number) { return Digital_value(text, mis_ro, number); }
void Xml_mis_ro_texts(int32_t number, char* name, char* value)
{
    Xml_mis_ro_name(name, number);
    Xml_mis_ro_value(value, number);
    Both_to_utf8(name, value);
}
char* Xml_mis_oi_name(char* text, int32_t number) { return Point_name(text, digi_name, mis_oi, number); }
char* Xml_mis_oi_value(char* text, int32_t number) { return Digital_value(text, mis_oi, number); }
void Xml_mis_oi_texts(int32_t number, char* name, char* value)
{
    Xml_mis_oi_name(name, number);
    Xml_mis_oi_value(value, number);
    Both_to_utf8(name, value);
}
char* Xml_mis_si_name(char* text, int32_t number) { return Point_name(text, anlg_name, mis_si, number); }
char* Xml_mis_si_value(char* text, int32_t number) { return Analog_value_text(text, mis_si, number, true); }
void Xml_mis_si_texts(int32_t number, char* name, char* value)
{
    Xml_mis_si_name(name, number);
    Xml_mis_si_value(value, number);
    Both_to_utf8(name, value);
}
char* Xml_mis_vo_name(char* text, int32_t number) { return Point_name(text, anlg_name, mis_vo, number); }
char* Xml_mis_vo_value(char* text, int32_t number) { return Analog_value_text(text, mis_vo, number, false); }
void Xml_mis_vo_texts(int32_t number, char* name, char* value)
{
    Xml_mis_vo_name(name, number);
    Xml_mis_vo_value(value, number);
    Both_to_utf8(name, value);
}

float Xml_mis_vo_float(uint8_t* unit, int32_t number)
{
    uint8_t code = 0;
    const char* unit_text = "";
    const float v = Analog_value(mis_vo, number, &code, &unit_text, false);
    if (unit)
        *unit = code;
    return v;
}

char* Xml_si_value_text(char* text, int32_t number, char* unit_text)
{
    uint8_t row = 0;
    const uint8_t code = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, number);
    const float v = Units_to_display(Db_getfval(anlg_current_value, DB_IDX_POINT, number), row);
    const char* unit = Db_list_text_lang(XML_LIST_UNITS, code, mmi_lang);
    const int32_t type = Db_getval(anlg_value_type, DB_IDX_POINT, number);
    if (type >= LIGHT_TYPE_FIRST && type <= LIGHT_TYPE_LAST) {
        const char* fc = Db_phrase_text_of_name("fc", mmi_lang);
        unit = Db_getval(lite_photo_display_type) ? (fc ? fc : "fc") : "%";
    }
    if (unit_text)
        std::snprintf(unit_text, MIS_TEXT_SIZE, "%s", unit);
    std::snprintf(text, MIS_TEXT_SIZE, "%0.1f%s", static_cast<double>(v), unit);
    return text;
}
