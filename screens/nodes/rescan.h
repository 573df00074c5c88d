// The field network's rescan from the keypad: the channels to scan, the complete rescan asked of
// the system monitor, the SNMP controllers and IP gateways that take part, the sort of the SNMP
// node table, the gateway's lost-packet statistics, and the QZ2 I/O modules' resets.
#pragma once
#include <cstdint>

// The SNMP selection screen's working copy of the configured node addresses (255 free).
constexpr int32_t SNMP_CONFIGURED_MAX = 120;
extern uint8_t cfg_snmps[SNMP_CONFIGURED_MAX];
// Set when the SNMP selection changed: the channel screen then asks for a rescan.
extern uint8_t send_rescan_msg;
// The screen code (group x 10000 + number) of the dialog the display waits to open; 0 none.
extern int32_t pending_dialog_snum;

// The rescan message to the system monitor (code 861, tag 78, command 2, one byte 1); the dialog
// "Rescan Network Status" opens at the next refresh.
void Send_rescan_request();
// As Send_rescan_request, with the wait for a message buffer bounded: at most wait_ms of the clock
// (RESCAN_WAIT_UNBOUNDED: until one is free).  False when none came: nothing is sent and no status
// dialog is awaited.
constexpr int32_t RESCAN_WAIT_UNBOUNDED = -1;
bool Send_rescan_request_within(int32_t wait_ms);
// The display's waiting dialog: when screen_code is the code of "Rescan Network Status" and the
// dialog the display waits to open, the next refresh opens it and the wait ends.  Any other code
// does nothing.
void Rescan_pending_dialog(int32_t screen_code);
// Key callbacks: the rescan question ('1' rescans with its audit entry, '2' cancels) and the
// QZ2 cold-reset question ('1' resets module `list_dim1`).  Other keys are consumed.
int32_t Rescan_confirm_key(int32_t key);
int32_t Qz2_cold_reset_confirm_key(int32_t key);

// Put members.
void Rescan_network();
void Send_rescan_all();
void Set_rscn_chan_select();
void set_rescan_required_msg();
void Sort_snmp_node();
void Set_NG640_rscn_chan_select();
void Request_QZ2_Warm_Reset();
void Request_QZ2_Cold_Reset();
void Clear_PI_device_lost_stats();
void Goto_PI_device_lost_stats();
void Set_rscn_node_select();
void Set_rscn_show_node_idx();
void Set_snmp_jtc_host();
void Set_snmp_jtc_lonID();
void Reset_snmp_jtc();
void Refresh_snmp_nonpnu();
void Set_CLKOUT();
void Show_usb_dlg();
// Init members.
void Rescan_doit();
void Init_gateway_Grid();
void Init_PI_devices_Grid();
void Init_GN_Grid();
void Init_QZ2_Grid();
void Init_QZ2_Details();
void Init_ng640_select_node();
void Init_rscn_SNMP_node_list();
void snmp_jtc_upload_nonpnu();
// Button members.
void Snmp_select_exit();
void NG640_select_exit();

void Rescan_reset();

// The rescan channels (rows of `rscn_channel_select`).
constexpr int32_t RESCAN_CHANNEL_LON = 1;
constexpr int32_t RESCAN_CHANNEL_SNMP = 2;
constexpr int32_t RESCAN_CHANNEL_MODBUS = 3;
constexpr int32_t RESCAN_CHANNEL_GATEWAY = 4;
constexpr int32_t RESCAN_CHANNELS = 4;

// The rescan-channel confirmation box's key callback, shared by the Modbus mode and the rescan
// channel screens: '1' enables the Modbus RS-485 channel (channel 3) and writes its audit entry
// when the channel changed; '2' writes nothing; both remove the box.  Other keys are consumed.
int32_t Rescan_channel_confirm_key(int32_t key);
