/*
 * Vetoes a changed value with DB_VAL while back_door_open is zero.
 */
#include "db/chg_common.h"
#include "kernel/kvars.h"

DB_STATUS Service_mode_guard(PARM_CB_ARGS* args)
{
    return (args->written != 0 && back_door_open == 0) ? DB_VAL : DB_AOK;
}
