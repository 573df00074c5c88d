// Database start-up.  Until the stored image is kept across runs it starts every run from a
// database of defaults: clear, bind the kernel to the parameters, open the database.
#pragma once
#include <cstdint>

// The database is initialised and open for the tasks.
extern uint8_t db_is_initialized;

// The history's part of the start-up, run once the parameters are in place.  The history lives
// above the database, so the program installs it; nothing runs while none is installed.
extern void (*db_history_restore)();

void Db_startup();
