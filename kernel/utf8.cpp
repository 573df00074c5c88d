#include "kernel/utf8.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/lang.h"
#include "kernel/text.h"

namespace {
constexpr char NO_CHAR = '~';        // what the conversion writes for a character it cannot
constexpr char REFUSED_CHAR = '?';   // what the phrase check writes for a refused character
constexpr uint8_t ZERO_LOW_LEAD = 0xFF;
constexpr uint8_t FIRST_REFUSED[] = {'`', '|', '~'};

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }
bool Is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// One decoded UTF-8 sequence.
struct UTF8_SEQ {
    uint32_t value;   // the character (valid sequences only)
    int32_t used;     // input bytes the sequence takes
    bool valid;
    bool ends;        // a long sequence runs past the end of the input
};

// Decodes the sequence at p[0] with `left` bytes of input (left >= 1).  Overlong forms are
// accepted.  Lead bytes of four to six bytes are skipped whole as one invalid character.
UTF8_SEQ Decode(const char* p, int32_t left)
{
    const uint8_t b = Byte(p[0]);
    if (b < 0x80)
        return {b, 1, true, false};
    if (b >= 0xC2 && b <= 0xDF && left >= 2 && Is_continuation(Byte(p[1])))
        return {((b & 0x1Fu) << 6) | (Byte(p[1]) & 0x3Fu), 2, true, false};
    if (b >= 0xE0 && b <= 0xEF && left >= 3 && Is_continuation(Byte(p[1])) &&
        Is_continuation(Byte(p[2])))
        return {((b & 0x0Fu) << 12) | ((Byte(p[1]) & 0x3Fu) << 6) | (Byte(p[2]) & 0x3Fu), 3, true,
                false};
    int32_t skip = 1;
    if (b >= 0xF0 && b <= 0xF7)
        skip = 4;
    else if (b >= 0xF8 && b <= 0xFB)
        skip = 5;
    else if (b == 0xFC || b == 0xFD)
        skip = 6;
    if (skip > left)
        return {0, left, false, true};
    return {0, skip, false, false};
}

// The two code-page bytes of a character above 0xFF; false when its high byte has no lead byte.
bool Two_byte_form(uint32_t value, uint8_t* lead, uint8_t* trail)
{
    const uint8_t high = static_cast<uint8_t>(value >> 8);
    const uint8_t low = static_cast<uint8_t>(value);
    if (CHAR_CLASS[high].lead_byte == 0)
        return false;
    if (low == 0) {
        *lead = ZERO_LOW_LEAD;
        *trail = high;
    } else {
        *lead = CHAR_CLASS[high].lead_byte;
        *trail = low;
    }
    return true;
}

bool Has_bom(const char* p, int32_t length)
{
    return length >= UTF8_BOM_LEN && std::memcmp(p, UTF8_BOM, UTF8_BOM_LEN) == 0;
}

// The first problem of a phrase text keeps its message; later ones only turn into '?'.
void Note_problem(char* message, const char* format, const char* name = nullptr)
{
    if (!message || message[0] != '\0')
        return;
    if (name)
        std::snprintf(message, PHRASE_MSG_SIZE, format, name);
    else
        std::snprintf(message, PHRASE_MSG_SIZE, "%s", format);
}
}

char* Format_utf8(char* out, size_t size, const char* format, ...)
{
    if (!out || size == 0)
        return out;
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(out, size, format, ap);
    va_end(ap);
    if (n < 0) {
        out[0] = '\0';
        return out;
    }
    if (static_cast<size_t>(n) < size)
        return out;
    // Cut: the last character goes when the cut left only part of its bytes.
    size_t end = size - 1;
    size_t lead = end;
    while (lead > 0 && Is_continuation(Byte(out[lead - 1])))
        --lead;
    if (lead > 0) {
        const uint8_t b = Byte(out[--lead]);
        const size_t bytes = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (lead + bytes > end)
            end = lead;
    }
    out[end] = '\0';
    return out;
}

