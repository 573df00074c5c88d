#include "link/dde.h"

#include "kernel/kernel.h"
#include "kernel/router.h"
#include "link/dbif.h"
#include "link/globalput.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/vip.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "host/host_window.h"

#include <cstdio>
#include <cstring>

const char dde_items[DDE_ITEM_COUNT][DDE_ITEM_NAME_MAX] = {
    "Zuv 81 Item", "VUD 81 Item", "Percentage", "Unit", "Vuzidoz",
    "Closing Window", "Connect", "VIP Item", "History",
};

LINK_INST IdInst = 0;
LINK_HCONV hconv_46 = 0;
LINK_HCONV hconv_vip = 0;
uint32_t dde_wait = LINK_TIMEOUT_ASYNC;
uint8_t bInDDEstartup = 1;

namespace {
constexpr const char* TOPIC = "MsgTopic";
constexpr const char* VIP_SERVICE = "VIP";
constexpr const char* VIP_TOPIC = "VIP Topic";
constexpr size_t NAME_SIZE = 32;
constexpr size_t UNIT_SELECTION_LEN = 3;
constexpr int PORT_TEXTS = 4;
constexpr const char* PORT_TEXT[PORT_TEXTS] = {"Local port", "Ethernet port 1", "Ethernet port 2",
                                                "Modem"};
constexpr uint32_t DDE_ERROR_FIRST = 0x4000;
// Refused conversations and dropped messages printed; the later ones are counted (dropped
// messages are printed again at every DDE_LOG_EVERY-th).
constexpr uint32_t DDE_LOG_MAX = 10;
constexpr uint32_t DDE_LOG_EVERY = 100;
// The buffer of a refused message was taken by the callback, not by a task.
constexpr TASK_ID NO_TASK = 0;

// Names of the transport's error numbers from DDE_ERROR_FIRST on, blank-padded to 19.
constexpr const char* ERROR_NAME[] = {
    "ADVACKTIMEOUT      ", "BUSY               ", "DATAACKTIMEOUT     ", "DLL_NOT_INITIALIZED",
    "DLL_USAGE          ", "EXECACKTIMEOUT     ", "INVALIDPARAMETER   ", "LOW_MEMORY         ",
    "MEMORY_ERROR       ", "NOTPROCESSED       ", "NO_CONV_ESTABLISHED", "POKEACKTIMEOUT     ",
    "POSTMSG_FAILED     ", "REENTRANCY         ", "SERVER_DIED        ", "SYS_ERROR          ",
    "UNADVACKTIMEOUT    ", "UNFOUND_QUEUE_ID   ",
};
constexpr uint32_t ERROR_NAMES = sizeof ERROR_NAME / sizeof ERROR_NAME[0];

int32_t instance_digit = 0;
uint8_t sim_to_vip = 0;
char own_service[NAME_SIZE] = "";
char relay_service[NAME_SIZE] = "";
uint32_t refused_conversations = 0;
uint32_t dropped_messages = 0;
uint32_t refused_messages = 0;

// Global-put messages this program sent, as they left (the link's byte order), by the
// transaction number of their poke: one that a partner drops on the way is named by that
// number, and its elements are sent again with their present values.  The oldest give way.
struct SENT_GLPUT {
    uint32_t xact;   // 0: empty
    uint16_t size;
    uint8_t data[DDE_MSG_MAX];
};
SENT_GLPUT sent_glputs[DDE_GLPUTS_KEPT];
size_t sent_glput_next = 0;

bool Controller() { return unit_type == UNIT_TYPE_CONTROLLER; }

const char* Own_item() { return dde_items[Controller() ? DDE_ITEM_VUD : DDE_ITEM_ZUV]; }

void Make_names()
{
    const char* base = Controller() ? "VUD 81" : "Zuv 81";
    if (!Controller() && instance_digit != 0)
        std::snprintf(own_service, sizeof own_service, "%s%d", base, static_cast<int>(instance_digit));
    else
        std::snprintf(own_service, sizeof own_service, "%s", base);
    if (instance_digit != 0)
        std::snprintf(relay_service, sizeof relay_service, "ZAR 46%d", static_cast<int>(instance_digit));
    else
        std::snprintf(relay_service, sizeof relay_service, "ZAR 46");
}

// The conversation this program holds with the relay (or the VIP server).  A conversation into
// the program's own service is taken only from the program at its other end, by the credentials
// of both sockets: another program of the user cannot reach the program's callback without
// passing the relay's checks.  On the controller after its start a missing conversation is
// opened first, so that a relay or VIP server that starts later can connect in.
bool From_the_relay(const LINK_CB_ARGS& a)
{
    LINK_HCONV& via = Controller() && sim_to_vip ? hconv_vip : hconv_46;
    if (!via && Controller() && !bInDDEstartup)
        sim_to_vip ? Dde_connect_vip() : Dde_connect_46();
    if (via && Link_same_program(a.hconv, via))
        return true;
    if (refused_conversations++ < DDE_LOG_MAX)
        PcPrintf("ERROR: DDE conversation refused: it does not come from the %s\n",
                 Controller() && sim_to_vip ? "VIP server" : "relay");
    return false;
}

uint32_t On_connect(const LINK_CB_ARGS& a)
{
    if (!From_the_relay(a))
        return 0;
    if (std::strcmp(a.service, own_service) != 0) {
        Host_message_box(hwnd_main, MB_OK | MB_ICONSTOP, a.service, "Invalid QZC81 DDE application");
        return 0;
    }
    if (std::strcmp(a.topic, TOPIC) != 0) {
        Host_message_box(hwnd_main, MB_OK | MB_ICONSTOP, a.topic, "Invalid QZC81 DDE topic");
        return 0;
    }
    return 1;
}

void Keep_sent_glput(uint32_t xact, const uint8_t* data, size_t size)
{
    SENT_GLPUT& e = sent_glputs[sent_glput_next];
    sent_glput_next = (sent_glput_next + 1) % DDE_GLPUTS_KEPT;
    e.xact = xact;
    e.size = static_cast<uint16_t>(size < sizeof e.data ? size : sizeof e.data);
    std::memcpy(e.data, data, e.size);
}

// A message of this program's was dropped on the way (a queue was full).  A global put is sent
// again with the present values of its elements, so that both units agree; anything else is
// reported (the unit link's time-outs recover from it).
void On_dropped(const LINK_CB_ARGS& a)
{
    if (a.hconv != hconv_46 || a.xact == 0)
        return;
    // Reported for the first few and then for every hundredth, with the count so far.
    const bool report = ++dropped_messages <= DDE_LOG_MAX || dropped_messages % DDE_LOG_EVERY == 0;
    for (const SENT_GLPUT& e : sent_glputs) {
        if (e.xact != a.xact || e.size < DDE_MSG_HEADER)
            continue;
        MSG_BUF m{};
        std::memcpy(reinterpret_cast<uint8_t*>(&m) + 2, e.data, e.size);
        if (link_services.swap_byte_order)
            link_services.swap_byte_order(&m, 1);
        const int elements = Glput_resend(&m);
        if (report)
            PcPrintf("ERROR: global puts to unit %d were dropped on the way (the link was busy): "
                     "%d elements sent again with their present values (%u messages dropped so far)\n",
                     m.destination >> 8, elements, static_cast<unsigned>(dropped_messages));
        return;
    }
    if (report)
        PcPrintf("ERROR: a message of this unit was dropped on the way (the link was busy; %u "
                 "messages dropped so far)\n", static_cast<unsigned>(dropped_messages));
}

void On_unit_selection(const LINK_CB_ARGS& a)
{
    uint8_t sel[UNIT_SELECTION_LEN] = {};
    std::memcpy(sel, a.data, a.size < sizeof sel ? a.size : sizeof sel);
    PcPrintf("SIZE: %u  SIZEOF: %d\n", static_cast<unsigned>(a.size), static_cast<int>(sizeof sel));
    PcPrintf("New UNIT selected --> ");
    PcPrintf("Connected TO: %d  Talk TO: %d  VIA:%s\n", sel[0], sel[1],
             sel[2] < PORT_TEXTS ? PORT_TEXT[sel[2]] : "");
}

// Whether a message from the link may reach the task it names.  No message of the link speaks
// for this unit itself.  On the controller, a front end that holds no connection slot reaches
// only DBIF, which serves it the requests that connect it, keep it alive and read (and refuses
// it every change), and OFFL, which serves it history reads (and refuses it remote commands):
// no other task, nor a unit behind this one, takes orders from a program that is not connected.
// A front end hears only its controller: the relay passes it nothing else.
bool Admitted(const MSG_BUF* m)
{
    const int unit = m->source >> 8;
    const char* why = nullptr;
    if (unit == this_unit_addr)
        why = "it claims this unit's address";
    else if (Controller() && !Conn_slot_of(unit, Msg_port(m)) &&
             !(m->destination >> 8 == this_unit_addr &&
               ((m->destination & 0xFF) == DBIF_ID || (m->destination & 0xFF) == OFFL_ID)))
        why = "only a connected front end reaches that task";
    if (!why)
        return true;
    if (refused_messages++ < DDE_LOG_MAX || refused_messages % DDE_LOG_EVERY == 0)
        PcPrintf("ERROR: DDE message %d from unit %d port %d to %d refused: %s (%u refused so far)\n",
                 m->code, unit, Msg_port(m), m->destination, why, static_cast<unsigned>(refused_messages));
    return false;
}

void On_message(const LINK_CB_ARGS& a)
{
    uint8_t data[DDE_MSG_MAX] = {};
    const size_t got = a.size < sizeof data ? a.size : sizeof data;
    std::memcpy(data, a.data, got);
    uint16_t length = 0;
    std::memcpy(&length, data + DDE_MSG_HEADER - 2, sizeof length);
    if (length > MSG_PAYLOAD_MAX) {
        PcPrintf("ERROR: DDE message dropped: length %d is over %d\n", length,
                 static_cast<int>(MSG_PAYLOAD_MAX));
        return;
    }
    const size_t size = length + DDE_MSG_HEADER;
    if (a.size < size) {
        PcPrintf("ERROR: DDE message dropped: %u bytes, its header says %u\n",
                 static_cast<unsigned>(a.size), static_cast<unsigned>(size));
        return;
    }
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m)) {
        PcPrintf("ERROR: DDE message dropped: no free buffer\n");
        return;
    }
    m->kind = MSG_DATA;
    std::memcpy(reinterpret_cast<uint8_t*>(m) + 2, data, size);
    if (link_services.swap_byte_order)
        link_services.swap_byte_order(m, 1);
    if (!Admitted(m)) {
        Release_buffer(m, NO_TASK);
        return;
    }
    Send_task_msg(m);
}

