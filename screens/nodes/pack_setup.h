// The set-up of a rack run by a pack controller: the pack's name, how many case controllers and
// drives it has (a lower count asks first, as it gives up their configuration), the removal of
// the pack, the main switch and the service commands of its nodes, and the inits of the pack's
// screen and of its paged case-controller and drive lists with their device-file choices.
#pragma once
#include <cstdint>

// Put members.
void Put_pack_name_rk();
void Put_drive_name_rk();
void Put_pack_case_controller_count();
void Put_pack_drive_count();
void Remove_pack();
void Put_qz2_main_switch();
void Put_VOZ_GN_inject_shutdown();
void Put_VOZ_GN_defrost_service();
void Put_VOZ_GN_shutdown_service();
void Put_VOZ_GN_clean_service();
void Put_VOZ_GN_shutpack_service();

// Init members.
void Init_pack_config();
void Config_pack_circuits();
void Config_drive_circuits();
// Screens 6703 and 6818: the monitoring circuit's points and its alarm list.
void Init_VOZ_817circuit_cfg();

void Pack_setup_reset();
