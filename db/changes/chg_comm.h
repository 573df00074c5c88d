// Change actions of the communication settings (`comm_`: alarm telephone and network
// destinations, modem, contacts) and of the Ethernet settings (`ethe_`).  Most communication
// settings are only reported to the front end (Chg_notify_link, db/changes/chg_syst.h).  The Ethernet
// address texts are checked: a text that is not an IPv4 address with exactly three dots (or, for
// the network mask, not a valid mask) is not refused but replaced in storage by an error text, so
// that the screen shows the error where the address stands.  No action here refuses a value.
#pragma once
#include "db/parmdef.h"

// Error texts of the address checks; "ERROR" counts as one as well.
constexpr const char* CHG_ERROR_ADDRESS = "Error Address";
constexpr const char* CHG_ERROR_GATEWAY = "Error Gateway";
constexpr const char* CHG_ERROR_NETMASK = "Error Netmask";

DB_STATUS Chg_ethe_address(PARM_CB_ARGS* args);   // the master, slave and internet addresses, the gateway
DB_STATUS Chg_ethe_network_mask(PARM_CB_ARGS* args);
DB_STATUS Chg_ethe_using_dns(PARM_CB_ARGS* args);
DB_STATUS Chg_ethe_preferred_hostname(PARM_CB_ARGS* args);
DB_STATUS Chg_comm_modem_brand(PARM_CB_ARGS* args);