void On_vip_request(const LINK_CB_ARGS& a)
{
    // A short request reads as zeros beyond its end.
    uint8_t frame[MSG_PAYLOAD_MAX] = {};
    std::memcpy(frame, a.data, a.size < sizeof frame ? a.size : sizeof frame);
    if (Link_trace_on("DebugVIP")) {
        uint16_t code = 0, len = 0;
        std::memcpy(&code, frame + 4, 2);
        std::memcpy(&len, frame + 6, 2);
        PcPrintf("81 rcvd VIP Code:%d DLen:%d Data: %02d %02d %02d %02d\n", code, len, frame[8],
                 frame[9], frame[10], frame[11]);
    }
    const uint16_t n = Vip_handle_request(static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID), frame);
    if (!Link_poke(hconv_vip, dde_items[DDE_ITEM_VIP], frame, n, LINK_CF_TEXT, dde_wait))
        PcPrintf("DdeClientTransaction VIPdataMessage ERROR\n");
    Dde_error_text(Link_get_last_error(IdInst), "After VIP msg");
}

uint32_t On_poke(const LINK_CB_ARGS& a)
{
    if (a.format != LINK_CF_TEXT) {
        PcPrintf("ERROR: Not CF_TEXT type \n");
        return 0;
    }
    const int index = Dde_item_index(a.item);
    switch (index) {
    case DDE_ITEM_UNIT:
        On_unit_selection(a);
        return LINK_FACK;
    case DDE_ITEM_MESSAGE:
        On_message(a);
        return LINK_FACK;
    case DDE_ITEM_VIP:
        On_vip_request(a);
        return LINK_FACK;
    default:
        PcPrintf("UnHandled OR Bad INDEX (%d): %s\n", index, a.item);
        return 0;
    }
}

