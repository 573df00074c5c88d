#include "win/sess_db.h"

#include <cstring>

#include "host/host_console.h"
#include "host/host_paths.h"
#include "win/dbfiles.h"

bool Sess_db_command(const char* word, TEXT_READER* /*reader*/)
{
    if (std::strcmp(word, "SAVERAM") == 0)
        return Save_ram_image();
    if (std::strcmp(word, "KILLRAM") == 0) {
        Kill_ram_image();
        return true;
    }
    if (std::strcmp(word, "LOAD") == 0) {
        // A database file is loaded only as the start's database; the running one stays.
        // Lines short enough for the Session window's width; the folder, of any length, on its own.
        PcPrintf("LOAD works only at start, as the first command of the program's\n"
                 "command line: qz817 \"LOAD name\" starts from name.S81 in the\n"
                 "database folder,\n"
                 "%s\n",
                 szDbPath);
        return true;
    }
    return false;
}
