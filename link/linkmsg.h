// The unit-link message set: the codes that a controller (model 81) and its front ends (model 46)
// send each other as ordinary task messages addressed to the database interface task DBIF (200),
// the command/return codes of their answers, the status numbers of the error notice and the
// connection codes of the connection table `syst_uconn_info`.
//
// A connection code is (front-end address - 100) + 20 * port, port 0 (local port) counted as 4,
// so codes lie in 20..89: code % 20 + 100 is the front end's address, code / 20 its port (4 read
// as 0).  255 marks a free slot.
#pragma once
#include <cstdint>

// Codes of unit-link messages.
enum UNIT_MSG_CODE : uint16_t {
    UMSG_NODE_RTC = 254,                 // node parameter request to the clock node (answers)
    UMSG_NODE_59X = 255,                 // node parameter request to a 59x node (answers)
    UMSG_UPLOAD_NOTICE = 256,            // DBIF to its own MMI: an upload starts
    UMSG_UPLOAD_DONE = 257,              // DBIF to its own MMI: the upload ended
    UMSG_TOP_LINE_CHANGED = 258,         // DBIF to its own MMI: before a reset
    UMSG_SET_TIME = 790,
    UMSG_UNIT_INFO = 810,                // read: address, rights, peer addresses; sets vip_lang
    UMSG_PEER_DISCONNECTED = 814,
    UMSG_UNIT_LIST = 815,                // the controllers of the installation
    UMSG_59X_FLASH = 818,                // the 59x flash flag and the 59x nodes
    UMSG_PEER_CONNECTED = 820,           // keep-alive
    UMSG_CONNECT_REQUEST = 821,
    UMSG_DB_LOAD_TO_46 = 822,            // upload blocks
    UMSG_NEXT_BLOCK = 823,               // upload acknowledgement
    UMSG_GLPUT = 824,                    // global-put items between units
    UMSG_DB_CLEAR = 825,                 // clear the controller's database and restart it
    UMSG_RUN81 = 826,
    UMSG_RUN81_REPLY = 827,
    UMSG_PARAM = 828,                    // read or write one parameter selection
    UMSG_GLPUT_LOCAL = 829,              // the global-put buffer, to the own DBIF
    UMSG_RESET = 830,                    // restart the controller
    UMSG_REQUEST_81 = 831,               // LOCAL_TO_46 request
    UMSG_DB_LOCAL_TO_46 = 832,
    UMSG_LOCAL_TO_46_ACK = 833,          // acknowledgement, and the result to the requester
    UMSG_DB_LOAD_REQUEST = 834,          // staging: a load is announced (file name, description)
    UMSG_DB_LOAD_READY = 835,            // staging: the controller waits for the blocks
    UMSG_DB_LOAD_TO_81 = 836,            // staging: one block of the image, tag = its number
    UMSG_DB_STAGED = 837,                // staging: the staging file is written
    UMSG_DB_LOAD_RESET = 838,            // staging: restart into the staged database
    UMSG_DB_LOAD_RESULT = 839,           // staging: an error text, or empty when restarting
    UMSG_FILECMD = 862,
    UMSG_FILECMD_REPLY = 863,
    UMSG_VIP = 880,
    UMSG_HIST_PAGE = 900,
    UMSG_HIST_STATS = 901,
    UMSG_DB_SAVE_PARAMS = 902,
    UMSG_DB_LOAD_PARAMS = 903,
    UMSG_HIST_LDP_LIST = 920,            // to OFFL: the logged points and their time spans
    UMSG_HIST_LDP_LIST_REPLY = 921,
    UMSG_HIST_LDP_PAGE = 922,            // to OFFL: one history page of a logged point
    UMSG_HIST_LDP_PAGE_REPLY = 923,
    UMSG_CMD_8005 = 0x8005,              // QZA46_IDLE_NOTIFICATION
    UMSG_CMD_RESET = 0x8006,             // leaves the unit as code 259
    UMSG_CMD_DB_CLEAR = 0x8007,          // leaves the unit as code 260
    UMSG_CMD_8008 = 0x8008,              // QZA46_START_DATAFLOW: a connect was accepted
    UMSG_CMD_PARM_CHANGED = 0x8009,
    UMSG_CMD_ERROR = 0x800A,             // error notice: status byte and phrase text
};
constexpr uint16_t UMSG_RESET_NOTICE = 259;
constexpr uint16_t UMSG_DB_CLEAR_NOTICE = 260;

// Command/return codes of unit-link answers beside those of kernel/msgbuf.h.
constexpr uint8_t CMD_REPLY_TEXT = 33;   // answer carrying an error text
constexpr uint8_t CMD_NODE_ACK = 48;     // a field node's answer: success

// Bytes of a set-time record.
constexpr int UNIT_SET_TIME_LEN = 12;

// Status numbers of the error notice UMSG_CMD_ERROR.
constexpr uint8_t UERR_NO_AVAILABLE_CONNECTIONS = 101;
constexpr uint8_t UERR_UNCONNECTED_46 = 102;
constexpr uint8_t UERR_UNIT_ALREADY_CONNECTED = 103;
constexpr uint8_t UERR_INCOMPATIBLE_VERSION = 104;
constexpr uint8_t UERR_LOST_CONNECTION_TO_81 = 105;
constexpr uint8_t UERR_LOST_CONNECTION_TO_46 = 106;
constexpr uint8_t UERR_DATABASE_RETRIEVAL_ERROR = 107;

// Connection table.
constexpr int UCONN_COUNT = 4;            // element 1 this unit, 2 to 4 connection slots 1 to 3
constexpr int UCONN_SLOTS = 3;
constexpr uint8_t UCONN_NONE = 255;       // a free slot
constexpr uint8_t AUTH_LEVEL_NONE = 7;    // access level of a free slot
constexpr int UCONN_PORT_STEP = 20;
constexpr int UCONN_LOCAL_PORT_CODE = 4;  // port 0 as it is counted in a code
constexpr int FRONT_END_ADDR_FIRST = 100;
constexpr int FRONT_END_ADDR_LAST = 109;
constexpr int LINK_PORT_MAX = 3;

// The unit address and link port of a connection code.
inline int Uconn_peer_unit(uint8_t v) { return v % UCONN_PORT_STEP + FRONT_END_ADDR_FIRST; }
inline int Uconn_peer_port(uint8_t v) { return (v / UCONN_PORT_STEP) & 3; }
// The connection code of a front end on a port (port 0 counted as 4).
inline uint8_t Uconn_code(int unit, int port)
{
    return static_cast<uint8_t>((port == 0 ? UCONN_LOCAL_PORT_CODE : port) * UCONN_PORT_STEP +
                                unit % 100);
}
