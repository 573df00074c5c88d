// Session commands on the database files: "SAVERAM" saves the database to the RAM image and
// "KILLRAM" deletes the RAM image.
#pragma once

#include "flash/textread.h"

// Runs the database-file command `word`; true unless it failed (a failed save has shown its
// message box).  "KILLRAM" succeeds whether or not an image existed.
bool Sess_db_command(const char* word, TEXT_READER* reader);
