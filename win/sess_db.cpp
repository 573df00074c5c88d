#include "win/sess_db.h"

#include <cstring>

#include "win/dbfiles.h"

bool Sess_db_command(const char* word, TEXT_READER* /*reader*/)
{
    if (std::strcmp(word, "SAVERAM") == 0)
        return Save_ram_image();
    if (std::strcmp(word, "KILLRAM") == 0) {
        Kill_ram_image();
        return true;
    }
    return false;
}
