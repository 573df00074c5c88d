#include "win/sess_db.h"

#include <cstdio>
#include <cstring>

#include "host/host_paths.h"
#include "win/dbfiles.h"
#include "win/sess_window.h"

namespace {
// The LOAD reply: its sentence and the database folder.
constexpr size_t LOAD_REPLY_SIZE = 160 + sizeof szDbPath;
}  // namespace

bool Sess_db_command(const char* word, TEXT_READER* /*reader*/)
{
    if (std::strcmp(word, "SAVERAM") == 0)
        return Save_ram_image();
    if (std::strcmp(word, "KILLRAM") == 0) {
        Kill_ram_image();
        return true;
    }
    if (std::strcmp(word, "LOAD") == 0) {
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
    return false;
}
