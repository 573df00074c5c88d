// The network, modem and service settings from the keypad: the Ethernet settings edited against
// the copies of the settings the unit runs with (and the warning before leaving them changed),
// the modem's init string and brand (told to the modem task), the communication logs and service
// messages cleared, the communication time-outs, the Modbus mode, the configuration files of a
// device slot and the local web interface in the PC's browser.
#pragma once
#include <cstdint>

#include "screens/nodes/rescan.h"

// Put members.
void Popup_ether_Cfg_enter_warn();
void ether_reset_unit();
void ether_cfg_backup_confirm();
void ether_cfg_back2_curr();
void ether_backup_mast_dns();
void ether_backup_slav_dns();
void ether_backup_mast_nodns();
void ether_backup_slav_nodns();
void ether_slave_master();
void Put_modem_init_string();
void Put_modem_brand();
void Clear_comm_logs();
void Clear_service_messages();
void Set_comm_timeout();
void Update_modbus_setup();
void Open_Browser();
void View_remote_qz817();
void Update_Application_Code();
void Clear_dynamic_float_graph();
// Init members.
void Set_modem_brand();
void Init_rw_config();
// Button members.
void Popup_ether_Cfg_leave_warn();

// Copies the Ethernet settings the unit runs with into their saved copies (the "_stack"
// parameters).  Called once the database the unit starts with is in place; the network screens
// compare against these copies and restore from them.
void Ether_take_running_settings();

