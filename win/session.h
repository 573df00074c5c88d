// The Session command language: the script runner that splits a text into command lines and the
// interpreter that recognises a command word and hands the rest of its line to the handler.
#pragma once
#include <cstdint>

#include "flash/textread.h"
#include "host/host_timer.h"

constexpr int32_t SESSION_CMD_WORD_MAX = 50;

// The command word being run, upper-cased, at most 50 characters.
extern char session_cmd_word[SESSION_CMD_WORD_MAX + 1];
// Owner of every message box a command shows; set by Run_session_script and kept until its next
// run.
extern HOST_WINDOW session_msgbox_owner;

// Runs every ';'- or line-separated command of text, which is changed in place (carriage returns
// removed, ';' turned into line breaks).  A leading '>' of a line (the echo prompt) is ignored.
// True when every command succeeded (or there was none); false at the first command that failed
// or when a line was too long to read.
bool Run_session_script(HOST_WINDOW owner, char* text);

// Runs one command.  With a word (menus, web requests) the reader is ignored and the command gets
// no arguments; without one the word is the reader's current token and the arguments are the
// following words of its line.  True unless the command failed.
bool Session_command(const char* word, TEXT_READER* reader);
