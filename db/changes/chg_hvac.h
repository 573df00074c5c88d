// Change actions of the HVAC unit parameters (db/chg_hvac.cpp) and of the rail heaters, leak
// detectors, global alarm relays and case alarm copies (db/chg_rail_leak.cpp).  The actions are
// named in db/params/fields/changes_hvac.txt; the generated table declares them.
#pragma once
#include "db/parmdef.h"

// `hvfn_clear_inv_bypass` [unit]: clears the hand override of the unit's drive bypass relay
// (`hvfn_inv_bypass`) and requests the clear of the drive's bypass (`hvfn_inv_bypass_stat` 2),
// which the HVAC task carries out on its next pass.
DB_STATUS Chg_hvfn_clear_inv_bypass(PARM_CB_ARGS* args);

// The stage counts of a unit allocate and free its stage outputs, proof inputs and coil sensors,
// keep an RTC node's relay configuration and a VuzorEZEZ node's stage relays in step and offer
// the stage targets for history.  Refused (DB_VAL, old value kept): pre-conditioning coils above
// the cooling stages, auxiliary stages above 4 on a VuzorEZEZ or RI4 unit, a stage delay above 15
// on an RTC unit.
DB_STATUS Chg_hvcl_num_of_cool_stages(PARM_CB_ARGS* args);
DB_STATUS Chg_hvht_num_of_aux_heat_stages(PARM_CB_ARGS* args);
DB_STATUS Chg_hvht_aux_type(PARM_CB_ARGS* args);

// The shared night set-back override input is held while any unit 1 to `hvac_num_of_ahu` has a
// cooling, heating or dehumidification override enable set, and freed otherwise.
DB_STATUS Chg_hvac_nsetbk_override_enable(PARM_CB_ARGS* args);

// Clearing a proof switch frees every proof input the unit holds, wherever it stands in the row.
DB_STATUS Chg_hvac_use_proofs(PARM_CB_ARGS* args);

// The unit set-up.  `hvac_num_of_ahu`: each new unit becomes an RTU offering its status, the first
// one brings the outside-air and dry-bulb points; each removed unit gives back what its method and
// its shut-down inputs and condenser fans held.  `hvac_cntl_mthd`: the unit's stages and node
// configurations start again from 0, the old method's points and node go, and a counted unit takes
// the new method's.  `hvfn_fan_type`: the fan's outputs, speed and drive points follow its type
// (a variable fan is refused, DB_VAL, on an RTU).  The others keep the unit's dependent settings
// and shared points in step; `hvac_unit_name` names the unit's generic node when it has one.
DB_STATUS Chg_hvac_num_of_ahu(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_cntl_mthd(PARM_CB_ARGS* args);
DB_STATUS Chg_hvfn_fan_type(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_unit_name(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_num_cond_fans(PARM_CB_ARGS* args);
DB_STATUS Chg_hvfn_shtdwn_on_fire_alarm(PARM_CB_ARGS* args);
DB_STATUS Chg_hvcr_setpoint_enable(PARM_CB_ARGS* args);

// The rooftop-controller (RTC) settings (db/chg_hvac_rtc.cpp): the minutes of an hhmm time (-2400
// to 2400, truncating, so a negative offset gives negative minutes); a schedule in the node's
// six-byte record (start, duration or off offset as little-endian words, days, holidays): type 10
// times of day (an off time of 0 runs to midnight, one before the on time gives duration 0),
// type 11 offsets from the opening hours (start + 1440 with bit 15 set, off + 1440); the manual
// bit of a sensor-input type 1-11 in the node's mode masks (CO2's is 1 << 10, in mask 2), 0 for a
// type without one.
int32_t Hhmm_minutes(int32_t hhmm);
void Rtc_sched_record(uint8_t* rec, int32_t type, int32_t on, int32_t off, int32_t days, int32_t hdays);
int32_t Rtc_si_manual_mask(int32_t type);