int32_t Utf8_put_char(char* buffer, uint16_t code)
{
    if (code < 0x80) {
        buffer[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        buffer[0] = static_cast<char>(0xC0 | (code >> 6));
        buffer[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    buffer[0] = static_cast<char>(0xE0 | (code >> 12));
    buffer[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    buffer[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
}

int32_t Utf8_to_dbcs(char* buffer, int32_t length, int32_t capacity)
{
    if (length < 0)
        return -1;
    if (!buffer)
        return 0;
    int32_t in = length > 2 && Has_bom(buffer, length) ? UTF8_BOM_LEN : 0;
    int32_t out = 0;
    // No character takes more bytes in the code page than in UTF-8, so out never passes in.
    while (in < length && out < capacity) {
        const UTF8_SEQ seq = Decode(buffer + in, length - in);
        if (seq.ends)
            break;
        in += seq.used;
        if (!seq.valid) {
            buffer[out++] = NO_CHAR;
            continue;
        }
        if (seq.value == '\r')
            continue;
        if (seq.value <= 0xFF) {
            const uint8_t b = static_cast<uint8_t>(seq.value);
            buffer[out++] = Is_lead_byte(b) ? NO_CHAR : static_cast<char>(b);
            continue;
        }
        if (capacity - out < 2)
            continue;   // no room for a pair: a later single byte may still fit
        uint8_t lead = 0, trail = 0;
        if (Two_byte_form(seq.value, &lead, &trail)) {
            buffer[out++] = static_cast<char>(lead);
            buffer[out++] = static_cast<char>(trail);
        } else {
            buffer[out++] = NO_CHAR;
            buffer[out++] = NO_CHAR;
        }
    }
    return out;
}

int32_t Dbcs_to_utf8(char* buffer, int32_t length, int32_t capacity)
{
    if (!buffer || length < 1 || capacity < 1)
        return 0;
    if (length > capacity)
        length = capacity;

    // First find how much of the text fits: `used` input bytes giving `total` output bytes.
    const bool bom = Has_bom(buffer, length);
    int32_t used = bom ? UTF8_BOM_LEN : 0;
    int32_t total = used;
    char scratch[3];
    while (used < length) {
        const uint8_t b = Byte(buffer[used]);
        int32_t in_len = 1;
        uint32_t value = b;
        if (Is_lead_byte(b)) {
            if (used + 1 >= length)
                break;   // a lead byte without its trail byte ends the text
            const uint8_t t = Byte(buffer[used + 1]);
            value = b == ZERO_LOW_LEAD ? t * 256u : CHAR_CLASS[b].char_class * 256u + t;
            in_len = 2;
        }
        const int32_t n = Utf8_put_char(scratch, static_cast<uint16_t>(value));
        if (total + n > capacity)
            break;
        total += n;
        used += in_len;
    }

    // Then convert forward from the end of the buffer.  The output of the converted part fits
    // the capacity, so writing a character never reaches input that is still unread.
    const int32_t start = capacity - used;
    std::memmove(buffer + start, buffer, used);
    int32_t in = start;
    int32_t out = 0;
    if (bom) {
        std::memmove(buffer, buffer + in, UTF8_BOM_LEN);
        in += UTF8_BOM_LEN;
        out = UTF8_BOM_LEN;
    }
    while (in < capacity) {
        const uint8_t b = Byte(buffer[in]);
        uint32_t value = b;
        if (Is_lead_byte(b)) {
            const uint8_t t = Byte(buffer[in + 1]);
            value = b == ZERO_LOW_LEAD ? t * 256u : CHAR_CLASS[b].char_class * 256u + t;
            in += 2;
        } else {
            in += 1;
        }
        out += Utf8_put_char(buffer + out, static_cast<uint16_t>(value));
    }
    return out;
}

int32_t Phrase_text_check(char* text, int32_t language, bool allow_tabs, bool allow_newlines,
                          char* message)
{
    if (message)
        message[0] = '\0';
    if (!text)
        return 0;
    const bool one_language = language >= 0 && language < LANG_COUNT;
    const uint32_t lang_bit = one_language ? 1u << language : 0;
    const char* lang_name = one_language ? lang_info[language].full_name : "";
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    int32_t in = 0;
    int32_t out = 0;

    if (one_language && length > 0 &&
        std::memchr(FIRST_REFUSED, Byte(text[0]), sizeof FIRST_REFUSED)) {
        Note_problem(message, "First character cannot be ` or | or ~");
        text[out++] = REFUSED_CHAR;
        ++in;
    }
    while (in < length) {
        const UTF8_SEQ seq = Decode(text + in, length - in);
        in += seq.used;
        if (!seq.valid) {
            Note_problem(message, "Invalid character");
            text[out++] = REFUSED_CHAR;
            continue;
        }
        uint32_t value = seq.value;
        if (value == '\\' && in < length) {
            if (allow_tabs && text[in] == 't') {
                value = '\t';
                ++in;
            } else if (allow_newlines && text[in] == 'n') {
                value = '\n';
                ++in;
            }
        } else if (value == '\t' && !allow_tabs) {
            Note_problem(message, "Invalid character (Tab not allowed)");
            text[out++] = REFUSED_CHAR;
            continue;
        } else if (value == '\n' && !allow_newlines) {
            Note_problem(message, "Invalid character (Newline not allowed)");
            text[out++] = REFUSED_CHAR;
            continue;
        }

        if (value > 0xFF) {
            uint8_t lead = 0, trail = 0;
            const char* problem = nullptr;
            if (!Two_byte_form(value, &lead, &trail))
                problem = "Unsupported Asian character";
            else if (one_language && !(CHAR_CLASS[lead].languages & lang_bit))
                problem = "Invalid %s character";
            if (problem) {
                Note_problem(message, problem, lang_name);
                text[out++] = REFUSED_CHAR;
                text[out++] = REFUSED_CHAR;
            } else {
                text[out++] = static_cast<char>(lead);
                text[out++] = static_cast<char>(trail);
            }
            continue;
        }

        const CHAR_CLASS_REC& row = CHAR_CLASS[value];
        const char* problem = nullptr;
        if (row.languages == 0 && row.char_class != CC_PRINTABLE)
            problem = "Invalid ASCII character";
        else if (Is_lead_byte(static_cast<uint8_t>(value)))
            // A Latin-1 character whose byte is a lead byte cannot be written in the code page:
            // refused in every language, as the conversion refuses it.
            problem = one_language ? "Invalid %s character" : "Invalid character";
        else if (row.languages != 0 && one_language && !(row.languages & lang_bit))
            problem = "Invalid %s character";
        if (problem) {
            Note_problem(message, problem, lang_name);
            text[out++] = REFUSED_CHAR;
        } else {
            text[out++] = static_cast<char>(value);
        }
    }
    text[out] = '\0';
    return out;
}
