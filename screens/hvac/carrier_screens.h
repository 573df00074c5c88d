// The screens of HVAC units run by a Carrier node (method 6): the selector messages the user sends
// from the init and settings screens, the status screen's periodic read, and the locate request.
#pragma once

// Put members.
void Show_pin_msg_carrier();
void Send_carrier_msg();
// Init member of "Carrier Overview Status": asks for the status on entry and every 15th refresh.
void Read_carrier_status();
