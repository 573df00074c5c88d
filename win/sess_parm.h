// Session commands that read and write single parameters: the get and put families by type
// letter ("GET", "AGET", "CGET", "PUT", "GLPUT", "81PUT" and their value forms, "FORCEVAL",
// "PUTDEFAULT"), and the companions "GETBP", "CHECKBP", "PIDX" and "DIMLIST".  Every get and put
// shows its result as the database's own trace line.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "flash/textread.h"

// The shared scratch buffer of the Session commands and tools, lent to one command at a time.
// The get and put commands carry their values in it.
constexpr int32_t TEMP_BUF_SIZE = 4194304;
extern char temp_buf[TEMP_BUF_SIZE];

// The MMI's current selection vector (one 1-based index per dimension kind, 0 none; owned by
// Mmi/fieldval.h), which the "DIMLIST" index forms hand to the database and the "DIMLIST"
// command shows and sets.
extern DIMS_VECTOR cur_dim;

// Runs the command `word` (upper-cased) when it belongs to this family: *handled is set to true
// and the command's result is returned (true unless it failed; a refusal shows a message box).
// For any other word *handled is set to false and nothing happens.  The arguments are the
// following words of the reader's current line; a missing reader reads as an empty line.  The
// interpreter asks it for the families only: it runs the companions by their rows of the command
// list (win/session_commands.h), whose handlers are these same commands.
bool Sess_parm_command(const char* word, TEXT_READER* reader, bool* handled);
