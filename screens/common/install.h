// Installing the screen members at start.  The members' function tables are generated from the MMI
// id names and the headers of Mmi/ and screens/ (member_tables.cpp in the build tree); the program
// installs them into the MMI engine first thing, with the services the database's change actions
// need of the display.  The installation is also this folder's reset, so the reset table (run at
// start and by every test fixture) keeps the tables installed in every executable that links the
// members.
#pragma once

#include "Mmi/mmitables.h"

// The generated tables.
extern const MMI_FUNCTION_TABLES screen_member_tables;

// Installs the tables into the engine and the display's services into the database.
void Screen_members_install();
