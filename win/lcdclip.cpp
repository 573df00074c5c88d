/*
 * Converts LCD text between its double-byte form and UTF-16, and moves it to and from the
 * clipboard through the installed services. Both directions rely on CHAR_CLASS: a lead byte's
 * char_class is the high byte of its unit, and lead_byte leads back. The clipboard calls share
 * this conversion and cap the text at CLIPBOARD_MAX.
 */
#include "win/lcdclip.h"

#include "host/host_reset.h"
#include "kernel/text.h"

namespace {
CLIPBOARD_SERVICES services{};
constexpr uint16_t CR = 13, LF = 10;
constexpr uint8_t ZERO_LOW_LEAD = 0xFF;
constexpr uint16_t SINGLE_BYTE_END = 0x100;

void Clipboard_reset() { services = CLIPBOARD_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/lcdclip", Clipboard_reset};
}

void Clipboard_set_services(const CLIPBOARD_SERVICES& s) { services = s; }

int32_t Dbcs_to_utf16(const char* text, uint16_t* out, int32_t max)
{
    int32_t n = 0;
    if (!text || !out)
        return 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p && n < max; ++p) {
        const uint8_t cls = CHAR_CLASS[*p].char_class;
        if (cls > CC_PRINTABLE) {
            // Stopping here also keeps the loop from stepping over the terminator.
            if (p[1] == 0) {
                out[n++] = CR;
                break;
            }
            // After 0xFF the second byte is the unit's high byte: FF 4E gives 0x4E00.
            out[n++] = *p == ZERO_LOW_LEAD ? static_cast<uint16_t>(p[1] << 8) : static_cast<uint16_t>(cls << 8 | p[1]);
            ++p;
        } else if (*p == CR && p[1] == LF) {
            out[n++] = LF;
            ++p;
        } else
            out[n++] = *p;
    }
    return n;
}

int32_t Utf16_to_dbcs(const uint16_t* units, int32_t count, char* out, int32_t size)
{
    if (!out || size <= 0)
        return 0;
    int32_t n = 0;
    // One byte is held back for the terminator.
    const int32_t room = size - 1;
    for (int32_t i = 0; units && i < count && n < room; ++i) {
        const uint16_t u = units[i];
        if (u == CR && i + 1 < count && units[i + 1] == LF) {
            out[n++] = static_cast<char>(LF);
            ++i;
            continue;
        }
        if (u >= SINGLE_BYTE_END) {
            const uint8_t high = static_cast<uint8_t>(u >> 8), low = static_cast<uint8_t>(u);
            const uint8_t lead = CHAR_CLASS[high].lead_byte;
            if (lead == 0) {
                out[n++] = static_cast<char>(CR);
                continue;
            }
            // A pair is never split: with one byte left the text ends before it.
            if (n + 2 > room)
                break;
            out[n++] = static_cast<char>(low ? lead : ZERO_LOW_LEAD);
            out[n++] = static_cast<char>(low ? low : high);
            continue;
        }
        // A single unit whose value is a lead byte would swallow the next byte when read back, so
        // it becomes a carriage return.
        out[n++] = static_cast<char>(CHAR_CLASS[u].char_class <= CC_PRINTABLE ? u : CR);
    }
    out[n] = '\0';
    return n;
}

int Clipboard_put_text(const char* text)
{
    static uint16_t units[CLIPBOARD_MAX];
    const int32_t n = Dbcs_to_utf16(text, units, CLIPBOARD_MAX);
    return services.put && services.put(units, n) ? 1 : 0;
}

int32_t Clipboard_get_text(char* out, int32_t size)
{
    static uint16_t units[CLIPBOARD_MAX];
    if (out && size > 0)
        out[0] = '\0';
    if (!services.get || !out || size <= 0)
        return 0;
    int32_t n = services.get(units, CLIPBOARD_MAX);
    if (n < 0)
        n = 0;
    if (n > CLIPBOARD_MAX)
        n = CLIPBOARD_MAX;
    // The limit counts bytes here: 2000 plus the terminator, thus at most 1000 double-byte
    // characters.
    return Utf16_to_dbcs(units, n, out, size < CLIPBOARD_MAX + 1 ? size : CLIPBOARD_MAX + 1);
}
