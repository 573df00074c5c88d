// Change-action routines shared by many parameters.
#pragma once
#include "db/parmdef.h"

// Refuses any change ("VAL") while the service mode is closed; a write of the value already
// stored is accepted.
DB_STATUS Service_mode_guard(PARM_CB_ARGS* args);
