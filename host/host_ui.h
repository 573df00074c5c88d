// The user-interface services of the PC that the firmware asks for: the error beep of the
// editors and the clipboard of the text entry's cut, copy and paste.  The windowing half of the
// program installs them at start; without it the beep is silent and the clipboard holds no text.
#pragma once
#include <cstdint>

// What the windowing half does; any entry may be null.
struct HOST_UI_SERVICES {
    // Sounds the error beep (a refused key or a refused paste).
    void (*beep)();
    // Puts the text (the LCD's code page, at most 2000 characters) on the clipboard: 1 on success.
    int (*clipboard_put)(const char* text);
    // Writes the clipboard's text in the LCD's code page into out (size bytes, terminated): the
    // number of bytes written, 0 when the clipboard holds no text.
    int32_t (*clipboard_get)(char* out, int32_t size);
};
void Host_set_ui_services(const HOST_UI_SERVICES& services);

void Host_error_beep();
// 1 when the text went onto the clipboard.
int Host_clipboard_put_text(const char* text);
// The clipboard's text into out (size bytes, always terminated when size is above 0): at most
// size - 1 bytes, the number written.
int32_t Host_clipboard_get_text(char* out, int32_t size);