void On_disconnect(const LINK_CB_ARGS& a)
{
    if (a.hconv == hconv_vip) {
        PcPrintf("VIP Server has disconnected from 81. HCONV:%d\n", static_cast<int>(a.hconv));
        Dde_disconnect_vip();
    } else if (a.hconv == hconv_46) {
        PcPrintf("QZA46 Server has disconnected from 81. HCONV:%d\n", static_cast<int>(a.hconv));
        ShutdownA46conv();
        if (link_services.exit_program)
            link_services.exit_program();
    } else
        PcPrintf("A server has disconnected from 81. HCONV:%d\n", static_cast<int>(a.hconv));
}
}  // namespace

int Dde_item_index(const char* name)
{
    if (!name)
        return DDE_ITEM_NONE;
    for (int i = 0; i < DDE_ITEM_COUNT; ++i)
        if (std::strcmp(name, dde_items[i]) == 0)
            return i;
    return DDE_ITEM_NONE;
}

void Dde_configure(int32_t digit, uint8_t to_vip)
{
    instance_digit = digit;
    sim_to_vip = to_vip;
}

const char* Dde_own_service()
{
    Make_names();
    return own_service;
}

const char* Dde_relay_service()
{
    Make_names();
    return relay_service;
}

void Dde_init()
{
    IdInst = Link_initialize(DdeCallback, nullptr, LINK_DISPATCH_POSTED);
    if (!IdInst) {
        PcPrintf("Failed to initialize 81 as DDE server\n");
        return;
    }
    Make_names();
    if (Controller())
        dde_wait = DDE_CONTROLLER_WAIT_MS;
    if (!Link_name_service(IdInst, own_service, true))
        PcPrintf("ERROR: DDE service \"%s\" cannot be registered: %s\n", own_service, Link_problem());
    if (sim_to_vip) {
        PcPrintf("Configured for VIP direct to 81 DDE\n");
        Dde_connect_vip();
    } else
        Dde_connect_46();
    bInDDEstartup = 0;
}

