// Installing the screen members at start.  The members' function tables are generated from the MMI
// id names and the headers of Mmi/ and screens/ (member_tables.cpp in the build tree); they are
// installed into the MMI engine, with the services the database's change actions need of the
// display, by this folder's row of the install table (host/host_install.h), which the program's
// start and every test fixture run after the resets, so every executable that links the members
// has them installed.
#pragma once

#include "Mmi/mmitables.h"

// The generated tables.
extern const MMI_FUNCTION_TABLES screen_member_tables;

// Installs the tables into the engine and the display's services into the database: this folder's
// row of the install table (C linkage: screens/CMakeLists.txt keeps the row linked by its name).
extern "C" void Screen_members_install();
