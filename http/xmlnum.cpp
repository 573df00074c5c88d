#include "http/xmlnum.h"

#include "host/host_console.h"
#include "http/xmldoc.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {
// How much of a value and of a name the debug line shows.
constexpr size_t SHOWN_VALUE_CHARS = 40;
constexpr int SHOWN_NAME_CHARS = 40;
constexpr size_t TRACE_LINE_SIZE = 256;
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char DELETE_CHAR = 0x7F;

bool Is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// The span [*first, *last) of the number that is the whole of text but for blanks around it:
// an optional minus sign, digits and (for a decimal) a point with fraction digits, at least one
// digit in all.  False when the text is anything else.
bool Number_span(const char* text, bool decimal, const char** first, const char** last)
{
    const char* p = text;
    while (Is_blank(*p))
        ++p;
    const char* start = p;
    if (*p == '-')
        ++p;
    size_t digits = 0;
    for (; Is_digit(*p); ++p)
        ++digits;
    if (decimal && *p == '.')
        for (++p; Is_digit(*p); ++p)
            ++digits;
    if (digits == 0)
        return false;
    const char* end = p;
    while (Is_blank(*p))
        ++p;
    if (*p != '\0')
        return false;
    *first = start;
    *last = end;
    return true;
}

// The value shown on the debug line: its first characters, control bytes as '?'.
void Shown(const char* text, char* out, size_t size)
{
    size_t n = 0;
    for (; text[n] && n < SHOWN_VALUE_CHARS && n + 1 < size; ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        out[n] = c < FIRST_PRINTABLE || c == DELETE_CHAR ? '?' : static_cast<char>(c);
    }
    out[n] = '\0';
}

// One line on the debugger output for every number read: the request's action, the name, and
// "absent", the value "taken", or the value "refused" with the reason.  Formatted only when
// someone watches.
void Trace(const char* name, const char* text, const char* outcome)
{
    if (!Host_debug_watched())
        return;
    const char* action = xml_args[XK_ACTION].set ? xml_args[XK_ACTION].text : "";
    char line[TRACE_LINE_SIZE];
    if (!text) {
        std::snprintf(line, sizeof line, "Web request %.*s: number %.*s absent\n", SHOWN_NAME_CHARS, action,
                      SHOWN_NAME_CHARS, name ? name : "");
    } else {
        char value[SHOWN_VALUE_CHARS + 1];
        Shown(text, value, sizeof value);
        std::snprintf(line, sizeof line, "Web request %.*s: number %.*s=\"%s\"%s %s\n", SHOWN_NAME_CHARS, action,
                      SHOWN_NAME_CHARS, name ? name : "", value, std::strlen(text) > SHOWN_VALUE_CHARS ? "..." : "",
                      outcome);
    }
    Host_debug_output(line);
}

constexpr const char* TAKEN = "taken";
constexpr size_t REASON_SIZE = 96;

// Why a value is no number of its kind within its range.
void Reason(char* out, int64_t min, int64_t max)
{
    std::snprintf(out, REASON_SIZE, "refused: not a whole number from %" PRId64 " to %" PRId64, min, max);
}
void Reason(char* out, double min, double max)
{
    std::snprintf(out, REASON_SIZE, "refused: not a number from %g to %g", min, max);
}

// A text read as a number of type T (a whole number for int64_t, a decimal for double).
template <class T>
XML_NUM Read_number(const char* name, const char* text, T min, T max, T* out)
{
    constexpr bool decimal = std::is_floating_point_v<T>;
    if (!text) {
        Trace(name, text, nullptr);
        return XML_NUM_ABSENT;
    }
    const char* first = nullptr;
    const char* last = nullptr;
    T v{};
    bool ok = Number_span(text, decimal, &first, &last);
    if (ok) {
        std::from_chars_result r{};
        if constexpr (decimal)
            r = std::from_chars(first, last, v, std::chars_format::fixed);
        else
            r = std::from_chars(first, last, v, 10);
        ok = r.ec == std::errc() && r.ptr == last && v >= min && v <= max;
    }
    if (!ok) {
        char reason[REASON_SIZE];
        Reason(reason, min, max);
        Trace(name, text, reason);
        return XML_NUM_BAD;
    }
    Trace(name, text, TAKEN);
    *out = v;
    return XML_NUM_OK;
}
}   // namespace

XML_NUM Xml_int_text(const char* name, const char* text, int64_t min, int64_t max, int64_t* out)
{
    return Read_number(name, text, min, max, out);
}

XML_NUM Xml_int_text(const char* name, const char* text, int32_t min, int32_t max, int32_t* out)
{
    int64_t v = 0;
    const XML_NUM r = Xml_int_text(name, text, static_cast<int64_t>(min), static_cast<int64_t>(max), &v);
    if (r == XML_NUM_OK)
        *out = static_cast<int32_t>(v);
    return r;
}

XML_NUM Xml_decimal_text(const char* name, const char* text, double min, double max, double* out)
{
    return Read_number(name, text, min, max, out);
}

const char* Xml_keyword_name(int32_t code)
{
    const XML_KEYWORD* k = Xml_keyword_of_code(code);
    return k ? k->name : "";
}

namespace {
const char* Slot_text(const XML_ARG* args, int32_t code)
{
    if (code < 0 || code >= XML_ARG_SLOTS || !args[code].set)
        return nullptr;
    return args[code].text;
}
}   // namespace

XML_NUM Xml_arg_int(const XML_ARG* args, int32_t code, int64_t min, int64_t max, int64_t* out)
{
    return Xml_int_text(Xml_keyword_name(code), Slot_text(args, code), min, max, out);
}

XML_NUM Xml_arg_int(const XML_ARG* args, int32_t code, int32_t min, int32_t max, int32_t* out)
{
    return Xml_int_text(Xml_keyword_name(code), Slot_text(args, code), min, max, out);
}

XML_NUM Xml_arg_decimal(const XML_ARG* args, int32_t code, double min, double max, double* out)
{
    return Xml_decimal_text(Xml_keyword_name(code), Slot_text(args, code), min, max, out);
}

XML_NUM Xml_attr_int(const XML_NODE* x, const char* name, int32_t min, int32_t max, int32_t* out)
{
    return Xml_int_text(name, x ? Xml_attr(x, name) : nullptr, min, max, out);
}

XML_NUM Xml_text_int(const XML_NODE* x, int32_t min, int32_t max, int32_t* out)
{
    return Xml_int_text(x ? x->name : nullptr, x ? x->txt : nullptr, min, max, out);
}

XML_NUM Xml_text_decimal(const XML_NODE* x, double min, double max, double* out)
{
    return Xml_decimal_text(x ? x->name : nullptr, x ? x->txt : nullptr, min, max, out);
}

XML_NUM Xml_child_int(XML_NODE* parent, const char* child, int32_t min, int32_t max, int32_t* out)
{
    return Xml_text_int(parent ? Xml_child(parent, child) : nullptr, min, max, out);
}