void Dde_shutdown()
{
    ShutdownA46conv();
    Dde_disconnect_vip();
    if (IdInst) {
        Link_uninitialize(IdInst);
        IdInst = 0;
    }
}

bool Dde_connect_46()
{
    hconv_46 = Link_connect(IdInst, relay_service, TOPIC);
    if (hconv_46)
        PcPrintf("81 to 46 started HCONV:%d ITER:%d\n", static_cast<int>(hconv_46), static_cast<int>(instance_digit));
    return hconv_46 != 0;
}

bool Dde_connect_vip()
{
    hconv_vip = Link_connect(IdInst, VIP_SERVICE, VIP_TOPIC);
    if (hconv_vip)
        PcPrintf("81 to VIP DDE conversation started HCONV:%d\n", static_cast<int>(hconv_vip));
    else
        PcPrintf("81 failed VIP DDE connect\n");
    return hconv_vip != 0;
}

void Dde_disconnect_vip()
{
    if (hconv_vip) {
        Link_disconnect(hconv_vip);
        hconv_vip = 0;
    }
}

void ShutdownA46conv()
{
    if (!hconv_46)
        return;
    const uint8_t closing = 0;
    if (!Link_poke(hconv_46, dde_items[DDE_ITEM_CLOSING], &closing, 1, LINK_CF_TEXT, dde_wait))
        PcPrintf("DdeClientTransaction ShutdownA46conv ERROR\n");
    Link_disconnect(hconv_46);
    Dde_error_text(Link_get_last_error(IdInst), "After Disconnect hA46conv");
    hconv_46 = 0;
}

