// The LCD's texts on the host: double-byte text as UTF-16 and back (the clipboard, the main
// window's title), and the clipboard calls of the MMI's cut, copy and paste.
#pragma once
#include <cstdint>

// At most this many characters go to or come from the clipboard.
constexpr int32_t CLIPBOARD_MAX = 2000;

// Double-byte text to UTF-16 units (at most max): a lead byte and its trail byte give one unit,
// a lead byte at the end gives a carriage return and ends the text, a carriage return and line
// feed give one line feed.  Returns the number of units.
int32_t Dbcs_to_utf16(const char* text, uint16_t* out, int32_t max);
// UTF-16 units to double-byte text in out (size bytes, terminated): an ideograph with a lead
// byte gives its two bytes when both fit, any other character the system cannot show a carriage
// return, a carriage return and line feed one line feed.  Returns the number of bytes.
int32_t Utf16_to_dbcs(const uint16_t* units, int32_t count, char* out, int32_t size);

// What the windowing layer does with the clipboard; either entry may be null.
struct CLIPBOARD_SERVICES {
    bool (*put)(const uint16_t* units, int32_t count);
    int32_t (*get)(uint16_t* units, int32_t max);   // units read, 0 when it holds no text
};
void Clipboard_set_services(const CLIPBOARD_SERVICES& services);

// Puts the text (at most 2000 characters) on the clipboard: 1 on success.
int Clipboard_put_text(const char* text);
// Takes the clipboard's text for the LCD into out (size bytes): the number of bytes written.
int32_t Clipboard_get_text(char* out, int32_t size);
