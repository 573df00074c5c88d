// Change action of the connection table `syst_uconn_info` (element 1 this unit, elements 2 to 4
// the connection slots of the unit link): it keeps the program's unit addresses and the count of
// connected units in step with the table.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// The slot (element 1 to 4) of this program's own exchange: 1 on the controller, the slot that
// the controller gave a connected front end (0 until then).
extern int32_t this_uconn;

// Runs on every write, changed or not: a front end whose own slot is freed ends the program;
// slot 1 sets the controller's address; a freed slot 2 to 4 loses its connection values, origin
// and software time; the slot of this exchange sets the own address and link port; finally
// `syst_num_of_connected_units` becomes the number of slots in use.
DB_STATUS Chg_syst_uconn_info(PARM_CB_ARGS* args);

// The program's exit, which the unit link installs (none: a front end whose slot is freed keeps
// running).
void Chg_uconn_set_exit(int (*exit_program)());
