// The unit link between programs on one desktop.  Each program registers its own service
// ("VUD 81" on the controller, "Zuv 81" and the instance digit on a front end), opens one
// conversation with the relay ("ZAR 46" and the digit, topic "MsgTopic") and pokes every message
// that leaves the unit to it; messages, unit selections and VIP requests arrive as pokes from
// the relay.  With the setting "SIMVIP" a controller talks to a VIP server (service "VIP", topic
// "VIP Topic") instead.  The conversations run over the host's link transport (host_link.h);
// their callbacks run from the main loop.
//
// The link tasks R232, MODM and ETHR take the messages that the router sends to other units,
// convert their byte order and poke them (Link_task).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/host_link.h"
#include "kernel/msgbuf.h"

// Items of the pokes this program handles or sends.
enum DDE_ITEM : int {
    DDE_ITEM_NONE = -1,
    DDE_ITEM_ZUV = 0,          // "Zuv 81 Item"
    DDE_ITEM_VUD = 1,          // "VUD 81 Item"
    DDE_ITEM_PERCENTAGE = 2,   // "Percentage"
    DDE_ITEM_UNIT = 3,         // "Unit": a unit selection
    DDE_ITEM_MESSAGE = 4,      // "Vuzidoz": a unit-link message
    DDE_ITEM_CLOSING = 5,      // "Closing Window"
    DDE_ITEM_CONNECT = 6,      // "Connect"
    DDE_ITEM_VIP = 7,          // "VIP Item": a VIP request
    DDE_ITEM_HISTORY = 8,      // "History"
    DDE_ITEM_COUNT = 9,
};
constexpr size_t DDE_ITEM_NAME_MAX = 20;
extern const char dde_items[DDE_ITEM_COUNT][DDE_ITEM_NAME_MAX];
// The item's index in the table, DDE_ITEM_NONE when absent.
int Dde_item_index(const char* name);

// A message travels from its aux field on: 14 header bytes and the payload.
constexpr size_t DDE_MSG_HEADER = 14;
constexpr size_t DDE_MSG_MAX = DDE_MSG_HEADER + 528;
constexpr uint32_t DDE_CONTROLLER_WAIT_MS = 1000;
// Global-put messages kept after sending, so that one dropped on the way can be sent again: more
// than a partner's queue and the sockets on the way hold.
constexpr size_t DDE_GLPUTS_KEPT = 1024;

extern LINK_INST IdInst;        // 0 before the start
extern LINK_HCONV hconv_46;     // the conversation with the relay
extern LINK_HCONV hconv_vip;    // the conversation with the VIP server
extern uint32_t dde_wait;       // time-out of pokes; LINK_TIMEOUT_ASYNC on a front end
extern uint8_t bInDDEstartup;

// The settings Dde_init uses: the instance digit of the command line and whether the program
// talks to the VIP server ("SIMVIP").
void Dde_configure(int32_t instance_digit, uint8_t sim_to_vip);
// Own service name and relay name of this program.
const char* Dde_own_service();
const char* Dde_relay_service();

void Dde_init();
// "Closing Window" to the relay, then both conversations end and the service is given up.
void Dde_shutdown();
bool Dde_connect_46();
bool Dde_connect_vip();
void Dde_disconnect_vip();
void ShutdownA46conv();
// Pokes a message leaving the unit to the relay and gives the buffer back for `task`.  A global
// put (824) is kept by its poke's transaction number; when a partner on the way drops it (its
// queue was full), its elements are sent again with their present values.
void SendViaDDE(MSG_BUF* msg, TASK_ID task);
// Upload progress (0 to 100, 100 + status for a failed load) to the relay.
void SendDdePct(int percent);
// Prints "DDE Error: <name> <context>" for a non-zero error number.
void Dde_error_text(uint32_t error, const char* context);
// The transport's callback.  A conversation into the program's own service is accepted only from
// the program it holds its own conversation with (the relay, or the VIP server), by the
// credentials of both sockets.  A message that claims this unit's own address is dropped, and on
// the controller one from a front end that holds no connection slot reaches only DBIF and OFFL.
uint32_t DdeCallback(void* user, const LINK_CB_ARGS& args);

// Entry of the link tasks R232, MODM and ETHR.
void Link_task(MSG_BUF* msg);
