#include "win/session.h"

#include <cstring>

#include "kernel/kvars.h"
#include "kernel/text.h"
#include "win/bmpconv.h"
#include "win/charset.h"
#include "win/console.h"
#include "win/icontool.h"
#include "host/host_console.h"
#include "win/monlevel.h"
#include "win/phrconv.h"
#include "win/sess_parm.h"
#include "win/session_commands.h"
#include "win/srcscan.h"
#include "win/startup.h"
#include "win/testtimer.h"
#include "host/host_reset.h"

char session_cmd_word[SESSION_CMD_WORD_MAX + 1] = "";
HOST_WINDOW session_msgbox_owner = 0;

namespace {
void Session_reset()
{
    session_cmd_word[0] = '\0';
    session_msgbox_owner = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/session", Session_reset};
}

namespace {
constexpr const char* HELP_HEADER =
    "SESSION COMMANDS ------------------------------------------------------------\n\n";
constexpr const char* HELP_NOTES =
    "\nNOTES:\n"
    "Arrays require an input per byte of the array to be PUT.\n"
    "If there are less input values on the command line than there are elements\n"
    "to be filled, the final input value will be replicated the rest of the way.\n"
    "If there are no input values, nothing will be written (error msg pops up).\n";
constexpr const char* HELP_FOOTER =
    "-----------------------------------------------------------------------------\n\n";

bool Product_has(uint8_t product)
{
    switch (product) {
    case SESS_81: return unit_type == UNIT_TYPE_CONTROLLER;
    case SESS_46: return unit_type == UNIT_TYPE_FRONT_END;
    default: return true;
    }
}

// A command only the front end may run is shown in the front end's help alone.
bool Help_shown(uint8_t product)
{
    return Product_has(product == SESS_46_ONLY ? static_cast<uint8_t>(SESS_46) : product);
}

void Set_cmd_word(const char* word)
{
    int32_t n = 0;
    for (; n < SESSION_CMD_WORD_MAX && word[n] != '\0'; ++n) {
        const char c = word[n];
        session_cmd_word[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    session_cmd_word[n] = '\0';
}

// The row of an upper-cased word recognised where the program runs, or null.
const SESSION_COMMAND* Find_command(const char* word)
{
    for (const SESSION_COMMAND& cmd : SESSION_COMMANDS)
        if (cmd.word && Product_has(cmd.product) && std::strcmp(cmd.word, word) == 0)
            return &cmd;
    return nullptr;
}

bool Run_command(const SESSION_COMMAND& cmd, TEXT_READER* reader)
{
    if (cmd.product == SESS_46_ONLY && unit_type != UNIT_TYPE_FRONT_END) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "%s may only be run from the ZAR 46\n",
                        cmd.word);
        return false;
    }
    return cmd.run(reader);
}
}

// ---- The handlers of the interpreter's own commands and of the developer tools ----------------

bool Sess_help(TEXT_READER* /*reader*/)
{
    PcPrintf("%s", HELP_HEADER);
    for (const SESSION_COMMAND& cmd : SESSION_COMMANDS) {
        if (!cmd.help || !Help_shown(cmd.product))
            continue;
        if (cmd.help_number != 0)
            PcPrintf(cmd.help, cmd.help_number);
        else
            PcPrintf("%s", cmd.help);
    }
    PcPrintf("%s", HELP_NOTES);
    PcPrintf("%s", HELP_FOOTER);
    return true;
}

bool Sess_readtimer(TEXT_READER* /*reader*/) { return Read_test_timer(); }
bool Sess_stoptimer(TEXT_READER* /*reader*/) { return Stop_test_timer(); }

bool Sess_logoff(TEXT_READER* /*reader*/)
{
    Logoff_simulator();
    return true;
}

// Accepted, with whatever follows on the line.
bool Sess_ignore_line(TEXT_READER* /*reader*/) { return true; }

// The developer tools: those that take no arguments ignore further words on the line.
bool Sess_dbtxt(TEXT_READER* /*reader*/) { return Make_db_usage_file(); }
bool Sess_phrtxt(TEXT_READER* /*reader*/) { return Make_phrase_usage_file(); }
bool Sess_phrconvert(TEXT_READER* /*reader*/) { return Convert_phrase_table() != 0; }
bool Sess_bmp2icodata(TEXT_READER* /*reader*/) { return Bmp2icodata_command(); }
bool Sess_asciiusage(TEXT_READER* /*reader*/) { return Ascii_usage_report() != 0; }
bool Sess_s1_ascii(TEXT_READER* /*reader*/) { return Make_s1_ascii_table() != 0; }
bool Sess_l1_ascii(TEXT_READER* /*reader*/) { return Make_l1_ascii_table() != 0; }
bool Sess_l1_asian(TEXT_READER* /*reader*/) { return Make_l1_asian_table() != 0; }
bool Sess_font_filter(TEXT_READER* /*reader*/) { return Make_font_filter() != 0; }
bool Sess_bmp2bmp(TEXT_READER* reader) { return Convert_bmp_for_lcd(reader) != 0; }

// ---- The interpreter ---------------------------------------------------------------------------

bool Session_command(const char* word, TEXT_READER* reader)
{
    // Direct callers give the word alone: their commands read an empty argument list.
    TEXT_READER* args = reader;
    TEXT_READER no_arguments;
    if (word || !reader) {
        Text_reader_init(&no_arguments, -1, "");
        args = &no_arguments;
    }
    Set_cmd_word(word ? word : reader ? reader->word : "");

    if (const SESSION_COMMAND* cmd = Find_command(session_cmd_word))
        return Run_command(*cmd, args);
    // The get and put families, recognised by their form (no other listed word has that form).
    bool handled = false;
    const bool ok = Sess_parm_command(session_cmd_word, args, &handled);
    if (handled)
        return ok;
    Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "Unknown command: %s", session_cmd_word);
    return false;
}

bool Run_session_script(HOST_WINDOW owner, char* text)
{
    session_msgbox_owner = owner;
    if (!text)
        return true;
    Strip_chars(text, "\r");
    for (char* c = text; *c; ++c)
        if (*c == ';')
            *c = '\n';

    TEXT_READER reader;
    Text_reader_init(&reader, -1, text);
    while (Text_read_line(&reader)) {
        const char* word = Text_next_token(&reader);
        if (word[0] == '>') {
            // The echo prompt: drop it from the word and from the line.
            std::memmove(reader.word, reader.word + 1, std::strlen(reader.word));
            ++reader.word_start;
            if (reader.word[0] == '\0')
                word = Text_next_token(&reader);
        }
        if (word[0] == '\0')
            continue;
        if (!Session_command(nullptr, &reader))
            return false;
    }
    return reader.too_long == 0;
}
