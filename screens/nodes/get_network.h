// Get members of the network screens: the IP gateways of the field network and their traffic
// counters, the nodes found on the network with their model, version and device name, the nodes
// per subnet and the status rows of QZ2 I/O modules; and the leak detector a circuit watches.
#pragma once

void Get_circuit_leak();
void Get_gateways();
void Get_node_subnet();
void Gateway_info();
void PI_Deivce_info();
void PI_Deivce_info_send();
void PI_Deivce_info_rec();
void PI_Deivce_info_lost();
void Generic_IO_info();
void QZ2_IO_Status();
void QZ2CM_addr_cfg_ins();
void QZ2CM_state();
void QZ2CM_state_cmd();
void QZ2CM_error();
void QZ2_Module_Info();
