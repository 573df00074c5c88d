// Key functions and the previous/next stepping.  The keys previous (13) and next (14) step the
// object a screen shows (circuit, condenser, rack, suction group, HVAC unit, energy meter,
// lighting zone, or menu screen), wrapping at the ends, and show the matching screen for it.
//
// A key function switches screens without pushing (Key_goto_screen).  When the stepped object has
// no screen on this family of screens the key is posted again and steps on to the next object
// (Key_goto_or_repost); the walk stops at the latest when it comes back to the object it started
// from, with the key consumed and the screen unchanged, so a family without any screen never
// loops.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"
#include "db_gen/param_values.h"

// Shows the screen in place of the shown one: the dialog goes, the shown screen's button function
// runs, the page counters start again, the screen is rebuilt.
void Key_goto_screen(MMI_ID screen);
// A screen: shown, true.  0: the key is posted again, false, unless the walk is back at the object
// it started from (`origin`; the object after the step is `now`): then true and nothing changes.
bool Key_goto_or_repost(MMI_ID screen, int32_t key, int64_t origin, int64_t now);

// The stepping routines: key 13 steps back, 14 forward, both wrapping; other keys keep the
// position.  False, with nothing changed, when the current object is not in the sequence.
bool Step_rack(int32_t key);
bool Step_suction_group(int32_t key, bool packs_only);
bool Step_evaporator(int32_t key, RFCT_TYPE* type, int32_t* row);
bool Step_hvac_unit(int32_t key);
bool Step_meter(int32_t key);
bool Step_lighting_zone(int32_t key);

// Key members (ids 8177-8225).
uint8_t Prev_next_refr_circuit_status(int32_t key);
uint8_t Prev_next_refr_circuit_settings(int32_t key);
uint8_t Prev_next_refr_circuit_schedule(int32_t key);
uint8_t Prev_next_refr_circuit_service_menu(int32_t key);
uint8_t Prev_next_refr_circuit_service_RO(int32_t key);
uint8_t Prev_next_refr_circuit_service_OI(int32_t key);
uint8_t Prev_next_refr_circuit_service_SI(int32_t key);
uint8_t Prev_next_refr_circuit_service_EEPR(int32_t key);
uint8_t Prev_next_refr_circuit_service_defr(int32_t key);
uint8_t Prev_next_refr_circuit_service_alm(int32_t key);
uint8_t Prev_next_refr_circuit_service_cln(int32_t key);
uint8_t Prev_next_refr_circuit_service_shut(int32_t key);
uint8_t Prev_next_refr_condenser_status(int32_t key);
uint8_t Prev_next_refr_condenser_settings(int32_t key);
uint8_t Prev_next_refr_condenser_serv_menu(int32_t key);
uint8_t Prev_next_refr_condenser_serv_RO(int32_t key);
uint8_t Prev_next_refr_condenser_serv_OI(int32_t key);
uint8_t Prev_next_refr_condenser_serv_SI(int32_t key);
uint8_t Prev_next_refr_condenser_serv_maint(int32_t key);
uint8_t Prev_next_refr_overview(int32_t key);
uint8_t Prev_next_rack(int32_t key);
uint8_t Prev_next_suction(int32_t key);
uint8_t Prev_next_main_menu(int32_t key);
uint8_t Prev_next_store_info(int32_t key);
uint8_t Prev_next_config_menu(int32_t key);
uint8_t Prev_next_hvac(int32_t key);
uint8_t Prev_next_hvac_status(int32_t key);
uint8_t Prev_next_hvac_service_menu(int32_t key);
uint8_t Prev_next_hvac_setting(int32_t key);
uint8_t Prev_next_hvac_schedule(int32_t key);
uint8_t Prev_next_hvac_same_type(int32_t key);
uint8_t Prev_next_hvac_config_menu(int32_t key);
uint8_t Prev_next_meter_config_menu(int32_t key);
uint8_t Prev_next_lite(int32_t key);
uint8_t Ignore_menu_key_and_exit_key(int32_t key);
uint8_t Close_popup_generic(int32_t key);
uint8_t Keypress_main_menu_0001(int32_t key);

void Keys_reset();