void SendViaDDE(MSG_BUF* msg, TASK_ID task)
{
    if (msg->length > MSG_PAYLOAD_MAX) {
        PcPrintf("Message (fc=%d) length changed from %d to %d\n", msg->code, msg->length,
                 static_cast<int>(MSG_PAYLOAD_MAX));
        msg->length = MSG_PAYLOAD_MAX;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(msg) + 2;
    const size_t size = msg->length + DDE_MSG_HEADER;
    uint32_t xact = 0;
    if (!Link_poke(hconv_46, Own_item(), data, size, LINK_CF_TEXT, dde_wait, &xact))
        PcPrintf("DdeClientTransaction SendViaDDE ERROR\n");
    else if (msg->code == UMSG_GLPUT)
        Keep_sent_glput(xact, data, size);
    Release_buffer(msg, task);
}

void SendDdePct(int percent)
{
    if (Link_trace_on("Mon46Load"))
        PcPrintf("Sending Percentage( %d )\n", percent);
    const uint8_t p = static_cast<uint8_t>(percent);
    if (!Link_poke(hconv_46, dde_items[DDE_ITEM_PERCENTAGE], &p, 1, LINK_CF_TEXT, dde_wait))
        PcPrintf("DdeClientTransaction SendDdePct ERROR\n");
}

void Dde_error_text(uint32_t error, const char* context)
{
    if (error == 0)
        return;
    char text[48];
    if (error >= DDE_ERROR_FIRST && error - DDE_ERROR_FIRST < ERROR_NAMES)
        std::snprintf(text, sizeof text, "DDE Error: %s", ERROR_NAME[error - DDE_ERROR_FIRST]);
    else
        std::snprintf(text, sizeof text, "DDE Error: 0x%04X", static_cast<unsigned>(error));
    PcPrintf("%s %s\n", text, context);
}

uint32_t DdeCallback(void*, const LINK_CB_ARGS& a)
{
    switch (a.type) {
    case LINK_XTYP_CONNECT: return On_connect(a);
    case LINK_XTYP_POKE: return On_poke(a);
    case LINK_XTYP_DISCONNECT: On_disconnect(a); return 0;
    case LINK_XTYP_DROPPED: On_dropped(a); return 0;
    default: return 0;
    }
}

void Link_task(MSG_BUF* msg)
{
    const TASK_ID task = Current_task_id();
    Note_task_run(task);
    if (msg->kind != MSG_DATA) {
        Release_buffer(msg, task);
        return;
    }
    if (link_services.swap_byte_order)
        link_services.swap_byte_order(msg, 0);
    SendViaDDE(msg, task);
}

namespace {
// No conversations and the settings of a controller without instance digit.
void Dde_reset()
{
    IdInst = 0;
    hconv_46 = 0;
    hconv_vip = 0;
    dde_wait = LINK_TIMEOUT_ASYNC;
    bInDDEstartup = 1;
    instance_digit = 0;
    sim_to_vip = 0;
    own_service[0] = '\0';
    relay_service[0] = '\0';
    refused_conversations = 0;
    dropped_messages = 0;
    refused_messages = 0;
    for (SENT_GLPUT& e : sent_glputs)
        e.xact = 0;
    sent_glput_next = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/dde", Dde_reset};
// The task's body, installed once the start-up database is in place.
void Link_task_install() { Task_install(ETHR_ID, Link_task); }
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "link/dde:ETHR", Link_task_install};
}  // namespace
