// Database start-up.  Until the stored image is kept across runs it starts every run from a
// database of defaults: clear, bind the kernel to the parameters, open the database.
#pragma once
#include <cstdint>

// The database is initialised and open for the tasks.
extern uint8_t db_is_initialized;

void Db_startup();
