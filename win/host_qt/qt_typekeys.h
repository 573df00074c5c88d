// The test hook QZ817_KEYS: keys typed into the LCD view as a user types them, so that a test of
// the running program goes through the keyboard mapping and the MMI.
#pragma once

// Types the comma-separated keys of `script` into the LCD view, one every 50 ms once the event
// loop runs: a single character (digit or letter) types that character; F1-F12, Enter, Esc, Home,
// Up, Down, Left, Right, PgUp, PgDn, Tab, Backspace and Del name their keys, KP+ and KP- the numeric
// keypad's + and -, Next and Prev Ctrl+Right and Ctrl+Left; "+N" waits N ms before the next key,
// "@db" until the database is accessible (a front end has loaded it from its unit), "@file:NAME"
// until a file of that name exists, "@see:TEXT|TEXT..." until the LCD shows each TEXT at once
// (each within a row; the next step follows at once), "@idle" until the keypad takes keys again
// (no key lock, no pending move of the focus, no node request waiting), "@dialog" until a dialog
// is open; each wait at most two minutes, and a "@see", "@idle" or "@dialog" that runs out is
// said (a "@see" with the LCD's text).  "@lcd" prints the LCD's text, a line "LCD|<row>|" per
// row; "Close" closes the main window as its close box does (the program may ask first and keep
// running); "Menu<id>" chooses the main menu's command of that id.  Unknown names are reported on
// the console and skipped.  `done` runs after the last.
void Qt_type_keys(const char* script, void (*done)());
