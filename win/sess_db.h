// Session commands on the database files: "SAVERAM" saves the database to the RAM image,
// "KILLRAM" deletes the RAM image, and "LOAD" typed while the program runs says where it works
// (a start-up database is named on the command line only).
#pragma once

#include "flash/textread.h"

// Runs the database-file command `word`; true unless it failed (a failed save has shown its
// message box).  "KILLRAM" succeeds whether or not an image existed; "LOAD" loads nothing and
// succeeds.
bool Sess_db_command(const char* word, TEXT_READER* reader);
