/*
 * Passes the selected device slot to the make tests of the nodes code, so each answer follows
 * cur_dim.
 */
#include "screens/cond_devices.h"

#include "Mmi/fieldval.h"
#include "db_gen/parm_table.h"
#include "nodes/devslot.h"

uint8_t Distech_device() { return Dev_is_distech(cur_dim[DK_DFILE]); }
uint8_t Munters_device() { return Dev_is_munters(cur_dim[DK_DFILE]); }
uint8_t CarrierUPC_device() { return Dev_is_carrier_upc(cur_dim[DK_DFILE]); }
uint8_t Lennox_device() { return Dev_is_lennox(cur_dim[DK_DFILE]); }
