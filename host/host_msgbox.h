// Host message boxes.  The windowing half of the host shows them; a test hook can log them and
// answer from a script instead.
#pragma once
#include <cstdint>

#include "host/host_timer.h"

// Message-box style flags (the buttons in the low nibble, the icon class in bits 4-7).
constexpr uint32_t MB_BUTTON_MASK = 0x0F, MB_ICON_MASK = 0xF0;
constexpr uint32_t MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04;
constexpr uint32_t MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONINFORMATION = 0x40;
// Answers.
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

using HOST_MSGBOX_FN = int (*)(HOST_WINDOW owner, uint32_t flags, const char* caption, const char* text);
// The windowing layer installs the real box.
void Host_set_message_box(HOST_MSGBOX_FN fn);
// Test hook: boxes are written to standard output as "MSGBOX [caption] text" and answered from
// a comma-separated list of answers ("ok", "cancel", "yes", "no"; the first button once the list
// is used up) instead of waiting for a user.
void Host_set_message_box_script(const char* answers);
// Whether boxes are answered from such a script.
bool Host_message_box_scripted();
// Whether a windowing layer shows boxes to a user (a display is present): without one a box is
// answered by its default button where no one sees it.
bool Host_message_box_shown();

// The button a box of these flags is answered with when no user answers it: its first button.
int Host_default_button(uint32_t flags);

// Shows a box and returns the button chosen.  Without a windowing layer (no display) the box is
// written to standard error as "[caption] text" and answered with its default button.
int Host_message_box(HOST_WINDOW owner, uint32_t flags, const char* caption, const char* text);

// A box that stands for one keypad key: a button that gives the key (labelled with it; typing
// the key presses it) and a Cancel button, which is also what Enter, Esc and the close box give.
// Returns the key when its button was chosen, 0 otherwise.  Scripted: "ok" and "yes" choose the
// key's button, "cancel" and "no" do not; once the script is used up, the key's button.  Without
// a windowing layer the box is written to standard error and answered with the key.
int Host_key_box(HOST_WINDOW owner, const char* caption, const char* text, char key);
using HOST_KEYBOX_FN = int (*)(HOST_WINDOW owner, const char* caption, const char* text, char key);
// The windowing layer installs the real key box.
void Host_set_key_box(HOST_KEYBOX_FN fn);
