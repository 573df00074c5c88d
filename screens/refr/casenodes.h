// JTC, DERU and RUZ case controller screens: the case lists of a rack's controllers of one kind and
// what a line of them starts (initialisation download, upload, wink, locate), the sensor-channel
// assignment of DERU and RUZ circuits, their service overrides and the status and settings reads.
// Also the node read request the case and HVAC node screens share.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// The override state of rows 0-7 of the RUZ service screen.
constexpr int32_t RUZ_SERVICE_ROWS = 8;
extern uint16_t ruz_ovrds[RUZ_SERVICE_ROWS];
// Flag read by the node replies and status screens (the leak screens' yoko_msg is
// screens/points/bdptlists.h's).
extern uint8_t ruz_first;

// Asks the node of `kind` at the MMI's selection (`cur_dim`) for the node parameters of `data`
// (`length` bytes): the kind's read code, purpose 1, command/return code 20.  Returns 1 when
// sent, 0 without a node or a buffer.
int32_t Node_read_request(BDPT_KIND kind, const uint8_t* data, int32_t length);

// The node position (1-based) of the kind's node at the MMI's selection (`cur_dim`); 0 none.
int32_t Node_position_at_selection(BDPT_KIND kind);

// The command byte of a RUZ service override: 1 (on) 228, 2 (off) 128, anything else 0.
uint8_t Ruz_service_code(int32_t service);

// The locate (service-pin) request: arms the pending request (time-out 601 ticks) for node
// network address `node` and sends the kind's locate message; the box asks the user to press
// the service pin of the node named `name`.  While a request waits: "Operation Failed" only.
void Node_service_pin_request(int32_t node, uint16_t code, BDPT_KIND kind, const char* name);

// Put members.
void Init_smart_jtc();
void Init_DERU();
void Init_RUZ();
void Wink_jtc_case();
void Wink_DERU_case();
void Upload_jtc_case();
void Upload_DERU();
void Upload_RUZ();
void Locate_DERU();
void Locate_RUZ();
void Put_jtc_fld();
void Start_jtc_defrost();
void Put_DERU_Channel_Num();
void Put_DERU_Channel_Type();
void Put_DERU_service();
void Put_RUZ_Channel_Num();
void Put_RUZ_Channel_Type();
void Put_RUZ_Channel_Offset();
void Put_RUZ_service();

// Init members.
void Init_JTC_case_list();
void Init_DERU_case_list();
void Init_RUZ_case_list();
void Init_bdpt_JTC();
void Read_status_data_from_JTC();
void Read_settings1_data_from_JTC();
void Read_settings2_data_from_JTC();
void Read_settings3_data_from_JTC();
void Read_schedule_data_from_JTC();
void Init_RUZ_Service();

// Button members.
void Set_ruz_screen();
void Clear_ruz_first();
void Clear_yoko_msg();
void Comm_toggle();

void Casenodes_reset();
