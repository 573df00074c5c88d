// Get members of the system screens: the display kind, the controller's MAC address (whole and
// one character at a time) and an editable IP address.
#pragma once

void Get_display_status();
void Get_mac_address();
void Get_mac_address_char();
void Get_editable_ip_address();
