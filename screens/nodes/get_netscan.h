// Network scan, SNMP node and gateway fields: the channels and nodes chosen for a rescan, the
// nodes and gateways a scan found, the scan's progress, and what the controller collected over
// SNMP from the IP controllers of the field network.
#pragma once
#include <cstdint>

void Get_rscn_chan_select();
void Get_rscn_node_select();
void Get_rscn_NG640_chan_select();
void Get_rscn_node_ipaddr();
void Get_ip_address();
void Get_ng640_ip_addr();
void Get_ng640_model();
void Get_ng640_lon_addr();
void Get_unknown_node_id();
void Get_Snmp_jtc_controlID();
void Get_Snmp_jtc_ip();
void Get_Snmp_jtc_host();
void Get_Snmp_jtc_mac();
void Get_Snmp_jtc_Lon_Addr();
void Get_Snmp_jtc_majv();
void Get_Snmp_jtc_minv();
void Get_Snmp_jtc_odrhead();
void Get_Snmp_jtc_odrtail();
void Get_Snmp_jtc_swv();
void Get_Snmp_jtc_heapTot();
void Get_Snmp_jtc_heapFree();
void Get_Snmp_jtc_heapLowWater();
void Get_Snmp_jtc_netpage_free();
void Get_Snmp_jtc_netpage_lowwater();
void Get_Snmp_jtc_num_flash_write();

// The SNMP record (1-120) whose LON address (element 5 of smgt_jtc_nonpnu_rsv) is `lon`; the
// first one wins; 0 when no record has it.
constexpr int32_t SNMP_RECORD_NONE = 0;
int32_t Find_snmp_jtc_record(uint16_t lon);
