// Change actions of the lighting (`lite_`), energy-meter (`emon_`) and demand-limit (`dlim_`)
// parameters; the parameter table names them (db/params/fields/changes_lite.txt).
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// Writes the names of the relay points of relay zone z (1-30) from the zone's name: the list
// text of its name type with the zone number, or its own name (or "Zone") with the relay letter.
void Lite_name_relay_zone(int32_t z);

DB_STATUS Chg_lite_num_of_panels(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_dererezid_type(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_num_of_cutlers(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_keep_on_num(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_share_photocells(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_num_photocells(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_num_of_zones(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_zone_type(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_num_of_relays(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_photo_type(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_override_switch_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_override_burglar_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_override_fire_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_shutdown_input_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_zone_share_shtdwn_enabl(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_dimmer_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_zone_naming(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_zone_status(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_dererezid_state(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_cutler_state(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_timed_on_unit(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_timed_on_count(PARM_CB_ARGS* args);
DB_STATUS Chg_lite_timed_on_stop(PARM_CB_ARGS* args);
DB_STATUS Chg_emon_num_of_meters(PARM_CB_ARGS* args);
DB_STATUS Chg_emon_is_an_emon(PARM_CB_ARGS* args);
DB_STATUS Chg_dlim_use_emon(PARM_CB_ARGS* args);
DB_STATUS Chg_dlim_coupling_switch_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_dlim_soft_start_step(PARM_CB_ARGS* args);
DB_STATUS Chg_dlim_current_step(PARM_CB_ARGS* args);
