// Session commands on the database files: "SAVERAM" saves the database to the RAM image,
// "KILLRAM" deletes the RAM image, and "LOAD" typed while the program runs says where it works
// (a start-up database is named on the command line only).  "SAVERAM" fails when the save failed
// (its message box has said why), "KILLRAM" succeeds whether or not an image existed, and "LOAD"
// loads nothing and succeeds.
#include <cstdio>

#include "host/host_paths.h"
#include "win/dbfiles.h"
#include "win/sess_window.h"
#include "win/session_commands.h"

namespace {
// The LOAD reply: its sentence and the database folder.
constexpr size_t LOAD_REPLY_SIZE = 160 + sizeof szDbPath;
}  // namespace

bool Sess_saveram(TEXT_READER* /*reader*/)
{
    return Save_ram_image();
}

bool Sess_killram(TEXT_READER* /*reader*/)
{
    Kill_ram_image();
    return true;
}

bool Sess_load(TEXT_READER* /*reader*/)
{
    // A database file is loaded only as the start's database; the running one stays.  The
    // reply in lines that the Session window shows whole; the folder on a line of its own.
    char reply[LOAD_REPLY_SIZE];
    std::snprintf(reply, sizeof reply,
                  "LOAD works only at start, as the first command of the program's command line: "
                  "qz817 \"LOAD name\" starts from name.S81 in the database folder,\n%s\n",
                  szDbPath);
    Session_print_wrapped(reply, 0);
    return true;
}
